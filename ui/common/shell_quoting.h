#pragma once

// Arguments written so that a shell hands them to the program unchanged.

#include <span>
#include <string>

namespace kestrova::ui {

enum class Shell {
    Posix, // sh, bash, zsh
    Cmd,   // Windows' cmd.exe, whose programs split their command line as the C runtime does
};

// One argument: left as it is when no character means anything to the shell.
std::string QuotedArgument(const std::string& argument, Shell shell);

// The arguments quoted and joined by spaces.
std::string CommandLineText(std::span<const std::string> arguments, Shell shell);

} // namespace kestrova::ui
