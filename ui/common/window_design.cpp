/*
 * Picks the controls that have both a tab stop and a tab order, then sorts them, since the design
 * lists them in another order.
 */
#include "window_design.h"

#include <algorithm>

namespace kestrova::ui {

std::vector<const ControlDesign*> TabStops() {
    std::vector<const ControlDesign*> stops;
    for (const ControlDesign* control : ControlsDesign)
        if (control->tabStop && control->tabOrder != NoTabOrder)
            stops.push_back(control);
    std::ranges::sort(stops, {}, &ControlDesign::tabOrder);
    return stops;
}

} // namespace kestrova::ui
