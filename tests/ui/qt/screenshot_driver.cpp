// kestrova-window-screenshot PALETTE PICTURE: opens the real window, loads PALETTE through the open
// dialog, presses Generate and writes what the screen shows of the window to PICTURE (PNG).
// Needs an X display; tools/take-screenshot runs it under Xvfb.

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "window_driver.h"

#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

using namespace kestrova::window_testing;

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: kestrova-window-screenshot PALETTE PICTURE.png\n");
        return 2;
    }
    QTemporaryDir home;
    PrepareDrivenApplication(home);
    TApplication application(argc, argv);
    const QString palette = QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath();
    const QString picture = QString::fromLocal8Bit(argv[2]);

    Application->Initialize();
    if (!OpenMainWindow()) {
        std::fprintf(stderr, "the window was not shown and made active\n");
        return 1;
    }

    auto opened = AnswerFileDialog(palette);
    Click(Form2->Button1);
    if (!opened->shown || !Form2->Button2->isEnabled()) {
        std::fprintf(stderr, "could not load %s\n", argv[1]);
        return 1;
    }
    Click(Form2->Button2);
    // Let the last frame of the generation reach the screen; the mouse has left the button.
    QTest::mouseMove(Form2, QPoint(300, 115));
    QTest::qWait(500);

    const QRect frame = Form2->frameGeometry();
    const QImage shot = Form2->screen()
                            ->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height())
                            .toImage();
    if (!shot.save(picture, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    std::printf("%s: %dx%d\n", argv[2], shot.width(), shot.height());
    return 0;
}
