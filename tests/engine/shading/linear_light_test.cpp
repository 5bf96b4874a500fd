/*
 * Checks the conversions between packed colours, linear light and Oklab. Known Oklab values anchor
 * the forward direction, and seeded random colours must survive the round trip exactly. FromLinear
 * is also compared with a direct evaluation of the sRGB curve, including light slightly outside
 * 0..1.
 */
#include "shading/linear_light.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

namespace kestrova {
namespace {

struct OklabCase {
    const char* name;
    ColorValue color;
    Oklab expected;
};

class OklabOfSrgb : public testing::TestWithParam<OklabCase> {};

// Published values, see the reference table of colour conversions.
TEST_P(OklabOfSrgb, MatchesThePublishedValue) {
    const Oklab lab = LinearToOklab(ToLinear(GetParam().color));
    // The expected numbers carry six decimals, so the tolerance is one unit in the last of them.
    EXPECT_NEAR(lab.L, GetParam().expected.L, 1e-6);
    EXPECT_NEAR(lab.a, GetParam().expected.a, 1e-6);
    EXPECT_NEAR(lab.b, GetParam().expected.b, 1e-6);
}

INSTANTIATE_TEST_SUITE_P(
    Colours, OklabOfSrgb,
    testing::Values(OklabCase{"white", White, {1.0, 0.0, 0.0}},
                    OklabCase{"red", MakeColor(255, 0, 0), {0.627955, 0.224863, 0.125846}},
                    OklabCase{"blue", MakeColor(0, 0, 255), {0.452014, -0.032457, -0.311528}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LinearLight, EveryColourComesBackFromLinearLightAndFromOklab) {
    // The fixed seed draws the same colours on every run, so a failure can be repeated.
    std::mt19937 random(7);
    for (int i = 0; i < 20000; ++i) {
        const auto color = static_cast<ColorValue>(random() & 0xFFFFFF);
        ASSERT_EQ(FromLinear(ToLinear(color)), color) << std::hex << color;
        ASSERT_EQ(FromLinear(OklabToLinear(LinearToOklab(ToLinear(color)))), color)
            << std::hex << color;
    }
}

// The transfer function straight from its definition, rounded once.
std::uint8_t EncodedComponent(double light) {
    const double encoded =
        light <= 0.0031308 ? 12.92 * light : 1.055 * std::pow(light, 1 / 2.4) - 0.055;
    // Clamping must come before rounding: light of -0.01 encodes to about -0.129, which would
    // round to -33 and wrap to 223 in eight bits instead of giving 0.
    return static_cast<std::uint8_t>(std::lround(std::clamp(encoded, 0.0, 1.0) * 255));
}

TEST(FromLinear, RoundsAsTheTransferFunctionDoes) {
    std::mt19937 random(11);
    // The range reaches past both ends, so FromLinear has to clamp as well as round.
    std::uniform_real_distribution<double> light(-0.01, 1.01);
    for (int i = 0; i < 200000; ++i) {
        const LinearRgb value{light(random), light(random), light(random)};
        const ColorValue color = FromLinear(value);
        ASSERT_EQ(RedOf(color), EncodedComponent(value.r)) << value.r;
        ASSERT_EQ(GreenOf(color), EncodedComponent(value.g)) << value.g;
        ASSERT_EQ(BlueOf(color), EncodedComponent(value.b)) << value.b;
    }
}

} // namespace
} // namespace kestrova
