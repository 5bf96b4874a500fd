#pragma once

// Colours as hexadecimal text, the long way round that the shading's reference goes.

#include "palette/color_value.h"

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

} // namespace kestrova
