/*
 * Builds the main window from its design records and stands between Windows and Session. Messages
 * enter at WindowProc, go to the form stored with the window, and Dispatch turns them into
 * handlers that call Session. Session answers through the form's other methods, which ask for file
 * names, enable controls, show notices and progress, and pump messages while an image is drawn.
 * The workbench window is made on first use and kept, with palette and calibrations passed between
 * the two windows by callbacks. A change of screen scale sends the same design records through
 * ScaleTo again.
 */
#include "ui/win32/Unit1.h"

#include "file_dialogs.h"
#include "ui/win32/application.h"
#include "ui/win32/screen_scale.h"
#include "window_design.h"
#include "workbench_texts.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>

#include <string>
#include <vector>

TForm2* Form2 = nullptr;

namespace {

constexpr const char* FormClassName = "TForm2";
constexpr DWORD FormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

using namespace kestrova::ui;

// Scales the right and bottom edges themselves instead of the width and height, so two controls
// that share an edge in the design still share it at another dpi.
RECT Bounds(const ControlDesign& design, int dpi) {
    return RECT{Scaled(design.left, dpi), Scaled(design.top, dpi),
                Scaled(design.left + design.width, dpi), Scaled(design.top + design.height, dpi)};
}

std::string Text(std::string_view text) {
    return std::string(text);
}

HWND CreateFormWindow(WNDPROC procedure, TForm2* form, int dpi) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    // A window class can be registered only once in a process, so a form made later finds it here
    // and skips the registration.
    if (!::GetClassInfoExA(instance, FormClassName, &windowClass)) {
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(1));
        windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        // Windows takes a system colour in place of a brush when it is given as the colour's index
        // plus one.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = FormClassName;
        ::RegisterClassExA(&windowClass);
    }
    // The place is the frame's, the size the client area's.
    RECT frame{0, 0, Scaled(WindowClientWidth, dpi), Scaled(WindowClientHeight, dpi)};
    ::AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    // The form travels as the last argument and comes back in WM_NCCREATE, where WindowProc stores
    // it with the window.
    const HWND window =
        ::CreateWindowExA(0, FormClassName, Text(WindowCaption).c_str(), FormStyle,
                          Scaled(WindowLeft, dpi), Scaled(WindowTop, dpi), frame.right - frame.left,
                          frame.bottom - frame.top, nullptr, nullptr, instance, form);
    if (!window)
        throw std::runtime_error("Cannot create the main window");
    return window;
}

HWND CreateControl(HWND parent, const char* windowClass, const ControlDesign& design, int dpi,
                   DWORD style, int id) {
    const RECT bounds = Bounds(design, dpi);
    // For a child window the menu argument carries the control's id, which Dispatch later finds in
    // the low word of WM_COMMAND.
    return ::CreateWindowExA(
        0, windowClass, Text(design.caption).c_str(), WS_CHILD | WS_VISIBLE | style, bounds.left,
        bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), ::GetModuleHandleA(nullptr), nullptr);
}

// Ctrl+B opens the workbench from anywhere in the window; Shift+F10 and the menu key open the
// image's menu, also where a box has a menu of its own.
HACCEL CreateAccelerators() {
    // A translated key reaches Dispatch as WM_COMMAND with one of these ids and no control handle.
    ACCEL keys[] = {{FCONTROL | FVIRTKEY, 'B', WorkbenchCommandId},
                    {FSHIFT | FVIRTKEY, VK_F10, ImageMenuCommandId},
                    {FVIRTKEY, VK_APPS, ImageMenuCommandId}};
    return ::CreateAcceleratorTableA(keys, static_cast<int>(std::size(keys)));
}

void AddHint(HWND hints, HWND owner, HWND control, std::string& text) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    // TTF_IDISHWND makes uId a window handle instead of a number. TTF_SUBCLASS lets the tooltip
    // watch that window's mouse messages, so the form relays none.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = text.data();
    ::SendMessageA(hints, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

} // namespace

// Handle and dpi_ have to be initialised before the controls, which are created as children of
// that window at that scale. Button2 and Button3 start disabled and wait for Enable to release
// them.
TForm2::TForm2()
    : dpi_(ScreenDpi()), Handle(CreateFormWindow(&TForm2::WindowProc, this, dpi_)),
      Image1(std::make_unique<TImage>(Handle, Image1Id, Bounds(Image1Design, dpi_))),
      Button1(CreateControl(Handle, WC_BUTTONA, Button1Design, dpi_, WS_TABSTOP | BS_PUSHBUTTON,
                            Button1Id)),
      Button2(CreateControl(Handle, WC_BUTTONA, Button2Design, dpi_,
                            WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, Button2Id)),
      Button3(CreateControl(Handle, WC_BUTTONA, Button3Design, dpi_,
                            WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, Button3Id)),
      Label1(CreateControl(Handle, WC_STATICA, Label1Design, dpi_, SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                           Label1Id)),
      Label2(CreateControl(Handle, WC_STATICA, Label2Design, dpi_, SS_LEFTNOWORDWRAP | SS_NOPREFIX,
                           Label2Id)),
      OpenDialog1(TFileDialog::Kind::Open, OpenDialogTitle, OpenDialogFilters),
      SaveDialog1(TFileDialog::Kind::Save, "", SaveDialogFilters),
      ProgressBar1(
          std::make_unique<TProgressBar>(Handle, ProgressBar1Id, Bounds(ProgressBar1Design, dpi_))),
      SpinEdit1(
          std::make_unique<TSpinEdit>(Handle, SpinEdit1Id, Bounds(SpinEdit1Design, dpi_), dpi_)),
      SpinEdit2(
          std::make_unique<TSpinEdit>(Handle, SpinEdit2Id, Bounds(SpinEdit2Design, dpi_), dpi_)),
      Hints(::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle,
                              nullptr, ::GetModuleHandleA(nullptr), nullptr)),
      Session(*this), ImageMenu(::CreatePopupMenu()), font_(CreateWindowFont(dpi_)),
      accelerators_(CreateAccelerators()) {
    Image1->Show(Session.Image());
    for (TSpinEdit* box : {SpinEdit1.get(), SpinEdit2.get()}) {
        box->SetRules(CalibrationRules);
        box->SetValue(CalibrationDefault);
    }

    ::SendMessageA(Hints, TTM_SETDELAYTIME, TTDT_INITIAL, ToolTipDelay);
    ::SendMessageA(Hints, TTM_SETDELAYTIME, TTDT_AUTOPOP, ToolTipDuration);
    const std::pair<TSpinEdit*, const ControlDesign*> hinted[] = {
        {SpinEdit1.get(), &SpinEdit1Design}, {SpinEdit2.get(), &SpinEdit2Design}};
    // The edit field and its arrows are separate windows, so each is registered for the hint to
    // appear over both.
    for (const auto& [box, design] : hinted) {
        std::string hint = Text(design->hint);
        AddHint(Hints, Handle, box->Handle, hint);
        AddHint(Hints, Handle, box->Arrows, hint);
    }

    ::SetWindowTextA(Label1, Text(Label1WithWorkbench).c_str());
    // The tab puts the shortcut in the menu's right-hand column. That text is for show; the key
    // itself works through the accelerator table.
    const std::string menuItem = Text(workbench_texts::MenuItem) + "\t" + Text(WorkbenchShortcut);
    ::AppendMenuA(ImageMenu, MF_STRING, WorkbenchCommandId, menuItem.c_str());
    Application->SetKeyboard(Handle, accelerators_);
    // Workbench is tested when a palette loads, not here, because it does not exist until first
    // opened. A palette loaded before then is handed over by OpenWorkbench.
    Session.OnPaletteLoaded([this] {
        if (Workbench)
            Workbench->Session.SetPalette(Session.LoadedPaletteName(), Session.Palette(),
                                          Session.ColoursGiven());
    });

    SetFont(font_);
    // Made at the text size of the main screen, the window is made again for the screen it is on.
    if (const int dpi = DpiOfWindow(Handle); dpi != dpi_) {
        RECT frame{};
        ::GetWindowRect(Handle, &frame);
        ScaleTo(dpi, POINT{frame.left, frame.top});
    }

    // Started once the controls exist and have their final scale, since Session reaches them
    // through this form.
    Session.Start();
    ::DragAcceptFiles(Handle, TRUE);
    FormCreate(Handle);
}

TForm2::~TForm2() {
    // The workbench goes first: its callbacks hold this form and use the spin edits. The font is
    // deleted last, after the windows that draw with it.
    Workbench.reset();
    if (Application)
        Application->ForgetKeyboard(Handle);
    ::DestroyWindow(Handle);
    ::DestroyMenu(ImageMenu);
    ::DestroyAcceleratorTable(accelerators_);
    ::DeleteObject(font_);
}

// Reads both boxes without touching their text, so it can be called while the user is still
// typing. TakeCalibrations is the one that also rewrites the boxes.
Calibrations TForm2::WithinLimits() const {
    return {CalibrationRules.CheckValue(SpinEdit1->Value()),
            CalibrationRules.CheckValue(SpinEdit2->Value())};
}

void TForm2::OpenWorkbench() {
    // Made once and kept, so opening it again only shows it. The calibrations and any palette
    // already loaded are passed here because the change notices cover only what happens
    // afterwards.
    if (!Workbench) {
        Workbench = std::make_unique<TWorkbench>(Handle);
        Workbench->Session.SetCalibrations(WithinLimits());
        if (!Session.LoadedPaletteName().empty())
            Workbench->Session.SetPalette(Session.LoadedPaletteName(), Session.Palette(),
                                          Session.ColoursGiven());
        Workbench->CalibrationsEdited = [this](int dark, int light) {
            // A box that already reads the value is left alone. This keeps the user's text and
            // cursor, and no EN_CHANGE for it goes back to the workbench that reported the edit.
            if (SpinEdit1->Value() != dark)
                SpinEdit1->SetValue(dark);
            if (SpinEdit2->Value() != light)
                SpinEdit2->SetValue(light);
        };
        Workbench->OpenPaletteClicked = [this] {
            Application->CallHandler([&] { Session.OpenPalette(); });
        };
    }
    Workbench->Show();
}

void TForm2::ShowImageMenu(POINT at) {
    // With TPM_RETURNCMD the choice is returned instead of posted as WM_COMMAND, so it has to be
    // acted on here. The result is 0 when the menu is dismissed.
    const UINT chosen = static_cast<UINT>(::TrackPopupMenu(
        ImageMenu, TPM_RETURNCMD | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle, nullptr));
    if (chosen == WorkbenchCommandId)
        Application->CallHandler([&] { OpenWorkbench(); });
}

void TForm2::SetFont(HFONT font) {
    SetFontOfChildren(Handle, font);
}

void TForm2::ScaleTo(int dpi, POINT topLeft) {
    dpi_ = dpi;
    // The controls get the new font before the old one is deleted, so none is left holding a
    // deleted handle.
    const HFONT font = CreateWindowFont(dpi);
    SetFont(font);
    ::DeleteObject(font_);
    font_ = font;

    const std::pair<HWND, const ControlDesign*> placed[] = {
        {Image1->Handle, &Image1Design},
        {Button1, &Button1Design},
        {Button2, &Button2Design},
        {Button3, &Button3Design},
        {Label1, &Label1Design},
        {Label2, &Label2Design},
        {ProgressBar1->Handle, &ProgressBar1Design}};
    for (const auto& [control, design] : placed) {
        const RECT bounds = Bounds(*design, dpi);
        ::SetWindowPos(control, nullptr, bounds.left, bounds.top, bounds.right - bounds.left,
                       bounds.bottom - bounds.top, SWP_NOZORDER | SWP_NOACTIVATE);
    }
    // Place receives the dpi as well as the bounds, because a spin edit is made of two windows.
    SpinEdit1->Place(Bounds(SpinEdit1Design, dpi), dpi);
    SpinEdit2->Place(Bounds(SpinEdit2Design, dpi), dpi);

    // The frame's size at this scale is whatever gives the designed client area.
    const int width = Scaled(WindowClientWidth, dpi);
    const int height = Scaled(WindowClientHeight, dpi);
    RECT frame{0, 0, width, height};
    ::AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    // The frame computed above may not match the borders of the screen the window is on, so the
    // client area is measured and the difference added. If 600 was wanted and 596 came out, the
    // frame grows by 4 and is set again. Two passes are the limit, since Windows may refuse the
    // size altogether.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ::SetWindowPos(Handle, nullptr, topLeft.x, topLeft.y, frame.right - frame.left,
                       frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);
        RECT client{};
        ::GetClientRect(Handle, &client);
        if (client.right == width && client.bottom == height)
            break;
        frame.right += width - client.right;
        frame.bottom += height - client.bottom;
    }
    ::InvalidateRect(Handle, nullptr, TRUE);
}

// In screen coordinates, as TrackPopupMenu expects. An image from 100 to 300 across puts the menu
// at 200.
POINT TForm2::ImageMenuPlace() const {
    RECT image{};
    ::GetWindowRect(Image1->Handle, &image);
    return {(image.left + image.right) / 2, (image.top + image.bottom) / 2};
}

void TForm2::FormCreate(HWND) {
    // ShowProgress passes positions on unscaled, so the bar's range has to be set in the same
    // ticks.
    ProgressBar1->SetMax(kestrova::GenerationTickCount);
}

void TForm2::Button1Click(HWND) {
    Session.OpenPalette();
}

void TForm2::Button2Click(HWND) {
    Session.Generate();
}

void TForm2::Button3Click(HWND) {
    Session.SaveAs();
}

void TForm2::FilesDropped(HDROP drop) {
    // The index 0xFFFFFFFF asks for the number of files instead of a name.
    std::vector<std::string> names(::DragQueryFileA(drop, 0xFFFFFFFF, nullptr, 0));
    for (UINT i = 0; i < names.size(); ++i) {
        // The length leaves out the terminating null, which the call still writes. For a name of
        // 12 characters the buffer is made 13 long, then cut back to the 12 reported as copied.
        const UINT length = ::DragQueryFileA(drop, i, nullptr, 0);
        names[i].resize(length + 1);
        names[i].resize(::DragQueryFileA(drop, i, names[i].data(), length + 1));
    }
    ::DragFinish(drop);
    // Comes after DragFinish: the names are copies by now, and the drop's memory is freed even if
    // Session throws.
    Session.Drop(names);
}

std::optional<std::string> TForm2::AskPaletteName(const std::string& proposed) {
    OpenDialog1.FileName = proposed;
    if (!OpenDialog1.Execute(Handle))
        return std::nullopt;
    // The dialog object holds the proposed name on the way in and the chosen one on the way out; a
    // cancelled dialog gives no name.
    return OpenDialog1.FileName;
}

std::optional<ChosenSave> TForm2::AskImageName(const std::string& proposed, SaveType proposedType) {
    SaveDialog1.FileName = proposed;
    // One filter for each type, in the types' order.
    SaveDialog1.FilterIndex = static_cast<int>(proposedType);
    if (!SaveDialog1.Execute(Handle))
        return std::nullopt;
    return ChosenSave{SaveDialog1.FileName, static_cast<SaveType>(SaveDialog1.FilterIndex)};
}

void TForm2::Enable(const EnabledStates& states) {
    ::EnableWindow(Button1, states.button1);
    ::EnableWindow(Button2, states.button2);
    ::EnableWindow(Button3, states.button3);
    // The boxes' state is optional: when it is absent they stay as they are, while the buttons are
    // set on every call.
    if (states.spinEdits) {
        // A box's arrows are part of it: they take input when its edit field does.
        for (TSpinEdit* box : {SpinEdit1.get(), SpinEdit2.get()}) {
            ::EnableWindow(box->Handle, *states.spinEdits);
            ::EnableWindow(box->Arrows, *states.spinEdits);
        }
    }
}

void TForm2::ShowErrorBox(const std::string& text) {
    ::MessageBoxA(Handle, text.c_str(), Application->Title().c_str(), MB_ICONERROR);
}

// Empty text brings back the label's designed caption. The temporary string behind c_str lives
// until the call ends, so the pointer must not be kept in a variable.
void TForm2::ShowNotice(const std::string& text) {
    // In place of the line of information about the palette.
    ::SetWindowTextA(Label2, text.empty() ? Text(Label2Design.caption).c_str() : text.c_str());
}

// Leaves the boxes showing exactly the values returned, so the user sees the numbers that are
// used.
Calibrations TForm2::TakeCalibrations() {
    SpinEdit1->BringWithinLimits();
    SpinEdit2->BringWithinLimits();
    return {SpinEdit1->Value(), SpinEdit2->Value()};
}

void TForm2::Drawing(bool drawing) {
    // While this is set, ImageChanged paints nothing and the image is refreshed from
    // ProcessMessages through the pacer. Each call with true needs a later one with false to
    // release it.
    drawing_ = drawing;
    if (drawing)
        pacer_.Hold(Image1->Handle, *ProgressBar1);
    else
        pacer_.Release();
}

void TForm2::ImageChanged() {
    // While drawing, the pacer paints the new pixels once a frame.
    if (!drawing_)
        Image1->Changed();
}

void TForm2::ShowProgress(int position) {
    ProgressBar1->SetPosition(position);
}

void TForm2::ProcessMessages() {
    // Painting comes before the pump, so a frame that is due does not wait for queued input to be
    // handled.
    pacer_.PaintIfDue();
    Application->ProcessMessages();
}

void TForm2::Quit() {
    Application->Terminate();
}

LRESULT CALLBACK TForm2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The form pointer arrives with this message. Any message sent earlier finds no pointer and
    // gets the default handling.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* form = reinterpret_cast<TForm2*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    // Until its constructor has made the window, the form has no handle to answer for.
    if (!form || form->Handle != window)
        return ::DefWindowProcA(window, message, wParam, lParam);
    return form->Dispatch(message, wParam, lParam);
}

LRESULT TForm2::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        // Null for menu items and accelerators. Their ids have to be told apart this way because
        // BN_CLICKED is 0, the same code a menu item sends.
        const HWND control = reinterpret_cast<HWND>(lParam);
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // A disabled control takes no input, whatever message reaches it.
        if (code == BN_CLICKED && control && ::IsWindowEnabled(control)) {
            // Another child's notice with code 0, such as STN_CLICKED, can get this far too; it
            // matches no button and is dropped.
            void (TForm2::*handler)(HWND) = id == Button1Id   ? &TForm2::Button1Click
                                            : id == Button2Id ? &TForm2::Button2Click
                                            : id == Button3Id ? &TForm2::Button3Click
                                                              : nullptr;
            if (handler)
                Application->CallHandler([&] { (this->*handler)(control); });
            return 0;
        }
        if (id == WorkbenchCommandId && !control) {
            Application->CallHandler([&] { OpenWorkbench(); });
            return 0;
        }
        if (id == ImageMenuCommandId && !control) {
            ShowImageMenu(ImageMenuPlace());
            return 0;
        }
        if (id == Image1Id && code == STN_DBLCLK) {
            Application->CallHandler([&] { OpenWorkbench(); });
            return 0;
        }
        if (code == EN_CHANGE && (id == SpinEdit1Id || id == SpinEdit2Id)) {
            // The workbench follows each keystroke with values held within the limits, while the
            // box keeps the text as typed until it loses the focus.
            if (Workbench)
                Workbench->CalibrationsChanged(WithinLimits());
            return 0;
        }
        if (code == EN_KILLFOCUS && (id == SpinEdit1Id || id == SpinEdit2Id)) {
            (id == SpinEdit1Id ? SpinEdit1 : SpinEdit2)->BringWithinLimits();
            return 0;
        }
        break;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == UDN_DELTAPOS) {
            const auto& arrows = *reinterpret_cast<const NMUPDOWN*>(lParam);
            // Both boxes' arrows report here, and the second is asked only if the first does not
            // claim the notice. Returning nonzero stops the up-down control from changing its own
            // position.
            if (SpinEdit1->HandleArrows(arrows) || SpinEdit2->HandleArrows(arrows))
                return TRUE;
        }
        break;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to the same control, at first to the
        // first in the tab order.
        if (LOWORD(wParam) == WA_INACTIVE) {
            const HWND focus = ::GetFocus();
            // Only a control of this window is remembered, so the focus is not later sent into
            // another one.
            if (focus && ::IsChild(Handle, focus))
                focused_ = focus;
        } else if (!::IsIconic(Handle)) {
            // The remembered control may have been disabled in the meantime, and a disabled window
            // cannot take keyboard input; the first tab stop is used then.
            HWND focus = focused_ && ::IsWindowEnabled(focused_) ? focused_ : nullptr;
            if (!focus)
                focus = ::GetNextDlgTabItem(Handle, nullptr, FALSE);
            if (focus)
                ::SetFocus(focus);
        }
        // Not passed on, because the default handling would give the focus to the window itself.
        return 0;
    case WM_DPICHANGED: {
        // Moved to a screen of another text size: everything is made again at that size, where
        // Windows proposes.
        const auto* proposed = reinterpret_cast<const RECT*>(lParam);
        // Only the proposed corner is used; ScaleTo works out the size from the designed client
        // area.
        ScaleTo(LOWORD(wParam), POINT{proposed->left, proposed->top});
        return 0;
    }
    case WM_CONTEXTMENU: {
        // The right button on the image, or the menu key anywhere in the window.
        const POINT at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
        // Windows sends -1 when the keyboard asked for the menu, so there is no mouse position to
        // use. Otherwise the point is in screen coordinates, read as signed because a screen left
        // of the main one has negative ones.
        if (lParam == -1) {
            ShowImageMenu(ImageMenuPlace());
            return 0;
        }
        RECT image{};
        ::GetWindowRect(Image1->Handle, &image);
        if (::PtInRect(&image, at)) {
            ShowImageMenu(at);
            return 0;
        }
        break;
    }
    case WM_DROPFILES:
        // The drop handle is released inside FilesDropped, so it must not be used after this call.
        Application->CallHandler([&] { FilesDropped(reinterpret_cast<HDROP>(wParam)); });
        return 0;
    case WM_CLOSE:
        // Asks nothing; the window stays until the message loop has ended.
        Session.Close();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(Handle, message, wParam, lParam);
}
