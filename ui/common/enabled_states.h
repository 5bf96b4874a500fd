#pragma once

// Which controls take input in each situation of a run. Disabled controls are what keep a handler
// from being entered again while a load or a generation handles the waiting messages.

#include "palette/palette_reading.h"

#include <optional>

namespace kestrova::ui {

enum class WindowSituation {
    AfterStartUp,
    WhileLoading,
    AfterLoad,
    AfterFailedLoad,
    WhileGenerating,
    AfterGeneration,
};

struct EnabledStates {
    bool button1; // Open Palette
    bool button2; // Generate
    bool button3; // Save As
    // Both calibration boxes; nothing when they stay as they are.
    std::optional<bool> spinEdits;

    friend bool operator==(const EnabledStates&, const EnabledStates&) = default;
};

// Applied in the order Button1, Button2, Button3, SpinEdit1, SpinEdit2.
EnabledStates EnabledStatesIn(WindowSituation situation);

// Where a palette load leaves the window.
WindowSituation SituationAfterLoad(PaletteReadStatus status);

} // namespace kestrova::ui
