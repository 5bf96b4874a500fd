/*
 * Encodes images as uncompressed bitmaps in memory, 32 bits a pixel from a ShadingImage or 8 bits
 * from palette indices. Each encoder sizes its buffer first, describes the file in a BitmapLayout
 * and lets WriteHeaders fill the first 54 bytes. The same writer then goes on with the colour
 * table, if there is one, and the pixels, so the order of the calls is the order of the file.
 */
#include "image_files/bitmap_file.h"

#include "files/atomic_file.h"

#include <algorithm>

namespace kestrova {

namespace {

// Writes one value after another from the start of the span. Nothing grows the span, so it must
// already have room for all that is written.
class LittleEndianWriter {
  public:
    explicit LittleEndianWriter(std::span<std::uint8_t> bytes) : bytes_(bytes) {}

    void U8(std::uint8_t value) { bytes_[at_++] = value; }
    void U16(std::uint16_t value) {
        U8(static_cast<std::uint8_t>(value));
        U8(static_cast<std::uint8_t>(value >> 8));
    }
    // Low half first: 65590, which is 0x00010036, goes out as 36 00 01 00.
    void U32(std::uint32_t value) {
        U16(static_cast<std::uint16_t>(value));
        U16(static_cast<std::uint16_t>(value >> 16));
    }
    void I32(std::int32_t value) { U32(static_cast<std::uint32_t>(value)); }

  private:
    std::span<std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

struct BitmapLayout {
    std::uint32_t fileSize;
    std::uint32_t pixelOffset;
    std::uint16_t bitsPerPixel;
    std::uint32_t pixelBytes;
    std::uint32_t coloursUsed; // entries of the colour table; 0 when there is none
    // The 32-bit encoder leaves this out and gets the fixed height; the indexed one sets it from
    // its rows.
    std::int32_t height = ShadingImage::Height;
};

// The file header and the 40-byte info header of a bottom-up bitmap 256 wide.
void WriteHeaders(LittleEndianWriter& out, const BitmapLayout& layout) {
    // File header.
    out.U8('B');                 // 0 type "BM"
    out.U8('M');                 // 1
    out.U32(layout.fileSize);    // 2 file size
    out.U16(0);                  // 6 reserved
    out.U16(0);                  // 8 reserved
    out.U32(layout.pixelOffset); // 10 offset of the pixels
    // Info header.
    out.U32(40);                  // 14 info header size
    out.I32(ShadingImage::Width); // 18 width
    out.I32(layout.height);       // 22 height, positive: rows bottom-up
    out.U16(1);                   // 26 planes
    out.U16(layout.bitsPerPixel); // 28 bits per pixel
    out.U32(0);                   // 30 compression: none
    out.U32(layout.pixelBytes);   // 34 pixel bytes
    out.I32(0);                   // 38 horizontal resolution
    out.I32(0);                   // 42 vertical resolution
    out.U32(layout.coloursUsed);  // 46 colours used
    out.U32(0);                   // 50 important colours: all
}

} // namespace

BitmapBytes EncodeBitmap(const ShadingImage& image) {
    BitmapBytes bytes{};
    LittleEndianWriter out(bytes);
    WriteHeaders(out,
                 {BitmapFileSize, BitmapHeaderSize, BitmapBytesPerPixel * 8, BitmapPixelBytes, 0});
    // The positive height in the header promises the bottom row first, so y counts down; counting
    // up would show the picture upside down.
    for (int y = ShadingImage::Height - 1; y >= 0; --y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const ColorValue color = image.Pixel(x, y);
            out.U8(BlueOf(color));
            out.U8(GreenOf(color));
            out.U8(RedOf(color));
            out.U8(0);
        }
    }
    return bytes;
}

IndexedBitmapBytes
EncodeIndexedBitmap(std::span<const std::uint8_t, ShadingImage::PixelCount> cells,
                    const Palette& palette) {
    // The fixed span type makes the result 1078 + 16384 bytes, exactly the size of the array it is
    // copied into.
    const std::vector<std::uint8_t> encoded = EncodeIndexedRowsBitmap(cells, palette);
    IndexedBitmapBytes bytes{};
    std::copy(encoded.begin(), encoded.end(), bytes.begin());
    return bytes;
}

std::vector<std::uint8_t> EncodeIndexedRowsBitmap(std::span<const std::uint8_t> cells,
                                                  const Palette& palette) {
    // The division drops a remainder, so the cells must be whole rows of 256. 512 cells give
    // height 2 and a file of 1078 + 512 = 1590 bytes.
    const auto height = static_cast<int>(cells.size() / ShadingImage::Width);
    std::vector<std::uint8_t> bytes(IndexedBitmapPixelOffset + cells.size());
    LittleEndianWriter out(bytes);
    WriteHeaders(out, {static_cast<std::uint32_t>(bytes.size()), IndexedBitmapPixelOffset, 8,
                       static_cast<std::uint32_t>(cells.size()), PaletteEntryCount, height});
    // 54 colour table.
    for (const PaletteEntry colour : palette) {
        out.U8(BlueOf(colour));
        out.U8(GreenOf(colour));
        out.U8(RedOf(colour));
        out.U8(0);
    }
    // 1078 cells.
    for (int y = height - 1; y >= 0; --y) {
        // A row of 256 one-byte cells is already a multiple of four, so no padding follows it.
        for (int x = 0; x < ShadingImage::Width; ++x)
            out.U8(cells[static_cast<std::size_t>(y) * ShadingImage::Width +
                         static_cast<std::size_t>(x)]);
    }
    return bytes;
}

void SaveImage(const ShadingImage& image, const std::string& fileName) {
    // The whole file is built in memory before anything is written.
    const BitmapBytes bytes = EncodeBitmap(image);
    WriteFileAtomically(fileName, bytes);
}

} // namespace kestrova
