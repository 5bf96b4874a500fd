// kestrova-land-shading: the Kestrova Land Shading Palette Generator window.

#include "ui/win32/Unit1.h"
#include "ui/win32/application.h"

#include <windows.h>

#include <string>
#include <vector>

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
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    Application->CallHandler([&] { Form2->Session.LoadStartUpPalette(arguments); });
    Application->Run();
    delete Form2;
    Form2 = nullptr;
    return 0;
}
