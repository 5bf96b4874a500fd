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
// answer nor in a tie.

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
    static constexpr double Eta = 0;
};

template <> struct LaneTraits<RedmeanSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Redmean;
    static constexpr double Eta = 0;
};

template <> struct LaneTraits<OklabSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Euclidean;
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

// The candidates of one set of columns, in index order.
template <class Space> class LaneSet {
  public:
    using Traits = LaneTraits<Space>;
    using Point = typename Space::Point;

    LaneSet(const LaneCoordinates<Space>& palette, const std::array<Point, 256>& points,
            const std::bitset<256>& allowed)
        : points_(points) {
        for (std::size_t a = 0; a < 3; ++a)
            c_[a].assign(256 + lanes::MostLanes, Sentinel[a]);
        const std::vector<float>* axes[3] = {&palette.c0, &palette.c1, &palette.c2};
        for (std::size_t i = 0; i < 256; ++i) {
            if (!allowed[i])
                continue;
            for (std::size_t a = 0; a < 3; ++a)
                c_[a][count_] = (*axes[a])[i];
            index_[count_++] = static_cast<std::uint8_t>(i);
        }
    }

    // The lowest index among the nearest candidates to colour, whose coordinates are wanted.
    std::uint8_t Nearest(const lanes::Kernels& kernels, ColorValue colour,
                         const float wanted[3]) const {
        return NearestBy(kernels, wanted, [colour] { return Space::Of(colour); });
    }

    // The same of a colour whose point is exact, wanted its coordinates in single precision
    // within the lanes' error of it.
    std::uint8_t NearestTo(const lanes::Kernels& kernels, const Point& exact,
                           const float wanted[3]) const {
        return NearestBy(kernels, wanted, [&exact] { return exact; });
    }

  private:
    // exactOf gives the wanted colour's point, asked for only when a few candidates are left.
    template <class ExactOf>
    std::uint8_t NearestBy(const lanes::Kernels& kernels, const float wanted[3],
                           ExactOf exactOf) const {
        std::array<float, 256 + lanes::MostLanes> squared;
        std::array<std::uint16_t, 256> kept;
        const std::size_t keptCount =
            kernels.near(Traits::Formula, c_[0].data(), c_[1].data(), c_[2].data(), count_, wanted,
                         Rho, Traits::Eta, squared.data(), kept.data());
        if (keptCount == 1)
            return index_[kept[0]];
        const Point exact = exactOf();
        matching::Nearest<typename Space::Distance> nearest;
        for (std::size_t k = 0; k < keptCount; ++k) {
            const std::uint8_t index = index_[kept[k]];
            nearest.Offer(Space::Between(exact, points_[index]), index);
        }
        return static_cast<std::uint8_t>(nearest.index);
    }

    const std::array<Point, 256>& points_;
    std::size_t count_ = 0;
    std::array<std::vector<float>, 3> c_;
    std::array<std::uint8_t, 256> index_{};
};

} // namespace kestrova::matching
