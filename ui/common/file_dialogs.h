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
// Kestrova palettes first, and selected when the dialog opens; then the other files palettes are
// kept in (editors', palette sites' and games'), told apart as the engine tells them.
inline constexpr std::array<FileFilter, 3> OpenDialogFilters{
    FileFilter{"Kestrova Palette (pal0-*.dat)", "pal0-*.dat"},
#ifdef _WIN32
    FileFilter{"Palette Editor Files "
               "(*.gpl;*.pal;*.act;*.hex;*.txt;*.ase;*.png;*.bmp;*.lmp;*.wad)",
               "*.gpl;*.pal;*.act;*.hex;*.txt;*.ase;*.png;*.bmp;*.lmp;*.wad"},
    FileFilter{"All Files (*.*)", "*.*"}};
#else
    // Qt reads the patterns from the description, separated by blanks.
    FileFilter{"Palette Editor Files (*.gpl *.pal *.act *.hex *.txt *.ase *.png *.bmp *.lmp *.wad)",
               "*.gpl *.pal *.act *.hex *.txt *.ase *.png *.bmp *.lmp *.wad"},
    // *.* would leave out every name without a full stop here.
    FileFilter{"All Files (*)", "*"}};
#endif

// What Save As writes, in the order its dialog lists the types: the image as a bitmap (first, and
// selected when the dialog first opens) or as a PNG, or the palette index table, each pixel the
// index of the palette colour nearest to it, as an 8-bit indexed PNG.
enum class SaveType { Bitmap, Png, IndexTable };

// The save dialog has no title of its own: the platform's for a save dialog. One filter for each
// SaveType, in its order.
inline constexpr std::array<FileFilter, 3> SaveDialogFilters{
    FileFilter{"Windows Bitmap (*.bmp)", "*.bmp"}, FileFilter{"PNG Image (*.png)", "*.png"},
    FileFilter{"Palette Index Table, 8-bit PNG (*.png)", "*.png"}};

// The name a file chosen as fileName is written under: a bitmap gets ".bmp" appended whatever the
// name ends with; the other types get their extension appended unless the name already ends with
// it, in any case.
std::string SavedFileName(std::string_view fileName, SaveType type);

} // namespace kestrova::ui
