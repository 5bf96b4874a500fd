#include "colour/colour_difference.h"
#include "shading/linear_light.h"
#include "shading/styled_shading.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <ostream>
#include <string>

namespace kestrova {
namespace {

// A colour whose components need not be whole, 0 to 255 each.
struct Components {
    double r, g, b;
};

double Decode(double component) {
    const double encoded = std::clamp(component, 0.0, 255.0) / 255;
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

Oklab LabOf(const Components& c) {
    return LinearToOklab({Decode(c.r), Decode(c.g), Decode(c.b)});
}

Components ComponentsOf(ColorValue color) {
    return {double(RedOf(color)), double(GreenOf(color)), double(BlueOf(color))};
}

// Whole colours through the reference conversion, apart from the engine's own.
Oklab LabOf(ColorValue color) {
    return SrgbToOklab(color);
}

double Lightness(const Oklab& lab) {
    return lab.L;
}
double Chroma(const Oklab& lab) {
    return std::hypot(lab.a, lab.b);
}
double Hue(const Oklab& lab) {
    return std::atan2(lab.b, lab.a) * 180 / std::numbers::pi;
}

// The difference of two angles in degrees, -180 to 180.
double Turn(double from, double to) {
    return std::remainder(to - from, 360.0);
}

// How far a measure can be from its value at a colour for any colour that rounds to it: the most
// it moves at the corners of the half-step box around the colour, with a little to spare.
double RoundingSpread(ColorValue color, const std::function<double(const Oklab&)>& measure,
                      bool isAngle = false) {
    const Components centre = ComponentsOf(color);
    const double at = measure(LabOf(centre));
    double spread = 0;
    for (int corner = 0; corner < 8; ++corner) {
        const double moved = measure(LabOf(Components{centre.r + (corner & 1 ? 0.5 : -0.5),
                                                      centre.g + (corner & 2 ? 0.5 : -0.5),
                                                      centre.b + (corner & 4 ? 0.5 : -0.5)}));
        spread = std::max(spread, std::abs(isAngle ? Turn(at, moved) : moved - at));
    }
    return spread * 1.25 + 1e-9;
}

bool TouchesTheGamutsEdge(ColorValue color) {
    for (const std::uint8_t c : {RedOf(color), GreenOf(color), BlueOf(color)})
        if (c <= 1 || c >= 254)
            return true;
    return false;
}

// Colours on the surface of the sRGB cube, once around the hue circle: one component 0, one
// 255, the third anywhere; the most saturated sRGB has, where narrowing chroma matters most.
Palette SaturatedPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i) {
        const int segment = i * 6 / 256;
        const auto rising = static_cast<std::uint8_t>(i * 6 % 256);
        const auto falling = static_cast<std::uint8_t>(255 - rising);
        switch (segment) {
        case 0:
            palette[i] = MakeColor(255, rising, 0);
            break;
        case 1:
            palette[i] = MakeColor(falling, 255, 0);
            break;
        case 2:
            palette[i] = MakeColor(0, 255, rising);
            break;
        case 3:
            palette[i] = MakeColor(0, falling, 255);
            break;
        case 4:
            palette[i] = MakeColor(rising, 0, 255);
            break;
        default:
            palette[i] = MakeColor(255, 0, falling);
            break;
        }
    }
    return palette;
}

// The hue turn a row is meant to have: the full shift at rows 0 (backwards) and 63, and in
// proportion to the distance from the base row between.
double IntendedTurn(int y, double hueShift) {
    return y < 32 ? -hueShift * (32 - y) / 32 : hueShift * (y - 32) / 31;
}

struct OklabCase {
    const char* name;
    int dark;
    int light;
    double hueShift;
};

class OklabShading : public testing::TestWithParam<OklabCase> {};

// Each shade has the lightness of the linear shade of its cell and the hue of its column's colour
// turned by its row's share of the shift, to within what rounding to whole components allows;
// its chroma is the colour's, or as much as fits, at the edge of what sRGB can show.
TEST_P(OklabShading, KeepsLinearLightnessAndTheColoursHueAndNarrowsOnlyChroma) {
    const OklabCase& c = GetParam();
    const Palette palette = SaturatedPalette();
    ShadingImage linear;
    GenerateShading(palette, c.dark, c.light, linear, [] {});
    ShadingImage oklab;
    GenerateShading(palette, c.dark, c.light, {ShadingModel::Oklab, c.hueShift, {}}, oklab, [] {});
    for (int x = 0; x < ShadingImage::Width; ++x) {
        const Oklab base = LabOf(palette[x]);
        for (int y = 0; y < ShadingImage::Height; ++y) {
            const ColorValue shade = oklab.Pixel(x, y);
            const Oklab lab = LabOf(shade);
            SCOPED_TRACE(testing::Message() << "column " << x << " row " << y);
            if (y == ShadingImage::BaseRow) {
                ASSERT_EQ(shade, palette[x]);
                continue;
            }
            ASSERT_NEAR(lab.L, LabOf(linear.Pixel(x, y)).L, RoundingSpread(shade, Lightness));
            const double chromaSpread = RoundingSpread(shade, Chroma);
            ASSERT_LE(Chroma(lab), Chroma(base) + chromaSpread);
            if (Chroma(lab) < Chroma(base) - chromaSpread) {
                ASSERT_TRUE(TouchesTheGamutsEdge(shade)) << "chroma narrowed more than needed";
            }
            if (Chroma(lab) > chromaSpread) {
                ASSERT_NEAR(Turn(IntendedTurn(y, c.hueShift), Turn(Hue(base), Hue(lab))), 0,
                            RoundingSpread(shade, Hue, true));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Calibrations, OklabShading,
    testing::Values(OklabCase{"default_calibrations", 3, 3, 0}, OklabCase{"strongest", 5, 5, 0},
                    OklabCase{"dark_1_light_4", 1, 4, 0}, OklabCase{"none", 0, 0, 0},
                    OklabCase{"hue_shift_30", 3, 3, 30}, OklabCase{"hue_shift_minus_45", 5, 2, -45},
                    OklabCase{"hue_shift_180", 2, 2, 180}),
    [](const auto& info) { return std::string(info.param.name); });

struct FadeCase {
    const char* name;
    ShadingModel model;
    ColorValue fade;
    double hueShift;
};

class Fade : public testing::TestWithParam<FadeCase> {};

// The example palette's bands: water, beach, green, brown, rock and snow.
Palette BandsPalette() {
    Palette palette{};
    for (int x = 0; x < 256; ++x)
        palette[x] = MakeColor(std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(x * 7));
    return palette;
}

ShadingStyle StyleOf(const FadeCase& c) {
    return {c.model, c.hueShift, c.fade};
}

TEST_P(Fade, TopRowIsTheColourAtTheStrongestDarkCalibration) {
    const Palette palette = BandsPalette();
    ShadingImage image;
    GenerateShading(palette, 5, 3, StyleOf(GetParam()), image, [] {});
    for (int x = 0; x < ShadingImage::Width; ++x)
        ASSERT_EQ(image.Pixel(x, 0), GetParam().fade) << "column " << x;
}

// Row by row toward row 0 the shade comes nearer the fade colour, never back (give or take a
// rounding step), and the light rows are those of the same style without a fade.
TEST_P(Fade, DarkRowsComeNearerTheColourAndLightRowsStayAsTheyWere) {
    const Palette palette = BandsPalette();
    const Oklab fade = LabOf(GetParam().fade);
    ShadingStyle unfaded = StyleOf(GetParam());
    unfaded.fade.reset();
    for (int dark = 0; dark <= 5; ++dark) {
        ShadingImage image;
        GenerateShading(palette, dark, 4, StyleOf(GetParam()), image, [] {});
        ShadingImage without;
        GenerateShading(palette, dark, 4, unfaded, without, [] {});
        for (int x = 0; x < ShadingImage::Width; ++x) {
            SCOPED_TRACE(testing::Message() << "dark " << dark << " column " << x);
            double nearest = DeltaEOkSquared(LabOf(palette[x]), fade);
            for (int y = ShadingImage::BaseRow - 1; y >= 0; --y) {
                const double distance = std::sqrt(DeltaEOkSquared(LabOf(image.Pixel(x, y)), fade));
                ASSERT_LE(distance, std::sqrt(nearest) + 0.01) << "row " << y;
                nearest = std::min(nearest, distance * distance);
            }
            for (int y = ShadingImage::BaseRow + 1; y < ShadingImage::Height; ++y)
                ASSERT_EQ(image.Pixel(x, y), without.Pixel(x, y)) << "row " << y;
        }
    }
}

struct FadeShareCase {
    const char* name;
    ShadingModel model;
};

void PrintTo(const FadeShareCase& c, std::ostream* out) {
    *out << c.name;
}

class FadeShare : public testing::TestWithParam<FadeShareCase> {};

// From black toward white a dark row's lightness is how far it has faded: in linear light under
// the linear model, OKLab's L under the OKLab model. The row at distance s has gone dark·s/160 of
// the way, so only the top row at the strongest calibration reaches the colour itself.
TEST_P(FadeShare, DarkRowAtDistanceSHasGoneDarkTimesSOver160OfTheWay) {
    const ShadingStyle style{GetParam().model, 0, MakeColor(255, 255, 255)};
    const Palette black{};
    for (int dark = 0; dark <= 5; ++dark) {
        ShadingImage image;
        GenerateShading(black, dark, 3, style, image, [] {});
        for (int step = 1; step <= 32; ++step) {
            const ColorValue shade = image.Pixel(0, ShadingImage::BaseRow - step);
            const double wanted = std::min(1.0, dark * step / 160.0);
            SCOPED_TRACE(testing::Message() << "dark " << dark << " step " << step);
            if (GetParam().model == ShadingModel::Linear) {
                const double red = RedOf(shade);
                const double spread =
                    std::max(Decode(red + 0.5) - Decode(red), Decode(red) - Decode(red - 0.5));
                ASSERT_NEAR(Decode(red), wanted, spread * 1.25 + 1e-9);
            } else {
                ASSERT_NEAR(LabOf(shade).L, wanted, RoundingSpread(shade, Lightness));
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Models, FadeShare,
                         testing::Values(FadeShareCase{"linear", ShadingModel::Linear},
                                         FadeShareCase{"oklab", ShadingModel::Oklab}),
                         [](const auto& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(
    Styles, Fade,
    testing::Values(
        FadeCase{"linear_to_night_blue", ShadingModel::Linear, MakeColor(20, 24, 60), 0},
        FadeCase{"linear_to_fog", ShadingModel::Linear, MakeColor(200, 205, 210), 0},
        FadeCase{"oklab_to_night_blue", ShadingModel::Oklab, MakeColor(20, 24, 60), 0},
        FadeCase{"oklab_to_black", ShadingModel::Oklab, MakeColor(0, 0, 0), 0},
        FadeCase{"oklab_to_fog_with_hue_shift", ShadingModel::Oklab, MakeColor(200, 205, 210), 25}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
