// PNG files written through the Windows Imaging Component, read back by it and by their bytes.
#include "image_files/png_file.h"
#include "wic_png_reader.h"

#include <gtest/gtest.h>

#include <objbase.h>

#include <ostream>
#include <string>
#include <thread>

namespace kestrova {
namespace {

using testing_support::DecodePngWithWic;
using testing_support::WicPng;
using Bytes = std::vector<std::uint8_t>;

// Red is the index itself, so no two entries are equal. Green wraps from entry 52 on, where 260
// becomes 4.
Palette TestPalette() {
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i * 5),
                               static_cast<std::uint8_t>(255 - i));
    return palette;
}

ShadingImage TestImage() {
    ShadingImage image;
    GenerateShading(TestPalette(), 2, 4, image, [] {});
    return image;
}

// Every index once in each row, shifted from row to row, so rows and columns cannot be swapped.
std::array<std::uint8_t, ShadingImage::PixelCount> TestCells() {
    // The factor 3 shares no divisor with 256, which is what makes a row hold every index once.
    // Each row adds 7, so column 2 of row 1 holds 2 * 3 + 7 = 13.
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    for (std::size_t at = 0; at < cells.size(); ++at)
        cells[at] = static_cast<std::uint8_t>(at % 256 * 3 + at / 256 * 7);
    return cells;
}

// The data of the file's chunk of the given type, read from its bytes; empty when there is none.
Bytes Chunk(const Bytes& file, const std::string& type) {
    // The walk starts behind the 8-byte signature. A chunk takes 12 bytes besides its data, for
    // length, type and checksum, so the loop ends once not even an empty chunk would fit.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::size_t length = std::size_t{file[at]} << 24 | std::size_t{file[at + 1]} << 16 |
                                   std::size_t{file[at + 2]} << 8 | file[at + 3];
        // A chunk that runs past the end of the file gives the same empty result as a missing one,
        // so callers check the size before they slice the data.
        if (at + 12 + length > file.size())
            break;
        if (std::string(file.begin() + at + 4, file.begin() + at + 8) == type)
            return {file.begin() + at + 8, file.begin() + at + 8 + length};
        at += 12 + length;
    }
    return {};
}

// Width 256, height 64, the bit depth and the colour type of the IHDR chunk.
Bytes Header(std::uint8_t colourType) {
    // PNG stores the sizes high byte first, so 256 is 0, 0, 1, 0.
    return {0, 0, 1, 0, 0, 0, 0, 64, 8, colourType};
}

TEST(EncodePngWithWic, IsAn8BitRgbFileHoldingEveryPixelOfTheImage) {
    const ShadingImage image = TestImage();

    const Bytes file = EncodePng(image);

    const Bytes header = Chunk(file, "IHDR");
    // Fatal, because the next line takes ten bytes whatever the size. The compression, filter and
    // interlace bytes that follow them in IHDR are not compared.
    ASSERT_GE(header.size(), 10u);
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 10), Header(2)) << "8-bit RGB, 256 x 64";
    EXPECT_TRUE(Chunk(file, "PLTE").empty());
    const WicPng png = DecodePngWithWic(file);
    ASSERT_EQ(png.width, 256u);
    ASSERT_EQ(png.height, 64u);
    const Bytes pixels = testing_support::RgbPixelsOf(png);
    for (int y = 0; y < ShadingImage::Height; ++y) {
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * 256 + x) * 3];
            ASSERT_EQ(MakeColor(p[0], p[1], p[2]), image.Pixel(x, y)) << x << ", " << y;
        }
    }
}

TEST(EncodeIndexedPngWithWic, IsAn8BitIndexedFileOfTheCellsWithThePaletteAsItsColours) {
    const Palette palette = TestPalette();
    const auto cells = TestCells();

    const Bytes file = EncodeIndexedPng(cells, palette);

    const Bytes header = Chunk(file, "IHDR");
    ASSERT_GE(header.size(), 10u);
    EXPECT_EQ(Bytes(header.begin(), header.begin() + 10), Header(3)) << "8-bit indexed, 256 x 64";
    Bytes colours;
    for (const PaletteEntry entry : palette)
        colours.insert(colours.end(), {RedOf(entry), GreenOf(entry), BlueOf(entry)});
    EXPECT_EQ(Chunk(file, "PLTE"), colours);
    const WicPng png = DecodePngWithWic(file);
    ASSERT_EQ(png.width, 256u);
    ASSERT_EQ(png.height, 64u);
    // The comparison below takes each byte of the pixels for a palette index, which holds only if
    // WIC kept the indexed format.
    ASSERT_EQ(png.format, GUID_WICPixelFormat8bppIndexed);
    EXPECT_EQ(png.pixels, Bytes(cells.begin(), cells.end()));
    ASSERT_EQ(png.palette.size(), PaletteEntryCount);
    // A WICColor is 0xAARRGGBB; the mask leaves the alpha out. Entry 1, with red 1, green 5 and
    // blue 254, has to read as 0x0105FE.
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        EXPECT_EQ(png.palette[i] & 0xFFFFFF, WICColor{RedOf(palette[i])} << 16 |
                                                 WICColor{GreenOf(palette[i])} << 8 |
                                                 BlueOf(palette[i]))
            << "colour " << i;
}

// The model counts only when comStarted is true; the case without COM leaves it at 0.
struct ApartmentCase {
    const char* name;
    bool comStarted;
    DWORD model;
};

void PrintTo(const ApartmentCase& c, std::ostream* out) {
    *out << c.name;
}

class EncodePngOnAThread : public testing::TestWithParam<ApartmentCase> {};

// The command line calls the encoder on a thread without COM, a window on one whose apartment
// it chose itself; either way the encoder works and leaves the thread as it found it.
TEST_P(EncodePngOnAThread, WorksAndLeavesTheThreadsComAsItWas) {
    const ApartmentCase& c = GetParam();
    Bytes file;
    std::string failure;
    HRESULT afterwards = S_OK;
    // A new thread starts with no COM state of its own, whatever the test's thread has done. It
    // only records results in the captured variables, which are read after the join.
    std::thread thread([&] {
        if (c.comStarted && FAILED(::CoInitializeEx(nullptr, c.model)))
            failure = "the test could not start COM";
        // An exception that left the thread's function would end the whole process, so it is
        // turned into a message.
        try {
            file = EncodePng(TestImage());
        } catch (const std::exception& error) {
            failure = error.what();
        }
        APTTYPE type{};
        APTTYPEQUALIFIER qualifier{};
        afterwards = ::CoGetApartmentType(&type, &qualifier);
        // Only MTA or not is compared, because a single-threaded apartment may be reported as
        // APTTYPE_STA or as APTTYPE_MAINSTA.
        if (SUCCEEDED(afterwards) && c.comStarted &&
            (type == APTTYPE_MTA) != (c.model == COINIT_MULTITHREADED))
            failure = "the thread's apartment changed";
        // Comes after the apartment has been queried, since it undoes the start made above.
        if (c.comStarted)
            ::CoUninitialize();
    });
    thread.join();

    EXPECT_EQ(failure, "");
    EXPECT_EQ(DecodePngWithWic(file).width, 256u);
    if (c.comStarted) {
        EXPECT_EQ(afterwards, S_OK);
    } else {
        EXPECT_EQ(afterwards, CO_E_NOTINITIALIZED) << "COM was left started on the thread";
    }
}

INSTANTIATE_TEST_SUITE_P(
    Apartments, EncodePngOnAThread,
    testing::Values(ApartmentCase{"WithoutCom", false, 0},
                    ApartmentCase{"SingleThreaded", true, COINIT_APARTMENTTHREADED},
                    ApartmentCase{"Multithreaded", true, COINIT_MULTITHREADED}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
