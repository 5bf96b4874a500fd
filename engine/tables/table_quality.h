#pragma once

// How close the colours a table chose come to the shades they stand for, in numbers a person
// can compare between palettes and matchers.

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

// A distance over every cell: its mean, its 95th percentile by nearest rank and its maximum.
struct DistanceSummary {
    double mean = 0;
    double p95 = 0;
    double max = 0;
};

struct TableQuality {
    int cells = ShadingImage::PixelCount;
    DistanceSummary deltaEOk;   // Euclidean distance in OKLab, L from 0 to 1
    DistanceSummary deltaE2000; // CIEDE2000
    // Steps away from the base row where the chosen colour gets lighter going darker, or darker
    // going lighter (OKLab L), summed over the columns.
    int lightnessReversals = 0;
    bool identityRow = true; // row 32 holds each column's own index
    // Each cell's Euclidean distance in OKLab, row 0 first.
    std::array<double, ShadingImage::PixelCount> deltaEOkOfCell{};
};

// The mean, 95th percentile by nearest rank and maximum of some distances; all 0 for none.
DistanceSummary Summarise(std::vector<double> distances);

// The cells of a table (row 0 first) against the image of the shades they were chosen for.
TableQuality MeasureTable(const ShadingImage& wanted, const Palette& palette,
                          std::span<const std::uint8_t, ShadingImage::PixelCount> cells);

// The image itself, every pixel its own shade: every distance is 0.
TableQuality MeasureImage(const ShadingImage& image);

} // namespace kestrova
