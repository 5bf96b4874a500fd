/*
 * Measures tables whose faults are placed by hand, so the expected figures can be worked out
 * beforehand. The tests of MeasureTable start from an image in which each cell wants its column's
 * own colour and from cells that choose just that, which gives distance 0 everywhere. A few cells
 * are then changed, and the tests look at the distance summary or at the lightness order and the
 * base row. The last test measures a shaded image by itself, without a palette or chosen cells.
 */
#include "colour/colour_difference.h"
#include "tables/table_quality.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace kestrova {
namespace {

// One printer for the case types here, found by GoogleTest through argument-dependent lookup. The
// constraint keeps it from competing for types that have no name member.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

using Cells = std::array<std::uint8_t, ShadingImage::PixelCount>;

// Converts before multiplying, so the arithmetic is done in the type of the index. Row 1 starts at
// 256, and (255, 63) is the last cell, 16383.
constexpr std::size_t At(int x, int y) {
    return static_cast<std::size_t>(y) * 256 + static_cast<std::size_t>(x);
}

ColorValue Grey(int level) {
    const auto l = static_cast<std::uint8_t>(level);
    return MakeColor(l, l, l);
}

// Each column's own index in every row.
Cells IdentityCells() {
    Cells cells{};
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 256; ++x)
            cells[At(x, y)] = static_cast<std::uint8_t>(x);
    return cells;
}

// Calibrations 0: every row of column x wants colour x itself.
ShadingImage Unshaded(const Palette& palette) {
    ShadingImage image;
    GenerateShading(palette, 0, 0, image, [] {});
    return image;
}

struct SummaryCase {
    std::string name;
    int cellsOff;               // how many cells choose grey 200 where grey 100 is wanted
    bool p95IsOff;              // whether the 95th percentile falls on one of them
    bool lastRowsFirst = false; // whether they are the last cells of the table, not the first
};

class TableQualitySummary : public ::testing::TestWithParam<SummaryCase> {};

// 5 % of 16384 cells is 819.2: by nearest rank the 95th percentile is the 15565th smallest
// distance, so 819 cells off leave it at 0 and 820 put it on them.
TEST_P(TableQualitySummary, GivesMeanNearestRankPercentileAndMaximum) {
    const SummaryCase& c = GetParam();
    Palette palette{};
    palette.fill(Grey(100));
    palette[255] = Grey(200);
    Cells cells = IdentityCells();
    int off = 0;
    // Stops before column 255, which wants grey 200 and would not be off. With 255 cells per row,
    // 819 fill three rows and 54 cells of a fourth; at most 64 * 255 = 16320 cells can be off.
    for (int row = 0; row < 64 && off < c.cellsOff; ++row)
        for (int x = 0; x < 255 && off < c.cellsOff; ++x, ++off)
            cells[At(x, c.lastRowsFirst ? 63 - row : row)] = 255;
    const double ok = DeltaEOk(SrgbToOklab(Grey(100)), SrgbToOklab(Grey(200)));
    const double e2000 = Ciede2000(SrgbToCielab(Grey(100)), SrgbToCielab(Grey(200)));
    // Were the two greys the same distance as a match, the checks below would pass without showing
    // anything.
    ASSERT_GT(ok, 0.1);

    const TableQuality quality = MeasureTable(Unshaded(palette), palette, cells);

    EXPECT_EQ(quality.cells, 16384);
    const double share = c.cellsOff / 16384.0;
    // The mean is a rounded sum and needs a tolerance. The percentile and the maximum are compared
    // exactly, because each must be one of the cell distances itself.
    EXPECT_NEAR(quality.deltaEOk.mean, ok * share, 1e-12);
    EXPECT_EQ(quality.deltaEOk.p95, c.p95IsOff ? ok : 0);
    EXPECT_EQ(quality.deltaEOk.max, c.cellsOff > 0 ? ok : 0);
    EXPECT_NEAR(quality.deltaE2000.mean, e2000 * share, 1e-9);
    EXPECT_EQ(quality.deltaE2000.p95, c.p95IsOff ? e2000 : 0);
    EXPECT_EQ(quality.deltaE2000.max, c.cellsOff > 0 ? e2000 : 0);
    // Column 0 of the first row filled is the first cell changed, so its own entry must show the
    // distance too.
    EXPECT_EQ(quality.deltaEOkOfCell[At(0, c.lastRowsFirst ? 63 : 0)], c.cellsOff > 0 ? ok : 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TableQualitySummary,
    ::testing::Values(SummaryCase{"none_off", 0, false}, SummaryCase{"819_off", 819, false},
                      SummaryCase{"820_off", 820, true},
                      SummaryCase{"819_off_in_the_last_rows", 819, false, true},
                      SummaryCase{"820_off_in_the_last_rows", 820, true, true},
                      SummaryCase{"every_shade_off", 64 * 255, true}),
    [](const auto& info) { return info.param.name; });

// A cell to change: column, row, index.
using Edit = std::tuple<int, int, int>;

struct ReversalCase {
    std::string name;
    std::vector<Edit> edits;
    int reversals;
    bool identityRow;
};

class TableQualityOrder : public ::testing::TestWithParam<ReversalCase> {};

// Palette entry i is grey i, so a higher index is a lighter colour.
TEST_P(TableQualityOrder, CountsStepsThatGoTheWrongWayAndChecksTheBaseRow) {
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = Grey(i);
    // The edits are laid over the identity, so the rest of an edited column keeps its own grey and
    // a single edit makes a step on either side of it.
    Cells cells = IdentityCells();
    for (const auto& [x, y, index] : GetParam().edits)
        cells[At(x, y)] = static_cast<std::uint8_t>(index);

    const TableQuality quality = MeasureTable(Unshaded(palette), palette, cells);

    EXPECT_EQ(quality.lightnessReversals, GetParam().reversals);
    EXPECT_EQ(quality.identityRow, GetParam().identityRow);
}

// Both rows are included.
std::vector<Edit> Column(int x, int firstRow, int lastRow, int index) {
    std::vector<Edit> edits;
    for (int y = firstRow; y <= lastRow; ++y)
        edits.emplace_back(x, y, index);
    return edits;
}

// Away from base row 32, a column may not get lighter going up or darker going down. Grey 20 at
// (10, 31) makes one wrong step, 10 to 20; the next, back to 10, darkens upwards and is allowed.
// Grey 5 in rows 33 to 63 also counts once, since steps are counted and not cells. With index 8 at
// (7, 32), the step down to 7 in row 33 is the one reversal.
INSTANTIATE_TEST_SUITE_P(
    Cases, TableQualityOrder,
    ::testing::Values(ReversalCase{"identity", {}, 0, true},
                      ReversalCase{"lighter_just_above_the_base", {{10, 31, 20}}, 1, true},
                      ReversalCase{"lighter_at_the_top", {{10, 0, 20}}, 1, true},
                      ReversalCase{"darker_just_below_the_base", {{10, 33, 5}}, 1, true},
                      ReversalCase{"darker_at_the_bottom", {{10, 63, 5}}, 1, true},
                      ReversalCase{"darker_all_the_way_up", Column(10, 0, 31, 5), 0, true},
                      ReversalCase{"lighter_all_the_way_down", Column(10, 33, 63, 15), 0, true},
                      ReversalCase{"darker_all_the_way_down", Column(10, 33, 63, 5), 1, true},
                      ReversalCase{"in_two_columns", {{3, 31, 20}, {200, 40, 100}}, 2, true},
                      ReversalCase{"base_cell_not_its_own_index", {{7, 32, 8}}, 1, false},
                      ReversalCase{
                          "base_cell_an_equal_colour_of_another_index", {{0, 32, 1}}, 1, false}),
    [](const auto& info) { return info.param.name; });

// The red component wraps modulo 256, so the palette is in no order of lightness. That does not
// matter, because the order is followed down a column and not across columns.
TEST(MeasureImage, FindsEveryDistanceZeroAndTheShadesInOrder) {
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i),
                               static_cast<std::uint8_t>(255 - i));
    ShadingImage image;
    GenerateShading(palette, 3, 3, image, [] {});

    const TableQuality quality = MeasureImage(image);

    EXPECT_EQ(quality.deltaEOk.max, 0);
    EXPECT_EQ(quality.deltaE2000.max, 0);
    EXPECT_EQ(quality.lightnessReversals, 0);
    EXPECT_TRUE(quality.identityRow);
}

} // namespace
} // namespace kestrova
