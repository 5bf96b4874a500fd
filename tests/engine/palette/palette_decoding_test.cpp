// Small hand-made files of each palette editor's format, sound and broken.
#include "image_files/bitmap_file.h"
#include "image_files/png_file.h"
#include "palette/palette_decoding.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdio>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kestrova {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Decoder = std::function<PaletteDecoding(std::span<const std::uint8_t>)>;

// Iterators in the braces choose the range constructor, so each character becomes one byte and no
// final NUL is added.
Bytes Text(const std::string& text) {
    return {text.begin(), text.end()};
}

// Takes the left side by value, so a chain of pieces passes its growing buffer along and named
// operands stay unchanged.
Bytes operator+(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Low byte first; the casts drop whatever lies above 16 bits, so 0x0300 becomes the bytes 00 03.
Bytes Little16(unsigned value) {
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8)};
}

Bytes Little32(unsigned value) {
    return Little16(value & 0xFFFF) + Little16(value >> 16);
}

// Colour i of the generated palettes: every component differs from its neighbours'.
ColorValue Generated(std::size_t i) {
    // The casts wrap: colour 1 is (1, 254, 7), and colour 37 has blue 259 - 256 = 3. Some cases
    // below spell out colours 0 to 2 as text and must change along with this formula. From index
    // 256 on the colours repeat, which is enough for files that hold too many.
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
    // Without a fourth byte this is the body of a Photoshop table or a raw RGB file; with one it
    // is the entry list of a RIFF palette, whose fourth byte holds flags.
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
    // The RIFF size counts what follows the size field: four bytes of "PAL " and the chunks. A
    // full palette has 4 + 8 + 4 + 1024 = 1040. Passing another size makes a file that claims to
    // be longer than it is.
    return Text("RIFF") + Little32(riffSize.value_or(4 + static_cast<unsigned>(chunks.size()))) +
           Text("PAL ") + chunks;
}

// The chunk's length follows from the entries passed, while the count is written as given, so a
// case can announce four colours and supply three.
Bytes DataChunk(unsigned version, unsigned count, const Bytes& entries) {
    return Text("data") + Little32(4 + static_cast<unsigned>(entries.size())) + Little16(version) +
           Little16(count) + entries;
}

Bytes Big16(unsigned value) {
    return {static_cast<std::uint8_t>(value >> 8), static_cast<std::uint8_t>(value)};
}

Bytes Big32(unsigned value) {
    return Big16(value >> 16) + Big16(value & 0xFFFF);
}

// Lines of the generated colours as text, e.g. "#%02X%02X%02X" for a hex palette.
std::string HexLines(std::size_t count, const char* format, std::size_t from = 0) {
    std::string text;
    // Starting at a later colour lets a case join lines of different formats and still run through
    // the generated colours in order.
    for (std::size_t i = from; i < from + count; ++i) {
        const ColorValue c = Generated(i);
        char line[32];
        std::snprintf(line, sizeof line, format, RedOf(c), GreenOf(c), BlueOf(c));
        text += line;
    }
    return text;
}

// An Adobe swatch file: "ASEF", version 1.0, the block count given or that of the blocks.
Bytes Ase(const std::vector<Bytes>& blocks, std::optional<unsigned> count = std::nullopt) {
    // The header takes 12 bytes, so the first block starts at byte 12. A count larger than the
    // number of blocks makes a file that ends too early.
    Bytes bytes = Text("ASEF") + Big16(1) + Big16(0) +
                  Big32(count.value_or(static_cast<unsigned>(blocks.size())));
    for (const Bytes& block : blocks)
        bytes = bytes + block;
    return bytes;
}

// Type and length take six bytes and the length covers the body alone, so the first block's body
// starts at byte 18. Many byte offsets in the expected messages build on this.
Bytes AseBlock(unsigned type, const Bytes& body) {
    return Big16(type) + Big32(static_cast<unsigned>(body.size())) + body;
}

// A UTF-16BE name with its length in units, the final NUL counted.
Bytes AseName(const std::u16string& name) {
    // The name "A" becomes 00 02 00 41 00 00, six bytes in all.
    Bytes bytes = Big16(static_cast<unsigned>(name.size() + 1));
    for (const char16_t unit : name)
        bytes = bytes + Big16(unit);
    return bytes + Big16(0);
}

Bytes AseColour(const std::u16string& name, const std::string& model,
                const std::vector<float>& values) {
    // The body is the name, a colour model of four characters padded with a space, the values as
    // big-endian floats and a closing 16-bit type. Cases that need a damaged swatch put the body
    // together by hand instead.
    Bytes body = AseName(name) + Text(model);
    for (const float value : values)
        body = body + Big32(std::bit_cast<std::uint32_t>(value));
    return AseBlock(0x0001, body + Big16(2));
}

// Swatches of the generated colours in RGB, Gray for any whose components agree.
std::vector<Bytes> AseSwatches(std::size_t count) {
    // Every swatch made here uses the RGB model, with components divided by 255, so the decoder
    // has to round back to the exact byte. The letters in the names repeat after 26 swatches. Each
    // block is 6 + 20 + 4 + 12 + 2 = 44 bytes long, which puts the end of a two-swatch file at 12
    // + 88 = 100.
    std::vector<Bytes> blocks;
    for (std::size_t i = 0; i < count; ++i) {
        const ColorValue c = Generated(i);
        blocks.push_back(AseColour(u"Swatch " + std::u16string(1, u'A' + i % 26), "RGB ",
                                   {RedOf(c) / 255.0f, GreenOf(c) / 255.0f, BlueOf(c) / 255.0f}));
    }
    return blocks;
}

// The generated colours as 6-bit values: each component's top six bits.
Bytes SixBitTriples(std::size_t count) {
    Bytes bytes;
    for (std::size_t i = 0; i < count; ++i) {
        const ColorValue c = Generated(i);
        bytes.insert(bytes.end(), {static_cast<std::uint8_t>(RedOf(c) >> 2),
                                   static_cast<std::uint8_t>(GreenOf(c) >> 2),
                                   static_cast<std::uint8_t>(BlueOf(c) >> 2)});
    }
    return bytes;
}

// What a 6-bit palette of the generated colours reads as: each value widened back to 8 bits.
ColorValue SixBitGenerated(std::size_t i) {
    // The two low bits lost in the file cannot come back, so expected colours take the same cut
    // before they are widened. The case vga6_extremes checks the widening against plain numbers
    // instead, with 32 reading as 130.
    const ColorValue c = Generated(i);
    return MakeColor(SixBitTo8(RedOf(c) >> 2), SixBitTo8(GreenOf(c) >> 2),
                     SixBitTo8(BlueOf(c) >> 2));
}

// A Build palette: the 6-bit colours, the shade count and its tables, the translucency table.
Bytes BuildPalette(const Bytes& colours, unsigned shades, std::size_t tableBytes) {
    // The shade count and the size of the tables are given separately so that they can disagree.
    // The count sits at byte 768, right after the colours, and the tables start at byte 770.
    return colours + Little16(shades) + Bytes(tableBytes, 0);
}

// Colour i of palette p of a PLAYPAL: the generated colours, told apart from palette to palette.
ColorValue PlaypalColour(std::size_t p, std::size_t i) {
    // Palette 0 has a mask of zero and so equals the generated colours, which lets its cases use
    // the default expectation. Colour 0 of palette 13 becomes (13, 255 ^ 26, 39) = (13, 229, 39).
    return Generated(i) ^ MakeColor(static_cast<std::uint8_t>(p), static_cast<std::uint8_t>(p * 2),
                                    static_cast<std::uint8_t>(p * 3));
}

Bytes Playpal(std::size_t palettes) {
    Bytes bytes;
    for (std::size_t p = 0; p < palettes; ++p) {
        for (std::size_t i = 0; i < 256; ++i) {
            const ColorValue c = PlaypalColour(p, i);
            bytes.insert(bytes.end(), {RedOf(c), GreenOf(c), BlueOf(c)});
        }
    }
    return bytes;
}

// A swatch image: across x down blocks of block x block pixels, in the generated colours in
// reading order; the pixel at (x, y), if given, is made another colour.
Bytes SwatchPng(std::size_t across, std::size_t down, std::size_t block,
                std::optional<std::pair<std::size_t, std::size_t>> odd = std::nullopt) {
    const std::size_t width = across * block;
    std::vector<ColorValue> pixels(width * down * block);
    // Integer division maps a pixel to its block and the block to its colour. With four blocks of
    // 8 pixels across, pixel (20, 13) lies in row 1, column 2, and gets colour 1 * 4 + 2 = 6.
    for (std::size_t y = 0; y < down * block; ++y) {
        for (std::size_t x = 0; x < width; ++x)
            pixels[y * width + x] = Generated(y / block * across + x / block);
    }
    // Flipping the lowest bit of each component is the smallest change that touches all three, so
    // the decoder has to compare colours exactly to notice it.
    if (odd)
        pixels[odd->second * width + odd->first] ^= 0x010101;
    return EncodeRgbPng(static_cast<int>(width), static_cast<int>(down * block), pixels);
}

Palette GeneratedPalette() {
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = Generated(i);
    return palette;
}

Bytes IndexedPng() {
    // All cells are 0, so the picture itself shows one colour only. Getting 256 colours back
    // proves that they were read from the palette and not gathered from the pixels.
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    return EncodeIndexedPng(cells, GeneratedPalette());
}

Bytes IndexedBitmap() {
    std::array<std::uint8_t, ShadingImage::PixelCount> cells{};
    // The cells are all 0 here too, so the colours can come only from the colour table.
    const IndexedBitmapBytes bitmap = EncodeIndexedBitmap(cells, GeneratedPalette());
    return {bitmap.begin(), bitmap.end()};
}

// A bitmap's headers with the given info header size, bit count and colours used, then a
// colour table of the generated colours (blue, green, red and a spare byte, or three bytes for
// the 12-byte header).
Bytes BitmapHeaders(unsigned infoSize, unsigned bits, unsigned used, std::size_t tableColours) {
    Bytes info = Little32(infoSize);
    if (infoSize == 12) {
        info = info + Little16(256) + Little16(64) + Little16(1) + Little16(bits);
    } else {
        // These fields make up 40 bytes. After the file header of 14 bytes, the bit count lies at
        // byte 14 + 14 = 28 and the number of colours used at 14 + 32 = 46, the offsets the
        // messages name.
        info = info + Little32(256) + Little32(64) + Little16(1) + Little16(bits) + Little32(0) +
               Little32(0) + Little32(0) + Little32(0) + Little32(used) + Little32(0);
        // Fills longer headers, such as the one of 124 bytes, with zeros; at 40 it changes
        // nothing.
        info.resize(infoSize, 0);
    }
    Bytes table;
    // The table's length does not depend on the colours used, so a header can promise more colours
    // than follow.
    for (std::size_t i = 0; i < tableColours; ++i) {
        const ColorValue c = Generated(i);
        table.insert(table.end(), {BlueOf(c), GreenOf(c), RedOf(c)});
        if (infoSize != 12)
            table.push_back(0);
    }
    // The same number serves as file size and as pixel offset, because no pixels follow: the
    // colour table has to be readable without them.
    const auto size = static_cast<unsigned>(14 + info.size() + table.size());
    return Text("BM") + Little32(size) + Little32(0) + Little32(size) + info + table;
}

// One file and what its decoder must make of it. The count and the expected colours matter only
// when the problem is empty, so cases that fail leave them at their defaults.
struct DecodeCase {
    std::string name;
    Decoder decode;
    Bytes bytes;
    std::string problem; // empty: decodes to the generated colours
    std::size_t count = 0;
    // Colour i as it should read, when not Generated(i).
    std::function<ColorValue(std::size_t)> expected = Generated;
};

// GoogleTest finds this by its argument type and shows the name where it would otherwise print the
// raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out) {
    *out << c.name;
}

class DecodePalette : public testing::TestWithParam<DecodeCase> {};

// The problem text is compared whole, so a case pins the wording and the position it names. Cases
// that expect a problem stop there, and what the decoder leaves in the count and colours is not
// checked for them.
TEST_P(DecodePalette, GivesTheColoursOrSaysWhereItIsWrong) {
    const DecodeCase& c = GetParam();
    const PaletteDecoding decoded = c.decode(c.bytes);
    EXPECT_EQ(decoded.problem, c.problem);
    if (!c.problem.empty())
        return;
    EXPECT_EQ(decoded.count, c.count);
    // Entries past the count stay zero here, and the whole palette is compared, so a decoder must
    // also leave its unused entries zero.
    Palette expected{};
    for (std::size_t i = 0; i < c.count; ++i)
        expected[i] = c.expected(i);
    EXPECT_EQ(decoded.colours, expected);
}

// Held as std::function so that the tables can use plain functions and the lambda from PlaypalAt
// alike.
const Decoder Gimp = DecodeGimpPalette;
const Decoder Jasc = DecodeJascPalette;
const Decoder RiffPal = DecodeRiffPalette;
const Decoder Act = DecodeActPalette;
const Decoder Rgb = DecodeRawRgbPalette;

const std::string GimpHeader = "GIMP Palette\nName: Test\nColumns: 16\n#\n";
const std::string JascHeader = "JASC-PAL\r\n0100\r\n";

// A byte order mark, trailing blanks, indentation, comments and a missing last line end are all
// accepted, and a file without colours is valid. A number out of range is reported by its value,
// even when it is negative or too large for an integer, in which case the message shortens it.
// Digits that run into a name count as a malformed line.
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

// The first chunk starts at byte 12. When it is the data chunk, its version is at byte 20, its
// count at 22 and its entries from 24 on, so three entries of four bytes end at byte 36. A chunk
// of odd length is followed by a padding byte, which the decoder has to skip to find the next one.
// In the truncated case the header promises 8 + 52 = 60 bytes and 40 are there.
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

// Only 768 and 772 bytes are accepted. In the longer form, the two bytes at 768 are the count,
// high byte first: 0, 16 means 16 and 1, 1 means 257. With a count of 16 the file still holds 256
// colours, and those past the count must come out as zero.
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

// Any whole number of colours up to 256 is accepted, even none. Colours are counted from 1 in the
// message: 767 bytes are 255 whole colours and two bytes of colour 256.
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

const Decoder HexPal = DecodeHexPalette;
const Decoder PaintNet = DecodePaintNetPalette;
const Decoder AsePal = DecodeAsePalette;
const Decoder Image = DecodeImagePalette;
const Decoder Build = DecodeBuildPalette;
const Decoder Vga6 = DecodeVga6Palette;

Decoder PlaypalAt(std::size_t index) {
    // Captures the index by value, because the lambda is called long after this function has
    // returned.
    return
        [index](std::span<const std::uint8_t> bytes) { return DecodePlaypalPalette(bytes, index); };
}

INSTANTIATE_TEST_SUITE_P(
    Hex, DecodePalette,
    testing::Values(DecodeCase{"full", HexPal, Text(HexLines(256, "%02x%02x%02x\n")), "", 256},
                    DecodeCase{"hashes_upper_case_blank_lines_crlf_no_last_line_end", HexPal,
                               Text("\r\n#" + HexLines(2, "%02X%02X%02X\r\n\r\n") + "  " +
                                    HexLines(1, "%02x%02X%02x", 2)),
                               "", 3},
                    DecodeCase{"too_many_says_how_many", HexPal,
                               Text(HexLines(300, "%02x%02x%02x\n")),
                               "hex palette: 300 colours, more than 256"},
                    DecodeCase{"short_line", HexPal,
                               Text(HexLines(2, "%02x%02x%02x\n") + "\nabcde\n"),
                               "hex palette line 4: expected RRGGBB, six hexadecimal digits"},
                    DecodeCase{"not_hex", HexPal, Text("00ff00\n00fg00\n"),
                               "hex palette line 2: expected RRGGBB, six hexadecimal digits"},
                    DecodeCase{"alpha_too", HexPal, Text("ff00ff00\n"),
                               "hex palette line 1: expected RRGGBB, six hexadecimal digits"}),
    [](const auto& info) { return info.param.name; });

INSTANTIATE_TEST_SUITE_P(
    PaintNet, DecodePalette,
    testing::Values(
        DecodeCase{"ninety_six_with_header", PaintNet,
                   Text("; paint.net Palette File\r\n; Lines that start with a semicolon are "
                        "comments\r\n" +
                        HexLines(96, "FF%02X%02X%02X\r\n")),
                   "", 96},
        DecodeCase{"alpha_dropped", PaintNet, Text(HexLines(3, "80%02x%02x%02x\n")), "", 3},
        DecodeCase{"too_many_says_how_many", PaintNet, Text(HexLines(257, "FF%02X%02X%02X\n")),
                   "Paint.NET palette: 257 colours, more than 256"},
        DecodeCase{"rrggbb_line", PaintNet, Text("; x\nFF102030\n102030\n"),
                   "Paint.NET palette line 3: expected AARRGGBB, eight hexadecimal digits"}),
    [](const auto& info) { return info.param.name; });

// An alpha of FE is enough to set the flag, and one such colour among opaque ones will do.
TEST(DecodePaintNet, SaysWhenAnAlphaWasNotOpaque) {
    EXPECT_FALSE(DecodePaintNetPalette(Text("FF000000\nFFFFFFFF\n")).alphaIgnored);
    EXPECT_TRUE(DecodePaintNetPalette(Text("FF000000\nFEFFFFFF\n")).alphaIgnored);
}

// LAB rows: D50 CIELAB of sRGB colours (lightness / 100, as swatch files keep it), worked out
// the other way, from sRGB through the forward matrices.
INSTANTIATE_TEST_SUITE_P(
    Ase, DecodePalette,
    testing::Values(
        DecodeCase{"full_in_groups", AsePal, Ase([] {
                       // The group blocks split the swatches into 99 and 157. With them the file
                       // has 260 blocks for 256 colours, so the limit must apply to colours and
                       // not to blocks, and the groups must not disturb the order.
                       std::vector<Bytes> blocks = AseSwatches(256);
                       blocks.insert(blocks.begin(), AseBlock(0xC001, AseName(u"Group")));
                       blocks.insert(blocks.begin() + 100, AseBlock(0xC002, {}));
                       blocks.insert(blocks.begin() + 101, AseBlock(0xC001, AseName(u"Two")));
                       blocks.push_back(AseBlock(0xC002, {}));
                       return blocks;
                   }()),
                   "", 256},
        DecodeCase{"gray_and_lab", AsePal,
                   Ase({AseColour(u"white", "LAB ", {1.0f, 0.0f, 0.0f}),
                        AseColour(u"grey", "Gray", {0.5f}),
                        AseColour(u"red", "LAB ", {0.5429174f, 80.812432f, 69.885074f}),
                        AseColour(u"sky", "LAB ", {0.5918915f, -16.953741f, -35.275964f}),
                        AseColour(u"black", "LAB ", {0.0f, 0.0f, 0.0f})}),
                   "", 5,
                   [](std::size_t i) {
                       // Same order as the swatches above. Gray 0.5 is 127.5 of 255 and has to
                       // round up to 128; the LAB values must land exactly on these colours, with
                       // no tolerance.
                       const ColorValue colours[] = {White, MakeColor(128, 128, 128),
                                                     MakeColor(255, 0, 0), MakeColor(51, 153, 204),
                                                     MakeColor(0, 0, 0)};
                       return colours[i];
                   }},
        DecodeCase{"too_many_says_how_many", AsePal, Ase(AseSwatches(300)),
                   "Adobe swatch file: 300 colours, more than 256"},
        DecodeCase{
            "cmyk_names_the_swatch", AsePal,
            Ase({AseSwatches(1)[0], AseColour(u"Cyan \u00e9", "CMYK", {1.0f, 0.0f, 0.0f, 0.0f})}),
            "Adobe swatch file byte 78: swatch \"Cyan \u00e9\" is CMYK, which has no "
            "single RGB value; convert it to RGB in the program that made the file"},
        DecodeCase{"value_outside", AsePal, Ase({AseColour(u"A", "RGB ", {0.0f, 1.5f, 0.0f})}),
                   "Adobe swatch file byte 32: swatch \"A\" has the value 1.5, outside 0..1"},
        DecodeCase{"fewer_blocks_than_counted", AsePal, Ase(AseSwatches(2), 3),
                   "Adobe swatch file byte 100: the file ends after 2 of 3 blocks"},
        DecodeCase{"block_past_the_end", AsePal,
                   Ase({Big16(1) + Big32(40) + AseName(u"A") + Text("RGB ")}),
                   "Adobe swatch file byte 14: the block of 40 bytes runs past the end of the "
                   "file at byte 28"},
        DecodeCase{"name_past_its_block", AsePal,
                   Ase({AseBlock(0x0001, Big16(30) + Text("RGB ") + Bytes(14, 0))}),
                   "Adobe swatch file byte 18: the name of 30 characters runs past the end of "
                   "its block"},
        DecodeCase{"values_past_their_block", AsePal,
                   Ase({AseBlock(0x0001, AseName(u"A") + Text("RGB ") + Bytes(8, 0))}),
                   "Adobe swatch file byte 28: swatch \"A\" ends before its values and type"},
        DecodeCase{"wrong_version", AsePal, Text("ASEF") + Big16(2) + Big16(0) + Big32(0),
                   "Adobe swatch file byte 4: version 2.0, expected 1.0"},
        DecodeCase{"not_ase", AsePal, Text("ASEX") + Big16(1) + Big16(0) + Big32(0),
                   "Adobe swatch file byte 0: expected \"ASEF\""}),
    [](const auto& info) { return info.param.name; });

// A grid is read in reading order, one colour a block, and its block size is found from the
// pixels. When a block is not uniform, the message gives its corner and the first differing pixel:
// (20, 13) lies in the block at (16, 8). For 8-bit bitmaps, 0 colours used stands for all 256. A
// table of 255 entries ends at byte 14 + 40 + 255 * 4 = 1074, one entry short.
INSTANTIATE_TEST_SUITE_P(
    Image, DecodePalette,
    testing::Values(
        DecodeCase{"indexed_png", Image, IndexedPng(), "", 256},
        DecodeCase{"swatches_1x_one_row", Image, SwatchPng(32, 1, 1), "", 32},
        DecodeCase{"swatches_8x_grid", Image, SwatchPng(16, 16, 8), "", 256},
        DecodeCase{"swatches_32x_grid", Image, SwatchPng(5, 3, 32), "", 15},
        // A block of 128 pixels is read as blocks of 64: the same colours twice over.
        DecodeCase{"one_colour_of_128", Image, SwatchPng(1, 1, 128), "", 4,
                   [](std::size_t) { return Generated(0); }},
        DecodeCase{"not_a_grid", Image, SwatchPng(4, 4, 8, std::pair{20, 13}),
                   "palette image: not a grid of swatches; the block of 8 x 8 pixels at x 16, "
                   "y 8 is not one colour (pixel x 20, y 13 differs)"},
        DecodeCase{"too_many_says_how_many", Image, SwatchPng(20, 15, 2),
                   "palette image: 300 colours, a grid of 20 x 15 blocks of 2 x 2 pixels, more "
                   "than 256"},
        DecodeCase{"indexed_bitmap", Image, IndexedBitmap(), "", 256},
        DecodeCase{"bitmap_colours_used", Image, BitmapHeaders(40, 8, 16, 16), "", 16},
        DecodeCase{"bitmap_v5_header", Image, BitmapHeaders(124, 8, 0, 256), "", 256},
        DecodeCase{"bitmap_core_header", Image, BitmapHeaders(12, 8, 0, 256), "", 256},
        DecodeCase{"bitmap_24_bit", Image, BitmapHeaders(40, 24, 0, 0),
                   "palette image byte 28: a bitmap of 24 bits a pixel; only an 8-bit bitmap's "
                   "colour table is read"},
        DecodeCase{"bitmap_too_many_colours", Image, BitmapHeaders(40, 8, 300, 0),
                   "palette image byte 46: 300 colours, more than 256"},
        DecodeCase{"bitmap_table_cut", Image, BitmapHeaders(40, 8, 0, 255),
                   "palette image byte 1074: the bitmap ends inside its colour table of 256 "
                   "colours"},
        DecodeCase{"bitmap_header_cut", Image, Text("BM") + Bytes(12, 0) + Little32(40),
                   "palette image byte 18: the bitmap ends inside its header"},
        DecodeCase{"neither", Image, Text("GIF89a"),
                   "palette image byte 0: expected a PNG or a BMP image"}),
    [](const auto& info) { return info.param.name; });

TEST(DecodeImage, CutPngIsRefusedWithTheDecodersWords) {
    Bytes png = SwatchPng(4, 4, 8);
    // Forty bytes keep the signature and the whole header chunk, 33 bytes together, and cut the
    // file inside the next chunk. It is thus still recognised as a PNG, and the failure comes from
    // the decoder.
    png.resize(40);
    const PaletteDecoding decoded = DecodeImagePalette(png);
    EXPECT_EQ(decoded.count, 0u);
#ifdef _WIN32
    // The Windows Imaging Component's words differ from system to system.
    EXPECT_TRUE(decoded.problem.starts_with("palette image: the PNG cannot be read: "))
        << decoded.problem;
#else
    EXPECT_EQ(decoded.problem, "palette image: the PNG cannot be read: read beyond end of data");
#endif
}

// Palettes are counted from 0, so 14 is one past the last of fourteen. The size of the whole file
// is checked even if the palette asked for is complete: 2 * 768 + 3 = 1539 bytes end inside
// palette 2. Unlike a raw RGB palette, an empty file is refused.
INSTANTIATE_TEST_SUITE_P(
    Playpal, DecodePalette,
    testing::Values(
        DecodeCase{"first_of_fourteen", PlaypalAt(0), Playpal(14), "", 256},
        DecodeCase{"last_of_fourteen", PlaypalAt(13), Playpal(14), "", 256,
                   [](std::size_t i) { return PlaypalColour(13, i); }},
        DecodeCase{"past_the_last", PlaypalAt(14), Playpal(14),
                   "PLAYPAL lump: palette 14 asked for, but it holds 14 palettes (0 to 13)"},
        DecodeCase{"cut_inside_a_palette", PlaypalAt(0), Playpal(2) + Bytes{1, 2, 3},
                   "PLAYPAL lump: the file ends at byte 1539, inside palette 2; it must be "
                   "whole palettes of 768 bytes"},
        DecodeCase{"empty", PlaypalAt(0), Bytes{},
                   "PLAYPAL lump: the file ends at byte 0; it must be whole palettes of 768 "
                   "bytes"}),
    [](const auto& info) { return info.param.name; });

// A Build file needs 770 bytes, 256 for each shade table and 65536 for the translucency table:
// with 32 shades 770 + 8192 + 65536 = 74498. One byte less is refused, while extra bytes are
// ignored. The plain 6-bit format has no tables and takes whole colours up to 768 bytes.
INSTANTIATE_TEST_SUITE_P(
    SixBit, DecodePalette,
    testing::Values(
        DecodeCase{"build_duke3d_size", Build,
                   BuildPalette(SixBitTriples(256), 32, 32 * 256 + 65536), "", 256,
                   SixBitGenerated},
        DecodeCase{"build_with_a_port_s_tables_after", Build,
                   BuildPalette(SixBitTriples(256), 2, 2 * 256 + 65536 + 1000), "", 256,
                   SixBitGenerated},
        DecodeCase{"build_tables_cut", Build,
                   BuildPalette(SixBitTriples(256), 32, 32 * 256 + 65535),
                   "Build palette byte 768: 32 shade tables and the translucency table end at "
                   "byte 74498, past the end of the file at byte 74497"},
        DecodeCase{"build_value_above_63", Build,
                   [] {
                       Bytes colours = SixBitTriples(256);
                       // The smallest value that no longer fits six bits, placed in the red of
                       // colour 10; the tables are complete, so nothing else can be reported.
                       colours[30] = 64;
                       return BuildPalette(colours, 1, 256 + 65536);
                   }(),
                   "Build palette byte 30: value 64 is more than 63"},
        DecodeCase{"build_only_colours", Build, SixBitTriples(256),
                   "Build palette: the file ends at byte 768, before its colours and shade "
                   "count (770 bytes)"},
        DecodeCase{"vga6_full", Vga6, SixBitTriples(256), "", 256, SixBitGenerated},
        DecodeCase{"vga6_sixteen", Vga6, SixBitTriples(16), "", 16, SixBitGenerated},
        DecodeCase{"vga6_extremes", Vga6, Bytes{0, 63, 32}, "", 1,
                   [](std::size_t) { return MakeColor(0, 255, 130); }},
        DecodeCase{"vga6_value_above_63", Vga6, SixBitTriples(4) + Bytes{0, 0, 255},
                   "6-bit VGA palette byte 14: value 255 is more than 63"},
        DecodeCase{"vga6_cut", Vga6, SixBitTriples(4) + Bytes{1},
                   "6-bit VGA palette: the file ends at byte 13, inside colour 5; it must be "
                   "whole colours of 3 bytes, at most 768 bytes"},
        DecodeCase{"vga6_long", Vga6, SixBitTriples(256) + Bytes{0, 0, 0},
                   "6-bit VGA palette: the file goes on past byte 768; it must be whole "
                   "colours of 3 bytes, at most 768 bytes"}),
    [](const auto& info) { return info.param.name; });

} // namespace
} // namespace kestrova
