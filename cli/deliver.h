#pragma once

#include "output_guard.h"
#include "output_naming.h"
#include "save_group.h"

#include <cstdint>
#include <span>
#include <string>

namespace kestrova::cli {

// Writes one output of a palette through the save group, or says why it is not written: the
// output guard keeps it off the palettes and off what the run has already written.
void Deliver(const std::string& paletteName, const OutputTarget& target,
             std::span<const std::uint8_t> bytes, OutputGuard& guard, SaveGroup& group);

} // namespace kestrova::cli
