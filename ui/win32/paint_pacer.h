#pragma once

// Paints controls at most once per frame of the screen while they change far more often. A
// generation changes the image and the progress bar 16384 times, handling the waiting messages
// after each change; painting at every change would cost many times the drawing itself, and the
// screen cannot show more than one picture a frame anyway.

#include <windows.h>

#include <chrono>
#include <initializer_list>
#include <vector>

class TPaintPacer {
  public:
    // From now on the controls paint only when PaintIfDue finds a frame has passed.
    void Hold(std::initializer_list<HWND> controls);
    // Paints the held controls now if a frame has passed since they were last painted.
    void PaintIfDue();
    // Paints the held controls now, and lets them paint as usual from then on.
    void Release();

  private:
    void Paint();

    std::vector<HWND> held_;
    std::chrono::steady_clock::duration frame_{};
    std::chrono::steady_clock::time_point lastPaint_{};
};
