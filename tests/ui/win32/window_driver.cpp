/*
 * Drives the real main window from a test on the window's own thread and answers the modal dialogs
 * it opens. Tests queue answers; a 20 ms thread timer, started by OpenMainWindow, keeps firing
 * inside a dialog's own message loop, where it finds the dialog, records what it shows and posts a
 * button press. The queue, the timer and the watchdog's state live in the one object behind
 * State(). Answers must be queued after OpenMainWindow, which empties the queue, and before the
 * action that blocks on the dialog. CloseMainWindow then tells whether every answer was used.
 */
#include "window_driver.h"

#include "ui/win32/Unit1.h"
#include "ui/win32/application.h"
#include "ui/win32/image_control.h"

#include <colordlg.h>
#include <commctrl.h>
#include <dlgs.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <deque>
#include <string>
#include <thread>
#include <variant>

namespace kestrova::win32_testing {

namespace {

using Clock = std::chrono::steady_clock;

// How long a dialog may wait for its answer before the watchdog closes it.
constexpr auto UnansweredLimit = std::chrono::seconds(20);

// Without a name the dialog is cancelled. An empty fileType leaves the selected type alone.
struct FileAnswer {
    std::shared_ptr<FileDialogSeen> seen;
    std::optional<std::string> name;
    std::string fileType;
};
struct BoxAnswer {
    std::shared_ptr<MessageBoxSeen> seen;
    std::function<void()> whileShown;
};
struct ColourAnswer {
    std::shared_ptr<bool> seen;
    ColorValue colour;
};

// waiting and waitingSince time the dialog now on top, for Ready and the watchdog. lastAnswered
// stops later ticks from answering a dialog again while its posted button press is still pending.
struct Answering {
    std::deque<std::variant<FileAnswer, BoxAnswer, ColourAnswer>> expected;
    UINT_PTR timer = 0;
    HWND lastAnswered = nullptr;
    HWND waiting = nullptr;
    Clock::time_point waitingSince;
    bool watchdogFired = false;
    std::unique_ptr<TApplication> application;
};

Answering& State() {
    static Answering state;
    return state;
}

std::string ClassOf(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// The dialog of this thread that is shown and takes input: the innermost modal window.
HWND ShownDialog() {
    HWND found = nullptr;
    ::EnumThreadWindows(
        ::GetCurrentThreadId(),
        [](HWND window, LPARAM result) -> BOOL {
            // #32770 is the system's dialog class. A modal dialog disables its owner, so of two
            // stacked dialogs only the inner one is still enabled.
            if (ClassOf(window) == "#32770" && ::IsWindowVisible(window) &&
                ::IsWindowEnabled(window)) {
                *reinterpret_cast<HWND*>(result) = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&found));
    return found;
}

std::vector<HWND> ChildrenOf(HWND window) {
    std::vector<HWND> children;
    ::EnumChildWindows(
        window,
        [](HWND child, LPARAM list) -> BOOL {
            reinterpret_cast<std::vector<HWND>*>(list)->push_back(child);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&children));
    return children;
}

bool IsFileDialog(HWND dialog) {
    return ::GetDlgItem(dialog, cmb1) != nullptr;
}

// The file name box: an edit field, of its own or inside the name combo box.
HWND FileNameBox(HWND dialog) {
    // ChildrenOf lists nested children too, which is how the edit field inside the combo box is
    // reached.
    for (HWND child : ChildrenOf(dialog)) {
        const int id = ::GetDlgCtrlID(child);
        if (ClassOf(child) == "Edit" && (id == edt1 || id == cmb13))
            return child;
    }
    return nullptr;
}

// Records the dialog as it was proposed before changing anything in it, then fills it in. The
// button press is posted, so this returns to the timer before the dialog closes.
void AnswerFile(HWND dialog, const FileAnswer& answer) {
    FileDialogSeen& seen = *answer.seen;
    seen.shown = true;
    seen.title = TextOf(dialog);
    seen.owner = ::GetWindow(dialog, GW_OWNER);
    const HWND types = ::GetDlgItem(dialog, cmb1);
    const auto count = ::SendMessageA(types, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        // The reported length leaves out the terminating zero that CB_GETLBTEXT writes, hence one
        // more byte here and the resize to the copied length below.
        std::string item(static_cast<std::size_t>(::SendMessageA(types, CB_GETLBTEXTLEN, i, 0)) + 1,
                         '\0');
        item.resize(static_cast<std::size_t>(
            ::SendMessageA(types, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(item.data()))));
        seen.filters.push_back(item);
    }
    seen.selectedFilter = static_cast<int>(::SendMessageA(types, CB_GETCURSEL, 0, 0));
    const HWND nameBox = FileNameBox(dialog);
    seen.proposedName = TextOf(nameBox);
    // Filters were recorded in list order, so a position here is also the combo box index: the
    // second filter gives 1. A type the dialog does not offer cancels it, although seen still says
    // it was shown.
    const auto typeChosen = std::ranges::find(seen.filters, answer.fileType);
    if (answer.name && !answer.fileType.empty() && typeChosen == seen.filters.end()) {
        ::PostMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    } else if (answer.name) {
        if (!answer.fileType.empty()) {
            // Picked from the dropped list: selected, then confirmed as the list closes.
            ::SendMessageA(types, CB_SETCURSEL, typeChosen - seen.filters.begin(), 0);
            // CB_SETCURSEL sends no notification, so the dialog is told of the choice by hand. The
            // name is written afterwards, so that nothing done on a type change can replace it.
            for (const WORD code : {CBN_SELCHANGE, CBN_SELENDOK})
                ::SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(cmb1, code),
                               reinterpret_cast<LPARAM>(types));
        }
        ::SetWindowTextA(nameBox, answer.name->c_str());
        ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    } else {
        ::PostMessageA(::GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }
}

// The colour chooser, opened with its custom colour fields.
bool IsColourDialog(HWND dialog) {
    return ::GetDlgItem(dialog, COLOR_RED) != nullptr;
}

void AnswerColour(HWND dialog, const ColourAnswer& answer) {
    *answer.seen = true;
    // Values are typed as decimal text: a colour of 200, 16, 0 becomes "200", "16" and "0".
    const std::pair<int, std::uint8_t> fields[] = {{COLOR_RED, RedOf(answer.colour)},
                                                   {COLOR_GREEN, GreenOf(answer.colour)},
                                                   {COLOR_BLUE, BlueOf(answer.colour)}};
    // Typed into each field, which the chooser takes as it changes.
    for (const auto& [id, value] : fields)
        ::SetWindowTextA(::GetDlgItem(dialog, id), std::to_string(value).c_str());
    ::PostMessageA(::GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
}

// whileShown runs with the box still open and its details already recorded, so it can inspect
// both; the button press is posted only after it returns.
void AnswerBox(HWND box, const BoxAnswer& answer) {
    MessageBoxSeen& seen = *answer.seen;
    seen.shown = true;
    seen.title = TextOf(box);
    seen.owner = ::GetWindow(box, GW_OWNER);
    // Stock icons are shared, so loading this one again gives the same handle and comparing
    // handles is enough to recognise it.
    const HICON error = ::LoadIconA(nullptr, reinterpret_cast<LPCSTR>(IDI_HAND));
    HWND ok = nullptr;
    for (HWND child : ChildrenOf(box)) {
        const std::string kind = ClassOf(child);
        const LONG style = ::GetWindowLongA(child, GWL_STYLE);
        if (kind == "Button") {
            seen.buttons.push_back(TextOf(child));
            // Each button replaces the one before, so a box with several has its last enumerated
            // button pressed.
            ok = child;
        } else if (kind == "Static" && (style & SS_TYPEMASK) == SS_ICON) {
            seen.errorIcon =
                reinterpret_cast<HICON>(::SendMessageA(child, STM_GETICON, 0, 0)) == error;
        } else if (kind == "Static" && !TextOf(child).empty()) {
            seen.text = TextOf(child);
        }
    }
    if (answer.whileShown)
        answer.whileShown();
    ::PostMessageA(ok, BM_CLICK, 0, 0);
}

// A dialog is ready for its answer once it has the keyboard focus inside it, or has been shown a
// while: without a window manager the focus does not always follow a new window.
bool Ready(HWND dialog) {
    const HWND focus = ::GetFocus();
    return (focus && (focus == dialog || ::IsChild(dialog, focus))) ||
           Clock::now() - State().waitingSince > std::chrono::seconds(2);
}

void CALLBACK AnswerShownDialog(HWND, UINT, UINT_PTR, DWORD) {
    Answering& state = State();
    const HWND dialog = ShownDialog();
    // With no dialog left, the remembered handles are dropped: Windows may reuse a handle value,
    // and a new dialog must not pass for one already answered.
    if (!dialog) {
        state.waiting = nullptr;
        state.lastAnswered = nullptr;
        return;
    }
    if (dialog != state.waiting) {
        state.waiting = dialog;
        state.waitingSince = Clock::now();
    }
    // Tested before lastAnswered, so a dialog that stays open after its answer is caught too.
    // Restarting the clock spaces repeated failures by the limit instead of reporting one on each
    // tick.
    if (Clock::now() - state.waitingSince > UnansweredLimit) {
        state.watchdogFired = true;
        state.waitingSince = Clock::now();
        ADD_FAILURE() << "a dialog \"" << TextOf(dialog) << "\" stayed without an answer";
        ::PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        return;
    }
    if (dialog == state.lastAnswered)
        return;
    if (std::getenv("KESTROVA_DRIVER_TRACE"))
        std::fprintf(stderr, "dialog %p '%s' file %d ready %d expected %zu focus %p\n",
                     static_cast<void*>(dialog), TextOf(dialog).c_str(), IsFileDialog(dialog),
                     Ready(dialog), state.expected.size(), static_cast<void*>(::GetFocus()));
    const bool fileDialog = IsFileDialog(dialog);
    if (!Ready(dialog))
        return;
    // Handled apart from the rest because the loop below treats whatever is not a file dialog as a
    // message box and would spend a box answer on the colour chooser.
    if (IsColourDialog(dialog)) {
        for (auto next = state.expected.begin(); next != state.expected.end(); ++next)
            if (std::holds_alternative<ColourAnswer>(*next)) {
                // Copied out because erase destroys the queued element. The queue and lastAnswered
                // are updated before answering, so a tick arriving meanwhile finds this dialog
                // already dealt with.
                const ColourAnswer answer = std::get<ColourAnswer>(*next);
                state.expected.erase(next);
                state.lastAnswered = dialog;
                AnswerColour(dialog, answer);
                return;
            }
        return;
    }
    // The first answer waiting for this kind of dialog.
    for (auto next = state.expected.begin(); next != state.expected.end(); ++next) {
        if (fileDialog && std::holds_alternative<FileAnswer>(*next)) {
            const FileAnswer answer = std::get<FileAnswer>(*next);
            state.expected.erase(next);
            state.lastAnswered = dialog;
            AnswerFile(dialog, answer);
            return;
        }
        if (!fileDialog && std::holds_alternative<BoxAnswer>(*next)) {
            const BoxAnswer answer = std::get<BoxAnswer>(*next);
            state.expected.erase(next);
            state.lastAnswered = dialog;
            AnswerBox(dialog, answer);
            return;
        }
    }
}

} // namespace

// The record is shared between the caller and the queue, so it stays readable after the answer has
// been used and erased.
std::shared_ptr<FileDialogSeen> AnswerFileDialog(std::optional<std::string> name,
                                                 std::string fileType) {
    auto seen = std::make_shared<FileDialogSeen>();
    State().expected.push_back(FileAnswer{seen, std::move(name), std::move(fileType)});
    return seen;
}

std::shared_ptr<MessageBoxSeen> AnswerMessageBox(std::function<void()> whileShown) {
    auto seen = std::make_shared<MessageBoxSeen>();
    State().expected.push_back(BoxAnswer{seen, std::move(whileShown)});
    return seen;
}

std::shared_ptr<bool> AnswerColourDialog(ColorValue colour) {
    auto seen = std::make_shared<bool>(false);
    State().expected.push_back(ColourAnswer{seen, colour});
    return seen;
}

// Starts from clean state, dropping answers left by an earlier test. Gives false if the window
// does not become active, focused and fully painted within WaitUntil's limit.
bool OpenMainWindow() {
    Answering& state = State();
    state.expected.clear();
    state.watchdogFired = false;
    state.lastAnswered = nullptr;
    state.waiting = nullptr;
    state.application = std::make_unique<TApplication>();
    Application->Initialize();
    Application->CreateForm(Form2);
    ::ShowWindow(Form2->Handle, SW_SHOWNORMAL);
    ::SetForegroundWindow(Form2->Handle);
    state.timer = ::SetTimer(nullptr, 0, 20, &AnswerShownDialog);
    return WaitUntil([] {
        return ::GetActiveWindow() == Form2->Handle && ::GetFocus() != nullptr &&
               !::GetUpdateRect(Form2->Handle, nullptr, FALSE);
    });
}

// The timer stops first, so no tick runs during the teardown. The result is taken before the queue
// is cleared: false means an answer was never used or the watchdog fired.
bool CloseMainWindow() {
    Answering& state = State();
    ::KillTimer(nullptr, state.timer);
    const bool allAnswered = state.expected.empty() && !state.watchdogFired;
    state.expected.clear();
    delete Form2;
    Form2 = nullptr;
    state.application.reset();
    // A quit message left by a closing test is not for the next one.
    MSG message;
    while (::PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
        ;
    return allAnswered;
}

// BM_CLICK is sent, so a modal dialog opened by the button runs and closes inside that call; its
// answer must already be queued.
void Click(HWND button) {
    // Looked up before the click, which may destroy the button along with its window. In that case
    // the main window becoming active ends the wait.
    const HWND window = ::GetAncestor(button, GA_ROOT);
    ::SendMessageA(button, BM_CLICK, 0, 0);
    // The window is active again once a dialog it showed has gone.
    WaitUntil([window] {
        const HWND active = ::GetActiveWindow();
        return active == window || active == Form2->Handle;
    });
}

// Messages are handled before each test of the condition, and the condition is tested before the
// deadline, so a result arriving at the last moment still counts. The wait of at most 10 ms lets
// conditions on time alone be polled without any input.
bool WaitUntil(const std::function<bool()>& condition) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    for (;;) {
        Application->ProcessMessages();
        if (condition())
            return true;
        if (Clock::now() > deadline)
            return false;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

// Through unsigned char, because a plain char may be negative: 0xE9 must arrive as 233, not as a
// sign-extended value.
void TypeChar(HWND control, char character) {
    ::SendMessageA(control, WM_CHAR, static_cast<unsigned char>(character), 1);
}

// Posted, not sent, so the keys pass through the message loop and whatever key handling it does.
// The low word is the repeat count, the scan code starts at bit 16, and bits 30 and 31 mark a
// release: Tab, scan code 0x0F, gives 0x000F0001 down and 0xC00F0001 up.
void PressKey(HWND control, WPARAM key) {
    const UINT scan = ::MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC);
    ::PostMessageA(control, WM_KEYDOWN, key, 1 | static_cast<LPARAM>(scan) << 16);
    ::PostMessageA(control, WM_KEYUP, key, 1 | static_cast<LPARAM>(scan) << 16 | 3LL << 30);
    Application->ProcessMessages();
}

// The length asked for first may exceed the real one, so the text is cut to the count actually
// copied.
std::string TextOf(HWND window) {
    std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// In the parent's client coordinates: the rectangle is mapped from the screen as two points, its
// corners.
RECT PlaceOf(HWND control) {
    RECT place{};
    ::GetWindowRect(control, &place);
    ::MapWindowPoints(nullptr, ::GetParent(control), reinterpret_cast<POINT*>(&place), 2);
    return place;
}

// The windows keep a pointer to this counter, so it must stay at one address until the destructor
// removes the subclass. Removal needs the same procedure and the same id, 2.
PaintCounter::PaintCounter(std::vector<HWND> windows) : windows_(std::move(windows)) {
    for (HWND window : windows_)
        ::SetWindowSubclass(window, &PaintCounter::Proc, 2, reinterpret_cast<DWORD_PTR>(this));
}

PaintCounter::~PaintCounter() {
    for (HWND window : windows_)
        ::RemoveWindowSubclass(window, &PaintCounter::Proc, 2);
}

// One count is shared by all the windows, and every message, WM_PAINT included, still goes on to
// the control.
LRESULT CALLBACK PaintCounter::Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR, DWORD_PTR self) {
    if (message == WM_PAINT)
        ++reinterpret_cast<PaintCounter*>(self)->count;
    return ::DefSubclassProc(window, message, wParam, lParam);
}

// Copies what the control currently shows on the screen, without asking it to paint, so what
// covers or has not yet reached it matters.
ShadingImage ScreenPixels(HWND control) {
    const BITMAPINFO info = ImageBitmapInfo();
    void* bits = nullptr;
    const HDC window = ::GetDC(control);
    const HDC memory = ::CreateCompatibleDC(window);
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, ShadingImage::Width, ShadingImage::Height, window, 0, 0, SRCCOPY);
    ::GdiFlush();
    ShadingImage picture;
    // Read only after GdiFlush, which completes the batched copy, and before the bitmap that owns
    // this memory is deleted. A pixel of 0x00336699 splits into red 0x33, green 0x66 and blue
    // 0x99.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    for (int i = 0; i < ShadingImage::PixelCount; ++i)
        picture.SetPixel(i % ShadingImage::Width, i / ShadingImage::Width,
                         MakeColor(static_cast<std::uint8_t>(pixels[i] >> 16),
                                   static_cast<std::uint8_t>(pixels[i] >> 8),
                                   static_cast<std::uint8_t>(pixels[i])));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(control, window);
    return picture;
}

// Lays out the block Windows passes for dropped files: a header, then each name with its zero,
// then one more zero ending the list. For "a.txt" and "b.txt" that is 20 + 6 + 6 + 1 = 33 bytes.
// An empty name would end the list early.
void DropFiles(HWND window, const std::vector<std::string>& names) {
    std::size_t size = sizeof(DROPFILES) + 1;
    for (const std::string& name : names)
        size += name.size() + 1;
    // GHND zero-fills the block, which supplies the final zero. The block is not freed here, since
    // the window receiving WM_DROPFILES releases it with DragFinish.
    const HGLOBAL memory = ::GlobalAlloc(GHND, size);
    auto* drop = static_cast<DROPFILES*>(::GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = FALSE;
    char* at = reinterpret_cast<char*>(drop) + sizeof(DROPFILES);
    for (const std::string& name : names) {
        std::memcpy(at, name.c_str(), name.size() + 1);
        at += name.size() + 1;
    }
    ::GlobalUnlock(memory);
    ::PostMessageA(window, WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
}

} // namespace kestrova::win32_testing
