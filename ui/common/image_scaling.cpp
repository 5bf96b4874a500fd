#include "image_scaling.h"

#include <cstdint>

namespace kestrova::ui {

int ImagePixelAt(int boxPixel, int boxSize, int imageSize) {
    // The box pixel's centre, boxPixel + 1/2, in image pixels; in integers, as twice each side.
    return static_cast<int>((2 * std::int64_t{boxPixel} + 1) * imageSize /
                            (2 * std::int64_t{boxSize}));
}

} // namespace kestrova::ui
