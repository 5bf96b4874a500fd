// Saving when Windows says no: read-only files, files held open by others, folders in the way;
// and a file with two names, which keeps both.

#include "files/atomic_file.h"
#include "handle_holder.h"
#include "image_files/bitmap_file.h"
#include "save_error.h"
#include "temp_folder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace kestrova {
namespace {

using testing_support::HandleHolder;
using testing_support::ReadBytes;
using testing_support::SaveError;
using testing_support::TempFolder;
using testing_support::WriteBytes;

std::string SystemText(DWORD error) {
    char text[512] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, error, 0,
                     text, sizeof text, nullptr);
    return text;
}

struct RefusalCase {
    const char* name;
    // Puts something in the way of saving at path; what it returns lives until the save is done.
    std::function<std::shared_ptr<void>(const std::string& path)> obstruct;
    // The reasons Windows may give; Wine does not always give the same one.
    std::vector<DWORD> errors;
};

class SaveRefused : public testing::TestWithParam<RefusalCase> {};

TEST_P(SaveRefused, NamesTheReasonKeepsWhatWasThereAndLeavesNoDebris) {
    TempFolder folder;
    const std::string path = folder / "shade.bmp";
    const std::shared_ptr<void> obstacle = GetParam().obstruct(path);
    const std::vector<std::uint8_t> before = ReadBytes(path);

    std::vector<std::string> expected;
    for (const DWORD error : GetParam().errors)
        expected.push_back(CannotCreateFileMessage(path, SystemText(error)));
    EXPECT_THAT(expected, testing::Contains(SaveError(path)));
    EXPECT_EQ(ReadBytes(path), before);
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"shade.bmp"});
}

std::shared_ptr<void> ReadOnlyFile(const std::string& path) {
    WriteBytes(path, std::vector<std::uint8_t>(300, 0x61));
    ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_READONLY);
    // Writable again afterwards, so the folder can be removed.
    return {nullptr, [path](void*) { ::SetFileAttributesA(path.c_str(), FILE_ATTRIBUTE_NORMAL); }};
}

std::shared_ptr<void> FileHeldByAReader(const std::string& path) {
    WriteBytes(path, std::vector<std::uint8_t>(300, 0x62));
    return std::make_shared<HandleHolder>(path, GENERIC_READ, FILE_SHARE_READ);
}

std::shared_ptr<void> FolderInTheWay(const std::string& path) {
    ::CreateDirectoryA(path.c_str(), nullptr);
    return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, SaveRefused,
    testing::Values(RefusalCase{"ReadOnlyFile", ReadOnlyFile, {ERROR_ACCESS_DENIED}},
                    RefusalCase{"FileHeldByAReader",
                                FileHeldByAReader,
                                {ERROR_SHARING_VIOLATION, ERROR_ACCESS_DENIED}},
                    RefusalCase{"FolderInTheWay", FolderInTheWay, {ERROR_ACCESS_DENIED}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new file moved over one name would leave the other name with the old bytes.
TEST(SaveImage, FileWithASecondHardLinkIsWrittenInPlace) {
    TempFolder folder;
    WriteBytes(folder / "shade.bmp", std::vector<std::uint8_t>(300, 0x63));
    ASSERT_TRUE(
        ::CreateHardLinkA((folder / "copy.bmp").c_str(), (folder / "shade.bmp").c_str(), nullptr));

    SaveImage(ShadingImage{}, folder / "shade.bmp");

    const BitmapBytes image = EncodeBitmap(ShadingImage{});
    const std::vector<std::uint8_t> expected(image.begin(), image.end());
    EXPECT_EQ(ReadBytes(folder / "shade.bmp"), expected);
    EXPECT_EQ(ReadBytes(folder / "copy.bmp"), expected);
    EXPECT_THAT(folder.Entries(), testing::UnorderedElementsAre("copy.bmp", "shade.bmp"));
}

} // namespace
} // namespace kestrova
