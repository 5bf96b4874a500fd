/*
 * Works out where a palette's image goes and which format a name stands for. Formats are
 * recognised by comparing with ImageFileExtension, so the names understood and the extensions
 * written stay the same.
 */
#include "output_naming.h"

#include "files/path_name.h"
#include "image_encoding.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace kestrova::cli {

namespace {

// Both lookups below walk this list, so a format left out of it is never recognised.
constexpr std::array AllFormats{ImageFormat::Bmp, ImageFormat::Png, ImageFormat::Raw};

} // namespace

OutputTarget OutputFor(const std::string& palette, const ShadeOptions& options) {
    const std::filesystem::path palettePath = PathFromName(palette);
    const std::filesystem::path extension(ImageFileExtension(options.imageFormat));
    switch (options.outputMode) {
    case OutputMode::BesidePalette:
        return {false, std::filesystem::path(palettePath).replace_extension(extension)};
    case OutputMode::IntoFolder:
        // Only the palette's file name is kept, so a/pal.dat and b/pal.dat both lead to pal.bmp in
        // the folder.
        return {false,
                PathFromName(options.output) / palettePath.filename().replace_extension(extension)};
    case OutputMode::ToFile:
        return {false, PathFromName(options.output)};
    case OutputMode::ToStandardOutput:
        return {true, {}};
    }
    return {};
}

std::optional<ImageFormat> FormatNamed(std::string_view name) {
    for (const ImageFormat format : AllFormats) {
        // The case must match here: "png" becomes ".png" and is found, "PNG" is not.
        if ("." + std::string(name) == ImageFileExtension(format))
            return format;
    }
    return std::nullopt;
}

std::optional<ImageFormat> FormatOfFileName(const std::string& name) {
    // Only the last extension counts, and a file called just ".png" has none.
    std::string extension = std::filesystem::path(name).extension().string();
    std::ranges::transform(extension, extension.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (const ImageFormat format : AllFormats) {
        if (extension == ImageFileExtension(format))
            return format;
    }
    return std::nullopt;
}

} // namespace kestrova::cli
