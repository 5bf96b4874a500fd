#pragma once

#include "shade_options.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrova::cli {

struct OutputTarget {
    bool toStandardOutput = false;
    std::filesystem::path file; // when not to standard output
};

// Where the image or table of one palette goes. The palette's extension becomes the format's,
// ".bmp", ".png" or ".raw"; a palette without one gets it appended.
OutputTarget OutputFor(const std::string& palette, const ShadeOptions& options);

// "bmp", "png" or "raw"; nothing for any other name.
std::optional<ImageFormat> FormatNamed(std::string_view name);

// The format whose extension ends the file name, in any case ("shades.PNG"); nothing for
// another extension or none.
std::optional<ImageFormat> FormatOfFileName(const std::string& name);

} // namespace kestrova::cli
