// kestrova-shade --table, its files and its report, run as a user runs it: the built program in a
// fresh folder.
#include "palette/palette.h"
#include "rgb_png.h"
#include "shade_folder_test.h"
#include "shading/shading_image.h"
#include "tables/shade_table.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#ifdef _WIN32
#include "wic_png_reader.h"
#else
#include "indexed_png.h"
#include <png.h>
#endif

#include <algorithm>
#include <array>
#include <bitset>
#include <cmath>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildOutcome;
using Arguments = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Json = nlohmann::json;

using testing_support::PrintTo;

// Writes red, green, blue and a 0 for each entry, 1024 bytes in all.
Bytes KestrovaFile(const Palette& palette) {
    Bytes bytes;
    for (const PaletteEntry colour : palette)
        bytes.insert(bytes.end(), {RedOf(colour), GreenOf(colour), BlueOf(colour), 0});
    return bytes;
}

// Colours of every hue and lightness, no two alike, so each matcher has choices to make.
Palette VariedPalette() {
    // Blue is 255 - i and so differs for each entry, which keeps the colours distinct. Red and
    // green wrap at 256: entry 7 has red 259 - 256 = 3, green 77 and blue 248.
    Palette palette{};
    for (int i = 0; i < 256; ++i)
        palette[i] = MakeColor(static_cast<std::uint8_t>(i * 37), static_cast<std::uint8_t>(i * 11),
                               static_cast<std::uint8_t>(255 - i));
    return palette;
}

// With one colour in all 256 entries, a matcher's choice of index cannot change the colour shown,
// so the distances can be worked out without knowing the matcher.
Palette GreyPalette(std::uint8_t level) {
    Palette palette{};
    palette.fill(MakeColor(level, level, level));
    return palette;
}

// Inside this unnamed namespace the fixture hides the library type of the same name, which is why
// the table type is written kestrova::ShadeTable throughout.
class ShadeTable : public testing_support::ShadeFolderTest {};

// What a table file holds, read back by its format's own rules.
struct TableFile {
    std::string error; // empty when the file is what its format says
    Palette palette{}; // its colour table or PLTE; all black for raw
    kestrova::ShadeTable cells{};
};

// Joins up to four bytes, lowest first: 36 04 00 00 in hex gives 0x436 = 1078. at() throws when
// the file ends too soon, so a truncated file fails the test instead of being read past its end.
std::uint32_t Little(const Bytes& bytes, std::size_t at, std::size_t size) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < size; ++i)
        value |= std::uint32_t{bytes.at(at + i)} << (8 * i);
    return value;
}

// An 8-bit bitmap read from its headers: where the pixels start, how big, in which order.
TableFile ReadBitmapTable(const Bytes& file) {
    TableFile table;
    // The headers of 14 and 40 bytes and 256 colours of four bytes make 1078, followed by 256 x 64
    // pixel bytes. The size is tested first, so the reads after it stay inside the file. A
    // positive height, 64 here, means that the rows are stored from the bottom up.
    if (file.size() != 1078 + 16384 || file[0] != 'B' || file[1] != 'M' ||
        Little(file, 2, 4) != file.size() || Little(file, 14, 4) != 40 ||
        Little(file, 18, 4) != 256 || Little(file, 22, 4) != 64 || Little(file, 28, 2) != 8 ||
        Little(file, 30, 4) != 0 || Little(file, 46, 4) != 256) {
        table.error = "not a 256 x 64 uncompressed 8-bit bottom-up bitmap of 256 colours";
        return table;
    }
    // The colour table starts at 54, right after the two headers, and stores blue, green, red and
    // a spare byte, so the three are read in reverse.
    for (std::size_t i = 0; i < 256; ++i)
        table.palette[i] = MakeColor(file[54 + i * 4 + 2], file[54 + i * 4 + 1], file[54 + i * 4]);
    // The start of the pixels is taken from the header instead of being assumed, and at() below
    // throws if it leads outside the file.
    const std::size_t pixels = Little(file, 10, 4);
    // Turns the rows over: row 0 of the table is the last in the file, 63 x 256 = 16128 bytes
    // after the first pixel. Rows of 256 bytes are a multiple of four and need no padding.
    for (std::size_t y = 0; y < 64; ++y)
        for (std::size_t x = 0; x < 256; ++x)
            table.cells[y * 256 + x] = file.at(pixels + (63 - y) * 256 + x);
    return table;
}

// A raw file is nothing but cells, so its length is the one thing to check. The check comes before
// the copy, which would otherwise run past the fixed array for a longer file.
TableFile ReadRawTable(const Bytes& file) {
    TableFile table;
    if (file.size() != table.cells.size())
        table.error = "raw table of " + std::to_string(file.size()) + " bytes";
    else
        std::copy(file.begin(), file.end(), table.cells.begin());
    return table;
}

#ifdef _WIN32
TableFile ReadPngTable(const Bytes& file) {
    TableFile table;
    const testing_support::WicPng png = testing_support::DecodePngWithWic(file);
    if (png.format != GUID_WICPixelFormat8bppIndexed || png.width != 256 || png.height != 64 ||
        png.palette.size() != 256) {
        table.error = "not a 256 x 64 8-bit indexed PNG of 256 colours";
        return table;
    }
    // A WICColor holds alpha, red, green and blue from the top byte down. An entry that is not
    // opaque sets the error but does not end the loop, so with several of them the last one is
    // named.
    for (std::size_t i = 0; i < 256; ++i) {
        const WICColor colour = png.palette[i];
        if (colour >> 24 != 0xFF)
            table.error = "colour " + std::to_string(i) + " is not opaque";
        table.palette[i] = MakeColor((colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF);
    }
    std::copy(png.pixels.begin(), png.pixels.end(), table.cells.begin());
    return table;
}
#else
TableFile ReadPngTable(const Bytes& file) {
    TableFile table;
    const testing_support::IndexedPng png = testing_support::ReadIndexedPng(file);
    // Transparency is refused outright, because a table's colours must all be opaque. The reader's
    // own error text is added to the message and may be empty when one of the other conditions
    // failed.
    if (!png.error.empty() || png.colourType != PNG_COLOR_TYPE_PALETTE || png.bitDepth != 8 ||
        png.width != 256 || png.height != 64 || png.palette.size() != 256 * 3 ||
        png.hasTransparency) {
        table.error = "not a 256 x 64 8-bit indexed PNG of 256 opaque colours " + png.error;
        return table;
    }
    // The palette is a flat run of bytes, three to a colour, so colour 10 starts at byte 30.
    for (std::size_t i = 0; i < 256; ++i)
        table.palette[i] =
            MakeColor(png.palette[i * 3], png.palette[i * 3 + 1], png.palette[i * 3 + 2]);
    std::copy(png.indices.begin(), png.indices.end(), table.cells.begin());
    return table;
}
#endif

enum class Format { Bmp, Png, Raw };

// One successful run with --table. The options leave out the palette, which the test adds last.
// The fields table, dark and light must say the same as the options, because the expected cells
// are computed from them and not from the command line.
struct TableCase {
    std::string name;
    Arguments options;
    std::string file; // empty: standard output
    Format format;
    TableOptions table;
    int dark;
    int light;
};

class ShadeTableFile : public ShadeTable, public ::testing::WithParamInterface<TableCase> {};

TEST_P(ShadeTableFile, HoldsTheTableOfThePaletteInItsFormat) {
    const TableCase& c = GetParam();
    const Palette palette = VariedPalette();
    Write("pal0-a.dat", KestrovaFile(palette));
    // Made for each row, though just one writes into it. The expected file sets leave it out
    // because they name files, not folders.
    fs::create_directory(Work() / "out");
    Arguments arguments = c.options;
    arguments.push_back("pal0-a.dat");

    const ChildOutcome run = Run(arguments);

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    // A table sent to standard output must leave the folder with nothing but the palette.
    std::set<std::string> files{"pal0-a.dat"};
    if (!c.file.empty())
        files.insert(c.file);
    EXPECT_EQ(Files(), files);
    const Bytes bytes = c.file.empty() ? run.standardOutput : Read(c.file);
    TableFile table;
    switch (c.format) {
    case Format::Bmp:
        table = ReadBitmapTable(bytes);
        break;
    case Format::Raw:
        table = ReadRawTable(bytes);
        break;
    case Format::Png:
        table = ReadPngTable(bytes);
        break;
    }
    // Checked before the cells: a reader that refuses the file leaves them at 0, and the
    // mismatches would hide the real cause.
    ASSERT_EQ(table.error, "");
    // A raw table carries no colours, so its palette is still the black default and is not
    // compared.
    if (c.format != Format::Raw) {
        for (std::size_t i = 0; i < 256; ++i)
            EXPECT_EQ(table.palette[i], palette[i]) << "colour " << i;
    }
    // Builds the expected table as the library does, first the shaded image and then a match of
    // each cell to the palette. The run must agree with it cell by cell, so the options have to
    // reach the matcher unchanged.
    ShadingImage image;
    GenerateShading(palette, c.dark, c.light, image, [] {});
    const kestrova::ShadeTable expected = MakeShadeTable(image, palette, c.table);
    for (std::size_t at = 0; at < expected.size(); ++at)
        ASSERT_EQ(table.cells[at], expected[at]) << "cell " << at % 256 << ", " << at / 256;
}

// Both ends are included: Range(250, 255) sets six bits. A first above last sets none, and a last
// above 255 makes set() throw.
std::bitset<256> Range(std::size_t first, std::size_t last) {
    std::bitset<256> indices;
    for (std::size_t i = first; i <= last; ++i)
        indices.set(i);
    return indices;
}

// Fills just the matching options and leaves the rest at their defaults, so a row that names no
// matcher on its command line also pins the program's default, Oklab.
TableOptions Matching(Matcher matcher, std::bitset<256> excluded = {},
                      std::bitset<256> fullbright = {}) {
    TableOptions options;
    options.matcher = matcher;
    options.excluded = excluded;
    options.fullbright = fullbright;
    return options;
}

// The rows also cover how the format is found: given by --format, taken from the extension in
// either case (t.raw, T.PNG), or a bitmap when neither says, as on standard output. Short options
// are given joined to their values, as in -d0 and -l5.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeTableFile,
    ::testing::Values(TableCase{"bitmap_beside_the_palette",
                                {"--table"},
                                "pal0-a.bmp",
                                Format::Bmp,
                                Matching(Matcher::Oklab),
                                3,
                                3},
                      TableCase{"png_beside_the_palette",
                                {"--table", "--format", "png"},
                                "pal0-a.png",
                                Format::Png,
                                Matching(Matcher::Oklab),
                                3,
                                3},
                      TableCase{"raw_into_a_folder",
                                {"--table", "--format=raw", "--output-dir", "out"},
                                "out/pal0-a.raw",
                                Format::Raw,
                                Matching(Matcher::Oklab),
                                3,
                                3},
                      TableCase{"raw_named_by_the_output_matched_in_rgb",
                                {"--table", "--match", "rgb", "-o", "t.raw", "-d0", "-l5"},
                                "t.raw",
                                Format::Raw,
                                Matching(Matcher::Rgb),
                                0,
                                5},
                      TableCase{"png_named_in_capitals_ciede2000_with_excluded_indices",
                                {"--table", "--match=ciede2000", "--exclude", "1-9", "-o", "T.PNG"},
                                "T.PNG",
                                Format::Png,
                                Matching(Matcher::Ciede2000, Range(1, 9)),
                                3,
                                3},
                      TableCase{"bitmap_to_standard_output_redmean_with_fullbright_columns",
                                {"--table", "--match", "redmean", "--fullbright", "250-255", "-o",
                                 "-", "-d5"},
                                "",
                                Format::Bmp,
                                Matching(Matcher::Redmean, {}, Range(250, 255)),
                                5,
                                3}),
    [](const auto& info) { return info.param.name; });

// Worked out by hand for greys, which OKLab and CIELAB both put on their lightness axis (a = b =
// 0), so that every distance between two greys is a difference of lightness.
double Linear(int level) {
    // Undoes the sRGB curve. The straight part serves levels up to 10 (10 / 255 = 0.039), the
    // power the rest: level 128 gives about 0.216.
    const double c = level / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// OKLab: L is the cube root of the linear light.
double GreyDeltaEOk(int x, int y) {
    // Grey 96 against grey 128, the widest step used here, gives |0.489 - 0.600|, about 0.111.
    return std::abs(std::cbrt(Linear(x)) - std::cbrt(Linear(y)));
}

// CIEDE2000 of two greys: no chroma, no hue, only the lightness term divided by its weight.
double GreyDeltaE2000(int x, int y) {
    // The cube-root form of CIELAB lightness holds for linear light above about 0.0089, which is
    // level 24 and up. The greys compared here run from 96 to 159, so the separate formula for
    // darker ones is not needed.
    const auto lightness = [](int level) { return 116 * std::cbrt(Linear(level)) - 16; };
    const double mean = (lightness(x) + lightness(y)) / 2;
    // The weight is 1 at a mean lightness of 50 and grows towards both ends: at 60 it is 1 + 1.5 /
    // sqrt(120), about 1.137. The same step in lightness therefore counts for less in very dark or
    // very light greys.
    const double weight =
        1 + 0.015 * (mean - 50) * (mean - 50) / std::sqrt(20 + (mean - 50) * (mean - 50));
    return std::abs(lightness(x) - lightness(y)) / weight;
}

// The three figures that the report gives for each distance, in the distance's own unit.
struct Summary {
    double mean;
    double p95;
    double max;
};

// Every entry grey 128, calibrations 1 and 1: column x wants grey 128 - s at s rows above the
// base row (s = 1..32) and grey 128 + s at s rows below (s = 1..31), and any matcher can only
// choose grey 128. Every column holds the same 64 distances, each value 256 times over, so the
// mean is a column's mean and the 95th percentile (rank 15565 of 16384) is the 61st of a
// column's 64 distances in rising order (15565 / 256 = 60.8).
template <class Distance> Summary GreyColumnSummary(Distance distance) {
    // The 0.0 is the base row, where the grey wanted is the palette's own. With 32 values above it
    // and 31 below there are 64, which the divisor and the fixed positions at the end rely on.
    std::vector<double> column{0.0};
    for (int s = 1; s <= 32; ++s)
        column.push_back(distance(128 - s, 128));
    for (int s = 1; s <= 31; ++s)
        column.push_back(distance(128 + s, 128));
    // The values from the dark and the light side interleave, so they must be sorted before a
    // position can stand for a rank: column[60] is the 61st and column[63] the greatest.
    std::sort(column.begin(), column.end());
    double sum = 0;
    for (const double value : column)
        sum += value;
    return {sum / 64, column[60], column[63]};
}

// The size check refuses a fourth figure, while at() throws if one of the three is missing. The
// ASSERT leaves this helper alone, so the calling test goes on to its next check. With a tolerance
// of 0 the values must be equal.
void ExpectSummary(const Json& summary, const Summary& expected, double tolerance) {
    ASSERT_TRUE(summary.is_object()) << summary;
    EXPECT_EQ(summary.size(), 3u) << summary;
    EXPECT_NEAR(summary.at("mean").get<double>(), expected.mean, tolerance);
    EXPECT_NEAR(summary.at("p95").get<double>(), expected.p95, tolerance);
    EXPECT_NEAR(summary.at("max").get<double>(), expected.max, tolerance);
}

// One source for the report: the shaded image when the options lack --table, otherwise a table
// made by the matcher named.
struct ReportCase {
    std::string name;
    Arguments options;
    Json matcher; // null for the image
};

class ShadeTableReport : public ShadeTable, public ::testing::WithParamInterface<ReportCase> {};

TEST_P(ShadeTableReport, GivesTheDistancesWorkedOutByHand) {
    const ReportCase& c = GetParam();
    Write("pal0-grey.dat", KestrovaFile(GreyPalette(128)));
    Arguments arguments = c.options;
    // Calibrations of 1 make each row one grey level away from the next, which the sums worked out
    // by hand depend on. The report goes to standard output, and the image or table keeps its
    // default file.
    arguments.insert(arguments.end(), {"-d", "1", "-l", "1", "--report", "-", "pal0-grey.dat"});

    const ChildOutcome run = Run(arguments);

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::string text(run.standardOutput.begin(), run.standardOutput.end());
    ASSERT_TRUE(text.ends_with("\n")) << text;
    // One line end, and that at the very end, means a single line for the single palette.
    ASSERT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    const Json line = Json::parse(text);
    // The nine fields are the seven read just below and the two summaries, so a field added to the
    // report must be added here too.
    EXPECT_EQ(line.size(), 9u) << line;
    EXPECT_EQ(line.at("palette"), "pal0-grey.dat");
    EXPECT_EQ(line.at("matcher"), c.matcher);
    EXPECT_EQ(line.at("dark"), 1);
    EXPECT_EQ(line.at("light"), 1);
    EXPECT_EQ(line.at("cells"), 16384);
    EXPECT_EQ(line.at("lightness_reversals"), 0);
    EXPECT_EQ(line.at("identity_row"), true);
    if (c.matcher.is_null()) {
        // The image shows each shade itself.
        ExpectSummary(line.at("deltaE_ok"), {0, 0, 0}, 0);
        ExpectSummary(line.at("deltaE_2000"), {0, 0, 0}, 0);
    } else {
        // CIEDE2000 builds on a lightness from 0 to 100 where OKLab's runs from 0 to 1, so its
        // tolerance is 100 times as wide. The matcher plays no part in the expected values, as
        // grey 128 is the one colour to choose.
        ExpectSummary(line.at("deltaE_ok"), GreyColumnSummary(GreyDeltaEOk), 1e-6);
        ExpectSummary(line.at("deltaE_2000"), GreyColumnSummary(GreyDeltaE2000), 1e-4);
    }
}

// The last row puts --table after the options that need it, so their order must not matter.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeTableReport,
    ::testing::Values(ReportCase{"of_the_image", {}, Json()},
                      ReportCase{"of_an_oklab_table", {"--table"}, "oklab"},
                      ReportCase{"of_an_rgb_table", {"--table", "--match=rgb"}, "rgb"},
                      ReportCase{
                          "of_a_redmean_table", {"--table", "--match", "redmean"}, "redmean"},
                      ReportCase{"of_a_ciede2000_table",
                                 {"--format", "raw", "--match", "ciede2000", "--table"},
                                 "ciede2000"}),
    [](const auto& info) { return info.param.name; });

// Splits the report at its line ends and parses each line as a JSON value of its own. An empty
// line makes parse() throw, and text left over after the last line end fails the check below. An
// empty report gives no lines.
std::vector<Json> Lines(const Bytes& bytes) {
    std::vector<Json> lines;
    std::string line;
    for (const std::uint8_t byte : bytes) {
        if (byte != '\n') {
            line += static_cast<char>(byte);
            continue;
        }
        lines.push_back(Json::parse(line));
        line.clear();
    }
    EXPECT_EQ(line, "") << "the last line has no line end";
    return lines;
}

TEST_F(ShadeTable, ReportHasALineForEachPaletteReadInTheirOrder) {
    // The palettes are passed as b, bad, a, which is not alphabetical, so the report's order can
    // come from the command line alone.
    Write("b.dat", KestrovaFile(GreyPalette(200)));
    // One byte short of the 1024 that a palette file has.
    Write("bad.dat", Bytes(1023, 0));
    Write("a.gpl", {'G', 'I', 'M', 'P', ' ', 'P', 'a', 'l', 'e', 't', 't', 'e', '\n', '1', ' ', '2',
                    ' ', '3', '\n'});

    const ChildOutcome run =
        Run({"--table", "--format=raw", "--report", "report.json", "b.dat", "bad.dat", "a.gpl"});

    EXPECT_EQ(run.exitStatus, 1);
    // The bad palette gets a message, no table and no line in the report, and the run goes on to
    // a.gpl. The short palette only brings a note; its table and its line are still expected.
    EXPECT_EQ(run.standardError,
              "kestrova-shade: bad.dat: Invalid Palette Size\n"
              "kestrova-shade: a.gpl: has 1 colour; the remaining 255 are black\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"a.gpl", "a.raw", "b.dat", "b.raw", "bad.dat",
                                              "report.json"}));
    const std::vector<Json> lines = Lines(Read("report.json"));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].at("palette"), "b.dat");
    EXPECT_EQ(lines[1].at("palette"), "a.gpl");
}

TEST_F(ShadeTable, ReportNeverReplacesAPaletteOrATableOfTheRun) {
    Write("a.dat", KestrovaFile(GreyPalette(100)));

    // The report's path is spelt differently from the palette's, so comparing the two as text
    // would not find that they are the same file.
    const ChildOutcome onPalette = Run({"--table", "--report", "./a.dat", "a.dat"});
    // Here the clash is with the run's own output: the table goes to a.bmp by default, so the
    // report is refused after the table has been written.
    const ChildOutcome onTable = Run({"--table", "--report", "a.bmp", "a.dat"});

    EXPECT_EQ(onPalette.exitStatus, 1);
    EXPECT_EQ(onPalette.standardError,
              "kestrova-shade: ./a.dat: Output \"./a.dat\" would replace a palette\n");
    EXPECT_EQ(onTable.exitStatus, 1);
    EXPECT_EQ(onTable.standardError,
              "kestrova-shade: a.bmp: Output \"a.bmp\" was already written by this run\n");
    // The messages alone would not show that nothing was overwritten: the palette must still have
    // its bytes, and a.bmp must still read as a table.
    EXPECT_EQ(Read("a.dat"), KestrovaFile(GreyPalette(100)));
    EXPECT_EQ(ReadBitmapTable(Read("a.bmp")).error, "");
}

// The problem is the text between the program's name and the hint about --help, and is compared in
// full. Unlike the options of the table rows, these arguments name the palette themselves.
struct WrongCase {
    std::string name;
    Arguments arguments;
    std::string problem;
};

class ShadeTableWrongCommandLine : public ShadeTable,
                                   public ::testing::WithParamInterface<WrongCase> {};

TEST_P(ShadeTableWrongCommandLine, ExitsWithTwoSayingWhatAndWritesNothing) {
    Write("a.dat", KestrovaFile(VariedPalette()));

    const ChildOutcome run = Run(GetParam().arguments);

    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, "kestrova-shade: " + GetParam().problem +
                                     "\nTry 'kestrova-shade --help' for more information.\n");
    // Nothing may be written before the command line has been checked as a whole: the first row
    // also asks for r.json, which must not appear.
    EXPECT_EQ(Files(), std::set<std::string>{"a.dat"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeTableWrongCommandLine,
    ::testing::Values(WrongCase{"raw_image",
                                {"-o", "a.raw", "--report", "r.json", "a.dat"},
                                "option '-o': a .raw file is only for tables ('--table')"},
                      WrongCase{"matcher_without_table",
                                {"--match", "rgb", "a.dat"},
                                "option '--match' needs '--table'"},
                      WrongCase{"nothing_left_to_choose",
                                {"--table", "--exclude", "0-255", "a.dat"},
                                "option '--exclude' leaves no index to choose from"}),
    [](const auto& info) { return info.param.name; });

#ifndef _WIN32
// A file name is bytes; the report, which must be UTF-8, shows the others as U+FFFD, on every
// line.
TEST_F(ShadeTable, ReportNamesAPaletteWhoseNameIsNotUtf8) {
    // The bytes ff and fe cannot occur in UTF-8, while c3 a9 is a proper é. A hex escape takes in
    // all the hex digits that follow it, so the character after one in these names must not be
    // such a digit.
    const std::string name = "pal0-\xff.dat";
    Write(name, KestrovaFile(GreyPalette(50)));
    Write("pal0-\xc3\xa9t\xc3\xa9.dat", KestrovaFile(GreyPalette(60)));
    Write("pal0-\xfe.dat", KestrovaFile(GreyPalette(70)));

    const ChildOutcome run = Run({"--table", "--format", "raw", "--report", "-", name,
                                  "pal0-\xc3\xa9t\xc3\xa9.dat", "pal0-\xfe.dat"});

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const std::vector<Json> lines = Lines(run.standardOutput);
    ASSERT_EQ(lines.size(), 3u);
    // ef bf bd is U+FFFD in UTF-8. The first and third names now read the same, so just their
    // order tells them apart, and the valid name between them must come through unchanged.
    EXPECT_EQ(lines[0].at("palette"), "pal0-\xef\xbf\xbd.dat");
    EXPECT_EQ(lines[1].at("palette"), "pal0-\xc3\xa9t\xc3\xa9.dat");
    EXPECT_EQ(lines[2].at("palette"), "pal0-\xef\xbf\xbd.dat");
}
#endif

// The heat map's scale: black at 0, red at 1/30, yellow at 2/30, white from 0.1 on.
std::array<std::uint8_t, 3> HeatColour(double deltaEOk) {
    // Distances of 0.1 and more count as 1. The three channels then fill in turn, each over a
    // third of the scale: 0.05 gives t = 0.5 and 3t = 1.5, so red is 255, green 128 and blue 0.
    const double t = std::min(deltaEOk / 0.1, 1.0);
    std::array<std::uint8_t, 3> colour{};
    for (int channel = 0; channel < 3; ++channel)
        colour[channel] =
            static_cast<std::uint8_t>(std::lround(255 * std::clamp(3 * t - channel, 0.0, 1.0)));
    return colour;
}

TEST_F(ShadeTable, HeatMapShowsEachCellsDistanceOnItsScale) {
    Write("pal0-grey.dat", KestrovaFile(GreyPalette(128)));

    const ChildOutcome run =
        Run({"--table", "-d1", "-l1", "--report-image", "heat.png", "pal0-grey.dat"});

    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const testing_support::RgbPng png = testing_support::DecodeRgbPng(Read("heat.png"));
    ASSERT_EQ(png.width, 256u);
    ASSERT_EQ(png.height, 64u);
    const Bytes& pixels = png.rgb;
    // Three bytes for each cell, checked before the loops index into them.
    ASSERT_EQ(pixels.size(), 256u * 64 * 3);
    std::set<std::array<std::uint8_t, 3>> seen;
    for (int y = 0; y < 64; ++y) {
        // As in the report's test: grey 128 chosen for grey 128 - 32 + y.
        const std::array<std::uint8_t, 3> expected = HeatColour(GreyDeltaEOk(128 - 32 + y, 128));
        // Collects the expected colours, one for each row, for the check after the loops. The top
        // row wants grey 96, about 0.111 away and so white; row 32 is the base row, distance 0 and
        // black.
        seen.insert(expected);
        for (int x = 0; x < 256; ++x) {
            const std::size_t at = (static_cast<std::size_t>(y) * 256 + x) * 3;
            // One level of difference is allowed, since the program and this test may round a
            // channel that falls near a half differently.
            for (int channel = 0; channel < 3; ++channel)
                ASSERT_NEAR(pixels[at + channel], expected[channel], 1)
                    << "cell " << x << ", " << y << " channel " << channel;
        }
    }
    // Guards the test itself: if the expected rows shared a few colours, a map with a wrong scale
    // could still match them.
    EXPECT_GT(seen.size(), 30u) << "the distances should spread over the scale";
}

} // namespace
} // namespace kestrova
