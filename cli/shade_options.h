#pragma once

#include "palette/palette_format.h"
#include "shading/color_shading.h"
#include "style_options.h"
#include "tables/blend_table.h"
#include "tables/engine_layout.h"
#include "tables/shade_table.h"

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::cli {

enum class OutputMode {
    BesidePalette,    // maps/pal0-a.dat -> maps/pal0-a.bmp
    IntoFolder,       // output names the folder
    ToFile,           // output names the file, taken exactly as given
    ToStandardOutput, // "-o -"
};

// The file's format; Raw, the cells alone, is for tables only.
enum class ImageFormat { Bmp, Png, Raw };

struct ShadeOptions {
    int darkCalibration = DefaultCalibration;
    int lightCalibration = DefaultCalibration;
    OutputMode outputMode = OutputMode::BesidePalette;
    std::string output;
    ImageFormat imageFormat = ImageFormat::Bmp;
    bool writeImage = true;
    // The table of palette indices instead of the image.
    bool writeTable = false;
    TableOptions table;
    // The table's shape: this tool's own, or an engine's.
    Layout layout = Layout::Kestrova;
    int shades = DefaultBuildShades; // Build's shade count
    // A translucency table instead of the light table (or beside it: Doom's WAD, Build's file).
    std::optional<BlendOptions> blend;
    // -o names a WAD: the Doom layout's lumps in a PWAD.
    bool wadOutput = false;
    // A table a game ships, compared with ours in the report; empty for none.
    std::string compare;
    // Where the report of how close each table came goes, one JSON line a palette, and the heat
    // map of one palette's distances; empty for nowhere, "-" standard output.
    std::string reportOutput;
    std::string reportImageOutput;
    PaletteFormat paletteFormat = PaletteFormat::Auto;
    // Which palette of a file that holds several (a PLAYPAL lump, a WAD), counting from 0.
    std::size_t paletteIndex = 0;
    // Where the palette goes as a Kestrova palette file; empty for nowhere, "-" standard output.
    std::string paletteOutput;
    StyleOptions styles;
    // How many palettes are worked on at once; 0 for as many as the machine has cores. Files,
    // messages and the report are the same whatever the number.
    unsigned jobs = 0;
    std::vector<std::string> palettes;
};

} // namespace kestrova::cli
