/*
 * Parses the arguments into one command, carries it out and turns the outcome into the process's
 * exit status. Help and version go to standard output; usage errors and a run's messages go to
 * standard error.
 */
#include "command_line.h"
#include "exit_status.h"
#include "files/oversized_writes.h"
#include "program_name.h"
#include "shade_run.h"
#include "usage_text.h"

#ifdef _WIN32
#include "console_streams_win32.h"
#endif

#include <exception>
#include <iostream>
#include <string>
#include <vector>

namespace {

using namespace kestrova::cli;

int ExitWith(ExitStatus status) {
    return static_cast<int>(status);
}

// Help and version count as written only when standard output took them.
int PrintAndExit(const std::string& text) {
    std::cout << text << std::flush;
    // The flush above has to come first: until then a failed write can sit unnoticed in the buffer
    // while the stream still tests as good.
    return ExitWith(std::cout ? ExitStatus::AllWritten : ExitStatus::SomeFailed);
}

} // namespace

int main(int argc, char* argv[]) {
#ifdef _WIN32
    // Declared outside the try block so that it outlives every message printed below, the catch's
    // included.
    const ConsoleStreams console;
#endif
    kestrova::LetOversizedWritesFail();
    try {
        const std::vector<std::string> arguments(argv + 1, argv + argc);
        const ParsedCommand command = ParseCommandLine(arguments);
        switch (command.kind) {
        case CommandKind::Help:
            return PrintAndExit(HelpText());
        case CommandKind::Version:
            return PrintAndExit(VersionText());
        case CommandKind::UsageError:
            std::cerr << UsageErrorText(command.usageError);
            return ExitWith(ExitStatus::UsageError);
        case CommandKind::Shade:
            return ExitWith(RunShade(command.options, std::cerr));
        }
    } catch (const std::exception& failure) {
        std::cerr << ProgramName << ": " << failure.what() << '\n';
    }
    // Reached after a caught exception.
    return ExitWith(ExitStatus::SomeFailed);
}
