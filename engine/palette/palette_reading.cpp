#include "palette/palette_reading.h"

#include "palette/palette_decoding.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kestrova {

namespace {

// Enough of the start of a file for every mark.
constexpr std::size_t MarkBytes = 16;

PaletteReadResult Failed(PaletteReadStatus status, PaletteFormat format) {
    return {status, format, {}, 0, {}};
}

PaletteDecoding Decode(PaletteFormat format, std::span<const std::uint8_t> bytes) {
    switch (format) {
    case PaletteFormat::Gimp:
        return DecodeGimpPalette(bytes);
    case PaletteFormat::Jasc:
        return DecodeJascPalette(bytes);
    case PaletteFormat::Riff:
        return DecodeRiffPalette(bytes);
    case PaletteFormat::Act:
        return DecodeActPalette(bytes);
    case PaletteFormat::RawRgb:
        return DecodeRawRgbPalette(bytes);
    case PaletteFormat::Auto:
    case PaletteFormat::Kestrova:
        break;
    }
    return {};
}

// A Kestrova palette has all 256 colours or none.
PaletteReadResult FromLoad(PaletteReadStatus status) {
    return {status,
            PaletteFormat::Kestrova,
            {},
            status == PaletteReadStatus::Ok ? PaletteEntryCount : 0,
            {}};
}

} // namespace

std::string PaletteReadMessage(const PaletteReadResult& result) {
    if (result.status == PaletteReadStatus::Malformed)
        return result.detail;
    return std::string(PaletteLoadMessage(result.status));
}

PaletteFormat DetectPaletteFormat(std::span<const std::uint8_t> start) {
    std::string_view text(reinterpret_cast<const char*>(start.data()), start.size());
    if (text.starts_with("RIFF") && text.size() >= 12 && text.substr(8, 4) == "PAL ")
        return PaletteFormat::Riff;
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.starts_with("GIMP Palette"))
        return PaletteFormat::Gimp;
    if (text.starts_with("JASC-PAL"))
        return PaletteFormat::Jasc;
    return PaletteFormat::Kestrova;
}

PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette) {
    return ReadPaletteFile(fileName, format, palette, OpenInputFile);
}

PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette, const InputFileOpener& open) {
    const std::unique_ptr<InputFile> file = open(fileName);
    if (!file) {
        PaletteReadResult failed = Failed(PaletteReadStatus::CannotOpen, format);
        failed.systemReason = OpenFailureReason();
        return failed;
    }
    const std::optional<std::uint64_t> size = file->SeekToEnd();
    if (!size)
        return Failed(PaletteReadStatus::InvalidSize, format);

    if (format == PaletteFormat::Auto) {
        std::vector<std::uint8_t> start(std::min<std::uint64_t>(*size, MarkBytes));
        if (!file->SeekToStart() || file->Read(start) != start.size())
            return Failed(PaletteReadStatus::ReadError, format);
        format = DetectPaletteFormat(start);
    }
    if (format == PaletteFormat::Kestrova)
        return FromLoad(LoadPaletteFrom(*file, palette));

    if (*size > MaxPaletteEditorFileSize)
        return {PaletteReadStatus::Malformed,
                format,
                std::string(PaletteFormatTitle(format)) + ": " + std::to_string(*size) +
                    " bytes, more than any palette (at most " +
                    std::to_string(MaxPaletteEditorFileSize) + ")",
                0,
                {}};
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    if (!file->SeekToStart() || file->Read(bytes) != bytes.size())
        return Failed(PaletteReadStatus::ReadError, format);
    PaletteDecoding decoded = Decode(format, bytes);
    if (!decoded.Ok())
        return {PaletteReadStatus::Malformed, format, std::move(decoded.problem), 0, {}};
    // A palette of no colours would only draw black: it is no palette to use.
    if (decoded.count == 0)
        return {PaletteReadStatus::Malformed, format, std::string(NoColoursMessage), 0, {}};
    palette = decoded.colours;
    return {PaletteReadStatus::Ok, format, {}, decoded.count, {}};
}

} // namespace kestrova
