// The window measured in one run, on an X display: a whole Generate through the window against
// the 16384 bare event-processing calls it cannot do without, and the window's start-up to its
// first paint against a minimal Qt window of the same size. Medians of several runs each, the
// ratios printed at the end.

#include "bench_palette.h"
#include "shading/shading_image.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int Ticks = kestrova::GenerationTickCount;
constexpr int GenerateRuns = 9;
constexpr int StartUpRuns = 21;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Handles events until ready() holds or a few seconds have passed; false on time-out.
bool ProcessUntil(const std::function<bool()>& ready) {
    bool timedOut = false;
    QTimer limit;
    limit.setSingleShot(true);
    QObject::connect(&limit, &QTimer::timeout, [&] { timedOut = true; });
    limit.start(5000);
    while (!ready() && !timedOut)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return !timedOut;
}

// Handles whatever the last step left behind (deferred paints, deleted windows) for a while.
void Settle() {
    QEventLoop loop;
    QTimer::singleShot(100, &loop, &QEventLoop::quit);
    loop.exec();
}

// Notes the first paint event of a window or any widget in it.
class FirstPaint : public QObject {
  public:
    explicit FirstPaint(const QWidget* window) : window_(window) { qApp->installEventFilter(this); }
    ~FirstPaint() override { qApp->removeEventFilter(this); }
    FirstPaint(const FirstPaint&) = delete;
    FirstPaint& operator=(const FirstPaint&) = delete;
    bool Seen() const { return seen_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == window_)
            seen_ = true;
        return false;
    }

  private:
    const QWidget* window_;
    bool seen_ = false;
};

// Shows a window and handles events until the handling that first paints it has returned: the
// whole first picture is drawn and sent to the X server by then. False after a few seconds without.
bool ShowUntilPainted(QWidget* window) {
    FirstPaint paint(window);
    window->show();
    return ProcessUntil([&] { return paint.Seen(); });
}

// From creating a window to its first paint.
template <class Create, class Destroy> double StartUpToFirstPaint(Create create, Destroy destroy) {
    const Clock::time_point start = Clock::now();
    QWidget* window = create();
    const bool painted = ShowUntilPainted(window);
    const double milliseconds = MillisecondsSince(start);
    destroy(window);
    Settle();
    if (!painted)
        std::fprintf(stderr, "a window was not painted within 5 s\n");
    return milliseconds;
}

double MainWindowStartUp() {
    return StartUpToFirstPaint(
        []() -> QWidget* {
            Application->CreateForm(Form2);
            return Form2;
        },
        [](QWidget*) {
            delete Form2;
            Form2 = nullptr;
        });
}

double MinimalWindowStartUp() {
    return StartUpToFirstPaint(
        [] {
            auto* window = new QWidget;
            window->move(229, 210);
            window->resize(356, 124);
            return window;
        },
        [](QWidget* window) { delete window; });
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // A home of its own: nothing read from the user's Qt settings, nothing written to them.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path()));
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
    TApplication application(argc, argv);
    Application->Initialize();

    // Start-up first, alternating the two kinds so both see the same warm caches.
    MainWindowStartUp();
    MinimalWindowStartUp();
    std::vector<double> mainStartUps, minimalStartUps;
    for (int run = 0; run < StartUpRuns; ++run) {
        mainStartUps.push_back(MainWindowStartUp());
        minimalStartUps.push_back(MinimalWindowStartUp());
    }

    // The window shown, a palette in place, as after Open Palette.
    Application->CreateForm(Form2);
    if (!ShowUntilPainted(Form2)) {
        std::fprintf(stderr, "the window was not shown\n");
        return 1;
    }
    const QString palettePath = home.filePath(QStringLiteral("pal0-bench.dat"));
    {
        QByteArray bytes;
        for (const kestrova::PaletteEntry entry : kestrova::bench::BenchPalette())
            for (int shift = 0; shift < 32; shift += 8)
                bytes.append(static_cast<char>((entry >> shift) & 0xFF));
        QFile file(palettePath);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write the palette\n");
            return 1;
        }
    }
    Form2->Session.LoadPalette(QFile::encodeName(palettePath).toStdString());
    if (!Form2->Button2->isEnabled()) {
        std::fprintf(stderr, "the palette did not load\n");
        return 1;
    }
    Settle();

    std::vector<double> generates, bares;
    for (int run = 0; run < GenerateRuns; ++run) {
        Clock::time_point start = Clock::now();
        Form2->Button2->click(); // returns when Button2Click has
        generates.push_back(MillisecondsSince(start));
        Settle();

        start = Clock::now();
        for (int tick = 0; tick < Ticks; ++tick)
            Application->ProcessMessages();
        bares.push_back(MillisecondsSince(start));
        Settle();
    }
    if (Form2->ProgressBar1->value() != Ticks) {
        std::fprintf(stderr, "the generation did not run its %d ticks\n", Ticks);
        return 1;
    }

    const double generate = Median(generates);
    const double bare = Median(bares);
    const double mainStartUp = Median(mainStartUps);
    const double minimalStartUp = Median(minimalStartUps);
    std::printf("Medians on the %s platform:\n", qPrintable(QGuiApplication::platformName()));
    const auto row = [](const char* what, int runs, double milliseconds) {
        std::printf("  %-40s %2d runs %8.2f ms\n", what, runs, milliseconds);
    };
    row("Generate through the window", GenerateRuns, generate);
    row("16384 bare ProcessMessages calls", GenerateRuns, bare);
    row("window start-up to first paint", StartUpRuns, mainStartUp);
    row("minimal window start-up to first paint", StartUpRuns, minimalStartUp);
    std::printf("\nGenerate / bare event processing: %.2fx (goal: at most 2x)\n", generate / bare);
    std::printf("start-up / minimal window:        %.2fx (goal: at most 1.2x)\n",
                mainStartUp / minimalStartUp);
    return 0;
}
