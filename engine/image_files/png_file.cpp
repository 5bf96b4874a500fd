/*
 * Turns pixels into PNG bytes and back in memory through libpng's simplified interface. The
 * encoders lay their colours out as red, green, blue bytes, or as a colour map beside the indices,
 * and pass them to PngImage, which throws when libpng fails. DecodePng does not throw for a bad
 * file but puts the reason in the picture's problem. It reads the header first, checks the size,
 * chooses an output format and only then allocates and reads the pixels.
 */
#include "image_files/png_file.h"

#include <png.h>

#include <array>
#include <stdexcept>
#include <string>

namespace kestrova {

namespace {

// libpng's simplified interface keeps its own error handling, so no longjmp crosses our frames.
class PngImage {
  public:
    // colourMap: red, green, blue of 256 colours for an indexed image, one byte a pixel;
    // nullptr for red, green, blue pixels.
    PngImage(int width, int height, const std::uint8_t* colourMap) : colourMap_(colourMap) {
        // libpng checks the version on its calls and refuses an image without it; the other fields
        // start at zero.
        image_.version = PNG_IMAGE_VERSION;
        image_.width = static_cast<png_uint_32>(width);
        image_.height = static_cast<png_uint_32>(height);
        image_.format = colourMap ? PNG_FORMAT_RGB_COLORMAP : PNG_FORMAT_RGB;
        image_.colormap_entries = colourMap ? PaletteEntryCount : 0;
    }
    PngImage(const PngImage&) = delete;
    PngImage& operator=(const PngImage&) = delete;
    ~PngImage() { png_image_free(&image_); }

    std::vector<std::uint8_t> Encode(const std::uint8_t* pixels) {
        // The most any image of this size can take, uncompressed rows and all chunks.
        png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(image_);
        // size is the room available on the way in and the bytes written on the way out, hence the
        // resize after the call. The row stride follows from the format: three bytes a pixel for
        // RGB, one for indices.
        std::vector<std::uint8_t> bytes(size);
        if (!png_image_write_to_memory(&image_, bytes.data(), &size, 0, pixels,
                                       PNG_IMAGE_ROW_STRIDE(image_), colourMap_))
            throw std::runtime_error(std::string("PNG encoding failed: ") + image_.message);
        bytes.resize(size);
        return bytes;
    }

  private:
    png_image image_{};
    // Not owned: the caller's table must live until Encode has returned.
    const std::uint8_t* colourMap_;
};

} // namespace

std::vector<std::uint8_t> EncodeRgbPng(int width, int height, std::span<const ColorValue> pixels) {
    std::vector<std::uint8_t> rows;
    // Three bytes a pixel, so 256 x 64 pixels take 49152. Encode gets only a pointer, so pixels
    // must hold width x height colours.
    rows.reserve(pixels.size() * 3);
    for (const ColorValue color : pixels)
        rows.insert(rows.end(), {RedOf(color), GreenOf(color), BlueOf(color)});
    return PngImage(width, height, nullptr).Encode(rows.data());
}

std::vector<std::uint8_t>
EncodeIndexedPng(std::span<const std::uint8_t, ShadingImage::PixelCount> cells,
                 const Palette& palette) {
    return EncodeIndexedRowsPng(cells, palette);
}

std::vector<std::uint8_t> EncodeIndexedRowsPng(std::span<const std::uint8_t> cells,
                                               const Palette& palette) {
    // Three bytes an entry: colour 2 fills bytes 6, 7 and 8.
    std::array<std::uint8_t, PaletteEntryCount * 3> colourMap{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        colourMap[i * 3] = RedOf(palette[i]);
        colourMap[i * 3 + 1] = GreenOf(palette[i]);
        colourMap[i * 3 + 2] = BlueOf(palette[i]);
    }
    const auto height = static_cast<int>(cells.size() / ShadingImage::Width);
    return PngImage(ShadingImage::Width, height, colourMap.data()).Encode(cells.data());
}

PngPicture DecodePng(std::span<const std::uint8_t> bytes) {
    PngPicture picture;
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    // Frees what libpng holds however the read ends.
    struct Freed {
        png_image* image;
        ~Freed() { png_image_free(image); }
    } freed{&image};
    // Only the header is read here, giving width, height and format. libpng keeps the pointer to
    // the bytes, so they must stay in place until the read is finished.
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) {
        picture.problem = image.message;
        return picture;
    }
    picture.width = static_cast<int>(image.width);
    picture.height = static_cast<int>(image.height);
    // Multiplied in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass the limit. 2048 x
    // 2048 is just allowed.
    const std::uint64_t pixels = std::uint64_t{image.width} * image.height;
    if (pixels > MaxPngPixels) {
        picture.problem = std::to_string(image.width) + " x " + std::to_string(image.height) +
                          " pixels, more than " + std::to_string(MaxPngPixels) + " that are read";
        return picture;
    }
    // Taken from the file's format before the next assignment replaces it with the format wanted.
    picture.indexed = (image.format & PNG_FORMAT_FLAG_COLORMAP) != 0;
    // Alpha is kept rather than laid over a background, so colours come as the file has them.
    image.format = picture.indexed ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGBA;
    // Both sizes depend on the format just set: one byte a pixel with a colour map, four without.
    std::vector<std::uint8_t> buffer(PNG_IMAGE_SIZE(image));
    std::vector<std::uint8_t> colourMap(picture.indexed ? PNG_IMAGE_COLORMAP_SIZE(image) : 0);
    // The stride of 0 means rows packed without gaps. An indexed image's indices are read too, but
    // only its colour map is kept.
    if (!png_image_finish_read(&image, nullptr, buffer.data(), 0,
                               picture.indexed ? colourMap.data() : nullptr)) {
        picture.problem = image.message;
        return picture;
    }
    // Four bytes in, one colour out; the fourth byte, alpha, is skipped.
    const auto colours = [](const std::vector<std::uint8_t>& rgba, std::size_t count) {
        std::vector<ColorValue> result(count);
        for (std::size_t i = 0; i < count; ++i)
            result[i] = MakeColor(rgba[4 * i], rgba[4 * i + 1], rgba[4 * i + 2]);
        return result;
    };
    if (picture.indexed)
        picture.palette = colours(colourMap, image.colormap_entries);
    else
        picture.pixels = colours(buffer, static_cast<std::size_t>(pixels));
    return picture;
}

} // namespace kestrova
