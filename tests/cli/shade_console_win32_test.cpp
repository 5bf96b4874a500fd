// kestrova-shade writing its messages to a console: the names show as typed, whatever the
// console's code page.
#include "system_reasons.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace kestrova {
namespace {

std::wstring Wide(const std::string& text) {
    std::wstring wide(static_cast<std::size_t>(::MultiByteToWideChar(
                          CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0)),
                      L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          static_cast<int>(wide.size()));
    return wide;
}

// A console of this test's own, hidden, whose screen the program writes on. This program has no
// UTF-8 code page, so the console keeps the system's.
class OwnConsole {
  public:
    OwnConsole() {
        ::FreeConsole();
        if (!::AllocConsole())
            return;
        if (const HWND window = ::GetConsoleWindow())
            ::ShowWindow(window, SW_HIDE);
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        screen_ =
            ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                          FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit, OPEN_EXISTING, 0, nullptr);
    }
    OwnConsole(const OwnConsole&) = delete;
    OwnConsole& operator=(const OwnConsole&) = delete;
    ~OwnConsole() {
        if (screen_ != INVALID_HANDLE_VALUE)
            ::CloseHandle(screen_);
        ::FreeConsole();
    }

    HANDLE Screen() const { return screen_; }

    // The first lines of the screen, each without the blanks that fill it to the edge.
    std::wstring Text() const {
        CONSOLE_SCREEN_BUFFER_INFO info{};
        ::GetConsoleScreenBufferInfo(screen_, &info);
        std::wstring text;
        for (SHORT row = 0; row < 4; ++row) {
            std::wstring line(static_cast<std::size_t>(info.dwSize.X), L' ');
            DWORD got = 0;
            ::ReadConsoleOutputCharacterW(screen_, line.data(), static_cast<DWORD>(line.size()),
                                          COORD{0, row}, &got);
            line.resize(got);
            line.erase(line.find_last_not_of(L' ') + 1);
            text += line + L'\n';
        }
        return text;
    }

  private:
    HANDLE screen_ = INVALID_HANDLE_VALUE;
};

TEST(ShadeOnAConsole, QuotesANameOfEveryScriptAsTyped) {
    const OwnConsole console;
    ASSERT_NE(console.Screen(), INVALID_HANDLE_VALUE) << "no console";
    const std::string missing = "pal0-Łódź-日本-brak.dat";

    std::wstring commandLine = L"kestrova-shade " + Wide(missing);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = console.Screen();
    startup.hStdOutput = console.Screen();
    startup.hStdError = console.Screen();
    PROCESS_INFORMATION child{};
    ASSERT_TRUE(::CreateProcessW(Wide(KESTROVA_SHADE_PATH).c_str(), commandLine.data(), nullptr,
                                 nullptr, TRUE, 0, nullptr, nullptr, &startup, &child));
    ::WaitForSingleObject(child.hProcess, INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(child.hProcess, &exitCode);
    ::CloseHandle(child.hThread);
    ::CloseHandle(child.hProcess);

    EXPECT_EQ(exitCode, 1u);
    EXPECT_EQ(console.Text(), Wide("kestrova-shade: " + missing + ": Cannot Open Palette (" +
                                   testing_support::MissingFileReason() + ")\n\n\n\n"));
}

} // namespace
} // namespace kestrova
