#pragma once

// The shading image as palette indices: for each pixel, the index of the palette colour nearest
// to it, which is what a renderer that shades with a palette looks up.

#include "palette/palette.h"
#include "shading/shading_image.h"

#include <array>
#include <bitset>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

enum class Matcher { Rgb, Redmean, Oklab, Ciede2000 };

// "rgb", "redmean", "oklab", "ciede2000"; nothing for any other name.
std::optional<Matcher> MatcherNamed(std::string_view name);
std::string_view MatcherName(Matcher matcher);

struct TableOptions {
    Matcher matcher = Matcher::Oklab;
    // Chosen for no cell but their own base cell.
    std::bitset<256> excluded;
    // Unshaded columns: their index in every row, and chosen for no cell of another column. Where
    // an index is both, fullbright rules its own column.
    std::bitset<256> fullbright;
    // Per column, the indices it may choose from (on top of the two rules above), for ramps kept
    // apart: either empty, and every column may choose from all, or one set per column.
    std::vector<std::bitset<256>> columnCandidates;
    // How many threads one table's columns are spread over, the calling one among them: for a
    // window that redraws a table while its user waits. Batches spread palettes instead. The
    // lanes' search of rgb, redmean and oklab takes one whatever this says: on two cores a second
    // thread saved a fifth at most, and on some palettes cost time.
    unsigned threads = 1;
};

// The indices a shaded column may choose from. Throws std::invalid_argument when
// columnCandidates is neither empty nor one set per column.
std::bitset<256> CandidatesOfColumn(const TableOptions& options, int column);

// False when some shaded column has nothing left to choose from.
bool LeavesCandidates(const TableOptions& options);

// 256 x 64 cells, row 0 first, 256 a row: cell (x, y) is the palette index nearest to the image's
// pixel (x, y) by the matcher, ties to the lowest index; row 32 is the identity.
using ShadeTable = std::array<std::uint8_t, ShadingImage::PixelCount>;

// Throws std::invalid_argument when the options leave no candidates (see LeavesCandidates).
ShadeTable MakeShadeTable(const ShadingImage& image, const Palette& palette,
                          const TableOptions& options);

// How a table is searched; MakeShadeTable takes the lanes, with the chosen instruction set
// (colour/instruction_set.h). CIEDE2000 always searches the tree. For the tests and benchmarks,
// which hold the two against each other.
enum class TableSearch { Tree, Lanes };
ShadeTable MakeShadeTableBy(TableSearch search, const ShadingImage& image, const Palette& palette,
                            const TableOptions& options);

} // namespace kestrova
