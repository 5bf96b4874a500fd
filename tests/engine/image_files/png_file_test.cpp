/*
 * Encodes generated pictures to PNG in memory and decodes them again through libpng, comparing
 * size, format and every pixel with what went in. The RGB test drives libpng's simplified reading
 * calls itself, while the indexed test leaves the reading to a helper that hands back the raw
 * indices and palette. Both inputs come from formulas, so no sample files are needed.
 */
#include "image_files/png_file.h"
#include "indexed_png.h"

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

    // libpng wants a zeroed structure with its version set before the first call. The begin call
    // then fills in the size and format from the header, and the finish call decodes into the
    // caller's buffer.
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    ASSERT_NE(png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()), 0) << png.message;
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 64u);
    EXPECT_EQ(png.format, PNG_FORMAT_RGB) << "the file is 8-bit RGB, no alpha, no colour map";
    // A failed format check above does not end the test, so the layout is fixed here too: the
    // buffer size and the loop both count on three bytes a pixel.
    png.format = PNG_FORMAT_RGB;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(png));
    ASSERT_NE(png_image_finish_read(&png, nullptr, pixels.data(), 0, nullptr), 0) << png.message;
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            // Rows are packed without padding, so pixel (1, 2) begins at byte (2 * 256 + 1) * 3 =
            // 1539.
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 256 + x) * 3];
            ASSERT_EQ(MakeColor(p[0], p[1], p[2]), image.Pixel(x, y)) << x << ", " << y;
        }
    }
}

TEST(EncodeIndexedPng, DecodesWithLibpngToTheCellsAndThePaletteAsPlte) {
    // Every colour and every cell different from its neighbours, so a swapped channel, a
    // mirrored column or an upside-down row shows.
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 5),
                               static_cast<std::uint8_t>(255 - i / 3));
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    for (std::size_t at = 0; at < cells.size(); ++at)
        cells[at] = static_cast<std::uint8_t>(at % 256 * 3 + at / 256 * 7);

    const testing_support::IndexedPng png =
        testing_support::ReadIndexedPng(EncodeIndexedPng(cells, palette));

    ASSERT_EQ(png.error, "");
    EXPECT_EQ(png.width, 256u);
    EXPECT_EQ(png.height, 64u);
    EXPECT_EQ(png.colourType, PNG_COLOR_TYPE_PALETTE);
    EXPECT_EQ(png.bitDepth, 8);
    EXPECT_FALSE(png.hasTransparency);
    // Fatal, because the loop below reads up to index 767.
    ASSERT_EQ(png.palette.size(), std::size_t{256 * 3});
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        EXPECT_EQ(MakeColor(png.palette[i * 3], png.palette[i * 3 + 1], png.palette[i * 3 + 2]),
                  palette[i])
            << "PLTE entry " << i;
    ASSERT_EQ(png.indices.size(), cells.size());
    for (std::size_t at = 0; at < cells.size(); ++at)
        ASSERT_EQ(png.indices[at], cells[at]) << "cell " << at % 256 << ", " << at / 256;
}

} // namespace
} // namespace kestrova
