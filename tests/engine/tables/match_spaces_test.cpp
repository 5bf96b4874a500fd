#include "tables/match_spaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <type_traits>

namespace kestrova {
namespace {

// The table's search skips every candidate a bound rules out, so a bound that says "farther" of a
// pair as near as the limit loses the nearest colour or a tie: for any two colours and any boxes
// around them, the bound must let the pair through at exactly its own distance.
template <class Space> class BoxBound : public testing::Test {};

using Spaces = testing::Types<matching::RgbSpace, matching::RedmeanSpace, matching::OklabSpace,
                              matching::Ciede2000Space>;
struct SpaceName {
    template <class Space> static std::string GetName(int) {
        if constexpr (std::is_same_v<Space, matching::RgbSpace>)
            return "rgb";
        else if constexpr (std::is_same_v<Space, matching::RedmeanSpace>)
            return "redmean";
        else if constexpr (std::is_same_v<Space, matching::OklabSpace>)
            return "oklab";
        else
            return "ciede2000";
    }
};
TYPED_TEST_SUITE(BoxBound, Spaces, SpaceName);

template <class Space>
void Widen(matching::Box<typename Space::Coordinate>& box, ColorValue color) {
    const auto at = Space::Coordinates(Space::Of(color));
    for (std::size_t axis = 0; axis < 3; ++axis) {
        box.lo[axis] = std::min(box.lo[axis], at[axis]);
        box.hi[axis] = std::max(box.hi[axis], at[axis]);
    }
}

TYPED_TEST(BoxBound, NeverRulesOutAPairAtItsOwnDistance) {
    using Space = TypeParam;
    std::mt19937 random(15);
    std::uniform_int_distribution<int> component(0, 255), step(-8, 8), extra(0, 2);
    const auto any = [&] {
        return MakeColor(std::uint8_t(component(random)), std::uint8_t(component(random)),
                         std::uint8_t(component(random)));
    };
    const auto near = [&](ColorValue c) {
        const auto moved = [&](int v) {
            return std::uint8_t(std::clamp(v + step(random), 0, 255));
        };
        return MakeColor(moved(RedOf(c)), moved(GreenOf(c)), moved(BlueOf(c)));
    };
    for (int i = 0; i < 100000; ++i) {
        const ColorValue wanted = any();
        const ColorValue candidate = i % 2 == 0 ? any() : near(wanted);
        const auto p = Space::Of(wanted), q = Space::Of(candidate);
        // Boxes of the pair alone, or with a few colours more, as the tree's nodes hold them.
        auto wantedBox = matching::PointBox(Space::Coordinates(p));
        auto candidateBox = matching::PointBox(Space::Coordinates(q));
        for (int k = extra(random); k > 0; --k)
            Widen<Space>(wantedBox, near(wanted));
        for (int k = extra(random); k > 0; --k)
            Widen<Space>(candidateBox, near(candidate));
        const auto limit = Space::Between(p, q);
        ASSERT_FALSE(Space::Beyond(wantedBox, candidateBox, limit))
            << std::hex << wanted << " " << candidate;
        if constexpr (Space::Costly) {
            ASSERT_FALSE(Space::FarFrom(p, q, limit)) << std::hex << wanted << " " << candidate;
        }
    }
}

} // namespace
} // namespace kestrova
