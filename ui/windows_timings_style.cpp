/*
 * Replaces the proxied style's tool tip and spin box repeat timings with fixed values, whatever
 * widget asks.
 */
#include "windows_timings_style.h"

int WindowsTimingsStyle::styleHint(StyleHint hint, const QStyleOption* option,
                                   const QWidget* widget, QStyleHintReturn* returnData) const {
    switch (hint) {
    case SH_ToolTip_WakeUpDelay:
        return ToolTipDelay;
    case SH_SpinBox_ClickAutoRepeatThreshold:
        return SpinRepeatDelay;
    case SH_SpinBox_ClickAutoRepeatRate:
        return SpinRepeatInterval;
    default:
        // All arguments go on, since some hints answer through returnData too.
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
}
