#pragma once

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrova {

constexpr std::size_t BitmapHeaderSize = 14 + 40;
constexpr std::size_t BitmapBytesPerPixel = 4;
constexpr std::size_t BitmapRowSize = ShadingImage::Width * BitmapBytesPerPixel;
constexpr std::size_t BitmapPixelBytes = BitmapRowSize * ShadingImage::Height;
constexpr std::size_t BitmapFileSize = BitmapHeaderSize + BitmapPixelBytes;
static_assert(BitmapRowSize % 4 == 0, "bitmap rows need no padding");
static_assert(BitmapFileSize == 65590);

using BitmapBytes = std::array<std::uint8_t, BitmapFileSize>;

// The 8-bit bitmap of a table: the headers, 256 colours of 4 bytes, one byte a cell.
constexpr std::size_t IndexedBitmapColourTableSize = PaletteEntryCount * 4;
constexpr std::size_t IndexedBitmapPixelOffset = BitmapHeaderSize + IndexedBitmapColourTableSize;
constexpr std::size_t IndexedBitmapPixelBytes = ShadingImage::PixelCount;
constexpr std::size_t IndexedBitmapFileSize = IndexedBitmapPixelOffset + IndexedBitmapPixelBytes;
static_assert(ShadingImage::Width % 4 == 0, "indexed bitmap rows need no padding");
static_assert(IndexedBitmapFileSize == 1078 + 16384);

using IndexedBitmapBytes = std::array<std::uint8_t, IndexedBitmapFileSize>;

// An uncompressed 32-bit Windows bitmap, bottom-up, the fourth byte of every pixel 0.
BitmapBytes EncodeBitmap(const ShadingImage& image);

// An uncompressed 8-bit Windows bitmap of 256 x 64 palette indices, row 0 of the cells first,
// stored bottom-up; its colour table is the palette, blue, green, red and 0 per colour.
IndexedBitmapBytes
EncodeIndexedBitmap(std::span<const std::uint8_t, ShadingImage::PixelCount> cells,
                    const Palette& palette);

// The same of palette indices 256 a row, any whole number of rows.
std::vector<std::uint8_t> EncodeIndexedRowsBitmap(std::span<const std::uint8_t> cells,
                                                  const Palette& palette);

// Writes the bitmap in place of fileName, atomically. Throws FileSaveError with the text to show.
void SaveImage(const ShadingImage& image, const std::string& fileName);

} // namespace kestrova
