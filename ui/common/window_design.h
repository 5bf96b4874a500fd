#pragma once

// The main window as designed: its caption, place, size and font, every control's place, size,
// caption, tool tip and tab order, the calibration boxes' settings and the controls' timings. In
// pixels at 96 dots per inch; each window scales them with the screen's text size.

#include "shading/color_shading.h"
#include "spin_edit_rules.h"

#include <array>
#include <string_view>
#include <vector>

namespace kestrova::ui {

inline constexpr std::string_view WindowCaption = "Kestrova Land Shading Palette Generator";
inline constexpr int WindowLeft = 229;
inline constexpr int WindowTop = 210;
inline constexpr int WindowClientWidth = 356;
inline constexpr int WindowClientHeight = 124;

// Tahoma 8 point: 11 pixels high at 96 dots per inch.
inline constexpr std::string_view WindowFontFamily = "Tahoma";
inline constexpr int WindowFontPixelHeight = 11;

struct ControlDesign {
    std::string_view name;
    int left;
    int top;
    int width;
    int height;
    // A button's caption or a label's text.
    std::string_view caption;
    std::string_view hint;
    // Place in the tab order; a control without a tab stop keeps its place but is passed over.
    int tabOrder;
    bool tabStop;
};

inline constexpr int NoTabOrder = -1;

inline constexpr ControlDesign Button1Design{"Button1", 8, 8, 81, 25, "Open Palette", "", 0, true};
inline constexpr ControlDesign Button2Design{"Button2", 8, 60, 81, 25, "Generate", "", 1, true};
inline constexpr ControlDesign Button3Design{"Button3", 8, 91, 81, 25, "Save As", "", 2, true};
inline constexpr ControlDesign ProgressBar1Design{"ProgressBar1", 95, 78, 257, 17, "", "", 3,
                                                  false};
inline constexpr ControlDesign SpinEdit1Design{
    "SpinEdit1", 8, 39, 33, 22, "", "Dark Color Difference Calibration", 4, true};
inline constexpr ControlDesign SpinEdit2Design{
    "SpinEdit2", 56, 39, 33, 22, "", "Light Color Difference Calibration", 5, true};
inline constexpr ControlDesign Image1Design{"Image1", 95, 8, 256, 64, "", "", NoTabOrder, false};
inline constexpr ControlDesign Label2Design{
    "Label2", 95, 93, 238, 13, "Shades of every colour of a palette", "", NoTabOrder, false};
inline constexpr ControlDesign Label1Design{
    "Label1", 95, 107, 206, 13, "Calibrations 0 to 5: dark, light", "", NoTabOrder, false};

// Opens the shading workbench from anywhere in the main window, in the portable text of a key.
inline constexpr std::string_view WorkbenchShortcut = "Ctrl+B";
// Label1's line in a window that has the workbench, which says how to open it.
inline constexpr std::string_view Label1WithWorkbench = "Calibrations 0-5; workbench: Ctrl+B";

inline constexpr std::array<const ControlDesign*, 9> ControlsDesign{
    &Button1Design, &SpinEdit1Design,    &SpinEdit2Design, &Button2Design, &Button3Design,
    &Image1Design,  &ProgressBar1Design, &Label2Design,    &Label1Design};

// The controls the focus goes round with Tab, in that order: those with a tab stop, by their
// place in the tab order.
std::vector<const ControlDesign*> TabStops();

// Both calibration boxes: the calibrations' range in steps of 1, their default at start.
inline constexpr SpinEditRules CalibrationRules{MinCalibration, MaxCalibration, 1};
inline constexpr int CalibrationDefault = DefaultCalibration;

// A tool tip appears once the mouse has rested 500 ms and goes after 2500 ms.
inline constexpr int ToolTipDelay = 500;
inline constexpr int ToolTipDuration = 2500;
// A held spin box arrow, or Up or Down key, repeats after 400 ms and then every 100 ms.
inline constexpr int SpinRepeatDelay = 400;
inline constexpr int SpinRepeatInterval = 100;

} // namespace kestrova::ui
