/*
 * Words what is said of a palette that was read with a reservation, and the hint for one of the
 * wrong size. The notes are built from counts alone, while InvalidSizeHint looks at the file
 * itself and stops at the first format that fits its size and first bytes.
 */
#include "palette_notes.h"

#include "palette/palette.h"
#include "palette/palette_reading.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace kestrova::cli {

std::string ShortPaletteNote(std::size_t colours) {
    // Expects at most PaletteEntryCount colours, or the unsigned subtraction wraps; 255 gives "the
    // remaining one is black".
    const std::size_t remaining = PaletteEntryCount - colours;
    return "has " + std::to_string(colours) + (colours == 1 ? " colour; " : " colours; ") +
           (remaining == 1 ? std::string("the remaining one is black")
                           : "the remaining " + std::to_string(remaining) + " are black");
}

std::string PreviewColoursNote(std::size_t colours) {
    // Colours count from 0, so 16 of them read as 0-15.
    return colours == 1 ? "; the preview shows colour 0"
                        : "; the preview shows colours 0-" + std::to_string(colours - 1);
}

std::string AlphaIgnoredNote() {
    return "has colours that are not opaque; their alpha is ignored";
}

std::string SixBitNote() {
    return "has no value above 63, so it may be a 6-bit VGA palette, which reads with "
           "--palette-format vga6";
}

std::string InvalidSizeHint(const std::string& paletteName) {
    std::error_code error;
    const std::filesystem::path path(paletteName);
    if (!std::filesystem::is_regular_file(path, error))
        return {};
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return {};
    // The bracket opened here is closed by whichever return below completes the sentence.
    const std::string expected = " (a Kestrova palette is " + std::to_string(PaletteFileSize) +
                                 " bytes; a " + std::to_string(size) + "-byte ";
    // Only the first bytes are looked at: the 6-bit values, or a Build palette's shade count.
    std::vector<char> start(static_cast<std::size_t>(std::min<std::uintmax_t>(size, 770)));
    std::ifstream(path, std::ios::binary)
        .read(start.data(), static_cast<std::streamsize>(start.size()));
    // Without the cast a byte such as 200 could be negative where char is signed, and would pass
    // the test for at most 63.
    const auto byte = [&start](std::size_t i) { return static_cast<std::uint8_t>(start[i]); };
    // Stays false for a file under 768 bytes, so vga6 is suggested below for exactly 768.
    bool sixBit = start.size() >= PaletteEntryCount * 3;
    for (std::size_t i = 0; sixBit && i < PaletteEntryCount * 3; ++i)
        sixBit = byte(i) <= 63;
    // Only a format that would read the file is named: none reads more than a megabyte.
    const bool readable = size <= MaxPaletteEditorFileSize;
    if (size > 0 && size <= PaletteEntryCount * 3 && size % 3 == 0) {
        return expected + "file of red, green, blue reads with --palette-format rgb" +
               (sixBit ? ", or vga6 if its values are 6-bit)" : ")");
    }
    if (size == PaletteEntryCount * 3 + 4)
        return expected + "Photoshop colour table reads with --palette-format act)";
    // 10752 bytes, for example, make 14 palettes of 768.
    if (readable && size > PaletteEntryCount * 3 && size % (PaletteEntryCount * 3) == 0)
        return expected + "PLAYPAL lump of " + std::to_string(size / (PaletteEntryCount * 3)) +
               " palettes reads with --palette-format playpal)";
    // The size must cover the 770 bytes, 256 more for each shade and another 65536. The shade
    // count is stored low byte first: 32 and 0 mean 32 shades, so at least 770 + 8192 + 65536 =
    // 74498 bytes.
    if (readable && sixBit && start.size() == 770 &&
        770 + (std::uintmax_t{byte(768)} | std::uintmax_t{byte(769)} << 8) * 256 + 256 * 256 <=
            size)
        return expected + "Build palette (PALETTE.DAT) reads with --palette-format build)";
    return {};
}

} // namespace kestrova::cli
