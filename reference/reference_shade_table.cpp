/*
 * Builds a shade table by exhaustive search. PlainShadeTable picks the colour space that belongs
 * to the matcher and runs Plain in it. Plain converts the palette to points once, then measures
 * each searched cell's pixel against the indices that MayChoose lets through.
 */
#include "reference_shade_table.h"

#include "tables/match_spaces.h"

#include <array>
#include <cstddef>
#include <stdexcept>

namespace kestrova::reference {

namespace {

// The rules of the options read directly, without the engine's CandidatesOfColumn.
bool MayChoose(const TableOptions& options, int column, int index) {
    // Tested first, so a column's own candidate list cannot bring back an excluded or fullbright
    // index.
    if (options.excluded[index] || options.fullbright[index])
        return false;
    // An empty list means no limit by column; a list too short for the column makes at() throw
    // std::out_of_range.
    return options.columnCandidates.empty() ||
           options.columnCandidates.at(static_cast<std::size_t>(column))[index];
}

template <class Space>
ShadeTable Plain(const ShadingImage& image, const Palette& palette, const TableOptions& options) {
    std::array<typename Space::Point, 256> points{};
    for (int i = 0; i < 256; ++i)
        points[i] = Space::Of(palette[i]);

    ShadeTable table{};
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < ShadingImage::Width; ++x) {
            int chosen = -1;
            // These cells take their own index even if it is excluded, and need no candidates at
            // all.
            if (y == ShadingImage::BaseRow || options.fullbright[x]) {
                chosen = x;
            } else {
                const typename Space::Point wanted = Space::Of(image.Pixel(x, y));
                typename Space::Distance best{};
                for (int i = 0; i < 256; ++i) {
                    if (!MayChoose(options, x, i))
                        continue;
                    const typename Space::Distance d = Space::Between(wanted, points[i]);
                    // While chosen is negative, best holds no measured distance, so that test
                    // comes first. The strict comparison keeps the lowest index on a tie:
                    // distances 9, 4, 4 at indices 5, 6, 7 choose 6.
                    if (chosen < 0 || d < best) {
                        chosen = i;
                        best = d;
                    }
                }
                if (chosen < 0)
                    throw std::invalid_argument("no palette index is left to choose from");
            }
            table[static_cast<std::size_t>(y * ShadingImage::Width + x)] =
                static_cast<std::uint8_t>(chosen);
        }
    return table;
}

} // namespace

ShadeTable PlainShadeTable(const ShadingImage& image, const Palette& palette,
                           const TableOptions& options) {
    switch (options.matcher) {
    case Matcher::Rgb:
        return Plain<matching::RgbSpace>(image, palette, options);
    case Matcher::Redmean:
        return Plain<matching::RedmeanSpace>(image, palette, options);
    case Matcher::Oklab:
        return Plain<matching::OklabSpace>(image, palette, options);
    case Matcher::Ciede2000:
        return Plain<matching::Ciede2000Space>(image, palette, options);
    }
    // Reached only when the matcher equals none of the four cases.
    throw std::invalid_argument("unknown matcher");
}

} // namespace kestrova::reference
