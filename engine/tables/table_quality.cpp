/*
 * Looks up the colour behind each cell of a table, compares it with the colour wanted there and
 * boils the 16384 distances down to a few figures. Both public measurements end in Measure, which
 * takes two images of colours; MeasureTable first turns its indices into such an image and checks
 * the base row on the way, because Measure no longer sees the indices. One cache of converted
 * colours serves the distances and the count of reversals within a measurement, and is dropped
 * with it.
 */
#include "tables/table_quality.h"

#include "colour/colour_difference.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

namespace kestrova {

namespace {

// Row by row, as in ShadeTable: cell (3, 2) is at 2 * 256 + 3 = 515.
constexpr std::size_t CellIndex(int x, int y) {
    return static_cast<std::size_t>(y) * ShadingImage::Width + static_cast<std::size_t>(x);
}

// Conversions of a colour, worked out once however many cells show it.
class ColourSpaces {
  public:
    const Oklab& OklabOf(ColorValue colour) { return Of(colour).oklab; }
    const Cielab& CielabOf(ColorValue colour) { return Of(colour).cielab; }

  private:
    struct Both {
        Oklab oklab;
        Cielab cielab;
    };
    // The reference stays good while more colours are added, since std::unordered_map does not
    // move its elements when it rehashes. Callers rely on this when they hold two of these
    // references in one expression.
    const Both& Of(ColorValue colour) {
        const auto found = known_.find(colour);
        if (found != known_.end())
            return found->second;
        return known_.emplace(colour, Both{SrgbToOklab(colour), SrgbToCielab(colour)})
            .first->second;
    }
    std::unordered_map<ColorValue, Both> known_;
};

// Going away from the base row, the chosen colour should get darker upwards and lighter
// downwards; each step the other way counts.
int LightnessReversals(const ShadingImage& chosen, ColourSpaces& spaces) {
    int reversals = 0;
    for (int x = 0; x < ShadingImage::Width; ++x) {
        // Each row is compared with its neighbour nearer the base, so the base row is the first
        // one compared against. Equal lightness is no reversal.
        for (int y = ShadingImage::BaseRow - 1; y >= 0; --y) {
            if (spaces.OklabOf(chosen.Pixel(x, y)).L > spaces.OklabOf(chosen.Pixel(x, y + 1)).L)
                ++reversals;
        }
        for (int y = ShadingImage::BaseRow + 1; y < ShadingImage::Height; ++y) {
            if (spaces.OklabOf(chosen.Pixel(x, y)).L < spaces.OklabOf(chosen.Pixel(x, y - 1)).L)
                ++reversals;
        }
    }
    return reversals;
}

TableQuality Measure(const ShadingImage& wanted, const ShadingImage& chosen, bool identityRow) {
    ColourSpaces spaces;
    TableQuality quality;
    std::vector<double> deltaEOk(ShadingImage::PixelCount);
    std::vector<double> deltaE2000(ShadingImage::PixelCount);
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const ColorValue want = wanted.Pixel(x, y);
            const ColorValue got = chosen.Pixel(x, y);
            const std::size_t at = CellIndex(x, y);
            deltaEOk[at] = DeltaEOk(spaces.OklabOf(want), spaces.OklabOf(got));
            deltaE2000[at] = Ciede2000(spaces.CielabOf(want), spaces.CielabOf(got));
            quality.deltaEOkOfCell[at] = deltaEOk[at];
        }
    }
    // Summarise reorders what it is given, so the cells' order survives only in deltaEOkOfCell.
    quality.deltaEOk = Summarise(std::move(deltaEOk));
    quality.deltaE2000 = Summarise(std::move(deltaE2000));
    quality.lightnessReversals = LightnessReversals(chosen, spaces);
    quality.identityRow = identityRow;
    return quality;
}

} // namespace

DistanceSummary Summarise(std::vector<double> distances) {
    DistanceSummary summary;
    // With no distances the mean would divide by 0 and the rank would be 0, which points before
    // the first element.
    if (distances.empty())
        return summary;
    double sum = 0;
    for (const double distance : distances) {
        sum += distance;
        summary.max = std::max(summary.max, distance);
    }
    summary.mean = sum / static_cast<double>(distances.size());
    // Nearest rank: the smallest value that at least 95 % of the values do not exceed.
    const std::size_t rank = (95 * distances.size() + 99) / 100;
    // Rounded up in whole numbers: 16384 distances give (1556480 + 99) / 100 = rank 15565, and a
    // single distance gives rank 1. Ranks count from 1, iterators from 0.
    const auto at = distances.begin() + static_cast<std::ptrdiff_t>(rank - 1);
    std::nth_element(distances.begin(), at, distances.end());
    summary.p95 = *at;
    return summary;
}

TableQuality MeasureTable(const ShadingImage& wanted, const Palette& palette,
                          std::span<const std::uint8_t, ShadingImage::PixelCount> cells) {
    ShadingImage chosen;
    bool identityRow = true;
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const std::uint8_t index = cells[CellIndex(x, y)];
            chosen.SetPixel(x, y, palette[index]);
            if (y == ShadingImage::BaseRow && index != x)
                identityRow = false;
        }
    }
    return Measure(wanted, chosen, identityRow);
}

TableQuality MeasureImage(const ShadingImage& image) {
    // No indices are involved, so there is no identity to break.
    return Measure(image, image, true);
}

} // namespace kestrova
