// kestrova-shade's shading models, ramps and land previews, run as a user runs it.
#include "image_files/bitmap_file.h"
#include "palette/palette.h"
#include "rgb_png.h"
#include "shade_folder_test.h"
#include "shading/land_preview.h"
#include "shading/styled_shading.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildOutcome;
using Arguments = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using testing_support::PrintTo;

// Twelve ramps of related colours, as palettes are laid out: sixteen shades of a hue each, the
// last 64 entries greys.
Palette RampPalette() {
    // Entry 35, for example, has hue 2 and step 3, which gives red 30 + 36 + 9 = 75, green 40 + 36
    // = 76 and blue 200 - 30 + 6 = 176.
    Palette palette{};
    for (int i = 0; i < 192; ++i) {
        const int hue = i / 16;
        const int step = i % 16;
        palette[i] = MakeColor(static_cast<std::uint8_t>(30 + hue * 18 + step * 3),
                               static_cast<std::uint8_t>(40 + step * 12),
                               static_cast<std::uint8_t>(200 - hue * 15 + step * 2));
    }
    // The greys climb by 4 from 0 at entry 192 to 252 at entry 255, so no cast here loses
    // anything.
    for (int i = 192; i < 256; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>((i - 192) * 4),
                               static_cast<std::uint8_t>((i - 192) * 4),
                               static_cast<std::uint8_t>((i - 192) * 4));
    return palette;
}

// Four bytes an entry in the order red, green, blue, 0, so the 256 entries make 1024 bytes.
Bytes PaletteFile(const Palette& palette) {
    Bytes bytes;
    for (const ColorValue colour : palette)
        bytes.insert(bytes.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour), 0});
    return bytes;
}

// Copies the encoded bitmap into the type that Read() results are compared with, so that a test
// can match whole files byte for byte.
Bytes BitmapOf(const ShadingImage& image) {
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

class ShadeStyles : public testing_support::ShadeFolderTest {
  protected:
    void SetUp() override { Write("pal0-a.dat", PaletteFile(RampPalette())); }
};

// The options reach the engine: the image is the engine's for the same style.
TEST_F(ShadeStyles, ImageIsTheEnginesShadingOfTheStyleAsked) {
    // Values are given both after a space and after "="; the negative hue shift uses the joined
    // form. No -l is passed, so the expected image below takes the default 3 for light beside the
    // 5 from -d.
    const ChildOutcome run = Run({"--shading", "oklab", "--hue-shift=-25.5", "--fade", "#182040",
                                  "-d", "5", "-o", "out.bmp", "pal0-a.dat"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    ShadingImage expected;
    // The fade colour's hex digits are read red first: #182040 is 0x18, 0x20, 0x40.
    GenerateShading(RampPalette(), 5, 3, {ShadingModel::Oklab, -25.5, MakeColor(0x18, 0x20, 0x40)},
                    expected, [] {});
    EXPECT_EQ(Read("out.bmp"), BitmapOf(expected));
}

// A column's cells never take an index from another ramp; columns in no ramp take any index.
TEST_F(ShadeStyles, RampsKeepEveryCellInItsColumnsRamp) {
    // The table without ramps is the reference: it shows which cells would leave their ramp, and
    // what the columns outside the listed ramps must hold.
    ASSERT_EQ(Run({"--table", "--format", "raw", "-o", "all.raw", "pal0-a.dat"}).exitStatus, 0);
    const ChildOutcome run =
        Run({"--table", "--format", "raw", "--ramps", "16", "-o", "ramps.raw", "pal0-a.dat"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // A single number gives the width of equal ramps, so 16 covers the 256 columns with 16 ramps.
    // A list gives the ranges themselves, and this one leaves the grey columns 192 to 255 in no
    // ramp.
    const ChildOutcome listed = Run(
        {"--table", "--format=raw", "--ramps", "0-95,96-191", "-o", "listed.raw", "pal0-a.dat"});
    ASSERT_EQ(listed.exitStatus, 0) << listed.standardError;
    const Bytes all = Read("all.raw");
    const Bytes ramps = Read("ramps.raw");
    const Bytes list = Read("listed.raw");
    // The sizes are asserted before the loop indexes by cell: 256 columns times 64 rows are 16384
    // bytes.
    ASSERT_EQ(ramps.size(), 16384u);
    ASSERT_EQ(list.size(), 16384u);
    int leftTheirRamp = 0;
    for (std::size_t cell = 0; cell < ramps.size(); ++cell) {
        const std::size_t column = cell % 256;
        // Whole division names the ramp. Cell 300 is in column 44, ramp 2, so its index must lie
        // in 32 to 47.
        ASSERT_EQ(ramps[cell] / 16, column / 16) << "cell " << cell;
        // The listed ramps are 96 wide, so column 100 must hold an index from 96 to 191. An index
        // of 192 or more divides to 2 and fails for both ramps.
        if (column < 192)
            ASSERT_EQ(list[cell] / 96, column / 96) << "cell " << cell;
        else
            ASSERT_EQ(list[cell], all[cell]) << "cell " << cell << " is in no ramp";
        // Counts the cells that change ramp when nothing holds them back. Were there none, the
        // checks above would pass even if --ramps did nothing.
        leftTheirRamp += all[cell] / 16 != column / 16;
    }
    EXPECT_GT(leftTheirRamp, 0) << "the palette needs no ramps: the test proves nothing";
}

// The cells that moved are those that differ from the table without ramps, and in the matcher's
// own distance a moved cell can only have got farther.
TEST_F(ShadeStyles, ReportSaysWhatKeepingTheRampsApartCost) {
    ASSERT_EQ(Run({"--table", "--format", "raw", "-o", "all.raw", "pal0-a.dat"}).exitStatus, 0);
    // "--report -" sends the report to standard output, while -o keeps the table in a file of its
    // own, so the two do not mix.
    const ChildOutcome run = Run({"--table", "--format", "raw", "--ramps", "16", "--report", "-",
                                  "-o", "ramps.raw", "pal0-a.dat"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Bytes all = Read("all.raw");
    const Bytes ramps = Read("ramps.raw");
    ASSERT_EQ(all.size(), ramps.size());
    // Counted from the two table files, independently of the program's own figure, which must
    // equal it.
    int moved = 0;
    for (std::size_t cell = 0; cell < all.size(); ++cell)
        moved += all[cell] != ramps[cell];

    const nlohmann::json report =
        nlohmann::json::parse(std::string(run.standardOutput.begin(), run.standardOutput.end()));
    EXPECT_GT(moved, 0) << "the palette needs no ramps: the test proves nothing";
    EXPECT_EQ(report.at("ramp_cells_moved"), moved);
    const double mean = report.at("ramp_cost_ok").at("mean");
    const double max = report.at("ramp_cost_ok").at("max");
    // At least one cell moved, so the mean cost must be above 0, and a maximum cannot be below the
    // mean.
    EXPECT_GT(mean, 0);
    EXPECT_GE(max, mean);
    EXPECT_TRUE(report.at("ramp_cost_2000").contains("mean"));
    EXPECT_TRUE(report.at("ramp_cost_2000").contains("max"));

    // The same report without --ramps must leave the field out altogether, not give it as 0.
    const ChildOutcome without =
        Run({"--table", "--format", "raw", "--report", "-", "-o", "t.raw", "pal0-a.dat"});
    EXPECT_FALSE(nlohmann::json::parse(
                     std::string(without.standardOutput.begin(), without.standardOutput.end()))
                     .contains("ramp_cells_moved"));
}

// One source of the preview's colours. throughTable chooses the set its pixels are checked
// against: the palette's entries for a table, the pixels of the shaded image otherwise.
struct PreviewCase {
    const char* name;
    Arguments options;
    bool throughTable;
};

class ShadePreview : public ShadeStyles, public ::testing::WithParamInterface<PreviewCase> {};

// Every colour of the preview is one the image shows, or through a table one of the palette; it
// shows more than a few of them; and the same command gives the same bytes again.
TEST_P(ShadePreview, ShowsOnlyColoursOfTheImageOrPaletteAndTheSameBytesTwice) {
    Arguments arguments = GetParam().options;
    // The output is called plain "out" in both rows; its name has no extension, and the table row
    // names its format with --format.
    arguments.insert(arguments.end(), {"--preview", "land.png", "-o", "out", "pal0-a.dat"});
    const ChildOutcome first = Run(arguments);
    ASSERT_EQ(first.exitStatus, 0) << first.standardError;
    const Bytes once = Read("land.png");
    // The second run writes over the first one's files in the same folder, so land.png is read
    // before it and again after it.
    ASSERT_EQ(Run(arguments).exitStatus, 0);
    EXPECT_EQ(Read("land.png"), once);

    const testing_support::RgbPng picture = testing_support::DecodeRgbPng(once);
    // The dimensions and the byte count are asserted first, because the loop below reads three
    // bytes at a time.
    ASSERT_EQ(picture.width, std::uint32_t(PreviewImage::Width));
    ASSERT_EQ(picture.height, std::uint32_t(PreviewImage::Height));
    ASSERT_EQ(picture.rgb.size(), std::size_t{PreviewImage::Width} * PreviewImage::Height * 3);
    std::set<ColorValue> allowed;
    if (GetParam().throughTable) {
        for (const ColorValue colour : RampPalette())
            allowed.insert(colour);
    } else {
        // The row passes just the model, so the engine is called with hue shift 0, a default fade
        // and calibrations 3 and 3. The set holds every pixel of the resulting image.
        ShadingImage image;
        GenerateShading(RampPalette(), 3, 3, {ShadingModel::Oklab, 0, {}}, image, [] {});
        for (int y = 0; y < ShadingImage::Height; ++y)
            for (int x = 0; x < ShadingImage::Width; ++x)
                allowed.insert(image.Pixel(x, y));
    }
    std::set<ColorValue> shown;
    for (std::size_t at = 0; at < picture.rgb.size(); at += 3) {
        const ColorValue pixel =
            MakeColor(picture.rgb[at], picture.rgb[at + 1], picture.rgb[at + 2]);
        // Stops at the first foreign colour and prints it in hex, since one wrong blend could
        // otherwise fail for thousands of pixels.
        ASSERT_TRUE(allowed.count(pixel)) << std::hex << pixel;
        shown.insert(pixel);
    }
    // A flat or nearly flat picture would pass the check on allowed colours, so a minimum variety
    // is asked for as well.
    EXPECT_GT(shown.size(), 100u);
}

INSTANTIATE_TEST_SUITE_P(Sources, ShadePreview,
                         ::testing::Values(PreviewCase{"image", {"--shading", "oklab"}, false},
                                           PreviewCase{
                                               "table", {"--table", "--format", "raw"}, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ShadeStyles, EachPaletteGetsItsOwnPreviewInTheOutputFolder) {
    // A value-initialised palette is all zeros, hence black, so its preview must differ from the
    // one of the ramps.
    Write("maps/pal0-b.dat", PaletteFile(Palette{}));
    const ChildOutcome run = Run({"--output-dir", ".", "--preview", "preview.png", "-d", "5",
                                  "pal0-a.dat", "maps/pal0-b.dat"});
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(Files(),
              (std::set<std::string>{"pal0-a.dat", "maps/pal0-b.dat", "pal0-a.bmp", "pal0-b.bmp",
                                     "pal0-a-preview.png", "pal0-b-preview.png"}));
    EXPECT_NE(Read("pal0-a-preview.png"), Read("pal0-b-preview.png"));
}

// A palette file of 16 colours: unless told otherwise, the preview's land keeps to them instead of
// spreading over 240 black columns, and the note about the short palette says so.
TEST_F(ShadeStyles, PreviewOfAShortPaletteKeepsToTheColoursItGives) {
    // Sixteen colours that run from 40 200 90 to 190 80 90, none of them black, so they stand
    // apart from the entries the file does not give.
    std::string gimp = "GIMP Palette\n";
    for (int i = 0; i < 16; ++i)
        gimp += std::to_string(40 + i * 10) + " " + std::to_string(200 - i * 8) + " 90\n";
    Write("ramp.gpl", Bytes(gimp.begin(), gimp.end()));
    // The part of the note that is expected whether or not the preview range was chosen on the
    // command line.
    const std::string shortNote =
        "kestrova-shade: ramp.gpl: has 16 colours; the remaining 240 are black";

    const ChildOutcome given = Run({"--preview", "given.png", "-o", "given.bmp", "ramp.gpl"});
    // Asks for the range that the first run should pick by itself; equal pictures then prove the
    // default. The third run asks for all 256 colours and must look different, or the range would
    // have no effect.
    const ChildOutcome chosen = Run(
        {"--preview", "chosen.png", "--preview-colours", "0-15", "-o", "chosen.bmp", "ramp.gpl"});
    const ChildOutcome whole = Run(
        {"--preview", "whole.png", "--preview-colours", "0-255", "-o", "whole.bmp", "ramp.gpl"});

    // A short palette brings a note, not a failure. The ending about the preview is expected when
    // the program chose the range itself, and is absent when --preview-colours was given.
    EXPECT_EQ(given.exitStatus, 0);
    EXPECT_EQ(given.standardError, shortNote + "; the preview shows colours 0-15\n");
    EXPECT_EQ(chosen.standardError, shortNote + "\n");
    EXPECT_EQ(Read("given.png"), Read("chosen.png"));
    EXPECT_NE(Read("given.png"), Read("whole.png"));
}

struct WrongCase {
    const char* name;
    Arguments arguments;
};

class ShadeStylesRefused : public ShadeStyles, public ::testing::WithParamInterface<WrongCase> {};

// A wrong command line exits with 2 and writes nothing.
TEST_P(ShadeStylesRefused, ExitsWithTwoAndWritesNothing) {
    Arguments arguments = GetParam().arguments;
    // The palette goes last in each row. The row about several palettes already names pal0-a.dat
    // and so ends up with it twice, which makes two palettes for one preview name.
    arguments.push_back("pal0-a.dat");
    const ChildOutcome run = Run(arguments);
    EXPECT_EQ(run.exitStatus, 2);
    // Checks just the program's prefix, so the wording of these messages can change without
    // breaking the rows.
    EXPECT_NE(run.standardError.find("kestrova-shade: "), std::string::npos);
    EXPECT_EQ(Files(), std::set<std::string>{"pal0-a.dat"});
}

// Several rows sit just past a limit: five hex digits instead of six, a G among them, ramps that
// share 10 to 15, and a preview range that ends at 256 when the last index is 255.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeStylesRefused,
    ::testing::Values(
        WrongCase{"unknown_model", {"--shading", "lab"}},
        WrongCase{"fade_colour_short", {"--fade", "#12345"}},
        WrongCase{"fade_colour_not_hex", {"--fade=#12G456"}},
        WrongCase{"hue_shift_too_far", {"--shading", "oklab", "--hue-shift", "180.5"}},
        WrongCase{"hue_shift_word", {"--shading", "oklab", "--hue-shift", "nan"}},
        WrongCase{"hue_shift_without_oklab", {"--hue-shift", "10"}},
        WrongCase{"ramps_overlapping", {"--table", "--ramps", "0-15,10-20"}},
        WrongCase{"ramps_of_none", {"--table", "--ramps", "0"}},
        WrongCase{"ramps_without_table", {"--ramps", "16"}},
        WrongCase{"preview_colours_outside", {"--preview", "p.png", "--preview-colours", "0-256"}},
        WrongCase{"preview_colours_without_preview", {"--preview-colours", "0-15"}},
        WrongCase{"previews_of_several_palettes_without_folder",
                  {"--preview", "p.png", "pal0-a.dat"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
