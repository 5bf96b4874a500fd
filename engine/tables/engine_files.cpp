/*
 * Turns finished tables into the byte layouts that engines load, and reads table cells back out of
 * such files. The writers assemble a whole file in memory. On the way in, TableFileOf says how
 * large a file or lump must be and where its cells sit, and CellsOfTableFile follows that, going
 * through FindWadLump when the bytes are a WAD. Problems in the bytes read come back as text,
 * while an overlong lump name or an unknown layout throws.
 */
#include "tables/engine_files.h"

#include <algorithm>
#include <stdexcept>

namespace kestrova {

namespace {

constexpr std::size_t WadHeaderSize = 12;
constexpr std::size_t WadEntrySize = 16;

// Least significant byte first: 0x1234 is stored as 34 12 00 00. The four bytes must already
// exist, since nothing here grows the vector.
void PutU32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value) {
    for (std::size_t i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    std::uint32_t value = 0;
    // Each byte is widened to 32 unsigned bits before its shift; as a plain int, 0x80 or more
    // shifted by 24 would reach the sign bit.
    for (std::size_t i = 0; i < 4; ++i)
        value |= std::uint32_t{bytes[at + i]} << (8 * i);
    return value;
}

// A lump name as the directory holds it: up to 8 characters, the rest zero, upper case.
bool NameIs(std::span<const std::uint8_t> field, std::string_view name) {
    for (std::size_t i = 0; i < 8; ++i) {
        const char wanted = i < name.size() ? name[i] : '\0';
        const auto held = static_cast<char>(field[i]);
        // Only the held name is raised to upper case, so the name asked for must already be in
        // upper case to match.
        const char upper = held >= 'a' && held <= 'z' ? static_cast<char>(held - 'a' + 'A') : held;
        if (upper != wanted)
            return false;
        // Both names end here, so bytes after the first zero are not compared.
        if (wanted == '\0')
            return true;
    }
    return true;
}

} // namespace

std::vector<std::uint8_t> QuakeColormapBytes(const EngineTable& table,
                                             const std::bitset<256>& fullbright) {
    std::vector<std::uint8_t> bytes(table.cells);
    // One byte holds at most 255, so a full set of 256 columns is written as 255 instead of
    // wrapping to 0.
    bytes.push_back(static_cast<std::uint8_t>(std::min<std::size_t>(fullbright.count(), 255)));
    return bytes;
}

std::vector<std::uint8_t> BuildPaletteBytes(const Palette& palette, const EngineTable& shades,
                                            const EngineTable& translucency) {
    std::vector<std::uint8_t> bytes;
    // 770 is the 768 palette bytes and the 2 bytes of the shade count.
    bytes.reserve(770 + shades.cells.size() + translucency.cells.size());
    for (const PaletteEntry colour : palette)
        for (const std::uint8_t v : {RedOf(colour), GreenOf(colour), BlueOf(colour)})
            bytes.push_back(static_cast<std::uint8_t>(v >> 2));
    bytes.push_back(static_cast<std::uint8_t>(shades.rows & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(shades.rows >> 8));
    bytes.insert(bytes.end(), shades.cells.begin(), shades.cells.end());
    bytes.insert(bytes.end(), translucency.cells.begin(), translucency.cells.end());
    return bytes;
}

std::size_t LayoutFileSize(Layout layout, int shades) {
    switch (layout) {
    case Layout::Kestrova:
        return 256 * 64;
    case Layout::Doom:
        return 34 * 256;
    case Layout::Quake:
        return 64 * 256 + 1;
    case Layout::Build:
        // With 32 shades this is 768 + 2 + 8192 + 65536 = 74498.
        return 768 + 2 + static_cast<std::size_t>(shades) * 256 + 65536;
    }
    throw std::invalid_argument("unknown layout");
}

std::vector<std::uint8_t> PwadBytes(std::span<const WadLump> lumps) {
    std::vector<std::uint8_t> bytes(WadHeaderSize);
    std::copy_n("PWAD", 4, bytes.begin());
    std::vector<std::uint32_t> offsets;
    for (const WadLump& lump : lumps) {
        if (lump.name.size() > 8)
            throw std::invalid_argument("a lump name has at most 8 characters");
        // Taken before the append, so it is where this lump starts: lumps of 8704 and 65536 bytes
        // begin at 12 and 8716, and the directory follows at 74252.
        offsets.push_back(static_cast<std::uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), lump.bytes.begin(), lump.bytes.end());
    }
    const std::size_t directory = bytes.size();
    PutU32(bytes, 4, static_cast<std::uint32_t>(lumps.size()));
    PutU32(bytes, 8, static_cast<std::uint32_t>(directory));
    // The zero fill also pads lump names shorter than 8 characters, which NameIs relies on to see
    // where they end.
    bytes.resize(directory + lumps.size() * WadEntrySize, 0);
    for (std::size_t i = 0; i < lumps.size(); ++i) {
        const std::size_t entry = directory + i * WadEntrySize;
        PutU32(bytes, entry, offsets[i]);
        PutU32(bytes, entry + 4, static_cast<std::uint32_t>(lumps[i].bytes.size()));
        std::copy(lumps[i].name.begin(), lumps[i].name.end(),
                  bytes.begin() + static_cast<std::ptrdiff_t>(entry + 8));
    }
    return bytes;
}

bool LooksLikeWad(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < 4)
        return false;
    const std::string_view mark(reinterpret_cast<const char*>(bytes.data()), 4);
    return mark == "IWAD" || mark == "PWAD";
}

FoundLump FindWadLump(std::span<const std::uint8_t> wad, std::string_view name) {
    if (wad.size() < WadHeaderSize || !LooksLikeWad(wad))
        return {{}, "not a WAD"};
    const std::uint64_t count = U32At(wad, 4);
    const std::uint64_t directory = U32At(wad, 8);
    // The subtraction cannot wrap once the directory is known to start within the file. In a
    // 100-byte WAD with its directory at 60, 40 / 16 leaves room for 2 entries.
    if (directory > wad.size() || count > (wad.size() - directory) / WadEntrySize)
        return {{}, "the WAD's directory lies past its end"};
    // An optional tells a lump of zero bytes from no lump at all.
    std::optional<std::span<const std::uint8_t>> found;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t entry = static_cast<std::size_t>(directory + i * WadEntrySize);
        if (!NameIs(wad.subspan(entry + 8, 8), name))
            continue;
        const std::uint64_t at = U32At(wad, entry);
        const std::uint64_t size = U32At(wad, entry + 4);
        if (at > wad.size() || size > wad.size() - at)
            return {{}, "lump " + std::string(name) + " lies past the WAD's end"};
        // The loop goes on, so a later entry of the same name replaces this one. The span views
        // the caller's bytes, which must outlive the result.
        found = wad.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
    }
    if (!found)
        return {{}, "the WAD has no lump " + std::string(name)};
    return {*found, {}};
}

TableInFile TableFileOf(Layout layout, bool blend, int shades) {
    if (blend && layout != Layout::Build)
        return {"a translucency table", 65536, 0, 65536, "TRANMAP"};
    const std::size_t size = LayoutFileSize(layout, shades);
    switch (layout) {
    case Layout::Kestrova:
        return {"a kestrova table", size, 0, size, ""};
    case Layout::Doom:
        return {"a doom table", size, 0, size, "COLORMAP"};
    case Layout::Quake:
        // The last byte is the fullbright count, not a cell.
        return {"a quake table", size, 0, size - 1, ""};
    case Layout::Build:
        return {"a build table of " + std::to_string(shades) + " shades", size, 770,
                static_cast<std::size_t>(shades) * 256, ""};
    }
    throw std::invalid_argument("unknown layout");
}

ReadCells CellsOfTableFile(std::span<const std::uint8_t> file, const TableInFile& where) {
    std::span<const std::uint8_t> table = file;
    std::string source = "the file";
    if (!where.lump.empty() && LooksLikeWad(file)) {
        const FoundLump lump = FindWadLump(file, where.lump);
        if (!lump.problem.empty())
            return {{}, lump.problem};
        table = lump.bytes;
        source = "lump " + where.lump;
    }
    // The size must match exactly before the cells are cut out, because subspan does not check its
    // range.
    if (table.size() != where.fileSize)
        return {{},
                source + " is " + std::to_string(table.size()) + " bytes, but " + where.what +
                    " is " + std::to_string(where.fileSize) + " bytes"};
    const auto cells = table.subspan(where.cellsAt, where.cellCount);
    return {{cells.begin(), cells.end()}, {}};
}

} // namespace kestrova
