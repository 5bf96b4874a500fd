#pragma once

// The application object: the title every message box carries, the default error display, the
// message loop with its process-messages call, and the forms it creates and owns.

#include <QApplication>
#include <QPointer>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

class TApplication : public QApplication {
    Q_OBJECT

  public:
    // Forms the title, once, from the path of the running executable.
    TApplication(int& argc, char** argv);
    ~TApplication() override;
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Puts the Windows timings in place: tool tips after 500 ms, spin arrows repeating after
    // 400 ms and then every 100 ms.
    void Initialize();

    // Creates a form and sets the reference to it once it is made. The first form created is the
    // main window. The application owns the form; deleting it earlier is fine.
    template <class Form> void CreateForm(Form*& reference);

    // Runs the message loop until Terminate.
    void Run();
    // Handles every message already waiting, without waiting for new ones.
    void ProcessMessages();
    // Asks the message loop to end; a loop running below a handler ends once the handler returns.
    void Terminate();

    const QString& Title() const { return title_; }
    QWidget* MainForm() const { return mainForm_; }

    // The default error display: an error box owned by the window in front, with the title as
    // caption, the error icon, the text with its full stop, and one OK button.
    void ShowException(const QString& message);

    // Runs an event handler. A failure escaping it stops here, is shown by the default error
    // display, and the message loop carries on: no exception ever crosses Qt's event loop.
    void CallHandler(const std::function<void()>& handler) noexcept;

  private:
    void AddForm(QWidget* form);

    QString title_;
    QPointer<QWidget> mainForm_;
    std::vector<QPointer<QWidget>> forms_;
};

// The one application object, set while it exists.
extern TApplication* Application;

template <class Form> void TApplication::CreateForm(Form*& reference) {
    reference = new Form();
    AddForm(reference);
}
