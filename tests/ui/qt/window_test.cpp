// The Qt window driven as a person would: clicks, keys, the real file dialogs and message boxes,
// and what the screen shows. What the window does in each flow is the session's, tested once
// without a toolkit in tests/ui/common; here, what Qt makes of it.

#include "image_files/bitmap_file.h"
#include "shading_samples.h"
#include "tables/shade_table.h"
#include "temp_folder.h"
#include "text_round_trip.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "wad_file.h"
#include "window_driver.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>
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
using kestrova::MakeColor;
using kestrova::ShadingImage;
using kestrova::White;
using kestrova::testing_support::EngineImage;
using kestrova::testing_support::Filled;
using kestrova::testing_support::FirstDifference;
using kestrova::testing_support::TestPalette;
using namespace kestrova::window_testing;

namespace {

// Which of Open Palette, Generate, Save As and the two boxes take input, as text for messages.
QString EnabledNow() {
    // Five states in one text let a single comparison check them together and print which one
    // differs. A modal box blocks input without changing isEnabled, so this can also be read while
    // a box is up.
    const auto flag = [](const QWidget* widget) { return widget->isEnabled() ? "on" : "off"; };
    return QStringLiteral("open %1, generate %2, save %3, dark %4, light %5")
        .arg(flag(Form2->Button1), flag(Form2->Button2), flag(Form2->Button3),
             flag(Form2->SpinEdit1), flag(Form2->SpinEdit2));
}

// Generate waits for a palette and Save As for a generated image; the boxes can be set before
// either.
const QString AfterStartUp = QStringLiteral("open on, generate off, save off, dark on, light on");
// Loading holds the three buttons but leaves the two boxes usable.
const QString WhileLoading = QStringLiteral("open off, generate off, save off, dark on, light on");
const QString AfterLoad = QStringLiteral("open on, generate on, save off, dark on, light on");
// A load that fails as the first one leaves no palette, so Generate stays off. Defined below
// AfterStartUp because globals of one source file are initialised in their order here.
const QString AfterFailedLoad = AfterStartUp;
// The boxes go off too, unlike during a load, so the calibrations cannot be changed while the
// image is being made.
const QString WhileGenerating =
    QStringLiteral("open off, generate off, save off, dark off, light off");
const QString AfterGeneration = QStringLiteral("open on, generate on, save on, dark on, light on");

// The control has the keyboard focus, itself or through the edit field inside it.
bool HasFocus(const QWidget* control) {
    // Null when no window of the program is active, which then counts as no focus.
    const QWidget* focus = QApplication::focusWidget();
    return focus && (focus == control || focus->parentWidget() == control);
}

// The test helpers take a std::string path, so the name is converted to the bytes the file system
// uses.
std::string LocalName(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

void WritePalette(const QString& path, const kestrova::Palette& palette) {
    kestrova::testing_support::WriteBytes(LocalName(path),
                                          kestrova::testing_support::PaletteFileBytes(palette));
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    // A file that cannot be opened gives an empty array, so a comparison with the expected bytes
    // fails in the test itself.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray BitmapOf(const ShadingImage& image) {
    const BitmapBytes bytes = EncodeBitmap(image);
    // QByteArray copies the bytes here, so the result outlives the local buffer.
    return QByteArray(reinterpret_cast<const char*>(bytes.data()),
                      static_cast<qsizetype>(bytes.size()));
}

// Where two images first differ; empty when they are the same.
QString Difference(const ShadingImage& actual, const ShadingImage& expected) {
    // Used as a comparison with an empty QString, so that a failing test prints the place of the
    // first difference.
    return QString::fromStdString(FirstDifference(actual, expected));
}

// The image as drawn, none before the first load.
const ShadingImage& Drawn() {
    // Static because the function returns a reference, which must stay valid after the call. The
    // other reference is to the session's own image.
    static const ShadingImage none = Filled(0);
    return Form2->Session.Image() ? *Form2->Session.Image() : none;
}

// Counts the paintings of the widgets it watches.
class PaintCounter : public QObject {
  public:
    // Works as an event filter: each watched widget passes its events through here first. Start it
    // after the set-up whose paintings are not to be counted.
    explicit PaintCounter(std::initializer_list<QWidget*> widgets) {
        for (QWidget* widget : widgets)
            widget->installEventFilter(this);
    }
    int count = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++count;
        // False lets the event go on to the widget; true would swallow it and nothing would be
        // painted.
        return false;
    }
};

} // namespace

// Qt Test runs the private slots as tests, with init before and cleanup after each one and each
// data row, so every test starts with a new window and an empty folder. A slot ending in _data
// supplies the rows of the slot it is named after. The helpers above the slots are not run by
// themselves.
class WindowTest : public QObject {
    Q_OBJECT

  private:
    // Made in init and removed in cleanup, after the window has been deleted.
    std::unique_ptr<QTemporaryDir> folder_;

    // The name must be relative to the folder; filePath gives an empty string for an absolute one.
    QString PathOf(const QString& name) const { return folder_->filePath(name); }

    // Open Palette with a name typed into the dialog.
    std::shared_ptr<FileDialogSeen> Open(const QString& name) {
        // The answer is set up before the click, because the dialog's event loop runs inside the
        // click. When Click returns, the dialog has been answered and closed.
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button1);
        // A window that does not become active again is reported as a dialog not shown, so callers
        // have one flag to check.
        if (!Reactivate(Form2))
            seen->shown = false;
        return seen;
    }

    // Writes the palette as pal0-<name>.dat and opens it.
    bool Load(const kestrova::Palette& palette, const QString& name = QStringLiteral("test")) {
        // The default name gives pal0-test.dat, which matches the first filter of the dialog.
        const QString path = PathOf(QStringLiteral("pal0-%1.dat").arg(name));
        WritePalette(path, palette);
        // Success is read from the window: Generate is enabled once a palette is loaded.
        return Open(path)->shown && Form2->Button2->isEnabled();
    }

    // Returns when the generation has ended, since the button's handler runs inside the click.
    // Tests can therefore compare the image and the controls on the next line.
    void Generate() { Click(Form2->Button2); }

    // Works as Open does, with the answer waiting before the click. The name may come without an
    // extension: shades is written as shades.bmp under the first type.
    std::shared_ptr<FileDialogSeen> SaveAs(const QString& name) {
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button3);
        if (!Reactivate(Form2))
            seen->shown = false;
        return seen;
    }

    // Puts text into a box as a person can: selects everything in it and pastes.
    static void PutText(TSpinEdit* box, const QString& text) {
        // The text is typed key by key. Delete empties the box first, because an empty text sends
        // no keys and would otherwise leave the selected old value in place.
        box->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(box, Qt::Key_Delete);
        QTest::keyClicks(box, text);
    }

    // This is what the screen shows, while Drawn reads the image in memory. The screen follows a
    // little later, so comparisons with it are retried.
    static ShadingImage ScreenImage() { return ScreenPixels(Form2->Image1); }

    // A name of the folder's files as a path, anything with a scheme as an address as it is.
    QUrl UrlOf(const QString& name) const {
        return name.contains(QLatin1Char(':')) ? QUrl(name) : QUrl::fromLocalFile(PathOf(name));
    }

    // What a file manager sends while files are dragged over the image area and let go there;
    // true when the window took the drop.
    static bool Drop(const QList<QUrl>& urls) {
        // Lives for this call only, while the load comes later from the event loop, so the window
        // has to take the addresses while it handles the drop.
        QMimeData data;
        data.setUrls(urls);
        // In Form2's coordinates, since the events are sent to Form2: with Image1 at (95, 8) and
        // 256 x 64 in size, this is (222, 39).
        const QPoint at = Form2->Image1->geometry().center();
        const Qt::DropActions actions = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form2, &enter);
        // A refusal ends the sequence, as in a real drag, where no drop follows on a target that
        // did not accept.
        if (!enter.isAccepted())
            return false;
        QDragMoveEvent move(at, actions, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Form2, &move);
        if (!move.isAccepted())
            return false;
        // No button is held any more: letting it go is what makes the drop.
        QDropEvent drop(at, actions, &data, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(Form2, &drop);
        return drop.isAccepted();
    }

    // The name the next Open Palette proposes; its dialog is cancelled.
    static QString ProposedByOpen() {
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        // An empty proposal is a valid answer, so a dialog that did not come gets a text of its
        // own.
        return seen->shown ? seen->proposedName : QStringLiteral("(no dialog)");
    }

  private slots:
    void init() {
        // A new folder for each run keeps files of one test out of the next one's dialogs and
        // completion lists.
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(OpenMainWindow());
    }

    void cleanup() {
        // The window goes before the folder it worked with. The check comes last, since a failing
        // QVERIFY2 returns at once and would skip the clean-up.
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
        // No picture yet: the image area shows the window's background.
        QVERIFY(Form2->Image1->Picture().isNull());
        // The background is taken from the window's palette, so the test holds under any colour
        // scheme.
        const QColor background = Form2->palette().color(QPalette::Window);
        const auto backgroundColour = MakeColor(static_cast<std::uint8_t>(background.red()),
                                                static_cast<std::uint8_t>(background.green()),
                                                static_cast<std::uint8_t>(background.blue()));
        // QTRY_COMPARE handles events and compares again until it matches or its time is up; the
        // window may be exposed before its content is on the screen.
        QTRY_COMPARE(Difference(ScreenImage(), Filled(backgroundColour)), QString());
        // Open Palette has the focus at the start, so the keyboard alone can begin the work.
        QCOMPARE(QApplication::focusWidget(), Form2->Button1);
    }

    void WindowHasItsCaptionFrameAndPlace() {
        // The window has this size and place without any test having moved it; the next checks
        // compare the widget's own idea of both.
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
        // The window can be minimised and closed but has no maximise button, although its frame
        // can be dragged to another size.
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        // A sizeable frame: nothing holds the size.
        QCOMPARE(Form2->minimumSize(), QSize(0, 0));
        QCOMPARE(Form2->maximumSize(), QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        QVERIFY(Form2->parentWidget() == nullptr);
        QCOMPARE(Form2->backgroundRole(), QPalette::Window);
        QCOMPARE(Application->MainForm(), Form2);
    }

    // The rows name the controls instead of pointing to them, because Qt Test builds the table
    // before init has created the window.
    void ControlsSitWhereDesigned_data() {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QRect>("geometry");
        // Positions are fixed one by one. SpinEdit1 covers rows 39 to 60 and Button2 begins at row
        // 60, so neighbours can share a row.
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
        // value gives null for a name missing from the map, so a misspelt row fails here instead
        // of crashing below.
        QVERIFY(widget);
        QCOMPARE(widget->geometry(), geometry);
        QVERIFY(widget->isVisible());
    }

    void ControlsHaveTheirCaptionsAndSettings() {
        QCOMPARE(Form2->Button1->text(), QStringLiteral("Open Palette"));
        QCOMPARE(Form2->Button2->text(), QStringLiteral("Generate"));
        QCOMPARE(Form2->Button3->text(), QStringLiteral("Save As"));
        for (QPushButton* button : {Form2->Button1, Form2->Button2, Form2->Button3}) {
            // With neither default nor autoDefault set, Enter elsewhere in the window presses none
            // of the buttons.
            QVERIFY(!button->isDefault());
            QVERIFY(!button->autoDefault());
            QVERIFY(button->shortcut().isEmpty());
            QVERIFY(!button->text().contains(QLatin1Char('&')));
        }
        // Both boxes have the same range 0 to 5 in steps of 1 and start at 3, the value tests rely
        // on when they expect an image for 3 and 3.
        for (TSpinEdit* box : {Form2->SpinEdit1, Form2->SpinEdit2}) {
            QCOMPARE(box->MinValue(), 0);
            QCOMPARE(box->MaxValue(), 5);
            QCOMPARE(box->Increment(), 1);
            QCOMPARE(box->Value(), 3);
        }
        QCOMPARE(Form2->ProgressBar1->minimum(), 0);
        // 256 x 64 = 16384, one step for each pixel of the image.
        QCOMPARE(Form2->ProgressBar1->maximum(), 16384);
        QVERIFY(!Form2->ProgressBar1->isTextVisible());
        QVERIFY(Form2->Image1->Picture().isNull());
    }

    void FontIsTahomaOrTheSystemSansSerifAt8Points() {
        const QFontInfo font(Form2->font());
        // The expected family depends on the machine: Tahoma where it is installed, otherwise what
        // the system's general font resolves to.
        const bool tahoma = QFontDatabase::families().contains(QStringLiteral("Tahoma"));
        const QString expected =
            tahoma ? QStringLiteral("Tahoma")
                   : QFontInfo(QFontDatabase::systemFont(QFontDatabase::GeneralFont)).family();
        // QFontInfo names the font really used and not the one asked for, so both sides are
        // compared after substitution.
        QCOMPARE(font.family(), expected);
        // 8 points at 96 dots per inch, the window's font height of 11 pixels.
        QCOMPARE(font.pixelSize(), 11);
        // Direct children that are windows of their own are passed over; the check is for the
        // controls inside this window.
        for (QWidget* control : Form2->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!control->isWindow())
                QCOMPARE(QFontInfo(control->font()).pixelSize(), 11);
    }

    void LabelsHoldOneLineOfInformationEach() {
        for (QLabel* label : {Form2->Label1, Form2->Label2}) {
            QVERIFY(!label->text().isEmpty());
            QVERIFY(!label->text().contains(QLatin1Char('\n')));
            QVERIFY(!label->wordWrap());
            // Measured in the label's own font, since the label would cut off text wider than
            // itself without an error.
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(),
                     qPrintable(label->text()));
        }
        QVERIFY(Form2->Label1->text() != Form2->Label2->text());
    }

    void TabGoesThroughTheButtonsThenTheBoxes() {
        // Tab passes over disabled controls, so a palette is loaded and an image generated first
        // to have the three buttons enabled.
        QVERIFY(Load(TestPalette()));
        Generate();
        QCOMPARE(EnabledNow(), AfterGeneration);
        Form2->Button1->setFocus(Qt::TabFocusReason);
        // The last entry is the starting button again, which shows that the chain is closed and
        // holds nothing else.
        const QList<QWidget*> expected{Form2->Button2, Form2->Button3, Form2->SpinEdit1,
                                       Form2->SpinEdit2, Form2->Button1};
        for (QWidget* next : expected) {
            // The key goes to whatever has the focus, which in a box may be the edit field inside
            // it; HasFocus accepts that as well.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QVERIFY(HasFocus(next));
        }
        // The picture and the progress bar cannot take the focus by key or by click.
        QCOMPARE(Form2->ProgressBar1->focusPolicy(), Qt::NoFocus);
        QCOMPARE(Form2->Image1->focusPolicy(), Qt::NoFocus);
    }

    void OnlyTheBoxesHaveToolTips() {
        QCOMPARE(Form2->SpinEdit1->toolTip(), QStringLiteral("Dark Color Difference Calibration"));
        QCOMPARE(Form2->SpinEdit2->toolTip(), QStringLiteral("Light Color Difference Calibration"));
        QCOMPARE(Form2->SpinEdit1->toolTipDuration(), 2500);
        QCOMPARE(Form2->SpinEdit2->toolTipDuration(), 2500);
        // The delay before a tip shows comes from the application's style, so it is read there and
        // not from a box.
        QCOMPARE(QApplication::style()->styleHint(QStyle::SH_ToolTip_WakeUpDelay), 500);
        // The casts give the list one element type; without them the different widget classes
        // could not stand in it together.
        for (QWidget* other :
             {static_cast<QWidget*>(Form2->Button1), static_cast<QWidget*>(Form2->Button2),
              static_cast<QWidget*>(Form2->Button3), static_cast<QWidget*>(Form2->Image1),
              static_cast<QWidget*>(Form2->ProgressBar1), static_cast<QWidget*>(Form2->Label1),
              static_cast<QWidget*>(Form2->Label2), static_cast<QWidget*>(Form2)})
            QVERIFY(other->toolTip().isEmpty());
    }

    // --- Open Palette ------------------------------------------------------------------------

    void OpenDialogOffersPalettesFirst() {
        // No name means Cancel: the dialog is read and dismissed without loading anything.
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        QVERIFY(seen->shown);
        QCOMPARE(seen->title, QStringLiteral("Open Kestrova Palette"));
        QCOMPARE(seen->nameFilters.size(), 3);
        QCOMPARE(seen->nameFilters.at(0), QStringLiteral("Kestrova Palette (pal0-*.dat)"));
        QCOMPARE(seen->nameFilters.at(1),
                 QStringLiteral("Palette Editor Files (*.gpl *.pal *.act *.hex *.txt *.ase *.png "
                                "*.bmp *.lmp *.wad)"));
        // Just the beginning is compared, so a pattern of * passes as well as *.*.
        QVERIFY(seen->nameFilters.at(2).startsWith(QStringLiteral("All Files (*")));
        // The first filter is the selected one as long as no other has been chosen.
        QCOMPARE(seen->selectedNameFilter, seen->nameFilters.at(0));
        QCOMPARE(seen->acceptMode, QFileDialog::AcceptOpen);
        // The chosen file need not exist.
        QCOMPARE(seen->fileMode, QFileDialog::AnyFile);
        QCOMPARE(seen->defaultSuffix, QString());
        QCOMPARE(seen->owner, Form2);
    }

    void OpenDialogProposesTheNameChosenLastAndItsCancelChangesNothing() {
        // Nothing has been opened in this window yet, so the proposal is empty; the cancel must
        // leave the controls as they were.
        QCOMPARE(ProposedByOpen(), QString());
        QCOMPARE(EnabledNow(), AfterStartUp);
        QVERIFY(Load(TestPalette(), QStringLiteral("chosen")));
        // Only the file name is proposed, without its folder, although the whole path had been
        // typed.
        QCOMPARE(ProposedByOpen(), QStringLiteral("pal0-chosen.dat"));
        QCOMPARE(EnabledNow(), AfterLoad);
    }

    void LoadedPaletteTurnsTheImageAreaWhiteOnTheScreen() {
        QVERIFY(Load(TestPalette()));
        QCOMPARE(Form2->Session.Palette(), TestPalette());
        QCOMPARE(Form2->Image1->Picture().size(), QSize(256, 64));
        // White stands for a loaded palette without an image; before the load the same area shows
        // the window's background.
        QTRY_COMPARE(Difference(ScreenImage(), Filled(White)), QString());
    }

    // No box to answer: the watchdog fails the test if one comes.
    void PaletteOfFewColoursLoadsWithANoticeInPlaceOfALabel() {
        const QString path = PathOf(QStringLiteral("sea.gpl"));
        // Three entries leave 256 - 3 = 253, the number in the notice.
        const std::string greys = "GIMP Palette\n0 0 0\n1 1 1\n2 2 2\n";
        kestrova::testing_support::WriteBytes(
            LocalName(path), std::vector<std::uint8_t>(greys.begin(), greys.end()));
        QVERIFY(Open(path)->shown);
        // A short palette counts as a full success: Generate is on, just as after a complete one.
        QCOMPARE(EnabledNow(), AfterLoad);
        const QString notice = QStringLiteral("3 colours; the remaining 253 are black");
        QCOMPARE(Form2->Label2->text(), notice);
        // The longest such notice fits the label on one line.
        const QString longest = QStringLiteral("100 colours; the remaining 156 are black");
        // Both numbers have three digits here, 100 + 156 = 256, so this is wider than the notice
        // shown above.
        QVERIFY2(Form2->Label2->fontMetrics().horizontalAdvance(longest) <= Form2->Label2->width(),
                 qPrintable(longest));
        // A complete palette must bring the label's usual text back, or the notice would describe
        // the wrong file.
        QVERIFY(Load(TestPalette()));
        QCOMPARE(Form2->Label2->text(), QStringLiteral("Shades of every colour of a palette"));
    }

    // A WAD of Doom's 14 palettes: the first shows, and the notice says so.
    void WadOpensItsFirstPaletteWithANoticeOfHowMany() {
        const QString path = PathOf(QStringLiteral("doom.wad"));
        std::vector<kestrova::Palette> palettes;
        // Each seed gives its own palette, so the comparison with seed 1 below shows that the
        // first one was taken.
        for (unsigned seed = 1; seed <= 14; ++seed)
            palettes.push_back(TestPalette(seed));
        kestrova::testing_support::WriteBytes(LocalName(path),
                                              kestrova::testing_support::WadOf(palettes));
        QVERIFY(Open(path)->shown);
        QCOMPARE(EnabledNow(), AfterLoad);
        QCOMPARE(Form2->Session.Palette(), TestPalette(1));
        const QString notice = QStringLiteral("palette 1 of 14 in the file");
        QCOMPARE(Form2->Label2->text(), notice);
        QVERIFY2(Form2->Label2->fontMetrics().horizontalAdvance(notice) <= Form2->Label2->width(),
                 qPrintable(notice));
        // As with the short palette, the next plain file must take the notice away.
        QVERIFY(Load(TestPalette()));
        QCOMPARE(Form2->Label2->text(), QStringLiteral("Shades of every colour of a palette"));
    }

    void FailedLoadShowsTheErrorBoxOwnedByTheWindow() {
        QString whileShown;
        // Set up before Open, since the box comes up inside Open's click. Two polls then run side
        // by side: this one ignores the file dialog, and the other is finished by the time the box
        // shows.
        auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
        QVERIFY(Open(PathOf(QStringLiteral("pal0-missing.dat")))->shown);
        QVERIFY(box->shown);
        // The box carries the application's title and not the window's caption.
        QCOMPARE(box->title, Application->Title());
        QCOMPARE(box->text, QStringLiteral("Cannot Open Palette"));
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box->owner, Form2);
        // The box comes while the load still holds the buttons.
        QCOMPARE(whileShown, WhileLoading);
        QCOMPARE(EnabledNow(), AfterFailedLoad);
    }

    // --- Generate ----------------------------------------------------------------------------

    void GenerationDrawsTheEngineImageOnScreen() {
        const kestrova::Palette palette = TestPalette();
        QVERIFY(Load(palette));
        QString during;
        // The progress bar is used as a probe: its signal comes while the generation runs, and
        // 8192 is half of 16384. If that value were not reported, during would stay empty and the
        // comparison below would fail.
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 8192)
                during = EnabledNow();
        });
        Generate();
        QCOMPARE(during, WhileGenerating);
        QCOMPARE(EnabledNow(), AfterGeneration);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
        // The expected image is compared in steps: with a second computation that goes through
        // text, then with the image in memory, then with the screen. The step that fails tells
        // which part is wrong.
        const ShadingImage expected = EngineImage(palette, 3, 3);
        ShadingImage throughText;
        kestrova::reference::GenerateShadingThroughText(palette, 3, 3, throughText);
        QCOMPARE(Difference(expected, throughText), QString());
        QCOMPARE(Difference(Drawn(), expected), QString());
        QTRY_COMPARE(Difference(ScreenImage(), expected), QString());
        // The documented column: entry 200, 100, 50 with both calibrations 3.
        const ShadingImage screen = ScreenImage();
        // Each row away from row 32 changes the channels by 3. Row 0 is 32 rows up: 200 - 96 =
        // 104, 100 - 96 = 4, and 50 - 96 stops at 0.
        QCOMPARE(screen.Pixel(0, 0), MakeColor(104, 4, 0));
        QCOMPARE(screen.Pixel(0, 31), MakeColor(197, 97, 47));
        QCOMPARE(screen.Pixel(0, 32), MakeColor(200, 100, 50));
        QCOMPARE(screen.Pixel(0, 33), MakeColor(203, 103, 53));
        // 31 rows down add 93: 200 + 93 stops at 255, and the others become 193 and 143.
        QCOMPARE(screen.Pixel(0, 63), MakeColor(255, 193, 143));
    }

    // shown is the text the box must have when the generation starts; dark and light are the
    // calibrations the image must be made with. Each row changes one box, so the other stays at 3.
    void CalibrationTextIsBroughtWithinLimitsAndGeneratesWithItsValue_data() {
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("buttonTakesFocus");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("dark");
        QTest::addColumn<int>("light");
        QTest::newRow("nine shows five") << "SpinEdit1"
                                         << "9" << true << "5" << 5 << 3;
        // An empty box stays empty and is not filled with a 0, yet the generation counts it as 0.
        QTest::newRow("empty generates with zero") << "SpinEdit2"
                                                   << "" << true << "" << 3 << 0;
        // These two rows leave the range at either end: -4 becomes 0 and 12 becomes 5.
        QTest::newRow("dark below, without the focus") << "SpinEdit1"
                                                       << "-4" << false << "0" << 0 << 3;
        QTest::newRow("light above, without the focus") << "SpinEdit2"
                                                        << "12" << false << "5" << 3 << 5;
    }

    // With another window active, clicking Generate takes no focus from the box: nothing but
    // Generate itself brings the box within its limits.
    void CalibrationTextIsBroughtWithinLimitsAndGeneratesWithItsValue() {
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(bool, buttonTakesFocus);
        QFETCH(QString, shown);
        QFETCH(int, dark);
        QFETCH(int, light);
        TSpinEdit* typedInto = box == "SpinEdit1" ? Form2->SpinEdit1 : Form2->SpinEdit2;
        QVERIFY(Load(TestPalette()));
        PutText(typedInto, typed);
        // The typed text must still be there unchanged, or the later check would not show that
        // Generate corrected it.
        QCOMPARE(typedInto->text(), typed);
        // Declared outside the branch so that it stays open and active through the click on
        // Generate.
        QWidget other;
        if (!buttonTakesFocus) {
            // Clear of the main window, which reaches from (229, 210) to about (585, 334), so it
            // covers none of it.
            other.setGeometry(700, 600, 200, 100);
            other.show();
            QVERIFY(QTest::qWaitForWindowExposed(&other));
            other.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&other));
            // Losing the window is not leaving the box.
            QCOMPARE(typedInto->text(), typed);
            // The box, or the field it hands its focus to, is still the one that would get the
            // keys when the window becomes active again.
            QCOMPARE(Form2->focusWidget(),
                     typedInto->focusProxy() ? typedInto->focusProxy() : typedInto);
        }
        QString shownAtStart;
        // Value 1 is the first step of the bar, so the text read here shows that the box was
        // corrected before the generation got going and not at its end.
        connect(Form2->ProgressBar1, &QProgressBar::valueChanged, Form2, [&](int value) {
            if (value == 1)
                shownAtStart = typedInto->text();
        });
        Generate();
        // Proves that the click really left the other window active, which is what this row is
        // about.
        if (!buttonTakesFocus)
            QCOMPARE(QApplication::activeWindow(), &other);
        QCOMPARE(shownAtStart, shown);
        QCOMPARE(typedInto->text(), shown);
        // The text alone could be right while the old value was used, so the image is compared as
        // well.
        QCOMPARE(Difference(Drawn(), EngineImage(TestPalette(), dark, light)), QString());
    }

    // A person types the start of a name, the list of matching names shows, they type the rest
    // and press Enter: the dialog closes, and their next click on the window counts.
    void FirstClickCountsAfterEnterClosedTheDialogOverItsCompletionList() {
        // Two files that share the beginning pal0-ter, so the completion list has something to
        // offer after that part is typed.
        for (const QString& name : {QStringLiteral("terrain"), QStringLiteral("terrace")})
            WritePalette(PathOf(QStringLiteral("pal0-%1.dat").arg(name)), TestPalette(1));
        auto listShown = std::make_shared<bool>(false);
        // Queued before the click and run inside the dialog's event loop. AnswerFileDialog would
        // not do here, because it closes the completion list before it presses Enter.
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
            // Typing starts once the name box has the focus; if that takes more than 10 seconds,
            // the dialog is asked to become active.
            if (!QTest::qWaitFor([edit] { return edit->hasFocus(); }, 10000))
                dialog->activateWindow();
            QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(edit, PathOf(QStringLiteral("pal0-ter")));
            QWidget* list = edit->completer()->popup();
            *listShown = QTest::qWaitFor([list] { return list->isVisible(); }, 10000);
            // An open list receives the keys in place of the box, so the rest of the name is sent
            // to the list: ter and rain.dat make pal0-terrain.dat.
            QTest::keyClicks(list, QStringLiteral("rain.dat"));
            QTest::keyClick(list, Qt::Key_Return);
            // If Enter did not close the dialog, it is dismissed here; otherwise Click below would
            // not return.
            if (dialog->isVisible())
                dialog->reject();
        });
        Click(Form2->Button1);
        // Without this the test would pass on a run in which the list did not come up, and show
        // nothing.
        QVERIFY(*listShown);
        QTRY_VERIFY(Form2->Button2->isEnabled());
        // A popup left open takes the next click for itself, only to close.
        QCOMPARE(QApplication::activePopupWidget(), nullptr);

        Generate();
        // The bar at its full count shows that this one click started a generation.
        QCOMPARE(Form2->ProgressBar1->value(), kestrova::GenerationTickCount);
    }

    void GenerationKeepsTheWindowAliveAndPaintsOnlyPerFrame() {
        QVERIFY(Load(TestPalette()));
        // Created after the load, so the paintings caused by the load's own picture are mostly
        // past.
        PaintCounter paints{Form2->Image1, Form2->ProgressBar1};
        // -1 means that the timer did not run at all; 16384 would mean that it ran after the end.
        int timerRanAt = -1;
        // A timer of 0 ms fires as soon as events are handled, so the bar's value at that moment
        // tells when the window first looked at its events.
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
        // At 60 Hz a frame is 1000 / 60 = 16 ms. A generation of 320 ms then has 20 frames, and 2
        // x (20 + 3) = 46 paintings are allowed. The rate counts as at least 24, and the divisor
        // is kept at 1 or more so that a very high rate does not divide by zero.
        const qint64 allowed = 2 * (elapsed / std::max(frameMs, 1) + 3);
        QVERIFY2(
            paints.count <= allowed,
            qPrintable(QStringLiteral("%1 paintings in %2 ms").arg(paints.count).arg(elapsed)));
        // Skipping paintings must not lose the last one: the screen has to arrive at the finished
        // image.
        QTRY_COMPARE(Difference(ScreenImage(), Drawn()), QString());
    }

    // --- Save As -----------------------------------------------------------------------------

    void SaveDialogHasTheBitmapFilterAndAsksNothing() {
        QVERIFY(Load(TestPalette()));
        Generate();
        // The name has no extension, so the record shows the dialog before any type has been
        // chosen.
        auto seen = SaveAs(PathOf(QStringLiteral("first")));
        QVERIFY(seen->shown);
        // No title of its own: the platform's own for a save dialog.
        QCOMPARE(seen->title, QStringLiteral("Save As"));
        QCOMPARE(seen->nameFilters,
                 (QStringList{QStringLiteral("Windows Bitmap (*.bmp)"),
                              QStringLiteral("PNG Image (*.png)"),
                              QStringLiteral("Palette Index Table, 8-bit PNG (*.png)")}));
        QCOMPARE(seen->selectedNameFilter, QStringLiteral("Windows Bitmap (*.bmp)"));
        QCOMPARE(seen->acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(seen->fileMode, QFileDialog::AnyFile);
        // The dialog is told not to ask before it replaces a file.
        QVERIFY(!seen->confirmsOverwrite);
        // The dialog adds no extension of its own; the tests below show that the saved file gets
        // one all the same.
        QCOMPARE(seen->defaultSuffix, QString());
        QCOMPARE(seen->owner, Form2);
    }

    void SavedFileIsTheEngineImageAndItsNameIsProposedNext() {
        // Another palette and two different calibrations, 1 and 4: a mix-up of dark and light, or
        // a use of the starting values, would change the image.
        const kestrova::Palette palette = TestPalette(7);
        QVERIFY(Load(palette));
        PutText(Form2->SpinEdit1, QStringLiteral("1"));
        PutText(Form2->SpinEdit2, QStringLiteral("4"));
        Generate();
        QVERIFY(SaveAs(PathOf(QStringLiteral("shades")))->shown);
        // Typed as shades and written as shades.bmp.
        const QByteArray saved = FileBytes(PathOf(QStringLiteral("shades.bmp")));
        // Compared byte for byte with the encoder's output, which covers the header as well as the
        // pixels.
        QCOMPARE(saved, BitmapOf(EngineImage(palette, 1, 4)));
        QImage read;
        // Qt's own reader must accept the file too, so the encoder is not checked just against
        // itself.
        QVERIFY(read.loadFromData(saved, "BMP"));
        QCOMPARE(read.size(), QSize(256, 64));
        auto next = AnswerFileDialog(std::nullopt);
        Click(Form2->Button3);
        QVERIFY(next->shown);
        // The name comes back as it was typed, without the extension that was added.
        QCOMPARE(next->proposedName, QStringLiteral("shades"));
        QCOMPARE(EnabledNow(), AfterGeneration);
    }

    void TypeChosenInTheDialogIsWrittenAndProposedNext_data() {
        QTest::addColumn<QString>("type");
        // Both types end in .png, so the extension cannot tell them apart; indexed says which kind
        // of file is expected.
        QTest::addColumn<bool>("indexed");
        QTest::newRow("png") << QStringLiteral("PNG Image (*.png)") << false;
        QTest::newRow("index_table")
            << QStringLiteral("Palette Index Table, 8-bit PNG (*.png)") << true;
    }

    // The type picked in the dialog's list reaches the file: the image's colours, or the table's
    // indices with the palette as their colours.
    void TypeChosenInTheDialogIsWrittenAndProposedNext() {
        QFETCH(QString, type);
        QFETCH(bool, indexed);
        const kestrova::Palette palette = TestPalette(7);
        QVERIFY(Load(palette));
        Generate();
        // SaveAs takes no type, so the dialog is answered here directly, in the same order: answer
        // first, then the click.
        auto seen = AnswerFileDialog(PathOf(QStringLiteral("shades")), type);
        Click(Form2->Button3);
        QVERIFY(Reactivate(Form2));
        QVERIFY(seen->shown);
        QImage read;
        QVERIFY(read.load(PathOf(QStringLiteral("shades.png")), "PNG"));
        QCOMPARE(read.size(), QSize(256, 64));
        // An 8-bit table must be read back as an indexed image and the other type must not, so one
        // comparison covers both rows.
        QCOMPARE(read.format() == QImage::Format_Indexed8, indexed);
        // The boxes have not been touched, so both calibrations are 3.
        const ShadingImage expected = EngineImage(palette, 3, 3);
        const kestrova::ShadeTable table =
            kestrova::MakeShadeTable(expected, palette, kestrova::TableOptions{});
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 256; ++x) {
                // pixel gives the colour in either format; for an indexed image it is looked up in
                // the file's own colour table.
                const QRgb pixel = read.pixel(x, y);
                const kestrova::ColorValue shown =
                    MakeColor(static_cast<std::uint8_t>(qRed(pixel)),
                              static_cast<std::uint8_t>(qGreen(pixel)),
                              static_cast<std::uint8_t>(qBlue(pixel)));
                // For the plain PNG the colours are the whole content, so the index checks are
                // passed over.
                if (!indexed) {
                    QCOMPARE(shown, expected.Pixel(x, y));
                    continue;
                }
                const int index = read.pixelIndex(x, y);
                // The table is stored row by row, 256 entries each: pixel (5, 2) is entry 2 x 256
                // + 5 = 517.
                QCOMPARE(index, int{table[static_cast<std::size_t>(y) * 256 + x]});
                // An index means nothing without the right colours, so the file's colour table
                // must agree with the palette.
                QCOMPARE(shown, palette[static_cast<std::size_t>(index)]);
            }
        auto next = AnswerFileDialog(std::nullopt);
        Click(Form2->Button3);
        QVERIFY(Reactivate(Form2));
        QVERIFY(next->shown);
        QCOMPARE(next->proposedName, QStringLiteral("shades"));
        // The chosen type is kept for the next dialog along with the name.
        QCOMPARE(next->selectedNameFilter, type);
    }

    void FailingSaveShowsTheDefaultErrorDisplay() {
        QVERIFY(Load(TestPalette()));
        Generate();
        // The folder does not exist, so creating the file must fail.
        const QString name = PathOf(QStringLiteral("no-such-folder/shades"));
        QString whileShown;
        // As with the failed load, the answer has to wait before the click, since SaveAs returns
        // only after the box has been closed.
        auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
        QVERIFY(SaveAs(name)->shown);
        QVERIFY(box->shown);
        QCOMPARE(box->title, Application->Title());
        const QString expected = QStringLiteral("Cannot create file \"%1.bmp\". No such file or "
                                                "directory.")
                                     .arg(QDir::toNativeSeparators(name));
        // The message names the full path with the extension added, in the way the platform writes
        // paths.
        QCOMPARE(box->text, expected);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box->owner, Form2);
        // Here the controls are already back while the box shows, in contrast to a failed load,
        // whose box comes with the buttons still off.
        QCOMPARE(whileShown, AfterGeneration);
        QCOMPARE(EnabledNow(), AfterGeneration);
        // A failed save leaves no file behind.
        QVERIFY(!QFile::exists(name + QStringLiteral(".bmp")));
        // The user can try again.
        QVERIFY(SaveAs(PathOf(QStringLiteral("shades")))->shown);
        QVERIFY(QFile::exists(PathOf(QStringLiteral("shades.bmp"))));
    }

    // --- Closing -----------------------------------------------------------------------------

    void ClosingWhenIdleEndsTheMessageLoop() {
        // Closes the native window, as a click on its close button does. It is queued because the
        // message loop has to be running first.
        QTimer::singleShot(0, Form2, [] { Form2->windowHandle()->close(); });
        // If closing does not end the loop, this does after 20 seconds with code 2, so the
        // comparison fails and the test does not hang.
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(2); });
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    void ClosingDuringAGenerationLetsTheImageFinishThenEnds() {
        const kestrova::Palette palette = TestPalette();
        QVERIFY(Load(palette));
        bool closeAsked = false;
        bool shownAfterClose = false;
        // Both steps are taken from inside the running generation: the close is asked for at 1000,
        // and one step later the window must still be visible.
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
        // The generation is started from the message loop, as with a real click, so that the close
        // has a loop to end.
        QTimer::singleShot(0, Form2, [&] {
            Generate();
            handlerReturned = true;
            afterHandler = EnabledNow();
        });
        // Longer than in the idle case, since a whole generation has to finish first.
        QTimer::singleShot(30000, qApp, [] { QCoreApplication::exit(2); });
        const int result = QCoreApplication::exec();
        QCOMPARE(result, 0);
        QVERIFY(closeAsked);
        // The click's handler must have returned before the loop ended, with the controls set as
        // after a normal generation.
        QVERIFY(handlerReturned);
        QVERIFY(shownAfterClose);
        QVERIFY(Form2->isVisible());
        QCOMPARE(afterHandler, AfterGeneration);
        QCOMPARE(Form2->ProgressBar1->value(), 16384);
        // The close may not shorten the work: the image must be the complete one.
        QCOMPARE(Difference(Drawn(), EngineImage(palette, 3, 3)), QString());
        // Closing does not save anything by itself.
        QVERIFY(
            QDir(folder_->path()).entryList(QDir::Files).filter(QStringLiteral(".bmp")).isEmpty());
    }

    // --- A palette dropped on the window -------------------------------------------------------

    void DroppedPaletteLoadsAsOpenPaletteDoes_data() {
        // The last name of each row is the file that is expected to be loaded. An empty boxText
        // means that no message box may come.
        QTest::addColumn<QStringList>("dropped");
        QTest::addColumn<QString>("boxText");
        QTest::newRow("good palette") << QStringList{"pal0-good.dat"} << "";
        // An address that is no local file is passed over and the next entry is used.
        QTest::newRow("an address, then a good file")
            << QStringList{"https://example.invalid/pal0-other.dat", "pal0-good.dat"} << "";
        QTest::newRow("short palette") << QStringList{"pal0-short.dat"} << "Invalid Palette Size";
    }

    void DroppedPaletteLoadsAsOpenPaletteDoes() {
        QFETCH(QStringList, dropped);
        QFETCH(QString, boxText);
        WritePalette(PathOf(QStringLiteral("pal0-good.dat")), TestPalette(1));
        // 1023 bytes, a length the loader refuses; the file exists, so the error is about its size
        // and not about opening it.
        kestrova::testing_support::WriteBytes(LocalName(PathOf(QStringLiteral("pal0-short.dat"))),
                                              std::vector<std::uint8_t>(1023, 1));
        QList<QUrl> urls;
        for (const QString& name : dropped)
            urls << UrlOf(name);
        // Without an expected box the record stays empty and nothing waits for one, so an
        // unexpected box is left to the watchdog, which fails the test.
        auto box = boxText.isEmpty() ? std::make_shared<MessageBoxSeen>() : AnswerMessageBox();
        QVERIFY(Drop(urls));
        // The load comes from the event loop once the drop is over.
        if (boxText.isEmpty())
            QTRY_COMPARE(EnabledNow(), AfterLoad);
        else
            QTRY_VERIFY(box->shown);
        QVERIFY(Reactivate(Form2));
        QCOMPARE(box->shown ? box->text : QString(), boxText);
        // The dropped file is remembered like one chosen in the dialog, also when its load failed,
        // as in the short palette's row.
        QCOMPARE(ProposedByOpen(), QFileInfo(dropped.constLast()).fileName());
    }

    void DropOfAddressesOnlyIsRefused() {
        // The refusal comes while the drag is still over the window or at the drop; in either case
        // Drop gives false. An empty list is refused as well.
        QVERIFY(!Drop({QUrl(QStringLiteral("https://example.invalid/pal0-good.dat"))}));
        QVERIFY(!Drop({}));
        QCOMPARE(EnabledNow(), AfterStartUp);
        // A refused drop leaves no trace: the next dialog proposes no name.
        QCOMPARE(ProposedByOpen(), QString());
    }
};

int main(int argc, char** argv) {
    // Constructed before the application object, which works because it creates no widget until
    // init runs.
    WindowTest tests;
    // The result of qExec becomes the exit code, so a failed test makes the program end with a
    // value other than 0.
    return RunTests(tests, argc, argv);
}

#include "window_test.moc"
