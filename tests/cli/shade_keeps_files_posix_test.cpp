// kestrova-shade replacing an image keeps what the image file is: its other names, the link that
// leads to it, its owner, group and mode, and its place in a folder the user may not add to. Each
// row checks the line on standard error, the exit status and every file in the folder before and
// after. Rows for another user run the program as nobody through setpriv.

#include "as_nobody_posix.h"
#include "child_process.h"
#include "folder_snapshot_posix.h"
#include "image_files/bitmap_file.h"
#include "palette/palette.h"
#include "shading/shading_image.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <numeric>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::FileState;
using testing_support::FilesUnder;
using testing_support::TempFolder;
using testing_support::WriteBytes;

constexpr uid_t Nobody = 65534;
constexpr gid_t NoGroup = 65534;

std::vector<std::uint8_t> PaletteBytes() {
    std::vector<std::uint8_t> bytes(PaletteFileSize);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{40});
    return bytes;
}

std::vector<std::uint8_t> NewImage() {
    const std::vector<std::uint8_t> paletteBytes = PaletteBytes();
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        for (std::size_t b = 0; b < 4; ++b)
            palette[i] |= PaletteEntry{paletteBytes[i * 4 + b]} << (8 * b);
    ShadingImage image;
    GenerateShading(palette, 3, 3, image, [] {});
    const BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

std::vector<std::uint8_t> OlderImage() {
    ShadingImage image;
    image.Fill(MakeColor(10, 20, 30));
    const BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

// Whom a row that permissions must stop runs as: nobody when the tests run as root, else the user
// who runs them.
uid_t StoppedRunner() {
    return ::geteuid() == 0 ? Nobody : ::geteuid();
}

gid_t GroupOf(uid_t owner) {
    return owner == 0 ? 0 : owner == Nobody ? NoGroup : ::getegid();
}

void Own(const fs::path& path, uid_t owner, gid_t group, mode_t mode) {
    ASSERT_EQ(::lchown(path.c_str(), owner, group), 0) << path;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// The palette in the work folder, the older image in out/ with the given owner and mode, out/
// itself with its own.
void OutFolder(const fs::path& work, uid_t folderOwner, mode_t folderMode, uid_t imageOwner,
               mode_t imageMode) {
    WriteBytes((work / "pal.dat").string(), PaletteBytes());
    fs::create_directory(work / "out");
    WriteBytes((work / "out" / "pal.bmp").string(), OlderImage());
    Own(work / "out" / "pal.bmp", imageOwner, GroupOf(imageOwner), imageMode);
    Own(work / "out", folderOwner, GroupOf(folderOwner), folderMode);
}

// The palette and the older image beside it, the image with the given mode.
template <mode_t Mode> void ImageWithMode(const fs::path& work) {
    WriteBytes((work / "pal.dat").string(), PaletteBytes());
    WriteBytes((work / "pal.bmp").string(), OlderImage());
    ASSERT_EQ(::chmod((work / "pal.bmp").c_str(), Mode), 0);
}

enum class Runner {
    Self,
    Nobody,      // another user than the one who owns the files: needs root to set up
    NotRoot,     // anyone whom permissions stop: nobody when the tests run as root
    RootForOwner // root, to save over a file it gives to another user first
};

struct KeepCase {
    const char* name;
    void (*prepare)(const fs::path& work);
    std::vector<std::string> arguments;
    Runner runner;
    // The line on standard error; "{work}" stands for the full path of the work folder.
    std::string message;
    int exitStatus;
    // Files that show the new image afterwards, each keeping every other trait it had; one that
    // did not exist is made with the runner's owner and the mode the umask 022 gives.
    std::vector<std::string> newImageIn;
};

void PrintTo(const KeepCase& c, std::ostream* out) {
    *out << c.name;
}

std::string LongName(std::size_t length) {
    return std::string(length - 4, 'n') + ".bmp";
}

class ShadeCommandKeepsFiles : public testing::TestWithParam<KeepCase> {
  protected:
    void TearDown() override {
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(work_.Path(), ignored))
            if (entry.is_directory() && !entry.is_symlink())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    testing_support::ChildOutcome Run(const KeepCase& c, bool asNobody) const {
        std::string script = "umask 022; exec timeout -k 5 60 ";
        std::string program = KESTROVA_SHADE_PATH;
        std::optional<testing_support::ProgramNobodyCanRun> copy;
        if (asNobody) {
            script += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
            program = copy.emplace(program).Path().string();
        }
        std::vector<std::string> arguments{"-c", script + "\"$@\"", "sh", program};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        return testing_support::RunChild("/bin/sh", arguments, work_.Path(),
                                         capture_.Path() / "stdout", capture_.Path() / "stderr");
    }

    const fs::path& Work() const { return work_.Path(); }

  private:
    TempFolder work_;
    TempFolder capture_;
};

TEST_P(ShadeCommandKeepsFiles, KeepsWhatTheImageFileIs) {
    const KeepCase& c = GetParam();
    const bool root = ::geteuid() == 0;
    if (!root && (c.runner == Runner::Nobody || c.runner == Runner::RootForOwner))
        GTEST_SKIP() << "needs root to give files to another user";
    const bool asNobody = c.runner == Runner::Nobody || (c.runner == Runner::NotRoot && root);
    if (asNobody && ::access("/usr/bin/setpriv", X_OK) != 0)
        GTEST_SKIP() << "needs setpriv to run as another user";
    // nobody must reach the work folder and read the palette.
    fs::permissions(Work(), fs::perms::others_exec | fs::perms::others_read, fs::perm_options::add);
    ASSERT_NO_FATAL_FAILURE(c.prepare(Work()));
    const auto before = FilesUnder(Work());

    const testing_support::ChildOutcome run = Run(c, asNobody);

    auto expected = before;
    const std::vector<std::uint8_t> image = NewImage();
    for (const std::string& name : c.newImageIn) {
        FileState& state = expected[name];
        if (state.kind == '?')
            state = {
                'f', 0, 0, 0644, asNobody ? Nobody : ::geteuid(), asNobody ? NoGroup : ::getegid(),
                1,   {}};
        state.size = image.size();
        state.checksum = testing_support::Checksum(image);
    }
    std::string message = c.message;
    if (const std::size_t at = message.find("{work}"); at != std::string::npos)
        message.replace(at, 6, fs::canonical(Work()).string());
    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.standardError,
              message.empty() ? "" : "kestrova-shade: pal.dat: " + message + "\n");
    EXPECT_EQ(FilesUnder(Work()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShadeCommandKeepsFiles,
    testing::Values(
        KeepCase{"read_only_image_is_refused",
                 [](const fs::path& work) {
                     OutFolder(work, StoppedRunner(), 0755, StoppedRunner(), 0444);
                 },
                 {"--output-dir", "out", "pal.dat"},
                 Runner::NotRoot,
                 "Cannot create file \"{work}/out/pal.bmp\". Permission denied",
                 1,
                 {}},
        KeepCase{"writable_image_in_a_read_only_folder_is_written_in_place",
                 [](const fs::path& work) { OutFolder(work, Nobody, 0555, Nobody, 0644); },
                 {"--output-dir", "out", "pal.dat"},
                 Runner::Nobody,
                 "",
                 0,
                 {"out/pal.bmp"}},
        KeepCase{"another_users_image_in_a_sticky_folder_is_written_in_place",
                 [](const fs::path& work) { OutFolder(work, 0, 01777, 0, 0666); },
                 {"--output-dir", "out", "pal.dat"},
                 Runner::Nobody,
                 "",
                 0,
                 {"out/pal.bmp"}},
        KeepCase{"image_whose_owner_the_saver_cannot_give_is_written_in_place",
                 [](const fs::path& work) { OutFolder(work, Nobody, 0755, 0, 0666); },
                 {"--output-dir", "out", "pal.dat"},
                 Runner::Nobody,
                 "",
                 0,
                 {"out/pal.bmp"}},
        KeepCase{"owner_group_and_mode_are_kept",
                 [](const fs::path& work) { OutFolder(work, 0, 0755, Nobody, 0640); },
                 {"--output-dir", "out", "pal.dat"},
                 Runner::RootForOwner,
                 "",
                 0,
                 {"out/pal.bmp"}},
        KeepCase{
            "name_of_248_bytes",
            [](const fs::path& work) { WriteBytes((work / "pal.dat").string(), PaletteBytes()); },
            {"-o", LongName(248), "pal.dat"},
            Runner::Self,
            "",
            0,
            {LongName(248)}},
        KeepCase{
            "name_of_255_bytes",
            [](const fs::path& work) { WriteBytes((work / "pal.dat").string(), PaletteBytes()); },
            {"-o", LongName(255), "pal.dat"},
            Runner::Self,
            "",
            0,
            {LongName(255)}},
        KeepCase{"second_hard_link_shows_the_new_image",
                 [](const fs::path& work) {
                     WriteBytes((work / "pal.dat").string(), PaletteBytes());
                     WriteBytes((work / "pal.bmp").string(), OlderImage());
                     fs::create_hard_link(work / "pal.bmp", work / "copy.bmp");
                 },
                 {"pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"pal.bmp", "copy.bmp"}},
        KeepCase{"symbolic_link_is_kept",
                 [](const fs::path& work) {
                     WriteBytes((work / "pal.dat").string(), PaletteBytes());
                     WriteBytes((work / "real.bmp").string(), OlderImage());
                     fs::create_symlink("real.bmp", work / "pal.bmp");
                 },
                 {"pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"real.bmp"}},
        KeepCase{"dangling_symbolic_link_makes_the_file_it_points_to",
                 [](const fs::path& work) {
                     WriteBytes((work / "pal.dat").string(), PaletteBytes());
                     fs::create_directory(work / "made");
                     fs::create_symlink("made/shade.bmp", work / "pal.bmp");
                 },
                 {"pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"made/shade.bmp"}},
        // The link is read from its own folder, not from the folder the program runs in.
        KeepCase{"dangling_symbolic_link_in_another_folder_makes_the_file_beside_it",
                 [](const fs::path& work) {
                     WriteBytes((work / "pal.dat").string(), PaletteBytes());
                     fs::create_directories(work / "out" / "made");
                     fs::create_directory(work / "made");
                     fs::create_symlink("made/shade.bmp", work / "out" / "pal.bmp");
                 },
                 {"--output-dir", "out", "pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"out/made/shade.bmp"}},
        KeepCase{"set_group_bit_is_kept",
                 ImageWithMode<02664>,
                 {"pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"pal.bmp"}},
        KeepCase{"set_user_bit_is_kept",
                 ImageWithMode<04755>,
                 {"pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"pal.bmp"}},
        KeepCase{"sticky_bit_is_kept",
                 ImageWithMode<01644>,
                 {"pal.dat"},
                 Runner::Self,
                 "",
                 0,
                 {"pal.bmp"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
