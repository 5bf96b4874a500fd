#pragma once

#include "files/atomic_file.h"
#include "image_files/bitmap_file.h"

#include <string>

namespace kestrova::testing_support {

// Saves a white image to path and gives the text of the failure, or "(saved)" when it worked.
inline std::string SaveError(const std::string& path) {
    try {
        SaveImage(ShadingImage{}, path);
    } catch (const FileSaveError& error) {
        return error.what();
    }
    return "(saved)";
}

} // namespace kestrova::testing_support
