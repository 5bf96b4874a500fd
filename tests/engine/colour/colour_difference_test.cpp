/*
 * Checks the colour conversions from sRGB to linear light, Oklab and CIELAB, and the distances
 * measured in those spaces. The conversions and CIEDE2000 are held against tables of known values,
 * with tolerances that match the digits given there. The last test feeds random sRGB colours
 * through SrgbToCielab and compares the cheap lower bound with the real CIEDE2000 distance, a
 * relation that no table could cover.
 */
#include "colour/colour_difference.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace kestrova {
namespace {

TEST(SrgbToLinear, FollowsTheStraightPartThenThePower) {
    EXPECT_EQ(SrgbToLinear(0), 0.0);
    EXPECT_DOUBLE_EQ(SrgbToLinear(255), 1.0);
    // 10 / 255 lies below the 0.04045 knee, 11 / 255 above it.
    EXPECT_DOUBLE_EQ(SrgbToLinear(10), 10 / 255.0 / 12.92);
    // 11 / 255 is about 0.0431, so the power part gives ((0.0431 + 0.055) / 1.055) ^ 2.4, about
    // 0.0033465.
    EXPECT_NEAR(SrgbToLinear(11), 0.0033465, 1e-7);
    EXPECT_NEAR(SrgbToLinear(128), 0.2158605, 1e-7);
}

// Serves both Oklab and CIELAB, whose scales differ: white has an L of 1 in the first and 100 in
// the second. A row therefore belongs to one table only.
struct ConversionCase {
    const char* name;
    ColorValue color;
    double L, a, b;
};

class SrgbToOklabGives : public testing::TestWithParam<ConversionCase> {};

TEST_P(SrgbToOklabGives, ThePublishedValue) {
    const Oklab lab = SrgbToOklab(GetParam().color);
    EXPECT_NEAR(lab.L, GetParam().L, 1e-6);
    EXPECT_NEAR(lab.a, GetParam().a, 1e-6);
    EXPECT_NEAR(lab.b, GetParam().b, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, SrgbToOklabGives,
    testing::Values(ConversionCase{"White", MakeColor(255, 255, 255), 1.0, 0.0, 0.0},
                    ConversionCase{"Red", MakeColor(255, 0, 0), 0.627955, 0.224863, 0.125846},
                    ConversionCase{"Blue", MakeColor(0, 0, 255), 0.452014, -0.032457, -0.311528},
                    ConversionCase{"Black", MakeColor(0, 0, 0), 0.0, 0.0, 0.0},
                    // The unused fourth byte of a palette entry is not a colour.
                    ConversionCase{"RedWithFourthByte", 0xFF000000 | MakeColor(255, 0, 0), 0.627955,
                                   0.224863, 0.125846}),
    [](const auto& info) { return std::string(info.param.name); });

class SrgbToCielabGives : public testing::TestWithParam<ConversionCase> {};

TEST_P(SrgbToCielabGives, ThePublishedValue) {
    const Cielab lab = SrgbToCielab(GetParam().color);
    // Looser than the Oklab check, because these values are about a hundred times larger and are
    // given to four decimals.
    EXPECT_NEAR(lab.L, GetParam().L, 1e-4);
    EXPECT_NEAR(lab.a, GetParam().a, 1e-4);
    EXPECT_NEAR(lab.b, GetParam().b, 1e-4);
}

// For the grey of 1, linear light is 1 / 255 / 12.92, about 0.00030353. That lies below CIELAB's
// limit of about 0.008856, so L is that value times about 903.3, or 0.27417.
INSTANTIATE_TEST_SUITE_P(
    Colours, SrgbToCielabGives,
    testing::Values(ConversionCase{"White", MakeColor(255, 255, 255), 100.0, 0.0, 0.0},
                    ConversionCase{"Red", MakeColor(255, 0, 0), 53.2408, 80.0925, 67.2032},
                    ConversionCase{"Black", MakeColor(0, 0, 0), 0.0, 0.0, 0.0},
                    // Dark enough for the straight part of CIELAB's companding.
                    ConversionCase{"NearBlackGrey", MakeColor(1, 1, 1), 0.27417, 0.0, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The differences are 0.3, 0.4 and -1.2, whose squares add up to 0.09 + 0.16 + 1.44 = 1.69, the
// square of 1.3.
TEST(DeltaEOk, IsTheEuclideanDistanceOfTheCoordinates) {
    const Oklab x{0.5, 0.1, -0.2};
    const Oklab y{0.2, -0.3, 1.0};
    EXPECT_DOUBLE_EQ(DeltaEOk(x, y), 1.3);
    EXPECT_DOUBLE_EQ(DeltaEOkSquared(x, y), 1.69);
    EXPECT_EQ(DeltaEOk(x, x), 0.0);
}

struct Ciede2000Case {
    const char* name;
    Cielab x, y;
    double distance;
};

class Ciede2000Gives : public testing::TestWithParam<Ciede2000Case> {};

// The distance is symmetric, but the formula works with signed hue differences and a mean hue, so
// swapping the colours takes other branches and can expose a wrong sign.
TEST_P(Ciede2000Gives, ThePublishedValueBothWays) {
    EXPECT_NEAR(Ciede2000(GetParam().x, GetParam().y), GetParam().distance, 1e-4);
    EXPECT_NEAR(Ciede2000(GetParam().y, GetParam().x), GetParam().distance, 1e-4);
}

// In AcrossTheSeam one hue is 0 and the other lies above 270 degrees, so a plain average would
// point to the opposite side of the circle. Greys has a mean lightness of 25, which is 25 away
// from 50, hence the 25^2 in SL; the distance comes to about 7.304.
INSTANTIATE_TEST_SUITE_P(
    Pairs, Ciede2000Gives,
    testing::Values(
        Ciede2000Case{"BlueHueStep", {50, 2.6772, -79.7751}, {50, 0, -82.7485}, 2.0425},
        Ciede2000Case{"BlueLargerHueStep", {50, 3.1571, -77.2803}, {50, 0, -82.7485}, 2.8615},
        // Mean hue across the 0/360 seam.
        Ciede2000Case{"AcrossTheSeam", {50, 2.5, 0}, {73, 25, -18}, 27.1492},
        Ciede2000Case{"Green", {60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
        Ciede2000Case{"NearBlack", {2.0776, 0.0795, -1.1350}, {0.9033, -0.0636, -0.5514}, 0.9082},
        // Without chroma only lightness counts: dL / SL, SL = 1 + 0.015 * 25^2 / sqrt(20 + 25^2).
        Ciede2000Case{"Greys", {20, 0, 0}, {30, 0, 0}, 10 / (1 + 0.015 * 625 / 25.3968502)},
        Ciede2000Case{"Same", {40, 10, -10}, {40, 10, -10}, 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// The table's search rules candidates out by this bound, so it must never exceed the squared
// distance (but for rounding): pairs of any two colours, and of near neighbours, where the hue and
// its rotation term weigh most.
TEST(Ciede2000BoundSquared, NeverExceedsTheSquaredDistance) {
    // The fixed seed makes a failure repeatable with the same build.
    std::mt19937 random(2000);
    std::uniform_int_distribution<int> component(0, 255), step(-6, 6);
    // Moves a component by at most 6 either way. The clamp keeps it in 0..255, since a value such
    // as -3 would otherwise turn into 253 in the cast and no longer be a neighbour.
    const auto near = [&](int c) {
        return static_cast<std::uint8_t>(std::clamp(c + step(random), 0, 255));
    };
    for (int i = 0; i < 200000; ++i) {
        const int r = component(random), g = component(random), b = component(random);
        const ColorValue x = MakeColor(std::uint8_t(r), std::uint8_t(g), std::uint8_t(b));
        // Even rounds draw an unrelated second colour, odd rounds a neighbour of the first.
        const ColorValue y =
            i % 2 == 0 ? MakeColor(std::uint8_t(component(random)), std::uint8_t(component(random)),
                                   std::uint8_t(component(random)))
                       : MakeColor(near(r), near(g), near(b));
        const double distance = Ciede2000(SrgbToCielab(x), SrgbToCielab(y));
        // A neighbour can be the very same colour, with a distance of 0. The fixed slack of 1e-9
        // leaves room for rounding there, where a relative one would leave none.
        ASSERT_LE(Ciede2000BoundSquared(SrgbToCielab(x), SrgbToCielab(y)),
                  distance * distance + 1e-9)
            << std::hex << x << " " << y;
    }
}

} // namespace
} // namespace kestrova
