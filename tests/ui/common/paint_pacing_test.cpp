/*
 * Checks the timing of repaints in two steps: a screen's refresh rate gives the length of a frame
 * in whole milliseconds, and that length with the time since the last paint gives the wait before
 * the next one.
 */
#include "paint_pacing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace kestrova::ui {
namespace {

struct RateCase {
    const char* name;
    double refreshRate;
    int interval;
};

class FrameIntervalOf : public testing::TestWithParam<RateCase> {};

TEST_P(FrameIntervalOf, IsTheRoundedFrameTimeWithin24To240Hz) {
    EXPECT_EQ(FrameInterval(GetParam().refreshRate), GetParam().interval);
}

// The interval is 1000 divided by the rate, rounded: 1000 / 144 = 6.94 gives 7. Rates outside 24
// to 240 are brought to the nearer limit, infinity included. Zero, negative and not-a-number rates
// are no usable answer and count as 60 Hz, giving 17.
INSTANTIATE_TEST_SUITE_P(
    Rates, FrameIntervalOf,
    testing::Values(RateCase{"hz_60", 60.0, 17}, RateCase{"hz_59_94", 59.94, 17},
                    RateCase{"hz_144", 144.0, 7}, RateCase{"hz_24", 24.0, 42},
                    RateCase{"below_24", 10.0, 42}, RateCase{"hz_240", 240.0, 4},
                    RateCase{"above_240", 1000.0, 4}, RateCase{"unknown_zero", 0.0, 17},
                    RateCase{"negative", -60.0, 17},
                    RateCase{"not_a_number", std::numeric_limits<double>::quiet_NaN(), 17},
                    RateCase{"infinite", std::numeric_limits<double>::infinity(), 4}),
    [](const testing::TestParamInfo<RateCase>& info) { return std::string(info.param.name); });

struct DelayCase {
    const char* name;
    // Empty when nothing has been painted yet, which is not the same as 0, a paint in this very
    // millisecond.
    std::optional<std::int64_t> sinceLastPaint;
    std::int64_t delay;
};

class PaintDelayAfter : public testing::TestWithParam<DelayCase> {};

TEST_P(PaintDelayAfter, PaintsAtOnceOnlyOnceAFrameHasPassed) {
    // With a frame of 17, 5 milliseconds after a paint leave 12 to wait; from 17 on the wait is 0
    // and never negative.
    EXPECT_EQ(PaintDelay(GetParam().sinceLastPaint, 17), GetParam().delay);
}

INSTANTIATE_TEST_SUITE_P(
    Times, PaintDelayAfter,
    testing::Values(DelayCase{"nothing_painted_yet", std::nullopt, 0},
                    DelayCase{"just_painted", 0, 17}, DelayCase{"within_the_frame", 5, 12},
                    DelayCase{"last_millisecond", 16, 1}, DelayCase{"a_frame_later", 17, 0},
                    DelayCase{"long_after", 5000, 0}),
    [](const testing::TestParamInfo<DelayCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::ui
