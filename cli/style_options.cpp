/*
 * Turns the text of the six style options into StyleOptions and then checks that they fit
 * together. IsStyleOption says whether a name belongs here, SetStyleOption parses and stores one
 * value, and StyleProblem judges the finished set. StyleProblem has to run after the last option
 * is set, since a later option may supply what an earlier one needs.
 */
#include "style_options.h"

#include "files/path_name.h"
#include "style_values.h"
#include "tables/ramp_list.h"

#include <array>
#include <filesystem>

namespace kestrova::cli {

namespace {

// Each name here needs its branch in SetStyleOption, which sets nothing and returns no problem for
// a name it has no branch for.
constexpr std::array<std::string_view, 6> Names{"shading", "hue-shift", "fade",
                                                "ramps",   "preview",   "preview-colours"};

std::string Needs(const std::string& spelling, const std::string& what, const std::string& value) {
    return "option '" + spelling + "' needs " + what + ", not '" + value + "'";
}

} // namespace

bool IsStyleOption(std::string_view longName) {
    for (const std::string_view name : Names)
        if (name == longName)
            return true;
    return false;
}

std::optional<std::string> SetStyleOption(std::string_view longName, const std::string& spelling,
                                          const std::string& value, StyleOptions& options) {
    if (longName == "shading") {
        const std::optional<ShadingModel> model = ShadingModelNamed(value);
        if (!model)
            return Needs(spelling, "linear or oklab", value);
        options.style.model = *model;
    } else if (longName == "hue-shift") {
        const std::optional<double> degrees = ParseHueShift(value);
        if (!degrees)
            return Needs(spelling, "a number of degrees from -180 to 180", value);
        options.style.hueShift = *degrees;
        // The flag, not the number, records that the option was given, so '--hue-shift 0' without
        // oklab is still refused by StyleProblem.
        options.hueShiftGiven = true;
    } else if (longName == "fade") {
        const std::optional<ColorValue> colour = ParseColourText(value);
        if (!colour)
            return Needs(spelling, "a colour #RRGGBB", value);
        options.style.fade = *colour;
    } else if (longName == "ramps") {
        const RampList ramps = ParseRampList(value);
        if (!ramps.error.empty())
            return "option '" + spelling + "': " + ramps.error;
        options.rampCandidates = RampCandidates(ramps);
    } else if (longName == "preview") {
        // An empty preview stands for no preview at all, so an empty value has to stop here or the
        // option would be dropped silently.
        if (value.empty())
            return "option '" + spelling + "' needs a value";
        options.preview = value;
    } else if (longName == "preview-colours") {
        const std::optional<ColumnRange> range = ParseColumnRange(value);
        if (!range)
            return Needs(spelling, "a range FIRST-LAST of indices 0 to 255", value);
        options.previewColours = *range;
        options.previewColoursGiven = true;
    }
    return std::nullopt;
}

std::optional<std::string> StyleProblem(const StyleOptions& options, const StyleContext& context) {
    if (options.hueShiftGiven && options.style.model != ShadingModel::Oklab)
        return "option '--hue-shift' needs '--shading oklab'";
    if (!options.rampCandidates.empty() && !context.writesTable)
        return "option '--ramps' needs '--table'";
    if (options.previewColoursGiven && options.preview.empty())
        return "option '--preview-colours' needs '--preview'";
    // What follows concerns only where the preview goes. The --preview-colours check has to stay
    // before this return, because it reports exactly the case of an empty preview.
    if (options.preview.empty())
        return std::nullopt;
    // 'land.png' has no parent path and passes; 'maps/land.png' has the parent 'maps' and is
    // refused.
    if (context.intoFolder && PathFromName(options.preview).has_parent_path())
        return "option '--preview' with '--output-dir' needs a file name without a folder, not '" +
               options.preview + "'";
    if (!context.intoFolder && context.palettes > 1)
        return "option '--preview' with several palettes needs '--output-dir'";
    return std::nullopt;
}

} // namespace kestrova::cli
