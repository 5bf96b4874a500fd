/*
 * Tests the vector kernels for colour conversion and nearest-colour search, once for each
 * instruction set that this machine offers. Each kernel is compared with a plain scalar
 * calculation in double precision: SrgbToOklab for the conversion and RgbSquared for the
 * distances. Inputs are laid out as one array per axis with padding behind the last candidate, and
 * the counts are often not a whole number of vectors, so that the tail is tested too. The last
 * test covers how an instruction set is chosen and forced for the whole program.
 */
#include "colour/colour_difference.h"
#include "colour/colour_lanes.h"
#include "colour/instruction_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

class Lanes : public testing::TestWithParam<InstructionSet> {
  protected:
    // Asks for the kernels of the set under test directly, so these tests do not depend on which
    // set is currently chosen.
    const lanes::Kernels& kernels() const { return lanes::KernelsFor(GetParam()); }
};

// The search's bound stands on this: every colour there is, not a sample.
TEST_P(Lanes, OklabOfEveryColourIsWithinTheStatedError) {
    // The 2^24 colours are converted in 256 blocks of 65536, which keeps the buffers small while
    // the kernel still runs over long arrays.
    constexpr std::size_t Block = 1 << 16;
    std::vector<ColorValue> colours(Block);
    std::vector<float> L(Block), a(Block), b(Block);
    double worst = 0;
    ColorValue worstColour = 0;
    for (std::uint32_t start = 0; start < (1u << 24); start += Block) {
        for (std::size_t k = 0; k < Block; ++k)
            colours[k] = start + static_cast<std::uint32_t>(k);
        kernels().oklab(colours.data(), Block, L.data(), a.data(), b.data());
        for (std::size_t k = 0; k < Block; ++k) {
            const Oklab exact = SrgbToOklab(colours[k]);
            // The error is the largest deviation of any one coordinate, not the distance between
            // the two points, so OklabError has to be read per coordinate.
            const double error = std::max(
                {std::abs(L[k] - exact.L), std::abs(a[k] - exact.a), std::abs(b[k] - exact.b)});
            if (error > worst) {
                worst = error;
                worstColour = colours[k];
            }
        }
    }
    // Checked once after the sweep, so a failure reports the worst colour instead of every colour
    // that exceeds the limit.
    EXPECT_LE(worst, lanes::OklabError) << "worst at " << std::hex << worstColour;
    std::ostringstream text;
    text << std::scientific << worst;
    // Stores the measured error in the test report, which shows how much room is left below the
    // limit even when the test passes.
    RecordProperty("worst", text.str());
}

// Counts that end inside a vector and outside; the fourth byte is not a colour.
TEST_P(Lanes, OklabFillsExactlyTheCountGivenAndIgnoresTheFourthByte) {
    for (std::size_t count : {std::size_t{1}, std::size_t{7}, std::size_t{17}, std::size_t{33}}) {
        std::vector<ColorValue> colours(count);
        for (std::size_t k = 0; k < count; ++k)
            colours[k] = 0xAB000000u | MakeColor(std::uint8_t(k * 37), std::uint8_t(k * 11), 200);
        // One extra element at the end holds -7, a value no Oklab coordinate of a colour can take.
        // If it changes, the kernel wrote past count. The conversion gets no padding for its
        // output, unlike the distance kernels below.
        std::vector<float> L(count + 1, -7.0f), a(count + 1, -7.0f), b(count + 1, -7.0f);
        kernels().oklab(colours.data(), count, L.data(), a.data(), b.data());
        for (std::size_t k = 0; k < count; ++k) {
            // The scalar result is taken without the fourth byte, so a kernel that let 0xAB leak
            // into a component would differ.
            const Oklab exact = SrgbToOklab(colours[k] & 0xFFFFFF);
            EXPECT_NEAR(L[k], exact.L, lanes::OklabError) << k;
            EXPECT_NEAR(a[k], exact.a, lanes::OklabError) << k;
            EXPECT_NEAR(b[k], exact.b, lanes::OklabError) << k;
        }
        EXPECT_EQ(L[count], -7.0f);
        EXPECT_EQ(a[count], -7.0f);
        EXPECT_EQ(b[count], -7.0f);
    }
}

// Candidates with their padding, as the callers lay them out.
struct Candidates {
    // One array per axis, because the kernels load the same component of several candidates at
    // once.
    std::array<std::vector<float>, 3> c;
    explicit Candidates(std::size_t count) {
        for (auto& axis : c)
            axis.assign(count + lanes::MostLanes, 0.0f);
        // Padding lies a million away on the second axis, which gives a squared distance near
        // 1e12. Euclidean distances between real components stay at or below 3 * 255^2 = 195075
        // and redmean ones below 1e9, so a padded lane can never be the nearest. With zeros it
        // would pass for black and could win.
        for (std::size_t k = count; k < count + lanes::MostLanes; ++k)
            c[1][k] = 1.0e6f;
    }
};

// The RGB formulas on whole components, as the search measures them.
double RgbSquared(lanes::Formula formula, const float w[3], const Candidates& at, std::size_t k) {
    const double d0 = w[0] - at.c[0][k], d1 = w[1] - at.c[1][k], d2 = w[2] - at.c[2][k];
    if (formula == lanes::Formula::Euclidean)
        return d0 * d0 + d1 * d1 + d2 * d2;
    // These are the redmean weights multiplied by 512, which leaves no fractions: the usual 2 +
    // mean / 256 becomes 1024 + the sum of both reds. For reds of 255 and 0 with the rest equal,
    // the result is (1024 + 255) * 255^2 = 83166975. Such values can only be compared with other
    // redmean values, not with Euclidean ones.
    const double redSum = w[0] + at.c[0][k];
    return (1024 + redSum) * d0 * d0 + 2048 * d1 * d1 + (1534 - redSum) * d2 * d2;
}

TEST_P(Lanes, DistancesAreTheFormulasAndTheLeastIsTheirMinimum) {
    std::mt19937 random(5);
    std::uniform_int_distribution<int> component(0, 255);
    // The counts cover a single candidate, a partly filled last vector and a full palette of 256.
    for (lanes::Formula formula : {lanes::Formula::Euclidean, lanes::Formula::Redmean})
        for (std::size_t count : {std::size_t{1}, std::size_t{9}, std::size_t{256}}) {
            Candidates at(count);
            for (std::size_t k = 0; k < count; ++k)
                for (auto& axis : at.c)
                    axis[k] = static_cast<float>(component(random));
            const float wanted[3] = {float(component(random)), float(component(random)),
                                     float(component(random))};
            // Has padding as well, since a kernel may store a whole vector for the last few
            // candidates. Only the first count values are checked.
            std::vector<float> out(count + lanes::MostLanes);
            const float least = kernels().distances(formula, at.c[0].data(), at.c[1].data(),
                                                    at.c[2].data(), count, wanted, out.data());
            double expectedLeast = 1e300;
            for (std::size_t k = 0; k < count; ++k) {
                const double expected = RgbSquared(formula, wanted, at, k);
                // Whole components: Euclidean sums are exact in single precision, redmean's
                // within a few roundings.
                EXPECT_NEAR(out[k], expected, expected * 1e-6) << k;
                expectedLeast = std::min(expectedLeast, expected);
            }
            EXPECT_NEAR(least, expectedLeast, expectedLeast * 1e-6);
        }
}

// Points of a box to measure from: its corners, the middles of its faces and random points.
std::vector<std::array<float, 3>> PointsOf(const float lo[3], const float hi[3],
                                           std::mt19937& random) {
    std::vector<std::array<float, 3>> points;
    // The three bits of corner each pick the low or high side of one axis: corner 5 is high, low,
    // high.
    for (int corner = 0; corner < 8; ++corner)
        points.push_back(
            {corner & 1 ? hi[0] : lo[0], corner & 2 ? hi[1] : lo[1], corner & 4 ? hi[2] : lo[2]});
    for (std::size_t axis = 0; axis < 3; ++axis)
        for (const float* side : {lo, hi}) {
            std::array<float, 3> face;
            for (std::size_t a = 0; a < 3; ++a)
                face[a] = (lo[a] + hi[a]) / 2;
            // Starts from the centre of the box and moves one axis onto a side, which gives six
            // face centres. Corners and faces matter because the nearest point of a box to an
            // outside candidate lies on its surface.
            face[axis] = side[axis];
            points.push_back(face);
        }
    for (int k = 0; k < 200; ++k) {
        std::array<float, 3> inside;
        for (std::size_t a = 0; a < 3; ++a)
            inside[a] = std::uniform_real_distribution<float>(lo[a], hi[a])(random);
        points.push_back(inside);
    }
    return points;
}

// Random boxes of whole components among random candidates, some of them boxes a few wide among
// many candidates, where keeping is tight, and some wide among few.
TEST_P(Lanes, NearBoxKeepsEveryCandidateNearestSomewhereInTheBoxAndMeasuresNoneTooFar) {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> component(0, 255);
    for (lanes::Formula formula : {lanes::Formula::Euclidean, lanes::Formula::Redmean})
        for (std::size_t count : {std::size_t{3}, std::size_t{40}, std::size_t{256}})
            for (int width : {2, 16, 64})
                for (int round = 0; round < 20; ++round) {
                    // Every round draws new candidates and a new box, giving 360 boxes for each
                    // instruction set.
                    Candidates at(count);
                    for (std::size_t k = 0; k < count; ++k)
                        for (auto& axis : at.c)
                            axis[k] = static_cast<float>(component(random));
                    float lo[3], hi[3];
                    for (std::size_t a = 0; a < 3; ++a) {
                        // The low side is at most 255 - width, so the high side never passes 255.
                        lo[a] = static_cast<float>(
                            std::uniform_int_distribution<int>(0, 255 - width)(random));
                        hi[a] = lo[a] + static_cast<float>(width);
                    }
                    // The two outputs are indexed differently: squared by candidate, with a value
                    // for every one of them, and places by rank, with only the first kept entries
                    // valid.
                    std::vector<float> squared(count + lanes::MostLanes);
                    std::vector<std::uint16_t> places(count);
                    const std::size_t kept =
                        kernels().nearBox(formula, at.c[0].data(), at.c[1].data(), at.c[2].data(),
                                          count, lo, hi, 1e-6, 0, squared.data(), places.data());
                    // Some candidate is always nearest to any point of the box, so an empty result
                    // can never be right.
                    ASSERT_GE(kept, 1u);
                    // Turns the list of kept places into a flag per candidate, for a direct lookup
                    // in the checks below.
                    std::vector<bool> isKept(count, false);
                    for (std::size_t k = 0; k < kept; ++k)
                        isKept[places[k]] = true;
                    for (const auto& point : PointsOf(lo, hi, random)) {
                        double least = 1e300;
                        std::vector<double> from(count);
                        for (std::size_t k = 0; k < count; ++k) {
                            from[k] = RgbSquared(formula, point.data(), at, k);
                            least = std::min(least, from[k]);
                            // squared must be a lower bound for the whole box, so it may not
                            // exceed the distance from any point in it. With a box from 10 to 12
                            // on one axis, a candidate at 15 there and level with the box on the
                            // others, the largest correct Euclidean value is 3^2 = 9.
                            EXPECT_LE(squared[k], from[k] * (1 + 1e-6))
                                << "candidate " << k << " measured farther than it is";
                        }
                        for (std::size_t k = 0; k < count; ++k)
                            if (from[k] == least) {
                                EXPECT_TRUE(isKept[k]) << "nearest candidate " << k << " dropped";
                            }
                    }
                }
}

// Several wanted colours a lane at a time: the first of the least, and decided only where no
// other candidate can be as near; an equal pair or one within the bound stays undecided.
TEST_P(Lanes, NearestManyDecidesOnlyWhereTheNearestIsAlone) {
    std::mt19937 random(13);
    std::uniform_int_distribution<int> component(0, 255);
    for (lanes::Formula formula : {lanes::Formula::Euclidean, lanes::Formula::Redmean}) {
        // Neither 50 candidates nor 37 wanted colours fill whole vectors of 4, 8 or 16 lanes, so
        // both loops of the search have a tail.
        constexpr std::size_t Count = 50;
        Candidates at(Count);
        for (std::size_t k = 0; k < Count; ++k)
            for (auto& axis : at.c)
                axis[k] = static_cast<float>(component(random));
        // Candidate 7 twice, at 7 and 30: a colour on it ties.
        for (auto& axis : at.c)
            axis[30] = axis[7];
        constexpr std::size_t Wanted = 37;
        // The wanted colours are padded with plain zeros, as their extra lanes yield results that
        // nobody reads. They do not compete for the minimum as padded candidates would.
        std::array<std::vector<float>, 3> w;
        for (auto& axis : w)
            axis.assign(Wanted + lanes::MostLanes, 0.0f);
        for (std::size_t k = 0; k < Wanted; ++k)
            for (std::size_t a = 0; a < 3; ++a)
                w[a][k] = static_cast<float>(component(random));
        for (std::size_t a = 0; a < 3; ++a) {
            w[a][3] = at.c[a][7];  // on the doubled candidate
            w[a][4] = at.c[a][12]; // on a single one
        }
        // The results have room for whole vectors too; only the first 37 entries mean anything.
        std::vector<std::uint16_t> places(Wanted + lanes::MostLanes);
        std::vector<std::uint8_t> decided(Wanted + lanes::MostLanes);
        kernels().nearestMany(formula, at.c[0].data(), at.c[1].data(), at.c[2].data(), Count,
                              w[0].data(), w[1].data(), w[2].data(), Wanted, 1e-6, 0, places.data(),
                              decided.data());
        std::size_t decidedCount = 0;
        for (std::size_t k = 0; k < Wanted; ++k) {
            const float wanted[3] = {w[0][k], w[1][k], w[2][k]};
            double least = 1e300;
            std::size_t first = 0, equal = 0;
            for (std::size_t c = 0; c < Count; ++c) {
                const double d = RgbSquared(formula, wanted, at, c);
                // Strictly less, so the first of several equal candidates stays. Distances of 9, 4
                // and 4 end with first = 1 and equal = 2, because the count restarts at each new
                // minimum before the current candidate is added.
                if (d < least) {
                    least = d;
                    first = c;
                    equal = 0;
                }
                equal += d == least;
            }
            // Holds for undecided colours too: the place must be the first nearest even when the
            // kernel does not vouch for it.
            EXPECT_EQ(places[k], first) << "wanted " << k;
            if (equal > 1) {
                EXPECT_FALSE(decided[k]) << "wanted " << k << " decided on a tie";
            }
            decidedCount += decided[k];
        }
        EXPECT_EQ(places[3], 7u);
        EXPECT_FALSE(decided[3]);
        EXPECT_EQ(places[4], 12u);
        EXPECT_TRUE(decided[4]);
        // Whole components a few apart are rarely within the bound of each other.
        EXPECT_GE(decidedCount, Wanted - 3);
    }
    // Nearer by less than the bound allows for: left to the exact distance.
    Candidates pair(2);
    // The next float below -1 is about 1.2e-7 farther from the origin, so the squared distances
    // are about 1.00000024 and 1. The second candidate is nearer, but by less than the 1e-6 passed
    // in, so it must be reported and left undecided.
    pair.c[0][0] = std::nextafter(-1.0f, -2.0f);
    pair.c[0][1] = 1.0f;
    std::array<std::vector<float>, 3> origin;
    for (auto& axis : origin)
        axis.assign(lanes::MostLanes, 0.0f);
    std::vector<std::uint16_t> places(lanes::MostLanes);
    std::vector<std::uint8_t> decided(lanes::MostLanes);
    kernels().nearestMany(lanes::Formula::Euclidean, pair.c[0].data(), pair.c[1].data(),
                          pair.c[2].data(), 2, origin[0].data(), origin[1].data(), origin[2].data(),
                          1, 1e-6, 0, places.data(), decided.data());
    EXPECT_EQ(places[0], 1u);
    EXPECT_FALSE(decided[0]);
}

struct NearestCase {
    const char* name;
    std::size_t count;
    // Must be in ascending order, since the test expects the first entry to win.
    std::vector<std::size_t> nearest; // places of equally near candidates
};

class LanesNearest : public testing::TestWithParam<std::tuple<InstructionSet, NearestCase>> {};

// Equal nearest candidates in one lane, in different lanes and in different vectors: the first
// of them wins, as in the plain loop.
TEST_P(LanesNearest, IsTheFirstOfTheNearest) {
    const auto& [set, c] = GetParam();
    Candidates at(c.count);
    // The other candidates lie at 100 to 112, at least 70 from the wanted 30, while the chosen
    // ones at 40 are only 10 away. They win under both formulas: 100 against 4900 for Euclidean,
    // 109400 against 5654600 for redmean.
    for (std::size_t k = 0; k < c.count; ++k)
        at.c[0][k] = 100.0f + static_cast<float>(k % 13);
    for (std::size_t k : c.nearest)
        at.c[0][k] = 40.0f;
    const float wanted[3] = {30.0f, 0.0f, 0.0f};
    for (lanes::Formula formula : {lanes::Formula::Euclidean, lanes::Formula::Redmean})
        EXPECT_EQ(lanes::KernelsFor(set).nearest(formula, at.c[0].data(), at.c[1].data(),
                                                 at.c[2].data(), c.count, wanted),
                  c.nearest.front());
}

std::vector<InstructionSet> Sets() {
    return InstructionSetsOfThisMachine();
}

// The set's name ends up in the test's name, so it may hold only letters, digits and underscores.
const auto SetName = [](const auto& info) { return std::string(InstructionSetName(info.param)); };

INSTANTIATE_TEST_SUITE_P(OfThisMachine, Lanes, testing::ValuesIn(Sets()), SetName);

// Places 3, 19 and 35 are 16 apart and so share a lane in vectors of 4, 8 or 16. Places 17 and 32
// fall in lanes 1 and 0, so a search that picks the lowest lane before comparing places would
// wrongly return 32. With 21 candidates, places 18 and 20 lie in the tail beside padding when a
// vector has 8 or 16 lanes.
INSTANTIATE_TEST_SUITE_P(
    OfThisMachine, LanesNearest,
    testing::Combine(testing::ValuesIn(Sets()),
                     testing::Values(NearestCase{"Alone", 1, {0}},
                                     NearestCase{"LastOfAll", 256, {255}},
                                     NearestCase{"SameLaneLaterVector", 256, {3, 19, 35}},
                                     NearestCase{"LaterLaneFirst", 256, {1, 64, 250}},
                                     NearestCase{"EarlierLaneLaterVector", 256, {17, 32}},
                                     NearestCase{"InsideTheLastVector", 21, {18, 20}})),
    [](const auto& info) {
        return std::string(InstructionSetName(std::get<0>(info.param))) + "_" +
               std::get<1>(info.param).name;
    });

// The list of sets must begin with Sse2 and end with the one chosen by default.
TEST(InstructionSet, ForcedOnesAreChosenUntilReleased) {
    const InstructionSet best = ChosenInstructionSet();
    EXPECT_EQ(best, InstructionSetsOfThisMachine().back());
    EXPECT_EQ(InstructionSetsOfThisMachine().front(), InstructionSet::Sse2);
    for (InstructionSet set : InstructionSetsOfThisMachine()) {
        // Forcing changes state shared by the whole program. The checks in the loop are EXPECT and
        // not ASSERT, so a failed one does not skip the release after the loop and leave later
        // tests with a forced set.
        ForceInstructionSet(set);
        EXPECT_EQ(ChosenInstructionSet(), set);
        // Compares addresses: the chosen kernels must be the very same object as the one looked up
        // by set, not an equal copy.
        EXPECT_EQ(&lanes::ChosenKernels(), &lanes::KernelsFor(set));
    }
    ForceInstructionSet(std::nullopt);
    EXPECT_EQ(ChosenInstructionSet(), best);
}

} // namespace
} // namespace kestrova
