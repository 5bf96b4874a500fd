/*
 * Picks the one name to load from the program's arguments or from a drop, without looking at the
 * file itself.
 */
#include "palette_to_load.h"

#include <algorithm>

namespace kestrova::ui {

std::optional<std::string> StartUpPaletteName(const std::vector<std::string>& arguments) {
    if (arguments.empty())
        return std::nullopt;
    return arguments.front();
}

std::optional<std::string> DroppedPaletteName(const std::vector<std::string>& droppedFiles,
                                              bool openPaletteEnabled) {
    if (!openPaletteEnabled)
        return std::nullopt;
    // Of "", "a.gpl" and "b.gpl" this finds "a.gpl"; the later names are ignored.
    const auto local =
        std::ranges::find_if(droppedFiles, [](const std::string& name) { return !name.empty(); });
    if (local == droppedFiles.end())
        return std::nullopt;
    return *local;
}

} // namespace kestrova::ui
