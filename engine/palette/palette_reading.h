#pragma once

#include "files/input_file.h"
#include "palette/palette.h"
#include "palette/palette_format.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace kestrova {

// A palette editor's file larger than this is not a palette; it is refused without being read.
constexpr std::uint64_t MaxPaletteEditorFileSize = 1 << 20;
// The same for a swatch image, which may be a picture of some size. A WAD has no such bound:
// only its header, its directory and the palette are read.
constexpr std::uint64_t MaxPaletteImageFileSize = 16 << 20;

struct PaletteReadResult {
    PaletteReadStatus status = PaletteReadStatus::Ok;
    PaletteFormat format = PaletteFormat::Kestrova; // the format read, once known
    std::string detail;                             // for Malformed: why and where
    std::size_t colourCount = 0; // for Ok: the colours the file gave; the rest are black
    std::string systemReason;    // for CannotOpen: the system's own words for why
    // Which of the file's palettes was read, counting from 0, and how many it holds once known
    // (a PLAYPAL lump holds several; every other file one).
    std::size_t paletteIndex = 0;
    std::size_t paletteCount = 1;
    bool noSuchPalette = false; // Malformed because the index is past the file's last palette
    bool alphaIgnored = false;  // colours that were not opaque were read without their alpha
    // 768 bytes read as 8-bit values of which none is above 63: perhaps a 6-bit VGA palette.
    bool mayBeSixBit = false;
};

// A palette editor's file that gives no colour at all.
inline constexpr std::string_view NoColoursMessage = "has no colours";

// The text to show for a failed read; empty for Ok.
std::string PaletteReadMessage(const PaletteReadResult& result);

// Reads a palette of the given format; Auto decides as PaletteFormatFound says. A Kestrova
// palette is read exactly as LoadPalette reads it. A file that holds several palettes gives the
// one at index; asking past its last is Malformed, with paletteCount saying how many there are.
// The palette changes only when the result is Ok.
PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette);
PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette, const InputFileOpener& open);
PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  std::size_t index, Palette& palette, const InputFileOpener& open);

// The format a file of fileSize bytes starting with these bytes has by its marks: GIMP, JASC,
// RIFF, Adobe swatches, WAD, PNG or BMP image, Paint.NET; nothing when it has none.
std::optional<PaletteFormat> PaletteFormatByMarks(std::span<const std::uint8_t> start,
                                                  std::uint64_t fileSize);

} // namespace kestrova
