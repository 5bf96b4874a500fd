#include "Unit1.h"

#include "application.h"
#include "bitmap_file.h"
#include "shading_image.h"

#include <commctrl.h>
#include <shellapi.h>

#include <vector>

TForm2* Form2 = nullptr;
kestrova::Palette Palette{};

namespace {

constexpr const char* FormClassName = "TForm2";
constexpr DWORD FormStyle =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_CLIPCHILDREN;

// Positions and sizes are designed at 96 dots per inch; the screen's own scales them.
int ScreenDpi() {
    const HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}

int Scaled(int pixels) {
    return ::MulDiv(pixels, ScreenDpi(), 96);
}

RECT Bounds(int left, int top, int width, int height) {
    return RECT{Scaled(left), Scaled(top), Scaled(left + width), Scaled(top + height)};
}

HWND CreateFormWindow(WNDPROC procedure, TForm2* form) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (!::GetClassInfoExA(instance, FormClassName, &windowClass)) {
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(1));
        windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = FormClassName;
        ::RegisterClassExA(&windowClass);
    }
    // The place is the frame's, the size the client area's.
    RECT frame{0, 0, Scaled(356), Scaled(124)};
    ::AdjustWindowRectEx(&frame, FormStyle, FALSE, 0);
    const HWND window = ::CreateWindowExA(
        0, FormClassName, WindowCaption, FormStyle, Scaled(229), Scaled(210),
        frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, instance, form);
    if (!window)
        throw std::runtime_error("Cannot create the main window");
    return window;
}

HWND CreateControl(HWND parent, const char* windowClass, const char* text, DWORD style, int id,
                   RECT bounds) {
    return ::CreateWindowExA(0, windowClass, text, WS_CHILD | WS_VISIBLE | style, bounds.left,
                             bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                             parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleA(nullptr), nullptr);
}

void Enable(HWND control, bool enabled) {
    ::EnableWindow(control, enabled ? TRUE : FALSE);
}

void AddHint(HWND hints, HWND owner, HWND control, const char* text) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = owner;
    tool.uId = reinterpret_cast<UINT_PTR>(control);
    tool.lpszText = const_cast<char*>(text);
    ::SendMessageA(hints, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
}

// An expected failure: an error box owned by the main window, the application's title as its
// caption, the error icon and one OK button.
void ShowErrorBox(std::string_view text) {
    const std::string message(text);
    ::MessageBoxA(Form2->Handle, message.c_str(), Application->Title().c_str(), MB_ICONERROR);
}

} // namespace

TForm2::TForm2()
    : Handle(CreateFormWindow(&TForm2::WindowProc, this)),
      Image1(std::make_unique<TImage>(Handle, Image1Id, Bounds(95, 8, 256, 64))),
      Button1(CreateControl(Handle, WC_BUTTONA, "Open Palette", WS_TABSTOP | BS_PUSHBUTTON,
                            Button1Id, Bounds(8, 8, 81, 25))),
      Button2(CreateControl(Handle, WC_BUTTONA, "Generate",
                            WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON, Button2Id,
                            Bounds(8, 60, 81, 25))),
      Button3(CreateControl(Handle, WC_BUTTONA, "Save As", WS_TABSTOP | WS_DISABLED | BS_PUSHBUTTON,
                            Button3Id, Bounds(8, 91, 81, 25))),
      Label1(CreateControl(Handle, WC_STATICA, "Calibrations 0 to 5: dark, light",
                           SS_LEFT | SS_NOPREFIX, Label1Id, Bounds(95, 107, 206, 13))),
      Label2(CreateControl(Handle, WC_STATICA, "Shades of every colour of a palette",
                           SS_LEFT | SS_NOPREFIX, Label2Id, Bounds(95, 93, 238, 13))),
      OpenDialog1(TFileDialog::Kind::Open, OpenDialogTitle, OpenDialogFilter),
      SaveDialog1(TFileDialog::Kind::Save, "", SaveDialogFilter),
      ProgressBar1(std::make_unique<TProgressBar>(Handle, ProgressBar1Id, Bounds(95, 78, 257, 17))),
      SpinEdit1(std::make_unique<TSpinEdit>(Handle, SpinEdit1Id, Bounds(8, 39, 33, 22))),
      SpinEdit2(std::make_unique<TSpinEdit>(Handle, SpinEdit2Id, Bounds(56, 39, 33, 22))),
      Hints(::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle,
                              nullptr, ::GetModuleHandleA(nullptr), nullptr)),
      font_(::CreateFontA(-::MulDiv(8, ScreenDpi(), 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                          DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                          DEFAULT_PITCH | FF_SWISS, "Tahoma")) {
    for (TSpinEdit* box : {SpinEdit1.get(), SpinEdit2.get()}) {
        box->SetLimits(0, 5);
        box->Increment = 1;
        box->SetValue(3);
    }

    ::SendMessageA(Hints, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
    ::SendMessageA(Hints, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
    const std::pair<TSpinEdit*, const char*> hints[] = {
        {SpinEdit1.get(), "Dark Color Difference Calibration"},
        {SpinEdit2.get(), "Light Color Difference Calibration"}};
    for (const auto& [box, text] : hints) {
        AddHint(Hints, Handle, box->Handle, text);
        AddHint(Hints, Handle, box->Arrows, text);
    }

    for (HWND control = ::GetWindow(Handle, GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT))
        ::SendMessageA(control, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);
    ::SendMessageA(Handle, WM_SETFONT, reinterpret_cast<WPARAM>(font_), FALSE);

    ::DragAcceptFiles(Handle, TRUE);
    FormCreate(Handle);
}

TForm2::~TForm2() {
    ::DestroyWindow(Handle);
    ::DeleteObject(font_);
}

void TForm2::FormCreate(HWND) {
    Form2->ProgressBar1->SetMax(kestrova::GenerationTickCount);
}

void TForm2::Button1Click(HWND) {
    if (!OpenDialog1.Execute(Handle))
        return;
    LoadChosenPalette();
}

void TForm2::OpenPaletteNamed(const std::string& fileName) {
    OpenDialog1.FileName = fileName;
    LoadChosenPalette();
}

void TForm2::LoadChosenPalette() {
    Enable(Button1, false);
    Enable(Button2, false);
    Enable(Button3, false);
    const kestrova::PaletteLoadResult result = kestrova::LoadPalette(OpenDialog1.FileName, Palette);
    if (result == kestrova::PaletteLoadResult::Ok) {
        Enable(Button1, true);
        Enable(Button2, true);
        kestrova::ClearImage(Image1->Bitmap());
        Image1->Changed();
    } else {
        ShowErrorBox(kestrova::PaletteLoadMessage(result));
        Enable(Button1, true);
    }
}

void TForm2::Button2Click(HWND) {
    // Pressed without taking the focus, the button finds a box still holding text outside its
    // limits: it is brought within them, as leaving the box would, before anything else.
    SpinEdit1->BringWithinLimits();
    SpinEdit2->BringWithinLimits();

    ProgressBar1->SetPosition(0);
    Enable(Button1, false);
    Enable(Button2, false);
    Enable(Button3, false);
    Enable(SpinEdit1->Handle, false);
    Enable(SpinEdit1->Arrows, false);
    Enable(SpinEdit2->Handle, false);
    Enable(SpinEdit2->Arrows, false);
    if (!Image1->Bitmap())
        kestrova::ClearImage(Image1->Bitmap());

    struct Drawing {
        TForm2& form;
        explicit Drawing(TForm2& drawn) : form(drawn) {
            form.generating_ = true;
            form.pacer_.Hold(form.Image1->Handle, *form.ProgressBar1);
        }
        ~Drawing() {
            form.pacer_.Release();
            form.generating_ = false;
        }
        Drawing(const Drawing&) = delete;
        Drawing& operator=(const Drawing&) = delete;
    };
    {
        const Drawing drawing(*this);
        kestrova::GenerateShading(Palette, SpinEdit1->Value(), SpinEdit2->Value(),
                                  *Image1->Bitmap(), StepProgress);
    }
    Enable(Button1, true);
    Enable(Button2, true);
    Enable(Button3, true);
    Enable(SpinEdit1->Handle, true);
    Enable(SpinEdit1->Arrows, true);
    Enable(SpinEdit2->Handle, true);
    Enable(SpinEdit2->Arrows, true);
}

void TForm2::Button3Click(HWND) {
    if (!SaveDialog1.Execute(Handle))
        return;
    const std::string fileName = SaveDialog1.FileName + ".bmp";
    if (!Image1->Bitmap())
        kestrova::ClearImage(Image1->Bitmap());
    kestrova::SaveImage(*Image1->Bitmap(), fileName);
}

void TForm2::FilesDropped(HDROP drop) {
    std::string name;
    if (!generating_ && ::IsWindowEnabled(Button1)) {
        const UINT length = ::DragQueryFileA(drop, 0, nullptr, 0);
        name.resize(length + 1);
        name.resize(::DragQueryFileA(drop, 0, name.data(), length + 1));
    }
    ::DragFinish(drop);
    if (!name.empty())
        OpenPaletteNamed(name);
}

void StepProgress() {
    Form2->ProgressBar1->SetPosition(Form2->ProgressBar1->Position() + 1);
    Form2->pacer_.PaintIfDue();
    Application->ProcessMessages();
}

LRESULT CALLBACK TForm2::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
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
        const HWND control = reinterpret_cast<HWND>(lParam);
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        // A disabled control takes no input, whatever message reaches it.
        if (code == BN_CLICKED && control && ::IsWindowEnabled(control)) {
            void (TForm2::*handler)(HWND) = id == Button1Id   ? &TForm2::Button1Click
                                            : id == Button2Id ? &TForm2::Button2Click
                                            : id == Button3Id ? &TForm2::Button3Click
                                                              : nullptr;
            if (handler)
                Application->CallHandler([&] { (this->*handler)(control); });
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
            if (focus && ::IsChild(Handle, focus))
                focused_ = focus;
        } else if (!::IsIconic(Handle)) {
            HWND focus = focused_ && ::IsWindowEnabled(focused_) ? focused_ : nullptr;
            if (!focus)
                focus = ::GetNextDlgTabItem(Handle, nullptr, FALSE);
            if (focus)
                ::SetFocus(focus);
        }
        return 0;
    case WM_DROPFILES:
        Application->CallHandler([&] { FilesDropped(reinterpret_cast<HDROP>(wParam)); });
        return 0;
    case WM_CLOSE:
        // Asks nothing: the message loop ends, at once or, during a generation, once the
        // generation's handler has returned; the window stays until then.
        Application->Terminate();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(Handle, message, wParam, lParam);
}
