/*
 * Feeds bytes to each palette reader and compares its answer with rules worked out here by other
 * means. Apart from the WAD check, whose reader takes a file that can seek, each check goes
 * through CheckCommon for what the formats share. Formats with a structure of their own are then
 * written out again and decoded once more through CheckRewritten, while those with colours at
 * fixed places are compared with the input bytes. A broken rule surfaces as a CheckFailure, so a
 * check that returns has found none.
 */
#include "fuzz_checks.h"
#include "image_files/png_file.h"
#include "palette/palette_decoding.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

namespace kestrova::fuzz {

namespace {

void Require(bool condition, const char* what) {
    if (!condition)
        throw CheckFailure(what);
}

using Decoder = PaletteDecoding (*)(std::span<const std::uint8_t>);

// The number after `word ` in the problem, e.g. 7 in "GIMP palette line 7: ...".
std::optional<std::uint64_t> NumberAfter(std::string_view problem, std::string_view word) {
    const std::size_t at = problem.find(word);
    if (at == std::string_view::npos)
        return std::nullopt;
    // The digits must follow at once: std::from_chars skips no spaces, so callers put the spaces
    // into the word, as in " line ". Only the first occurrence of the word is tried.
    const char* begin = problem.data() + at + word.size();
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, problem.data() + problem.size(), value);
    if (error != std::errc{} || stop == begin)
        return std::nullopt;
    return value;
}

// Starts at 1, since what follows the last newline is a line too, even when empty: "a\nb\n" has 3.
std::size_t LineCount(std::span<const std::uint8_t> bytes) {
    std::size_t lines = 1;
    for (const std::uint8_t byte : bytes)
        lines += byte == '\n';
    return lines;
}

// How a reader's problems say where the file is wrong.
enum class Place { Line, Byte, Anywhere };

// A refusal for too many colours says how many: more than 256.
bool SaysTooMany(std::string_view problem, std::string_view title) {
    // The count stands right after the title, so the prefix doubles as the word for NumberAfter: a
    // problem that begins "hex palette: 300" gives 300.
    const std::string prefix = std::string(title) + ": ";
    if (!problem.starts_with(prefix) || !problem.ends_with("more than 256"))
        return false;
    const std::optional<std::uint64_t> count = NumberAfter(problem, prefix);
    // A message with this ending but no count fails here, instead of going on to be judged by the
    // place it names.
    Require(count && *count > 256, "too many colours, but not more than 256 of them");
    return true;
}

// What every reader promises: the same answer twice; a problem that starts with the format and
// names a place inside the file (or just past its end); on success at most 256 colours, the rest
// black, every fourth byte 0.
PaletteDecoding CheckCommon(Decoder decode, std::string_view title,
                            std::span<const std::uint8_t> bytes, Place place) {
    const PaletteDecoding decoded = decode(bytes);
    const PaletteDecoding again = decode(bytes);
    Require(decoded.problem == again.problem && decoded.colours == again.colours &&
                decoded.count == again.count,
            "two readings of the same bytes differ");
    if (!decoded.Ok()) {
        Require(decoded.problem.starts_with(title), "problem does not name the format");
        // Too many colours is a fault of the file as a whole, so no place is asked for.
        if (place == Place::Anywhere || SaysTooMany(decoded.problem, title))
            return decoded;
        if (place == Place::Line) {
            const std::optional<std::uint64_t> line = NumberAfter(decoded.problem, " line ");
            // One line more than the file has is allowed, for a problem found where a further line
            // was due.
            Require(line && *line >= 1 && *line <= LineCount(bytes) + 1,
                    "problem names no line of the file");
        } else if (const auto at = NumberAfter(decoded.problem, " byte ")) {
            // The size itself is allowed, being the offset just past the last byte.
            Require(*at <= bytes.size(), "problem names a byte past the end of the file");
        } else {
            Require(decoded.problem.find("the file ") != std::string::npos,
                    "problem names no byte and no end of the file");
        }
        return decoded;
    }
    Require(decoded.count <= PaletteEntryCount, "more than 256 colours");
    // Runs over all 256 entries and not just the count, so that leftovers behind the last colour
    // are caught.
    for (std::size_t i = 0; i < PaletteEntryCount; ++i) {
        Require((decoded.colours[i] >> 24) == 0, "a colour with a fourth byte");
        if (i >= decoded.count)
            Require(decoded.colours[i] == 0, "a colour past the count is not black");
    }
    return decoded;
}

std::string RgbText(ColorValue colour) {
    return std::to_string(RedOf(colour)) + " " + std::to_string(GreenOf(colour)) + " " +
           std::to_string(BlueOf(colour));
}

// The string's closing NUL is not copied; a format that needs one has to have it appended.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A sound reading, written again the plain way, reads back the same.
void CheckRewritten(Decoder decode, const PaletteDecoding& decoded,
                    const std::vector<std::uint8_t>& rewritten) {
    // The second reading is held against the first, so decoded must be a success; the callers
    // return beforehand when it is not.
    const PaletteDecoding again = decode(rewritten);
    Require(again.Ok(), "the palette written again is refused");
    Require(again.count == decoded.count && again.colours == decoded.colours,
            "the palette written again reads differently");
}

// Lowest byte first, and bytes above size are dropped: 0x0300 in 2 bytes becomes 00 03.
void AppendLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int b = 0; b < size; ++b)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
}

// Bytes served from memory as a file, for the WAD reader, which seeks.
class MemoryFile final : public InputFile {
  public:
    // Only borrows the bytes, which must outlive the file.
    explicit MemoryFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}
    std::optional<std::uint64_t> SeekToEnd() override {
        at_ = bytes_.size();
        return bytes_.size();
    }
    bool SeekToStart() override { return SeekTo(0); }
    // Seeking to the very end is allowed; going past it is refused and leaves the position alone.
    // That keeps at_ at or below the size, without which the subtraction in Read would wrap.
    bool SeekTo(std::uint64_t offset) override {
        if (offset > bytes_.size())
            return false;
        at_ = static_cast<std::size_t>(offset);
        return true;
    }
    // A read that reaches the end is cut short, and one that starts there gives 0.
    std::size_t Read(std::span<std::uint8_t> buffer) override {
        const std::size_t count = std::min(buffer.size(), bytes_.size() - at_);
        std::copy_n(bytes_.begin() + static_cast<std::ptrdiff_t>(at_), count, buffer.begin());
        at_ += count;
        return count;
    }

  private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

// Little-endian, built from the highest byte down, each round moving the earlier ones up by eight
// bits. Bytes at to at + 3 must exist.
std::uint32_t PlainLittle32(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int b = 3; b >= 0; --b)
        value = value << 8 | bytes[at + static_cast<std::size_t>(b)];
    return value;
}

// The colours of a palette of 256 whose bytes are R, G, B from at, as a palette.
Palette RgbAt(std::span<const std::uint8_t> bytes, std::size_t at) {
    // Reads 768 bytes without a check of its own; the callers have made sure of the length.
    Palette palette{};
    for (std::size_t i = 0; i < PaletteEntryCount; ++i)
        palette[i] = MakeColor(bytes[at + 3 * i], bytes[at + 3 * i + 1], bytes[at + 3 * i + 2]);
    return palette;
}

// Two digits even for small values, so 7 becomes 07 and a colour has six digits.
std::string HexByte(std::uint8_t value) {
    char text[4];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// What a 6-bit reader must give: nothing when any value is above 63, else each value widened.
void CheckSixBit(const PaletteDecoding& decoded, std::span<const std::uint8_t> colours,
                 bool sound) {
    // Every byte of colours is tested, so the caller passes the colour bytes alone, without tables
    // that may follow them. Whether the file's size is right is the caller's verdict, in sound.
    const bool sixBit = std::ranges::all_of(colours, [](std::uint8_t v) { return v <= 63; });
    Require(decoded.Ok() == (sound && sixBit), "refused a sound 6-bit palette, or took another");
    if (!decoded.Ok())
        return;
    Require(decoded.count == colours.size() / 3, "the count is not the file's colours");
    for (std::size_t i = 0; i < decoded.count; ++i) {
        const std::uint8_t r = colours[3 * i], g = colours[3 * i + 1], b = colours[3 * i + 2];
        // The top two of the six bits are repeated at the bottom, so that the range is filled: 63
        // becomes 252 | 3 = 255, 32 becomes 128 | 2 = 130 and 0 stays 0.
        Require(decoded.colours[i] == MakeColor(static_cast<std::uint8_t>(r << 2 | r >> 4),
                                                static_cast<std::uint8_t>(g << 2 | g >> 4),
                                                static_cast<std::uint8_t>(b << 2 | b >> 4)),
                "a 6-bit value is not widened to 0..255");
    }
}

} // namespace

void CheckGimpPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeGimpPalette, "GIMP palette", bytes, Place::Line);
    if (!decoded.Ok())
        return;
    // Only the header's first line is written, without the optional name and columns, so the
    // reader has to do without them.
    std::string text = "GIMP Palette\n";
    for (std::size_t i = 0; i < decoded.count; ++i)
        text += RgbText(decoded.colours[i]) + "\tUntitled\n";
    CheckRewritten(DecodeGimpPalette, decoded, Bytes(text));
}

void CheckJascPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeJascPalette, "JASC palette", bytes, Place::Line);
    if (!decoded.Ok())
        return;
    // The third line states how many colours follow, so it has to agree with the loop below.
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(decoded.count) + "\r\n";
    for (std::size_t i = 0; i < decoded.count; ++i)
        text += RgbText(decoded.colours[i]) + "\r\n";
    CheckRewritten(DecodeJascPalette, decoded, Bytes(text));
}

void CheckRiffPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeRiffPalette, "RIFF palette", bytes, Place::Byte);
    if (!decoded.Ok())
        return;
    // The chunk's data is a 2-byte version, a 2-byte count and 4 bytes a colour: 2 colours make
    // 12. The outer size covers what comes after it, the form type (4), the chunk's header (8) and
    // the data, so 24 in that case.
    const auto dataSize = static_cast<std::uint32_t>(4 + 4 * decoded.count);
    std::vector<std::uint8_t> riff = Bytes("RIFF");
    AppendLittle(riff, 4 + 8 + dataSize, 4);
    const std::vector<std::uint8_t> marks = Bytes("PAL data");
    riff.insert(riff.end(), marks.begin(), marks.end());
    AppendLittle(riff, dataSize, 4);
    AppendLittle(riff, 0x0300, 2);
    AppendLittle(riff, static_cast<std::uint32_t>(decoded.count), 2);
    // The fourth byte of each entry holds flags in this format; it goes out as 0 because
    // CheckCommon has required that of every colour.
    for (std::size_t i = 0; i < decoded.count; ++i)
        AppendLittle(riff, decoded.colours[i], 4);
    CheckRewritten(DecodeRiffPalette, decoded, riff);
}

void CheckActPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeActPalette, "Photoshop colour table", bytes, Place::Byte);
    // The longer form has a count in its last four bytes, highest byte first: 01 00 is 256 and
    // sound, 01 01 is 257 and is not. The shorter form has no count and holds 256 colours.
    const std::size_t count = size == 772 ? std::size_t{data[768]} << 8 | data[769] : 256;
    const bool sound = (size == 768 || size == 772) && count <= 256;
    Require(decoded.Ok() == sound, "refused a sound colour table, or took a broken one");
    // Testing sound in the condition keeps the loop inside the data: for a file of another size
    // count is 256 however few bytes there are, and a stated count can reach 65535.
    for (std::size_t i = 0; sound && i < count; ++i)
        Require(decoded.colours[i] == MakeColor(data[3 * i], data[3 * i + 1], data[3 * i + 2]),
                "a colour differs from its bytes");
}

void CheckRawRgbPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeRawRgbPalette, "raw RGB palette", bytes, Place::Byte);
    // A size of 0 meets both conditions, so an empty file must be taken as a palette of no
    // colours.
    Require(decoded.Ok() == (size <= 768 && size % 3 == 0),
            "refused whole colours up to 768 bytes, or took another size");
    Require(!decoded.Ok() || decoded.count == size / 3, "the count is not the file's colours");
    for (std::size_t i = 0; decoded.Ok() && i < decoded.count; ++i)
        Require(decoded.colours[i] == MakeColor(data[3 * i], data[3 * i + 1], data[3 * i + 2]),
                "a colour differs from its bytes");
}

void CheckHexPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeHexPalette, "hex palette", bytes, Place::Line);
    if (!decoded.Ok())
        return;
    // The channels are taken out one by one, so the RRGGBB order does not depend on how a
    // ColorValue packs them.
    std::string text;
    for (std::size_t i = 0; i < decoded.count; ++i)
        text += HexByte(RedOf(decoded.colours[i])) + HexByte(GreenOf(decoded.colours[i])) +
                HexByte(BlueOf(decoded.colours[i])) + "\n";
    CheckRewritten(DecodeHexPalette, decoded, Bytes(text));
}

void CheckPaintNetPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodePaintNetPalette, "Paint.NET palette", bytes, Place::Line);
    if (!decoded.Ok())
        return;
    // A line that starts with a semicolon is a comment in this format. Colours are AARRGGBB, so
    // the FF in front makes each one opaque.
    std::string text = "; paint.net Palette File\r\n";
    for (std::size_t i = 0; i < decoded.count; ++i)
        text += "FF" + HexByte(RedOf(decoded.colours[i])) + HexByte(GreenOf(decoded.colours[i])) +
                HexByte(BlueOf(decoded.colours[i])) + "\r\n";
    CheckRewritten(DecodePaintNetPalette, decoded, Bytes(text));
    // Decoded once more because CheckRewritten keeps its reading to itself and compares only
    // colours and count. The flag may have been set for the input, but the rewritten text has
    // nothing except full alpha.
    Require(!DecodePaintNetPalette(Bytes(text)).alphaIgnored, "opaque colours said not to be");
}

void CheckAsePalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeAsePalette, "Adobe swatch file", bytes, Place::Byte);
    if (!decoded.Ok())
        return;
    std::vector<std::uint8_t> ase = Bytes("ASEF");
    // This format stores numbers highest byte first, the opposite of AppendLittle.
    const auto big = [&ase](std::uint32_t value, int size) {
        for (int b = size - 1; b >= 0; --b)
            ase.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
    };
    big(0x00010000, 4);
    // The header counts blocks; as no groups are written, that is the number of colours.
    big(static_cast<std::uint32_t>(decoded.count), 4);
    for (std::size_t i = 0; i < decoded.count; ++i) {
        big(0x0001, 2);
        // The length of the block from here on: the name's length (2), its one character (2), the
        // model (4), three floats (12) and the colour type (2), 22 in all.
        big(2 + 2 + 4 + 12 + 2, 4);
        big(1, 2); // the name: its final NUL alone
        big(0, 2);
        const std::vector<std::uint8_t> model = Bytes("RGB ");
        ase.insert(ase.end(), model.begin(), model.end());
        // Channels are floats from 0 to 1, written as their bit pattern. The division has to
        // survive the reader's way back: 128 goes out as about 0.50196 and must come back as 128.
        for (const std::uint8_t value :
             {RedOf(decoded.colours[i]), GreenOf(decoded.colours[i]), BlueOf(decoded.colours[i])})
            big(std::bit_cast<std::uint32_t>(static_cast<float>(value) / 255.0f), 4);
        big(2, 2);
    }
    CheckRewritten(DecodeAsePalette, decoded, ase);
}

void CheckBuildPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeBuildPalette, "Build palette", bytes, Place::Byte);
    // After the 768 colour bytes come a little-endian shade count, 256 bytes a shade and a
    // translucency table of 65536. With 32 shades that is 770 + 8192 + 65536 = 74498 bytes, and a
    // longer file is accepted too. The size is held against 770 first, because the count itself
    // lies at 768.
    const bool tables =
        size >= 770 &&
        size >= 770 + (std::size_t{data[768]} | std::size_t{data[769]} << 8) * 256 + 65536;
    // A span's first() must not be asked for more bytes than there are; for such a short file
    // tables is false already, so a refusal is expected whatever the colours are.
    CheckSixBit(decoded, bytes.first(std::min<std::size_t>(size, 768)), tables);
}

void CheckVga6Palette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeVga6Palette, "6-bit VGA palette", bytes, Place::Byte);
    // Nothing follows the colours in this format, so the whole input is tested as colour values.
    CheckSixBit(decoded, bytes, size <= 768 && size % 3 == 0);
}

void CheckImagePalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeImagePalette, "palette image", bytes, Place::Anywhere);
    // A PNG cannot be 0 pixels wide, so a palette without colours cannot be written again.
    if (!decoded.Ok() || decoded.count == 0)
        return;
    const std::vector<ColorValue> row(decoded.colours.begin(),
                                      decoded.colours.begin() +
                                          static_cast<std::ptrdiff_t>(decoded.count));
    CheckRewritten(DecodeImagePalette, decoded,
                   EncodeRgbPng(static_cast<int>(decoded.count), 1, row));
}

void CheckPlaypalPalette(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return;
    const std::size_t index = data[0] % 16;
    const std::span<const std::uint8_t> lump(data + 1, size - 1);
    // A lambda that captures cannot become the plain function pointer that Decoder is, so the
    // palette's number travels inside the bytes: it is taken from byte 0 and the rest is decoded.
    // Both need at least one byte, hence the return above.
    const Decoder decode = [](std::span<const std::uint8_t> bytes) {
        return DecodePlaypalPalette(bytes.subspan(1), bytes[0] % 16);
    };
    const PaletteDecoding decoded =
        CheckCommon(decode, "PLAYPAL lump", std::span(data, size), Place::Anywhere);
    // A lump of 1536 bytes holds two palettes: index 1 starts at byte 768, and index 2 must be
    // refused with noSuchPalette set. A lump that is not whole is refused without that flag.
    const std::size_t palettes = lump.size() / 768;
    const bool whole = !lump.empty() && lump.size() % 768 == 0;
    Require(decoded.Ok() == (whole && index < palettes), "refused a sound lump, or took another");
    Require(decoded.noSuchPalette == (whole && index >= palettes),
            "a palette past the last is not refused as such");
    if (decoded.Ok())
        Require(decoded.colours == RgbAt(lump, index * 768) && decoded.count == 256,
                "the palette is not the lump's bytes at its index");
}

void CheckWadPalette(const std::uint8_t* data, std::size_t size) {
    if (size == 0)
        return;
    const std::size_t index = data[0] % 16;
    const std::span<const std::uint8_t> wad(data + 1, size - 1);
    MemoryFile file(wad);
    const PaletteDecoding decoded = ReadWadPalette(file, wad.size(), index);
    // The second reading gets a file of its own, since the first one is left wherever the reader
    // stopped.
    MemoryFile again(wad);
    const PaletteDecoding second = ReadWadPalette(again, wad.size(), index);
    Require(decoded.problem == second.problem && decoded.colours == second.colours,
            "two readings of the same bytes differ");
    Require(!decoded.readFailed, "a file in memory failed to read");

    // The plain way: the header, then the directory searched from its end.
    std::optional<Palette> expected;
    // Set only when the last PLAYPAL is sound but holds too few palettes, which sets that refusal
    // apart from one for a broken file.
    bool past = false;
    if (wad.size() >= 12 &&
        (Bytes("IWAD") == std::vector<std::uint8_t>(wad.begin(), wad.begin() + 4) ||
         Bytes("PWAD") == std::vector<std::uint8_t>(wad.begin(), wad.begin() + 4))) {
        // Read as signed numbers, so values from 0x80000000 up turn negative and are refused
        // below. The sum there is done in 64 bits, as 16 times a large lump count would overflow
        // 32.
        const auto lumps = static_cast<std::int32_t>(PlainLittle32(wad, 4));
        const auto directory = static_cast<std::int32_t>(PlainLittle32(wad, 8));
        if (lumps >= 0 && directory >= 0 &&
            std::uint64_t(directory) + std::uint64_t(lumps) * 16 <= wad.size()) {
            for (std::int64_t k = lumps - 1; k >= 0; --k) {
                const std::size_t entry = static_cast<std::size_t>(directory + 16 * k);
                // A name of eight characters has no NUL behind it, so all eight are taken first
                // and then cut at a NUL if there is one.
                std::string name(reinterpret_cast<const char*>(&wad[entry + 8]), 8);
                name = name.substr(0, name.find('\0'));
                std::ranges::transform(name, name.begin(), [](char c) {
                    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
                });
                if (name != "PLAYPAL")
                    continue;
                const auto offset = static_cast<std::int32_t>(PlainLittle32(wad, entry));
                const auto length = static_cast<std::int32_t>(PlainLittle32(wad, entry + 4));
                // The length is tested against 0 as well, because 0 % 768 is 0 and an empty lump
                // would pass as whole.
                if (offset >= 0 && length > 0 && length % 768 == 0 &&
                    std::uint64_t(offset) + std::uint64_t(length) <= wad.size()) {
                    past = index >= static_cast<std::size_t>(length / 768);
                    if (!past)
                        expected = RgbAt(wad, static_cast<std::size_t>(offset) + index * 768);
                }
                // Leaves the loop whether or not the lump was sound: a broken last PLAYPAL means a
                // refusal, even when an earlier one would do.
                break;
            }
        }
    }
    Require(decoded.Ok() == expected.has_value(), "refused a sound WAD, or took another");
    Require(decoded.noSuchPalette == past, "a palette past the last is not refused as such");
    if (expected)
        Require(decoded.colours == *expected && decoded.count == 256,
                "the palette is not the last PLAYPAL's bytes at its index");
    if (!decoded.Ok()) {
        Require(decoded.problem.starts_with("WAD file"), "problem does not name the format");
        const std::optional<std::uint64_t> at = NumberAfter(decoded.problem, " byte ");
        // A palette past the last needs no byte in its message, as the file itself is in order.
        Require(past || (at && *at <= wad.size()), "problem names no byte of the file");
    }
}

} // namespace kestrova::fuzz
