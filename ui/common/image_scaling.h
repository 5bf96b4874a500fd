#pragma once

// How the image fills its box when the screen's text size makes the box larger than the image:
// each pixel of the box shows the image pixel under its centre (nearest neighbour). Where the box
// is a whole multiple of the image, every image pixel becomes an equal square of whole pixels;
// otherwise some are a pixel wider or taller than others. No colour is ever blended.

namespace kestrova::ui {

// The image pixel, along one axis, that box pixel boxPixel shows, for a box of boxSize pixels
// (at least 1) and an image of imageSize.
int ImagePixelAt(int boxPixel, int boxSize, int imageSize);

} // namespace kestrova::ui
