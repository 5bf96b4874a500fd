#pragma once

// The options that choose how shades are made (--shading, --hue-shift, --fade, --ramps) and the
// preview of the land (--preview, --preview-colours).

#include "shading/land_preview.h"
#include "shading/shading_style.h"

#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::cli {

struct StyleOptions {
    ShadingStyle style;
    bool hueShiftGiven = false;
    // For each column the indices its table cells may take; empty without --ramps.
    std::vector<std::bitset<256>> rampCandidates;
    // Where the preview goes (see PreviewFor); empty for no preview.
    std::string preview;
    ColumnRange previewColours;
    bool previewColoursGiven = false;
};

// Whether longName ("shading", ...) is one of these options; all take a value.
bool IsStyleOption(std::string_view longName);

// Sets the option from its value; the problem, in the words of a usage error, if the value is
// wrong. spelling is the option as written, for the message.
std::optional<std::string> SetStyleOption(std::string_view longName, const std::string& spelling,
                                          const std::string& value, StyleOptions& options);

// What is wrong with these options together with the rest of the command line, if anything.
struct StyleContext {
    bool writesTable = false;
    bool intoFolder = false;
    std::size_t palettes = 0;
};
std::optional<std::string> StyleProblem(const StyleOptions& options, const StyleContext& context);

} // namespace kestrova::cli
