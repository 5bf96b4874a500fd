#pragma once

#include "palette/color_value.h"

#include <algorithm>
#include <cstdint>

namespace kestrova {

// The calibrations a user chooses from, dark and light alike, and the one each starts at.
inline constexpr int MinCalibration = 0;
inline constexpr int MaxCalibration = 5;
inline constexpr int DefaultCalibration = 3;

namespace detail {
// Calibrations are meant to be MinCalibration..MaxCalibration, but any value must still land
// inside 0..255. Beyond +-255 a
// calibration moves every component to the same limit at any step, so it is narrowed first and
// the arithmetic stays in plain ints.
constexpr int Delta(int calibration, std::uint8_t step) {
    return std::clamp(calibration, -255, 255) * step;
}

constexpr std::uint8_t ShiftComponent(std::uint8_t component, int delta) {
    return static_cast<std::uint8_t>(std::clamp(component + delta, 0, 255));
}

constexpr ColorValue ShiftColor(ColorValue color, int delta) {
    return MakeColor(ShiftComponent(RedOf(color), delta), ShiftComponent(GreenOf(color), delta),
                     ShiftComponent(BlueOf(color), delta));
}
} // namespace detail

// Each component becomes max(0, c - calibration * step); byte 3 of the result is 0.
constexpr ColorValue DarkShade(ColorValue color, std::uint8_t step, int calibration) {
    return detail::ShiftColor(color, -detail::Delta(calibration, step));
}

// Each component becomes min(255, c + calibration * step); byte 3 of the result is 0.
constexpr ColorValue LightShade(ColorValue color, std::uint8_t step, int calibration) {
    return detail::ShiftColor(color, detail::Delta(calibration, step));
}

} // namespace kestrova
