/*
 * Turns each change of a workbench choice into a numbered job and shows the result of the newest
 * one. A setter edits a copy of the choices; TryChoices checks it as command-line options and, if
 * accepted, keeps it and calls Refresh, which hands a self-contained job to the view.
 * RunWorkbenchJob does the work without touching the session, so it may run on another thread, and
 * Finished takes its result back on the window's thread. Three sets of choices coexist: the
 * current ones, those of the pending job and those of the result shown. Hover and Save need a
 * result; the command line follows the current choices.
 */
#include "workbench_session.h"

#include "deliver.h"
#include "files/path_name.h"
#include "image_encoding.h"
#include "image_files/png_file.h"
#include "output_guard.h"
#include "program_name.h"
#include "save_group.h"
#include "table_encoding.h"
#include "table_report.h"
#include "tables/quality_heat_map.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <span>
#include <sstream>
#include <thread>

namespace kestrova::ui {

namespace {

// About the smallest difference in OKLab most people see side by side.
constexpr double VisibleDeltaEOk = 0.02;

// snprintf cuts off whatever does not fit the buffer, so a huge value gives a shortened text and
// no overrun. Fixed(0.0213, 3) gives 0.021.
std::string Fixed(double value, int decimals) {
    char text[64];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

std::string Summary(const DistanceSummary& summary, int decimals) {
    return "mean " + Fixed(summary.mean, decimals) + ", p95 " + Fixed(summary.p95, decimals) +
           ", max " + Fixed(summary.max, decimals);
}

// Only exactly 1 takes the singular; 0 reads as "0 cells".
std::string Plural(int count, const std::string& one, const std::string& many) {
    return std::to_string(count) + " " + (count == 1 ? one : many);
}

// The land's columns: those typed, else the colours the palette file gave, as the command line.
ColumnRange LandColumns(const cli::ShadeOptions& options, std::size_t colours) {
    if (options.styles.previewColoursGiven)
        return options.styles.previewColours;
    // Last column is inclusive: 16 colours give 0 to 15, and 256 give 0 to 255, which still fits
    // the byte. A count of 0 is raised to 1 first, since subtracting from an unsigned 0 would wrap
    // round; the range is then column 0 alone.
    return {0, static_cast<std::uint8_t>(std::max<std::size_t>(colours, 1) - 1)};
}

// Raw is for the table only; the image goes as a PNG meanwhile.
WorkbenchOutputs OutputsFor(const std::string& paletteName, const WorkbenchChoices& choices) {
    // Only the local format is swapped. The choice itself stays Raw, so turning the table on again
    // brings the raw output back.
    const bool raw = choices.format == cli::ImageFormat::Raw && !choices.table;
    return OutputsBeside(paletteName, raw ? cli::ImageFormat::Png : choices.format,
                         WritesWad(choices));
}

// Pixels are stored row by row, so cell (x, y) is at y * Width + x, the order in which the table
// and the distances are indexed too.
CellColours ColoursOf(const ShadingImage& image) {
    CellColours colours{ShadingImage::Height, {}};
    colours.cells.reserve(ShadingImage::PixelCount);
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < ShadingImage::Width; ++x)
            colours.cells.push_back(image.Pixel(x, y));
    return colours;
}

// A table drawn through the palette: each cell the colour its index names.
CellColours ColoursOf(std::span<const std::uint8_t> cells, const Palette& palette) {
    // Rows follow from the number of cells: at 256 columns, 8192 cells make 32 rows. The division
    // drops a remainder, so the span must hold whole rows for rows and cells to agree.
    CellColours colours{static_cast<int>(cells.size() / ShadingImage::Width), {}};
    colours.cells.reserve(cells.size());
    for (const std::uint8_t index : cells)
        colours.cells.push_back(palette[index]);
    return colours;
}

// ofCell: each shaded cell's distance, first the cells measured.
std::string ClosenessLines(const DistanceSummary& deltaEOk, std::span<const double> ofCell,
                           std::size_t cells, const DistanceSummary& deltaE2000) {
    // The cells argument may be smaller than ofCell, which leaves later entries out of the count,
    // but never larger, and it must be above 0 as it is the divisor below. The test is strict: a
    // distance of exactly 0.02 does not count as visible.
    const auto visible = std::count_if(ofCell.begin(), ofCell.begin() + std::ptrdiff_t(cells),
                                       [](double d) { return d > VisibleDeltaEOk; });
    // For example, 4096 visible cells out of 16384 give 25%.
    const double percent = 100.0 * static_cast<double>(visible) / static_cast<double>(cells);
    return "ΔE_ok " + Summary(deltaEOk, 3) + ": " + Fixed(percent, 0) +
           "% of cells differ visibly (above " + Fixed(VisibleDeltaEOk, 2) +
           ", about the smallest difference most people see side by side).\n" + "ΔE2000 " +
           Summary(deltaE2000, 1) + ".\n";
}

std::string ReversalsLine(int reversals) {
    return reversals == 0
               ? std::string("No lightness reversals: every column darkens and lightens in order.")
               : Plural(reversals, "lightness reversal", "lightness reversals") +
                     ": steps where a darker row's colour is lighter, or a lighter row's darker.";
}

} // namespace

// The extern declaration in the header is what gives this const external linkage; without it the
// name would be local to this file and the windows could not link to it.
const std::string NoPaletteText =
    "No palette loaded: choose Open Palette here or in the main window, or drop a palette file "
    "on the main window.";

// Whether result.engine is set tells the session later which of the two kinds of table it holds.
// Both branches fill the same two pictures, so the views need not know the difference to draw
// them.
WorkbenchResult RunWorkbenchJob(const WorkbenchJob& job) {
    // A copy, because the job is const. hardware_concurrency may return 0 when the number of cores
    // is unknown, hence the floor of one thread below.
    cli::ShadeOptions options = job.options;
    // The window's user waits on this one table: its columns go to every core.
    options.table.threads = std::max(1u, std::thread::hardware_concurrency());
    // A blend takes this path even with the Kestrova layout. With the table off, layout and blend
    // are not looked at and no engine's table is made.
    const bool engine = options.writeTable && (options.layout != Layout::Kestrova || options.blend);
    cli::ShadeOptions imageOptions = options;
    // An engine's table is made apart; the image, its preview and numbers stay as they are.
    imageOptions.writeTable = !engine && options.writeTable;
    WorkbenchResult result;
    // Preview and quality are asked for on every run, because Save, Finished and the hover texts
    // dereference them without a test.
    result.products = cli::MakeShadeProducts(job.palette, imageOptions, *job.land,
                                             {.preview = true, .quality = true, .rampCost = true});
    if (engine) {
        result.engine = cli::MakeEngineProducts(job.palette, options, true);
        const cli::EngineProducts& made = *result.engine;
        // Drawn with the colours in made.shown, not the job's palette; EngineStatusOf names its
        // colours from the same place, so the picture and the status line agree.
        result.table = ColoursOf(made.table.cells, made.shown);
        // The heat map takes the table's own row count, so the distances are read as one per table
        // cell, in the table's order.
        result.heatMap.rows = made.table.rows;
        for (const double distance : made.quality->deltaEOkOfCell)
            result.heatMap.cells.push_back(HeatColour(distance));
    } else {
        if (result.products.table)
            result.table = ColoursOf(*result.products.table, job.palette);
        result.heatMap = ColoursOf(HeatMap(*result.products.quality));
    }
    return result;
}

std::string ClosenessText(const TableQuality& quality, bool table,
                          const std::optional<RampCost>& rampCost) {
    if (!table)
        return "No table: every cell is its wanted shade itself (difference 0).";
    // Here every distance counts, so the whole size is passed; the overload for an engine's table
    // passes its own smaller or equal count.
    std::string text = ClosenessLines(quality.deltaEOk, quality.deltaEOkOfCell,
                                      quality.deltaEOkOfCell.size(), quality.deltaE2000) +
                       ReversalsLine(quality.lightnessReversals);
    if (rampCost)
        text += "\nRamps kept apart moved " + Plural(rampCost->cellsMoved, "cell", "cells") +
                ", their ΔE_ok grown by " + Fixed(rampCost->deltaEOk.mean, 3) + " on average, " +
                Fixed(rampCost->deltaEOk.max, 3) + " at most (ΔE2000 " +
                Fixed(rampCost->deltaE2000.mean, 1) + ", " + Fixed(rampCost->deltaE2000.max, 1) +
                ").";
    return text;
}

// quality.cells limits the percentage to the cells measured. Reversals are reported only where
// rows darken in order; in a translucency table neighbouring rows have no such order to break.
std::string ClosenessText(const EngineQuality& quality, bool rowsDarken) {
    const std::size_t cells = static_cast<std::size_t>(quality.cells);
    std::string text =
        ClosenessLines(quality.deltaEOk, quality.deltaEOkOfCell, cells, quality.deltaE2000);
    return rowsDarken ? text + ReversalsLine(quality.lightnessReversals)
                      : text + "A translucency table: each cell the nearest to its blend.";
}

// Only the reference is kept, and the view is not called yet. The view must outlive the session.
WorkbenchSession::WorkbenchSession(WorkbenchView& view) : view_(view) {}

// The choices are not checked again here: Refresh works from options_ as the last accepted
// TryChoices left them. Without a palette it stops after setting the controls.
void WorkbenchSession::Start() {
    view_.ShowCalibrations(choices_.calibrations);
    for (const WorkbenchList list : AllWorkbenchLists)
        view_.ShowListProblem(list, {});
    Refresh();
}

WorkbenchOutputs WorkbenchSession::Outputs(const WorkbenchChoices& choices) const {
    return OutputsFor(paletteName_, choices);
}

void WorkbenchSession::SetPalette(const std::string& name, const Palette& palette,
                                  std::size_t colours) {
    // A relative name is resolved at once, so a later change of the current directory cannot move
    // the outputs proposed beside the palette.
    paletteName_ = NameFromPath(std::filesystem::absolute(PathFromName(name)));
    palette_ = palette;
    colours_ = colours;
    // Comes after the three assignments, because the check uses the new name and Refresh copies
    // the new palette and colour count. The choices are checked anew since the output names depend
    // on the palette's.
    TryChoices(choices_, std::nullopt);
}

// All or nothing: on a problem choices_ and options_ stay as they were, no job starts and the
// result shown remains.
bool WorkbenchSession::TryChoices(const WorkbenchChoices& choices,
                                  std::optional<WorkbenchList> edited) {
    // Without a palette the choices are checked against a name the parser takes.
    const std::string name = HasPalette() ? paletteName_ : std::string("palette");
    OptionsOrProblem checked = ShadeOptionsFor(choices, name, OutputsFor(name, choices));
    if (!checked.problem.empty()) {
        // The message goes to the list being edited, else to the one the check names. value_or
        // evaluates its argument in either case, so every problem must come with a problemList.
        view_.ShowListProblem(edited.value_or(*checked.problemList), checked.problem);
        return false;
    }
    // Only the edited list's message is taken away. Another list may still show a text that was
    // refused, and its message belongs to that text.
    if (edited)
        view_.ShowListProblem(*edited, {});
    // SetPalette passes choices_ itself, so this may be a self-assignment. Both members must be
    // set before Refresh, which reads them.
    choices_ = choices;
    options_ = std::move(checked.options);
    Refresh();
    return true;
}

void WorkbenchSession::Refresh() {
    view_.Enable(WorkbenchStatesFor(choices_, HasPalette()));
    view_.ShowNoPalette(HasPalette() ? std::string() : NoPaletteText);
    if (!HasPalette())
        return;
    // The land depends on the column range alone, so it is kept until that range changes. A change
    // makes a new vector instead of altering the old one, which a job on another thread may still
    // be reading.
    const ColumnRange columns = LandColumns(options_, colours_);
    if (!land_ || columns.first != landColumns_.first || columns.last != landColumns_.last) {
        land_ = std::make_shared<const std::vector<LandCell>>(LandCells(columns));
        landColumns_ = columns;
    }
    auto job = std::make_shared<WorkbenchJob>();
    // Numbers start at 1, so a shownJob_ of 0 means that nothing has been shown yet. Raising the
    // number also makes every earlier job's result stale.
    job->number = ++newestJob_;
    job->palette = palette_;
    job->options = options_;
    job->land = land_;
    // One pending slot is enough: it is overwritten together with newestJob_, and Finished accepts
    // no other job.
    pendingChoices_ = choices_;
    pendingOptions_ = options_;
    // Last, so that number and pending choices are in place even if the view runs the job at once
    // and calls Finished from inside this call.
    view_.Start(std::move(job));
}

bool WorkbenchSession::Finished(std::uint64_t number, WorkbenchResult result) {
    // If job 4 starts while job 3 runs, the result of 3 is dropped here. The second test refuses a
    // number of 0 before any job was started, when newestJob_ is 0 as well.
    if (number != newestJob_ || !pendingChoices_)
        return false;
    // The result and the choices it was made with change together, before the view is called,
    // because ShowResult draws from Result().
    result_ = std::move(result);
    shownJob_ = number;
    resultChoices_ = *pendingChoices_;
    resultOptions_ = pendingOptions_;
    view_.ShowResult();
    view_.ShowCloseness(
        result_->engine
            ? ClosenessText(*result_->engine->quality, result_->engine->table.rowsDarken)
            : ClosenessText(*result_->products.quality, resultChoices_.table,
                            result_->products.rampCost));
    return true;
}

void WorkbenchSession::SetCalibrations(const Calibrations& calibrations) {
    // Unchanged values end here, so a calibration passed on without a real change costs no new
    // job.
    if (calibrations.dark == choices_.calibrations.dark &&
        calibrations.light == choices_.calibrations.light)
        return;
    WorkbenchChoices choices = choices_;
    choices.calibrations = calibrations;
    view_.ShowCalibrations(calibrations);
    TryChoices(choices, std::nullopt);
}

// Like the setters below, works on a copy so that a refused change leaves choices_ alone. No list
// is named, since none was typed in.
void WorkbenchSession::SetModel(ShadingModel model) {
    WorkbenchChoices choices = choices_;
    choices.model = model;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetHueShift(double degrees) {
    WorkbenchChoices choices = choices_;
    choices.hueShift = degrees;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetFade(std::optional<ColorValue> colour) {
    WorkbenchChoices choices = choices_;
    choices.fade = colour;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetTable(bool table) {
    WorkbenchChoices choices = choices_;
    choices.table = table;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetMatcher(Matcher matcher) {
    WorkbenchChoices choices = choices_;
    choices.matcher = matcher;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetFormat(cli::ImageFormat format) {
    WorkbenchChoices choices = choices_;
    choices.format = format;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetLayout(Layout layout) {
    WorkbenchChoices choices = choices_;
    choices.layout = layout;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetBlendMode(BlendMode mode) {
    WorkbenchChoices choices = choices_;
    choices.blendMode = mode;
    TryChoices(choices, std::nullopt);
}

void WorkbenchSession::SetBlendSpace(BlendSpace space) {
    WorkbenchChoices choices = choices_;
    choices.blendSpace = space;
    TryChoices(choices, std::nullopt);
}

// Naming the list puts a problem beside its own field and clears it once the text is accepted.
void WorkbenchSession::SetList(WorkbenchList list, const std::string& text) {
    WorkbenchChoices choices = choices_;
    choices.List(list) = text;
    TryChoices(choices, list);
}

// Needs a result and a cell inside the image; Hover checks both. The distance is there even
// without a table, when it is the image's own.
std::string WorkbenchSession::StatusOf(int column, int row) const {
    const ColorValue wanted = result_->products.image.Pixel(column, row);
    std::string text = "column " + std::to_string(column) + ", row " + std::to_string(row) +
                       ": wanted " + ColourText(wanted);
    // Row 2, column 5 at 256 columns is cell 2 * 256 + 5 = 517.
    const std::size_t cell = std::size_t(row) * ShadingImage::Width + std::size_t(column);
    if (const std::optional<ShadeTable>& table = result_->products.table) {
        const std::uint8_t index = (*table)[cell];
        text += ", chosen index " + std::to_string(index) + " " + ColourText(palette_[index]);
    } else {
        text += ", no table";
    }
    return text + ", ΔE_ok " + Fixed(result_->products.quality->deltaEOkOfCell[cell], 4);
}

std::string WorkbenchSession::EngineStatusOf(int column, int row) const {
    const cli::EngineProducts& made = *result_->engine;
    const std::size_t cell = std::size_t(row) * ShadingImage::Width + std::size_t(column);
    const std::uint8_t index = made.table.cells[cell];
    std::string text = "column " + std::to_string(column) + ", row " + std::to_string(row) + ": ";
    // Special rows fill the end of the table and are no shades of a column, so the text stops
    // before a wanted colour or a distance.
    if (row >= made.table.specialRowsFrom)
        return text + "a special row, index " + std::to_string(index) + " " +
               ColourText(made.shown[index]);
    const PreciseColour& wanted = made.table.wanted[cell];
    // Rounds first, then clamps, then narrows: 254.6 becomes 255, 256.2 becomes 256 and then 255.
    // Without the clamp, 256 would wrap to 0 in the byte. The distance shown comes from the
    // quality figures, not from this rounded colour.
    const auto component = [](double value) {
        return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
    };
    return text + "wanted " +
           ColourText(MakeColor(component(wanted.r), component(wanted.g), component(wanted.b))) +
           ", chosen index " + std::to_string(index) + " " + ColourText(made.shown[index]) +
           ", ΔE_ok " + Fixed(made.quality->deltaEOkOfCell[cell], 4);
}

void WorkbenchSession::Hover(WorkbenchPane pane, int x, int y) {
    if (!result_)
        return HoverEnded();
    // Tested first because an engine's table has its own number of rows. Its Image pane falls
    // through to the last case, and its Preview to the next.
    if (result_->engine && (pane == WorkbenchPane::Table || pane == WorkbenchPane::HeatMap)) {
        if (x < 0 || y < 0 || x >= ShadingImage::Width || y >= result_->engine->table.rows)
            return HoverEnded();
        return view_.ShowStatus(EngineStatusOf(x, y));
    }
    if (pane == WorkbenchPane::Preview) {
        if (x < 0 || y < 0 || x >= PreviewImage::Width || y >= PreviewImage::Height)
            return HoverEnded();
        // A preview pixel is not a shade cell itself: the land says which column and row it was
        // drawn from, and the status describes that cell.
        const LandCell cell = (*land_)[std::size_t(y) * PreviewImage::Width + std::size_t(x)];
        return view_.ShowStatus(StatusOf(cell.column, cell.row));
    }
    // Image, and Table and HeatMap when the table is not an engine's, share the image's size and
    // cell order.
    if (x < 0 || y < 0 || x >= ShadingImage::Width || y >= ShadingImage::Height)
        return HoverEnded();
    view_.ShowStatus(StatusOf(x, y));
}

void WorkbenchSession::HoverEnded() {
    view_.ShowStatus({});
}

// Uses the choices the shown result was made with, so a save during a newer job still matches the
// picture on screen. The bytes are encoded before the name is asked for; cancelling writes
// nothing.
void WorkbenchSession::Save(WorkbenchSave save) {
    if (!result_)
        return;
    const WorkbenchOutputs outputs = Outputs(resultChoices_);
    const cli::ShadeProducts& made = result_->products;
    const cli::ImageFormat format = resultOptions_.imageFormat;
    std::string proposed;
    std::vector<std::uint8_t> bytes;
    switch (save) {
    case WorkbenchSave::Image: {
        const cli::ImageFormat imageFormat =
            format == cli::ImageFormat::Raw ? cli::ImageFormat::Png : format;
        // With the table on, the name beside the palette is the table's.
        proposed = made.table ? outputs.imageBesideTable : outputs.imageOrTable;
        bytes = cli::EncodeImage(made.image, imageFormat);
        break;
    }
    case WorkbenchSave::Table:
        proposed = outputs.imageOrTable;
        if (result_->engine)
            bytes = cli::EngineFileBytes(palette_, *result_->engine, resultOptions_);
        else if (made.table)
            bytes = cli::EncodeTable(*made.table, palette_, format);
        else
            return;
        break;
    case WorkbenchSave::Preview:
        // The command line makes no preview beside an engine's table.
        if (result_->engine)
            return;
        proposed = outputs.preview;
        bytes = cli::EncodePreview(*made.preview);
        break;
    case WorkbenchSave::Report: {
        proposed = outputs.report;
        if (result_->engine) {
            const std::string line =
                cli::EngineReportLine(paletteName_, *result_->engine, resultOptions_, std::nullopt);
            bytes.assign(line.begin(), line.end());
            break;
        }
        // The report names a matcher only when a table was made, since without one nothing was
        // matched.
        const std::optional<Matcher> matcher =
            made.table ? std::optional(resultOptions_.table.matcher) : std::nullopt;
        const std::string line =
            cli::ReportLine({paletteName_, matcher, resultOptions_.darkCalibration,
                             resultOptions_.lightCalibration},
                            *made.quality, made.rampCost);
        bytes.assign(line.begin(), line.end());
        break;
    }
    }
    const std::optional<std::string> name = view_.AskSaveName(save, proposed);
    if (!name)
        return;
    // The command line's save: its guard keeps the palette from being written over.
    cli::OutputGuard guard({paletteName_});
    std::ostringstream errors;
    // Failures are written to errors instead of a console. Declared after the guard and the stream
    // it refers to, the group is destroyed before them.
    cli::SaveGroup group(guard, errors);
    cli::Deliver(paletteName_, {false, PathFromName(*name)}, bytes, guard, group);
    // Must come before AnyFailed is asked and errors is read, as the outcome is known only once
    // the group is settled.
    group.Settle();
    if (!group.AnyFailed())
        return;
    std::string text = errors.str();
    // In an error box the program and palette names are noise, so "program: palette: disk full" is
    // cut to "disk full". Only the start of the text is cut, and a text that begins otherwise is
    // shown whole.
    const std::string prefix = std::string(cli::ProgramName) + ": " + paletteName_ + ": ";
    if (text.starts_with(prefix))
        text.erase(0, prefix.size());
    // The empty test comes first, because back() on an empty string is undefined.
    while (!text.empty() && text.back() == '\n')
        text.pop_back();
    view_.ShowErrorBox(text);
}

// Built from the current choices, unlike Save, so it can be ahead of the picture while a job runs.
// The arguments stay separate until CommandLineText joins them for the given shell.
std::string WorkbenchSession::CommandLine(Shell shell) const {
    std::vector<std::string> arguments{std::string(cli::ProgramName)};
    const std::vector<std::string> rest = ArgumentsFor(choices_, paletteName_, Outputs(choices_));
    arguments.insert(arguments.end(), rest.begin(), rest.end());
    return CommandLineText(arguments, shell);
}

// Without a palette there is no file to name, and the clipboard keeps what it held.
void WorkbenchSession::CopyCommandLine(Shell shell) {
    if (HasPalette())
        view_.PutOnClipboard(CommandLine(shell));
}

} // namespace kestrova::ui
