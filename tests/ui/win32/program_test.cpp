// The program itself, started as a person starts it: its window appears where it was designed,
// with its client area, and closing it ends the program. Also started with a palette named on its
// command line.

#include "ui/win32/Unit1.h"
#include "window_design.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <chrono>
#include <string>
#include <thread>

namespace {

// Runs the program with arguments; ends it if the test leaves it running.
class Program {
  public:
    explicit Program(const std::string& arguments) {
        std::string commandLine = "\"" KESTROVA_PROGRAM "\" " + arguments;
        STARTUPINFOA startup{};
        startup.cb = sizeof(startup);
        started_ = ::CreateProcessA(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0,
                                    nullptr, nullptr, &startup, &process_);
    }
    ~Program() {
        if (!started_)
            return;
        if (::WaitForSingleObject(process_.hProcess, 0) == WAIT_TIMEOUT)
            ::TerminateProcess(process_.hProcess, 3);
        ::CloseHandle(process_.hThread);
        ::CloseHandle(process_.hProcess);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    bool Started() const { return started_; }
    DWORD Id() const { return process_.dwProcessId; }

    // The exit code once it ends within the time, otherwise STILL_ACTIVE.
    DWORD WaitForExit(DWORD milliseconds) const {
        DWORD code = STILL_ACTIVE;
        if (::WaitForSingleObject(process_.hProcess, milliseconds) == WAIT_OBJECT_0)
            ::GetExitCodeProcess(process_.hProcess, &code);
        return code;
    }

  private:
    bool started_ = false;
    PROCESS_INFORMATION process_{};
};

struct Search {
    DWORD process;
    HWND found;
};

// The program's visible main window, waited for up to two minutes: Wine is slow to start
// on a busy machine.
HWND MainWindowOf(const Program& program) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (std::chrono::steady_clock::now() < deadline) {
        Search search{program.Id(), nullptr};
        ::EnumWindows(
            [](HWND window, LPARAM data) -> BOOL {
                auto* wanted = reinterpret_cast<Search*>(data);
                DWORD process = 0;
                ::GetWindowThreadProcessId(window, &process);
                char caption[128] = {};
                ::GetWindowTextA(window, caption, sizeof caption);
                if (process == wanted->process && ::IsWindowVisible(window) &&
                    std::string(caption) == kestrova::ui::WindowCaption) {
                    wanted->found = window;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        if (search.found)
            return search.found;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return nullptr;
}

bool IsEnabledChild(HWND window, int id) {
    return ::IsWindowEnabled(::GetDlgItem(window, id)) != FALSE;
}

TEST(Program, WindowAppearsWithItsClientAreaAndClosingItEndsTheProgram) {
    const Program program("");
    ASSERT_TRUE(program.Started());
    const HWND window = MainWindowOf(program);
    ASSERT_NE(window, nullptr) << "the program's window did not appear";

    RECT frame{};
    ::GetWindowRect(window, &frame);
    EXPECT_EQ(frame.left, 229);
    EXPECT_EQ(frame.top, 210);
    RECT client{};
    ::GetClientRect(window, &client);
    EXPECT_EQ(client.right - client.left, 356);
    EXPECT_EQ(client.bottom - client.top, 124);
    EXPECT_TRUE(IsEnabledChild(window, Button1Id));
    EXPECT_FALSE(IsEnabledChild(window, Button2Id));

    // What the close box does.
    ::PostMessageA(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    EXPECT_EQ(program.WaitForExit(60000), 0u) << "the program did not end";
}

TEST(Program, PaletteOnTheCommandLineIsLoadedAtStart) {
    const Program program("\"" KESTROVA_EXAMPLE_PALETTE "\" \"second-is-ignored.dat\"");
    ASSERT_TRUE(program.Started());
    const HWND window = MainWindowOf(program);
    ASSERT_NE(window, nullptr) << "the program's window did not appear";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!IsEnabledChild(window, Button2Id) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(IsEnabledChild(window, Button2Id)) << "Generate was not enabled";
    EXPECT_FALSE(IsEnabledChild(window, Button3Id));
    ::PostMessageA(window, WM_CLOSE, 0, 0);
    EXPECT_EQ(program.WaitForExit(60000), 0u) << "the program did not end";
}

} // namespace
