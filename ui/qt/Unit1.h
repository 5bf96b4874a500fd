#pragma once

// The main window: Open Palette, Generate and Save As, the two calibration boxes, the image and
// the progress bar.

#include "image_control.h"
#include "palette.h"
#include "progress_bar.h"
#include "spin_edit.h"

#include <QWidget>

class QFileDialog;
class QLabel;
class QPushButton;

class TForm2 : public QWidget {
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

    void Button1Click(QObject* Sender);
    void Button2Click(QObject* Sender);
    void FormCreate(QObject* Sender);
    void Button3Click(QObject* Sender);

    // Builds the window as designed and runs FormCreate.
    TForm2();
};

// The one main window, set before its constructor runs (TApplication::CreateForm).
extern TForm2* Form2;

// The palette of the whole run, all zero at start-up.
extern kestrova::Palette Palette;

// The tick of a generation: one step of the progress bar, then every waiting message handled.
void StepProgress();
