/*
 * Turns a palette into its file bytes and hands them over in one piece, so the content is complete
 * before writing starts.
 */
#include "palette/palette_writing.h"

#include "files/atomic_file.h"

namespace kestrova {

PaletteFileBytes EncodePaletteFile(const Palette& palette) {
    // Zeroed here because the loop skips every fourth byte.
    PaletteFileBytes bytes{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        bytes[4 * i] = RedOf(palette[i]);
        bytes[4 * i + 1] = GreenOf(palette[i]);
        bytes[4 * i + 2] = BlueOf(palette[i]);
    }
    return bytes;
}

void SavePaletteFile(const Palette& palette, const std::string& fileName) {
    WriteFileAtomically(fileName, EncodePaletteFile(palette));
}

} // namespace kestrova
