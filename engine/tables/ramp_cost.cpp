/*
 * Compares two tables cell by cell and measures, where they differ, how much farther the second
 * one's colour lies from the wanted shade than the first one's. One pass feeds two tallies, one
 * per distance formula, and their summaries are taken after the last cell.
 */
#include "tables/ramp_cost.h"

#include "colour/colour_difference.h"

#include <algorithm>
#include <limits>

namespace kestrova {

namespace {

// Sums and the largest value of a growing list of numbers.
class Tally {
  public:
    void Add(double value) {
        sum_ += value;
        max_ = std::max(max_, value);
        ++count_;
    }
    CostSummary Summary() const {
        return count_ == 0 ? CostSummary{} : CostSummary{sum_ / count_, max_};
    }

  private:
    double sum_ = 0;
    // Starts below every finite number, so that when all the growths are negative the largest of
    // them is kept and not 0.
    double max_ = -std::numeric_limits<double>::infinity();
    int count_ = 0;
};

} // namespace

RampCost MeasureRampCost(const ShadingImage& wanted, const Palette& palette, TableCells free,
                         TableCells kept) {
    RampCost cost;
    Tally ok;
    Tally ciede;
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const std::size_t cell = std::size_t(y) * ShadingImage::Width + std::size_t(x);
            if (free[cell] == kept[cell])
                continue;
            ++cost.cellsMoved;
            const ColorValue shade = wanted.Pixel(x, y);
            const ColorValue was = palette[free[cell]];
            const ColorValue is = palette[kept[cell]];
            // Positive when the kept colour is farther: 0.05 from the shade against 0.03 adds
            // 0.02.
            ok.Add(DeltaEOk(SrgbToOklab(shade), SrgbToOklab(is)) -
                   DeltaEOk(SrgbToOklab(shade), SrgbToOklab(was)));
            ciede.Add(Ciede2000(SrgbToCielab(shade), SrgbToCielab(is)) -
                      Ciede2000(SrgbToCielab(shade), SrgbToCielab(was)));
        }
    cost.deltaEOk = ok.Summary();
    cost.deltaE2000 = ciede.Summary();
    return cost;
}

} // namespace kestrova
