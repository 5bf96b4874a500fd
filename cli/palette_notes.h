#pragma once

#include <cstddef>
#include <string>

namespace kestrova::cli {

// What the command line says of a palette of fewer colours than 256, filled up with black.
std::string ShortPaletteNote(std::size_t colours);
// Added to it when a preview's colours were not chosen: the land keeps to the colours given.
std::string PreviewColoursNote(std::size_t colours);

// What it says of a palette whose colours were not all opaque: the alpha is dropped.
std::string AlphaIgnoredNote();

// What it says of 768 bytes read as 8-bit values that are all at most 63.
std::string SixBitNote();

// Added to "Invalid Palette Size" when the palette, read as a Kestrova palette, has the size of a
// raw, PLAYPAL or Build palette: what was expected and the option that reads it. Empty for any
// other size.
std::string InvalidSizeHint(const std::string& paletteName);

} // namespace kestrova::cli
