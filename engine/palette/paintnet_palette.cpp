/*
 * Recognises and decodes text palettes that give one colour a line as eight hexadecimal digits.
 * Both functions trim lines and skip blank and ";" ones in the same way, so a text accepted by the
 * first can be refused by the second only for having more than 256 colours.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"
#include "palette/palette_text.h"

namespace kestrova {

using namespace palette_text;

bool HoldsPaintNetLines(std::span<const std::uint8_t> bytes) {
    bool colour = false;
    for (const std::string_view line : SplitLines(bytes)) {
        const std::string_view text = TrimBlanks(line);
        if (text.empty() || text.starts_with(';'))
            continue;
        if (!HexDigits(text, 8))
            return false;
        colour = true;
    }
    return colour;
}

PaletteDecoding DecodePaintNetPalette(std::span<const std::uint8_t> bytes) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::PaintNet);
    PaletteDecoding decoded;
    const std::vector<std::string_view> lines = SplitLines(bytes);
    FoundColours found;
    bool alphaIgnored = false;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string_view text = TrimBlanks(lines[i]);
        if (text.empty() || text.starts_with(';'))
            continue;
        const std::optional<std::uint32_t> value = HexDigits(text, 8);
        if (!value) {
            decoded.problem = std::string(title) + " line " + std::to_string(i + 1) +
                              ": expected AARRGGBB, eight hexadecimal digits";
            return decoded;
        }
        // The top byte is the alpha: 80FF0000 has 0x80 there, which sets the flag for good, and is
        // stored as red 255, green 0, blue 0.
        alphaIgnored = alphaIgnored || (*value >> 24) != 0xFF;
        found.Add(decoded, MakeColor(static_cast<std::uint8_t>(*value >> 16),
                                     static_cast<std::uint8_t>(*value >> 8),
                                     static_cast<std::uint8_t>(*value)));
    }
    // Settle resets all of decoded when it refuses, so the flag waits in a local and is copied
    // only after success.
    if (!found.Settle(decoded, title))
        return decoded;
    decoded.alphaIgnored = alphaIgnored;
    return decoded;
}

} // namespace kestrova
