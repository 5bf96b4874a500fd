#include "ui/win32/spin_edit.h"

#include "window_design.h"

#include <commctrl.h>
#include <windowsx.h>

#include <iterator>

namespace {

// The arrows' width at 96 dots per inch, as the class library's spin edit draws them.
constexpr int ArrowsWidth = 15;

// The box's own timer for a held arrow or key, on its edit field.
constexpr UINT_PTR RepeatTimerId = 0x4B52;

std::u16string DecimalSeparator() {
    wchar_t separator[8] = {};
    const int length =
        ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, separator, std::size(separator));
    if (length <= 1)
        return u".";
    return std::u16string(separator, separator + length - 1);
}

int StepsOfKey(WPARAM key) {
    return key == VK_UP ? 1 : key == VK_DOWN ? -1 : 0;
}

} // namespace

TSpinEdit::TSpinEdit(HWND parent, int id, RECT bounds, int dpi) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    Handle = ::CreateWindowExA(
        WS_EX_CLIENTEDGE, WC_EDITA, "", WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL, 0, 0,
        0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    // The Up and Down keys are the box's own, not the arrows': it repeats them at its own pace.
    Arrows =
        ::CreateWindowExA(0, UPDOWN_CLASSA, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                          reinterpret_cast<HMENU>(static_cast<INT_PTR>(id + 1)), instance, nullptr);
    ::SendMessageA(Arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(Handle), 0);
    ::SetWindowSubclass(Handle, &TSpinEdit::EditProc, 0, reinterpret_cast<DWORD_PTR>(this));
    ::SetWindowSubclass(Arrows, &TSpinEdit::ArrowsProc, 0, reinterpret_cast<DWORD_PTR>(this));
    Place(bounds, dpi);
}

void TSpinEdit::Place(RECT bounds, int dpi) {
    const int arrowsWidth = ::MulDiv(ArrowsWidth, dpi, 96);
    const int height = bounds.bottom - bounds.top;
    // The arrows sit at the box's right, the two taking the box's place as one control.
    ::SetWindowPos(Handle, nullptr, bounds.left, bounds.top,
                   bounds.right - bounds.left - arrowsWidth, height, SWP_NOZORDER | SWP_NOACTIVATE);
    ::SetWindowPos(Arrows, nullptr, bounds.right - arrowsWidth, bounds.top, arrowsWidth, height,
                   SWP_NOZORDER | SWP_NOACTIVATE);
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
    if (::IsWindowEnabled(Handle)) {
        arrowsSteps_ = notification.iDelta > 0 ? 1 : -1;
        StepBy(arrowsSteps_);
    }
    return true;
}

void TSpinEdit::StartRepeat(Holder holder, int steps) {
    holder_ = holder;
    heldSteps_ = steps;
    repeatInterval_ = kestrova::ui::SpinRepeatDelay;
    ::SetTimer(Handle, RepeatTimerId, static_cast<UINT>(repeatInterval_), nullptr);
}

void TSpinEdit::StopRepeat() {
    if (holder_ == Holder::None)
        return;
    ::KillTimer(Handle, RepeatTimerId);
    holder_ = Holder::None;
    heldSteps_ = 0;
    repeatInterval_ = 0;
}

void TSpinEdit::Repeat() {
    // A box disabled meanwhile, by a generation starting, takes no more steps.
    if (!::IsWindowEnabled(Handle)) {
        StopRepeat();
        return;
    }
    // An arrow steps only while the mouse is on it; it goes on if the mouse comes back.
    if (holder_ == Holder::Key || MouseOnHeldArrow())
        StepBy(heldSteps_);
    if (repeatInterval_ != kestrova::ui::SpinRepeatInterval) {
        repeatInterval_ = kestrova::ui::SpinRepeatInterval;
        ::SetTimer(Handle, RepeatTimerId, static_cast<UINT>(repeatInterval_), nullptr);
    }
}

bool TSpinEdit::MouseOnHeldArrow() const {
    RECT arrows{};
    ::GetClientRect(Arrows, &arrows);
    const int middle = arrows.bottom / 2;
    if (mouse_.x < 0 || mouse_.x >= arrows.right)
        return false;
    return heldSteps_ > 0 ? mouse_.y >= 0 && mouse_.y < middle
                          : mouse_.y >= middle && mouse_.y < arrows.bottom;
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
            ::MessageBeep(0);
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (const int steps = StepsOfKey(wParam)) {
            // The keyboard's own repeat of a held key is passed over: the box keeps the pace.
            if (box->holder_ != Holder::Key || box->heldSteps_ != steps) {
                box->StepBy(steps);
                box->StartRepeat(Holder::Key, steps);
            }
            return 0;
        }
        break;
    case WM_KEYUP:
        if (const int steps = StepsOfKey(wParam);
            steps && box->holder_ == Holder::Key && box->heldSteps_ == steps)
            box->StopRepeat();
        break;
    case WM_KILLFOCUS:
        if (box->holder_ == Holder::Key)
            box->StopRepeat();
        break;
    case WM_TIMER:
        if (wParam == RepeatTimerId) {
            box->Repeat();
            return 0;
        }
        break;
    case WM_NCDESTROY:
        box->StopRepeat();
        ::RemoveWindowSubclass(window, &TSpinEdit::EditProc, 0);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}

LRESULT CALLBACK TSpinEdit::ArrowsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR, DWORD_PTR self) {
    auto* box = reinterpret_cast<TSpinEdit*>(self);
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        // The arrows draw themselves pressed and take the first step; the repeat is the box's.
        box->StopRepeat();
        box->arrowsSteps_ = 0;
        box->mouse_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        const LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
        if (box->arrowsSteps_ != 0 && ::GetCapture() == window)
            box->StartRepeat(Holder::Arrows, box->arrowsSteps_);
        return result;
    }
    case WM_MOUSEMOVE:
        box->mouse_ = POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        break;
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
        if (box->holder_ == Holder::Arrows)
            box->StopRepeat();
        break;
    case WM_TIMER:
        // The arrows' own repeat, at their own pace, is held back while the box repeats.
        if (box->holder_ == Holder::Arrows)
            return 0;
        break;
    case WM_NCDESTROY:
        ::RemoveWindowSubclass(window, &TSpinEdit::ArrowsProc, 0);
        break;
    default:
        break;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}
