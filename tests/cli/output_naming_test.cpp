/*
 * Calls OutputFor in this process on palette names alone and checks the target it returns, without
 * creating a file. The parameterized test copies a row's mode and output into ShadeOptions, then
 * compares the returned path with the row's expected one. Standard output has a separate test
 * because there is no file name to compare there.
 */
#include "output_naming.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace kestrova::cli {
namespace {

// Failures name the row instead of dumping its bytes.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// case structs.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

struct NamingCase {
    std::string name;
    std::string palette;
    OutputMode mode;
    std::string output;
    std::string expected;
};

class OutputNaming : public ::testing::TestWithParam<NamingCase> {};

TEST_P(OutputNaming, NamesTheImageFile) {
    const NamingCase& c = GetParam();
    ShadeOptions options;
    options.outputMode = c.mode;
    options.output = c.output;
    const OutputTarget target = OutputFor(c.palette, options);
    EXPECT_FALSE(target.toStandardOutput);
    // Compared as paths, so a different directory separator on Windows does not fail a row.
    EXPECT_EQ(target.file, std::filesystem::path(c.expected));
}

const OutputMode Beside = OutputMode::BesidePalette;
const OutputMode Folder = OutputMode::IntoFolder;

// The row's name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, OutputNaming,
    ::testing::Values(
        NamingCase{"extension_replaced", "maps/pal0-a.dat", Beside, "", "maps/pal0-a.bmp"},
        NamingCase{"no_extension_appended", "maps/pal0-a", Beside, "", "maps/pal0-a.bmp"},
        NamingCase{"only_last_extension", "pal.v2.dat", Beside, "", "pal.v2.bmp"},
        NamingCase{"dot_in_folder_not_extension", "maps.v2/pal", Beside, "", "maps.v2/pal.bmp"},
        NamingCase{"hidden_file_appended", "maps/.pal", Beside, "", "maps/.pal.bmp"},
        NamingCase{"already_bmp", "pal.bmp", Beside, "", "pal.bmp"},
        NamingCase{"into_folder", "maps/pal0-a.dat", Folder, "out", "out/pal0-a.bmp"},
        NamingCase{"into_folder_from_absolute", "/data/maps/p", Folder, "imgs/", "imgs/p.bmp"},
        NamingCase{"file_exactly_as_given", "pal.dat", OutputMode::ToFile, "shades/terrain",
                   "shades/terrain"}),
    [](const auto& info) { return info.param.name; });

TEST(OutputNamingToStandardOutput, NamesNoFile) {
    ShadeOptions options;
    options.outputMode = OutputMode::ToStandardOutput;
    options.output = "-";
    EXPECT_TRUE(OutputFor("pal.dat", options).toStandardOutput);
}

} // namespace
} // namespace kestrova::cli
