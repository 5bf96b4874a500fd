// The native window's benchmark, run under Wine on Xvfb by `make bench-windows`: a whole Generate
// through the window (its click, 16384 ticks each handling the waiting messages, the paced
// painting) against 16384 bare message-processing passes of the same window. Medians of several
// runs and their ratio, in one run.

#include "bench_palette.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/application.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr int Runs = 9;

double MedianMilliseconds(const std::function<void()>& work) {
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        const auto start = Clock::now();
        work();
        times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main() {
    char folder[MAX_PATH] = {};
    ::GetTempPathA(sizeof folder, folder);
    const std::string palettePath = std::string(folder) + "pal0-kestrova-bench.dat";
    {
        std::ofstream out(palettePath, std::ios::binary | std::ios::trunc);
        for (const kestrova::PaletteEntry entry : kestrova::bench::BenchPalette())
            for (int shift = 0; shift < 32; shift += 8)
                out.put(static_cast<char>(entry >> shift));
    }

    TApplication application;
    Application->Initialize();
    Application->CreateForm(Form2);
    ::ShowWindow(Form2->Handle, SW_SHOWNORMAL);
    ::UpdateWindow(Form2->Handle);
    Form2->Session.LoadPalette(palettePath);
    ::DeleteFileA(palettePath.c_str());
    if (!::IsWindowEnabled(Form2->Button2)) {
        std::fprintf(stderr, "the bench palette did not load\n");
        return 1;
    }
    Application->ProcessMessages();

    const double bare = MedianMilliseconds([] {
        for (int pass = 0; pass < kestrova::GenerationTickCount; ++pass)
            Application->ProcessMessages();
    });
    const double generate =
        MedianMilliseconds([] { ::SendMessageA(Form2->Button2, BM_CLICK, 0, 0); });

    std::printf("Win32 window, medians of %d runs under Wine:\n", Runs);
    std::printf("  %d bare message-processing passes  %8.1f ms\n", kestrova::GenerationTickCount,
                bare);
    std::printf("  whole Generate through the window  %8.1f ms\n", generate);
    std::printf("  ratio                              %8.2fx (goal: at most 1.3x)\n",
                generate / bare);
    delete Form2;
    Form2 = nullptr;
    return 0;
}
