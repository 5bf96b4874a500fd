#pragma once

// The candidates of one set of columns in a k-d tree: each node holds the tight box around its
// candidates, so a search skips every node the space shows to be too far and measures only the
// few candidates near the wanted colours. The leaves hold eight candidates each, coordinate by
// coordinate, so measuring a leaf is one loop the compiler turns into vector instructions.

#include "tables/match_spaces.h"

#include <algorithm>
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace kestrova::matching {

// The nearest candidate found so far: its distance and index.
template <class Distance> struct Nearest {
    Distance distance = std::numeric_limits<Distance>::has_infinity
                            ? std::numeric_limits<Distance>::infinity()
                            : std::numeric_limits<Distance>::max();
    int index = 256;

    // Ties go to the lowest index.
    void Offer(Distance d, int i) {
        if (d < distance || (d == distance && i < index)) {
            distance = d;
            index = i;
        }
    }
};

template <class Space> class CandidateTree {
  public:
    using Point = typename Space::Point;
    using Distance = typename Space::Distance;
    using Coordinate = typename Space::Coordinate;

    static constexpr std::size_t LeafSize = 8;
    // Halving gives leaves of at least LeafSize / 2 candidates each.
    static constexpr std::size_t MostLeaves = 2 * 256 / LeafSize;
    using LeafList = std::array<std::uint16_t, MostLeaves>;

    // points: the palette's 256 colours in the space; allowed: those this set may choose (one at
    // least).
    CandidateTree(const std::array<Point, 256>& points, const std::bitset<256>& allowed)
        : points_(points) {
        std::vector<std::uint8_t> order;
        for (int i = 0; i < 256; ++i)
            if (allowed[static_cast<std::size_t>(i)])
                order.push_back(static_cast<std::uint8_t>(i));
        nodes_.reserve(2 * MostLeaves);
        nodes_.emplace_back();
        Build(0, order, 0, order.size());
    }

    const Point& PointOf(int index) const { return points_[static_cast<std::size_t>(index)]; }

    // The lowest index among the nearest candidates.
    std::uint8_t NearestTo(const Point& wanted) const {
        Nearest<Distance> nearest;
        Visit(PointBox(Space::Coordinates(wanted)), nearest.distance,
              [&](std::uint16_t leaf) { Measure(wanted, leaf, nearest); });
        return static_cast<std::uint8_t>(nearest.index);
    }

    // The leaves that Beyond does not rule out against limit for the wanted box; returns their
    // count. When some candidate lies within limit of each wanted colour, the nearest of each is
    // in these leaves.
    std::size_t Within(const Box<Coordinate>& wanted, Distance limit, LeafList& leaves) const {
        std::size_t count = 0;
        Visit(wanted, limit, [&](std::uint16_t leaf) { leaves[count++] = leaf; });
        return count;
    }

    // Offers the leaf's candidates to nearest.
    void Measure(const Point& wanted, std::uint16_t leaf, Nearest<Distance>& nearest) const {
        const Leaf& l = leaves_[leaf];
        if constexpr (Space::Costly) {
            const Box<Coordinate> at = PointBox(Space::Coordinates(wanted));
            if (Space::Beyond(at, l.box, nearest.distance))
                return;
            for (std::size_t k = 0; k < LeafSize; ++k) {
                const Point candidate{l.c0[k], l.c1[k], l.c2[k]};
                if (!Space::Beyond(at, PointBox(Space::Coordinates(candidate)), nearest.distance) &&
                    !Space::FarFrom(wanted, candidate, nearest.distance))
                    nearest.Offer(Space::Between(wanted, candidate), l.indices[k]);
            }
        } else {
            std::array<Distance, LeafSize> distances;
            for (std::size_t k = 0; k < LeafSize; ++k)
                distances[k] = Space::Between(wanted, Point{l.c0[k], l.c1[k], l.c2[k]});
            Distance least = distances[0];
            for (std::size_t k = 1; k < LeafSize; ++k)
                least = std::min(least, distances[k]);
            if (least > nearest.distance)
                return;
            // In index order: the first of the leaf's nearest is its lowest index.
            std::size_t first = 0;
            while (distances[first] != least)
                ++first;
            nearest.Offer(least, l.indices[first]);
        }
    }

  private:
    struct Node {
        Box<Coordinate> box{};
        std::uint16_t children = 0; // the first of its two children; 0 for a leaf
        std::uint16_t leaf = 0;     // for a leaf, its place in leaves_
        std::uint8_t axis = 0;
        Coordinate split{}; // candidates below it on the axis are in the first child
    };

    // Up to LeafSize candidates in index order, filled up with copies of the last one, which
    // change neither the least distance nor its lowest index.
    struct Leaf {
        Box<Coordinate> box;
        std::array<Coordinate, LeafSize> c0, c1, c2;
        std::array<std::uint8_t, LeafSize> indices;
    };

    // Calls take(leaf) for each leaf that Beyond does not rule out against limit, the nearer
    // child first; take may lower limit on the way.
    template <class Take>
    void Visit(const Box<Coordinate>& wanted, const Distance& limit, Take&& take) const {
        std::array<std::uint16_t, 64> pending;
        std::size_t count = 0;
        pending[count++] = 0;
        while (count > 0) {
            const Node& node = nodes_[pending[--count]];
            if (Space::Beyond(wanted, node.box, limit))
                continue;
            if (node.children == 0) {
                take(node.leaf);
                continue;
            }
            const bool lowFirst = wanted.lo[node.axis] < node.split;
            pending[count++] = static_cast<std::uint16_t>(node.children + (lowFirst ? 1 : 0));
            pending[count++] = static_cast<std::uint16_t>(node.children + (lowFirst ? 0 : 1));
        }
    }

    // Builds nodes_[at] from order[begin, end), which it reorders.
    void Build(std::size_t at, std::vector<std::uint8_t>& order, std::size_t begin,
               std::size_t end) {
        Box<Coordinate> box = PointBox(Space::Coordinates(points_[order[begin]]));
        for (std::size_t k = begin + 1; k < end; ++k) {
            const std::array<Coordinate, 3> c = Space::Coordinates(points_[order[k]]);
            for (std::size_t axis = 0; axis < 3; ++axis) {
                box.lo[axis] = std::min(box.lo[axis], c[axis]);
                box.hi[axis] = std::max(box.hi[axis], c[axis]);
            }
        }
        nodes_[at].box = box;
        if (end - begin <= LeafSize) {
            std::sort(order.begin() + static_cast<std::ptrdiff_t>(begin),
                      order.begin() + static_cast<std::ptrdiff_t>(end));
            Leaf leaf{};
            leaf.box = box;
            for (std::size_t k = 0; k < LeafSize; ++k) {
                const std::uint8_t index = order[std::min(begin + k, end - 1)];
                const std::array<Coordinate, 3> c = Space::Coordinates(points_[index]);
                leaf.c0[k] = c[0];
                leaf.c1[k] = c[1];
                leaf.c2[k] = c[2];
                leaf.indices[k] = index;
            }
            nodes_[at].leaf = static_cast<std::uint16_t>(leaves_.size());
            leaves_.push_back(leaf);
            return;
        }
        std::size_t axis = 0;
        for (std::size_t a = 1; a < 3; ++a)
            if (box.hi[a] - box.lo[a] > box.hi[axis] - box.lo[axis])
                axis = a;
        const std::size_t middle = begin + (end - begin) / 2;
        const auto coordinate = [&](std::uint8_t i) {
            return Space::Coordinates(points_[i])[axis];
        };
        std::nth_element(
            order.begin() + static_cast<std::ptrdiff_t>(begin),
            order.begin() + static_cast<std::ptrdiff_t>(middle),
            order.begin() + static_cast<std::ptrdiff_t>(end),
            [&](std::uint8_t x, std::uint8_t y) { return coordinate(x) < coordinate(y); });
        const std::size_t children = nodes_.size();
        nodes_[at].children = static_cast<std::uint16_t>(children);
        nodes_[at].axis = static_cast<std::uint8_t>(axis);
        nodes_[at].split = coordinate(order[middle]);
        nodes_.emplace_back();
        nodes_.emplace_back();
        Build(children, order, begin, middle);
        Build(children + 1, order, middle, end);
    }

    std::array<Point, 256> points_;
    std::vector<Node> nodes_;
    std::vector<Leaf> leaves_;
};

} // namespace kestrova::matching
