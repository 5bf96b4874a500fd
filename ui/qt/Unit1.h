#pragma once

// The main window: Open Palette, Generate and Save As, the two calibration boxes, the image and
// the progress bar.

#include "image_control.h"
#include "palette.h"
#include "progress_bar.h"
#include "spin_edit.h"

#include <QWidget>

#include <string>
#include <vector>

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

// What Open Palette does with the name it is given, and what a palette named at start-up or
// dropped on the window goes through: the buttons held, the palette read, the image area turned
// white or the error box shown; the name is proposed by the next Open Palette.
void OpenPalette(const std::string& fileName);

// The program's arguments after its own name: the first names a palette opened as Open Palette
// opens it.
void OpenStartUpPalette(const std::vector<std::string>& arguments);

// The tick of a generation: one step of the progress bar, then every waiting message handled.
void StepProgress();
