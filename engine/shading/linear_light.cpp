/*
 * Converts 8-bit colours to linear light and back, and linear light to OKLab and back. ToLinear
 * and FromLinear share one set of tables, built on first use and constant afterwards, so std::pow
 * runs just while they are built. FromLinear clamps light outside 0 to 1, whereas OklabToLinear
 * can return such light; InsideSrgb tells the two cases apart.
 */
#include "shading/linear_light.h"

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>

namespace kestrova {

namespace {

// The sRGB curve: a straight line near black, a power above it.
double DecodeComponent(double encoded) {
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

struct Tables {
    std::array<double, 256> linear{};
    // threshold[k]: the least light that rounds to k + 1 or more.
    std::array<double, 255> threshold{};
    // The component that the light (i / CoarseSteps) rounds to, a start for the exact search.
    static constexpr int CoarseSteps = 4096;
    std::array<std::uint8_t, CoarseSteps + 1> coarse{};

    Tables() {
        for (int k = 0; k < 256; ++k)
            linear[k] = DecodeComponent(k / 255.0);
        for (int k = 0; k < 255; ++k)
            threshold[k] = DecodeComponent((k + 0.5) / 255.0);
        // Light and thresholds both rise, so component only moves up and one pass fills the table.
        // The thresholds must be ready before this.
        int component = 0;
        for (int i = 0; i <= CoarseSteps; ++i) {
            const double light = static_cast<double>(i) / CoarseSteps;
            while (component < 255 && light >= threshold[component])
                ++component;
            coarse[i] = static_cast<std::uint8_t>(component);
        }
    }

    std::uint8_t Encode(double light) const {
        // Written as a negation so that NaN also gives 0 and does not reach the index below.
        if (!(light > 0.0))
            return 0;
        if (light >= 1.0)
            return 255;
        // The index is rounded down, so the start is at or below the answer and the search need
        // only go up. Light 0.5 starts at coarse[2048], which is 188, and stays there.
        int component = coarse[static_cast<int>(light * CoarseSteps)];
        while (component < 255 && light >= threshold[component])
            ++component;
        return static_cast<std::uint8_t>(component);
    }
};

const Tables& TheTables() {
    static const Tables tables;
    return tables;
}

// Slack for InsideSrgb, so that rounding in the conversions does not put a colour on the edge of
// the range outside it.
constexpr double Tolerance = 1e-9;

// The cube root of x >= 0: a first guess from the exponent bits, good to a few per cent, then two
// steps of Halley's method, each of which cubes the relative error. Several times faster than
// std::cbrt, which every shade of the OKLab shading needs three times.
double CubeRoot(double x) {
    // Negative sums, possible for light outside sRGB, become 0 too, so such colours may not
    // survive a trip through OKLab and back.
    if (x <= 0.0)
        return 0.0;
    // Dividing the bits by 3 divides the exponent by 3, but its bias as well; the constant puts
    // back the missing two thirds of the bias.
    const auto bits = std::bit_cast<std::uint64_t>(x) / 3 + 0x2A9F7893782DA1CEull;
    double y = std::bit_cast<double>(bits);
    for (int i = 0; i < 2; ++i) {
        const double y3 = y * y * y;
        // At the exact root y3 equals x and the factor is 3x / 3x = 1, so a good value stays put.
        y *= (y3 + 2 * x) / (2 * y3 + x);
    }
    return y;
}

} // namespace

LinearRgb ToLinear(ColorValue color) {
    const Tables& tables = TheTables();
    return {tables.linear[RedOf(color)], tables.linear[GreenOf(color)],
            tables.linear[BlueOf(color)]};
}

ColorValue FromLinear(const LinearRgb& light) {
    const Tables& tables = TheTables();
    return MakeColor(tables.Encode(light.r), tables.Encode(light.g), tables.Encode(light.b));
}

// Mixes the light into three sums, takes their cube roots and mixes those again. White has sums of
// about 1, which gives L near 1 and a and b near 0.
Oklab LinearToOklab(const LinearRgb& light) {
    const double l =
        CubeRoot(0.4122214708 * light.r + 0.5363325363 * light.g + 0.0514459929 * light.b);
    const double m =
        CubeRoot(0.2119034982 * light.r + 0.6806995451 * light.g + 0.1073969566 * light.b);
    const double s =
        CubeRoot(0.0883024619 * light.r + 0.2817188376 * light.g + 0.6299787005 * light.b);
    return {0.2104542553 * l + 0.7936177850 * m - 0.0040720468 * s,
            1.9779984951 * l - 2.4285922050 * m + 0.4505937099 * s,
            0.0259040371 * l + 0.7827717662 * m - 0.8086757660 * s};
}

// The L of LinearToOklab without the work for a and b; the weights in both must stay the same.
double OklabLightness(const LinearRgb& light) {
    return 0.2104542553 *
               CubeRoot(0.4122214708 * light.r + 0.5363325363 * light.g + 0.0514459929 * light.b) +
           0.7936177850 *
               CubeRoot(0.2119034982 * light.r + 0.6806995451 * light.g + 0.1073969566 * light.b) -
           0.0040720468 *
               CubeRoot(0.0883024619 * light.r + 0.2817188376 * light.g + 0.6299787005 * light.b);
}

// Undoes LinearToOklab in reverse order. Cubing keeps the sign, so the result can be negative or
// above 1.
LinearRgb OklabToLinear(const Oklab& colour) {
    const double l = colour.L + 0.3963377774 * colour.a + 0.2158037573 * colour.b;
    const double m = colour.L - 0.1055613458 * colour.a - 0.0638541728 * colour.b;
    const double s = colour.L - 0.0894841775 * colour.a - 1.2914855480 * colour.b;
    const double l3 = l * l * l;
    const double m3 = m * m * m;
    const double s3 = s * s * s;
    return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
            -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
            -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
}

// NaN fails the comparisons and counts as outside.
bool InsideSrgb(const LinearRgb& light) {
    return light.r >= -Tolerance && light.r <= 1 + Tolerance && light.g >= -Tolerance &&
           light.g <= 1 + Tolerance && light.b >= -Tolerance && light.b <= 1 + Tolerance;
}

} // namespace kestrova
