/*
 * Reads a Photoshop colour table: 256 colours of three bytes, optionally followed by four bytes
 * that begin with the number of colours in use. A wrong size or count sets problem and returns
 * before a colour is stored; otherwise colours and count are filled together.
 */
#include "palette_decoding.h"

namespace kestrova {

namespace {

constexpr std::size_t ColourBytes = PaletteEntryCount * 3;
constexpr std::size_t WithCount = ColourBytes + 4;

} // namespace

PaletteDecoding DecodeActPalette(std::span<const std::uint8_t> bytes) {
    PaletteDecoding decoded;
    if (bytes.size() != ColourBytes && bytes.size() != WithCount) {
        // 500 bytes are reported as ending at byte 500, 770 bytes as going on past byte 768, and
        // 800 bytes as going on past byte 772.
        const std::string where =
            bytes.size() < ColourBytes
                ? "the file ends at byte " + std::to_string(bytes.size())
                : "the file goes on past byte " +
                      std::to_string(bytes.size() < WithCount ? ColourBytes : WithCount);
        decoded.problem = "Photoshop colour table: " + where + "; it must be 768 or 772 bytes";
        return decoded;
    }
    std::size_t count = PaletteEntryCount;
    // The count is big-endian; the transparent index after it means nothing to a shading image.
    if (bytes.size() == WithCount) {
        // Bytes 0x00 0x10 give 16 colours and 0x01 0x00 the full 256; a count of 0 also passes and
        // stores no colour.
        count = std::size_t{bytes[ColourBytes]} << 8 | bytes[ColourBytes + 1];
        if (count > PaletteEntryCount) {
            decoded.problem = "Photoshop colour table byte " + std::to_string(ColourBytes) + ": " +
                              std::to_string(count) + " colours, more than 256";
            return decoded;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        decoded.colours[i] = MakeColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    decoded.count = count;
    return decoded;
}

} // namespace kestrova
