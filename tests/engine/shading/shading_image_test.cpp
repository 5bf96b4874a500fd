/*
 * Checks the 256 by 64 shading image, in which each column belongs to a palette entry and each row
 * to a shade. Row 32 holds the entry itself, the rows above it get darker toward row 0, and the
 * rows below it get lighter toward row 63. The tests pin single pixels, the order in which
 * GenerateShading draws and calls its tick callback, and the complete replacement of older
 * contents. ClearImage is checked both for creating an image and for whitening a used one.
 */
#include "shading/shading_image.h"
#include "shading/styled_shading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova {
namespace {

// The two calibrations are given separately, so a case can switch off the dark side while the
// light side still works.
struct PixelCase {
    const char* name;
    ColorValue entry;
    int dark;
    int light;
    int y;
    ColorValue expected;
};

class GeneratedPixel : public testing::TestWithParam<PixelCase> {};

TEST_P(GeneratedPixel, HasTheShadeOfItsRow) {
    const PixelCase& c = GetParam();
    Palette palette{};
    // Only column 0 is given a colour, and it is the only column looked at.
    palette[0] = c.entry;
    ShadingImage image;
    GenerateShading(palette, c.dark, c.light, image, [] {});
    EXPECT_EQ(image.Pixel(0, c.y), c.expected) << "row " << c.y;
}

constexpr ColorValue Brown = MakeColor(200, 100, 50);
constexpr ColorValue Teal = MakeColor(10, 250, 128);

// The step is the distance from row 32. Row 16 with calibration 3 takes off 16 * 3 = 48, so 200,
// 100, 50 become 152, 52, 2, while row 48 adds 48 and gives 248, 148, 98. With dark calibration 0,
// rows 0 and 31 both keep the entry.
INSTANTIATE_TEST_SUITE_P(
    Rows, GeneratedPixel,
    testing::Values(PixelCase{"Row0", Brown, 3, 3, 0, MakeColor(104, 4, 0)},
                    PixelCase{"Row1", Brown, 3, 3, 1, MakeColor(107, 7, 0)},
                    PixelCase{"Row16", Brown, 3, 3, 16, MakeColor(152, 52, 2)},
                    PixelCase{"Row31", Brown, 3, 3, 31, MakeColor(197, 97, 47)},
                    PixelCase{"Row32", Brown, 3, 3, 32, Brown},
                    PixelCase{"Row33", Brown, 3, 3, 33, MakeColor(203, 103, 53)},
                    PixelCase{"Row48", Brown, 3, 3, 48, MakeColor(248, 148, 98)},
                    PixelCase{"Row63", Brown, 3, 3, 63, MakeColor(255, 193, 143)},
                    PixelCase{"NoDarkRow0", Teal, 0, 5, 0, Teal},
                    PixelCase{"NoDarkRow31", Teal, 0, 5, 31, Teal},
                    PixelCase{"LightFiveRow33", Teal, 0, 5, 33, MakeColor(15, 255, 133)},
                    PixelCase{"LightFiveRow48", Teal, 0, 5, 48, MakeColor(90, 255, 208)},
                    PixelCase{"LightFiveRow63", Teal, 0, 5, 63, MakeColor(165, 255, 255)},
                    // The fourth byte of an entry is not a colour: row 32 shows only red,
                    // green and blue.
                    PixelCase{"FourthByteIgnored", 0x80000000 | Brown, 3, 3, 32, Brown},
                    PixelCase{"FourthByteInShades", 0xFF000000 | Brown, 3, 3, 0,
                              MakeColor(104, 4, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// A calibration of 0 makes the shift zero at every step. The entries have an empty fourth byte, so
// pixels can be compared with them directly.
TEST(GenerateShading, WithoutCalibrationEveryRowShowsTheEntry) {
    Palette palette{};
    for (int x = 0; x < 256; ++x)
        palette[x] = MakeColor(std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(x * 7));
    ShadingImage image;
    GenerateShading(palette, 0, 0, image, [] {});
    for (int x = 0; x < ShadingImage::Width; ++x)
        for (int y = 0; y < ShadingImage::Height; ++y)
            ASSERT_EQ(image.Pixel(x, y), palette[x]) << x << "," << y;
}

// Where each tick should find the drawing: the base row across, then the dark rows and then the
// light rows column by column, each column from the top down.
std::vector<std::pair<int, int>> ExpectedDrawingOrder() {
    // The list holds 256 + 256 * 32 + 256 * 31 = 16384 positions. Index 256 is (0, 0), index 8448
    // is (0, 33) and the last one is (255, 63).
    std::vector<std::pair<int, int>> order;
    for (int x = 0; x < 256; ++x)
        order.emplace_back(x, 32);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 32; ++y)
            order.emplace_back(x, y);
    for (int x = 0; x < 256; ++x)
        for (int y = 33; y < 64; ++y)
            order.emplace_back(x, y);
    return order;
}

struct StyleCase {
    const char* name;
    ShadingStyle style;
};

class DrawingOrder : public testing::TestWithParam<StyleCase> {};

TEST_P(DrawingOrder, TicksOnceAfterEachPixelInDrawingOrder) {
    // Components of at most 100 with calibration 3 never reach white, so white marks a pixel
    // that has not been drawn yet.
    Palette palette{};
    // The brightest component reaches at most 100 + 31 * 3 = 193 in the linear style, well short
    // of white.
    for (int x = 0; x < 256; ++x)
        palette[x] = MakeColor(std::uint8_t(x % 101), 50, std::uint8_t(100 - x % 101));
    const ShadingStyle& style = GetParam().style;
    ShadingImage expected;
    // The finished image is generated first with the same inputs, because the expected pixels
    // depend on the style and are not worked out by hand here.
    GenerateShading(palette, 3, 3, style, expected, [] {});

    const auto order = ExpectedDrawingOrder();
    ShadingImage image;
    std::size_t ticks = 0;
    // The callback looks at the image while it is still being drawn, so each tick must come after
    // its own pixel and before the next one. This also relies on undrawn pixels being white at the
    // start.
    GenerateShading(palette, 3, 3, style, image, [&] {
        // Guards the lookup below against surplus ticks. A failed ASSERT leaves only this lambda,
        // so generation itself carries on.
        ASSERT_LT(ticks, order.size());
        const auto [x, y] = order[ticks];
        EXPECT_EQ(image.Pixel(x, y), expected.Pixel(x, y)) << "tick " << ticks;
        // The last tick has no following pixel to look at.
        if (ticks + 1 < order.size()) {
            const auto [nx, ny] = order[ticks + 1];
            EXPECT_EQ(image.Pixel(nx, ny), White) << "drawn early at tick " << ticks;
        }
        ++ticks;
    });
    // Catches missing ticks, which the checks inside the callback cannot notice.
    EXPECT_EQ(ticks, std::size_t{GenerationTickCount});
    EXPECT_EQ(GenerationTickCount, 16384);
}

INSTANTIATE_TEST_SUITE_P(
    Styles, DrawingOrder,
    testing::Values(StyleCase{"linear", {}},
                    StyleCase{"linear_fade", {ShadingModel::Linear, 0, MakeColor(10, 20, 90)}},
                    StyleCase{"oklab_hue_shift_fade",
                              {ShadingModel::Oklab, 20, MakeColor(10, 20, 90)}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GenerateShading, SecondGenerationOverwritesEveryPixel) {
    Palette palette{};
    palette.fill(MakeColor(1, 2, 3));
    ShadingImage once;
    GenerateShading(palette, 2, 4, once, [] {});
    ShadingImage twice;
    twice.Fill(MakeColor(9, 9, 9));
    // Leaves other shades behind for the final run to replace: row 33 is (6, 7, 8) with light
    // calibration 5 but must end as (5, 6, 7) with 4.
    GenerateShading(palette, 5, 5, twice, [] {});
    GenerateShading(palette, 2, 4, twice, [] {});
    for (int x = 0; x < ShadingImage::Width; ++x)
        for (int y = 0; y < ShadingImage::Height; ++y)
            ASSERT_EQ(twice.Pixel(x, y), once.Pixel(x, y)) << x << "," << y;
}

TEST(ClearImage, CreatesTheImageWhiteAndWhitensItAgainLater) {
    std::optional<ShadingImage> image;
    ClearImage(image);
    // Must stop the test on failure, since the image is dereferenced next.
    ASSERT_TRUE(image.has_value());
    Palette palette{};
    GenerateShading(palette, 3, 3, *image, [] {});
    // The entries are black and darkening holds them at 0, so this pixel proves that the image is
    // no longer white before the second clearing.
    ASSERT_EQ(image->Pixel(10, 0), MakeColor(0, 0, 0));
    ClearImage(image);
    for (int x = 0; x < ShadingImage::Width; ++x)
        for (int y = 0; y < ShadingImage::Height; ++y)
            ASSERT_EQ(image->Pixel(x, y), White) << x << "," << y;
}

} // namespace
} // namespace kestrova
