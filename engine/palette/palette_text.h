#pragma once

// What the text palette formats (GIMP, JASC) share: their lines and their colour values.

#include "palette/color_value.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova::palette_text {

// The lines of a text file, split at "\n" with a "\r" before it dropped; a UTF-8 byte-order mark
// at the start is skipped. A last line without a line end counts; the end after a line end does
// not.
std::vector<std::string_view> SplitLines(std::span<const std::uint8_t> bytes);

std::string_view TrimBlanks(std::string_view text);
std::string_view TrimLeadingBlanks(std::string_view text);

// A whole number in decimal, optionally negative, that is the whole text.
std::optional<std::int64_t> WholeNumber(std::string_view text);

// The value of text when it is exactly digits hexadecimal digits, in either case.
std::optional<std::uint32_t> HexDigits(std::string_view text, std::size_t digits);

// Red, green and blue as three whole numbers from 0 to 255 at the start of text, separated and
// ended by blanks or the end of the text. What follows is left in rest. On a failure, problem
// says what is wrong.
std::optional<ColorValue> ReadColourValues(std::string_view text, std::string_view& rest,
                                           std::string& problem);

} // namespace kestrova::palette_text
