// The window's flows, once for both windows: the session driven through a fake window, with real
// palette and image files in a temporary folder.

#include "window_session.h"

#include "fake_window_view.h"
#include "files/atomic_file.h"
#include "image_files/bitmap_file.h"
#include "image_files/png_file.h"
#include "shading_samples.h"
#include "system_reasons.h"
#include "tables/shade_table.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {
namespace {

using testing_support::EngineImage;
using testing_support::Filled;
using testing_support::FirstDifference;
using testing_support::PaletteFileBytes;
using testing_support::ReadBytes;
using testing_support::TempFolder;
using testing_support::TestPalette;
using testing_support::WriteBytes;

// These texts are compared whole with what EnabledNow returns, so the wording and the order of the
// five controls must match the fake window's exactly.
const std::string AfterStartUp = "open on, generate off, save off, dark on, light on";
// Only the three buttons are held during a load; the dark and light boxes stay usable, unlike
// during a generation.
const std::string WhileLoading = "open off, generate off, save off, dark on, light on";
const std::string AfterLoad = "open on, generate on, save off, dark on, light on";
// A failed load leaves Generate and Save off even when an earlier image is still there. The copy
// relies on AfterStartUp being defined above it in the same file.
const std::string AfterFailedLoad = AfterStartUp;
const std::string WhileGenerating = "open off, generate off, save off, dark off, light off";
const std::string AfterGeneration = "open on, generate on, save on, dark on, light on";

// A file whose reads stop half-way, as on a failing disk.
class HalfReadableFile final : public InputFile {
  public:
    explicit HalfReadableFile(std::unique_ptr<InputFile> file) : file_(std::move(file)) {}
    // The end is reported truthfully, so a check of the file's size passes and the fault shows up
    // only in the reading itself.
    std::optional<std::uint64_t> SeekToEnd() override { return file_->SeekToEnd(); }
    bool SeekToStart() override { return file_->SeekToStart(); }
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // Asks for half of what the caller wants: a request for 1024 bytes delivers at most 512,
        // and a request for one byte delivers none.
        return file_->Read(buffer.first(buffer.size() / 2));
    }

  private:
    std::unique_ptr<InputFile> file_;
};

// Real files, except that names ending in "failing.dat" read only half-way.
std::unique_ptr<InputFile> OpenWithFailingReads(const std::string& path) {
    std::unique_ptr<InputFile> file = OpenInputFile(path);
    // A file that could not be opened stays null and is passed on as it is, so a missing file is
    // still reported as one that cannot be opened.
    if (file && path.ends_with("failing.dat"))
        return std::make_unique<HalfReadableFile>(std::move(file));
    return file;
}

std::vector<std::uint8_t> BitmapOf(const ShadingImage& image) {
    // Copied into a vector so that it can be compared directly with the bytes read back from a
    // saved file.
    const BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

// Each test gets a new folder, fake window and started session. A test queues the answers its
// dialogs will need, calls the session, then reads what the fake window recorded. The
// parameterised fixtures below derive from this one.
class WindowFlow : public testing::Test {
  protected:
    WindowFlow() { session.Start(); }

    std::string PathOf(const std::string& name) const { return folder / name; }

    // Writes the palette as pal0-<name>.dat and opens it.
    void Load(const Palette& palette, const std::string& name = "test") {
        // With the default name the file is pal0-test.dat, the entry that the save tests expect to
        // find in the folder.
        const std::string path = PathOf("pal0-" + name + ".dat");
        WriteBytes(path, PaletteFileBytes(palette));
        // The answer has to be queued before the call, because the dialog is asked for and
        // answered inside OpenPalette.
        view.answers.push_back(path);
        session.OpenPalette();
    }

    void SaveAs(const std::string& name) {
        // The name is passed as the user would type it; the session adds the extension. A failing
        // save throws out of this helper.
        view.answers.push_back(PathOf(name));
        session.SaveAs();
    }

    // The name the next Open Palette proposes; its dialog is cancelled.
    std::string ProposedByOpen() {
        // This really opens the dialog, so it adds an entry to view.shown. Compare the list of
        // shown dialogs before calling it, not after.
        view.answers.push_back(std::nullopt);
        session.OpenPalette();
        return view.shown.back();
    }

    // Runs after the tests of the derived fixtures too, so a dialog the fake window flags as
    // unexpected fails the test even where the test itself doesn't look for one.
    void TearDown() override { EXPECT_FALSE(view.unexpectedDialog); }

    TempFolder folder;
    FakeWindowView view;
    // Declared after the view because it is constructed with it: members are built in order of
    // declaration and destroyed in reverse, so the view exists for the session's whole life.
    WindowSession session{view, OpenWithFailingReads};
};

TEST_F(WindowFlow, StartsWithOnlyOpenPaletteAndTheBoxesUsable) {
    EXPECT_EQ(view.EnabledNow(), AfterStartUp);
    EXPECT_FALSE(session.Image().has_value());
    EXPECT_EQ(session.Palette(), Palette{});
    EXPECT_EQ(view.progress, 0);
    // The trailing space is part of the expected text: the proposed name follows it, and at
    // start-up that name is empty.
    EXPECT_EQ(ProposedByOpen(), "palette dialog ");
}

// --- Loading a palette ------------------------------------------------------------------------

struct LoadCase {
    // Becomes the last part of the test's name, so it must be unique within the suite and hold
    // only letters, digits and underscores.
    const char* name;
    // An empty name gives the path of the temporary folder itself, which is how the case of
    // opening a folder is made.
    const char* file;
    // From 0 up, a file of that many filler bytes is written, so a size of 100 gives a file of 100
    // bytes.
    long size;           // -1: no such file; -2: a whole palette
    const char* boxText; // empty: no box
    // Runs the case with an earlier palette and a finished image in place, to show what a load
    // replaces and what a failure leaves alone.
    bool generatedFirst;
};

class PaletteLoad : public WindowFlow, public testing::WithParamInterface<LoadCase> {};

// One body serves both outcomes; whether the case has a box text decides which set of expectations
// applies.
TEST_P(PaletteLoad, EndsInTheImageTurnedWhiteOrItsErrorBox) {
    const LoadCase& c = GetParam();
    if (c.generatedFirst) {
        Load(TestPalette(9), "before");
        session.Generate();
    }
    // Taken after the optional generation and before the load under test, so that a failed load
    // can be compared with exactly what preceded it.
    const Palette before = session.Palette();
    const std::optional<ShadingImage> imageBefore = session.Image();
    const int changesBefore = view.imageChanges;
    const std::string path = PathOf(c.file);
    // A size of -1 matches neither branch, so nothing is written and the path names no file.
    if (c.size == -2)
        WriteBytes(path, PaletteFileBytes(TestPalette(1)));
    else if (c.size >= 0)
        WriteBytes(path, std::vector<std::uint8_t>(static_cast<std::size_t>(c.size), 0x5A));
    // Drops the dialog left by the earlier load, so the list compared below holds only what this
    // load shows.
    view.shown.clear();
    view.answers.push_back(path);
    session.OpenPalette();

    // Looks at the first character, since comparing the pointer with a literal would not compare
    // the texts.
    const bool failed = *c.boxText != '\0';
    // The dialog proposes the last palette opened: pal0-before.dat with its full path after the
    // earlier load, otherwise nothing.
    std::vector<std::string> expected{"palette dialog " +
                                      (c.generatedFirst ? PathOf("pal0-before.dat") : "")};
    if (failed) // the box comes while the load still holds the buttons
        expected.push_back(std::string("error ") + c.boxText + " (" + WhileLoading + ")");
    EXPECT_EQ(view.shown, expected);
    if (failed) {
        EXPECT_EQ(view.EnabledNow(), AfterFailedLoad);
        // A failed load must not leave a half-read palette behind: the colours, the image and the
        // number of image changes all stay as they were.
        EXPECT_EQ(session.Palette(), before);
        EXPECT_EQ(session.Image().has_value(), imageBefore.has_value());
        if (imageBefore) {
            EXPECT_EQ(FirstDifference(*session.Image(), *imageBefore), "");
        }
        EXPECT_EQ(view.imageChanges, changesBefore);
    } else {
        EXPECT_EQ(view.EnabledNow(), AfterLoad);
        EXPECT_EQ(session.Palette(), TestPalette(1));
        ASSERT_TRUE(session.Image().has_value());
        // A new palette discards the shades drawn with the old one; the image exists but is white
        // until the next generation.
        EXPECT_EQ(FirstDifference(*session.Image(), Filled(White)), "");
        EXPECT_GT(view.imageChanges, changesBefore);
    }
    // The bar is reset only when a generation starts.
    EXPECT_EQ(view.progress, c.generatedFirst ? GenerationTickCount : 0);
    // The path is proposed next even when its load failed, so the user returns to the file last
    // chosen.
    EXPECT_EQ(ProposedByOpen(), "palette dialog " + path);
}

// The sizes 1023 and 1025 lie one byte either side of the accepted 1024. The failing file is
// written whole, so its error comes from the halved reads and not from its size. The last two
// cases load over a finished image, once with success and once without.
INSTANTIATE_TEST_SUITE_P(
    Files, PaletteLoad,
    testing::Values(LoadCase{"good_palette", "pal0-good.dat", -2, "", false},
                    LoadCase{"no_such_file", "pal0-missing.dat", -1, "Cannot Open Palette", false},
                    LoadCase{"a_folder", "", -1, "Cannot Open Palette", false},
                    LoadCase{"one_short", "pal0-short.dat", 1023, "Invalid Palette Size", false},
                    LoadCase{"one_long", "pal0-long.dat", 1025, "Invalid Palette Size", false},
                    LoadCase{"empty", "pal0-empty.dat", 0, "Invalid Palette Size", false},
                    LoadCase{"read_fails", "pal0-failing.dat", -2, "Palette Read Error", false},
                    LoadCase{"good_palette_after_a_generation", "pal0-good.dat", -2, "", true},
                    LoadCase{"short_palette_after_a_generation", "pal0-bad.dat", 100,
                             "Invalid Palette Size", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFlow, CancellingOpenChangesNothingAndKeepsTheNameProposed) {
    Load(TestPalette(), "kept");
    session.Generate();
    // A copy, so that the comparison after the cancelled dialog is with the image as it was and
    // not with the session's current one.
    const ShadingImage drawn = *session.Image();
    view.answers.push_back(std::nullopt);
    session.OpenPalette();
    EXPECT_EQ(view.EnabledNow(), AfterGeneration);
    EXPECT_EQ(FirstDifference(*session.Image(), drawn), "");
    EXPECT_EQ(view.progress, GenerationTickCount);
    EXPECT_EQ(ProposedByOpen(), "palette dialog " + PathOf("pal0-kept.dat"));
}

// --- Palettes of every format -----------------------------------------------------------------

// A GIMP palette of count greys: colour i is i, i, i (from 256 on, 0, 0, 0 again).
std::string GimpGreys(int count) {
    std::string text = "GIMP Palette\nName: greys\n";
    // The values wrap at 256 so that a list of 257 colours has no value out of range and can be
    // refused only for its count.
    for (int i = 0; i < count; ++i)
        text += std::to_string(i % 256) + " " + std::to_string(i % 256) + " " +
                std::to_string(i % 256) + "\n";
    return text;
}

std::string JascGreys(int count) {
    // The third line states the count, and the lines end in a carriage return and a line feed. The
    // values don't wrap here, so count must not exceed 256 if the file is to be valid.
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(count) + "\r\n";
    for (int i = 0; i < count; ++i)
        text += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\r\n";
    return text;
}

// The greys 0 to count - 1 in the other formats, as bytes.
std::string Chars(const std::vector<std::uint8_t>& bytes) {
    // Bytes from 0x80 up may turn into negative chars, but converting them back to std::uint8_t in
    // the test restores the same values.
    return {bytes.begin(), bytes.end()};
}

// The format must take exactly three int values, used for red, green and blue. With
// "#%02x%02x%02x\n", colour 15 becomes "#0f0f0f".
std::string HexGreys(int count, const char* format, const std::string& header = "") {
    std::string text = header;
    for (int i = 0; i < count; ++i) {
        // The longest line used is ten characters, "FF", six digits and the line end, which fits
        // with its terminator. A much longer format would be cut off by snprintf.
        char line[24];
        std::snprintf(line, sizeof line, format, i, i, i);
        text += line;
    }
    return text;
}

Palette GreyPalette(int count) {
    // Entries from count on keep their zero value, which is the black that a short palette is
    // filled up with. Count must not exceed 256.
    Palette greys{};
    for (int i = 0; i < count; ++i)
        greys[static_cast<std::size_t>(i)] =
            MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                      static_cast<std::uint8_t>(i));
    return greys;
}

std::string Big(std::uint32_t value, int bytes) {
    std::string text;
    // Writes the highest byte first: Big(0xC001, 2) gives C0 01. At most 4 bytes may be asked for,
    // since a larger shift would exceed the value's 32 bits.
    for (int b = bytes - 1; b >= 0; --b)
        text += static_cast<char>(value >> (8 * b));
    return text;
}

std::string Little(std::uint32_t value, int bytes) {
    std::string text;
    // Writes the lowest byte first: Little(20, 4) gives 14 00 00 00.
    for (int b = 0; b < bytes; ++b)
        text += static_cast<char>(value >> (8 * b));
    return text;
}

// Adobe swatches of the greys, as Gray swatches named by a letter, in a group.
std::string AseGreys(int count) {
    // Opens the group with an empty name. The block length of 4 covers the two 16-bit fields after
    // it: a name length of 1 and the terminating zero that it counts.
    std::string blocks = Big(0xC001, 2) + Big(4, 4) + Big(1, 2) + Big(0, 2);
    for (int i = 0; i < count; ++i) {
        // The name length of 2 counts one letter and its terminating zero. The grey is a float
        // from 0 to 1 written by its bit pattern, so colour 51 is stored as 0.2. The letters
        // repeat after 26 colours, so names are not unique.
        const std::string body = Big(2, 2) + Big('A' + i % 26, 2) + Big(0, 2) + "Gray" +
                                 Big(std::bit_cast<std::uint32_t>(i / 255.0f), 4) + Big(2, 2);
        blocks += Big(1, 2) + Big(static_cast<std::uint32_t>(body.size()), 4) + body;
    }
    blocks += Big(0xC002, 2) + Big(0, 4);
    // The block count includes the start and the end of the group: 40 colours make 42 blocks.
    return "ASEF" + Big(0x00010000, 4) + Big(static_cast<std::uint32_t>(count + 2), 4) + blocks;
}

// A swatch image of the greys, 8 to a row, 4 x 4 pixels a block.
std::string SwatchGreys(int count) {
    const int width = 8 * 4;
    // Rounds up to whole rows of blocks: 64 colours take 8 rows, or 32 pixels, while 65 would take
    // 9 rows and leave the last 7 blocks black.
    const int height = (count + 7) / 8 * 4;
    const Palette greys = GreyPalette(count);
    std::vector<ColorValue> pixels(static_cast<std::size_t>(width * height));
    // Integer division finds the block of a pixel: x = 9, y = 5 lies in row 1, column 2, which is
    // colour 1 * 8 + 2 = 10.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y * width + x)] =
                greys[static_cast<std::size_t>(y / 4 * 8 + x / 4)];
    return Chars(EncodeRgbPng(width, height, pixels));
}

std::string BitmapGreys() {
    // Every pixel has index 0, so the 256 greys can be found only in the bitmap's colour table,
    // not by looking at the colours of its pixels.
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    const IndexedBitmapBytes bitmap = EncodeIndexedBitmap(cells, GreyPalette(256));
    return {bitmap.begin(), bitmap.end()};
}

// count palettes of 768 bytes, the first the greys, the others all white.
std::string PlaypalGreys(int count) {
    std::string bytes;
    // Three equal bytes for each of the 256 greys make the first 768 bytes.
    for (int i = 0; i < 256; ++i)
        bytes += std::string(3, static_cast<char>(i));
    // Count must be at least 1; with 1 nothing is appended. The white palettes make it plain if a
    // palette other than the first is loaded.
    return bytes + std::string(static_cast<std::size_t>(count - 1) * 768, '\xFF');
}

// An IWAD whose PLAYPAL of 14 palettes comes after another lump.
std::string WadGreys() {
    const std::string playpal = PlaypalGreys(14);
    // The 8 bytes in front keep PLAYPAL from starting right after the header, so a reader has to
    // find it through the directory.
    const std::string lumps = "MAPDATA!" + playpal;
    // The header is 12 bytes: the mark, the number of lumps and the directory's offset. The first
    // lump starts at 12 and PLAYPAL at 12 + 8 = 20. Its 14 * 768 = 10752 bytes end at 10772, where
    // the directory begins. The names are given with their length because a zero byte would
    // otherwise end them.
    return "IWAD" + Little(2, 4) + Little(static_cast<std::uint32_t>(12 + lumps.size()), 4) +
           lumps + Little(12, 4) + Little(8, 4) + std::string("MAP01\0\0\0", 8) + Little(20, 4) +
           Little(static_cast<std::uint32_t>(playpal.size()), 4) + std::string("PLAYPAL\0", 8);
}

struct FormatCase {
    const char* name;
    // The extension matters for some cases, since a format without a mark can be recognised only
    // by the file's name.
    const char* file;
    // A std::string rather than a char pointer, because binary contents hold zero bytes.
    std::string contents;
    int greys;           // the colours loaded, else -1 for a refused file
    const char* boxText; // empty: no box
    const char* notice;  // empty: none
};

class PaletteFormats : public WindowFlow, public testing::WithParamInterface<FormatCase> {};

// Each case starts with a new session, so the dialog proposes no name and a refused file must
// leave the palette entirely black.
TEST_P(PaletteFormats, AreToldApartByTheirMarksAndFewColoursAreNoticed) {
    const FormatCase& c = GetParam();
    const std::string path = PathOf(c.file);
    WriteBytes(path, std::vector<std::uint8_t>(c.contents.begin(), c.contents.end()));
    view.answers.push_back(path);
    session.OpenPalette();
    std::vector<std::string> expected{"palette dialog "};
    if (*c.boxText)
        expected.push_back(std::string("error ") + c.boxText + " (" + WhileLoading + ")");
    EXPECT_EQ(view.shown, expected);
    EXPECT_EQ(view.notice, c.notice);
    EXPECT_EQ(view.EnabledNow(), c.greys >= 0 ? AfterLoad : AfterFailedLoad);
    // For a refused file greys is -1, the loop doesn't run and the expected palette stays black.
    // For a short one only the entries from its count on stay black.
    Palette greys{};
    for (int i = 0; i < c.greys; ++i)
        greys[static_cast<std::size_t>(i)] =
            MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(i),
                      static_cast<std::uint8_t>(i));
    EXPECT_EQ(session.Palette(), greys);
}

INSTANTIATE_TEST_SUITE_P(
    Files, PaletteFormats,
    testing::Values(
        FormatCase{"gimp_of_16", "sea.gpl", GimpGreys(16), 16, "",
                   "16 colours; the remaining 240 are black"},
        FormatCase{"gimp_of_255", "sea.gpl", GimpGreys(255), 255, "",
                   "255 colours; the remaining one is black"},
        FormatCase{"gimp_of_1", "sea.gpl", GimpGreys(1), 1, "",
                   "1 colour; the remaining 255 are black"},
        FormatCase{"gimp_of_256", "sea.gpl", GimpGreys(256), 256, "", ""},
        // Named as a Kestrova palette, told by its mark.
        FormatCase{"jasc_named_as_kestrova", "pal0-sea.dat", JascGreys(256), 256, "", ""},
        FormatCase{"jasc_of_32", "sea.pal", JascGreys(32), 32, "",
                   "32 colours; the remaining 224 are black"},
        FormatCase{"gimp_value_too_high", "bad.gpl", "GIMP Palette\n0 255 0\n1 256 7\n", -1,
                   "GIMP palette line 3: value 256 is outside 0..255", ""},
        FormatCase{"gimp_of_257", "big.gpl", GimpGreys(257), -1,
                   "GIMP palette line 259: more than 256 colours", ""},
        // Without a mark or a name of its own, a file is a Kestrova palette.
        FormatCase{"raw_rgb_without_a_mark", "sea.pal", std::string(768, 'x'), -1,
                   "Invalid Palette Size", ""},
        FormatCase{"act_by_its_name", "sea.act", PlaypalGreys(1), 256, "", ""},
        FormatCase{"hex", "sea.hex", HexGreys(16, "#%02x%02x%02x\n"), 16, "",
                   "16 colours; the remaining 240 are black"},
        FormatCase{"paintnet", "sea.txt",
                   HexGreys(96, "FF%02X%02X%02X\r\n", "; paint.net Palette File\r\n"), 96, "",
                   "96 colours; the remaining 160 are black"},
        FormatCase{"ase", "sea.ase", AseGreys(40), 40, "",
                   "40 colours; the remaining 216 are black"},
        FormatCase{"swatch_png", "sea.png", SwatchGreys(64), 64, "",
                   "64 colours; the remaining 192 are black"},
        FormatCase{"indexed_bitmap", "table.bmp", BitmapGreys(), 256, "", ""},
        FormatCase{"playpal_first_of_three", "PLAYPAL.lmp", PlaypalGreys(3), 256, "",
                   "palette 1 of 3 in the file"},
        FormatCase{"wad_first_of_fourteen", "doom.wad", WadGreys(), 256, "",
                   "palette 1 of 14 in the file"},
        FormatCase{"wad_without_playpal", "maps.wad", "PWAD" + Little(0, 4) + Little(12, 4), -1,
                   "WAD file byte 8: no PLAYPAL lump among its 0 lumps", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// The notice has to go both when the next load fails and when it succeeds, so each way is tried
// from a file that sets one.
TEST_F(WindowFlow, TheNextLoadTakesTheNoticeAway) {
    const std::string sea = GimpGreys(16);
    WriteBytes(PathOf("sea.gpl"), std::vector<std::uint8_t>(sea.begin(), sea.end()));
    view.answers.push_back(PathOf("sea.gpl"));
    session.OpenPalette();
    // Stops the test if no notice was set, since finding it empty afterwards would then prove
    // nothing.
    ASSERT_EQ(view.notice, "16 colours; the remaining 240 are black");
    view.answers.push_back(PathOf("pal0-missing.dat"));
    session.OpenPalette();
    EXPECT_EQ(view.notice, "");
    // Brings the notice back, as the failed load has just cleared it.
    view.answers.push_back(PathOf("sea.gpl"));
    session.OpenPalette();
    Load(TestPalette());
    EXPECT_EQ(view.notice, "");
}

// --- A palette named at start-up or dropped -----------------------------------------------------

struct OutsideCase {
    const char* name;
    bool dropped; // else named at start-up
    // An empty entry is passed on as it is, without the folder in front, and stands for a dropped
    // item that has no local path.
    std::vector<std::string> names;
    // Checked for drops only; the start-up cases carry true without its being used.
    bool accepted;
    const char* boxText; // empty: no box
    const char* loaded;  // the palette loaded and proposed next; empty: nothing loaded
};

class PaletteFromOutside : public WindowFlow, public testing::WithParamInterface<OutsideCase> {};

TEST_P(PaletteFromOutside, LoadsAsOpenPaletteDoes) {
    const OutsideCase& c = GetParam();
    // The files differ in content, so the palette found afterwards tells which name was loaded.
    // The file pal0-missing.dat is deliberately never written.
    WriteBytes(PathOf("pal0-good.dat"), PaletteFileBytes(TestPalette(1)));
    WriteBytes(PathOf("pal0-other.dat"), PaletteFileBytes(TestPalette(2)));
    WriteBytes(PathOf("pal0-short.dat"), std::vector<std::uint8_t>(1023, 1));
    std::vector<std::string> names;
    for (const std::string& name : c.names)
        names.push_back(name.empty() ? "" : PathOf(name));
    if (c.dropped) {
        EXPECT_EQ(session.AcceptsDrop(names), c.accepted);
        // Called even when the drop was not accepted, to show that a refused drop changes nothing.
        session.Drop(names);
    } else {
        session.LoadStartUpPalette(names);
    }
    const std::string loaded = *c.loaded ? PathOf(c.loaded) : "";
    // No palette dialog is expected here, since the name comes from outside; at most an error box
    // shows.
    std::vector<std::string> expected;
    if (*c.boxText)
        expected.push_back(std::string("error ") + c.boxText + " (" + WhileLoading + ")");
    EXPECT_EQ(view.shown, expected);
    // A case that names a file and also a box text is a failed load: the file isn't loaded, yet it
    // is still the name proposed next. The cases that succeed all load pal0-good.dat, hence
    // TestPalette(1) below.
    const bool good = *c.loaded && !*c.boxText;
    EXPECT_EQ(view.EnabledNow(), good ? AfterLoad : AfterStartUp);
    EXPECT_EQ(session.Palette(), good ? TestPalette(1) : Palette{});
    EXPECT_EQ(session.Image().has_value(), good);
    EXPECT_EQ(ProposedByOpen(), "palette dialog " + loaded);
}

// Only the first name with a local path is tried. A short file followed by a good one ends in the
// error box, not in the good palette, while an empty name in front is passed over.
INSTANTIATE_TEST_SUITE_P(
    Names, PaletteFromOutside,
    testing::Values(
        OutsideCase{"start_up_good", false, {"pal0-good.dat"}, true, "", "pal0-good.dat"},
        OutsideCase{"start_up_several_the_first_good",
                    false,
                    {"pal0-good.dat", "pal0-other.dat", "pal0-short.dat"},
                    true,
                    "",
                    "pal0-good.dat"},
        OutsideCase{"start_up_several_the_first_short",
                    false,
                    {"pal0-short.dat", "pal0-good.dat"},
                    true,
                    "Invalid Palette Size",
                    "pal0-short.dat"},
        OutsideCase{"start_up_missing",
                    false,
                    {"pal0-missing.dat"},
                    true,
                    "Cannot Open Palette",
                    "pal0-missing.dat"},
        OutsideCase{"start_up_without_a_name", false, {}, true, "", ""},
        OutsideCase{"drop_good", true, {"pal0-good.dat"}, true, "", "pal0-good.dat"},
        OutsideCase{"drop_several_the_first_good",
                    true,
                    {"pal0-good.dat", "pal0-short.dat"},
                    true,
                    "",
                    "pal0-good.dat"},
        // A file of another machine comes without a local name.
        OutsideCase{
            "drop_remote_then_good", true, {"", "pal0-good.dat"}, true, "", "pal0-good.dat"},
        OutsideCase{
            "drop_short", true, {"pal0-short.dat"}, true, "Invalid Palette Size", "pal0-short.dat"},
        OutsideCase{"drop_remote_only", true, {""}, false, "", ""},
        OutsideCase{"drop_of_nothing", true, {}, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFlow, DropWhileAnErrorBoxShowsIsRefused) {
    WriteBytes(PathOf("pal0-good.dat"), PaletteFileBytes(TestPalette(1)));
    // Stays empty if the callback never runs, and an empty optional does not equal false, so the
    // check below also proves that the box was shown.
    std::optional<bool> accepted;
    // Runs while the box of the outer, failing drop is open, so the second drop arrives inside the
    // first one's call.
    view.whileErrorBoxShown = [&] {
        accepted = session.AcceptsDrop({PathOf("pal0-good.dat")});
        session.Drop({PathOf("pal0-good.dat")});
    };
    // The missing file is what brings up the box. Had the inner drop been taken, the palette would
    // no longer be black.
    session.Drop({PathOf("pal0-missing.dat")});
    EXPECT_EQ(accepted, false);
    EXPECT_EQ(session.Palette(), Palette{});
    EXPECT_EQ(view.EnabledNow(), AfterFailedLoad);
}

TEST_F(WindowFlow, DropDuringAGenerationIsRefused) {
    Load(TestPalette(1), "first");
    WriteBytes(PathOf("pal0-other.dat"), PaletteFileBytes(TestPalette(2)));
    std::optional<bool> accepted;
    view.whileDrawing = [&](int position) {
        // Any step in the middle would do; at 5000 the dark rows are being drawn, with much of the
        // image still to come.
        if (position == 5000) {
            accepted = session.AcceptsDrop({PathOf("pal0-other.dat")});
            session.Drop({PathOf("pal0-other.dat")});
        }
    };
    session.Generate();
    EXPECT_EQ(accepted, false);
    EXPECT_EQ(session.Palette(), TestPalette(1));
    // The whole image must come from the first palette, so a drop that changed the colours
    // part-way would show up as a difference.
    EXPECT_EQ(FirstDifference(*session.Image(), EngineImage(TestPalette(1), 3, 3)), "");
    EXPECT_EQ(view.EnabledNow(), AfterGeneration);
    EXPECT_EQ(ProposedByOpen(), "palette dialog " + PathOf("pal0-first.dat"));
}

// --- Generate ---------------------------------------------------------------------------------

TEST_F(WindowFlow, GenerateHoldsEveryControlAndStepsTheBarOncePerPixel) {
    Load(TestPalette());
    std::vector<std::string> sampled;
    int handled = 0;
    view.whileDrawing = [&](int position) {
        ++handled;
        // Samples the first, a middle and the last step, to show that the controls are held from
        // the very start to the very end.
        if (position == 1 || position == 8192 || position == GenerationTickCount)
            sampled.push_back(view.EnabledNow() + (view.drawing ? ", drawing" : ""));
    };
    session.Generate();
    const std::string during = WhileGenerating + ", drawing";
    EXPECT_EQ(sampled, (std::vector<std::string>{during, during, during}));
    // The callback must run once for each step of the bar; the window gets its chance to handle
    // events there.
    EXPECT_EQ(handled, GenerationTickCount);
    EXPECT_EQ(view.progressSteps, GenerationTickCount);
    EXPECT_EQ(view.progress, GenerationTickCount);
    EXPECT_FALSE(view.drawing);
    EXPECT_EQ(view.EnabledNow(), AfterGeneration);
    // A second generation starts the bar again from 0 and steps it to the end.
    view.progressSteps = 0;
    session.Generate();
    EXPECT_EQ(view.progressSteps, GenerationTickCount);
}

TEST_F(WindowFlow, GenerationDrawsPixelByPixelInTheEnginesOrder) {
    Load(TestPalette());
    const ShadingImage expected = EngineImage(TestPalette(), 3, 3);
    std::vector<std::string> faults;
    // The position counts the pixels drawn so far, including the latest, so the checks below look
    // at the image just after a given pixel.
    view.whileDrawing = [&](int position) {
        const ShadingImage& image = *session.Image();
        const auto drawn = [&](int x, int y) { return image.Pixel(x, y) == expected.Pixel(x, y); };
        const auto white = [&](int x, int y) { return image.Pixel(x, y) == White; };
        // The base row is y = 32 and takes the first 256 steps. The pixels above and below it must
        // still be white.
        if (position == 256 && !(drawn(255, 32) && white(0, 0) && white(0, 33)))
            faults.push_back("the base row across first");
        // After 32 more steps column 0 of the dark rows, y = 0 to 31, is complete and column 1 is
        // untouched. Drawing row by row would already have coloured (1, 0).
        if (position == 256 + 32 && !(drawn(0, 0) && drawn(0, 31) && white(1, 0)))
            faults.push_back("then the dark rows, column by column");
        // The dark part takes 256 * 32 = 8192 steps, so the next one draws the first light pixel,
        // (0, 33), and nothing below it.
        if (position == 256 + 8192 + 1 && !(drawn(255, 0) && drawn(0, 33) && white(0, 34)))
            faults.push_back("then the light rows, column by column");
    };
    session.Generate();
    EXPECT_EQ(faults, std::vector<std::string>{});
    // The 1 is the white image set by the load; each pixel drawn then reports one more change.
    EXPECT_EQ(view.imageChanges, 1 + GenerationTickCount);
}

struct CalibrationCase {
    const char* name;
    int dark;
    int light;
};

class GenerateWith : public WindowFlow, public testing::WithParamInterface<CalibrationCase> {};

TEST_P(GenerateWith, TheBoxesValuesDrawsTheEnginesImage) {
    Load(TestPalette(7));
    // Set before Generate, in the order dark, light.
    view.calibrations = {GetParam().dark, GetParam().light};
    session.Generate();
    const ShadingImage expected = EngineImage(TestPalette(7), GetParam().dark, GetParam().light);
    EXPECT_EQ(FirstDifference(*session.Image(), expected), "");
    // Generating again gives the same image.
    session.Generate();
    // Catches anything the first generation leaves behind that would change the second.
    EXPECT_EQ(FirstDifference(*session.Image(), expected), "");
}

// In three of the cases dark and light differ, so exchanging the two boxes would be noticed.
INSTANTIATE_TEST_SUITE_P(Calibrations, GenerateWith,
                         testing::Values(CalibrationCase{"defaults", 3, 3},
                                         CalibrationCase{"dark_at_most", 5, 3},
                                         CalibrationCase{"light_zero", 3, 0},
                                         CalibrationCase{"both_changed", 1, 4}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Closing ----------------------------------------------------------------------------------

TEST_F(WindowFlow, ClosingWhenIdleQuitsAtOnce) {
    session.Close();
    // The text in brackets is the state of the controls at the moment of quitting.
    EXPECT_EQ(view.shown, std::vector<std::string>{"quit (" + AfterStartUp + ")"});
}

// A close request during the drawing is remembered and carried out once Generate has finished, so
// the image is never left half drawn.
TEST_F(WindowFlow, ClosingDuringAGenerationLetsTheImageFinishThenQuits) {
    Load(TestPalette());
    view.shown.clear();
    std::vector<std::string> shownAtTheEnd;
    view.whileDrawing = [&](int position) {
        if (position == 1000)
            session.Close();
        // Copies the list at the last step, to prove that the window had not yet quit while pixels
        // were still being drawn.
        if (position == GenerationTickCount)
            shownAtTheEnd = view.shown;
    };
    session.Generate();
    EXPECT_EQ(shownAtTheEnd, std::vector<std::string>{});
    // Quitting comes after the controls are released, as the state in the brackets shows, and
    // happens only once.
    EXPECT_EQ(view.shown, std::vector<std::string>{"quit (" + AfterGeneration + ")"});
    EXPECT_EQ(FirstDifference(*session.Image(), EngineImage(TestPalette(), 3, 3)), "");
    EXPECT_EQ(folder.Entries().size(), 1u); // the palette alone: nothing saved
}

// --- Save As ----------------------------------------------------------------------------------

struct SaveNameCase {
    const char* name;
    SaveType type;
    // What the user enters, which is also what the next dialog proposes, without any extension the
    // session added.
    const char* typed;
    const char* written;
};

// What a save of the type writes for the palette and the image drawn from it.
std::vector<std::uint8_t> SavedBytes(SaveType type, const Palette& palette,
                                     const ShadingImage& image) {
    switch (type) {
    case SaveType::Bitmap:
        return BitmapOf(image);
    case SaveType::Png:
        return EncodePng(image);
    case SaveType::IndexTable:
        // The table is worked out again from the image and the palette with the default options,
        // then stored as an indexed PNG with that palette.
        return EncodeIndexedPng(MakeShadeTable(image, palette, TableOptions{}), palette);
    }
    // Reached only for a value outside the three types; the empty result then matches no saved
    // file that has contents.
    return {};
}

class SaveName : public WindowFlow, public testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveName, GetsItsTypesExtensionAndIsProposedNextAsTypedWithItsType) {
    Load(TestPalette(7));
    // Values other than the defaults, so the saved image must be the one drawn with these boxes.
    view.calibrations = {1, 4};
    session.Generate();
    view.saveType = GetParam().type;
    SaveAs(GetParam().typed);
    // The expected bytes are encoded from the engine's own image and not from the session's, so a
    // wrong drawing is caught as well as a wrong file.
    EXPECT_EQ(ReadBytes(PathOf(GetParam().written)),
              SavedBytes(GetParam().type, TestPalette(7), EngineImage(TestPalette(7), 1, 4)));
    std::vector<std::string> entries = folder.Entries();
    std::ranges::sort(entries);
    // Comparing the whole folder shows that no temporary file stays behind and that no second file
    // was written. The palette comes first because the written names all start with x.
    EXPECT_EQ(entries, (std::vector<std::string>{"pal0-test.dat", GetParam().written}));
    EXPECT_EQ(view.EnabledNow(), AfterGeneration);
    view.answers.push_back(std::nullopt);
    session.SaveAs();
    // Indexed by the number behind SaveType, so the order here must follow the order of its
    // values.
    const char* const types[] = {"bitmap", "png", "table"};
    EXPECT_EQ(view.shown.back(), "image dialog " + PathOf(GetParam().typed) + " as " +
                                     types[static_cast<int>(GetParam().type)]);
}

INSTANTIATE_TEST_SUITE_P(
    Names, SaveName,
    testing::Values(SaveNameCase{"bitmap_plain", SaveType::Bitmap, "x", "x.bmp"},
                    SaveNameCase{"bitmap_with_bmp", SaveType::Bitmap, "x.bmp", "x.bmp.bmp"},
                    SaveNameCase{"bitmap_other_extension", SaveType::Bitmap, "x.png", "x.png.bmp"},
                    SaveNameCase{"bitmap_trailing_full_stop", SaveType::Bitmap, "x.", "x..bmp"},
                    SaveNameCase{"png_plain", SaveType::Png, "x", "x.png"},
                    SaveNameCase{"png_with_png", SaveType::Png, "x.PNG", "x.PNG"},
                    SaveNameCase{"png_other_extension", SaveType::Png, "x.bmp", "x.bmp.png"},
                    SaveNameCase{"table_plain", SaveType::IndexTable, "x", "x.png"},
                    SaveNameCase{"table_with_png", SaveType::IndexTable, "x.png", "x.png"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowFlow, SavingOverAnExistingFileReplacesItWithoutAQuestion) {
    // The typed name "old" becomes old.bmp, so the save meets this file only after its extension
    // has been added.
    WriteBytes(PathOf("old.bmp"), std::vector<std::uint8_t>(10, 1));
    Load(TestPalette());
    session.Generate();
    view.shown.clear();
    SaveAs("old");
    EXPECT_EQ(ReadBytes(PathOf("old.bmp")), BitmapOf(EngineImage(TestPalette(), 3, 3)));
    // The two spaces are right: the proposed name between them is empty, as nothing has been saved
    // yet.
    EXPECT_EQ(view.shown, std::vector<std::string>{"image dialog  as bitmap"});
}

TEST_F(WindowFlow, CancellingSaveChangesNothing) {
    Load(TestPalette());
    session.Generate();
    view.answers.push_back(std::nullopt);
    session.SaveAs();
    EXPECT_EQ(view.EnabledNow(), AfterGeneration);
    // The palette written by Load is the only entry, so cancelling created no file.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pal0-test.dat"});
}

TEST_F(WindowFlow, FailingSaveThrowsItsTextAndLeavesTheWindowAsItWas) {
    Load(TestPalette());
    session.Generate();
    // The folder in the path doesn't exist, so the file cannot be created there.
    const std::string name = PathOf("no-such-folder/shades");
    view.answers.push_back(name);
    try {
        session.SaveAs();
        // Without this line a save that returned normally would pass the test unnoticed.
        ADD_FAILURE() << "the save did not fail";
    } catch (const FileSaveError& failure) {
        // The message names the path with its extension, that is the file that could not be
        // created and not the name as typed.
        EXPECT_EQ(failure.what(),
                  CannotCreateFileMessage(name + ".bmp", testing_support::MissingFolderReason()));
    }
    // The exception must not leave the controls held, or the second attempt below would be
    // impossible for the user.
    EXPECT_EQ(view.EnabledNow(), AfterGeneration);
    // The user can try again.
    SaveAs("shades");
    EXPECT_EQ(ReadBytes(PathOf("shades.bmp")), BitmapOf(EngineImage(TestPalette(), 3, 3)));
}

// --- The typical run, step by step ------------------------------------------------------------

TEST_F(WindowFlow, EnabledStatesThroughATypicalRun) {
    // A state is noted after each step and the whole sequence is compared at the end, so a
    // difference shows at which step it arose.
    std::vector<std::string> states{view.EnabledNow()};
    view.answers.push_back(std::nullopt);
    session.OpenPalette();
    states.push_back(view.EnabledNow());
    view.answers.push_back(PathOf("pal0-none.dat"));
    session.OpenPalette();
    states.push_back(view.EnabledNow());
    Load(TestPalette());
    states.push_back(view.EnabledNow());
    std::string during;
    // The state during the drawing can be seen only from inside Generate, because the controls are
    // released before it returns.
    view.whileDrawing = [&](int position) {
        if (position == 5000)
            during = view.EnabledNow();
    };
    session.Generate();
    states.push_back(during);
    states.push_back(view.EnabledNow());
    SaveAs("run");
    states.push_back(view.EnabledNow());
    view.answers.push_back(std::nullopt);
    session.SaveAs();
    states.push_back(view.EnabledNow());
    // The folder "gone" doesn't exist; the state noted next shows that a failed save keeps
    // Generate and Save usable.
    EXPECT_THROW(SaveAs("gone/run"), FileSaveError);
    states.push_back(view.EnabledNow());
    // This failed load follows a finished image, and Generate and Save still go off until the next
    // good load turns Generate on again.
    view.answers.push_back(PathOf("pal0-none.dat"));
    session.OpenPalette();
    states.push_back(view.EnabledNow());
    Load(TestPalette(3), "three");
    states.push_back(view.EnabledNow());
    EXPECT_EQ(states, (std::vector<std::string>{AfterStartUp, AfterStartUp, AfterFailedLoad,
                                                AfterLoad, WhileGenerating, AfterGeneration,
                                                AfterGeneration, AfterGeneration, AfterGeneration,
                                                AfterFailedLoad, AfterLoad}));
    // The bar stays at its end through the saves and loads that came after the generation.
    EXPECT_EQ(view.progress, GenerationTickCount);
}

} // namespace
} // namespace kestrova::ui
