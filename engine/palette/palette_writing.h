#pragma once

#include "palette/palette.h"

#include <array>
#include <cstdint>
#include <string>

namespace kestrova {

using PaletteFileBytes = std::array<std::uint8_t, PaletteFileSize>;

// The 1024 bytes of a Kestrova palette: red, green, blue and a fourth byte of 0 per entry.
PaletteFileBytes EncodePaletteFile(const Palette& palette);

// Writes the palette in place of fileName, atomically. Throws FileSaveError with the text to show.
void SavePaletteFile(const Palette& palette, const std::string& fileName);

} // namespace kestrova
