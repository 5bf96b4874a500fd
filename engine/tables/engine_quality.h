#pragma once

// How close an engine table's cells come to the colours they stand for, and how two tables of
// one layout compare.

#include "palette/palette.h"
#include "tables/engine_layout.h"
#include "tables/table_quality.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

// Over the shaded rows only: the special rows stand for no shade of their column.
struct EngineQuality {
    int cells = 0;
    DistanceSummary deltaEOk;
    DistanceSummary deltaE2000;
    // Steps to a darker row where the chosen colour gets lighter (OKLab L), light tables only.
    int lightnessReversals = 0;
    // Each cell's Euclidean distance in OKLab, row 0 first; 0 in the special rows.
    std::vector<double> deltaEOkOfCell;
};

// cells: the table's own or another of the same size, against the colours the table wants.
// Throws std::invalid_argument when the sizes differ.
EngineQuality MeasureEngineTable(const EngineTable& table, const Palette& palette,
                                 std::span<const std::uint8_t> cells);

struct TableComparison {
    EngineQuality theirs;
    int cellsDiffering = 0; // over every row, the special ones too
    int oursCloser = 0;     // of the differing shaded cells, by OKLab distance
    int theirsCloser = 0;
};

TableComparison CompareEngineTable(const EngineTable& table, const Palette& palette,
                                   const EngineQuality& ours, std::span<const std::uint8_t> theirs);

} // namespace kestrova
