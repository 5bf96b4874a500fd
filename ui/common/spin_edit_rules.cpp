/*
 * Reads, filters and limits the text of a number box without holding the text itself. DecimalValue
 * does the strict parsing, and ValueOf turns its failures into the minimum. Leaving the box and
 * stepping it both start from ValueOf and end in TextOf, which applies CheckValue, so replacement
 * text lies within the limits whenever there are any.
 */
#include "spin_edit_rules.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace kestrova::ui {

std::optional<int> DecimalValue(std::u16string_view text) {
    std::size_t at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == u'+' || text[at] == u'-')) {
        negative = text[at] == u'-';
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t digit = text[at];
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (digit - u'0');
        // Checked after every digit, so the sum cannot overflow however long the text. One past
        // INT_MAX is let through because -2147483648 is valid; the range check below refuses the
        // positive 2147483648.
        if (magnitude > std::int64_t{INT_MAX} + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

bool IsAcceptedCharacter(char32_t character, std::u16string_view decimalSeparator) {
    if (character == U'\r')
        return false;
    if (character < 0x20 || character == 0x7F)
        return true;
    if ((character >= U'0' && character <= U'9') || character == U'+' || character == U'-')
        return true;
    return character <= 0xFFFF &&
           decimalSeparator.find(static_cast<char16_t>(character)) != decimalSeparator.npos;
}

int SpinEditRules::ValueOf(std::u16string_view text) const {
    return DecimalValue(text).value_or(minValue_);
}

int SpinEditRules::CheckValue(int value) const {
    if (maxValue_ == minValue_)
        return value;
    // std::clamp needs its lower bound first, so limits set the wrong way round are swapped here.
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

std::u16string SpinEditRules::TextOf(int value) const {
    const std::string digits = std::to_string(CheckValue(value));
    return std::u16string(digits.begin(), digits.end());
}

std::optional<std::u16string> SpinEditRules::TextOnLeaving(std::u16string_view text) const {
    const int value = ValueOf(text);
    // Text that does not convert reads as the minimum, which passes this check, so "abc" stays in
    // the box.
    if (CheckValue(value) == value)
        return std::nullopt;
    return TextOf(value);
}

std::u16string SpinEditRules::TextAfterSteps(std::u16string_view text, int steps) const {
    // Worked out in 64 bits, where the product of two ints fits. With limits 0 to 5 and increment
    // 1, "9" stepped down once gives 8, shown as 5.
    const std::int64_t next = std::int64_t{ValueOf(text)} + std::int64_t{steps} * increment_;
    return TextOf(static_cast<int>(std::clamp<std::int64_t>(next, INT_MIN, INT_MAX)));
}

} // namespace kestrova::ui
