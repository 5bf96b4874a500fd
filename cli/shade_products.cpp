/*
 * Makes one palette's image first and derives everything else from it: the table if asked for,
 * then the preview and the quality, which are taken from the table when there is one and from the
 * image otherwise.
 */
#include "shade_products.h"

#include "shading/styled_shading.h"

namespace kestrova::cli {

ShadeProducts MakeShadeProducts(const Palette& palette, const ShadeOptions& options,
                                std::span<const LandCell> land, const ShadeWanted& wanted) {
    ShadeProducts made;
    GenerateShading(palette, options.darkCalibration, options.lightCalibration,
                    options.styles.style, made.image, [] {});
    if (options.writeTable) {
        TableOptions tableOptions = options.table;
        // The ramps come from the styles and replace whatever candidates options.table holds.
        tableOptions.columnCandidates = options.styles.rampCandidates;
        made.table = MakeShadeTable(made.image, palette, tableOptions);
    }
    if (wanted.preview)
        made.preview =
            made.table ? DrawPreview(land, *made.table, palette) : DrawPreview(land, made.image);
    if (wanted.quality)
        made.quality =
            made.table ? MeasureTable(made.image, palette, *made.table) : MeasureImage(made.image);
    // The cost compares two tables that differ only in their column candidates, so a second one is
    // made without them.
    if (wanted.rampCost && made.table && !options.styles.rampCandidates.empty()) {
        TableOptions free = options.table;
        free.columnCandidates.clear();
        made.rampCost = MeasureRampCost(made.image, palette,
                                        MakeShadeTable(made.image, palette, free), *made.table);
    }
    return made;
}

} // namespace kestrova::cli
