// Every input kept beside the fuzzers - the seeds and any crash they once found - goes through
// the same checks in the ordinary test run.

#include "fuzz_checks.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kestrova::fuzz {
namespace {

using Check = void (*)(const std::uint8_t*, std::size_t);

// The name serves twice, as the folder under KESTROVA_FUZZ_CORPUS_DIR and as the ending of the
// test's name, so it must keep to letters, digits and underscores, which is all GoogleTest takes
// there.
struct Corpus {
    const char* name;
    Check check;
};

class CorpusReplay : public testing::TestWithParam<Corpus> {};

TEST_P(CorpusReplay, EveryKeptInputPassesItsCheck) {
    const std::filesystem::path folder =
        std::filesystem::path(KESTROVA_FUZZ_CORPUS_DIR) / GetParam().name;
    int inputs = 0;
    // A folder that does not exist makes the iterator throw, which fails the test before the count
    // below is looked at.
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        // Binary mode keeps Windows from changing line ends, so the check gets the exact bytes. An
        // empty file arrives as size 0 with a pointer that may be null.
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                              std::istreambuf_iterator<char>()};
        // A CheckFailure is noted with its file name and the loop goes on, so one run lists every
        // such input. Any other exception ends the loop.
        try {
            GetParam().check(bytes.data(), bytes.size());
        } catch (const CheckFailure& failure) {
            ADD_FAILURE() << entry.path().filename() << ": " << failure.what();
        }
        ++inputs;
    }
    // Without this, an empty folder would pass with nothing checked.
    EXPECT_GT(inputs, 0) << "no inputs in " << folder;
}

INSTANTIATE_TEST_SUITE_P(
    Fuzzers, CorpusReplay,
    testing::Values(
        Corpus{"hex_text", CheckHexText}, Corpus{"palette_path", CheckPalettePath},
        Corpus{"gimp_palette", CheckGimpPalette}, Corpus{"jasc_palette", CheckJascPalette},
        Corpus{"riff_palette", CheckRiffPalette}, Corpus{"act_palette", CheckActPalette},
        Corpus{"rgb_palette", CheckRawRgbPalette}, Corpus{"index_list", CheckIndexList},
        Corpus{"shade_table", CheckShadeTable}, Corpus{"hex_palette", CheckHexPalette},
        Corpus{"paintnet_palette", CheckPaintNetPalette}, Corpus{"ase_palette", CheckAsePalette},
        Corpus{"image_palette", CheckImagePalette}, Corpus{"playpal_palette", CheckPlaypalPalette},
        Corpus{"wad_palette", CheckWadPalette}, Corpus{"build_palette", CheckBuildPalette},
        Corpus{"vga6_palette", CheckVga6Palette}, Corpus{"compared_table", CheckComparedTable}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kestrova::fuzz
