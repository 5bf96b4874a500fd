#pragma once

#include "shading/linear_light.h"
#include "shading/shading_image.h"
#include "shading/shading_style.h"

#include <cstdint>
#include <span>

namespace kestrova {

constexpr int DarkRowCount = ShadingImage::BaseRow;
constexpr int LightRowCount = ShadingImage::Height - ShadingImage::BaseRow - 1;

// A turn of the OKLab a-b plane.
struct Rotation {
    double cos = 1;
    double sin = 0;

    static Rotation Of(double degrees);
    Oklab Apply(const Oklab& colour) const {
        return {colour.L, colour.a * cos - colour.b * sin, colour.a * sin + colour.b * cos};
    }
};

// The colour with its lightness and hue, and as much of its chroma as sRGB can show there, in
// linear light: the chroma is narrowed rather than each component clipped, which would change
// hue and lightness.
LinearRgb IntoSrgbLight(const Oklab& colour);

// The shades of a style and two calibrations; what every column shares (each row's hue turn and
// fade) is worked out once.
class ShadeRecipe {
  public:
    ShadeRecipe(const ShadingStyle& style, int darkCalibration, int lightCalibration);

    // The dark shades of one colour, row 0 (farthest from the base row) first.
    void Dark(ColorValue base, std::span<ColorValue, DarkRowCount> shades) const;
    // The light shades of one colour, row 33 (nearest the base row) first.
    void Light(ColorValue base, std::span<ColorValue, LightRowCount> shades) const;

  private:
    static std::uint8_t Step(int step) { return static_cast<std::uint8_t>(step); }
    // The colour's hue and chroma at the OKLab lightness of the linear shade.
    static ColorValue WithLightnessOf(const Oklab& colour, ColorValue linearShade);

    ShadingStyle style_;
    int dark_;
    int light_;
    LinearRgb fadeLight_{};
    Oklab fadeLab_{};
    std::array<Rotation, DarkRowCount> darkTurn_{};
    std::array<double, DarkRowCount> fade_{};
    std::array<Rotation, LightRowCount> lightTurn_{};
};

// GenerateShading with a style: the same drawing order and one tick per pixel. The plain linear
// style draws through the plain generation itself.
template <class Tick>
void GenerateShading(const Palette& palette, int darkCalibration, int lightCalibration,
                     const ShadingStyle& style, ShadingImage& image, Tick&& tick) {
    if (IsPlainLinear(style)) {
        GenerateShading(palette, darkCalibration, lightCalibration, image, tick);
        return;
    }
    for (int x = 0; x < ShadingImage::Width; ++x) {
        image.SetPixel(x, ShadingImage::BaseRow, palette[x]);
        tick();
    }
    const ShadeRecipe recipe(style, darkCalibration, lightCalibration);
    std::array<ColorValue, DarkRowCount> dark{};
    for (int x = 0; x < ShadingImage::Width; ++x) {
        recipe.Dark(palette[x], dark);
        for (int y = 0; y < DarkRowCount; ++y) {
            image.SetPixel(x, y, dark[y]);
            tick();
        }
    }
    std::array<ColorValue, LightRowCount> light{};
    for (int x = 0; x < ShadingImage::Width; ++x) {
        recipe.Light(palette[x], light);
        for (int row = 0; row < LightRowCount; ++row) {
            image.SetPixel(x, ShadingImage::BaseRow + 1 + row, light[row]);
            tick();
        }
    }
}

} // namespace kestrova
