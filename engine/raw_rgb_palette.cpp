/*
 * Decodes a file of exactly 256 colours of 3 bytes each and refuses other lengths before a colour
 * is taken.
 */
#include "palette_decoding.h"
#include "palette_format.h"

namespace kestrova {

PaletteDecoding DecodeRawRgbPalette(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t Size = PaletteEntryCount * 3;
    PaletteDecoding decoded;
    // The call below takes a full palette, so even 765 bytes, which are 255 whole colours, are
    // refused.
    if (bytes.size() != Size) {
        decoded.problem = std::string(PaletteFormatTitle(PaletteFormat::RawRgb)) + ": the file " +
                          (bytes.size() < Size ? "ends at byte " + std::to_string(bytes.size())
                                               : "goes on past byte " + std::to_string(Size)) +
                          "; it must be 768 bytes";
        return decoded;
    }
    TakeRgbTriples(bytes, PaletteEntryCount, decoded);
    return decoded;
}

} // namespace kestrova
