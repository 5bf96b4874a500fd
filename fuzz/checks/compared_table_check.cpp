/*
 * Reads a fuzzed file as a table through CellsOfTableFile and then finds the same cells again by
 * simpler means. The first two bytes pick the layout that TableFileOf describes. A refusal only
 * has to come without cells, while an accepted file must yield the bytes at the described offset,
 * either of the file itself or of the lump that PlainLump finds in it.
 */
#include "fuzz_checks.h"
#include "tables/engine_files.h"

#include <optional>
#include <span>
#include <string>

namespace kestrova::fuzz {

namespace {

// Little-endian; four bytes must exist from at on. The top byte is widened before the shift, since
// 0x80 or more shifted by 24 would not fit the int it is promoted to.
std::uint32_t U32At(std::span<const std::uint8_t> bytes, std::size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
           std::uint32_t{bytes[at + 3]} << 24;
}

// The last lump of that name, found the plainest way; nothing when the directory does not fit.
std::optional<std::span<const std::uint8_t>> PlainLump(std::span<const std::uint8_t> wad,
                                                       const std::string& name) {
    if (wad.size() < 12)
        return std::nullopt;
    // Held in 64 bits so that count * 16 and the sums below cannot wrap, whatever the header
    // claims.
    const std::uint64_t count = U32At(wad, 4), directory = U32At(wad, 8);
    if (directory + count * 16 > wad.size())
        return std::nullopt;
    std::optional<std::span<const std::uint8_t>> found;
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::size_t entry = static_cast<std::size_t>(directory + i * 16);
        std::string held;
        // A name shorter than eight characters ends at a NUL, one of eight has none. Small letters
        // are raised, so the name asked for must be in capitals.
        for (std::size_t k = 0; k < 8 && wad[entry + 8 + k] != 0; ++k) {
            const char c = static_cast<char>(wad[entry + 8 + k]);
            held += c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
        }
        if (held != name)
            continue;
        const std::uint64_t at = U32At(wad, entry), size = U32At(wad, entry + 4);
        if (at + size > wad.size())
            return std::nullopt;
        found = wad.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(size));
    }
    return found;
}

} // namespace

// Byte 0 chooses the table (a doom, quake, build, kestrova or translucency table), byte 1 Build's
// shade count; the rest is the file.
void CheckComparedTable(const std::uint8_t* data, std::size_t size) {
    if (size < 2)
        return;
    const std::span<const std::uint8_t> file(data + 2, size - 2);
    const int kind = data[0] % 5;
    // 1 to 64: a byte of 63 gives 64, and 64 starts again at 1.
    const int shades = data[1] % 64 + 1;
    // Kestrova is listed twice because kinds 3 and 4 differ only in the flag passed to
    // TableFileOf.
    const Layout layouts[] = {Layout::Doom, Layout::Quake, Layout::Build, Layout::Kestrova,
                              Layout::Kestrova};
    const TableInFile where = TableFileOf(layouts[kind], kind == 4, shades);
    const ReadCells read = CellsOfTableFile(file, where);
    if (!read.problem.empty()) {
        if (!read.cells.empty())
            throw CheckFailure("cells given with a refusal");
        return;
    }
    if (read.cells.size() != where.cellCount)
        throw CheckFailure("the cells are not the table's count");
    std::span<const std::uint8_t> table = file;
    // The directory is searched only when the layout names a lump; otherwise the file as a whole
    // is the table.
    if (!where.lump.empty() && LooksLikeWad(file)) {
        const std::optional<std::span<const std::uint8_t>> lump = PlainLump(file, where.lump);
        if (!lump)
            throw CheckFailure("a lump read that a plain search does not find");
        table = *lump;
    }
    if (table.size() != where.fileSize)
        throw CheckFailure("a table of the wrong size read");
    for (std::size_t i = 0; i < read.cells.size(); ++i)
        if (read.cells[i] != table[where.cellsAt + i])
            throw CheckFailure("a cell differs from the file's byte " + std::to_string(i));
}

} // namespace kestrova::fuzz
