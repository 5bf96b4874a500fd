#pragma once

// A small landscape shaded with a palette's shades, for looking at a shading before using it.

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <cstdint>
#include <span>
#include <vector>

namespace kestrova {

// A picture of the land: Width x Height pixels, row 0 first.
struct PreviewImage {
    static constexpr int Width = 512;
    static constexpr int Height = 256;
    std::vector<ColorValue> pixels = std::vector<ColorValue>(std::size_t{Width} * Height);

    ColorValue Pixel(int x, int y) const { return pixels[std::size_t(y) * Width + std::size_t(x)]; }
};

// Which cell of the shading image each point of the land shows: the column by the point's
// height, the lowest point first and the highest last, and the row by the sunlight it gets.
struct LandCell {
    std::uint8_t column;
    std::uint8_t row;
};

// The columns the land's heights spread over, both included; first may be above last.
struct ColumnRange {
    std::uint8_t first = 0;
    std::uint8_t last = 255;
};

// The cells of every point of the land, row 0 first. The land is the same on every run.
std::vector<LandCell> LandCells(ColumnRange columns);

// The land drawn through the shading image: each point the colour of its cell.
PreviewImage DrawPreview(std::span<const LandCell> land, const ShadingImage& image);
// The land drawn through a shading table: each point the palette colour its cell's index names.
PreviewImage DrawPreview(std::span<const LandCell> land,
                         std::span<const std::uint8_t, ShadingImage::PixelCount> table,
                         const Palette& palette);

} // namespace kestrova
