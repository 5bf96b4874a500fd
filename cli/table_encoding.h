#pragma once

#include "palette/palette.h"
#include "shade_options.h"
#include "tables/shade_table.h"

#include <cstdint>
#include <vector>

namespace kestrova::cli {

// The table's file: an indexed PNG or an 8-bit bitmap, both holding the palette, or the raw
// cells. The format must be available.
std::vector<std::uint8_t> EncodeTable(const ShadeTable& table, const Palette& palette,
                                      ImageFormat format);

} // namespace kestrova::cli
