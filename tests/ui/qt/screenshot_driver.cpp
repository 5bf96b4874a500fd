// kestrova-window-screenshot [--workbench] PALETTE PICTURE: opens the real window, loads PALETTE
// through the open dialog, presses Generate and writes what the screen shows of the window to
// PICTURE (PNG); with --workbench, of the workbench opened then, with OKLab shading and the table.
// Needs an X display; tools/take-screenshot runs it under Xvfb.

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/workbench_window.h"
#include "window_driver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <string_view>

using namespace kestrova::window_testing;

int main(int argc, char** argv) {
    const bool workbench = argc == 4 && std::string_view(argv[1]) == "--workbench";
    if (argc != 3 && !workbench) {
        std::fprintf(stderr,
                     "usage: kestrova-window-screenshot [--workbench] PALETTE PICTURE.png\n");
        return 2;
    }
    if (workbench) {
        --argc;
        ++argv;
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

    QWidget* shown = Form2;
    if (workbench) {
        QTest::mouseDClick(Form2->Image1, Qt::LeftButton, {}, Form2->Image1->rect().center());
        TWorkbench* bench = Form2->Workbench;
        if (!bench || !QTest::qWaitForWindowExposed(bench)) {
            std::fprintf(stderr, "the workbench was not shown\n");
            return 1;
        }
        bench->move(0, 0);
        bench->ModelBox->setCurrentIndex(1);
        bench->TableBox->setChecked(true);
        if (!QTest::qWaitFor(
                [bench] {
                    return bench->Session.Result() &&
                           bench->Session.ShownJob() == bench->Session.NewestJob();
                },
                20000)) {
            std::fprintf(stderr, "the workbench showed no result\n");
            return 1;
        }
        QTest::qWait(500);
        shown = bench;
    }
    const QRect frame = shown->frameGeometry();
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
