#pragma once

#include "shading_image.h"

#include <cstdint>
#include <vector>

namespace kestrova {

// The image as a PNG file, 8-bit RGB, written by libpng. An encoder failure, which only running
// out of memory can cause, throws std::runtime_error.
std::vector<std::uint8_t> EncodePng(const ShadingImage& image);

} // namespace kestrova
