#include "ui/qt/paint_pacer.h"

#include "paint_pacing.h"

#include <QCoreApplication>
#include <QEvent>
#include <QScreen>
#include <QWidget>

#include <cstdint>
#include <optional>

PaintPacer::PaintPacer(QWidget* window) : QObject(window), window_(window) {
    deferred_.setSingleShot(true);
    deferred_.setTimerType(Qt::PreciseTimer);
    connect(&deferred_, &QTimer::timeout, this, &PaintPacer::Paint);
    window_->installEventFilter(this);
}

int PaintPacer::FrameInterval() const {
    const QScreen* screen = window_->screen();
    return kestrova::ui::FrameInterval(screen ? screen->refreshRate() : 0.0);
}

bool PaintPacer::eventFilter(QObject* watched, QEvent* event) {
    // Qt paints a window when it handles an update request: one posted after an update(), one
    // sent at once by a repaint(). A request within a frame of the last painting waits for the
    // frame's end; the dirty regions stay collected until then.
    if (watched != window_ || event->type() != QEvent::UpdateRequest || painting_)
        return false;
    const std::int64_t delay = kestrova::ui::PaintDelay(
        sinceLastPaint_.isValid() ? std::optional<std::int64_t>(sinceLastPaint_.elapsed())
                                  : std::nullopt,
        FrameInterval());
    if (delay == 0) {
        sinceLastPaint_.start();
        return false;
    }
    if (!deferred_.isActive())
        deferred_.start(static_cast<int>(delay));
    return true;
}

void PaintPacer::Paint() {
    sinceLastPaint_.start();
    painting_ = true;
    QEvent request(QEvent::UpdateRequest);
    QCoreApplication::sendEvent(window_, &request);
    painting_ = false;
}
