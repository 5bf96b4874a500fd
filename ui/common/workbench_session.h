#pragma once

// The shading workbench, whatever draws it: every choice of the command line, the image, the
// table, the heat map of how close the table came and the preview of the land, redrawn on every
// change; the saves and the command line that writes the same. The session owns the choices and
// decides what is enabled and what each message says; each window shows them through a
// WorkbenchView.

#include "engine_output.h"
#include "palette/palette.h"
#include "shade_options.h"
#include "shade_products.h"
#include "shell_quoting.h"
#include "workbench_choices.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {

// One run of the engine's work for the workbench: everything it needs, copied, so that it may run
// on any thread while the choices change.
struct WorkbenchJob {
    std::uint64_t number = 0;
    Palette palette{};
    cli::ShadeOptions options;
    std::shared_ptr<const std::vector<LandCell>> land;
};

// A picture of 256 columns and any number of rows, row 0 first.
struct CellColours {
    int rows = 0;
    std::vector<ColorValue> cells;
    bool Empty() const { return rows == 0; }
};

struct WorkbenchResult {
    cli::ShadeProducts products;
    // With an engine's layout or a translucency table: that table, instead of products.table.
    std::optional<cli::EngineProducts> engine;
    // The table drawn through the palette; empty without a table.
    CellColours table;
    // Each cell of the table's distance as the heat map colours it; the image's without a table.
    CellColours heatMap;
};

// The engine's work of a job: the image, the table when on, the preview, the report's numbers
// and the heat map. Touches nothing but the job.
WorkbenchResult RunWorkbenchJob(const WorkbenchJob& job);

// The saves, each of the file the command line writes under the same option.
enum class WorkbenchSave { Image, Table, Preview, Report };

// The views a pointer may rest on.
enum class WorkbenchPane { Image, Table, HeatMap, Preview };

// What the window does on the session's behalf. Every call comes on the window's one thread.
class WorkbenchView {
  public:
    virtual ~WorkbenchView() = default;

    // The calibration boxes' values, after a change made elsewhere.
    virtual void ShowCalibrations(const Calibrations& calibrations) = 0;
    // Which choices and buttons take input, with the reason of each that does not.
    virtual void Enable(const WorkbenchStates& states) = 0;
    // The problem of a list as typed, beside its field; empty takes it away.
    virtual void ShowListProblem(WorkbenchList list, const std::string& text) = 0;
    // Without a palette: what to do to get one; empty once there is one.
    virtual void ShowNoPalette(const std::string& text) = 0;
    // The job is to be run, on whichever thread, and its result handed to Finished on the
    // window's thread. A later job makes an earlier one's result useless.
    virtual void Start(std::shared_ptr<const WorkbenchJob> job) = 0;
    // Every view is to be drawn again from the session's result.
    virtual void ShowResult() = 0;
    // The words on how close the table came.
    virtual void ShowCloseness(const std::string& text) = 0;
    // The hover status line.
    virtual void ShowStatus(const std::string& text) = 0;
    // A save's dialog, proposing a name; the name chosen, nothing when cancelled.
    virtual std::optional<std::string> AskSaveName(WorkbenchSave save,
                                                   const std::string& proposed) = 0;
    // An expected failure: an error box owned by the window, which returns once answered.
    virtual void ShowErrorBox(const std::string& text) = 0;
    virtual void PutOnClipboard(const std::string& text) = 0;
};

// What the workbench says while there is no palette.
extern const std::string NoPaletteText;

// The words on how close a table, or the image, came to the wanted shades.
std::string ClosenessText(const TableQuality& quality, bool table,
                          const std::optional<RampCost>& rampCost);
// The same of an engine's table, over its shaded rows.
std::string ClosenessText(const EngineQuality& quality, bool rowsDarken);

class WorkbenchSession {
  public:
    explicit WorkbenchSession(WorkbenchView& view);

    // The workbench opens: its controls set and, with a palette, its work started.
    void Start();

    // The main window's palette, as loaded: its full name, its colours, how many the file gave.
    void SetPalette(const std::string& name, const Palette& palette, std::size_t colours);

    // Each choice changed, from this window or, for the calibrations, the main window.
    void SetCalibrations(const Calibrations& calibrations);
    void SetModel(ShadingModel model);
    void SetHueShift(double degrees);
    void SetFade(std::optional<ColorValue> colour);
    void SetTable(bool table);
    void SetMatcher(Matcher matcher);
    void SetFormat(cli::ImageFormat format);
    void SetLayout(Layout layout);
    void SetBlendMode(BlendMode mode);
    void SetBlendSpace(BlendSpace space);
    // A list as typed: taken when the command line would take it, else its problem shown beside
    // it and the last one taken kept.
    void SetList(WorkbenchList list, const std::string& text);

    // A job's result: shown when it is of the newest job, else dropped (false).
    bool Finished(std::uint64_t number, WorkbenchResult result);

    // The pointer rests on cell (x, y) of a pane, in the pane's own pixels; or left (nothing).
    void Hover(WorkbenchPane pane, int x, int y);
    void HoverEnded();

    void Save(WorkbenchSave save);
    void CopyCommandLine(Shell shell);
    // The kestrova-shade command that writes what the workbench shows, beside the palette.
    std::string CommandLine(Shell shell) const;

    const WorkbenchChoices& Choices() const { return choices_; }
    bool HasPalette() const { return !paletteName_.empty(); }
    // The result shown; nothing before the first.
    const std::optional<WorkbenchResult>& Result() const { return result_; }
    std::uint64_t NewestJob() const { return newestJob_; }
    // The job whose result is shown; NewestJob once the views are up to date.
    std::uint64_t ShownJob() const { return shownJob_; }

  private:
    // Takes the choices when the command line would, and starts their work.
    bool TryChoices(const WorkbenchChoices& choices, std::optional<WorkbenchList> edited);
    void Refresh();
    WorkbenchOutputs Outputs(const WorkbenchChoices& choices) const;
    std::string StatusOf(int column, int row) const;
    // A cell of an engine's table.
    std::string EngineStatusOf(int column, int row) const;

    WorkbenchView& view_;
    WorkbenchChoices choices_;
    cli::ShadeOptions options_;
    std::string paletteName_;
    Palette palette_{};
    std::size_t colours_ = 0;
    std::shared_ptr<const std::vector<LandCell>> land_;
    ColumnRange landColumns_{};
    std::uint64_t newestJob_ = 0;
    // The choices the result shown was made with.
    std::optional<WorkbenchResult> result_;
    WorkbenchChoices resultChoices_;
    cli::ShadeOptions resultOptions_;
    std::uint64_t shownJob_ = 0;
    std::optional<WorkbenchChoices> pendingChoices_;
    cli::ShadeOptions pendingOptions_;
};

} // namespace kestrova::ui
