#include "ui/qt/application.h"

#include "application_title.h"
#include "error_display.h"
#include "ui/qt/windows_timings_style.h"

#include <QMessageBox>
#include <QSettings>
#include <QWidget>

#include <algorithm>
#include <exception>
#include <string>
#include <string_view>

TApplication* Application = nullptr;

namespace {

// The program keeps no settings, but Qt's own file dialog reads its history and last folder from
// the user's QtProject settings file as it is made and writes them back as it goes. Pointed below
// a file that is no folder, the user settings can be neither read nor created.
void KeepNoSettings() {
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral("/dev/null"));
}

QString ApplicationTitle(const QString& executablePath) {
    const std::u16string title = kestrova::ui::ApplicationTitleFromPath(
        executablePath.toStdU16String(), kestrova::ui::PathSeparators,
        [](std::u16string_view text) {
            return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()))
                .toLower()
                .toStdU16String();
        });
    return QString::fromStdU16String(title);
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv), title_(ApplicationTitle(applicationFilePath())) {
    Application = this;
    KeepNoSettings();
}

TApplication::~TApplication() {
    // Forms go before the application object, last created first.
    for (auto form = forms_.rbegin(); form != forms_.rend(); ++form)
        delete form->data();
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    setStyle(new WindowsTimingsStyle);
}

void TApplication::Run() {
    exec();
}

void TApplication::ProcessMessages() {
    processEvents(QEventLoop::AllEvents);
}

void TApplication::Terminate() {
    // exit() rather than quit(): quit() would first try to close the windows, and closing the
    // main window is what asks for the end in the first place.
    exit(0);
}

void TApplication::ShowException(const QString& message) {
    // Owned by the window in front: a modal window when one is up, otherwise the main window.
    QWidget* owner = activeModalWidget();
    if (!owner)
        owner = mainForm_;
    if (!owner)
        owner = activeWindow();
    const QString text =
        QString::fromStdU16String(kestrova::ui::ErrorDisplayText(message.toStdU16String()));
    QMessageBox box(QMessageBox::Critical, title_, text, QMessageBox::Ok, owner);
    box.exec();
}

void TApplication::CallHandler(const std::function<void()>& handler) noexcept {
    try {
        handler();
    } catch (const std::exception& failure) {
        ShowException(QString::fromLocal8Bit(failure.what()));
    } catch (...) {
        ShowException(QStringLiteral("Unknown failure"));
    }
}

void TApplication::AddForm(QWidget* form) {
    forms_.erase(std::remove_if(forms_.begin(), forms_.end(),
                                [](const QPointer<QWidget>& gone) { return gone.isNull(); }),
                 forms_.end());
    forms_.emplace_back(form);
    if (!mainForm_)
        mainForm_ = form;
}
