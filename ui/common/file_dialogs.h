#pragma once

// The open and save dialogs' titles and filters, and the name a chosen image is written under.

#include <array>
#include <string>
#include <string_view>

namespace kestrova::ui {

struct FileFilter {
    // As the dialog lists it, the pattern in brackets.
    std::string_view description;
    // Names matched, separated by semicolons.
    std::string_view pattern;
};

inline constexpr std::string_view OpenDialogTitle = "Open Kestrova Palette";
// Palettes first, and selected when the dialog opens.
inline constexpr std::array<FileFilter, 2> OpenDialogFilters{
    FileFilter{"Kestrova Palette (pal0-*.dat)", "pal0-*.dat"},
#ifdef _WIN32
    FileFilter{"All Files (*.*)", "*.*"}};
#else
    // *.* would leave out every name without a full stop here.
    FileFilter{"All Files (*)", "*"}};
#endif

// The save dialog has no title of its own: the platform's for a save dialog.
inline constexpr std::array<FileFilter, 1> SaveDialogFilters{
    FileFilter{"Windows Bitmap (*.bmp)", "*.bmp"}};

// The name an image chosen as fileName is written under: ".bmp" appended, whatever the name
// already ends with.
std::string AppendBitmapExtension(std::string_view fileName);

} // namespace kestrova::ui
