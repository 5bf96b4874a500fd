#pragma once

// A table's distances as a picture: one pixel a cell, its colour saying how far the chosen
// colour is from the wanted shade.

#include "palette/color_value.h"
#include "shading/shading_image.h"
#include "tables/table_quality.h"

namespace kestrova {

// The distance at which the scale reaches white; anything farther is white too.
constexpr double HeatMapFullScale = 0.1;

// The scale, linear in the Euclidean distance in OKLab: black at 0, through red at a third of
// the full scale and yellow at two thirds, to white at the full scale and beyond.
ColorValue HeatColour(double deltaEOk);

// Pixel (x, y) shows cell (x, y) of the table.
ShadingImage HeatMap(const TableQuality& quality);

} // namespace kestrova
