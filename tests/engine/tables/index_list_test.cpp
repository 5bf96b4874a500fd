/*
 * Checks how ParseIndexList turns text such as "0,224-255" into a set of palette indices. Lists it
 * accepts must give an empty error and exactly the expected set; lists it refuses must give the
 * exact message and an empty set. Both groups are tables of cases run through one parameterised
 * test each, so a new case is a new row.
 */
#include "tables/index_list.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

namespace kestrova {
namespace {

// Ranges [from, to] written out as a set.
std::bitset<256> Set(std::initializer_list<std::pair<int, int>> ranges) {
    // Both ends are included, so a single index is written {7, 7}. A pair that runs backwards adds
    // nothing, and an index past 255 makes bitset::set throw.
    std::bitset<256> set;
    for (const auto& [from, to] : ranges)
        for (int i = from; i <= to; ++i)
            set.set(static_cast<std::size_t>(i));
    return set;
}

// The name becomes part of the test's name, so it must be unique in its table and hold only
// letters, digits and underscores.
struct GoodList {
    const char* name;
    const char* text;
    std::bitset<256> indices;
};

class ParseIndexListAccepts : public testing::TestWithParam<GoodList> {};

TEST_P(ParseIndexListAccepts, TheIndicesItNames) {
    const IndexList list = ParseIndexList(GetParam().text);
    EXPECT_EQ(list.error, "");
    EXPECT_EQ(list.indices, GetParam().indices);
}

// Leading zeros do not mean octal: "0255" is 255, where octal would give 173.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseIndexListAccepts,
    testing::Values(GoodList{"OneIndex", "7", Set({{7, 7}})}, GoodList{"Zero", "0", Set({{0, 0}})},
                    GoodList{"Last", "255", Set({{255, 255}})},
                    GoodList{"IndexAndRange", "0,224-255", Set({{0, 0}, {224, 255}})},
                    GoodList{"WholeRange", "0-255", ~std::bitset<256>{}},
                    GoodList{"OneWideRange", "9-9", Set({{9, 9}})},
                    GoodList{"Overlapping", "10-20,15-30,12", Set({{10, 30}})},
                    GoodList{"LeadingZeros", "007,0255", Set({{7, 7}, {255, 255}})},
                    GoodList{"Blanks", " 1 , 3 - 5\t", Set({{1, 1}, {3, 5}})}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadList {
    const char* name;
    // A std::string, since one case holds a zero byte: as a C string it would end there and read
    // as the valid list "4".
    std::string text;
    const char* error;
};

class ParseIndexListRefuses : public testing::TestWithParam<BadList> {};

TEST_P(ParseIndexListRefuses, SayingWhatAndWhere) {
    const IndexList list = ParseIndexList(GetParam().text);
    EXPECT_EQ(list.error, GetParam().error);
    // Nothing read before the mistake may remain: "0,300" must not leave index 0 set.
    EXPECT_TRUE(list.indices.none());
}

// Characters are counted from 1, and a missing index at the end is reported one past the text:
// "1," gives character 3. An index too large is quoted as written, zeros included, even with
// twenty digits, which no 64-bit integer holds.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseIndexListRefuses,
    testing::Values(
        BadList{"Empty", "", "the list is empty"}, BadList{"OnlyBlanks", "  ", "the list is empty"},
        BadList{"TooLarge", "0,300", "index 300 at character 3 is outside 0..255"},
        BadList{"TooLargeEndOfRange", "250-256", "index 256 at character 5 is outside 0..255"},
        BadList{"OnePastTheLast", "256", "index 256 at character 1 is outside 0..255"},
        BadList{"OnePastTheLastWithZeros", "00256", "index 00256 at character 1 is outside 0..255"},
        BadList{"ManyDigits", "99999999999999999999",
                "index 99999999999999999999 at character 1 is outside 0..255"},
        BadList{"Negative", "-1", "expected an index at character 1, found '-'"},
        BadList{"Backwards", "1,20-10", "range 20-10 at character 3 runs backwards"},
        BadList{"TrailingComma", "1,", "expected an index at character 3, found the end"},
        BadList{"DoubleComma", "1,,2", "expected an index at character 3, found ','"},
        BadList{"OpenRange", "5-", "expected an index at character 3, found the end"},
        BadList{"Word", "all", "expected an index at character 1, found 'a'"},
        BadList{"Semicolon", "1;2", "expected a comma or a dash at character 2, found ';'"},
        BadList{"BlankBetweenNumbers", "1 2",
                "expected a comma or a dash at character 3, found '2'"},
        BadList{"ControlCharacter", std::string("4\0", 2),
                "expected a comma or a dash at character 2, found byte 0x00"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
