#pragma once

#include "palette/palette.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace kestrova {

// A palette editor's file read from its bytes. Entries the file does not give stay black; every
// fourth byte is 0.
struct PaletteDecoding {
    Palette colours{};
    std::size_t count = 0; // colours the file gives, at most 256
    std::string problem;   // empty when the file is sound; else what is wrong and where
    bool Ok() const { return problem.empty(); }
};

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

} // namespace kestrova
