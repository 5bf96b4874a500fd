#include "shade_run.h"

#include "atomic_file.h"
#include "image_encoding.h"
#include "output_guard.h"
#include "output_naming.h"
#include "palette_notes.h"
#include "palette_reading.h"
#include "palette_writing.h"
#include "path_name.h"
#include "save_group.h"
#include "shading_image.h"
#include "standard_output.h"

#include <string>

namespace kestrova::cli {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + NameFromPath(path) + "\"";
}

// Writes one output of a palette, or says why it is not written.
void Deliver(const std::string& paletteName, const OutputTarget& target,
             std::span<const std::uint8_t> bytes, OutputGuard& guard, SaveGroup& group) {
    if (target.toStandardOutput) {
        if (!WriteStandardOutput(bytes))
            group.Fail(paletteName, StreamWriteErrorMessage);
        return;
    }
    OutputCheck check = guard.Check(target.file);
    if (check.conflict == OutputConflict::Pending) {
        // Whether the earlier file got there decides; it is settled first.
        group.Settle();
        check = guard.Check(target.file);
    }
    switch (check.conflict) {
    case OutputConflict::None:
    case OutputConflict::Pending:
        break;
    case OutputConflict::ReplacesPalette:
        return group.Fail(paletteName,
                          "Output " + Quoted(target.file) + " would replace a palette");
    case OutputConflict::AlreadyWritten:
        return group.Fail(paletteName,
                          "Output " + Quoted(target.file) + " was already written by this run");
    }
    group.Save(paletteName, target.file, check, bytes);
}

void ShadeOne(const std::string& paletteName, const ShadeOptions& options, OutputGuard& guard,
              SaveGroup& group) {
    Palette palette{};
    const PaletteReadResult read = ReadPaletteFile(paletteName, options.paletteFormat, palette);
    if (read.status == PaletteReadStatus::InvalidSize &&
        options.paletteFormat == PaletteFormat::Auto)
        return group.Fail(paletteName, PaletteReadMessage(read) + InvalidSizeHint(paletteName));
    if (read.status != PaletteReadStatus::Ok)
        return group.Fail(paletteName, PaletteReadMessage(read));
    // Palette editors fill a short palette up with black when they export 256 entries; so do we,
    // but not without saying so.
    if (read.colourCount < PaletteEntryCount)
        group.Note(paletteName, ShortPaletteNote(read.colourCount));

    if (!options.paletteOutput.empty()) {
        const OutputTarget target = options.paletteOutput == "-"
                                        ? OutputTarget{true, {}}
                                        : OutputTarget{false, PathFromName(options.paletteOutput)};
        Deliver(paletteName, target, EncodePaletteFile(palette), guard, group);
    }
    if (options.writeImage) {
        ShadingImage image;
        GenerateShading(palette, options.darkCalibration, options.lightCalibration, image, [] {});
        Deliver(paletteName, OutputFor(paletteName, options),
                EncodeImage(image, options.imageFormat), guard, group);
    }
}

} // namespace

ExitStatus RunShade(const ShadeOptions& options, std::ostream& errors) {
    OutputGuard guard(options.palettes);
    SaveGroup group(guard, errors);
    for (const std::string& paletteName : options.palettes)
        ShadeOne(paletteName, options, guard, group);
    group.Settle();
    return group.AnyFailed() ? ExitStatus::SomeFailed : ExitStatus::AllWritten;
}

} // namespace kestrova::cli
