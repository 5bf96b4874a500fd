// The program itself, started as a person starts it: its window appears with its caption where it
// was designed, and closing that window through the window system ends the program; and a run of
// its dialogs leaves nothing in the user's home.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QTest>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <functional>
#include <memory>
#include <utility>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
}

// The first viewable window below root, depth first, whose name is caption; 0 when there is none.
// (Qt names an unmapped helper window of every program after it, as it names the message boxes.)
Window FindWindow(Display* display, Window root, const QByteArray& caption) {
    Window parent = 0;
    Window rootReturn = 0;
    Window* children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(display, root, &rootReturn, &parent, &children, &count))
        return 0;
    Window found = 0;
    for (unsigned int i = 0; i < count && !found; ++i) {
        char* name = nullptr;
        if (XFetchName(display, children[i], &name) && name) {
            if (caption == name && Viewable(display, children[i]))
                found = children[i];
            XFree(name);
        }
        if (!found)
            found = FindWindow(display, children[i], caption);
    }
    if (children)
        XFree(children);
    return found;
}

// Waits for a viewable window named caption; 0 when none comes.
Window WaitForWindow(Display* display, const QByteArray& caption) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 20000) {
        if (const Window window = FindWindow(display, DefaultRootWindow(display), caption))
            return window;
        QTest::qWait(50);
    }
    return 0;
}

// What the close box does: the window system asks the window to close.
void AskToClose(Display* display, Window window) {
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    close.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

// Every pixel of the window's image area is white, as after a palette was loaded.
bool ImageAreaIsWhite(Display* display, Window window) {
    XImage* image = XGetImage(display, window, 95, 8, 256, 64, AllPlanes, ZPixmap);
    if (!image)
        return false;
    bool white = true;
    for (int y = 0; y < 64 && white; ++y)
        for (int x = 0; x < 256 && white; ++x)
            white = (XGetPixel(image, x, y) & 0xFFFFFF) == 0xFFFFFF;
    XDestroyImage(image);
    return white;
}

} // namespace

class ProgramTest : public QObject {
    Q_OBJECT

  private slots:
    void WindowAppearsAndClosingItEndsTheProgram() {
        DisplayHandle display(XOpenDisplay(nullptr));
        QVERIFY2(display, "no X display");
        const QByteArray caption("Kestrova Land Shading Palette Generator");

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(KESTROVA_PROGRAM), {});
        QVERIFY(program.waitForStarted());

        const Window window = WaitForWindow(display.get(), caption);
        QVERIFY2(window, "the program's window did not appear");

        // No window manager under Xvfb: the window sits where it was designed, at its size.
        XWindowAttributes attributes{};
        QVERIFY(XGetWindowAttributes(display.get(), window, &attributes));
        Window child = 0;
        int x = 0;
        int y = 0;
        XTranslateCoordinates(display.get(), window, DefaultRootWindow(display.get()), 0, 0, &x, &y,
                              &child);
        QCOMPARE(QRect(x, y, attributes.width, attributes.height), QRect(229, 210, 356, 124));
        QCOMPARE(program.state(), QProcess::Running);

        AskToClose(display.get(), window);
        QVERIFY2(program.waitForFinished(10000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
    }

    void NamedPaletteLoadsAtStartUp_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("loads"); // otherwise the error box comes
        QTest::newRow("good palette") << QStringList{"pal0-good.dat"} << true;
        QTest::newRow("several names, the first good")
            << QStringList{"pal0-good.dat", "pal0-short.dat"} << true;
        QTest::newRow("several names, the first short")
            << QStringList{"pal0-short.dat", "pal0-good.dat"} << false;
    }

    void NamedPaletteLoadsAtStartUp() {
        QFETCH(QStringList, arguments);
        QFETCH(bool, loads);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        for (const auto& [name, size] :
             {std::pair{"pal0-good.dat", 1024}, {"pal0-short.dat", 1023}}) {
            QFile file(folder.filePath(QLatin1String(name)));
            QVERIFY(file.open(QIODevice::WriteOnly) &&
                    file.write(QByteArray(size, '\x40')) == size);
        }
        QStringList paths;
        for (const QString& name : arguments)
            paths << folder.filePath(name);
        DisplayHandle display(XOpenDisplay(nullptr));
        QVERIFY2(display, "no X display");
        // The box's window goes away while it is looked at; that is no reason to end the test.
        const auto previous = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        const std::unique_ptr<void, std::function<void(void*)>> restore(
            this, [previous](void*) { XSetErrorHandler(previous); });

        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(QStringLiteral(KESTROVA_PROGRAM), paths);
        QVERIFY(program.waitForStarted());
        const Window window = WaitForWindow(
            display.get(), QByteArrayLiteral("Kestrova Land Shading Palette Generator"));
        QVERIFY2(window, "the program's window did not appear");
        if (loads) {
            QTRY_VERIFY_WITH_TIMEOUT(ImageAreaIsWhite(display.get(), window), 20000);
        } else {
            // The message boxes' caption is the program's title.
            const Window box =
                WaitForWindow(display.get(), QByteArrayLiteral("kestrova-land-shading"));
            QVERIFY2(box, "no error box came");
            AskToClose(display.get(), box);
            QTRY_VERIFY_WITH_TIMEOUT(!Viewable(display.get(), box), 20000);
        }
        QCOMPARE(program.state(), QProcess::Running);
        AskToClose(display.get(), window);
        QVERIFY2(program.waitForFinished(10000), "the program did not end");
        QCOMPARE(program.exitCode(), 0);
    }

    // Qt's file dialog keeps its history and last folder in a settings file of the user's, unless
    // told otherwise; the program keeps nothing between runs.
    void BothDialogsLeaveNoSettingsBehind() {
        QTemporaryDir home;
        QTemporaryDir config;
        QTemporaryDir elsewhere;
        QVERIFY(home.isValid() && config.isValid() && elsewhere.isValid());
        const QString palette = elsewhere.filePath(QStringLiteral("pal0-settings.dat"));
        QFile file(palette);
        QVERIFY(file.open(QIODevice::WriteOnly) && file.write(QByteArray(1024, '\x40')) == 1024);
        file.close();

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
        // Caches and data are not settings; they go elsewhere.
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), elsewhere.filePath("cache"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), elsewhere.filePath("data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), elsewhere.path());
        QProcess driver;
        driver.setProcessEnvironment(environment);
        driver.setProcessChannelMode(QProcess::ForwardedChannels);
        driver.start(QStringLiteral(KESTROVA_DIALOGS_DRIVER), {palette});
        QVERIFY2(driver.waitForFinished(120000), "the dialogs' run did not end");
        QCOMPARE(driver.exitStatus(), QProcess::NormalExit);
        QCOMPARE(driver.exitCode(), 0);

        const QDir::Filters everything =
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
        QCOMPARE(QDir(home.path()).entryList(everything), QStringList());
        QCOMPARE(QDir(config.path()).entryList(everything), QStringList());
    }
};

QTEST_GUILESS_MAIN(ProgramTest)

#include "program_test.moc"
