#include "paint_pacer.h"

#include <algorithm>

namespace {

// One frame of the screen: its refresh rate, 60 Hz when the driver does not say.
std::chrono::steady_clock::duration FrameInterval() {
    const HDC screen = ::GetDC(nullptr);
    int rate = ::GetDeviceCaps(screen, VREFRESH);
    ::ReleaseDC(nullptr, screen);
    // 0 and 1 stand for the hardware's default rate.
    if (rate <= 1)
        rate = 60;
    rate = std::clamp(rate, 24, 240);
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
        std::chrono::duration<double>(1.0 / rate));
}

} // namespace

void TPaintPacer::Hold(std::initializer_list<HWND> controls) {
    frame_ = FrameInterval();
    lastPaint_ = std::chrono::steady_clock::now();
    for (HWND control : controls) {
        // Turned off, a control's changes mark nothing for painting and it paints nothing.
        ::SendMessageA(control, WM_SETREDRAW, FALSE, 0);
        held_.push_back(control);
    }
}

void TPaintPacer::PaintIfDue() {
    if (held_.empty() || std::chrono::steady_clock::now() - lastPaint_ < frame_)
        return;
    Paint();
    for (HWND control : held_)
        ::SendMessageA(control, WM_SETREDRAW, FALSE, 0);
}

void TPaintPacer::Release() {
    Paint();
    held_.clear();
}

void TPaintPacer::Paint() {
    for (HWND control : held_) {
        ::SendMessageA(control, WM_SETREDRAW, TRUE, 0);
        ::RedrawWindow(control, nullptr, nullptr,
                       RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_UPDATENOW);
    }
    lastPaint_ = std::chrono::steady_clock::now();
}
