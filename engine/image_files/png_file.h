#pragma once

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

// 256 x 64 palette indices, row 0 first, as an 8-bit indexed PNG whose palette (PLTE) is the
// palette's 256 colours, so that a viewer shows the colours the indices stand for. Failures as
// EncodeRgbPng's.
std::vector<std::uint8_t>
EncodeIndexedPng(std::span<const std::uint8_t, ShadingImage::PixelCount> cells,
                 const Palette& palette);

// Palette indices 256 a row, any whole number of rows, as EncodeIndexedPng writes them.
std::vector<std::uint8_t> EncodeIndexedRowsPng(std::span<const std::uint8_t> cells,
                                               const Palette& palette);

// A picture of width x height colours, row 0 first, as an 8-bit RGB PNG: written by libpng on
// Linux, by the Windows Imaging Component on Windows. An encoder failure, which only running out
// of memory or a damaged system can cause, throws std::runtime_error.
std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const ColorValue> pixels);

// The image as an 8-bit RGB PNG.
inline std::vector<std::uint8_t> EncodePng(const ShadingImage& image) {
    return EncodeRgbPng(ShadingImage::Width, ShadingImage::Height, image.Pixels());
}

// A PNG read: an indexed image's palette in order, or every pixel of any other image, row 0
// first. Alpha is dropped; 16-bit samples come as 8-bit, grey as red, green and blue alike.
struct PngPicture {
    int width = 0;
    int height = 0;
    bool indexed = false;
    std::vector<ColorValue> palette; // for an indexed image
    std::vector<ColorValue> pixels;  // for any other
    std::string problem;             // why it cannot be read; empty when it was
};

// The most pixels a PNG is read with: what it says of its size decides what is allocated, so it
// is bounded before anything is.
constexpr std::uint64_t MaxPngPixels = std::uint64_t{1} << 22;

// Reads a PNG through libpng on Linux, through the Windows Imaging Component on Windows.
PngPicture DecodePng(std::span<const std::uint8_t> bytes);

} // namespace kestrova
