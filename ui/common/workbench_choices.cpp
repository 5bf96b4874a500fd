/*
 * Turns the workbench's choices into enabled states with reasons, output file names, and options
 * for the engine. ArgumentsFor spells the choices as command line arguments, and ShadeOptionsFor
 * parses those same arguments, tracing an error back to the list that caused it.
 * WorkbenchStatesFor and ArgumentsFor test the same conditions separately, so a rule changed in
 * one must be changed in the other, or a disabled choice could still take effect. Nothing here
 * keeps state between calls.
 */
#include "workbench_choices.h"

#include "command_line.h"
#include "files/path_name.h"
#include "image_encoding.h"

#include <charconv>
#include <cstdio>

namespace kestrova::ui {

namespace {

const ChoiceState On{};

ChoiceState Off(std::string reason) {
    return {false, std::move(reason)};
}

// Raw is the cells alone, which only a table has; the image goes as a PNG meanwhile.
cli::ImageFormat FormatOf(const WorkbenchChoices& choices) {
    return choices.format == cli::ImageFormat::Raw && !choices.table ? cli::ImageFormat::Png
                                                                     : choices.format;
}

} // namespace

std::string OptionOfList(WorkbenchList list) {
    switch (list) {
    case WorkbenchList::Excluded:
        return "--exclude";
    case WorkbenchList::Fullbright:
        return "--fullbright";
    case WorkbenchList::Ramps:
        return "--ramps";
    case WorkbenchList::PreviewColours:
        return "--preview-colours";
    case WorkbenchList::Shades:
        return "--shades";
    // Leaves the switch for the return below it, which also gives a value outside the enumeration
    // a result.
    case WorkbenchList::Blend:
        break;
    }
    return "--blend";
}

WorkbenchStates WorkbenchStatesFor(const WorkbenchChoices& choices, bool paletteLoaded) {
    const std::string needsTable = "Needs the table: tick Table";
    const ChoiceState ofTable = choices.table ? On : Off(needsTable);
    const ChoiceState ofPalette =
        paletteLoaded ? On : Off("Needs a palette: open one with Open Palette");
    // EngineShape is also true of the kestrova layout once a translucency is typed, so typing one
    // turns the land preview off.
    const ChoiceState ofLand =
        choices.EngineShape()
            ? Off("The land preview is of the kestrova layout without translucency")
            : On;
    const bool build = choices.layout == Layout::Build;
    const bool blendTyped = !choices.List(WorkbenchList::Blend).empty();
    WorkbenchStates states;
    states.hueShift = choices.model == ShadingModel::Oklab
                          ? On
                          : Off("Needs the OKLab shading model: choose OKLab under Shading");
    states.matcher = ofTable;
    states.layout = ofTable;
    // A missing table is reported before a wrong layout, so the reason names the step to take
    // first.
    const ChoiceState shades = !choices.table ? ofTable
                               : build
                                   ? On
                                   : Off("Needs the build layout: choose build under Table layout");
    const ChoiceState blend = !choices.table ? ofTable
                              : choices.layout == Layout::Quake
                                  ? Off("The quake layout has no translucency table")
                                  : On;
    // A disabled translucency passes its own reason on. Build has the mode and space enabled even
    // with no percentage typed, as ArgumentsFor sends them for it either way.
    states.blendStyle = !blend.enabled          ? blend
                        : (blendTyped || build) ? On
                                                : Off("Needs a translucency: type a "
                                                      "percentage under Translucency %");
    // In the order of WorkbenchList, because List indexes this array by the enumerator's value.
    states.lists = {ofTable, ofTable, ofTable, ofLand, shades, blend};
    states.rawFormat = ofTable;
    states.saveImage = ofPalette;
    // Without a palette, that is the reason given, even when the table is missing as well.
    states.saveTable = !paletteLoaded ? ofPalette : ofTable;
    states.savePreview = !paletteLoaded ? ofPalette : ofLand;
    states.saveReport = ofPalette;
    states.copyCommandLine = ofPalette;
    return states;
}

// EngineShape requires the table, so a translucency left typed while Table is unticked does not
// make a WAD.
bool WritesWad(const WorkbenchChoices& choices) {
    return choices.EngineShape() && choices.layout == Layout::Doom &&
           !choices.List(WorkbenchList::Blend).empty();
}

WorkbenchOutputs OutputsBeside(const std::string& paletteName, cli::ImageFormat format, bool wad) {
    const std::filesystem::path palette = PathFromName(paletteName);
    const auto beside = [&](const std::string& tail) {
        std::filesystem::path path = palette;
        // Only the last extension is dropped and the folder stays: "maps/pal.v2.act" gives
        // "maps/pal.v2-preview.png".
        path.replace_filename(NameFromPath(palette.stem()) + tail);
        return NameFromPath(path);
    };
    // A WAD takes the first name whatever the format. The image beside a table becomes a PNG when
    // the format is raw, as raw holds table cells only.
    return {
        beside(wad ? std::string(".wad") : std::string(cli::ImageFileExtension(format))),
        beside("-preview.png"), beside("-report.json"), beside("-heat-map.png"),
        beside("-image" + std::string(cli::ImageFileExtension(
                              format == cli::ImageFormat::Raw ? cli::ImageFormat::Png : format)))};
}

std::string DegreesText(double degrees) {
    char text[64];
    // Fixed, as the command line takes no exponent; the shortest that reads back the same.
    const auto [end, error] =
        std::to_chars(text, text + sizeof text, degrees, std::chars_format::fixed);
    // Fixed notation writes out every digit, so a huge value such as 1e100 does not fit the 64
    // characters and comes back as "0".
    return error == std::errc{} ? std::string(text, end) : "0";
}

std::string ColourText(ColorValue colour) {
    // Room for the hash, six digits and the terminating null.
    char text[8];
    std::snprintf(text, sizeof text, "#%02X%02X%02X", RedOf(colour), GreenOf(colour),
                  BlueOf(colour));
    return text;
}

std::vector<std::string> ArgumentsFor(const WorkbenchChoices& choices,
                                      const std::string& paletteName,
                                      const WorkbenchOutputs& outputs) {
    std::vector<std::string> arguments;
    const auto add = [&](std::string option, std::string value) {
        arguments.push_back(std::move(option));
        arguments.push_back(std::move(value));
    };
    const bool engine = choices.EngineShape();
    // An engine's layout has its own light steps: the calibrations are the image's only.
    if (!choices.table || choices.layout == Layout::Kestrova) {
        add("--dark", std::to_string(choices.calibrations.dark));
        add("--light", std::to_string(choices.calibrations.light));
    }
    add("--shading", std::string(ShadingModelName(choices.model)));
    // A shift kept from an earlier choice of OKLab is left out under another model, and zero is
    // left out as no shift.
    if (choices.model == ShadingModel::Oklab && choices.hueShift != 0)
        add("--hue-shift", DegreesText(choices.hueShift));
    if (choices.fade)
        add("--fade", ColourText(*choices.fade));
    if (choices.table) {
        arguments.push_back("--table");
        add("--match", std::string(MatcherName(choices.matcher)));
        if (choices.layout != Layout::Kestrova)
            add("--layout", std::string(LayoutName(choices.layout)));
        // Text typed for a layout no longer chosen stays in the choices but is not sent.
        if (choices.layout == Layout::Build && !choices.List(WorkbenchList::Shades).empty())
            add("--shades", choices.List(WorkbenchList::Shades));
        for (const WorkbenchList list :
             {WorkbenchList::Excluded, WorkbenchList::Fullbright, WorkbenchList::Ramps}) {
            if (!choices.List(list).empty())
                add(OptionOfList(list), choices.List(list));
        }
        const bool blend = !choices.List(WorkbenchList::Blend).empty();
        // Quake's layout has no translucency table, so a percentage still typed is dropped rather
        // than passed on.
        if (blend && choices.layout != Layout::Quake)
            add("--blend", choices.List(WorkbenchList::Blend));
        // Build gets its mode and space without a percentage too. Only values other than alpha and
        // sRGB are written, which keeps the copied command short.
        if ((blend && choices.layout != Layout::Quake) || choices.layout == Layout::Build) {
            if (choices.blendMode != BlendMode::Alpha)
                add("--blend-mode", "add");
            if (choices.blendSpace != BlendSpace::Srgb)
                add("--blend-space", "linear");
        }
    }
    if (!engine && !choices.List(WorkbenchList::PreviewColours).empty())
        add("--preview-colours", choices.List(WorkbenchList::PreviewColours));
    // A WAD is not one of the image formats, so it gets no format option. Otherwise the extension
    // without its dot is the option's value: ".png" gives "png".
    if (!WritesWad(choices))
        add("--format", std::string(cli::ImageFileExtension(FormatOf(choices)).substr(1)));
    add("--output", outputs.imageOrTable);
    // Left out for an engine's shape, matching the disabled preview save.
    if (!engine)
        add("--preview", outputs.preview);
    add("--report", outputs.report);
    add("--report-image", outputs.heatMap);
    // A palette whose name starts with a hyphen is still a palette.
    arguments.push_back("--");
    arguments.push_back(paletteName);
    return arguments;
}

OptionsOrProblem ShadeOptionsFor(const WorkbenchChoices& choices, const std::string& paletteName,
                                 const WorkbenchOutputs& outputs) {
    // The command line's own parser, so that the workbench and the command it copies agree.
    const std::vector<std::string> arguments = ArgumentsFor(choices, paletteName, outputs);
    cli::ParsedCommand parsed = cli::ParseCommandLine(arguments);
    OptionsOrProblem result;
    // Any other kind of command counts as a problem, and the options then keep their defaults.
    if (parsed.kind == cli::CommandKind::Shade) {
        result.options = std::move(parsed.options);
        return result;
    }
    result.problem = parsed.usageError;
    // Stands when the message names none of the lists' options, so a problem always has a list to
    // be shown at.
    result.problemList = WorkbenchList::Excluded;
    for (const WorkbenchList list : AllWorkbenchLists) {
        // The quotes are part of the search, so a message about '--blend-mode' is not taken for
        // one about '--blend'. The first list in AllWorkbenchLists order that matches wins.
        if (result.problem.find("'" + OptionOfList(list) + "'") != std::string::npos) {
            result.problemList = list;
            break;
        }
    }
    return result;
}

} // namespace kestrova::ui
