#include "colour/colour_difference.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace kestrova {

namespace {

// Each of the 256 component values once, so a conversion costs no power function.
const std::array<double, 256>& LinearTable() {
    static const std::array<double, 256> table = [] {
        std::array<double, 256> values{};
        for (int c = 0; c < 256; ++c) {
            const double v = c / 255.0;
            values[c] = v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        }
        return values;
    }();
    return table;
}

struct LinearRgb {
    double r, g, b;
};

LinearRgb LinearOf(ColorValue color) {
    const auto& linear = LinearTable();
    return {linear[RedOf(color)], linear[GreenOf(color)], linear[BlueOf(color)]};
}

// CIELAB's companding of a tristimulus value relative to the white.
double LabF(double t) {
    constexpr double delta = 6.0 / 29.0;
    return t > delta * delta * delta ? std::cbrt(t) : t / (3 * delta * delta) + 4.0 / 29.0;
}

double Degrees(double radians) {
    return radians * (180.0 / std::numbers::pi);
}

double Radians(double degrees) {
    return degrees * (std::numbers::pi / 180.0);
}

// The hue angle in degrees, 0 up to 360; 0 for a colour without chroma.
double HueDegrees(double b, double a) {
    if (a == 0 && b == 0)
        return 0;
    const double h = Degrees(std::atan2(b, a));
    return h < 0 ? h + 360 : h;
}

// The cosines and sines of the fixed angles in CIEDE2000's hue weighting, to double precision.
constexpr double Cos30 = std::numbers::sqrt3 / 2;
constexpr double Sin30 = 0.5;
constexpr double Cos6 = 0.99452189536827333692;
constexpr double Sin6 = 0.10452846326765347140;
constexpr double Cos63 = 0.45399049973954679156;
constexpr double Sin63 = 0.89100652418836786236;

double Pow7(double x) {
    const double x2 = x * x;
    return x2 * x2 * x2 * x;
}

constexpr double Pow25To7 = 6103515625.0;

// What CIEDE2000 measures hue and chroma on: a' = (1 + G) a and C' = |(a', b)| of both colours.
struct Primed {
    double a1, a2, c1, c2;
};

Primed PrimedOf(const Cielab& x, const Cielab& y) {
    const double c1 = std::sqrt(x.a * x.a + x.b * x.b);
    const double c2 = std::sqrt(y.a * y.a + y.b * y.b);
    const double cMean7 = Pow7((c1 + c2) / 2);
    const double g = 0.5 * (1 - std::sqrt(cMean7 / (cMean7 + Pow25To7)));
    const double a1 = (1 + g) * x.a;
    const double a2 = (1 + g) * y.a;
    return {a1, a2, std::sqrt(a1 * a1 + x.b * x.b), std::sqrt(a2 * a2 + y.b * y.b)};
}

// SL for the mean lightness.
double LightnessWeight(double lMean) {
    const double lOff2 = (lMean - 50) * (lMean - 50);
    return 1 + 0.015 * lOff2 / std::sqrt(20 + lOff2);
}

// RC for the mean C'.
double RotationWeight(double cMeanP) {
    const double cMeanP7 = Pow7(cMeanP);
    return 2 * std::sqrt(cMeanP7 / (cMeanP7 + Pow25To7));
}

} // namespace

double SrgbToLinear(std::uint8_t component) {
    return LinearTable()[component];
}

Oklab SrgbToOklab(ColorValue color) {
    const LinearRgb c = LinearOf(color);
    return LinearLightToOklab(c.r, c.g, c.b);
}

Cielab SrgbToCielab(ColorValue color) {
    const LinearRgb c = LinearOf(color);
    return LinearLightToCielab(c.r, c.g, c.b);
}

Oklab LinearLightToOklab(double r, double g, double b) {
    const LinearRgb c{r, g, b};
    const double l = std::cbrt(0.4122214708 * c.r + 0.5363325363 * c.g + 0.0514459929 * c.b);
    const double m = std::cbrt(0.2119034982 * c.r + 0.6806995451 * c.g + 0.1073969566 * c.b);
    const double s = std::cbrt(0.0883024619 * c.r + 0.2817188376 * c.g + 0.6299787005 * c.b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

Cielab LinearLightToCielab(double r, double g, double b) {
    const LinearRgb c{r, g, b};
    const double x = 0.4124564 * c.r + 0.3575761 * c.g + 0.1804375 * c.b;
    const double y = 0.2126729 * c.r + 0.7151522 * c.g + 0.0721750 * c.b;
    const double z = 0.0193339 * c.r + 0.1191920 * c.g + 0.9503041 * c.b;
    const double fx = LabF(x / 0.95047);
    const double fy = LabF(y / 1.0);
    const double fz = LabF(z / 1.08883);
    return {116 * fy - 16, 500 * (fx - fy), 200 * (fy - fz)};
}

double DeltaEOk(const Oklab& x, const Oklab& y) {
    return std::sqrt(DeltaEOkSquared(x, y));
}

double Ciede2000(const Cielab& x, const Cielab& y) {
    const auto [a1, a2, c1p, c2p] = PrimedOf(x, y);
    const double h1p = HueDegrees(x.b, a1);
    const double h2p = HueDegrees(y.b, a2);

    const double dLp = y.L - x.L;
    const double dCp = c2p - c1p;
    const bool achromatic = c1p * c2p == 0;
    double dhp = h2p - h1p;
    if (achromatic)
        dhp = 0;
    else if (dhp > 180)
        dhp -= 360;
    else if (dhp < -180)
        dhp += 360;
    const double dHp = 2 * std::sqrt(c1p * c2p) * std::sin(Radians(dhp / 2));

    const double lMean = (x.L + y.L) / 2;
    const double cMeanP = (c1p + c2p) / 2;
    double hMean = h1p + h2p;
    if (!achromatic) {
        if (std::abs(h1p - h2p) <= 180)
            hMean /= 2;
        else if (hMean < 360)
            hMean = (hMean + 360) / 2;
        else
            hMean = (hMean - 360) / 2;
    }
    // 1 - 0.17 cos(h - 30) + 0.24 cos 2h + 0.32 cos(3h + 6) - 0.20 cos(4h - 63), the multiples
    // of h worked out from its cosine and sine: two calls instead of four.
    const double cos1 = std::cos(Radians(hMean));
    const double sin1 = std::sin(Radians(hMean));
    const double cos2 = cos1 * cos1 - sin1 * sin1;
    const double sin2 = 2 * sin1 * cos1;
    const double cos3 = cos2 * cos1 - sin2 * sin1;
    const double sin3 = sin2 * cos1 + cos2 * sin1;
    const double cos4 = cos2 * cos2 - sin2 * sin2;
    const double sin4 = 2 * sin2 * cos2;
    const double t = 1 - 0.17 * (cos1 * Cos30 + sin1 * Sin30) + 0.24 * cos2 +
                     0.32 * (cos3 * Cos6 - sin3 * Sin6) - 0.20 * (cos4 * Cos63 + sin4 * Sin63);
    const double hueOff = (hMean - 275) / 25;
    const double dTheta = 30 * std::exp(-hueOff * hueOff);
    const double rC = RotationWeight(cMeanP);
    const double sL = LightnessWeight(lMean);
    const double sC = 1 + 0.045 * cMeanP;
    const double sH = 1 + 0.015 * cMeanP * t;
    const double rT = -std::sin(Radians(2 * dTheta)) * rC;

    const double lightness = dLp / sL;
    const double chroma = dCp / sC;
    const double hue = dHp / sH;
    // Mathematically never below zero (|rT| <= 2); rounding must not make a NaN of it.
    const double sum = lightness * lightness + chroma * chroma + hue * hue + rT * chroma * hue;
    return std::sqrt(std::max(sum, 0.0));
}

double Ciede2000BoundSquared(const Cielab& x, const Cielab& y) {
    const auto [a1, a2, c1p, c2p] = PrimedOf(x, y);
    // SL <= 1 + 0.015 |mean L - 50|.
    const double lightness = (y.L - x.L) / (1 + 0.015 * std::abs((x.L + y.L) / 2 - 50));
    const double dCp = c2p - c1p;
    // dC'^2 + dH'^2 is the squared distance of (a', b); rounding may take the rest below zero.
    const double da = a2 - a1;
    const double db = y.b - x.b;
    const double dHp2 = std::max(da * da + db * db - dCp * dCp, 0.0);
    const double cMeanP = (c1p + c2p) / 2;
    const double chroma = dCp / (1 + 0.045 * cMeanP);
    // T never exceeds 1.5725, so SH never exceeds this.
    const double mostSh = 1 + 0.015 * 1.58 * cMeanP;
    // |RT| <= 2 sin 60 deg takes at most sin 60 deg of y^2 + z^2 away. With both hues from 0 to
    // 180 degrees (b >= 0) the mean hue is too, at least 95 degrees from the 275 where RT lives:
    // there |RT| < 1.2e-6.
    const double kept = x.b >= 0 && y.b >= 0 ? 1 - 1e-6 : 0.1339;
    return lightness * lightness + kept * (chroma * chroma + dHp2 / (mostSh * mostSh));
}

} // namespace kestrova
