#pragma once

// A spin box with the rules of the Windows class library's spin edit (SpinEditRules): its value
// is whatever its text reads as, limits are applied only when the box is left or stepped, and
// typing is filtered key by key.

#include "spin_edit_rules.h"

#include <QAbstractSpinBox>
#include <QString>
#include <QTimer>

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

  public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return rules_.MinValue(); }
    int MaxValue() const { return rules_.MaxValue(); }
    int Increment() const { return rules_.Increment(); }
    void SetMinValue(int value) { rules_.SetMinValue(value); }
    void SetMaxValue(int value) { rules_.SetMaxValue(value); }
    void SetIncrement(int value) { rules_.SetIncrement(value); }

    // The text read as a decimal integer, the minimum when it does not convert. Not clamped.
    int Value() const;
    // Shows the value brought within the limits.
    void SetValue(int value);
    // What leaving the box does: a value outside the limits is brought to the nearer one and
    // shown; any other text stays as it is.
    void BringWithinLimits();

    // The arrows and the Up and Down keys: the value plus steps increments, within the limits.
    void stepBy(int steps) override;

  signals:
    // A key that typing does not accept was refused with a beep.
    void KeyRefused();
    // The text changed, typed, stepped or set: Value may read differently now.
    void TextChanged();

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    void Refuse();
    void StartKeyRepeat(int direction);
    void StopKeyRepeat();
    void RepeatKey();

    kestrova::ui::SpinEditRules rules_;
    // Up and Down held repeat with the arrows' timing from the style, whatever the keyboard's own
    // repeat is.
    QTimer keyRepeat_;
    int keyRepeatDirection_ = 0;
};
