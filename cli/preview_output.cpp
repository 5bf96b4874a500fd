#include "preview_output.h"

namespace kestrova::cli {

std::filesystem::path PreviewFor(const std::string& palette, const ShadeOptions& options) {
    const std::string& preview = options.styles.preview;
    if (options.outputMode != OutputMode::IntoFolder)
        return std::filesystem::path(preview);
    std::filesystem::path name = std::filesystem::path(palette).stem();
    name += "-";
    name += std::filesystem::path(preview);
    return std::filesystem::path(options.output) / name;
}

} // namespace kestrova::cli
