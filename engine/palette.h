#pragma once

#include "color_value.h"
#include "input_file.h"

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

enum class PaletteLoadResult { Ok, CannotOpen, InvalidSize, ReadError };

// The text shown for a failed load; empty for Ok.
std::string_view PaletteLoadMessage(PaletteLoadResult result);

// Reads a 1024-byte palette file. The palette changes only when the result is Ok.
PaletteLoadResult LoadPalette(const std::string& fileName, Palette& palette);
PaletteLoadResult LoadPalette(const std::string& fileName, Palette& palette,
                              const InputFileOpener& open);
// The same from a file already open, from its size check on.
PaletteLoadResult LoadPaletteFrom(InputFile& file, Palette& palette);

} // namespace kestrova
