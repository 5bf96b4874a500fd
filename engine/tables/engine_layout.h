#pragma once

// The light tables of the engines that shade with a palette, each in its own shape: rows of
// shades at the light fractions of the engine, and the special rows some engines add.

#include "palette/palette.h"
#include "shading/shading_style.h"
#include "tables/precise_match.h"
#include "tables/shade_table.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace kestrova {

enum class Layout { Kestrova, Doom, Quake, Build };

// "kestrova", "doom", "quake", "build"; nothing for any other name.
std::optional<Layout> LayoutNamed(std::string_view name);
std::string_view LayoutName(Layout layout);

// Build's shade count: its default and its limits.
inline constexpr int DefaultBuildShades = 32;
inline constexpr int MostBuildShades = 64;

// A table of 256 columns and any number of rows, row 0 first, with the colour each cell stands
// for. Only the shaded rows, those before specialRowsFrom, are a shade of their column.
struct EngineTable {
    int rows = 0;
    int specialRowsFrom = 0;
    // Whether each shaded row is darker than the one before: light tables, not blend tables.
    bool rowsDarken = true;
    std::vector<std::uint8_t> cells;
    std::vector<PreciseColour> wanted;
};

// The light fraction of each shaded row of an engine layout: 1 is the colour, 0 the fade colour.
// shades: Build's shade count. Throws std::invalid_argument for the Kestrova layout.
std::vector<double> LightFractions(Layout layout, int shades);

// A colour's shade at light fraction f: c f + F (1 - f) a component, held to 0..255, with F the
// style's fade colour (black without one). With the OKLab model, that shade's OKLab lightness
// with the colour's hue, turned by hueTurn degrees, and as much of its chroma as sRGB shows.
PreciseColour EngineShade(ColorValue colour, double f, const ShadingStyle& style, double hueTurn);

// The grey whose Rec. 709 luma is the colour's, 0.2126 r + 0.7152 g + 0.0722 b rounded to the
// nearest whole number, halves to even, turned over: 255 - luma.
std::uint8_t InverseGrey(ColorValue colour);

// The rows of an engine layout for the palette as the engine shows it. Fullbright columns hold
// their own index in every row, an excluded index its own colour's row (f = 1) of its column, and
// the Quake layout never chooses index 255 for another cell. Throws std::invalid_argument when
// the options leave no candidates, and for the Kestrova layout.
EngineTable MakeEngineTable(Layout layout, const Palette& palette, const ShadingStyle& style,
                            const TableOptions& options, int shades = DefaultBuildShades,
                            PreciseSearch search = PreciseSearch::Lanes);

// The palette as Build shows it, each component v of the palette stored as v >> 2 and expanded
// back to (w << 2) | (w >> 4).
Palette BuildShownPalette(const Palette& palette);

} // namespace kestrova
