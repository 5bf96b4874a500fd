/*
 * Converts shading models to and from their names by exact, case-sensitive comparison, so a
 * returned name parses back to its model.
 */
#include "shading/shading_style.h"

namespace kestrova {

std::optional<ShadingModel> ShadingModelNamed(std::string_view name) {
    if (name == "linear")
        return ShadingModel::Linear;
    if (name == "oklab")
        return ShadingModel::Oklab;
    return std::nullopt;
}

std::string_view ShadingModelName(ShadingModel model) {
    return model == ShadingModel::Oklab ? "oklab" : "linear";
}

} // namespace kestrova
