/*
 * Draws a picture fitted into the widget and turns pointer positions back into picture pixels.
 * Painting and hit-testing both take their rectangle from PictureRect, worked out afresh from the
 * current sizes, so the two agree after a resize or a new picture.
 */
#include "ui/qt/cell_view.h"

#include "image_scaling.h"

#include <QMouseEvent>
#include <QPainter>

TCellView::TCellView(QWidget* parent) : QWidget(parent) {
    // Without tracking, Qt sends move events only while a button is held, and plain hovering would
    // go unreported.
    setMouseTracking(true);
    setMinimumSize(128, 64);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TCellView::SetPicture(QImage picture) {
    picture_ = std::move(picture);
    update();
}

QRect TCellView::PictureRect() const {
    const kestrova::ui::PictureArea area =
        kestrova::ui::PictureAreaIn(width(), height(), picture_.width(), picture_.height());
    return {area.left, area.top, area.width, area.height};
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
    const std::optional<kestrova::ui::PicturePixel> pixel =
        kestrova::ui::PicturePixelUnder({rect.left(), rect.top(), rect.width(), rect.height()},
                                        picture_.width(), picture_.height(), at.x(), at.y());
    // Left goes out on every move outside the picture, not just the first, so a receiver must bear
    // repeats.
    if (!pixel) {
        emit Left();
        return;
    }
    emit Hovered(pixel->x, pixel->y);
}

void TCellView::leaveEvent(QEvent*) {
    emit Left();
}
