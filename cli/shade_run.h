#pragma once

#include "exit_status.h"
#include "shade_options.h"

#include <ostream>

namespace kestrova::cli {

// Shades every palette in turn and writes its image; a failing palette is reported on errors,
// one line each, and does not stop the others.
ExitStatus RunShade(const ShadeOptions& options, std::ostream& errors);

} // namespace kestrova::cli
