#pragma once

// The shading table the plain way: every cell measured against each of the 256 candidates in turn,
// in double precision (integers for the RGB matchers), the first of the nearest kept.

#include "palette/palette.h"
#include "shading/shading_image.h"
#include "tables/shade_table.h"

namespace kestrova::reference {

ShadeTable PlainShadeTable(const ShadingImage& image, const Palette& palette,
                           const TableOptions& options);

} // namespace kestrova::reference
