#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>

namespace kestrova::fuzz {

// Thrown when an input breaks a promise of the engine; uncaught, it ends a fuzzer run as a crash.
class CheckFailure : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

// Any text through HexToInt and HexToColor: no crash, a conversion error or a value that agrees
// with a plain reading of the digits, and a colour whose fourth byte is 0.
void CheckHexText(const std::uint8_t* data, std::size_t size);

// Any bytes as a palette file (the last 8 of a 1032-byte input are the two calibrations): the
// load result matches the size, the image drawn from it is saved, read back and compared.
void CheckPalettePath(const std::uint8_t* data, std::size_t size);

// Any bytes as a palette editor's file of one format: the same answer twice; a refusal that
// names the format and a line or byte of the file; a palette of at most 256 colours, black past
// them, that reads back the same when written again (or, for the headerless formats, that holds
// the file's bytes exactly when its size is right).
void CheckGimpPalette(const std::uint8_t* data, std::size_t size);
void CheckJascPalette(const std::uint8_t* data, std::size_t size);
void CheckRiffPalette(const std::uint8_t* data, std::size_t size);
void CheckActPalette(const std::uint8_t* data, std::size_t size);
void CheckRawRgbPalette(const std::uint8_t* data, std::size_t size);
void CheckHexPalette(const std::uint8_t* data, std::size_t size);
void CheckPaintNetPalette(const std::uint8_t* data, std::size_t size);
void CheckAsePalette(const std::uint8_t* data, std::size_t size);
void CheckBuildPalette(const std::uint8_t* data, std::size_t size);
void CheckVga6Palette(const std::uint8_t* data, std::size_t size);

// Any bytes as a swatch image (PNG or bitmap): the checks above; a palette of at most 256
// colours that reads back the same from a one-row swatch image of those colours.
void CheckImagePalette(const std::uint8_t* data, std::size_t size);

// The first byte chooses a palette (0 to 15), the rest is a PLAYPAL lump or a WAD: the palette
// read is the 768 bytes a plain search finds (for a WAD: the last PLAYPAL of its directory), or
// a refusal that names a byte of the file; a palette past the last is refused as such.
void CheckPlaypalPalette(const std::uint8_t* data, std::size_t size);
void CheckWadPalette(const std::uint8_t* data, std::size_t size);

// Any text as a list of indices: the same indices as a plain split at commas and dashes, or an
// error that says where, and no indices with it.
void CheckIndexList(const std::uint8_t* data, std::size_t size);

// Any bytes as a palette, a matcher, calibrations and lists of indices: the same table as the plain
// loop, the base row the identity, fullbright columns unshaded and their indices nowhere else,
// excluded indices only in their own base cell; or, when the lists leave nothing to choose
// from, a refusal.
void CheckShadeTable(const std::uint8_t* data, std::size_t size);

// Byte 0 a table kind, byte 1 Build's shade count, the rest a file given to --compare: the cells
// of the right count at the right place of the file, or of its last lump of that name in a WAD as
// a plain search finds it; or a refusal, with no cells.
void CheckComparedTable(const std::uint8_t* data, std::size_t size);

} // namespace kestrova::fuzz
