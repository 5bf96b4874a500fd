/*
 * Saves a palette to disk, then checks the raw bytes, the result of loading it again and the
 * contents of the folder.
 */
#include "palette/palette_writing.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

namespace kestrova {
namespace {

TEST(SavePaletteFile, WritesRedGreenBlueAndAZeroFourthByteThatLoadsBack) {
    Palette palette{};
    // Entry 1 is 0xA5010203, saved as 3, 2, 1, 0. The mask keeps larger products, such as
    // 0x010100FD for entry 255, out of the top byte.
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = static_cast<PaletteEntry>(0xA5000000u | (i * 0x010203u & 0xFFFFFF));
    testing_support::TempFolder folder;

    SavePaletteFile(palette, folder / "pal0-out.dat");

    const std::vector<std::uint8_t> bytes = testing_support::ReadBytes(folder / "pal0-out.dat");
    ASSERT_EQ(bytes.size(), PaletteFileSize);
    EXPECT_EQ((std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + 8)),
              (std::vector<std::uint8_t>{0, 0, 0, 0, 3, 2, 1, 0}));
    Palette loaded{};
    ASSERT_EQ(LoadPalette(folder / "pal0-out.dat", loaded), PaletteReadStatus::Ok);
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        ASSERT_EQ(loaded[i], palette[i] & 0x00FFFFFF) << "entry " << i;
    // Saving must leave no second file, such as a temporary one, beside the result.
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"pal0-out.dat"});
}

} // namespace
} // namespace kestrova
