#pragma once

// When a window paints: at most once per frame of its screen. A long handler that handles the
// waiting messages after every small step (a generation does, 16384 times) would otherwise paint
// at every step, though the screen cannot show more than one picture a frame.

#include <cstdint>
#include <optional>

namespace kestrova::ui {

// Milliseconds between two frames of a screen refreshing refreshRate times a second, taken within
// 24 to 240 Hz; a rate the screen does not tell (zero, negative, not a number) counts as 60 Hz.
int FrameInterval(double refreshRate);

// How long a paint asked for now waits, in milliseconds: 0 to paint at once, when nothing was
// painted yet or a whole frame has passed since sinceLastPaint; otherwise until that frame ends.
std::int64_t PaintDelay(std::optional<std::int64_t> sinceLastPaint, int frameInterval);

} // namespace kestrova::ui
