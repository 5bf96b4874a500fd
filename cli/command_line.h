#pragma once

#include "shade_options.h"

#include <span>
#include <string>

namespace kestrova::cli {

enum class CommandKind { Shade, Help, Version, UsageError };

struct ParsedCommand {
    CommandKind kind = CommandKind::Shade;
    ShadeOptions options;
    // One line saying what is wrong, for UsageError.
    std::string usageError;
};

// The arguments after the program name. Options and palettes may be mixed; "--" ends the
// options. Help, version and usage errors take effect where they are met, left to right.
ParsedCommand ParseCommandLine(std::span<const std::string> arguments);

} // namespace kestrova::cli
