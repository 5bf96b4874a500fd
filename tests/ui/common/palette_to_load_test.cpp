/*
 * Checks which palette file is loaded without the dialog: the first argument at start-up, or the
 * first usable file dropped on the window. The two treat an empty name differently: as an argument
 * it is passed on, in a drop it is skipped.
 */
#include "palette_to_load.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {
namespace {

TEST(StartUpPaletteName, IsTheFirstArgumentWhenThereIsOne) {
    // The list holds the arguments alone; the program's own name in front would be taken for the
    // palette.
    EXPECT_EQ(StartUpPaletteName({}), std::nullopt);
    EXPECT_EQ(StartUpPaletteName({"pal0-a.dat"}), "pal0-a.dat");
    EXPECT_EQ(StartUpPaletteName({"/p/pal0-a.dat", "pal0-b.dat", "c"}), "/p/pal0-a.dat");
    // Whatever it holds: a bad name gets Open Palette's own error box.
    EXPECT_EQ(StartUpPaletteName({"", "pal0-b.dat"}), "");
}

struct DropCase {
    const char* name;
    // An empty entry stands for a dropped item that has no local file.
    std::vector<std::string> files;
    bool openPaletteEnabled;
    std::optional<std::string> loaded;
};

class DroppedPalette : public testing::TestWithParam<DropCase> {};

TEST_P(DroppedPalette, IsTheFirstLocalFileAndNoneWhileOpenPaletteIsUnavailable) {
    EXPECT_EQ(DroppedPaletteName(GetParam().files, GetParam().openPaletteEnabled),
              GetParam().loaded);
}

// The order of the drop decides, not the alphabet: "/p/b" comes before "/p/a".
INSTANTIATE_TEST_SUITE_P(
    Drops, DroppedPalette,
    testing::Values(DropCase{"one_file", {"/p/pal0-a.dat"}, true, "/p/pal0-a.dat"},
                    DropCase{"several_files", {"/p/b", "/p/a"}, true, "/p/b"},
                    DropCase{"remote_first", {"", "/p/a"}, true, "/p/a"},
                    DropCase{"only_remote", {""}, true, std::nullopt},
                    DropCase{"nothing", {}, true, std::nullopt},
                    DropCase{"while_busy", {"/p/pal0-a.dat"}, false, std::nullopt}),
    [](const testing::TestParamInfo<DropCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::ui
