#pragma once

// What keeping ramps apart cost a table: how many cells took another index than they would have
// without the ramps, and how much farther those cells' colours lie from the shades they stand for.

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <cstdint>
#include <span>

namespace kestrova {

// Over the moved cells: the mean and the largest growth of a distance (0 and 0 when none moved).
// A distance the matcher did not use can also shrink, so either may be negative.
struct CostSummary {
    double mean = 0;
    double max = 0;
};

struct RampCost {
    int cellsMoved = 0;
    CostSummary deltaEOk;   // Euclidean distance in OKLab, L from 0 to 1
    CostSummary deltaE2000; // CIEDE2000
};

using TableCells = std::span<const std::uint8_t, ShadingImage::PixelCount>;

// free: the table made without ramps; kept: the same with them; both for the shades of wanted.
RampCost MeasureRampCost(const ShadingImage& wanted, const Palette& palette, TableCells free,
                         TableCells kept);

} // namespace kestrova
