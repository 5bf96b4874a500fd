#include "palette_decoding.h"

namespace kestrova {

PaletteDecoding DecodeRawRgbPalette(std::span<const std::uint8_t> bytes) {
    constexpr std::size_t Size = PaletteEntryCount * 3;
    PaletteDecoding decoded;
    if (bytes.size() != Size) {
        decoded.problem = "raw RGB palette: the file " +
                          (bytes.size() < Size ? "ends at byte " + std::to_string(bytes.size())
                                               : "goes on past byte " + std::to_string(Size)) +
                          "; it must be 768 bytes";
        return decoded;
    }
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        decoded.colours[i] = MakeColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    decoded.count = PaletteEntryCount;
    return decoded;
}

} // namespace kestrova
