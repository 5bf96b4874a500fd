#pragma once

// The image control: shows the ShadingImage, its bitmap, unscaled at its top left. Until the first
// palette load there is no bitmap and the control shows the window's background.

#include "shading/shading_image.h"

#include <QImage>
#include <QWidget>

#include <optional>

class TImage : public QWidget {
    Q_OBJECT

  public:
    explicit TImage(QWidget* parent = nullptr);

    // Shows image, kept by its owner for as long as the control: none before the first load.
    void Show(const std::optional<kestrova::ShadingImage>& image) { bitmap_ = &image; }
    const std::optional<kestrova::ShadingImage>& Bitmap() const { return *bitmap_; }

    // The bitmap changed: the control is marked for repainting once, however many pixels change
    // before it is painted.
    void Changed();

    // The bitmap as it is shown: 256 x 64, red, green and blue of every pixel.
    QImage Picture() const;

  signals:
    void DoubleClicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    const std::optional<kestrova::ShadingImage>* bitmap_ = &none_;
    static inline const std::optional<kestrova::ShadingImage> none_;
    bool repaintPending_ = false;
};
