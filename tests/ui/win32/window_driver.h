#pragma once

// Drives the real window in-process as a person would: the modal file dialogs and message boxes
// are found by a thread timer while they are shown, read, typed into and answered with their own
// buttons; clicks, keys and text go to the controls as messages.

#include "shading/shading_image.h"

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::win32_testing {

// What a file dialog showed when it opened.
struct FileDialogSeen {
    bool shown = false;
    std::string title;
    std::vector<std::string> filters; // the entries of its file type list
    int selectedFilter = -1;
    std::string proposedName; // the text in its file name box
    HWND owner = nullptr;
};

// What a message box showed.
struct MessageBoxSeen {
    bool shown = false;
    std::string title;
    std::string text;
    bool errorIcon = false;
    std::vector<std::string> buttons;
    HWND owner = nullptr;
};

// Waits for the next file dialog; chooses fileType, when given, in its list of types, types name
// into its file name box and presses Open or Save, or, without a name, presses Cancel. A type the
// dialog does not list cancels it. Call before the click that opens the dialog.
std::shared_ptr<FileDialogSeen> AnswerFileDialog(std::optional<std::string> name,
                                                 std::string fileType = {});

// Waits for the next message box, reads it, runs whileShown and presses OK.
std::shared_ptr<MessageBoxSeen> AnswerMessageBox(std::function<void()> whileShown = {});

// Waits for the next colour chooser, types the colour into its red, green and blue fields and
// presses OK; the flag is set once it was shown.
std::shared_ptr<bool> AnswerColourDialog(ColorValue colour);

// Creates the application object and the main window as the program does, shows it and makes it
// the active window; starts the timer that answers dialogs and closes any that waits more than
// 20 s unanswered. False when the window does not get there.
bool OpenMainWindow();
// Deletes the main window and the application object; false when a dialog had to be closed for
// want of an answer, or an expected dialog never came.
bool CloseMainWindow();

// Presses a button as a click does (BM_CLICK: the button takes the focus, then its click), and
// waits until its window, or the main window, is active again.
void Click(HWND button);
// Handles waiting messages until the condition holds or 20 s have passed.
bool WaitUntil(const std::function<bool()>& condition);
// Sends a typed character to a control, as the keyboard does after a key press.
void TypeChar(HWND control, char character);
// A key pressed and released on the control with the keyboard focus, through the message loop.
void PressKey(HWND control, WPARAM key);

std::string TextOf(HWND window);
// The control's place within its parent's client area.
RECT PlaceOf(HWND control);

// Counts the WM_PAINT messages that reach the windows.
class PaintCounter {
  public:
    explicit PaintCounter(std::vector<HWND> windows);
    ~PaintCounter();
    PaintCounter(const PaintCounter&) = delete;
    PaintCounter& operator=(const PaintCounter&) = delete;
    int count = 0;

  private:
    static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
    std::vector<HWND> windows_;
};

// What the window shows of the control's top-left 256 x 64 pixels now.
ShadingImage ScreenPixels(HWND control);

// Drops files on a window as the shell does: a WM_DROPFILES posted with their names.
void DropFiles(HWND window, const std::vector<std::string>& names);

} // namespace kestrova::win32_testing
