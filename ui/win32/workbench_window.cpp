/*
 * Shows the workbench as one Win32 window, with a column of controls at the left and four picture
 * panes at the right. Input goes from WindowProc through Dispatch to Command, which reads the
 * control and hands the choice to Session. Session is given the window itself, whose other methods
 * show texts and pictures, enable controls and post jobs to the worker. A finished job is
 * announced by a posted message, so its result is taken in the window's own message loop. showing_
 * keeps values written back into the fields from being taken as typed.
 */
#include "ui/win32/workbench_window.h"

#include "tables/quality_heat_map.h"
#include "ui/win32/application.h"
#include "ui/win32/image_control.h"
#include "ui/win32/screen_scale.h"
#include "window_design.h"
#include "workbench_texts.h"
#include "workbench_worker.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <span>
#include <stdexcept>

namespace ui = kestrova::ui;
namespace texts = kestrova::ui::workbench_texts;
using kestrova::ColorValue;
using kestrova::ShadingImage;

namespace {

constexpr const char* WorkbenchClassName = "TWorkbench";
// WS_CLIPCHILDREN keeps the window's background from being painted over the controls, which would
// flicker at each redraw of the whole.
constexpr DWORD WorkbenchStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
// A result waits in the worker.
constexpr UINT ResultReady = WM_APP + 1;

// The design, in pixels at 96 dots per inch.
constexpr int Margin = 8;
// Captions and controls side by side make up the left panel, 112 + 176 = 288 pixels wide.
constexpr int CaptionWidth = 112;
constexpr int ControlWidth = 176;
constexpr int RowHeight = 23;
constexpr int RowGap = 4;
// Kept free under each typed field whether or not it has a problem to show, so nothing moves when
// a text appears there.
constexpr int ProblemHeight = 26;
constexpr int ViewCaptionHeight = 16;
constexpr int HeatScaleWidth = 16;
constexpr int ClosenessHeight = 58;
constexpr int StatusHeight = 16;
constexpr int ClientWidth = 1100;
constexpr int ClientHeight = 760;
constexpr int MinimumClientWidth = 760;
// In degrees, either way from 0. The arrows' range, the typed text and the steps are all held to
// it.
constexpr double HueShiftLimit = 180;

// The typed fields as they are laid out, down the window.
constexpr std::array ScreenOrder{ui::WorkbenchList::Excluded, ui::WorkbenchList::Fullbright,
                                 ui::WorkbenchList::Ramps,    ui::WorkbenchList::Shades,
                                 ui::WorkbenchList::Blend,    ui::WorkbenchList::PreviewColours};

// The Win32 calls read up to a null, which a string_view need not have at its end.
std::string Text(std::string_view text) {
    return std::string(text);
}

// Takes an image type with Width and Height as constants and a Pixel(x, y). The pixels go in row
// by row, so (x, y) lands at y * Width + x.
template <class Image> CellPicture PictureOf(const Image& image) {
    CellPicture picture{Image::Width, Image::Height, {}};
    picture.pixels.reserve(std::size_t(Image::Width) * Image::Height);
    for (int y = 0; y < Image::Height; ++y)
        for (int x = 0; x < Image::Width; ++x)
            picture.pixels.push_back(BitmapPixel(image.Pixel(x, y)));
    return picture;
}

// 256 columns of cells, as many rows as they have.
CellPicture PictureOf(const ui::CellColours& colours) {
    // The size comes from rows and the pixels from cells, so the caller has to keep cells at rows
    // times the width.
    CellPicture picture{ShadingImage::Width, colours.rows, {}};
    picture.pixels.reserve(colours.cells.size());
    for (const ColorValue colour : colours.cells)
        picture.pixels.push_back(BitmapPixel(colour));
    return picture;
}

// The heat map's scale, 0 at the bottom to the full scale at the top.
CellPicture HeatScalePicture() {
    constexpr int Height = 128;
    CellPicture picture{1, Height, {}};
    // Row 0 is the top, so the fraction falls as y grows: row 0 gives 127 / 127, the full scale,
    // and row 127 gives 0.
    for (int y = 0; y < Height; ++y)
        picture.pixels.push_back(BitmapPixel(kestrova::HeatColour(
            kestrova::HeatMapFullScale * double(Height - 1 - y) / (Height - 1))));
    return picture;
}

// Registers the window class the first time, then makes the window, still hidden since the style
// lacks WS_VISIBLE. The workbench travels as the creation parameter, which WindowProc stores with
// the window. Failure throws, so the handle returned is not null.
HWND CreateWorkbenchWindow(WNDPROC procedure, TWorkbench* workbench, HWND owner, int dpi) {
    const HINSTANCE instance = ::GetModuleHandleA(nullptr);
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof(windowClass);
    if (!::GetClassInfoExA(instance, WorkbenchClassName, &windowClass)) {
        windowClass.cbSize = sizeof(windowClass);
        windowClass.lpfnWndProc = procedure;
        windowClass.hInstance = instance;
        windowClass.hIcon = ::LoadIconA(instance, MAKEINTRESOURCEA(1));
        windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
        // Windows takes a system colour in place of a brush only with 1 added, so that colour 0 is
        // not read as no brush.
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = WorkbenchClassName;
        ::RegisterClassExA(&windowClass);
    }
    // The design measures the client area. The frame and title are added around it, so the
    // controls get the whole 1100 by 760 at 96 dots per inch.
    RECT frame{0, 0, Scaled(ClientWidth, dpi), Scaled(ClientHeight, dpi)};
    ::AdjustWindowRectEx(&frame, WorkbenchStyle, FALSE, 0);
    const HWND window =
        ::CreateWindowExA(WS_EX_CONTROLPARENT, WorkbenchClassName, Text(texts::Title).c_str(),
                          WorkbenchStyle, CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left,
                          frame.bottom - frame.top, owner, nullptr, instance, workbench);
    if (!window)
        throw std::runtime_error("Cannot create the workbench window");
    return window;
}

// The control is made without place or size, as LayOut gives it both. For a child window the menu
// argument carries the id, by which Command and the tips know the control.
HWND CreateChild(HWND parent, const char* windowClass, std::string_view text, DWORD style, int id) {
    return ::CreateWindowExA(0, windowClass, Text(text).c_str(), WS_CHILD | WS_VISIBLE | style, 0,
                             0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                             ::GetModuleHandleA(nullptr), nullptr);
}

// The captions share one id, so they are reached through captions_ and not by GetDlgItem.
HWND CreateCaption(HWND parent, std::string_view text) {
    return CreateChild(parent, WC_STATICA, text, SS_LEFT, CaptionId);
}

// The first item starts out chosen. A selection set by the program sends no CBN_SELCHANGE, so
// Command hears nothing of it.
HWND CreateComboBox(HWND parent, int id, std::span<const std::string_view> items) {
    const HWND box =
        CreateChild(parent, WC_COMBOBOXA, "", WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, id);
    for (const std::string_view item : items)
        ::SendMessageA(box, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Text(item).c_str()));
    ::SendMessageA(box, CB_SETCURSEL, 0, 0);
    return box;
}

// Counted from 0, or CB_ERR, which is -1, when nothing is chosen. The boxes start with a
// selection, and a drop-down list gives the user no way to clear it.
int Selected(HWND box) {
    return static_cast<int>(::SendMessageA(box, CB_GETCURSEL, 0, 0));
}

std::string WindowText(HWND window) {
    // One more than the length, for the null that GetWindowText writes. The length may be reported
    // larger than the text is, so the string is then cut to the count really copied.
    std::string text(static_cast<std::size_t>(::GetWindowTextLengthA(window)) + 1, '\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextA(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Moved without drawing: the window is drawn once, after the whole layout.
void Place(HWND control, int left, int top, int width, int height) {
    ::SetWindowPos(control, nullptr, left, top, std::max(width, 0), std::max(height, 0),
                   SWP_NOZORDER | SWP_NOACTIVATE | SWP_NOREDRAW | SWP_NOCOPYBITS);
}

// Reads the text as UTF-8. The first call only measures and the second converts. As the length is
// passed in, no null is counted; an empty text gives 0 from both calls and so an empty result.
std::wstring Wide(const std::string& text) {
    const int length =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          length);
    return wide;
}

// Kept between uses of the colour chooser in one run, as Windows' own programs do.
COLORREF CustomColours[16] = {};

} // namespace

// Makes the controls, then their tips, font and layout, and only then starts the worker and
// Session, so that whatever Session shows or posts finds the controls and worker_ ready. Members
// are initialised in the order of their declaration, and making Handle reads dpi_, so dpi_ has to
// be declared before it.
TWorkbench::TWorkbench(HWND owner)
    : dpi_(DpiOfWindow(owner)),
      Handle(CreateWorkbenchWindow(&TWorkbench::WindowProc, this, owner, dpi_)), Session(*this),
      saveDialog_(TFileDialog::Kind::Save, "", std::span(ui::OpenDialogFilters).last(1)) {
    // Made in screen order: the order Tab takes, and each caption just before its control, which
    // is where screen readers find a control's name.
    const auto caption = [this](std::string_view text) {
        // LayOut goes through captions_ in this same order. A caption added, moved or left out
        // here needs the same change there, or the captions after it land beside the wrong
        // controls.
        captions_.push_back(CreateCaption(Handle, text));
    };
    caption(texts::DarkCaption);
    DarkEdit = std::make_unique<TSpinEdit>(Handle, DarkEditId, RECT{}, dpi_);
    caption(texts::LightCaption);
    LightEdit = std::make_unique<TSpinEdit>(Handle, LightEditId, RECT{}, dpi_);
    // Both boxes exist before either gets a value: new text makes an edit field send EN_CHANGE,
    // and CalibrationsTyped reads both boxes.
    for (TSpinEdit* box : {DarkEdit.get(), LightEdit.get()}) {
        box->SetRules(ui::CalibrationRules);
        box->SetValue(ui::CalibrationDefault);
    }
    caption(texts::ModelCaption);
    ModelBox = CreateComboBox(Handle, ModelBoxId, texts::ModelItems);
    caption(texts::HueShiftCaption);
    HueShiftEdit =
        CreateChild(Handle, WC_EDITA, "0", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, HueShiftEditId);
    // Given no buddy, this is a bare pair of arrows. Its presses come to Dispatch as UDN_DELTAPOS,
    // and StepHueShift changes the field's text.
    HueShiftArrows = CreateChild(Handle, UPDOWN_CLASSA, "", 0, HueShiftArrowsId);
    // The up arrow raises the value.
    ::SendMessageA(HueShiftArrows, UDM_SETRANGE32, static_cast<WPARAM>(-HueShiftLimit),
                   static_cast<LPARAM>(HueShiftLimit));
    caption(texts::FadeCaption);
    FadeButton = CreateChild(Handle, WC_BUTTONA, texts::FadeButton, WS_TABSTOP | BS_PUSHBUTTON,
                             FadeButtonId);
    NoFadeButton = CreateChild(Handle, WC_BUTTONA, texts::NoFadeButton, WS_TABSTOP | BS_PUSHBUTTON,
                               NoFadeButtonId);
    // Carries its own text, so it has no entry in captions_, and LayOut must not take one for it.
    TableBox =
        CreateChild(Handle, WC_BUTTONA, texts::TableBox, WS_TABSTOP | BS_AUTOCHECKBOX, TableBoxId);
    caption(texts::MatcherCaption);
    // Starts at the matcher of a default WorkbenchChoices, which need not be the first item.
    MatcherBox = CreateComboBox(Handle, MatcherBoxId, texts::MatcherItems);
    ::SendMessageA(MatcherBox, CB_SETCURSEL, static_cast<WPARAM>(ui::WorkbenchChoices{}.matcher),
                   0);
    caption(texts::LayoutCaption);
    LayoutBox = CreateComboBox(Handle, LayoutBoxId, texts::LayoutItems);
    // The list's enum value gives its place in ListEdits and ListProblems and its two ids,
    // whatever its place on the screen. Command works back from the id to the list by the same
    // sum.
    const auto typed = [&](ui::WorkbenchList list) {
        const auto i = static_cast<std::size_t>(list);
        caption(texts::ListCaptions[i]);
        ListEdits[i] = CreateChild(Handle, WC_EDITA, "", WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL,
                                   FirstListEditId + static_cast<int>(i));
        // SS_NOPREFIX shows an & in the text as it is, where a static control would otherwise
        // underline the letter after it.
        ListProblems[i] = CreateChild(Handle, WC_STATICA, "", SS_LEFT | SS_NOPREFIX,
                                      FirstListProblemId + static_cast<int>(i));
    };
    // In screen order: the table's fields, its translucency's, then the preview's.
    for (const ui::WorkbenchList list : ScreenOrder)
        if (list != ui::WorkbenchList::PreviewColours)
            typed(list);
    caption(texts::BlendModeCaption);
    BlendModeBox = CreateComboBox(Handle, BlendModeBoxId, texts::BlendModeItems);
    caption(texts::BlendSpaceCaption);
    BlendSpaceBox = CreateComboBox(Handle, BlendSpaceBoxId, texts::BlendSpaceItems);
    typed(ui::WorkbenchList::PreviewColours);
    // Windows takes the placeholder as wide text only, hence SendMessageW here. TRUE keeps it in
    // view while the empty field has the focus.
    const std::wstring placeholder = Wide(Text(texts::PreviewColoursPlaceholder));
    ::SendMessageW(ListEdits[static_cast<std::size_t>(ui::WorkbenchList::PreviewColours)],
                   EM_SETCUEBANNER, TRUE, reinterpret_cast<LPARAM>(placeholder.c_str()));
    caption(texts::FormatCaption);
    FormatBox = CreateComboBox(Handle, FormatBoxId, texts::FormatItems);
    const auto button = [this](std::string_view text, int id) {
        return CreateChild(Handle, WC_BUTTONA, text, WS_TABSTOP | BS_PUSHBUTTON, id);
    };
    SaveImageButton = button(texts::SaveImageButton, SaveImageButtonId);
    SaveTableButton = button(texts::SaveTableButton, SaveTableButtonId);
    SavePreviewButton = button(texts::SavePreviewButton, SavePreviewButtonId);
    SaveReportButton = button(texts::SaveReportButton, SaveReportButtonId);
    CopyButton = button(texts::CopyButton, CopyButtonId);
    OpenPaletteButton = button(texts::OpenPaletteButton, OpenPaletteButtonId);
    NoPaletteLabel = CreateChild(Handle, WC_STATICA, "", SS_LEFT | SS_NOPREFIX, NoPaletteLabelId);

    caption(texts::ImageCaption);
    ImageView = std::make_unique<TCellView>(Handle, ImageViewId);
    caption(texts::TableCaption);
    TableView = std::make_unique<TCellView>(Handle, TableViewId);
    caption(texts::HeatMapCaption);
    HeatMapView = std::make_unique<TCellView>(Handle, HeatMapViewId);
    HeatScale = std::make_unique<TCellView>(Handle, HeatScaleId, true);
    HeatScale->SetPicture(HeatScalePicture());
    caption(texts::PreviewCaption);
    PreviewView = std::make_unique<TCellView>(Handle, PreviewViewId);
    ClosenessLabel = CreateChild(Handle, WC_STATICA, "", SS_LEFT | SS_NOPREFIX, ClosenessLabelId);
    StatusLabel =
        CreateChild(Handle, WC_STATICA, "", SS_LEFTNOWORDWRAP | SS_NOPREFIX, StatusLabelId);

    // A popup owned by the window, not a child of it: Windows destroys it along with its owner,
    // and SetFontOfChildren does not reach it. TTS_ALWAYSTIP shows the tips even while the window
    // is not the active one.
    Hints = ::CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                              CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, Handle,
                              nullptr, ::GetModuleHandleA(nullptr), nullptr);
    ::SendMessageA(Hints, TTM_SETMAXTIPWIDTH, 0, Scaled(400, dpi_));
    // Tools of the window by the controls' places: a disabled control takes no mouse messages,
    // its window does, and the reason it is disabled is what the tip is for.
    std::vector<HWND> tipped{HueShiftEdit, HueShiftArrows, MatcherBox,
                             LayoutBox,    BlendModeBox,   BlendSpaceBox};
    tipped.insert(tipped.end(), ListEdits.begin(), ListEdits.end());
    for (HWND control : {FormatBox, SaveImageButton, SaveTableButton, SavePreviewButton,
                         SaveReportButton, CopyButton, HeatScale->Handle})
        tipped.push_back(control);
    for (HWND control : tipped) {
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        // TTF_SUBCLASS lets the tip control watch the window's mouse messages by itself. Without
        // TTF_IDISHWND, uId is a plain number, here the control's id, and the tip belongs to a
        // rectangle, which stays empty until LayOut sets it.
        tool.uFlags = TTF_SUBCLASS;
        tool.hwnd = Handle;
        tool.uId = static_cast<UINT_PTR>(::GetDlgCtrlID(control));
        tool.lpszText = const_cast<char*>("");
        ::SendMessageA(Hints, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    SetHint(HeatScale->Handle, Text(texts::HeatScaleHint));

    const std::array<std::pair<TCellView*, ui::WorkbenchPane>, 4> panes{
        std::pair{ImageView.get(), ui::WorkbenchPane::Image},
        std::pair{TableView.get(), ui::WorkbenchPane::Table},
        std::pair{HeatMapView.get(), ui::WorkbenchPane::HeatMap},
        std::pair{PreviewView.get(), ui::WorkbenchPane::Preview}};
    for (const auto& [view, pane] : panes) {
        // pane is copied into the callback, because panes is gone when the constructor ends,
        // before the mouse can come.
        view->Hovered = [this, pane](int x, int y) { Session.Hover(pane, x, y); };
        view->Left = [this] { Session.HoverEnded(); };
    }

    // LayOut reads each control and caption made above, so it cannot come sooner. It also redraws
    // the whole window, which SetFontOfChildren leaves to its caller.
    font_ = CreateWindowFont(dpi_);
    SetFontOfChildren(Handle, font_);
    LayOut();

    // Closed with the window, the worker gives nothing to take; a note posted to a window that
    // is gone goes nowhere.
    const HWND window = Handle;
    // The callback holds the bare handle, not this, and only posts. Wherever it runs, the result
    // itself is taken by Dispatch.
    worker_ = ui::WorkbenchWorker::Start([window](std::weak_ptr<ui::WorkbenchWorker>) {
        ::PostMessageA(window, ResultReady, 0, 0);
    });
    // Undone by ForgetKeyboard in the destructor.
    Application->SetKeyboard(Handle, nullptr);
    Session.Start();
}

// The worker is closed before the window goes. The stored pointer is cleared ahead of
// DestroyWindow, so the messages sent on the way down go to DefWindowProc and not to a workbench
// being taken apart. The font is deleted when no control is left to use it. The spin boxes and
// views are members, destroyed after this body, when their windows no longer exist.
TWorkbench::~TWorkbench() {
    worker_->Close();
    if (Application)
        Application->ForgetKeyboard(Handle);
    ::SetWindowLongPtrA(Handle, GWLP_USERDATA, 0);
    ::DestroyWindow(Handle);
    ::DeleteObject(font_);
}

// SW_SHOW would leave a minimised window minimised, so that case needs SW_RESTORE.
void TWorkbench::Show() {
    ::ShowWindow(Handle, ::IsIconic(Handle) ? SW_RESTORE : SW_SHOW);
    ::SetForegroundWindow(Handle);
    ::SetActiveWindow(Handle);
}

// Tells Session only. CalibrationsEdited is not called, so a change brought in from outside is not
// reported back.
void TWorkbench::CalibrationsChanged(const ui::Calibrations& calibrations) {
    Session.SetCalibrations(calibrations);
}

// The tool is found by the window and the control's id, the pair it was added under in the
// constructor. A control that is not in the list there has no tip to change.
void TWorkbench::SetHint(HWND control, const std::string& text) {
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle;
    tool.uId = static_cast<UINT_PTR>(::GetDlgCtrlID(control));
    tool.lpszText = const_cast<char*>(text.c_str());
    ::SendMessageA(Hints, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&tool));
}

std::string TWorkbench::HintOf(HWND control) const {
    // Holds 1024 characters, the null among them. Zeros from the start, it reads as an empty text
    // if the tip control writes nothing into it.
    std::vector<char> text(1024, '\0');
    TOOLINFOA tool{};
    tool.cbSize = sizeof(tool);
    tool.hwnd = Handle;
    tool.uId = static_cast<UINT_PTR>(::GetDlgCtrlID(control));
    tool.lpszText = text.data();
    ::SendMessageA(Hints, TTM_GETTEXTA, text.size(), reinterpret_cast<LPARAM>(&tool));
    return text.data();
}

// Places everything afresh from the client area and dpi_, so it can be called at any time once the
// controls exist. top runs down the control column and nextCaption through captions_. The column
// keeps its size whatever the window's; the views take what is left. Nothing is drawn before the
// call at the end.
void TWorkbench::LayOut() {
    RECT client{};
    ::GetClientRect(Handle, &client);
    const auto s = [this](int pixels) { return Scaled(pixels, dpi_); };
    const int left = s(Margin);
    const int controlLeft = left + s(CaptionWidth);
    const int controlWidth = s(ControlWidth);
    const int panelWidth = s(CaptionWidth + ControlWidth);
    int top = s(Margin);
    std::size_t nextCaption = 0;
    // For a drop-down box the height of 200 takes in the opened list, and the closed box keeps its
    // own height. top therefore moves on by one ordinary row whatever the height: 23 + 4 = 27
    // pixels at 96 dots per inch.
    const auto row = [&](HWND control, int height = RowHeight) {
        Place(captions_[nextCaption++], left, top + s(4), s(CaptionWidth - 4), s(RowHeight - 4));
        Place(control, controlLeft, top, controlWidth, s(height));
        top += s(RowHeight + RowGap);
    };
    // A spin box is two windows, so it is handed the whole rectangle and divides it itself.
    const auto spin = [&](TSpinEdit& box) {
        Place(captions_[nextCaption++], left, top + s(4), s(CaptionWidth - 4), s(RowHeight - 4));
        box.Place(RECT{controlLeft, top, controlLeft + controlWidth, top + s(RowHeight)}, dpi_);
        top += s(RowHeight + RowGap);
    };
    spin(*DarkEdit);
    spin(*LightEdit);
    row(ModelBox, 200);
    Place(captions_[nextCaption++], left, top + s(4), s(CaptionWidth - 4), s(RowHeight - 4));
    // The arrows take the last 18 pixels of the column, which leaves the field 176 - 18 = 158.
    Place(HueShiftEdit, controlLeft, top, controlWidth - s(18), s(RowHeight));
    Place(HueShiftArrows, controlLeft + controlWidth - s(18), top, s(18), s(RowHeight));
    top += s(RowHeight + RowGap);
    Place(captions_[nextCaption++], left, top + s(4), s(CaptionWidth - 4), s(RowHeight - 4));
    const int half = (controlWidth - s(4)) / 2;
    Place(FadeButton, controlLeft, top, half, s(RowHeight));
    // Measured from the right edge, so rounding goes into the gap and both edges stay in line. At
    // 96 dots per inch each half is (176 - 4) / 2 = 86, and this button starts at 176 - 86 = 90, 4
    // after the other ends.
    Place(NoFadeButton, controlLeft + controlWidth - half, top, half, s(RowHeight));
    top += s(RowHeight + RowGap);
    Place(TableBox, left, top, panelWidth, s(RowHeight));
    top += s(RowHeight + RowGap);
    row(MatcherBox, 200);
    row(LayoutBox, 200);
    const auto typed = [&](ui::WorkbenchList list) {
        const auto i = static_cast<std::size_t>(list);
        row(ListEdits[i]);
        // Takes back the gap that row added, so the problem text sits right under its field. At 96
        // dots per inch top goes on by 27, back by 4 and on by 26 + 4, which makes 53 for each
        // typed field.
        top -= s(RowGap);
        Place(ListProblems[i], controlLeft, top, controlWidth, s(ProblemHeight));
        top += s(ProblemHeight + RowGap);
    };
    for (const ui::WorkbenchList list : ScreenOrder)
        if (list != ui::WorkbenchList::PreviewColours)
            typed(list);
    row(BlendModeBox, 200);
    row(BlendSpaceBox, 200);
    typed(ui::WorkbenchList::PreviewColours);
    row(FormatBox, 200);
    // The buttons two by two, in reading order.
    const int buttonWidth = (panelWidth - s(RowGap)) / 2;
    int nextButton = 0;
    for (HWND button : {SaveImageButton, SaveTableButton, SavePreviewButton, SaveReportButton,
                        CopyButton, OpenPaletteButton}) {
        // The column goes 0, 1, 0, 1, and top moves on only after the second, so six buttons fill
        // three rows. With another odd button at the end, top would stay on its row.
        const int column = nextButton++ % 2;
        Place(button, left + column * (panelWidth - buttonWidth), top, buttonWidth, s(RowHeight));
        if (column == 1)
            top += s(RowHeight + RowGap);
    }

    // The views fill the rest: two rows of two, each under its caption.
    const int viewsLeft = left + panelWidth + s(12);
    const int viewsRight = client.right - s(Margin);
    // Worked out from the bottom up: the status line, the closeness text above it, then the views
    // in what remains.
    const int statusTop = client.bottom - s(Margin + StatusHeight);
    const int closenessTop = statusTop - s(RowGap + ClosenessHeight);
    const int viewsBottom = closenessTop - s(RowGap);
    // At 1100 by 760 and 96 dots per inch, the views run from 308 to 1092 and down to 670. A
    // column is then (784 - 8) / 2 = 388 wide and a row (670 - 8 - 4) / 2 = 329 high. In a
    // minimised window these come out negative, and Place turns negative sizes into 0.
    const int columnWidth = (viewsRight - viewsLeft - s(Margin)) / 2;
    const int rowHeight = (viewsBottom - s(Margin) - s(RowGap)) / 2;
    const auto view = [&](HWND view, int column, int line, int width) {
        const int x = viewsLeft + column * (columnWidth + s(Margin));
        // The second row starts at 8 + 329 + 4 = 341 in that example and ends at 670, just where
        // the views should. The caption takes the top 16 pixels of the row's height.
        const int y = s(Margin) + line * (rowHeight + s(RowGap));
        Place(captions_[nextCaption++], x, y, columnWidth, s(ViewCaptionHeight));
        Place(view, x, y + s(ViewCaptionHeight), width, rowHeight - s(ViewCaptionHeight));
    };
    view(ImageView->Handle, 0, 0, columnWidth);
    view(TableView->Handle, 1, 0, columnWidth);
    view(HeatMapView->Handle, 0, 1, columnWidth - s(HeatScaleWidth + 4));
    // The scale at most 128 pixels high at 96 dots per inch, beside the middle of the heat map.
    const int scaleArea = rowHeight - s(ViewCaptionHeight);
    // In the same example the area is 329 - 16 = 313 high, so the scale is 128 and starts (313 -
    // 128) / 2 = 92 pixels down. In a low window it shrinks to the area.
    const int scaleHeight = std::min(scaleArea, s(128));
    Place(HeatScale->Handle, viewsLeft + columnWidth - s(HeatScaleWidth),
          s(Margin) + rowHeight + s(RowGap) + s(ViewCaptionHeight) + (scaleArea - scaleHeight) / 2,
          s(HeatScaleWidth), scaleHeight);
    view(PreviewView->Handle, 1, 1, columnWidth);
    Place(ClosenessLabel, viewsLeft, closenessTop, viewsRight - viewsLeft, s(ClosenessHeight));
    // Without a palette, there is nothing to be close to: what to do takes its place.
    Place(NoPaletteLabel, viewsLeft, closenessTop, viewsRight - viewsLeft, s(ClosenessHeight));
    Place(StatusLabel, viewsLeft, statusTop, viewsRight - viewsLeft, s(StatusHeight));

    // The tips follow the controls.
    for (int id = HueShiftEditId; id <= HeatScaleId; ++id) {
        // Null for a number in this range that no control has.
        const HWND control = ::GetDlgItem(Handle, id);
        if (!control)
            continue;
        // GetWindowRect answers in screen coordinates, but a tip's rectangle is in those of the
        // window's client area, so both corners are mapped. Without this the tips would answer at
        // the old places after a resize.
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Handle;
        tool.uId = static_cast<UINT_PTR>(id);
        ::GetWindowRect(control, &tool.rect);
        ::MapWindowPoints(nullptr, Handle, reinterpret_cast<POINT*>(&tool.rect), 2);
        ::SendMessageA(Hints, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&tool));
    }
    ::RedrawWindow(Handle, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The controls use the font without owning it, so they get the new one before the old is deleted.
// LayOut comes last, as it reads dpi_ and redraws everything.
void TWorkbench::ScaleTo(int dpi) {
    dpi_ = dpi;
    const HFONT font = CreateWindowFont(dpi);
    SetFontOfChildren(Handle, font);
    ::DeleteObject(font_);
    font_ = font;
    LayOut();
}

// Runs at each change of either box's text and passes on both values. Session gets them within the
// limits, while CalibrationsEdited gets them as read. With showing_ set, the text comes from
// ShowCalibrations and is no edit to report.
void TWorkbench::CalibrationsTyped() {
    if (showing_)
        return;
    // The boxes' own rules: the value is the text as read; the work takes it within the limits.
    const ui::Calibrations calibrations{ui::CalibrationRules.CheckValue(DarkEdit->Value()),
                                        ui::CalibrationRules.CheckValue(LightEdit->Value())};
    Application->CallHandler([&] { Session.SetCalibrations(calibrations); });
    if (CalibrationsEdited)
        CalibrationsEdited(DarkEdit->Value(), LightEdit->Value());
}

// Runs at each change of the text. Typing -45 passes through "-", which is no number and is not
// taken, then -4 and -45, which both are.
void TWorkbench::HueShiftTyped() {
    if (showing_)
        return;
    // Taken once it reads as degrees within the limits; until then the last taken stays.
    const std::string text = WindowText(HueShiftEdit);
    char* end = nullptr;
    errno = 0;
    // end has to reach the null, which refuses "12x". An empty text also leaves it there, so that
    // is checked apart. errno catches a number too large for a double, and isfinite catches "inf"
    // and "nan", which strtod accepts.
    const double degrees = std::strtod(text.c_str(), &end);
    if (text.empty() || *end != '\0' || errno != 0 || !std::isfinite(degrees) ||
        std::abs(degrees) > HueShiftLimit)
        return;
    // A text that reads as the same number, such as 5.0 after 5, is not passed on.
    if (degrees != Session.Choices().hueShift)
        Application->CallHandler([&] { Session.SetHueShift(degrees); });
}

// Steps from the value last taken, not from the text, so a half-typed number is overwritten. At
// 179.5 one step up gives 180.5, which is held to 180. showing_ is left alone on purpose of the
// step: the new text sends EN_CHANGE, and through it HueShiftTyped takes the value.
void TWorkbench::StepHueShift(int steps) {
    const double degrees =
        std::clamp(Session.Choices().hueShift + steps, -HueShiftLimit, HueShiftLimit);
    ::SetWindowTextA(HueShiftEdit, ui::DegreesText(degrees).c_str());
}

void TWorkbench::ChooseFade() {
    // Opens on the fade in use, or on black when there is none.
    const ColorValue now = Session.Choices().fade.value_or(kestrova::MakeColor(0, 0, 0));
    CHOOSECOLORA chooser{};
    chooser.lStructSize = sizeof(chooser);
    chooser.hwndOwner = Handle;
    chooser.rgbResult = RGB(kestrova::RedOf(now), kestrova::GreenOf(now), kestrova::BlueOf(now));
    chooser.lpCustColors = CustomColours;
    // CC_RGBINIT makes the chooser start at rgbResult. On a cancel or an error the function
    // returns below, and the fade stays as it was.
    chooser.Flags = CC_RGBINIT | CC_FULLOPEN;
    if (!::ChooseColorA(&chooser))
        return;
    Application->CallHandler([&] {
        Session.SetFade(kestrova::MakeColor(GetRValue(chooser.rgbResult),
                                            GetGValue(chooser.rgbResult),
                                            GetBValue(chooser.rgbResult)));
    });
}

void TWorkbench::FormatChosen() {
    const int chosen = Selected(FormatBox);
    // Raw is for the table only: not taken while the table is off.
    if (chosen == 2 && !rawAllowed_) {
        ::SendMessageA(FormatBox, CB_SETCURSEL, static_cast<WPARAM>(format_), 0);
        // The box is back at the last format taken. As a selection set by the program sends no
        // notice, this does not lead here again.
        return;
    }
    // Remembered as an index into the box, to go back to when Raw is refused.
    format_ = chosen;
    // In the order of the box's items, as the chosen index picks straight from it.
    const kestrova::cli::ImageFormat formats[] = {kestrova::cli::ImageFormat::Png,
                                                  kestrova::cli::ImageFormat::Bmp,
                                                  kestrova::cli::ImageFormat::Raw};
    Application->CallHandler([&] { Session.SetFormat(formats[chosen]); });
}

// Works in two parts. The fields and drop-down boxes act on their own notice codes and return;
// what is left over counts only as a click on an enabled button.
void TWorkbench::Command(int id, int code, HWND control) {
    // The ids of the typed fields run up from FirstListEditId by enum value. The text goes to
    // Session as typed, even when it is half finished.
    if (id >= FirstListEditId && id < FirstListProblemId && code == EN_CHANGE) {
        const auto i = static_cast<std::size_t>(id - FirstListEditId);
        Application->CallHandler(
            [&] { Session.SetList(ui::AllWorkbenchLists[i], WindowText(ListEdits[i])); });
        return;
    }
    switch (id) {
    case DarkEditId:
    case LightEditId:
        // When leaving the box corrects its text, that new text sends an EN_CHANGE of its own, and
        // so the corrected value is passed on as well.
        if (code == EN_CHANGE)
            CalibrationsTyped();
        else if (code == EN_KILLFOCUS)
            (id == DarkEditId ? DarkEdit : LightEdit)->BringWithinLimits();
        return;
    case HueShiftEditId:
        if (code == EN_CHANGE)
            HueShiftTyped();
        else if (code == EN_KILLFOCUS) {
            // The field goes back to the value last taken, so a text that does not read as degrees
            // is not left standing. EN_CHANGE comes while SetWindowText is still running, so the
            // flag need only be set around the call.
            showing_ = true;
            ::SetWindowTextA(HueShiftEdit, ui::DegreesText(Session.Choices().hueShift).c_str());
            showing_ = false;
        }
        return;
    case ModelBoxId:
        if (code == CBN_SELCHANGE)
            Application->CallHandler([&] {
                // Item 1 is Oklab; anything else counts as Linear.
                Session.SetModel(Selected(ModelBox) == 1 ? kestrova::ShadingModel::Oklab
                                                         : kestrova::ShadingModel::Linear);
            });
        return;
    // The item's index is cast straight to the enum, so the items have to stand in the enum's
    // order. The same goes for the layout box and the two blend boxes.
    case MatcherBoxId:
        if (code == CBN_SELCHANGE)
            Application->CallHandler(
                [&] { Session.SetMatcher(static_cast<kestrova::Matcher>(Selected(MatcherBox))); });
        return;
    case FormatBoxId:
        if (code == CBN_SELCHANGE)
            FormatChosen();
        return;
    case LayoutBoxId:
        if (code == CBN_SELCHANGE)
            Application->CallHandler(
                [&] { Session.SetLayout(static_cast<kestrova::Layout>(Selected(LayoutBox))); });
        return;
    case BlendModeBoxId:
        if (code == CBN_SELCHANGE)
            Application->CallHandler([&] {
                Session.SetBlendMode(static_cast<kestrova::BlendMode>(Selected(BlendModeBox)));
            });
        return;
    case BlendSpaceBoxId:
        if (code == CBN_SELCHANGE)
            Application->CallHandler([&] {
                Session.SetBlendSpace(static_cast<kestrova::BlendSpace>(Selected(BlendSpaceBox)));
            });
        return;
    default:
        break;
    }
    // A disabled control takes no input, whatever message reaches it.
    if (code != BN_CLICKED || !control || !::IsWindowEnabled(control))
        return;
    // BN_CLICKED is 0, the code a menu choice also has; asking for a control above keeps those
    // out.
    switch (id) {
    case FadeButtonId:
        ChooseFade();
        break;
    case NoFadeButtonId:
        // No value means no fade, which is different from a fade to black.
        Application->CallHandler([&] { Session.SetFade(std::nullopt); });
        break;
    case TableBoxId:
        // BS_AUTOCHECKBOX changes the tick before it sends the click, so what is read here is the
        // new state.
        Application->CallHandler(
            [&] { Session.SetTable(::SendMessageA(TableBox, BM_GETCHECK, 0, 0) == BST_CHECKED); });
        break;
    case SaveImageButtonId:
        Application->CallHandler([&] { Session.Save(ui::WorkbenchSave::Image); });
        break;
    case SaveTableButtonId:
        Application->CallHandler([&] { Session.Save(ui::WorkbenchSave::Table); });
        break;
    case SavePreviewButtonId:
        Application->CallHandler([&] { Session.Save(ui::WorkbenchSave::Preview); });
        break;
    case SaveReportButtonId:
        Application->CallHandler([&] { Session.Save(ui::WorkbenchSave::Report); });
        break;
    case CopyButtonId:
        Application->CallHandler([&] { Session.CopyCommandLine(ui::Shell::Cmd); });
        break;
    case OpenPaletteButtonId:
        // The callback is optional, as CalibrationsEdited is: the click does nothing until one is
        // set.
        if (OpenPaletteClicked)
            OpenPaletteClicked();
        break;
    default:
        break;
    }
}

void TWorkbench::ShowCalibrations(const ui::Calibrations& calibrations) {
    // SetValue changes the text, and the EN_CHANGE it causes arrives before it returns. Without
    // the flag CalibrationsTyped would run between the two boxes, with one value new and the other
    // old.
    showing_ = true;
    // A box that already reads as the value is left alone, so a typed "+5" is not rewritten as 5
    // under the user's hands.
    if (DarkEdit->Value() != calibrations.dark)
        DarkEdit->SetValue(calibrations.dark);
    if (LightEdit->Value() != calibrations.light)
        LightEdit->SetValue(calibrations.light);
    showing_ = false;
}

// Each control gets its state and the reason for it together, so the tip fits what is shown.
void TWorkbench::Enable(const ui::WorkbenchStates& states) {
    const auto set = [this](HWND control, const ui::ChoiceState& state) {
        ::EnableWindow(control, state.enabled);
        SetHint(control, state.reason);
    };
    set(HueShiftEdit, states.hueShift);
    set(HueShiftArrows, states.hueShift);
    set(MatcherBox, states.matcher);
    set(LayoutBox, states.layout);
    set(BlendModeBox, states.blendStyle);
    set(BlendSpaceBox, states.blendStyle);
    for (std::size_t i = 0; i < ListEdits.size(); ++i)
        set(ListEdits[i], states.lists[i]);
    set(SaveImageButton, states.saveImage);
    set(SaveTableButton, states.saveTable);
    set(SavePreviewButton, states.savePreview);
    set(SaveReportButton, states.saveReport);
    set(CopyButton, states.copyCommandLine);
    // The box itself stays enabled, since only one of its items depends on this. FormatChosen
    // refuses that item, and the tip gives the reason.
    rawAllowed_ = states.rawFormat.enabled;
    SetHint(FormatBox, states.rawFormat.reason);
}

void TWorkbench::ShowListProblem(ui::WorkbenchList list, const std::string& text) {
    ::SetWindowTextA(ListProblems[static_cast<std::size_t>(list)], text.c_str());
}

// An empty text hides both the label and the button that goes with it; any other text shows them.
void TWorkbench::ShowNoPalette(const std::string& text) {
    ::SetWindowTextA(NoPaletteLabel, text.c_str());
    ::ShowWindow(NoPaletteLabel, text.empty() ? SW_HIDE : SW_SHOW);
    ::ShowWindow(OpenPaletteButton, text.empty() ? SW_HIDE : SW_SHOW);
}

void TWorkbench::Start(std::shared_ptr<const ui::WorkbenchJob> job) {
    // Copied before the move below, which leaves job empty. The window and the worker then share
    // the same job.
    lastJob_ = job;
    worker_->Post(std::move(job));
}

// To be called only when Session has a result with a preview in it, as both are dereferenced. The
// colours are converted into new pictures, so the views need nothing of the result afterwards.
void TWorkbench::ShowResult() {
    const ui::WorkbenchResult& result = *Session.Result();
    ImageView->SetPicture(PictureOf(result.products.image));
    TableView->SetPicture(PictureOf(result.table));
    HeatMapView->SetPicture(PictureOf(result.heatMap));
    PreviewView->SetPicture(PictureOf(*result.products.preview));
}

void TWorkbench::ShowCloseness(const std::string& text) {
    ::SetWindowTextA(ClosenessLabel, text.c_str());
}

void TWorkbench::ShowStatus(const std::string& text) {
    ::SetWindowTextA(StatusLabel, text.c_str());
}

std::optional<std::string> TWorkbench::AskSaveName(ui::WorkbenchSave, const std::string& proposed) {
    // One dialog serves each save, so the name and the filter left from the last time are replaced
    // first.
    saveDialog_.FileName = proposed;
    saveDialog_.FilterIndex = 0;
    if (!saveDialog_.Execute(Handle))
        return std::nullopt;
    return saveDialog_.FileName;
}

// With the workbench as its owner, the box blocks the workbench until it is closed.
void TWorkbench::ShowErrorBox(const std::string& text) {
    ::MessageBoxA(Handle, text.c_str(), Application->Title().c_str(), MB_ICONERROR);
}

// The text is copied into its memory before the clipboard is opened, so a failure up to then
// leaves the clipboard's old contents in place, and other programs are kept waiting only briefly.
void TWorkbench::PutOnClipboard(const std::string& text) {
    const std::wstring wide = Wide(text);
    // The null counts too: "abc" takes (3 + 1) * 2 = 8 bytes.
    const std::size_t bytes = (wide.size() + 1) * sizeof(wchar_t);
    // The clipboard takes movable memory, which has no fixed address until GlobalLock gives one.
    const HGLOBAL memory = ::GlobalAlloc(GMEM_MOVEABLE, bytes);
    if (!memory)
        throw std::runtime_error("Out of memory");
    std::memcpy(::GlobalLock(memory), wide.c_str(), bytes);
    ::GlobalUnlock(memory);
    // Fails while another program has the clipboard open. The memory still belongs to this
    // function then and is freed before the throw.
    if (!::OpenClipboard(Handle)) {
        ::GlobalFree(memory);
        throw std::runtime_error("Cannot open the clipboard");
    }
    ::EmptyClipboard();
    // Owned by the clipboard once set.
    if (!::SetClipboardData(CF_UNICODETEXT, memory))
        ::GlobalFree(memory);
    ::CloseClipboard();
}

LRESULT CALLBACK TWorkbench::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The first message to carry the creation parameter. A WM_GETMINMAXINFO can come even before
    // it, finds no pointer stored and goes to DefWindowProc.
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* workbench = reinterpret_cast<TWorkbench*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    // Until its constructor has made the window, and once it is going, nothing to answer for.
    if (!workbench || workbench->Handle != window)
        return ::DefWindowProcA(window, message, wParam, lParam);
    return workbench->Dispatch(message, wParam, lParam);
}

// A return ends the message here; a break leaves it to DefWindowProc at the end.
LRESULT TWorkbench::Dispatch(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_COMMAND: {
        // The low word is the control's id, the high word its notice code, and lParam its handle.
        const int id = LOWORD(wParam);
        if (id == IDCANCEL) {
            // Escape closes the workbench.
            ::SendMessageA(Handle, WM_CLOSE, 0, 0);
            return 0;
        }
        if (id == IDOK) {
            // Enter applies the field it is typed in; the fields apply as typed, so this is the
            // hue shift put back as taken.
            if (::GetFocus() == HueShiftEdit)
                Command(HueShiftEditId, EN_KILLFOCUS, HueShiftEdit);
            // The focus stays in the box, so no EN_KILLFOCUS comes, and the limits are applied
            // here as if it had been left.
            for (TSpinEdit* box : {DarkEdit.get(), LightEdit.get()})
                if (::GetFocus() == box->Handle)
                    box->BringWithinLimits();
            return 0;
        }
        Command(id, HIWORD(wParam), reinterpret_cast<HWND>(lParam));
        return 0;
    }
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header->code == UDN_DELTAPOS) {
            const auto& arrows = *reinterpret_cast<const NMUPDOWN*>(lParam);
            // Each box answers only for its own arrows, so the order of asking does not matter.
            // TRUE refuses the up-down control's own change of position, which leaves the text as
            // the only value.
            if (DarkEdit->HandleArrows(arrows) || LightEdit->HandleArrows(arrows))
                return TRUE;
            // iDelta carries the direction in its sign and grows while an arrow is held down, as
            // the up-down control speeds up.
            if (header->hwndFrom == HueShiftArrows) {
                // The arrows keep no value of their own: each step is the box's.
                StepHueShift(arrows.iDelta);
                return TRUE;
            }
        }
        break;
    }
    case ResultReady:
        // The message brings no result with it and only says to look. Take may have nothing to
        // give, and then there is nothing to do.
        if (std::optional<ui::WorkbenchWorker::Done> done = worker_->Take())
            Application->CallHandler(
                [&] { Session.Finished(done->number, std::move(done->result)); });
        return 0;
    case WM_SIZE:
        LayOut();
        return 0;
    case WM_GETMINMAXINFO: {
        auto* limits = reinterpret_cast<MINMAXINFO*>(lParam);
        // The width may shrink to 760, which narrows only the views. The height may not go below
        // the design's, because the control column does not shrink: at 96 dots per inch its last
        // buttons end 700 pixels down.
        RECT frame{0, 0, Scaled(MinimumClientWidth, dpi_), Scaled(ClientHeight, dpi_)};
        ::AdjustWindowRectEx(&frame, WorkbenchStyle, FALSE, 0);
        limits->ptMinTrackSize = {frame.right - frame.left, frame.bottom - frame.top};
        return 0;
    }
    case WM_ACTIVATE:
        // The focus leaves with the window and comes back to the same control, at first to the
        // first in the tab order.
        if (LOWORD(wParam) == WA_INACTIVE) {
            // Remembered only when it is one of this window's controls, so a focus elsewhere does
            // not replace the last good one.
            const HWND focus = ::GetFocus();
            if (focus && ::IsChild(Handle, focus))
                focused_ = focus;
        } else if (!::IsIconic(Handle)) {
            // The control may have been disabled or hidden in the meantime, by Enable or
            // ShowNoPalette, and could then take no keys.
            HWND focus = focused_ && ::IsWindowEnabled(focused_) && ::IsWindowVisible(focused_)
                             ? focused_
                             : nullptr;
            if (!focus)
                focus = ::GetNextDlgTabItem(Handle, nullptr, FALSE);
            if (focus)
                ::SetFocus(focus);
        }
        // DefWindowProc would put the focus on the window itself, undoing the choice above.
        return 0;
    case WM_DPICHANGED: {
        // The rectangle Windows proposes for the new screen. A change of size may lay out once at
        // the old dpi_, and ScaleTo then does it again at the new one.
        const auto* proposed = reinterpret_cast<const RECT*>(lParam);
        ::SetWindowPos(Handle, nullptr, proposed->left, proposed->top,
                       proposed->right - proposed->left, proposed->bottom - proposed->top,
                       SWP_NOZORDER | SWP_NOACTIVATE);
        ScaleTo(LOWORD(wParam));
        return 0;
    }
    case WM_CLOSE:
        // Hidden, not destroyed: it opens again as it was, and goes with the main window.
        ::ShowWindow(Handle, SW_HIDE);
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(Handle, message, wParam, lParam);
}
