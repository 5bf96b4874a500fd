#pragma once

// The image control: shows the ShadingImage, its bitmap, filling the control, which is larger than
// the image above 100 % text size. Until the first palette load there is no bitmap and the
// control shows the window's background.

#include "shading/shading_image.h"

#include <windows.h>

#include <cstdint>
#include <optional>

class TImage {
  public:
    // Creates the control as a child of parent at the given place, in pixels.
    TImage(HWND parent, int id, RECT bounds);

    HWND Handle = nullptr;

    // Shows image, kept by its owner for as long as the control: none before the first load.
    void Show(const std::optional<kestrova::ShadingImage>& image) { bitmap_ = &image; }
    const std::optional<kestrova::ShadingImage>& Bitmap() const { return *bitmap_; }

    // The bitmap changed: the control is marked for repainting.
    void Changed();

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void Paint();

    const std::optional<kestrova::ShadingImage>* bitmap_ = &none_;
    static inline const std::optional<kestrova::ShadingImage> none_;
};

// A colour as the bitmaps below hold it: blue, green, red and an unused byte, from the lowest.
inline std::uint32_t BitmapPixel(kestrova::ColorValue colour) {
    return kestrova::BlueOf(colour) | std::uint32_t{kestrova::GreenOf(colour)} << 8 |
           std::uint32_t{kestrova::RedOf(colour)} << 16;
}

// The layout the image is painted from and read back in: width x height, 256 x 64 unless the
// control is larger, top-down rows, 32 bits a pixel of blue, green, red and an unused byte.
BITMAPINFO ImageBitmapInfo(int width = kestrova::ShadingImage::Width,
                           int height = kestrova::ShadingImage::Height);
