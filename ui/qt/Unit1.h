#pragma once

// The main window: Open Palette, Generate and Save As, the two calibration boxes, the image and
// the progress bar. What they do is the session's (ui/common/window_session.h); the form draws it
// with Qt.

#include "ui/qt/image_control.h"
#include "ui/qt/progress_bar.h"
#include "ui/qt/spin_edit.h"
#include "window_session.h"

#include <QWidget>

#include <optional>
#include <string>

class QCloseEvent;
class QContextMenuEvent;
class QMenu;
class TWorkbench;
class QFileDialog;
class QLabel;
class QPushButton;

class TForm2 : public QWidget, private kestrova::ui::WindowView {
    Q_OBJECT

  public:
    TImage* Image1;
    QPushButton* Button1;
    QPushButton* Button2;
    QPushButton* Button3;
    QLabel* Label1;
    QLabel* Label2;
    // The file dialogs are made when first shown, and kept from then on.
    QFileDialog* OpenDialog1;
    QFileDialog* SaveDialog1;
    TProgressBar* ProgressBar1;
    TSpinEdit* SpinEdit1;
    TSpinEdit* SpinEdit2;
    kestrova::ui::WindowSession Session;
    // The shading workbench, made when first opened.
    TWorkbench* Workbench = nullptr;
    // The image's context menu, with the workbench in it.
    QMenu* ImageMenu;

    // Opens the workbench, or brings it to the front.
    void OpenWorkbench();

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Button3Click(QObject* Sender);

    // Builds the window as designed and runs FormCreate.
    TForm2();

  protected:
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    // The calibrations as the boxes read, brought within the limits.
    kestrova::ui::Calibrations WithinLimits() const;

    std::optional<std::string> AskPaletteName(const std::string& proposed) override;
    std::optional<kestrova::ui::ChosenSave>
    AskImageName(const std::string& proposed, kestrova::ui::SaveType proposedType) override;
    void Enable(const kestrova::ui::EnabledStates& states) override;
    void ShowErrorBox(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    kestrova::ui::Calibrations TakeCalibrations() override;
    void Drawing(bool drawing) override;
    void ImageChanged() override;
    void ShowProgress(int position) override;
    void ProcessMessages() override;
    void Quit() override;
};

// The one main window, set once it is made (TApplication::CreateForm).
extern TForm2* Form2;
