// kestrova-win32-screenshot [--workbench] PALETTE PLACE_FILE: opens the real window, loads PALETTE
// through the open dialog, presses Generate (with --workbench: opens the workbench then, with OKLab
// shading and the table), writes that window's place on the screen, frame included, to
// PLACE_FILE as WIDTHxHEIGHT+LEFT+TOP, and keeps the window shown until PLACE_FILE is removed (at
// most a minute), so the display's own photograph of it can be taken. Runs under Wine on a display;
// tools/take-screenshot-windows runs it.

#include "ui/win32/Unit1.h"
#include "ui/win32/application.h"
#include "window_driver.h"

#include <windows.h>

#include <cstdio>
#include <fstream>
#include <string_view>

using namespace kestrova::win32_testing;

int main(int argc, char** argv) {
    const bool workbench = argc == 4 && std::string_view(argv[1]) == "--workbench";
    if (argc != 3 && !workbench) {
        std::fprintf(stderr, "usage: kestrova-win32-screenshot [--workbench] PALETTE PLACE_FILE\n");
        return 2;
    }
    if (workbench) {
        --argc;
        ++argv;
    }
    char palette[MAX_PATH] = {};
    ::GetFullPathNameA(argv[1], sizeof palette, palette, nullptr);
    if (!OpenMainWindow()) {
        std::fprintf(stderr, "the window was not shown and made active\n");
        return 1;
    }
    auto opened = AnswerFileDialog(std::string(palette));
    Click(Form2->Button1);
    if (!opened->shown || !::IsWindowEnabled(Form2->Button2)) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 1;
    }
    Click(Form2->Button2);
    // The last frame of the generation reaches the screen.
    const auto start = ::GetTickCount64();
    WaitUntil([&] { return ::GetTickCount64() - start > 500; });

    HWND photographed = Form2->Handle;
    if (workbench) {
        ::SendMessageA(Form2->Handle, WM_COMMAND, MAKEWPARAM(Image1Id, STN_DBLCLK),
                       reinterpret_cast<LPARAM>(Form2->Image1->Handle));
        TWorkbench* bench = Form2->Workbench.get();
        if (!bench || !::IsWindowVisible(bench->Handle)) {
            std::fprintf(stderr, "the workbench was not shown\n");
            return 1;
        }
        ::SetWindowPos(bench->Handle, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE);
        ::SendMessageA(bench->ModelBox, CB_SETCURSEL, 1, 0);
        ::SendMessageA(bench->Handle, WM_COMMAND, MAKEWPARAM(ModelBoxId, CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(bench->ModelBox));
        Click(bench->TableBox);
        if (!WaitUntil([bench] {
                return bench->Session.Result() &&
                       bench->Session.ShownJob() == bench->Session.NewestJob();
            })) {
            std::fprintf(stderr, "the workbench showed no result\n");
            return 1;
        }
        const auto drawn = ::GetTickCount64();
        WaitUntil([&] { return ::GetTickCount64() - drawn > 500; });
        photographed = bench->Handle;
    }
    RECT frame{};
    ::GetWindowRect(photographed, &frame);
    {
        std::ofstream place(argv[2], std::ios::trunc);
        place << frame.right - frame.left << 'x' << frame.bottom - frame.top << '+' << frame.left
              << '+' << frame.top << '\n';
        if (!place) {
            std::fprintf(stderr, "cannot write %s\n", argv[2]);
            return 1;
        }
    }
    const auto shown = ::GetTickCount64();
    WaitUntil([&] {
        return ::GetFileAttributesA(argv[2]) == INVALID_FILE_ATTRIBUTES ||
               ::GetTickCount64() - shown > 60000;
    });
    CloseMainWindow();
    return 0;
}
