#pragma once

// The engines' tables of one palette: the file of its layout or its translucency table, what the
// report says of it, and how it compares with a table a game ships.

#include "output_naming.h"
#include "palette/palette.h"
#include "shade_options.h"
#include "tables/engine_layout.h"
#include "tables/engine_quality.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kestrova::cli {

// How the run writes an output of a palette, and how it fails one.
struct PaletteOutputs {
    std::function<void(const OutputTarget&, std::span<const std::uint8_t>)> deliver;
    std::function<void(std::string failure)> fail;
};

// With --compare and no -o, the report alone is written.
bool WritesTableFile(const ShadeOptions& options);

// An engine layout's table or a translucency table of one palette, and how close it came.
struct EngineProducts {
    // The palette as the engine shows it: the candidates, and what the table is drawn with.
    Palette shown{};
    // The table the file, the report and --compare are about.
    EngineTable table;
    // Beside an engine layout's table: its translucency table (Doom's TRANMAP, Build's).
    std::optional<EngineTable> translucency;
    // When measured.
    std::optional<EngineQuality> quality;
};

EngineProducts MakeEngineProducts(const Palette& palette, const ShadeOptions& options,
                                  bool measure);

// The table's file as the options name it: raw in the engine's layout, an indexed image, a WAD.
std::vector<std::uint8_t> EngineFileBytes(const Palette& palette, const EngineProducts& made,
                                          const ShadeOptions& options);

// The report's JSON line of a measured table, its newline included.
std::string EngineReportLine(const std::string& paletteName, const EngineProducts& made,
                             const ShadeOptions& options,
                             const std::optional<TableComparison>& comparison);

// The table of an engine layout or a translucency table, its file, report line and images.
void WriteEngineTable(const std::string& paletteName, const Palette& palette,
                      const ShadeOptions& options, const PaletteOutputs& outputs,
                      std::string& report);

// The table in --compare's file set against ours; nothing, with the failure given to outputs,
// when the file cannot be read or does not fit.
std::optional<TableComparison> CompareWithFile(const ShadeOptions& options,
                                               const EngineTable& table, const Palette& palette,
                                               const EngineQuality& ours,
                                               const PaletteOutputs& outputs);

// What --compare adds to a report line: a JSON object, for the line's "compare".
std::string ComparisonJson(const std::string& file, const TableComparison& comparison);

// The report image: each cell's distance, or with a comparison, how much farther the file's
// table is than ours where it is.
std::vector<std::uint8_t> EngineReportImage(const EngineTable& table, const EngineQuality& ours,
                                            const std::optional<TableComparison>& comparison);

} // namespace kestrova::cli
