// kestrova-land-shading: the Kestrova Land Shading Palette Generator window.

#include "Unit1.h"
#include "application.h"

#include <windows.h>

int main(int argc, char* argv[]) {
    // The class library's start-up: the application object, its title taken from this program's
    // path.
    TApplication application;

    Application->Initialize();
    // The main window is a top-level window of its own, so it has its own taskbar button.
    Application->CreateForm(Form2);
    ::ShowWindow(Form2->Handle, SW_SHOWNORMAL);
    ::UpdateWindow(Form2->Handle);
    // A palette named on the command line loads as one chosen in Open Palette; the first of
    // several.
    if (argc > 1) {
        const std::string name = argv[1];
        Application->CallHandler([&] { Form2->OpenPaletteNamed(name); });
    }
    Application->Run();
    delete Form2;
    Form2 = nullptr;
    return 0;
}
