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

#include <functional>
#include <memory>

namespace {

struct DisplayCloser {
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayHandle = std::unique_ptr<Display, DisplayCloser>;

// The first window below root, depth first, whose name is caption; 0 when there is none.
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
            if (caption == name)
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

bool Viewable(Display* display, Window window) {
    XWindowAttributes attributes{};
    return XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;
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

        Window window = 0;
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 20000 &&
               !(window = FindWindow(display.get(), DefaultRootWindow(display.get()), caption)))
            QTest::qWait(50);
        QVERIFY2(window, "the program's window did not appear");
        QTRY_VERIFY_WITH_TIMEOUT(Viewable(display.get(), window), 20000);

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

        // What the close box does: the window system asks the window to close.
        XEvent close{};
        close.xclient.type = ClientMessage;
        close.xclient.window = window;
        close.xclient.message_type = XInternAtom(display.get(), "WM_PROTOCOLS", False);
        close.xclient.format = 32;
        close.xclient.data.l[0] =
            static_cast<long>(XInternAtom(display.get(), "WM_DELETE_WINDOW", False));
        close.xclient.data.l[1] = CurrentTime;
        XSendEvent(display.get(), window, False, NoEventMask, &close);
        XFlush(display.get());

        QVERIFY2(program.waitForFinished(10000), "the program did not end");
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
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
