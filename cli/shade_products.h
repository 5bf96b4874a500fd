#pragma once

// What one palette's shading makes: the image, the table when asked, the preview of the land
// and how close the table came. The command line writes these; the window's workbench shows them.

#include "shade_options.h"
#include "shading/land_preview.h"
#include "shading/shading_image.h"
#include "tables/ramp_cost.h"
#include "tables/shade_table.h"
#include "tables/table_quality.h"

#include <optional>
#include <span>

namespace kestrova::cli {

// What to work out beyond the image and the table.
struct ShadeWanted {
    bool preview = false;
    bool quality = false; // the report's numbers and the heat map
    bool rampCost = false;
};

struct ShadeProducts {
    ShadingImage image;
    std::optional<ShadeTable> table; // with options.writeTable
    std::optional<PreviewImage> preview;
    std::optional<TableQuality> quality;
    // With ramps kept apart in a table, and the cost asked for.
    std::optional<RampCost> rampCost;
};

// land: the preview's land; unused without a preview.
ShadeProducts MakeShadeProducts(const Palette& palette, const ShadeOptions& options,
                                std::span<const LandCell> land, const ShadeWanted& wanted);

} // namespace kestrova::cli
