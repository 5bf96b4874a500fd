/*
 * Rules on text and numbers that keep nothing between calls and touch no window: they name the
 * application, finish an error text, and read, limit and filter what is typed.
 */
#include "window_rules.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdint>

namespace kestrova::window_rules {

std::string ApplicationTitleFromPath(std::string_view executablePath) {
    const std::size_t separator = executablePath.rfind('\\');
    std::string name(separator == std::string_view::npos ? executablePath
                                                         : executablePath.substr(separator + 1));
    // Without a full stop find gives npos, and the name stays whole. C:\Apps\SHADER.V2.EXE ends as
    // Shader.
    name = name.substr(0, name.find('.'));
    for (std::size_t i = 1; i < name.size(); ++i)
        name[i] = static_cast<char>(std::tolower(static_cast<unsigned char>(name[i])));
    return name;
}

std::string ErrorDisplayText(std::string_view message) {
    std::string text(message);
    // Compared unsigned, so bytes from 0x80 up also get the full stop; "Done!" does not, as '!'
    // comes before it.
    if (!text.empty() && static_cast<unsigned char>(text.back()) > '.')
        text += '.';
    return text;
}

std::optional<int> DecimalValue(std::string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        if (text[at] < '0' || text[at] > '9')
            return std::nullopt;
        magnitude = magnitude * 10 + (text[at] - '0');
        // One above INT_MAX passes here for the sake of -2147483648; the check below refuses it
        // without the minus.
        if (magnitude > std::int64_t{INT_MAX} + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX)
        return std::nullopt;
    return static_cast<int>(value);
}

int CheckValue(int value, int minValue, int maxValue) {
    if (minValue == maxValue)
        return value;
    // std::clamp needs its limits in order, so limits given the wrong way round are swapped.
    return std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
}

bool IsValidSpinChar(char32_t key, char32_t decimalSeparator) {
    if (key < 0x20 || key == 0x7F)
        return key != U'\r';
    return (key >= U'0' && key <= U'9') || key == U'+' || key == U'-' || key == decimalSeparator;
}

} // namespace kestrova::window_rules
