// A new name is durable only once its folder is synced: each folder that an image was renamed
// into is synced once, after the last rename into it, and no folder is synced for nothing. The
// program's copy built to record its calls lists its renames and folder syncs in order.

#include "child_process.h"
#include "palette/palette.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <numeric>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

namespace fs = std::filesystem;
using testing_support::TempFolder;
using testing_support::WriteBytes;

// The uint8_t count starts at 3 and wraps from 255 to 0, so the bytes vary along the whole length
// of the palette.
void WritePalette(const fs::path& path) {
    std::vector<std::uint8_t> bytes(PaletteFileSize);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t{3});
    WriteBytes(path.string(), bytes);
}

void OlderImage(const fs::path& path) {
    // Parentheses matter here: 100 bytes of value 7, where braces would give two bytes. This is no
    // real bitmap, as the test checks calls and not image contents.
    WriteBytes(path.string(), std::vector<std::uint8_t>(100, 7));
}

struct FolderSyncCase {
    const char* name;
    void (*prepare)(const fs::path& work);
    std::vector<std::string> arguments;
    // Each folder is named once, however many images go there. An empty list demands no rename and
    // no sync at all.
    std::vector<std::string> renamedInto; // folders relative to the work folder, "." itself
};

// Found by GoogleTest through the namespace, so a failing row prints its name instead of its raw
// bytes.
void PrintTo(const FolderSyncCase& c, std::ostream* out) {
    *out << c.name;
}

struct Call {
    std::string name;
    std::string folder;
};

std::vector<Call> CallsIn(const fs::path& record) {
    std::vector<Call> calls;
    std::ifstream in(record);
    // The first word of a line is the call and the rest is the folder, read by getline so that a
    // path with spaces stays whole. A record that cannot be opened gives an empty list.
    for (Call call; in >> call.name && std::getline(in >> std::ws, call.folder);)
        calls.push_back(call);
    return calls;
}

class ShadeCommandFolderSyncs : public testing::TestWithParam<FolderSyncCase> {};

TEST_P(ShadeCommandFolderSyncs, SyncsEachRenamedIntoFolderOnceAfterItsRenames) {
    const FolderSyncCase& c = GetParam();
    TempFolder work;
    TempFolder capture;
    ASSERT_NO_FATAL_FAILURE(c.prepare(work.Path()));
    const fs::path record = capture.Path() / "calls";

    // The shell takes the first argument after the script as $0, here the record path, so "$@"
    // begins with the program itself.
    std::vector<std::string> arguments{"-c", "KESTROVA_CALLS=\"$0\" exec timeout -k 5 60 \"$@\"",
                                       record.string(), KESTROVA_FAILING_SHADE_PATH};
    arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
    const testing_support::ChildOutcome run = testing_support::RunChild(
        "/bin/sh", arguments, work.Path(), capture.Path() / "stdout", capture.Path() / "stderr");
    ASSERT_EQ(run.exitStatus, 0) << run.standardError;

    // For each folder: how many renames into it, and how many syncs of it after its last rename.
    std::map<std::string, int> renames;
    std::map<std::string, int> syncsAfterRenames;
    std::map<std::string, int> syncsBeforeARename;
    for (const Call& call : CallsIn(record)) {
        if (call.name == "rename") {
            ++renames[call.folder];
            // A sync followed by another rename came too early, so its count moves here. For
            // rename, sync, rename, sync this ends at 1 early and 1 after.
            syncsBeforeARename[call.folder] += syncsAfterRenames[call.folder];
            // This also leaves an entry of 0 for a folder that is never synced, which then differs
            // from the expected 1.
            syncsAfterRenames[call.folder] = 0;
        } else {
            ++syncsAfterRenames[call.folder];
        }
    }
    std::map<std::string, int> expectedSyncs;
    // The maps compare paths as plain strings, so "." and symbolic links must be resolved first.
    for (const std::string& folder : c.renamedInto)
        expectedSyncs[fs::canonical(work.Path() / folder).string()] = 1;
    // Each rename adds an entry above even when its count is 0, and those would spoil the
    // comparison with an empty map.
    std::erase_if(syncsBeforeARename, [](const auto& folder) { return folder.second == 0; });
    EXPECT_EQ(syncsAfterRenames, expectedSyncs);
    EXPECT_EQ(syncsBeforeARename, (std::map<std::string, int>{}));
    // A folder synced once but never renamed into would pass both comparisons, so its renames are
    // checked too.
    for (const auto& [folder, count] : expectedSyncs)
        EXPECT_GT(renames[folder], 0) << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Rows, ShadeCommandFolderSyncs,
    testing::Values(
        FolderSyncCase{"new_file",
                       [](const fs::path& work) { WritePalette(work / "a.dat"); },
                       {"a.dat"},
                       {"."}},
        FolderSyncCase{"replacement",
                       [](const fs::path& work) {
                           WritePalette(work / "a.dat");
                           OlderImage(work / "a.bmp");
                       },
                       {"a.dat"},
                       {"."}},
        FolderSyncCase{"several_images_in_two_output_folders",
                       [](const fs::path& work) {
                           // The arguments alternate between the two folders, so a folder has more
                           // than one image to wait for.
                           for (const char* name : {"a.dat", "b.dat", "sea/c.dat", "sea/d.dat"}) {
                               fs::create_directories((work / name).parent_path());
                               WritePalette(work / name);
                           }
                           // Only c.bmp exists beforehand, so "sea" gets both a replacement and a
                           // new name.
                           OlderImage(work / "sea" / "c.bmp");
                       },
                       {"a.dat", "sea/c.dat", "b.dat", "sea/d.dat"},
                       {".", "sea"}},
        // Files with a second name are written in place: nothing is renamed, no folder synced.
        FolderSyncCase{"batch_written_only_in_place",
                       [](const fs::path& work) {
                           for (const char* name : {"a", "b"}) {
                               WritePalette(work / (std::string(name) + ".dat"));
                               OlderImage(work / (std::string(name) + ".bmp"));
                               // A rename over one name would leave the other holding the old
                               // bytes.
                               fs::create_hard_link(work / (std::string(name) + ".bmp"),
                                                    work / (std::string(name) + "-copy.bmp"));
                           }
                       },
                       {"a.dat", "b.dat"},
                       {}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova
