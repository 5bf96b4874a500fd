/*
 * Pins down the conversions between colours or integers and their hexadecimal text. The two
 * readers treat bad text differently: HexToInt throws ConversionError, while HexToColor gives 0.
 * Most cases sit in tables whose rows become separately named tests, so a new case is one more row
 * with a name unique in its table.
 */
#include "hex_text.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

TEST(ColorToHex, WritesRedGreenBlueAsUpperCaseDigitPairs) {
    EXPECT_EQ(ColorToHex(MakeColor(200, 100, 50)), "C86432");
    EXPECT_EQ(ColorToHex(MakeColor(0, 1, 15)), "00010F");
    // The top byte, AB here, must not reach the text: only 255, 16 and 171 are written, as FF, 10
    // and AB.
    EXPECT_EQ(ColorToHex(0xAB000000 | MakeColor(255, 16, 171)), "FF10AB");
}

// The value is signed, so eight digits are taken as a 32-bit pattern: 7FFFFFFF is the largest
// positive number, 80000000 wraps to INT32_MIN and FFFFFFFF is -1.
struct HexToIntCase {
    const char* name;
    const char* text;
    std::int32_t value;
};

class HexToIntAccepts : public testing::TestWithParam<HexToIntCase> {};

TEST_P(HexToIntAccepts, ConvertsHexDigits) {
    EXPECT_EQ(HexToInt(GetParam().text), GetParam().value);
}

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

// Nine digits are refused even though leading zeros are fine up to eight. Blanks, signs and
// prefixes are refused too, so a caller has to strip them first.
INSTANTIATE_TEST_SUITE_P(
    Texts, HexToIntRejects,
    testing::Values(RejectedText{"Empty", ""}, RejectedText{"NineDigits", "123456789"},
                    RejectedText{"NotHex", "GG"}, RejectedText{"LeadingBlank", " 1"},
                    RejectedText{"TrailingBlank", "1 "}, RejectedText{"Sign", "-1"},
                    RejectedText{"PlusSign", "+1"}, RejectedText{"SecondPrefix", "$1"},
                    RejectedText{"CPrefix", "0x1"}),
    [](const auto& info) { return std::string(info.param.name); });

// The message quotes the text with a $ in front that the caller did not pass: GG is reported as
// $GG. FAIL is there because a call that returned normally would otherwise pass.
TEST(HexToInt, ErrorNamesTheTextWithItsPrefix) {
    try {
        HexToInt("GG");
        FAIL() << "no ConversionError";
    } catch (const ConversionError& error) {
        EXPECT_STREQ(error.what(), "'$GG' is not a valid integer value");
    }
}

struct HexToColorCase {
    const char* name;
    const char* text;
    ColorValue color;
};

class HexToColorReads : public testing::TestWithParam<HexToColorCase> {};

TEST_P(HexToColorReads, GivesTheColourOrZero) {
    EXPECT_EQ(HexToColor(GetParam().text), GetParam().color);
}

// One leading # is dropped and the rest is read as pairs, red first. The third piece may be a
// single digit: #ABCDE gives AB, CD and 0E, but #ABCD has only two pieces and gives 0. Anything
// after the sixth digit is ignored. One bad piece spoils the whole colour, as in C8-432, whose
// middle piece is -4.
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

} // namespace
} // namespace kestrova
