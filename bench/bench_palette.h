#pragma once

#include "palette/color_value.h"
#include "palette/palette.h"

#include <cstdint>

namespace kestrova::bench {

// Every entry different, so no shade work can be shared between columns.
inline Palette BenchPalette() {
    Palette palette{};
    for (int x = 0; x < 256; ++x)
        palette[x] = MakeColor(std::uint8_t(x), std::uint8_t(255 - x), std::uint8_t(x * 7));
    return palette;
}

} // namespace kestrova::bench
