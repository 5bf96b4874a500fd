/*
 * Carries out the window's actions as ordered calls to the view, keeping the palette and image
 * between them. The dialog, the start-up arguments and a drop all end in LoadPalette, which
 * replaces the image only after a successful read. Generate draws into that image and handles
 * window messages as it goes, so other methods can be called before it returns; generating_ and
 * closeRequested_ carry a close across that time. SaveAs encodes whatever the image and palette
 * hold at that moment.
 */
#include "window_session.h"

#include "files/atomic_file.h"
#include "image_files/bitmap_file.h"
#include "image_files/png_file.h"
#include "palette/palette_reading.h"
#include "palette_to_load.h"
#include "tables/shade_table.h"

#include <utility>

namespace kestrova::ui {

std::string FewColoursNotice(std::size_t colours) {
    // The count must not exceed PaletteEntryCount, or the unsigned subtraction wraps. With 256
    // entries, 255 colours give "255 colours; the remaining one is black".
    const std::size_t black = PaletteEntryCount - colours;
    return std::to_string(colours) + (colours == 1 ? " colour" : " colours") + "; the remaining " +
           (black == 1 ? "one is" : std::to_string(black) + " are") + " black";
}

std::string WhichPaletteNotice(std::size_t index, std::size_t count) {
    return "palette " + std::to_string(index + 1) + " of " + std::to_string(count) + " in the file";
}

WindowSession::WindowSession(WindowView& view, InputFileOpener open)
    : view_(view), open_(std::move(open)) {}

void WindowSession::Start() {
    Enable(WindowSituation::AfterStartUp);
}

void WindowSession::Enable(WindowSituation situation) {
    const EnabledStates states = EnabledStatesIn(situation);
    // Kept because AcceptsDrop and Drop follow the same state as the Open Palette button.
    openPaletteEnabled_ = states.button1;
    view_.Enable(states);
}

void WindowSession::OpenPalette() {
    if (const std::optional<std::string> name = view_.AskPaletteName(paletteName_))
        LoadPalette(*name);
}

void WindowSession::LoadPalette(const std::string& fileName) {
    // Set before the read, so a name that fails to load is still proposed next time, while
    // loadedName_ changes only on success.
    paletteName_ = fileName;
    view_.ShowNotice({});
    Enable(WindowSituation::WhileLoading);
    const PaletteReadResult result =
        ReadPaletteFile(fileName, PaletteFormat::Auto, palette_, open_);
    if (result.status != PaletteReadStatus::Ok)
        view_.ShowErrorBox(PaletteReadMessage(result));
    // The controls come back after a failure too, so this must stay ahead of the early return.
    Enable(SituationAfterLoad(result.status));
    if (result.status != PaletteReadStatus::Ok)
        return;
    ClearImage(image_);
    view_.ImageChanged();
    loadedName_ = fileName;
    coloursGiven_ = result.colourCount;
    // Called once the image, name and colour count are all up to date, since a listener may read
    // them.
    if (loaded_)
        loaded_();
    // Only one notice is shown: a short palette from a file of several reports its missing
    // colours, not its place.
    if (result.colourCount < PaletteEntryCount)
        view_.ShowNotice(FewColoursNotice(result.colourCount));
    else if (result.paletteCount > 1)
        view_.ShowNotice(WhichPaletteNotice(result.paletteIndex, result.paletteCount));
}

void WindowSession::LoadStartUpPalette(const std::vector<std::string>& arguments) {
    if (const std::optional<std::string> name = StartUpPaletteName(arguments))
        LoadPalette(*name);
}

bool WindowSession::AcceptsDrop(const std::vector<std::string>& files) const {
    return DroppedPaletteName(files, openPaletteEnabled_).has_value();
}

void WindowSession::Drop(const std::vector<std::string>& files) {
    if (const std::optional<std::string> name = DroppedPaletteName(files, openPaletteEnabled_))
        LoadPalette(*name);
}

void WindowSession::Generate() {
    const Calibrations calibrations = view_.TakeCalibrations();
    view_.ShowProgress(0);
    Enable(WindowSituation::WhileGenerating);
    // With no palette loaded yet there is no image, and the drawing below needs one to write into.
    if (!image_)
        ClearImage(image_);
    // Must be set before the first ProcessMessages, so that a Close arriving there is only
    // recorded and the drawing finishes first.
    generating_ = true;
    view_.Drawing(true);
    int ticks = 0;
    GenerateShading(palette_, calibrations.dark, calibrations.light, *image_, [this, &ticks] {
        view_.ImageChanged();
        view_.ShowProgress(++ticks);
        view_.ProcessMessages();
    });
    view_.Drawing(false);
    generating_ = false;
    Enable(WindowSituation::AfterGeneration);
    if (closeRequested_)
        view_.Quit();
}

void WindowSession::SaveAs() {
    const std::optional<ChosenSave> chosen = view_.AskImageName(imageName_, saveType_);
    if (!chosen)
        return;
    imageName_ = chosen->name;
    saveType_ = chosen->type;
    if (!image_)
        ClearImage(image_);
    // The name as chosen is what the next dialog proposes; the one worked out here is used only
    // for writing.
    const std::string name = SavedFileName(chosen->name, chosen->type);
    switch (chosen->type) {
    case SaveType::Bitmap:
        SaveImage(*image_, name);
        break;
    case SaveType::Png:
        WriteFileAtomically(name, EncodePng(*image_));
        break;
    case SaveType::IndexTable:
        // With the default matcher and no excluded or unshaded colours.
        WriteFileAtomically(
            name, EncodeIndexedPng(MakeShadeTable(*image_, palette_, TableOptions{}), palette_));
        break;
    }
}

void WindowSession::Close() {
    if (generating_)
        closeRequested_ = true;
    else
        view_.Quit();
}

} // namespace kestrova::ui
