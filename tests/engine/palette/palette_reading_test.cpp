// Palette files read by format: what auto tells apart, what it never guesses, and that a failed
// read leaves the palette alone.
#include "palette/palette_reading.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// Every entry gets the same unlikely value, so comparing a palette with a fresh Marked() after a
// failed read shows whether even one entry was written.
Palette Marked() {
    Palette palette;
    palette.fill(0xDEADBEEF);
    return palette;
}

// A Kestrova palette whose first bytes are the given text, the rest counting up.
Bytes KestrovaStartingWith(const std::string& start) {
    // The step of 3 gives neighbouring bytes different values, so a swapped or shifted byte shows:
    // entry 0 is 1, 4, 7, 10 and entry 1 is 13, 16, 19, 22. The sums wrap at 256, and the pattern
    // repeats every 64 entries.
    Bytes bytes(PaletteFileSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
    // The text overwrites the first bytes and leaves the size alone, so the file keeps a Kestrova
    // palette's size whatever mark it carries. The text must not be longer than PaletteFileSize.
    std::copy(start.begin(), start.end(), bytes.begin());
    return bytes;
}

// Four bytes make one entry, lowest byte first: 1, 4, 7, 10 gives 0x0A070401. Each byte is widened
// to ColorValue before its shift, so the top byte is not shifted inside a signed int.
ColorValue Entry(const Bytes& bytes, std::size_t i) {
    return ColorValue{bytes[4 * i]} | ColorValue{bytes[4 * i + 1]} << 8 |
           ColorValue{bytes[4 * i + 2]} << 16 | ColorValue{bytes[4 * i + 3]} << 24;
}

// Gimp, Jasc and Riff hold the same two colours, 10 20 30 and 40 50 60, so one expected palette
// serves for all three.
const std::string Gimp = "GIMP Palette\nName: two\n10 20 30 first\n40 50 60 second\n";
const std::string Jasc = "JASC-PAL\r\n0100\r\n2\r\n10 20 30\r\n40 50 60\r\n";
// The sizes must agree with the bytes: 24 is "PAL " (4), the data chunk's header (8) and its
// contents (12); 12 is the version (2), the count (2) and two colours of 4 bytes. With the first 8
// bytes that makes a file of 32.
const Bytes Riff = {'R', 'I', 'F', 'F', 24, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a',
                    12,  0,   0,   0,   0,  3, 2, 0, 10,  20,  30,  0,   40,  50,  60,  0};

struct ReadCase {
    // Becomes the end of the test's name, so it must be unique in the suite and made of letters,
    // digits and underscores.
    std::string name;
    PaletteFormat asked;
    Bytes bytes;
    PaletteReadStatus status;
    PaletteFormat read;         // the format found
    std::string message;        // for a failure
    std::size_t colourCount{2}; // for Ok, when not Kestrova
};

// GoogleTest finds this overload by the argument's type and prints the case's name for a failure,
// where it would otherwise dump the members. The other case types below have one for the same
// reason.
void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadPaletteFileAs : public testing::TestWithParam<ReadCase> {};

// Writes the row's bytes to a file under a name without an extension, so with auto only the marks
// and the size can decide. A failed row ends after the palette is seen to be unchanged; a good one
// is checked against its own bytes or against the two shared colours.
TEST_P(ReadPaletteFileAs, ReadsTheFormatFoundOrLeavesThePaletteAlone) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "palette", c.bytes);
    Palette palette = Marked();

    const PaletteReadResult result = ReadPaletteFile(folder / "palette", c.asked, palette);

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(PaletteReadMessage(result), c.message);
    if (c.status != PaletteReadStatus::Ok) {
        EXPECT_EQ(palette, Marked());
        return;
    }
    EXPECT_EQ(result.format, c.read);
    // A Kestrova palette has no count of its own, so it is always full, and each entry is compared
    // with the file's bytes. The assertion stops at the first wrong entry instead of reporting up
    // to all of them.
    if (c.read == PaletteFormat::Kestrova) {
        EXPECT_EQ(result.colourCount, PaletteEntryCount);
        for (std::size_t i = 0; i < PaletteEntryCount; ++i)
            ASSERT_EQ(palette[i], Entry(c.bytes, i)) << "entry " << i;
        return;
    }
    // Starts from zeros, not from the marker: a good read of two colours must also clear the
    // entries after them, or the old palette would show through.
    Palette expected{};
    expected[0] = MakeColor(10, 20, 30);
    expected[1] = MakeColor(40, 50, 60);
    EXPECT_EQ(result.colourCount, c.colourCount);
    EXPECT_EQ(palette, expected);
}

const std::string InvalidSize = "Invalid Palette Size";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPaletteFileAs,
    testing::Values(
        ReadCase{"auto_kestrova", PaletteFormat::Auto, KestrovaStartingWith(""),
                 PaletteReadStatus::Ok, PaletteFormat::Kestrova, ""},
        ReadCase{"auto_gimp", PaletteFormat::Auto, Text(Gimp), PaletteReadStatus::Ok,
                 PaletteFormat::Gimp, ""},
        ReadCase{"auto_gimp_after_byte_order_mark", PaletteFormat::Auto,
                 Text("\xEF\xBB\xBF" + Gimp), PaletteReadStatus::Ok, PaletteFormat::Gimp, ""},
        ReadCase{"auto_jasc", PaletteFormat::Auto, Text(Jasc), PaletteReadStatus::Ok,
                 PaletteFormat::Jasc, ""},
        ReadCase{"auto_riff", PaletteFormat::Auto, Riff, PaletteReadStatus::Ok, PaletteFormat::Riff,
                 ""},
        ReadCase{"auto_mark_wins_over_1024_bytes", PaletteFormat::Auto,
                 KestrovaStartingWith("GIMP Palette\n1 2 3\n"), PaletteReadStatus::Malformed,
                 PaletteFormat::Gimp,
                 "GIMP palette line 3: expected red, green and blue, three "
                 "whole numbers from 0 to 255"},
        ReadCase{"auto_riff_of_another_kind_is_kestrova", PaletteFormat::Auto,
                 KestrovaStartingWith("RIFF\x04\x04\0\0WAVE"), PaletteReadStatus::Ok,
                 PaletteFormat::Kestrova, ""},
        ReadCase{"auto_never_guesses_act_without_its_name", PaletteFormat::Auto, Bytes(768, 7),
                 PaletteReadStatus::InvalidSize, PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"auto_never_guesses_rgb_with_count_without_its_name", PaletteFormat::Auto,
                 Bytes(772, 7), PaletteReadStatus::InvalidSize, PaletteFormat::Kestrova,
                 InvalidSize},
        ReadCase{"auto_empty", PaletteFormat::Auto, Bytes{}, PaletteReadStatus::InvalidSize,
                 PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"kestrova_asked_for_a_gimp_file", PaletteFormat::Kestrova, Text(Gimp),
                 PaletteReadStatus::InvalidSize, PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"kestrova_asked_reads_a_marked_file_as_bytes", PaletteFormat::Kestrova,
                 KestrovaStartingWith("JASC-PAL\n"), PaletteReadStatus::Ok, PaletteFormat::Kestrova,
                 ""},
        ReadCase{"gimp_without_colours", PaletteFormat::Auto, Text("GIMP Palette\nName: none\n"),
                 PaletteReadStatus::Malformed, PaletteFormat::Gimp, "has no colours"},
        ReadCase{"jasc_without_colours", PaletteFormat::Auto, Text("JASC-PAL\r\n0100\r\n0\r\n"),
                 PaletteReadStatus::Malformed, PaletteFormat::Jasc, "has no colours"},
        ReadCase{"empty_rgb_has_no_colours", PaletteFormat::RawRgb, Bytes{},
                 PaletteReadStatus::Malformed, PaletteFormat::RawRgb, "has no colours"},
        ReadCase{"jasc_asked_for_a_gimp_file", PaletteFormat::Jasc, Text(Gimp),
                 PaletteReadStatus::Malformed, PaletteFormat::Jasc,
                 "JASC palette line 1: expected \"JASC-PAL\""},
        ReadCase{"too_large_for_a_palette_editor_file", PaletteFormat::Gimp,
                 Text(Gimp + std::string(MaxPaletteEditorFileSize, '#')),
                 PaletteReadStatus::Malformed, PaletteFormat::Gimp,
                 "GIMP palette: " + std::to_string(Gimp.size() + MaxPaletteEditorFileSize) +
                     " bytes, more than any palette (at most 1048576)"}),
    [](const auto& info) { return info.param.name; });

// Takes the left side by value and appends to that copy, so shared constants such as Doom stay as
// they are and sums can be chained from left to right.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Lowest byte first, as the WAD and bitmap headers built below need: 1078 is 0x436 and becomes
// 0x36, 0x04, 0, 0.
Bytes Little32(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

// n palettes of 768 bytes, palette p's bytes all p + 1 (so none is above 63).
Bytes Playpal(std::size_t palettes) {
    // A different value for each palette lets a test tell from the colours which one was read:
    // palette 13 is all 14.
    Bytes bytes;
    for (std::size_t p = 0; p < palettes; ++p)
        bytes.insert(bytes.end(), 768, static_cast<std::uint8_t>(p + 1));
    return bytes;
}

// The name may have up to 8 characters; Wad() pads a shorter one with zeros and cuts a longer one.
struct Lump {
    std::string name;
    Bytes bytes;
};

// A WAD of the lumps in order, the directory after them.
Bytes Wad(const std::vector<Lump>& lumps, const std::string& mark = "IWAD") {
    Bytes data;
    Bytes directory;
    for (const Lump& lump : lumps) {
        Bytes name(lump.name.begin(), lump.name.end());
        // A directory entry is 16 bytes, with 8 for the name. "PLAYPAL" leaves one zero at the
        // end, while "PLAYPALS" fills the field with no zero after it.
        name.resize(8, 0);
        // The lump's place is the 12 bytes of the header plus the lumps so far, so the entry must
        // be made before this lump's bytes are added to data. Lumps of 10 and then 768 bytes lie
        // at 12 and 22.
        directory = directory + Little32(static_cast<std::uint32_t>(12 + data.size())) +
                    Little32(static_cast<std::uint32_t>(lump.bytes.size())) + name;
        data = data + lump.bytes;
    }
    // The header is the mark, the lump count and the directory's place, 4 bytes each. That place
    // is known only once all lumps are in data, which is why the header is put together last.
    return Text(mark) + Little32(static_cast<std::uint32_t>(lumps.size())) +
           Little32(static_cast<std::uint32_t>(12 + data.size())) + data + directory;
}

// What auto makes of a file by its marks, then its name, then its size; each row is a file that
// one rule takes and the next would have taken too, or one a rule passes on.
struct AutoCase {
    std::string name;
    // Given in full because auto looks at it; rows vary its case, as in notes.HEX and colours.Act.
    std::string fileName;
    Bytes bytes;
    PaletteReadStatus status;
    PaletteFormat read;
};

void PrintTo(const AutoCase& c, std::ostream* out) {
    *out << c.name;
}

class AutoDecides : public testing::TestWithParam<AutoCase> {};

// The format is checked for failures too, since it tells which rule took the file: a malformed ASE
// file was claimed by its mark, while an invalid size with format Kestrova means that no mark or
// name claimed it.
TEST_P(AutoDecides, MarksThenNameThenSize) {
    const AutoCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / c.fileName, c.bytes);
    Palette palette = Marked();
    const PaletteReadResult result =
        ReadPaletteFile(folder / c.fileName, PaletteFormat::Auto, palette);
    EXPECT_EQ(result.status, c.status) << PaletteReadMessage(result);
    EXPECT_EQ(result.format, c.read);
}

// Hex lines to exactly 1024 bytes: 146 colours and two blank lines.
Bytes HexOf1024Bytes() {
    // Each line is 7 bytes, so 146 * 7 = 1022, and the two line ends make 1024. The size rule
    // would take this text for a Kestrova palette if the .hex name did not come first.
    std::string text;
    for (int i = 0; i < 146; ++i)
        text += "0a1b2c\n";
    return Text(text + "\n\n");
}

// A start of 12 bytes with the ASE mark and no colours, then zeros. At 768 bytes it also has the
// size an .act name accepts, so the mark has to decide. A size under 12 would cut the start
// itself.
Bytes AsePaddedTo(std::size_t size) {
    Bytes bytes = Text("ASEF") + Bytes{0, 1, 0, 0} + Bytes{0, 0, 0, 0};
    bytes.resize(size, 0);
    return bytes;
}

// The layout is 768 bytes of colours, a count of shades in two bytes, 256 bytes for each shade,
// and a table of 65536. With 32 shades that is 770 + 8192 + 65536 = 74498 bytes; extra adds bytes
// past the tables.
Bytes BuildPalette(std::size_t shades, std::size_t extra = 0) {
    Bytes bytes(768, 20);
    bytes.push_back(static_cast<std::uint8_t>(shades));
    bytes.push_back(static_cast<std::uint8_t>(shades >> 8));
    bytes.resize(bytes.size() + shades * 256 + 65536 + extra, 0);
    return bytes;
}

// Used with several names whose formats need other sizes, to show that a name which does not fit
// passes the file on to the size rule.
const Bytes Kestrova1024 = KestrovaStartingWith("");
// Each colour is written alpha first, and both are FF, so reading this file drops no transparency.
const std::string PaintNet = "; paint.net Palette File\nFF102030\nFF405060\n";
using S = PaletteReadStatus;
using F = PaletteFormat;

// Most rows differ from a neighbour in one thing. A .hex name claims any text, even one that then
// fails to read, while .txt, .act, .lmp and palette.dat claim a file only if its contents or size
// fit. For .txt that means at least one colour line: comments alone are passed on, and 1023
// letters with a line end are 1024 bytes and so a Kestrova palette.
INSTANTIATE_TEST_SUITE_P(
    Order, AutoDecides,
    testing::Values(
        // Marks before names.
        AutoCase{"gimp_mark_over_hex_name", "colours.hex", Text(Gimp), S::Ok, F::Gimp},
        AutoCase{"ase_mark_over_act_name", "swatches.act", AsePaddedTo(768), S::Malformed, F::Ase},
        AutoCase{"wad_mark_over_lmp_name", "doom.lmp",
                 [] {
                     // This WAD is 12 + 768 + 16 = 796 bytes. The zeros bring it to 1536, two
                     // whole palettes, which is a size the .lmp name would accept; they lie after
                     // the directory, where no entry points.
                     Bytes wad = Wad({{"PLAYPAL", Playpal(1)}});
                     wad.resize(2 * 768, 0);
                     return wad;
                 }(),
                 S::Ok, F::Wad},
        AutoCase{"paintnet_mark_over_palette_dat_name", "PALETTE.DAT",
                 [] {
                     // The last semicolon opens a comment line that swallows the padding, so the
                     // text stays a valid paint.net palette. The size is that of a BuildPalette()
                     // without shades.
                     Bytes bytes = Text(PaintNet + ";");
                     bytes.resize(770 + 65536, ' ');
                     return bytes;
                 }(),
                 S::Ok, F::PaintNet},
        AutoCase{"png_mark_over_1024_bytes", "swatch.dat",
                 [] {
                     // Only the 8-byte PNG signature is real, so the image cannot be decoded. The
                     // failure shows that 1024 bytes behind an image's mark are not read as a
                     // Kestrova palette instead.
                     Bytes bytes = Text("\x89PNG\r\n\x1A\n");
                     bytes.resize(1024, 0);
                     return bytes;
                 }(),
                 S::Malformed, F::Image},
        AutoCase{"wad_mark_over_1024_bytes", "pal0-a.dat", Text("PWAD") + Bytes(1020, 0),
                 S::Malformed, F::Wad},
        // A Kestrova palette's first colour may spell a mark's first letters; a bitmap also
        // says its own size.
        AutoCase{"bm_without_a_bitmap_s_size_is_kestrova", "pal0-a.dat", KestrovaStartingWith("BM"),
                 S::Ok, F::Kestrova},
        AutoCase{"bitmap_with_its_size", "table.bmp",
                 [] {
                     // The first number is the file's size, and it matches: 14 bytes of file
                     // header, 40 of bitmap header and 256 colours of 4 bytes are 1078. The row
                     // before has "BM" but no such size. The image is 16 by 1 at 8 bits, and its
                     // pixels are said to start at 1078, where the file ends.
                     Bytes bytes = Text("BM") + Little32(1078) + Little32(0) + Little32(1078) +
                                   Little32(40) + Little32(16) + Little32(1) + Bytes{1, 0, 8, 0};
                     bytes.resize(1078, 0);
                     return bytes;
                 }(),
                 S::Ok, F::Image},
        // Names before size.
        AutoCase{"hex_name_over_1024_bytes", "colours.hex", HexOf1024Bytes(), S::Ok, F::Hex},
        AutoCase{"hex_name_of_any_text", "notes.HEX", Text("hello\n"), S::Malformed, F::Hex},
        AutoCase{"txt_of_paintnet_lines_without_header", "colours.txt",
                 Text("FF102030\n; late comment\n80405060\n"), S::Ok, F::PaintNet},
        AutoCase{"txt_of_other_lines_falls_to_size", "notes.txt",
                 Text(std::string(1023, 'x') + "\n"), S::Ok, F::Kestrova},
        AutoCase{"txt_of_comments_only_is_no_paintnet", "notes.txt", Text("; nothing\n"),
                 S::InvalidSize, F::Kestrova},
        AutoCase{"act_name_768", "colours.act", Bytes(768, 70), S::Ok, F::Act},
        AutoCase{"act_name_772", "colours.Act", Bytes(768, 70) + Bytes{0, 16, 0, 0}, S::Ok, F::Act},
        AutoCase{"act_name_of_1024_bytes_falls_to_size", "colours.act", Kestrova1024, S::Ok,
                 F::Kestrova},
        AutoCase{"lmp_name_of_palettes", "PLAYPAL.LMP", Playpal(14), S::Ok, F::Playpal},
        AutoCase{"lmp_name_of_one_palette", "palette.lmp", Playpal(1), S::Ok, F::Playpal},
        AutoCase{"lmp_name_of_1024_bytes_falls_to_size", "colormap.lmp", Kestrova1024, S::Ok,
                 F::Kestrova},
        AutoCase{"palette_dat_that_fits", "PALETTE.DAT", BuildPalette(32), S::Ok, F::Build},
        AutoCase{"palette_dat_in_lower_case_with_more_tables", "palette.dat",
                 BuildPalette(32, 4096), S::Ok, F::Build},
        AutoCase{"palette_dat_short_of_its_tables", "PALETTE.DAT",
                 [] {
                     // One byte short of the 74498 that 32 shades need, so the name rule passes it
                     // on, and the size rule then refuses it.
                     Bytes bytes = BuildPalette(32);
                     bytes.pop_back();
                     return bytes;
                 }(),
                 S::InvalidSize, F::Kestrova},
        AutoCase{"palette_dat_of_1024_bytes_falls_to_size", "palette.dat", Kestrova1024, S::Ok,
                 F::Kestrova},
        AutoCase{"other_name_of_a_build_size", "palette.bin", BuildPalette(32), S::InvalidSize,
                 F::Kestrova},
        // Then a Kestrova palette's size, and nothing else.
        AutoCase{"1024_bytes", "pal0-x.dat", Kestrova1024, S::Ok, F::Kestrova},
        AutoCase{"playpal_size_without_its_name", "pal0-x.dat", Playpal(14), S::InvalidSize,
                 F::Kestrova}),
    [](const auto& info) { return info.param.name; });

// The palette chosen by index, within and past the end of files of one and of many palettes.
struct IndexCase {
    std::string name;
    std::string fileName;
    Bytes bytes;
    PaletteFormat format;
    // Counts from 0, so the first index refused is the palette count itself.
    std::size_t index;
    std::string message;        // empty: read, every byte index + 1
    std::size_t paletteCount{}; // how many the file holds
};

void PrintTo(const IndexCase& c, std::ostream* out) {
    *out << c.name;
}

class PaletteIndex : public testing::TestWithParam<IndexCase> {};

// Uses the overload that takes an index and an opener, here the one for real files. The palette
// count must be right even when the index is refused, since the message quotes it, and
// noSuchPalette must be set for exactly those rows.
TEST_P(PaletteIndex, ChoosesThePaletteOrSaysHowManyThereAre) {
    const IndexCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / c.fileName, c.bytes);
    Palette palette = Marked();
    const PaletteReadResult result =
        ReadPaletteFile(folder / c.fileName, c.format, c.index, palette, OpenInputFile);
    EXPECT_EQ(PaletteReadMessage(result), c.message);
    EXPECT_EQ(result.paletteCount, c.paletteCount);
    EXPECT_EQ(result.noSuchPalette, !c.message.empty());
    if (!c.message.empty()) {
        EXPECT_EQ(palette, Marked());
        return;
    }
    // Follows from Playpal(): index 4 must give a palette of all 5, so a read from the wrong place
    // cannot pass.
    const auto value = static_cast<std::uint8_t>(c.index + 1);
    Palette expected;
    expected.fill(MakeColor(value, value, value));
    EXPECT_EQ(palette, expected);
    EXPECT_EQ(result.paletteIndex, c.index);
}

// The indexes 13 and 14 of 14 palettes sit on either side of the limit. Formats that hold a single
// palette still take an index, and their message gives the range as (0) instead of (0 to 13).
INSTANTIATE_TEST_SUITE_P(
    Cases, PaletteIndex,
    testing::Values(
        IndexCase{"lump_first", "PLAYPAL.lmp", Playpal(14), F::Auto, 0, "", 14},
        IndexCase{"lump_last", "PLAYPAL.lmp", Playpal(14), F::Auto, 13, "", 14},
        IndexCase{"lump_past_the_last", "PLAYPAL.lmp", Playpal(14), F::Auto, 14,
                  "PLAYPAL lump: palette 14 asked for, but it holds 14 palettes (0 to 13)", 14},
        IndexCase{"wad_fifth_of_hexen_s_28", "hexen.wad", Wad({{"PLAYPAL", Playpal(28)}}), F::Auto,
                  4, "", 28},
        IndexCase{"wad_past_the_last", "doom.wad", Wad({{"PLAYPAL", Playpal(14)}}), F::Wad, 20,
                  "WAD file: palette 20 asked for, but it holds 14 palettes (0 to 13)", 14},
        IndexCase{"one_palette_files_hold_one", "one.act", Playpal(1), F::Auto, 1,
                  "Photoshop colour table: palette 1 asked for, but it holds 1 palette (0)", 1},
        IndexCase{"kestrova_holds_one", "pal0-a.dat", Bytes(1024, 1), F::Auto, 2,
                  "Kestrova palette: palette 2 asked for, but it holds 1 palette (0)", 1}),
    [](const auto& info) { return info.param.name; });

// WADs read by their directory: the last PLAYPAL counts, and every place is checked.
struct WadCase {
    std::string name;
    Bytes bytes;
    std::string message; // empty: read, every byte 1
};

void PrintTo(const WadCase& c, std::ostream* out) {
    *out << c.name;
}

class WadFile : public testing::TestWithParam<WadCase> {};

// A good row must come out as all 1. This overload is given no index, so it is the first palette
// of the chosen lump that is checked.
TEST_P(WadFile, ReadsTheLastPlaypalOrSaysWhereItIsWrong) {
    const WadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "game.wad", c.bytes);
    Palette palette = Marked();
    const PaletteReadResult result =
        ReadPaletteFile(folder / "game.wad", PaletteFormat::Wad, palette);
    EXPECT_EQ(PaletteReadMessage(result), c.message);
    if (!c.message.empty()) {
        EXPECT_EQ(palette, Marked());
        return;
    }
    Palette expected;
    expected.fill(MakeColor(1, 1, 1));
    EXPECT_EQ(palette, expected);
}

// Directory entry k of a WAD whose lumps are all before it, at byte 12 + the lumps' bytes.
std::size_t EntryAt(const Bytes& wad, std::size_t k) {
    // Takes the directory's place from the header's last 4 bytes, lowest first, and steps over 16
    // bytes per entry. The top byte is widened before its shift so that it cannot reach an int's
    // sign bit. For Doom, entry 1 is at 9494 + 16 = 9510.
    return (wad[8] | wad[9] << 8 | wad[10] << 16 | static_cast<std::size_t>(wad[11]) << 24) +
           k * 16;
}

// Changes a copy, so each row can spoil one field of the same good WAD. The size stays the same,
// and all 4 bytes from at must lie inside the file.
Bytes WithLittle32At(Bytes bytes, std::size_t at, std::uint32_t value) {
    const Bytes field = Little32(value);
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
    return bytes;
}

// The messages below quote this layout: E1M1 at 12, PLAYPAL at 22, COLORMAP at 790, the directory
// at 9494 and the end at 9542. Changing a lump's size here changes those numbers.
const Bytes Doom =
    Wad({{"E1M1", Bytes(10, 9)}, {"PLAYPAL", Playpal(1)}, {"COLORMAP", Bytes(34 * 256, 0)}});
// The first PLAYPAL is all 50 and the last, in lower case, starts with all 1, so the colours show
// which of them was used.
const Bytes Mod =
    Wad({{"PLAYPAL", Bytes(768, 50)}, {"THINGS", Bytes(20, 0)}, {"playpal", Playpal(2)}}, "PWAD");

// Each message names the byte of the field at fault. Four lumps need 64 bytes of directory, and
// 9494 + 64 is past 9542. A lump of 15360 bytes at 22 would end at 15382, also past the end.
// Places and counts are signed, so 0xFFFFFFFE is -2 and 0x80000000 is -2147483648. A lump outside
// the file is reported at its entry, 9510, but one of an odd length at the entry's size field, 4
// bytes on.
INSTANTIATE_TEST_SUITE_P(
    Cases, WadFile,
    testing::Values(
        WadCase{"iwad", Doom, ""}, WadCase{"pwad_last_playpal_counts_whatever_its_case", Mod, ""},
        WadCase{"name_padded_after_its_nul", Wad({{std::string("PLAYPAL\0", 8), Playpal(1)}}), ""},
        WadCase{"no_playpal", Wad({{"E1M1", Bytes(10, 9)}, {"PLAYPALS", Playpal(1)}}),
                "WAD file byte 8: no PLAYPAL lump among its 2 lumps"},
        WadCase{"header_cut", Text("IWAD") + Bytes{2, 0, 0},
                "WAD file byte 7: the file ends inside its header"},
        WadCase{"not_a_wad", Text("ZWAD") + Bytes(8, 0),
                "WAD file byte 0: expected \"IWAD\" or \"PWAD\""},
        WadCase{"negative_count", WithLittle32At(Doom, 4, 0xFFFFFFFE),
                "WAD file byte 4: the lump count -2 is negative"},
        WadCase{"directory_past_the_end", WithLittle32At(Doom, 4, 4),
                "WAD file byte 8: the directory of 4 lumps at byte 9494 runs past the end of "
                "the file at byte 9542"},
        WadCase{"lump_past_the_end", WithLittle32At(Doom, EntryAt(Doom, 1) + 4, 768 * 20),
                "WAD file byte 9510: the PLAYPAL lump of 15360 bytes at byte 22 lies outside the "
                "file of 9542 bytes"},
        WadCase{"lump_before_the_start", WithLittle32At(Doom, EntryAt(Doom, 1), 0x80000000),
                "WAD file byte 9510: the PLAYPAL lump of 768 bytes at byte -2147483648 lies "
                "outside the file of 9542 bytes"},
        WadCase{"lump_not_whole_palettes", WithLittle32At(Doom, EntryAt(Doom, 1) + 4, 700),
                "WAD file byte 9514: the PLAYPAL lump of 700 bytes is not whole palettes of 768 "
                "bytes"}),
    [](const auto& info) { return info.param.name; });

// A WAD of nearly 2 GiB, the most a WAD's signed offsets reach, that only its header, directory and
// palette are read of: a file of that size whose bytes are served from a few places, counting what
// is read.
class SparseWad final : public InputFile {
  public:
    // The count lives with the caller and is held by reference, since the read owns the file and
    // the test looks at the total after it is gone. The three palettes take 2304 of the last 4096
    // bytes, which leaves room for the directory of 48 at the very end.
    explicit SparseWad(std::uint64_t& bytesRead) : bytesRead_(bytesRead) {
        const std::uint64_t lumpAt = Size - 4096;
        Place(0, Text("IWAD") + Little32(3) + Little32(static_cast<std::uint32_t>(Size - 48)));
        Place(lumpAt, Playpal(3));
        Bytes directory;
        for (const std::string name : {"MAP01", "PLAYPAL", "ENDOOM"}) {
            Bytes padded(name.begin(), name.end());
            padded.resize(8, 0);
            // The other two lumps are given 100 bytes at place 12. That is inside the file, so
            // their entries are valid, but nothing is stored there.
            directory = directory +
                        Little32(name == "PLAYPAL" ? static_cast<std::uint32_t>(lumpAt) : 12) +
                        Little32(name == "PLAYPAL" ? 3 * 768 : 100) + padded;
        }
        Place(Size - 48, directory);
    }
    // Reports the size without moving at_; only SeekTo and Read move it.
    std::optional<std::uint64_t> SeekToEnd() override { return Size; }
    bool SeekToStart() override { return SeekTo(0); }
    bool SeekTo(std::uint64_t offset) override {
        at_ = offset;
        return true;
    }
    // Stops at Size like a real file. The place must not be past Size, because the difference is
    // unsigned. It is compared in 64 bits, and the smaller value always fits the buffer's size
    // type.
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t count =
            static_cast<std::size_t>(std::min<std::uint64_t>(buffer.size(), Size - at_));
        for (std::size_t i = 0; i < count; ++i) {
            // A place that was never filled reads as zero, which lets the map hold a few thousand
            // bytes for a file of 2 GiB.
            const auto found = bytes_.find(at_ + i);
            buffer[i] = found == bytes_.end() ? 0 : found->second;
        }
        at_ += count;
        // Bytes read twice count twice, so the total measures the work done and not the places
        // touched.
        bytesRead_ += count;
        return count;
    }

    // 2^31 - 1 = 2147483647, the largest signed 32-bit number. The shift is done in 64 bits, as it
    // would overflow an int.
    static constexpr std::uint64_t Size = (std::uint64_t{2} << 30) - 1;

  private:
    void Place(std::uint64_t at, const Bytes& bytes) {
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes_[at + i] = bytes[i];
    }
    std::map<std::uint64_t, std::uint8_t> bytes_;
    std::uint64_t at_ = 0;
    std::uint64_t& bytesRead_;
};

// Asks for index 2, the third palette, whose bytes are all 3. The right colours prove that the
// lump was found near the end, and the limit of 64 + 12 + 48 + 16 + 768 = 908 bytes proves that
// the file was not read through to get there.
TEST(ReadPaletteFile, WadOfGigabytesIsSearchedNotReadWhole) {
    std::uint64_t bytesRead = 0;
    // Ignores the name, so no huge.wad has to exist. The return type is written out because
    // make_unique gives a pointer to SparseWad, not to InputFile.
    const auto open = [&bytesRead](const std::string&) -> std::unique_ptr<InputFile> {
        return std::make_unique<SparseWad>(bytesRead);
    };
    Palette palette = Marked();
    const PaletteReadResult result =
        ReadPaletteFile("huge.wad", PaletteFormat::Auto, 2, palette, open);
    ASSERT_EQ(PaletteReadMessage(result), "");
    EXPECT_EQ(result.format, PaletteFormat::Wad);
    Palette expected;
    expected.fill(MakeColor(3, 3, 3));
    EXPECT_EQ(palette, expected);
    // The marks, the header, the directory, its PLAYPAL entry again and one palette.
    EXPECT_LE(bytesRead, 64u + 12 + 48 + 16 + 768);
}

// A 768-byte file of 8-bit values none above 63 may be a 6-bit palette; the read says so.
struct SixBitCase {
    std::string name;
    std::string fileName;
    PaletteFormat format;
    Bytes bytes;
    bool mayBeSixBit;
};

void PrintTo(const SixBitCase& c, std::ostream* out) {
    *out << c.name;
}

class SixBitHint : public testing::TestWithParam<SixBitCase> {};

// The hint must not change the colours: the first one has to equal the file's bytes as they stand.
// For 0, 1, 2 a palette scaled up from 6 bits would differ, so the check would notice it.
TEST_P(SixBitHint, IsGivenOnlyFor768BytesOfValuesUpTo63) {
    const SixBitCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / c.fileName, c.bytes);
    Palette palette{};
    const PaletteReadResult result = ReadPaletteFile(folder / c.fileName, c.format, palette);
    ASSERT_EQ(result.status, PaletteReadStatus::Ok) << PaletteReadMessage(result);
    EXPECT_EQ(result.mayBeSixBit, c.mayBeSixBit);
    EXPECT_EQ(palette[0], MakeColor(c.bytes[0], c.bytes[1], c.bytes[2]));
}

// Counts from 0 to most again and again. The size must be greater than most for the top value to
// occur. The sum most + 1 is an int, so 255 does not wrap to 0 and divide by zero.
Bytes UpTo(std::uint8_t most, std::size_t size = 768) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(i % (most + 1));
    return bytes;
}

// The rows change one condition at a time: a value of 64, a size of 772 with a count, or 765
// bytes, which are 255 colours. The .lmp row has the same bytes as the first but gets no hint,
// because a PLAYPAL lump is taken as 8-bit.
INSTANTIATE_TEST_SUITE_P(
    Cases, SixBitHint,
    testing::Values(SixBitCase{"act_by_name", "vga.act", F::Auto, UpTo(63), true},
                    SixBitCase{"rgb_asked", "vga.pal", F::RawRgb, UpTo(63), true},
                    SixBitCase{"one_value_of_64", "game.act", F::Auto, UpTo(64), false},
                    SixBitCase{"act_with_count", "vga.act", F::Auto, UpTo(63, 772), false},
                    SixBitCase{"fewer_colours", "vga.pal", F::RawRgb, UpTo(63, 765), false},
                    SixBitCase{"playpal_is_8_bit", "vga.lmp", F::Auto, UpTo(63), false}),
    [](const auto& info) { return info.param.name; });

// The alpha FF loses nothing when dropped, so it is not reported; 80 is. The colour itself is
// still read from the other six digits, without being blended.
TEST(ReadPaletteFile, PaintNetAlphaDroppedIsSaid) {
    TempFolder folder;
    WriteBytes(folder / "a.txt", Text(PaintNet));
    WriteBytes(folder / "b.txt", Text("; paint.net Palette File\n80102030\n"));
    Palette palette{};
    EXPECT_FALSE(ReadPaletteFile(folder / "a.txt", F::Auto, palette).alphaIgnored);
    const PaletteReadResult dropped = ReadPaletteFile(folder / "b.txt", F::Auto, palette);
    EXPECT_TRUE(dropped.alphaIgnored);
    EXPECT_EQ(palette[0], MakeColor(0x10, 0x20, 0x30));
}

// The message is the same for auto, which has to look at the file to decide, and for a format that
// was asked for, so opening comes before anything a format does.
TEST(ReadPaletteFile, MissingFileCannotBeOpenedWhateverTheFormat) {
    TempFolder folder;
    for (const PaletteFormat format :
         {PaletteFormat::Auto, PaletteFormat::Gimp, PaletteFormat::Riff, PaletteFormat::RawRgb}) {
        Palette palette = Marked();
        const PaletteReadResult result = ReadPaletteFile(folder / "missing", format, palette);
        EXPECT_EQ(PaletteReadMessage(result), "Cannot Open Palette");
        EXPECT_EQ(palette, Marked());
    }
}

// A file that shrinks between its size and its read, in the middle of a GIMP palette.
class ShrinkingFile final : public InputFile {
  public:
    explicit ShrinkingFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    // Still gives the full size, 54 bytes for Gimp, although Read never gets past byte 16. That
    // difference is the shrinking.
    std::optional<std::uint64_t> SeekToEnd() override { return bytes_.size(); }
    bool SeekToStart() override {
        at_ = 0;
        return true;
    }
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // The mark is there; the rest has gone.
        const std::size_t count =
            std::min<std::size_t>(buffer.size(), 16 - std::min<std::size_t>(at_, 16));
        // The first read gives at most 16 bytes, enough for the 13 of "GIMP Palette" and its line
        // end; from place 16 on the count is 0. After a seek to the start the same 16 come again.
        // The bytes given must be at least 16, or the copy would run past them.
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, buffer.begin());
        at_ += count;
        return count;
    }

  private:
    Bytes bytes_;
    std::size_t at_ = 0;
};

// Auto can recognise the format from the 16 bytes, but the rest of the 54 never comes. That must
// be a read error, not a malformed palette: the text that did arrive breaks off inside the Name
// line and says nothing about the file's contents.
TEST(ReadPaletteFile, FileShrinkingBeforeTheReadIsAReadError) {
    Palette palette = Marked();
    const auto open = [](const std::string&) -> std::unique_ptr<InputFile> {
        return std::make_unique<ShrinkingFile>(Text(Gimp));
    };
    const PaletteReadResult result =
        ReadPaletteFile("scripted", PaletteFormat::Auto, palette, open);
    EXPECT_EQ(PaletteReadMessage(result), "Palette Read Error");
    EXPECT_EQ(palette, Marked());
}

} // namespace
} // namespace kestrova
