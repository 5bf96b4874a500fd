/*
 * Takes one fuzz input along the whole palette path: its bytes are written to a scratch file,
 * loaded as a palette, shaded into an image, saved as a bitmap and read back. Results are compared
 * with values worked out here from the raw bytes or the stage before, and the first mismatch
 * throws CheckFailure. An input of PaletteFileSize + 8 bytes also carries the two calibrations. If
 * the file part has any other size than PaletteFileSize, the load must be refused and the check
 * ends there.
 */
#include "fuzz_checks.h"
#include "image_files/bitmap_file.h"
#include "palette/palette.h"
#include "shading/shading_image.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace kestrova::fuzz {

namespace {

// One scratch folder per process, removed when the process ends.
class ScratchFolder {
  public:
    ScratchFolder() {
        std::random_device random;
        path_ = std::filesystem::temp_directory_path() /
                ("kestrova-fuzz-" + std::to_string(random()) + std::to_string(random()));
        std::filesystem::create_directories(path_);
    }
    // A copy's destructor would remove the folder while the other object still hands out paths in
    // it.
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    ~ScratchFolder() {
        // The error_code overload reports failure without throwing; an exception leaving a
        // destructor would end the process.
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    std::string File(const char* name) const { return (path_ / name).string(); }

  private:
    std::filesystem::path path_;
};

const ScratchFolder& Scratch() {
    static const ScratchFolder folder;
    return folder;
}

// Built by shifts, so neither alignment nor the host's byte order matters: bytes 01 02 03 04 give
// 0x04030201. Four bytes must be readable at the pointer.
std::uint32_t LittleEndian32(const std::uint8_t* at) {
    return std::uint32_t{at[0]} | std::uint32_t{at[1]} << 8 | std::uint32_t{at[2]} << 16 |
           std::uint32_t{at[3]} << 24;
}

// The shade worked out in 64 bits, so no calibration can overflow it.
std::uint8_t Expected(std::uint8_t component, std::int64_t delta) {
    return static_cast<std::uint8_t>(std::clamp<std::int64_t>(component + delta, 0, 255));
}

ColorValue ExpectedPixel(PaletteEntry entry, int y, int dark, int light) {
    if (y == ShadingImage::BaseRow)
        return entry & 0x00FFFFFF;
    // Widened before the negation and the product, since a calibration can be any 32-bit value.
    // Dark 3 at three rows before the base row gives -9.
    const std::int64_t delta = y < ShadingImage::BaseRow
                                   ? -std::int64_t{dark} * (ShadingImage::BaseRow - y)
                                   : std::int64_t{light} * (y - ShadingImage::BaseRow);
    return MakeColor(Expected(RedOf(entry), delta), Expected(GreenOf(entry), delta),
                     Expected(BlueOf(entry), delta));
}

void Require(bool condition, const char* what) {
    if (!condition)
        throw CheckFailure(what);
}

} // namespace

void CheckPalettePath(const std::uint8_t* data, std::size_t size) {
    std::size_t fileSize = size;
    int dark = 3;
    int light = 3;
    // Only this exact size has a tail. One byte more or less and the whole input counts as the
    // file, which then has the wrong size.
    if (size == PaletteFileSize + 8) {
        fileSize = PaletteFileSize;
        dark = static_cast<int>(LittleEndian32(data + PaletteFileSize));
        light = static_cast<int>(LittleEndian32(data + PaletteFileSize + 4));
    }

    const std::string palettePath = Scratch().File("pal0-fuzz.dat");
    {
        // The name is the same for every input, so the old content must go. The block closes the
        // stream before LoadPalette opens the file.
        std::ofstream out(palettePath, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(fileSize));
        Require(static_cast<bool>(out.flush()), "could not write the scratch palette");
    }

    Palette palette;
    // A recognisable pattern, so that a refused load which had already written some entries shows
    // up in the comparison with before.
    palette.fill(0x5A5A5A5A);
    const Palette before = palette;
    const PaletteReadStatus result = LoadPalette(palettePath, palette);
    if (fileSize != PaletteFileSize) {
        Require(result == PaletteReadStatus::InvalidSize, "wrong size not reported");
        Require(palette == before, "failed load changed the palette");
        return;
    }
    Require(result == PaletteReadStatus::Ok, "1024 bytes did not load");
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        Require(palette[i] == LittleEndian32(data + 4 * i), "palette entry differs from file");

    std::optional<ShadingImage> image;
    ClearImage(image);
    int ticks = 0;
    GenerateShading(palette, dark, light, *image, [&] { ++ticks; });
    Require(ticks == GenerationTickCount, "wrong number of ticks");
    for (int x = 0; x < ShadingImage::Width; ++x)
        for (int y = 0; y < ShadingImage::Height; ++y)
            Require(image->Pixel(x, y) == ExpectedPixel(palette[x], y, dark, light),
                    "pixel differs from its shade");

    const std::string bitmapPath = Scratch().File("shade.bmp");
    SaveImage(*image, bitmapPath);
    std::ifstream in(bitmapPath, std::ios::binary);
    const std::vector<std::uint8_t> saved{std::istreambuf_iterator<char>(in),
                                          std::istreambuf_iterator<char>()};
    // Must come before the reads below, which index saved without a bounds check.
    Require(saved.size() == BitmapFileSize, "saved bitmap has the wrong size");
    Require(saved[0] == 'B' && saved[1] == 'M', "saved bitmap lacks its signature");
    Require(LittleEndian32(&saved[10]) == BitmapHeaderSize, "pixels not where the header says");
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            // Rows are stored bottom up: y = 63 comes right after the header and y = 0 last. Each
            // pixel is blue, green, red and a zero byte, hence p[2] as the red.
            const std::uint8_t* p =
                &saved[BitmapHeaderSize + std::size_t(63 - y) * BitmapRowSize + std::size_t(x) * 4];
            Require(MakeColor(p[2], p[1], p[0]) == image->Pixel(x, y) && p[3] == 0,
                    "saved pixel differs from the image");
        }
    }
}

} // namespace kestrova::fuzz
