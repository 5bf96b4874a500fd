// The Qt window obeying the rules both windows share (their own cases are in
// tests/ui/common): the title of this executable, the default error display, and the calibration
// boxes' value, typing and stepping rules, driven through the real window.

#include "files/atomic_file.h"
#include "spin_edit_rules.h"
#include "ui/qt/Unit1.h"
#include "ui/qt/application.h"
#include "window_driver.h"

#include <QClipboard>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QProgressBar>
#include <QPushButton>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

#include <climits>
#include <memory>
#include <stdexcept>

using namespace kestrova::window_testing;

// Drives Form2's first calibration box with pasted text, single keys, mouse clicks and hand-made
// events, and compares its text and Value() with tables of expected results. Functions ending in
// _data fill the rows, and Qt Test runs the function of the same name once per row. Around each
// run, init opens the window and cleanup closes it, so a test may change the box freely. Most
// tests begin with Paste, which sets the starting text and gives the box the focus that later keys
// need.
class RulesTest : public QObject {
    Q_OBJECT

  private:
    // Looked up through Form2 at each call, so no pointer to the box is kept from one opening of
    // the window to the next.
    static TSpinEdit* Box() { return Form2->SpinEdit1; }

    // Everything in the box replaced by text, pasted as a person can.
    static void Paste(const QString& text) {
        // The focus comes first, then Ctrl+A selects the old text so that the paste replaces it.
        // An empty text leaves the clipboard alone and deletes the selection instead.
        Box()->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(Box(), Qt::Key_A, Qt::ControlModifier);
        if (text.isEmpty()) {
            QTest::keyClick(Box(), Qt::Key_Delete);
            return;
        }
        // Pasting gets text into the box that typing would refuse: "abc" pasted stays, while the
        // same letters typed are turned away one by one.
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(Box(), Qt::Key_V, Qt::ControlModifier);
    }

    // Where a person clicks the box's arrows.
    static QPoint UpArrow() { return {Box()->width() - 6, Box()->height() / 4}; }
    // Both points lie 6 pixels in from the right edge. In a box 24 pixels high, the up arrow is
    // clicked at y 6 and the down arrow at y 18.
    static QPoint DownArrow() { return {Box()->width() - 6, Box()->height() * 3 / 4}; }

  private slots:
    void init() { QVERIFY(OpenMainWindow()); }

    // Qt Test runs this after a failed test too, so a box left open by one test is reported here.
    void cleanup() { QVERIFY2(CloseMainWindow(), "a modal window was left without an answer"); }

    // --- The application title ---------------------------------------------------------------

    void TitleIsFormedFromThisExecutable() {
        // This test program is built as Kestrova-Window-Rules.Test.
        QCOMPARE(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                 QStringLiteral("Kestrova-Window-Rules.Test"));
        // The extension is dropped and the capitals after the first letter become small:
        // Kestrova-Window-Rules.Test gives Kestrova-window-rules.
        QCOMPARE(Application->Title(), QStringLiteral("Kestrova-window-rules"));
        QVERIFY(Form2->windowTitle() != Application->Title());
    }

    // --- The default error display -----------------------------------------------------------

    void FailureEscapingAHandlerIsShownAndTheLoopGoesOn_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("save error") << 0 << "Stream write error.";
        QTest::newRow("other exception") << 1 << "Disk on fire!";
        QTest::newRow("not an exception") << 2 << "Unknown failure.";
    }

    void FailureEscapingAHandlerIsShownAndTheLoopGoesOn() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        // Arranged before anything is thrown, because the box comes while CallHandler is still
        // running and returned stays false until it has been answered.
        auto box = AnswerMessageBox();
        bool returned = false;
        // A handler run from the event loop, as a click runs one.
        QTimer::singleShot(0, Form2, [&] {
            Application->CallHandler([kind] {
                if (kind == 0)
                    throw kestrova::FileSaveError(kestrova::StreamWriteErrorMessage);
                if (kind == 1)
                    throw std::runtime_error("Disk on fire!");
                // An int is no std::exception and carries no message, so this case reaches the
                // fallback text "Unknown failure."
                throw 42;
            });
            returned = true;
        });
        // Waiting here runs the event loop, which lets the single-shot timer fire. That returned
        // becomes true shows that the exception did not pass beyond CallHandler.
        QTRY_VERIFY(returned);
        QVERIFY(box->shown);
        QCOMPARE(box->title, Application->Title());
        QCOMPARE(box->text, shown);
        QCOMPARE(box->icon, QMessageBox::Critical);
        QCOMPARE(box->buttons, QStringList{QStringLiteral("OK")});
        QCOMPARE(box->owner, Form2);
    }

    // --- The calibration boxes ---------------------------------------------------------------

    void BoxValueAndLeavingIt_data() {
        QTest::addColumn<QString>("text");
        // The value is what the box gives while it still has the focus; afterLeaving is its text
        // once Tab has moved on. The limits are 0 and 5.
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("afterLeaving");
        QTest::newRow("within") << "4" << 4 << "4";
        QTest::newRow("lower limit") << "0" << 0 << "0";
        QTest::newRow("upper limit") << "5" << 5 << "5";
        QTest::newRow("above") << "9" << 9 << "5";
        QTest::newRow("far above") << "2147483647" << INT_MAX << "5";
        QTest::newRow("below") << "-1" << -1 << "0";
        QTest::newRow("far below") << "-2147483648" << INT_MIN << "0";
        // Leaving rewrites a number only when it is out of range. "03" is 3 and keeps its zero,
        // while "007" is 7 and becomes "5".
        QTest::newRow("leading zeros within") << "03" << 3 << "03";
        QTest::newRow("leading zeros above") << "007" << 7 << "5";
        QTest::newRow("plus sign") << "+4" << 4 << "+4";
        QTest::newRow("minus zero") << "-0" << 0 << "-0";
        QTest::newRow("empty") << "" << 0 << "";
        QTest::newRow("lone minus") << "-" << 0 << "-";
        QTest::newRow("decimal separator") << "." << 0 << ".";
        QTest::newRow("fraction") << "2.5" << 0 << "2.5";
        // This number does not fit an int, so it counts as no number: it reads as 0 and stays as
        // it is, unlike 2147483647, which still converts and is brought down to 5.
        QTest::newRow("too large to convert") << "99999999999" << 0 << "99999999999";
        QTest::newRow("pasted letters") << "abc" << 0 << "abc";
    }

    void BoxValueAndLeavingIt() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QFETCH(QString, afterLeaving);
        Paste(text);
        QCOMPARE(Box()->text(), text);
        // Reading does not clamp.
        QCOMPARE(Box()->Value(), value);
        // Tab goes to whichever widget has the focus, as a real key would, and the next check
        // makes sure that the focus did move.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QVERIFY(!Box()->hasFocus());
        QCOMPARE(Box()->text(), afterLeaving);
        // Value() must agree with the shared rule for the text now shown; text without a value
        // counts as 0. After "9" the text is "5", so both sides give 5.
        QCOMPARE(Box()->Value(),
                 kestrova::ui::DecimalValue(afterLeaving.toStdU16String()).value_or(0));
    }

    void LosingTheWindowIsNotLeavingTheBox() {
        // 8 is above the limit of 5, so leaving the box would change it to "5". The events are
        // sent straight to the box, with the reasons for a switch of window and for an opening
        // menu.
        Paste(QStringLiteral("8"));
        QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
        QCoreApplication::sendEvent(Box(), &away);
        QCOMPARE(Box()->text(), QStringLiteral("8"));
        QFocusEvent menu(QEvent::FocusOut, Qt::PopupFocusReason);
        QCoreApplication::sendEvent(Box(), &menu);
        QCOMPARE(Box()->text(), QStringLiteral("8"));
    }

    void TypingAcceptsDigitsSignsAndTheDecimalSeparator_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("refused");
        // The separator depends on the locale, so it is asked for here: where it is a comma, the
        // row types ",5".
        const QString point = QLocale().decimalPoint();
        QTest::newRow("digits") << "0123456789"
                                << "0123456789" << 0;
        QTest::newRow("signs") << "+-"
                               << "+-" << 0;
        QTest::newRow("decimal separator") << QString(point + "5") << QString(point + "5") << 0;
        QTest::newRow("letter between") << "1a2"
                                        << "12" << 1;
        QTest::newRow("letters") << "abc"
                                 << "" << 3;
        QTest::newRow("blank") << "1 2"
                               << "12" << 1;
        QTest::newRow("other signs") << "*/=$#"
                                     << "" << 5;
        QTest::newRow("accented") << QStringLiteral("\u00E94") << "4" << 1;
    }

    void TypingAcceptsDigitsSignsAndTheDecimalSeparator() {
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        QFETCH(int, refused);
        Paste(QString());
        int beeps = 0;
        connect(Box(), &TSpinEdit::KeyRefused, Box(), [&] { ++beeps; });
        // Typed key by key; a key beyond ASCII is sent as the keyboard sends it.
        for (const QChar key : typed) {
            if (key.unicode() < 0x80) {
                QTest::keyClick(Box(), key.toLatin1());
                continue;
            }
            // The key code says nothing about the character, so the box has to judge this key by
            // its text. In the accented row that refuses the first key and leaves "4".
            QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(key));
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(key));
            QCoreApplication::sendEvent(Box(), &press);
            QCoreApplication::sendEvent(Box(), &release);
        }
        QCOMPARE(Box()->text(), shown);
        QCOMPARE(beeps, refused);
    }

    void EditingKeysWorkAndEnterIsRefused() {
        Paste(QStringLiteral("12"));
        int beeps = 0;
        connect(Box(), &TSpinEdit::KeyRefused, Box(), [&] { ++beeps; });
        QTest::keyClick(Box(), Qt::Key_End);
        QTest::keyClick(Box(), Qt::Key_Backspace);
        QCOMPARE(Box()->text(), QStringLiteral("1"));
        QTest::keyClick(Box(), Qt::Key_Home);
        QTest::keyClick(Box(), Qt::Key_Delete);
        QCOMPARE(Box()->text(), QString());
        QTest::keyClicks(Box(), QStringLiteral("24"));
        // The cursor moves between 2 and 4, so typing 3 gives "234". That is far above 5 and still
        // stays, since typing alone does not clamp.
        QTest::keyClick(Box(), Qt::Key_Left);
        QTest::keyClick(Box(), Qt::Key_3);
        QCOMPARE(Box()->text(), QStringLiteral("234"));
        QCOMPARE(beeps, 0);
        // Return and Enter are separate keys in Qt, the second being the one on the keypad, so
        // both are tried and two refusals are expected.
        QTest::keyClick(Box(), Qt::Key_Return);
        QTest::keyClick(Box(), Qt::Key_Enter);
        QCOMPARE(beeps, 2);
        QCOMPARE(Box()->text(), QStringLiteral("234"));
        // Page keys and the wheel do not step.
        QTest::keyClick(Box(), Qt::Key_PageUp);
        // An angle of 120 is one notch of an ordinary wheel. A step from 234 would end at the
        // limit, so an unchanged text shows that none was made.
        QWheelEvent wheel(QPointF(5, 5), Box()->mapToGlobal(QPointF(5, 5)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(Box(), &wheel);
        QCOMPARE(Box()->text(), QStringLiteral("234"));
    }

    void UpAndDownKeysStepAndStopAtTheLimits_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("up") << "3" << int(Qt::Key_Up) << QStringList{"4", "5", "5"};
        QTest::newRow("down") << "2" << int(Qt::Key_Down) << QStringList{"1", "0", "0"};
        QTest::newRow("up from above") << "9" << int(Qt::Key_Up) << QStringList{"5", "5"};
        // The step is taken first and the limits applied after: 9 goes to 8 and is cut to 5, then
        // 5 goes to 4. Clamping first would show 4 at once. Likewise -3 steps up to -2, which
        // becomes 0.
        QTest::newRow("down from above") << "9" << int(Qt::Key_Down) << QStringList{"5", "4"};
        QTest::newRow("up from below") << "-3" << int(Qt::Key_Up) << QStringList{"0", "1"};
        QTest::newRow("up from empty") << "" << int(Qt::Key_Up) << QStringList{"1", "2"};
        QTest::newRow("down from letters") << "x" << int(Qt::Key_Down) << QStringList{"0"};
    }

    void UpAndDownKeysStepAndStopAtTheLimits() {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QStringList, shown);
        Paste(start);
        QStringList seen;
        // The length of the expected list sets how many times the key is pressed.
        for (qsizetype i = 0; i < shown.size(); ++i) {
            QTest::keyClick(Box(), Qt::Key(key));
            seen << Box()->text();
        }
        QCOMPARE(seen, shown);
    }

    void ArrowsStepAndStopAtTheLimits() {
        Paste(QStringLiteral("4"));
        QStringList seen;
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(Box(), Qt::LeftButton, {}, UpArrow());
            seen << Box()->text();
        }
        for (int i = 0; i < 6; ++i) {
            QTest::mouseClick(Box(), Qt::LeftButton, {}, DownArrow());
            seen << Box()->text();
        }
        QCOMPARE(seen, (QStringList{"5", "5", "4", "3", "2", "1", "0", "0"}));
        // Disabled, as during a generation, the box takes no click.
        Box()->setEnabled(false);
        // The box stands at 0, where a click on the up arrow would show 1 if it were taken; the
        // down arrow would prove nothing here.
        QTest::mouseClick(Box(), Qt::LeftButton, {}, UpArrow());
        QCOMPARE(Box()->text(), QStringLiteral("0"));
    }

    // The repeat intervals are read back from what the box uses, and only that holding repeats
    // at all is seen happen: no bound on real time, which a busy machine stretches or bunches.
    void HeldArrowRepeatsAfter400MsThenEvery100Ms() {
        QCOMPARE(
            Box()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, Box()),
            400);
        QCOMPARE(Box()->style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, Box()),
                 100);
        Paste(QStringLiteral("0"));
        // The press itself makes the first step, from 0 to 1, and the button stays down so that
        // the repeats can do the rest.
        QTest::mousePress(Box(), Qt::LeftButton, {}, UpArrow());
        QCOMPARE(Box()->text(), QStringLiteral("1"));
        // 5 is the limit, so further repeats leave it there and a late look cannot miss it.
        QTRY_COMPARE_WITH_TIMEOUT(Box()->text(), QStringLiteral("5"), 60000);
        QTest::mouseRelease(Box(), Qt::LeftButton, {}, UpArrow());
        QCOMPARE(Box()->text(), QStringLiteral("5"));
    }

    void HeldKeyRepeatsAfter400MsThenEvery100Ms() {
        Paste(QStringLiteral("5"));
        // The timer is found by its object name, so renaming it in the box makes this test fail at
        // the next line.
        auto* repeat = Box()->findChild<QTimer*>(QStringLiteral("keyRepeat"));
        QVERIFY(repeat);
        // Connected after the box's own handling: each repeat's next interval, as it is set.
        QList<int> intervals;
        // Qt calls slots in the order they were connected, so the interval read here is the one
        // the box has just set for the next repeat.
        connect(repeat, &QTimer::timeout, Box(), [&] { intervals << repeat->interval(); });
        QTest::keyPress(Box(), Qt::Key_Down);
        QCOMPARE(Box()->text(), QStringLiteral("4"));
        QVERIFY(repeat->isActive());
        // Before the first repeat the longer wait still applies; the handler connected above has
        // recorded nothing yet.
        QCOMPARE(repeat->interval(), 400);
        QTRY_COMPARE_WITH_TIMEOUT(Box()->text(), QStringLiteral("0"), 60000);
        QTest::keyRelease(Box(), Qt::Key_Down);
        QVERIFY(!repeat->isActive());
        QCOMPARE(Box()->text(), QStringLiteral("0"));
        // The press gives 4, and the repeats 3, 2, 1 and 0 need four timeouts. More may come
        // before the release is sent, so the count has no upper bound, but all recorded intervals
        // must be 100.
        QVERIFY2(intervals.size() >= 4, qPrintable(QString::number(intervals.size())));
        QCOMPARE(intervals, QList<int>(intervals.size(), 100));
    }
};

int main(int argc, char** argv) {
    // Making the test object touches no window; Form2 is first used when the tests run.
    RulesTest tests;
    return RunTests(tests, argc, argv);
}

#include "rules_test.moc"
