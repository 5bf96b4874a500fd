#pragma once

// How the image fills its box when the screen's text size makes the box larger than the image:
// each pixel of the box shows the image pixel under its centre (nearest neighbour). Where the box
// is a whole multiple of the image, every image pixel becomes an equal square of whole pixels;
// otherwise some are a pixel wider or taller than others. No colour is ever blended.

#include <optional>

namespace kestrova::ui {

// The image pixel, along one axis, that box pixel boxPixel shows, for a box of boxSize pixels
// (at least 1) and an image of imageSize.
int ImagePixelAt(int boxPixel, int boxSize, int imageSize);

// Where a picture is drawn in an area of the workbench: centred, whole pixels a cell when the
// area holds it at least once over, else the largest size of the same shape.
struct PictureArea {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    friend bool operator==(const PictureArea&, const PictureArea&) = default;
};
PictureArea PictureAreaIn(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight);

// The picture's pixel under point (x, y) of the area, drawn at place; nothing off the picture.
struct PicturePixel {
    int x = 0;
    int y = 0;
    friend bool operator==(const PicturePixel&, const PicturePixel&) = default;
};
std::optional<PicturePixel> PicturePixelUnder(const PictureArea& place, int pictureWidth,
                                              int pictureHeight, int x, int y);

} // namespace kestrova::ui
