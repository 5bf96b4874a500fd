/*
 * Runs a text through HexToInt and HexToColor and compares the results with a separate reading by
 * std::stoul. HexToInt must accept one to eight hex digits and throw ConversionError for the rest;
 * HexToColor must give 0 when one of its three pieces does not convert. Converts is the one rule
 * behind both.
 */
#include "fuzz_checks.h"
#include "hex_text.h"

#include <cctype>
#include <string>

namespace kestrova::fuzz {

namespace {

bool AllHexDigits(std::string_view text) {
    // Taken as unsigned char because std::isxdigit is undefined for negative values, which a plain
    // char of 0x80 or more can be.
    for (unsigned char c : text)
        if (!std::isxdigit(c))
            return false;
    return true;
}

bool Converts(std::string_view text) {
    return !text.empty() && text.size() <= 8 && AllHexDigits(text);
}

// Two characters, fewer at the end of the text and none past it: "12345" gives "12", "34" and "5",
// and the lone digit still converts, to blue 5.
std::string_view Piece(std::string_view text, std::size_t start) {
    return start >= text.size() ? std::string_view{} : text.substr(start, 2);
}

} // namespace

void CheckHexText(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    try {
        const std::int32_t value = HexToInt(text);
        if (!Converts(text))
            throw CheckFailure("HexToInt accepted a text it must refuse");
        // Compared as unsigned, so that FFFFFFFF, which comes back as -1, matches 4294967295.
        if (static_cast<std::uint32_t>(value) != std::stoul(std::string(text), nullptr, 16))
            throw CheckFailure("HexToInt disagrees with a plain reading of the digits");
    } catch (const ConversionError&) {
        if (Converts(text))
            throw CheckFailure("HexToInt refused one to eight hex digits");
    }

    const ColorValue color = HexToColor(text);
    if (color >> 24 != 0)
        throw CheckFailure("HexToColor set the fourth byte");
    const std::size_t at = !text.empty() && text.front() == '#' ? 1 : 0;
    const std::string_view red = Piece(text, at), green = Piece(text, at + 2),
                           blue = Piece(text, at + 4);
    const bool whole = Converts(red) && Converts(green) && Converts(blue);
    const ColorValue expected =
        whole ? MakeColor(static_cast<std::uint8_t>(std::stoul(std::string(red), nullptr, 16)),
                          static_cast<std::uint8_t>(std::stoul(std::string(green), nullptr, 16)),
                          static_cast<std::uint8_t>(std::stoul(std::string(blue), nullptr, 16)))
              : 0;
    if (color != expected)
        throw CheckFailure("HexToColor gave another colour than its three pieces");
    if (whole && HexToColor(ColorToHex(color)) != color)
        throw CheckFailure("ColorToHex and HexToColor do not round-trip");
}

} // namespace kestrova::fuzz
