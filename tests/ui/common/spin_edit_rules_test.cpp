/*
 * Checks the rules of the number boxes apart from any toolkit: reading a text as an int, bringing
 * it within the limits on leaving the box, stepping with the arrows, and filtering typed
 * characters. The rules hold no text themselves; each call takes the box's text and returns a
 * value or a new text. Most cases use CalibrationRules, with limits 0 and 5 and a step of 1, and
 * one test builds rules with unusual limits.
 */
#include "spin_edit_rules.h"
#include "window_design.h"

#include <gtest/gtest.h>

#include <climits>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {
namespace {

struct DecimalCase {
    const char* name;
    std::u16string text;
    // Empty when the text is not a number that fits an int, so that it differs from a real 0.
    std::optional<int> value;
};

class DecimalText : public testing::TestWithParam<DecimalCase> {};

TEST_P(DecimalText, ReadsASignAndDigitsWithinIntOnly) {
    EXPECT_EQ(DecimalValue(GetParam().text), GetParam().value);
}

// INT_MIN has no positive counterpart in an int, so "-2147483648" cannot be read as a positive int
// and then negated. The whole text must be used up: a blank or sign after the digits makes it
// unreadable. U+0663 is a digit in Unicode, but only 0 to 9 count.
INSTANTIATE_TEST_SUITE_P(
    Texts, DecimalText,
    testing::Values(DecimalCase{"digit", u"3", 3}, DecimalCase{"plus_sign", u"+4", 4},
                    DecimalCase{"minus_sign", u"-2", -2}, DecimalCase{"leading_zeros", u"007", 7},
                    DecimalCase{"minus_zero", u"-0", 0},
                    DecimalCase{"largest", u"2147483647", INT_MAX},
                    DecimalCase{"smallest", u"-2147483648", INT_MIN},
                    DecimalCase{"too_large", u"2147483648", std::nullopt},
                    DecimalCase{"too_small", u"-2147483649", std::nullopt},
                    DecimalCase{"far_too_large", u"99999999999999999999", std::nullopt},
                    DecimalCase{"empty", u"", std::nullopt},
                    DecimalCase{"lone_plus", u"+", std::nullopt},
                    DecimalCase{"lone_minus", u"-", std::nullopt},
                    DecimalCase{"decimal_separator", u".", std::nullopt},
                    DecimalCase{"fraction", u"1.5", std::nullopt},
                    DecimalCase{"two_signs", u"--2", std::nullopt},
                    DecimalCase{"sign_after", u"2-", std::nullopt},
                    DecimalCase{"leading_blank", u" 3", std::nullopt},
                    DecimalCase{"trailing_blank", u"3 ", std::nullopt},
                    DecimalCase{"hexadecimal", u"$A", std::nullopt},
                    DecimalCase{"letters", u"three", std::nullopt},
                    DecimalCase{"other_digits", u"\u0663", std::nullopt}),
    [](const testing::TestParamInfo<DecimalCase>& info) { return std::string(info.param.name); });

// A calibration box holding a text: the value it reads as (not clamped) and what leaving it
// shows.
struct LeavingCase {
    const char* name;
    std::u16string text;
    // The lower limit, 0, when the text cannot be read.
    int value;
    std::u16string afterLeaving;
};

class CalibrationText : public testing::TestWithParam<LeavingCase> {};

TEST_P(CalibrationText, ReadsWithoutClampingAndIsBroughtWithinTheLimitsOnLeaving) {
    const LeavingCase& row = GetParam();
    EXPECT_EQ(CalibrationRules.ValueOf(row.text), row.value);
    // TextOnLeaving returns a text only when the box has to change, so an empty result stands for
    // the text already there.
    EXPECT_EQ(CalibrationRules.TextOnLeaving(row.text).value_or(row.text), row.afterLeaving);
    // Nothing to change when the text stays.
    EXPECT_EQ(CalibrationRules.TextOnLeaving(row.text).has_value(), row.afterLeaving != row.text);
}

// Only a readable number outside the limits is rewritten: "007" reads as 7 and becomes "5", while
// "03" is within them and keeps its zero. An unreadable text such as "abc" counts as 0 but stays
// in the box as typed.
INSTANTIATE_TEST_SUITE_P(
    Texts, CalibrationText,
    testing::Values(LeavingCase{"within", u"4", 4, u"4"}, LeavingCase{"lower_limit", u"0", 0, u"0"},
                    LeavingCase{"upper_limit", u"5", 5, u"5"}, LeavingCase{"above", u"9", 9, u"5"},
                    LeavingCase{"far_above", u"2147483647", INT_MAX, u"5"},
                    LeavingCase{"below", u"-1", -1, u"0"},
                    LeavingCase{"far_below", u"-2147483648", INT_MIN, u"0"},
                    LeavingCase{"leading_zeros_within", u"03", 3, u"03"},
                    LeavingCase{"leading_zeros_above", u"007", 7, u"5"},
                    LeavingCase{"plus_sign", u"+4", 4, u"+4"},
                    LeavingCase{"minus_zero", u"-0", 0, u"-0"}, LeavingCase{"empty", u"", 0, u""},
                    LeavingCase{"lone_minus", u"-", 0, u"-"},
                    LeavingCase{"decimal_separator", u".", 0, u"."},
                    LeavingCase{"fraction", u"2.5", 0, u"2.5"},
                    LeavingCase{"too_large_to_convert", u"99999999999", 0, u"99999999999"},
                    LeavingCase{"pasted_letters", u"abc", 0, u"abc"}),
    [](const testing::TestParamInfo<LeavingCase>& info) { return std::string(info.param.name); });

// Presses of one arrow from a text, and what the box shows after each.
struct StepCase {
    const char* name;
    std::u16string start;
    // 1 for the up arrow, -1 for the down arrow.
    int direction;
    // Its length is also the number of presses made.
    std::vector<std::u16string> shown;
};

class CalibrationSteps : public testing::TestWithParam<StepCase> {};

TEST_P(CalibrationSteps, StepFromWhateverTheTextReadsAsAndStopAtTheLimits) {
    const StepCase& row = GetParam();
    std::u16string text = row.start;
    std::vector<std::u16string> seen;
    for (std::size_t i = 0; i < row.shown.size(); ++i) {
        // Each press starts from the text the last one left, as in a real box, so a run shows both
        // the way to a limit and the stop at it.
        text = CalibrationRules.TextAfterSteps(text, row.direction);
        seen.push_back(text);
    }
    EXPECT_EQ(seen, row.shown);
}

// The step is taken before the limits apply: from "9" down is 8, brought to 5, and only the next
// press gives 4. Unreadable text steps from 0, so an empty box goes up to 1. At INT_MAX and
// INT_MIN the step must not overflow the int on its way to the limit.
INSTANTIATE_TEST_SUITE_P(
    Presses, CalibrationSteps,
    testing::Values(StepCase{"up", u"3", 1, {u"4", u"5", u"5"}},
                    StepCase{"down", u"2", -1, {u"1", u"0", u"0"}},
                    StepCase{"up_from_above", u"9", 1, {u"5", u"5"}},
                    StepCase{"down_from_above", u"9", -1, {u"5", u"4"}},
                    StepCase{"up_from_below", u"-3", 1, {u"0", u"1"}},
                    StepCase{"up_from_empty", u"", 1, {u"1", u"2"}},
                    StepCase{"down_from_letters", u"x", -1, {u"0"}},
                    StepCase{"up_from_the_largest", u"2147483647", 1, {u"5"}},
                    StepCase{"down_from_the_smallest", u"-2147483648", -1, {u"0"}}),
    [](const testing::TestParamInfo<StepCase>& info) { return std::string(info.param.name); });

TEST(SpinEditLimits, EqualLimitsMeanNoneAndReversedLimitsStillHold) {
    // Two equal limits switch the limits off, but the limit still serves as the value of
    // unreadable text, 7 here.
    const SpinEditRules unlimited(7, 7, 10);
    EXPECT_EQ(unlimited.CheckValue(-50), -50);
    // A step of 10 would reach 2147483650, beyond an int, so the result stops at INT_MAX even
    // without limits.
    EXPECT_EQ(unlimited.TextAfterSteps(u"2147483640", 1), u"2147483647");
    EXPECT_EQ(unlimited.TextOnLeaving(u"99"), std::nullopt);
    EXPECT_EQ(unlimited.ValueOf(u"x"), 7);
    // The larger limit comes first. std::clamp given 5 as low and 0 as high would be undefined, so
    // the rules have to cope with the order themselves.
    const SpinEditRules reversed(5, 0, 1);
    EXPECT_EQ(reversed.CheckValue(9), 5);
    EXPECT_EQ(reversed.CheckValue(-1), 0);
    EXPECT_EQ(reversed.TextOf(3), u"3");
}

struct TypedCase {
    const char* name;
    // A whole code point, so a character beyond 16 bits arrives as one value and not as two
    // surrogates.
    char32_t character;
    // Comes from the caller, as it differs between locales; only the separator given is let in.
    std::u16string decimalSeparator;
    bool accepted;
};

class TypedCharacter : public testing::TestWithParam<TypedCase> {};

TEST_P(TypedCharacter, OnlyDigitsSignsTheDecimalSeparatorAndEditingKeysGetIn) {
    const TypedCase& row = GetParam();
    EXPECT_EQ(IsAcceptedCharacter(row.character, row.decimalSeparator), row.accepted);
}

// Backspace, paste (0x16, Ctrl+V) and delete reach the filter as control characters and must pass,
// or editing would stop working; Enter does not pass. The filter judges one character without the
// text around it, so it lets in a separator or a second sign that DecimalValue then refuses to
// read. U+1D7D8 is a mathematical zero and is refused like the Arabic digit.
INSTANTIATE_TEST_SUITE_P(
    Characters, TypedCharacter,
    testing::Values(TypedCase{"zero", U'0', u".", true}, TypedCase{"nine", U'9', u".", true},
                    TypedCase{"plus", U'+', u".", true}, TypedCase{"minus", U'-', u".", true},
                    TypedCase{"full_stop_separator", U'.', u".", true},
                    TypedCase{"comma_separator", U',', u",", true},
                    TypedCase{"full_stop_where_comma_separates", U'.', u",", false},
                    TypedCase{"comma_where_full_stop_separates", U',', u".", false},
                    TypedCase{"backspace", U'\b', u".", true},
                    TypedCase{"paste", U'\x16', u".", true},
                    TypedCase{"delete", U'\x7F', u".", true},
                    TypedCase{"enter", U'\r', u".", false}, TypedCase{"letter", U'a', u".", false},
                    TypedCase{"blank", U' ', u".", false}, TypedCase{"star", U'*', u".", false},
                    TypedCase{"equals", U'=', u".", false},
                    TypedCase{"accented", U'\u00E9', u".", false},
                    TypedCase{"arabic_digit", U'\u0663', u".", false},
                    TypedCase{"beyond_16_bits", U'\U0001D7D8', u".", false}),
    [](const testing::TestParamInfo<TypedCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::ui
