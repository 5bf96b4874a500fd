/*
 * Runs a program as a POSIX child process whose output goes to files, so the parent can wait for
 * its end and read them afterwards, with no pipe to drain. RunChild prepares every string before
 * the fork, BecomeChild redirects the descriptors and starts the program, and the parent builds
 * the outcome from the wait status and the files.
 */
#include "child_process.h"

#include <cerrno>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace kestrova::testing_support {

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void BecomeChild(const std::vector<char*>& argv, const char* folder,
                              const char* outputFile, const char* errorFile) {
    // Opened before the chdir, so relative file names count from the parent's folder, while a
    // relative program path counts from the new one.
    const int input = ::open("/dev/null", O_RDONLY);
    const int output = ::open(outputFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int error = ::open(errorFile, O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // A failed setup or exec looks to the parent like a program that exited with 127. _exit skips
    // the exit handlers and stream buffers inherited from the parent.
    if (input < 0 || output < 0 || error < 0 || ::dup2(input, 0) < 0 || ::dup2(output, 1) < 0 ||
        ::dup2(error, 2) < 0 || ::chdir(folder) != 0)
        ::_exit(127);
    ::execv(argv[0], argv.data());
    ::_exit(127);
}

} // namespace

ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                      const std::filesystem::path& errorFile) {
    // argv points into these strings, so words must not change once the pointers are taken.
    std::vector<std::string> words{program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);

    const std::string folderName = folder.string();
    const std::string outputName = outputFile.string();
    const std::string errorName = errorFile.string();

    const pid_t child = ::fork();
    if (child < 0)
        throw std::runtime_error("fork failed");
    if (child == 0)
        BecomeChild(argv, folderName.c_str(), outputName.c_str(), errorName.c_str());

    int status = 0;
    // A signal handled by the parent can interrupt the wait, which is then simply repeated.
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            throw std::runtime_error("waitpid failed");
    }
    ChildOutcome outcome;
    outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // A device such as /dev/null is not read back and leaves standardOutput empty.
    if (std::filesystem::is_regular_file(outputFile))
        outcome.standardOutput = ReadAll(outputFile);
    const std::vector<std::uint8_t> error = ReadAll(errorFile);
    outcome.standardError.assign(error.begin(), error.end());
    return outcome;
}

} // namespace kestrova::testing_support
