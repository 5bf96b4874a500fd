#pragma once

// Paints a window at most once per frame of its screen (paint_pacing.h), by holding back Qt's
// update requests that come within a frame of the last painting.

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

class QWidget;

class PaintPacer : public QObject {
    Q_OBJECT

  public:
    // Watches window, a top-level widget, and is owned by it.
    explicit PaintPacer(QWidget* window);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int FrameInterval() const;
    void Paint();

    QWidget* window_;
    QElapsedTimer sinceLastPaint_;
    QTimer deferred_;
    bool painting_ = false;
};
