/*
 * Picks the encoder for a table's file format and returns the bytes of the file. PNG and bitmap
 * output take the palette along; raw output is the cells in table order and ignores it.
 */
#include "table_encoding.h"

#include "image_files/bitmap_file.h"

#include "image_files/png_file.h"

#include <stdexcept>

namespace kestrova::cli {

std::vector<std::uint8_t> EncodeTable(const ShadeTable& table, const Palette& palette,
                                      ImageFormat format) {
    switch (format) {
    case ImageFormat::Png:
        return EncodeIndexedPng(table, palette);
    case ImageFormat::Bmp: {
        const IndexedBitmapBytes bitmap = EncodeIndexedBitmap(table, palette);
        return {bitmap.begin(), bitmap.end()};
    }
    case ImageFormat::Raw:
        return {table.begin(), table.end()};
    }
    // Reached only by an ImageFormat value without a case above.
    throw std::logic_error("unknown table format");
}

} // namespace kestrova::cli
