#include "image_encoding.h"

#include "bitmap_file.h"
#include "png_file.h"

namespace kestrova::cli {

std::string_view ImageFileExtension(ImageFormat format) {
    return format == ImageFormat::Png ? ".png" : ".bmp";
}

std::vector<std::uint8_t> EncodeImage(const ShadingImage& image, ImageFormat format) {
    if (format == ImageFormat::Png)
        return EncodePng(image);
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

} // namespace kestrova::cli
