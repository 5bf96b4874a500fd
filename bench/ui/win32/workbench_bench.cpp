// The Windows workbench measured in one run, under Wine on a display: one change of a choice (an
// OKLab table, its heat map and land preview made, handed to the window and painted) against the
// engine's own time for the same work without a window; and opening the workbench on a loaded
// palette until its views are painted against the engine's work for those views. Medians, ratios
// at the end.

#include "bench_palette.h"
#include "ui/win32/application.h"
#include "ui/win32/workbench_window.h"
#include "wall_clock.h"

#include <commctrl.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using kestrova::bench::Clock;
using kestrova::bench::Median;
using kestrova::bench::MillisecondsSince;
constexpr int Runs = 9;

// Counts the paints of the preview, the last view drawn from a result.
LRESULT CALLBACK CountPaints(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                             DWORD_PTR count) {
    if (message == WM_PAINT)
        ++*reinterpret_cast<int*>(count);
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// Handles messages until the newest result is shown and the preview painted after paintsBefore;
// false after ten seconds.
bool UntilShownAndPainted(TWorkbench& bench, const int& paints, int paintsBefore) {
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (!(bench.Session.ShownJob() == bench.Session.NewestJob() &&
             bench.Session.ShownJob() != 0 && paints > paintsBefore)) {
        if (Clock::now() > deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    return true;
}

// An empty top-level window of the workbench's size, shown until its first paint: what opening
// any window costs here, apart from the workbench's own work.
double EmptyWindowMilliseconds() {
    static bool painted = false;
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = [](HWND window, UINT message, WPARAM wParam,
                                 LPARAM lParam) -> LRESULT {
        if (message == WM_PAINT)
            painted = true;
        return ::DefWindowProcA(window, message, wParam, lParam);
    };
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = "KestrovaBenchEmpty";
    ::RegisterClassA(&windowClass);
    painted = false;
    const Clock::time_point start = Clock::now();
    const HWND window = ::CreateWindowExA(0, "KestrovaBenchEmpty", "", WS_OVERLAPPEDWINDOW,
                                          CW_USEDEFAULT, CW_USEDEFAULT, 1116, 800, nullptr, nullptr,
                                          windowClass.hInstance, nullptr);
    ::ShowWindow(window, SW_SHOW);
    ::SetForegroundWindow(window);
    while (!painted) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Application->ProcessMessages();
    }
    const double elapsed = MillisecondsSince(start);
    ::DestroyWindow(window);
    return elapsed;
}

void Settle() {
    const auto until = Clock::now() + std::chrono::milliseconds(100);
    while (Clock::now() < until) {
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        Application->ProcessMessages();
    }
}

} // namespace

int main() {
    TApplication application;
    Application->Initialize();
    const kestrova::Palette palette = kestrova::bench::BenchPalette();
    const std::string name = "bench.dat";

    std::vector<double> opens, openEngines, changes, changeEngines, empties;
    for (int run = 0; run < Runs; ++run) {
        // Opening on a loaded palette, until the first result is painted.
        Clock::time_point start = Clock::now();
        auto bench = std::make_unique<TWorkbench>(nullptr);
        int paints = 0;
        ::SetWindowSubclass(bench->PreviewView->Handle, &CountPaints, 1,
                            reinterpret_cast<DWORD_PTR>(&paints));
        bench->Session.SetPalette(name, palette, kestrova::PaletteEntryCount);
        bench->Show();
        if (!UntilShownAndPainted(*bench, paints, 0)) {
            std::fprintf(stderr, "the workbench did not show its views\n");
            return 1;
        }
        opens.push_back(MillisecondsSince(start));
        Settle();
        start = Clock::now();
        kestrova::ui::RunWorkbenchJob(*bench->LastJob());
        openEngines.push_back(MillisecondsSince(start));

        bench->Session.SetModel(kestrova::ShadingModel::Oklab);
        bench->Session.SetTable(true);
        UntilShownAndPainted(*bench, paints, paints);
        Settle();

        // One change of a choice with the OKLab table on.
        const int before = paints;
        start = Clock::now();
        bench->Session.SetCalibrations({run % 2 ? 4 : 2, 3});
        if (!UntilShownAndPainted(*bench, paints, before)) {
            std::fprintf(stderr, "the change was not shown\n");
            return 1;
        }
        changes.push_back(MillisecondsSince(start));
        Settle();
        start = Clock::now();
        kestrova::ui::RunWorkbenchJob(*bench->LastJob());
        changeEngines.push_back(MillisecondsSince(start));
        ::RemoveWindowSubclass(bench->PreviewView->Handle, &CountPaints, 1);
        bench.reset();
        Settle();
        empties.push_back(EmptyWindowMilliseconds());
        Settle();
    }

    const auto row = [](const char* what, double milliseconds) {
        std::printf("  %-48s %2d runs %8.2f ms\n", what, Runs, milliseconds);
    };
    std::printf("Medians under Wine:\n");
    row("one change through the workbench (OKLab table)", Median(changes));
    row("the engine's work for it", Median(changeEngines));
    row("opening the workbench to its views painted", Median(opens));
    row("the engine's work for its views", Median(openEngines));
    row("an empty window of its size, to its first paint", Median(empties));
    std::printf("\nchange / engine: %.2fx (goal: at most 1.5x)\n",
                Median(changes) / Median(changeEngines));
    std::printf("open / engine:   %.2fx (goal: at most 2x)\n", Median(opens) / Median(openEngines));
    std::printf("open / (engine + empty window): %.2fx\n",
                Median(opens) / (Median(openEngines) + Median(empties)));
    return 0;
}
