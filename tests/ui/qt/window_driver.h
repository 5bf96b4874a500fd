#pragma once

// Drives the real window as a person would: the modal file dialogs and message boxes are found
// when they are shown, read, typed into and answered with their own buttons.

#include "shading/shading_image.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <optional>

class QObject;
class QWidget;

namespace kestrova::window_testing {

// Before the application object exists: asks for Qt's own file dialogs, which can be driven
// under Xvfb (a desktop's native dialogs cannot be driven from here; to the program they are the
// same dialog).
void UseDrivableDialogs();

// Before the application object exists: points home and the configuration folders into home, so
// nothing of the user's settings is read or written (Qt's file dialogs remember folders there), and
// asks for Qt's own file dialogs, which can be driven under Xvfb.
void PrepareDrivenApplication(const QTemporaryDir& home);

// Runs a Qt Test object inside the program's own application object, with a private home and
// configuration folders (Qt's file dialogs remember folders there) and Qt's own file dialogs,
// which can be driven under Xvfb.
int RunTests(QObject& tests, int argc, char** argv);

// What a file dialog showed when it opened.
struct FileDialogSeen {
    bool shown = false;
    QString title;
    QStringList nameFilters;
    QString selectedNameFilter;
    QString proposedName; // the text in its file name box
    QFileDialog::AcceptMode acceptMode = QFileDialog::AcceptOpen;
    QFileDialog::FileMode fileMode = QFileDialog::AnyFile;
    bool confirmsOverwrite = true;
    QString defaultSuffix;
    QWidget* owner = nullptr;
};

// What a message box showed.
struct MessageBoxSeen {
    bool shown = false;
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QWidget* owner = nullptr;
};

// Waits for the next file dialog; chooses fileType, when given, in its list of types, types name
// into its file name box and presses Enter, or, without a name, presses Cancel. A type the dialog
// does not list cancels it. Call before the click that opens the dialog.
std::shared_ptr<FileDialogSeen> AnswerFileDialog(std::optional<QString> name,
                                                 QString fileType = {});

// Waits for the next message box, reads it, runs whileShown and presses OK.
std::shared_ptr<MessageBoxSeen> AnswerMessageBox(std::function<void()> whileShown = {});

// Fails the current test if a modal window waits longer than the timeout without an answer;
// it is then closed so the test can go on.
class ModalWatchdog {
  public:
    ModalWatchdog();
    ~ModalWatchdog();
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;
    bool Fired() const;

  private:
    struct State;
    std::shared_ptr<State> state_;
};

// Creates the main window as the program does, shows it and waits until it is exposed and active,
// with a ModalWatchdog on it. False when it does not get there.
bool OpenMainWindow();
// Deletes the main window OpenMainWindow made; false when a modal window of it had to be closed
// for want of an answer.
bool CloseMainWindow();

// Clicks a widget with the left mouse button in its middle.
void Click(QWidget* widget);

// Makes the window the active one again after a dialog closed; with no window manager under Xvfb
// nobody else hands the focus back. False when it does not become active.
bool Reactivate(QWidget* window);

// What the X server shows of the top-left 256 x 64 pixels of a widget's area now.
ShadingImage ScreenPixels(const QWidget* widget);

} // namespace kestrova::window_testing
