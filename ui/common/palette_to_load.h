#pragma once

// Which palette a window loads without its open dialog: one named when the program starts, or one
// dropped on the window. Either is then loaded exactly as Open Palette loads the name it is given.

#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {

// The palette named on the command line (the arguments after the program's own name): the first,
// when there is any.
std::optional<std::string> StartUpPaletteName(const std::vector<std::string>& arguments);

// The palette of a drop: the first of the dropped files (names of files outside this machine come
// empty and are passed over), and none while Open Palette cannot be pressed, as during a load or a
// generation.
std::optional<std::string> DroppedPaletteName(const std::vector<std::string>& droppedFiles,
                                              bool openPaletteEnabled);

} // namespace kestrova::ui
