#pragma once

// A spin box with the rules of the Windows class library's spin edit: its value is whatever its
// text reads as, limits are applied only when the box is left or stepped, and typing is filtered
// key by key.

#include <QAbstractSpinBox>
#include <QString>
#include <QTimer>

#include <optional>

// The text as a decimal integer: an optional sign and one or more digits 0-9, nothing else, within
// the range of int. Nothing when it does not convert.
std::optional<int> DecimalValue(const QString& text);

class TSpinEdit : public QAbstractSpinBox {
    Q_OBJECT

  public:
    explicit TSpinEdit(QWidget* parent = nullptr);

    int MinValue() const { return minValue_; }
    int MaxValue() const { return maxValue_; }
    int Increment() const { return increment_; }
    void SetMinValue(int value) { minValue_ = value; }
    void SetMaxValue(int value) { maxValue_ = value; }
    void SetIncrement(int value) { increment_ = value; }

    // The text read as a decimal integer, the minimum when it does not convert. Not clamped.
    int Value() const;
    // Shows the value brought within the limits.
    void SetValue(int value);
    // The value within the limits (no limits when both are equal).
    int CheckValue(int value) const;

    // What leaving the box does: a value outside the limits is brought to the nearer one and
    // shown; any other text stays as it is.
    void BringWithinLimits();

    // The arrows and the Up and Down keys: the value plus steps increments, within the limits.
    void stepBy(int steps) override;

  signals:
    // A key that typing does not accept was refused with a beep.
    void KeyRefused();

  protected:
    StepEnabled stepEnabled() const override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void changeEvent(QEvent* event) override;
    void hideEvent(QHideEvent* event) override;

  private:
    bool IsValidChar(QChar key) const;
    void Refuse();
    void StartKeyRepeat(int direction);
    void StopKeyRepeat();
    void RepeatKey();

    int minValue_ = 0;
    int maxValue_ = 0;
    int increment_ = 1;
    // Up and Down held repeat with the arrows' timing from the style, whatever the keyboard's own
    // repeat is.
    QTimer keyRepeat_;
    int keyRepeatDirection_ = 0;
};
