#pragma once

// An indexed PNG read with libpng's own reader, not its simplified one, so that the palette
// (PLTE) and the indices come back as the file holds them, unconverted.

#include <png.h>

#include <array>
#include <csetjmp>
#include <cstdint>
#include <string>
#include <vector>

namespace kestrova::testing_support {

struct IndexedPng {
    std::string error; // empty when the file was read
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    int bitDepth = 0;
    int colourType = -1;
    std::vector<std::uint8_t> palette; // red, green, blue per PLTE entry
    bool hasTransparency = false;      // a tRNS chunk
    std::vector<std::uint8_t> indices; // one byte a pixel, row 0 first
};

namespace indexed_png_detail {

struct Source {
    const std::uint8_t* data;
    std::size_t size;
    std::size_t at;
};

inline void ReadFromSource(png_structp png, png_bytep out, png_size_t count) {
    auto* source = static_cast<Source*>(png_get_io_ptr(png));
    if (count > source->size - source->at)
        png_error(png, "the file ends early");
    for (png_size_t i = 0; i < count; ++i)
        out[i] = source->data[source->at++];
}

// Only trivially destructible objects live in this frame: libpng leaves it through longjmp.
inline bool Read(png_structp png, png_infop info, Source& source, IndexedPng& result) {
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_read_fn(png, &source, ReadFromSource);
    png_read_info(png, info);
    result.width = png_get_image_width(png, info);
    result.height = png_get_image_height(png, info);
    result.bitDepth = png_get_bit_depth(png, info);
    result.colourType = png_get_color_type(png, info);
    result.hasTransparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
    png_colorp entries = nullptr;
    int count = 0;
    if (png_get_PLTE(png, info, &entries, &count) & PNG_INFO_PLTE) {
        result.palette.resize(static_cast<std::size_t>(count) * 3);
        for (int i = 0; i < count; ++i) {
            result.palette[i * 3] = entries[i].red;
            result.palette[i * 3 + 1] = entries[i].green;
            result.palette[i * 3 + 2] = entries[i].blue;
        }
    }
    if (result.colourType != PNG_COLOR_TYPE_PALETTE || result.bitDepth != 8 ||
        result.width != 256 || result.height == 0 || result.height > 256)
        return true; // the caller compares what was found
    result.indices.resize(256 * std::size_t{result.height});
    std::array<png_bytep, 256> rows{};
    for (std::size_t y = 0; y < result.height; ++y)
        rows[y] = result.indices.data() + y * 256;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    return true;
}

} // namespace indexed_png_detail

inline IndexedPng ReadIndexedPng(const std::vector<std::uint8_t>& file) {
    IndexedPng result;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    indexed_png_detail::Source source{file.data(), file.size(), 0};
    if (!png || !info)
        result.error = "libpng could not start";
    else if (!indexed_png_detail::Read(png, info, source, result))
        result.error = "libpng could not read the file";
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

} // namespace kestrova::testing_support
