#pragma once

// The floor a table's search is held against: every shade of the image against every one of the
// 256 candidates in single-precision vector lanes, no tree, no pruning, no shade shared, the
// first of the nearest kept. Not exact (single precision), and not meant to be: it says how fast
// the plainest vectorised search runs on this machine.

#include "colour/colour_lanes.h"
#include "palette/palette.h"
#include "shading/shading_image.h"
#include "tables/shade_table.h"

#include <array>
#include <cstddef>
#include <stdexcept>
#include <vector>

namespace kestrova::bench {

class TableFloor {
  public:
    // For the RGB matchers and OKLab; CIEDE2000 has no lanes.
    TableFloor(const Palette& palette, Matcher matcher, const lanes::Kernels& kernels)
        : kernels_(kernels), oklab_(matcher == Matcher::Oklab),
          formula_(matcher == Matcher::Redmean ? lanes::Formula::Redmean
                                               : lanes::Formula::Euclidean) {
        if (matcher == Matcher::Ciede2000)
            throw std::invalid_argument("no floor for ciede2000");
        for (auto& axis : candidates_)
            axis.assign(256 + lanes::MostLanes, 0.0f);
        // Padding far from every colour.
        for (std::size_t k = 256; k < 256 + lanes::MostLanes; ++k)
            candidates_[1][k] = 1.0e6f;
        Coordinates(palette.data(), palette.size(), candidates_[0].data(), candidates_[1].data(),
                    candidates_[2].data());
    }

    ShadeTable Make(const ShadingImage& image) {
        const auto pixels = image.Pixels();
        for (auto& axis : shades_)
            axis.resize(pixels.size());
        Coordinates(pixels.data(), pixels.size(), shades_[0].data(), shades_[1].data(),
                    shades_[2].data());
        ShadeTable table{};
        for (std::size_t cell = 0; cell < pixels.size(); ++cell) {
            const float wanted[3] = {shades_[0][cell], shades_[1][cell], shades_[2][cell]};
            table[cell] = static_cast<std::uint8_t>(
                kernels_.nearest(formula_, candidates_[0].data(), candidates_[1].data(),
                                 candidates_[2].data(), 256, wanted));
        }
        for (int x = 0; x < ShadingImage::Width; ++x)
            table[static_cast<std::size_t>(ShadingImage::BaseRow * ShadingImage::Width + x)] =
                static_cast<std::uint8_t>(x);
        return table;
    }

  private:
    void Coordinates(const ColorValue* colours, std::size_t count, float* c0, float* c1,
                     float* c2) const {
        if (oklab_) {
            kernels_.oklab(colours, count, c0, c1, c2);
            return;
        }
        for (std::size_t i = 0; i < count; ++i) {
            c0[i] = RedOf(colours[i]);
            c1[i] = GreenOf(colours[i]);
            c2[i] = BlueOf(colours[i]);
        }
    }

    const lanes::Kernels& kernels_;
    bool oklab_;
    lanes::Formula formula_;
    std::array<std::vector<float>, 3> candidates_;
    std::array<std::vector<float>, 3> shades_;
};

} // namespace kestrova::bench
