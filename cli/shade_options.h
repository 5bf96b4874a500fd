#pragma once

#include "color_shading.h"
#include "palette_format.h"

#include <string>
#include <vector>

namespace kestrova::cli {

enum class OutputMode {
    BesidePalette,    // maps/pal0-a.dat -> maps/pal0-a.bmp
    IntoFolder,       // output names the folder
    ToFile,           // output names the file, taken exactly as given
    ToStandardOutput, // "-o -"
};

enum class ImageFormat { Bmp, Png };

struct ShadeOptions {
    int darkCalibration = DefaultCalibration;
    int lightCalibration = DefaultCalibration;
    OutputMode outputMode = OutputMode::BesidePalette;
    std::string output;
    ImageFormat imageFormat = ImageFormat::Bmp;
    bool writeImage = true;
    PaletteFormat paletteFormat = PaletteFormat::Auto;
    // Where the palette goes as a Kestrova palette file; empty for nowhere, "-" standard output.
    std::string paletteOutput;
    std::vector<std::string> palettes;
};

} // namespace kestrova::cli
