#include "styled_shading.h"

#include "linear_light.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kestrova {

namespace {

// How far toward the fade colour the dark row at distance step has gone.
double FadeAmount(int darkCalibration, int step) {
    return std::clamp(darkCalibration * step / 160.0, 0.0, 1.0);
}

LinearRgb Blend(const LinearRgb& from, const LinearRgb& to, double t) {
    return {from.r + (to.r - from.r) * t, from.g + (to.g - from.g) * t,
            from.b + (to.b - from.b) * t};
}

Oklab Blend(const Oklab& from, const Oklab& to, double t) {
    return {from.L + (to.L - from.L) * t, from.a + (to.a - from.a) * t,
            from.b + (to.b - from.b) * t};
}

// The colours from the grey of a lightness (k = 0) out along a hue to a given chroma (k = 1),
// in linear light. Each component is a cubic in k.
class ChromaLine {
  public:
    explicit ChromaLine(const Oklab& colour)
        : lightness_(colour.L), l_(0.3963377774 * colour.a + 0.2158037573 * colour.b),
          m_(-0.1055613458 * colour.a - 0.0638541728 * colour.b),
          s_(-0.0894841775 * colour.a - 1.2914855480 * colour.b) {}

    LinearRgb At(double k) const {
        const double l = lightness_ + k * l_;
        const double m = lightness_ + k * m_;
        const double s = lightness_ + k * s_;
        const double l3 = l * l * l;
        const double m3 = m * m * m;
        const double s3 = s * s * s;
        return {4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3,
                -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3,
                -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3};
    }

    // How far a colour lies outside 0..1: negative inside, positive outside.
    static double Excess(const LinearRgb& light) {
        const double red = std::max(light.r - 1, -light.r);
        const double green = std::max(light.g - 1, -light.g);
        const double blue = std::max(light.b - 1, -light.b);
        return std::max(red, std::max(green, blue));
    }

  private:
    double lightness_, l_, m_, s_;
};

// Close enough to the gamut's edge, in linear light: far below what one step of a component
// shows (1/255 of sRGB is at least 3e-4 of linear light).
constexpr double EdgeTolerance = 1e-6;

// The colour with its lightness and hue, and as much of its chroma as sRGB can show there: the
// chroma is narrowed rather than each component clipped, which would change hue and lightness.
ColorValue IntoSrgb(const Oklab& colour) {
    if (colour.L <= 0.0)
        return MakeColor(0, 0, 0);
    if (colour.L >= 1.0)
        return White;
    const ChromaLine line(colour);
    const LinearRgb whole = line.At(1.0);
    double outsideExcess = ChromaLine::Excess(whole);
    if (outsideExcess <= 1e-9)
        return FromLinear(whole);
    // The grey (k = 0) is inside. The edge is found by false position with the Illinois
    // correction, which keeps a bracket and closes it in a handful of steps.
    double inside = 0.0;
    LinearRgb insideLight = line.At(0.0);
    double insideExcess = ChromaLine::Excess(insideLight);
    double outside = 1.0;
    int lastSide = 0;
    for (int i = 0; i < 40 && outside - inside > 1e-9 && insideExcess < -EdgeTolerance; ++i) {
        const double k =
            inside + (outside - inside) * insideExcess / (insideExcess - outsideExcess);
        const LinearRgb light = line.At(k);
        const double excess = ChromaLine::Excess(light);
        if (excess <= 0) {
            inside = k;
            insideLight = light;
            insideExcess = excess;
            if (lastSide < 0)
                outsideExcess /= 2;
            lastSide = -1;
        } else {
            outside = k;
            outsideExcess = excess;
            if (lastSide > 0)
                insideExcess /= 2;
            lastSide = 1;
        }
    }
    return FromLinear(insideLight);
}

} // namespace

Rotation Rotation::Of(double degrees) {
    const double radians = degrees * std::numbers::pi / 180.0;
    return degrees == 0.0 ? Rotation{} : Rotation{std::cos(radians), std::sin(radians)};
}

ShadeRecipe::ShadeRecipe(const ShadingStyle& style, int darkCalibration, int lightCalibration)
    : style_(style), dark_(darkCalibration), light_(lightCalibration) {
    if (style.fade) {
        fadeLight_ = ToLinear(*style.fade);
        fadeLab_ = LinearToOklab(fadeLight_);
    }
    for (int step = 1; step <= DarkRowCount; ++step) {
        darkTurn_[step - 1] = Rotation::Of(-style.hueShift * step / DarkRowCount);
        fade_[step - 1] = FadeAmount(darkCalibration, step);
    }
    for (int step = 1; step <= LightRowCount; ++step)
        lightTurn_[step - 1] = Rotation::Of(style.hueShift * step / LightRowCount);
}

void ShadeRecipe::Dark(ColorValue base, std::span<ColorValue, DarkRowCount> shades) const {
    if (style_.model == ShadingModel::Linear) {
        const LinearRgb from = ToLinear(base);
        for (int y = 0; y < DarkRowCount; ++y) {
            const int step = DarkRowCount - y;
            shades[y] = style_.fade ? FromLinear(Blend(from, fadeLight_, fade_[step - 1]))
                                    : DarkShade(base, Step(step), dark_);
        }
        return;
    }
    const Oklab lab = LinearToOklab(ToLinear(base));
    for (int y = 0; y < DarkRowCount; ++y) {
        const int step = DarkRowCount - y;
        const Oklab turned = darkTurn_[step - 1].Apply(lab);
        shades[y] = style_.fade ? IntoSrgb(Blend(turned, fadeLab_, fade_[step - 1]))
                                : WithLightnessOf(turned, DarkShade(base, Step(step), dark_));
    }
}

void ShadeRecipe::Light(ColorValue base, std::span<ColorValue, LightRowCount> shades) const {
    if (style_.model == ShadingModel::Linear) {
        for (int row = 0; row < LightRowCount; ++row)
            shades[row] = LightShade(base, Step(row + 1), light_);
        return;
    }
    const Oklab lab = LinearToOklab(ToLinear(base));
    for (int row = 0; row < LightRowCount; ++row)
        shades[row] =
            WithLightnessOf(lightTurn_[row].Apply(lab), LightShade(base, Step(row + 1), light_));
}

ColorValue ShadeRecipe::WithLightnessOf(const Oklab& colour, ColorValue linearShade) {
    return IntoSrgb({OklabLightness(ToLinear(linearShade)), colour.a, colour.b});
}

} // namespace kestrova
