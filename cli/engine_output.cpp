/*
 * Builds an engine's table from one palette and turns it into a file, a JSON report line and a
 * heat image. WriteEngineTable drives the run: MakeEngineProducts computes the tables and, on
 * request, their quality, and the later steps read from that one result. The table file is
 * delivered before a comparison is tried, so a comparison that fails costs the palette its report
 * line and image but not its file. Report lines are appended to the caller's string, while files
 * and failures go out through the callbacks in PaletteOutputs.
 */
#include "engine_output.h"

#include "files/input_file.h"
#include "files/path_name.h"
#include "image_files/bitmap_file.h"
#include "image_files/png_file.h"
#include "tables/blend_table.h"
#include "tables/engine_files.h"
#include "tables/quality_heat_map.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <memory>

namespace kestrova::cli {

namespace {

using Json = nlohmann::ordered_json;

// The largest file --compare reads whole: far more than any WAD of a game's.
constexpr std::uint64_t MostCompareBytes = std::uint64_t{1} << 30;

Json Summary(const DistanceSummary& summary) {
    return {{"mean", summary.mean}, {"p95", summary.p95}, {"max", summary.max}};
}

// Finds the size by seeking to the end, then rewinds and reads it in one go. On failure it returns
// nothing and sets problem to a phrase the caller puts after the file name; a read that comes up
// short counts as a failure too.
std::optional<std::vector<std::uint8_t>> ReadWhole(const std::string& name, std::string& problem) {
    const std::unique_ptr<InputFile> file = OpenInputFile(name);
    if (!file) {
        problem = "cannot open it (" + OpenFailureReason() + ")";
        return std::nullopt;
    }
    const std::optional<std::uint64_t> size = file->SeekToEnd();
    if (!size || !file->SeekToStart()) {
        problem = "cannot read it";
        return std::nullopt;
    }
    // Checked before the vector is allocated, so an oversized file costs no memory. A file of
    // exactly 1073741824 bytes still passes.
    if (*size > MostCompareBytes) {
        problem = "it is " + std::to_string(*size) + " bytes, more than any table or WAD";
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    if (file->Read(bytes) != bytes.size()) {
        problem = "cannot read it";
        return std::nullopt;
    }
    return bytes;
}

// Each cell is a palette index, so the image formats store the cells as pixels along with the
// palette, while Raw copies them without it.
std::vector<std::uint8_t> EncodeRows(std::span<const std::uint8_t> cells, const Palette& palette,
                                     ImageFormat format) {
    switch (format) {
    case ImageFormat::Png:
        return EncodeIndexedRowsPng(cells, palette);
    case ImageFormat::Bmp:
        return EncodeIndexedRowsBitmap(cells, palette);
    case ImageFormat::Raw:
        return {cells.begin(), cells.end()};
    }
    return {};
}

} // namespace

bool WritesTableFile(const ShadeOptions& options) {
    return options.compare.empty() || options.outputMode != OutputMode::BesidePalette;
}

std::optional<TableComparison> CompareWithFile(const ShadeOptions& options,
                                               const EngineTable& table, const Palette& palette,
                                               const EngineQuality& ours,
                                               const PaletteOutputs& outputs) {
    std::string problem;
    const std::optional<std::vector<std::uint8_t>> file = ReadWhole(options.compare, problem);
    if (!file) {
        outputs.fail("Cannot compare with \"" + options.compare + "\": " + problem);
        return std::nullopt;
    }
    // With Build a set blend does not select a translucency file: its table and translucency share
    // one file, as EngineFileBytes writes them.
    const bool blend = options.blend && options.layout != Layout::Build;
    const ReadCells read =
        CellsOfTableFile(*file, TableFileOf(options.layout, blend, options.shades));
    if (!read.problem.empty()) {
        outputs.fail("Cannot compare with \"" + options.compare + "\": " + read.problem);
        return std::nullopt;
    }
    return CompareEngineTable(table, palette, ours, read.cells);
}

std::string ComparisonJson(const std::string& file, const TableComparison& comparison) {
    const Json compare = {{"file", file},
                          {"deltaE_ok", Summary(comparison.theirs.deltaEOk)},
                          {"deltaE_2000", Summary(comparison.theirs.deltaE2000)},
                          {"cells_differing", comparison.cellsDiffering},
                          {"ours_closer", comparison.oursCloser},
                          {"theirs_closer", comparison.theirsCloser}};
    // File names may hold bytes that are not valid UTF-8. The replace handler substitutes them,
    // where the default one would throw.
    return compare.dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Draws one pixel per cell, 256 to a row, so the table must hold 256 times rows cells and both
// quality results must cover the same cells.
std::vector<std::uint8_t> EngineReportImage(const EngineTable& table, const EngineQuality& ours,
                                            const std::optional<TableComparison>& comparison) {
    std::vector<ColorValue> pixels(table.cells.size());
    for (std::size_t cell = 0; cell < pixels.size(); ++cell) {
        double shown = ours.deltaEOkOfCell[cell];
        // With ours at 0.02 and theirs at 0.05 the pixel shows 0.03; with theirs at 0.01 the
        // difference is negative and is shown as 0.
        if (comparison)
            shown = std::max(0.0, comparison->theirs.deltaEOkOfCell[cell] - shown);
        pixels[cell] = HeatColour(shown);
    }
    return EncodeRgbPng(256, table.rows, pixels);
}

EngineProducts MakeEngineProducts(const Palette& palette, const ShadeOptions& options,
                                  bool measure) {
    const Layout layout = options.layout;
    EngineProducts made;
    // Matching and measuring use the colours as shown; for Build these are converted from the
    // palette, for other layouts they are the palette itself.
    made.shown = layout == Layout::Build ? BuildShownPalette(palette) : palette;
    TableOptions shading = options.table;
    // The ramp candidates go into a copy, so the blend tables below still get options.table as it
    // was given.
    shading.columnCandidates = options.styles.rampCandidates;
    // Here the blend table is the main table and translucency stays empty. options.blend must be
    // set for this layout, as it is dereferenced unchecked.
    if (layout == Layout::Kestrova) {
        made.table = MakeBlendTable(palette, *options.blend, options.table);
    } else {
        made.table =
            MakeEngineTable(layout, made.shown, options.styles.style, shading, options.shades);
        if (options.blend)
            made.translucency = MakeBlendTable(made.shown, *options.blend, options.table);
    }
    if (measure)
        made.quality = MeasureEngineTable(made.table, made.shown, made.table.cells);
    return made;
}

std::vector<std::uint8_t> EngineFileBytes(const Palette& palette, const EngineProducts& made,
                                          const ShadeOptions& options) {
    // The order of the tests decides: a WAD comes before an image format, and an image format
    // before the layout's own file.
    if (options.wadOutput) {
        std::vector<WadLump> lumps{{"COLORMAP", made.table.cells}};
        if (made.translucency)
            lumps.push_back({"TRANMAP", made.translucency->cells});
        return PwadBytes(lumps);
    }
    if (options.imageFormat != ImageFormat::Raw)
        return EncodeRows(made.table.cells, made.shown, options.imageFormat);
    if (options.layout == Layout::Quake)
        return QuakeColormapBytes(made.table, options.table.fullbright);
    // Build's file takes the palette as it was read, not made.shown. It also needs the
    // translucency table, so options.blend must have been set when the products were made.
    if (options.layout == Layout::Build)
        return BuildPaletteBytes(palette, made.table, *made.translucency);
    return made.table.cells;
}

std::string EngineReportLine(const std::string& paletteName, const EngineProducts& made,
                             const ShadeOptions& options,
                             const std::optional<TableComparison>& comparison) {
    // Needs products made with measure set; without it there is no quality to read.
    const EngineQuality& quality = *made.quality;
    // The JSON type is ordered, so keys appear in the line in the order they are assigned below.
    Json line;
    line["palette"] = paletteName;
    line["matcher"] = std::string(MatcherName(options.table.matcher));
    line["layout"] = std::string(LayoutName(options.layout));
    if (options.layout == Layout::Kestrova)
        line["blend"] = {{"percent", options.blend->percent},
                         {"mode", options.blend->mode == BlendMode::Alpha ? "alpha" : "add"},
                         {"space", options.blend->space == BlendSpace::Srgb ? "srgb" : "linear"}};
    line["cells"] = quality.cells;
    // Special rows run from specialRowsFrom to the end: with 34 rows and a start of 32, the line
    // reports 2.
    line["special_rows_left_out"] = made.table.rows - made.table.specialRowsFrom;
    line["deltaE_ok"] = Summary(quality.deltaEOk);
    line["deltaE_2000"] = Summary(quality.deltaE2000);
    // A reversal of lightness means something just where rows are meant to darken, so for other
    // tables the key is absent.
    if (made.table.rowsDarken)
        line["lightness_reversals"] = quality.lightnessReversals;
    // Parsed back so that it nests as an object; assigning the string itself would give quoted
    // text.
    if (comparison)
        line["compare"] = Json::parse(ComparisonJson(options.compare, *comparison));
    return line.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
}

void WriteEngineTable(const std::string& paletteName, const Palette& palette,
                      const ShadeOptions& options, const PaletteOutputs& outputs,
                      std::string& report) {
    // The table the image, the report and --compare are about.
    const bool measure = !options.reportOutput.empty() || !options.reportImageOutput.empty();
    const EngineProducts made = MakeEngineProducts(palette, options, measure);
    if (WritesTableFile(options))
        outputs.deliver(OutputFor(paletteName, options), EngineFileBytes(palette, made, options));
    if (!measure)
        return;
    std::optional<TableComparison> comparison;
    if (!options.compare.empty()) {
        comparison = CompareWithFile(options, made.table, made.shown, *made.quality, outputs);
        // The failure has already been passed to outputs, so nothing is added to the report here.
        if (!comparison)
            return;
    }
    if (!options.reportOutput.empty())
        report += EngineReportLine(paletteName, made, options, comparison);
    // A name of "-" sends the image to standard output; other names are taken as file paths.
    if (!options.reportImageOutput.empty())
        outputs.deliver(options.reportImageOutput == "-"
                            ? OutputTarget{true, {}}
                            : OutputTarget{false, PathFromName(options.reportImageOutput)},
                        EngineReportImage(made.table, *made.quality, comparison));
}

} // namespace kestrova::cli
