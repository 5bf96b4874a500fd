// Palette files read by format: what auto tells apart, what it never guesses, and that a failed
// read leaves the palette alone.
#include "palette/palette_reading.h"
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using testing_support::TempFolder;
using testing_support::WriteBytes;
using Bytes = std::vector<std::uint8_t>;

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

Palette Marked() {
    Palette palette;
    palette.fill(0xDEADBEEF);
    return palette;
}

// A Kestrova palette whose first bytes are the given text, the rest counting up.
Bytes KestrovaStartingWith(const std::string& start) {
    Bytes bytes(PaletteFileSize);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 3 + 1);
    std::copy(start.begin(), start.end(), bytes.begin());
    return bytes;
}

ColorValue Entry(const Bytes& bytes, std::size_t i) {
    return ColorValue{bytes[4 * i]} | ColorValue{bytes[4 * i + 1]} << 8 |
           ColorValue{bytes[4 * i + 2]} << 16 | ColorValue{bytes[4 * i + 3]} << 24;
}

const std::string Gimp = "GIMP Palette\nName: two\n10 20 30 first\n40 50 60 second\n";
const std::string Jasc = "JASC-PAL\r\n0100\r\n2\r\n10 20 30\r\n40 50 60\r\n";
const Bytes Riff = {'R', 'I', 'F', 'F', 24, 0, 0, 0, 'P', 'A', 'L', ' ', 'd', 'a', 't', 'a',
                    12,  0,   0,   0,   0,  3, 2, 0, 10,  20,  30,  0,   40,  50,  60,  0};

struct ReadCase {
    std::string name;
    PaletteFormat asked;
    Bytes bytes;
    PaletteReadStatus status;
    PaletteFormat read;         // the format found
    std::string message;        // for a failure
    std::size_t colourCount{2}; // for Ok, when not Kestrova
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.name;
}

class ReadPaletteFileAs : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadPaletteFileAs, ReadsTheFormatFoundOrLeavesThePaletteAlone) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    WriteBytes(folder / "palette", c.bytes);
    Palette palette = Marked();

    const PaletteReadResult result = ReadPaletteFile(folder / "palette", c.asked, palette);

    EXPECT_EQ(result.status, c.status);
    EXPECT_EQ(PaletteReadMessage(result), c.message);
    if (c.status != PaletteReadStatus::Ok) {
        EXPECT_EQ(palette, Marked());
        return;
    }
    EXPECT_EQ(result.format, c.read);
    if (c.read == PaletteFormat::Kestrova) {
        EXPECT_EQ(result.colourCount, PaletteEntryCount);
        for (std::size_t i = 0; i < PaletteEntryCount; ++i)
            ASSERT_EQ(palette[i], Entry(c.bytes, i)) << "entry " << i;
        return;
    }
    Palette expected{};
    expected[0] = MakeColor(10, 20, 30);
    expected[1] = MakeColor(40, 50, 60);
    EXPECT_EQ(result.colourCount, c.colourCount);
    EXPECT_EQ(palette, expected);
}

const std::string InvalidSize = "Invalid Palette Size";

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadPaletteFileAs,
    testing::Values(
        ReadCase{"auto_kestrova", PaletteFormat::Auto, KestrovaStartingWith(""),
                 PaletteReadStatus::Ok, PaletteFormat::Kestrova, ""},
        ReadCase{"auto_gimp", PaletteFormat::Auto, Text(Gimp), PaletteReadStatus::Ok,
                 PaletteFormat::Gimp, ""},
        ReadCase{"auto_gimp_after_byte_order_mark", PaletteFormat::Auto,
                 Text("\xEF\xBB\xBF" + Gimp), PaletteReadStatus::Ok, PaletteFormat::Gimp, ""},
        ReadCase{"auto_jasc", PaletteFormat::Auto, Text(Jasc), PaletteReadStatus::Ok,
                 PaletteFormat::Jasc, ""},
        ReadCase{"auto_riff", PaletteFormat::Auto, Riff, PaletteReadStatus::Ok, PaletteFormat::Riff,
                 ""},
        ReadCase{"auto_mark_wins_over_1024_bytes", PaletteFormat::Auto,
                 KestrovaStartingWith("GIMP Palette\n1 2 3\n"), PaletteReadStatus::Malformed,
                 PaletteFormat::Gimp,
                 "GIMP palette line 3: expected red, green and blue, three "
                 "whole numbers from 0 to 255"},
        ReadCase{"auto_riff_of_another_kind_is_kestrova", PaletteFormat::Auto,
                 KestrovaStartingWith("RIFF\x04\x04\0\0WAVE"), PaletteReadStatus::Ok,
                 PaletteFormat::Kestrova, ""},
        ReadCase{"auto_never_guesses_act", PaletteFormat::Auto, Bytes(768, 7),
                 PaletteReadStatus::InvalidSize, PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"auto_never_guesses_rgb_with_count", PaletteFormat::Auto, Bytes(772, 7),
                 PaletteReadStatus::InvalidSize, PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"auto_empty", PaletteFormat::Auto, Bytes{}, PaletteReadStatus::InvalidSize,
                 PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"kestrova_asked_for_a_gimp_file", PaletteFormat::Kestrova, Text(Gimp),
                 PaletteReadStatus::InvalidSize, PaletteFormat::Kestrova, InvalidSize},
        ReadCase{"kestrova_asked_reads_a_marked_file_as_bytes", PaletteFormat::Kestrova,
                 KestrovaStartingWith("JASC-PAL\n"), PaletteReadStatus::Ok, PaletteFormat::Kestrova,
                 ""},
        ReadCase{"gimp_without_colours", PaletteFormat::Auto, Text("GIMP Palette\nName: none\n"),
                 PaletteReadStatus::Malformed, PaletteFormat::Gimp, "has no colours"},
        ReadCase{"jasc_without_colours", PaletteFormat::Auto, Text("JASC-PAL\r\n0100\r\n0\r\n"),
                 PaletteReadStatus::Malformed, PaletteFormat::Jasc, "has no colours"},
        ReadCase{"empty_rgb_has_no_colours", PaletteFormat::RawRgb, Bytes{},
                 PaletteReadStatus::Malformed, PaletteFormat::RawRgb, "has no colours"},
        ReadCase{"jasc_asked_for_a_gimp_file", PaletteFormat::Jasc, Text(Gimp),
                 PaletteReadStatus::Malformed, PaletteFormat::Jasc,
                 "JASC palette line 1: expected \"JASC-PAL\""},
        ReadCase{"too_large_for_a_palette_editor_file", PaletteFormat::Gimp,
                 Text(Gimp + std::string(MaxPaletteEditorFileSize, '#')),
                 PaletteReadStatus::Malformed, PaletteFormat::Gimp,
                 "GIMP palette: " + std::to_string(Gimp.size() + MaxPaletteEditorFileSize) +
                     " bytes, more than any palette (at most 1048576)"}),
    [](const auto& info) { return info.param.name; });

TEST(ReadPaletteFile, MissingFileCannotBeOpenedWhateverTheFormat) {
    TempFolder folder;
    for (const PaletteFormat format :
         {PaletteFormat::Auto, PaletteFormat::Gimp, PaletteFormat::Riff, PaletteFormat::RawRgb}) {
        Palette palette = Marked();
        const PaletteReadResult result = ReadPaletteFile(folder / "missing", format, palette);
        EXPECT_EQ(PaletteReadMessage(result), "Cannot Open Palette");
        EXPECT_EQ(palette, Marked());
    }
}

// A file that shrinks between its size and its read, in the middle of a GIMP palette.
class ShrinkingFile final : public InputFile {
  public:
    explicit ShrinkingFile(Bytes bytes) : bytes_(std::move(bytes)) {}
    std::optional<std::uint64_t> SeekToEnd() override { return bytes_.size(); }
    bool SeekToStart() override {
        at_ = 0;
        return true;
    }
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        // The mark is there; the rest has gone.
        const std::size_t count =
            std::min<std::size_t>(buffer.size(), 16 - std::min<std::size_t>(at_, 16));
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, buffer.begin());
        at_ += count;
        return count;
    }

  private:
    Bytes bytes_;
    std::size_t at_ = 0;
};

TEST(ReadPaletteFile, FileShrinkingBeforeTheReadIsAReadError) {
    Palette palette = Marked();
    const auto open = [](const std::string&) -> std::unique_ptr<InputFile> {
        return std::make_unique<ShrinkingFile>(Text(Gimp));
    };
    const PaletteReadResult result =
        ReadPaletteFile("scripted", PaletteFormat::Auto, palette, open);
    EXPECT_EQ(PaletteReadMessage(result), "Palette Read Error");
    EXPECT_EQ(palette, Marked());
}

} // namespace
} // namespace kestrova
