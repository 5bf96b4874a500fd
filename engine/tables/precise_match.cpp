#include "tables/precise_match.h"

#include "colour/colour_lanes.h"
#include "tables/candidate_tree.h"
#include "tables/column_parts.h"
#include "tables/lane_search.h"
#include "tables/match_spaces.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <type_traits>
#include <vector>

namespace kestrova {

namespace {

// The spaces of match_spaces.h with points of fractional components: the RGB ones measure in
// doubles, the others convert through linear light without the 0..255 tables.
struct PreciseRgbSpace {
    static constexpr bool Costly = false;
    struct Point {
        double r, g, b;
    };
    using Distance = double;
    using Coordinate = double;

    static Point Of(const PreciseColour& c) { return {c.r, c.g, c.b}; }
    static Distance Between(const Point& wanted, const Point& candidate) {
        const double dr = wanted.r - candidate.r;
        const double dg = wanted.g - candidate.g;
        const double db = wanted.b - candidate.b;
        return dr * dr + dg * dg + db * db;
    }
    static std::array<Coordinate, 3> Coordinates(const Point& p) { return {p.r, p.g, p.b}; }
    // Rounding to nearest is monotonic, so the gaps' sum never exceeds the distance it bounds.
    static bool Beyond(const matching::Box<Coordinate>& wanted,
                       const matching::Box<Coordinate>& candidates, Distance limit) {
        const double gr = matching::Gap(wanted, candidates, 0);
        const double gg = matching::Gap(wanted, candidates, 1);
        const double gb = matching::Gap(wanted, candidates, 2);
        return gr * gr + gg * gg + gb * gb > limit;
    }
};

// Redmean as RedmeanSpace measures it, 512 times over, in doubles.
struct PreciseRedmeanSpace {
    static constexpr bool Costly = false;
    using Point = PreciseRgbSpace::Point;
    using Distance = double;
    using Coordinate = double;

    static Point Of(const PreciseColour& c) { return {c.r, c.g, c.b}; }
    static Distance Between(const Point& wanted, const Point& candidate) {
        const double redSum = wanted.r + candidate.r;
        const double dr = wanted.r - candidate.r;
        const double dg = wanted.g - candidate.g;
        const double db = wanted.b - candidate.b;
        return (1024 + redSum) * dr * dr + 2048 * dg * dg + (1534 - redSum) * db * db;
    }
    static std::array<Coordinate, 3> Coordinates(const Point& p) { return {p.r, p.g, p.b}; }
    // Each weight at its least for reds inside the boxes, summed in Between's order.
    static bool Beyond(const matching::Box<Coordinate>& wanted,
                       const matching::Box<Coordinate>& candidates, Distance limit) {
        const double gr = matching::Gap(wanted, candidates, 0);
        const double gg = matching::Gap(wanted, candidates, 1);
        const double gb = matching::Gap(wanted, candidates, 2);
        const double leastSum = wanted.lo[0] + candidates.lo[0];
        const double mostSum = wanted.hi[0] + candidates.hi[0];
        return (1024 + leastSum) * gr * gr + 2048 * gg * gg + (1534 - mostSum) * gb * gb > limit;
    }
};

struct PreciseOklabSpace : matching::OklabSpace {
    static Point Of(const PreciseColour& c) { return PreciseToOklab(c); }
};

struct PreciseCiede2000Space : matching::Ciede2000Space {
    static Point Of(const PreciseColour& c) { return PreciseToCielab(c); }
};

// The answers found so far, by colour (its bits) and set: open addressing in one block, at most
// half full, for no allocation a cell.
class AnswerCache {
  public:
    explicit AnswerCache(std::size_t cells) {
        std::size_t slots = 16;
        int bits = 4;
        while (slots < 2 * cells) {
            slots *= 2;
            ++bits;
        }
        slots_.resize(slots);
        shift_ = 64 - bits;
    }

    // The slot of the colour: its answer when found is true, else where to put it.
    struct Slot {
        bool found;
        std::size_t at;
    };
    Slot Find(const PreciseColour& c, std::uint16_t set) const {
        const Key key{std::bit_cast<std::uint64_t>(c.r), std::bit_cast<std::uint64_t>(c.g),
                      std::bit_cast<std::uint64_t>(c.b), static_cast<std::uint32_t>(set) + 1};
        std::uint64_t h = key.set;
        for (const std::uint64_t part : {key.r, key.g, key.b})
            h = (h ^ part) * 0x9E3779B97F4A7C15u;
        const std::size_t mask = slots_.size() - 1;
        // The product's high bits: a shade's low bits are often all 0.
        for (std::size_t at = static_cast<std::size_t>(h >> shift_) & mask;; at = (at + 1) & mask) {
            const Entry& entry = slots_[at];
            if (entry.key.set == 0)
                return {false, at};
            if (entry.key == key)
                return {true, at};
        }
    }
    std::uint8_t AnswerAt(std::size_t at) const { return slots_[at].answer; }
    void Put(std::size_t at, const PreciseColour& c, std::uint16_t set, std::uint8_t answer) {
        slots_[at] = {{std::bit_cast<std::uint64_t>(c.r), std::bit_cast<std::uint64_t>(c.g),
                       std::bit_cast<std::uint64_t>(c.b), static_cast<std::uint32_t>(set) + 1},
                      answer};
    }

  private:
    struct Key {
        std::uint64_t r, g, b;
        std::uint32_t set; // the set + 1; 0 for an empty slot
        bool operator==(const Key&) const = default;
    };
    struct Entry {
        Key key{0, 0, 0, 0};
        std::uint8_t answer = 0;
    };
    std::vector<Entry> slots_;
    int shift_ = 60;
};

template <class Space>
void Match(const Palette& palette, const PreciseCells& cells, std::span<std::uint8_t> out,
           PreciseSearch search, unsigned threads) {
    std::array<typename Space::Point, 256> points{};
    for (std::size_t i = 0; i < 256; ++i)
        points[i] = Space::Of(PreciseOf(palette[i]));
    // The lanes are OKLab's alone: the RGB spaces' fractions are not exact in single precision.
    constexpr bool HasLanes = std::is_same_v<Space, PreciseOklabSpace>;
    if (search == PreciseSearch::Lanes && !HasLanes)
        search = PreciseSearch::Tree;
    std::vector<matching::CandidateTree<Space>> trees;
    if (search == PreciseSearch::Tree)
        for (const std::bitset<256>& set : cells.sets)
            trees.emplace_back(points, set);
    const lanes::Kernels& kernels = lanes::ChosenKernels();
    matching::LaneCoordinates<matching::OklabSpace> paletteAt;
    std::vector<matching::LaneSet<matching::OklabSpace>> laneSets;
    if constexpr (HasLanes) {
        if (search == PreciseSearch::Lanes) {
            paletteAt.Assign(kernels, palette.data(), palette.size());
            for (const std::bitset<256>& set : cells.sets)
                laneSets.emplace_back(paletteAt, points, set);
        }
    }
    // Blends and clamped shades repeat colours: each is searched once per set. Each part of the
    // cells writes only its own and keeps answers of its own; the trees and lanes are shared, read
    // only.
    FillColumnsInParts(static_cast<int>(out.size()), threads, [&](unsigned, int first, int end) {
        AnswerCache known(static_cast<std::size_t>(end - first));
        for (auto cell = static_cast<std::size_t>(first); cell < static_cast<std::size_t>(end);
             ++cell) {
            const std::uint16_t set = cells.setOfCell[cell];
            if (set == NoSearch)
                continue;
            const PreciseColour& c = cells.wanted[cell];
            const AnswerCache::Slot slot = known.Find(c, set);
            if (slot.found) {
                out[cell] = known.AnswerAt(slot.at);
                continue;
            }
            const typename Space::Point wanted = Space::Of(c);
            std::uint8_t answer = 0;
            if (search == PreciseSearch::Lanes) {
                if constexpr (HasLanes) {
                    // Rounding a double to single precision errs far less than the lanes allow
                    // for.
                    const float at[3] = {static_cast<float>(wanted.L), static_cast<float>(wanted.a),
                                         static_cast<float>(wanted.b)};
                    answer = laneSets[set].NearestTo(kernels, wanted, at);
                }
            } else if (search == PreciseSearch::Tree) {
                answer = trees[set].NearestTo(wanted);
            } else {
                matching::Nearest<typename Space::Distance> nearest;
                for (std::size_t i = 0; i < 256; ++i)
                    if (cells.sets[set][i])
                        nearest.Offer(Space::Between(wanted, points[i]), static_cast<int>(i));
                answer = static_cast<std::uint8_t>(nearest.index);
            }
            known.Put(slot.at, c, set, answer);
            out[cell] = answer;
        }
    });
}

} // namespace

PreciseColour PreciseOf(ColorValue colour) {
    return {static_cast<double>(RedOf(colour)), static_cast<double>(GreenOf(colour)),
            static_cast<double>(BlueOf(colour))};
}

double PreciseToLinear(double component) {
    // Whole components through the 0..255 tables, which hold this very formula's values.
    if (component >= 0 && component <= 255 && component == std::floor(component))
        return SrgbToLinear(static_cast<std::uint8_t>(component));
    const double v = component / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double PreciseFromLinear(double light) {
    const double v = std::clamp(light, 0.0, 1.0);
    const double encoded = v <= 0.0031308 ? 12.92 * v : 1.055 * std::pow(v, 1 / 2.4) - 0.055;
    return std::clamp(encoded * 255.0, 0.0, 255.0);
}

Oklab PreciseToOklab(const PreciseColour& colour) {
    return LinearLightToOklab(PreciseToLinear(colour.r), PreciseToLinear(colour.g),
                              PreciseToLinear(colour.b));
}

Cielab PreciseToCielab(const PreciseColour& colour) {
    return LinearLightToCielab(PreciseToLinear(colour.r), PreciseToLinear(colour.g),
                               PreciseToLinear(colour.b));
}

void MatchPrecise(Matcher matcher, const Palette& palette, const PreciseCells& cells,
                  std::span<std::uint8_t> out, PreciseSearch search, unsigned threads) {
    if (cells.wanted.size() != out.size() || cells.setOfCell.size() != out.size())
        throw std::invalid_argument("every cell needs a wanted colour and a set");
    for (const std::bitset<256>& set : cells.sets)
        if (set.none())
            throw std::invalid_argument("no palette index is left to choose from");
    for (const std::uint16_t set : cells.setOfCell)
        if (set != NoSearch && set >= cells.sets.size())
            throw std::invalid_argument("a cell names no set of candidates");
    switch (matcher) {
    case Matcher::Rgb:
        return Match<PreciseRgbSpace>(palette, cells, out, search, threads);
    case Matcher::Redmean:
        return Match<PreciseRedmeanSpace>(palette, cells, out, search, threads);
    case Matcher::Oklab:
        return Match<PreciseOklabSpace>(palette, cells, out, search, threads);
    case Matcher::Ciede2000:
        return Match<PreciseCiede2000Space>(palette, cells, out, search, threads);
    }
    throw std::invalid_argument("unknown matcher");
}

} // namespace kestrova
