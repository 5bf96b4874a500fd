#pragma once

// A spin box with the rules of the Windows class library's spin edit, made of an edit field and an
// up-down control as its buddy: its value is whatever its text reads as, limits are applied only
// when the box is left or stepped, and typing is filtered key by key.

#include "spin_edit_rules.h"

#include <windows.h>

#include <commctrl.h>

#include <string>

class TSpinEdit {
  public:
    // Creates the edit field and its arrows as children of parent, the edit with id and the
    // arrows with id + 1, together taking the given place, in pixels, on a screen of dpi dots per
    // inch.
    TSpinEdit(HWND parent, int id, RECT bounds, int dpi);

    HWND Handle = nullptr; // the edit field
    HWND Arrows = nullptr; // its up-down control

    // Moves the box, for a screen of dpi dots per inch.
    void Place(RECT bounds, int dpi);

    const kestrova::ui::SpinEditRules& Rules() const { return rules_; }
    // The limits and step of the value; the arrows' range follows the limits.
    void SetRules(const kestrova::ui::SpinEditRules& rules);

    std::u16string Text() const;
    // The text read as a decimal integer, the minimum when it does not convert. Not clamped.
    int Value() const;
    // Shows the value brought within the limits.
    void SetValue(int value);
    // What leaving the box does: a value outside the limits is brought to the nearer one and
    // shown; any other text stays as it is.
    void BringWithinLimits();
    // The arrows and the Up and Down keys: the value plus steps increments, within the limits.
    void StepBy(int steps);

    // While an arrow or the Up or Down key is held: the milliseconds until the next step, first
    // the delay and then the repeat interval; 0 when nothing is held.
    int RepeatInterval() const { return repeatInterval_; }

    // For the window procedure of the parent: an up-down notification of these arrows. True when
    // it was handled.
    bool HandleArrows(const NMUPDOWN& notification);

  private:
    enum class Holder { None, Arrows, Key };

    static LRESULT CALLBACK EditProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                     UINT_PTR id, DWORD_PTR self);
    static LRESULT CALLBACK ArrowsProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR id, DWORD_PTR self);
    bool Refuses(WPARAM key) const;
    void SetText(const std::u16string& text);

    void StartRepeat(Holder holder, int steps);
    void StopRepeat();
    void Repeat();
    // Whether the mouse, last seen at mouse_, is over the arrow being held.
    bool MouseOnHeldArrow() const;

    kestrova::ui::SpinEditRules rules_;
    Holder holder_ = Holder::None;
    int heldSteps_ = 0;
    int repeatInterval_ = 0;
    // The step of the last notification from the arrows.
    int arrowsSteps_ = 0;
    POINT mouse_{};
};
