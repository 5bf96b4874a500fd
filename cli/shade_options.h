#pragma once

#include <string>
#include <vector>

namespace kestrova::cli {

constexpr int DefaultCalibration = 3;
constexpr int MinCalibration = 0;
constexpr int MaxCalibration = 5;

enum class OutputMode {
    BesidePalette,    // maps/pal0-a.dat -> maps/pal0-a.bmp
    IntoFolder,       // output names the folder
    ToFile,           // output names the file, taken exactly as given
    ToStandardOutput, // "-o -"
};

struct ShadeOptions {
    int darkCalibration = DefaultCalibration;
    int lightCalibration = DefaultCalibration;
    OutputMode outputMode = OutputMode::BesidePalette;
    std::string output;
    std::vector<std::string> palettes;
};

} // namespace kestrova::cli
