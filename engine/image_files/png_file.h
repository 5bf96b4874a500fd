#pragma once

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

// The image as a PNG file, 8-bit RGB: written by libpng on Linux, by the Windows Imaging
// Component on Windows. An encoder failure, which only running out of memory or a damaged
// system can cause, throws std::runtime_error.
std::vector<std::uint8_t> EncodePng(const ShadingImage& image);

// 256 x 64 palette indices, row 0 first, as an 8-bit indexed PNG whose palette (PLTE) is the
// palette's 256 colours, so that a viewer shows the colours the indices stand for. Failures as
// EncodePng's.
std::vector<std::uint8_t>
EncodeIndexedPng(std::span<const std::uint8_t, ShadingImage::PixelCount> cells,
                 const Palette& palette);

// A picture of width x height colours, row 0 first, as an 8-bit RGB PNG. Failures as EncodePng's.
std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const ColorValue> pixels);

} // namespace kestrova
