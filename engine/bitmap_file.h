#pragma once

#include "shading_image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrova {

constexpr std::size_t BitmapHeaderSize = 14 + 40;
constexpr std::size_t BitmapBytesPerPixel = 4;
constexpr std::size_t BitmapRowSize = ShadingImage::Width * BitmapBytesPerPixel;
constexpr std::size_t BitmapPixelBytes = BitmapRowSize * ShadingImage::Height;
constexpr std::size_t BitmapFileSize = BitmapHeaderSize + BitmapPixelBytes;
static_assert(BitmapRowSize % 4 == 0, "bitmap rows need no padding");
static_assert(BitmapFileSize == 65590);

using BitmapBytes = std::array<std::uint8_t, BitmapFileSize>;

// An uncompressed 32-bit Windows bitmap, bottom-up, the fourth byte of every pixel 0.
BitmapBytes EncodeBitmap(const ShadingImage& image);

// Writes the bitmap in place of fileName, atomically. Throws FileSaveError with the text to show.
void SaveImage(const ShadingImage& image, const std::string& fileName);

} // namespace kestrova
