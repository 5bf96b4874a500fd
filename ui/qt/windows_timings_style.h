#pragma once

#include <QProxyStyle>

// The platform's own look with the timings of the Windows controls (window_design.h): a tool tip
// appears after the mouse has rested 500 ms, and a held spin box arrow repeats after 400 ms and
// then every 100 ms.
class WindowsTimingsStyle : public QProxyStyle {
    Q_OBJECT

  public:
    int styleHint(StyleHint hint, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr,
                  QStyleHintReturn* returnData = nullptr) const override;
};
