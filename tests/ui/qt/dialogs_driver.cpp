// kestrova-window-dialogs PALETTE: opens the real window in the environment it is given, cancels
// the open dialog, loads PALETTE through it, generates, cancels the save dialog and closes the
// window, as a person would. The program test then looks at what the run left in its home.

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "window_driver.h"

#include <QPushButton>

#include <cstdio>

using namespace kestrova::window_testing;

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: kestrova-window-dialogs PALETTE\n");
        return 2;
    }
    UseDrivableDialogs();
    TApplication application(argc, argv);
    const QString palette = QString::fromLocal8Bit(argv[1]);
    Application->Initialize();
    if (!OpenMainWindow()) {
        std::fprintf(stderr, "the window was not shown and made active\n");
        return 1;
    }

    auto cancelledOpen = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    auto opened = AnswerFileDialog(palette);
    Click(Form2->Button1);
    const bool loaded = Reactivate(Form2) && Form2->Button2->isEnabled();
    Click(Form2->Button2);
    auto cancelledSave = AnswerFileDialog(std::nullopt);
    Click(Form2->Button3);
    const bool answered = CloseMainWindow();

    if (!cancelledOpen->shown || !opened->shown || !loaded || !cancelledSave->shown || !answered) {
        std::fprintf(stderr, "dialogs: open cancelled %d, palette loaded %d, save cancelled %d\n",
                     cancelledOpen->shown, opened->shown && loaded, cancelledSave->shown);
        return 1;
    }
    return 0;
}
