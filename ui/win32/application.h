#pragma once

// The application object: the title every message box carries, the default error display, and the
// message loop with its process-messages call.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

class TApplication {
  public:
    // Forms the title, once, from the path of the running executable.
    TApplication();
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Loads the common controls the window uses.
    void Initialize();

    // Creates a form and sets the reference to it once it is made. The first form created is the
    // main window.
    template <class Form> void CreateForm(Form*& reference);

    // Runs the message loop until a quit message arrives.
    void Run();
    // Handles every message already waiting, without waiting for new ones. A quit message among
    // them is only recorded: the loop in Run ends once the handler below it returns.
    void ProcessMessages();
    // Asks the message loop to end.
    void Terminate();
    bool Terminated() const { return terminated_; }

    // A window of the program: its keyboard shortcuts, if any, and Tab, Enter and Escape moving
    // and answering as in a dialog. Forgotten before the window goes.
    void SetKeyboard(HWND window, HACCEL shortcuts);
    void ForgetKeyboard(HWND window);

    const std::string& Title() const { return title_; }
    HWND MainFormHandle() const { return mainForm_; }

    // The default error display: an error box owned by the window in front, with the title as
    // caption, the text with its full stop, and one OK button.
    void ShowException(const std::string& message);

    // Runs an event handler. A failure escaping it stops here and is shown by the default error
    // display: no exception ever crosses a window procedure.
    void CallHandler(const std::function<void()>& handler) noexcept;

  private:
    // One message through its window's shortcuts and keyboard navigation, or dispatched.
    void Handle(MSG& message);

    std::string title_;
    struct Keyboard {
        HWND window;
        HACCEL shortcuts;
    };
    std::vector<Keyboard> keyboards_;
    HWND mainForm_ = nullptr;
    bool terminated_ = false;
};

// The one application object, set while it exists.
extern TApplication* Application;

template <class Form> void TApplication::CreateForm(Form*& reference) {
    reference = new Form();
    if (!mainForm_)
        mainForm_ = reference->Handle;
}
