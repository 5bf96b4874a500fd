#include "output_naming.h"

namespace kestrova::cli {

OutputTarget OutputFor(const std::string& palette, const ShadeOptions& options) {
    const std::filesystem::path palettePath(palette);
    switch (options.outputMode) {
    case OutputMode::BesidePalette:
        return {false, std::filesystem::path(palettePath).replace_extension(".bmp")};
    case OutputMode::IntoFolder:
        return {false, std::filesystem::path(options.output) /
                           palettePath.filename().replace_extension(".bmp")};
    case OutputMode::ToFile:
        return {false, std::filesystem::path(options.output)};
    case OutputMode::ToStandardOutput:
        return {true, {}};
    }
    return {};
}

} // namespace kestrova::cli
