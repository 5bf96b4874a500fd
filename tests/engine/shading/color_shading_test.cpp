/*
 * Checks the darker and lighter shades of a single colour in two ways. A table of hand-worked
 * cases pins exact results, including clamping, the dropped fourth byte and extreme calibrations.
 * A sweep then compares DarkShade and LightShade with reference versions that go through hex text,
 * so the two forms have to be changed together.
 */
#include "shading/color_shading.h"
#include "text_round_trip.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

struct ShadeCase {
    const char* name;
    bool dark;
    ColorValue color;
    std::uint8_t step;
    int calibration;
    ColorValue expected;
};

class Shade : public testing::TestWithParam<ShadeCase> {};

TEST_P(Shade, MovesEveryComponentAndClearsTheFourthByte) {
    const ShadeCase& c = GetParam();
    const ColorValue shaded = c.dark ? DarkShade(c.color, c.step, c.calibration)
                                     : LightShade(c.color, c.step, c.calibration);
    // Compared as hex text first, so that a failure prints a readable colour. The numeric
    // comparison after it also covers any bits the text might not show.
    EXPECT_EQ(ColorToHex(shaded), ColorToHex(c.expected));
    EXPECT_EQ(shaded, c.expected);
}

constexpr ColorValue Sample = MakeColor(200, 100, 50);
// A non-zero fourth byte shows whether shading drops it, even at calibration 0, where the other
// components stay as they are.
constexpr ColorValue SampleWithFourthByte = 0x7F000000 | Sample;

// Each component moves by step times calibration and is then held within 0..255. DarkDeepest takes
// off 32 * 3 = 96, so 200, 100, 50 become 104, 4, 0. LightFarthest adds 31 * 3 = 93 and gives 255,
// 193, 143. With INT32_MAX or INT32_MIN the product does not fit in 32 bits, so it must not be
// computed in a plain 32-bit int.
INSTANTIATE_TEST_SUITE_P(
    Colours, Shade,
    testing::Values(
        ShadeCase{"DarkDeepest", true, Sample, 32, 3, MakeColor(104, 4, 0)},
        ShadeCase{"DarkNearest", true, Sample, 1, 3, MakeColor(197, 97, 47)},
        ShadeCase{"LightNearest", false, Sample, 1, 3, MakeColor(203, 103, 53)},
        ShadeCase{"LightFarthest", false, Sample, 31, 3, MakeColor(255, 193, 143)},
        ShadeCase{"DarkCalibrationZero", true, SampleWithFourthByte, 32, 0, Sample},
        ShadeCase{"LightCalibrationZero", false, SampleWithFourthByte, 31, 0, Sample},
        ShadeCase{"DarkFourthByteCleared", true, SampleWithFourthByte, 1, 3,
                  MakeColor(197, 97, 47)},
        ShadeCase{"DarkFiveAtStep32", true, MakeColor(160, 161, 255), 32, 5, MakeColor(0, 1, 95)},
        ShadeCase{"LightFiveAtStep31", false, MakeColor(100, 99, 0), 31, 5,
                  MakeColor(255, 254, 155)},
        // Calibrations outside 0..5 must still give components within 0..255.
        ShadeCase{"DarkNegativeCalibrationClampsHigh", true, Sample, 32, -100,
                  MakeColor(255, 255, 255)},
        ShadeCase{"LightNegativeCalibrationClampsLow", false, Sample, 31, -100, MakeColor(0, 0, 0)},
        ShadeCase{"DarkHugeCalibration", true, Sample, 32, INT32_MAX, MakeColor(0, 0, 0)},
        ShadeCase{"LightHugeCalibration", false, Sample, 31, INT32_MAX, MakeColor(255, 255, 255)},
        ShadeCase{"DarkMostNegativeCalibration", true, Sample, 32, INT32_MIN,
                  MakeColor(255, 255, 255)}),
    [](const auto& info) { return std::string(info.param.name); });

// The direct arithmetic must be exactly what the hex text round trip gives, for every component
// value, step and calibration the generator can use.
TEST(Shade, DirectFormEqualsTheTextRoundTripEverywhere) {
    for (int calibration = 0; calibration <= 5; ++calibration) {
        for (int step = 1; step <= 32; ++step) {
            for (int c = 0; c <= 255; ++c) {
                // Each component takes a different value, so a swapped component shows.
                const auto v = static_cast<std::uint8_t>(c);
                // Flipping bits with 0x5A or with 0xFF (which is what 255 - v does) changes v in
                // different ways, so the three components differ for every v. For v = 0 they are
                // 0, 90 and 255.
                const ColorValue color = 0xA5000000 | MakeColor(v, v ^ 0x5A, 255 - v);
                const auto s = static_cast<std::uint8_t>(step);
                ASSERT_EQ(DarkShade(color, s, calibration),
                          reference::DarkShadeThroughText(color, s, calibration))
                    << "dark c=" << c << " step=" << step << " calibration=" << calibration;
                ASSERT_EQ(LightShade(color, s, calibration),
                          reference::LightShadeThroughText(color, s, calibration))
                    << "light c=" << c << " step=" << step << " calibration=" << calibration;
            }
        }
    }
}

} // namespace
} // namespace kestrova
