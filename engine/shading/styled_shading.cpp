#include "shading/styled_shading.h"

#include "shading/linear_light.h"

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

// How far a colour lies outside 0..1 (negative inside, positive outside), and how fast that
// changes along a chroma line.
struct Excess {
    double value;
    double slope;
    LinearRgb light;
};

// The colours from the grey of a lightness (k = 0) out along a hue to a given chroma (k = 1),
// in linear light. Each component is a cubic in k.
class ChromaLine {
  public:
    explicit ChromaLine(const Oklab& colour)
        : lightness_(colour.L), l_(0.3963377774 * colour.a + 0.2158037573 * colour.b),
          m_(-0.1055613458 * colour.a - 0.0638541728 * colour.b),
          s_(-0.0894841775 * colour.a - 1.2914855480 * colour.b) {}

    Excess At(double k) const {
        const double l = lightness_ + k * l_;
        const double m = lightness_ + k * m_;
        const double s = lightness_ + k * s_;
        const double l3 = l * l * l;
        const double m3 = m * m * m;
        const double s3 = s * s * s;
        const double dl = 3 * l * l * l_;
        const double dm = 3 * m * m * m_;
        const double ds = 3 * s * s * s_;
        Excess excess{-2, 0, {}};
        LinearRgb& light = excess.light;
        light.r = 4.0767416621 * l3 - 3.3077115913 * m3 + 0.2309699292 * s3;
        Consider(excess, light.r, 4.0767416621 * dl - 3.3077115913 * dm + 0.2309699292 * ds);
        light.g = -1.2684380046 * l3 + 2.6097574011 * m3 - 0.3413193965 * s3;
        Consider(excess, light.g, -1.2684380046 * dl + 2.6097574011 * dm - 0.3413193965 * ds);
        light.b = -0.0041960863 * l3 - 0.7034186147 * m3 + 1.7076147010 * s3;
        Consider(excess, light.b, -0.0041960863 * dl - 0.7034186147 * dm + 1.7076147010 * ds);
        return excess;
    }

  private:
    // Keeps the larger of the excess so far and this component's, below 0 or above 1.
    static void Consider(Excess& excess, double value, double slope) {
        if (value - 1 > excess.value) {
            excess.value = value - 1;
            excess.slope = slope;
        }
        if (-value > excess.value) {
            excess.value = -value;
            excess.slope = -slope;
        }
    }

    double lightness_, l_, m_, s_;
};

// Close enough to the gamut's edge, in linear light: far below what one step of a component
// shows (1/255 of sRGB is at least 3e-4 of linear light).
constexpr double EdgeTolerance = 1e-6;

ColorValue IntoSrgb(const Oklab& colour) {
    return FromLinear(IntoSrgbLight(colour));
}

} // namespace

LinearRgb IntoSrgbLight(const Oklab& colour) {
    if (colour.L <= 0.0)
        return {0, 0, 0};
    if (colour.L >= 1.0)
        return {1, 1, 1};
    const ChromaLine line(colour);
    Excess at = line.At(1.0);
    if (at.value <= 1e-9)
        return at.light;
    // The grey (k = 0) is inside. Newton's method on the component that is farthest out finds
    // the edge in a few steps; a step leaving the bracket halves it instead.
    const double grey = colour.L * colour.L * colour.L;
    LinearRgb insideLight{grey, grey, grey};
    double inside = 0.0;
    double outside = 1.0;
    double k = 1.0;
    for (int i = 0; i < 60 && outside - inside > 1e-9; ++i) {
        double next = at.slope != 0 ? k - at.value / at.slope : inside;
        if (!(next > inside && next < outside))
            next = (inside + outside) / 2;
        k = next;
        at = line.At(k);
        if (at.value > 0) {
            outside = k;
            continue;
        }
        inside = k;
        insideLight = at.light;
        if (at.value >= -EdgeTolerance)
            break;
    }
    return insideLight;
}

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
