#include "ui/win32/paint_pacer.h"

#include "paint_pacing.h"

namespace {

// Milliseconds between two frames of the screen.
int ScreenFrameInterval() {
    const HDC screen = ::GetDC(nullptr);
    const int rate = ::GetDeviceCaps(screen, VREFRESH);
    ::ReleaseDC(nullptr, screen);
    // 0 and 1 stand for the hardware's default rate, which the rule takes as unknown.
    return kestrova::ui::FrameInterval(rate > 1 ? rate : 0.0);
}

} // namespace

void TPaintPacer::Hold(HWND image, TProgressBar& progressBar) {
    frameInterval_ = ScreenFrameInterval();
    lastPaint_ = std::chrono::steady_clock::now();
    image_ = image;
    progressBar_ = &progressBar;
    progressBar_->Hold();
}

void TPaintPacer::PaintIfDue() {
    if (!image_)
        return;
    const auto sinceLastPaint = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - lastPaint_);
    if (kestrova::ui::PaintDelay(sinceLastPaint.count(), frameInterval_) > 0)
        return;
    Paint();
}

void TPaintPacer::Release() {
    if (!image_)
        return;
    Paint();
    progressBar_->Release();
    image_ = nullptr;
    progressBar_ = nullptr;
}

void TPaintPacer::Paint() {
    progressBar_->Show();
    // The pixels drawn since the last frame; the generation itself marks nothing for painting.
    ::RedrawWindow(image_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    lastPaint_ = std::chrono::steady_clock::now();
}
