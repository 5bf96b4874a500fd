// The main window driven as a person would: clicks, keys, the real file dialogs and message
// boxes, and what the screen shows.

#include "Unit1.h"
#include "application.h"
#include "bitmap_file.h"
#include "text_round_trip.h"
#include "window_driver.h"
#ifdef KESTROVA_FAILING_DISK
#include "failing_disk.h"
#endif

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <QWindow>

#include <memory>
#include <string>
#include <vector>

using kestrova::BitmapBytes;
using kestrova::EncodeBitmap;
using kestrova::ShadingImage;
using kestrova::White;
using namespace kestrova::window_testing;

namespace {

// Which of Open Palette, Generate, Save As and the two boxes take input, as text for messages.
QString EnabledNow() {
    const auto flag = [](const QWidget* widget) { return widget->isEnabled() ? "on" : "off"; };
    return QStringLiteral("open %1, generate %2, save %3, dark %4, light %5")
        .arg(flag(Form2->Button1), flag(Form2->Button2), flag(Form2->Button3),
             flag(Form2->SpinEdit1), flag(Form2->SpinEdit2));
}

const QString AfterStartUp = QStringLiteral("open on, generate off, save off, dark on, light on");
const QString WhileLoading = QStringLiteral("open off, generate off, save off, dark on, light on");
const QString AfterLoad = QStringLiteral("open on, generate on, save off, dark on, light on");
const QString AfterFailedLoad = AfterStartUp;
const QString WhileGenerating =
    QStringLiteral("open off, generate off, save off, dark off, light off");
const QString AfterGeneration = QStringLiteral("open on, generate on, save on, dark on, light on");

// The control has the keyboard focus, itself or through the edit field inside it.
bool HasFocus(const QWidget* control) {
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || focus->parentWidget() == control);
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray BitmapOf(const ShadingImage& image) {
    const BitmapBytes bytes = EncodeBitmap(image);
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Counts the paintings of the widgets it watches.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

} // namespace

class WindowTest : public QObject {
    Q_OBJECT

  private:
    std::unique_ptr<QTemporaryDir> folder_;

    QString PathOf(const QString& name) const { return folder_->filePath(name); }

    // Open Palette with a name typed into the dialog.
    std::shared_ptr<FileDialogSeen> Open(const QString& name) {
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button1);
        if (!Reactivate(Form2))
            seen->shown = false;
        return seen;
    }

    // Writes the palette as pal0-<name>.dat and opens it.
    bool Load(const kestrova::Palette& palette, const QString& name = QStringLiteral("test")) {
        const QString path = PathOf(QStringLiteral("pal0-%1.dat").arg(name));
        WritePalette(path, palette);
        return Open(path)->shown && Form2->Button2->isEnabled();
    }

    void Generate() { Click(Form2->Button2); }

    std::shared_ptr<FileDialogSeen> SaveAs(const QString& name) {
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button3);
        if (!Reactivate(Form2))
            seen->shown = false;
        return seen;
    }

    // Puts text into a box as a person can: selects everything in it and pastes.
    static void PutText(TSpinEdit* box, const QString& text) {
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    static QImage ScreenImage() { return ScreenPixels(Form2->Image1); }

    static QImage Filled(QColor color) {
        QImage image(ShadingImage::Width, ShadingImage::Height, QImage::Format_RGB32);
        image.fill(color);
        return image;
    }

    // The palettes the start-up and drop tests name: a good one, another good one, a short one.
    void WriteNamedPalettes() {
        WritePalette(PathOf(QStringLiteral("pal0-good.dat")), TestPalette(1));
        WritePalette(PathOf(QStringLiteral("pal0-other.dat")), TestPalette(2));
        WriteBytes(PathOf(QStringLiteral("pal0-short.dat")), 1023);
    }

    // A name of the folder's files as a path, anything with a scheme as an address as it is.
    QUrl UrlOf(const QString& name) const {
        return name.contains(QLatin1Char(':')) ? QUrl(name) : QUrl::fromLocalFile(PathOf(name));
    }

    // What a file manager sends while files are dragged over the image area and let go there;
    // true when the window took the drop.
    static bool Drop(const QList<QUrl>& urls) {
        QMimeData data;
        data.setUrls(urls);
        const QPoint at = Form2->Image1->geometry().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form2, &enter);
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form2, &move);
        if (!move.isAccepted())
            return false;
        QDropEvent drop(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Form2, &drop);
        return drop.isAccepted();
    }

    // The name the next Open Palette proposes; its dialog is cancelled.
    static QString ProposedByOpen() {
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        return seen->shown ? seen->proposedName : QStringLiteral("(no dialog)");
    }

    // What a load the window did by itself left: the error box's text ("" when none came), the
    // buttons, the palette and the picture.
    void CompareLoad(const MessageBoxSeen& box, const QString& boxText, const QString& proposed) {
        QCOMPARE(box.shown ? box.text : QString(), boxText);
        if (box.shown) {
            QCOMPARE(box.title, Application->Title());
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.owner, Form2);
            QCOMPARE(EnabledNow(), AfterFailedLoad);
            QCOMPARE(Palette, kestrova::Palette{});
            QVERIFY(!Form2->Image1->Bitmap().has_value());
        } else {
            QCOMPARE(EnabledNow(), AfterLoad);
            QCOMPARE(Palette, TestPalette(1));
            QCOMPARE(Form2->Image1->Picture(), Filled(Qt::white));
            QTRY_COMPARE(FirstDifference(ScreenImage(), Filled(Qt::white)), QString());
        }
        QCOMPARE(ProposedByOpen(), proposed);
    }

  private slots:
    void init() {
        Palette.fill(0);
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(OpenMainWindow());
    }

    void cleanup() {
        const bool answered = CloseMainWindow();
        folder_.reset();
        QVERIFY2(answered, "a modal window was left without an answer");
    }

    // --- Start-up and the window as designed -------------------------------------------------

    void StartUpShowsOnlyOpenPaletteAndTheBoxesUsable() {
        QCOMPARE(EnabledNow(), AfterStartUp);
        QCOMPARE(Form2->SpinEdit1->text(), QStringLiteral("3"));
        QCOMPARE(Form2->SpinEdit2->text(), QStringLiteral("3"));
        QCOMPARE(Form2->ProgressBar1->value(), 0);
        QVERIFY(!Form2->Image1->Bitmap().has_value());
        // No picture yet: the image area shows the window's background.
        const QColor background = Form2->palette().color(QPalette::Window);
        QTRY_COMPARE(FirstDifference(ScreenImage(), Filled(background)), QString());
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
    }

    void WindowHasItsCaptionFrameAndPlace() {
        QCOMPARE(Form2->windowTitle(), QStringLiteral("Kestrova Land Shading Palette Generator"));
        QCOMPARE(Form2->size(), QSize(356, 124));
        // No window manager under Xvfb: the frame is the client area, placed as designed.
        QCOMPARE(Form2->pos(), QPoint(229, 210));
        const Qt::WindowFlags flags = Form2->windowFlags();
        QVERIFY(flags & Qt::Window);
        QVERIFY(flags & Qt::WindowTitleHint);
        QVERIFY(flags & Qt::WindowSystemMenuHint);
        QVERIFY(flags & Qt::WindowMinimizeButtonHint);
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // A sizeable frame: nothing holds the size.
        QCOMPARE(Form2->minimumSize(), QSize(0, 0));
        QCOMPARE(Form2->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(Form2->parentWidget() == nullptr);
        QCOMPARE(Form2->backgroundRole(), QPalette::Window);
        QCOMPARE(Application->MainForm(), Form2);
    }

    void ControlsSitWhereDesigned_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        QTest::newRow("Button1") << "Button1" << QRect(8, 8, 81, 25);
        QTest::newRow("SpinEdit1") << "SpinEdit1" << QRect(8, 39, 33, 22);
        QTest::newRow("SpinEdit2") << "SpinEdit2" << QRect(56, 39, 33, 22);
        QTest::newRow("Button2") << "Button2" << QRect(8, 60, 81, 25);
        QTest::newRow("Button3") << "Button3" << QRect(8, 91, 81, 25);
        QTest::newRow("Image1") << "Image1" << QRect(95, 8, 256, 64);
        QTest::newRow("ProgressBar1") << "ProgressBar1" << QRect(95, 78, 257, 17);
        QTest::newRow("Label2") << "Label2" << QRect(95, 93, 238, 13);
        QTest::newRow("Label1") << "Label1" << QRect(95, 107, 206, 13);
    }

    void ControlsSitWhereDesigned() {
        QFETCH(QString, control);
        QFETCH(QRect, geometry);
        const QHash<QString, QWidget*> controls{{"Button1", Form2->Button1},
                                                {"Button2", Form2->Button2},
                                                {"Button3", Form2->Button3},
                                                {"SpinEdit1", Form2->SpinEdit1},
                                                {"SpinEdit2", Form2->SpinEdit2},
                                                {"Image1", Form2->Image1},
                                                {"ProgressBar1", Form2->ProgressBar1},
                                                {"Label1", Form2->Label1},
                                                {"Label2", Form2->Label2}};
        QWidget* widget = controls.value(control);
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
    }

    void ControlsHaveTheirCaptionsAndSettings() {
        QCOMPARE(Form2->Button1->text(), QStringLiteral("Open Palette"));
        QCOMPARE(Form2->Button2->text(), QStringLiteral("Generate"));
        QCOMPARE(Form2->Button3->text(), QStringLiteral("Save As"));
        for (QPushButton* button : {Form2->Button1, Form2->Button2, Form2->Button3}) {
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            QVERIFY(button->shortcut().isEmpty());
            QVERIFY(!button->text().contains(QLatin1Char('&')));
        }
        for (TSpinEdit* box : {Form2->SpinEdit1, Form2->SpinEdit2}) {
            QCOMPARE(box->MinValue(), 0);
            QCOMPARE(box->MaxValue(), 5);
            QCOMPARE(box->Increment(), 1);
            QCOMPARE(box->Value(), 3);
        }
        QCOMPARE(Form2->ProgressBar1->minimum(), 0);
        QCOMPARE(Form2->ProgressBar1->maximum(), 16384);
        QVERIFY(!Form2->ProgressBar1->isTextVisible());
        QVERIFY(Form2->Image1->Picture().isNull());
    }

    void FontIsTahomaOrTheSystemSansSerifAt8Points() {
        const QFontInfo font(Form2->font());
        const bool tahoma = QFontDatabase::families().contains(QStringLiteral("Tahoma"));
        const QString expected =
            tahoma ? QStringLiteral("Tahoma")
                   : QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        QCOMPARE(font.family(), expected);
        // 8 points at 96 dots per inch, the window's font height of 11 pixels.
        QCOMPARE(font.pixelSize(), 11);
        for (QWidget* control : Form2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow())
                QCOMPARE(QFontInfo(control->font()).pixelSize(), 11);
    }

    void LabelsHoldOneLineOfInformationEach() {
        for (QLabel* label : {Form2->Label1, Form2->Label2}) {
            QVERIFY(!label->text().isEmpty());
            QVERIFY(!label->text().contains(QLatin1Char('\n')));
            QVERIFY(!label->wordWrap());
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        }
        QVERIFY(Form2->Label1->text() != Form2->Label2->text());
    }

    void TabGoesThroughTheButtonsThenTheBoxes() {
        QVERIFY(Load(TestPalette()));
        Generate();
        QCOMPARE(EnabledNow(), AfterGeneration);
        Form2->Button1->setFocus(Qt::TabFocusReason);
        const QList<QWidget*> expected{Form2->Button2, Form2->Button3, Form2->SpinEdit1,
                                       Form2->SpinEdit2, Form2->Button1};
        for (QWidget* next : expected) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(HasFocus(next));
        }
        QCOMPARE(Form2->ProgressBar1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(Form2->Image1->focusPolicy(), Qt::NoFocus);
    }

    void OnlyTheBoxesHaveToolTips() {
        QCOMPARE(Form2->SpinEdit1->toolTip(), QStringLiteral("Dark Color Difference Calibration"));
        QCOMPARE(Form2->SpinEdit2->toolTip(), QStringLiteral("Light Color Difference Calibration"));
        QCOMPARE(Form2->SpinEdit1->toolTipDuration(), 2500);
        QCOMPARE(Form2->SpinEdit2->toolTipDuration(), 2500);
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        for (QWidget* other :
             {static_cast<QWidget*>(Form2->Button1), static_cast<QWidget*>(Form2->Button2),
              static_cast<QWidget*>(Form2->Button3), static_cast<QWidget*>(Form2->Image1),
              static_cast<QWidget*>(Form2->ProgressBar1), static_cast<QWidget*>(Form2->Label1),
              static_cast<QWidget*>(Form2->Label2), static_cast<QWidget*>(Form2)})
            QVERIFY(other->toolTip().isEmpty());
    }

    // --- Open Palette ------------------------------------------------------------------------

    void OpenDialogOffersPalettesFirst() {
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Open Kestrova Palette"));
        QCOMPARE(seen->nameFilters.size(), 2);
        QCOMPARE(seen->nameFilters.at(0), QStringLiteral("Kestrova Palette (pal0-*.dat)"));
        QVERIFY(seen->nameFilters.at(1).startsWith(QStringLiteral("All Files (*")));
        QCOMPARE(seen->selectedNameFilter, seen->nameFilters.at(0));
        QCOMPARE(seen->acceptMode, QFileDialog::AcceptOpen);
        // The chosen file need not exist.
        QCOMPARE(seen->fileMode, QFileDialog::AnyFile);
        QCOMPARE(seen->defaultSuffix, QString());
        QCOMPARE(seen->owner, Form2);
    }

    void CancellingOpenChangesNothing() {
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QVERIFY(seen->shown);
        QCOMPARE(EnabledNow(), AfterStartUp);
        QVERIFY(!Form2->Image1->Bitmap().has_value());
    }

    void CancellingOpenAfterAGenerationChangesNothing() {
        const kestrova::Palette palette = TestPalette();
        QVERIFY(Load(palette));
        Generate();
        const QImage before = PictureOf(EngineImage(palette, 3, 3));
        QTRY_COMPARE(FirstDifference(ScreenImage(), before), QString());
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QVERIFY(seen->shown);
        QCOMPARE(EnabledNow(), AfterGeneration);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(palette, 3, 3)));
        QTRY_COMPARE(FirstDifference(ScreenImage(), before), QString());
    }

    void LoadingEnablesGenerateAndTurnsTheImageWhite() {
        QVERIFY(Load(TestPalette()));
        QCOMPARE(EnabledNow(), AfterLoad);
        QCOMPARE(Palette, TestPalette());
        QVERIFY(Form2->Image1->Bitmap().has_value());
        QCOMPARE(Form2->Image1->Picture(), Filled(Qt::white));
        QTRY_COMPARE(FirstDifference(ScreenImage(), Filled(Qt::white)), QString());
        QCOMPARE(Form2->ProgressBar1->value(), 0);
    }

    void FailedLoadsShowTheirErrorBox_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<qsizetype>("size"); // -1: no such file
        QTest::addColumn<QString>("text");
        QTest::newRow("no such file")
            << "pal0-missing.dat" << qsizetype{-1} << "Cannot Open Palette";
        QTest::newRow("1023 bytes")
            << "pal0-short.dat" << qsizetype{1023} << "Invalid Palette Size";
        QTest::newRow("1025 bytes") << "pal0-long.dat" << qsizetype{1025} << "Invalid Palette Size";
        QTest::newRow("empty") << "pal0-empty.dat" << qsizetype{0} << "Invalid Palette Size";
    }

    void FailedLoadsShowTheirErrorBox() {
        QFETCH(QString, name);
        QFETCH(qsizetype, size);
        QFETCH(QString, text);
        const QString path = PathOf(name);
        if (size >= 0)
            WriteBytes(path, size);
        QString whileShown;
        auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
        QVERIFY(Open(path)->shown);
        QVERIFY(box->shown);
        QCOMPARE(box->title, Application->Title());
        QCOMPARE(box->text, text);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box->owner, Form2);
        // The box comes while the load still holds the buttons.
        QCOMPARE(whileShown, WhileLoading);
        QCOMPARE(EnabledNow(), AfterFailedLoad);
        QCOMPARE(Palette, kestrova::Palette{});
        QVERIFY(!Form2->Image1->Bitmap().has_value());
    }

#ifdef KESTROVA_FAILING_DISK
    void ShortReadShowsPaletteReadError() {
        const QString path = PathOf(QStringLiteral("pal0-failing.dat"));
        WritePalette(path, TestPalette());
        auto box = AnswerMessageBox();
        {
            FailingDisk disk(path);
            QVERIFY(Open(path)->shown);
            QVERIFY(FailingDisk::FailedReads() > 0);
        }
        QVERIFY(box->shown);
        QCOMPARE(box->title, Application->Title());
        QCOMPARE(box->text, QStringLiteral("Palette Read Error"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box->owner, Form2);
        QCOMPARE(EnabledNow(), AfterFailedLoad);
    }
#endif

    void FailedLoadAfterAGenerationKeepsTheOldImage() {
        const kestrova::Palette palette = TestPalette();
        QVERIFY(Load(palette));
        Generate();
        const QImage drawn = PictureOf(EngineImage(palette, 3, 3));
        auto box = AnswerMessageBox();
        WriteBytes(PathOf(QStringLiteral("pal0-bad.dat")), 100);
        QVERIFY(Open(PathOf(QStringLiteral("pal0-bad.dat")))->shown);
        QCOMPARE(box->text, QStringLiteral("Invalid Palette Size"));
        QCOMPARE(EnabledNow(), AfterFailedLoad);
        QCOMPARE(Form2->Image1->Picture(), drawn);
        QTRY_COMPARE(FirstDifference(ScreenImage(), drawn), QString());
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
    }

    void LoadAfterAGenerationTurnsTheImageWhiteAndWithdrawsSaveAs() {
        QVERIFY(Load(TestPalette(1), QStringLiteral("one")));
        Generate();
        QVERIFY(Load(TestPalette(2), QStringLiteral("two")));
        QCOMPARE(EnabledNow(), AfterLoad);
        QCOMPARE(Palette, TestPalette(2));
        QCOMPARE(Form2->Image1->Picture(), Filled(Qt::white));
        QTRY_COMPARE(FirstDifference(ScreenImage(), Filled(Qt::white)), QString());
        // The bar is reset only when a generation starts.
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
        Generate();
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(TestPalette(2), 3, 3)));
    }

    void OpenDialogProposesTheNameChosenLast() {
        auto box = AnswerMessageBox();
        const QString missing = PathOf(QStringLiteral("pal0-nothing.dat"));
        QVERIFY(Open(missing)->shown);
        QCOMPARE(box->text, QStringLiteral("Cannot Open Palette"));
        auto again = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QVERIFY(again->shown);
        QCOMPARE(again->proposedName, QStringLiteral("pal0-nothing.dat"));
        // A cancelled dialog keeps the name chosen before it.
        auto third = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QCOMPARE(third->proposedName, QStringLiteral("pal0-nothing.dat"));
    }

    // --- Generate ----------------------------------------------------------------------------

    void GenerateHoldsEveryControlWhileDrawing() {
        QVERIFY(Load(TestPalette()));
        QStringList seen;
        int ticks = 0;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value > 0)
                ++ticks;
            if (value == 1 || value == 8192 || value == 16384)
                seen << EnabledNow();
        });
        Generate();
        QCOMPARE(seen, (QStringList{WhileGenerating, WhileGenerating, WhileGenerating}));
        QCOMPARE(ticks, 16384);
        QCOMPARE(EnabledNow(), AfterGeneration);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
    }

    void GenerationDrawsTheEngineImageOnScreen() {
        const kestrova::Palette palette = TestPalette();
        QVERIFY(Load(palette));
        Generate();
        const ShadingImage expected = EngineImage(palette, 3, 3);
        ShadingImage throughText;
        kestrova::reference::GenerateShadingThroughText(palette, 3, 3, throughText);
        QCOMPARE(PictureOf(expected), PictureOf(throughText));
        QCOMPARE(Form2->Image1->Picture(), PictureOf(expected));
        QTRY_COMPARE(FirstDifference(ScreenImage(), PictureOf(expected)), QString());
        // The documented column: entry 200, 100, 50 with both calibrations 3.
        const QImage screen = ScreenImage();
        QCOMPARE(QColor(screen.pixel(0, 0)), QColor(104, 4, 0));
        QCOMPARE(QColor(screen.pixel(0, 31)), QColor(197, 97, 47));
        QCOMPARE(QColor(screen.pixel(0, 32)), QColor(200, 100, 50));
        QCOMPARE(QColor(screen.pixel(0, 33)), QColor(203, 103, 53));
        QCOMPARE(QColor(screen.pixel(0, 63)), QColor(255, 193, 143));
    }

    void GenerationDrawsBaseRowThenDarkThenLightColumns() {
        QVERIFY(Load(TestPalette()));
        const ShadingImage expected = EngineImage(TestPalette(), 3, 3);
        bool ordered = true;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            const ShadingImage& image = *Form2->Image1->Bitmap();
            const auto drawn = [&](int x, int y) {
                return image.Pixel(x, y) == expected.Pixel(x, y);
            };
            const auto white = [&](int x, int y) { return image.Pixel(x, y) == White; };
            if (value == 256) // the base row across, nothing else
                ordered = ordered && drawn(255, 32) && white(0, 0) && white(0, 33);
            if (value == 256 + 32) // the first dark column, top to bottom
                ordered = ordered && drawn(0, 0) && drawn(0, 31) && white(1, 0);
            if (value == 256 + 8192 + 1) // the light half starts at the top of column 0
                ordered = ordered && drawn(255, 0) && drawn(0, 33) && white(0, 34);
        });
        Generate();
        QVERIFY(ordered);
    }

    void GeneratingTwiceGivesTheSameImage() {
        QVERIFY(Load(TestPalette()));
        Generate();
        const QImage first = Form2->Image1->Picture();
        Generate();
        QCOMPARE(Form2->Image1->Picture(), first);
        QCOMPARE(EnabledNow(), AfterGeneration);
    }

    void BoxLeftWithNineShowsFiveAndGeneratesWithFive() {
        QVERIFY(Load(TestPalette()));
        PutText(Form2->SpinEdit1, QStringLiteral("9"));
        QCOMPARE(Form2->SpinEdit1->text(), QStringLiteral("9"));
        QString shownAtStart;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 1)
                shownAtStart = Form2->SpinEdit1->text();
        });
        Generate(); // the button takes the focus first
        QCOMPARE(shownAtStart, QStringLiteral("5"));
        QCOMPARE(Form2->SpinEdit1->text(), QStringLiteral("5"));
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(TestPalette(), 5, 3)));
    }

    void EmptyBoxGeneratesWithZero() {
        QVERIFY(Load(TestPalette()));
        PutText(Form2->SpinEdit2, QString());
        Generate();
        QCOMPARE(Form2->SpinEdit2->text(), QString());
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(TestPalette(), 3, 0)));
    }

    // With another window active, clicking Generate takes no focus from the box: nothing but
    // Generate itself brings the box within its limits.
    // A person types the start of a name, the list of matching names shows, they type the rest
    // and press Enter: the dialog closes, and their next click on the window counts.
    void FirstClickCountsAfterEnterClosedTheDialogOverItsCompletionList() {
        for (const QString& name : {QStringLiteral("terrain"), QStringLiteral("terrace")})
            WritePalette(PathOf(QStringLiteral("pal0-%1.dat").arg(name)), TestPalette(1));
        auto listShown = std::make_shared<bool>(false);
        QTimer::singleShot(0, Form2, [this, listShown] {
            QFileDialog* dialog = nullptr;
            if (!QTest::qWaitFor(
                    [&dialog] {
                        dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
                        return dialog && dialog->isVisible();
                    },
                    10000))
                return;
            auto* edit = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000))
                dialog->activateWindow();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, PathOf(QStringLiteral("pal0-ter")));
            QWidget* list = edit->completer()->popup();
            *listShown = QTest::qWaitFor([list] { return list->isVisible(); }, 10000);
            QTest::keyClicks(list, QStringLiteral("rain.dat"));
            QTest::keyClick(list, Qt::Key_Return);
            if (dialog->isVisible())
                dialog->reject();
        });
        Click(Form2->Button1);
        QVERIFY(*listShown);
        QTRY_VERIFY(Form2->Button2->isEnabled());
        // A popup left open takes the next click for itself, only to close.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        Generate();
        QCOMPARE(Form2->ProgressBar1->value(), kestrova::GenerationTickCount);
    }

    void GenerateWithoutTakingTheFocusBringsTheBoxesWithinLimits_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("dark");
        QTest::addColumn<int>("light");
        QTest::newRow("dark below") << "SpinEdit1"
                                    << "-4"
                                    << "0" << 0 << 3;
        QTest::newRow("light above") << "SpinEdit2"
                                     << "12"
                                     << "5" << 3 << 5;
    }

    void GenerateWithoutTakingTheFocusBringsTheBoxesWithinLimits() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, dark);
        QFETCH(int, light);
        TSpinEdit* focused = box == "SpinEdit1" ? Form2->SpinEdit1 : Form2->SpinEdit2;
        QVERIFY(Load(TestPalette()));
        PutText(focused, typed);
        QWidget other;
        other.setGeometry(700, 600, 200, 100);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Losing the window is not leaving the box.
        QCOMPARE(focused->text(), typed);
        QCOMPARE(Form2->focusWidget(), focused->focusProxy() ? focused->focusProxy() : focused);
        QString shownAtStart;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 1)
                shownAtStart = focused->text();
        });
        Generate();
        QCOMPARE(QApplication::activeWindow(), &other);
        QCOMPARE(shownAtStart, shown);
        QCOMPARE(focused->text(), shown);
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(TestPalette(), dark, light)));
    }

    void SecondGenerationRestartsTheBarAndStepsItToTheEnd() {
        QVERIFY(Load(TestPalette()));
        Generate();
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
        QList<int> values;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2,
                [&](int value) { values << value; });
        Generate();
        QCOMPARE(values.size(), 16385);
        QCOMPARE(values.first(), 0);
        for (int step = 1; step <= 16384; ++step)
            QVERIFY2(values.at(step) == step,
                     qPrintable(QStringLiteral("step %1 shows %2").arg(step).arg(values.at(step))));
    }

    void GenerationKeepsTheWindowAliveAndPaintsOnlyPerFrame() {
        QVERIFY(Load(TestPalette()));
        PaintCounter paints{Form2->Image1, Form2->ProgressBar1};
        int timerRanAt = -1;
        QTimer::singleShot(0, Form2, [&] { timerRanAt = Form2->ProgressBar1->value(); });
        QElapsedTimer clock;
        clock.start();
        Generate();
        const qint64 elapsed = clock.elapsed();
        // A waiting event is handled during the generation, not after it.
        QVERIFY2(timerRanAt >= 0 && timerRanAt < 16384, qPrintable(QString::number(timerRanAt)));
        // Two widgets, at most one painting each per frame of 60 Hz or more, and a few more for
        // the frames begun at either end.
        const int frameMs =
            static_cast<int>(1000 / std::max<qreal>(Form2->screen()->refreshRate(), 24));
        const qint64 allowed = 2 * (elapsed / std::max(frameMs, 1) + 3);
        QVERIFY2(
            paints.count <= allowed,
            qPrintable(QStringLiteral("%1 paintings in %2 ms").arg(paints.count).arg(elapsed)));
        QTRY_COMPARE(FirstDifference(ScreenImage(), Form2->Image1->Picture()), QString());
    }

    // --- Save As -----------------------------------------------------------------------------

    void SaveDialogHasTheBitmapFilterAndAsksNothing() {
        QVERIFY(Load(TestPalette()));
        Generate();
        auto seen = SaveAs(PathOf(QStringLiteral("first")));
        QVERIFY(seen->shown);
        // No title of its own: the platform's own for a save dialog.
        QCOMPARE(seen->title, QStringLiteral("Save As"));
        QCOMPARE(seen->nameFilters, QStringList{QStringLiteral("Windows Bitmap (*.bmp)")});
        QCOMPARE(seen->acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(seen->fileMode, QFileDialog::AnyFile);
        QVERIFY(!seen->confirmsOverwrite);
        QCOMPARE(seen->defaultSuffix, QString());
        QCOMPARE(seen->owner, Form2);
    }

    void SavedFileIsTheEngineImage() {
        const kestrova::Palette palette = TestPalette(7);
        QVERIFY(Load(palette));
        PutText(Form2->SpinEdit1, QStringLiteral("1"));
        PutText(Form2->SpinEdit2, QStringLiteral("4"));
        Generate();
        QVERIFY(SaveAs(PathOf(QStringLiteral("shades")))->shown);
        const QByteArray saved = FileBytes(PathOf(QStringLiteral("shades.bmp")));
        QCOMPARE(saved.size(), qsizetype{65590});
        QCOMPARE(saved, BitmapOf(EngineImage(palette, 1, 4)));
        QCOMPARE(saved, BitmapOf(*Form2->Image1->Bitmap()));
        QImage read;
        QVERIFY(read.loadFromData(saved, "BMP"));
        QCOMPARE(read.size(), QSize(256, 64));
        QCOMPARE(FirstDifference(read.convertToFormat(QImage::Format_RGB32),
                                 PictureOf(EngineImage(palette, 1, 4))),
                 QString());
        QCOMPARE(EnabledNow(), AfterGeneration);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
    }

    void SaveAppendsBmpToWhateverWasChosen_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("proposedNext");
        QTest::newRow("plain name") << "x"
                                    << "x.bmp"
                                    << "x";
        QTest::newRow("name with .bmp") << "x.bmp"
                                        << "x.bmp.bmp"
                                        << "x.bmp";
        QTest::newRow("other extension") << "x.png"
                                         << "x.png.bmp"
                                         << "x.png";
        QTest::newRow("trailing full stop") << "x."
                                            << "x..bmp"
                                            << "x.";
    }

    void SaveAppendsBmpToWhateverWasChosen() {
        QFETCH(QString, typed);
        QFETCH(QString, written);
        QFETCH(QString, proposedNext);
        QVERIFY(Load(TestPalette()));
        Generate();
        QVERIFY(SaveAs(PathOf(typed))->shown);
        QCOMPARE(QDir(folder_->path()).entryList(QDir::Files).filter(QStringLiteral(".bmp")),
                 QStringList{written});
        auto next = AnswerFileDialog(std::nullopt);
        Click(Form2->Button3);
        QVERIFY(next->shown);
        QCOMPARE(next->proposedName, proposedNext);
    }

    void SavingOverAnExistingFileReplacesItWithoutAQuestion() {
        const QString existing = PathOf(QStringLiteral("old.bmp"));
        WriteBytes(existing, 10);
        QVERIFY(Load(TestPalette()));
        Generate();
        QVERIFY(SaveAs(PathOf(QStringLiteral("old")))->shown);
        QCOMPARE(FileBytes(existing), BitmapOf(EngineImage(TestPalette(), 3, 3)));
        // Chosen as the listed old.bmp, it is old.bmp.bmp that gets written.
        QVERIFY(SaveAs(existing)->shown);
        QCOMPARE(FileBytes(existing + QStringLiteral(".bmp")), FileBytes(existing));
    }

    void FailingSaveShowsTheDefaultErrorDisplay() {
        QVERIFY(Load(TestPalette()));
        Generate();
        const QString name = PathOf(QStringLiteral("no-such-folder/shades"));
        QString whileShown;
        auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
        QVERIFY(SaveAs(name)->shown);
        QVERIFY(box->shown);
        QCOMPARE(box->title, Application->Title());
        const QString expected = QStringLiteral("Cannot create file \"%1.bmp\". No such file or "
                                                "directory.")
                                     .arg(QDir::toNativeSeparators(name));
        QCOMPARE(box->text, expected);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box->owner, Form2);
        QCOMPARE(whileShown, AfterGeneration);
        QCOMPARE(EnabledNow(), AfterGeneration);
        QVERIFY(!QFile::exists(name + QStringLiteral(".bmp")));
        // The user can try again.
        QVERIFY(SaveAs(PathOf(QStringLiteral("shades")))->shown);
        QVERIFY(QFile::exists(PathOf(QStringLiteral("shades.bmp"))));
    }

    void CancellingSaveChangesNothing() {
        QVERIFY(Load(TestPalette()));
        Generate();
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button3);
        QVERIFY(seen->shown);
        QCOMPARE(EnabledNow(), AfterGeneration);
        QVERIFY(
            QDir(folder_->path()).entryList(QDir::Files).filter(QStringLiteral(".bmp")).isEmpty());
    }

    // --- Closing -----------------------------------------------------------------------------

    void ClosingWhenIdleEndsTheMessageLoop() {
        QTimer::singleShot(0, Form2, [] { Form2->windowHandle()->close(); });
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(2); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void ClosingDuringAGenerationLetsTheImageFinishThenEnds() {
        const kestrova::Palette palette = TestPalette();
        QVERIFY(Load(palette));
        bool closeAsked = false;
        bool shownAfterClose = false;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 1000) {
                closeAsked = true;
                Form2->windowHandle()->close();
            }
            if (value == 1001)
                shownAfterClose = Form2->isVisible();
        });
        bool handlerReturned = false;
        QString afterHandler;
        QTimer::singleShot(0, Form2, [&] {
            Generate();
            handlerReturned = true;
            afterHandler = EnabledNow();
        });
        QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); });
        const int result = QCoreApplication::exec();
        QCOMPARE(result, 0);
        QVERIFY(closeAsked);
        QVERIFY(handlerReturned);
        QVERIFY(shownAfterClose);
        QVERIFY(Form2->isVisible());
        QCOMPARE(afterHandler, AfterGeneration);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(palette, 3, 3)));
        QVERIFY(
            QDir(folder_->path()).entryList(QDir::Files).filter(QStringLiteral(".bmp")).isEmpty());
    }

    // --- A palette named at start-up or dropped on the window ----------------------------------

    void StartUpPaletteLoadsAsOpenPaletteDoes_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("boxText"); // empty: no box
        QTest::addColumn<QString>("proposed");
        QTest::newRow("good palette") << QStringList{"pal0-good.dat"} << ""
                                      << "pal0-good.dat";
        QTest::newRow("several names, the first good")
            << QStringList{"pal0-good.dat", "pal0-other.dat", "pal0-short.dat"} << ""
            << "pal0-good.dat";
        QTest::newRow("several names, the first short")
            << QStringList{"pal0-short.dat", "pal0-good.dat"} << "Invalid Palette Size"
            << "pal0-short.dat";
        QTest::newRow("no such file") << QStringList{"pal0-missing.dat"} << "Cannot Open Palette"
                                      << "pal0-missing.dat";
    }

    void StartUpPaletteLoadsAsOpenPaletteDoes() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, boxText);
        QFETCH(QString, proposed);
        WriteNamedPalettes();
        std::vector<std::string> names;
        for (const QString& name : arguments)
            names.push_back(QFile::encodeName(PathOf(name)).toStdString());
        // A box is answered only where one is due: a waiting answer would take a later test's.
        QString whileShown;
        auto box = boxText.isEmpty() ? std::make_shared<MessageBoxSeen>()
                                     : AnswerMessageBox([&] { whileShown = EnabledNow(); });
        OpenStartUpPalette(names);
        if (box->shown)
            QCOMPARE(whileShown, WhileLoading);
        CompareLoad(*box, boxText, proposed);
    }

    void StartingWithoutANameLoadsNothing() {
        OpenStartUpPalette({});
        QCOMPARE(EnabledNow(), AfterStartUp);
        QVERIFY(!Form2->Image1->Bitmap().has_value());
        QCOMPARE(ProposedByOpen(), QString());
    }

    void DroppedPaletteLoadsAsOpenPaletteDoes_data() {
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("boxText");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("good palette") << QStringList{"pal0-good.dat"} << ""
                                      << "pal0-good.dat";
        QTest::newRow("several files, the first good")
            << QStringList{"pal0-good.dat", "pal0-short.dat"} << ""
            << "pal0-good.dat";
        QTest::newRow("an address, then a good file")
            << QStringList{"https://example.invalid/pal0-other.dat", "pal0-good.dat"} << ""
            << "pal0-good.dat";
        QTest::newRow("short palette") << QStringList{"pal0-short.dat"} << "Invalid Palette Size"
                                       << "pal0-short.dat";
    }

    void DroppedPaletteLoadsAsOpenPaletteDoes() {
        QFETCH(QStringList, dropped);
        QFETCH(QString, boxText);
        QFETCH(QString, proposed);
        WriteNamedPalettes();
        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls << UrlOf(name);
        auto box = boxText.isEmpty() ? std::make_shared<MessageBoxSeen>() : AnswerMessageBox();
        QVERIFY(Drop(urls));
        // The load comes from the event loop once the drop is over.
        if (boxText.isEmpty())
            QTRY_COMPARE(EnabledNow(), AfterLoad);
        else
            QTRY_VERIFY(box->shown);
        QVERIFY(Reactivate(Form2));
        CompareLoad(*box, boxText, proposed);
    }

    void DropOfAddressesOnlyIsRefused() {
        QVERIFY(!Drop({QUrl(QStringLiteral("https://example.invalid/pal0-good.dat"))}));
        QVERIFY(!Drop({}));
        QCOMPARE(EnabledNow(), AfterStartUp);
        QCOMPARE(ProposedByOpen(), QString());
    }

    void DropWhileGeneratingIsRefused() {
        WriteNamedPalettes();
        QVERIFY(Load(TestPalette(1), QStringLiteral("first")));
        bool tookDrop = true;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 5000)
                tookDrop = Drop({UrlOf(QStringLiteral("pal0-other.dat"))});
        });
        Generate();
        QVERIFY(!tookDrop);
        // Anything the drop had set off would come from the event loop before a call queued now.
        bool queuedCallRan = false;
        QTimer::singleShot(0, Form2, [&] { queuedCallRan = true; });
        QTRY_VERIFY(queuedCallRan);
        QCOMPARE(EnabledNow(), AfterGeneration);
        QCOMPARE(Palette, TestPalette(1));
        QCOMPARE(Form2->Image1->Picture(), PictureOf(EngineImage(TestPalette(1), 3, 3)));
        QCOMPARE(ProposedByOpen(), QStringLiteral("pal0-first.dat"));
    }

    // --- The typical run, step by step -------------------------------------------------------

    void EnabledStatesThroughATypicalRun() {
        QCOMPARE(EnabledNow(), AfterStartUp);

        auto cancelled = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QVERIFY(cancelled->shown);
        QCOMPARE(EnabledNow(), AfterStartUp);

        QString whileShown;
        auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
        QVERIFY(Open(PathOf(QStringLiteral("pal0-none.dat")))->shown);
        QVERIFY(box->shown);
        QCOMPARE(whileShown, WhileLoading);
        QCOMPARE(EnabledNow(), AfterFailedLoad);

        QVERIFY(Load(TestPalette()));
        QCOMPARE(EnabledNow(), AfterLoad);

        QString during;
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 5000)
                during = EnabledNow();
        });
        Generate();
        QCOMPARE(during, WhileGenerating);
        QCOMPARE(EnabledNow(), AfterGeneration);

        QVERIFY(SaveAs(PathOf(QStringLiteral("run")))->shown);
        QCOMPARE(EnabledNow(), AfterGeneration);

        auto cancelledSave = AnswerFileDialog(std::nullopt);
        Click(Form2->Button3);
        QVERIFY(cancelledSave->shown);
        QCOMPARE(EnabledNow(), AfterGeneration);

        auto failedSave = AnswerMessageBox();
        QVERIFY(SaveAs(PathOf(QStringLiteral("gone/run")))->shown);
        QVERIFY(failedSave->shown);
        QCOMPARE(EnabledNow(), AfterGeneration);

        auto failedLoad = AnswerMessageBox();
        QVERIFY(Open(PathOf(QStringLiteral("pal0-none.dat")))->shown);
        QVERIFY(failedLoad->shown);
        QCOMPARE(EnabledNow(), AfterFailedLoad);

        QVERIFY(Load(TestPalette(3), QStringLiteral("three")));
        QCOMPARE(EnabledNow(), AfterLoad);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
    }
};

int main(int argc, char** argv) {
    WindowTest tests;
    return RunTests(tests, argc, argv);
}

#include "window_test.moc"
