/*
 * Reads the colours from the first data chunk of a RIFF palette, checking each length before the
 * bytes it covers are read. The header comes first, then a loop walks the chunks from byte 12 and
 * skips those with another mark. Version, count and chunk size must all hold before a colour is
 * stored, so a refused file leaves the colours untouched.
 */
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace kestrova {

namespace {

// Does not check bounds; the caller must know that four bytes exist at this place. Widening each
// byte before its shift keeps a high top byte out of a sign bit.
std::uint32_t Little32(std::span<const std::uint8_t> bytes, std::size_t at) {
    return std::uint32_t{bytes[at]} | std::uint32_t{bytes[at + 1]} << 8 |
           std::uint32_t{bytes[at + 2]} << 16 | std::uint32_t{bytes[at + 3]} << 24;
}

std::uint16_t Little16(std::span<const std::uint8_t> bytes, std::size_t at) {
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

bool MarkAt(std::span<const std::uint8_t> bytes, std::size_t at, std::string_view mark) {
    return bytes.size() >= at + mark.size() &&
           std::string_view(reinterpret_cast<const char*>(bytes.data()) + at, mark.size()) == mark;
}

std::string Hex16(std::uint16_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(value));
    return text;
}

} // namespace

PaletteDecoding DecodeRiffPalette(std::span<const std::uint8_t> bytes) {
    PaletteDecoding decoded;
    // Stores the message and returns a copy of decoded, so a check can refuse in one statement.
    const auto fail = [&decoded](std::uint64_t at, const std::string& problem) {
        decoded.problem = std::string(PaletteFormatTitle(PaletteFormat::Riff)) + " byte " +
                          std::to_string(at) + ": " + problem;
        return decoded;
    };
    constexpr std::size_t HeaderSize = 12;
    if (!MarkAt(bytes, 0, "RIFF"))
        return fail(0, "expected \"RIFF\"");
    if (bytes.size() < HeaderSize)
        return fail(bytes.size(), "the file ends inside its header");
    if (!MarkAt(bytes, 8, "PAL "))
        return fail(8, "expected \"PAL \"");
    // The RIFF size counts from byte 8; bytes after it are not part of the palette.
    const std::uint64_t end = std::uint64_t{8} + Little32(bytes, 4);
    // From here on end bounds the reads, not the file size. It has 64 bits because 8 plus a size
    // close to 4 GiB would wrap in 32.
    if (end > bytes.size())
        return fail(bytes.size(), "the file ends before byte " + std::to_string(end) +
                                      " that its header announces");

    std::uint64_t at = HeaderSize;
    while (at + 8 <= end) {
        const std::uint64_t body = at + 8;
        const std::uint64_t size = Little32(bytes, at + 4);
        // Tested before the mark, since both skipping the chunk and reading it rely on its size.
        if (body + size > end)
            return fail(at,
                        "the chunk runs past the end of the file at byte " + std::to_string(end));
        if (!MarkAt(bytes, at, "data")) {
            // A chunk of size 5 at byte 12 puts the next at 12 + 8 + 5 + 1 = 26. Even an empty
            // chunk moves on by 8, so the loop ends.
            at = body + size + (size & 1); // chunks start on even offsets
            continue;
        }
        if (size < 4)
            return fail(at + 4, "the data chunk is too short for its version and count");
        const std::uint16_t version = Little16(bytes, body);
        if (version != 0x0300)
            return fail(body, "version " + Hex16(version) + ", expected 0x0300");
        const std::uint16_t count = Little16(bytes, body + 2);
        if (count > PaletteEntryCount)
            return fail(body + 2, std::to_string(count) + " colours, more than 256");
        // Size 20 has room for (20 - 4) / 4 = 4 colours, so a count of 5 is refused. Spare bytes
        // after the colours are accepted.
        if (4 + std::uint64_t{count} * 4 > size)
            return fail(body + size, "the data chunk ends after " + std::to_string((size - 4) / 4) +
                                         " of " + std::to_string(count) + " colours");
        for (std::size_t i = 0; i < count; ++i) {
            const std::size_t entry = body + 4 + 4 * i;
            decoded.colours[i] = MakeColor(bytes[entry], bytes[entry + 1], bytes[entry + 2]);
        }
        decoded.count = count;
        return decoded;
    }
    // The padding after an odd last chunk can carry at one past end.
    return fail(std::min(at, end), "no data chunk before the end at byte " + std::to_string(end));
}

} // namespace kestrova
