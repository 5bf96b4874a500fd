// kestrova-shade working on several palettes at once: whatever -j says, a batch writes the same
// files with the same bytes, says the same lines in the same order and writes the same report.

#include "palette/palette.h"
#include "shade_folder_test.h"
#include "system_reasons.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Palettes that each take a table a different time to make, so that threads finish them out of
// order: a colour ramp turned by `seed`.
Bytes KestrovaFile(int seed) {
    Bytes bytes;
    for (int i = 0; i < 256; ++i)
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(i * (seed + 3)),
                                   static_cast<std::uint8_t>(i * 7 + seed * 29),
                                   static_cast<std::uint8_t>(255 - i * seed), 0});
    return bytes;
}

// A folder's files and their bytes after one run, with what the run said.
struct BatchResult {
    int exitStatus = -1;
    std::string standardError;
    std::map<std::string, Bytes> files;
};

class ShadeJobs : public testing_support::ShadeFolderTest {
  protected:
    // Palettes that are shaded, noted, refused and in each other's way, in one batch.
    std::vector<std::string> MakeBatch() const {
        std::vector<std::string> palettes;
        for (int seed = 0; seed < 14; ++seed) {
            const std::string name = "pal" + std::to_string(seed) + ".dat";
            Write(name, KestrovaFile(seed));
            palettes.push_back(name);
            if (seed == 3) {
                Write("short.gpl", Bytes{'G', 'I', 'M', 'P', ' ', 'P', 'a', 'l', 'e', 't', 't', 'e',
                                         '\n', '1', ' ', '2', ' ', '3', '\n'});
                palettes.push_back("short.gpl");
            }
            if (seed == 5)
                palettes.push_back("missing.dat");
            if (seed == 8) {
                Write("wrong-size.dat", Bytes(1000, 7));
                palettes.push_back("wrong-size.dat");
            }
            if (seed == 10) {
                // Its table would go where pal2.dat's went.
                Write("again/pal2.dat", KestrovaFile(40));
                palettes.push_back("again/pal2.dat");
            }
        }
        return palettes;
    }

    BatchResult RunBatch(const std::string& jobs, const std::vector<std::string>& palettes) const {
        std::filesystem::remove_all(Work() / "out");
        std::filesystem::create_directory(Work() / "out");
        Arguments arguments{"-j",           jobs,  "--table",  "--format",         "png",
                            "--output-dir", "out", "--report", "out/report.jsonl", "--preview",
                            "land.png"};
        arguments.insert(arguments.end(), palettes.begin(), palettes.end());
        const testing_support::ChildOutcome run = Run(arguments);
        BatchResult result{run.exitStatus, run.standardError, {}};
        for (const std::string& name : Files())
            if (name.starts_with("out/"))
                result.files[name] = Read(name);
        return result;
    }
};

TEST_F(ShadeJobs, AnyNumberOfThreadsWritesAndSaysTheSameAsOne) {
    const std::vector<std::string> palettes = MakeBatch();
    const BatchResult one = RunBatch("1", palettes);

    // What the batch must do at all, so that agreeing with it means something.
    EXPECT_EQ(one.exitStatus, 1);
    const auto inOut = [](const char* name) {
        return (std::filesystem::path("out") / name).string();
    };
    EXPECT_EQ(one.standardError,
              "kestrova-shade: short.gpl: has 1 colour; the remaining 255 are black; the preview "
              "shows colour 0\n"
              "kestrova-shade: missing.dat: Cannot Open Palette (" +
                  testing_support::MissingFileReason() +
                  ")\n"
                  "kestrova-shade: wrong-size.dat: Invalid Palette Size\n"
                  "kestrova-shade: again/pal2.dat: Output \"" +
                  inOut("pal2.png") +
                  "\" was already written by this run\n"
                  "kestrova-shade: again/pal2.dat: Output \"" +
                  inOut("pal2-land.png") + "\" was already written by this run\n");
    EXPECT_EQ(one.files.size(), 1u + 2 * 15);
    EXPECT_TRUE(one.files.contains("out/pal13-land.png"));

    for (const char* jobs : {"2", "3", "16"}) {
        SCOPED_TRACE(std::string("-j ") + jobs);
        const BatchResult many = RunBatch(jobs, palettes);
        EXPECT_EQ(many.exitStatus, one.exitStatus);
        EXPECT_EQ(many.standardError, one.standardError);
        // By name, so that a difference says where rather than printing every byte.
        std::vector<std::string> names, sameNames;
        for (const auto& [name, bytes] : one.files)
            names.push_back(name);
        for (const auto& [name, bytes] : many.files)
            sameNames.push_back(name);
        ASSERT_EQ(sameNames, names);
        EXPECT_EQ(std::string(many.files.at("out/report.jsonl").begin(),
                              many.files.at("out/report.jsonl").end()),
                  std::string(one.files.at("out/report.jsonl").begin(),
                              one.files.at("out/report.jsonl").end()));
        for (const auto& [name, bytes] : one.files)
            EXPECT_TRUE(many.files.at(name) == bytes) << name << " differs";
    }
}

// One palette's tables spread their cells over the threads -j gives, and are the same.
TEST_F(ShadeJobs, OnePalettesTablesAreTheSameOnAnyNumberOfThreads) {
    Write("pal.dat", KestrovaFile(5));
    const std::vector<Arguments> runs = {
        {"--table", "--match", "ciede2000", "--exclude", "0-3", "-o", "out/light.png", "pal.dat"},
        {"--table", "--layout", "doom", "--blend", "40", "-o", "out/doom.wad", "pal.dat"},
        {"--table", "--layout", "build", "--blend-space", "linear", "-o", "out/palette.dat",
         "pal.dat"}};
    for (const Arguments& run : runs) {
        const std::string output = run[run.size() - 2];
        SCOPED_TRACE(output);
        std::map<std::string, Bytes> written;
        for (const char* jobs : {"1", "3"}) {
            std::filesystem::remove_all(Work() / "out");
            std::filesystem::create_directory(Work() / "out");
            Arguments arguments{"-j", jobs};
            arguments.insert(arguments.end(), run.begin(), run.end());
            const testing_support::ChildOutcome outcome = Run(arguments);
            ASSERT_EQ(outcome.exitStatus, 0) << outcome.standardError;
            written[jobs] = Read(output);
        }
        EXPECT_FALSE(written["1"].empty());
        EXPECT_TRUE(written["3"] == written["1"]);
    }
}

} // namespace
} // namespace kestrova
