// Goes through the setup program as a person does, pressing its default button on every page but
// the one that installs, which moves on by itself once done, and tells what it saw: the line above
// the buttons on each page, and the finish page's Run box. Leaves the Run box as it is, presses
// Finish, and closes the window that starts then. Usage: kestrova-setup-driver SETUP.exe "WINDOW
// CAPTION" Prints, in UTF-8, "branding: TEXT" for each page, then "run box: TEXT,
// checked|unchecked" or "run box: none", then "window: started" or "window: none"; exits 1 when a
// step does not happen.

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

namespace {

// The controls of the setup program's window: the frame each page is laid over, which stays
// from page to page, and the line above the buttons.
constexpr int PageFrameId = 1018;
constexpr int BrandingId = 1028;

using Clock = std::chrono::steady_clock;

std::string Utf8(const std::wstring& text) {
    const int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                             nullptr, 0, nullptr, nullptr);
    std::string utf8(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), utf8.data(),
                          length, nullptr, nullptr);
    return utf8;
}

std::wstring Wide(const char* text) {
    const int length = ::MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text, -1, wide.data(), length);
    wide.resize(wide.size() - 1);
    return wide;
}

// A control's text, asked of the process it belongs to.
std::wstring TextOf(HWND window) {
    wchar_t text[512] = {};
    DWORD_PTR ignored = 0;
    ::SendMessageTimeoutW(window, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG,
                          5000, &ignored);
    return text;
}

std::wstring ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return name;
}

struct Found {
    DWORD process = 0;
    std::wstring caption;
    HWND window = nullptr;
};

// The visible top-level window of a process (any process when 0) with the caption, or, without
// a caption, the process's visible setup window.
HWND TopLevel(DWORD process, const std::wstring& caption) {
    Found found{process, caption, nullptr};
    ::EnumWindows(
        [](HWND window, LPARAM data) -> BOOL {
            auto& wanted = *reinterpret_cast<Found*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if ((wanted.process && owner != wanted.process) || !::IsWindowVisible(window))
                return TRUE;
            const bool match = wanted.caption.empty() ? ::GetDlgItem(window, PageFrameId) != nullptr
                                                      : TextOf(window) == wanted.caption;
            if (!match)
                return TRUE;
            wanted.window = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// The page shown: each page is a dialog of its own, a child of the setup's window, made anew
// when the page comes and destroyed when it goes.
HWND PageOf(HWND window) {
    for (HWND child = ::FindWindowExW(window, nullptr, L"#32770", nullptr); child;
         child = ::FindWindowExW(window, child, L"#32770", nullptr))
        if (::IsWindowVisible(child))
            return child;
    return nullptr;
}

// The page that installs, with its bar: it goes on to the next page by itself, so a press
// there could land on the page after it.
bool Installing(HWND page) {
    return ::FindWindowExW(page, nullptr, L"msctls_progress32", nullptr) != nullptr;
}

// The check box on a page, if it has one that is shown.
HWND CheckBoxOn(HWND page) {
    HWND found = nullptr;
    ::EnumChildWindows(
        page,
        [](HWND child, LPARAM data) -> BOOL {
            const LONG kind = ::GetWindowLongW(child, GWL_STYLE) & BS_TYPEMASK;
            if (ClassOf(child) == L"Button" && ::IsWindowVisible(child) &&
                (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX)) {
                *reinterpret_cast<HWND*>(data) = child;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

// Polls until the condition holds or the time has passed: the setup and the programs it starts
// are other processes, whose changes send this one nothing.
template <class Condition> bool Eventually(Clock::duration time, Condition condition) {
    const auto deadline = Clock::now() + time;
    while (!condition()) {
        if (Clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

int Fail(const char* what) {
    std::printf("failed: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc != 3)
        return Fail("usage: kestrova-setup-driver SETUP.exe \"WINDOW CAPTION\"");
    const std::wstring caption = Wide(argv[2]);
    std::wstring commandLine = L"\"" + Wide(argv[1]) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION setup{};
    if (!::CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                          &startup, &setup))
        return Fail("the setup program does not start");

    // Page after page: each is a new dialog inside the setup's window; its default button is
    // pressed once it can be. The finish page has the Run box. While one page gives way to the
    // next, the old one can still be shown: the install page is told by its bar and waited out.
    HWND pressedOn = nullptr;
    HWND finish = nullptr;
    for (;;) {
        HWND window = nullptr;
        HWND page = nullptr;
        HWND next = nullptr;
        // Five minutes for a page: the one after the install page waits for the install.
        const bool ready = Eventually(std::chrono::minutes(5), [&] {
            if (::WaitForSingleObject(setup.hProcess, 0) == WAIT_OBJECT_0)
                return true;
            window = TopLevel(setup.dwProcessId, L"");
            page = window ? PageOf(window) : nullptr;
            next = window ? ::GetDlgItem(window, IDOK) : nullptr;
            return page && page != pressedOn && !Installing(page) && next &&
                   ::IsWindowEnabled(next) && ::IsWindowVisible(next);
        });
        if (!ready)
            return Fail("a page stayed without a button to press");
        if (::WaitForSingleObject(setup.hProcess, 0) == WAIT_OBJECT_0)
            break;
        std::printf("branding: %s\n", Utf8(TextOf(::GetDlgItem(window, BrandingId))).c_str());
        if (const HWND box = CheckBoxOn(page);
            box && TextOf(box).find(L"Run") != std::wstring::npos) {
            const bool checked = ::SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
            std::printf("run box: %s, %s\n", Utf8(TextOf(box)).c_str(),
                        checked ? "checked" : "unchecked");
            finish = page;
        }
        std::fflush(stdout);
        pressedOn = page;
        ::PostMessageW(next, BM_CLICK, 0, 0);
    }
    DWORD status = 1;
    ::GetExitCodeProcess(setup.hProcess, &status);
    ::CloseHandle(setup.hThread);
    ::CloseHandle(setup.hProcess);
    if (!finish)
        std::printf("run box: none\n");
    if (status != 0)
        return Fail("the setup program ended with a failure");

    HWND window = nullptr;
    const bool started = finish && Eventually(std::chrono::minutes(1),
                                              [&] { return (window = TopLevel(0, caption)); });
    std::printf("window: %s\n", started ? "started" : "none");
    std::fflush(stdout);
    if (started) {
        ::PostMessageW(window, WM_CLOSE, 0, 0);
        if (!Eventually(std::chrono::minutes(1), [&] { return !::IsWindow(window); }))
            return Fail("the window started from the finish page did not close");
    }
    return 0;
}
