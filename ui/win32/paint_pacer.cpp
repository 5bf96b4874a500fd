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

void TPaintPacer::Hold(HWND image, TProgressBar& progressBar) {
    frame_ = FrameInterval();
    lastPaint_ = std::chrono::steady_clock::now();
    image_ = image;
    progressBar_ = &progressBar;
    progressBar_->Hold();
}

void TPaintPacer::PaintIfDue() {
    if (!image_ || std::chrono::steady_clock::now() - lastPaint_ < frame_)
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
