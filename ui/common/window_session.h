#pragma once

// What the main window does, whatever draws it: Open Palette, a palette named at start-up or
// dropped, Generate with its ticks, Save As, closing, and which controls take input meanwhile.
// The session owns the palette, the image and the names the dialogs propose; each window shows
// them through a WindowView.

#include "enabled_states.h"
#include "file_dialogs.h"
#include "files/input_file.h"
#include "palette/palette.h"
#include "shading/shading_image.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kestrova::ui {

// The two calibration boxes' values.
struct Calibrations {
    int dark;
    int light;
};

// A name chosen in Save As's dialog, and the type chosen there.
struct ChosenSave {
    std::string name;
    SaveType type;
};

// What the window does on the session's behalf. Every call comes on the window's one thread.
class WindowView {
  public:
    virtual ~WindowView() = default;

    // Open Palette's dialog, proposing a name; the name chosen, nothing when cancelled.
    virtual std::optional<std::string> AskPaletteName(const std::string& proposed) = 0;
    // Save As's dialog, proposing a name and a type; what was chosen, nothing when cancelled.
    virtual std::optional<ChosenSave> AskImageName(const std::string& proposed,
                                                   SaveType proposedType) = 0;
    // Sets the controls, in the order Button1, Button2, Button3, SpinEdit1, SpinEdit2.
    virtual void Enable(const EnabledStates& states) = 0;
    // An expected failure: an error box owned by the window, which returns once answered.
    virtual void ShowErrorBox(const std::string& text) = 0;
    // Something about the palette loaded that needs no answer, shown in the window until the next
    // load; empty takes it away.
    virtual void ShowNotice(const std::string& text) = 0;
    // The calibrations a generation uses: each box first brought within its limits, as leaving
    // it would, since a button pressed without taking the focus leaves the box as typed.
    virtual Calibrations TakeCalibrations() = 0;
    // A generation starts (true) or has ended (false); the view may hold back its paints meanwhile.
    virtual void Drawing(bool drawing) = 0;
    // Pixels of the image changed: shown when the window next paints.
    virtual void ImageChanged() = 0;
    // The progress bar's position, of GenerationTickCount.
    virtual void ShowProgress(int position) = 0;
    // Handles every waiting message without waiting for new ones.
    virtual void ProcessMessages() = 0;
    // Ends the message loop; the program ends once the handler running returns.
    virtual void Quit() = 0;
};

// What the window says of a palette that gives fewer than 256 colours: how many, and that the rest
// are black.
std::string FewColoursNotice(std::size_t colours);

// What the window says of a file that holds several palettes (a WAD's PLAYPAL): which one it shows,
// counting from 1, of how many.
std::string WhichPaletteNotice(std::size_t index, std::size_t count);

class WindowSession {
  public:
    // Palettes are opened through open, the real files unless a test scripts them.
    explicit WindowSession(WindowView& view, InputFileOpener open = OpenInputFile);

    // The controls as the window starts.
    void Start();

    // Open Palette: a name asked for, then loaded.
    void OpenPalette();
    // What a name chosen in Open Palette goes through, and a palette named from outside the
    // window: the controls held, the palette read in whichever format it has (told apart as the
    // command line's auto does; of a file of several palettes, the first), the image turned white
    // or the error box shown; the name is proposed by the next Open Palette.
    void LoadPalette(const std::string& fileName);
    // The program's arguments after its own name: the first names a palette to load.
    void LoadStartUpPalette(const std::vector<std::string>& arguments);
    // Whether a drop of these files would load a palette now.
    bool AcceptsDrop(const std::vector<std::string>& files) const;
    // Files dropped on the window: the palette among them loaded, when one is accepted now.
    void Drop(const std::vector<std::string>& files);

    // Generate: every control held while every pixel is drawn, the progress bar stepped and the
    // waiting messages handled after each one.
    void Generate();
    // Save As: a name and a type asked for, and the image, or the palette index table of the image
    // and the palette, written under it as that type. A failure throws FileSaveError with its
    // text, for the default error display.
    void SaveAs();
    // The window closed: the message loop ends, during a generation only once it has ended.
    void Close();

    // Called after each successful load, for the windows that show the same palette.
    void OnPaletteLoaded(std::function<void()> loaded) { loaded_ = std::move(loaded); }
    // The name of the palette loaded last, and how many colours its file gave; empty and 0 until
    // the first successful load.
    const std::string& LoadedPaletteName() const { return loadedName_; }
    std::size_t ColoursGiven() const { return coloursGiven_; }

    const kestrova::Palette& Palette() const { return palette_; }
    // None until the first successful load.
    const std::optional<ShadingImage>& Image() const { return image_; }
    bool Generating() const { return generating_; }

  private:
    void Enable(WindowSituation situation);

    WindowView& view_;
    InputFileOpener open_;
    kestrova::Palette palette_{};
    std::optional<ShadingImage> image_;
    // The names, and the type, chosen last, proposed by the next dialog.
    std::string paletteName_;
    std::string imageName_;
    SaveType saveType_ = SaveType::Bitmap;
    bool openPaletteEnabled_ = true;
    bool generating_ = false;
    bool closeRequested_ = false;
    std::string loadedName_;
    std::size_t coloursGiven_ = 0;
    std::function<void()> loaded_;
};

} // namespace kestrova::ui
