#pragma once

#include <windows.h>

#include <wincodec.h>

#include <cstdint>
#include <vector>

namespace kestrova::testing_support {

// A PNG file as the Windows Imaging Component reads it back.
struct WicPng {
    UINT width = 0;
    UINT height = 0;
    WICPixelFormatGUID format{};
    std::vector<std::uint8_t> pixels; // rows top-down, packed, in that format
    std::vector<WICColor> palette;    // 0xAARRGGBB, for an image that has one
};

// Decodes a PNG file held in memory; throws std::runtime_error when it is not one WIC reads.
WicPng DecodePngWithWic(const std::vector<std::uint8_t>& file);

// Red, green, blue of every pixel of a 24-bit image, row by row from the top.
std::vector<std::uint8_t> RgbPixelsOf(const WicPng& png);

} // namespace kestrova::testing_support
