// The workbench measured in one run, on an X display: one change of a choice (an OKLab table, its
// heat map and land preview made, handed to the window and painted) against the engine's own
// time for the same work without a window; and opening the workbench on a loaded palette until
// its views are painted against the engine's work for those views. Medians, ratios at the end.

#include "bench_palette.h"
#include "ui/qt/application.h"
#include "ui/qt/workbench_window.h"
#include "wall_clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using kestrova::bench::Clock;
using kestrova::bench::Median;
using kestrova::bench::MillisecondsSince;
constexpr int Runs = 9;

// Notes a paint of the preview, the last view drawn from a result.
class PreviewPainted : public QObject {
  public:
    explicit PreviewPainted(const QWidget* view) : view_(view) { qApp->installEventFilter(this); }
    ~PreviewPainted() override { qApp->removeEventFilter(this); }
    PreviewPainted(const PreviewPainted&) = delete;
    PreviewPainted& operator=(const PreviewPainted&) = delete;
    bool seen = false;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == view_ && event->type() == QEvent::Paint)
            seen = true;
        return false;
    }

  private:
    const QWidget* view_;
};

// Handles events until the newest result is shown and painted; false after ten seconds.
bool UntilShownAndPainted(TWorkbench& bench, PreviewPainted& painted) {
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] { timedOut = true; });
    limit.start(10000);
    while (!timedOut && !(bench.Session.ShownJob() == bench.Session.NewestJob() &&
                          bench.Session.ShownJob() != 0 && painted.seen))
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !timedOut;
}

// An empty window of the workbench's size, shown until its first paint: what opening any window
// costs here, apart from the workbench's own work.
double EmptyWindowMilliseconds() {
    const Clock::time_point start = Clock::now();
    auto* window = new QWidget;
    window->resize(1100, 800);
    PreviewPainted painted(window);
    window->show();
    while (!painted.seen)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double elapsed = MillisecondsSince(start);
    delete window;
    return elapsed;
}

void Settle() {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    TApplication application(argc, argv);
    Application->Initialize();
    const kestrova::Palette palette = kestrova::bench::BenchPalette();
    const std::string name =
        QFile::encodeName(home.filePath(QStringLiteral("bench.dat"))).toStdString();

    std::vector<double> opens, openEngines, changes, changeEngines, empties;
    for (int run = 0; run < Runs; ++run) {
        // Opening on a loaded palette, until the first result is painted.
        Clock::time_point start = Clock::now();
        auto* bench = new TWorkbench;
        bench->resize(1100, 800);
        PreviewPainted opened(bench->PreviewView);
        bench->Session.SetPalette(name, palette, kestrova::PaletteEntryCount);
        bench->show();
        if (!UntilShownAndPainted(*bench, opened)) {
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
        PreviewPainted ready(bench->PreviewView);
        UntilShownAndPainted(*bench, ready);
        Settle();

        // One change of a choice with the OKLab table on.
        PreviewPainted changed(bench->PreviewView);
        start = Clock::now();
        bench->Session.SetCalibrations({run % 2 ? 4 : 2, 3});
        if (!UntilShownAndPainted(*bench, changed)) {
            std::fprintf(stderr, "the change was not shown\n");
            return 1;
        }
        changes.push_back(MillisecondsSince(start));
        Settle();
        start = Clock::now();
        kestrova::ui::RunWorkbenchJob(*bench->LastJob());
        changeEngines.push_back(MillisecondsSince(start));
        delete bench;
        Settle();
        empties.push_back(EmptyWindowMilliseconds());
        Settle();
    }

    const auto row = [](const char* what, double milliseconds) {
        std::printf("  %-48s %2d runs %8.2f ms\n", what, Runs, milliseconds);
    };
    std::printf("Medians on the %s platform:\n", qPrintable(QGuiApplication::platformName()));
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
