/*
 * Finds the dots per inch that a window is shown at, and turns sizes designed at 96 into sizes for
 * it, down to the font its child controls are given.
 */
#include "ui/win32/screen_scale.h"

#include "window_design.h"

#include <string>

int ScreenDpi() {
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int DpiOfWindow(HWND window) {
    using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
    // Looked up by name, once: a direct import would keep the program from starting on a Windows
    // without it.
    static const auto getDpiForWindow =
        reinterpret_cast<GetDpiForWindowFunction>(reinterpret_cast<void (*)()>(
            ::GetProcAddress(::GetModuleHandleA("user32.dll"), "GetDpiForWindow")));
    const int dpi = getDpiForWindow ? static_cast<int>(getDpiForWindow(window)) : 0;
    return dpi > 0 ? dpi : ScreenDpi();
}

int Scaled(int pixels, int dpi) {
    // MulDiv rounds to the nearest: 23 pixels at 144 come to 34.5, so 35.
    return ::MulDiv(pixels, dpi, 96);
}

HFONT CreateWindowFont(int dpi) {
    // Negative, the height is that of the characters, not of their cell.
    return ::CreateFontA(-::MulDiv(kestrova::ui::WindowFontPixelHeight, dpi, 96), 0, 0, 0,
                         FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                         CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_SWISS,
                         std::string(kestrova::ui::WindowFontFamily).c_str());
}

void SetFontOfChildren(HWND window, HFONT font) {
    for (HWND control = ::GetWindow(window, GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT))
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    ::SendMessageA(window, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
}
