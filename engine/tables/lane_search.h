#pragma once

// The nearest candidate found through the lanes: a single-precision pass over the candidates that
// can still be near enough rules out every one that is certainly farther than another, and the
// space's own distance in double precision decides among the few left, ties to the lowest index.
// The answer is always the one the space's distance gives over all the candidates.
//
// The single-precision root distance rf and the space's rd = sqrt(Between) of the same pair obey
//     rf (1 - Rho) - Eta <= rd <= rf (1 + Rho) + Eta
// with Rho far above the few roundings of float arithmetic and Eta twice the coordinates' own
// error, sqrt 3 (2 OklabError), in OKLab (0 for the RGB spaces, whose coordinates are exact). A
// candidate whose least possible rd exceeds another's greatest is strictly farther, so never the
// answer nor in a tie. On one axis alone, rd >= sqrt(weight) |difference| (1 - Rho) - Eta.

#include "colour/colour_lanes.h"
#include "tables/candidate_tree.h"
#include "tables/match_spaces.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace kestrova::matching {

template <class Space> struct LaneTraits;

template <> struct LaneTraits<RgbSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Euclidean;
    static constexpr std::array<double, 3> Weights{1, 1, 1};
    static constexpr double Eta = 0;
};

// The least weight of each axis: red's and blue's with no red in either colour, 1024.
template <> struct LaneTraits<RedmeanSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Redmean;
    static constexpr std::array<double, 3> Weights{1024, 2048, 1024};
    static constexpr double Eta = 0;
};

template <> struct LaneTraits<OklabSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Euclidean;
    static constexpr std::array<double, 3> Weights{1, 1, 1};
    // sqrt 3 times the error of a coordinate difference, 2 OklabError, with room to spare.
    static constexpr double Eta = 3.5 * 1.0001 * lanes::OklabError;
};

// Far beyond any candidate in every formula, and no NaN in any.
constexpr float Sentinel[3] = {0.0f, 1.0e6f, 0.0f};

constexpr double Rho = 1e-6;

// Single-precision coordinates of colours in the space of a lane search.
template <class Space> struct LaneCoordinates {
    std::vector<float> c0, c1, c2;

    void Assign(const lanes::Kernels& kernels, const ColorValue* colours, std::size_t count) {
        c0.resize(count);
        c1.resize(count);
        c2.resize(count);
        if constexpr (std::is_same_v<Space, OklabSpace>) {
            kernels.oklab(colours, count, c0.data(), c1.data(), c2.data());
        } else {
            for (std::size_t i = 0; i < count; ++i) {
                c0[i] = RedOf(colours[i]);
                c1[i] = GreenOf(colours[i]);
                c2[i] = BlueOf(colours[i]);
            }
        }
    }
};

// The candidates of one set of columns, ordered along the axis on which they spread farthest.
template <class Space> class LaneSet {
  public:
    using Traits = LaneTraits<Space>;
    using Point = typename Space::Point;

    LaneSet(const LaneCoordinates<Space>& palette, const std::array<Point, 256>& points,
            const std::bitset<256>& allowed)
        : points_(points) {
        const std::vector<float>* axes[3] = {&palette.c0, &palette.c1, &palette.c2};
        std::vector<std::uint8_t> order;
        for (int i = 0; i < 256; ++i)
            if (allowed[static_cast<std::size_t>(i)])
                order.push_back(static_cast<std::uint8_t>(i));
        double widest = -1;
        for (std::size_t a = 0; a < 3; ++a) {
            const auto [lo, hi] = std::minmax_element(
                order.begin(), order.end(),
                [&](std::uint8_t x, std::uint8_t y) { return (*axes[a])[x] < (*axes[a])[y]; });
            const double spread =
                std::sqrt(Traits::Weights[a]) * (double((*axes[a])[*hi]) - (*axes[a])[*lo]);
            if (spread > widest) {
                widest = spread;
                axis_ = a;
            }
        }
        const std::vector<float>& key = *axes[axis_];
        std::stable_sort(order.begin(), order.end(),
                         [&](std::uint8_t x, std::uint8_t y) { return key[x] < key[y]; });
        count_ = order.size();
        position_.fill(-1);
        for (std::size_t a = 0; a < 3; ++a)
            c_[a].assign(count_ + lanes::MostLanes, Sentinel[a]);
        index_ = order;
        for (std::size_t p = 0; p < count_; ++p) {
            for (std::size_t a = 0; a < 3; ++a)
                c_[a][p] = (*axes[a])[order[p]];
            position_[order[p]] = static_cast<int>(p);
        }
    }

    // The lowest index among the nearest candidates to colour, whose coordinates are wanted.
    // hint: a candidate likely near it, or -1.
    std::uint8_t Nearest(const lanes::Kernels& kernels, ColorValue colour, const float wanted[3],
                         int hint) const {
        std::size_t at;
        if (hint >= 0 && position_[static_cast<std::size_t>(hint)] >= 0) {
            at = static_cast<std::size_t>(position_[static_cast<std::size_t>(hint)]);
        } else {
            at = static_cast<std::size_t>(
                std::lower_bound(c_[axis_].begin(), c_[axis_].begin() + count_, wanted[axis_]) -
                c_[axis_].begin());
            at = std::min(at, count_ - 1);
        }
        // No candidate beyond this on the axis can be as near as the hint.
        const double most = Upper(std::sqrt(double(ScalarSquared(wanted, at))));
        const double radius =
            (most + Traits::Eta) / (std::sqrt(Traits::Weights[axis_]) * (1 - Rho)) * (1 + Rho);
        const std::vector<float>& key = c_[axis_];
        const auto first =
            std::lower_bound(key.begin(), key.begin() + count_, wanted[axis_],
                             [&](float c, float w) { return c < double(w) - radius; });
        const auto last =
            std::upper_bound(first, key.begin() + count_, wanted[axis_],
                             [&](float w, float c) { return double(w) + radius < c; });
        std::size_t begin = static_cast<std::size_t>(first - key.begin());
        std::size_t end = static_cast<std::size_t>(last - key.begin());
        if (begin >= end) { // only through a fault in the bounds; the whole set is never wrong
            begin = 0;
            end = count_;
        }
        std::array<float, 256 + lanes::MostLanes> squared;
        const float least =
            kernels.distances(Traits::Formula, c_[0].data() + begin, c_[1].data() + begin,
                              c_[2].data() + begin, end - begin, wanted, squared.data());
        // Candidates whose least possible distance is above the nearest one's greatest are out.
        const double keep = (Upper(std::sqrt(double(least))) + Traits::Eta) / (1 - Rho);
        const float keepSquared = std::nextafter(static_cast<float>(keep * keep), 3.0e38f);
        // The least may be of a candidate the kernel measured past end: it bounds all the same.
        // The answer is in [begin, end), so it is among those kept there.
        std::array<std::uint8_t, 256> left;
        std::size_t leftCount = 0;
        for (std::size_t p = 0; p < end - begin; ++p)
            if (squared[p] <= keepSquared)
                left[leftCount++] = index_[begin + p];
        if (leftCount == 1)
            return left[0];
        if (leftCount == 0) { // only through a fault in the bounds: measure them all
            leftCount = count_;
            std::copy(index_.begin(), index_.end(), left.begin());
        }
        const Point exact = Space::Of(colour);
        matching::Nearest<typename Space::Distance> nearest;
        for (std::size_t k = 0; k < leftCount; ++k)
            nearest.Offer(Space::Between(exact, points_[left[k]]), left[k]);
        return static_cast<std::uint8_t>(nearest.index);
    }

  private:
    static double Upper(double root) { return root * (1 + Rho) + Traits::Eta; }

    float ScalarSquared(const float wanted[3], std::size_t at) const {
        const float d0 = wanted[0] - c_[0][at];
        const float d1 = wanted[1] - c_[1][at];
        const float d2 = wanted[2] - c_[2][at];
        if constexpr (Traits::Formula == lanes::Formula::Euclidean) {
            return d0 * d0 + d1 * d1 + d2 * d2;
        } else {
            const float redSum = wanted[0] + c_[0][at];
            return (1024.0f + redSum) * (d0 * d0) + 2048.0f * (d1 * d1) +
                   (1534.0f - redSum) * (d2 * d2);
        }
    }

    const std::array<Point, 256>& points_;
    std::size_t axis_ = 0;
    std::size_t count_ = 0;
    std::array<std::vector<float>, 3> c_;
    std::vector<std::uint8_t> index_;
    std::array<int, 256> position_;
};

} // namespace kestrova::matching
