/*
 * Turns the text of a JASC palette into colours and a count. The bytes are split into lines once,
 * the three header lines are checked in order, then exactly the announced number of colour lines
 * is read, and whatever follows them must be blank. The first problem ends the decoding with a
 * message that names the line, counted from 1.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"
#include "palette/palette_text.h"

namespace kestrova {

using namespace palette_text;

PaletteDecoding DecodeJascPalette(std::span<const std::uint8_t> bytes) {
    PaletteDecoding decoded;
    // Returns decoded as it stands, so colours stored before the problem are still in it; a caller
    // has to check Ok() before using them.
    const auto fail = [&decoded](std::size_t line, const std::string& problem) {
        decoded.problem = std::string(PaletteFormatTitle(PaletteFormat::Jasc)) + " line " +
                          std::to_string(line) + ": " + problem;
        return decoded;
    };
    const std::vector<std::string_view> lines = SplitLines(bytes);
    // A line past the end reads as empty, so a file that is too short fails the header checks and
    // no index goes out of range.
    const auto header = [&lines](std::size_t index) {
        return index < lines.size() ? TrimBlanks(lines[index]) : std::string_view{};
    };
    if (header(0) != "JASC-PAL")
        return fail(1, "expected \"JASC-PAL\"");
    if (header(1) != "0100")
        return fail(2, "expected the version \"0100\"");
    const std::optional<std::int64_t> count = WholeNumber(header(2));
    if (!count || *count < 0)
        return fail(3, "expected the number of colours");
    // Has to come before the loop: colours has 256 slots and k runs up to this count.
    if (*count > static_cast<std::int64_t>(PaletteEntryCount))
        return fail(3, std::string(header(2)).substr(0, 20) + " colours, more than 256");

    constexpr std::size_t FirstColourLine = 3;
    const auto wanted = static_cast<std::size_t>(*count);
    for (std::size_t k = 0; k < wanted; ++k) {
        const std::size_t index = FirstColourLine + k;
        if (index >= lines.size())
            return fail(index + 1, "the file ends after " + std::to_string(k) + " of " +
                                       std::to_string(wanted) + " colours");
        std::string problem;
        std::string_view rest;
        const std::optional<ColorValue> colour = ReadColourValues(lines[index], rest, problem);
        if (!colour)
            return fail(index + 1, problem);
        if (!TrimBlanks(rest).empty())
            return fail(index + 1, "expected only red, green and blue");
        decoded.colours[k] = *colour;
    }
    for (std::size_t index = FirstColourLine + wanted; index < lines.size(); ++index) {
        if (!TrimBlanks(lines[index]).empty())
            return fail(index + 1,
                        "more colours than the " + std::to_string(wanted) + " announced");
    }
    decoded.count = wanted;
    return decoded;
}

} // namespace kestrova
