#pragma once

// The progress bar of a generation. It shows no text, as the native Windows bar does. Qt's own bar
// forms its percentage text with the locale's number formatting at every change of its value,
// shown or not, to decide whether to repaint; a generation changes the value 16384 times.

#include <QProgressBar>

class TProgressBar : public QProgressBar {
    Q_OBJECT

  public:
    explicit TProgressBar(QWidget* parent = nullptr);

    // The percentage text while it is shown; empty while it is hidden.
    QString text() const override;
};
