// kestrova-shade --table with an engine's layout, translucency tables and --compare, run as a
// user runs it: the built program in a fresh folder.
#include "image_files/png_file.h"
#include "palette/palette.h"
#include "shade_folder_test.h"
#include "shading/shading_image.h"
#include "tables/blend_table.h"
#include "tables/engine_files.h"
#include "tables/engine_layout.h"
#include "tables/shade_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifndef _WIN32
#include "indexed_png.h"
#endif

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using testing_support::ChildOutcome;
using testing_support::PrintTo;
using Arguments = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

// Adds nothing to the shared folder fixture; it gives these tests their own suite name and the
// parameterized suites below a common base.
class ShadeEngine : public testing_support::ShadeFolderTest {};

// Writes four bytes for each entry, red, green, blue and an unused 0, so 256 entries give 1024
// bytes.
Bytes KestrovaFile(const Palette& palette) {
    Bytes bytes;
    for (const PaletteEntry colour : palette)
        bytes.insert(bytes.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour), 0});
    return bytes;
}

Palette VariedPalette() {
    Palette palette{};
    // Red wraps modulo 256: entry 7 has 7 * 37 = 259, stored as 3, with green 77 and blue 248.
    // Blue alone already differs between any two entries, so no colour occurs twice and a match
    // for an entry's own colour has one exact answer.
    for (int i = 0; i < 256; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                               static_cast<std::uint8_t>(255 - i));
    return palette;
}

// The options that "--match rgb" stands for. The comparison tests give no matcher and use a
// default TableOptions instead.
TableOptions Rgb() {
    TableOptions options;
    options.matcher = Matcher::Rgb;
    return options;
}

// The last byte is widened before its shift, because a value of 128 or more moved up by 24 bits
// does not fit an int. For example the bytes 54, 4, 0, 0 give 54 + 4 * 256 = 1078.
std::uint32_t Little(const Bytes& bytes, std::size_t at) {
    return bytes.at(at) | bytes.at(at + 1) << 8 | bytes.at(at + 2) << 16 |
           std::uint32_t{bytes.at(at + 3)} << 24;
}

// The cells of an 8-bit bottom-up bitmap 256 wide, row 0 first.
Bytes BitmapCells(const Bytes& file) {
    // In a bitmap header the height is stored at byte 22 and the start of the pixels at byte 10.
    const std::size_t height = Little(file, 22);
    const std::size_t pixels = Little(file, 10);
    Bytes cells;
    // Turns the rows round, since the file stores the last one first: with 34 rows, row 0 starts
    // 33 * 256 bytes into the pixels. A row of 256 bytes is a multiple of four, so there is no
    // padding to step over.
    for (std::size_t y = 0; y < height; ++y)
        for (std::size_t x = 0; x < 256; ++x)
            cells.push_back(file.at(pixels + (height - 1 - y) * 256 + x));
    return cells;
}

Bytes Lump(const Bytes& wad, const std::string& name) {
    const FoundLump found = FindWadLump(wad, name);
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value. A lump that
    // is not found is reported with its reason.
    EXPECT_EQ(found.problem, "");
    return {found.bytes.begin(), found.bytes.end()};
}

// One engine file and how to check it: expected computes the content from the palette through the
// library, and read brings the written file into the same form.
struct LayoutCase {
    std::string name;
    Arguments arguments; // the palette is p.dat, the output out.*
    std::string output;
    std::function<Bytes(const Palette&)> expected;
    std::function<Bytes(const Bytes&)> read; // the file's bytes as compared
};

class ShadeEngineLayout : public ShadeEngine, public ::testing::WithParamInterface<LayoutCase> {};

TEST_P(ShadeEngineLayout, WritesTheEnginesFile) {
    const LayoutCase& c = GetParam();
    const Palette palette = VariedPalette();
    Write("p.dat", KestrovaFile(palette));
    // The matcher is the same for each row, so the expected functions have to start from Rgb(); a
    // default TableOptions there would describe a different command.
    Arguments arguments{"--table", "--match", "rgb"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.insert(arguments.end(), {"-o", c.output, "p.dat"});

    const ChildOutcome run = Run(arguments);

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(c.read(Read(c.output)), c.expected(palette));
}

// The reader for files whose bytes are compared as they stand.
Bytes Same(const Bytes& bytes) {
    return bytes;
}

// Built in a function so that the PNG row can be added where its reader is available. The two WAD
// rows run the same command apart from the case of the extension, and each looks at one of the two
// lumps. The blend they expect is the default one, so the default must stay equal to "--blend 66".
std::vector<LayoutCase> LayoutCases() {
    std::vector<LayoutCase> cases{
        LayoutCase{
            "doom_raw",
            {"--layout", "doom"},
            "COLORMAP.raw",
            [](const Palette& p) { return MakeEngineTable(Layout::Doom, p, {}, Rgb()).cells; },
            Same},
        LayoutCase{
            "doom_bmp",
            {"--layout", "doom"},
            "colormap.bmp",
            [](const Palette& p) { return MakeEngineTable(Layout::Doom, p, {}, Rgb()).cells; },
            BitmapCells},
        LayoutCase{"quake_raw_own_fullbright",
                   {"--layout", "quake", "--fullbright", "240-255"},
                   "colormap.lmp",
                   [](const Palette& p) {
                       TableOptions options = Rgb();
                       // The range on the command line includes both ends, so "240-255" sets 16
                       // entries.
                       for (std::size_t i = 240; i < 256; ++i)
                           options.fullbright.set(i);
                       // The fullbright set goes in twice: once for filling the table, once for
                       // the bytes of the file.
                       return QuakeColormapBytes(MakeEngineTable(Layout::Quake, p, {}, options),
                                                 options.fullbright);
                   },
                   Same},
        LayoutCase{"build_raw",
                   {"--layout", "build", "--shades", "16", "--format", "raw"},
                   "PALETTE.DAT",
                   [](const Palette& p) {
                       // The tables are matched against the palette as Build shows it, while the
                       // file's palette part is made from p itself. Using one palette for both
                       // would give other bytes.
                       const Palette shown = BuildShownPalette(p);
                       return BuildPaletteBytes(
                           p, MakeEngineTable(Layout::Build, shown, {}, Rgb(), 16),
                           MakeBlendTable(shown, {}, Rgb()));
                   },
                   Same},
        LayoutCase{
            "blend_linear_add",
            {"--blend", "40", "--blend-mode", "add", "--blend-space", "linear"},
            "tranmap.raw",
            [](const Palette& p) {
                return MakeBlendTable(p, {40, BlendMode::Add, BlendSpace::Linear}, Rgb()).cells;
            },
            Same},
        LayoutCase{
            "doom_wad_colormap",
            {"--layout", "doom", "--blend", "66"},
            "shades.WAD",
            [](const Palette& p) { return MakeEngineTable(Layout::Doom, p, {}, Rgb()).cells; },
            [](const Bytes& wad) {
                // Checks the signature as well, since finding the lump does not show which kind of
                // WAD was written.
                EXPECT_EQ(std::string(wad.begin(), wad.begin() + 4), "PWAD");
                return Lump(wad, "COLORMAP");
            }},
        LayoutCase{"doom_wad_tranmap",
                   {"--layout", "doom", "--blend", "66"},
                   "shades.wad",
                   [](const Palette& p) { return MakeBlendTable(p, {}, Rgb()).cells; },
                   [](const Bytes& wad) { return Lump(wad, "TRANMAP"); }}};
#ifndef _WIN32
    cases.push_back(LayoutCase{"quake_png",
                               {"--layout", "quake"},
                               "colormap.png",
                               [](const Palette& p) {
                                   TableOptions options = Rgb();
                                   // This row gives no "--fullbright", so it fixes the default for
                                   // Quake: the last 32 entries, 224 to 255.
                                   for (std::size_t i = 224; i < 256; ++i)
                                       options.fullbright.set(i);
                                   return MakeEngineTable(Layout::Quake, p, {}, options).cells;
                               },
                               [](const Bytes& file) {
                                   // Compares palette indices and not colours, so an entry
                                   // replaced by another of equal colour would still be noticed.
                                   const auto png = testing_support::ReadIndexedPng(file);
                                   EXPECT_EQ(png.height, 64u);
                                   return png.indices;
                               }});
#endif
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadeEngineLayout, ::testing::ValuesIn(LayoutCases()),
                         [](const auto& info) { return info.param.name; });

struct WrongCase {
    std::string name;
    Arguments arguments;
    std::string problem;
};

class ShadeEngineWrongCommandLine : public ShadeEngine,
                                    public ::testing::WithParamInterface<WrongCase> {};

TEST_P(ShadeEngineWrongCommandLine, ExitsWithTwoSayingWhatAndWritesNothing) {
    Write("p.dat", KestrovaFile(VariedPalette()));
    // The second palette exists so that the row with two palettes fails on their number and not on
    // a missing file.
    Write("q.dat", KestrovaFile(VariedPalette()));

    const ChildOutcome run = Run(GetParam().arguments);

    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, "kestrova-shade: " + GetParam().problem +
                                     "\nTry 'kestrova-shade --help' for more information.\n");
    // Neither a table nor a report may appear, although several rows name an output.
    EXPECT_EQ(Files(), (std::set<std::string>{"p.dat", "q.dat"}));
}

// The numbers lie just past their ranges: 65 shades where 64 are allowed, a blend of 101 where 100
// is. "c.lmp" is never written, so the rows with "--compare" also show that the command line is
// refused before that file is opened.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeEngineWrongCommandLine,
    ::testing::Values(
        WrongCase{"dark_with_doom",
                  {"--table", "--layout", "doom", "-d", "2", "p.dat"},
                  "option '-d' does not apply to the doom layout"},
        WrongCase{"light_with_build",
                  {"--table", "--light=1", "--layout", "build", "p.dat"},
                  "option '--light' does not apply to the build layout"},
        WrongCase{"unknown_layout",
                  {"--table", "--layout", "heretic", "p.dat"},
                  "option '--layout' needs kestrova, doom, quake or build, not 'heretic'"},
        WrongCase{"layout_without_table",
                  {"--layout", "doom", "p.dat"},
                  "option '--layout' needs '--table'"},
        WrongCase{"shades_without_build",
                  {"--table", "--layout", "doom", "--shades", "8", "p.dat"},
                  "option '--shades' needs '--layout build'"},
        WrongCase{"too_many_shades",
                  {"--table", "--layout", "build", "--shades", "65", "p.dat"},
                  "option '--shades' needs a whole number from 1 to 64, not '65'"},
        WrongCase{"blend_past_100",
                  {"--table", "--blend", "101", "p.dat"},
                  "option '--blend' needs a whole number from 0 to 100, not '101'"},
        WrongCase{"blend_mode_without_blend",
                  {"--table", "--blend-mode", "add", "p.dat"},
                  "option '--blend-mode' needs '--blend'"},
        WrongCase{"blend_space_named_wrongly",
                  {"--table", "--blend", "50", "--blend-space", "gamma", "p.dat"},
                  "option '--blend-space' needs srgb or linear, not 'gamma'"},
        WrongCase{"blend_with_quake",
                  {"--table", "--layout", "quake", "--blend", "50", "p.dat"},
                  "option '--blend' does not apply to the quake layout"},
        WrongCase{"doom_blend_without_wad",
                  {"--table", "--layout", "doom", "--blend", "50", "p.dat"},
                  "options '--blend' and '--layout doom' need '-o NAME.wad'"},
        WrongCase{"wad_without_doom",
                  {"--table", "-o", "x.wad", "p.dat"},
                  "option '-o': a .wad file is only for '--layout doom'"},
        WrongCase{"preview_with_layout",
                  {"--table", "--layout", "quake", "--preview", "v.png", "p.dat"},
                  "option '--preview' needs the kestrova layout without '--blend'"},
        WrongCase{"compare_without_report",
                  {"--table", "--compare", "c.lmp", "p.dat"},
                  "option '--compare' needs '--report'"},
        WrongCase{"compare_with_two_palettes",
                  {"--table", "--compare", "c.lmp", "--report", "r.json", "p.dat", "q.dat"},
                  "option '--compare' takes one palette, but 2 were given"}),
    [](const auto& info) { return info.param.name; });

std::vector<Json> Lines(const Bytes& bytes) {
    std::vector<Json> lines;
    std::string text(bytes.begin(), bytes.end());
    // Takes one JSON object from each line ended by "\n". For "{}\n{}\n" the first line ends at 2,
    // so the next starts at 3.
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(Json::parse(text.substr(at, end - at)));
        at = end + 1;
    }
    return lines;
}

// A table that differs from ours in known cells, each a colour far from the one wanted there.
Bytes Spoiled(Bytes cells, const std::vector<std::size_t>& at, std::size_t shadedCells) {
    // Flipping the top bit moves an index by 128, for example 5 to 133, so the cell is sure to
    // change.
    for (const std::size_t cell : at)
        cells[cell] = static_cast<std::uint8_t>(cells[cell] ^ 0x80);
    // The positions have to be in ascending order, because only the last is checked. All of them
    // must lie in the shaded part, as cells in special rows are not counted in the report.
    EXPECT_LT(at.back(), shadedCells);
    return cells;
}

struct CompareCase {
    std::string name;
    Arguments arguments;
    // The table the program should make for these arguments, before it is spoiled and packed as
    // the file to compare with.
    std::function<Bytes(const Palette&)> ours;
    // The number of cells the report measures. For Doom that is 32 * 256 = 8192, while the whole
    // table has 34 * 256 = 8704.
    std::size_t shadedCells;
    std::function<Bytes(const Bytes&)> file; // the shipped file holding the spoiled table
};

class ShadeEngineCompare : public ShadeEngine, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(ShadeEngineCompare, CountsTheCellsThatDifferAndWhichIsCloser) {
    const CompareCase& c = GetParam();
    const Palette palette = VariedPalette();
    Write("p.dat", KestrovaFile(palette));
    // Spread over the table; in rows of 256, cell 3 is in row 0, 700 in row 2, 1500 in row 5 and
    // 4000 in row 15. The last one is below the smallest shadedCells of the cases, 8192.
    const std::vector<std::size_t> cells{3, 700, 1500, 4000};
    Write("shipped", c.file(Spoiled(c.ours(palette), cells, c.shadedCells)));
    // Ours is the nearest in OKLab, so any other index is farther by the report's measure.
    Arguments arguments{"--table", "--compare",      "shipped", "--report",
                        "r.json",  "--report-image", "d.png"};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    arguments.push_back("p.dat");

    const ChildOutcome run = Run(arguments);

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    // Without -o, the report and its image alone.
    EXPECT_EQ(Files(), (std::set<std::string>{"p.dat", "shipped", "r.json", "d.png"}));
    const std::vector<Json> lines = Lines(Read("r.json"));
    ASSERT_EQ(lines.size(), 1u);
    const Json& compare = lines[0]["compare"];
    EXPECT_EQ(compare["file"], "shipped");
    // The four spoiled cells and no others. A matcher that chose differently from the library call
    // in ours would raise this number.
    EXPECT_EQ(compare["cells_differing"], 4);
    EXPECT_EQ(compare["ours_closer"], 4);
    EXPECT_EQ(compare["theirs_closer"], 0);
    // The largest error in the comparison has to exceed the report's own largest error, because
    // the spoiled cells are far from the colours wanted there.
    EXPECT_GT(compare["deltaE_ok"]["max"].get<double>(),
              lines[0]["deltaE_ok"]["max"].get<double>());
    EXPECT_EQ(lines[0]["cells"], c.shadedCells);
    // The difference shows where the file's table is farther, and nowhere else.
    const PngPicture difference = DecodePng(Read("d.png"));
    ASSERT_EQ(difference.problem, "");
    // The picture has one pixel for each cell of the whole table, special rows included, so a
    // cell's position is also its pixel's.
    ASSERT_EQ(difference.pixels.size(), c.ours(palette).size());
    for (std::size_t cell = 0; cell < difference.pixels.size(); ++cell) {
        const bool spoiled = std::find(cells.begin(), cells.end(), cell) != cells.end();
        // Black means no difference. ASSERT stops at the first wrong cell instead of reporting
        // thousands, and the message gives its position.
        ASSERT_EQ(difference.pixels[cell] != MakeColor(0, 0, 0), spoiled) << cell;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeEngineCompare,
    ::testing::Values(
        CompareCase{"doom_lump",
                    {"--layout", "doom"},
                    [](const Palette& p) {
                        return MakeEngineTable(Layout::Doom, p, {}, TableOptions{}).cells;
                    },
                    32 * 256,
                    Same},
        CompareCase{"doom_wad",
                    {"--layout", "doom"},
                    [](const Palette& p) {
                        return MakeEngineTable(Layout::Doom, p, {}, TableOptions{}).cells;
                    },
                    32 * 256,
                    [](const Bytes& cells) {
                        const Bytes playpal(768);
                        // The COLORMAP comes second, behind a palette lump of 256 * 3 bytes, so
                        // the program has to find it by name and cannot take the first lump.
                        const std::vector<WadLump> lumps{{"PLAYPAL", playpal}, {"COLORMAP", cells}};
                        return PwadBytes(lumps);
                    }},
        CompareCase{"blend_in_wad",
                    {"--blend", "66"},
                    [](const Palette& p) { return MakeBlendTable(p, {}, TableOptions{}).cells; },
                    65536,
                    [](const Bytes& cells) {
                        const std::vector<WadLump> lumps{{"TRANMAP", cells}};
                        return PwadBytes(lumps);
                    }},
        CompareCase{"kestrova_raw",
                    {},
                    [](const Palette& p) {
                        ShadingImage image;
                        // Uses 3 for both calibrations, the program's defaults, since this row
                        // passes no options of its own. The table has 64 rows of 256 cells, 16384
                        // in all.
                        GenerateShading(p, 3, 3, image, [] {});
                        const ShadeTable table = MakeShadeTable(image, p, TableOptions{});
                        return Bytes(table.begin(), table.end());
                    },
                    16384,
                    Same}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShadeEngine, RefusesATableOfAnotherSizeNamingBoth) {
    Write("p.dat", KestrovaFile(VariedPalette()));
    // A size that differs from a Doom table's 34 * 256 = 8704 bytes; the message has to give both
    // numbers.
    Write("colormap.lmp", Bytes(16385));

    const ChildOutcome run = Run({"--table", "--layout", "doom", "--compare", "colormap.lmp",
                                  "--report", "r.json", "p.dat"});

    // The command line itself is valid, so the status is 1 and not the 2 of a usage error.
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_NE(run.standardError.find("the file is 16385 bytes, but a doom table is 8704 bytes"),
              std::string::npos)
        << run.standardError;
}

TEST_F(ShadeEngine, ReportLeavesTheSpecialRowsOutAndSaysSo) {
    Write("p.dat", KestrovaFile(VariedPalette()));

    // The table goes to a file and the report to standard output, so the captured text is JSON
    // alone.
    const ChildOutcome run =
        Run({"--table", "--layout", "doom", "-o", "c.raw", "--report", "-", "p.dat"});

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::vector<Json> lines = Lines(run.standardOutput);
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["layout"], "doom");
    EXPECT_EQ(lines[0]["cells"], 32 * 256);
    // The Doom table has 34 rows and the report measures 32 of them, which leaves 2.
    EXPECT_EQ(lines[0]["special_rows_left_out"], 2);
    EXPECT_TRUE(lines[0].contains("lightness_reversals"));
}

#ifndef _WIN32
// The COLORMAP a free Doom-engine game ships, made by the community's generator from its own
// PLAYPAL: --layout doom --match rgb gives it byte for byte. Debian's freedoom package, which
// make test installs.
TEST_F(ShadeEngine, DoomLayoutIsTheColormapFreedoomShips) {
    const std::string wad = "/usr/share/games/doom/freedoom2.wad";
    // A missing package fails the test instead of skipping it, so this check cannot drop out
    // unnoticed.
    ASSERT_TRUE(std::filesystem::exists(wad)) << wad << " is missing: tools/install-deps test";
    const Bytes shipped = Lump(testing_support::ReadBytes(wad), "COLORMAP");
    ASSERT_EQ(shipped.size(), 34u * 256);

    // The WAD itself is given as the palette, by its absolute path, since the program runs in the
    // work folder.
    const ChildOutcome run =
        Run({"--table", "--layout", "doom", "--match", "rgb", "-o", "colormap.lmp", wad});

    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    const Bytes ours = Read("colormap.lmp");
    // Has to hold before the loop, which uses one index for both tables.
    ASSERT_EQ(ours.size(), shipped.size());
    // Counts the differing cells, so a failure prints one number and not two tables of 8704 bytes.
    std::size_t differing = 0;
    for (std::size_t i = 0; i < ours.size(); ++i)
        differing += ours[i] != shipped[i];
    EXPECT_EQ(differing, 0u) << "cells that differ from the shipped COLORMAP";
}
#endif

} // namespace
} // namespace kestrova
