// Names outside ASCII, in several scripts, in and out of kestrova-shade: palettes, folders, the
// names it makes and the messages that quote them (UTF-8 in a file).
#include "image_files/bitmap_file.h"
#include "palette/palette.h"
#include "shade_folder_test.h"
#include "shading/shading_image.h"
#include "system_reasons.h"

#include <gtest/gtest.h>

#include <ostream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildOutcome;
using Arguments = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;

using testing_support::PrintTo;

using testing_support::Utf8Path;

// u8string() gives char8_t units, which std::string does not take directly, so the bytes are
// copied across one by one. The result is UTF-8 whatever the native encoding of paths is.
std::string Utf8Name(const fs::path& path) {
    const std::u8string name = path.u8string();
    return {name.begin(), name.end()};
}

// A Kestrova palette whose colours depend on the seed, so each palette draws its own image.
Bytes PaletteFile(int seed) {
    // The fill with 0 settles the fourth byte of each entry; the loop writes just the first three.
    Bytes bytes(PaletteFileSize, 0);
    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        // The casts keep the low eight bits: with seed 3, entry 100 has red 300 - 256 = 44, and
        // entry 255 has blue 258 - 256 = 2.
        bytes[4 * i] = static_cast<std::uint8_t>(i * seed);
        bytes[4 * i + 1] = static_cast<std::uint8_t>(255 - i);
        bytes[4 * i + 2] = static_cast<std::uint8_t>(i + seed);
    }
    return bytes;
}

// Draws the expected image with the engine itself. The calibrations 3 and 3 stand for the
// program's defaults, since no row that expects an image passes -d or -l; a change of default must
// be made here too.
Bytes ImageOf(const Bytes& paletteFile) {
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = MakeColor(paletteFile[4 * i], paletteFile[4 * i + 1], paletteFile[4 * i + 2]);
    ShadingImage image;
    GenerateShading(palette, 3, 3, image, [] {});
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

const std::string Cafe = "pal0-café.dat";
const std::string Lodz = "pal0-Łódź-日本.dat";
const std::string LodzInFolder = "Café/pal0-Łódź-日本.dat";

// Starts each test with three palettes. The two named Łódź have the same bytes (seed 5), so their
// images are equal and only the place and name of the output tell which one was read.
class ShadeNames : public testing_support::ShadeFolderTest {
  protected:
    void SetUp() override {
        fs::create_directory(Work() / Utf8Path("Café"));
        Write(Cafe, PaletteFile(3));
        Write(Lodz, PaletteFile(5));
        Write(LodzInFolder, PaletteFile(5));
    }
    std::set<std::string> FilesBefore() const { return {Cafe, Lodz, LodzInFolder}; }
};

// One successful run: the arguments, the single new file it may leave, and that file's full
// content.
struct WrittenCase {
    std::string name;
    Arguments arguments;
    std::string written;
    Bytes content;
};

class ShadeNamesWritten : public ShadeNames, public ::testing::WithParamInterface<WrittenCase> {};

TEST_P(ShadeNamesWritten, ReadsAndWritesTheNamesAsGiven) {
    const WrittenCase& c = GetParam();

    const ChildOutcome run = Run(c.arguments);

    EXPECT_EQ(run.exitStatus, 0) << run.standardError;
    EXPECT_EQ(run.standardError, "");
    // Comparing the whole set catches a file made under a garbled name as well as a missing one.
    std::set<std::string> expected = FilesBefore();
    expected.insert(c.written);
    EXPECT_EQ(Files(), expected);
    EXPECT_EQ(Read(c.written), c.content);
}

// A written palette's fourth bytes are 0, as the test palettes' are.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeNamesWritten,
    ::testing::Values(
        WrittenCase{"beside_the_palette", {Cafe}, "pal0-café.bmp", ImageOf(PaletteFile(3))},
        WrittenCase{"beside_a_palette_of_another_script_in_a_folder",
                    {LodzInFolder},
                    "Café/pal0-Łódź-日本.bmp",
                    ImageOf(PaletteFile(5))},
        WrittenCase{"output_file",
                    {"-o", "Café/obraz-日本.bmp", Lodz},
                    "Café/obraz-日本.bmp",
                    ImageOf(PaletteFile(5))},
        WrittenCase{"output_folder",
                    {"--output-dir", "Café", Cafe},
                    "Café/pal0-café.bmp",
                    ImageOf(PaletteFile(3))},
        WrittenCase{"written_palette",
                    {"--no-image", "--write-palette", "Café/pal0-kopia-Łódź.dat", Lodz},
                    "Café/pal0-kopia-Łódź.dat",
                    PaletteFile(5)}),
    [](const auto& info) { return info.param.name; });

// The missing palette comes first, so the image of the second one shows that the run goes on after
// the failure, while the exit status still reports it.
TEST_F(ShadeNames, MissingPaletteIsQuotedExactly) {
    const ChildOutcome run = Run({"pal0-Łódź-日本-brak.dat", Cafe});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, "kestrova-shade: pal0-Łódź-日本-brak.dat: Cannot Open Palette (" +
                                     testing_support::MissingFileReason() + ")\n");
    std::set<std::string> expected = FilesBefore();
    expected.insert("pal0-café.bmp");
    EXPECT_EQ(Files(), expected);
}

// The folder brak-日本 is not there, so the palette is read but the image cannot be created, and no
// new file may remain.
TEST_F(ShadeNames, FailedSaveQuotesTheFullPathExactly) {
    const ChildOutcome run = Run({"-o", "Café/brak-日本/obraz.bmp", Cafe});

    // canonical() fails on a path that does not exist, so it is applied to the work folder alone
    // and the missing part is added after it. make_preferred() then turns the slashes into the
    // platform's own separators, as the message has them.
    const std::string fullPath =
        Utf8Name((fs::canonical(Work()) / Utf8Path("Café/brak-日本/obraz.bmp")).make_preferred());
    EXPECT_EQ(run.exitStatus, 1);
    const std::string reason =
        testing_support::WithoutFullStop(testing_support::MissingFolderReason());
    EXPECT_EQ(run.standardError, "kestrova-shade: " + Cafe + ": Cannot create file \"" + fullPath +
                                     "\". " + reason + "\n");
    EXPECT_EQ(Files(), FilesBefore());
}

} // namespace
} // namespace kestrova
