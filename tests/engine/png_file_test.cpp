/*
 * Encodes a generated shading image as PNG in memory and decodes it with libpng, so the encoder is
 * judged by an independent reader.
 */
#include "png_file.h"

#include <gtest/gtest.h>

#include <png.h>

#include <vector>

namespace kestrova {
namespace {

TEST(EncodePng, DecodesWithLibpngToEveryPixelOfTheImageAs8BitRgb) {
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 5),
                               static_cast<std::uint8_t>(255 - i));
    ShadingImage image;
    GenerateShading(palette, 2, 4, image, [] {});

    const std::vector<std::uint8_t> bytes = EncodePng(image);

    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()), 0) << png.message;
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 64u);
    // This has to be checked before the next assignment, which replaces the format found in the
    // file with the one wanted for decoding.
    EXPECT_EQ(png.format, PNG_FORMAT_RGB) << "the file is 8-bit RGB, no alpha, no colour map";
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr), 0) << png.message;
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            // A row stride of 0 makes libpng pack the rows without gaps, so pixel (1, 2) starts at
            // byte (2 * 256 + 1) * 3 = 1539.
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 256 + x) * 3];
            ASSERT_EQ(MakeColor(p[0], p[1], p[2]), image.Pixel(x, y)) << x << ", " << y;
        }
    }
}

} // namespace
} // namespace kestrova
