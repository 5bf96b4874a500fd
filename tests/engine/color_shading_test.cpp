/*
 * Checks the conversions between packed colours and hex text, and the arithmetic that makes a
 * colour darker or lighter. Most checks are tables whose rows hold a name, an input and the
 * expected result, run through one shared test body per table. The last test holds no expected
 * values: it compares the direct shading with a reference that goes through hex text, over a full
 * sweep of component, step and calibration. ColorToHex is tested on its own and then reused by the
 * shading tests, so a mismatch there prints as readable digits.
 */
#include "color_shading.h"
#include "text_round_trip.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(ColorToHex, WritesRedGreenBlueAsUpperCaseDigitPairs) {
    EXPECT_EQ(ColorToHex(MakeColor(200, 100, 50)), "C86432");
    EXPECT_EQ(ColorToHex(MakeColor(0, 1, 15)), "00010F");
    // The top byte 0xAB must not reach the text, which stays at six digits.
    EXPECT_EQ(ColorToHex(0xAB000000 | MakeColor(255, 16, 171)), "FF10AB");
}

// The name becomes the suffix of the test's name, so within a table it must be unique and hold
// only letters, digits and underscores. The same goes for the other case types.
struct HexToIntCase {
    const char* name;
    const char* text;
    std::int32_t value;
};

class HexToIntAccepts : public testing::TestWithParam<HexToIntCase> {};

TEST_P(HexToIntAccepts, ConvertsHexDigits) {
    EXPECT_EQ(HexToInt(GetParam().text), GetParam().value);
}

// Up to eight digits are taken as a 32-bit pattern and read as signed: C8 is 12 * 16 + 8 = 200,
// while 80000000 has only the sign bit set and so gives INT32_MIN instead of an error.
INSTANTIATE_TEST_SUITE_P(Texts, HexToIntAccepts,
                         testing::Values(HexToIntCase{"OneDigit", "E", 14},
                                         HexToIntCase{"TwoDigits", "C8", 200},
                                         HexToIntCase{"LowerCase", "c8", 200},
                                         HexToIntCase{"MixedCase", "aBcD", 0xABCD},
                                         HexToIntCase{"LeadingZeros", "00000010", 16},
                                         HexToIntCase{"LargestPositive", "7FFFFFFF", 0x7FFFFFFF},
                                         HexToIntCase{"WrapsNegative", "80000000", INT32_MIN},
                                         HexToIntCase{"AllOnes", "FFFFFFFF", -1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct RejectedText {
    const char* name;
    const char* text;
};

class HexToIntRejects : public testing::TestWithParam<RejectedText> {};

TEST_P(HexToIntRejects, ThrowsConversionError) {
    EXPECT_THROW(HexToInt(GetParam().text), ConversionError);
}

// Only bare hex digits are accepted. Blanks, signs and prefixes that looser number parsers let
// through must throw, and so must a ninth digit and an empty text.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexToIntRejects,
    testing::Values(RejectedText{"Empty", ""}, RejectedText{"NineDigits", "123456789"},
                    RejectedText{"NotHex", "GG"}, RejectedText{"LeadingBlank", " 1"},
                    RejectedText{"TrailingBlank", "1 "}, RejectedText{"Sign", "-1"},
                    RejectedText{"PlusSign", "+1"}, RejectedText{"SecondPrefix", "$1"},
                    RejectedText{"CPrefix", "0x1"}),
    [](const auto& info) { return std::string(info.param.name); });

// Catches by hand because EXPECT_THROW would not give access to the message. The text passed in is
// GG, but the message quotes it with a dollar sign in front.
TEST(HexToInt, ErrorNamesTheTextWithItsPrefix) {
    try {
        HexToInt("GG");
        FAIL() << "no ConversionError";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'$GG' is not a valid integer value");
    }
}

// A result of zero stands for unreadable text, but it is also the value of black, so the result
// alone cannot tell the two apart.
struct HexToColorCase {
    const char* name;
    const char* text;
    ColorValue color;
};

class HexToColorReads : public testing::TestWithParam<HexToColorCase> {};

TEST_P(HexToColorReads, GivesTheColourOrZero) {
    EXPECT_EQ(HexToColor(GetParam().text), GetParam().color);
}

// The text is read in pieces of two digits after at most one hash. #ABCDE splits into AB, CD and
// E, and the short last piece counts as 0x0E, whereas #ABCD has no third piece and gives 0. In
// C8-432 the middle piece is -4, which must fail like any other sign.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexToColorReads,
    testing::Values(HexToColorCase{"Plain", "C86432", MakeColor(200, 100, 50)},
                    HexToColorCase{"Hash", "#C86432", MakeColor(200, 100, 50)},
                    HexToColorCase{"LowerCase", "c86432", MakeColor(200, 100, 50)},
                    HexToColorCase{"ExtraDigitsIgnored", "#C86432FF", MakeColor(200, 100, 50)},
                    HexToColorCase{"ShortLastPiece", "#ABCDE", MakeColor(0xAB, 0xCD, 0x0E)},
                    HexToColorCase{"Empty", "", 0}, HexToColorCase{"LoneHash", "#", 0},
                    HexToColorCase{"OnePiece", "#12", 0}, HexToColorCase{"TwoPieces", "#ABCD", 0},
                    HexToColorCase{"NotHex", "GG0000", 0},
                    HexToColorCase{"DollarPrefix", "$FF0000", 0},
                    HexToColorCase{"LeadingBlank", " C86432", 0},
                    HexToColorCase{"SecondHash", "##C86432", 0},
                    HexToColorCase{"SignInPiece", "C8-432", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Both directions share one table, with dark choosing the function. Each component is expected to
// move by step * calibration and then be held within 0..255.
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
    // Compared as text first, because a difference in hex digits is easier to read. The text
    // leaves out the fourth byte, so the comparison of the whole values after it is what proves
    // that byte was cleared.
    EXPECT_EQ(ColorToHex(shaded), ColorToHex(c.expected));
    EXPECT_EQ(shaded, c.expected);
}

constexpr ColorValue Sample = MakeColor(200, 100, 50);
// Shares its three components with Sample, so any difference in the result can come only from the
// fourth byte.
constexpr ColorValue SampleWithFourthByte = 0x7F000000 | Sample;

// DarkDeepest moves by 32 * 3 = 96: 200 becomes 104, 100 becomes 4, and 50 stops at 0.
// LightFarthest moves by 31 * 3 = 93, so 200 stops at 255. The cases with INT32_MAX and INT32_MIN
// have a product that does not fit in 32 bits, and the result must still stop at the proper end
// instead of wrapping round.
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
    // Calibration and step are the outer loops, so each of their pairs is tried with all 256
    // values of every component.
    for (int calibration = 0; calibration <= 5; ++calibration) {
        for (int step = 1; step <= 32; ++step) {
            for (int c = 0; c <= 255; ++c) {
                // Each component takes a different value, so a swapped component shows.
                const auto v = static_cast<std::uint8_t>(c);
                // 255 - v equals v ^ 0xFF, so the three components differ for every v; 0 gives 0,
                // 90 and 255. The set fourth byte checks on each round that both forms treat it
                // alike.
                const ColorValue color = 0xA5000000 | MakeColor(v, v ^ 0x5A, 255 - v);
                const auto s = static_cast<std::uint8_t>(step);
                // ASSERT ends the test at the first mismatch; with EXPECT, one wrong formula could
                // print tens of thousands of failures.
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
