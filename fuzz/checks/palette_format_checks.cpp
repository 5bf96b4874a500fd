#include "fuzz_checks.h"
#include "palette/palette_decoding.h"

#include <charconv>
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
    const char* begin = problem.data() + at + word.size();
    std::uint64_t value = 0;
    const auto [stop, error] = std::from_chars(begin, problem.data() + problem.size(), value);
    if (error != std::errc{} || stop == begin)
        return std::nullopt;
    return value;
}

std::size_t LineCount(std::span<const std::uint8_t> bytes) {
    std::size_t lines = 1;
    for (const std::uint8_t byte : bytes)
        lines += byte == '\n';
    return lines;
}

// What every reader promises: the same answer twice; a problem that starts with the format and
// names a place inside the file (or just past its end); on success at most 256 colours, the rest
// black, every fourth byte 0.
PaletteDecoding CheckCommon(Decoder decode, std::string_view title,
                            std::span<const std::uint8_t> bytes, bool byLine) {
    const PaletteDecoding decoded = decode(bytes);
    const PaletteDecoding again = decode(bytes);
    Require(decoded.problem == again.problem && decoded.colours == again.colours &&
                decoded.count == again.count,
            "two readings of the same bytes differ");
    if (!decoded.Ok()) {
        Require(decoded.problem.starts_with(title), "problem does not name the format");
        if (byLine) {
            const std::optional<std::uint64_t> line = NumberAfter(decoded.problem, " line ");
            Require(line && *line >= 1 && *line <= LineCount(bytes) + 1,
                    "problem names no line of the file");
        } else if (const auto at = NumberAfter(decoded.problem, " byte ")) {
            Require(*at <= bytes.size(), "problem names a byte past the end of the file");
        } else {
            Require(decoded.problem.find("the file ") != std::string::npos,
                    "problem names no byte and no end of the file");
        }
        return decoded;
    }
    Require(decoded.count <= PaletteEntryCount, "more than 256 colours");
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

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A sound reading, written again the plain way, reads back the same.
void CheckRewritten(Decoder decode, const PaletteDecoding& decoded,
                    const std::vector<std::uint8_t>& rewritten) {
    const PaletteDecoding again = decode(rewritten);
    Require(again.Ok(), "the palette written again is refused");
    Require(again.count == decoded.count && again.colours == decoded.colours,
            "the palette written again reads differently");
}

void AppendLittle(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size) {
    for (int b = 0; b < size; ++b)
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * b)));
}

} // namespace

void CheckGimpPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded = CheckCommon(DecodeGimpPalette, "GIMP palette", bytes, true);
    if (!decoded.Ok())
        return;
    std::string text = "GIMP Palette\n";
    for (std::size_t i = 0; i < decoded.count; ++i)
        text += RgbText(decoded.colours[i]) + "\tUntitled\n";
    CheckRewritten(DecodeGimpPalette, decoded, Bytes(text));
}

void CheckJascPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded = CheckCommon(DecodeJascPalette, "JASC palette", bytes, true);
    if (!decoded.Ok())
        return;
    std::string text = "JASC-PAL\r\n0100\r\n" + std::to_string(decoded.count) + "\r\n";
    for (std::size_t i = 0; i < decoded.count; ++i)
        text += RgbText(decoded.colours[i]) + "\r\n";
    CheckRewritten(DecodeJascPalette, decoded, Bytes(text));
}

void CheckRiffPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded = CheckCommon(DecodeRiffPalette, "RIFF palette", bytes, false);
    if (!decoded.Ok())
        return;
    const auto dataSize = static_cast<std::uint32_t>(4 + 4 * decoded.count);
    std::vector<std::uint8_t> riff = Bytes("RIFF");
    AppendLittle(riff, 4 + 8 + dataSize, 4);
    const std::vector<std::uint8_t> marks = Bytes("PAL data");
    riff.insert(riff.end(), marks.begin(), marks.end());
    AppendLittle(riff, dataSize, 4);
    AppendLittle(riff, 0x0300, 2);
    AppendLittle(riff, static_cast<std::uint32_t>(decoded.count), 2);
    for (std::size_t i = 0; i < decoded.count; ++i)
        AppendLittle(riff, decoded.colours[i], 4);
    CheckRewritten(DecodeRiffPalette, decoded, riff);
}

void CheckActPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeActPalette, "Photoshop colour table", bytes, false);
    const std::size_t count = size == 772 ? std::size_t{data[768]} << 8 | data[769] : 256;
    const bool sound = (size == 768 || size == 772) && count <= 256;
    Require(decoded.Ok() == sound, "refused a sound colour table, or took a broken one");
    for (std::size_t i = 0; sound && i < count; ++i)
        Require(decoded.colours[i] == MakeColor(data[3 * i], data[3 * i + 1], data[3 * i + 2]),
                "a colour differs from its bytes");
}

void CheckRawRgbPalette(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const PaletteDecoding decoded =
        CheckCommon(DecodeRawRgbPalette, "raw RGB palette", bytes, false);
    Require(decoded.Ok() == (size <= 768 && size % 3 == 0),
            "refused whole colours up to 768 bytes, or took another size");
    Require(!decoded.Ok() || decoded.count == size / 3, "the count is not the file's colours");
    for (std::size_t i = 0; decoded.Ok() && i < decoded.count; ++i)
        Require(decoded.colours[i] == MakeColor(data[3 * i], data[3 * i + 1], data[3 * i + 2]),
                "a colour differs from its bytes");
}

} // namespace kestrova::fuzz
