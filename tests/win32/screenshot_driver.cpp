// kestrova-win32-screenshot PALETTE PICTURE.bmp: opens the real window, loads PALETTE through the
// open dialog, presses Generate and writes what the screen shows of the window, frame included,
// to PICTURE as a bitmap. Runs under Wine on a display; tools/take-screenshot-windows runs it.

#include "Unit1.h"
#include "application.h"
#include "window_driver.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <vector>

using namespace kestrova::win32_testing;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrova-win32-screenshot PALETTE PICTURE.bmp\n");
        return 2;
    }
    // A full path names the same file whichever folder the dialog starts in.
    char palette[MAX_PATH] = {};
    ::GetFullPathNameA(argv[1], sizeof palette, palette, nullptr);
    if (!OpenMainWindow()) {
        std::fprintf(stderr, "the window was not shown and made active\n");
        return 1;
    }
    // The answer is arranged before the click, because the dialog is modal and the click is not
    // over until it closes.
    auto opened = AnswerFileDialog(std::string(palette));
    Click(Form2->Button1);
    // Generate is enabled by a successful load, so its state tells whether the palette was
    // accepted.
    if (!opened->shown || !::IsWindowEnabled(Form2->Button2)) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 1;
    }
    Click(Form2->Button2);
    // The last frame of the generation reaches the screen.
    const auto start = ::GetTickCount64();
    WaitUntil([&] { return ::GetTickCount64() - start > 500; });

    RECT frame{};
    ::GetWindowRect(Form2->Handle, &frame);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A positive height stores the bottom row first, the order a bitmap file uses, so the bits can
    // be written unchanged.
    info.bmiHeader.biHeight = height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The device context of the whole screen takes screen coordinates, as GetWindowRect gives
    // them, and so includes the frame.
    const HDC screen = ::GetDC(nullptr);
    const HDC memory = ::CreateCompatibleDC(screen);
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, screen, frame.left, frame.top, SRCCOPY);
    ::GdiFlush();

    // Four bytes a pixel keep rows aligned without padding: 100 by 50 pixels take 20000 bytes.
    const DWORD pixelBytes = static_cast<DWORD>(width) * static_cast<DWORD>(height) * 4;
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;
    header.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    header.bfSize = header.bfOffBits + pixelBytes;
    std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(&header), sizeof header);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    // The bits belong to the bitmap, so they are written before it is deleted.
    out.write(static_cast<const char*>(bits), pixelBytes);
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(nullptr, screen);
    CloseMainWindow();
    // One check covers a failed open as well as a failed write, since a stream's error state stays
    // set.
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %dx%d\n", argv[2], width, height);
    return 0;
}
