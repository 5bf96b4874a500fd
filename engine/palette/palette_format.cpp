#include "palette/palette_format.h"

#include <array>
#include <utility>

namespace kestrova {

namespace {

constexpr std::array<std::pair<std::string_view, PaletteFormat>, 7> Names{{
    {"auto", PaletteFormat::Auto},
    {"kestrova", PaletteFormat::Kestrova},
    {"gpl", PaletteFormat::Gimp},
    {"jasc", PaletteFormat::Jasc},
    {"riff", PaletteFormat::Riff},
    {"act", PaletteFormat::Act},
    {"rgb", PaletteFormat::RawRgb},
}};

} // namespace

std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name) {
    for (const auto& [known, format] : Names) {
        if (name == known)
            return format;
    }
    return std::nullopt;
}

std::string_view PaletteFormatTitle(PaletteFormat format) {
    switch (format) {
    case PaletteFormat::Auto:
    case PaletteFormat::Kestrova:
        return "Kestrova palette";
    case PaletteFormat::Gimp:
        return "GIMP palette";
    case PaletteFormat::Jasc:
        return "JASC palette";
    case PaletteFormat::Riff:
        return "RIFF palette";
    case PaletteFormat::Act:
        return "Photoshop colour table";
    case PaletteFormat::RawRgb:
        return "raw RGB palette";
    }
    return {};
}

} // namespace kestrova
