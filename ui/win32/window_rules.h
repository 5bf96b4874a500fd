#pragma once

// The rules the window decides by, apart from any window system.

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::window_rules {

// The title taken from the executable's path: everything up to and including the last backslash
// is dropped, the name is cut at its first full stop, and every character after the first is put
// in lower case.
std::string ApplicationTitleFromPath(std::string_view executablePath);

// The text of the default error display: a full stop is added when the text is not empty and its
// last character comes after the full stop in character order.
std::string ErrorDisplayText(std::string_view message);

// The text as a decimal integer: an optional sign and one or more digits, within the range of
// int. Nothing when it does not convert.
std::optional<int> DecimalValue(std::string_view text);

// The value within the limits; no limits when both are equal.
int CheckValue(int value, int minValue, int maxValue);

// Whether a typed character may go into a spin box: digits, signs, the decimal separator and the
// editing keys (control characters other than Enter).
bool IsValidSpinChar(char32_t key, char32_t decimalSeparator);

} // namespace kestrova::window_rules
