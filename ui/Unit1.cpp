#include "Unit1.h"

#include "application.h"
#include "bitmap_file.h"
#include "paint_pacer.h"
#include "shading_image.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <string>

TForm2* Form2 = nullptr;
kestrova::Palette Palette{};

namespace {

// The name chosen last in a file dialog, kept on the dialog itself.
constexpr const char* FileNameProperty = "FileName";

#ifdef _WIN32
constexpr const char* AllFilesFilter = "All Files (*.*)";
#else
// *.* would leave out every name without a full stop here.
constexpr const char* AllFilesFilter = "All Files (*)";
#endif

// Tahoma 8 pt where it is installed, otherwise the system's sans-serif. 8 pt is 11 pixels at
// 96 dots per inch, the size the whole layout is drawn in; Qt scales both with the screen.
QFont WindowFont() {
    QFont font(QFontDatabase::families().contains(QStringLiteral("Tahoma"))
                   ? QStringLiteral("Tahoma")
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QString FileName(const QFileDialog* dialog) {
    return dialog->property(FileNameProperty).toString();
}

// Qt's own file dialog builds all its widgets and a file system model as it is constructed, many
// times what the rest of the window costs; so each dialog is made the first time it is shown.
QFileDialog* OpenDialog(QFileDialog*& dialog, QWidget* owner) {
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setWindowTitle(QString::fromLatin1(OpenDialogTitle));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters(
            {QStringLiteral("Kestrova Palette (pal0-*.dat)"), QString::fromLatin1(AllFilesFilter)});
    }
    return dialog;
}

QFileDialog* SaveDialog(QFileDialog*& dialog, QWidget* owner) {
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilter(QStringLiteral("Windows Bitmap (*.bmp)"));
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return dialog;
}

// Shows the dialog with the name chosen last in it; true when the user confirms a name.
bool Execute(QFileDialog* dialog) {
    dialog->selectFile(FileName(dialog));
    if (dialog->exec() != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    dialog->setProperty(FileNameProperty,
                        QDir::toNativeSeparators(dialog->selectedFiles().constFirst()));
    return true;
}

std::string LocalFileName(const QString& name) {
    return QFile::encodeName(name).toStdString();
}

// An expected failure: an error box owned by the main window, the application's title as its
// caption, the error icon and one OK button.
void ShowErrorBox(const QString& text) {
    QMessageBox box(QMessageBox::Critical, Application->Title(), text, QMessageBox::Ok, Form2);
    box.exec();
}

void ConnectClick(QPushButton* button, TForm2* form, void (TForm2::*handler)(QObject*)) {
    QObject::connect(button, &QPushButton::clicked, form, [form, button, handler] {
        Application->CallHandler([&] { (form->*handler)(button); });
    });
}

} // namespace

TForm2::TForm2()
    : QWidget(nullptr, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      Image1(new TImage(this)), Button1(new QPushButton(this)), Button2(new QPushButton(this)),
      Button3(new QPushButton(this)), Label1(new QLabel(this)), Label2(new QLabel(this)),
      OpenDialog1(nullptr), SaveDialog1(nullptr), ProgressBar1(new TProgressBar(this)),
      SpinEdit1(new TSpinEdit(this)), SpinEdit2(new TSpinEdit(this)) {
    setWindowTitle(QString::fromLatin1(WindowCaption));
    setFont(WindowFont());
    move(229, 210);
    resize(356, 124);

    Image1->setGeometry(95, 8, 256, 64);

    Button1->setGeometry(8, 8, 81, 25);
    Button1->setText(QStringLiteral("Open Palette"));
    Button2->setGeometry(8, 60, 81, 25);
    Button2->setText(QStringLiteral("Generate"));
    Button2->setEnabled(false);
    Button3->setGeometry(8, 91, 81, 25);
    Button3->setText(QStringLiteral("Save As"));
    Button3->setEnabled(false);

    Label1->setGeometry(95, 107, 206, 13);
    Label1->setText(QStringLiteral("Calibrations 0 to 5: dark, light"));
    Label2->setGeometry(95, 93, 238, 13);
    Label2->setText(QStringLiteral("Shades of every colour of a palette"));
    for (QLabel* label : {Label1, Label2})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    ProgressBar1->setGeometry(95, 78, 257, 17);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    SpinEdit1->setGeometry(8, 39, 33, 22);
    SpinEdit1->setToolTip(QStringLiteral("Dark Color Difference Calibration"));
    SpinEdit2->setGeometry(56, 39, 33, 22);
    SpinEdit2->setToolTip(QStringLiteral("Light Color Difference Calibration"));
    for (TSpinEdit* box : {SpinEdit1, SpinEdit2}) {
        box->SetMinValue(0);
        box->SetMaxValue(5);
        box->SetIncrement(1);
        box->SetValue(3);
        box->setToolTipDuration(2500);
    }

    // The progress bar, fourth in the tab order, is no tab stop.
    QWidget::setTabOrder(Button1, Button2);
    QWidget::setTabOrder(Button2, Button3);
    QWidget::setTabOrder(Button3, SpinEdit1);
    QWidget::setTabOrder(SpinEdit1, SpinEdit2);

    ConnectClick(Button1, this, &TForm2::Button1Click);
    ConnectClick(Button2, this, &TForm2::Button2Click);
    ConnectClick(Button3, this, &TForm2::Button3Click);

    new PaintPacer(this);
    FormCreate(this);
}

void TForm2::FormCreate(QObject*) {
    Form2->ProgressBar1->setMaximum(kestrova::GenerationTickCount);
}

void TForm2::Button1Click(QObject*) {
    if (!Execute(OpenDialog(OpenDialog1, this)))
        return;
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    const kestrova::PaletteLoadResult result =
        kestrova::LoadPalette(LocalFileName(FileName(OpenDialog1)), Palette);
    if (result == kestrova::PaletteLoadResult::Ok) {
        Button1->setEnabled(true);
        Button2->setEnabled(true);
        kestrova::ClearImage(Image1->Bitmap());
        Image1->Changed();
    } else {
        ShowErrorBox(QString::fromLatin1(kestrova::PaletteLoadMessage(result)));
        Button1->setEnabled(true);
    }
}

void TForm2::Button2Click(QObject*) {
    // Pressed without taking the focus, the button finds a box still holding text outside its
    // limits: it is brought within them, as leaving the box would, before anything else.
    SpinEdit1->BringWithinLimits();
    SpinEdit2->BringWithinLimits();

    ProgressBar1->setValue(0);
    Button1->setEnabled(false);
    Button2->setEnabled(false);
    Button3->setEnabled(false);
    SpinEdit1->setEnabled(false);
    SpinEdit2->setEnabled(false);
    if (!Image1->Bitmap())
        kestrova::ClearImage(Image1->Bitmap());
    kestrova::GenerateShading(Palette, SpinEdit1->Value(), SpinEdit2->Value(), *Image1->Bitmap(),
                              [this] {
                                  Image1->Changed();
                                  StepProgress();
                              });
    Button1->setEnabled(true);
    Button2->setEnabled(true);
    Button3->setEnabled(true);
    SpinEdit1->setEnabled(true);
    SpinEdit2->setEnabled(true);
}

void TForm2::Button3Click(QObject*) {
    if (!Execute(SaveDialog(SaveDialog1, this)))
        return;
    const QString fileName = FileName(SaveDialog1) + QStringLiteral(".bmp");
    if (!Image1->Bitmap())
        kestrova::ClearImage(Image1->Bitmap());
    kestrova::SaveImage(*Image1->Bitmap(), LocalFileName(fileName));
}

void StepProgress() {
    Form2->ProgressBar1->setValue(Form2->ProgressBar1->value() + 1);
    Application->ProcessMessages();
}
