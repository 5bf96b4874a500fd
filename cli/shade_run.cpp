/*
 * Carries out a whole run. ShadeOne reads, shades and encodes a palette into a list of steps held
 * in memory, on any thread; HandOn then carries the steps out on the calling thread, in the order
 * of the palettes. The output guard, the save group and the report are reached from that one
 * thread and so need no locks, while LandByColours is shared by the workers and has its own.
 */
#include "shade_run.h"

#include "deliver.h"
#include "engine_output.h"
#include "files/atomic_file.h"
#include "files/path_name.h"
#include "image_encoding.h"
#include "image_files/png_file.h"
#include "ordered_work.h"
#include "output_guard.h"
#include "output_naming.h"
#include "palette/palette_reading.h"
#include "palette/palette_writing.h"
#include "palette_notes.h"
#include "preview_output.h"
#include "save_group.h"
#include "shade_products.h"
#include "shading/shading_image.h"
#include "standard_output.h"
#include "table_encoding.h"
#include "table_report.h"
#include "tables/quality_heat_map.h"
#include "tables/shade_table.h"
#include "tables/table_quality.h"
#include "usage_text.h"
#include <algorithm>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

namespace kestrova::cli {

namespace {

// Only a lone hyphen means standard output; "./-" still names a file.
OutputTarget TargetNamed(const std::string& output) {
    return output == "-" ? OutputTarget{true, {}} : OutputTarget{false, PathFromName(output)};
}

// What one palette's work asks of the run, in the order it asks: made on any thread, then
// carried out on the run's own, where the output guard, the save group and the messages live.
struct PaletteStep {
    // Says which members are filled: text for Note and Fail, target and bytes for Deliver.
    enum class Kind { Note, Fail, Deliver } kind;
    std::string text; // a note or a failure
    OutputTarget target;
    std::vector<std::uint8_t> bytes;
};

// One palette's results, kept apart from the others' until they are handed on. reportLine stays
// empty when the palette could not be read or no report was asked for.
struct PaletteWork {
    std::vector<PaletteStep> steps;
    std::string reportLine;

    void Note(std::string text) {
        steps.push_back({PaletteStep::Kind::Note, std::move(text), {}, {}});
    }
    void Fail(std::string text) {
        steps.push_back({PaletteStep::Kind::Fail, std::move(text), {}, {}});
    }
    // The bytes are moved into the step, so an encoded file passed as a temporary is not copied
    // again.
    void Deliver(OutputTarget target, std::vector<std::uint8_t> bytes) {
        steps.push_back({PaletteStep::Kind::Deliver, {}, std::move(target), std::move(bytes)});
    }
};

// The palette's image, or its table, its preview, and what the report says of it.
// land: the preview's land, the same for every palette of a run; empty without a preview.
void WriteShading(const std::string& paletteName, const Palette& palette,
                  const ShadeOptions& options, const std::vector<LandCell>& land,
                  PaletteWork& work) {
    // Engine tables and comparisons deliver and fail through these two calls, which only add
    // steps. The bytes are copied because the step waits for the run's thread, while a span keeps
    // nothing alive.
    const PaletteOutputs outputs{
        [&](const OutputTarget& target, std::span<const std::uint8_t> bytes) {
            work.Deliver(target, {bytes.begin(), bytes.end()});
        },
        [&](std::string failure) { work.Fail(std::move(failure)); }};
    // These tables go a way of their own, which is also handed the report line to fill, so nothing
    // below runs for them.
    if (options.writeTable && (options.layout != Layout::Kestrova || options.blend))
        return WriteEngineTable(paletteName, palette, options, outputs, work.reportLine);
    const bool report = !options.reportOutput.empty();
    // The heat map needs the quality even without a report; the ramp cost appears only in the
    // report line.
    const ShadeProducts made =
        MakeShadeProducts(palette, options, land,
                          {.preview = !options.styles.preview.empty(),
                           .quality = report || !options.reportImageOutput.empty(),
                           .rampCost = report});
    // Once a table has been made the image is not written: either the table goes out or, when
    // WritesTableFile says no, neither does.
    if (options.writeImage && (!made.table || WritesTableFile(options)))
        work.Deliver(OutputFor(paletteName, options),
                     made.table ? EncodeTable(*made.table, palette, options.imageFormat)
                                : EncodeImage(made.image, options.imageFormat));
    if (made.preview)
        work.Deliver({false, PreviewFor(paletteName, options)}, EncodePreview(*made.preview));
    // Neither a report nor a heat map was asked for.
    if (!made.quality)
        return;
    std::optional<TableComparison> comparison;
    // Declared outside the block below because the heat map at the end needs them again after a
    // comparison.
    EngineTable asEngine;
    std::optional<EngineQuality> ours;
    if (made.table && !options.compare.empty()) {
        asEngine = {ShadingImage::Height,
                    ShadingImage::Height,
                    false,
                    {made.table->begin(), made.table->end()},
                    {}};
        // One wanted colour for each pixel, filled in before the table is measured.
        for (const ColorValue pixel : made.image.Pixels())
            asEngine.wanted.push_back(PreciseOf(pixel));
        ours = MeasureEngineTable(asEngine, palette, asEngine.cells);
        comparison = CompareWithFile(options, asEngine, palette, *ours, outputs);
        // Without a comparison the work ends here: the table and preview already queued still go
        // out, but there is no report line and no heat map.
        if (!comparison)
            return;
    }
    if (report) {
        const std::optional<Matcher> matcher =
            made.table ? std::optional(options.table.matcher) : std::nullopt;
        work.reportLine =
            ReportLine({paletteName, matcher, options.darkCalibration, options.lightCalibration},
                       *made.quality, made.rampCost,
                       comparison ? ComparisonJson(options.compare, *comparison) : std::string());
    }
    // ours is set whenever comparison is, as both come from the same block.
    if (!options.reportImageOutput.empty())
        work.Deliver(TargetNamed(options.reportImageOutput),
                     comparison ? EngineReportImage(asEngine, *ours, comparison)
                                : EncodePng(HeatMap(*made.quality)));
}

// The preview's land for each range of colours, worked out once per run however many palettes
// share it, whichever thread asks first; none without a preview.
class LandByColours {
  public:
    explicit LandByColours(bool preview) : preview_(preview) {}

    // The reference stays good after the lock is released, because a std::map does not move its
    // elements when others are added and none is erased here. The lock is held while the land is
    // worked out, so a second thread asking for the same colours waits instead of repeating the
    // work.
    const std::vector<LandCell>& For(ColumnRange colours) {
        static const std::vector<LandCell> none;
        if (!preview_)
            return none;
        const auto key = std::pair(colours.first, colours.last);
        const std::lock_guard lock(mutex_);
        auto found = land_.find(key);
        if (found == land_.end())
            found = land_.emplace(key, LandCells(colours)).first;
        return found->second;
    }

  private:
    bool preview_;
    std::mutex mutex_;
    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<LandCell>> land_;
};

// Turns a count into a range that includes its last colour: 16 gives 0-15 and 256 gives 0-255,
// which just fits a byte. A count of 0 is treated as 1, so the subtraction cannot wrap.
ColumnRange GivenColours(std::size_t count) {
    return {0, static_cast<std::uint8_t>(std::max<std::size_t>(count, 1) - 1)};
}

// A palette that cannot be read returns early with a single Fail step and no output, and the run
// goes on to the next.
PaletteWork ShadeOne(const std::string& paletteName, const ShadeOptions& options,
                     LandByColours& land) {
    PaletteWork work;
    Palette palette{};
    const PaletteReadResult read = ReadPaletteFile(paletteName, options.paletteFormat,
                                                   options.paletteIndex, palette, OpenInputFile);
    // The hint suggests a format, so it is added only when the user has not chosen one.
    if (read.status == PaletteReadStatus::InvalidSize &&
        options.paletteFormat == PaletteFormat::Auto) {
        work.Fail(PaletteReadMessage(read) + InvalidSizeHint(paletteName));
        return work;
    }
    if (read.status == PaletteReadStatus::CannotOpen && !read.systemReason.empty()) {
        work.Fail(PaletteReadMessage(read) + " (" + read.systemReason + ")");
        return work;
    }
    if (read.status != PaletteReadStatus::Ok) {
        work.Fail(PaletteReadMessage(read));
        return work;
    }
    // Palette editors fill a short palette up with black when they export 256 entries; so do we,
    // but not without saying so. The preview's land keeps to the colours the file gave unless the
    // user chose its colours.
    const bool previewOfGivenColours =
        !options.styles.preview.empty() && !options.styles.previewColoursGiven;
    // Notes are queued before the outputs, so they are printed ahead of any failure to save those
    // outputs.
    if (read.colourCount < PaletteEntryCount)
        work.Note(ShortPaletteNote(read.colourCount) +
                  (previewOfGivenColours ? PreviewColoursNote(read.colourCount) : ""));
    if (read.alphaIgnored)
        work.Note(AlphaIgnoredNote());
    if (read.mayBeSixBit)
        work.Note(SixBitNote());

    if (!options.paletteOutput.empty()) {
        const PaletteFileBytes bytes = EncodePaletteFile(palette);
        work.Deliver(TargetNamed(options.paletteOutput), {bytes.begin(), bytes.end()});
    }
    // With neither an image nor a preview wanted, shading is skipped and the palette file above is
    // the only thing delivered.
    if (options.writeImage || !options.styles.preview.empty())
        WriteShading(paletteName, palette, options,
                     land.For(previewOfGivenColours ? GivenColours(read.colourCount)
                                                    : options.styles.previewColours),
                     work);
    return work;
}

// Replays the steps in the order they were queued, since the group reports in the order it is
// told.
void HandOn(const std::string& paletteName, const PaletteWork& work, OutputGuard& guard,
            SaveGroup& group, std::string& report) {
    for (const PaletteStep& step : work.steps) {
        switch (step.kind) {
        case PaletteStep::Kind::Note:
            group.Note(paletteName, step.text);
            break;
        case PaletteStep::Kind::Fail:
            group.Fail(paletteName, step.text);
            break;
        case PaletteStep::Kind::Deliver:
            Deliver(paletteName, step.target, step.bytes, guard, group);
            break;
        }
    }
    // Palettes arrive here in order, so the report's lines do too, whichever thread made them.
    report += work.reportLine;
}

// An index past a palette file's last is a wrong command line, found before anything is written.
std::optional<std::string> PaletteIndexProblem(const ShadeOptions& options) {
    // 0 is the default, and leaving early spares an ordinary run from reading each palette twice.
    if (options.paletteIndex == 0)
        return std::nullopt;
    for (const std::string& paletteName : options.palettes) {
        Palette palette{};
        const PaletteReadResult read = ReadPaletteFile(
            paletteName, options.paletteFormat, options.paletteIndex, palette, OpenInputFile);
        // Only a missing index stops the run. A file that fails for another reason is left to
        // ShadeOne, where it fails alone.
        if (read.noSuchPalette)
            return "option '--palette-index': " + paletteName + ": " + PaletteReadMessage(read);
    }
    return std::nullopt;
}

} // namespace

ExitStatus RunShade(const ShadeOptions& options, std::ostream& errors) {
    if (const std::optional<std::string> problem = PaletteIndexProblem(options)) {
        errors << UsageErrorText(*problem);
        return ExitStatus::UsageError;
    }
    // hardware_concurrency may return 0 when it cannot tell, hence the minimum of one.
    const unsigned jobs =
        options.jobs != 0 ? options.jobs : std::max(1u, std::thread::hardware_concurrency());
    // One palette has the threads to itself: its tables spread their cells over them instead.
    ShadeOptions shading = options;
    // MakeInOrder makes a lone item on the calling thread, so the two levels of threads do not
    // multiply.
    if (options.palettes.size() == 1)
        shading.table.threads = jobs;
    // Built before anything is written, while the palettes' names still lead to the files given.
    // The group keeps a reference to the guard and so has to come after it.
    OutputGuard guard(options.palettes);
    SaveGroup group(guard, errors);
    std::string report;
    LandByColours land(!options.styles.preview.empty());
    MakeInOrder<PaletteWork>(
        options.palettes.size(), jobs,
        [&](std::size_t i) { return ShadeOne(options.palettes[i], shading, land); },
        [&](std::size_t i, const PaletteWork& work) {
            HandOn(options.palettes[i], work, guard, group, report);
        });
    // Settles the last, partly filled group. The report is therefore checked against images
    // already settled, and its own messages follow all of theirs.
    group.Settle();
    // The report comes last, once every palette has had its say; its failures name the report.
    if (!options.reportOutput.empty()) {
        // Takes the place of a palette's name in the messages about the report.
        const std::string label =
            options.reportOutput == "-" ? "standard output" : options.reportOutput;
        Deliver(label, TargetNamed(options.reportOutput),
                std::span(reinterpret_cast<const std::uint8_t*>(report.data()), report.size()),
                guard, group);
        group.Settle();
    }
    // Asked only after the last Settle, because a failed commit is not known before it; notes do
    // not count as failures.
    return group.AnyFailed() ? ExitStatus::SomeFailed : ExitStatus::AllWritten;
}

} // namespace kestrova::cli
