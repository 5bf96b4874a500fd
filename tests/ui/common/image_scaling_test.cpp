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

struct AreaCase {
    const char* name;
    int areaWidth;
    int areaHeight;
    PictureArea expected;
};

class PictureInAnArea : public testing::TestWithParam<AreaCase> {};

// A 256 x 64 picture: whole pixels a cell where the area holds it once over, centred; else the
// largest size of its shape.
TEST_P(PictureInAnArea, IsCentredAtWholePixelsWhereTheAreaAllows) {
    const AreaCase& area = GetParam();
    EXPECT_EQ(PictureAreaIn(area.areaWidth, area.areaHeight, 256, 64), area.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Areas, PictureInAnArea,
    testing::Values(AreaCase{"exact", 256, 64, {0, 0, 256, 64}},
                    AreaCase{"twice_with_room_left", 600, 140, {44, 6, 512, 128}},
                    AreaCase{"held_by_its_height", 1000, 130, {244, 1, 512, 128}},
                    AreaCase{"narrower_than_the_picture", 128, 200, {0, 84, 128, 32}},
                    AreaCase{"lower_than_the_picture", 400, 40, {120, 0, 160, 40}},
                    AreaCase{"empty", 0, 50, {0, 0, 0, 0}}),
    [](const testing::TestParamInfo<AreaCase>& info) { return std::string(info.param.name); });

TEST(PicturePixelUnder, NamesTheCellDrawnUnderThePointAndNothingBesideIt) {
    const PictureArea place = PictureAreaIn(600, 140, 256, 64); // 2 pixels a cell at (44, 6)
    EXPECT_EQ(PicturePixelUnder(place, 256, 64, 44, 6), (PicturePixel{0, 0}));
    EXPECT_EQ(PicturePixelUnder(place, 256, 64, 44 + 2 * 200 + 1, 6 + 2 * 63 + 1),
              (PicturePixel{200, 63}));
    EXPECT_EQ(PicturePixelUnder(place, 256, 64, 43, 6), std::nullopt);
    EXPECT_EQ(PicturePixelUnder(place, 256, 64, 44 + 512, 10), std::nullopt);
    EXPECT_EQ(PicturePixelUnder(place, 256, 64, 100, 6 + 128), std::nullopt);
    // Not whole pixels: the cell is the one drawn there, nearest to the pixel's centre.
    const PictureArea small = PictureAreaIn(128, 32, 256, 64);
    EXPECT_EQ(PicturePixelUnder(small, 256, 64, 10, 3), (PicturePixel{21, 7}));
}

} // namespace
} // namespace kestrova::ui
