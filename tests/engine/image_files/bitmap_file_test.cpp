/*
 * Checks the bytes of the two bitmap encoders, then the files SaveImage writes and the wording of
 * its error message. Generated images, cells and palettes feed the encoders, and the tests work
 * out the expected offsets themselves. The header suites run tables of offset, size and value
 * through FieldAt. Outside Windows, ImageMagick decodes both formats as a second opinion when it
 * is installed. Tests that write files use their own TempFolder, and some list its entries to
 * catch leftovers.
 */
#include "files/atomic_file.h"
#include "image_files/bitmap_file.h"
#include "save_error.h"
#include "system_reasons.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace kestrova {
namespace {

using testing_support::MissingFolderReason;
using testing_support::ReadBytes;
using testing_support::SaveError;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// Every column different and red, green and blue different from each other, so a swapped
// channel, a mirrored column or an upside-down row shows.
ShadingImage AsymmetricImage() {
    Palette palette{};
    // The casts wrap modulo 256: x = 1 gives red 1, green 255, blue 7, and x = 255 gives red 255,
    // green 128, blue 249.
    for (int x = 0; x < 256; ++x)
        palette[x] = MakeColor(std::uint8_t(x), std::uint8_t(255 - x / 2), std::uint8_t(x * 7));
    ShadingImage image;
    GenerateShading(palette, 2, 4, image, [] {});
    return image;
}

// Cells that differ along rows and columns, and a palette whose red, green and blue differ.
std::array<std::uint8_t, ShadingImage::PixelCount> AsymmetricCells() {
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    // The value is the column plus seven times the row: at = 300 is column 44 of row 1 and gives
    // 51. Lower rows pass 255 and wrap in the cast. The step of 7 makes neighbouring rows differ,
    // so a flipped or shifted row shows.
    for (std::size_t at = 0; at < cells.size(); ++at)
        cells[at] = static_cast<std::uint8_t>(at % 256 + at / 256 * 7);
    return cells;
}

// Entry 100 becomes red 44 (300 wrapped), green 155 and blue 50, so exchanging two channels
// changes the colour.
Palette AsymmetricPalette() {
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = MakeColor(std::uint8_t(i * 3), std::uint8_t(255 - i), std::uint8_t(i / 2));
    return palette;
}

// Reads a little-endian number: the bytes 36 00 01 00 (hex) give 0x00010036, which is 65590. The
// size may be at most 4, or the shift would exceed 32 bits, and offset + size must stay within the
// bytes.
std::uint32_t FieldAt(std::span<const std::uint8_t> bytes, std::size_t offset, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

// One row of a header table, used by both bitmap formats. Offsets count from the start of the
// file, and a two-byte field is compared with its upper half zero.
struct HeaderField {
    const char* name;
    std::size_t offset;
    std::size_t size;
    std::uint32_t value;
};

class BitmapHeader : public testing::TestWithParam<HeaderField> {};

TEST_P(BitmapHeader, HoldsTheField) {
    // The header describes only the format and the fixed dimensions, so a default image is enough.
    const BitmapBytes bytes = EncodeBitmap(ShadingImage{});
    EXPECT_EQ(FieldAt(bytes, GetParam().offset, GetParam().size), GetParam().value);
}

// The sizes add up: 14 + 40 header bytes put the pixels at 54, 256 * 64 pixels of 4 bytes make
// 65536, and together they are 65590. A positive height means the bottom row comes first. Type is
// stored as the bytes 42 4D, the letters BM.
INSTANTIATE_TEST_SUITE_P(
    Fields, BitmapHeader,
    testing::Values(HeaderField{"Type", 0, 2, 0x4D42}, HeaderField{"FileSize", 2, 4, 65590},
                    HeaderField{"Reserved1", 6, 2, 0}, HeaderField{"Reserved2", 8, 2, 0},
                    HeaderField{"PixelOffset", 10, 4, 54}, HeaderField{"InfoHeaderSize", 14, 4, 40},
                    HeaderField{"Width", 18, 4, 256}, HeaderField{"HeightBottomUp", 22, 4, 64},
                    HeaderField{"Planes", 26, 2, 1}, HeaderField{"BitsPerPixel", 28, 2, 32},
                    HeaderField{"Uncompressed", 30, 4, 0}, HeaderField{"PixelBytes", 34, 4, 65536},
                    HeaderField{"HorizontalResolution", 38, 4, 0},
                    HeaderField{"VerticalResolution", 42, 4, 0},
                    HeaderField{"ColoursUsed", 46, 4, 0},
                    HeaderField{"ImportantColours", 50, 4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

class IndexedBitmapHeader : public testing::TestWithParam<HeaderField> {};

TEST_P(IndexedBitmapHeader, HoldsTheField) {
    const IndexedBitmapBytes bytes = EncodeIndexedBitmap(AsymmetricCells(), AsymmetricPalette());
    EXPECT_EQ(FieldAt(bytes, GetParam().offset, GetParam().size), GetParam().value);
}

// The palette of 256 four-byte entries follows the 54 header bytes, so the cells start at 54 +
// 1024 = 1078. At one byte each they take 16384. A row of 256 bytes is already a multiple of four
// and needs no padding.
INSTANTIATE_TEST_SUITE_P(
    Fields, IndexedBitmapHeader,
    testing::Values(
        HeaderField{"Type", 0, 2, 0x4D42}, HeaderField{"FileSize", 2, 4, 1078 + 16384},
        HeaderField{"Reserved1", 6, 2, 0}, HeaderField{"Reserved2", 8, 2, 0},
        HeaderField{"PixelOffset", 10, 4, 1078}, HeaderField{"InfoHeaderSize", 14, 4, 40},
        HeaderField{"Width", 18, 4, 256}, HeaderField{"HeightBottomUp", 22, 4, 64},
        HeaderField{"Planes", 26, 2, 1}, HeaderField{"BitsPerPixel", 28, 2, 8},
        HeaderField{"Uncompressed", 30, 4, 0}, HeaderField{"PixelBytes", 34, 4, 16384},
        HeaderField{"HorizontalResolution", 38, 4, 0}, HeaderField{"VerticalResolution", 42, 4, 0},
        HeaderField{"ColoursUsed", 46, 4, 256}, HeaderField{"ImportantColours", 50, 4, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(EncodeIndexedBitmap, HoldsThePaletteAsBlueGreenRedZeroThenTheCellsBottomUp) {
    const Palette palette = AsymmetricPalette();
    const auto cells = AsymmetricCells();
    const IndexedBitmapBytes bytes = EncodeIndexedBitmap(cells, palette);
    ASSERT_EQ(bytes.size(), std::size_t{1078 + 16384});
    for (std::size_t i = 0; i < 256; ++i) {
        // Entry 0 is at 54 and entry 255 at 1074, ending just where the cells begin.
        const std::size_t at = 54 + i * 4;
        EXPECT_EQ(bytes[at + 0], BlueOf(palette[i])) << "colour " << i;
        EXPECT_EQ(bytes[at + 1], GreenOf(palette[i])) << "colour " << i;
        EXPECT_EQ(bytes[at + 2], RedOf(palette[i])) << "colour " << i;
        EXPECT_EQ(bytes[at + 3], 0) << "colour " << i;
    }
    // The top row, y = 0, is stored last, from 1078 + 63 * 256 = 17206; y = 63 comes first, at
    // 1078. The assertion stops at the first wrong cell instead of reporting thousands.
    for (std::size_t y = 0; y < 64; ++y)
        for (std::size_t x = 0; x < 256; ++x)
            ASSERT_EQ(bytes[1078 + (63 - y) * 256 + x], cells[y * 256 + x]) << x << "," << y;
}

TEST(EncodeBitmap, StoresRowsBottomUpAsBlueGreenRedZero) {
    const ShadingImage image = AsymmetricImage();
    const BitmapBytes bytes = EncodeBitmap(image);
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            // A row takes 256 * 4 = 1024 bytes. Pixel (2, 63) is therefore at 54 + 8 = 62, and
            // pixel (0, 0) at 54 + 64512 = 64566.
            const std::size_t at = 54 + std::size_t(63 - y) * 1024 + std::size_t(x) * 4;
            const ColorValue c = image.Pixel(x, y);
            ASSERT_EQ(bytes[at + 0], BlueOf(c)) << x << "," << y;
            ASSERT_EQ(bytes[at + 1], GreenOf(c)) << x << "," << y;
            ASSERT_EQ(bytes[at + 2], RedOf(c)) << x << "," << y;
            ASSERT_EQ(bytes[at + 3], 0) << x << "," << y;
        }
    }
}

#ifndef _WIN32
// Another program's reading of the file: ImageMagick, when it is installed.
TEST(SaveImage, IndependentDecoderReadsEveryPixelBack) {
    // The shell returns a nonzero status when it finds no such command; the test is then skipped
    // rather than failed.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempFolder folder;
    const ShadingImage image = AsymmetricImage();
    SaveImage(image, folder / "shade.bmp");
    // The output is raw: three bytes per pixel and no header. The quotes keep a folder name with
    // spaces in one argument.
    const std::string command =
        "convert '" + (folder / "shade.bmp") + "' -depth 8 'rgb:" + (folder / "shade.rgb") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto rgb = ReadBytes(folder / "shade.rgb");
    ASSERT_EQ(rgb.size(), std::size_t{256 * 64 * 3});
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            // The decoder writes the top row first, so y is not flipped here: pixel (1, 2) is at
            // (2 * 256 + 1) * 3 = 1539.
            const std::size_t at = (std::size_t(y) * 256 + std::size_t(x)) * 3;
            const ColorValue c = image.Pixel(x, y);
            ASSERT_EQ(MakeColor(rgb[at], rgb[at + 1], rgb[at + 2]), c) << x << "," << y;
        }
    }
}

// The same for the 8-bit bitmap of a table: each cell shows its palette colour.
TEST(EncodeIndexedBitmap, IndependentDecoderShowsThePaletteColourOfEveryCell) {
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick's convert is not installed";
    TempFolder folder;
    const Palette palette = AsymmetricPalette();
    const auto cells = AsymmetricCells();
    const IndexedBitmapBytes bytes = EncodeIndexedBitmap(cells, palette);
    // Written as plain bytes, so only the encoder is under test and not the saving.
    WriteBytes(folder / "table.bmp", std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
    const std::string command =
        "convert '" + (folder / "table.bmp") + "' -depth 8 'rgb:" + (folder / "table.rgb") + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    const auto rgb = ReadBytes(folder / "table.rgb");
    ASSERT_EQ(rgb.size(), std::size_t{256 * 64 * 3});
    // Cells and decoded pixels both run from the top left, row by row, so one index serves both.
    // Looking the cell up in the palette gives the colour the decoder should have shown.
    for (std::size_t at = 0; at < cells.size(); ++at)
        ASSERT_EQ(MakeColor(rgb[at * 3], rgb[at * 3 + 1], rgb[at * 3 + 2]), palette[cells[at]])
            << at % 256 << "," << at / 256;
}
#endif

TEST(SaveImage, WritesTheEncodedBitmapAndNothingElse) {
    TempFolder folder;
    const ShadingImage image = AsymmetricImage();
    SaveImage(image, folder / "shade.bmp");
    const BitmapBytes expected = EncodeBitmap(image);
    EXPECT_EQ(ReadBytes(folder / "shade.bmp"),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
    // A temporary file left beside the result would appear in this list.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shade.bmp"});
}

TEST(SaveImage, ReplacesAnExistingFileWithoutAsking) {
    TempFolder folder;
    // Longer than the 65590 bytes of the bitmap, so overwriting without cutting the file short
    // would leave a tail of 0xEE and fail the comparison.
    WriteBytes(folder / "shade.bmp", std::vector<std::uint8_t>(100000, 0xEE));
    SaveImage(ShadingImage{}, folder / "shade.bmp");
    const BitmapBytes expected = EncodeBitmap(ShadingImage{});
    EXPECT_EQ(ReadBytes(folder / "shade.bmp"),
              std::vector<std::uint8_t>(expected.begin(), expected.end()));
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shade.bmp"});
}

TEST(SaveImage, MissingFolderNamesTheAbsolutePathAndTheReason) {
    TempFolder folder;
    const std::string path = folder / "missing/shade.bmp";
    // On Windows this turns the slash in missing/shade.bmp into a backslash, as in the message;
    // elsewhere it changes nothing.
    const std::string absolute = std::filesystem::path(path).make_preferred().string();
    EXPECT_EQ(SaveError(path), CannotCreateFileMessage(absolute, MissingFolderReason()));
    // The save must not create the missing folder on its way to failing.
    EXPECT_TRUE(folder.Entries().empty());
}

struct MessageCase {
    const char* name;
    const char* systemText;
    const char* shown;
};

class CannotCreateMessage : public testing::TestWithParam<MessageCase> {};

TEST_P(CannotCreateMessage, DropsTrailingBlanksBreaksAndFullStops) {
    // The message is given a relative name but shows the absolute one, so the expected text
    // depends on the current directory.
    const std::string path = std::filesystem::absolute("x.bmp").string();
    EXPECT_EQ(CannotCreateFileMessage("x.bmp", GetParam().systemText),
              "Cannot create file \"" + path + "\". " + GetParam().shown);
}

// Blanks, line breaks and full stops are removed in any mixture from the end: "Disk full . . "
// loses all five trailing characters. The stop in "a.b failed" has text after it and stays. An
// empty reason leaves the message ending after the path, its full stop and a space.
INSTANTIATE_TEST_SUITE_P(
    Texts, CannotCreateMessage,
    testing::Values(MessageCase{"Plain", "Permission denied", "Permission denied"},
                    MessageCase{"WindowsStyle", "Access is denied.\r\n", "Access is denied"},
                    MessageCase{"Blanks", "Disk full . . ", "Disk full"},
                    MessageCase{"InnerStopKept", "a.b failed", "a.b failed"},
                    MessageCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
