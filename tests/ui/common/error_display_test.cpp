/*
 * Checks the full stop added to error messages, which depends only on the last character: one with
 * a code above that of the full stop gets it, any other ends the text as it is. Each message runs
 * through the UTF-16 and the UTF-8 overload, which must agree.
 */
#include "error_display.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova::ui {
namespace {

struct FullStopCase {
    const char* name;
    std::u16string message;
    std::u16string shown;
};

class FullStopRule : public testing::TestWithParam<FullStopCase> {};

// The same texts in UTF-16 and in UTF-8, where a character beyond ASCII takes several bytes.
std::string Utf8(std::u16string_view text) {
    std::string bytes;
    // Goes unit by unit and writes at most two bytes, so it holds for texts up to U+07FF without
    // surrogates. U+00E9 becomes 0xC3 0xA9.
    for (const char16_t unit : text) {
        if (unit < 0x80) {
            bytes += static_cast<char>(unit);
        } else {
            bytes += static_cast<char>(0xC0 | (unit >> 6));
            bytes += static_cast<char>(0x80 | (unit & 0x3F));
        }
    }
    return bytes;
}

TEST_P(FullStopRule, AddsAFullStopOnlyAfterACharacterBeyondIt) {
    const FullStopCase& row = GetParam();
    EXPECT_EQ(ErrorDisplayText(std::u16string_view(row.message)), row.shown);
    // A text ending in U+00E0 ends here in the byte 0xA0, which is negative as a signed char and
    // would then wrongly compare as below the full stop.
    EXPECT_EQ(ErrorDisplayText(std::string_view(Utf8(row.message))), Utf8(row.shown));
}

// The full stop is 0x2E. The slash, 0x2F, is just beyond it and gets one, while the hyphen, 0x2D,
// does not. So "Why?" becomes "Why?." but "Stop!" stays, and an empty message stays empty.
INSTANTIATE_TEST_SUITE_P(
    Messages, FullStopRule,
    testing::Values(
        FullStopCase{"empty", u"", u""}, FullStopCase{"letter", u"Disk full", u"Disk full."},
        FullStopCase{"digit", u"Error 5", u"Error 5."},
        FullStopCase{"colon", u"Reason:", u"Reason:."},
        FullStopCase{"question_mark", u"Why?", u"Why?."},
        FullStopCase{"slash", u"Path/", u"Path/."},
        FullStopCase{"closing_bracket", u"List]", u"List]."},
        FullStopCase{"accented_letter", u"D\u00E9j\u00E0 vu", u"D\u00E9j\u00E0 vu."},
        FullStopCase{"ends_accented", u"D\u00E9j\u00E0", u"D\u00E9j\u00E0."},
        FullStopCase{"full_stop", u"Done.", u"Done."},
        FullStopCase{"blank", u"Trailing ", u"Trailing "},
        FullStopCase{"comma", u"Comma,", u"Comma,"}, FullStopCase{"hyphen", u"Hyphen-", u"Hyphen-"},
        FullStopCase{"closing_parenthesis", u"(Aside)", u"(Aside)"},
        FullStopCase{"exclamation_mark", u"Stop!", u"Stop!"},
        FullStopCase{"quote", u"Said \"no\"", u"Said \"no\""}, FullStopCase{"plus", u"C+", u"C+"},
        FullStopCase{"line_break", u"Line\n", u"Line\n"}),
    [](const testing::TestParamInfo<FullStopCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::ui
