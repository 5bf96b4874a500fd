// Small hand-made files of each palette editor's format, sound and broken.
#include "palette/palette_decoding.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Decoder = std::function<PaletteDecoding(std::span<const std::uint8_t>)>;

Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

Bytes Little16(unsigned value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Little32(unsigned value) {
    return Little16(value & 0xFFFF) + Little16(value >> 16);
}

// Colour i of the generated palettes: every component differs from its neighbours'.
ColorValue Generated(std::size_t i) {
    return MakeColor(static_cast<std::uint8_t>(i), static_cast<std::uint8_t>(255 - i),
                     static_cast<std::uint8_t>(i * 7));
}

std::string GimpLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const ColorValue c = Generated(i);
        text += std::to_string(RedOf(c)) + " " + std::to_string(GreenOf(c)) + " " +
                std::to_string(BlueOf(c)) + "\tcolour " + std::to_string(i) + "\n";
    }
    return text;
}

std::string JascLines(std::size_t count) {
    std::string text;
    for (std::size_t i = 0; i < count; ++i) {
        const ColorValue c = Generated(i);
        text += std::to_string(RedOf(c)) + " " + std::to_string(GreenOf(c)) + " " +
                std::to_string(BlueOf(c)) + "\r\n";
    }
    return text;
}

// R, G, B of the generated colours, and a fourth byte per entry if given.
Bytes Triples(std::size_t count, std::optional<std::uint8_t> fourth = std::nullopt) {
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const ColorValue c = Generated(i);
        bytes.insert(bytes.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
        if (fourth)
            bytes.push_back(*fourth);
    }
    return bytes;
}

// A RIFF palette: the header, the chunks given, and a RIFF size that fits them unless given.
Bytes Riff(const Bytes& chunks, std::optional<unsigned> riffSize = std::nullopt) {
    return Text("RIFF") + Little32(riffSize.value_or(4 + static_cast<unsigned>(chunks.size()))) +
           Text("PAL ") + chunks;
}

Bytes DataChunk(unsigned version, unsigned count, const Bytes& entries) {
    return Text("data") + Little32(4 + static_cast<unsigned>(entries.size())) + Little16(version) +
           Little16(count) + entries;
}

struct DecodeCase {
    std::string name;
    Decoder decode;
    Bytes bytes;
    std::string problem; // empty: decodes to the generated colours
    std::size_t count = 0;
};

void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodePalette : public testing::TestWithParam<DecodeCase> {};

TEST_P(DecodePalette, GivesTheColoursOrSaysWhereItIsWrong) {
    const DecodeCase& c = GetParam();
    const PaletteDecoding decoded = c.decode(c.bytes);
    EXPECT_EQ(decoded.problem, c.problem);
    if (!c.problem.empty())
        return;
    EXPECT_EQ(decoded.count, c.count);
    Palette expected{};
    for (std::size_t i = 0; i < c.count; ++i)
        expected[i] = Generated(i);
    EXPECT_EQ(decoded.colours, expected);
}

const Decoder Gimp = DecodeGimpPalette;
const Decoder Jasc = DecodeJascPalette;
const Decoder RiffPal = DecodeRiffPalette;
const Decoder Act = DecodeActPalette;
const Decoder Rgb = DecodeRawRgbPalette;

const std::string GimpHeader = "GIMP Palette\nName: Test\nColumns: 16\n#\n";
const std::string JascHeader = "JASC-PAL\r\n0100\r\n";

INSTANTIATE_TEST_SUITE_P(
    Gimp, DecodePalette,
    testing::Values(
        DecodeCase{"full", Gimp, Text(GimpHeader + GimpLines(256)), "", 256},
        DecodeCase{"three_with_comments_blanks_and_crlf", Gimp,
                   Text("\xEF\xBB\xBFGIMP Palette \r\nName: x\r\n\r\n# a comment\r\n"
                        "  0 255 0\r\n   # indented comment\r\n1\t254   7 no tab before me\r\n"
                        "2 253 14"),
                   "", 3},
        DecodeCase{"no_colours", Gimp, Text("GIMP Palette\nName: empty\n"), "", 0},
        DecodeCase{"too_many", Gimp, Text(GimpHeader + GimpLines(257)),
                   "GIMP palette line 261: more than 256 colours"},
        DecodeCase{"value_too_high", Gimp, Text("GIMP Palette\n0 255 0\n1 256 7\n"),
                   "GIMP palette line 3: value 256 is outside 0..255"},
        DecodeCase{"value_negative", Gimp, Text("GIMP Palette\n-1 255 0\n"),
                   "GIMP palette line 2: value -1 is outside 0..255"},
        DecodeCase{"value_overflowing", Gimp, Text("GIMP Palette\n0 255 99999999999999999999999\n"),
                   "GIMP palette line 2: value 99999999999999999... is outside 0..255"},
        DecodeCase{"two_values", Gimp, Text("GIMP Palette\n0 255\n"),
                   "GIMP palette line 2: expected red, green and blue, three whole numbers "
                   "from 0 to 255"},
        DecodeCase{"glued_name", Gimp, Text("GIMP Palette\n0 255 0red\n"),
                   "GIMP palette line 2: expected red, green and blue, three whole numbers "
                   "from 0 to 255"},
        DecodeCase{"not_gimp", Gimp, Text("GIMP Palett\n0 0 0\n"),
                   "GIMP palette line 1: expected \"GIMP Palette\""},
        DecodeCase{"empty", Gimp, Bytes{}, "GIMP palette line 1: expected \"GIMP Palette\""}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Jasc, DecodePalette,
    testing::Values(
        DecodeCase{"full", Jasc, Text(JascHeader + "256\r\n" + JascLines(256)), "", 256},
        DecodeCase{"three_unix_lines_trailing_blank_line", Jasc,
                   Text("JASC-PAL\n0100\n3\n0 255 0\n1 254 7\n2 253 14\n\n"), "", 3},
        DecodeCase{"truncated", Jasc, Text(JascHeader + "16\r\n" + JascLines(10)),
                   "JASC palette line 14: the file ends after 10 of 16 colours"},
        DecodeCase{"count_too_high", Jasc, Text(JascHeader + "257\r\n" + JascLines(257)),
                   "JASC palette line 3: 257 colours, more than 256"},
        DecodeCase{"count_missing", Jasc, Text(JascHeader + "\r\n"),
                   "JASC palette line 3: expected the number of colours"},
        DecodeCase{"wrong_version", Jasc, Text("JASC-PAL\r\n0200\r\n1\r\n0 255 0\r\n"),
                   "JASC palette line 2: expected the version \"0100\""},
        DecodeCase{"more_lines_than_the_count", Jasc, Text(JascHeader + "2\r\n" + JascLines(3)),
                   "JASC palette line 6: more colours than the 2 announced"},
        DecodeCase{"alpha_column", Jasc, Text(JascHeader + "1\r\n0 255 0 255\r\n"),
                   "JASC palette line 4: expected only red, green and blue"},
        DecodeCase{"value_too_high", Jasc, Text(JascHeader + "1\r\n0 300 0\r\n"),
                   "JASC palette line 4: value 300 is outside 0..255"},
        DecodeCase{"not_jasc", Jasc, Text("GIMP Palette\n"),
                   "JASC palette line 1: expected \"JASC-PAL\""}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Riff, DecodePalette,
    testing::Values(
        DecodeCase{"full", RiffPal, Riff(DataChunk(0x0300, 256, Triples(256, 0))), "", 256},
        DecodeCase{"flags_ignored_other_chunk_first_odd_padded", RiffPal,
                   Riff(Text("offl") + Little32(3) + Bytes{1, 2, 3, 0} +
                        DataChunk(0x0300, 2, Triples(2, 0xFF))),
                   "", 2},
        DecodeCase{"bytes_after_the_riff_ignored", RiffPal,
                   Riff(DataChunk(0x0300, 1, Triples(1, 0))) + Bytes{9, 9, 9}, "", 1},
        DecodeCase{"truncated", RiffPal,
                   Riff(DataChunk(0x0300, 4, Triples(4, 0)), 4 + 8 + 4 + 16 + 20),
                   "RIFF palette byte 40: the file ends before byte 60 that its header announces"},
        DecodeCase{"entries_past_the_chunk", RiffPal, Riff(DataChunk(0x0300, 4, Triples(3, 0))),
                   "RIFF palette byte 36: the data chunk ends after 3 of 4 colours"},
        DecodeCase{"chunk_past_the_end", RiffPal,
                   Riff(Text("data") + Little32(100) + Little16(0x0300) + Little16(0)),
                   "RIFF palette byte 12: the chunk runs past the end of the file at byte 24"},
        DecodeCase{"wrong_version", RiffPal, Riff(DataChunk(0x0100, 1, Triples(1, 0))),
                   "RIFF palette byte 20: version 0x0100, expected 0x0300"},
        DecodeCase{"too_many", RiffPal, Riff(DataChunk(0x0300, 257, Triples(257, 0))),
                   "RIFF palette byte 22: 257 colours, more than 256"},
        DecodeCase{"no_data_chunk", RiffPal, Riff(Text("offl") + Little32(2) + Bytes{1, 2}),
                   "RIFF palette byte 22: no data chunk before the end at byte 22"},
        DecodeCase{"not_a_palette", RiffPal, Text("RIFF") + Little32(4) + Text("WAVE"),
                   "RIFF palette byte 8: expected \"PAL \""},
        DecodeCase{"header_cut", RiffPal, Text("RIFF\x04"),
                   "RIFF palette byte 5: the file ends inside its header"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Act, DecodePalette,
    testing::Values(
        DecodeCase{"plain", Act, Triples(256), "", 256},
        DecodeCase{"with_count", Act, Triples(256) + Bytes{0, 16, 0xFF, 0xFF}, "", 16},
        DecodeCase{"count_too_high", Act, Triples(256) + Bytes{1, 1, 0xFF, 0xFF},
                   "Photoshop colour table byte 768: 257 colours, more than 256"},
        DecodeCase{"short", Act, Triples(255),
                   "Photoshop colour table: the file ends at byte 765; it must be 768 or 772 "
                   "bytes"},
        DecodeCase{"between", Act, Triples(256) + Bytes{0, 16},
                   "Photoshop colour table: the file goes on past byte 768; it must be 768 or "
                   "772 bytes"},
        DecodeCase{"long", Act, Triples(256) + Bytes{0, 16, 0xFF, 0xFF, 0},
                   "Photoshop colour table: the file goes on past byte 772; it must be 768 or "
                   "772 bytes"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    Rgb, DecodePalette,
    testing::Values(DecodeCase{"plain", Rgb, Triples(256), "", 256},
                    DecodeCase{"sixty_four_colours", Rgb, Triples(64), "", 64},
                    DecodeCase{"no_colours", Rgb, Bytes{}, "", 0},
                    DecodeCase{"cut_inside_a_colour", Rgb, Triples(255) + Bytes{1, 2},
                               "raw RGB palette: the file ends at byte 767, inside colour 256; it "
                               "must be whole colours of 3 bytes, at most 768 bytes"},
                    DecodeCase{"long", Rgb, Triples(256) + Bytes{1},
                               "raw RGB palette: the file goes on past byte 768; it must be whole "
                               "colours of 3 bytes, at most 768 bytes"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kestrova
