/*
 * Checks how a 1024-byte palette file becomes 256 entries, and which status and message come out
 * when that fails. The tests on real files write bytes into a TempFolder, call LoadPalette and
 * compare both the status and the palette. Failure tests start from a palette filled with a marker
 * value, so a partial write shows up as a difference. Situations that depend on timing go through
 * ScriptedFile, which is handed to LoadPalette by the opener passed as its third argument. Pipes,
 * devices and permission bits are tested on POSIX systems only.
 */
#include "palette/palette.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <vector>

#ifndef _WIN32
#include "as_nobody_posix.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

namespace kestrova {
namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;

// Counts upward from the seed and wraps after 255, so neighbouring bytes differ and a swapped or
// shifted byte changes the entry. With seed 7 the byte at offset 248 is 255 and the one at offset
// 249 is 0.
std::vector<std::uint8_t> PaletteBytes(std::uint8_t seed) {
    std::vector<std::uint8_t> bytes(PaletteFileSize);
    std::iota(bytes.begin(), bytes.end(), seed);
    return bytes;
}

// Gives the starting palette for the failure tests. They compare against a second Marked()
// afterwards, so the marker must differ from what the test files would load as, such as 0x42424242
// or 0x33333333.
Palette Marked() {
    Palette palette;
    palette.fill(0xDEADBEEF);
    return palette;
}

TEST(LoadPalette, ReadsEveryEntryLeastSignificantByteFirstFourthByteKept) {
    TempFolder folder;
    WriteBytes(folder / "pal0-a.dat", PaletteBytes(7));
    Palette palette{};
    ASSERT_EQ(LoadPalette(folder / "pal0-a.dat", palette), PaletteReadStatus::Ok);
    // The file starts with the bytes 07 08 09 0A. The first one lands in the lowest eight bits and
    // the fourth one in the highest.
    EXPECT_EQ(palette[0], 0x0A090807u);
    EXPECT_EQ(palette[1], 0x0E0D0C0Bu);
    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        // The casts wrap just as the counting in PaletteBytes does. For entry 62 b is 7 + 248 =
        // 255, the next three bytes are 0, 1 and 2, and the entry is 0x020100FF.
        const auto b = static_cast<std::uint8_t>(7 + 4 * i);
        const PaletteEntry expected = PaletteEntry{b} | PaletteEntry{std::uint8_t(b + 1)} << 8 |
                                      PaletteEntry{std::uint8_t(b + 2)} << 16 |
                                      PaletteEntry{std::uint8_t(b + 3)} << 24;
        ASSERT_EQ(palette[i], expected) << "entry " << i;
    }
}

TEST(LoadPalette, SecondLoadReplacesEveryEntry) {
    TempFolder folder;
    // The two files share no byte value, so an entry left over from the first load would read
    // 0x11111111 and fail the final check.
    WriteBytes(folder / "first.dat", std::vector<std::uint8_t>(PaletteFileSize, 0x11));
    WriteBytes(folder / "second.dat", std::vector<std::uint8_t>(PaletteFileSize, 0x22));
    Palette palette{};
    ASSERT_EQ(LoadPalette(folder / "first.dat", palette), PaletteReadStatus::Ok);
    ASSERT_EQ(LoadPalette(folder / "second.dat", palette), PaletteReadStatus::Ok);
    EXPECT_TRUE(std::all_of(palette.begin(), palette.end(),
                            [](PaletteEntry e) { return e == 0x22222222; }));
}

// The name becomes the suffix of the test's name, so it must be unique within the suite and hold
// only letters, digits and underscores.
struct SizeCase {
    const char* name;
    std::size_t size;
};

class LoadPaletteOfWrongSize : public testing::TestWithParam<SizeCase> {};

TEST_P(LoadPaletteOfWrongSize, IsInvalidSizeAndLeavesThePaletteAlone) {
    TempFolder folder;
    WriteBytes(folder / "p.dat", std::vector<std::uint8_t>(GetParam().size, 0x42));
    Palette palette = Marked();
    EXPECT_EQ(LoadPalette(folder / "p.dat", palette), PaletteReadStatus::InvalidSize);
    EXPECT_EQ(palette, Marked());
}

// The sizes sit one byte to either side of 1024, at zero, at an exact multiple, and at 64 MiB (64
// << 20 bytes). Double would slip past a check that only asked for a multiple of the right size.
INSTANTIATE_TEST_SUITE_P(Sizes, LoadPaletteOfWrongSize,
                         testing::Values(SizeCase{"Empty", 0}, SizeCase{"OneShort", 1023},
                                         SizeCase{"OneLong", 1025}, SizeCase{"Double", 2048},
                                         SizeCase{"Huge", 64u << 20}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(LoadPalette, MissingFileOrFolderCannotBeOpened) {
    TempFolder folder;
    Palette palette = Marked();
    EXPECT_EQ(LoadPalette(folder / "no-such.dat", palette), PaletteReadStatus::CannotOpen);
    // A folder exists, and POSIX lets a program open one for reading, yet the loader has to report
    // it just like a missing file.
    EXPECT_EQ(LoadPalette(folder.Path().string(), palette), PaletteReadStatus::CannotOpen);
    EXPECT_EQ(LoadPalette("", palette), PaletteReadStatus::CannotOpen);
    // One check covers all three calls, because they were given the same palette in turn.
    EXPECT_EQ(palette, Marked());
}

// The texts are compared exactly, so a change in wording or capitals has to be made here as well.
TEST(PaletteLoadMessage, GivesTheTextsShownToTheUser) {
    EXPECT_EQ(PaletteLoadMessage(PaletteReadStatus::Ok), "");
    EXPECT_EQ(PaletteLoadMessage(PaletteReadStatus::CannotOpen), "Cannot Open Palette");
    EXPECT_EQ(PaletteLoadMessage(PaletteReadStatus::InvalidSize), "Invalid Palette Size");
    EXPECT_EQ(PaletteLoadMessage(PaletteReadStatus::ReadError), "Palette Read Error");
}

// A file whose size and contents are scripted, to meet what a real file does only by chance:
// shrinking or failing between the size check and the read.
class ScriptedFile final : public InputFile {
  public:
    // The counter belongs to the caller and must outlive this object, since the destructor writes
    // through the pointer.
    ScriptedFile(std::optional<std::uint64_t> size, bool rewinds, std::size_t readable, int* closed)
        : size_(size), rewinds_(rewinds), readable_(readable), closed_(closed) {}
    // Destruction stands for closing, so the count tells whether the loader let go of the file.
    ~ScriptedFile() override { ++*closed_; }
    std::optional<std::uint64_t> SeekToEnd() override { return size_; }
    bool SeekToStart() override { return rewinds_; }
    // Delivers whichever is smaller, the scripted amount or the buffer, so 4096 readable bytes
    // never overrun a smaller buffer. The amount is not used up: a second call would deliver the
    // same count again, which matters if the loader ever reads in several pieces.
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(readable_, buffer.size());
        std::fill_n(buffer.begin(), count, std::uint8_t{0x33});
        return count;
    }

  private:
    std::optional<std::uint64_t> size_;
    bool rewinds_;
    std::size_t readable_;
    int* closed_;
};

struct ScriptCase {
    const char* name;
    // No value here stands for a file whose size cannot be found out.
    std::optional<std::uint64_t> size;
    bool rewinds;
    std::size_t readable;
    PaletteReadStatus result;
};

class LoadPaletteFromScriptedFile : public testing::TestWithParam<ScriptCase> {};

TEST_P(LoadPaletteFromScriptedFile, ClosesTheFileAndChangesThePaletteOnlyOnOk) {
    const ScriptCase& c = GetParam();
    int closed = 0;
    Palette palette = Marked();
    // The return type is spelled out because the lambda would otherwise return a pointer to
    // ScriptedFile instead of one to the InputFile base.
    const auto open = [&](const std::string&) -> std::unique_ptr<InputFile> {
        return std::make_unique<ScriptedFile>(c.size, c.rewinds, c.readable, &closed);
    };
    EXPECT_EQ(LoadPalette("scripted", palette, open), c.result);
    // Checked after LoadPalette has returned, on success and on failure alike: 0 would mean the
    // file was still held.
    EXPECT_EQ(closed, 1);
    // The last entry is enough on success, as it is filled from the final four bytes of 0x33. On
    // failure the whole palette must still hold the marker.
    if (c.result == PaletteReadStatus::Ok)
        EXPECT_EQ(palette[255], 0x33333333u);
    else
        EXPECT_EQ(palette, Marked());
}

// A reported size of 1024 passes the size check, so a read of only 1000 or 0 bytes counts as
// ReadError, not InvalidSize. A file that has grown still loads, and one without a known size is
// treated as having the wrong size.
INSTANTIATE_TEST_SUITE_P(
    Files, LoadPaletteFromScriptedFile,
    testing::Values(ScriptCase{"Whole", 1024, true, 1024, PaletteReadStatus::Ok},
                    ScriptCase{"ShrankBeforeRead", 1024, true, 1000, PaletteReadStatus::ReadError},
                    ScriptCase{"VanishedBeforeRead", 1024, true, 0, PaletteReadStatus::ReadError},
                    ScriptCase{"GrewBeforeRead", 1024, true, 4096, PaletteReadStatus::Ok},
                    ScriptCase{"CannotRewind", 1024, false, 1024, PaletteReadStatus::ReadError},
                    ScriptCase{"NoSize", std::nullopt, true, 1024, PaletteReadStatus::InvalidSize}),
    [](const auto& info) { return std::string(info.param.name); });

#ifndef _WIN32
// Pipes and devices must end in an error at once, never block the caller.
TEST(LoadPalette, NonRegularFilesEndInAnErrorWithoutWaiting) {
    TempFolder folder;
    const std::string fifo = folder / "pal0-fifo.dat";
    // Nothing opens this pipe for writing, so an ordinary blocking open for reading would wait
    // forever and hang the test.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    Palette palette = Marked();
    EXPECT_NE(LoadPalette(fifo, palette), PaletteReadStatus::Ok);
    // This device supplies endless zero bytes, so a loader that merely read 1024 bytes would
    // succeed. The checks ask only for some error, leaving the exact status open.
    EXPECT_NE(LoadPalette("/dev/zero", palette), PaletteReadStatus::Ok);
    EXPECT_NE(LoadPalette("/dev/null", palette), PaletteReadStatus::Ok);
    EXPECT_EQ(palette, Marked());
}

TEST(LoadPalette, UnreadableFileCannotBeOpened) {
    // Permission bits do not stop root from reading, so the body has to run as another user in
    // that case. The folder is made inside the lambda so that the same user owns the file and may
    // change its mode.
    testing_support::RunAsNobodyIfRoot([] {
        TempFolder folder;
        WriteBytes(folder / "locked.dat", std::vector<std::uint8_t>(PaletteFileSize, 1));
        ASSERT_EQ(::chmod((folder / "locked.dat").c_str(), 0), 0);
        Palette palette = Marked();
        EXPECT_EQ(LoadPalette(folder / "locked.dat", palette), PaletteReadStatus::CannotOpen);
        EXPECT_EQ(palette, Marked());
    });
}
#endif

} // namespace
} // namespace kestrova
