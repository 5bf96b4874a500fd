#pragma once

// Colours of the palette seen as people see them: OKLab and CIELAB coordinates of sRGB colours and
// the distances measured in them.

#include "palette/color_value.h"

#include <cstdint>

namespace kestrova {

struct Oklab {
    double L, a, b; // L from 0 (black) to 1 (white)
};

struct Cielab {
    double L, a, b; // D65 white (0.95047, 1.0, 1.08883); L from 0 to 100
};

// The standard sRGB transfer function: a 0..255 component to linear light from 0 to 1.
double SrgbToLinear(std::uint8_t component);

// Only red, green and blue count; the fourth byte of a palette entry is not a colour.
Oklab SrgbToOklab(ColorValue color);
Cielab SrgbToCielab(ColorValue color);

// The same of a colour in linear light, 0 to 1 each: for colours between the 0..255 steps. The
// two above are these of their components' linear light.
Oklab LinearLightToOklab(double r, double g, double b);
Cielab LinearLightToCielab(double r, double g, double b);

// Euclidean distance in OKLab.
double DeltaEOk(const Oklab& x, const Oklab& y);

// The square of DeltaEOk, summed in the order L, a, b. Ordering by it orders by DeltaEOk without
// the rounding of a square root, which can make two different distances look equal.
inline double DeltaEOkSquared(const Oklab& x, const Oklab& y) {
    const double dL = x.L - y.L;
    const double da = x.a - y.a;
    const double db = x.b - y.b;
    return dL * dL + da * da + db * db;
}

// CIEDE2000 with kL = kC = kH = 1. Never negative, never NaN.
double Ciede2000(const Cielab& x, const Cielab& y);

// A lower bound of the square of Ciede2000(x, y), but for rounding (at most about 1e-10), at a
// fraction of its cost: no angle is worked out. CIEDE2000^2 = (dL'/SL)^2 + y^2 + z^2 + RT y z with
// y = dC'/SC and z = dH'/SH; this takes SL, SH and |RT| at their largest.
double Ciede2000BoundSquared(const Cielab& x, const Cielab& y);

} // namespace kestrova
