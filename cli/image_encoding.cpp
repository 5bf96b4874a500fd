/*
 * Turns a finished image or preview into the bytes of a file held in memory, and gives each format
 * its extension.
 */
#include "image_encoding.h"

#include "image_files/bitmap_file.h"
#include "image_files/png_file.h"

#include <stdexcept>

namespace kestrova::cli {

std::string_view ImageFileExtension(ImageFormat format) {
    switch (format) {
    case ImageFormat::Png:
        return ".png";
    case ImageFormat::Raw:
        return ".raw";
    // Bmp shares the return after the switch, so a value outside the enum also gets ".bmp".
    case ImageFormat::Bmp:
        break;
    }
    return ".bmp";
}

std::vector<std::uint8_t> EncodeImage(const ShadingImage& image, ImageFormat format) {
    if (format == ImageFormat::Png)
        return EncodePng(image);
    // Ruled out here because the bitmap path below would otherwise take it.
    if (format == ImageFormat::Raw)
        throw std::logic_error("an image has no raw format");
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

std::vector<std::uint8_t> EncodePreview(const PreviewImage& preview) {
    return EncodeRgbPng(PreviewImage::Width, PreviewImage::Height, preview.pixels);
}

} // namespace kestrova::cli
