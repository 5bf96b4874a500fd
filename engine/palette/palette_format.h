#pragma once

#include <optional>
#include <string_view>

namespace kestrova {

// The kinds of palette file that can be read. Auto tells the ones with a mark of their own apart
// and takes anything else for a Kestrova palette; the headerless Act and RawRgb are never guessed.
enum class PaletteFormat { Auto, Kestrova, Gimp, Jasc, Riff, Act, RawRgb };

// "auto", "kestrova", "gpl", "jasc", "riff", "act", "rgb"; nothing for any other name.
std::optional<PaletteFormat> PaletteFormatNamed(std::string_view name);

// What messages call a file of this format, e.g. "GIMP palette".
std::string_view PaletteFormatTitle(PaletteFormat format);

} // namespace kestrova
