#pragma once

#include "shade_options.h"

#include <filesystem>
#include <string>

namespace kestrova::cli {

// Where the preview of one palette goes: the name given to --preview exactly, or with
// --output-dir, in that folder, the palette's name without its extension, a hyphen and the name
// given (shades/pal0-a-preview.png for --preview preview.png and maps/pal0-a.dat).
std::filesystem::path PreviewFor(const std::string& palette, const ShadeOptions& options);

} // namespace kestrova::cli
