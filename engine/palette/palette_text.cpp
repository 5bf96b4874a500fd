/*
 * Cuts raw file bytes into lines and reads decimal, hexadecimal and colour values from them.
 * SplitLines returns views into the caller's bytes and the trimming functions just narrow the
 * views they get, so the bytes must outlive the results. ReadColourValues builds on
 * TrimLeadingBlanks and WholeNumber and hands back the unread tail, so a caller can go on with
 * what follows the three numbers. A value that cannot be read comes back as an empty optional.
 */
#include "palette/palette_text.h"

#include <charconv>

namespace kestrova::palette_text {

namespace {

// The line feed is left out: SplitLines has already cut the text there.
bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f';
}

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";

} // namespace

std::vector<std::string_view> SplitLines(std::span<const std::uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (text.starts_with(ByteOrderMark))
        text.remove_prefix(ByteOrderMark.size());
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // Without a line feed end is npos, which substr takes as the whole rest, and the removal
        // below then empties text and ends the loop. "a\n\nb" gives three lines, the middle one
        // empty.
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        lines.push_back(line);
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    }
    return lines;
}

std::string_view TrimLeadingBlanks(std::string_view text) {
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

std::string_view TrimBlanks(std::string_view text) {
    text = TrimLeadingBlanks(text);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::optional<std::int64_t> WholeNumber(std::string_view text) {
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // from_chars stops at the first character it cannot use, so "12a" and "+5" are refused here.
    // This comes before the overflow case so that a long run of digits with a letter behind it is
    // no number either.
    if (text.empty() || stop != end)
        return std::nullopt;
    // Too many digits for 64 bits is still a number, and certainly out of any range here.
    if (error == std::errc::result_out_of_range)
        return text.front() == '-' ? INT64_MIN : INT64_MAX;
    if (error != std::errc{})
        return std::nullopt;
    return value;
}

std::optional<std::uint32_t> HexDigits(std::string_view text, std::size_t digits) {
    // A ninth digit would push the first one out of the 32 bits.
    if (text.size() != digits || digits > 8)
        return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        int digit = 0;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return std::nullopt;
        // Each digit moves the earlier ones up four bits: "1F" gives 1, then 16 + 15 = 31.
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

std::optional<ColorValue> ReadColourValues(std::string_view text, std::string_view& rest,
                                           std::string& problem) {
    std::uint8_t values[3] = {};
    for (std::uint8_t& value : values) {
        text = TrimLeadingBlanks(text);
        std::size_t length = 0;
        while (length < text.size() && !IsBlank(text[length]))
            ++length;
        // At the end of the text length is 0, and the empty piece fails in WholeNumber just as a
        // word would.
        const std::optional<std::int64_t> number = WholeNumber(text.substr(0, length));
        if (!number) {
            problem = "expected red, green and blue, three whole numbers from 0 to 255";
            return std::nullopt;
        }
        if (*number < 0 || *number > 255) {
            // Digits only, but possibly very many of them.
            const std::string_view shown = text.substr(0, length);
            problem = "value " +
                      (shown.size() <= 20 ? std::string(shown)
                                          : std::string(shown.substr(0, 17)) + "...") +
                      " is outside 0..255";
            return std::nullopt;
        }
        value = static_cast<std::uint8_t>(*number);
        text.remove_prefix(length);
    }
    // Set on success alone; it still begins with the blank that ended blue, if there was one.
    rest = text;
    return MakeColor(values[0], values[1], values[2]);
}

} // namespace kestrova::palette_text
