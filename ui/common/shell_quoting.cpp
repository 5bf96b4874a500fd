#include "shell_quoting.h"

#include <string_view>

namespace kestrova::ui {

namespace {

bool Plain(const std::string& argument, std::string_view safe) {
    if (argument.empty())
        return false;
    for (const char c : argument) {
        const bool letterOrDigit =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!letterOrDigit && safe.find(c) == std::string_view::npos)
            return false;
    }
    return true;
}

// Inside single quotes every character is itself but the quote, which ends them: '\'' puts one
// back.
std::string PosixQuoted(const std::string& argument) {
    if (Plain(argument, "_-./:=,+@%"))
        return argument;
    std::string quoted = "'";
    for (const char c : argument) {
        if (c == '\'')
            quoted += "'\\''";
        else
            quoted += c;
    }
    return quoted + "'";
}

// The C runtime's rules inside double quotes: backslashes are themselves unless a quote follows,
// when each is doubled and the quote escaped. cmd.exe expands %NAME% even there, so a percent
// sign is written outside the quotes with cmd's own escape, ^%, and the quotes go on after it.
std::string CmdQuoted(const std::string& argument) {
    if (Plain(argument, "_-./:=,+@\\"))
        return argument;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        if (c == '"') {
            quoted.append(backslashes * 2 + 1, '\\');
            quoted += '"';
        } else if (c == '%') {
            quoted.append(backslashes, '\\');
            quoted += "\"^%\"";
        } else {
            quoted.append(backslashes, '\\');
            quoted += c;
        }
        backslashes = 0;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + "\"";
}

} // namespace

std::string QuotedArgument(const std::string& argument, Shell shell) {
    return shell == Shell::Posix ? PosixQuoted(argument) : CmdQuoted(argument);
}

std::string CommandLineText(std::span<const std::string> arguments, Shell shell) {
    std::string text;
    for (const std::string& argument : arguments) {
        if (!text.empty())
            text += ' ';
        text += QuotedArgument(argument, shell);
    }
    return text;
}

} // namespace kestrova::ui
