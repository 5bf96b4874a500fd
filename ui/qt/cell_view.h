#pragma once

// One of the workbench's views: a picture of cells filling its area, scaled by whole pixels where
// the ratio allows and nearest-neighbour otherwise, never smoothed; the cell under the pointer is
// reported in the picture's own pixels.

#include <QImage>
#include <QWidget>

class TCellView : public QWidget {
    Q_OBJECT

  public:
    explicit TCellView(QWidget* parent = nullptr);

    void SetPicture(QImage picture);
    const QImage& Picture() const { return picture_; }
    // Where the picture is drawn in the view.
    QRect PictureRect() const;

  signals:
    // The pointer rests on pixel (x, y) of the picture; left it.
    void Hovered(int x, int y);
    void Left();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

  private:
    QImage picture_;
};
