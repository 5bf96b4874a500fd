#pragma once

// The values of the options that choose how shades are made and shown.

#include "palette/color_value.h"
#include "shading/land_preview.h"

#include <optional>
#include <string_view>

namespace kestrova::cli {

// A number of degrees from -180 to 180, whole or with decimals.
std::optional<double> ParseHueShift(std::string_view text);

// "#RRGGBB" or "RRGGBB", hexadecimal digits of either case.
std::optional<ColorValue> ParseColourText(std::string_view text);

// "FIRST-LAST" (either may be the larger) or one index, each 0..255.
std::optional<ColumnRange> ParseColumnRange(std::string_view text);

} // namespace kestrova::cli
