#pragma once

// Paints the image and the progress bar at most once per frame of the screen while a generation
// changes them far more often. A generation changes both 16384 times, handling the waiting
// messages after each change; painting at every change would cost many times the drawing itself,
// and the screen cannot show more than one picture a frame anyway.

#include "ui/win32/progress_bar.h"

#include <windows.h>

#include <chrono>

class TPaintPacer {
  public:
    // From now on the image's new pixels, and the progress bar's new positions, are painted only
    // when PaintIfDue finds that a frame has passed.
    void Hold(HWND image, TProgressBar& progressBar);
    // Paints both now if a frame has passed since they were last painted.
    void PaintIfDue();
    // Paints both now, and lets them paint as usual from then on.
    void Release();

  private:
    void Paint();

    HWND image_ = nullptr;
    TProgressBar* progressBar_ = nullptr;
    int frameInterval_ = 16;
    std::chrono::steady_clock::time_point lastPaint_{};
};
