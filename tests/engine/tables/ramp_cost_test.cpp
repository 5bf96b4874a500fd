#include "tables/ramp_cost.h"

#include <gtest/gtest.h>

#include <array>

namespace kestrova {
namespace {

using Cells = std::array<std::uint8_t, ShadingImage::PixelCount>;

// White wanted everywhere; without ramps every cell takes white (index 1). Kept apart, ten cells
// take black (index 0), which lies 1 from white in OKLab and 100 in CIEDE2000 (L 100 to 0 at a
// mean L of 50, where its weight is 1), and two take a grey.
TEST(MeasureRampCost, CountsTheMovedCellsAndWhatTheirDistanceGrew) {
    ShadingImage wanted;
    Palette palette{};
    palette[0] = MakeColor(0, 0, 0);
    palette[1] = White;
    palette[2] = MakeColor(119, 119, 119);
    Cells free{};
    free.fill(1);
    Cells kept = free;
    for (int i = 0; i < 10; ++i)
        kept[std::size_t(i) * 1000] = 0;
    const RampCost onlyBlack = MeasureRampCost(wanted, palette, free, kept);
    EXPECT_EQ(onlyBlack.cellsMoved, 10);
    EXPECT_NEAR(onlyBlack.deltaEOk.mean, 1.0, 1e-6);
    EXPECT_NEAR(onlyBlack.deltaEOk.max, 1.0, 1e-6);
    EXPECT_NEAR(onlyBlack.deltaE2000.mean, 100.0, 1e-3);
    EXPECT_NEAR(onlyBlack.deltaE2000.max, 100.0, 1e-3);

    kept[5] = kept[7] = 2;
    const RampCost withGrey = MeasureRampCost(wanted, palette, free, kept);
    EXPECT_EQ(withGrey.cellsMoved, 12);
    EXPECT_GT(withGrey.deltaEOk.mean, 10 * 1.0 / 12);
    EXPECT_LT(withGrey.deltaEOk.mean, 1.0);
    EXPECT_NEAR(withGrey.deltaEOk.max, 1.0, 1e-6);
}

TEST(MeasureRampCost, NothingMovedCostsNothing) {
    ShadingImage wanted;
    Palette palette{};
    Cells cells{};
    const RampCost cost = MeasureRampCost(wanted, palette, cells, cells);
    EXPECT_EQ(cost.cellsMoved, 0);
    EXPECT_EQ(cost.deltaEOk.mean, 0);
    EXPECT_EQ(cost.deltaEOk.max, 0);
    EXPECT_EQ(cost.deltaE2000.max, 0);
}

} // namespace
} // namespace kestrova
