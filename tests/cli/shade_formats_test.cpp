// kestrova-shade with palette editors' files, --write-palette and PNG images, run as a user runs
// it: the built program in a fresh folder.
#include "image_files/bitmap_file.h"
#include "image_files/png_file.h"
#include "palette/palette.h"
#include "rgb_png.h"
#include "shade_folder_test.h"
#include "shading/shading_image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <ostream>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildOutcome;
using Arguments = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

using testing_support::PrintTo;

// Expected standard error is built from these lines and compared whole, so the prefix, the spacing
// and the closing newline must match the program's output exactly, and lines joined with + must
// stand in the order the program prints them.
std::string ErrorLine(const std::string& palette, const std::string& message) {
    return "kestrova-shade: " + palette + ": " + message + "\n";
}

// Takes counts from 2 to 255: "colours" is always plural here, and 256 would leave nothing to call
// black. A count of 16 gives "the remaining 240 are black"; 255 leaves a single entry and needs
// the other wording.
std::string Warning(const std::string& palette, int colours) {
    const std::string rest = colours == 255
                                 ? "the remaining one is black"
                                 : "the remaining " + std::to_string(256 - colours) + " are black";
    return ErrorLine(palette, "has " + std::to_string(colours) + " colours; " + rest);
}

// Copies the characters without a terminating zero, so texts can be joined into binary files such
// as the RIFF and WAD ones below.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// Colour i of the test palettes, as red, green, blue.
std::array<std::uint8_t, 3> Colour(int i) {
    // The casts keep the low eight bits, so any index gives a valid colour: blue for 37 is 262,
    // stored as 6. Red alone keeps colours 0 to 255 distinct, so a swapped or shifted entry
    // changes the palette. Colour 256 repeats colour 0, which lets a palette of 257 be wrong by
    // its count alone.
    return {static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
            static_cast<std::uint8_t>(i * 7 + 3)};
}

// The Kestrova palette of the first `count` test colours, the rest black, fourth bytes as given.
Bytes Kestrova(int count, std::uint8_t fourth = 0) {
    // Starting from zeros is what makes the entries from `count` on black.
    Bytes bytes(PaletteFileSize, 0);
    for (int i = 0; i < 256; ++i) {
        if (i < count) {
            const auto c = Colour(i);
            std::copy(c.begin(), c.end(), bytes.begin() + 4 * i);
        }
        // Set for the black entries too, so a nonzero `fourth` marks all 256 entries.
        bytes[4 * i + 3] = fourth;
    }
    return bytes;
}

// `lineEnd` and `named` carry the differences between the text formats: GIMP lines end in a line
// feed and have a tab and a name after the numbers, JASC lines end in CR LF and have numbers only.
std::string ColourLines(int count, const std::string& lineEnd, bool named) {
    std::string text;
    for (int i = 0; i < count; ++i) {
        const auto c = Colour(i);
        text += std::to_string(c[0]) + " " + std::to_string(c[1]) + " " + std::to_string(c[2]) +
                (named ? "\tcolour " + std::to_string(i) : "") + lineEnd;
    }
    return text;
}

Bytes Gimp(int count) {
    return Text("GIMP Palette\nName: test\nColumns: 16\n#\n" + ColourLines(count, "\n", true));
}

// The count line is written from `count`, so it agrees with the colours that follow; a file that
// breaks its promise has to be put together by hand, as cut.pal is.
Bytes Jasc(int count) {
    return Text("JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n" +
                ColourLines(count, "\r\n", false));
}

// With `flags` left at -1 each colour takes three bytes, the plain red, green, blue layout; a
// value from 0 to 255 is added after each colour as a fourth byte.
Bytes Triples(int count, int flags = -1) {
    Bytes bytes;
    for (int i = 0; i < count; ++i) {
        const auto c = Colour(i);
        bytes.insert(bytes.end(), c.begin(), c.end());
        if (flags >= 0)
            bytes.push_back(static_cast<std::uint8_t>(flags));
    }
    return bytes;
}

// Lowest byte first whatever the machine's own byte order: 2304 is 0x0900 and becomes 00 09 00 00.
void AppendLittle32(Bytes& bytes, std::uint32_t value) {
    for (int b = 0; b < 4; ++b)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
}

// RIFF, its size, PAL, a data chunk of version 0x0300, the count and R, G, B, flags entries.
Bytes Riff(int count) {
    // Counts what follows the data chunk's size field: two bytes of version, two of count, then
    // four for each colour. For 255 colours that is 4 + 1020 = 1024.
    const auto dataSize = static_cast<std::uint32_t>(4 + 4 * count);
    Bytes bytes = Text("RIFF");
    // The outer size leaves out "RIFF" and itself: 4 for "PAL ", 8 for "data" and its size, then
    // the data. For 255 colours that is 1036.
    AppendLittle32(bytes, 4 + 8 + dataSize);
    const Bytes marks = Text("PAL data");
    bytes.insert(bytes.end(), marks.begin(), marks.end());
    AppendLittle32(bytes, dataSize);
    // Both numbers are stored low byte first. The count's high byte is fixed at 0, so this helper
    // can describe 255 colours at most; 256 would be written as 0.
    bytes.insert(bytes.end(), {0x00, 0x03, static_cast<std::uint8_t>(count), 0});
    const Bytes entries = Triples(count, 0x04);
    bytes.insert(bytes.end(), entries.begin(), entries.end());
    return bytes;
}

// The test colours as hex lines, each as the format string gives it.
Bytes HexLines(int count, const char* format, const std::string& header = "") {
    std::string text = header;
    for (int i = 0; i < count; ++i) {
        const auto c = Colour(i);
        char line[32];
        // The format must take exactly three integers, in the order red, green, blue. The longest
        // line used here is ten characters, and snprintf would cut a longer one short rather than
        // write past the buffer.
        std::snprintf(line, sizeof line, format, c[0], c[1], c[2]);
        text += line;
    }
    return Text(text);
}

// Entries from `count` on stay zero. `count` must not exceed the palette's size, since the index
// is not checked.
Palette TestPalette(int count) {
    Palette palette{};
    for (int i = 0; i < count; ++i) {
        const auto c = Colour(i);
        palette[static_cast<std::size_t>(i)] = MakeColor(c[0], c[1], c[2]);
    }
    return palette;
}

// A swatch image of the test colours, 16 to a row, blocks of 8 x 8 pixels.
Bytes SwatchPng(int count) {
    const int width = 16 * 8;
    // Rounds up to whole rows of blocks: 48 colours give 3 rows and a height of 24, while 49 would
    // give 4 rows and 32.
    const int height = (count + 15) / 16 * 8;
    // In a last row that is not full, the blocks past `count` show the palette's zero entries, so
    // a count that is a multiple of 16 keeps the image to the test colours.
    const Palette palette = TestPalette(count);
    std::vector<ColorValue> pixels(static_cast<std::size_t>(width * height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                palette[static_cast<std::size_t>(y / 8 * 16 + x / 8)];
    // Pixels go in row by row from the top. The one at x 9, y 17 lies in block row 2, column 1,
    // and so has colour 2 * 16 + 1 = 33.
    return EncodeRgbPng(width, height, pixels);
}

// Every pixel has index 0, so the picture itself shows a single colour. A reader can find all 256
// only in the bitmap's colour table, which is what the indexed_bitmap case relies on.
Bytes IndexedBitmap() {
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    const IndexedBitmapBytes bitmap = EncodeIndexedBitmap(cells, TestPalette(256));
    return {bitmap.begin(), bitmap.end()};
}

// Three palettes of 768 bytes, the test colours second; the first and last all grey.
Bytes Playpal() {
    // The grey neighbours make a wrong choice visible: reading palette 0 or 2 in place of 1 gives
    // a grey table that cannot equal the expected image.
    Bytes bytes(768, 0x80);
    const Bytes colours = Triples(256);
    bytes.insert(bytes.end(), colours.begin(), colours.end());
    bytes.insert(bytes.end(), 768, 0x40);
    return bytes;
}

// A PWAD holding a lump, the PLAYPAL above, and its directory.
Bytes Wad() {
    Bytes bytes = Text("PWAD");
    // The number of directory entries; it must agree with the loop below.
    AppendLittle32(bytes, 2);
    const Bytes playpal = Playpal();
    // Where the directory starts: after the 12-byte header, the 4-byte first lump and the 2304
    // bytes of PLAYPAL, at 2320. The offsets 12 and 16 in the loop follow from the same layout, so
    // a change to either lump has to be carried through to all of them.
    AppendLittle32(bytes, static_cast<std::uint32_t>(12 + 4 + playpal.size()));
    bytes.insert(bytes.end(), {1, 2, 3, 4});
    bytes.insert(bytes.end(), playpal.begin(), playpal.end());
    for (const auto& [at, size, name] :
         {std::tuple{12u, 4u, "THINGS"}, std::tuple{16u, 3u * 768u, "PLAYPAL"}}) {
        AppendLittle32(bytes, at);
        AppendLittle32(bytes, size);
        Bytes padded = Text(name);
        // Directory names fill eight bytes, padded with zeros: "THINGS" gets two and "PLAYPAL"
        // one, which makes each entry 16 bytes long.
        padded.resize(8, 0);
        bytes.insert(bytes.end(), padded.begin(), padded.end());
    }
    return bytes;
}

// Computes the image in this process with the project's own shading and bitmap code, so a
// comparison tests how the program read the palette and its options, not whether the shading
// itself is right. The defaults of 3 and 3 stand for a run given neither -d nor -l.
Bytes ExpectedBitmap(const Bytes& kestrova, int dark = 3, int light = 3) {
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        for (std::size_t b = 0; b < 4; ++b)
            palette[i] |= PaletteEntry{kestrova[i * 4 + b]} << (8 * b);
    // The bytes were joined with the first one lowest, starting from a zeroed palette because |=
    // only adds bits. The last argument is a callback that does nothing here.
    ShadingImage image;
    GenerateShading(palette, dark, light, image, [] {});
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

// Adds nothing to the folder fixture; it gives these tests a suite name of their own and a common
// base for the parameterised suites below.
class ShadeFormats : public testing_support::ShadeFolderTest {};

// `bytes` is written as `file` and read with `options`. `colours` is how many test colours the
// program should find; below 256 the rest must come out black and a warning is expected. `name`
// becomes part of the test's name, where GoogleTest accepts only letters, digits and underscores.
struct FormatCase {
    std::string name;
    std::string file;
    Bytes bytes;
    Arguments options;
    int colours;
};

class ShadeFormatsRead : public ShadeFormats, public ::testing::WithParamInterface<FormatCase> {};

// Whatever the format, the result is compared with the image of a Kestrova palette of the same
// colours, so all the readers are held to one reference.
TEST_P(ShadeFormatsRead, DrawsTheImageOfTheSameColoursAsAKestrovaPalette) {
    const FormatCase& c = GetParam();
    Write(c.file, c.bytes);
    Arguments arguments = c.options;
    arguments.insert(arguments.end(), {"-o", "out.bmp", c.file});

    const ChildOutcome run = Run(arguments);

    EXPECT_EQ(run.exitStatus, 0);
    // A full palette must be read in silence; a shorter one still succeeds, with exactly one
    // warning.
    EXPECT_EQ(run.standardError, c.colours < 256 ? Warning(c.file, c.colours) : "");
    EXPECT_EQ(Read("out.bmp"), ExpectedBitmap(Kestrova(c.colours)));
    // Comparing the whole folder also catches stray output, such as a temporary file left behind
    // or an image under a second name.
    EXPECT_EQ(Files(), (std::set<std::string>{c.file, "out.bmp"}));
}

// No format option: the program has to settle the format from the file itself.
const Arguments AutoFormat{};

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeFormatsRead,
    ::testing::Values(
        FormatCase{"kestrova", "pal0-a.dat", Kestrova(256), AutoFormat, 256},
        FormatCase{"gimp", "a.gpl", Gimp(256), AutoFormat, 256},
        FormatCase{"gimp_of_sixteen", "a.gpl", Gimp(16), AutoFormat, 16},
        FormatCase{"gimp_asked_for", "a.txt", Gimp(256), {"--palette-format", "gpl"}, 256},
        FormatCase{"jasc", "a.pal", Jasc(256), AutoFormat, 256},
        FormatCase{"jasc_of_two", "a.pal", Jasc(2), AutoFormat, 2},
        FormatCase{"riff", "a.pal", Riff(255), {"--palette-format=riff"}, 255},
        FormatCase{"act", "a.act", Triples(256), {"--palette-format", "act"}, 256},
        FormatCase{"act_with_count",
                   "a.act",
                   [] {
                       Bytes bytes = Triples(256);
                       // The four bytes after the 768 of colour make a 772-byte table. The first
                       // two are the count, high byte first: 0 * 256 + 100 = 100. All 256 colours
                       // are present in the file, so the black entries expected after the
                       // hundredth show that the count was obeyed.
                       bytes.insert(bytes.end(), {0, 100, 0xFF, 0xFF});
                       return bytes;
                   }(),
                   {"--palette-format", "act"},
                   100},
        FormatCase{"rgb", "a.raw", Triples(256), {"--palette-format", "rgb"}, 256},
        FormatCase{"rgb_of_sixty_four", "a.raw", Triples(64), {"--palette-format", "rgb"}, 64},
        FormatCase{"act_by_its_name", "a.act", Triples(256), AutoFormat, 256},
        FormatCase{"hex", "a.hex", HexLines(256, "#%02x%02x%02x\n"), AutoFormat, 256},
        FormatCase{"paintnet", "a.txt",
                   HexLines(96, "FF%02X%02X%02X\r\n", "; paint.net Palette File\r\n"), AutoFormat,
                   96},
        FormatCase{"paintnet_asked_for",
                   "a.pn",
                   HexLines(16, "FF%02X%02X%02X\n"),
                   {"--palette-format", "paintnet"},
                   16},
        FormatCase{"swatch_png", "a.png", SwatchPng(48), AutoFormat, 48},
        FormatCase{"indexed_bitmap", "table.bmp", IndexedBitmap(), AutoFormat, 256},
        FormatCase{"playpal_second", "PLAYPAL.lmp", Playpal(), {"--palette-index", "1"}, 256},
        FormatCase{"wad_second", "mod.wad", Wad(), {"--palette-index=1"}, 256},
        FormatCase{
            "wad_asked_for", "mod.bin", Wad(), {"--palette-format=wad", "--palette-index=1"}, 256}),
    [](const auto& info) { return info.param.name; });

// Good palettes stand first and last in the batch, so the test shows both that a refusal does not
// stop later palettes and that it does not undo earlier ones.
TEST_F(ShadeFormats, BadPalettesAreRefusedWithTheirPlaceAndTheOthersStillWritten) {
    Write("first.gpl", Gimp(256));
    Write("high.gpl", Text("GIMP Palette\n1 2 3\n4 256 6\n"));
    Write("cut.pal", Text("JASC-PAL\r\n0100\r\n8\r\n" + ColourLines(7, "\r\n", false)));
    Write("many.gpl", Gimp(257));
    Write("short.act", Triples(200));
    Write("last.pal", Jasc(256));
    Write("none.gpl", Gimp(0));
    Write("none.pal", Jasc(0));
    // Raw palettes read as Kestrova palettes: the line says which option reads them.
    Write("raw.dat", Triples(256));
    // 64 colours of three bytes make the 192 bytes named in the hint.
    Write("console.dat", Triples(64));
    Write("doom.pal", Playpal());
    // The same size as raw.dat, but no value is above 63, so the hint must offer vga6 as well as
    // rgb.
    Write("vga.pal", Bytes(768, 63));
    // Laid out to the size the message names: 768 bytes of colour, a two-byte 32 with the low byte
    // first, 32 tables of 256 bytes and 65536 more, 74498 in all.
    Write("tables.bin", [] {
        Bytes bytes(768, 63);
        bytes.insert(bytes.end(), {32, 0});
        bytes.resize(bytes.size() + 32 * 256 + 65536, 0);
        return bytes;
    }());
    // 768 + 4 = 772 bytes. Its count reads 1 * 256 + 0 = 256, and the name is not .act, so the
    // file is refused with a hint and not read as a colour table.
    Write("table.bin", [] {
        Bytes bytes = Triples(256);
        bytes.insert(bytes.end(), {1, 0, 0xFF, 0xFF});
        return bytes;
    }());

    const ChildOutcome run =
        Run({"first.gpl", "high.gpl", "cut.pal", "many.gpl", "none.gpl", "none.pal", "raw.dat",
             "console.dat", "table.bin", "doom.pal", "vga.pal", "tables.bin", "last.pal"});
    const ChildOutcome act = Run({"--palette-format", "act", "short.act"});
    // Asking for the Kestrova format by name must give the bare size error: the user has already
    // chosen, so no other format is suggested.
    const ChildOutcome asked = Run({"--palette-format", "kestrova", "raw.dat"});

    EXPECT_EQ(run.exitStatus, 1);
    // The errors follow the order of the arguments in the run, not the order in which the files
    // were written above.
    EXPECT_EQ(run.standardError,
              ErrorLine("high.gpl", "GIMP palette line 3: value 256 is outside 0..255") +
                  ErrorLine("cut.pal", "JASC palette line 11: the file ends after 7 of 8 colours") +
                  ErrorLine("many.gpl", "GIMP palette line 261: more than 256 colours") +
                  ErrorLine("none.gpl", "has no colours") +
                  ErrorLine("none.pal", "has no colours") +
                  ErrorLine("raw.dat", "Invalid Palette Size (a Kestrova palette is 1024 bytes; a "
                                       "768-byte file of red, green, blue reads with "
                                       "--palette-format rgb)") +
                  ErrorLine("console.dat", "Invalid Palette Size (a Kestrova palette is 1024 "
                                           "bytes; a 192-byte file of red, green, blue reads "
                                           "with --palette-format rgb)") +
                  ErrorLine("table.bin", "Invalid Palette Size (a Kestrova palette is 1024 bytes; "
                                         "a 772-byte Photoshop colour table reads with "
                                         "--palette-format act)") +
                  ErrorLine("doom.pal", "Invalid Palette Size (a Kestrova palette is 1024 bytes; "
                                        "a 2304-byte PLAYPAL lump of 3 palettes reads with "
                                        "--palette-format playpal)") +
                  ErrorLine("vga.pal", "Invalid Palette Size (a Kestrova palette is 1024 bytes; "
                                       "a 768-byte file of red, green, blue reads with "
                                       "--palette-format rgb, or vga6 if its values are 6-bit)") +
                  ErrorLine("tables.bin", "Invalid Palette Size (a Kestrova palette is 1024 "
                                          "bytes; a 74498-byte Build palette (PALETTE.DAT) reads "
                                          "with --palette-format build)"));
    EXPECT_EQ(asked.exitStatus, 1);
    EXPECT_EQ(asked.standardError, ErrorLine("raw.dat", "Invalid Palette Size"));
    EXPECT_EQ(act.exitStatus, 1);
    EXPECT_EQ(act.standardError,
              ErrorLine("short.act", "Photoshop colour table: the file ends at byte 600; it "
                                     "must be 768 or 772 bytes"));
    EXPECT_EQ(Read("first.bmp"), ExpectedBitmap(Kestrova(256)));
    EXPECT_EQ(Read("last.bmp"), ExpectedBitmap(Kestrova(256)));
    // Beside the inputs only first.bmp and last.bmp may exist: a refused palette leaves no image,
    // not even an empty one.
    EXPECT_EQ(Files(), (std::set<std::string>{"console.dat", "cut.pal", "first.bmp", "first.gpl",
                                              "high.gpl", "last.bmp", "last.pal", "many.gpl",
                                              "none.gpl", "none.pal", "raw.dat", "short.act",
                                              "table.bin", "doom.pal", "vga.pal", "tables.bin"}));
}

// An index that a file cannot satisfy counts as a usage error: status 2 and a pointer to --help,
// where a bad palette gives status 1 and lets the others go on.
TEST_F(ShadeFormats, PaletteIndexPastTheLastIsAWrongCommandLineAndNothingIsWritten) {
    Write("PLAYPAL.lmp", Playpal());
    Write("mod.wad", Wad());
    Write("a.gpl", Gimp(4));

    const ChildOutcome lump = Run({"--palette-index", "3", "PLAYPAL.lmp", "a.gpl"});
    const ChildOutcome wad = Run({"--palette-index", "3", "--palette-format", "wad", "mod.wad"});
    // PLAYPAL.lmp has a palette 1 and comes first, yet no PLAYPAL.bmp may appear, so the index has
    // to be checked against all the palettes before the first image is written.
    const ChildOutcome single = Run({"--palette-index", "1", "PLAYPAL.lmp", "a.gpl"});

    EXPECT_EQ(lump.exitStatus, 2);
    // a.gpl has no palette 3 either, but only the first file that fails is named.
    EXPECT_EQ(lump.standardError,
              "kestrova-shade: option '--palette-index': PLAYPAL.lmp: PLAYPAL lump: palette 3 "
              "asked for, but it holds 3 palettes (0 to 2)\nTry 'kestrova-shade --help' for more "
              "information.\n");
    EXPECT_EQ(wad.exitStatus, 2);
    EXPECT_EQ(wad.standardError,
              "kestrova-shade: option '--palette-index': mod.wad: WAD file: palette 3 asked for, "
              "but it holds 3 palettes (0 to 2)\nTry 'kestrova-shade --help' for more "
              "information.\n");
    EXPECT_EQ(single.exitStatus, 2);
    EXPECT_EQ(single.standardError,
              "kestrova-shade: option '--palette-index': a.gpl: GIMP palette: palette 1 asked "
              "for, but it holds 1 palette (0)\nTry 'kestrova-shade --help' for more "
              "information.\n");
    EXPECT_EQ(Files(), (std::set<std::string>{"PLAYPAL.lmp", "a.gpl", "mod.wad"}));
}

// Notes go to standard error but are not failures: the status stays 0 and each palette still gets
// its image.
TEST_F(ShadeFormats, NotesSayWhatWasGuessedOrDropped) {
    Write("vga.act", [] {
        Bytes bytes(768);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = static_cast<std::uint8_t>(i % 64);
        return bytes;
    }());
    // Eight digits are alpha first, then the colour: the first line has alpha 00 and sets off the
    // note, the second has FF and would not. Two colours also bring the short-palette warning,
    // which is expected before the alpha note.
    Write("clear.txt", Text("; paint.net Palette File\n00102030\nFF405060\n"));
    Write("PLAYPAL.lmp", Playpal());

    const ChildOutcome run = Run({"vga.act", "clear.txt", "PLAYPAL.lmp"});

    EXPECT_EQ(run.exitStatus, 0);
    // PLAYPAL.lmp is given without an index and adds no line, although it holds three palettes.
    EXPECT_EQ(run.standardError,
              ErrorLine("vga.act", "has no value above 63, so it may be a 6-bit VGA palette, "
                                   "which reads with --palette-format vga6") +
                  Warning("clear.txt", 2) +
                  ErrorLine("clear.txt", "has colours that are not opaque; their alpha is "
                                         "ignored"));
    EXPECT_EQ(Files(), (std::set<std::string>{"PLAYPAL.bmp", "PLAYPAL.lmp", "clear.bmp",
                                              "clear.txt", "vga.act", "vga.bmp"}));
}

// `arguments` leaves out the input, which the test adds at the end. `toStandardOutput` says where
// the palette should arrive: on standard output, or in pal0-out.dat.
struct WritePaletteCase {
    std::string name;
    std::string input;
    Bytes bytes;
    Arguments arguments;
    std::set<std::string> files; // besides the input
    bool toStandardOutput;
};

class ShadeFormatsWritePalette : public ShadeFormats,
                                 public ::testing::WithParamInterface<WritePaletteCase> {};

TEST_P(ShadeFormatsWritePalette, WritesTheColoursAsAKestrovaPaletteWithZeroFourthBytes) {
    const WritePaletteCase& c = GetParam();
    Write(c.input, c.bytes);
    // Present before every run: cases that write the file must replace it completely, and the
    // standard output case must leave it as it was.
    Write("pal0-out.dat", Text("an older palette"));
    Arguments arguments = c.arguments;
    arguments.push_back(c.input);

    const ChildOutcome run = Run(arguments);

    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    std::set<std::string> files = c.files;
    files.insert({c.input, "pal0-out.dat"});
    EXPECT_EQ(Files(), files);
    if (c.toStandardOutput) {
        // The whole output must be the 1024 bytes of the palette; any message mixed in would spoil
        // it for a program reading the pipe.
        EXPECT_EQ(run.standardOutput, Kestrova(256));
        EXPECT_EQ(Read("pal0-out.dat"), Text("an older palette"));
    } else {
        EXPECT_EQ(Read("pal0-out.dat"), Kestrova(256));
    }
    // Only the case without --no-image expects in.bmp. The 1 and 2 repeat its -d1 and -l2, so the
    // two have to be changed together.
    if (files.contains("in.bmp")) {
        EXPECT_EQ(Read("in.bmp"), ExpectedBitmap(Kestrova(256), 1, 2));
    }
}

// The second case starts from fourth bytes of 0xEE and still expects zeros, so copying a Kestrova
// input straight through would fail.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeFormatsWritePalette,
    ::testing::Values(WritePaletteCase{"with_the_image",
                                       "in.gpl",
                                       Gimp(256),
                                       {"-d1", "-l2", "--write-palette", "pal0-out.dat"},
                                       {"in.bmp"},
                                       false},
                      WritePaletteCase{"alone_over_an_older_one_fourth_bytes_cleared",
                                       "in.dat",
                                       Kestrova(256, 0xEE),
                                       {"--no-image", "--write-palette=pal0-out.dat"},
                                       {},
                                       false},
                      WritePaletteCase{"to_standard_output",
                                       "in.pal",
                                       Jasc(256),
                                       {"--write-palette", "-", "--no-image"},
                                       {},
                                       true}),
    [](const auto& info) { return info.param.name; });

// The output is spelled "./in.gpl" and the input "in.gpl", so comparing the two names as text
// would miss that they are one file. Only the palette is refused: the status is 1, but the image
// is still written.
TEST_F(ShadeFormats, WrittenPaletteNeverReplacesItsOwnInput) {
    Write("in.gpl", Gimp(256));

    const ChildOutcome run = Run({"--write-palette", "./in.gpl", "in.gpl"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError,
              ErrorLine("in.gpl", "Output \"./in.gpl\" would replace a palette"));
    EXPECT_EQ(Read("in.gpl"), Gimp(256));
    EXPECT_EQ(Read("in.bmp"), ExpectedBitmap(Kestrova(256)));
}

// Every pixel of a bitmap, as red, green, blue row by row from the top; its rows are stored
// bottom-up as blue, green, red, unused.
Bytes PixelsOfBitmap(const Bytes& bitmap) {
    Bytes pixels;
    for (std::size_t y = 0; y < 64; ++y) {
        for (std::size_t x = 0; x < 256; ++x) {
            // Row 0 of the picture is the last one stored: y 0 reads stored row 63. Each pixel
            // takes four bytes, blue first, so red is at + 2. The checked at() throws on a bitmap
            // that is too short.
            const std::size_t at = BitmapHeaderSize + (63 - y) * BitmapRowSize + x * 4;
            pixels.insert(pixels.end(), {bitmap.at(at + 2), bitmap.at(at + 1), bitmap.at(at)});
        }
    }
    return pixels;
}

struct PngCase {
    std::string name;
    Arguments arguments;
    std::string png; // empty: standard output
};

class ShadeFormatsPng : public ShadeFormats, public ::testing::WithParamInterface<PngCase> {};

// Runs the program twice, once as given and once rewritten to ask for a bitmap, and compares the
// decoded pixels. The PNG's own bytes are not compared, so its compression may change freely.
TEST_P(ShadeFormatsPng, HoldsEveryPixelOfTheBitmapOfTheSameRun) {
    const PngCase& c = GetParam();
    Write("pal0-a.dat", Kestrova(256, 0x80));
    Write("b.gpl", Gimp(16));
    fs::create_directory(Work() / "out");
    // The same run asking for a bitmap: "png" and a name ending ".png", in any case, become bmp.
    Arguments bitmapArguments = c.arguments;
    // "--format" "png" becomes "bmp", "--format=png" becomes "--format=bmp" and "shades.PNG"
    // becomes "shades.bmp"; palette names such as "pal0-a.dat" stay as they are. Only the last
    // three characters change, so the rest keeps its case.
    for (std::string& argument : bitmapArguments) {
        std::string lower = argument;
        // Taking unsigned char matters: std::tolower is undefined for the negative values a plain
        // char can hold.
        std::ranges::transform(lower, lower.begin(), [](unsigned char ch) {
            return static_cast<char>(std::tolower(ch));
        });
        if (lower == "png" || lower.ends_with("=png") || lower.ends_with(".png"))
            argument.replace(argument.size() - 3, 3, "bmp");
    }

    const ChildOutcome png = Run(c.arguments);
    const Bytes pngFile = c.png.empty() ? png.standardOutput : Read(c.png);
    const ChildOutcome bitmap = Run(bitmapArguments);
    // Drops the four characters of ".png", so "out/b.png" is looked for as "out/b.bmp".
    const std::string bitmapName = c.png.empty() ? "" : c.png.substr(0, c.png.size() - 4) + ".bmp";
    const Bytes bitmapFile = c.png.empty() ? bitmap.standardOutput : Read(bitmapName);

    // Only the status is checked, with standard error shown on failure: the 16-colour b.gpl is
    // short, so a successful run may still print a warning.
    EXPECT_EQ(png.exitStatus, 0) << png.standardError;
    EXPECT_EQ(bitmap.exitStatus, 0) << bitmap.standardError;
    // Has to stop the test here, because PixelsOfBitmap reads at fixed offsets up to the end of a
    // full-size bitmap.
    ASSERT_EQ(bitmapFile.size(), BitmapFileSize);
    const testing_support::RgbPng decoded = testing_support::DecodeRgbPng(pngFile);
    EXPECT_EQ(decoded.width, 256u);
    EXPECT_EQ(decoded.height, 64u);
    const Bytes& pngPixels = decoded.rgb;
    const Bytes bitmapPixels = PixelsOfBitmap(bitmapFile);
    // Equal sizes are needed before the loop indexes both. The loop stops at the first difference
    // and names its pixel: byte 1000 belongs to pixel 333, which is x 77 (333 - 256) in row 1
    // (1000 / 768).
    ASSERT_EQ(pngPixels.size(), bitmapPixels.size()) << "the PNG does not decode";
    for (std::size_t i = 0; i < pngPixels.size(); ++i)
        ASSERT_EQ(pngPixels[i], bitmapPixels[i]) << "pixel " << i / 3 % 256 << ", " << i / 768;
}

// The cases cover the ways a PNG can be asked for: by --format in both spellings, with the name
// taken from the palette or sent to standard output, and by the output's extension alone, in
// capitals.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeFormatsPng,
    ::testing::Values(
        PngCase{"beside_the_palette", {"--format", "png", "pal0-a.dat"}, "pal0-a.png"},
        PngCase{"into_a_folder_from_a_gimp_palette",
                {"--output-dir", "out", "--format=png", "-d5", "b.gpl"},
                "out/b.png"},
        PngCase{"to_standard_output", {"-l", "0", "--format", "png", "-o", "-", "pal0-a.dat"}, ""},
        PngCase{
            "named_by_the_output_in_capitals", {"-o", "shades.PNG", "pal0-a.dat"}, "shades.PNG"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kestrova
