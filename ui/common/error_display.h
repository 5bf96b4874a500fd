#pragma once

// The text of the default error display, which shows a failure nobody expected (a save that
// failed) in an error box.

#include <string>
#include <string_view>

namespace kestrova::ui {

// The message with a full stop added when it is not empty and its last character comes after the
// full stop in character order: a letter, a digit, a colon, a question mark or any character
// beyond ASCII gets one; a blank, a comma, a hyphen, a closing parenthesis, an exclamation mark or
// a full stop gets none. In UTF-8 or UTF-16 alike.
std::string ErrorDisplayText(std::string_view message);
std::u16string ErrorDisplayText(std::u16string_view message);

} // namespace kestrova::ui
