/*
 * Turns a load's status into a situation, and a situation into the enabled states of the controls;
 * it holds no state itself, so applying the result is up to the caller.
 */
#include "enabled_states.h"

namespace kestrova::ui {

EnabledStates EnabledStatesIn(WindowSituation situation) {
    switch (situation) {
    case WindowSituation::AfterStartUp:
        return {true, false, false, true};
    case WindowSituation::WhileLoading:
        return {false, false, false, std::nullopt};
    case WindowSituation::AfterLoad:
        // Save As goes off with each new palette and comes back with AfterGeneration.
        return {true, true, false, std::nullopt};
    case WindowSituation::AfterFailedLoad:
        return {true, false, false, std::nullopt};
    case WindowSituation::WhileGenerating:
        return {false, false, false, false};
    case WindowSituation::AfterGeneration:
        return {true, true, true, true};
    }
    // Reached only by a value outside the enumeration.
    return {true, false, false, true};
}

WindowSituation SituationAfterLoad(PaletteReadStatus status) {
    return status == PaletteReadStatus::Ok ? WindowSituation::AfterLoad
                                           : WindowSituation::AfterFailedLoad;
}

} // namespace kestrova::ui
