#pragma once

#include "shade_options.h"

#include <filesystem>
#include <optional>
#include <string>

namespace kestrova::cli {

struct OutputTarget {
    bool toStandardOutput = false;
    std::filesystem::path file; // when not to standard output
};

// Where the image of one palette goes. The palette's extension becomes the image format's,
// ".bmp" or ".png"; a palette without one gets it appended.
OutputTarget OutputFor(const std::string& palette, const ShadeOptions& options);

// The format whose extension ends the file name, in any case ("shades.PNG"); nothing for
// another extension or none.
std::optional<ImageFormat> FormatOfFileName(const std::string& name);

} // namespace kestrova::cli
