/*
 * Drives Qt's file dialogs, message boxes and the main window from inside the process, with timers
 * that look for a window while the dialog's own event loop runs. The answering functions return at
 * once with a shared record and start a poll; the caller then clicks the button that opens the
 * dialog, and the record is filled before that click returns. PrepareDrivenApplication must run
 * before the application object exists, and the polls need that object. A watchdog kept beside the
 * main window closes a modal window nobody answers, and CloseMainWindow reports it.
 */
#include "window_driver.h"

#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdint>

namespace kestrova::window_testing {

namespace {

// Calls step every 10 ms until it returns true or the time is up.
void Poll(std::function<bool()> step, int timeoutMs = 20000) {
    // Parented to qApp, so the application object must exist before a poll is started.
    auto* timer = new QTimer(qApp);
    auto started = std::make_shared<QElapsedTimer>();
    // A step sends keys and clicks, which can run an event loop in which this timer fires again.
    // The flag makes such a nested look return at once, so a step does not run inside itself.
    auto busy = std::make_shared<bool>(false);
    started->start();
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step, started, busy, timeoutMs] {
        if (*busy)
            return;
        *busy = true;
        // When the time is up the poll ends silently; the caller learns of it from a record whose
        // shown is still false.
        const bool done = step() || started->elapsed() > timeoutMs;
        *busy = false;
        if (done) {
            timer->stop();
            // The timer owns the function running here, so it is deleted later, from the event
            // loop.
            timer->deleteLater();
        }
    });
    timer->start(10);
}

// The completion list a file name box shows for names that exist. It fills in from a background
// scan, so it may turn up late, even after its dialog has closed.
QWidget* CompletionList(QLineEdit* edit) {
    // A box without a completer, or with a hidden list, gives null, so callers can test the result
    // directly.
    QCompleter* completer = edit->completer();
    return completer && completer->popup()->isVisible() ? completer->popup() : nullptr;
}

} // namespace

void PrepareDrivenApplication(const QTemporaryDir& home) {
    // Checked first because the home of a folder that could not be made would leave the settings
    // paths pointing at nothing; qFatal ends the process.
    if (!home.isValid())
        qFatal("no temporary folder for HOME");
    const QByteArray path = QFile::encodeName(home.path());
    qputenv("HOME", path);
    qputenv("XDG_CONFIG_HOME", path + "/config");
    qputenv("XDG_DATA_HOME", path + "/data");
    qputenv("XDG_CACHE_HOME", path + "/cache");
    // The runtime folder is the temporary folder itself, which already exists; config, data and
    // cache are just names below it.
    qputenv("XDG_RUNTIME_DIR", path);
    UseDrivableDialogs();
}

void UseDrivableDialogs() {
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
}

int RunTests(QObject& tests, int argc, char** argv) {
    // Declared before the application, so it is destroyed after it and the folder is there for as
    // long as the application runs.
    QTemporaryDir home;
    PrepareDrivenApplication(home);
    TApplication application(argc, argv);
    Application->Initialize();
    return QTest::qExec(&tests, argc, argv);
}

std::shared_ptr<FileDialogSeen> AnswerFileDialog(std::optional<QString> name, QString fileType) {
    auto seen = std::make_shared<FileDialogSeen>();
    // Once the name is typed, Enter is pressed again until the dialog closes, in case the
    // completion list took the first one. Its closing is caught as it happens: the same dialog
    // may open again before the next look.
    auto typedInto = std::make_shared<QPointer<QFileDialog>>();
    auto closed = std::make_shared<bool>(false);
    Poll([seen, name, fileType, typedInto, closed] {
        // Done when the dialog reported its end, or when it was destroyed after being read. shown
        // is set before typedInto, which Poll's busy flag makes harmless: no look comes between
        // the two.
        if (*closed || (seen->shown && typedInto->isNull()))
            return true;
        // This branch is reached on looks after the typing, with the dialog still open.
        if (QFileDialog* dialog = typedInto->data()) {
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (QWidget* list = CompletionList(edit))
                QTest::keyClick(list, Qt::Key_Escape);
            QTest::keyClick(edit, Qt::Key_Return);
            return false;
        }
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog || !dialog->isVisible())
            return false;
        auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* buttons = dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
        if (!edit || !buttons)
            return false;
        // Until the dialog has the keyboard, its file list, filling in behind, writes the names it
        // selects over the one typed.
        if (!edit->hasFocus()) {
            // Activation takes effect through the window system, so the step gives up this look
            // and checks the focus again 10 ms later.
            dialog->activateWindow();
            return false;
        }
        // Everything is read before a key is sent, so proposedName is the dialog's own proposal
        // and not the text typed below.
        seen->shown = true;
        seen->title = dialog->windowTitle();
        seen->nameFilters = dialog->nameFilters();
        seen->selectedNameFilter = dialog->selectedNameFilter();
        seen->proposedName = edit->text();
        seen->acceptMode = dialog->acceptMode();
        seen->fileMode = dialog->fileMode();
        seen->confirmsOverwrite = !dialog->testOption(QFileDialog::DontConfirmOverwrite);
        seen->defaultSuffix = dialog->defaultSuffix();
        seen->owner = dialog->parentWidget();
        if (!name) {
            Click(buttons->button(QDialogButtonBox::Cancel));
            return true;
        }
        if (!fileType.isEmpty()) {
            // Chosen with the arrow keys in the list of types, as a person can.
            auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
            // The text must match a listed type exactly; -1 stands for no match and for a dialog
            // without the list.
            const int wanted = types ? types->findText(fileType) : -1;
            if (wanted < 0) {
                Click(buttons->button(QDialogButtonBox::Cancel));
                return true;
            }
            types->setFocus(Qt::TabFocusReason);
            // One key moves one entry: from index 0 to a wanted index 2 that is Down twice.
            while (types->currentIndex() != wanted)
                QTest::keyClick(types, types->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up);
            edit->setFocus(Qt::TabFocusReason);
        }
        // Selecting the whole text makes the first typed character replace the proposed name
        // instead of adding to it.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, *name);
        // A person closes the completion list before pressing Enter.
        if (QWidget* list = CompletionList(edit))
            QTest::keyClick(list, Qt::Key_Escape);
        *typedInto = dialog;
        // Connected before Enter is pressed, since that very key can finish the dialog.
        QObject::connect(
            dialog, &QDialog::finished, dialog,
            [closed, edit] {
                *closed = true;
                // Left behind by the closing dialog, where no key reaches it any more.
                if (QWidget* list = CompletionList(edit))
                    list->hide();
            },
            Qt::SingleShotConnection);
        // Returns false even if this Enter closed the dialog; the next look finds closed set and
        // ends the poll.
        QTest::keyClick(edit, Qt::Key_Return);
        return false;
    });
    return seen;
}

std::shared_ptr<MessageBoxSeen> AnswerMessageBox(std::function<void()> whileShown) {
    auto seen = std::make_shared<MessageBoxSeen>();
    // A file dialog fails the cast and is left alone, so this poll can wait beside one from
    // AnswerFileDialog.
    Poll([seen, whileShown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return false;
        seen->shown = true;
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->icon = box->icon();
        // The & that marks a shortcut letter is dropped, so tests compare the plain caption.
        for (QAbstractButton* button : box->buttons())
            seen->buttons << button->text().remove(QLatin1Char('&'));
        seen->owner = box->parentWidget();
        // Runs before the button is pressed, so the callback sees the program as it is with the
        // box still open.
        if (whileShown)
            whileShown();
        // Without an OK button the first one is pressed; with no buttons at all value(0) is null,
        // which Click ignores.
        Click(box->button(QMessageBox::Ok) ? static_cast<QWidget*>(box->button(QMessageBox::Ok))
                                           : box->buttons().value(0));
        return true;
    });
    return seen;
}

// The QPointer turns null when its window is destroyed, so a later window at the same address
// still counts as a new one.
struct ModalWatchdog::State {
    QPointer<QWidget> modal;
    QElapsedTimer shownFor;
    bool fired = false;
    QTimer timer;
};

ModalWatchdog::ModalWatchdog() : state_(std::make_shared<State>()) {
    // The timer's function holds a plain pointer: a shared one would keep State alive through its
    // own timer.
    State* state = state_.get();
    QObject::connect(&state->timer, &QTimer::timeout, &state->timer, [state] {
        QWidget* modal = QApplication::activeModalWidget();
        // A change of modal window, also to none, restarts the clock, so the 15 seconds apply to
        // one window and not to a row of answered ones.
        if (modal != state->modal) {
            state->modal = modal;
            state->shownFor.start();
            return;
        }
        if (modal && state->shownFor.elapsed() > 15000) {
            const auto* box = qobject_cast<QMessageBox*>(modal);
            qWarning("A modal window waited without an answer: %s %s",
                     qPrintable(modal->windowTitle()), box ? qPrintable(box->text()) : "");
            // Stays set for the life of the watchdog, so CloseMainWindow can still report it after
            // the window has gone.
            state->fired = true;
            modal->close();
        }
    });
    state->timer.start(100);
}

// Releasing state_ destroys the timer with it, which ends the checks.
ModalWatchdog::~ModalWatchdog() = default;

bool ModalWatchdog::Fired() const {
    return state_->fired;
}

namespace {
std::unique_ptr<ModalWatchdog> mainWindowWatchdog;
} // namespace

bool OpenMainWindow() {
    // Started before the window is created, so a modal window that comes up during creation is
    // watched too.
    mainWindowWatchdog = std::make_unique<ModalWatchdog>();
    Application->CreateForm(Form2);
    Form2->show();
    if (!QTest::qWaitForWindowExposed(Form2))
        return false;
    Form2->activateWindow();
    return QTest::qWaitForWindowActive(Form2);
}

// The window goes first, while still watched; the verdict is read before the watchdog holding it
// is dropped.
bool CloseMainWindow() {
    delete Form2;
    Form2 = nullptr;
    const bool answered = !mainWindowWatchdog || !mainWindowWatchdog->Fired();
    mainWindowWatchdog.reset();
    return answered;
}

void Click(QWidget* widget) {
    if (widget)
        QTest::mouseClick(widget, Qt::LeftButton, {}, widget->rect().center());
}

bool Reactivate(QWidget* window) {
    // A list left open by a closed dialog holds the input, as a popup does until clicked away.
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    window->activateWindow();
    // Handles events while it waits, for up to 5 seconds.
    return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; }, 5000);
}

ShadingImage ScreenPixels(const QWidget* widget) {
    // Window 0 is the whole screen, so the grab uses global coordinates, and whatever covers the
    // widget is in the picture too.
    const QPoint at = widget->mapToGlobal(QPoint(0, 0));
    const QImage shown =
        widget->screen()
            ->grabWindow(0, at.x(), at.y(), ShadingImage::Width, ShadingImage::Height)
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    ShadingImage image;
    // The grab can be smaller than asked for; pixels beyond it keep what a new ShadingImage holds.
    for (int y = 0; y < std::min(shown.height(), ShadingImage::Height); ++y)
        for (int x = 0; x < std::min(shown.width(), ShadingImage::Width); ++x) {
            const QRgb pixel = shown.pixel(x, y);
            image.SetPixel(x, y,
                           MakeColor(static_cast<std::uint8_t>(qRed(pixel)),
                                     static_cast<std::uint8_t>(qGreen(pixel)),
                                     static_cast<std::uint8_t>(qBlue(pixel))));
        }
    return image;
}

} // namespace kestrova::window_testing
