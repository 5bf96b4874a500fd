#include "error_display.h"

#include <type_traits>

namespace kestrova::ui {

namespace {

template <class Char>
std::basic_string<Char> WithFullStopRule(std::basic_string_view<Char> message) {
    std::basic_string<Char> text(message);
    // Compared as unsigned units: a byte of a UTF-8 sequence is beyond ASCII, so after the stop.
    using Unit = std::make_unsigned_t<Char>;
    if (!text.empty() && static_cast<Unit>(text.back()) > static_cast<Unit>('.'))
        text.push_back(static_cast<Char>('.'));
    return text;
}

} // namespace

std::string ErrorDisplayText(std::string_view message) {
    return WithFullStopRule(message);
}

std::u16string ErrorDisplayText(std::u16string_view message) {
    return WithFullStopRule(message);
}

} // namespace kestrova::ui
