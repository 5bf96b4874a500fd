// The command as a user runs it: the built program in a fresh folder, with palettes written here.
#include "child_process.h"
#include "image_files/bitmap_file.h"
#include "palette/palette.h"
#include "shading/shading_image.h"
#include "system_reasons.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#ifdef _WIN32
#include <windows.h>
#else
#include "as_nobody_posix.h"

#include <unistd.h>
#endif

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::ChildOutcome;
using Arguments = std::vector<std::string>;
using Bytes = std::vector<std::uint8_t>;
using Rgb = std::array<int, 3>;
using testing_support::FolderAsFileReason;
using testing_support::MissingFileReason;

// Failures name the row instead of dumping its bytes.
template <class Case>
requires requires(const Case& c) {
    c.name;
}
// The constraint limits this to types with a name member, so GoogleTest keeps its own printing for
// other values.
void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// The second line of a refused command line. Failures tied to one palette come without it.
const std::string Hint = "Try 'kestrova-shade --help' for more information.\n";

// The palette appears as it was typed on the command line, not as a full path. A run with several
// failures is expected to print these lines joined in the order of its arguments.
std::string ErrorLine(const std::string& palette, const std::string& message) {
    return "kestrova-shade: " + palette + ": " + message + "\n";
}

// Text the program wrote to standard output, with Windows line ends as "\n".
std::string TextOf(const Bytes& output) {
    std::string text;
    for (const std::uint8_t byte : output) {
#ifdef _WIN32
        // A carriage return is dropped just when a line feed follows it, so "a\r\n" becomes "a\n"
        // while a lone "\r" stays and would fail the comparison.
        if (byte == '\n' && text.ends_with('\r'))
            text.pop_back();
#endif
        text += static_cast<char>(byte);
    }
    return text;
}

// How the system words a save into a folder that does not exist.
std::string MissingFolderReason() {
#ifdef _WIN32
    // The buffer starts as zeros, so it reads as an empty string if the call stores nothing.
    char text[512] = {};
    ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_PATH_NOT_FOUND, 0, text, sizeof text, nullptr);
    std::string reason = text;
    // System messages end in a full stop and a line break. Trimming from the back, "not
    // found.\r\n" becomes "not found", the form the expected error line ends with.
    while (!reason.empty() && std::string_view(" \r\n.").find(reason.back()) != std::string::npos)
        reason.pop_back();
    return reason;
#else
    return "No such file or directory";
#endif
}

// Wine cannot make symbolic links, and Windows only with a privilege.
#ifdef _WIN32
constexpr bool MakesLinks = false;
#else
// An ordinary constant and not a macro, so the code that makes links is compiled on both kinds of
// system and skipped at run time.
constexpr bool MakesLinks = true;
#endif

// 1024 bytes that differ with the seed; entry 0 is the given colour.
Bytes PaletteBytes(int seed, Rgb entry0 = {200, 100, 50}) {
    Bytes bytes(PaletteFileSize);
    // The cast keeps the sum modulo 256. For k = 4, seed 1 gives 148 + 101 = 249, and seed 2 gives
    // 148 + 202 = 350, stored as 94. As 101 is odd, two seeds less than 256 apart differ in each
    // byte written here, so an image made from the wrong palette shows up.
    for (std::size_t k = 0; k < bytes.size(); ++k)
        bytes[k] = static_cast<std::uint8_t>(k * 37 + static_cast<std::size_t>(seed) * 101);
    // Comes after the fill so that it overwrites the first three bytes. The known colour is what
    // lets the calibration rows state pixels worked out by hand. The fourth byte keeps its value
    // from the fill.
    for (std::size_t c = 0; c < 3; ++c)
        bytes[c] = static_cast<std::uint8_t>(entry0[c]);
    return bytes;
}

// Builds the image in this process with the same library calls a shading run needs, so a
// comparison shows that the program passes on the right palette and calibrations. It cannot show
// that the shading itself is right; the fixed pixels in CalibrationCase do that.
Bytes ExpectedImage(const Bytes& paletteBytes, int dark, int light) {
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        // Lowest byte first: 200, 100, 50 give 200 | 100 << 8 | 50 << 16, which is 0x3264C8 before
        // the fourth byte is added. Each byte is widened to PaletteEntry before the shift, and the
        // palette has to start at zero because the bytes are or-ed in.
        for (std::size_t b = 0; b < 4; ++b)
            palette[i] |= PaletteEntry{paletteBytes[i * 4 + b]} << (8 * b);
    }
    ShadingImage image;
    GenerateShading(palette, dark, light, image, [] {});
    const BitmapBytes bitmap = EncodeBitmap(image);
    return {bitmap.begin(), bitmap.end()};
}

// Rows are stored bottom-up, each pixel blue, green, red, unused.
Rgb PixelOf(const Bytes& bitmap, int x, int y) {
    // Turns a row counted from the top into its stored position: y = 63 lies right behind the
    // header and y = 0 is the last of the 64 rows.
    const std::size_t at = BitmapHeaderSize + static_cast<std::size_t>(63 - y) * BitmapRowSize +
                           static_cast<std::size_t>(x) * 4;
    // Reads backwards to return red, green, blue. The at() calls throw on an image that is too
    // short instead of reading past its end.
    return {bitmap.at(at + 2), bitmap.at(at + 1), bitmap.at(at)};
}

// Gives each test a new folder with two parts: "work", where palettes are written and the program
// runs, and "capture", which takes its output streams. Keeping them apart means Files() lists
// palettes and what the program wrote, never the captured streams.
class ShadeCommand : public ::testing::Test {
  protected:
    void SetUp() override {
        std::random_device random;
        // Two random numbers make it unlikely that test processes running at the same time pick
        // the same folder.
        root_ = fs::temp_directory_path() /
                ("kestrova-shade-test-" + std::to_string(random()) + std::to_string(random()));
        fs::create_directories(root_ / "work");
        fs::create_directories(root_ / "capture");
    }

    void TearDown() override {
        // Errors from these calls go here instead of being thrown, so a failed clean-up does not
        // fail a test that passed.
        std::error_code ignored;
        // Gives the owner full rights back before the removal, because a test may have taken them
        // away and a folder without them cannot be emptied.
        for (const auto& entry : fs::recursive_directory_iterator(root_, ignored))
            fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root_, ignored);
    }

    fs::path Work() const { return root_ / "work"; }
    fs::path Capture() const { return root_ / "capture"; }

    // Runs the built program, whose path is fixed at compile time. With no second argument
    // standard output is captured; a test that needs writes to fail passes a device instead.
    ChildOutcome Run(const Arguments& arguments, const fs::path& standardOutput = {}) const {
        return RunProgram(KESTROVA_SHADE_PATH, arguments, standardOutput);
    }
    // The child runs in the work folder, so relative names in its arguments mean the files made by
    // Write. The program is a parameter because the unreadable-palette test has to start it from
    // another path.
    ChildOutcome RunProgram(const fs::path& program, const Arguments& arguments,
                            const fs::path& standardOutput = {}) const {
        return testing_support::RunChild(
            program.string(), arguments, Work(),
            standardOutput.empty() ? Capture() / "stdout" : standardOutput, Capture() / "stderr");
    }

    // Makes the parent folders first, so "maps/pal0-a.dat" needs no preparation, and replaces a
    // file of the same name. The stream closes on return, so the bytes are written out before the
    // program starts.
    void Write(const std::string& name, const Bytes& bytes) const {
        const fs::path path = Work() / name;
        fs::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    // A file that does not exist reads as empty, so a missing image fails the comparison with the
    // expected bytes instead of throwing.
    Bytes Read(const std::string& name) const {
        std::ifstream in(Work() / name, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Every file and link under the work folder, by its relative name.
    std::set<std::string> Files() const {
        std::set<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(Work())) {
            // is_directory() follows links, so a link to a folder would count as a folder without
            // the second test. Plain folders are left out: an empty "sub" or "out" never appears
            // in the expected sets. Names use forward slashes on each system.
            if (!entry.is_directory() || entry.is_symlink())
                names.insert(entry.path().lexically_relative(Work()).generic_string());
        }
        return names;
    }

  private:
    fs::path root_;
};

TEST_F(ShadeCommand, WritesTheImageBesideThePaletteOverAnOldOne) {
    Write("maps/pal0-a.dat", PaletteBytes(1));
    // Three bytes of old content, so an image appended to the file or not written at all differs
    // from the expected one.
    Write("maps/pal0-a.bmp", Bytes{'o', 'l', 'd'});

    const ChildOutcome run = Run({"maps/pal0-a.dat"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_TRUE(run.standardOutput.empty());
    EXPECT_EQ(Read("maps/pal0-a.bmp"), ExpectedImage(PaletteBytes(1), 3, 3));
    // The exact set also proves that no temporary file stays behind.
    EXPECT_EQ(Files(), (std::set<std::string>{"maps/pal0-a.bmp", "maps/pal0-a.dat"}));
}

struct CalibrationCase {
    std::string name;
    Arguments options;
    int dark;
    int light;
    // Row 0 is 32 steps darker than row 32. With dark 3 that is 96 off each channel: 200 gives
    // 104, 100 gives 4, and 50 stops at 0.
    Rgb top;    // pixel (0, 0) for entry 0 = 200, 100, 50
    // The last row is 31 steps lighter than row 32. With light 5 that adds 155: 200 and 100 stop
    // at 255, and 50 gives 205.
    Rgb bottom; // pixel (0, 63)
};

class ShadeCommandCalibration : public ShadeCommand,
                                public ::testing::WithParamInterface<CalibrationCase> {};

TEST_P(ShadeCommandCalibration, ShadesWithTheGivenCalibrations) {
    const CalibrationCase& c = GetParam();
    Write("pal.dat", PaletteBytes(2));
    Arguments arguments = c.options;
    arguments.push_back("pal.dat");

    const ChildOutcome run = Run(arguments);

    // Stops here on failure, because without an image PixelOf would throw and hide the program's
    // own message.
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;
    const Bytes image = Read("pal.bmp");
    EXPECT_EQ(image, ExpectedImage(PaletteBytes(2), c.dark, c.light));
    EXPECT_EQ(PixelOf(image, 0, 0), c.top);
    // Row 32 shows the entry's own colour whatever the two calibrations are.
    EXPECT_EQ(PixelOf(image, 0, 32), (Rgb{200, 100, 50}));
    EXPECT_EQ(PixelOf(image, 0, 63), c.bottom);
}

// The rows cover the ways to spell an option: separate, joined by "=", and attached to the short
// letter. A calibration of 0 leaves its end of the image at the entry's colour, as in
// short_separate at the top and short_attached at the bottom.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeCommandCalibration,
    ::testing::Values(
        CalibrationCase{"defaults", {}, 3, 3, {104, 4, 0}, {255, 193, 143}},
        CalibrationCase{
            "short_separate", {"-d", "0", "-l", "5"}, 0, 5, {200, 100, 50}, {255, 255, 205}},
        CalibrationCase{"long_equals", {"--dark=5", "--light=1"}, 5, 1, {40, 0, 0}, {231, 131, 81}},
        CalibrationCase{"short_attached", {"-d1", "-l0"}, 1, 0, {168, 68, 18}, {200, 100, 50}}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShadeCommand, StandardOutputGetsTheBitmapAndNoFileIsWritten) {
    Write("pal.dat", PaletteBytes(3));

    // Only the dark calibration is given, so the expected image takes the default 3 for light.
    const ChildOutcome run = Run({"-d", "2", "-o", "-", "pal.dat"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    // Compares raw bytes and not TextOf, so a line-end conversion on Windows that added bytes to
    // the bitmap would fail.
    EXPECT_EQ(run.standardOutput, ExpectedImage(PaletteBytes(3), 2, 3));
    EXPECT_EQ(Files(), (std::set<std::string>{"pal.dat"}));
}

TEST_F(ShadeCommand, FailedWriteToStandardOutputIsReported) {
    // Writes to this Linux device fail as if the disk were full. Systems without it skip the test.
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full to make writes fail";
    Write("pal.dat", PaletteBytes(3));

    const ChildOutcome run = Run({"-o", "-", "pal.dat"}, "/dev/full");

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, ErrorLine("pal.dat", "Stream write error"));
}

struct FullOutputCase {
    std::string name;
    Arguments arguments;
};

class ShadeCommandFullOutput : public ShadeCommand,
                               public ::testing::WithParamInterface<FullOutputCase> {};

// Text that did not reach standard output is no success either.
TEST_P(ShadeCommandFullOutput, ExitsWithOne) {
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "needs /dev/full to make writes fail";

    // No palette is needed, since both rows just print text. Only the exit status is checked, not
    // a message.
    const ChildOutcome run = Run(GetParam().arguments, "/dev/full");

    EXPECT_EQ(run.exitStatus, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, ShadeCommandFullOutput,
                         ::testing::Values(FullOutputCase{"help", {"--help"}},
                                           FullOutputCase{"version", {"--version"}}),
                         [](const auto& info) { return info.param.name; });

TEST_F(ShadeCommand, OutputFileIsUsedExactlyAsNamed) {
    Write("pal.dat", PaletteBytes(4));
    // The folder is made beforehand because the program does not create it;
    // ShadeCommandSaveFailure covers a missing one.
    fs::create_directory(Work() / "shades");

    // The option stands after the palette here, and the name has no extension, so an added ".bmp"
    // would show in the set of files.
    const ChildOutcome run = Run({"pal.dat", "-o", "shades/terrain"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(Read("shades/terrain"), ExpectedImage(PaletteBytes(4), 3, 3));
    EXPECT_EQ(Files(), (std::set<std::string>{"pal.dat", "shades/terrain"}));
}

TEST_F(ShadeCommand, OutputDirCollectsTheImagesUnderThePaletteNames) {
    Write("a/pal0-sea.dat", PaletteBytes(5));
    // A palette without an extension, so ".bmp" is appended where the other palette has its
    // extension replaced. The two source folders leave no trace in the output names.
    Write("b/pal0-hills", PaletteBytes(6));
    fs::create_directory(Work() / "out");

    const ChildOutcome run = Run({"--output-dir", "out", "a/pal0-sea.dat", "b/pal0-hills"});

    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    EXPECT_EQ(Read("out/pal0-sea.bmp"), ExpectedImage(PaletteBytes(5), 3, 3));
    EXPECT_EQ(Read("out/pal0-hills.bmp"), ExpectedImage(PaletteBytes(6), 3, 3));
    EXPECT_EQ(Files(), (std::set<std::string>{"a/pal0-sea.dat", "b/pal0-hills",
                                              "out/pal0-hills.bmp", "out/pal0-sea.bmp"}));
}

TEST_F(ShadeCommand, BadPalettesAreReportedAndTheOthersStillWritten) {
    Write("first.dat", PaletteBytes(7));
    // One byte less than the 1024 of a palette, one byte more, and none: a check for too short or
    // too long alone would let one of them through.
    Write("short.dat", Bytes(1023, 0x11));
    Write("long.dat", Bytes(1025, 0x22));
    Write("empty.dat", Bytes{});
    fs::create_directory(Work() / "folder.dat");
    Write("last.dat", PaletteBytes(8));

    const ChildOutcome run = Run({"first.dat", "short.dat", "long.dat", "empty.dat", "missing.dat",
                                  "folder.dat", "last.dat"});

    EXPECT_EQ(run.exitStatus, 1);
    // The whole text is compared, so this also fixes the order of the arguments and that the two
    // good palettes print nothing.
    EXPECT_EQ(run.standardError,
              ErrorLine("short.dat", "Invalid Palette Size") +
                  ErrorLine("long.dat", "Invalid Palette Size") +
                  ErrorLine("empty.dat", "Invalid Palette Size") +
                  ErrorLine("missing.dat", "Cannot Open Palette (" + MissingFileReason() + ")") +
                  ErrorLine("folder.dat", "Cannot Open Palette (" + FolderAsFileReason() + ")"));
    EXPECT_EQ(Read("first.bmp"), ExpectedImage(PaletteBytes(7), 3, 3));
    EXPECT_EQ(Read("last.bmp"), ExpectedImage(PaletteBytes(8), 3, 3));
    // No image exists for a refused palette. "folder.dat" is missing from the set because Files()
    // leaves folders out.
    EXPECT_EQ(Files(), (std::set<std::string>{"empty.dat", "first.bmp", "first.dat", "last.bmp",
                                              "last.dat", "long.dat", "short.dat"}));
}

#ifndef _WIN32
// Windows permissions cannot take reading away from the owner this way.
TEST_F(ShadeCommand, UnreadablePaletteCannotBeOpened) {
    Write("locked.dat", PaletteBytes(9));
    fs::permissions(Work() / "locked.dat", fs::perms::none);
    // Root can read a file whatever its mode, so as root the run has to happen under another user,
    // who then needs these two folders to work and capture in.
    testing_support::HandToNobody(Work());
    testing_support::HandToNobody(Capture());
    const testing_support::ProgramNobodyCanRun program(KESTROVA_SHADE_PATH);

    testing_support::RunAsNobodyIfRoot([&] {
        // Starts the program through the path meant for that user; Run would use the original one.
        const ChildOutcome run = RunProgram(program.Path(), {"locked.dat"});

        EXPECT_EQ(run.exitStatus, 1);
        EXPECT_EQ(run.standardError, ErrorLine("locked.dat", std::string("Cannot Open Palette (") +
                                                                 std::strerror(EACCES) + ")"));
        EXPECT_EQ(Files(), (std::set<std::string>{"locked.dat"}));
    });
}
#endif

struct SaveFailureCase {
    std::string name;
    Arguments arguments;
    std::string target; // relative to the work folder
};

class ShadeCommandSaveFailure : public ShadeCommand,
                                public ::testing::WithParamInterface<SaveFailureCase> {};

TEST_P(ShadeCommandSaveFailure, ReportsTheSaveTextWithTheFullPath) {
    Write("pal.dat", PaletteBytes(10));

    const ChildOutcome run = Run(GetParam().arguments);

    // canonical() needs an existing path, so it resolves the work folder alone and the missing
    // target is appended afterwards. It also resolves links in the temporary folder's own path,
    // and make_preferred() gives the system's separators, both as in the message.
    const std::string fullPath =
        (fs::canonical(Work()) / GetParam().target).make_preferred().string();
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, ErrorLine("pal.dat", "Cannot create file \"" + fullPath + "\". " +
                                                          MissingFolderReason()));
    EXPECT_EQ(Files(), (std::set<std::string>{"pal.dat"}));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeCommandSaveFailure,
    ::testing::Values(
        SaveFailureCase{"output_file", {"-o", "missing/x.bmp", "pal.dat"}, "missing/x.bmp"},
        SaveFailureCase{"output_dir", {"--output-dir", "missing", "pal.dat"}, "missing/pal.bmp"}),
    [](const auto& info) { return info.param.name; });

struct UsageCase {
    std::string name;
    Arguments arguments;
    // The text between the program's name and the line with the hint.
    std::string problem;
};

class ShadeCommandUsage : public ShadeCommand, public ::testing::WithParamInterface<UsageCase> {};

TEST_P(ShadeCommandUsage, RefusesWithAHintAndWritesNothing) {
    // Both palettes are valid, so nothing but the command line can cause the refusal. In several
    // rows "a.dat" stands before the wrong option, and an image made before the whole line was
    // checked would show up in Files().
    Write("a.dat", PaletteBytes(11));
    Write("b.dat", PaletteBytes(12));

    const ChildOutcome run = Run(GetParam().arguments);

    // Status 2 means the command line was refused; a run that started but failed for a palette
    // ends with 1.
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_EQ(run.standardError, "kestrova-shade: " + GetParam().problem + "\n" + Hint);
    EXPECT_TRUE(run.standardOutput.empty());
    EXPECT_EQ(Files(), (std::set<std::string>{"a.dat", "b.dat"}));
}

// The value 6 is the first one past the range. The messages repeat the option as it was typed,
// "-d" in one row and "--light" in another.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeCommandUsage,
    ::testing::Values(
        UsageCase{"unknown_option", {"a.dat", "--glow", "b.dat"}, "unknown option '--glow'"},
        UsageCase{"calibration_too_high",
                  {"a.dat", "-d", "6", "b.dat"},
                  "option '-d' needs a whole number from 0 to 5, not '6'"},
        UsageCase{"calibration_not_a_number",
                  {"a.dat", "--light=x", "b.dat"},
                  "option '--light' needs a whole number from 0 to 5, not 'x'"},
        UsageCase{"no_palette", {"-d", "2"}, "no palette file given"},
        UsageCase{"output_with_several_palettes",
                  {"-o", "x.bmp", "a.dat", "b.dat"},
                  "option '-o' takes one palette, but 2 were given"},
        UsageCase{"output_and_output_dir",
                  {"-o", "x.bmp", "--output-dir", ".", "a.dat"},
                  "options '-o' and '--output-dir' cannot be used together"}),
    [](const auto& info) { return info.param.name; });

struct ReplaceCase {
    std::string name;
    Arguments arguments;
    // All of standard error, one line for each refused palette.
    std::string errors;
};

class ShadeCommandOwnPalette : public ShadeCommand,
                               public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(ShadeCommandOwnPalette, IsNeverReplaced) {
    if (!MakesLinks && GetParam().name == "output_file_links_to_the_palette")
        GTEST_SKIP() << "no symbolic links here";
    Write("pal.dat", PaletteBytes(13));
    // A valid palette that already has the name of the image for "pal.dat". The different seeds
    // show whether either file was overwritten, even by the other's bytes.
    Write("pal.bmp", PaletteBytes(14));
    // Needed so that "sub/.." resolves to the work folder in the rows that spell the output that
    // way.
    fs::create_directory(Work() / "sub");
    std::set<std::string> files{"pal.bmp", "pal.dat"};
    if (MakesLinks) {
        // The target is relative to the link's own folder, so "link.bmp" leads to the palette
        // beside it.
        fs::create_symlink("pal.dat", Work() / "link.bmp");
        files.insert("link.bmp");
    }

    const ChildOutcome run = Run(GetParam().arguments);

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError, GetParam().errors);
    EXPECT_EQ(Read("pal.dat"), PaletteBytes(13));
    EXPECT_EQ(Read("pal.bmp"), PaletteBytes(14));
    EXPECT_EQ(Files(), files);
}

const std::string ReplacesPalette = " would replace a palette";

// Messages quote the output as given, not resolved. Where the program joins a folder and a name,
// the expected text does so with fs::path too, to get the same separator. In the last row
// "pal.dat" would write "pal.bmp", which is also an input, so both palettes are refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, ShadeCommandOwnPalette,
    ::testing::Values(
        ReplaceCase{"output_file_is_the_palette",
                    {"-o", "pal.dat", "pal.dat"},
                    ErrorLine("pal.dat", "Output \"pal.dat\"" + ReplacesPalette)},
        ReplaceCase{"output_file_spelt_otherwise",
                    {"-o", "./sub/../pal.dat", "pal.dat"},
                    ErrorLine("pal.dat", "Output \"./sub/../pal.dat\"" + ReplacesPalette)},
        ReplaceCase{"output_file_links_to_the_palette",
                    {"-o", "link.bmp", "pal.dat"},
                    ErrorLine("pal.dat", "Output \"link.bmp\"" + ReplacesPalette)},
        ReplaceCase{"palette_already_named_bmp",
                    {"pal.bmp"},
                    ErrorLine("pal.bmp", "Output \"pal.bmp\"" + ReplacesPalette)},
        ReplaceCase{"palette_named_bmp_through_output_dir",
                    {"--output-dir", "sub/..", "pal.bmp"},
                    ErrorLine("pal.bmp", "Output \"" + (fs::path("sub/..") / "pal.bmp").string() +
                                             "\"" + ReplacesPalette)},
        ReplaceCase{"image_of_one_is_another_palette",
                    {"pal.dat", "pal.bmp"},
                    ErrorLine("pal.dat", "Output \"pal.bmp\"" + ReplacesPalette) +
                        ErrorLine("pal.bmp", "Output \"pal.bmp\"" + ReplacesPalette)}),
    [](const auto& info) { return info.param.name; });

TEST_F(ShadeCommand, SecondImageForTheSameOutputIsNotWrittenOverTheFirst) {
    Write("x/pal.dat", PaletteBytes(15));
    Write("y/pal.dat", PaletteBytes(16));
    fs::create_directory(Work() / "out");

    // Both palettes lead to "out/pal.bmp". The first is written and the second refused, which the
    // different seeds make visible in the image that remains.
    const ChildOutcome run = Run({"--output-dir", "out", "x/pal.dat", "y/pal.dat"});

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError,
              ErrorLine("y/pal.dat", "Output \"" + (fs::path("out") / "pal.bmp").string() +
                                         "\" was already written by this run"));
    EXPECT_EQ(Read("out/pal.bmp"), ExpectedImage(PaletteBytes(15), 3, 3));
}

TEST_F(ShadeCommand, HelpShowsTheUsageAndWritesNothing) {
    Write("pal.dat", PaletteBytes(17));

    const ChildOutcome run = Run({"pal.dat", "--help"});

    const std::string usage =
        "Usage: kestrova-shade [-d N | --dark N] [-l N | --light N] [-o FILE | --output-dir DIR] "
        "[--format bmp|png|raw] [--table [--match MATCHER] [--exclude LIST] [--fullbright LIST] "
        "[--ramps LIST] [--layout LAYOUT [--shades N]] [--blend PCT [--blend-mode alpha|add] "
        "[--blend-space srgb|linear]] [--compare FILE]] [--report FILE] [--report-image FILE] "
        "[--shading linear|oklab] "
        "[--hue-shift DEGREES] [--fade COLOR] [--preview FILE [--preview-colours RANGE]] "
        "[--palette-format FORMAT] [--palette-index N] [--write-palette FILE [--no-image]] "
        "[-j N | --jobs N] PALETTE...\n";
    EXPECT_EQ(run.exitStatus, 0);
    EXPECT_EQ(run.standardError, "");
    // Only the beginning is compared, so the text below the usage can change freely. A new option
    // has to be added to the usage string above.
    EXPECT_EQ(TextOf(run.standardOutput).substr(0, usage.size()), usage);
    EXPECT_EQ(Files(), (std::set<std::string>{"pal.dat"}));
}

TEST_F(ShadeCommand, VersionIsTheProjectVersion) {
    const ChildOutcome run = Run({"--version"});

    EXPECT_EQ(run.exitStatus, 0);
    // Joined by the compiler, so KESTROVA_VERSION has to be defined as a string literal.
    EXPECT_EQ(TextOf(run.standardOutput), "kestrova-shade " KESTROVA_VERSION "\n");
}

} // namespace
} // namespace kestrova
