/*
 * Places a picture in an area and maps points of the area back to picture pixels.
 * PicturePixelUnder takes the rectangle PictureAreaIn returns and has ImagePixelAt convert each
 * axis.
 */
#include "image_scaling.h"

#include <algorithm>
#include <cstdint>

namespace kestrova::ui {

// A box of 3 over an image of 2 shows pixels 2/6 = 0, 6/6 = 1 and 10/6 = 1.
int ImagePixelAt(int boxPixel, int boxSize, int imageSize) {
    // The box pixel's centre, boxPixel + 1/2, in image pixels; in integers, as twice each side.
    return static_cast<int>((2 * std::int64_t{boxPixel} + 1) * imageSize /
                            (2 * std::int64_t{boxSize}));
}

PictureArea PictureAreaIn(int areaWidth, int areaHeight, int pictureWidth, int pictureHeight) {
    if (areaWidth <= 0 || areaHeight <= 0 || pictureWidth <= 0 || pictureHeight <= 0)
        return {};
    const int whole = std::min(areaWidth / pictureWidth, areaHeight / pictureHeight);
    int width = pictureWidth * whole;
    int height = pictureHeight * whole;
    // The picture exceeds the area in at least one direction. For 256 by 64 in 128 by 100,
    // byHeight is 400, too wide, so it becomes 128 by 32 at (0, 34).
    if (whole < 1) {
        // The full height where the width that gives fits, else the full width.
        const auto byHeight =
            static_cast<int>(std::int64_t{areaHeight} * pictureWidth / pictureHeight);
        if (byHeight <= areaWidth) {
            width = byHeight;
            height = areaHeight;
        } else {
            width = areaWidth;
            height = static_cast<int>(std::int64_t{areaWidth} * pictureHeight / pictureWidth);
        }
    }
    return {(areaWidth - width) / 2, (areaHeight - height) / 2, width, height};
}

std::optional<PicturePixel> PicturePixelUnder(const PictureArea& place, int pictureWidth,
                                              int pictureHeight, int x, int y) {
    // The right and bottom edges are exclusive, which keeps the results inside the picture; an
    // empty place is refused first, as ImagePixelAt would divide by zero.
    if (place.width <= 0 || place.height <= 0 || x < place.left || y < place.top ||
        x >= place.left + place.width || y >= place.top + place.height)
        return std::nullopt;
    return PicturePixel{ImagePixelAt(x - place.left, place.width, pictureWidth),
                        ImagePixelAt(y - place.top, place.height, pictureHeight)};
}

} // namespace kestrova::ui
