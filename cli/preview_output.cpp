/*
 * Builds the preview's path, adding the palette's name only when outputs go into a folder.
 */
#include "preview_output.h"

#include "files/path_name.h"

namespace kestrova::cli {

std::filesystem::path PreviewFor(const std::string& palette, const ShadeOptions& options) {
    const std::filesystem::path preview = PathFromName(options.styles.preview);
    if (options.outputMode != OutputMode::IntoFolder)
        return preview;
    std::filesystem::path name = PathFromName(palette).stem();
    // += joins text without a separator, where / would start another folder level.
    name += "-";
    name += preview;
    return PathFromName(options.output) / name;
}

} // namespace kestrova::cli
