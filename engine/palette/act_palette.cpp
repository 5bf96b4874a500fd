/*
 * Decodes a table of 256 RGB triples, with or without four trailing bytes that begin with the
 * number of colours in use. The exact size is settled first, which is what makes the later
 * indexing of the count bytes valid.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

namespace kestrova {

namespace {

constexpr std::size_t ColourBytes = PaletteEntryCount * 3;
constexpr std::size_t WithCount = ColourBytes + 4;

} // namespace

PaletteDecoding DecodeActPalette(std::span<const std::uint8_t> bytes) {
    const std::string title(PaletteFormatTitle(PaletteFormat::Act));
    PaletteDecoding decoded;
    if (bytes.size() != ColourBytes && bytes.size() != WithCount) {
        // A file of 770 bytes is reported as going on past byte 768, one of 800 bytes as going on
        // past byte 772.
        const std::string where =
            bytes.size() < ColourBytes
                ? "the file ends at byte " + std::to_string(bytes.size())
                : "the file goes on past byte " +
                      std::to_string(bytes.size() < WithCount ? ColourBytes : WithCount);
        decoded.problem = title + ": " + where + "; it must be 768 or 772 bytes";
        return decoded;
    }
    std::size_t count = PaletteEntryCount;
    // The count is big-endian; the transparent index after it means nothing to a shading image.
    if (bytes.size() == WithCount) {
        // Bytes 01 00 give 256, the largest count accepted.
        count = std::size_t{bytes[ColourBytes]} << 8 | bytes[ColourBytes + 1];
        if (count > PaletteEntryCount) {
            decoded.problem = title + " byte " + std::to_string(ColourBytes) + ": " +
                              std::to_string(count) + " colours, more than 256";
            return decoded;
        }
    }
    TakeRgbTriples(bytes, count, decoded);
    return decoded;
}

} // namespace kestrova
