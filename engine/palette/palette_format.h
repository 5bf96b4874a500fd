#pragma once

#include <optional>
#include <string_view>

namespace kestrova {

// The kinds of palette file that can be read. Auto tells them apart by their marks, then by
// their names and sizes, then takes a file of 1024 bytes for a Kestrova palette.
enum class PaletteFormat {
    Auto,
    Kestrova,
    Gimp,
    Jasc,
    Riff,
    Act,
    RawRgb,
    Hex,
    PaintNet,
    Ase,
    Image,
    Playpal,
    Wad,
    Build,
    Vga6
};

// "auto", "kestrova", "gpl", "jasc", "riff", "act", "rgb", "hex", "paintnet", "ase", "image",
// "playpal", "wad", "build", "vga6"; nothing for any other name.
std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name);

// Every name PaletteFormatNamed knows, in that order, separated by ", " with "or" before the last.
std::string_view PaletteFormatNames();

// What messages call a file of this format, e.g. "GIMP palette".
std::string_view PaletteFormatTitle(PaletteFormat format);

} // namespace kestrova
