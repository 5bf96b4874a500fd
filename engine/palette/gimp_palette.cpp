/*
 * Decodes a text palette: a fixed first line, then one colour on each line that is not blank, a
 * comment or a heading. The first bad line ends the decoding and is named by its number, counted
 * from one.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"
#include "palette/palette_text.h"

namespace kestrova {

namespace {

using namespace palette_text;

// Headings are passed over wherever they stand, not just at the top, and their case must match.
bool IsSkipped(std::string_view text) {
    return text.empty() || text.starts_with('#') || text.starts_with("Name:") ||
           text.starts_with("Columns:");
}

} // namespace

PaletteDecoding DecodeGimpPalette(std::span<const std::uint8_t> bytes) {
    PaletteDecoding decoded;
    const auto fail = [&decoded](std::size_t line, const std::string& problem) {
        decoded.problem = std::string(PaletteFormatTitle(PaletteFormat::Gimp)) + " line " +
                          std::to_string(line) + ": " + problem;
        return decoded;
    };
    const std::vector<std::string_view> lines = SplitLines(bytes);
    if (lines.empty() || TrimBlanks(lines.front()) != "GIMP Palette")
        return fail(1, "expected \"GIMP Palette\"");

    for (std::size_t i = 1; i < lines.size(); ++i) {
        const std::string_view text = TrimLeadingBlanks(lines[i]);
        if (IsSkipped(text))
            continue;
        std::string problem;
        std::string_view name;
        // The colour's name is split off by this call but not kept.
        const std::optional<ColorValue> colour = ReadColourValues(text, name, problem);
        if (!colour)
            return fail(i + 1, problem);
        // Tested before storing, so a 257th colour never reaches the array, while blank lines and
        // comments may still follow the 256th.
        if (decoded.count == PaletteEntryCount)
            return fail(i + 1, "more than 256 colours");
        decoded.colours[decoded.count++] = *colour;
    }
    return decoded;
}

} // namespace kestrova
