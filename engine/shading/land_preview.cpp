#include "shading/land_preview.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

namespace kestrova {

namespace {

constexpr int Width = PreviewImage::Width;
constexpr int Height = PreviewImage::Height;
constexpr std::size_t PointCount = std::size_t{Width} * Height;

// Value noise: Octaves layers, the first on a lattice of FirstSpacing pixels, each next on one
// half as wide with half the amplitude. Only integer hashing, + - * / and sqrt are used, so the
// land comes out the same wherever it is built.
constexpr int Octaves = 6;
constexpr int FirstSpacing = 128;
// How many pixels high the highest point stands above the lowest, which sets the slopes.
constexpr double Relief = 56.0;
// The sun: from the upper left (north-west on a map), 45 degrees above the horizon.
constexpr double SunX = -0.5;
constexpr double SunY = -0.5;
constexpr double SunZ = 0.70710678118654752;

// A lattice point's value from 0 to 1: a 32-bit integer hash of its place and octave.
double LatticeValue(int x, int y, int octave) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8DA6B343u ^
                      static_cast<std::uint32_t>(y) * 0xD8163841u ^
                      static_cast<std::uint32_t>(octave) * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return (h >> 8) / 16777216.0;
}

double Smooth(double t) {
    return t * t * (3 - 2 * t);
}

double NoiseAt(int x, int y, int octave, int spacing) {
    const int cx = x / spacing;
    const int cy = y / spacing;
    const double tx = Smooth(static_cast<double>(x % spacing) / spacing);
    const double ty = Smooth(static_cast<double>(y % spacing) / spacing);
    const double top = LatticeValue(cx, cy, octave) +
                       (LatticeValue(cx + 1, cy, octave) - LatticeValue(cx, cy, octave)) * tx;
    const double bottom =
        LatticeValue(cx, cy + 1, octave) +
        (LatticeValue(cx + 1, cy + 1, octave) - LatticeValue(cx, cy + 1, octave)) * tx;
    return top + (bottom - top) * ty;
}

// Heights from 0 (the lowest point) to 1 (the highest).
std::vector<double> MakeHeights() {
    std::vector<double> heights(PointCount);
    for (int y = 0; y < Height; ++y)
        for (int x = 0; x < Width; ++x) {
            double height = 0;
            double amplitude = 1;
            int spacing = FirstSpacing;
            for (int octave = 0; octave < Octaves; ++octave) {
                height += amplitude * NoiseAt(x, y, octave, spacing);
                amplitude /= 2;
                spacing /= 2;
            }
            heights[std::size_t(y) * Width + std::size_t(x)] = height;
        }
    const auto [low, high] = std::minmax_element(heights.begin(), heights.end());
    const double lowest = *low;
    const double range = *high - *low;
    for (double& height : heights)
        height = (height - lowest) / range;
    return heights;
}

// The row of the shading image for a point: 32 for flat land, the light rows as it turns to the
// sun, the dark rows as it turns away, row 0 once it gets no sun at all.
std::uint8_t RowForLight(double nx, double ny, double nz) {
    const double towardSun = nx * SunX + ny * SunY + nz * SunZ - SunZ;
    if (towardSun >= 0)
        return static_cast<std::uint8_t>(ShadingImage::BaseRow +
                                         std::min(31L, std::lround(31 * towardSun / (1 - SunZ))));
    return static_cast<std::uint8_t>(ShadingImage::BaseRow -
                                     std::min(32L, std::lround(32 * -towardSun / SunZ)));
}

struct Land {
    std::vector<double> heights = MakeHeights();
    std::vector<std::uint8_t> rows = std::vector<std::uint8_t>(PointCount);

    Land() {
        for (int y = 0; y < Height; ++y)
            for (int x = 0; x < Width; ++x) {
                // Slopes by central differences, one-sided at the edges.
                const int left = std::max(x - 1, 0);
                const int right = std::min(x + 1, Width - 1);
                const int up = std::max(y - 1, 0);
                const int down = std::min(y + 1, Height - 1);
                const double dx = (At(right, y) - At(left, y)) * Relief / (right - left);
                const double dy = (At(x, down) - At(x, up)) * Relief / (down - up);
                const double length = std::sqrt(dx * dx + dy * dy + 1);
                rows[Index(x, y)] = RowForLight(-dx / length, -dy / length, 1 / length);
            }
    }
    static std::size_t Index(int x, int y) { return std::size_t(y) * Width + std::size_t(x); }
    double At(int x, int y) const { return heights[Index(x, y)]; }
};

const Land& TheLand() {
    static const Land land;
    return land;
}

} // namespace

std::vector<LandCell> LandCells(ColumnRange columns) {
    const Land& land = TheLand();
    const int first = columns.first;
    const int span = columns.last - columns.first;
    const int count = std::abs(span) + 1;
    std::vector<LandCell> cells(PointCount);
    for (std::size_t i = 0; i < PointCount; ++i) {
        // Each column of the range takes an equal share of the heights.
        const int share = std::min(count - 1, static_cast<int>(land.heights[i] * count));
        const int column = span >= 0 ? first + share : first - share;
        cells[i] = {static_cast<std::uint8_t>(column), land.rows[i]};
    }
    return cells;
}

PreviewImage DrawPreview(std::span<const LandCell> land, const ShadingImage& image) {
    PreviewImage preview;
    for (std::size_t i = 0; i < land.size() && i < preview.pixels.size(); ++i)
        preview.pixels[i] = image.Pixel(land[i].column, land[i].row);
    return preview;
}

PreviewImage DrawPreview(std::span<const LandCell> land,
                         std::span<const std::uint8_t, ShadingImage::PixelCount> table,
                         const Palette& palette) {
    PreviewImage preview;
    for (std::size_t i = 0; i < land.size() && i < preview.pixels.size(); ++i)
        preview.pixels[i] =
            palette[table[std::size_t{land[i].row} * ShadingImage::Width + land[i].column]] &
            0x00FFFFFF;
    return preview;
}

} // namespace kestrova
