#pragma once

// Colours in linear light and in OKLab, both ways, for shades worked out in them. Fast enough for
// every pixel of an image: the sRGB transfer function both ways goes through tables.

#include "colour/colour_difference.h"
#include "palette/color_value.h"

namespace kestrova {

struct LinearRgb {
    double r, g, b; // 0 to 1 inside the sRGB gamut
};

// Red, green and blue through the standard sRGB transfer function; the fourth byte is ignored.
LinearRgb ToLinear(ColorValue color);

// The nearest 0..255 component to each, rounded in sRGB, as the transfer function would round it.
// Values a little outside 0..1 (rounding) are held to the nearer end.
ColorValue FromLinear(const LinearRgb& light);

Oklab LinearToOklab(const LinearRgb& light);
LinearRgb OklabToLinear(const Oklab& colour);
// LinearToOklab(light).L alone.
double OklabLightness(const LinearRgb& light);

// Whether every component lies within 0..1, give or take a rounding error of the conversions.
bool InsideSrgb(const LinearRgb& light);

} // namespace kestrova
