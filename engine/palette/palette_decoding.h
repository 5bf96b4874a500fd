#pragma once

#include "files/input_file.h"
#include "palette/palette.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

// A palette editor's file read from its bytes. Entries the file does not give stay black; every
// fourth byte is 0.
struct PaletteDecoding {
    Palette colours{};
    std::size_t count = 0; // colours the file gives, at most 256
    std::string problem;   // empty when the file is sound; else what is wrong and where
    // Palettes the file holds (a PLAYPAL lump holds several), once known; colours come from one.
    std::size_t paletteCount = 1;
    bool alphaIgnored = false;  // a colour's alpha was not opaque, and was dropped
    bool readFailed = false;    // the file could not be read where the problem says
    bool noSuchPalette = false; // the palette asked for is past the file's last
    bool Ok() const { return problem.empty(); }
};

// What a file of more than 256 colours is refused with: how many it has.
inline std::string TooManyColours(std::string_view title, std::size_t count) {
    return std::string(title) + ": " + std::to_string(count) + " colours, more than 256";
}

// Colours as a reader finds them: kept while there is room, counted to the end of the file so that
// a file of too many colours is refused saying how many it has.
struct FoundColours {
    std::size_t found = 0;
    void Add(PaletteDecoding& decoded, ColorValue colour) {
        if (found < PaletteEntryCount)
            decoded.colours[found] = colour;
        ++found;
    }
    // Sets the count; false, with everything else cleared, when there were more than 256.
    bool Settle(PaletteDecoding& decoded, std::string_view title) const {
        if (found > PaletteEntryCount) {
            decoded = {};
            decoded.problem = TooManyColours(title, found);
            return false;
        }
        decoded.count = found;
        return true;
    }
};

// The title, then the palette asked for past the last one the file holds.
inline std::string NoSuchPalette(std::string_view title, std::size_t index, std::size_t count) {
    return std::string(title) + ": palette " + std::to_string(index) + " asked for, but it holds " +
           std::to_string(count) +
           (count == 1 ? " palette (0)" : " palettes (0 to " + std::to_string(count - 1) + ")");
}

// A 6-bit VGA value (0..63) widened to 8 bits so that 63 becomes 255.
constexpr std::uint8_t SixBitTo8(std::uint8_t value) {
    return static_cast<std::uint8_t>(value << 2 | value >> 4);
}

// The first count colours from bytes of red, green and blue, three to a colour.
inline void TakeRgbTriples(std::span<const std::uint8_t> bytes, std::size_t count,
                           PaletteDecoding& decoded) {
    for (std::size_t i = 0; i < count; ++i)
        decoded.colours[i] = MakeColor(bytes[3 * i], bytes[3 * i + 1], bytes[3 * i + 2]);
    decoded.count = count;
}

// "GIMP Palette", then "R G B [name]" lines; "Name:", "Columns:", "#" and blank lines skipped.
PaletteDecoding DecodeGimpPalette(std::span<const std::uint8_t> bytes);
// "JASC-PAL", "0100", the colour count, then that many "R G B" lines.
PaletteDecoding DecodeJascPalette(std::span<const std::uint8_t> bytes);
// RIFF "PAL " with a "data" chunk: version 0x0300, a count, then R, G, B, flags per entry.
PaletteDecoding DecodeRiffPalette(std::span<const std::uint8_t> bytes);
// 768 bytes of R, G, B; or 772, ending in the colour count and the transparent index.
PaletteDecoding DecodeActPalette(std::span<const std::uint8_t> bytes);
// Up to 768 bytes of R, G, B, whole colours only.
PaletteDecoding DecodeRawRgbPalette(std::span<const std::uint8_t> bytes);
// One "RRGGBB" a line, "#" before it allowed; blank lines skipped.
PaletteDecoding DecodeHexPalette(std::span<const std::uint8_t> bytes);
// Paint.NET: ";" comment lines, every other line "AARRGGBB"; alpha dropped.
PaletteDecoding DecodePaintNetPalette(std::span<const std::uint8_t> bytes);
// Whether a text holds only Paint.NET's lines, comments and AARRGGBB, and at least one colour.
bool HoldsPaintNetLines(std::span<const std::uint8_t> bytes);
// Adobe Swatch Exchange: "ASEF", version 1.0, blocks of groups and colours (RGB, Gray, LAB).
PaletteDecoding DecodeAsePalette(std::span<const std::uint8_t> bytes);
// A PNG (an indexed one's palette, or a swatch grid's colours) or an 8-bit bitmap's colour table.
PaletteDecoding DecodeImagePalette(std::span<const std::uint8_t> bytes);
// A Doom-engine PLAYPAL lump: whole palettes of 768 bytes of R, G, B; the one at index.
PaletteDecoding DecodePlaypalPalette(std::span<const std::uint8_t> bytes, std::size_t index);
// A Build-engine PALETTE.DAT: 768 bytes of 6-bit R, G, B, the shade count and tables after them.
PaletteDecoding DecodeBuildPalette(std::span<const std::uint8_t> bytes);
// Up to 768 bytes of 6-bit R, G, B, whole colours only.
PaletteDecoding DecodeVga6Palette(std::span<const std::uint8_t> bytes);
// An IWAD or PWAD: its directory searched for the last PLAYPAL, of which the palette at index is
// read; only the header, the directory and that palette are read from the file of size bytes.
PaletteDecoding ReadWadPalette(InputFile& file, std::uint64_t size, std::size_t index);

} // namespace kestrova
