#include "child_process.h"

#include <windows.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace kestrova::testing_support {

namespace {

std::vector<std::uint8_t> ReadAll(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Arguments are UTF-8, as the program takes them: the child is started through the wide call, so
// every name reaches it whole whatever this test program's own code page.
std::wstring Wide(const std::string& text) {
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                          CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

// Quoted so that the child's C runtime splits the command line back into the same words.
std::string Quoted(const std::string& word) {
    if (!word.empty() && word.find_first_of(" \t\n\v\"") == std::string::npos)
        return word;
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : word) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        // Backslashes count double only before a quote.
        quoted.append(c == '"' ? backslashes * 2 + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(backslashes * 2, '\\');
    return quoted + '"';
}

class InheritedHandle {
  public:
    InheritedHandle(const std::filesystem::path& path, DWORD access, DWORD disposition) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        handle_ = ::CreateFileW(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (handle_ == INVALID_HANDLE_VALUE)
            throw std::runtime_error("cannot open " + path.string() + " for the child");
    }
    InheritedHandle(const InheritedHandle&) = delete;
    InheritedHandle& operator=(const InheritedHandle&) = delete;
    ~InheritedHandle() { ::CloseHandle(handle_); }

    HANDLE Get() const { return handle_; }

  private:
    HANDLE handle_;
};

} // namespace

ChildOutcome RunChild(const std::string& program, const std::vector<std::string>& arguments,
                      const std::filesystem::path& folder, const std::filesystem::path& outputFile,
                      const std::filesystem::path& errorFile) {
    std::string commandLine = Quoted(program);
    for (const std::string& argument : arguments)
        commandLine += ' ' + Quoted(argument);

    const DWORD exitCode = [&] {
        const InheritedHandle input("NUL", GENERIC_READ, OPEN_EXISTING);
        const InheritedHandle output(outputFile, GENERIC_WRITE, CREATE_ALWAYS);
        const InheritedHandle error(errorFile, GENERIC_WRITE, CREATE_ALWAYS);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = input.Get();
        startup.hStdOutput = output.Get();
        startup.hStdError = error.Get();
        PROCESS_INFORMATION child{};
        std::wstring wideCommandLine = Wide(commandLine);
        if (!::CreateProcessW(Wide(program).c_str(), wideCommandLine.data(), nullptr, nullptr, TRUE,
                              0, nullptr, folder.c_str(), &startup, &child))
            throw std::runtime_error("cannot start " + program);
        ::WaitForSingleObject(child.hProcess, INFINITE);
        DWORD code = 0;
        const BOOL known = ::GetExitCodeProcess(child.hProcess, &code);
        ::CloseHandle(child.hThread);
        ::CloseHandle(child.hProcess);
        if (!known)
            throw std::runtime_error("no exit code from " + program);
        return code;
    }();

    ChildOutcome outcome;
    // An exception code, as a crash leaves behind, is no exit of the program's own.
    outcome.exitStatus = exitCode >= 0xC0000000 ? -1 : static_cast<int>(exitCode);
    outcome.standardOutput = ReadAll(outputFile);
    // Standard error is text, whose line ends the C runtime writes as "\r\n" here.
    for (const std::uint8_t byte : ReadAll(errorFile)) {
        if (byte == '\n' && outcome.standardError.ends_with('\r'))
            outcome.standardError.pop_back();
        outcome.standardError += static_cast<char>(byte);
    }
    return outcome;
}

} // namespace kestrova::testing_support
