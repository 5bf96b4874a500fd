/*
 * Keeps no number of its own: the value is parsed from the box's text on demand, and a step parses
 * it, adds the increment and writes the clamped result back as text. Typed keys are filtered
 * before the base class sees them, so out-of-range or half-typed text can stand until focus leaves
 * or a step is made. Up and Down run on a single-shot timer that is armed again after each step.
 * Release, focus loss, disabling and hiding stop that timer.
 */
#include "spin_edit.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <climits>
#include <cstdint>

std::optional<int> DecimalValue(const QString& text) {
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text[at] == QLatin1Char('+') || text[at] == QLatin1Char('-'))) {
        negative = text[at] == QLatin1Char('-');
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    // Held in 64 bits and allowed one past INT_MAX, so that "-2147483648" still converts. The test
    // after each digit stops long text before the sum can overflow.
    std::int64_t magnitude = 0;
    for (; at < text.size(); ++at) {
        const char16_t digit = text[at].unicode();
        if (digit < u'0' || digit > u'9')
            return std::nullopt;
        magnitude = magnitude * 10 + (digit - u'0');
        if (magnitude > std::int64_t{INT_MAX} + 1)
            return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Refuses the one magnitude the loop lets through without a minus sign, 2147483648.
    if (value > INT_MAX || value < INT_MIN)
        return std::nullopt;
    return static_cast<int>(value);
}

TSpinEdit::TSpinEdit(QWidget* parent) : QAbstractSpinBox(parent) {
    keyRepeat_.setSingleShot(true);
    keyRepeat_.setTimerType(Qt::PreciseTimer);
    connect(&keyRepeat_, &QTimer::timeout, this, &TSpinEdit::RepeatKey);
}

int TSpinEdit::Value() const {
    return DecimalValue(text()).value_or(minValue_);
}

void TSpinEdit::SetValue(int value) {
    lineEdit()->setText(QString::number(CheckValue(value)));
}

int TSpinEdit::CheckValue(int value) const {
    // With limits set the wrong way round, as 255 and 0, the clamp below still works on 0 to 255.
    if (maxValue_ == minValue_)
        return value;
    return std::clamp(value, std::min(minValue_, maxValue_), std::max(minValue_, maxValue_));
}

// Text that does not convert reads as the minimum, which is already within the limits, so it is
// not rewritten.
void TSpinEdit::BringWithinLimits() {
    const int value = Value();
    if (CheckValue(value) != value)
        SetValue(value);
}

void TSpinEdit::stepBy(int steps) {
    // Widened before multiplying, so a large increment cannot overflow int. At 250 with increment
    // 10 and limits 0 to 255, one step gives 260, which SetValue shows as 255.
    const std::int64_t next = std::int64_t{Value()} + std::int64_t{steps} * increment_;
    SetValue(static_cast<int>(std::clamp<std::int64_t>(next, INT_MIN, INT_MAX)));
}

QAbstractSpinBox::StepEnabled TSpinEdit::stepEnabled() const {
    // The arrows always work; at a limit they leave the value there.
    if (isReadOnly())
        return StepNone;
    return StepUpEnabled | StepDownEnabled;
}

bool TSpinEdit::IsValidChar(QChar key) const {
    // Control characters are the editing keys (Backspace, Delete, the clipboard shortcuts).
    if (key.unicode() < 0x20 || key.unicode() == 0x7F)
        return true;
    if (key >= QLatin1Char('0') && key <= QLatin1Char('9'))
        return true;
    if (key == QLatin1Char('+') || key == QLatin1Char('-'))
        return true;
    // The locale's decimal separator can be typed although DecimalValue refuses it; a text holding
    // one reads as the minimum.
    return QLocale().decimalPoint().contains(key);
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
        event->accept();
        return;
    default:
        break;
    }
    // Shortcuts skip the filter. Keys without text, such as the left arrow, pass it because an
    // empty range satisfies all_of.
    if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))) {
        const QString typed = event->text();
        if (!std::all_of(typed.begin(), typed.end(),
                         [this](QChar key) { return IsValidChar(key); })) {
            Refuse();
            event->accept();
            return;
        }
    }
    QAbstractSpinBox::keyPressEvent(event);
}

void TSpinEdit::keyReleaseEvent(QKeyEvent* event) {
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
    // A disabled box may not see the key's release, so the repeat is ended here.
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
    // The first wait is the style's longer threshold; RepeatKey then arms the timer with the
    // shorter repeat rate.
    keyRepeat_.start(
        style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatThreshold, nullptr, this));
}

void TSpinEdit::StopKeyRepeat() {
    keyRepeat_.stop();
    keyRepeatDirection_ = 0;
}

void TSpinEdit::RepeatKey() {
    if (keyRepeatDirection_ == 0 || !isEnabled()) {
        StopKeyRepeat();
        return;
    }
    stepBy(keyRepeatDirection_);
    keyRepeat_.start(style()->styleHint(QStyle::SH_SpinBox_ClickAutoRepeatRate, nullptr, this));
}
