#include "spin_edit.h"

#include "window_rules.h"

#include <commctrl.h>

#include <algorithm>
#include <climits>
#include <cstdint>

using kestrova::window_rules::CheckValue;
using kestrova::window_rules::DecimalValue;

namespace {

// The arrows' width at 96 dots per inch, as the class library's spin edit draws them.
constexpr int ArrowsWidth = 15;

char32_t DecimalSeparator() {
    char separator[4] = {};
    if (::GetLocaleInfoA(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, sizeof separator) > 0 &&
        separator[0] != '\0')
        return static_cast<unsigned char>(separator[0]);
    return U'.';
}

} // namespace

TSpinEdit::TSpinEdit(HWND parent, int id, RECT bounds) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    Handle = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_EDITA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
        bounds.left, bounds.top, width, height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // The arrows sit inside the box at its right, as one control with it.
    Arrows = ::CreateWindowExA(
        0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ALIGNRIGHT | UDS_ARROWKEYS, 0, 0,
        ArrowsWidth, height, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)),
        instance, nullptr);
    ::SendMessageA(Arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle), 0);
    ::SetWindowSubclass(Handle, &TSpinEdit::EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

std::string TSpinEdit::Text() const {
    std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(Handle)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextA(Handle, text.data(), static_cast<int>(text.size()))));
    return text;
}

void TSpinEdit::SetLimits(int minValue, int maxValue) {
    minValue_ = minValue;
    maxValue_ = maxValue;
    ::SendMessageA(Arrows, UDM_SETRANGE32, static_cast<WPARAM>(minValue), maxValue);
}

int TSpinEdit::Value() const {
    return DecimalValue(Text()).value_or(minValue_);
}

void TSpinEdit::SetValue(int value) {
    ::SetWindowTextA(Handle, std::to_string(CheckValue(value, minValue_, maxValue_)).c_str());
}

void TSpinEdit::BringWithinLimits() {
    const int value = Value();
    if (CheckValue(value, minValue_, maxValue_) != value)
        SetValue(value);
}

void TSpinEdit::StepBy(int steps) {
    const std::int64_t next = std::int64_t{Value()} + std::int64_t{steps} * Increment;
    SetValue(static_cast<int>(std::clamp<std::int64_t>(next, INT_MIN, INT_MAX)));
}

bool TSpinEdit::HandleArrows(const NMUPDOWN& notification) {
    if (notification.hdr.hwndFrom != Arrows || notification.hdr.code != UDN_DELTAPOS)
        return false;
    // The text is the value: the step works on it, and the arrows keep no position of their own.
    if (::IsWindowEnabled(Handle))
        StepBy(notification.iDelta > 0 ? 1 : -1);
    return true;
}

bool TSpinEdit::Refuses(WPARAM key) const {
    return !kestrova::window_rules::IsValidSpinChar(static_cast<char32_t>(key), DecimalSeparator());
}

LRESULT CALLBACK TSpinEdit::EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR, DWORD_PTR self) {
    auto* box = reinterpret_cast<TSpinEdit*>(self);
    switch (message) {
    case WM_GETDLGCODE:
        // Enter comes to the box as a character, to be refused, rather than to the window.
        if (lParam && reinterpret_cast<const MSG*>(lParam)->wParam == VK_RETURN)
            return ::DefSubclassProc(window, message, wParam, lParam) | DLGC_WANTALLKEYS;
        break;
    case WM_CHAR:
        if (box->Refuses(wParam)) {
            ++box->RefusedKeys;
            ::MessageBeep(0);
            return 0;
        }
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, &TSpinEdit::EditProc, 0);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}
