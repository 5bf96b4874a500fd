#include "application.h"

#include "windows_timings_style.h"

#include <QCloseEvent>
#include <QDir>
#include <QMessageBox>
#include <QWidget>

#include <algorithm>
#include <exception>

TApplication* Application = nullptr;

QString ApplicationTitleFromPath(const QString& executablePath, QChar separator) {
    QString name = executablePath.mid(executablePath.lastIndexOf(separator) + 1);
    const qsizetype fullStop = name.indexOf(QLatin1Char('.'));
    if (fullStop >= 0)
        name.truncate(fullStop);
    // The first character keeps its case, even when it takes two UTF-16 units.
    const qsizetype first = name.size() > 1 && name.at(0).isHighSurrogate() ? 2 : 1;
    if (name.size() > first)
        name = name.left(first) + name.mid(first).toLower();
    return name;
}

QString ErrorDisplayText(const QString& message) {
    if (!message.isEmpty() && message.back() > QLatin1Char('.'))
        return message + QLatin1Char('.');
    return message;
}

TApplication::TApplication(int& argc, char** argv)
    : QApplication(argc, argv),
      title_(ApplicationTitleFromPath(QDir::toNativeSeparators(applicationFilePath()),
                                      QDir::separator())) {
    Application = this;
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
    QMessageBox box(QMessageBox::Critical, title_, ErrorDisplayText(message), QMessageBox::Ok,
                    owner);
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
    if (!mainForm_) {
        mainForm_ = form;
        form->installEventFilter(this);
    }
}

bool TApplication::eventFilter(QObject* watched, QEvent* event) {
    // Closing the main window asks nothing and only requests the end of the message loop: the
    // window stays as it is, so a generation under way still runs to its last pixel with the
    // window shown, and the program ends once its handler has returned.
    if (watched == mainForm_ && event->type() == QEvent::Close) {
        event->ignore();
        Terminate();
        return true;
    }
    return QApplication::eventFilter(watched, event);
}
