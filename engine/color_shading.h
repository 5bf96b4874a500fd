#pragma once

#include "color_value.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kestrova {

// Thrown by HexToInt for text that is not one to eight hexadecimal digits.
class ConversionError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Six upper-case hex digits: red, green, blue; byte 3 is ignored.
std::string ColorToHex(ColorValue color);

// One to eight hex digits of either case, nothing else; eight digits from 80000000 wrap negative.
std::int32_t HexToInt(std::string_view text);

// "#RRGGBB" or "RRGGBB"; anything that does not convert gives 0.
ColorValue HexToColor(std::string_view text) noexcept;

namespace detail {
// Calibrations are meant to be 0..5, but any value must still land inside 0..255, so the
// arithmetic is done wide and clamped at both ends.
constexpr std::uint8_t ShiftComponent(std::uint8_t component, std::int64_t delta) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(component + delta, 0, 255));
}

constexpr ColorValue ShiftColor(ColorValue color, std::int64_t delta) {
    return MakeColor(ShiftComponent(RedOf(color), delta), ShiftComponent(GreenOf(color), delta),
                     ShiftComponent(BlueOf(color), delta));
}
} // namespace detail

// Each component becomes max(0, c - calibration * step); byte 3 of the result is 0.
constexpr ColorValue DarkShade(ColorValue color, std::uint8_t step, int calibration) {
    return detail::ShiftColor(color, -std::int64_t{calibration} * step);
}

// Each component becomes min(255, c + calibration * step); byte 3 of the result is 0.
constexpr ColorValue LightShade(ColorValue color, std::uint8_t step, int calibration) {
    return detail::ShiftColor(color, std::int64_t{calibration} * step);
}

} // namespace kestrova
