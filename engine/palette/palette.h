#pragma once

#include "files/input_file.h"
#include "palette/color_value.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace kestrova {

using PaletteEntry = ColorValue;

constexpr std::size_t PaletteEntryCount = 256;
constexpr std::size_t PaletteFileSize = PaletteEntryCount * 4;

// The entries exactly as the file holds them, each read least significant byte first.
using Palette = std::array<PaletteEntry, PaletteEntryCount>;

// How reading a palette file went, whatever its format.
enum class PaletteReadStatus {
    Ok,
    CannotOpen,  // "Cannot Open Palette"
    InvalidSize, // "Invalid Palette Size", also for a file without a size
    ReadError,   // "Palette Read Error"
    Malformed,   // a palette editor's file that is not a palette of its format; its reader says why
};

// The fixed text shown for a failed read; empty for Ok and for Malformed, whose text is its own.
std::string_view PaletteLoadMessage(PaletteReadStatus status);

// Reads a 1024-byte palette file. The palette changes only when the result is Ok.
PaletteReadStatus LoadPalette(const std::string& fileName, Palette& palette);
PaletteReadStatus LoadPalette(const std::string& fileName, Palette& palette,
                              const InputFileOpener& open);
// The same from a file already open, from its size check on.
PaletteReadStatus LoadPaletteFrom(InputFile& file, Palette& palette);

} // namespace kestrova
