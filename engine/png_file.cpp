#include "png_file.h"

#include <png.h>

#include <array>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

constexpr std::size_t RowBytes = ShadingImage::Width * 3;

// libpng's simplified interface keeps its own error handling, so no longjmp crosses our frames.
class PngImage {
  public:
    PngImage() {
        image_.version = PNG_IMAGE_VERSION;
        image_.width = ShadingImage::Width;
        image_.height = ShadingImage::Height;
        image_.format = PNG_FORMAT_RGB;
    }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { png_image_free(&image_); }

    // The most any image of this size can take, uncompressed rows and all chunks.
    png_alloc_size_t MaxSize() const { return PNG_IMAGE_PNG_SIZE_MAX(image_); }
    // On success size says how much of memory was used.
    bool Write(void* memory, png_alloc_size_t& size, const std::uint8_t* pixels) {
        return png_image_write_to_memory(&image_, memory, &size, 0, pixels, RowBytes, nullptr) != 0;
    }
    [[noreturn]] void Fail() const {
        throw std::runtime_error(std::string("PNG encoding failed: ") + image_.message);
    }

  private:
    png_image image_{};
};

} // namespace

std::vector<std::uint8_t> EncodePng(const ShadingImage& image) {
    std::array<std::uint8_t, RowBytes * ShadingImage::Height> pixels{};
    std::size_t at = 0;
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const ColorValue color = image.Pixel(x, y);
            pixels[at++] = RedOf(color);
            pixels[at++] = GreenOf(color);
            pixels[at++] = BlueOf(color);
        }
    }
    PngImage png;
    png_alloc_size_t size = png.MaxSize();
    std::vector<std::uint8_t> bytes(size);
    if (!png.Write(bytes.data(), size, pixels.data()))
        png.Fail();
    bytes.resize(size);
    return bytes;
}

} // namespace kestrova
