#pragma once

// One of the workbench's views: a picture of cells filling the control, scaled by whole pixels
// where the ratio allows and nearest-neighbour otherwise, never smoothed; the cell under the
// pointer is reported in the picture's own pixels. Stretched, the picture fills the whole control
// whatever its shape (the heat map's scale).

#include "image_scaling.h"

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

// A picture of cells, top-down rows of blue, green, red and an unused byte.
struct CellPicture {
    int width = 0;
    int height = 0;
    std::vector<std::uint32_t> pixels;
    bool Empty() const { return width <= 0 || height <= 0; }
};

class TCellView {
  public:
    TCellView(HWND parent, int id, bool stretched = false);
    ~TCellView();
    TCellView(const TCellView&) = delete;
    TCellView& operator=(const TCellView&) = delete;

    HWND Handle = nullptr;

    void SetPicture(CellPicture picture);
    const CellPicture& Picture() const { return picture_; }
    // Where the picture is drawn in the control.
    kestrova::ui::PictureArea Place() const;

    // The pointer rests on pixel (x, y) of the picture; it left the picture.
    std::function<void(int x, int y)> Hovered;
    std::function<void()> Left;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();
    void MouseAt(int x, int y);

    CellPicture picture_;
    bool stretched_;
    bool tracking_ = false;
};
