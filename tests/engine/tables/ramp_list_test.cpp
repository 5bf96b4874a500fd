/*
 * Feeds hand-written ramp lists to the parser and compares the outcome with what each text must
 * give. Accepted texts are checked index by index and refused ones by their exact message, and the
 * last test turns a parsed list into one candidate set per palette column. An accepted list
 * carries an empty error, and a refused one carries no ramps.
 */
#include "tables/ramp_list.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

struct GoodList {
    const char* name;
    const char* text;
    std::vector<std::pair<int, int>> ramps; // first and last index of each
};

class ParseRampListAccepts : public testing::TestWithParam<GoodList> {};

TEST_P(ParseRampListAccepts, GivesEachRampItsIndices) {
    const RampList list = ParseRampList(GetParam().text);
    ASSERT_EQ(list.error, "");
    // Must stop the test on a mismatch, because the loop below indexes the expected ramps by the
    // parser's count.
    ASSERT_EQ(list.ramps.size(), GetParam().ramps.size());
    for (std::size_t r = 0; r < list.ramps.size(); ++r) {
        const auto [first, last] = GetParam().ramps[r];
        // Going over all 256 indices also catches a stray bit outside the range, not just a
        // missing one inside it.
        for (int i = 0; i < 256; ++i)
            EXPECT_EQ(list.ramps[r].test(std::size_t(i)), i >= first && i <= last)
                << "ramp " << r << " index " << i;
    }
}

// A lone number is a ramp length, so "100" gives 100, 100 and the 56 indices left over. Beside a
// comma, a single number is an index: the 5 in "5,100-103" is a ramp of one.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseRampListAccepts,
    testing::Values(GoodList{"every_64", "64", {{0, 63}, {64, 127}, {128, 191}, {192, 255}}},
                    GoodList{"every_100_last_shorter", "100", {{0, 99}, {100, 199}, {200, 255}}},
                    GoodList{"whole_palette", "256", {{0, 255}}},
                    GoodList{"ranges", "0-15,16-31,32-63", {{0, 15}, {16, 31}, {32, 63}}},
                    GoodList{"single_index_and_gap", "5,100-103", {{5, 5}, {100, 103}}}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadList {
    const char* name;
    const char* text;
    const char* error;
};

class ParseRampListRefuses : public testing::TestWithParam<BadList> {};

TEST_P(ParseRampListRefuses, SaysWhatAndWhere) {
    const RampList list = ParseRampList(GetParam().text);
    EXPECT_TRUE(list.ramps.empty());
    EXPECT_EQ(list.error, GetParam().error);
}

// Characters count from 1. In "0-15,16-300" the 300 starts at character 9, while a backwards range
// is reported where its first index starts. "0-15," has five characters, so the missing index is
// reported at 6, one past the end.
INSTANTIATE_TEST_SUITE_P(
    Lists, ParseRampListRefuses,
    testing::Values(
        BadList{"empty", "", "the list is empty"},
        BadList{"size_zero", "0", "a ramp of 0 indices is not 1 to 256 long"},
        BadList{"size_too_large", "257", "a ramp of 257 indices is not 1 to 256 long"},
        BadList{"index_too_large", "0-15,16-300", "index 300 at character 9 is outside 0..255"},
        BadList{"backwards", "0-15,31-16", "range 31-16 at character 6 runs backwards"},
        BadList{"overlap", "0-15,10-20", "index 10 at character 6 is already in a ramp"},
        BadList{"trailing_comma", "0-15,", "expected an index at character 6"},
        BadList{"negative", "-5,6", "expected an index at character 1"},
        BadList{"open_range", "0-", "expected an index at character 3"},
        BadList{"letter", "0-15;16", "unexpected ';' at character 5"}),
    [](const auto& info) { return std::string(info.param.name); });

// Columns 7 and 40 lie in a ramp, 40 being the last index of its own; 20 lies in the gap between
// the two ramps and 255 behind both.
TEST(RampCandidates, AColumnTakesItsRampOrEveryIndexOutsideAllRamps) {
    const auto candidates = RampCandidates(ParseRampList("0-15,32-40"));
    ASSERT_EQ(candidates.size(), 256u);
    EXPECT_EQ(candidates[7], ParseRampList("0-15").ramps[0]);
    EXPECT_EQ(candidates[40], ParseRampList("32-40").ramps[0]);
    EXPECT_TRUE(candidates[20].all());
    EXPECT_TRUE(candidates[255].all());
}

} // namespace
} // namespace kestrova
