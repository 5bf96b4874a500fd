#pragma once

// Paints a window at most once per frame of its screen. A long handler that handles the waiting
// messages after every small step (a generation does, 16384 times) would otherwise repaint the
// window at every step; the screen cannot show more than one picture a frame anyway.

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
