// The Qt workbench driven as a person would: opened from the main window by double-click, menu
// and shortcut, its views on screen, hover, the thread hand-off, the clipboard, the colour chooser
// and the keyboard. What it does in each flow is the session's, tested in tests/ui/common.

#include "shading_samples.h"
#include "temp_folder.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "ui/qt/workbench_window.h"
#include "window_driver.h"

#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using kestrova::ShadingImage;
using kestrova::testing_support::EngineImage;
using kestrova::testing_support::TestPalette;
using namespace kestrova::window_testing;

namespace {

// encodeName turns the Qt string into the platform's 8-bit file name encoding, so the bytes land
// at the very path that the file dialog is later answered with.
void WritePalette(const QString& path, const kestrova::Palette& palette) {
    kestrova::testing_support::WriteBytes(QFile::encodeName(path).toStdString(),
                                          kestrova::testing_support::PaletteFileBytes(palette));
}

// Builds the picture a view is expected to hold. QImage equality takes in the format as well as
// the pixels, so Format_RGB32 is part of the comparison and not just a storage choice.
QImage PictureOf(const ShadingImage& image) {
    QImage picture(ShadingImage::Width, ShadingImage::Height, QImage::Format_RGB32);
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const kestrova::ColorValue c = image.Pixel(x, y);
            picture.setPixel(x, y,
                             qRgb(kestrova::RedOf(c), kestrova::GreenOf(c), kestrova::BlueOf(c)));
        }
    return picture;
}

// Puts text into a box as a person can: selects everything in it and types.
void PutText(QWidget* box, const QString& text) {
    // The keys go through the box's own handling, so it is empty for a moment and then changes
    // once per character: "0,300" passes through "0", "0,", "0,3" and "0,30". Handlers of a change
    // run for those states too.
    box->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

} // namespace

// Qt Test runs each private slot as a test, with init before it and cleanup after it, so a new
// test must be a private slot and the helpers must not be. Tests reach both windows through the
// global Form2. Most load a palette, open the workbench, act on its widgets and then wait for the
// result, because the picture comes later than the input.
class WorkbenchTest : public QObject {
    Q_OBJECT

  private:
    // Made anew in init and dropped in cleanup, so palette files do not carry over from one test
    // to the next.
    std::unique_ptr<QTemporaryDir> folder_;
    // Shared by all the tests, since they run on one object. Nothing here changes it, and expected
    // images are computed from it, so a test that needs other colours should use a copy.
    kestrova::Palette palette_ = TestPalette(3);

    // Goes through the main window's own button. The answer to the dialog is arranged before the
    // click, and the result holds only if the window is active again and the dialog really
    // appeared.
    bool Load() {
        const QString path = folder_->filePath(QStringLiteral("pal0-bench.dat"));
        WritePalette(path, palette_);
        auto seen = AnswerFileDialog(path);
        Click(Form2->Button1);
        return Reactivate(Form2) && seen->shown;
    }

    // Opens the workbench by double-clicking the image; true once it shows.
    static bool OpenByDoubleClick() {
        QTest::mouseDClick(Form2->Image1, Qt::LeftButton, {}, Form2->Image1->rect().center());
        // The pointer is tested first because it can still be null when the double-click has
        // opened nothing.
        return Form2->Workbench && QTest::qWaitForWindowExposed(Form2->Workbench);
    }

    // Waits for the newest choices' result on screen.
    static bool WaitForResult() {
        TWorkbench* bench = Form2->Workbench;
        // qWaitFor keeps events running, which lets finished work reach the window. The order of
        // the conditions matters: the result must exist before it is dereferenced. Matching job
        // numbers rule out an older result, and comparing pictures makes sure the view has taken
        // it over. The table view is not covered, so tests that need it check it themselves.
        return QTest::qWaitFor(
            [bench] {
                return bench->Session.Result() &&
                       bench->Session.ShownJob() == bench->Session.NewestJob() &&
                       bench->ImageView->Picture() ==
                           PictureOf(bench->Session.Result()->products.image);
            },
            10000);
    }

  private slots:
    void init() {
        folder_ = std::make_unique<QTemporaryDir>();
        QVERIFY(OpenMainWindow());
    }

    void cleanup() {
        // The answer is kept until the folder is gone, because a failing QVERIFY2 returns at once
        // and would skip the reset. The window goes first, while its files still exist.
        const bool answered = CloseMainWindow();
        folder_.reset();
        QVERIFY2(answered, "a modal window was left without an answer");
    }

    // The one test that opens the workbench without calling Load, so it starts with no palette and
    // gets one from inside the workbench.
    void WithoutAPaletteItSaysHowToGetOne() {
        QVERIFY(OpenByDoubleClick());
        QVERIFY(Form2->Workbench->NoPaletteLabel->isVisible());
        QVERIFY(Form2->Workbench->OpenPaletteButton->isVisible());
        QVERIFY(!Form2->Workbench->SaveImageButton->isEnabled());
        QVERIFY(!Form2->Workbench->SaveImageButton->toolTip().isEmpty());
        // Open Palette goes through the main window's dialog.
        const QString path = folder_->filePath(QStringLiteral("pal0-bench.dat"));
        WritePalette(path, palette_);
        // Listening starts before the click, since the result may already arrive while the dialog
        // is being answered.
        QSignalSpy shown(Form2->Workbench, &TWorkbench::ResultShown);
        auto seen = AnswerFileDialog(path);
        Click(Form2->Workbench->OpenPaletteButton);
        QVERIFY(seen->shown);
        // wait counts only signals emitted after it begins, so the count covers one that came
        // during the click.
        QVERIFY(shown.wait(10000) || shown.count() > 0);
        QVERIFY(WaitForResult());
        QVERIFY(!Form2->Workbench->NoPaletteLabel->isVisible());
        // No calibration was touched, so both still have their starting value of 3.
        QCOMPARE(Form2->Workbench->ImageView->Picture(), PictureOf(EngineImage(palette_, 3, 3)));
    }

    void DoubleClickMenuAndShortcutOpenTheSameWorkbench() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        // Kept to compare with after each way of opening: the workbench is hidden and shown again,
        // and a second one must not be created.
        TWorkbench* bench = Form2->Workbench;
        QVERIFY(WaitForResult());
        bench->hide();
        // The image's context menu names the shortcut that does the same.
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, Form2->Image1->geometry().center(),
                                    Form2->mapToGlobal(Form2->Image1->geometry().center()));
        // Sent to the main window and not to the image, which is why the position is given in the
        // main window's coordinates.
        QApplication::sendEvent(Form2, &menuEvent);
        QVERIFY(QTest::qWaitFor([] { return Form2->ImageMenu->isVisible(); }, 5000));
        QAction* action = Form2->ImageMenu->actions().constFirst();
        QCOMPARE(action->text(), QStringLiteral("Shading &Workbench…"));
        QCOMPARE(action->shortcut(), QKeySequence(QStringLiteral("Ctrl+B")));
        // Triggering the action directly does not close the menu as a click on it would, so the
        // next line closes it.
        action->trigger();
        Form2->ImageMenu->close();
        QVERIFY(bench->isVisible());
        QCOMPARE(Form2->Workbench, bench);
        bench->hide();
        // A shortcut works only in the active window, and hiding the workbench may leave the main
        // window inactive.
        QVERIFY(Reactivate(Form2));
        QTest::keyClick(Form2, Qt::Key_B, Qt::ControlModifier);
        QVERIFY(bench->isVisible());
        QCOMPARE(Form2->Workbench, bench);
    }

    // From the keyboard the image's menu opens at the image: Shift+F10 as typed, even from a box
    // with a menu of its own; the menu key as the context menu event X's keyboard handling makes
    // of it (the key never reaches a window as a key), sent where it goes, the focused control,
    // here one without a menu of its own.
    void MenuKeyAndShiftF10ShowTheImageMenu() {
        QVERIFY(Load());
        // In screen coordinates, because the menu is a window of its own and its geometry is given
        // in those.
        const QPoint imageCentre = Form2->Image1->mapToGlobal(Form2->Image1->rect().center());
        // Pairs the control that has the focus with the way the menu is asked for from there.
        struct Press {
            QWidget* focus;
            std::function<void()> press;
        };
        const Press presses[] = {
            {Form2->SpinEdit1,
             [] { QTest::keyClick(Form2->windowHandle(), Qt::Key_F10, Qt::ShiftModifier); }},
            {Form2->Button1, [] {
                 // The event carries a point in the button's corner, while the check below wants
                 // the menu over the middle of the image.
                 QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(1, 1),
                                           Form2->Button1->mapToGlobal(QPoint(1, 1)));
                 QApplication::sendEvent(Form2->Button1, &menuKey);
             }}};
        for (const Press& press : presses) {
            QVERIFY(Reactivate(Form2));
            press.focus->setFocus();
            // Without this, a menu left open by the round before would satisfy the wait below.
            QVERIFY(!Form2->ImageMenu->isVisible());
            press.press();
            QVERIFY(QTest::qWaitFor([] { return Form2->ImageMenu->isVisible(); }, 5000));
            QVERIFY(Form2->ImageMenu->geometry().contains(imageCentre));
            // Down selects the first entry and Return triggers it, so the whole way to the
            // workbench is by keyboard.
            QTest::keyClick(Form2->ImageMenu, Qt::Key_Down);
            QTest::keyClick(Form2->ImageMenu, Qt::Key_Return);
            QVERIFY(QTest::qWaitFor(
                [] { return Form2->Workbench && Form2->Workbench->isVisible(); }, 5000));
            QVERIFY(!Form2->ImageMenu->isVisible());
            // Hidden again so that the next round has to show it itself.
            Form2->Workbench->hide();
        }
    }

    void CalibrationsAreOneValueInBothWindows() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        // Opening the workbench took the activation away, and typing needs the main window in
        // front.
        QVERIFY(Reactivate(Form2));
        PutText(Form2->SpinEdit1, QStringLiteral("5"));
        // The other window's value is checked without waiting: it changes with the typing, and
        // only the picture comes later. The light value is still 3 here, hence the expected 5 and
        // 3.
        QCOMPARE(bench->DarkEdit->Value(), 5);
        QVERIFY(WaitForResult());
        QCOMPARE(bench->ImageView->Picture(), PictureOf(EngineImage(palette_, 5, 3)));
        QVERIFY(Reactivate(bench));
        PutText(bench->LightEdit, QStringLiteral("1"));
        QCOMPARE(Form2->SpinEdit2->Value(), 1);
        QVERIFY(WaitForResult());
        // The dark value of 5 typed in the main window must survive the change made in the
        // workbench.
        QCOMPARE(bench->ImageView->Picture(), PictureOf(EngineImage(palette_, 5, 1)));
    }

    // The newest settings win however fast they change, and the window answers meanwhile.
    void RapidChangesEndWithTheNewest() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        bench->TableBox->setChecked(true);
        // Seven settings follow each other with no return to the event loop. The last one, 2, is
        // lower than the 5 before it and appeared earlier too, so the end state is neither the
        // largest value nor a new one.
        for (int dark : {0, 1, 2, 3, 4, 5, 2})
            bench->Session.SetCalibrations({dark, 4});
        QVERIFY(WaitForResult());
        QCOMPARE(bench->ImageView->Picture(), PictureOf(EngineImage(palette_, 2, 4)));
        // WaitForResult looks only at the image, so the table is checked separately.
        QVERIFY(!bench->TableView->Picture().isNull());
    }

    // Closing the workbench, and the main window, while work runs neither waits nor crashes.
    void ClosingDuringWorkNeitherWaitsNorCrashes() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        bench->TableBox->setChecked(true);
        // There must be no wait for a result between this line and the close, or no work would be
        // running any more.
        bench->MatcherBox->setCurrentIndex(3); // CIEDE2000, the slowest table
        bench->close();
        QVERIFY(!bench->isVisible());
        // cleanup deletes the main window and the workbench with it while the table is worked on.
    }

    // Each view fills its area by whole pixels, every cell one flat colour: nothing is smoothed.
    void ViewsScaleByWholePixels() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        bench->resize(1400, 900);
        QVERIFY(WaitForResult());
        // The resize reaches the views through the layout, so the measurements below wait for the
        // new width.
        QVERIFY(QTest::qWaitFor([bench] { return bench->ImageView->width() >= 512; }, 5000));
        const QRect rect = bench->ImageView->PictureRect();
        // No remainder means that each image column takes the same whole number of screen pixels;
        // the height must then follow from the same scale.
        QCOMPARE(rect.width() % ShadingImage::Width, 0);
        const int scale = rect.width() / ShadingImage::Width;
        QVERIFY2(scale >= 2, qPrintable(QString::number(scale)));
        QCOMPARE(rect.height(), ShadingImage::Height * scale);
        // Converted to the format of the picture, so that the alpha byte is the same on both sides
        // of the comparison.
        const QImage shown =
            bench->ImageView->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage picture = bench->ImageView->Picture();
        const qreal ratio = shown.devicePixelRatio();
        // Samples the view instead of reading every pixel. The uneven steps reach different places
        // inside the cells: at scale 3, x = 0, 5 and 10 fall on offsets 0, 2 and 1.
        for (int y = 0; y < rect.height(); y += 3)
            for (int x = 0; x < rect.width(); x += 5) {
                // Whole-number division gives the cell: at scale 2, x = 5 belongs to column 2,
                // which covers 4 and 5.
                const QRgb want = picture.pixel(x / scale, y / scale);
                // The rectangle is in logical pixels but the grab is in device pixels: at a ratio
                // of 1.5, logical 10 is read at 15.
                const QRgb got =
                    shown.pixel(int((rect.left() + x) * ratio), int((rect.top() + y) * ratio));
                if (want != got)
                    QFAIL(qPrintable(QStringLiteral("screen pixel %1,%2").arg(x).arg(y)));
            }
    }

    void HoverNamesTheCellInTheStatusLine() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        bench->TableBox->setChecked(true);
        QVERIFY(WaitForResult());
        const QRect rect = bench->TableView->PictureRect();
        // The floor of 1 keeps the aim usable if the view is narrower than the picture, where the
        // division gives 0.
        const int scale = std::max(1, rect.width() / ShadingImage::Width);
        // Aims at the middle of the cell, away from its borders. At scale 2 the offset is 21, 81,
        // which divides back to column 10 and row 40.
        QTest::mouseMove(bench->TableView,
                         rect.topLeft() + QPoint(10 * scale + scale / 2, 40 * scale + scale / 2));
        QVERIFY(QTest::qWaitFor(
            [bench] {
                return bench->StatusLabel->text().startsWith(
                    QStringLiteral("column 10, row 40: wanted #"));
            },
            5000));
        QVERIFY(bench->StatusLabel->text().contains(QStringLiteral("chosen index")));
    }

    void CopyCommandLinePutsTheCommandOnTheClipboard() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        bench->ModelBox->setCurrentIndex(1);
        // setValue works on a disabled box too, so only this check shows that the chosen model
        // lets a person set the hue shift.
        QVERIFY(bench->HueShiftBox->isEnabled());
        bench->HueShiftBox->setValue(20);
        QVERIFY(WaitForResult());
        Click(bench->CopyButton);
        const QString copied = QGuiApplication::clipboard()->text();
        // Comparing with the session alone would pass if both were wrong in the same way, so the
        // next two checks look for the options and the palette path themselves.
        QCOMPARE(copied,
                 QString::fromStdString(bench->Session.CommandLine(kestrova::ui::Shell::Posix)));
        QVERIFY(copied.contains(QStringLiteral("--shading oklab --hue-shift 20")));
        QVERIFY(copied.contains(folder_->filePath(QStringLiteral("pal0-bench.dat"))));
    }

    void ColourChooserSetsTheFade() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        // Arranged before the click because the modal dialog holds the click until it is answered.
        // The timer may fire before the dialog is up, so it waits for it. If none appears it does
        // nothing, and the comparison after the click fails.
        QTimer::singleShot(0, [] {
            (void)QTest::qWaitFor(
                [] { return qobject_cast<QColorDialog*>(QApplication::activeModalWidget()); },
                5000);
            if (auto* dialog = qobject_cast<QColorDialog*>(QApplication::activeModalWidget())) {
                // Three different components, so that swapped channels would show.
                dialog->setCurrentColor(QColor(0x10, 0x20, 0x30));
                dialog->accept();
            }
        });
        Click(bench->FadeButton);
        QCOMPARE(bench->Session.Choices().fade,
                 std::optional(kestrova::MakeColor(0x10, 0x20, 0x30)));
        Click(bench->NoFadeButton);
        // The fade is optional: the second button leaves it without a value, which is not the same
        // as black.
        QVERIFY(!bench->Session.Choices().fade);
    }

    void ListProblemsShowBesideTheField() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        // With the table off the list cannot be edited, and its tooltip has to mention the table.
        QVERIFY(!bench->ListEdits[0]->isEnabled());
        QVERIFY(bench->ListEdits[0]->toolTip().contains(QStringLiteral("table")));
        QVERIFY(!bench->HueShiftBox->isEnabled());
        bench->TableBox->setChecked(true);
        QVERIFY(Reactivate(bench));
        // The list is now editable because the table is on. The message must name the command-line
        // option that the field stands for.
        PutText(bench->ListEdits[0], QStringLiteral("0,300"));
        QVERIFY(bench->ListProblems[0]->text().startsWith(QStringLiteral("option '--exclude': ")));
        // The cursor is at the end after typing, so two Backspaces turn "0,300" into "0,3". Return
        // then enters it, the message goes and the session holds the text as typed.
        QTest::keyClick(bench->ListEdits[0], Qt::Key_Backspace);
        QTest::keyClick(bench->ListEdits[0], Qt::Key_Backspace);
        QTest::keyClick(bench->ListEdits[0], Qt::Key_Return);
        QCOMPARE(bench->ListProblems[0]->text(), QString());
        QCOMPARE(bench->Session.Choices().List(kestrova::ui::WorkbenchList::Excluded),
                 std::string("0,3"));
    }

    void TabGoesInScreenOrderAndEscapeCloses() {
        QVERIFY(Load());
        QVERIFY(OpenByDoubleClick());
        TWorkbench* bench = Form2->Workbench;
        bench->TableBox->setChecked(true);
        QVERIFY(Reactivate(bench));
        // The walk starts here, so the list below begins with the control after this one.
        bench->DarkEdit->setFocus(Qt::TabFocusReason);
        // The build layout, for its shades; then every choice but the hue shift applies.
        bench->LayoutBox->setCurrentIndex(3);
        // The value of the enum is the index into ListEdits, so the expected order is written with
        // names and does not depend on numbers.
        const auto edit = [bench](kestrova::ui::WorkbenchList list) {
            return bench->ListEdits[static_cast<std::size_t>(list)];
        };
        using kestrova::ui::WorkbenchList;
        // Tab skips disabled controls, so the hue shift is absent and the table and layout have to
        // be set beforehand. A control added to the window needs its place in this list.
        const std::vector<QWidget*> expected{bench->LightEdit,
                                             bench->ModelBox,
                                             bench->FadeButton,
                                             bench->NoFadeButton,
                                             bench->TableBox,
                                             bench->MatcherBox,
                                             bench->LayoutBox,
                                             edit(WorkbenchList::Excluded),
                                             edit(WorkbenchList::Fullbright),
                                             edit(WorkbenchList::Ramps),
                                             edit(WorkbenchList::Shades),
                                             edit(WorkbenchList::Blend),
                                             bench->BlendModeBox,
                                             bench->BlendSpaceBox,
                                             bench->FormatBox,
                                             bench->SaveImageButton};
        for (QWidget* next : expected) {
            // Each Tab goes to whatever has the focus now, so one wrong stop ends the test there.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget* focus = QApplication::focusWidget();
            // A compound control may give the focus to a child of its own, so a direct child of
            // the expected widget counts as well.
            QVERIFY2(focus == next || focus->parentWidget() == next,
                     qPrintable(focus->objectName() + QLatin1Char(' ') + next->accessibleName()));
        }
        // Sent to the last control reached, so Escape must get from there to the window.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QVERIFY(!bench->isVisible());
    }
};

int main(int argc, char** argv) {
    // Built before RunTests receives the arguments, so the fields' initial values must not need a
    // running application; windows and folders wait for init.
    WorkbenchTest tests;
    return RunTests(tests, argc, argv);
}

#include "workbench_test.moc"
