/*
 * Decodes two formats whose colour components run from 0 to 63 and widens them to 8 bits. Each
 * decoder first settles whether the file's length fits its layout, then passes the colours to
 * TakeSixBitTriples, which checks and converts them. That order matters, because the shared step
 * indexes the bytes without looking at their size.
 */
#include "palette/byte_fields.h"
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

namespace kestrova {

namespace {

constexpr std::size_t ColourBytes = PaletteEntryCount * 3;
// Counts towards the least length of the file; the table's contents are not read.
constexpr std::size_t TranslucencyTableSize = 256 * 256;

// The first count colours of 6-bit values widened to 8 bits; a value above 63 is refused.
void TakeSixBitTriples(std::span<const std::uint8_t> bytes, std::size_t count,
                       std::string_view title, PaletteDecoding& decoded) {
    // All values are checked before the first is stored, so a refusal leaves colours and count as
    // they were. The colours start at byte 0, which makes i the file offset as well.
    for (std::size_t i = 0; i < count * 3; ++i) {
        if (bytes[i] > 63) {
            decoded.problem = std::string(title) + " byte " + std::to_string(i) + ": value " +
                              std::to_string(bytes[i]) + " is more than 63";
            return;
        }
    }
    for (std::size_t i = 0; i < count; ++i)
        decoded.colours[i] = MakeColor(SixBitTo8(bytes[3 * i]), SixBitTo8(bytes[3 * i + 1]),
                                       SixBitTo8(bytes[3 * i + 2]));
    decoded.count = count;
}

} // namespace

PaletteDecoding DecodeBuildPalette(std::span<const std::uint8_t> bytes) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::Build);
    PaletteDecoding decoded;
    // The shade count sits in bytes 768 and 769, so both must exist before it is read.
    if (bytes.size() < ColourBytes + 2) {
        decoded.problem = std::string(title) + ": the file ends at byte " +
                          std::to_string(bytes.size()) +
                          ", before its colours and shade count (770 bytes)";
        return decoded;
    }
    const std::size_t shades = byte_fields::Little16(bytes, ColourBytes);
    // With 32 shade tables this is 768 + 2 + 8192 + 65536 = 74498 bytes.
    const std::size_t needed = ColourBytes + 2 + shades * 256 + TranslucencyTableSize;
    // Some ports add tables of their own after these; they are not the palette's business.
    if (bytes.size() < needed) {
        decoded.problem = std::string(title) + " byte " + std::to_string(ColourBytes) + ": " +
                          std::to_string(shades) +
                          " shade tables and the translucency table end at byte " +
                          std::to_string(needed) + ", past the end of the file at byte " +
                          std::to_string(bytes.size());
        return decoded;
    }
    TakeSixBitTriples(bytes, PaletteEntryCount, title, decoded);
    return decoded;
}

PaletteDecoding DecodeVga6Palette(std::span<const std::uint8_t> bytes) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::Vga6);
    PaletteDecoding decoded;
    // Fewer colours are accepted if they are whole: 48 bytes give 16 colours, while 50 end inside
    // colour 17.
    if (bytes.size() > ColourBytes || bytes.size() % 3 != 0) {
        decoded.problem = std::string(title) + ": the file " +
                          (bytes.size() < ColourBytes
                               ? "ends at byte " + std::to_string(bytes.size()) +
                                     ", inside colour " + std::to_string(bytes.size() / 3 + 1)
                               : "goes on past byte " + std::to_string(ColourBytes)) +
                          "; it must be whole colours of 3 bytes, at most 768 bytes";
        return decoded;
    }
    TakeSixBitTriples(bytes, bytes.size() / 3, title, decoded);
    return decoded;
}

} // namespace kestrova
