#include "application.h"

#include "window_rules.h"

#include <commctrl.h>

#include <exception>
#include <vector>

TApplication* Application = nullptr;

namespace {

std::string ExecutablePath() {
    std::vector<char> path(MAX_PATH);
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size())
            return std::string(path.data(), length);
        path.resize(path.size() * 2);
    }
}

} // namespace

TApplication::TApplication()
    : title_(kestrova::window_rules::ApplicationTitleFromPath(ExecutablePath())) {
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

void TApplication::Handle(MSG& message) {
    // Tab and Shift+Tab move through the main window's controls.
    if (mainForm_ && ::IsDialogMessageA(mainForm_, &message))
        return;
    ::TranslateMessage(&message);
    ::DispatchMessageA(&message);
}

void TApplication::Run() {
    MSG message;
    while (!terminated_) {
        const BOOL got = ::GetMessageA(&message, nullptr, 0, 0);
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
    const std::string text = kestrova::window_rules::ErrorDisplayText(message);
    ::MessageBoxA(owner, text.c_str(), title_.c_str(), MB_OK | MB_ICONERROR);
}

void TApplication::CallHandler(const std::function<void()>& handler) noexcept {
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
