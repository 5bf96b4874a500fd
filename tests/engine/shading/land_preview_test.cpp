#include "shading/land_preview.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace kestrova {
namespace {

struct RangeCase {
    const char* name;
    ColumnRange range;
};

class LandColumns : public testing::TestWithParam<RangeCase> {};

// The heights spread over the whole range and nothing outside it; the light gives dark rows,
// light rows and the base row of flat land.
TEST_P(LandColumns, SpanTheRangeAndTheRowsOfLightAndShade) {
    const ColumnRange range = GetParam().range;
    const auto cells = LandCells(range);
    ASSERT_EQ(cells.size(), std::size_t{PreviewImage::Width} * PreviewImage::Height);
    const int low = std::min(range.first, range.last);
    const int high = std::max(range.first, range.last);
    std::set<int> columns;
    int dark = 0;
    int light = 0;
    int base = 0;
    for (const LandCell& cell : cells) {
        ASSERT_GE(cell.column, low);
        ASSERT_LE(cell.column, high);
        ASSERT_LT(cell.row, ShadingImage::Height);
        columns.insert(cell.column);
        (cell.row < 32 ? dark : cell.row > 32 ? light : base) += 1;
    }
    EXPECT_TRUE(columns.count(range.first)) << "lowest land";
    EXPECT_TRUE(columns.count(range.last)) << "highest land";
    EXPECT_GT(dark, 0);
    EXPECT_GT(light, 0);
    EXPECT_GT(base, 0);
}

INSTANTIATE_TEST_SUITE_P(Ranges, LandColumns,
                         testing::Values(RangeCase{"whole_palette", {0, 255}},
                                         RangeCase{"green_band", {80, 159}},
                                         RangeCase{"one_colour", {7, 7}},
                                         RangeCase{"high_to_low", {200, 100}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The highest land takes the range's last colour whichever way round the range is given.
TEST(LandCells, AReversedRangeMirrorsTheColumns) {
    const auto forward = LandCells({100, 200});
    const auto backward = LandCells({200, 100});
    for (std::size_t i = 0; i < forward.size(); ++i) {
        ASSERT_EQ(forward[i].column - 100, 200 - backward[i].column) << i;
        ASSERT_EQ(forward[i].row, backward[i].row) << i;
    }
}

// The sun shines from the upper left: ground that rises toward the lower right faces it and takes
// the light rows, ground that falls that way turns from it and takes the dark rows. The columns
// stand for the heights, so the slope is read off them across each point's diagonal neighbours.
TEST(LandCells, TheSunShinesFromTheUpperLeft) {
    const auto cells = LandCells({0, 255});
    const auto column = [&](int x, int y) {
        return int{cells[std::size_t(y) * PreviewImage::Width + std::size_t(x)].column};
    };
    int facing = 0;
    int facingLit = 0;
    int away = 0;
    int awayDark = 0;
    for (int y = 1; y + 1 < PreviewImage::Height; ++y)
        for (int x = 1; x + 1 < PreviewImage::Width; ++x) {
            const int rise = column(x + 1, y + 1) - column(x - 1, y - 1);
            const int row = cells[std::size_t(y) * PreviewImage::Width + std::size_t(x)].row;
            if (rise >= 4) {
                ++facing;
                facingLit += row > ShadingImage::BaseRow;
            } else if (rise <= -4) {
                ++away;
                awayDark += row < ShadingImage::BaseRow;
            }
        }
    ASSERT_GT(facing, 1000);
    ASSERT_GT(away, 1000);
    EXPECT_GT(facingLit, facing * 9 / 10) << facingLit << " of " << facing << " lit";
    EXPECT_GT(awayDark, away * 9 / 10) << awayDark << " of " << away << " in shade";
}

Palette DistinctPalette() {
    Palette palette{};
    for (int x = 0; x < 256; ++x)
        palette[x] = MakeColor(std::uint8_t(x), std::uint8_t(x * 3), std::uint8_t(255 - x));
    return palette;
}

TEST(DrawPreview, ThroughTheImageShowsEachPointsCell) {
    ShadingImage image;
    GenerateShading(DistinctPalette(), 3, 3, image, [] {});
    const auto land = LandCells({});
    const PreviewImage preview = DrawPreview(land, image);
    for (int y = 0; y < PreviewImage::Height; ++y)
        for (int x = 0; x < PreviewImage::Width; ++x) {
            const LandCell cell = land[std::size_t(y) * PreviewImage::Width + std::size_t(x)];
            ASSERT_EQ(preview.Pixel(x, y), image.Pixel(cell.column, cell.row)) << x << "," << y;
        }
}

TEST(DrawPreview, ThroughATableShowsOnlyPaletteColours) {
    Palette palette = DistinctPalette();
    palette[3] |= 0xFF000000; // not a colour: never shown
    std::array<std::uint8_t, ShadingImage::PixelCount> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = static_cast<std::uint8_t>(i * 7 % 13); // indices 0..12 only
    const auto land = LandCells({});
    const PreviewImage preview = DrawPreview(land, table, palette);
    for (std::size_t i = 0; i < land.size(); ++i) {
        const std::size_t cell = std::size_t{land[i].row} * ShadingImage::Width + land[i].column;
        ASSERT_EQ(preview.pixels[i], palette[table[cell]] & 0x00FFFFFF) << i;
    }
}

} // namespace
} // namespace kestrova
