#pragma once

// What the window tests of either toolkit and the session's tests draw and compare: a palette
// made from a seed, the image the engine draws for it, and where two images first differ.

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace kestrova::testing_support {

// Entry 0 is 200, 100, 50, 0 and entry 1 is 10, 250, 128, 0; the rest vary with the seed, their
// fourth bytes 0.
inline Palette TestPalette(unsigned seed = 1) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<unsigned> byte(0, 255);
    Palette palette{};
    for (PaletteEntry& entry : palette)
        entry = MakeColor(static_cast<std::uint8_t>(byte(random)),
                          static_cast<std::uint8_t>(byte(random)),
                          static_cast<std::uint8_t>(byte(random)));
    palette[0] = MakeColor(200, 100, 50);
    palette[1] = MakeColor(10, 250, 128);
    return palette;
}

// The palette as a 1024-byte Kestrova palette file holds it.
inline std::vector<std::uint8_t> PaletteFileBytes(const Palette& palette) {
    std::vector<std::uint8_t> bytes;
    for (const PaletteEntry entry : palette)
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<std::uint8_t>(entry >> shift));
    return bytes;
}

// The image the engine draws for a palette.
inline ShadingImage EngineImage(const Palette& palette, int darkCalibration, int lightCalibration) {
    ShadingImage image;
    GenerateShading(palette, darkCalibration, lightCalibration, image, [] {});
    return image;
}

// An image of one colour.
inline ShadingImage Filled(ColorValue color) {
    ShadingImage image;
    image.Fill(color);
    return image;
}

// The first pixel, in rows from the top, where two images differ, as text; empty when equal.
inline std::string FirstDifference(const ShadingImage& actual, const ShadingImage& expected) {
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < ShadingImage::Width; ++x)
            if (actual.Pixel(x, y) != expected.Pixel(x, y)) {
                char text[96];
                std::snprintf(text, sizeof text, "pixel (%d, %d) is %06X, expected %06X", x, y,
                              static_cast<unsigned>(actual.Pixel(x, y)),
                              static_cast<unsigned>(expected.Pixel(x, y)));
                return text;
            }
    return {};
}

} // namespace kestrova::testing_support
