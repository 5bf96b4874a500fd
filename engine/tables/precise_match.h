#pragma once

// Matching colours that lie between the 0..255 steps: the shades and blends of the engines'
// tables are worked out in fractions and matched as they are, not rounded first.

#include "colour/colour_difference.h"
#include "palette/palette.h"
#include "tables/shade_table.h"

#include <bitset>
#include <cstdint>
#include <span>

namespace kestrova {

// An sRGB colour, each component 0..255 and not rounded.
struct PreciseColour {
    double r = 0, g = 0, b = 0;

    bool operator==(const PreciseColour&) const = default;
};

PreciseColour PreciseOf(ColorValue colour);

// A component in linear light (0..1) and back, by the standard sRGB transfer function; the way
// back does not round, and holds values outside 0..1 to the nearer end.
double PreciseToLinear(double component);
double PreciseFromLinear(double light);

Oklab PreciseToOklab(const PreciseColour& colour);
Cielab PreciseToCielab(const PreciseColour& colour);

// Cells that keep the index the caller gave them.
inline constexpr std::uint16_t NoSearch = 0xFFFF;

// What to match: each cell's wanted colour and the set of candidates it may choose from (an
// index into sets, or NoSearch).
struct PreciseCells {
    std::span<const PreciseColour> wanted;
    std::span<const std::uint16_t> setOfCell;
    std::span<const std::bitset<256>> sets; // none of them empty
};

// How the cells are searched: through the lanes (lane_search.h; OKLab only, the others by the
// tree), the candidate tree, or every candidate of the set measured in turn, the plain loop the
// tests and benchmarks hold the others against.
enum class PreciseSearch { Lanes, Tree, Plain };

// Fills each searched cell of out with the lowest index among the nearest candidates of its set,
// by the matcher's distance in double precision, the cells spread over `threads` threads. Throws
// std::invalid_argument when the spans' sizes differ, a set is empty or a cell names no set.
void MatchPrecise(Matcher matcher, const Palette& palette, const PreciseCells& cells,
                  std::span<std::uint8_t> out, PreciseSearch search = PreciseSearch::Lanes,
                  unsigned threads = 1);

} // namespace kestrova
