/*
 * Joins Qt's abstract spin box to the text rules in rules_. The line edit's text is the only
 * stored value: reading, setting, stepping and leaving the box all go through it, and its changes
 * are passed on as TextChanged. Held Up and Down keys step from a single-shot timer that is
 * started again after each step, until the key is released or the box loses focus, is disabled or
 * is hidden.
 */
#include "ui/qt/spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <string>

namespace {

std::u16string Utf16(const QString& text) {
    return text.toStdU16String();
}

QString FromUtf16(const std::u16string& text) {
    return QString::fromStdU16String(text);
}

} // namespace

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent), keyRepeat_(this) {
    keyRepeat_.setObjectName(QStringLiteral("keyRepeat"));
    // Single shot, because the first wait differs from the later ones and RepeatKey sets each of
    // those.
    keyRepeat_.setSingleShot(true);
    keyRepeat_.setTimerType(Qt::PreciseTimer);
    connect(&keyRepeat_, &QTimer::timeout, this, &TSpinEdit::RepeatKey);
    connect(lineEdit(), &QLineEdit::textChanged, this, &TSpinEdit::TextChanged);
}

int TSpinEdit::Value() const {
    return rules_.ValueOf(Utf16(text()));
}

void TSpinEdit::SetValue(int value) {
    lineEdit()->setText(FromUtf16(rules_.TextOf(value)));
}

void TSpinEdit::BringWithinLimits() {
    // No text comes back when the shown one may stay, and then nothing is set or emitted.
    if (const auto within = rules_.TextOnLeaving(Utf16(text())))
        lineEdit()->setText(FromUtf16(*within));
}

void TSpinEdit::stepBy(int steps) {
    lineEdit()->setText(FromUtf16(rules_.TextAfterSteps(Utf16(text()), steps)));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    // The arrows always work; at a limit they leave the value there.
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

void TSpinEdit::Refuse() {
    QApplication::beep();
    emit KeyRefused();
}

void TSpinEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        // The first press steps; the box repeats by itself while the key is held.
        if (!event->isAutoRepeat())
            StartKeyRepeat(event->key() == Qt::Key_Up ? 1 : -1);
        // The keyboard's own repeats are accepted too, which swallows them: only the timer
        // repeats.
        event->accept();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // Not a step: the box has no use for them.
        event->ignore();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        Refuse();
        // Accepted, so that Enter does not travel on to the parent widget.
        event->accept();
        return;
    default:
        break;
    }
    // Shortcuts skip the filter. A key without text passes it as well, since all_of is true for an
    // empty range.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString typed = event->text();
        const std::u16string decimalSeparator = Utf16(QLocale().decimalPoint());
        if (!std::all_of(typed.begin(), typed.end(), [&](QChar key) {
                return kestrova::ui::IsAcceptedCharacter(key.unicode(), decimalSeparator);
            })) {
            Refuse();
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event) {
    // A held key's automatic repeats can send releases too; only the real one ends the repeat.
    if ((event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) && !event->isAutoRepeat())
        StopKeyRepeat();
    QAbstractSpinBox::keyReleaseEvent(event);
}

void TSpinEdit::focusOutEvent(QFocusEvent* event) {
    StopKeyRepeat();
    QAbstractSpinBox::focusOutEvent(event);
    // The window losing activation, or a context menu opening, is not leaving the box.
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason)
        BringWithinLimits();
}

void TSpinEdit::wheelEvent(QWheelEvent* event) {
    // Only the arrows and the Up and Down keys step.
    event->ignore();
}

void TSpinEdit::changeEvent(QEvent* event) {
    if (event->type() == QEvent::EnabledChange && !isEnabled())
        StopKeyRepeat();
    QAbstractSpinBox::changeEvent(event);
}

void TSpinEdit::hideEvent(QHideEvent* event) {
    StopKeyRepeat();
    QAbstractSpinBox::hideEvent(event);
}

void TSpinEdit::StartKeyRepeat(int direction) {
    keyRepeatDirection_ = direction;
    stepBy(direction);
    // With the timings of WindowsTimingsStyle, a key held from 0 ms steps at 0, 400, 500 and 600
    // ms.
    keyRepeat_.start(
        style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
}

void TSpinEdit::StopKeyRepeat() {
    keyRepeat_.stop();
    keyRepeatDirection_ = 0;
}

void TSpinEdit::RepeatKey() {
    // The step below emits TextChanged, and a handler may stop the repeat during it. The timer is
    // then started once more, and the next tick finds direction 0 and ends here.
    if (keyRepeatDirection_ == 0 || !isEnabled()) {
        StopKeyRepeat();
        return;
    }
    stepBy(keyRepeatDirection_);
    keyRepeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
}
