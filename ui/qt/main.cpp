// kestrova-land-shading: the Kestrova Land Shading Palette Generator window.

#include "files/oversized_writes.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"

#include <QTimer>

#include <string>
#include <vector>

int main(int argc, char* argv[]) {
    kestrova::LetOversizedWritesFail();
    // The class library's start-up: the application object, its title taken from this program's
    // path.
    TApplication application(argc, argv);
    // What is left once Qt has taken its own options.
    const std::vector<std::string> arguments(argv + 1, argv + argc);

    Application->Initialize();
    // The main window has its own taskbar entry: every parentless Qt window has one, and there
    // is no hidden application window to hand it over from.
    Application->CreateForm(Form2);
    Form2->show();
    // A palette named on the command line loads once the message loop runs, the window shown.
    QTimer::singleShot(0, Form2, [&arguments] {
        Application->CallHandler([&] { Form2->Session.LoadStartUpPalette(arguments); });
    });
    Application->Run();
    return 0;
}
