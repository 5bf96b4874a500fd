#pragma once

// The shading workbench: a second, non-modal window with every choice of the command line and the
// image, table, heat map and land preview they make, redrawn on every change. What it does is the
// session's (ui/common/workbench_session.h); this draws it with Windows' own controls and runs the
// engine's work on a thread of its own.

#include "ui/win32/cell_view.h"
#include "ui/win32/file_dialog.h"
#include "ui/win32/spin_edit.h"
#include "workbench_session.h"

#include <windows.h>

#include <array>
#include <functional>
#include <memory>

namespace kestrova::ui {
class WorkbenchWorker;
}

class TWorkbench : private kestrova::ui::WorkbenchView {
    // The dots per inch the window is laid out for; set first, as every place follows from it.
    int dpi_;

  public:
    // Made hidden, owned by owner; Show brings it up.
    explicit TWorkbench(HWND owner);
    ~TWorkbench() override;
    TWorkbench(const TWorkbench&) = delete;
    TWorkbench& operator=(const TWorkbench&) = delete;

    HWND Handle;
    kestrova::ui::WorkbenchSession Session;

    std::unique_ptr<TSpinEdit> DarkEdit;
    std::unique_ptr<TSpinEdit> LightEdit;
    HWND ModelBox;
    HWND HueShiftEdit;
    HWND HueShiftArrows;
    HWND FadeButton;
    HWND NoFadeButton;
    HWND TableBox;
    HWND MatcherBox;
    HWND LayoutBox;
    HWND BlendModeBox;
    HWND BlendSpaceBox;
    std::array<HWND, kestrova::ui::AllWorkbenchLists.size()> ListEdits{};
    std::array<HWND, kestrova::ui::AllWorkbenchLists.size()> ListProblems{};
    HWND FormatBox;
    HWND SaveImageButton;
    HWND SaveTableButton;
    HWND SavePreviewButton;
    HWND SaveReportButton;
    HWND CopyButton;
    HWND OpenPaletteButton;
    HWND NoPaletteLabel;
    std::unique_ptr<TCellView> ImageView;
    std::unique_ptr<TCellView> TableView;
    std::unique_ptr<TCellView> HeatMapView;
    std::unique_ptr<TCellView> PreviewView;
    std::unique_ptr<TCellView> HeatScale;
    HWND ClosenessLabel;
    HWND StatusLabel;
    // The tool tips: why a choice does not apply, and the heat map's scale.
    HWND Hints;

    // The user changed a calibration here: dark, light as typed.
    std::function<void(int dark, int light)> CalibrationsEdited;
    // Open Palette, which is the main window's.
    std::function<void()> OpenPaletteClicked;

    // Shows the window, in front, active.
    void Show();
    // The calibration boxes show a change made in the main window.
    void CalibrationsChanged(const kestrova::ui::Calibrations& calibrations);
    // The tool tip a control shows now; empty for none.
    std::string HintOf(HWND control) const;

    // The job handed to the worker last, for the benchmark that times the engine alone on it.
    const std::shared_ptr<const kestrova::ui::WorkbenchJob>& LastJob() const { return lastJob_; }

  private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT Dispatch(UINT message, WPARAM wParam, LPARAM lParam);
    void Command(int id, int code, HWND control);
    void LayOut();
    void ScaleTo(int dpi);
    void SetHint(HWND control, const std::string& text);
    void CalibrationsTyped();
    void HueShiftTyped();
    void StepHueShift(int steps);
    void ChooseFade();
    void FormatChosen();

    void ShowCalibrations(const kestrova::ui::Calibrations& calibrations) override;
    void Enable(const kestrova::ui::WorkbenchStates& states) override;
    void ShowListProblem(kestrova::ui::WorkbenchList list, const std::string& text) override;
    void ShowNoPalette(const std::string& text) override;
    void Start(std::shared_ptr<const kestrova::ui::WorkbenchJob> job) override;
    void ShowResult() override;
    void ShowCloseness(const std::string& text) override;
    void ShowStatus(const std::string& text) override;
    std::optional<std::string> AskSaveName(kestrova::ui::WorkbenchSave save,
                                           const std::string& proposed) override;
    void ShowErrorBox(const std::string& text) override;
    void PutOnClipboard(const std::string& text) override;

    HFONT font_ = nullptr;
    TFileDialog saveDialog_;
    std::shared_ptr<kestrova::ui::WorkbenchWorker> worker_;
    std::shared_ptr<const kestrova::ui::WorkbenchJob> lastJob_;
    // While the window itself sets a box's text, the change is not the user's.
    bool showing_ = false;
    // The save type shown, kept when raw is chosen while it does not apply.
    int format_ = 0;
    bool rawAllowed_ = false;
    HWND focused_ = nullptr;
    // The labels in front of the controls, in the order laid out.
    std::vector<HWND> captions_;
};

// The workbench's controls' identifiers: none is IDOK or IDCANCEL, which Enter and Escape send.
enum WorkbenchControlId : int {
    DarkEditId = 201,
    DarkArrowsId,
    LightEditId,
    LightArrowsId,
    ModelBoxId,
    HueShiftEditId,
    HueShiftArrowsId,
    FadeButtonId,
    NoFadeButtonId,
    TableBoxId,
    MatcherBoxId,
    LayoutBoxId,
    BlendModeBoxId,
    BlendSpaceBoxId,
    FirstListEditId,
    FirstListProblemId = FirstListEditId + int(kestrova::ui::AllWorkbenchLists.size()),
    FormatBoxId = FirstListProblemId + int(kestrova::ui::AllWorkbenchLists.size()),
    SaveImageButtonId,
    SaveTableButtonId,
    SavePreviewButtonId,
    SaveReportButtonId,
    CopyButtonId,
    OpenPaletteButtonId,
    NoPaletteLabelId,
    ImageViewId,
    TableViewId,
    HeatMapViewId,
    PreviewViewId,
    HeatScaleId,
    ClosenessLabelId,
    StatusLabelId,
    CaptionId,
};
