#pragma once

// The shades computed the long way, through the hex colour text, as a reference for the direct
// arithmetic that the engine uses.

#include "hex_text.h"
#include "palette/color_value.h"
#include "palette/palette.h"
#include "shading/color_shading.h"
#include "shading/shading_image.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace kestrova::reference {

inline ColorValue ShadeThroughText(ColorValue color, std::int32_t delta) {
    const std::string text = ColorToHex(color);
    const auto shifted = [&](std::size_t at) {
        const std::int32_t value = HexToInt(text.substr(at, 2)) + delta;
        return static_cast<std::uint8_t>(std::clamp(value, 0, 255));
    };
    return HexToColor(ColorToHex(MakeColor(shifted(0), shifted(2), shifted(4))));
}

inline ColorValue DarkShadeThroughText(ColorValue color, std::uint8_t step, int calibration) {
    return ShadeThroughText(color, -calibration * step);
}

inline ColorValue LightShadeThroughText(ColorValue color, std::uint8_t step, int calibration) {
    return ShadeThroughText(color, calibration * step);
}

// The whole image built with the text round trip, in the same drawing order.
inline void GenerateShadingThroughText(const Palette& palette, int darkCalibration,
                                       int lightCalibration, ShadingImage& image) {
    for (int x = 0; x < ShadingImage::Width; ++x)
        image.SetPixel(x, ShadingImage::BaseRow, palette[x]);
    for (int x = 0; x < ShadingImage::Width; ++x)
        for (int y = 0; y < ShadingImage::BaseRow; ++y)
            image.SetPixel(x, y,
                           DarkShadeThroughText(palette[x], static_cast<std::uint8_t>(32 - y),
                                                darkCalibration));
    for (int x = 0; x < ShadingImage::Width; ++x)
        for (int y = ShadingImage::BaseRow + 1; y < ShadingImage::Height; ++y)
            image.SetPixel(x, y,
                           LightShadeThroughText(palette[x], static_cast<std::uint8_t>(y - 32),
                                                 lightCalibration));
}

} // namespace kestrova::reference
