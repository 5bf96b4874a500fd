/*
 * Parses option values into numbers, colours and column ranges, using std::from_chars throughout.
 * Each parser must consume the whole text, so trailing characters make it return nullopt, just as
 * empty text does.
 */
#include "style_values.h"

#include <charconv>
#include <cmath>

namespace kestrova::cli {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

std::optional<int> ParseIndex(std::string_view text) {
    // The digit test refuses a minus sign, which from_chars would accept for an int, so value is
    // never negative.
    if (text.empty() || !IsDigit(text.front()))
        return std::nullopt;
    int value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || stop != text.data() + text.size() || value > 255)
        return std::nullopt;
    return value;
}

} // namespace

std::optional<double> ParseHueShift(std::string_view text) {
    // from_chars would also take "inf", "nan" and hexadecimal floats; only plain decimals are
    // degrees.
    if (text.empty() || text.find_first_not_of("+-.0123456789") != std::string_view::npos)
        return std::nullopt;
    // from_chars accepts no leading plus sign, so '+30' goes on as '30'.
    if (text.front() == '+')
        text.remove_prefix(1);
    if (text.empty() || text.front() == '+' ||
        (text.front() == '-' && text.size() > 1 && (text[1] == '-' || text[1] == '+')))
        return std::nullopt;
    double value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Both ends count: 180 passes and 180.5 does not. '1.5.2' fails because parsing stops at the
    // second point.
    if (error != std::errc{} || stop != text.data() + text.size() || !(value >= -180.0) ||
        !(value <= 180.0))
        return std::nullopt;
    return value;
}

std::optional<ColorValue> ParseColourText(std::string_view text) {
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return std::nullopt;
    unsigned value = 0;
    const auto [stop, error] = std::from_chars(text.data(), text.data() + 6, value, 16);
    if (error != std::errc{} || stop != text.data() + 6)
        return std::nullopt;
    // Each cast keeps the low 8 bits: '#102030' gives 0x102030, whose shifts leave 0x10, 0x20 and
    // 0x30.
    return MakeColor(static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
                     static_cast<std::uint8_t>(value));
}

std::optional<ColumnRange> ParseColumnRange(std::string_view text) {
    const std::size_t dash = text.find('-');
    const std::optional<int> first = ParseIndex(text.substr(0, dash));
    // Without a dash the one index is both ends, so '40' gives 40 to 40; '5-' leaves an empty
    // second part and fails.
    const std::optional<int> last =
        dash == std::string_view::npos ? first : ParseIndex(text.substr(dash + 1));
    if (!first || !last)
        return std::nullopt;
    return ColumnRange{static_cast<std::uint8_t>(*first), static_cast<std::uint8_t>(*last)};
}

} // namespace kestrova::cli
