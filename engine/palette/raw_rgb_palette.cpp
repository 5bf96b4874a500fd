/*
 * Decodes a headerless run of 3-byte colours, where the length alone decides whether the file is
 * accepted.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

namespace kestrova {

PaletteDecoding DecodeRawRgbPalette(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t Size = PaletteEntryCount * 3;
    PaletteDecoding decoded;
    // Fewer colours are whole colours all the same, as old consoles' 64-colour palettes are kept.
    if (bytes.size() > Size || bytes.size() % 3 != 0) {
        // A file shorter than 768 bytes gets here by splitting a colour: 100 bytes hold 33 whole
        // ones, so the text names colour 34. An empty file passes with no colours.
        decoded.problem =
            std::string(PaletteFormatTitle(PaletteFormat::RawRgb)) + ": the file " +
            (bytes.size() < Size ? "ends at byte " + std::to_string(bytes.size()) +
                                       ", inside colour " + std::to_string(bytes.size() / 3 + 1)
                                 : "goes on past byte " + std::to_string(Size)) +
            "; it must be whole colours of 3 bytes, at most 768 bytes";
        return decoded;
    }
    TakeRgbTriples(bytes, bytes.size() / 3, decoded);
    return decoded;
}

} // namespace kestrova
