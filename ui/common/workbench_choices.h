#pragma once

// The workbench's choices, each one of the command line's options: turned into the command
// line's own options for the engine's work, and into the arguments of the kestrova-shade command
// that writes what the workbench shows.

#include "shade_options.h"
#include "shading/shading_style.h"
#include "tables/shade_table.h"
#include "window_session.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {

// The fields typed as on the command line: lists of indices, and Build's shade count and the
// translucency's percentage.
enum class WorkbenchList { Excluded, Fullbright, Ramps, PreviewColours, Shades, Blend };
inline constexpr std::array AllWorkbenchLists{
    WorkbenchList::Excluded,       WorkbenchList::Fullbright, WorkbenchList::Ramps,
    WorkbenchList::PreviewColours, WorkbenchList::Shades,     WorkbenchList::Blend};

struct WorkbenchChoices {
    Calibrations calibrations{DefaultCalibration, DefaultCalibration};
    ShadingModel model = ShadingModel::Linear;
    double hueShift = 0;
    std::optional<ColorValue> fade;
    bool table = false;
    Matcher matcher = Matcher::Oklab;
    // The table's shape: this tool's own, or an engine's.
    Layout layout = Layout::Kestrova;
    BlendMode blendMode = BlendMode::Alpha;
    BlendSpace blendSpace = BlendSpace::Srgb;
    // The saved image's or table's format; raw only for the table.
    cli::ImageFormat format = cli::ImageFormat::Png;
    // A table in an engine's layout, or a translucency table, rather than the 256 x 64 one.
    bool EngineShape() const {
        return table && (layout != Layout::Kestrova || !List(WorkbenchList::Blend).empty());
    }

    // The texts last accepted; empty for the option left out.
    std::array<std::string, AllWorkbenchLists.size()> lists;

    std::string& List(WorkbenchList list) { return lists[static_cast<std::size_t>(list)]; }
    const std::string& List(WorkbenchList list) const {
        return lists[static_cast<std::size_t>(list)];
    }
};

// The command line's option for a list: "--exclude", ...
std::string OptionOfList(WorkbenchList list);

// Whether an option applies with these choices; when it does not, why, as its tooltip says.
struct ChoiceState {
    bool enabled = true;
    std::string reason;
    friend bool operator==(const ChoiceState&, const ChoiceState&) = default;
};

struct WorkbenchStates {
    ChoiceState hueShift;
    ChoiceState matcher;
    ChoiceState layout;
    // The translucency's mode and space.
    ChoiceState blendStyle;
    std::array<ChoiceState, AllWorkbenchLists.size()> lists;
    ChoiceState rawFormat;
    ChoiceState saveImage;
    ChoiceState saveTable;
    ChoiceState savePreview;
    ChoiceState saveReport;
    ChoiceState copyCommandLine;

    const ChoiceState& List(WorkbenchList list) const {
        return lists[static_cast<std::size_t>(list)];
    }
    friend bool operator==(const WorkbenchStates&, const WorkbenchStates&) = default;
};

WorkbenchStates WorkbenchStatesFor(const WorkbenchChoices& choices, bool paletteLoaded);

// The files the workbench's work is written to, by the command line and proposed by its saves.
struct WorkbenchOutputs {
    std::string imageOrTable;
    std::string preview;
    std::string report;
    std::string heatMap;
    // The image's name while the table has the first one.
    std::string imageBesideTable;
};

// Beside the palette, after its name: pal.png (or .bmp, .raw, or .wad for a WAD),
// pal-preview.png, pal-report.json, pal-heat-map.png, and pal-image.png for the image beside a
// table.
WorkbenchOutputs OutputsBeside(const std::string& paletteName, cli::ImageFormat format,
                               bool wad = false);

// Whether the choices' table goes into a WAD: Doom's layout with its translucency.
bool WritesWad(const WorkbenchChoices& choices);

// The command line's options for these choices, of the one palette named, writing the outputs
// named. Parsing the lists is the command line's own; the problem of a list that does not parse
// is what the command line would say of it. Lists of options that do not apply are left out.
struct OptionsOrProblem {
    cli::ShadeOptions options;
    std::optional<WorkbenchList> problemList;
    std::string problem;
};
OptionsOrProblem ShadeOptionsFor(const WorkbenchChoices& choices, const std::string& paletteName,
                                 const WorkbenchOutputs& outputs);

// The arguments after the program's name that give the same options.
std::vector<std::string> ArgumentsFor(const WorkbenchChoices& choices,
                                      const std::string& paletteName,
                                      const WorkbenchOutputs& outputs);

// Degrees as the command line reads them back exactly: "12.5", "-0.25".
std::string DegreesText(double degrees);

// "#RRGGBB".
std::string ColourText(ColorValue colour);

} // namespace kestrova::ui
