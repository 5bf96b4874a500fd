/*
 * Shows the controls for a shading job beside pictures of its result, and passes between them and
 * Session, which holds the choices. A changed control calls Session, mostly through
 * Application->CallHandler; the Show methods, Enable and Start carry texts, states and jobs the
 * other way. Start posts a job to worker_, whose notice is queued to the application object; there
 * the result is taken and handed to Session.Finished, and ShowResult draws the one Session holds.
 * The calibrations are also exchanged with the outside, in through CalibrationsChanged and out
 * through CalibrationsEdited, while showingCalibrations_ keeps values set by the window from
 * counting as typed.
 */
#include "ui/qt/workbench_window.h"

#include "image_encoding.h"
#include "tables/quality_heat_map.h"
#include "ui/qt/application.h"
#include "window_design.h"
#include "workbench_texts.h"
#include "workbench_worker.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMetaObject>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace ui = kestrova::ui;
namespace texts = kestrova::ui::workbench_texts;
using kestrova::ColorValue;
using kestrova::ShadingImage;

namespace {

// The size is passed along because a string_view need not end in a null character. The bytes are
// read as UTF-8.
QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Goes channel by channel, so the layout of ColorValue does not matter here. qRgb sets alpha to
// 255.
QRgb Rgb(ColorValue colour) {
    return qRgb(kestrova::RedOf(colour), kestrova::GreenOf(colour), kestrova::BlueOf(colour));
}

QImage PictureOf(const ShadingImage& image) {
    QImage picture(ShadingImage::Width, ShadingImage::Height, QImage::Format_RGB32);
    for (int y = 0; y < ShadingImage::Height; ++y) {
        // Format_RGB32 keeps one QRgb per pixel, which is what lets a row be written as an array.
        // Another format would need another way of writing.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < ShadingImage::Width; ++x)
            line[x] = Rgb(image.Pixel(x, y));
    }
    return picture;
}

// 256 columns of cells, as many rows as they have.
QImage PictureOf(const ui::CellColours& colours) {
    // No cells give a null picture, and the view is handed that.
    if (colours.Empty())
        return {};
    QImage picture(ShadingImage::Width, colours.rows, QImage::Format_RGB32);
    // The cells lie row after row, so cell (x, y) is at y * 256 + x: column 3 of row 2 is cell
    // 515.
    for (int y = 0; y < colours.rows; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < ShadingImage::Width; ++x)
            line[x] = Rgb(colours.cells[std::size_t(y) * ShadingImage::Width + std::size_t(x)]);
    }
    return picture;
}

QImage PictureOf(const kestrova::PreviewImage& preview) {
    QImage picture(kestrova::PreviewImage::Width, kestrova::PreviewImage::Height,
                   QImage::Format_RGB32);
    for (int y = 0; y < kestrova::PreviewImage::Height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < kestrova::PreviewImage::Width; ++x)
            line[x] = Rgb(preview.Pixel(x, y));
    }
    return picture;
}

// The heat map's scale, 0 at the bottom to the full scale at the top, with its two ends named.
QPixmap HeatScalePicture() {
    constexpr int Height = 128;
    QImage bar(16, Height, QImage::Format_RGB32);
    // Row 0 is the top, so the value falls as y grows. Dividing by Height - 1 makes both ends
    // exact: row 0 gets the full scale, row 127 gets 0, and row 64 gets 63/127 of it, just under
    // half.
    for (int y = 0; y < Height; ++y) {
        const QRgb colour = Rgb(kestrova::HeatColour(kestrova::HeatMapFullScale *
                                                     double(Height - 1 - y) / (Height - 1)));
        for (int x = 0; x < bar.width(); ++x)
            bar.setPixel(x, y, colour);
    }
    return QPixmap::fromImage(bar);
}

// Adds a captioned control to the form. The buddy lets the access key marked by an ampersand in
// label move the focus to control; the accessible name is given apart, so that it carries no such
// mark.
QLabel* Labelled(QFormLayout* form, const QString& label, QWidget* control,
                 const QString& accessibleName) {
    control->setAccessibleName(accessibleName);
    auto* caption = new QLabel(label);
    caption->setBuddy(control);
    form->addRow(caption, control);
    return caption;
}

// Sets the state and its reason together, so a tool tip does not outlast the state it explains.
void SetState(QWidget* control, const ui::ChoiceState& state) {
    control->setEnabled(state.enabled);
    control->setToolTip(Text(state.reason));
}

} // namespace

// Builds the controls, lays them out and sets the tab order before it connects their signals, so
// the starting values set on the way reach no handler. The worker is started after that, and
// Session last.
TWorkbench::TWorkbench(QWidget* parent)
    : QWidget(parent, Qt::Window), Session(*this), DarkEdit(new TSpinEdit),
      LightEdit(new TSpinEdit), ModelBox(new QComboBox), HueShiftBox(new QDoubleSpinBox),
      FadeButton(new QPushButton(Text(texts::FadeButton))),
      NoFadeButton(new QPushButton(Text(texts::NoFadeButton))),
      TableBox(new QCheckBox(Text(texts::TableBox))), MatcherBox(new QComboBox),
      LayoutBox(new QComboBox), BlendModeBox(new QComboBox), BlendSpaceBox(new QComboBox),
      FormatBox(new QComboBox), ListEdits{}, ListProblems{}, ImageView(new TCellView),
      TableView(new TCellView), HeatMapView(new TCellView), PreviewView(new TCellView),
      HeatScale(new QLabel), NoPaletteLabel(new QLabel),
      OpenPaletteButton(new QPushButton(Text(texts::OpenPaletteButton))),
      ClosenessLabel(new QLabel), StatusLabel(new QLabel),
      SaveImageButton(new QPushButton(Text(texts::SaveImageButton))),
      SaveTableButton(new QPushButton(Text(texts::SaveTableButton))),
      SavePreviewButton(new QPushButton(Text(texts::SavePreviewButton))),
      SaveReportButton(new QPushButton(Text(texts::SaveReportButton))),
      CopyButton(new QPushButton(Text(texts::CopyButton))) {
    setWindowTitle(Text(texts::Title));
    setObjectName(QStringLiteral("Workbench"));

    auto* choices = new QFormLayout;
    for (TSpinEdit* box : {DarkEdit, LightEdit}) {
        // The limits go in before the value, because SetValue brings the value within whatever
        // limits the box has then.
        box->SetMinValue(ui::CalibrationRules.MinValue());
        box->SetMaxValue(ui::CalibrationRules.MaxValue());
        box->SetIncrement(ui::CalibrationRules.Increment());
        box->SetValue(ui::CalibrationDefault);
    }
    Labelled(choices, Text(texts::DarkCaption), DarkEdit, QStringLiteral("Dark calibration"));
    Labelled(choices, Text(texts::LightCaption), LightEdit, QStringLiteral("Light calibration"));
    for (const std::string_view item : texts::ModelItems)
        ModelBox->addItem(Text(item));
    Labelled(choices, Text(texts::ModelCaption), ModelBox, QStringLiteral("Shading model"));
    // Half a turn each way covers the whole circle of hues. The box rounds what it holds to one
    // decimal place.
    HueShiftBox->setRange(-180, 180);
    HueShiftBox->setDecimals(1);
    HueShiftBox->setSuffix(QStringLiteral("°"));
    Labelled(choices, Text(texts::HueShiftCaption), HueShiftBox, QStringLiteral("Hue shift"));
    // Two buttons share this row, so no single control could be the caption's buddy. Labelled is
    // not used, and the accessible names are set by hand.
    auto* fadeRow = new QWidget;
    auto* fadeLayout = new QHBoxLayout(fadeRow);
    fadeLayout->setContentsMargins(0, 0, 0, 0);
    fadeLayout->addWidget(FadeButton);
    fadeLayout->addWidget(NoFadeButton);
    FadeButton->setAccessibleName(QStringLiteral("Fade colour"));
    NoFadeButton->setAccessibleName(QStringLiteral("No fade"));
    choices->addRow(new QLabel(Text(texts::FadeCaption)), fadeRow);
    TableBox->setAccessibleName(QStringLiteral("Table"));
    choices->addRow(TableBox);
    // The order of the items matters here and for the layout, blend mode and blend space boxes:
    // their handlers cast the index straight to the enum, so an item moved in the texts would
    // choose another value.
    for (const std::string_view name : texts::MatcherItems)
        MatcherBox->addItem(Text(name));
    // No handler is connected yet, so Session does not hear of this choice. Its own starting
    // matcher has to be the one at index 2.
    MatcherBox->setCurrentIndex(2);
    Labelled(choices, Text(texts::MatcherCaption), MatcherBox, QStringLiteral("Matcher"));
    for (const std::string_view item : texts::LayoutItems)
        LayoutBox->addItem(Text(item));
    Labelled(choices, Text(texts::LayoutCaption), LayoutBox, QStringLiteral("Table layout"));
    // Makes the edit of one typed list and, in the row below it, the label for what is wrong with
    // its text. The list's enum value is the index into ListEdits, ListProblems and ListCaptions
    // alike. Both arrays of widgets start out null, so a list added to the enum has to be passed
    // through here too, or Enable would go through a null pointer.
    const auto typed = [&](ui::WorkbenchList list) {
        const auto i = static_cast<std::size_t>(list);
        ListEdits[i] = new QLineEdit;
        ListProblems[i] = new QLabel;
        ListProblems[i]->setWordWrap(true);
        QString plain = Text(texts::ListCaptions[i]);
        // The accessible name is the caption without its access key mark.
        plain.remove(QLatin1Char('&'));
        Labelled(choices, Text(texts::ListCaptions[i]), ListEdits[i], plain);
        choices->addRow(QString(), ListProblems[i]);
    };
    // In screen order: the table's fields, its translucency's, then the preview's.
    for (const ui::WorkbenchList list :
         {ui::WorkbenchList::Excluded, ui::WorkbenchList::Fullbright, ui::WorkbenchList::Ramps,
          ui::WorkbenchList::Shades, ui::WorkbenchList::Blend})
        typed(list);
    for (const std::string_view item : texts::BlendModeItems)
        BlendModeBox->addItem(Text(item));
    Labelled(choices, Text(texts::BlendModeCaption), BlendModeBox, QStringLiteral("Blend mode"));
    for (const std::string_view item : texts::BlendSpaceItems)
        BlendSpaceBox->addItem(Text(item));
    Labelled(choices, Text(texts::BlendSpaceCaption), BlendSpaceBox, QStringLiteral("Blend space"));
    typed(ui::WorkbenchList::PreviewColours);
    ListEdits[static_cast<std::size_t>(ui::WorkbenchList::PreviewColours)]->setPlaceholderText(
        Text(texts::PreviewColoursPlaceholder));
    for (const std::string_view item : texts::FormatItems)
        FormatBox->addItem(Text(item));
    Labelled(choices, Text(texts::FormatCaption), FormatBox, QStringLiteral("Save type"));

    auto* buttons = new QVBoxLayout;
    for (QPushButton* button : {SaveImageButton, SaveTableButton, SavePreviewButton,
                                SaveReportButton, CopyButton, OpenPaletteButton})
        buttons->addWidget(button);
    NoPaletteLabel->setWordWrap(true);
    buttons->addWidget(NoPaletteLabel);
    // Spare height collects below the buttons instead of spreading them apart.
    buttons->addStretch();

    auto* left = new QVBoxLayout;
    left->addLayout(choices);
    left->addLayout(buttons);

    auto* views = new QGridLayout;
    const auto caption = [](const QString& text) { return new QLabel(text); };
    views->addWidget(caption(Text(texts::ImageCaption)), 0, 0);
    views->addWidget(ImageView, 1, 0);
    views->addWidget(caption(Text(texts::TableCaption)), 0, 1);
    views->addWidget(TableView, 1, 1);
    views->addWidget(caption(Text(texts::HeatMapCaption)), 2, 0);
    auto* heatRow = new QHBoxLayout;
    // Only the map takes up spare width; the scale beside it does not stretch.
    heatRow->addWidget(HeatMapView, 1);
    HeatScale->setPixmap(HeatScalePicture());
    HeatScale->setToolTip(Text(texts::HeatScaleHint));
    heatRow->addWidget(HeatScale);
    views->addLayout(heatRow, 3, 0);
    views->addWidget(caption(Text(texts::PreviewCaption)), 2, 1);
    views->addWidget(PreviewView, 3, 1);
    ImageView->setAccessibleName(QStringLiteral("Image"));
    TableView->setAccessibleName(QStringLiteral("Table"));
    HeatMapView->setAccessibleName(QStringLiteral("Heat map"));
    PreviewView->setAccessibleName(QStringLiteral("Land preview"));
    ClosenessLabel->setWordWrap(true);
    // Lets the figures be selected with the mouse and copied.
    ClosenessLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    views->addWidget(ClosenessLabel, 4, 0, 1, 2);
    views->addWidget(StatusLabel, 5, 0, 1, 2);

    // Installed on the window itself, so the widgets in the nested layouts added below become its
    // children. That is why they can be made without a parent and are deleted with the window.
    auto* whole = new QHBoxLayout(this);
    whole->addLayout(left);
    whole->addLayout(views, 1);
    resize(1100, 800);

    // Tab goes down the choices, then the buttons, in screen order.
    std::vector<QWidget*> order{DarkEdit,     LightEdit, ModelBox,   HueShiftBox, FadeButton,
                                NoFadeButton, TableBox,  MatcherBox, LayoutBox};
    const auto edit = [this](ui::WorkbenchList list) {
        return ListEdits[static_cast<std::size_t>(list)];
    };
    for (const ui::WorkbenchList list :
         {ui::WorkbenchList::Excluded, ui::WorkbenchList::Fullbright, ui::WorkbenchList::Ramps,
          ui::WorkbenchList::Shades, ui::WorkbenchList::Blend})
        order.push_back(edit(list));
    order.push_back(BlendModeBox);
    order.push_back(BlendSpaceBox);
    order.push_back(edit(ui::WorkbenchList::PreviewColours));
    for (QWidget* w : std::initializer_list<QWidget*>{FormatBox, SaveImageButton, SaveTableButton,
                                                      SavePreviewButton, SaveReportButton,
                                                      CopyButton, OpenPaletteButton})
        order.push_back(w);
    // Qt links tab stops only between widgets of the same window, so this has to come after the
    // layouts have given them their parent. The pairs run from front to back, each starting where
    // the one before ended.
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    // Runs a slot's work inside CallHandler. The slots capture it by value, because this local is
    // gone by the time a signal comes.
    const auto handle = [](auto&& what) { Application->CallHandler(what); };
    for (TSpinEdit* box : {DarkEdit, LightEdit})
        connect(box, &TSpinEdit::TextChanged, this, [this] { CalibrationsTyped(); });
    connect(ModelBox, &QComboBox::currentIndexChanged, this, [this, handle](int index) {
        handle([&] {
            // Index 1 is Oklab; any other index, even the -1 of a box without a selection, counts
            // as Linear.
            Session.SetModel(index == 1 ? kestrova::ShadingModel::Oklab
                                        : kestrova::ShadingModel::Linear);
        });
    });
    connect(HueShiftBox, &QDoubleSpinBox::valueChanged, this,
            [this, handle](double degrees) { handle([&] { Session.SetHueShift(degrees); }); });
    connect(FadeButton, &QPushButton::clicked, this, [this] { ChooseFade(); });
    // An empty optional stands for no fade at all, which is not the same as a fade to black.
    connect(NoFadeButton, &QPushButton::clicked, this,
            [this, handle] { handle([&] { Session.SetFade(std::nullopt); }); });
    connect(TableBox, &QCheckBox::toggled, this,
            [this, handle](bool on) { handle([&] { Session.SetTable(on); }); });
    connect(MatcherBox, &QComboBox::currentIndexChanged, this, [this, handle](int index) {
        handle([&] { Session.SetMatcher(static_cast<kestrova::Matcher>(index)); });
    });
    connect(LayoutBox, &QComboBox::currentIndexChanged, this, [this, handle](int index) {
        handle([&] { Session.SetLayout(static_cast<kestrova::Layout>(index)); });
    });
    connect(BlendModeBox, &QComboBox::currentIndexChanged, this, [this, handle](int index) {
        handle([&] { Session.SetBlendMode(static_cast<kestrova::BlendMode>(index)); });
    });
    connect(BlendSpaceBox, &QComboBox::currentIndexChanged, this, [this, handle](int index) {
        handle([&] { Session.SetBlendSpace(static_cast<kestrova::BlendSpace>(index)); });
    });
    connect(FormatBox, &QComboBox::currentIndexChanged, this, [this, handle](int index) {
        // Indexed by the box's current item, so it has to follow the order of FormatItems: 0 is
        // PNG, 1 BMP, 2 raw. Enable also counts on raw being item 2.
        const kestrova::cli::ImageFormat formats[] = {kestrova::cli::ImageFormat::Png,
                                                      kestrova::cli::ImageFormat::Bmp,
                                                      kestrova::cli::ImageFormat::Raw};
        handle([&] { Session.SetFormat(formats[index]); });
    });
    for (std::size_t i = 0; i < ListEdits.size(); ++i) {
        // Checked as typed; Enter applies what is there.
        const auto apply = [this, handle, i] {
            handle([&] {
                // ListEdits is filled by enum value, so AllWorkbenchLists has to keep that order
                // as well, or a text would be given to another list.
                Session.SetList(ui::AllWorkbenchLists[i], ListEdits[i]->text().toStdString());
            });
        };
        connect(ListEdits[i], &QLineEdit::textChanged, this, apply);
        connect(ListEdits[i], &QLineEdit::returnPressed, this, apply);
    }
    // Ties each view to the pane that Session knows it by, so that one pair of slots serves all
    // four.
    const std::array<std::pair<TCellView*, ui::WorkbenchPane>, 4> panes{
        std::pair{ImageView, ui::WorkbenchPane::Image},
        std::pair{TableView, ui::WorkbenchPane::Table},
        std::pair{HeatMapView, ui::WorkbenchPane::HeatMap},
        std::pair{PreviewView, ui::WorkbenchPane::Preview}};
    for (const auto& [view, pane] : panes) {
        connect(view, &TCellView::Hovered, this,
                [this, pane](int x, int y) { Session.Hover(pane, x, y); });
        connect(view, &TCellView::Left, this, [this] { Session.HoverEnded(); });
    }
    const std::array<std::pair<QPushButton*, ui::WorkbenchSave>, 4> saves{
        std::pair{SaveImageButton, ui::WorkbenchSave::Image},
        std::pair{SaveTableButton, ui::WorkbenchSave::Table},
        std::pair{SavePreviewButton, ui::WorkbenchSave::Preview},
        std::pair{SaveReportButton, ui::WorkbenchSave::Report}};
    for (const auto& [button, save] : saves)
        connect(button, &QPushButton::clicked, this,
                [this, handle, save] { handle([&] { Session.Save(save); }); });
    connect(CopyButton, &QPushButton::clicked, this, [this, handle] {
        // The command line is written for the shell of the platform, since cmd and POSIX shells
        // quote their arguments differently.
        handle([&] {
#ifdef _WIN32
            Session.CopyCommandLine(ui::Shell::Cmd);
#else
            Session.CopyCommandLine(ui::Shell::Posix);
#endif
        });
    });
    connect(OpenPaletteButton, &QPushButton::clicked, this, &TWorkbench::OpenPaletteClicked);

    // Escape closes the workbench from any of its controls.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);

    // Closed with the window, the worker gives nothing to take: this is not touched after.
    worker_ = ui::WorkbenchWorker::Start([this](std::weak_ptr<ui::WorkbenchWorker> worker) {
        // Queued, so that taking the result happens in the application object's thread, whichever
        // thread the notice comes from. The context is the application object and not this,
        // because the window may be gone by the time of the notice, and invokeMethod would then be
        // given a dead object.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [this, worker] {
                // The queued call carries only a weak pointer, so a waiting notice does not keep
                // the worker alive. Locked here, the worker cannot go away in the middle of the
                // take.
                const std::shared_ptr<ui::WorkbenchWorker> open = worker.lock();
                if (std::optional<ui::WorkbenchWorker::Done> done =
                        open ? open->Take() : std::nullopt)
                    Application->CallHandler(
                        [&] { Session.Finished(done->number, std::move(done->result)); });
            },
            Qt::QueuedConnection);
    });
    // Comes last because it may lead to a first job, and Start posts jobs through worker_, which
    // has to exist by then.
    Session.Start();
}

TWorkbench::~TWorkbench() {
    // Closed before the members are destroyed. A notice still in the queue then finds nothing to
    // take and does not reach Session.
    worker_->Close();
}

// Takes values that come from outside the window. Unlike CalibrationsTyped it emits no
// CalibrationsEdited, which would send them back to where they came from.
void TWorkbench::CalibrationsChanged(const ui::Calibrations& calibrations) {
    Session.SetCalibrations(calibrations);
}

void TWorkbench::CalibrationsTyped() {
    // ShowCalibrations is filling the boxes, and each SetValue that changes a text arrives here at
    // once. These values are not an edit by the user, so they are neither given to Session nor
    // announced.
    if (showingCalibrations_)
        return;
    // The boxes' own rules: the value is the text as read; the work takes it within the limits.
    const ui::Calibrations calibrations{ui::CalibrationRules.CheckValue(DarkEdit->Value()),
                                        ui::CalibrationRules.CheckValue(LightEdit->Value())};
    Application->CallHandler([&] { Session.SetCalibrations(calibrations); });
    // Emitted once Session has the new pair. It carries the numbers just as the texts read, so
    // they may lie outside the limits, unlike those given to Session.
    emit CalibrationsEdited(DarkEdit->Value(), LightEdit->Value());
}

void TWorkbench::ChooseFade() {
    // The dialog opens on the present fade, or on black when there is none.
    const ColorValue now = Session.Choices().fade.value_or(kestrova::MakeColor(0, 0, 0));
    const QColor chosen = QColorDialog::getColor(Rgb(now), this, QStringLiteral("Fade colour"));
    // A cancelled dialog returns an invalid colour, and the fade stays as it was. Removing it is
    // left to NoFadeButton.
    if (!chosen.isValid())
        return;
    Application->CallHandler([&] {
        Session.SetFade(kestrova::MakeColor(static_cast<std::uint8_t>(chosen.red()),
                                            static_cast<std::uint8_t>(chosen.green()),
                                            static_cast<std::uint8_t>(chosen.blue())));
    });
}

void TWorkbench::ShowCalibrations(const ui::Calibrations& calibrations) {
    // The boxes change one after the other, so between the two the window shows a mixed pair.
    // Going from 1 and 1 to 2 and 3, the first change would otherwise be reported as 2 and 1.
    showingCalibrations_ = true;
    // A box that already reads as the value is left alone, since setting its text would move the
    // cursor and rewrite what is being typed. An emptied box reads as the minimum, so it stays
    // empty when the minimum is to be shown.
    if (DarkEdit->Value() != calibrations.dark)
        DarkEdit->SetValue(calibrations.dark);
    if (LightEdit->Value() != calibrations.light)
        LightEdit->SetValue(calibrations.light);
    showingCalibrations_ = false;
}

// Applies a whole set of states at once. QComboBox cannot disable a single item through a method
// of its own, so the raw format goes through role Qt::UserRole - 1, where the box's standard model
// keeps an item's flags: 0 clears them, which makes the item unselectable, and an empty QVariant
// brings back the defaults.
void TWorkbench::Enable(const ui::WorkbenchStates& states) {
    SetState(HueShiftBox, states.hueShift);
    SetState(MatcherBox, states.matcher);
    SetState(LayoutBox, states.layout);
    // One state serves both blend boxes, so mode and space become available together.
    SetState(BlendModeBox, states.blendStyle);
    SetState(BlendSpaceBox, states.blendStyle);
    // states.lists goes by the same index as ListEdits, the enum value of the list.
    for (std::size_t i = 0; i < ListEdits.size(); ++i)
        SetState(ListEdits[i], states.lists[i]);
    SetState(SaveImageButton, states.saveImage);
    SetState(SaveTableButton, states.saveTable);
    SetState(SavePreviewButton, states.savePreview);
    SetState(SaveReportButton, states.saveReport);
    SetState(CopyButton, states.copyCommandLine);
    // Raw is for the table only.
    FormatBox->setItemData(2, states.rawFormat.enabled ? QVariant() : QVariant(0),
                           Qt::UserRole - 1);
    // The reason hangs on the whole box, though it concerns only the raw item.
    FormatBox->setToolTip(Text(states.rawFormat.reason));
}

// An empty text clears the message; the label keeps its row in the form.
void TWorkbench::ShowListProblem(ui::WorkbenchList list, const std::string& text) {
    ListProblems[static_cast<std::size_t>(list)]->setText(Text(text));
}

// An empty text means there is nothing to report: the message and the button for opening a palette
// then both disappear.
void TWorkbench::ShowNoPalette(const std::string& text) {
    NoPaletteLabel->setText(Text(text));
    NoPaletteLabel->setVisible(!text.empty());
    OpenPaletteButton->setVisible(!text.empty());
}

void TWorkbench::Start(std::shared_ptr<const ui::WorkbenchJob> job) {
    // Copied before the next line, which moves job away and leaves it null.
    lastJob_ = job;
    worker_->Post(std::move(job));
}

void TWorkbench::ShowResult() {
    // Needs a result in Session and a preview within it, as both are dereferenced here.
    const ui::WorkbenchResult& result = *Session.Result();
    ImageView->SetPicture(PictureOf(result.products.image));
    TableView->SetPicture(PictureOf(result.table));
    HeatMapView->SetPicture(PictureOf(result.heatMap));
    PreviewView->SetPicture(PictureOf(*result.products.preview));
    // Comes after all four views have their pictures, so a listener finds none still showing an
    // older result.
    emit ResultShown();
}

void TWorkbench::ShowCloseness(const std::string& text) {
    ClosenessLabel->setText(Text(text));
}

void TWorkbench::ShowStatus(const std::string& text) {
    StatusLabel->setText(Text(text));
}

// Asks for the name to save under, starting from the proposed one. File names go through
// decodeName and encodeName, Qt's own conversion for them, and not through Text, which reads
// UTF-8.
std::optional<std::string> TWorkbench::AskSaveName(ui::WorkbenchSave, const std::string& proposed) {
    const QString name =
        QFileDialog::getSaveFileName(this, QString(), QFile::decodeName(proposed.c_str()));
    // A cancelled dialog gives an empty name, which the caller gets as no name at all.
    if (name.isEmpty())
        return std::nullopt;
    return QFile::encodeName(name).toStdString();
}

void TWorkbench::ShowErrorBox(const std::string& text) {
    QMessageBox box(QMessageBox::Critical, Application->Title(), Text(text), QMessageBox::Ok, this);
    // Does not return until the box is closed. Its event loop keeps running the queue meanwhile,
    // so a worker's result can be taken and given to Session while the box is open.
    box.exec();
}

void TWorkbench::PutOnClipboard(const std::string& text) {
    QGuiApplication::clipboard()->setText(Text(text));
}
