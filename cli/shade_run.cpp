#include "shade_run.h"

#include "atomic_file.h"
#include "bitmap_file.h"
#include "output_guard.h"
#include "output_naming.h"
#include "palette.h"
#include "program_name.h"
#include "shading_image.h"
#include "standard_output.h"

#include <optional>
#include <string>

namespace kestrova::cli {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

// The message for a palette that failed, nothing when its image was written.
std::optional<std::string> ShadeOne(const std::string& paletteName, const ShadeOptions& options,
                                    OutputGuard& guard) {
    Palette palette{};
    const PaletteLoadResult loaded = LoadPalette(paletteName, palette);
    if (loaded != PaletteLoadResult::Ok)
        return std::string(PaletteLoadMessage(loaded));

    const OutputTarget target = OutputFor(paletteName, options);
    if (!target.toStandardOutput) {
        switch (guard.Check(target.file)) {
        case OutputConflict::None:
            break;
        case OutputConflict::ReplacesPalette:
            return "Output " + Quoted(target.file) + " would replace a palette";
        case OutputConflict::AlreadyWritten:
            return "Output " + Quoted(target.file) + " was already written by this run";
        }
    }

    ShadingImage image;
    GenerateShading(palette, options.darkCalibration, options.lightCalibration, image, [] {});

    if (target.toStandardOutput) {
        if (!WriteStandardOutput(EncodeBitmap(image)))
            return std::string(StreamWriteErrorMessage);
        return std::nullopt;
    }
    try {
        SaveImage(image, target.file.string());
    } catch (const FileSaveError& failure) {
        return std::string(failure.what());
    }
    guard.RecordWritten(target.file);
    return std::nullopt;
}

} // namespace

ExitStatus RunShade(const ShadeOptions& options, std::ostream& errors) {
    OutputGuard guard(options.palettes);
    ExitStatus status = ExitStatus::AllWritten;
    for (const std::string& paletteName : options.palettes) {
        if (const std::optional<std::string> failure = ShadeOne(paletteName, options, guard)) {
            errors << ProgramName << ": " << paletteName << ": " << *failure << '\n';
            status = ExitStatus::SomeFailed;
        }
    }
    return status;
}

} // namespace kestrova::cli
