#include "paint_pacer.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <cmath>

PaintPacer::PaintPacer(QWidget* window) : QObject(window), window_(window) {
    deferred_.setSingleShot(true);
    deferred_.setTimerType(Qt::PreciseTimer);
    connect(&deferred_, &QTimer::timeout, this, &PaintPacer::Paint);
    window_->installEventFilter(this);
}

int PaintPacer::FrameInterval() const {
    const QScreen* screen = window_->screen();
    const qreal rate = screen ? screen->refreshRate() : 60.0;
    return static_cast<int>(std::lround(1000.0 / std::clamp<qreal>(rate, 24.0, 240.0)));
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
    // Qt paints a window when it handles an update request: one posted after an update(), one
    // sent at once by a repaint(). A request within a frame of the last painting waits for the
    // frame's end; the dirty regions stay collected until then.
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painting_)
        return false;
    const int interval = FrameInterval();
    if (!sinceLastPaint_.isValid() || sinceLastPaint_.elapsed() >= interval) {
        sinceLastPaint_.start();
        return false;
    }
    if (!deferred_.isActive())
        deferred_.start(
            static_cast<int>(std::max<qint64>(interval - sinceLastPaint_.elapsed(), 0)));
    return true;
}

void PaintPacer::Paint() {
    sinceLastPaint_.start();
    painting_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    painting_ = false;
}
