/*
 * Runs the message loop and keeps exceptions from event handlers out of the window procedures. Run
 * and ProcessMessages pass ordinary messages through Handle and share terminated_, so a quit
 * message met by a nested ProcessMessages still ends the outer Run. What escapes a handler in
 * CallHandler is shown by ShowException, under the title formed in the constructor.
 */
#include "ui/win32/application.h"

#include "application_title.h"
#include "error_display.h"

#include <commctrl.h>

#include <algorithm>
#include <exception>
#include <vector>

TApplication* Application = nullptr;

namespace {

std::u16string ExecutablePath() {
    // A path that does not fit is cut and reported as filling the buffer, so only a smaller length
    // is complete; the buffer grows from 260 to 520 and on. A failed call reports 0 and gives an
    // empty path.
    std::vector<wchar_t> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size())
            return std::u16string(path.begin(), path.begin() + length);
        path.resize(path.size() * 2);
    }
}

std::u16string LowerCase(std::u16string_view text) {
    std::wstring lower(text.begin(), text.end());
    if (!lower.empty())
        ::CharLowerBuffW(lower.data(), static_cast<DWORD>(lower.size()));
    return std::u16string(lower.begin(), lower.end());
}

// The title as the ANSI functions take it.
std::string AnsiText(const std::u16string& text) {
    const std::wstring wide(text.begin(), text.end());
    // Given -1, the count includes the closing null: Abc needs 4 bytes, the last cut off below. A
    // failure gives 0, raised to 1 so that the cut leaves an empty string.
    const int length =
        ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string ansi(static_cast<std::size_t>(std::max(length, 1)), '\0');
    ::WideCharToMultiByte(CP_ACP, 0, wide.c_str(), -1, ansi.data(), length, nullptr, nullptr);
    ansi.resize(ansi.size() - 1);
    return ansi;
}

} // namespace

TApplication::TApplication()
    : title_(AnsiText(kestrova::ui::ApplicationTitleFromPath(
          ExecutablePath(), kestrova::ui::PathSeparators, LowerCase))) {
    Application = this;
}

TApplication::~TApplication() {
    if (Application == this)
        Application = nullptr;
}

void TApplication::Initialize() {
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_PROGRESS_CLASS |
                                                        ICC_UPDOWN_CLASS | ICC_BAR_CLASSES};
    ::InitCommonControlsEx(&controls);
}

void TApplication::SetKeyboard(HWND window, HACCEL shortcuts) {
    // Keeps one entry for each window: new shortcuts replace the old.
    ForgetKeyboard(window);
    keyboards_.push_back({window, shortcuts});
}

void TApplication::ForgetKeyboard(HWND window) {
    std::erase_if(keyboards_,
                  [window](const Keyboard& keyboard) { return keyboard.window == window; });
}

void TApplication::Handle(MSG& message) {
    // The shortcuts of the window the message is for, then Tab and Shift+Tab through its controls.
    const HWND root = message.hwnd ? ::GetAncestor(message.hwnd, GA_ROOT) : nullptr;
    for (const Keyboard& keyboard : keyboards_)
        if (keyboard.window == root) {
            // A true result from either call means the message is already dealt with, and
            // dispatching it too would handle it twice.
            if (keyboard.shortcuts &&
                ::TranslateAcceleratorA(keyboard.window, keyboard.shortcuts, &message))
                return;
            if (::IsDialogMessageA(keyboard.window, &message))
                return;
            break;
        }
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

void TApplication::Run() {
    MSG message;
    while (!terminated_) {
        const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
        // 0 is the quit message and -1 a failure; both end the loop.
        if (got <= 0) {
            terminated_ = true;
            break;
        }
        Handle(message);
    }
}

void TApplication::ProcessMessages() {
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
        // The quit message is now off the queue, so without the flag Run would go on waiting.
        if (message.message == WM_QUIT) {
            terminated_ = true;
            continue;
        }
        Handle(message);
    }
}

void TApplication::Terminate() {
    ::PostQuitMessage(0);
}

void TApplication::ShowException(const std::string& message) {
    // Owned by the window in front: a dialog when one is up, otherwise the main window.
    HWND owner = ::GetActiveWindow();
    if (!owner)
        owner = mainForm_;
    const std::string text = kestrova::ui::ErrorDisplayText(message);
    ::MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::CallHandler(const std::function<void()>& handler) noexcept {
    // An exception thrown inside the inner catch blocks is not caught by their neighbours; the
    // outer try stops it, since leaving a noexcept function ends the program.
    try {
        try {
            handler();
        } catch (const std::exception& failure) {
            ShowException(failure.what());
        } catch (...) {
            ShowException("Unknown failure");
        }
    } catch (...) {
        // Not even the error box could be shown; the window goes on.
    }
}
