#pragma once

// What each matcher measures: a point per colour and a distance between the wanted colour's point
// and a candidate's. The table's search and the plain reference loop both measure through these,
// so two distances equal to the last bit in one are equal in the other and the lowest index wins
// in both.
//
// For the search, colours are grouped in boxes of their coordinates, and Beyond(wanted, candidates,
// limit) says that every wanted colour in the first box is strictly farther than limit from every
// candidate in the second. It never says so when some pair is as near as limit, so ties are always
// measured. A space whose distance is Costly has its candidates ruled out one by one too.

#include "colour/colour_difference.h"
#include "palette/color_value.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace kestrova::matching {

// The coordinates from lo to hi on each axis.
template <class Coordinate> struct Box { std::array<Coordinate, 3> lo, hi; };

// The box of one point.
template <class Coordinate> Box<Coordinate> PointBox(const std::array<Coordinate, 3>& point) {
    return {point, point};
}

// The gap between two boxes on one axis, 0 where they overlap. Rounding to nearest is monotonic,
// so for doubles it never exceeds the difference the distance itself computes for any two
// coordinates in the boxes.
template <class Coordinate>
Coordinate Gap(const Box<Coordinate>& x, const Box<Coordinate>& y, std::size_t axis) {
    return std::max(std::max(y.lo[axis] - x.hi[axis], x.lo[axis] - y.hi[axis]), Coordinate{0});
}

// Squared Euclidean distance of the 0..255 components, in integers: exact.
struct RgbSpace {
    static constexpr bool Costly = false;
    struct Point {
        std::int32_t r, g, b;
    };
    using Distance = std::int32_t;
    using Coordinate = std::int32_t;

    static Point Of(ColorValue color) { return {RedOf(color), GreenOf(color), BlueOf(color)}; }
    static Distance Between(const Point& wanted, const Point& candidate) {
        const std::int32_t dr = wanted.r - candidate.r;
        const std::int32_t dg = wanted.g - candidate.g;
        const std::int32_t db = wanted.b - candidate.b;
        return dr * dr + dg * dg + db * db;
    }
    static std::array<Coordinate, 3> Coordinates(const Point& point) {
        return {point.r, point.g, point.b};
    }
    static bool Beyond(const Box<Coordinate>& wanted, const Box<Coordinate>& candidates,
                       Distance limit) {
        const std::int32_t gr = Gap(wanted, candidates, 0);
        const std::int32_t gg = Gap(wanted, candidates, 1);
        const std::int32_t gb = Gap(wanted, candidates, 2);
        return gr * gr + gg * gg + gb * gb > limit;
    }
};

// The weighted RGB approximation known as "redmean", with rm = (R1 + R2) / 2:
//     (2 + rm / 256) dR^2 + 4 dG^2 + (2 + (255 - rm) / 256) dB^2
// kept exact by measuring 512 times it, all in integers (at most about 3.4e8):
//     (1024 + R1 + R2) dR^2 + 2048 dG^2 + (1534 - R1 - R2) dB^2
struct RedmeanSpace {
    static constexpr bool Costly = false;
    using Point = RgbSpace::Point;
    using Distance = std::int32_t;
    using Coordinate = std::int32_t;

    static Point Of(ColorValue color) { return RgbSpace::Of(color); }
    static Distance Between(const Point& wanted, const Point& candidate) {
        const std::int32_t redSum = wanted.r + candidate.r;
        const std::int32_t dr = wanted.r - candidate.r;
        const std::int32_t dg = wanted.g - candidate.g;
        const std::int32_t db = wanted.b - candidate.b;
        return (1024 + redSum) * dr * dr + 2048 * dg * dg + (1534 - redSum) * db * db;
    }
    static std::array<Coordinate, 3> Coordinates(const Point& point) {
        return RgbSpace::Coordinates(point);
    }
    // Each weight at its least for reds inside the boxes; both stay positive.
    static bool Beyond(const Box<Coordinate>& wanted, const Box<Coordinate>& candidates,
                       Distance limit) {
        const std::int32_t gr = Gap(wanted, candidates, 0);
        const std::int32_t gg = Gap(wanted, candidates, 1);
        const std::int32_t gb = Gap(wanted, candidates, 2);
        return (1024 + wanted.lo[0] + candidates.lo[0]) * gr * gr + 2048 * gg * gg +
                   (1534 - wanted.hi[0] - candidates.hi[0]) * gb * gb >
               limit;
    }
};

// The square of the Euclidean distance in OKLab (DeltaEOkSquared): the same order as the distance.
struct OklabSpace {
    static constexpr bool Costly = false;
    using Point = Oklab;
    using Distance = double;
    using Coordinate = double;

    static Point Of(ColorValue color) { return SrgbToOklab(color); }
    static Distance Between(const Point& wanted, const Point& candidate) {
        return DeltaEOkSquared(wanted, candidate);
    }
    static std::array<Coordinate, 3> Coordinates(const Point& point) {
        return {point.L, point.a, point.b};
    }
    // The distance's own sum, in its order, of gaps no larger than its differences: rounding to
    // nearest is monotonic, so it never exceeds the distance of any pair from the boxes.
    static bool Beyond(const Box<Coordinate>& wanted, const Box<Coordinate>& candidates,
                       Distance limit) {
        const double gL = Gap(wanted, candidates, 0);
        const double ga = Gap(wanted, candidates, 1);
        const double gb = Gap(wanted, candidates, 2);
        return gL * gL + ga * ga + gb * gb > limit;
    }
};

// CIEDE2000 in CIELAB. Its square is (dL'/SL)^2 + y^2 + z^2 + RT y z with y = dC'/SC and
// z = dH'/SH. |RT| <= 2 sin 60 deg, so y^2 + z^2 + RT y z >= (1 - sin 60 deg) (y^2 + z^2); SH <=
// SC, and dC'^2 + dH'^2 is the squared distance of (a', b) = ((1 + G) a, b), at least da^2 + db^2;
// SL grows with the distance of the mean lightness from 50; SC <= 1 + 0.045 * 1.5 * (C1 + C2) / 2.
// Taking each at its worst over the two boxes,
//     CIEDE2000^2 >= (dL / SL)^2 + 0.1339 (da^2 + db^2) / SC^2.
// The bound is loosened by far more than the rounding of the distance can be, so a candidate it
// drops is farther than best whatever the last bits of either.
struct Ciede2000Space {
    // Far dearer than Beyond: candidates are ruled out one by one, then by FarFrom, before they
    // are measured.
    static constexpr bool Costly = true;
    using Point = Cielab;
    using Distance = double;
    using Coordinate = double;

    static Point Of(ColorValue color) { return SrgbToCielab(color); }
    static Distance Between(const Point& wanted, const Point& candidate) {
        return Ciede2000(wanted, candidate);
    }
    static std::array<Coordinate, 3> Coordinates(const Point& point) {
        return {point.L, point.a, point.b};
    }
    static bool Beyond(const Box<Coordinate>& wanted, const Box<Coordinate>& candidates,
                       Distance limit) {
        const double gL = Gap(wanted, candidates, 0);
        const double ga = Gap(wanted, candidates, 1);
        const double gb = Gap(wanted, candidates, 2);
        const double farthestMean = std::max(std::abs((wanted.lo[0] + candidates.lo[0]) / 2 - 50),
                                             std::abs((wanted.hi[0] + candidates.hi[0]) / 2 - 50));
        const double sl = 1 + 0.015 * farthestMean;
        const double sc = 1 + 0.03375 * (MostChroma(wanted) + MostChroma(candidates));
        const double lightness = gL / sl;
        const double bound = lightness * lightness + 0.1339 * (ga * ga + gb * gb) / (sc * sc);
        const double loosened = limit * (1 + 1e-9) + 1e-9;
        return bound > loosened * loosened;
    }

    // A finer test of one candidate, still far cheaper than the distance.
    static bool FarFrom(const Point& wanted, const Point& candidate, Distance limit) {
        const double loosened = limit * (1 + 1e-9) + 1e-9;
        return Ciede2000BoundSquared(wanted, candidate) > loosened * loosened + 1e-8;
    }

  private:
    static double MostChroma(const Box<Coordinate>& box) {
        return std::sqrt(std::max(box.lo[1] * box.lo[1], box.hi[1] * box.hi[1]) +
                         std::max(box.lo[2] * box.lo[2], box.hi[2] * box.hi[2]));
    }
};

} // namespace kestrova::matching
