#pragma once

// The main window: Open Palette, Generate and Save As, the two calibration boxes, the image and
// the progress bar. What they do is the session's (ui/common/window_session.h); the form draws it
// with the Win32 controls.

#include "ui/win32/file_dialog.h"
#include "ui/win32/image_control.h"
#include "ui/win32/paint_pacer.h"
#include "ui/win32/progress_bar.h"
#include "ui/win32/spin_edit.h"
#include "ui/win32/workbench_window.h"
#include "window_session.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>
#include <optional>
#include <string>

class TForm2 : private kestrova::ui::WindowView {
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
    kestrova::ui::WindowSession Session;
    // The shading workbench, made when first opened.
    std::unique_ptr<TWorkbench> Workbench;
    // The image's context menu, with the workbench in it.
    HMENU ImageMenu;

    // Opens the workbench, or brings it to the front.
    void OpenWorkbench();
    // The image's context menu, at a point of the screen.
    void ShowImageMenu(POINT at);
    // Where the menu opens from the keyboard: the image's centre, on the screen.
    POINT ImageMenuPlace() const;

    void Button1Click(HWND Sender);
    void Button2Click(HWND Sender);
    void FormCreate(HWND Sender);
    void Button3Click(HWND Sender);

    // Builds the window as designed and runs FormCreate. Shown by the program.
    TForm2();
    ~TForm2() override;
    TForm2(const TForm2&) = delete;
    TForm2& operator=(const TForm2&) = delete;

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void FilesDropped(HDROP drop);

    std::optional<std::string> AskPaletteName(const std::string& proposed) override;
    std::optional<kestrova::ui::ChosenSave>
    AskImageName(const std::string& proposed, kestrova::ui::SaveType proposedType) override;
    void Enable(const kestrova::ui::EnabledStates& states) override;
    void ShowErrorBox(const std::string& text) override;
    void ShowNotice(const std::string& text) override;
    kestrova::ui::Calibrations TakeCalibrations() override;
    void Drawing(bool drawing) override;
    void ImageChanged() override;
    void ShowProgress(int position) override;
    void ProcessMessages() override;
    void Quit() override;
    void SetFont(HFONT font);
    // Places and sizes everything for a screen of dpi dots per inch, the window at topLeft.
    void ScaleTo(int dpi, POINT topLeft);

    // The calibrations as the work takes them, each within the limits.
    kestrova::ui::Calibrations WithinLimits() const;

    HFONT font_;
    // Ctrl+B, Shift+F10 and the menu key.
    HACCEL accelerators_;
    // The control that had the keyboard focus when the window was last deactivated.
    HWND focused_ = nullptr;
    TPaintPacer pacer_;
    bool drawing_ = false;
};

// The one main window, set once it is made (TApplication::CreateForm).
extern TForm2* Form2;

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
    // Commands of the keyboard and the image's menu.
    WorkbenchCommandId,
    ImageMenuCommandId,
};
