#pragma once

// The main window: Open Palette, Generate and Save As, the two calibration boxes, the image and
// the progress bar.

#include "enabled_states.h"
#include "file_dialog.h"
#include "image_control.h"
#include "paint_pacer.h"
#include "palette.h"
#include "progress_bar.h"
#include "spin_edit.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <string>

class TForm2 {
    // The dots per inch the window is laid out for; set first, as every place follows from it.
    int dpi_;

  public:
    // The window itself, made first: every control is its child.
    HWND Handle;

    std::unique_ptr<TImage> Image1;
    HWND Button1;
    HWND Button2;
    HWND Button3;
    HWND Label1;
    HWND Label2;
    TFileDialog OpenDialog1;
    TFileDialog SaveDialog1;
    std::unique_ptr<TProgressBar> ProgressBar1;
    std::unique_ptr<TSpinEdit> SpinEdit1;
    std::unique_ptr<TSpinEdit> SpinEdit2;
    // The two boxes' tool tips.
    HWND Hints;

    void Button1Click(HWND Sender);
    void Button2Click(HWND Sender);
    void FormCreate(HWND Sender);
    void Button3Click(HWND Sender);

    // Loads a palette named from outside the window - its command line, a file dropped on it -
    // exactly as Open Palette loads the name chosen in its dialog.
    void OpenPaletteNamed(const std::string& fileName);

    // True while a generation runs.
    bool Generating() const { return generating_; }

    // Builds the window as designed and runs FormCreate. Shown by the program.
    TForm2();
    ~TForm2();
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

  private:
    friend void StepProgress();
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void LoadChosenPalette();
    // Enables and disables the controls as the situation asks.
    void EnableFor(kestrova::ui::WindowSituation situation);
    void FilesDropped(HDROP drop);
    void SetFont(HFONT font);
    // Places and sizes everything for a screen of dpi dots per inch, the window at topLeft.
    void ScaleTo(int dpi, POINT topLeft);

    HFONT font_;
    // The control that had the keyboard focus when the window was last deactivated.
    HWND focused_ = nullptr;
    TPaintPacer pacer_;
    bool generating_ = false;
};

// The one main window, set before its constructor runs (TApplication::CreateForm).
extern TForm2* Form2;

// The palette of the whole run, all zero at start-up.
extern kestrova::Palette Palette;

// The tick of a generation: one step of the progress bar, then every waiting message handled.
void StepProgress();

// The controls' identifiers; each spin box's arrows take the one after its edit field.
enum ControlId : int {
    Button1Id = 101,
    Button2Id,
    Button3Id,
    ProgressBar1Id,
    SpinEdit1Id,
    SpinEdit1ArrowsId,
    SpinEdit2Id,
    SpinEdit2ArrowsId,
    Image1Id,
    Label2Id,
    Label1Id,
};
