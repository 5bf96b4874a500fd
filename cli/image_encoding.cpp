#include "image_encoding.h"

#include "bitmap_file.h"

#ifdef KESTROVA_HAVE_PNG
#include "png_file.h"
#endif

#include <stdexcept>

namespace kestrova::cli {

bool ImageFormatAvailable([[maybe_unused]] ImageFormat format) {
#ifdef KESTROVA_HAVE_PNG
    return true;
#else
    return format != ImageFormat::Png;
#endif
}

std::string_view ImageFileExtension(ImageFormat format) {
    return format == ImageFormat::Png ? ".png" : ".bmp";
}

std::vector<std::uint8_t> EncodeImage(const ShadingImage& image, ImageFormat format) {
    if (format == ImageFormat::Png) {
#ifdef KESTROVA_HAVE_PNG
        return EncodePng(image);
#else
        throw std::logic_error("PNG images are not available in this build");
#endif
    }
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

} // namespace kestrova::cli
