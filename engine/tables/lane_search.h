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
    // Where the colours lie, for LaneBatch's grid.
    static constexpr std::array<double, 3> GridLo{0, 0, 0}, GridHi{256, 256, 256};
};

template <> struct LaneTraits<RedmeanSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Redmean;
    static constexpr double Eta = 0;
    static constexpr std::array<double, 3> GridLo{0, 0, 0}, GridHi{256, 256, 256};
};

template <> struct LaneTraits<OklabSpace> {
    static constexpr lanes::Formula Formula = lanes::Formula::Euclidean;
    // sqrt 3 times the error of a coordinate difference, 2 OklabError, with room to spare.
    static constexpr double Eta = 3.5 * 1.0001 * lanes::OklabError;
    // The sRGB colours' L, a and b, with room; a colour outside is searched without the grid.
    static constexpr std::array<double, 3> GridLo{-0.001, -0.24, -0.32}, GridHi{1.001, 0.28, 0.2};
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

    // The lowest index among the nearest candidates to a colour whose point is exact, wanted its
    // coordinates in single precision within the lanes' error of it.
    std::uint8_t NearestTo(const lanes::Kernels& kernels, const Point& exact,
                           const float wanted[3]) const {
        return Decide(kernels, Block(), wanted, [&exact] { return exact; });
    }

    // Some of the candidates, by place: their coordinates padded as near() asks, and indices.
    struct Candidates {
        const float* c0;
        const float* c1;
        const float* c2;
        const std::uint8_t* index;
        std::size_t count;
    };

    // All of them.
    Candidates Block() const {
        return {c_[0].data(), c_[1].data(), c_[2].data(), index_.data(), count_};
    }

    // The lowest index among the nearest of some candidates to wanted. exactOf gives the wanted
    // colour's point, asked for only when more than one is left.
    template <class ExactOf>
    std::uint8_t Decide(const lanes::Kernels& kernels, const Candidates& among,
                        const float wanted[3], ExactOf exactOf) const {
        std::array<float, 256 + lanes::MostLanes> squared;
        std::array<std::uint16_t, 256> kept;
        const std::size_t keptCount =
            kernels.near(Traits::Formula, among.c0, among.c1, among.c2, among.count, wanted, Rho,
                         Traits::Eta, squared.data(), kept.data());
        if (keptCount == 1)
            return among.index[kept[0]];
        const Point exact = exactOf();
        matching::Nearest<typename Space::Distance> nearest;
        for (std::size_t k = 0; k < keptCount; ++k) {
            const std::uint8_t index = among.index[kept[k]];
            nearest.Offer(Space::Between(exact, points_[index]), index);
        }
        return static_cast<std::uint8_t>(nearest.index);
    }

  private:
    const std::array<Point, 256>& points_;
    std::size_t count_ = 0;
    std::array<std::vector<float>, 3> c_;
    std::array<std::uint8_t, 256> index_{};
};

// Many wanted colours of one LaneSet answered at once. The colours are grouped by the box of a grid
// each falls in; for each box, the candidates that may be nearest to some point of it are found
// once, and its colours are measured against those alone, several colours a lane at a time. A
// colour whose nearest is not certainly alone among them is decided by LaneSet::Decide over the
// same candidates. Every answer is the LaneSet's own.

// Storage kept from one table to the next, so that a table allocates next to nothing.
struct LaneBatchStore {
    std::vector<std::uint32_t> start;
    std::vector<int> cellOf;
    std::vector<std::uint32_t> order;
    // A box's candidates, padded as near() asks.
    std::array<std::vector<float>, 3> c;
    std::vector<std::uint8_t> index;
    // A box's wanted colours, padded for nearestMany(), and what it found.
    std::array<std::vector<float>, 3> w;
    std::vector<std::uint16_t> places;
    std::vector<std::uint8_t> decided;
};

template <class Space> class LaneBatch {
  public:
    using Traits = LaneTraits<Space>;
    using Candidates = typename LaneSet<Space>::Candidates;

    // Boxes a side, on each axis.
    static constexpr std::size_t Side = 8;
    static constexpr std::size_t Boxes = Side * Side * Side;

    LaneBatch(const LaneSet<Space>& set, LaneBatchStore& store) : set_(set), store_(store) {}

    // known[id] for each of ids: the nearest to the colour whose coordinates are at.c0[id],
    // at.c1[id], at.c2[id] and whose exact point is exactOf(id).
    template <class ExactOf>
    void Answer(const lanes::Kernels& kernels, const LaneCoordinates<Space>& at,
                const std::vector<std::uint32_t>& ids, ExactOf exactOf,
                std::vector<std::int16_t>& known) {
        const auto wantedOf = [&at](std::uint32_t id, float wanted[3]) {
            wanted[0] = at.c0[id];
            wanted[1] = at.c1[id];
            wanted[2] = at.c2[id];
        };
        const auto decide = [&](const Candidates& among, std::uint32_t id) {
            float wanted[3];
            wantedOf(id, wanted);
            known[id] = set_.Decide(kernels, among, wanted, [&] { return exactOf(id); });
        };
        const Candidates all = set_.Block();
        // Few candidates are one box, all of them.
        const bool whole = all.count <= FewCandidates;
        LaneBatchStore& s = store_;
        s.start.assign(Boxes + 1, 0);
        s.cellOf.resize(ids.size());
        for (std::size_t k = 0; k < ids.size(); ++k) {
            float wanted[3];
            wantedOf(ids[k], wanted);
            s.cellOf[k] = whole ? 0 : BoxOf(wanted);
            if (s.cellOf[k] < 0)
                decide(all, ids[k]);
            else
                ++s.start[static_cast<std::size_t>(s.cellOf[k]) + 1];
        }
        // The ids by box: each box's start, moved on to its end as it fills, then back.
        for (std::size_t box = 0; box < Boxes; ++box)
            s.start[box + 1] += s.start[box];
        s.order.resize(s.start[Boxes]);
        for (std::size_t k = 0; k < ids.size(); ++k)
            if (s.cellOf[k] >= 0)
                s.order[s.start[static_cast<std::size_t>(s.cellOf[k])]++] = ids[k];
        for (std::size_t box = Boxes; box > 0; --box)
            s.start[box] = s.start[box - 1];
        s.start[0] = 0;
        for (std::size_t box = 0; box < Boxes; ++box) {
            const std::size_t first = s.start[box];
            const std::size_t count = s.start[box + 1] - first;
            if (count == 0)
                continue;
            const Candidates near = whole ? all : CandidatesOf(kernels, all, box, s);
            AnswerBox(kernels, at, near, &s.order[first], count, s, known, decide);
        }
    }

  private:
    // The colours ids[0, count) of one box, measured against the box's candidates near.
    template <class Decide>
    static void AnswerBox(const lanes::Kernels& kernels, const LaneCoordinates<Space>& at,
                          const Candidates& near, const std::uint32_t* ids, std::size_t count,
                          LaneBatchStore& s, std::vector<std::int16_t>& known, Decide& decide) {
        // Padded with copies of the last colour, whose answers are not read.
        const std::size_t padded =
            (count + lanes::MostLanes - 1) / lanes::MostLanes * lanes::MostLanes;
        for (std::size_t a = 0; a < 3; ++a)
            s.w[a].resize(std::max(s.w[a].size(), padded));
        for (std::size_t k = 0; k < padded; ++k) {
            const std::uint32_t id = ids[std::min(k, count - 1)];
            s.w[0][k] = at.c0[id];
            s.w[1][k] = at.c1[id];
            s.w[2][k] = at.c2[id];
        }
        s.places.resize(std::max(s.places.size(), padded));
        s.decided.resize(std::max(s.decided.size(), padded));
        kernels.nearestMany(Traits::Formula, near.c0, near.c1, near.c2, near.count, s.w[0].data(),
                            s.w[1].data(), s.w[2].data(), count, Rho, Traits::Eta, s.places.data(),
                            s.decided.data());
        for (std::size_t k = 0; k < count; ++k) {
            if (s.decided[k])
                known[ids[k]] = near.index[s.places[k]];
            else
                decide(near, ids[k]);
        }
    }

    // Few candidates are measured whole as fast as through a box.
    static constexpr std::size_t FewCandidates = 2 * lanes::MostLanes;

    static constexpr double Range(std::size_t a) { return Traits::GridHi[a] - Traits::GridLo[a]; }

    // The box wanted falls in, or -1 outside the grid.
    static int BoxOf(const float wanted[3]) {
        static constexpr std::array<double, 3> Scale{
            double(Side) / Range(0), double(Side) / Range(1), double(Side) / Range(2)};
        std::size_t box = 0;
        for (std::size_t a = 0; a < 3; ++a) {
            const double t = (double(wanted[a]) - Traits::GridLo[a]) * Scale[a];
            if (!(t >= 0 && t < double(Side)))
                return -1;
            box = box * Side + static_cast<std::size_t>(t);
        }
        return static_cast<int>(box);
    }

    // The candidates that may be nearest to some point of box, whose sides are widened a little
    // past the rounding of where a colour falls.
    static Candidates CandidatesOf(const lanes::Kernels& kernels, const Candidates& all,
                                   std::size_t box, LaneBatchStore& s) {
        const std::size_t at[3] = {box / (Side * Side), box / Side % Side, box % Side};
        float lo[3], hi[3];
        for (std::size_t a = 0; a < 3; ++a) {
            const double margin = 1e-6 * Range(a);
            lo[a] = FloatAtMost(Traits::GridLo[a] + Range(a) * double(at[a]) / Side - margin);
            hi[a] = FloatAtLeast(Traits::GridLo[a] + Range(a) * double(at[a] + 1) / Side + margin);
        }
        std::array<float, 256 + lanes::MostLanes> squared;
        std::array<std::uint16_t, 256> kept;
        const std::size_t count =
            kernels.nearBox(Traits::Formula, all.c0, all.c1, all.c2, all.count, lo, hi, Rho,
                            Traits::Eta, squared.data(), kept.data());
        const float* axes[3] = {all.c0, all.c1, all.c2};
        for (std::size_t a = 0; a < 3; ++a) {
            s.c[a].resize(std::max(s.c[a].size(), 256 + lanes::MostLanes));
            for (std::size_t k = 0; k < count; ++k)
                s.c[a][k] = axes[a][kept[k]];
            std::fill_n(s.c[a].begin() + static_cast<std::ptrdiff_t>(count), lanes::MostLanes,
                        Sentinel[a]);
        }
        s.index.resize(256);
        for (std::size_t k = 0; k < count; ++k)
            s.index[k] = all.index[kept[k]];
        return {s.c[0].data(), s.c[1].data(), s.c[2].data(), s.index.data(), count};
    }

    static float FloatAtMost(double value) {
        const auto f = static_cast<float>(value);
        return double(f) > value ? std::nextafter(f, -HUGE_VALF) : f;
    }
    static float FloatAtLeast(double value) {
        const auto f = static_cast<float>(value);
        return double(f) < value ? std::nextafter(f, HUGE_VALF) : f;
    }

    const LaneSet<Space>& set_;
    LaneBatchStore& store_;
};

} // namespace kestrova::matching
