#include "tables/precise_match.h"

#include "tables/candidate_tree.h"
#include "tables/match_spaces.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <stdexcept>
#include <unordered_map>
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

struct CellKey {
    std::uint64_t r, g, b;
    std::uint16_t set;
    bool operator==(const CellKey&) const = default;
};

struct CellKeyHash {
    std::size_t operator()(const CellKey& key) const {
        std::uint64_t h = key.set;
        for (const std::uint64_t part : {key.r, key.g, key.b})
            h = (h ^ part) * 0x9E3779B97F4A7C15u;
        return static_cast<std::size_t>(h ^ (h >> 29));
    }
};

template <class Space>
void Match(const Palette& palette, const PreciseCells& cells, std::span<std::uint8_t> out,
           PreciseSearch search) {
    std::array<typename Space::Point, 256> points{};
    for (std::size_t i = 0; i < 256; ++i)
        points[i] = Space::Of(PreciseOf(palette[i]));
    std::vector<matching::CandidateTree<Space>> trees;
    if (search == PreciseSearch::Tree)
        for (const std::bitset<256>& set : cells.sets)
            trees.emplace_back(points, set);
    // Blends and clamped shades repeat colours: each is searched once per set.
    std::unordered_map<CellKey, std::uint8_t, CellKeyHash> known;
    for (std::size_t cell = 0; cell < out.size(); ++cell) {
        const std::uint16_t set = cells.setOfCell[cell];
        if (set == NoSearch)
            continue;
        const PreciseColour& c = cells.wanted[cell];
        const CellKey key{std::bit_cast<std::uint64_t>(c.r), std::bit_cast<std::uint64_t>(c.g),
                          std::bit_cast<std::uint64_t>(c.b), set};
        const auto found = known.find(key);
        if (found != known.end()) {
            out[cell] = found->second;
            continue;
        }
        const typename Space::Point wanted = Space::Of(c);
        std::uint8_t answer = 0;
        if (search == PreciseSearch::Tree) {
            answer = trees[set].NearestTo(wanted);
        } else {
            matching::Nearest<typename Space::Distance> nearest;
            for (std::size_t i = 0; i < 256; ++i)
                if (cells.sets[set][i])
                    nearest.Offer(Space::Between(wanted, points[i]), static_cast<int>(i));
            answer = static_cast<std::uint8_t>(nearest.index);
        }
        known.emplace(key, answer);
        out[cell] = answer;
    }
}

} // namespace

PreciseColour PreciseOf(ColorValue colour) {
    return {static_cast<double>(RedOf(colour)), static_cast<double>(GreenOf(colour)),
            static_cast<double>(BlueOf(colour))};
}

double PreciseToLinear(double component) {
    // The formula of the 0..255 tables, so whole components convert exactly as they do there.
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
                  std::span<std::uint8_t> out, PreciseSearch search) {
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
        return Match<PreciseRgbSpace>(palette, cells, out, search);
    case Matcher::Redmean:
        return Match<PreciseRedmeanSpace>(palette, cells, out, search);
    case Matcher::Oklab:
        return Match<PreciseOklabSpace>(palette, cells, out, search);
    case Matcher::Ciede2000:
        return Match<PreciseCiede2000Space>(palette, cells, out, search);
    }
    throw std::invalid_argument("unknown matcher");
}

} // namespace kestrova
