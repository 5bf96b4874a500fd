#pragma once

#include "files/input_file.h"
#include "palette/palette.h"
#include "palette/palette_format.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace kestrova {

// A palette editor's file larger than this is not a palette; it is refused without being read.
constexpr std::uint64_t MaxPaletteEditorFileSize = 1 << 20;

struct PaletteReadResult {
    PaletteReadStatus status = PaletteReadStatus::Ok;
    PaletteFormat format = PaletteFormat::Kestrova; // the format read, once known
    std::string detail;                             // for Malformed: why and where
    std::size_t colourCount = 0; // for Ok: the colours the file gave; the rest are black
    std::string systemReason;    // for CannotOpen: the system's own words for why
};

// A palette editor's file that gives no colour at all.
inline constexpr std::string_view NoColoursMessage = "has no colours";

// The text to show for a failed read; empty for Ok.
std::string PaletteReadMessage(const PaletteReadResult& result);

// Reads a palette of the given format; Auto tells Kestrova, GIMP, JASC and RIFF palettes apart
// by their marks. A Kestrova palette is read exactly as LoadPalette reads it. The palette
// changes only when the result is Ok.
PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette);
PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette, const InputFileOpener& open);

// The format a file starting with these bytes has by its marks: GIMP, JASC, RIFF, else Kestrova.
PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> start);

} // namespace kestrova
