// kestrova-shade meeting the faults a user meets: huge, piped and device palettes, folders it may
// not write, a file-size limit and a full device. For each, the exact line on standard error, the
// exit status, and every file on disk exactly as it was before the run.

#include "as_nobody_posix.h"
#include "child_process.h"
#include "folder_snapshot_posix.h"
#include "image_files/bitmap_file.h"
#include "palette/palette.h"
#include "shading/shading_image.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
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
using testing_support::FilesUnder;
using testing_support::TempFolder;
using testing_support::WriteBytes;

std::vector<std::uint8_t> PaletteBytes() {
    std::vector<std::uint8_t> bytes(PaletteFileSize);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{9});
    return bytes;
}

// An image from an earlier run, which a failed save must leave byte for byte.
std::vector<std::uint8_t> OlderImage() {
    ShadingImage image;
    image.Fill(MakeColor(10, 20, 30));
    const BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

void PaletteBesideOlderImage(const fs::path& work) {
    WriteBytes((work / "pal.dat").string(), PaletteBytes());
    WriteBytes((work / "pal.bmp").string(), OlderImage());
}

struct FaultCase {
    const char* name;
    void (*prepare)(const fs::path& work);
    std::vector<std::string> arguments;
    std::string palette; // as the error line names it
    // "{work}" stands for the full path of the folder the program runs in.
    std::string message;
    int exitStatus;
    int fileSizeLimitBlocks; // 512-byte blocks, the signal at its default; 0 for no limit
    // Permissions stop this row's save, but not root's: as root it runs as nobody.
    bool stoppedByPermissions;
    // The system call the program's copy built to fail it makes fail: "sync" or "rename".
    const char* failing = nullptr;
};

void PrintTo(const FaultCase& c, std::ostream* out) {
    *out << c.name;
}

std::string WithWorkFolder(std::string text, const fs::path& work) {
    const std::string mark = "{work}";
    if (const std::size_t at = text.find(mark); at != std::string::npos)
        text.replace(at, mark.size(), fs::canonical(work).string());
    return text;
}

class ShadeCommandFault : public testing::TestWithParam<FaultCase> {
  protected:
    void TearDown() override {
        // Folders a row made read-only must open up again to be removed.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(work_.Path(), ignored))
            if (entry.is_directory())
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
    }

    // The program through a shell that sets the row's file-size limit first; timeout turns a
    // hang into this row's failure.
    testing_support::ChildOutcome Run(const FaultCase& c) const {
        std::string script = "exec timeout -k 5 60 ";
        std::string program = c.failing ? KESTROVA_FAILING_SHADE_PATH : KESTROVA_SHADE_PATH;
        std::optional<testing_support::ProgramNobodyCanRun> copy;
        if (c.stoppedByPermissions && ::geteuid() == 0) {
            script += "setpriv --reuid=65534 --regid=65534 --clear-groups ";
            program = copy.emplace(program).Path().string();
        }
        script += "\"$@\"";
        if (c.failing)
            script = "export KESTROVA_FAIL=" + std::string(c.failing) + "; " + script;
        if (c.fileSizeLimitBlocks > 0)
            script = "ulimit -f " + std::to_string(c.fileSizeLimitBlocks) + "; " + script;
        std::vector<std::string> arguments{"-c", script, "sh", program};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        return testing_support::RunChild("/bin/sh", arguments, work_.Path(),
                                         capture_.Path() / "stdout", capture_.Path() / "stderr");
    }

    const fs::path& Work() const { return work_.Path(); }

  private:
    TempFolder work_;
    TempFolder capture_;
};

TEST_P(ShadeCommandFault, ReportsTheFaultAndLeavesEveryFileAsItWas) {
    const FaultCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(c.prepare(Work()));
    const auto before = FilesUnder(Work());

    const testing_support::ChildOutcome run = Run(c);

    EXPECT_EQ(run.exitStatus, c.exitStatus);
    EXPECT_EQ(run.standardError,
              "kestrova-shade: " + c.palette + ": " + WithWorkFolder(c.message, Work()) + "\n");
    EXPECT_TRUE(run.standardOutput.empty());
    EXPECT_EQ(FilesUnder(Work()), before);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ShadeCommandFault,
    testing::Values(
        // 4 GiB + 1024 bytes: its size cut to 32 bits would pass for a palette.
        FaultCase{"huge_sparse_palette",
                  [](const fs::path& work) {
                      std::ofstream(work / "huge.dat").close();
                      fs::resize_file(work / "huge.dat", (std::uintmax_t{1} << 32) + 1024);
                  },
                  {"huge.dat"},
                  "huge.dat",
                  "Invalid Palette Size",
                  1,
                  0,
                  false},
        FaultCase{
            "fifo_palette_without_writer",
            [](const fs::path& work) { ASSERT_EQ(::mkfifo((work / "fifo.dat").c_str(), 0600), 0); },
            {"fifo.dat"},
            "fifo.dat",
            "Invalid Palette Size",
            1,
            0,
            false},
        FaultCase{"zero_device_palette",
                  [](const fs::path&) {},
                  {"-o", "shade.bmp", "/dev/zero"},
                  "/dev/zero",
                  "Invalid Palette Size",
                  1,
                  0,
                  false},
        FaultCase{"null_device_palette",
                  [](const fs::path&) {},
                  {"-o", "shade.bmp", "/dev/null"},
                  "/dev/null",
                  "Invalid Palette Size",
                  1,
                  0,
                  false},
        FaultCase{"file_size_limit_keeps_the_older_image",
                  PaletteBesideOlderImage,
                  {"pal.dat"},
                  "pal.dat",
                  "Stream write error",
                  1,
                  8,
                  false},
        FaultCase{
            "full_device_output",
            [](const fs::path& work) { WriteBytes((work / "pal.dat").string(), PaletteBytes()); },
            {"-o", "/dev/full", "pal.dat"},
            "pal.dat",
            "Stream write error",
            1,
            0,
            false},
        FaultCase{"read_only_folder_keeps_the_older_image",
                  [](const fs::path& work) {
                      WriteBytes((work / "pal.dat").string(), PaletteBytes());
                      fs::create_directory(work / "out");
                      WriteBytes((work / "out" / "pal.bmp").string(), OlderImage());
                      // Read-only too: its owner may write a writable image in place.
                      fs::permissions(work / "out" / "pal.bmp", fs::perms::owner_write,
                                      fs::perm_options::remove);
                      fs::permissions(work / "out", fs::perms::owner_write,
                                      fs::perm_options::remove);
                  },
                  {"--output-dir", "out", "pal.dat"},
                  "pal.dat",
                  "Cannot create file \"{work}/out/pal.bmp\". Permission denied",
                  1,
                  0,
                  true},
        // The disk fails to take the bytes: the image must not take the old one's place.
        FaultCase{"failing_sync_keeps_the_older_image",
                  PaletteBesideOlderImage,
                  {"pal.dat"},
                  "pal.dat",
                  "Stream write error",
                  1,
                  0,
                  false,
                  "sync"},
        FaultCase{"failing_rename_keeps_the_older_image",
                  PaletteBesideOlderImage,
                  {"pal.dat"},
                  "pal.dat",
                  "Cannot create file \"{work}/pal.bmp\". Input/output error",
                  1,
                  0,
                  false,
                  "rename"}),
    [](const auto& info) { return std::string(info.param.name); });

// The disk fails one image of a group, at its sync or its rename: that palette alone fails, the
// others are written and nothing is left beside them, on one thread or several.
struct GroupFaultCase {
    const char* name;
    const char* failing; // KESTROVA_FAIL for the program's copy built to fail it
    std::string message; // "{work}" stands for the full path of the work folder
    const char* jobs;
};

void PrintTo(const GroupFaultCase& c, std::ostream* out) {
    *out << c.name;
}

class ShadeCommandGroupFault : public testing::TestWithParam<GroupFaultCase> {};

TEST_P(ShadeCommandGroupFault, FailsThatPaletteAlone) {
    const GroupFaultCase& c = GetParam();
    TempFolder work;
    TempFolder capture;
    for (const char* name : {"a", "b", "c"}) {
        WriteBytes(work / (std::string(name) + ".dat"), PaletteBytes());
        WriteBytes(work / (std::string(name) + ".bmp"), OlderImage());
    }
    auto expected = FilesUnder(work.Path());

    const testing_support::ChildOutcome run = testing_support::RunChild(
        "/bin/sh",
        {"-c", "KESTROVA_FAIL=" + std::string(c.failing) + " exec timeout -k 5 60 \"$@\"", "sh",
         KESTROVA_FAILING_SHADE_PATH, "-j", c.jobs, "a.dat", "b.dat", "c.dat"},
        work.Path(), capture.Path() / "stdout", capture.Path() / "stderr");

    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.standardError,
              "kestrova-shade: b.dat: " + WithWorkFolder(c.message, work.Path()) + "\n");
    const BitmapBytes image = [] {
        Palette palette{};
        const std::vector<std::uint8_t> bytes = PaletteBytes();
        for (std::size_t i = 0; i < PaletteEntryCount; ++i)
            for (std::size_t b = 0; b < 4; ++b)
                palette[i] |= PaletteEntry{bytes[i * 4 + b]} << (8 * b);
        ShadingImage shades;
        GenerateShading(palette, 3, 3, shades, [] {});
        return EncodeBitmap(shades);
    }();
    for (const char* name : {"a.bmp", "c.bmp"})
        expected[name].checksum = testing_support::Checksum(image);
    EXPECT_EQ(FilesUnder(work.Path()), expected);
}

INSTANTIATE_TEST_SUITE_P(
    OneOfThree, ShadeCommandGroupFault,
    testing::Values(GroupFaultCase{"sync", "sync:b.bmp", "Stream write error", "1"},
                    GroupFaultCase{"rename", "rename:b.bmp",
                                   "Cannot create file \"{work}/b.bmp\". Input/output error", "1"},
                    GroupFaultCase{"sync_on_three_threads", "sync:b.bmp", "Stream write error",
                                   "3"},
                    GroupFaultCase{"rename_on_three_threads", "rename:b.bmp",
                                   "Cannot create file \"{work}/b.bmp\". Input/output error", "3"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
