/*
 * Loads a 1024-byte palette file and gives the text for each outcome. A load by name opens the
 * file through a replaceable opener, then LoadPaletteFrom measures it, rewinds, reads it whole
 * into a local buffer and only then writes the caller's palette.
 */
#include "palette.h"

#include <cstdint>

namespace kestrova {

std::string_view PaletteLoadMessage(PaletteLoadResult result) {
    switch (result) {
    case PaletteLoadResult::Ok:
        return {};
    case PaletteLoadResult::CannotOpen:
        return "Cannot Open Palette";
    case PaletteLoadResult::InvalidSize:
        return "Invalid Palette Size";
    case PaletteLoadResult::ReadError:
        return "Palette Read Error";
    }
    // Reached only by a value that is none of the enumerators.
    return {};
}

PaletteLoadResult LoadPalette(const std::string& fileName, Palette& palette) {
    return LoadPalette(fileName, palette, OpenInputFile);
}

PaletteLoadResult LoadPalette(const std::string& fileName, Palette& palette,
                              const InputFileOpener& open) {
    const std::unique_ptr<InputFile> file = open(fileName);
    if (!file)
        return PaletteLoadResult::CannotOpen;
    return LoadPaletteFrom(*file, palette);
}

PaletteLoadResult LoadPaletteFrom(InputFile& file, Palette& palette) {
    // An empty optional never equals a number, so a failed seek also comes back as InvalidSize.
    const std::optional<std::uint64_t> size = file.SeekToEnd();
    if (size != PaletteFileSize)
        return PaletteLoadResult::InvalidSize;
    if (!file.SeekToStart())
        return PaletteLoadResult::ReadError;

    // Read aside first, so a short read cannot leave half of a new palette over the old one.
    std::array<std::uint8_t, PaletteFileSize> bytes{};
    if (file.Read(bytes) != PaletteFileSize)
        return PaletteLoadResult::ReadError;

    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        const std::uint8_t* entry = &bytes[i * 4];
        // Bytes 10 20 30 00 (hex) become 0x00302010, whatever the host's byte order.
        palette[i] = PaletteEntry{entry[0]} | PaletteEntry{entry[1]} << 8 |
                     PaletteEntry{entry[2]} << 16 | PaletteEntry{entry[3]} << 24;
    }
    return PaletteLoadResult::Ok;
}

} // namespace kestrova
