#pragma once

// What each matcher measures: a point per colour and a distance between the wanted colour's point
// and a candidate's. The table's search and the plain reference loop both measure through these,
// so two distances equal to the last bit in one are equal in the other and the lowest index wins
// in both.
//
// For the search, candidates are sorted by one coordinate (Key), and Beyond(wanted, candidate,
// best) says that the candidate - and every candidate further from the wanted key along that
// order - is strictly farther than best. It never says so of a candidate as near as best, so ties
// are always measured.

#include "palette/color_value.h"
#include "tables/colour_difference.h"

#include <cmath>
#include <cstdint>

namespace kestrova::matching {

// Squared Euclidean distance of the 0..255 components, in integers: exact.
struct RgbSpace {
    struct Point {
        std::int32_t r, g, b;
    };
    using Distance = std::int32_t;

    static Point Of(ColorValue color) { return {RedOf(color), GreenOf(color), BlueOf(color)}; }
    static Distance Between(const Point& wanted, const Point& candidate) {
        const std::int32_t dr = wanted.r - candidate.r;
        const std::int32_t dg = wanted.g - candidate.g;
        const std::int32_t db = wanted.b - candidate.b;
        return dr * dr + dg * dg + db * db;
    }
    static std::int32_t Key(const Point& point) { return point.r; }
    static bool Beyond(const Point& wanted, const Point& candidate, Distance best) {
        const std::int32_t dr = wanted.r - candidate.r;
        return dr * dr > best;
    }
};

// The weighted RGB approximation known as "redmean", with rm = (R1 + R2) / 2:
//     (2 + rm / 256) dR^2 + 4 dG^2 + (2 + (255 - rm) / 256) dB^2
// kept exact by measuring 512 times it, all in integers (at most about 3.4e8):
//     (1024 + R1 + R2) dR^2 + 2048 dG^2 + (1534 - R1 - R2) dB^2
struct RedmeanSpace {
    using Point = RgbSpace::Point;
    using Distance = std::int32_t;

    static Point Of(ColorValue color) { return RgbSpace::Of(color); }
    static Distance Between(const Point& wanted, const Point& candidate) {
        const std::int32_t redSum = wanted.r + candidate.r;
        const std::int32_t dr = wanted.r - candidate.r;
        const std::int32_t dg = wanted.g - candidate.g;
        const std::int32_t db = wanted.b - candidate.b;
        return (1024 + redSum) * dr * dr + 2048 * dg * dg + (1534 - redSum) * db * db;
    }
    // Green has the largest fixed weight; the other two terms are never negative.
    static std::int32_t Key(const Point& point) { return point.g; }
    static bool Beyond(const Point& wanted, const Point& candidate, Distance best) {
        const std::int32_t dg = wanted.g - candidate.g;
        return 2048 * dg * dg > best;
    }
};

// The square of the Euclidean distance in OKLab (DeltaEOkSquared): the same order as the distance.
struct OklabSpace {
    using Point = Oklab;
    using Distance = double;

    static Point Of(ColorValue color) { return SrgbToOklab(color); }
    static Distance Between(const Point& wanted, const Point& candidate) {
        return DeltaEOkSquared(wanted, candidate);
    }
    static double Key(const Point& point) { return point.L; }
    // The distance adds two squares, never negative, to this very square; rounding each addition
    // to nearest can never make the sum smaller than it.
    static bool Beyond(const Point& wanted, const Point& candidate, Distance best) {
        const double dL = wanted.L - candidate.L;
        return dL * dL > best;
    }
};

// CIEDE2000 in CIELAB. Its square is (dL/SL)^2 plus a chroma and hue part that is never negative
// (|RT| <= 2), and SL grows with the distance of the mean lightness from 50, so
//     CIEDE2000 >= |dL| / SL at the farthest mean lightness.
// The bound is loosened by far more than the rounding of the distance can be, so a candidate it
// drops is farther than best whatever the last bits of either.
struct Ciede2000Space {
    using Point = Cielab;
    using Distance = double;

    static Point Of(ColorValue color) { return SrgbToCielab(color); }
    static Distance Between(const Point& wanted, const Point& candidate) {
        return Ciede2000(wanted, candidate);
    }
    static double Key(const Point& point) { return point.L; }
    static bool Beyond(const Point& wanted, const Point& candidate, Distance best) {
        // SL for a mean lightness 51 away from 50 (1.76208), a little beyond what 0..100 can
        // reach, rounded up.
        constexpr double largestSl = 1.7621;
        return std::abs(wanted.L - candidate.L) / largestSl > best * (1 + 1e-9) + 1e-9;
    }
};

} // namespace kestrova::matching
