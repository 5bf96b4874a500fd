/*
 * Measures how far chosen palette colours lie from the wanted ones, and compares two sets of cells
 * against the same wanted colours. CompareEngineTable measures the other cells with
 * MeasureEngineTable and sets the result beside a measurement the caller has already made of the
 * table's own cells. Both stop measuring distances where the special rows begin.
 */
#include "tables/engine_quality.h"

#include "colour/colour_difference.h"

#include <algorithm>
#include <stdexcept>

namespace kestrova {

namespace {

constexpr std::size_t Columns = 256;

} // namespace

EngineQuality MeasureEngineTable(const EngineTable& table, const Palette& palette,
                                 std::span<const std::uint8_t> cells) {
    if (cells.size() != table.cells.size())
        throw std::invalid_argument("the tables differ in size");
    std::array<Oklab, 256> oklab{};
    std::array<Cielab, 256> cielab{};
    // Converted once for each palette entry, so the loop over the cells only looks them up.
    for (std::size_t i = 0; i < 256; ++i) {
        oklab[i] = SrgbToOklab(palette[i]);
        cielab[i] = SrgbToCielab(palette[i]);
    }
    EngineQuality quality;
    const std::size_t measured = static_cast<std::size_t>(table.specialRowsFrom) * Columns;
    quality.cells = static_cast<int>(measured);
    // Sized for every row, so the comparison can use one cell index for both tables.
    quality.deltaEOkOfCell.assign(cells.size(), 0.0);
    std::vector<double> ok(measured), e2000(measured);
    for (std::size_t cell = 0; cell < measured; ++cell) {
        const PreciseColour& wanted = table.wanted[cell];
        ok[cell] = DeltaEOk(PreciseToOklab(wanted), oklab[cells[cell]]);
        e2000[cell] = Ciede2000(PreciseToCielab(wanted), cielab[cells[cell]]);
        // Kept here because ok is moved away into its summary below.
        quality.deltaEOkOfCell[cell] = ok[cell];
    }
    quality.deltaEOk = Summarise(std::move(ok));
    quality.deltaE2000 = Summarise(std::move(e2000));
    // Starting at the second row keeps cell - Columns, the same column one row up, in range.
    if (table.rowsDarken)
        for (std::size_t cell = Columns; cell < measured; ++cell)
            if (oklab[cells[cell]].L > oklab[cells[cell - Columns]].L)
                ++quality.lightnessReversals;
    return quality;
}

TableComparison CompareEngineTable(const EngineTable& table, const Palette& palette,
                                   const EngineQuality& ours,
                                   std::span<const std::uint8_t> theirs) {
    // This throws when the sizes differ, so the loop below can index table.cells by theirs.
    TableComparison comparison{MeasureEngineTable(table, palette, theirs), 0, 0, 0};
    const auto measured = static_cast<std::size_t>(table.specialRowsFrom) * Columns;
    for (std::size_t cell = 0; cell < theirs.size(); ++cell) {
        if (theirs[cell] == table.cells[cell])
            continue;
        ++comparison.cellsDiffering;
        if (cell >= measured)
            continue;
        // Equal distances count for neither side, so the two counts may add up to less than the
        // differing shaded cells.
        const double mine = ours.deltaEOkOfCell[cell];
        const double other = comparison.theirs.deltaEOkOfCell[cell];
        if (mine < other)
            ++comparison.oursCloser;
        else if (other < mine)
            ++comparison.theirsCloser;
    }
    return comparison;
}

} // namespace kestrova
