#include "spin_edit.h"

#include <commctrl.h>

#include <iterator>

namespace {

// The arrows' width at 96 dots per inch, as the class library's spin edit draws them.
constexpr int ArrowsWidth = 15;

std::u16string DecimalSeparator() {
    wchar_t separator[8] = {};
    const int length =
        ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, std::size(separator));
    if (length <= 1)
        return u".";
    return std::u16string(separator, separator + length - 1);
}

} // namespace

TSpinEdit::TSpinEdit(HWND parent, int id, RECT bounds) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    const int width = bounds.right - bounds.left;
    const int height = bounds.bottom - bounds.top;
    Handle = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_EDITA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL,
        bounds.left, bounds.top, width - ArrowsWidth, height, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // The arrows sit at the box's right, the two taking the box's place as one control.
    Arrows =
        ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE | UDS_ARROWKEYS,
                          bounds.right - ArrowsWidth, bounds.top, ArrowsWidth, height, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)), instance, nullptr);
    ::SendMessageA(Arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle), 0);
    // Taking a buddy may move the arrows; they stay where the box puts them.
    ::SetWindowPos(Arrows, nullptr, bounds.right - ArrowsWidth, bounds.top, ArrowsWidth, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowSubclass(Handle, &TSpinEdit::EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void TSpinEdit::SetRules(const kestrova::ui::SpinEditRules& rules) {
    rules_ = rules;
    ::SendMessageA(Arrows, UDM_SETRANGE32, static_cast<WPARAM>(rules_.MinValue()),
                   rules_.MaxValue());
}

std::u16string TSpinEdit::Text() const {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(Handle)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(Handle, text.data(), static_cast<int>(text.size()))));
    return std::u16string(text.begin(), text.end());
}

void TSpinEdit::SetText(const std::u16string& text) {
    const std::wstring wide(text.begin(), text.end());
    ::SetWindowTextW(Handle, wide.c_str());
}

int TSpinEdit::Value() const {
    return rules_.ValueOf(Text());
}

void TSpinEdit::SetValue(int value) {
    SetText(rules_.TextOf(value));
}

void TSpinEdit::BringWithinLimits() {
    if (const auto shown = rules_.TextOnLeaving(Text()))
        SetText(*shown);
}

void TSpinEdit::StepBy(int steps) {
    SetText(rules_.TextAfterSteps(Text(), steps));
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
    return !kestrova::ui::IsAcceptedCharacter(static_cast<char32_t>(key), DecimalSeparator());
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
