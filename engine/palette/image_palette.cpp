/*
 * Takes a palette from a PNG or an 8-bit Windows bitmap, told apart by their first bytes. An
 * indexed PNG and a bitmap give up their stored colour tables in order, without a look at the
 * pixels. Any other PNG is taken as a grid of one-colour squares: the square's side is worked out
 * from the top and left edges, then every square is checked and read row by row.
 */
#include "image_files/png_file.h"
#include "palette/byte_fields.h"
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

#include <algorithm>
#include <numeric>

namespace kestrova {

namespace {

using namespace byte_fields;

constexpr std::string_view PngSignature = "\x89PNG\r\n\x1A\n";
// Palette sites export swatches at 1x, 8x and 32x; larger blocks are taken up to this.
constexpr std::size_t MostBlockSize = 64;

std::string Title() {
    return std::string(PaletteFormatTitle(PaletteFormat::Image));
}

// The side of the swatch image's blocks: what divides every run of one colour along the top row
// and down the left column, as large as a block may be. The grid starts at the top left corner.
std::size_t BlockSize(const PngPicture& picture) {
    // The caller has already checked that the size is not zero and matches the pixel count; the
    // lookup below relies on it.
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    const auto at = [&](std::size_t x, std::size_t y) { return picture.pixels[y * width + x]; };
    std::size_t size = 0;
    // The gcd of 0 and a run is that run, so the first one sets the size and later ones can only
    // reduce it: runs of 16, 8 and 24 give 8.
    const auto runs = [&size](std::size_t length, auto same) {
        std::size_t run = 1;
        for (std::size_t i = 1; i < length; ++i) {
            if (same(i)) {
                ++run;
                continue;
            }
            size = std::gcd(size, run);
            run = 1;
        }
        // The last run has no change of colour after it and is counted here. The runs of an edge
        // add up to its length, so the size divides both width and height and the grid leaves no
        // pixels over.
        size = std::gcd(size, run);
    };
    runs(width, [&](std::size_t x) { return at(x, 0) == at(x - 1, 0); });
    runs(height, [&](std::size_t y) { return at(0, y) == at(0, y - 1); });
    // A block larger than the most is taken as several blocks of a size that divides it.
    std::size_t block = std::min(size, MostBlockSize);
    // A size of 96 starts at 64 and comes down to 48, the largest divisor in reach. The loop stops
    // at 1 at the latest.
    while (size % block != 0)
        --block;
    return block;
}

PaletteDecoding DecodeSwatchGrid(const PngPicture& picture) {
    PaletteDecoding decoded;
    const auto width = static_cast<std::size_t>(picture.width);
    const auto height = static_cast<std::size_t>(picture.height);
    // Every pixel index below depends on the pixel count matching the width and height.
    if (width == 0 || height == 0 || picture.pixels.size() != width * height) {
        decoded.problem = Title() + ": the PNG has no pixels";
        return decoded;
    }
    const std::size_t block = BlockSize(picture);
    const std::size_t across = width / block;
    const std::size_t down = height / block;
    for (std::size_t row = 0; row < down; ++row) {
        for (std::size_t column = 0; column < across; ++column) {
            const std::size_t left = column * block;
            const std::size_t top = row * block;
            // The square's top left pixel is the colour that all its other pixels must equal.
            const ColorValue colour = picture.pixels[top * width + left];
            for (std::size_t y = top; y < top + block; ++y) {
                for (std::size_t x = left; x < left + block; ++x) {
                    if (picture.pixels[y * width + x] != colour) {
                        decoded.problem = Title() + ": not a grid of swatches; the block of " +
                                          std::to_string(block) + " x " + std::to_string(block) +
                                          " pixels at x " + std::to_string(left) + ", y " +
                                          std::to_string(top) + " is not one colour (pixel x " +
                                          std::to_string(x) + ", y " + std::to_string(y) +
                                          " differs)";
                        return decoded;
                    }
                }
            }
            // Squares past the 256th are not stored but are still checked, so a picture that is no
            // grid is reported as such and not as having too many colours.
            if (row * across + column < PaletteEntryCount)
                decoded.colours[row * across + column] = colour;
        }
    }
    const std::size_t count = across * down;
    if (count > PaletteEntryCount) {
        // Drops the 256 colours already stored, so that only the problem is returned.
        decoded = {};
        decoded.problem = Title() + ": " + std::to_string(count) + " colours, a grid of " +
                          std::to_string(across) + " x " + std::to_string(down) + " blocks of " +
                          std::to_string(block) + " x " + std::to_string(block) +
                          " pixels, more than 256";
        return decoded;
    }
    decoded.count = count;
    return decoded;
}

PaletteDecoding DecodePngPalette(std::span<const std::uint8_t> bytes) {
    PaletteDecoding decoded;
    const PngPicture picture = DecodePng(bytes);
    if (!picture.problem.empty()) {
        decoded.problem = Title() + ": the PNG cannot be read: " + picture.problem;
        return decoded;
    }
    if (!picture.indexed)
        return DecodeSwatchGrid(picture);
    // Has to come before the copy, which writes to an array of fixed size.
    if (picture.palette.size() > PaletteEntryCount) {
        decoded.problem = TooManyColours(Title(), picture.palette.size());
        return decoded;
    }
    std::copy(picture.palette.begin(), picture.palette.end(), decoded.colours.begin());
    decoded.count = picture.palette.size();
    return decoded;
}

// A Windows bitmap's colour table: after the file header and the info header, blue, green, red
// and a spare byte a colour (three bytes in the oldest, 12-byte header).
PaletteDecoding DecodeBitmapPalette(std::span<const std::uint8_t> bytes) {
    PaletteDecoding decoded;
    const auto fail = [&decoded](std::size_t at, const std::string& problem) {
        decoded.problem = Title() + " byte " + std::to_string(at) + ": " + problem;
        return decoded;
    };
    constexpr std::size_t FileHeaderSize = 14;
    // The four extra bytes are the info header's own size field, which is read next.
    if (bytes.size() < FileHeaderSize + 4)
        return fail(bytes.size(), "the bitmap ends inside its header");
    const std::uint32_t infoSize = Little32(bytes, FileHeaderSize);
    const bool core = infoSize == 12;
    if (!core && infoSize < 40)
        return fail(FileHeaderSize,
                    "an info header of " + std::to_string(infoSize) + " bytes is no bitmap's");
    // Once this holds, the depth and colour count read below lie inside the file, as both fields
    // are within the info header. It also keeps the later subtraction of the table's start from
    // wrapping.
    if (infoSize > bytes.size() - FileHeaderSize)
        return fail(bytes.size(), "the bitmap ends inside its header");
    // The short header has narrower width and height fields, so its depth stands four bytes
    // earlier.
    const std::size_t bitsAt = FileHeaderSize + (core ? 10 : 14);
    const std::uint16_t bits = Little16(bytes, bitsAt);
    if (bits != 8)
        return fail(bitsAt, "a bitmap of " + std::to_string(bits) +
                                " bits a pixel; only an 8-bit bitmap's colour table is read");
    // A stored count of zero means the full 256, and the 12-byte header has no count field at all.
    std::size_t count = PaletteEntryCount;
    if (!core) {
        const std::size_t usedAt = FileHeaderSize + 32;
        const std::uint32_t used = Little32(bytes, usedAt);
        if (used > PaletteEntryCount)
            return fail(usedAt, std::to_string(used) + " colours, more than 256");
        if (used != 0)
            count = used;
    }
    // With a 40-byte info header the table starts at byte 54, and 256 entries of four bytes end at
    // 1078.
    const std::size_t table = FileHeaderSize + infoSize;
    const std::size_t entrySize = core ? 3 : 4;
    if (bytes.size() - table < count * entrySize)
        return fail(bytes.size(), "the bitmap ends inside its colour table of " +
                                      std::to_string(count) + " colours");
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = table + i * entrySize;
        // The table stores blue first, so the bytes are taken in reverse to give red, green, blue.
        decoded.colours[i] = MakeColor(bytes[entry + 2], bytes[entry + 1], bytes[entry]);
    }
    decoded.count = count;
    return decoded;
}

} // namespace

PaletteDecoding DecodeImagePalette(std::span<const std::uint8_t> bytes) {
    // Both tests allow for files shorter than the mark, so an empty file comes through to the
    // problem at the end.
    if (MarkAt(bytes, 0, PngSignature))
        return DecodePngPalette(bytes);
    if (MarkAt(bytes, 0, "BM"))
        return DecodeBitmapPalette(bytes);
    PaletteDecoding decoded;
    decoded.problem = Title() + " byte 0: expected a PNG or a BMP image";
    return decoded;
}

} // namespace kestrova
