/*
 * Opens a palette file, settles its format, reads it and reports how that went. The longest
 * ReadPaletteFile overload steers everything: it takes the size, lets Auto decide by marks, then
 * name, then fallback, and follows one of three routes, which are the Kestrova loader, the WAD
 * reader on the open file, or a read of the whole file for Decode. The last two meet in
 * FromDecoding, which turns a decoding into a status. All steps share one file position, so reads
 * here seek first, and the caller's palette is assigned only on success.
 */
#include "palette/palette_reading.h"

#include "palette/byte_fields.h"
#include "palette/palette_decoding.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kestrova {

namespace {

using namespace byte_fields;

// Enough of the start of a file for every mark.
constexpr std::size_t MarkBytes = 64;
constexpr std::size_t RgbPaletteSize = PaletteEntryCount * 3;
// 768 colour bytes and the two-byte shade count put the tables at offset 770.
constexpr std::size_t BuildTablesStart = RgbPaletteSize + 2;
constexpr std::size_t BuildTranslucencySize = 256 * 256;

// The values follow the member order of PaletteReadResult: status, format, detail, colourCount,
// systemReason. Moving a member there means changing these lists as well.
PaletteReadResult Failed(PaletteReadStatus status, PaletteFormat format) {
    return {status, format, {}, 0, {}};
}

PaletteReadResult Malformed(PaletteFormat format, std::string detail) {
    return {PaletteReadStatus::Malformed, format, std::move(detail), 0, {}};
}

// Only Playpal takes the index; for the rest FromDecoding checks it afterwards. Auto, Kestrova and
// Wad must be dealt with before this call, because here they give an empty decoding that counts as
// Ok with no colours.
PaletteDecoding Decode(PaletteFormat format, std::span<const std::uint8_t> bytes,
                       std::size_t index) {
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
    case PaletteFormat::Hex:
        return DecodeHexPalette(bytes);
    case PaletteFormat::PaintNet:
        return DecodePaintNetPalette(bytes);
    case PaletteFormat::Ase:
        return DecodeAsePalette(bytes);
    case PaletteFormat::Image:
        return DecodeImagePalette(bytes);
    case PaletteFormat::Playpal:
        return DecodePlaypalPalette(bytes, index);
    case PaletteFormat::Build:
        return DecodeBuildPalette(bytes);
    case PaletteFormat::Vga6:
        return DecodeVga6Palette(bytes);
    case PaletteFormat::Auto:
    case PaletteFormat::Kestrova:
    case PaletteFormat::Wad:
        break;
    }
    return {};
}

// The name after its folders, in lower case (ASCII only: the extensions that count are).
std::string LowerBaseName(const std::string& fileName) {
    // Both kinds of slash end a folder on every system: "maps/Title.LMP" gives "title.lmp", and a
    // name without a slash is kept whole.
    const std::size_t slash = fileName.find_last_of("/\\");
    std::string base = fileName.substr(slash == std::string::npos ? 0 : slash + 1);
    for (char& c : base) {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return base;
}

// Fewer bytes than asked for count as a failure, so callers never look at a half-filled buffer.
bool ReadAt(InputFile& file, std::uint64_t at, std::span<std::uint8_t> bytes) {
    return file.SeekTo(at) && file.Read(bytes) == bytes.size();
}

// ReadFailed is kept apart from None so that a failing file is reported as a read error and does
// not fall through to the Kestrova size check.
enum class Guess { None, Found, ReadFailed };

// Auto's second rule: what the name says, where the size (and for some the content) agrees.
Guess FormatByName(const std::string& fileName, std::uint64_t size, InputFile& file,
                   PaletteFormat& format) {
    const std::string base = LowerBaseName(fileName);
    const auto take = [&format](PaletteFormat found) {
        format = found;
        return Guess::Found;
    };
    // Taken on the name alone, so a bad file is then reported as a faulty hex palette.
    if (base.ends_with(".hex"))
        return take(PaletteFormat::Hex);
    // A .txt file may hold anything, so its whole content has to agree. The size is tested first,
    // so that a huge text is neither given memory nor read.
    if (base.ends_with(".txt") && size <= MaxPaletteEditorFileSize) {
        std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
        if (!ReadAt(file, 0, bytes))
            return Guess::ReadFailed;
        return HoldsPaintNetLines(bytes) ? take(PaletteFormat::PaintNet) : Guess::None;
    }
    if (base.ends_with(".act") && (size == RgbPaletteSize || size == RgbPaletteSize + 4))
        return take(PaletteFormat::Act);
    // A file of 10752 bytes passes as 14 palettes of 768. Zero is ruled out separately because it
    // also divides evenly.
    if (base.ends_with(".lmp") && size > 0 && size % RgbPaletteSize == 0)
        return take(PaletteFormat::Playpal);
    if (base == "palette.dat" && size >= BuildTablesStart) {
        std::uint8_t shades[2] = {};
        if (!ReadAt(file, RgbPaletteSize, shades))
            return Guess::ReadFailed;
        // The least size the shade count calls for: 32 shades need 770 + 32 * 256 + 65536 = 74498
        // bytes. A longer file still passes, a shorter one is no Build palette.
        const std::uint64_t tables =
            BuildTablesStart + std::uint64_t{Little16(shades, 0)} * 256 + BuildTranslucencySize;
        return tables <= size ? take(PaletteFormat::Build) : Guess::None;
    }
    return Guess::None;
}

// A Kestrova palette has all 256 colours or none, and is one palette.
PaletteReadResult ReadKestrova(InputFile& file, std::size_t index, Palette& palette) {
    // Loaded aside because the index is checked only after the read: a faulty file reports its own
    // fault first, and a wrong index leaves the caller's palette alone.
    Palette loaded{};
    const PaletteReadStatus status = LoadPaletteFrom(file, loaded);
    if (status != PaletteReadStatus::Ok)
        return Failed(status, PaletteFormat::Kestrova);
    if (index > 0) {
        PaletteReadResult result =
            Malformed(PaletteFormat::Kestrova,
                      NoSuchPalette(PaletteFormatTitle(PaletteFormat::Kestrova), index, 1));
        result.noSuchPalette = true;
        return result;
    }
    palette = loaded;
    return {PaletteReadStatus::Ok, PaletteFormat::Kestrova, {}, PaletteEntryCount, {}};
}

// Settles one outcome from what a decoder found, in order of weight: a failed read, the decoder's
// own problem, an index past the last palette, no colours, and only then Ok.
PaletteReadResult FromDecoding(PaletteFormat format, PaletteDecoding decoded, std::size_t index,
                               Palette& palette) {
    PaletteReadResult result{PaletteReadStatus::Ok, format, {}, 0, {}};
    result.paletteIndex = index;
    result.paletteCount = decoded.paletteCount;
    // The decoder's text is left out here, since PaletteReadMessage shows the fixed text for a
    // read error.
    if (decoded.readFailed) {
        result.status = PaletteReadStatus::ReadError;
        return result;
    }
    // Malformed is assumed until every check below has passed.
    result.status = PaletteReadStatus::Malformed;
    // The second half serves decoders that are never given the index: with a paletteCount of 1,
    // index 0 passes and index 1 is refused. It asks for Ok() so that a broken file is not blamed
    // on the index.
    result.noSuchPalette = decoded.noSuchPalette || (decoded.Ok() && index >= decoded.paletteCount);
    if (!decoded.Ok())
        result.detail = std::move(decoded.problem);
    else if (result.noSuchPalette)
        result.detail = NoSuchPalette(PaletteFormatTitle(format), index, decoded.paletteCount);
    // A palette of no colours would only draw black: it is no palette to use.
    else if (decoded.count == 0)
        result.detail = std::string(NoColoursMessage);
    else
        result.status = PaletteReadStatus::Ok;
    if (result.status != PaletteReadStatus::Ok)
        return result;
    palette = decoded.colours;
    result.colourCount = decoded.count;
    result.alphaIgnored = decoded.alphaIgnored;
    return result;
}

} // namespace

// Malformed carries its own wording; the other statuses use the fixed texts, which are empty for
// Ok.
std::string PaletteReadMessage(const PaletteReadResult& result) {
    if (result.status == PaletteReadStatus::Malformed)
        return result.detail;
    return std::string(PaletteLoadMessage(result.status));
}

// Works on the given bytes alone and copes with a start of any length, even none. The binary marks
// are tried before the text ones.
std::optional<PaletteFormat> PaletteFormatByMarks(std::span<const std::uint8_t> start,
                                                  std::uint64_t fileSize) {
    std::string_view text(reinterpret_cast<const char*>(start.data()), start.size());
    // RIFF also wraps other content, such as WAVE sound, so the type at bytes 8 to 11 must agree.
    // The length is tested first because substr throws when its position lies past the end.
    if (text.starts_with("RIFF") && text.size() >= 12 && text.substr(8, 4) == "PAL ")
        return PaletteFormat::Riff;
    if (text.starts_with("\x89PNG\r\n\x1A\n"))
        return PaletteFormat::Image;
    // "BM" alone starts many a Kestrova palette's first colour; a bitmap also gives its own size
    // and an info header of a size Windows knows.
    if (text.starts_with("BM") && start.size() >= 18 && Little32(start, 2) == fileSize) {
        // Bytes 14 to 17, hence the minimum of 18 above. With any other value the tests below go
        // on and find no mark, as the text starts with "BM".
        const std::uint32_t info = Little32(start, 14);
        if (info == 12 || info == 40 || info == 52 || info == 56 || info == 108 || info == 124)
            return PaletteFormat::Image;
    }
    if (text.starts_with("ASEF"))
        return PaletteFormat::Ase;
    if (text.starts_with("IWAD") || text.starts_with("PWAD"))
        return PaletteFormat::Wad;
    // Skips a UTF-8 byte order mark for the text marks below. From here on text may begin three
    // bytes after start, so offsets in the two no longer agree.
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    if (text.starts_with("GIMP Palette"))
        return PaletteFormat::Gimp;
    if (text.starts_with("JASC-PAL"))
        return PaletteFormat::Jasc;
    // Paint.NET starts its files with the comment "; paint.net Palette File".
    if (text.starts_with(';')) {
        // Without a line break find gives npos and substr takes everything, so the title must then
        // lie within the bytes passed in, at most 64 when Auto calls.
        std::string line(text.substr(0, text.find('\n')));
        std::ranges::transform(line, line.begin(), [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        });
        if (line.find("paint.net palette file") != std::string::npos)
            return PaletteFormat::PaintNet;
    }
    return std::nullopt;
}

PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette) {
    return ReadPaletteFile(fileName, format, 0, palette, OpenInputFile);
}

PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  Palette& palette, const InputFileOpener& open) {
    return ReadPaletteFile(fileName, format, 0, palette, open);
}

// The overload the others end in. The order matters: the size is needed by the marks, the name
// rules and the limits, and the format must be settled before a route is chosen.
PaletteReadResult ReadPaletteFile(const std::string& fileName, PaletteFormat format,
                                  std::size_t index, Palette& palette,
                                  const InputFileOpener& open) {
    const std::unique_ptr<InputFile> file = open(fileName);
    if (!file) {
        PaletteReadResult failed = Failed(PaletteReadStatus::CannotOpen, format);
        failed.systemReason = OpenFailureReason();
        return failed;
    }
    const std::optional<std::uint64_t> size = file->SeekToEnd();
    if (!size)
        return Failed(PaletteReadStatus::InvalidSize, format);

    // Marks first, then the name, then a Kestrova palette's size: no file is read two ways.
    if (format == PaletteFormat::Auto) {
        // A file shorter than 64 bytes is taken whole: one of 10 bytes gives a start of 10, and
        // the read must return just that many.
        std::vector<std::uint8_t> start(std::min<std::uint64_t>(*size, MarkBytes));
        if (!file->SeekToStart() || file->Read(start) != start.size())
            return Failed(PaletteReadStatus::ReadError, format);
        if (const std::optional<PaletteFormat> marked = PaletteFormatByMarks(start, *size)) {
            format = *marked;
        } else {
            // format is written only when the guess is Found, so it is still Auto for the other
            // two outcomes.
            const Guess guess = FormatByName(fileName, *size, *file, format);
            if (guess == Guess::ReadFailed)
                return Failed(PaletteReadStatus::ReadError, PaletteFormat::Auto);
            // The fallback does not look at the size itself. An unrecognised file of 900 bytes
            // goes to the Kestrova loader and comes back as InvalidSize.
            if (guess == Guess::None)
                format = PaletteFormat::Kestrova;
        }
    }
    if (format == PaletteFormat::Kestrova)
        return ReadKestrova(*file, index, palette);
    // Comes before the size limits, which a WAD may exceed, and before the whole file is read into
    // memory.
    if (format == PaletteFormat::Wad)
        return FromDecoding(format, ReadWadPalette(*file, *size, index), index, palette);

    // Tested before the buffer is made, so the size can ask for no more than 1048576 bytes, or
    // 16777216 for an image.
    const std::uint64_t most =
        format == PaletteFormat::Image ? MaxPaletteImageFileSize : MaxPaletteEditorFileSize;
    if (*size > most)
        return Malformed(
            format, std::string(PaletteFormatTitle(format)) + ": " + std::to_string(*size) +
                        " bytes, more than any palette (at most " + std::to_string(most) + ")");
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(*size));
    // Needed even after Auto's look at the start, which like the size check leaves the position
    // elsewhere.
    if (!file->SeekToStart() || file->Read(bytes) != bytes.size())
        return Failed(PaletteReadStatus::ReadError, format);
    PaletteReadResult result = FromDecoding(format, Decode(format, bytes, index), index, palette);
    // Only a hint for the caller; the colours stay as read. Levels of 0 to 63 taken as 8-bit
    // values give a very dark picture, but a palette that really is dark looks the same, so
    // nothing is widened here. An Act file of 772 bytes is not tested.
    if (result.status == PaletteReadStatus::Ok &&
        (format == PaletteFormat::Act || format == PaletteFormat::RawRgb) &&
        bytes.size() == RgbPaletteSize)
        result.mayBeSixBit = std::ranges::all_of(bytes, [](std::uint8_t v) { return v <= 63; });
    return result;
}

} // namespace kestrova
