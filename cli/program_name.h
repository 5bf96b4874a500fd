#pragma once

#include <string_view>

namespace kestrova::cli {

// Starts every message the command writes to standard error.
inline constexpr std::string_view ProgramName = "kestrova-shade";

} // namespace kestrova::cli
