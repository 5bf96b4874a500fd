#pragma once

// An 8-bit RGB PNG read back independently of how it was written: by the Windows Imaging
// Component on Windows, by libpng elsewhere.

#ifdef _WIN32
#include "wic_png_reader.h"
#else
#include <png.h>
#endif

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace kestrova::testing_support {

struct RgbPng {
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint8_t> rgb; // red, green, blue per pixel, row 0 first; empty when the file
                                   // is no 8-bit RGB PNG
};

inline RgbPng DecodeRgbPng(const std::vector<std::uint8_t>& file) {
#ifdef _WIN32
    try {
        const WicPng png = DecodePngWithWic(file);
        return {png.width, png.height, RgbPixelsOf(png)};
    } catch (const std::runtime_error&) {
        return {};
    }
#else
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&png, file.data(), file.size()) == 0)
        return {};
    RgbPng result{png.width, png.height, {}};
    if (png.format != PNG_FORMAT_RGB) {
        png_image_free(&png);
        return result;
    }
    result.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, result.rgb.data(), 0, nullptr) == 0)
        result.rgb.clear();
    return result;
#endif
}

} // namespace kestrova::testing_support
