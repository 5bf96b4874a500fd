#pragma once

// The progress bar of a generation: the common controls' bar, whose position can be held here
// while a generation steps it 16384 times. The control itself repaints at every position it is
// given, and every message to it costs a round through the window system; held, the position
// changes here alone, reads back at once (PBM_GETPOS included), and reaches the control only when
// it is shown.

#include <windows.h>

class TProgressBar {
  public:
    TProgressBar(HWND parent, int id, RECT bounds);
    ~TProgressBar();
    TProgressBar(const TProgressBar&) = delete;
    TProgressBar& operator=(const TProgressBar&) = delete;

    HWND Handle = nullptr;

    int Max() const { return max_; }
    void SetMax(int max);
    int Position() const;
    // Within 0 to Max.
    void SetPosition(int position);

    void Hold();
    // Gives the control the held position, which it paints at once.
    void Show();
    // Shows the position, and lets every change reach the control again.
    void Release();

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                 UINT_PTR id, DWORD_PTR self);

    int max_ = 100;
    bool held_ = false;
    int position_ = 0;
};
