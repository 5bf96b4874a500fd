/*
 * Decodes a text palette of one RRGGBB colour a line, passing over blank lines. Colours are
 * collected in line order, and Settle runs once, after the last line has been accepted.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"
#include "palette/palette_text.h"

namespace kestrova {

using namespace palette_text;

PaletteDecoding DecodeHexPalette(std::span<const std::uint8_t> bytes) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::Hex);
    PaletteDecoding decoded;
    const std::vector<std::string_view> lines = SplitLines(bytes);
    FoundColours found;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::string_view text = TrimBlanks(lines[i]);
        if (text.empty())
            continue;
        // A leading # belongs to the colour and does not start a comment, so a line of remarks is
        // an error.
        if (text.starts_with('#'))
            text.remove_prefix(1);
        const std::optional<std::uint32_t> value = HexDigits(text, 6);
        if (!value) {
            decoded.problem = std::string(title) + " line " + std::to_string(i + 1) +
                              ": expected RRGGBB, six hexadecimal digits";
            return decoded;
        }
        // FF8000 gives red 255, green 128, blue 0; each cast keeps just the low eight bits.
        found.Add(decoded, MakeColor(static_cast<std::uint8_t>(*value >> 16),
                                     static_cast<std::uint8_t>(*value >> 8),
                                     static_cast<std::uint8_t>(*value)));
    }
    found.Settle(decoded, title);
    return decoded;
}

} // namespace kestrova
