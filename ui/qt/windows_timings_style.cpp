/*
 * Answers three style hints with constants from window_design.h and leaves the others to the base
 * style. TSpinEdit asks for the two spin box hints when it times its held keys.
 */
#include "ui/qt/windows_timings_style.h"

#include "window_design.h"

int WindowsTimingsStyle::styleHint(StyleHint hint, const QStyleOption* option,
                                   const QWidget* widget, QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return kestrova::ui::ToolTipDelay;
    case SH_SpinBox_ClickAutoRepeatThreshold:
        return kestrova::ui::SpinRepeatDelay;
    case SH_SpinBox_ClickAutoRepeatRate:
        return kestrova::ui::SpinRepeatInterval;
    default:
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
