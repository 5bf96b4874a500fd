/*
 * Loads a Kestrova palette, a bare block of 256 four-byte entries, and supplies the fixed texts
 * for failures. The LoadPalette overloads only open the file; LoadPaletteFrom does the work in a
 * fixed order of size check, rewind, full read and conversion, and touches the caller's palette in
 * the last step alone.
 */
#include "palette/palette.h"

#include <cstdint>

namespace kestrova {

std::string_view PaletteLoadMessage(PaletteReadStatus status) {
    switch (status) {
    case PaletteReadStatus::Ok:
        return {};
    case PaletteReadStatus::CannotOpen:
        return "Cannot Open Palette";
    case PaletteReadStatus::InvalidSize:
        return "Invalid Palette Size";
    case PaletteReadStatus::ReadError:
        return "Palette Read Error";
    case PaletteReadStatus::Malformed:
        return {};
    }
    return {};
}

PaletteReadStatus LoadPalette(const std::string& fileName, Palette& palette) {
    return LoadPalette(fileName, palette, OpenInputFile);
}

PaletteReadStatus LoadPalette(const std::string& fileName, Palette& palette,
                              const InputFileOpener& open) {
    const std::unique_ptr<InputFile> file = open(fileName);
    if (!file)
        return PaletteReadStatus::CannotOpen;
    return LoadPaletteFrom(*file, palette);
}

PaletteReadStatus LoadPaletteFrom(InputFile& file, Palette& palette) {
    const std::optional<std::uint64_t> size = file.SeekToEnd();
    // An empty optional is unequal to any number, so a file without a size is refused here too.
    if (size != PaletteFileSize)
        return PaletteReadStatus::InvalidSize;
    // Finding the size left the position at the end, where a read would give nothing.
    if (!file.SeekToStart())
        return PaletteReadStatus::ReadError;

    // Read aside first, so a short read cannot leave half of a new palette over the old one.
    std::array<std::uint8_t, PaletteFileSize> bytes{};
    if (file.Read(bytes) != PaletteFileSize)
        return PaletteReadStatus::ReadError;

    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        // The bytes 11 22 33 44 (hexadecimal) become 0x44332211, whatever the byte order of the
        // machine.
        const std::uint8_t* entry = &bytes[i * 4];
        palette[i] = PaletteEntry{entry[0]} | PaletteEntry{entry[1]} << 8 |
                     PaletteEntry{entry[2]} << 16 | PaletteEntry{entry[3]} << 24;
    }
    return PaletteReadStatus::Ok;
}

} // namespace kestrova
