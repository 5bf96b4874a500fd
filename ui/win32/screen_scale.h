#pragma once

// Sizes are designed at 96 dots per inch; the screen's own text size scales them, and the
// window's font with them.

#include <windows.h>

// The text size of the main screen, in dots per inch.
int ScreenDpi();
// The dots per inch of the screen the window is on, where Windows tells it (10 and later); the
// screen's text size elsewhere.
int DpiOfWindow(HWND window);
// Designed pixels at dpi.
int Scaled(int pixels, int dpi);
// The windows' font at dpi; the caller deletes it.
HFONT CreateWindowFont(int dpi);
// Gives every child of window, and window itself, the font.
void SetFontOfChildren(HWND window, HFONT font);
