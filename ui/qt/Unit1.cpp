#include "ui/qt/Unit1.h"

#include "file_dialogs.h"
#include "ui/qt/application.h"
#include "ui/qt/file_drop_target.h"
#include "ui/qt/paint_pacer.h"
#include "ui/qt/workbench_window.h"
#include "window_design.h"
#include "workbench_texts.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QShortcut>

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

TForm2* Form2 = nullptr;

namespace ui = kestrova::ui;

namespace {

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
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

// Shows the dialog with the proposed name; the name the user confirms, in the file system's
// encoding.
std::optional<std::string> Execute(QFileDialog* dialog, const std::string& proposed) {
    dialog->selectFile(QFile::decodeName(proposed.c_str()));
    const int answer = dialog->exec();
    HideCompletionLists(dialog);
    if (answer != QDialog::Accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return QFile::encodeName(QDir::toNativeSeparators(dialog->selectedFiles().constFirst()))
        .toStdString();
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
      SpinEdit1(new TSpinEdit(this)), SpinEdit2(new TSpinEdit(this)), Session(*this) {
    setWindowTitle(Text(ui::WindowCaption));
    setFont(WindowFont());
    move(ui::WindowLeft, ui::WindowTop);
    resize(ui::WindowClientWidth, ui::WindowClientHeight);

    Design(Image1, ui::Image1Design);
    Image1->Show(Session.Image());
    Design(Button1, ui::Button1Design);
    Design(Button2, ui::Button2Design);
    Design(Button3, ui::Button3Design);
    Design(Label1, ui::Label1Design);
    Design(Label2, ui::Label2Design);
    Label1->setText(Text(ui::Label1WithWorkbench));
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
    Session.Start();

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

    // The workbench: double-click on the image, its context menu, or the shortcut from anywhere
    // in the window.
    const QKeySequence workbenchKey(Text(ui::WorkbenchShortcut));
    ImageMenu = new QMenu(this);
    QAction* workbench = ImageMenu->addAction(Text(ui::workbench_texts::MenuItem));
    workbench->setShortcut(workbenchKey);
    connect(workbench, &QAction::triggered, this, [this] { OpenWorkbench(); });
    new QShortcut(workbenchKey, this, this, [this] { OpenWorkbench(); });
    new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this, this,
                  [this] { ImageMenu->popup(Image1->mapToGlobal(Image1->rect().center())); });
    connect(Image1, &TImage::DoubleClicked, this, [this] { OpenWorkbench(); });
    Session.OnPaletteLoaded([this] {
        if (Workbench)
            Workbench->Session.SetPalette(Session.LoadedPaletteName(), Session.Palette(),
                                          Session.ColoursGiven());
    });
    for (TSpinEdit* box : {SpinEdit1, SpinEdit2})
        connect(box, &TSpinEdit::TextChanged, this, [this] {
            if (Workbench)
                Workbench->CalibrationsChanged(WithinLimits());
        });

    new PaintPacer(this);
    // Asked again once the drop is over, in case something started meanwhile.
    new FileDropTarget(
        this, [this](const auto& files) { return Session.AcceptsDrop(files); },
        [this](const auto& files) { Application->CallHandler([&] { Session.Drop(files); }); });
    FormCreate(this);
}

ui::Calibrations TForm2::WithinLimits() const {
    return {ui::CalibrationRules.CheckValue(SpinEdit1->Value()),
            ui::CalibrationRules.CheckValue(SpinEdit2->Value())};
}

void TForm2::OpenWorkbench() {
    if (!Workbench) {
        // A window of its own, deleted with the main window.
        Workbench = new TWorkbench(this);
        Workbench->setFont(font());
        Workbench->setAttribute(Qt::WA_DeleteOnClose, false);
        Workbench->Session.SetCalibrations(WithinLimits());
        if (!Session.LoadedPaletteName().empty())
            Workbench->Session.SetPalette(Session.LoadedPaletteName(), Session.Palette(),
                                          Session.ColoursGiven());
        connect(Workbench, &TWorkbench::CalibrationsEdited, this, [this](int dark, int light) {
            if (SpinEdit1->Value() != dark)
                SpinEdit1->SetValue(dark);
            if (SpinEdit2->Value() != light)
                SpinEdit2->SetValue(light);
        });
        connect(Workbench, &TWorkbench::OpenPaletteClicked, this,
                [this] { Application->CallHandler([&] { Session.OpenPalette(); }); });
    }
    Workbench->show();
    Workbench->raise();
    Workbench->activateWindow();
}

void TForm2::contextMenuEvent(QContextMenuEvent* event) {
    // The right button on the image, or the menu key anywhere in the window.
    if (event->reason() == QContextMenuEvent::Mouse && !Image1->geometry().contains(event->pos()))
        return;
    ImageMenu->popup(event->reason() == QContextMenuEvent::Mouse
                         ? event->globalPos()
                         : Image1->mapToGlobal(Image1->rect().center()));
}

void TForm2::FormCreate(QObject*) {
    ProgressBar1->setMaximum(kestrova::GenerationTickCount);
}

void TForm2::Button1Click(QObject*) {
    Session.OpenPalette();
}

void TForm2::Button2Click(QObject*) {
    Session.Generate();
}

void TForm2::Button3Click(QObject*) {
    Session.SaveAs();
}

void TForm2::closeEvent(QCloseEvent* event) {
    // The window stays as it is: a generation under way still runs to its last pixel with the
    // window shown.
    event->ignore();
    Session.Close();
}

std::optional<std::string> TForm2::AskPaletteName(const std::string& proposed) {
    return Execute(OpenDialog(OpenDialog1, this), proposed);
}

std::optional<ui::ChosenSave> TForm2::AskImageName(const std::string& proposed,
                                                   ui::SaveType proposedType) {
    QFileDialog* const dialog = SaveDialog(SaveDialog1, this);
    // One filter for each type, in the types' order.
    const QStringList filters = NameFilters(ui::SaveDialogFilters);
    dialog->selectNameFilter(filters[static_cast<int>(proposedType)]);
    std::optional<std::string> name = Execute(dialog, proposed);
    if (!name)
        return std::nullopt;
    const auto chosen = filters.indexOf(dialog->selectedNameFilter());
    return ui::ChosenSave{std::move(*name),
                          chosen < 0 ? ui::SaveType::Bitmap : static_cast<ui::SaveType>(chosen)};
}

void TForm2::Enable(const ui::EnabledStates& states) {
    Button1->setEnabled(states.button1);
    Button2->setEnabled(states.button2);
    Button3->setEnabled(states.button3);
    if (states.spinEdits) {
        SpinEdit1->setEnabled(*states.spinEdits);
        SpinEdit2->setEnabled(*states.spinEdits);
    }
}

void TForm2::ShowErrorBox(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Application->Title(), Text(text), QMessageBox::Ok, this);
    box.exec();
}

void TForm2::ShowNotice(const std::string& text) {
    // In place of the line of information about the palette.
    Label2->setText(Text(text.empty() ? ui::Label2Design.caption : std::string_view(text)));
}

ui::Calibrations TForm2::TakeCalibrations() {
    SpinEdit1->BringWithinLimits();
    SpinEdit2->BringWithinLimits();
    return {SpinEdit1->Value(), SpinEdit2->Value()};
}

void TForm2::Drawing(bool) {
    // The paint pacer holds back every paint within a frame, drawing or not.
}

void TForm2::ImageChanged() {
    Image1->Changed();
}

void TForm2::ShowProgress(int position) {
    ProgressBar1->setValue(position);
}

void TForm2::ProcessMessages() {
    Application->ProcessMessages();
}

void TForm2::Quit() {
    Application->Terminate();
}
