/*
 * Converts colours to hex text and back, the way back going through signed integers. HexToColor
 * cuts the text into two-character pieces and gives each to HexToInt, whose ConversionError it
 * turns into the colour 0.
 */
#include "hex_text.h"

#include <cstddef>

namespace kestrova {

namespace {

constexpr char UpperHexDigits[] = "0123456789ABCDEF";

void AppendHexByte(std::string& text, std::uint8_t byte) {
    text += UpperHexDigits[byte >> 4];
    text += UpperHexDigits[byte & 0x0F];
}

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// A start past the end gives an empty piece, which HexToInt rejects. The last piece may be a
// single character, so "12345" still converts, with 5 as its third component.
std::string_view Piece(std::string_view text, std::size_t start) {
    if (start >= text.size())
        return {};
    return text.substr(start, 2);
}

} // namespace

std::string ColorToHex(ColorValue color) {
    std::string text;
    text.reserve(6);
    AppendHexByte(text, RedOf(color));
    AppendHexByte(text, GreenOf(color));
    AppendHexByte(text, BlueOf(color));
    return text;
}

std::int32_t HexToInt(std::string_view text) {
    // Eight digits fill 32 bits exactly, so the shift below never pushes a digit out.
    if (text.empty() || text.size() > 8)
        throw ConversionError("'$" + std::string(text) + "' is not a valid integer value");
    std::uint32_t value = 0;
    for (char c : text) {
        const int digit = HexDigitValue(c);
        if (digit < 0)
            throw ConversionError("'$" + std::string(text) + "' is not a valid integer value");
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    // Eight digits from 80000000 up are negative, by two's complement, without an error.
    return static_cast<std::int32_t>(value);
}

ColorValue HexToColor(std::string_view text) noexcept {
    try {
        const std::size_t digits = !text.empty() && text.front() == '#' ? 1 : 0;
        const auto first = static_cast<ColorValue>(HexToInt(Piece(text, digits)));
        const auto second = static_cast<ColorValue>(HexToInt(Piece(text, digits + 2)));
        const auto third = static_cast<ColorValue>(HexToInt(Piece(text, digits + 4)));
        // Red ends up in the low byte: "#102030" gives 0x302010. Characters after the third piece
        // are not looked at.
        return first + second * 256 + third * 65536;
    } catch (...) {
        // Catches everything, since an exception leaving a noexcept function ends the program.
        return 0;
    }
}

} // namespace kestrova
