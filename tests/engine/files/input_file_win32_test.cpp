/*
 * Loads a palette from a file that another handle holds open, then from one nobody else holds, and
 * compares the returned status with the case's. Each test writes its own file into a fresh
 * TempFolder before anything opens it. The first suite varies the other handle's access and
 * sharing; the second varies the file size and asks NobodyHolds once LoadPalette is back.
 */
#include "handle_holder.h"
#include "palette/palette.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrova {
namespace {

using testing_support::HandleHolder;
using testing_support::NobodyHolds;
using testing_support::TempFolder;
using testing_support::WriteBytes;

struct SharingCase {
    const char* name;
    DWORD access;
    // What the holder lets others do while it is open; 0 shuts out any second open.
    DWORD share;
    PaletteReadStatus expected;
};

class LoadPaletteWhileHeld : public testing::TestWithParam<SharingCase> {};

// The palette is opened for reading, others may read but not write: a writer already there
// keeps it out, and so does a reader that allows no other reader.
TEST_P(LoadPaletteWhileHeld, OpensOnlyAlongsideReaders) {
    TempFolder folder;
    const std::string path = folder / "pal0-held.dat";
    WriteBytes(path, std::vector<std::uint8_t>(PaletteFileSize, 0x5A));
    // Declared after the folder, so it outlives the load but is destroyed before the folder is.
    const HandleHolder other(path, GetParam().access, GetParam().share);
    // If the holder had failed to open, the SharingReader case would pass without any sharing.
    ASSERT_TRUE(other.IsOpen());
    Palette palette{};
    EXPECT_EQ(LoadPalette(path, palette), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Holders, LoadPaletteWhileHeld,
    testing::Values(SharingCase{"SharingReader", GENERIC_READ, FILE_SHARE_READ,
                                PaletteReadStatus::Ok},
                    SharingCase{"ExclusiveReader", GENERIC_READ, 0, PaletteReadStatus::CannotOpen},
                    SharingCase{"Writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                PaletteReadStatus::CannotOpen}),
    [](const auto& info) { return std::string(info.param.name); });

struct ClosingCase {
    const char* name;
    // One byte over PaletteFileSize leads to the InvalidSize return, which has to close the handle
    // too.
    std::size_t size;
    PaletteReadStatus expected;
};

class LoadPaletteHandle : public testing::TestWithParam<ClosingCase> {};

TEST_P(LoadPaletteHandle, IsClosedWhenTheLoadReturns) {
    TempFolder folder;
    const std::string path = folder / "pal0-closed.dat";
    WriteBytes(path, std::vector<std::uint8_t>(GetParam().size, 0x33));
    Palette palette{};
    ASSERT_EQ(LoadPalette(path, palette), GetParam().expected);
    EXPECT_TRUE(NobodyHolds(path));
}

INSTANTIATE_TEST_SUITE_P(Outcomes, LoadPaletteHandle,
                         testing::Values(ClosingCase{"Ok", PaletteFileSize, PaletteReadStatus::Ok},
                                         ClosingCase{"InvalidSize", PaletteFileSize + 1,
                                                     PaletteReadStatus::InvalidSize}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
