/*
 * Translates between palette formats and their texts: a table finds the format for a short name,
 * one string lists those names for messages, and a switch gives each format its title. The three
 * are kept in step by hand, so a new format needs an entry in the table, a word in the list and a
 * case in the switch.
 */
#include "palette/palette_format.h"

#include <array>
#include <utility>

namespace kestrova {

namespace {

// The size must match the entries: a spare element would hold an empty name paired with Auto, and
// an empty name would then be found.
constexpr std::array<std::pair<std::string_view, PaletteFormat>, 15> Names{{
    {"auto", PaletteFormat::Auto},
    {"kestrova", PaletteFormat::Kestrova},
    {"gpl", PaletteFormat::Gimp},
    {"jasc", PaletteFormat::Jasc},
    {"riff", PaletteFormat::Riff},
    {"act", PaletteFormat::Act},
    {"rgb", PaletteFormat::RawRgb},
    {"hex", PaletteFormat::Hex},
    {"paintnet", PaletteFormat::PaintNet},
    {"ase", PaletteFormat::Ase},
    {"image", PaletteFormat::Image},
    {"playpal", PaletteFormat::Playpal},
    {"wad", PaletteFormat::Wad},
    {"build", PaletteFormat::Build},
    {"vga6", PaletteFormat::Vga6},
}};

} // namespace

// The match is exact and minds case, so "gpl" is found and "GPL" is not.
std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name) {
    for (const auto& [known, format] : Names) {
        if (name == known)
            return format;
    }
    return std::nullopt;
}

std::string_view PaletteFormatNames() {
    return "auto, kestrova, gpl, jasc, riff, act, rgb, hex, paintnet, ase, image, playpal, wad, "
           "build or vga6";
}

std::string_view PaletteFormatTitle(PaletteFormat format) {
    switch (format) {
    // Auto has no title of its own and shares that of the format it falls back to.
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
    case PaletteFormat::Hex:
        return "hex palette";
    case PaletteFormat::PaintNet:
        return "Paint.NET palette";
    case PaletteFormat::Ase:
        return "Adobe swatch file";
    case PaletteFormat::Image:
        return "palette image";
    case PaletteFormat::Playpal:
        return "PLAYPAL lump";
    case PaletteFormat::Wad:
        return "WAD file";
    case PaletteFormat::Build:
        return "Build palette";
    case PaletteFormat::Vga6:
        return "6-bit VGA palette";
    }
    // Only a value outside the enumeration gets here. Without a default label, compilers can warn
    // of a format that has no case.
    return {};
}

} // namespace kestrova
