#pragma once

#include <csignal>

namespace kestrova {

// Past the file-size limit (ulimit -f) a write kills the process by default, in the middle of a
// save, and leaves the half-written temporary file beside the target. With the signal ignored the
// write fails instead, so the save removes the temporary file and reports "Stream write error".
// For programs to call once at start.
inline void LetOversizedWritesFail() {
#ifdef SIGXFSZ
    std::signal(SIGXFSZ, SIG_IGN);
#endif
}

} // namespace kestrova
