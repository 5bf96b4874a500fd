#pragma once

#include "palette/color_value.h"

#include <optional>
#include <string_view>

namespace kestrova {

enum class ShadingModel {
    Linear, // every component moved by the same amount: the shading the image has always had
    Oklab,  // the lightness of Linear, the hue and chroma of the base colour
};

// "linear", "oklab"; nothing for any other name.
std::optional<ShadingModel> ShadingModelNamed(std::string_view name);
std::string_view ShadingModelName(ShadingModel model);

// How the shades of a column are made beyond the two calibrations. The default is the plain
// linear shading, drawn exactly as it always was.
struct ShadingStyle {
    ShadingModel model = ShadingModel::Linear;
    // Oklab only: degrees the OKLab hue has turned at row 63; row 0 turns as far the other way,
    // the rows between in proportion to their distance from the base row.
    double hueShift = 0;
    // The dark rows blend toward this colour instead of darkening, reaching it at row 0 with a
    // dark calibration of 5: in linear light with Linear, in OKLab with Oklab.
    std::optional<ColorValue> fade;
};

constexpr bool IsPlainLinear(const ShadingStyle& style) {
    return style.model == ShadingModel::Linear && !style.fade;
}

} // namespace kestrova
