#pragma once

// Translucency tables: for each pair of colours, the index nearest to one drawn over the other.

#include "palette/palette.h"
#include "tables/engine_layout.h"
#include "tables/precise_match.h"
#include "tables/shade_table.h"

#include <optional>
#include <string_view>

namespace kestrova {

enum class BlendMode {
    Alpha, // (pct fg + (100 - pct) bg) / 100
    Add,   // min(255, bg + fg pct / 100)
};
enum class BlendSpace { Srgb, Linear };

std::optional<BlendMode> BlendModeNamed(std::string_view name);
std::optional<BlendSpace> BlendSpaceNamed(std::string_view name);

// Boom's default.
inline constexpr int DefaultBlendPercent = 66;

struct BlendOptions {
    int percent = DefaultBlendPercent; // 0..100
    BlendMode mode = BlendMode::Alpha;
    BlendSpace space = BlendSpace::Srgb;
};

// Colour fg drawn over colour bg, not rounded: in sRGB, or in linear light and back.
PreciseColour Blended(ColorValue fg, ColorValue bg, const BlendOptions& options);

// 256 x 256 cells, cell bg * 256 + fg the index nearest to fg drawn over bg. With alpha blending
// the diagonal is the identity; excluded and fullbright indices are chosen for no other cell. The
// options' ramps do not apply: a blend of two ramps belongs to neither. Throws
// std::invalid_argument when the options leave no candidates.
EngineTable MakeBlendTable(const Palette& palette, const BlendOptions& blend,
                           const TableOptions& options,
                           PreciseSearch search = PreciseSearch::Lanes);

} // namespace kestrova
