// kestrova-land-shading: the Kestrova Land Shading Palette Generator window.

#include "Unit1.h"
#include "application.h"
#include "oversized_writes.h"

int main(int argc, char* argv[]) {
    kestrova::LetOversizedWritesFail();
    // The class library's start-up: the application object, its title taken from this program's
    // path.
    TApplication application(argc, argv);

    Application->Initialize();
    // The main window has its own taskbar entry: every parentless Qt window has one, and there
    // is no hidden application window to hand it over from.
    Application->CreateForm(Form2);
    Form2->show();
    Application->Run();
    return 0;
}
