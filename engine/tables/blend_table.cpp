/*
 * Builds translucency tables by working out the unrounded blend for each foreground and background
 * pair, then matching them against the palette in one call. The wanted colours, set numbers and
 * cells are parallel arrays indexed by bg * 256 + fg, so they must stay in step. Cells settled
 * beforehand are marked NoSearch.
 */
#include "tables/blend_table.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

namespace kestrova {

std::optional<BlendMode> BlendModeNamed(std::string_view name) {
    if (name == "alpha")
        return BlendMode::Alpha;
    if (name == "add")
        return BlendMode::Add;
    return std::nullopt;
}

std::optional<BlendSpace> BlendSpaceNamed(std::string_view name) {
    if (name == "srgb")
        return BlendSpace::Srgb;
    if (name == "linear")
        return BlendSpace::Linear;
    return std::nullopt;
}

PreciseColour Blended(ColorValue fg, ColorValue bg, const BlendOptions& options) {
    const double pct = options.percent;
    const PreciseColour f = PreciseOf(fg);
    const PreciseColour b = PreciseOf(bg);
    const bool linear = options.space == BlendSpace::Linear;
    const double most = linear ? 1.0 : 255.0;
    const auto component = [&](double over, double under) {
        if (linear) {
            over = PreciseToLinear(over);
            under = PreciseToLinear(under);
        }
        // For 0 to 100 percent a weighted mean stays between its inputs, so only Add needs the
        // cap. At 66 percent in sRGB, 200 over 100 gives 166 with Alpha and 232 with Add; 200 over
        // 200 adds up to 332 and is held to 255.
        const double mixed = options.mode == BlendMode::Alpha
                                 ? (pct * over + (100 - pct) * under) / 100
                                 : std::min(most, under + over * pct / 100);
        return linear ? PreciseFromLinear(mixed) : mixed;
    };
    return {component(f.r, b.r), component(f.g, b.g), component(f.b, b.b)};
}

EngineTable MakeBlendTable(const Palette& palette, const BlendOptions& blend,
                           const TableOptions& options, PreciseSearch search) {
    if (blend.percent < 0 || blend.percent > 100)
        throw std::invalid_argument("a blend is 0 to 100 percent");
    constexpr int Side = 256;
    EngineTable table;
    table.rows = Side;
    table.specialRowsFrom = Side;
    table.rowsDarken = false;
    table.cells.assign(Side * Side, 0);
    table.wanted.resize(Side * Side);
    const std::bitset<256> candidates = ~(options.excluded | options.fullbright);
    const std::vector<std::bitset<256>> sets{candidates};
    // Every cell starts on set 0, the only one.
    std::vector<std::uint16_t> setOfCell(Side * Side, 0);
    for (std::size_t bg = 0; bg < Side; ++bg) {
        for (std::size_t fg = 0; fg < Side; ++fg) {
            const std::size_t cell = bg * Side + fg;
            table.wanted[cell] = Blended(palette[fg], palette[bg], blend);
            const bool diagonal = fg == bg;
            // Alpha leaves a colour blended with itself unchanged, but Add can brighten it, so a
            // candidate's cell is then searched. A non-candidate keeps its own index in both
            // modes, though it is absent from the set.
            const bool keeps = candidates[fg] ? blend.mode == BlendMode::Alpha : true;
            if (diagonal && keeps) {
                table.cells[cell] = static_cast<std::uint8_t>(fg);
                setOfCell[cell] = NoSearch;
            }
        }
    }
    MatchPrecise(options.matcher, palette, {table.wanted, setOfCell, sets}, table.cells, search,
                 options.threads);
    return table;
}

} // namespace kestrova
