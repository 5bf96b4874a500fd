#include "image_scaling.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrova::ui {
namespace {

struct ScalingCase {
    const char* name;
    int boxSize;
    int imageSize;
    // The image pixel each box pixel shows, from the first.
    std::vector<int> shown;
};

class ImagePixelsAcrossABox : public testing::TestWithParam<ScalingCase> {};

TEST_P(ImagePixelsAcrossABox, AreTheNearestToEachBoxPixelsCentre) {
    const ScalingCase& scaling = GetParam();
    std::vector<int> shown;
    for (int pixel = 0; pixel < scaling.boxSize; ++pixel)
        shown.push_back(ImagePixelAt(pixel, scaling.boxSize, scaling.imageSize));
    EXPECT_EQ(shown, scaling.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Ratios, ImagePixelsAcrossABox,
    testing::Values(ScalingCase{"same_size", 4, 4, {0, 1, 2, 3}},
                    ScalingCase{"twice_whole_pixels", 8, 4, {0, 0, 1, 1, 2, 2, 3, 3}},
                    ScalingCase{"three_times_whole_pixels", 6, 2, {0, 0, 0, 1, 1, 1}},
                    ScalingCase{"one_and_a_half", 6, 4, {0, 1, 1, 2, 3, 3}},
                    ScalingCase{"one_and_a_quarter", 5, 4, {0, 1, 2, 2, 3}},
                    ScalingCase{"smaller_box", 2, 4, {1, 3}}),
    [](const testing::TestParamInfo<ScalingCase>& info) { return std::string(info.param.name); });

// At every text size from 100 % to 400 %, along the image's width and height, each image pixel
// shows, in order, as a run of the same width, give or take one pixel.
TEST(ImagePixelAt, ShowsEveryImagePixelInOrderAsRunsOfNearlyEqualWidth) {
    for (const int imageSize : {256, 64})
        for (int dpi = 96; dpi <= 384; ++dpi) {
            const int boxSize = imageSize * dpi / 96;
            std::vector<int> runs(static_cast<std::size_t>(imageSize), 0);
            int previous = 0;
            for (int pixel = 0; pixel < boxSize; ++pixel) {
                const int shown = ImagePixelAt(pixel, boxSize, imageSize);
                ASSERT_TRUE(shown == previous || shown == previous + 1)
                    << "pixel " << pixel << " of " << boxSize << " shows " << shown;
                ++runs[static_cast<std::size_t>(shown)];
                previous = shown;
            }
            const int narrowest = boxSize / imageSize;
            for (const int run : runs)
                ASSERT_TRUE(run == narrowest || run == narrowest + 1)
                    << "a run of " << run << " at " << dpi << " dpi, size " << imageSize;
        }
}

} // namespace
} // namespace kestrova::ui
