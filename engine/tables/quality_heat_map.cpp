#include "tables/quality_heat_map.h"

#include <algorithm>
#include <cmath>

namespace kestrova {

namespace {

// One component of the scale: 0 up to its third, then rising to 255 over the next third.
std::uint8_t Ramp(double position, int third) {
    const double level = std::clamp(3 * position - third, 0.0, 1.0);
    return static_cast<std::uint8_t>(std::lround(255 * level));
}

} // namespace

ColorValue HeatColour(double deltaEOk) {
    const double position = std::clamp(deltaEOk / HeatMapFullScale, 0.0, 1.0);
    return MakeColor(Ramp(position, 0), Ramp(position, 1), Ramp(position, 2));
}

ShadingImage HeatMap(const TableQuality& quality) {
    ShadingImage map;
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x)
            map.SetPixel(
                x, y,
                HeatColour(
                    quality.deltaEOkOfCell[static_cast<std::size_t>(y) * ShadingImage::Width +
                                           static_cast<std::size_t>(x)]));
    }
    return map;
}

} // namespace kestrova
