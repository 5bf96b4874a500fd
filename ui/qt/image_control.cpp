/*
 * Paints a bitmap owned elsewhere, copying it into a fresh QImage at each paint. Changed only
 * schedules that paint, and paintEvent clears the flag so that the next change can schedule
 * another.
 */
#include "ui/qt/image_control.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent) : QWidget(parent) {}

void TImage::Changed() {
    if (repaintPending_)
        return;
    repaintPending_ = true;
    update();
}

QImage TImage::Picture() const {
    using kestrova::ShadingImage;
    if (!Bitmap())
        return {};
    QImage picture(ShadingImage::Width, ShadingImage::Height, QImage::Format_RGB32);
    for (int y = 0; y < ShadingImage::Height; ++y) {
        // Format_RGB32 holds each pixel as one 32-bit QRgb, so a scan line can be written as an
        // array of them.
        auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const kestrova::ColorValue color = Bitmap()->Pixel(x, y);
            line[x] =
                qRgb(kestrova::RedOf(color), kestrova::GreenOf(color), kestrova::BlueOf(color));
        }
    }
    return picture;
}

void TImage::paintEvent(QPaintEvent*) {
    // Cleared before the early return: left set, it would make Changed skip every later update.
    repaintPending_ = false;
    if (!Bitmap())
        return;
    // Drawn at its size in layout pixels without smoothing: scaled screens get whole, crisp
    // pixels.
    QPainter painter(this);
    painter.drawImage(QRect(0, 0, kestrova::ShadingImage::Width, kestrova::ShadingImage::Height),
                      Picture());
}

void TImage::mouseDoubleClickEvent(QMouseEvent*) {
    emit DoubleClicked();
}
