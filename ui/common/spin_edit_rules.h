#pragma once

// The rules of the class library's spin edit, which both windows' calibration boxes follow: the
// value is whatever the text reads as, the limits apply only when the box is left or stepped, and
// typing is filtered character by character.

#include <optional>
#include <string>
#include <string_view>

namespace kestrova::ui {

// The text as a decimal integer: an optional sign and one or more digits 0-9, nothing else, within
// the range of int. Nothing when it does not convert.
std::optional<int> DecimalValue(std::u16string_view text);

// A character typing puts into the box: a digit, a sign, a character of the decimal separator, or
// an editing key's control character (Backspace, Delete, the clipboard's). Enter is refused, as
// every other character is.
bool IsAcceptedCharacter(char32_t character, std::u16string_view decimalSeparator);

class SpinEditRules {
  public:
    constexpr SpinEditRules() = default;
    constexpr SpinEditRules(int minValue, int maxValue, int increment)
        : minValue_(minValue), maxValue_(maxValue), increment_(increment) {}

    constexpr int MinValue() const { return minValue_; }
    constexpr int MaxValue() const { return maxValue_; }
    constexpr int Increment() const { return increment_; }
    void SetMinValue(int value) { minValue_ = value; }
    void SetMaxValue(int value) { maxValue_ = value; }
    void SetIncrement(int value) { increment_ = value; }

    // The text read as a decimal integer, the minimum when it does not convert. Not clamped.
    int ValueOf(std::u16string_view text) const;
    // The value within the limits; with both limits equal there are none.
    int CheckValue(int value) const;
    // The text a box shows for a value: the value brought within the limits.
    std::u16string TextOf(int value) const;
    // What leaving the box shows: a value outside the limits brought to the nearer one. Nothing
    // when the text stays as it is, whatever it holds.
    std::optional<std::u16string> TextOnLeaving(std::u16string_view text) const;
    // The text after steps presses of an arrow (negative: down), from whatever the text holds.
    std::u16string TextAfterSteps(std::u16string_view text, int steps) const;

  private:
    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
};

} // namespace kestrova::ui
