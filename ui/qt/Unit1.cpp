#include "Unit1.h"

#include "application.h"
#include "bitmap_file.h"
#include "enabled_states.h"
#include "file_dialogs.h"
#include "file_drop_target.h"
#include "paint_pacer.h"
#include "palette_to_load.h"
#include "shading_image.h"
#include "window_design.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

TForm2* Form2 = nullptr;
kestrova::Palette Palette{};

namespace ui = kestrova::ui;

namespace {

// The name chosen last in each file dialog, kept on the form: a palette named at start-up or
// dropped is proposed by the next Open Palette, even before its dialog was first made.
constexpr const char* OpenFileNameProperty = "OpenDialog1.FileName";
constexpr const char* SaveFileNameProperty = "SaveDialog1.FileName";

QString Text(std::string_view text) {
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

// Tahoma 8 pt where it is installed, otherwise the system's sans-serif. 8 pt is 11 pixels at
// 96 dots per inch, the size the whole layout is drawn in; Qt scales both with the screen.
QFont WindowFont() {
    const QString tahoma = Text(ui::WindowFontFamily);
    QFont font(QFontDatabase::families().contains(tahoma)
                   ? tahoma
                   : QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(ui::WindowFontPixelHeight);
    return font;
}

// Names and places a control and gives it its caption or text and its tool tip as designed.
template <class Control> void Design(Control* control, const ui::ControlDesign& design) {
    control->setObjectName(Text(design.name));
    control->setGeometry(design.left, design.top, design.width, design.height);
    if constexpr (requires { control->setText(QString()); })
        if (!design.caption.empty())
            control->setText(Text(design.caption));
    if (!design.hint.empty())
        control->setToolTip(Text(design.hint));
}

template <std::size_t Count>
QStringList NameFilters(const std::array<ui::FileFilter, Count>& filters) {
    QStringList names;
    for (const ui::FileFilter& filter : filters)
        names << Text(filter.description);
    return names;
}

// Sets the controls of a situation, in the order Button1, Button2, Button3, SpinEdit1, SpinEdit2.
void Enable(TForm2* form, ui::WindowSituation situation) {
    const ui::EnabledStates states = ui::EnabledStatesIn(situation);
    form->Button1->setEnabled(states.button1);
    form->Button2->setEnabled(states.button2);
    form->Button3->setEnabled(states.button3);
    if (states.spinEdits) {
        form->SpinEdit1->setEnabled(*states.spinEdits);
        form->SpinEdit2->setEnabled(*states.spinEdits);
    }
}

QString FileName(const char* property) {
    return Form2->property(property).toString();
}

// Qt's own file dialog builds all its widgets and a file system model as it is constructed, many
// times what the rest of the window costs; so each dialog is made the first time it is shown.
QFileDialog* OpenDialog(QFileDialog*& dialog, QWidget* owner) {
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setWindowTitle(Text(ui::OpenDialogTitle));
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters(NameFilters(ui::OpenDialogFilters));
    }
    return dialog;
}

QFileDialog* SaveDialog(QFileDialog*& dialog, QWidget* owner) {
    if (!dialog) {
        dialog = new QFileDialog(owner);
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setNameFilters(NameFilters(ui::SaveDialogFilters));
        dialog->setOption(QFileDialog::DontConfirmOverwrite);
    }
    return dialog;
}

// Enter pressed while the dialog's list of matching names shows accepts the dialog but leaves the
// list up, alone on the screen; as a popup it would swallow the next click on the window.
void HideCompletionLists(const QFileDialog* dialog) {
    for (const QCompleter* completer : dialog->findChildren<QCompleter*>())
        completer->popup()->hide();
}

// Shows the dialog with the name chosen last in it; true when the user confirms a name.
bool Execute(QFileDialog* dialog, const char* property) {
    dialog->selectFile(FileName(property));
    const int answer = dialog->exec();
    HideCompletionLists(dialog);
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return false;
    Form2->setProperty(property, QDir::toNativeSeparators(dialog->selectedFiles().constFirst()));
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
    setWindowTitle(Text(ui::WindowCaption));
    setFont(WindowFont());
    move(ui::WindowLeft, ui::WindowTop);
    resize(ui::WindowClientWidth, ui::WindowClientHeight);

    Design(Image1, ui::Image1Design);
    Design(Button1, ui::Button1Design);
    Design(Button2, ui::Button2Design);
    Design(Button3, ui::Button3Design);
    Design(Label1, ui::Label1Design);
    Design(Label2, ui::Label2Design);
    for (QLabel* label : {Label1, Label2})
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    Design(ProgressBar1, ui::ProgressBar1Design);
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);

    Design(SpinEdit1, ui::SpinEdit1Design);
    Design(SpinEdit2, ui::SpinEdit2Design);
    for (TSpinEdit* box : {SpinEdit1, SpinEdit2}) {
        box->SetMinValue(ui::CalibrationRules.MinValue());
        box->SetMaxValue(ui::CalibrationRules.MaxValue());
        box->SetIncrement(ui::CalibrationRules.Increment());
        box->SetValue(ui::CalibrationDefault);
        box->setToolTipDuration(ui::ToolTipDuration);
    }
    Enable(this, ui::WindowSituation::AfterStartUp);

    // The tab order as designed; the progress bar has no tab stop and takes no focus.
    QWidget* previous = nullptr;
    for (const ui::ControlDesign* design : ui::TabStops()) {
        auto* control = findChild<QWidget*>(Text(design->name), Qt::FindDirectChildrenOnly);
        if (previous)
            QWidget::setTabOrder(previous, control);
        previous = control;
    }

    ConnectClick(Button1, this, &TForm2::Button1Click);
    ConnectClick(Button2, this, &TForm2::Button2Click);
    ConnectClick(Button3, this, &TForm2::Button3Click);

    new PaintPacer(this);
    // A palette dropped on the window loads as Open Palette loads it, when Open Palette could be
    // pressed; checked again once the drop is over, in case something started meanwhile.
    const auto droppedPalette = [](const std::vector<std::string>& files) {
        return ui::DroppedPaletteName(files, Form2->Button1->isEnabled());
    };
    new FileDropTarget(
        this, [droppedPalette](const auto& files) { return droppedPalette(files).has_value(); },
        [droppedPalette](const auto& files) {
            if (const auto name = droppedPalette(files))
                Application->CallHandler([&] { OpenPalette(*name); });
        });
    FormCreate(this);
}

void TForm2::FormCreate(QObject*) {
    Form2->ProgressBar1->setMaximum(kestrova::GenerationTickCount);
}

void TForm2::Button1Click(QObject*) {
    if (!Execute(OpenDialog(OpenDialog1, this), OpenFileNameProperty))
        return;
    OpenPalette(LocalFileName(FileName(OpenFileNameProperty)));
}

void TForm2::Button2Click(QObject*) {
    // Pressed without taking the focus, the button finds a box still holding text outside its
    // limits: it is brought within them, as leaving the box would, before anything else.
    SpinEdit1->BringWithinLimits();
    SpinEdit2->BringWithinLimits();

    ProgressBar1->setValue(0);
    Enable(this, ui::WindowSituation::WhileGenerating);
    if (!Image1->Bitmap())
        kestrova::ClearImage(Image1->Bitmap());
    kestrova::GenerateShading(Palette, SpinEdit1->Value(), SpinEdit2->Value(), *Image1->Bitmap(),
                              [this] {
                                  Image1->Changed();
                                  StepProgress();
                              });
    Enable(this, ui::WindowSituation::AfterGeneration);
}

void TForm2::Button3Click(QObject*) {
    if (!Execute(SaveDialog(SaveDialog1, this), SaveFileNameProperty))
        return;
    const std::string fileName =
        ui::AppendBitmapExtension(LocalFileName(FileName(SaveFileNameProperty)));
    if (!Image1->Bitmap())
        kestrova::ClearImage(Image1->Bitmap());
    kestrova::SaveImage(*Image1->Bitmap(), fileName);
}

void OpenPalette(const std::string& fileName) {
    Form2->setProperty(OpenFileNameProperty, QFile::decodeName(fileName.c_str()));
    Enable(Form2, ui::WindowSituation::WhileLoading);
    const kestrova::PaletteLoadResult result = kestrova::LoadPalette(fileName, Palette);
    if (result != kestrova::PaletteLoadResult::Ok)
        ShowErrorBox(Text(kestrova::PaletteLoadMessage(result)));
    Enable(Form2, ui::SituationAfterLoad(result));
    if (result == kestrova::PaletteLoadResult::Ok) {
        kestrova::ClearImage(Form2->Image1->Bitmap());
        Form2->Image1->Changed();
    }
}

void OpenStartUpPalette(const std::vector<std::string>& arguments) {
    if (const auto name = ui::StartUpPaletteName(arguments))
        OpenPalette(*name);
}

void StepProgress() {
    Form2->ProgressBar1->setValue(Form2->ProgressBar1->value() + 1);
    Application->ProcessMessages();
}
