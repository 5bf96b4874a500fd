#pragma once

#include "palette/color_value.h"
#include "palette/palette.h"
#include "shading/color_shading.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrova {

// 256 x 64 pixels: one column per palette entry, the entry itself in the base row, 32 darker
// rows above it and 31 lighter rows below.
class ShadingImage {
  public:
    static constexpr int Width = 256;
    static constexpr int Height = 64;
    static constexpr int BaseRow = 32;
    static constexpr int PixelCount = Width * Height;

    ShadingImage() { Fill(White); }

    // Only red, green and blue are kept: the fourth byte of a palette entry is not a colour.
    void SetPixel(int x, int y, ColorValue color) { pixels_[Index(x, y)] = color & 0x00FFFFFF; }
    ColorValue Pixel(int x, int y) const { return pixels_[Index(x, y)]; }
    // Row 0 first, each row left to right.
    std::span<const ColorValue, PixelCount> Pixels() const { return pixels_; }
    void Fill(ColorValue color) { pixels_.fill(color & 0x00FFFFFF); }

  private:
    static constexpr std::size_t Index(int x, int y) {
        return static_cast<std::size_t>(y) * Width + static_cast<std::size_t>(x);
    }
    std::array<ColorValue, PixelCount> pixels_;
};

// One tick per pixel drawn.
constexpr int GenerationTickCount = ShadingImage::PixelCount;

// Creates the image on first use; either way it ends all white.
void ClearImage(std::optional<ShadingImage>& image);

// Draws every pixel - the base row across, then the dark rows and then the light rows column by
// column, each column top to bottom - and calls tick() after each one.
template <class Tick>
void GenerateShading(const Palette& palette, int darkCalibration, int lightCalibration,
                     ShadingImage& image, Tick&& tick) {
    constexpr int DarkRows = ShadingImage::BaseRow;
    constexpr int LightRows = ShadingImage::Height - ShadingImage::BaseRow - 1;
    for (int x = 0; x < ShadingImage::Width; ++x) {
        image.SetPixel(x, ShadingImage::BaseRow, palette[x]);
        tick();
    }
    // Each column's shades are worked out ahead, in a loop free of ticks that the compiler can
    // vectorise; the pixels are still set and ticked one at a time, in drawing order.
    std::array<ColorValue, DarkRows> column{};
    for (int x = 0; x < ShadingImage::Width; ++x) {
        for (int y = 0; y < DarkRows; ++y)
            column[y] =
                DarkShade(palette[x], static_cast<std::uint8_t>(DarkRows - y), darkCalibration);
        for (int y = 0; y < DarkRows; ++y) {
            image.SetPixel(x, y, column[y]);
            tick();
        }
    }
    for (int x = 0; x < ShadingImage::Width; ++x) {
        for (int row = 0; row < LightRows; ++row)
            column[row] =
                LightShade(palette[x], static_cast<std::uint8_t>(row + 1), lightCalibration);
        for (int row = 0; row < LightRows; ++row) {
            image.SetPixel(x, ShadingImage::BaseRow + 1 + row, column[row]);
            tick();
        }
    }
}

} // namespace kestrova
