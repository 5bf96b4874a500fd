#include "shade_run.h"

#include "atomic_file.h"
#include "bitmap_file.h"
#include "output_guard.h"
#include "output_naming.h"
#include "palette.h"
#include "save_group.h"
#include "shading_image.h"
#include "standard_output.h"

#include <string>

namespace kestrova::cli {

namespace {

std::string Quoted(const std::filesystem::path& path) {
    return "\"" + path.string() + "\"";
}

void ShadeOne(const std::string& paletteName, const ShadeOptions& options, OutputGuard& guard,
              SaveGroup& group) {
    Palette palette{};
    const PaletteLoadResult loaded = LoadPalette(paletteName, palette);
    if (loaded != PaletteLoadResult::Ok)
        return group.Fail(paletteName, std::string(PaletteLoadMessage(loaded)));

    const OutputTarget target = OutputFor(paletteName, options);
    OutputCheck check;
    if (!target.toStandardOutput) {
        check = guard.Check(target.file);
        if (check.conflict == OutputConflict::Pending) {
            // Whether the earlier image got there decides; it is settled first.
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
    }

    ShadingImage image;
    GenerateShading(palette, options.darkCalibration, options.lightCalibration, image, [] {});
    const BitmapBytes bitmap = EncodeBitmap(image);

    if (target.toStandardOutput) {
        if (!WriteStandardOutput(bitmap))
            group.Fail(paletteName, StreamWriteErrorMessage);
        return;
    }
    group.Save(paletteName, target.file, check, bitmap);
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
