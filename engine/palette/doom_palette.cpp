/*
 * Takes one 256-colour palette out of a row of 768-byte palettes, either from a bare lump in
 * memory or from a lump inside a WAD. The WAD is read by seeking: header, directory in pieces, the
 * chosen entry, then just the one palette asked for. Both ways set paletteCount before they test
 * the index, so a request past the last palette still tells the caller how many there are. Indexes
 * count from zero.
 */
#include "palette/byte_fields.h"
#include "palette/palette_decoding.h"
#include "palette/palette_format.h"

#include <algorithm>
#include <array>
#include <vector>

namespace kestrova {

namespace {

using namespace byte_fields;

constexpr std::size_t PlaypalSize = PaletteEntryCount * 3;
constexpr std::size_t WadHeaderSize = 12;
constexpr std::size_t WadEntrySize = 16;
// Directory entries read at a time: a WAD of any size is searched in pieces of 16 KiB.
constexpr std::size_t EntriesAtOnce = 1024;

// The lump's name: up to 8 bytes, ended by the first NUL. Engines look names up in upper case.
bool IsPlaypal(std::span<const std::uint8_t> name) {
    // The word has seven letters, so the eighth byte must be NUL: "playpal" matches, "PLAYPAL2"
    // does not.
    constexpr std::string_view Wanted = "PLAYPAL";
    for (std::size_t i = 0; i < 8; ++i) {
        const char c = i < Wanted.size() ? Wanted[i] : '\0';
        const auto upper =
            static_cast<char>(name[i] >= 'a' && name[i] <= 'z' ? name[i] - 'a' + 'A' : name[i]);
        if (upper != c)
            return false;
        if (c == '\0')
            return true;
    }
    return true;
}

} // namespace

PaletteDecoding DecodePlaypalPalette(std::span<const std::uint8_t> bytes, std::size_t index) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::Playpal);
    PaletteDecoding decoded;
    // Zero is a multiple of 768, so an empty file needs its own test. A file of 2000 bytes holds
    // two whole palettes and is reported as ending inside palette 2, counted from zero.
    if (bytes.empty() || bytes.size() % PlaypalSize != 0) {
        const std::size_t whole = bytes.size() / PlaypalSize;
        decoded.problem =
            std::string(title) + ": the file ends at byte " + std::to_string(bytes.size()) +
            (bytes.empty() ? std::string() : ", inside palette " + std::to_string(whole)) +
            "; it must be whole palettes of 768 bytes";
        return decoded;
    }
    decoded.paletteCount = bytes.size() / PlaypalSize;
    if (index >= decoded.paletteCount) {
        decoded.problem = NoSuchPalette(title, index, decoded.paletteCount);
        decoded.noSuchPalette = true;
        return decoded;
    }
    // The index is below the count of whole palettes here, so the slice lies wholly inside the
    // bytes.
    TakeRgbTriples(bytes.subspan(index * PlaypalSize, PlaypalSize), PaletteEntryCount, decoded);
    return decoded;
}

PaletteDecoding ReadWadPalette(InputFile& file, std::uint64_t size, std::size_t index) {
    const std::string_view title = PaletteFormatTitle(PaletteFormat::Wad);
    PaletteDecoding decoded;
    // Sets only the problem text, so a readFailed flag raised just before stays in the result.
    const auto fail = [&decoded, title](std::uint64_t at, const std::string& problem) {
        decoded.problem = std::string(title) + " byte " + std::to_string(at) + ": " + problem;
        return decoded;
    };
    // A short read is as much a failure as a failed seek. The flag lets a caller tell a file that
    // could not be read from one whose content is wrong.
    const auto read = [&file, &decoded](std::uint64_t at, std::span<std::uint8_t> into) {
        if (file.SeekTo(at) && file.Read(into) == into.size())
            return true;
        decoded.readFailed = true;
        return false;
    };
    const auto readFailed = [&fail](std::uint64_t at) {
        return fail(at, "the file cannot be read");
    };

    std::array<std::uint8_t, WadHeaderSize> header{};
    if (size < WadHeaderSize)
        return fail(size, "the file ends inside its header");
    if (!read(0, header))
        return readFailed(0);
    if (!MarkAt(header, 0, "IWAD") && !MarkAt(header, 0, "PWAD"))
        return fail(0, "expected \"IWAD\" or \"PWAD\"");
    // Both are signed 32-bit in the engines; a negative one is no count or place at all.
    const auto lumps = static_cast<std::int32_t>(Little32(header, 4));
    const auto directory = static_cast<std::int32_t>(Little32(header, 8));
    if (lumps < 0)
        return fail(4, "the lump count " + std::to_string(lumps) + " is negative");
    if (directory < 0)
        return fail(8, "the directory's place " + std::to_string(directory) + " is negative");
    // Widened to 64 bits before multiplying, since a large lump count times 16 does not fit in 32.
    // Both numbers are known not to be negative by now, so the casts keep their values.
    const std::uint64_t directoryEnd =
        std::uint64_t(directory) + std::uint64_t(lumps) * WadEntrySize;
    if (directoryEnd > size)
        return fail(8, "the directory of " + std::to_string(lumps) + " lumps at byte " +
                           std::to_string(directory) + " runs past the end of the file at byte " +
                           std::to_string(size));

    // The last PLAYPAL counts, as engines search the directory from its end.
    std::optional<std::uint64_t> found;
    std::vector<std::uint8_t> entries;
    for (std::uint64_t first = 0; first < std::uint64_t(lumps); first += EntriesAtOnce) {
        // The last piece is shorter: 2500 lumps are read as 1024, 1024 and 452 entries.
        const std::uint64_t count = std::min<std::uint64_t>(EntriesAtOnce, lumps - first);
        const std::uint64_t at = directory + first * WadEntrySize;
        // The buffer must be exactly the piece's size, because read asks for the whole span to be
        // filled.
        entries.resize(static_cast<std::size_t>(count * WadEntrySize));
        if (!read(at, entries))
            return readFailed(at);
        for (std::size_t i = 0; i < count; ++i) {
            // A directory entry holds the lump's offset in bytes 0 to 3, its length in bytes 4 to
            // 7 and its name in the last eight.
            if (IsPlaypal(std::span(entries).subspan(i * WadEntrySize + 8, 8)))
                found = at + i * WadEntrySize;
        }
    }
    // A WAD with no lumps ends here too, as the loop never runs.
    if (!found)
        return fail(8, "no PLAYPAL lump among its " + std::to_string(lumps) + " lumps");

    std::array<std::uint8_t, WadEntrySize> entry{};
    if (!read(*found, entry))
        return readFailed(*found);
    const auto offset = static_cast<std::int32_t>(Little32(entry, 0));
    const auto length = static_cast<std::int32_t>(Little32(entry, 4));
    // The signs are tested first: cast to 64 bits unsigned, a negative number would become a huge
    // one. The sum of two values below 2^31 cannot overflow there.
    if (offset < 0 || length < 0 || std::uint64_t(offset) + std::uint64_t(length) > size)
        return fail(*found, "the PLAYPAL lump of " + std::to_string(length) + " bytes at byte " +
                                std::to_string(offset) + " lies outside the file of " +
                                std::to_string(size) + " bytes");
    // Zero would pass the remainder test, so it is refused by name.
    if (length == 0 || length % PlaypalSize != 0)
        return fail(*found + 4, "the PLAYPAL lump of " + std::to_string(length) +
                                    " bytes is not whole palettes of 768 bytes");
    decoded.paletteCount = static_cast<std::size_t>(length) / PlaypalSize;
    if (index >= decoded.paletteCount) {
        decoded.problem = NoSuchPalette(title, index, decoded.paletteCount);
        decoded.noSuchPalette = true;
        return decoded;
    }
    std::array<std::uint8_t, PlaypalSize> colours{};
    // Palette 13, for example, starts 9984 bytes into the lump.
    const std::uint64_t at = std::uint64_t(offset) + index * PlaypalSize;
    if (!read(at, colours))
        return readFailed(at);
    TakeRgbTriples(colours, PaletteEntryCount, decoded);
    return decoded;
}

} // namespace kestrova
