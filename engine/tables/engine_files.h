#pragma once

// The files engines load their tables from: Quake's colormap.lmp, Build's PALETTE.DAT, and the
// WAD that carries Doom's lumps.

#include "palette/palette.h"
#include "tables/engine_layout.h"

#include <bitset>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kestrova {

// The 64 rows, then the number of fullbright columns.
std::vector<std::uint8_t> QuakeColormapBytes(const EngineTable& table,
                                             const std::bitset<256>& fullbright);

// The palette as 768 6-bit values, the shade count (16 bits, little-endian), the shade rows and
// the 65,536-byte translucency table.
std::vector<std::uint8_t> BuildPaletteBytes(const Palette& palette, const EngineTable& shades,
                                            const EngineTable& translucency);

// The size in bytes of a layout's file: Build's for its shade count.
std::size_t LayoutFileSize(Layout layout, int shades);

struct WadLump {
    std::string name; // at most 8 characters
    std::span<const std::uint8_t> bytes;
};

// A PWAD holding the lumps in order.
std::vector<std::uint8_t> PwadBytes(std::span<const WadLump> lumps);

// Whether the bytes begin as an IWAD or PWAD does.
bool LooksLikeWad(std::span<const std::uint8_t> bytes);

// The last lump of that name in an IWAD or PWAD; an empty problem when it is found, else why not.
struct FoundLump {
    std::span<const std::uint8_t> bytes;
    std::string problem;
};
FoundLump FindWadLump(std::span<const std::uint8_t> wad, std::string_view name);

// Where a table lies in the file an engine loads it from.
struct TableInFile {
    std::string what;      // "a doom table", said when the size does not fit
    std::size_t fileSize;  // the whole file's
    std::size_t cellsAt;   // where the cells begin in it
    std::size_t cellCount; // how many
    std::string lump;      // its lump in a WAD; empty when WADs do not carry it
};

TableInFile TableFileOf(Layout layout, bool blend, int shades);

// The cells of a table read from a file as the engine loads it: the file itself, or its lump
// when the file is a WAD. An empty problem when they were found, else why not, naming both sizes
// when the size does not fit.
struct ReadCells {
    std::vector<std::uint8_t> cells;
    std::string problem;
};
ReadCells CellsOfTableFile(std::span<const std::uint8_t> file, const TableInFile& where);

} // namespace kestrova
