/*
 * Wraps the system progress bar so that its position can be kept in position_ for a while. Between
 * Hold and Release, SetPosition and the subclass procedure Proc read and write that field, and
 * Show passes it to the control.
 */
#include "ui/win32/progress_bar.h"

#include <commctrl.h>

#include <algorithm>

TProgressBar::TProgressBar(HWND parent, int id, RECT bounds)
    : Handle(::CreateWindowExA(0, PROGRESS_CLASSA, "", WS_CHILD | WS_VISIBLE, bounds.left,
                               bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               ::GetModuleHandleA(nullptr), nullptr)) {
    ::SendMessageA(Handle, PBM_SETRANGE32, 0, max_);
    ::SetWindowSubclass(Handle, &TProgressBar::Proc, 0, reinterpret_cast<DWORD_PTR>(this));
}

TProgressBar::~TProgressBar() {
    ::RemoveWindowSubclass(Handle, &TProgressBar::Proc, 0);
}

void TProgressBar::SetMax(int max) {
    max_ = max;
    ::SendMessageA(Handle, PBM_SETRANGE32, 0, max_);
}

int TProgressBar::Position() const {
    return held_ ? position_ : static_cast<int>(::SendMessageA(Handle, PBM_GETPOS, 0, 0));
}

void TProgressBar::SetPosition(int position) {
    // While held, the limits are applied here in the control's place: with a maximum of 100, 130
    // becomes 100.
    if (held_)
        position_ = std::clamp(position, 0, max_);
    else
        ::SendMessageA(Handle, PBM_SETPOS, static_cast<WPARAM>(position), 0);
}

void TProgressBar::Hold() {
    // Read before held_ is set, since afterwards Position would return the old position_.
    position_ = Position();
    held_ = true;
}

void TProgressBar::Show() {
    ::DefSubclassProc(Handle, PBM_SETPOS, static_cast<WPARAM>(position_), 0);
}

void TProgressBar::Release() {
    // Without a hold, position_ may be left from an earlier one and must not reach the control.
    if (!held_)
        return;
    Show();
    held_ = false;
}

LRESULT CALLBACK TProgressBar::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR self) {
    auto& bar = *reinterpret_cast<TProgressBar*>(self);
    if (bar.held_ && message == PBM_GETPOS)
        return bar.position_;
    if (bar.held_ && message == PBM_SETPOS) {
        // PBM_SETPOS answers with the position before the change, as the control itself does.
        const int previous = bar.position_;
        bar.SetPosition(static_cast<int>(wParam));
        return previous;
    }
    return ::DefSubclassProc(window, message, wParam, lParam);
}
