// LoadPalette on the real file layer closes what it opens, on success and on failure alike.

#include "palette/palette.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <ostream>
#include <string>

namespace kestrova {
namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;

// The iterator's own descriptor is listed as well: with only 0, 1 and 2 open this returns 4. Only
// the difference between two calls means something.
std::size_t OpenDescriptors() {
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd"))
        ++count;
    return count;
}

struct OpenFilesCase {
    const char* name;
    std::size_t bytes; // of the palette file
    // When true, a folder is made at the path and bytes is not used.
    bool folder;
    PaletteReadStatus result;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const OpenFilesCase& c, std::ostream* out) {
    *out << c.name;
}

class LoadPaletteOpenFiles : public testing::TestWithParam<OpenFilesCase> {};

TEST_P(LoadPaletteOpenFiles, LeavesNoDescriptorOpen) {
    const OpenFilesCase& c = GetParam();
    TempFolder folder;
    const std::string path = folder / "pal.dat";
    if (c.folder)
        std::filesystem::create_directory(path);
    else
        WriteBytes(path, std::vector<std::uint8_t>(c.bytes, 7));
    Palette palette{};
    // Counted after the file has been written, so a descriptor left by the setup cannot be blamed
    // on the load.
    const std::size_t before = OpenDescriptors();

    EXPECT_EQ(LoadPalette(path, palette), c.result);

    EXPECT_EQ(OpenDescriptors(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Files, LoadPaletteOpenFiles,
    testing::Values(OpenFilesCase{"good_file", PaletteFileSize, false, PaletteReadStatus::Ok},
                    OpenFilesCase{"wrong_size", PaletteFileSize + 1, false,
                                  PaletteReadStatus::InvalidSize},
                    OpenFilesCase{"folder", 0, true, PaletteReadStatus::CannotOpen}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
