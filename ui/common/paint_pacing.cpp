/*
 * Turns a refresh rate into a frame length, and the time since the last paint into a wait.
 */
#include "paint_pacing.h"

#include <algorithm>
#include <cmath>

namespace kestrova::ui {

int FrameInterval(double refreshRate) {
    const double rate = std::isnan(refreshRate) || refreshRate <= 0 ? 60.0 : refreshRate;
    return static_cast<int>(std::lround(1000.0 / std::clamp(rate, 24.0, 240.0)));
}

std::int64_t PaintDelay(std::optional<std::int64_t> sinceLastPaint, int frameInterval) {
    if (!sinceLastPaint || *sinceLastPaint >= frameInterval)
        return 0;
    // A negative elapsed time counts as 0, so the wait never exceeds one frame.
    return frameInterval - std::max<std::int64_t>(*sinceLastPaint, 0);
}

} // namespace kestrova::ui
