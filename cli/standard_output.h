#pragma once

#include <cstdint>
#include <span>

namespace kestrova::cli {

// Writes bytes unchanged to standard output; false when they did not all get there.
bool WriteStandardOutput(std::span<const std::uint8_t> bytes);

} // namespace kestrova::cli
