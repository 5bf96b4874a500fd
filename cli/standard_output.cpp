#include "standard_output.h"

#include <cstdio>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace kestrova::cli {

bool WriteStandardOutput(std::span<const std::uint8_t> bytes) {
#ifdef _WIN32
    // In text mode every 0x0A byte of the bitmap would gain a 0x0D before it.
    if (_setmode(_fileno(stdout), _O_BINARY) == -1)
        return false;
#endif
    const std::size_t written = std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    return written == bytes.size() && std::fflush(stdout) == 0;
}

} // namespace kestrova::cli
