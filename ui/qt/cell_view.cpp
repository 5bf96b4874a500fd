#include "ui/qt/cell_view.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

TCellView::TCellView(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setMinimumSize(128, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TCellView::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

QRect TCellView::PictureRect() const {
    if (picture_.isNull())
        return {};
    const int w = picture_.width();
    const int h = picture_.height();
    // Whole pixels when the area holds the picture at least once over; else the largest size of
    // the same shape.
    const int whole = std::min(width() / w, height() / h);
    const QSize size = whole >= 1 ? QSize(w * whole, h * whole)
                                  : QSize(w, h).scaled(this->size(), Qt::KeepAspectRatio);
    return {QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size};
}

void TCellView::paintEvent(QPaintEvent*) {
    if (picture_.isNull())
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(PictureRect(), picture_);
}

void TCellView::mouseMoveEvent(QMouseEvent* event) {
    const QRect rect = PictureRect();
    const QPoint at = event->position().toPoint();
    if (rect.isEmpty() || !rect.contains(at)) {
        emit Left();
        return;
    }
    emit Hovered((at.x() - rect.left()) * picture_.width() / rect.width(),
                 (at.y() - rect.top()) * picture_.height() / rect.height());
}

void TCellView::leaveEvent(QEvent*) {
    emit Left();
}
