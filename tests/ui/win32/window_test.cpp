// The native window driven in-process as a person would: clicks, keys and text as messages, the
// real file dialogs and message boxes answered through their own controls, and what the screen
// shows. What the window does in each flow is the session's, tested once without a toolkit in
// tests/ui/common; here, what the Win32 controls make of it.

#include "image_files/bitmap_file.h"
#include "import_hook.h"
#include "shading_samples.h"
#include "system_reasons.h"
#include "tables/shade_table.h"
#include "temp_folder.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/application.h"
#include "wad_file.h"
#include "wic_png_reader.h"
#include "window_design.h"
#include "window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

namespace {

using kestrova::ColorValue;
using kestrova::EncodeBitmap;
using kestrova::MakeColor;
using kestrova::ShadingImage;
using kestrova::White;
using kestrova::testing_support::DecodePngWithWic;
using kestrova::testing_support::EngineImage;
using kestrova::testing_support::Filled;
using kestrova::testing_support::FirstDifference;
using kestrova::testing_support::PaletteFileBytes;
using kestrova::testing_support::ReadBytes;
using kestrova::testing_support::RgbPixelsOf;
using kestrova::testing_support::TempFolder;
using kestrova::testing_support::TestPalette;
using kestrova::testing_support::WicPng;
using kestrova::testing_support::WriteBytes;
using namespace kestrova::win32_testing;

// Whether a box takes input: its edit field and its arrows alike, or what each does.
std::string BoxFlag(const TSpinEdit& box) {
    // A box is two windows that can be enabled separately. When they disagree the text becomes,
    // for example, "on with arrows off", which equals none of the expected states and so shows up
    // in the failure message.
    const bool edit = ::IsWindowEnabled(box.Handle) != FALSE;
    const bool arrows = ::IsWindowEnabled(box.Arrows) != FALSE;
    if (edit == arrows)
        return edit ? "on" : "off";
    return std::string(edit ? "on" : "off") + " with arrows " + (arrows ? "on" : "off");
}

// Which of Open Palette, Generate, Save As and the two boxes take input, as text for messages.
std::string EnabledNow() {
    const auto flag = [](HWND control) { return ::IsWindowEnabled(control) ? "on" : "off"; };
    // The state texts below are compared with this one as a whole, so wording and order must stay
    // the same in both places.
    return std::string("open ") + flag(Form2->Button1) + ", generate " + flag(Form2->Button2) +
           ", save " + flag(Form2->Button3) + ", dark " + BoxFlag(*Form2->SpinEdit1) + ", light " +
           BoxFlag(*Form2->SpinEdit2);
}

const std::string AfterStartUp = "open on, generate off, save off, dark on, light on";
// A load holds the three buttons but leaves the boxes usable; a generation holds the boxes too.
const std::string WhileLoading = "open off, generate off, save off, dark on, light on";
const std::string AfterLoad = "open on, generate on, save off, dark on, light on";
// This copies AfterStartUp, which must stay defined above it: strings at namespace scope are
// constructed in their order of definition within a file.
const std::string AfterFailedLoad = AfterStartUp;
const std::string WhileGenerating = "open off, generate off, save off, dark off, light off";
const std::string AfterGeneration = "open on, generate on, save on, dark on, light on";

// The position runs from 0 to 16384, which equals the 256 x 64 pixels of the image. Timers in the
// tests below use it to tell whether a generation is under way.
int ProgressPosition() {
    return static_cast<int>(::SendMessageA(Form2->ProgressBar1->Handle, PBM_GETPOS, 0, 0));
}

std::vector<std::uint8_t> BitmapOf(const ShadingImage& image) {
    const kestrova::BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

// The image as drawn, black before the first load.
const ShadingImage& Drawn() {
    // The function returns a reference, so the stand-by image is static and outlives the call.
    static const ShadingImage none = Filled(0);
    return Form2->Session.Image() ? *Form2->Session.Image() : none;
}

std::string ClassOfWindow(HWND window) {
    // Zeroed first, so a failed call gives an empty name; a name longer than 63 characters is cut.
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

ColorValue ButtonFace() {
    // A COLORREF keeps red in its lowest byte, so the three parts are taken out one by one instead
    // of the number being used as it is.
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    return MakeColor(GetRValue(face), GetGValue(face), GetBValue(face));
}

// Each test gets a new window and a new folder. The helpers build on each other: Generate needs a
// loaded palette, and SaveAs needs a finished generation, because the buttons are disabled until
// then.
class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, and the body uses Form2 without
        // checking it. TearDown runs all the same.
        ASSERT_TRUE(OpenMainWindow()) << "the window was not shown and made active";
    }

    void TearDown() override {
        // This turns a dialog that a test did not expect, or an expected one that did not come,
        // into a failure even when the test body checks nothing about dialogs.
        EXPECT_TRUE(CloseMainWindow()) << "a dialog was left without its answer";
    }

    std::string PathOf(const std::string& name) const { return folder_ / name; }

    // Open Palette with a name typed into the dialog.
    std::shared_ptr<FileDialogSeen> Open(const std::string& name) {
        // The answer has to be waiting before the click: the dialog is modal, so Click does not
        // return until it is closed. The shared result is filled in while the dialog is up and is
        // read afterwards.
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button1);
        return seen;
    }

    // Writes the palette as pal0-<name>.dat and opens it.
    bool Load(const kestrova::Palette& palette, const std::string& name = "test") {
        const std::string path = PathOf("pal0-" + name + ".dat");
        WriteBytes(path, PaletteFileBytes(palette));
        // Open has returned by the time the button is looked at, so the load is over and Generate
        // shows whether a palette is there.
        return Open(path)->shown && ::IsWindowEnabled(Form2->Button2);
    }

    // The generation runs inside the click, so the finished image and the enabled controls can be
    // checked right after this returns.
    void Generate() { Click(Form2->Button2); }

    // The name is given without an extension, which the window adds: "shades" becomes shades.bmp
    // while the bitmap type is selected.
    std::shared_ptr<FileDialogSeen> SaveAs(const std::string& name) {
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button3);
        return seen;
    }

    // Puts text into a box as a person can: the box takes the focus, its text is replaced.
    static void PutText(TSpinEdit* box, const std::string& text) {
        ::SetFocus(box->Handle);
        ::SendMessageA(box->Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    static ShadingImage ScreenImage() { return ScreenPixels(Form2->Image1->Handle); }

    // The screen shows the picture, once the window has painted.
    static std::string ScreenShows(const ShadingImage& expected) {
        // Painting needs messages to be handled, so this waits for a match first. The second
        // comparison gives the text for the failure message; a picture that stays wrong costs the
        // whole 20 s of waiting.
        WaitUntil([&] { return FirstDifference(ScreenImage(), expected).empty(); });
        return FirstDifference(ScreenImage(), expected);
    }

    // The name the next Open Palette proposes; its dialog is cancelled.
    static std::string ProposedByOpen() {
        auto seen = AnswerFileDialog(std::nullopt);
        Click(Form2->Button1);
        // This text differs from an empty proposal, which a test expects before the first load; a
        // dialog that did not come therefore cannot pass for one.
        return seen->shown ? seen->proposedName : "(no dialog)";
    }

    // Destroyed with the fixture, after TearDown has deleted the window, so the files last as long
    // as the window that uses them.
    TempFolder folder_;
};

// --- Start-up and the window as designed -----------------------------------------------------

TEST_F(WindowTest, StartUpShowsOnlyOpenPaletteAndTheBoxesUsable) {
    EXPECT_EQ(EnabledNow(), AfterStartUp);
    EXPECT_EQ(TextOf(Form2->SpinEdit1->Handle), "3");
    EXPECT_EQ(TextOf(Form2->SpinEdit2->Handle), "3");
    EXPECT_EQ(ProgressPosition(), 0);
    // No picture yet: the image area shows the window's background.
    EXPECT_EQ(ScreenShows(Filled(ButtonFace())), "");
    EXPECT_EQ(::GetFocus(), Form2->Button1);
}

TEST_F(WindowTest, WindowHasItsCaptionFrameAndPlace) {
    EXPECT_EQ(TextOf(Form2->Handle), "Kestrova Land Shading Palette Generator");
    RECT client{};
    ::GetClientRect(Form2->Handle, &client);
    // A client rectangle starts at 0, 0, so its right and bottom are the width and height.
    EXPECT_EQ(client.right, 356);
    EXPECT_EQ(client.bottom, 124);
    RECT frame{};
    ::GetWindowRect(Form2->Handle, &frame);
    EXPECT_EQ(frame.left, 229);
    EXPECT_EQ(frame.top, 210);
    const LONG style = ::GetWindowLongA(Form2->Handle, GWL_STYLE);
    EXPECT_TRUE(style & WS_THICKFRAME);
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_EQ(::GetParent(Form2->Handle), nullptr);
    // Windows takes a system colour as a class background by its index plus one, which keeps 0
    // free to mean no brush.
    EXPECT_EQ(::GetClassLongPtrA(Form2->Handle, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    EXPECT_EQ(Application->MainFormHandle(), Form2->Handle);
}

// Right and bottom lie just past the control: Button1 from 8 to 89 is 81 pixels wide.
struct PlaceCase {
    const char* name;
    RECT place; // left, top, right, bottom
};

// WindowTest already derives from testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would add a second Test base.
class ControlPlace : public WindowTest, public testing::WithParamInterface<PlaceCase> {};

// Gives null for a name it does not know, and for the two spin boxes, since each of them is two
// windows. Callers send those names to PlaceOfBox instead.
HWND ControlNamed(const std::string& name) {
    if (name == "Button1")
        return Form2->Button1;
    if (name == "Button2")
        return Form2->Button2;
    if (name == "Button3")
        return Form2->Button3;
    if (name == "Image1")
        return Form2->Image1->Handle;
    if (name == "ProgressBar1")
        return Form2->ProgressBar1->Handle;
    if (name == "Label1")
        return Form2->Label1;
    if (name == "Label2")
        return Form2->Label2;
    return nullptr;
}

// A spin box is its edit field and its arrows together.
RECT PlaceOfBox(const TSpinEdit& box) {
    const RECT edit = PlaceOf(box.Handle);
    const RECT arrows = PlaceOf(box.Arrows);
    // The smallest rectangle around both windows, whether they touch or overlap.
    return RECT{std::min(edit.left, arrows.left), std::min(edit.top, arrows.top),
                std::max(edit.right, arrows.right), std::max(edit.bottom, arrows.bottom)};
}

TEST_P(ControlPlace, SitsWhereDesigned) {
    const std::string name = GetParam().name;
    const RECT place = name == "SpinEdit1"   ? PlaceOfBox(*Form2->SpinEdit1)
                       : name == "SpinEdit2" ? PlaceOfBox(*Form2->SpinEdit2)
                                             : PlaceOf(ControlNamed(name));
    EXPECT_EQ(place.left, GetParam().place.left);
    EXPECT_EQ(place.top, GetParam().place.top);
    EXPECT_EQ(place.right, GetParam().place.right);
    EXPECT_EQ(place.bottom, GetParam().place.bottom);
}

// Some places overlap and are expected to: the boxes end at 61 while Button2 starts at 60, and
// ProgressBar1 ends at 95 while Label2 starts at 93. Label2 stands above Label1.
INSTANTIATE_TEST_SUITE_P(
    Controls, ControlPlace,
    testing::Values(PlaceCase{"Button1", {8, 8, 89, 33}}, PlaceCase{"SpinEdit1", {8, 39, 41, 61}},
                    PlaceCase{"SpinEdit2", {56, 39, 89, 61}}, PlaceCase{"Button2", {8, 60, 89, 85}},
                    PlaceCase{"Button3", {8, 91, 89, 116}}, PlaceCase{"Image1", {95, 8, 351, 72}},
                    PlaceCase{"ProgressBar1", {95, 78, 352, 95}},
                    PlaceCase{"Label2", {95, 93, 333, 106}},
                    PlaceCase{"Label1", {95, 107, 301, 120}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ControlsHaveTheirCaptionsSettingsAndFont) {
    EXPECT_EQ(TextOf(Form2->Button1), "Open Palette");
    EXPECT_EQ(TextOf(Form2->Button2), "Generate");
    EXPECT_EQ(TextOf(Form2->Button3), "Save As");
    for (HWND button : {Form2->Button1, Form2->Button2, Form2->Button3})
        EXPECT_EQ(::GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    for (const TSpinEdit* box : {Form2->SpinEdit1.get(), Form2->SpinEdit2.get()}) {
        // Both start at -1, which is not a limit of the box, so a message that fills in nothing
        // fails the checks.
        int low = -1;
        int high = -1;
        ::SendMessageA(box->Arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                       reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 5);
        // The buddy is the window whose number the arrows change, so each pair of arrows must be
        // tied to the edit field of its own box.
        EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(box->Arrows, UDM_GETBUDDY, 0, 0)),
                  box->Handle);
    }
    PBRANGE range{};
    ::SendMessageA(Form2->ProgressBar1->Handle, PBM_GETRANGE, FALSE,
                   reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 16384);
    // Tahoma, 8 points at 96 dots per inch, in every control.
    const HDC dc = ::GetDC(Form2->Handle);
    for (HWND control = ::GetWindow(Form2->Handle, GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT)) {
        const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
        // The image and the arrows show no text, so they are not required to have a font.
        if (ClassOfWindow(control) == "KestrovaImage" ||
            ClassOfWindow(control) == "msctls_updown32")
            continue;
        ASSERT_NE(font, nullptr) << ClassOfWindow(control);
        LOGFONTA logical{};
        ::GetObjectA(font, sizeof logical, &logical);
        // Eight points are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus sign makes it the
        // height of the characters instead of the whole line.
        EXPECT_EQ(logical.lfHeight, -11);
        // With the font selected, GetTextFace tells which face GDI really uses. The LOGFONT holds
        // just the face asked for and would not show a substitute.
        const HGDIOBJ old = ::SelectObject(dc, font);
        char face[LF_FACESIZE] = {};
        ::GetTextFaceA(dc, sizeof face, face);
        EXPECT_STREQ(face, "Tahoma");
        ::SelectObject(dc, old);
    }
    ::ReleaseDC(Form2->Handle, dc);
}

// What a move to a screen of another text size must leave: everything at the designed size
// times dpi / 96, the window where Windows proposed.
std::string LaidOutFor(int dpi, POINT topLeft) {
    // MulDiv rounds to the nearest whole pixel: 15 at 120 dots per inch is 18.75 and becomes 19.
    const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
    // Faults are collected instead of stopping at the first, so one failure message shows the
    // whole layout; an empty text means that everything fits.
    std::string faults;
    RECT client{};
    ::GetClientRect(Form2->Handle, &client);
    if (client.right != scaled(356) || client.bottom != scaled(124))
        faults += " client " + std::to_string(client.right) + "x" + std::to_string(client.bottom);
    RECT frame{};
    ::GetWindowRect(Form2->Handle, &frame);
    if (frame.left != topLeft.x || frame.top != topLeft.y)
        faults += " frame at " + std::to_string(frame.left) + "," + std::to_string(frame.top);
    for (const kestrova::ui::ControlDesign* design : kestrova::ui::ControlsDesign) {
        const std::string name(design->name);
        const RECT place = name == "SpinEdit1"   ? PlaceOfBox(*Form2->SpinEdit1)
                           : name == "SpinEdit2" ? PlaceOfBox(*Form2->SpinEdit2)
                                                 : PlaceOf(ControlNamed(name));
        // Edges are scaled, not sizes, which gives other results when rounding. At 120 dots per
        // inch a box from 39 to 61 goes from 49 to 76; scaling its height of 22 to 28 and adding
        // it to 49 would end at 77.
        if (place.left != scaled(design->left) || place.top != scaled(design->top) ||
            place.right != scaled(design->left + design->width) ||
            place.bottom != scaled(design->top + design->height))
            faults += " " + name + " at " + std::to_string(place.left) + "," +
                      std::to_string(place.top) + "-" + std::to_string(place.right) + "," +
                      std::to_string(place.bottom);
    }
    for (const TSpinEdit* box : {Form2->SpinEdit1.get(), Form2->SpinEdit2.get()}) {
        const RECT arrows = PlaceOf(box->Arrows);
        // PlaceOfBox measures the field and the arrows together, so a wrong share between the two
        // would go unseen without this check.
        if (arrows.right - arrows.left != scaled(15))
            faults += " arrows " + std::to_string(arrows.right - arrows.left) + " wide";
    }
    for (HWND control = ::GetWindow(Form2->Handle, GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT)) {
        const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
        LOGFONTA logical{};
        // A control that reports no font is passed over. At 144 dots per inch the expected height
        // is -17, from 16.5 rounded up.
        if (font && ::GetObjectA(font, sizeof logical, &logical) && logical.lfHeight != -scaled(11))
            faults += " " + ClassOfWindow(control) + " font " + std::to_string(logical.lfHeight);
    }
    return faults;
}

TEST_F(WindowTest, MovedToAScreenOfAnotherTextSizeItScalesEverything) {
    // The sizes go up, down and at last back to 96, all on one window. Rounding errors that added
    // up from one change to the next would leave the last layout off its designed pixels.
    for (const int dpi : {144, 192, 120, 96}) {
        SCOPED_TRACE(dpi);
        // Each text size proposes another corner, 218, 159 for 144 and 224, 162 for 192, so a
        // window that stayed where it was is noticed.
        const POINT proposed{200 + dpi / 8, 150 + dpi / 16};
        const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
        // LaidOutFor takes the corner from this proposal but the client size from the design, so
        // the proposed width and height are not what the window is held to.
        RECT suggested{proposed.x, proposed.y, proposed.x + scaled(400), proposed.y + scaled(170)};
        ::SendMessageA(Form2->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&suggested));
        EXPECT_EQ(LaidOutFor(dpi, proposed), "");
    }
}

TEST_F(WindowTest, LabelsHoldOneLineOfInformationEach) {
    for (HWND label : {Form2->Label1, Form2->Label2}) {
        const std::string text = TextOf(label);
        EXPECT_FALSE(text.empty());
        EXPECT_EQ(text.find_first_of("\r\n"), std::string::npos) << text;
        // A plain left-aligned static control breaks a text too long for it at its words.
        const LONG kind = ::GetWindowLongA(label, GWL_STYLE) & SS_TYPEMASK;
        EXPECT_TRUE(kind == SS_LEFTNOWORDWRAP || kind == SS_SIMPLE) << text << ": style " << kind;
        // Measured with the label's own font.
        const auto font = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
        ASSERT_NE(font, nullptr) << text;
        const HDC dc = ::GetDC(label);
        const HGDIOBJ old = ::SelectObject(dc, font);
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(label, dc);
        RECT client{};
        ::GetClientRect(label, &client);
        // The client's right edge is the label's width. A wider text would be cut off, since the
        // styles accepted above do not wrap it.
        EXPECT_LE(extent.cx, client.right) << text;
    }
    EXPECT_NE(TextOf(Form2->Label1), TextOf(Form2->Label2));
}

TEST_F(WindowTest, OnlyTheBoxesHaveToolTipsShownAfter500MsFor2500Ms) {
    EXPECT_EQ(::SendMessageA(Form2->Hints, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(::SendMessageA(Form2->Hints, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
    // Two boxes of two windows each: the field and the arrows need a tip of their own, or the hint
    // would be missing over one of them.
    EXPECT_EQ(::SendMessageA(Form2->Hints, TTM_GETTOOLCOUNT, 0, 0), 4);
    const std::pair<HWND, std::string> expected[] = {
        {Form2->SpinEdit1->Handle, "Dark Color Difference Calibration"},
        {Form2->SpinEdit1->Arrows, "Dark Color Difference Calibration"},
        {Form2->SpinEdit2->Handle, "Light Color Difference Calibration"},
        {Form2->SpinEdit2->Arrows, "Light Color Difference Calibration"}};
    for (const auto& [control, text] : expected) {
        char buffer[128] = {};
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Form2->Handle;
        // The tool is looked up by its owner window and this id together, and the id is the
        // control's handle. If it is not found the buffer stays empty and the comparison fails.
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = buffer;
        ::SendMessageA(Form2->Hints, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::string(buffer), text);
    }
}

TEST_F(WindowTest, TabGoesThroughTheButtonsThenTheBoxes) {
    // Tab skips disabled controls, and Generate and Save As are disabled at the start. An image
    // has to be generated before all five stops can be reached.
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    ASSERT_EQ(EnabledNow(), AfterGeneration);
    ::SetFocus(Form2->Button1);
    // The round ends at Button1 again, which also shows that Tab wraps from the last box to the
    // first button.
    for (HWND next : {Form2->Button2, Form2->Button3, Form2->SpinEdit1->Handle,
                      Form2->SpinEdit2->Handle, Form2->Button1}) {
        PressKey(::GetFocus(), VK_TAB);
        EXPECT_EQ(::GetFocus(), next);
    }
}

// --- Open Palette --------------------------------------------------------------------------

TEST_F(WindowTest, OpenDialogOffersPalettesFirst) {
    auto seen = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Open Kestrova Palette");
    EXPECT_EQ(
        seen->filters,
        (std::vector<std::string>{
            "Kestrova Palette (pal0-*.dat)",
            "Palette Editor Files (*.gpl;*.pal;*.act;*.hex;*.txt;*.ase;*.png;*.bmp;*.lmp;*.wad)",
            "All Files (*.*)"}));
    EXPECT_EQ(seen->selectedFilter, 0);
    EXPECT_EQ(seen->owner, Form2->Handle);
    // Cancelling must load nothing and must give the buttons back.
    EXPECT_EQ(EnabledNow(), AfterStartUp);
}

TEST_F(WindowTest, OpenDialogProposesTheNameChosenLast) {
    EXPECT_EQ(ProposedByOpen(), "");
    ASSERT_TRUE(Load(TestPalette(), "chosen"));
    // The proposal is the bare file name, though the full path was typed. The cancelled dialog
    // before and after changes neither the name nor what is loaded.
    EXPECT_EQ(ProposedByOpen(), "pal0-chosen.dat");
    EXPECT_EQ(EnabledNow(), AfterLoad);
}

TEST_F(WindowTest, LoadedPaletteTurnsTheImageAreaWhiteOnTheScreen) {
    ASSERT_TRUE(Load(TestPalette()));
    EXPECT_EQ(Form2->Session.Palette(), TestPalette());
    // A loaded palette has no shades yet: the area stays white until Generate draws them.
    EXPECT_EQ(ScreenShows(Filled(White)), "");
}

// The label's text, and whether a text would fit it on one line in its own font.
bool FitsLabel(HWND label, const std::string& text) {
    // The text is measured without being put into the label, so a notice can be checked for which
    // no palette file has been made.
    const auto font = reinterpret_cast<HFONT>(::SendMessageA(label, WM_GETFONT, 0, 0));
    const HDC dc = ::GetDC(label);
    const HGDIOBJ old = ::SelectObject(dc, font);
    SIZE extent{};
    ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    ::SelectObject(dc, old);
    ::ReleaseDC(label, dc);
    RECT client{};
    ::GetClientRect(label, &client);
    return extent.cx <= client.right;
}

// No box to answer: the driver fails the test if one comes.
TEST_F(WindowTest, PaletteOfFewColoursLoadsWithANoticeInPlaceOfALabel) {
    // Three colours of the 256 entries, so the notice has to name 253 as the rest.
    const std::string greys = "GIMP Palette\r\n0 0 0\r\n1 1 1\r\n2 2 2\r\n";
    WriteBytes(PathOf("sea.gpl"), std::vector<std::uint8_t>(greys.begin(), greys.end()));
    ASSERT_TRUE(Open(PathOf("sea.gpl"))->shown);
    EXPECT_EQ(EnabledNow(), AfterLoad);
    EXPECT_EQ(TextOf(Form2->Label2), "3 colours; the remaining 253 are black");
    // With 100 colours and 156 left over both numbers have three digits, the longest form this
    // notice can take.
    EXPECT_TRUE(FitsLabel(Form2->Label2, "100 colours; the remaining 156 are black"));
    // A full palette must bring the label's usual text back, or the notice would go on describing
    // the file before.
    ASSERT_TRUE(Load(TestPalette()));
    EXPECT_EQ(TextOf(Form2->Label2), "Shades of every colour of a palette");
}

// A WAD of Doom's 14 palettes: the first shows, and the notice says so.
TEST_F(WindowTest, WadOpensItsFirstPaletteWithANoticeOfHowMany) {
    std::vector<kestrova::Palette> palettes;
    // The seed goes from 1 to 14, so the first palette in the file is the one from seed 1, and the
    // load below is compared with that.
    for (unsigned seed = 1; seed <= 14; ++seed)
        palettes.push_back(TestPalette(seed));
    WriteBytes(PathOf("doom.wad"), kestrova::testing_support::WadOf(palettes));
    ASSERT_TRUE(Open(PathOf("doom.wad"))->shown);
    EXPECT_EQ(EnabledNow(), AfterLoad);
    EXPECT_EQ(Form2->Session.Palette(), TestPalette(1));
    EXPECT_EQ(TextOf(Form2->Label2), "palette 1 of 14 in the file");
    EXPECT_TRUE(FitsLabel(Form2->Label2, "palette 1 of 14 in the file"));
    ASSERT_TRUE(Load(TestPalette()));
    EXPECT_EQ(TextOf(Form2->Label2), "Shades of every colour of a palette");
}

TEST_F(WindowTest, FailedLoadShowsTheErrorBoxOwnedByTheWindow) {
    std::string whileShown;
    // The state is taken while the box is open, because the controls have changed again by the
    // time Open returns. Two answers wait at once here: the file dialog takes the one from Open,
    // then the box takes this one, within a single click.
    auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
    ASSERT_TRUE(Open(PathOf("pal0-missing.dat"))->shown);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->title, Application->Title());
    EXPECT_EQ(box->text, "Cannot Open Palette");
    EXPECT_TRUE(box->errorIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->owner, Form2->Handle);
    // The box comes while the load still holds the buttons.
    EXPECT_EQ(whileShown, WhileLoading);
    EXPECT_EQ(EnabledNow(), AfterFailedLoad);
}

// --- Generate ------------------------------------------------------------------------------

TEST_F(WindowTest, GenerationHoldsEveryControlWithItsArrowsAndKeepsTheWindowAlive) {
    ASSERT_TRUE(Load(TestPalette()));
    // Sampled by a timer, which runs only because the generation handles the waiting messages.
    static std::vector<std::string> during;
    // The vector is static because a timer callback is a plain function and its lambda can capture
    // nothing. It keeps its contents between runs, so it is emptied first.
    during.clear();
    // A timer without a window ignores the id passed in and returns a new one, which KillTimer
    // needs later.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        // Strictly between the two ends, so ticks before the first step or after the last one do
        // not count as samples.
        if (position > 0 && position < 16384)
            during.push_back(EnabledNow());
    });
    Generate();
    ::KillTimer(nullptr, timer);
    ASSERT_FALSE(during.empty()) << "no waiting message was handled during the generation";
    // Comparing with as many copies of the expected state checks every sample, and a failure
    // prints them all.
    EXPECT_EQ(during, std::vector<std::string>(during.size(), WhileGenerating));
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_EQ(ProgressPosition(), 16384);
}

TEST_F(WindowTest, GenerationDrawsTheEngineImageOnScreen) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    Generate();
    const ShadingImage expected = EngineImage(palette, 3, 3);
    EXPECT_EQ(FirstDifference(Drawn(), expected), "");
    EXPECT_EQ(ScreenShows(expected), "");
    // The documented column: entry 200, 100, 50 with both calibrations 3.
    const ShadingImage screen = ScreenImage();
    // The numbers fit a step of 3 for each row away from row 32, limited to 0 to 255. Row 0 is 32
    // * 3 = 96 darker, so 50 stops at 0; row 63 is 31 * 3 = 93 lighter, so 200 stops at 255.
    EXPECT_EQ(screen.Pixel(0, 0), MakeColor(104, 4, 0));
    EXPECT_EQ(screen.Pixel(0, 32), MakeColor(200, 100, 50));
    EXPECT_EQ(screen.Pixel(0, 63), MakeColor(255, 193, 143));
}

TEST_F(WindowTest, GenerationPaintsAtMostOncePerFrame) {
    ASSERT_TRUE(Load(TestPalette()));
    // Made after the load, so that the paintings the load causes are not counted.
    PaintCounter paints({Form2->Image1->Handle, Form2->ProgressBar1->Handle});
    const auto start = std::chrono::steady_clock::now();
    Generate();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // Two controls, at most one painting each per frame of 24 Hz or more (the slowest screen the
    // pacing takes), and a few more for the frames begun at either end.
    const long long allowed = 2 * (elapsed / 16 + 3);
    // A generation of 1600 ms, for example, may paint 2 * (100 + 3) = 206 times.
    EXPECT_LE(paints.count, allowed) << paints.count << " paintings in " << elapsed << " ms";
    // Without this lower bound a window that painted nothing until the end could pass.
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(ScreenShows(EngineImage(TestPalette(), 3, 3)), "");
}

struct BoxCase {
    const char* name;
    const char* dark;
    const char* light;
    // When false, the command goes straight to the window and the second box keeps the focus. The
    // limits must then be applied by Generate itself, not by the box losing the focus.
    bool buttonTakesFocus;
    const char* shownAfter; // both boxes' texts once Generate has started
    int darkUsed;
    int lightUsed;
};

class CalibrationText : public WindowTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(CalibrationText, IsBroughtWithinLimitsAndGeneratesWithItsValue) {
    ASSERT_TRUE(Load(TestPalette()));
    // Text set this way does not pass the check for typed characters, so it can be empty or
    // outside the limits. Filling the second box takes the focus from the first.
    PutText(Form2->SpinEdit1.get(), GetParam().dark);
    PutText(Form2->SpinEdit2.get(), GetParam().light);
    if (!GetParam().buttonTakesFocus)
        ::SetWindowLongA(Form2->Button2, GWL_STYLE,
                         ::GetWindowLongA(Form2->Button2, GWL_STYLE) & ~WS_TABSTOP);
    if (GetParam().buttonTakesFocus)
        Generate();
    else
        ::SendMessageA(Form2->Handle, WM_COMMAND, MAKEWPARAM(Button2Id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Form2->Button2));
    // The texts are joined by one blank, so an empty second box reads "3 " with the blank at its
    // end.
    EXPECT_EQ(TextOf(Form2->SpinEdit1->Handle) + " " + TextOf(Form2->SpinEdit2->Handle),
              GetParam().shownAfter);
    EXPECT_EQ(FirstDifference(
                  Drawn(), EngineImage(TestPalette(), GetParam().darkUsed, GetParam().lightUsed)),
              "");
}

// A number outside 0 to 5 is replaced by the nearer limit. An empty box stays empty and counts as
// 0, and a valid number keeps its spelling: "+2" and "04" stay as typed and count as 2 and 4.
INSTANTIATE_TEST_SUITE_P(
    Boxes, CalibrationText,
    testing::Values(BoxCase{"NineShowsFive", "9", "3", true, "5 3", 5, 3},
                    BoxCase{"EmptyGeneratesWithZero", "3", "", true, "3 ", 3, 0},
                    BoxCase{"WithoutTakingTheFocus", "-4", "12", false, "0 5", 0, 5},
                    BoxCase{"WithinLimitsStaysAsTyped", "+2", "04", true, "+2 04", 2, 4}),
    [](const auto& info) { return std::string(info.param.name); });

struct KeyCase {
    const char* name;
    char key;
    bool accepted;
};

// Counts the beeps the program asks for, instead of sounding them.
class BeepCounter {
  public:
    BeepCounter() : hook_("user32.dll", "MessageBeep", reinterpret_cast<void*>(&Beep)) {
        beeps.clear();
    }
    // Static because the replacement for MessageBeep is a plain function with no object to write
    // to. Each new counter empties it, so two counters must not be in use at once.
    static inline std::vector<UINT> beeps;

  private:
    static BOOL WINAPI Beep(UINT type) {
        beeps.push_back(type);
        return TRUE;
    }
    ImportHook hook_;
};

class TypedKey : public WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(TypedKey, IsAcceptedOrRefusedWithABeep) {
    TSpinEdit& box = *Form2->SpinEdit1;
    ::SetFocus(box.Handle);
    ::SendMessageA(box.Handle, EM_SETSEL, 0, -1);
    // Made after the focus and the selection are set, so just the beeps of the key itself are
    // counted.
    const BeepCounter counter;
    // The whole text is selected, so an accepted character replaces the 3 and stands alone in the
    // box.
    TypeChar(box.Handle, GetParam().key);
    if (GetParam().accepted) {
        EXPECT_EQ(TextOf(box.Handle), std::string(1, GetParam().key));
        EXPECT_TRUE(BeepCounter::beeps.empty());
    } else {
        // A refused key must leave the selected text in place, not delete it.
        EXPECT_EQ(TextOf(box.Handle), "3");
        // The default beep, once.
        EXPECT_EQ(BeepCounter::beeps, std::vector<UINT>{0});
    }
}

// The check looks at the character and not at the number: '7' passes although the limit is 5, and
// a sign passes by itself. The limits are applied later, as CalibrationText shows.
INSTANTIATE_TEST_SUITE_P(Keys, TypedKey,
                         testing::Values(KeyCase{"Digit", '7', true}, KeyCase{"Minus", '-', true},
                                         KeyCase{"Plus", '+', true}, KeyCase{"Letter", 'a', false},
                                         KeyCase{"Blank", ' ', false},
                                         KeyCase{"Enter", '\r', false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ArrowsAndUpDownKeysStepAndStopAtTheLimits) {
    TSpinEdit& box = *Form2->SpinEdit2;
    ::SetFocus(box.Handle);
    // From 3 the first key gives 4, the second 5, and the third has to stay at 5.
    PressKey(box.Handle, VK_UP);
    EXPECT_EQ(TextOf(box.Handle), "4");
    PressKey(box.Handle, VK_UP);
    PressKey(box.Handle, VK_UP);
    EXPECT_EQ(TextOf(box.Handle), "5");
    // A click on the lower arrow.
    RECT arrows{};
    ::GetClientRect(box.Arrows, &arrows);
    // Three quarters down is the middle of the lower arrow: y is 15 in arrows 20 pixels high.
    const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom * 3 / 4);
    ::SendMessageA(box.Arrows, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    ::SendMessageA(box.Arrows, WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(TextOf(box.Handle), "4");
    // Six presses from 4: four reach 0 and the last two must not go below it.
    for (int press = 0; press < 6; ++press)
        PressKey(box.Handle, VK_DOWN);
    EXPECT_EQ(TextOf(box.Handle), "0");
}

// What reaches a box's edit field while a key or arrow is held: "s" for each text it is given, "t"
// for each timer tick.
class StepLog {
  public:
    explicit StepLog(HWND edit) : edit_(edit) {
        ::SetWindowSubclass(edit_, &StepLog::Proc, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    // The same procedure and id as in the constructor name the subclass to remove. It has to go
    // before the log does, because the window holds a pointer to this object; for the same reason
    // the class cannot be copied.
    ~StepLog() { ::RemoveWindowSubclass(edit_, &StepLog::Proc, 2); }
    StepLog(const StepLog&) = delete;
    StepLog& operator=(const StepLog&) = delete;
    std::string events;

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self) {
        // The event is noted before the message is passed on, so a tick that makes a step leaves
        // its "t" ahead of the "s" it causes.
        if (message == WM_SETTEXT)
            reinterpret_cast<StepLog*>(self)->events += 's';
        else if (message == WM_TIMER)
            reinterpret_cast<StepLog*>(self)->events += 't';
        return ::DefSubclassProc(window, message, wParam, lParam);
    }
    HWND edit_;
};

struct HoldCase {
    const char* name;
    bool arrow; // the upper arrow held with the mouse, or the Up key
};

class HeldStep : public WindowTest, public testing::WithParamInterface<HoldCase> {
  protected:
    static LPARAM UpperArrow(const TSpinEdit& box) {
        RECT arrows{};
        ::GetClientRect(box.Arrows, &arrows);
        return MAKELPARAM(arrows.right / 2, arrows.bottom / 4);
    }
    // The messages are sent, not posted, so the first step has been made when this returns. In the
    // key message the 1 is the repeat count, and bit 30 is clear because the key was not down
    // before.
    void Press(const TSpinEdit& box) const {
        if (GetParam().arrow)
            ::SendMessageA(box.Arrows, WM_LBUTTONDOWN, MK_LBUTTON, UpperArrow(box));
        else
            ::SendMessageA(box.Handle, WM_KEYDOWN, VK_UP, 1);
    }
    // Bits 30 and 31 say that the key was down and is now going up. The shift is done in 64 bits,
    // since 3 << 30 does not fit an int.
    void Release(const TSpinEdit& box) const {
        if (GetParam().arrow)
            ::SendMessageA(box.Arrows, WM_LBUTTONUP, 0, UpperArrow(box));
        else
            ::SendMessageA(box.Handle, WM_KEYUP, VK_UP, 1 | 3LL << 30);
    }
};

TEST_P(HeldStep, RepeatsAfter400MsThenEvery100MsUntilReleased) {
    TSpinEdit& box = *Form2->SpinEdit1;
    // Starting at 0 leaves room for the step at the press and four more from ticks before the
    // limit stops them.
    PutText(&box, "0");
    EXPECT_EQ(box.RepeatInterval(), 0);
    StepLog log(box.Handle);
    Press(box);
    EXPECT_EQ(TextOf(box.Handle), "1");
    EXPECT_EQ(box.RepeatInterval(), 400);
    // Bit 30 marks a key that was already down, which is how Windows sends its own repeats. If the
    // box stepped on those too, the pace would depend on the user's keyboard settings.
    if (!GetParam().arrow) {
        // The keyboard's own repeat of the held key is not a step of its own.
        ::SendMessageA(box.Handle, WM_KEYDOWN, VK_UP, 1 | 1LL << 30);
        EXPECT_EQ(TextOf(box.Handle), "1");
    }
    ASSERT_TRUE(WaitUntil([&] { return TextOf(box.Handle) == "2"; }));
    // The first tick has come by now, so the long first wait has given way to the short one.
    EXPECT_EQ(box.RepeatInterval(), 100);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(box.Handle) == "5"; }));
    Release(box);
    EXPECT_EQ(box.RepeatInterval(), 0);
    // One step at the press, then one at each of the box's ticks: nothing else steps meanwhile.
    EXPECT_EQ(log.events.substr(0, 2), "st");
    // Two texts in a row would be a step without a tick, and two ticks in a row a tick without a
    // step. A clean hold from 0 to 5 gives "ststststs".
    EXPECT_EQ(log.events.find("ss"), std::string::npos) << log.events;
    EXPECT_EQ(log.events.find("tt"), std::string::npos) << log.events;
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldStep,
                         testing::Values(HoldCase{"UpperArrow", true}, HoldCase{"UpKey", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, HeldArrowStepsOnlyWhileTheMouseIsOnIt) {
    TSpinEdit& box = *Form2->SpinEdit2;
    PutText(&box, "5");
    RECT arrows{};
    ::GetClientRect(box.Arrows, &arrows);
    const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom * 3 / 4);
    ::SendMessageA(box.Arrows, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    EXPECT_EQ(TextOf(box.Handle), "4");
    // Onto the upper arrow: still held, but not on the arrow pressed.
    ::SendMessageA(box.Arrows, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(arrows.right / 2, 1));
    // The interval turns to 100 at the first tick, so waiting for it proves that a tick came while
    // the mouse was elsewhere, and the text must still be 4.
    ASSERT_TRUE(WaitUntil([&] { return box.RepeatInterval() == 100; }));
    EXPECT_EQ(TextOf(box.Handle), "4");
    ::SendMessageA(box.Arrows, WM_MOUSEMOVE, MK_LBUTTON, lower);
    // No new press was sent: the repeat kept running and steps again once the mouse is back on the
    // lower arrow.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(box.Handle) == "3"; }));
    ::SendMessageA(box.Arrows, WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(box.RepeatInterval(), 0);
}

TEST_F(WindowTest, HeldKeyStopsWhenTheBoxLosesTheFocus) {
    TSpinEdit& box = *Form2->SpinEdit1;
    PutText(&box, "0");
    ::SendMessageA(box.Handle, WM_KEYDOWN, VK_UP, 1);
    EXPECT_EQ(box.RepeatInterval(), 400);
    ::SetFocus(Form2->SpinEdit2->Handle);
    // The key's release would go to the box that now has the focus, so this one must stop by
    // itself or it would go on stepping.
    EXPECT_EQ(box.RepeatInterval(), 0);
    EXPECT_EQ(TextOf(box.Handle), "1");
}

// --- Save As -------------------------------------------------------------------------------

TEST_F(WindowTest, SavedFileIsTheEngineImageAndTheDialogAsksNothing) {
    const kestrova::Palette palette = TestPalette(7);
    ASSERT_TRUE(Load(palette));
    // The two values differ from each other and from the starting 3, so boxes that were swapped or
    // not read would give another image.
    PutText(Form2->SpinEdit1.get(), "1");
    PutText(Form2->SpinEdit2.get(), "4");
    Generate();
    auto seen = SaveAs(PathOf("shades"));
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Save As");
    EXPECT_EQ(seen->filters,
              (std::vector<std::string>{"Windows Bitmap (*.bmp)", "PNG Image (*.png)",
                                        "Palette Index Table, 8-bit PNG (*.png)"}));
    EXPECT_EQ(seen->selectedFilter, 0);
    EXPECT_EQ(seen->owner, Form2->Handle);
    EXPECT_EQ(ReadBytes(PathOf("shades.bmp")), BitmapOf(EngineImage(palette, 1, 4)));
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    // Over an existing file, without a question.
    WriteBytes(PathOf("old.bmp"), std::vector<std::uint8_t>(10, 1));
    // A question about replacing the file would be a dialog without an answer, which fails the
    // test in TearDown. The comparison of the whole file shows that the ten old bytes are gone.
    ASSERT_TRUE(SaveAs(PathOf("old"))->shown);
    EXPECT_EQ(ReadBytes(PathOf("old.bmp")), BitmapOf(EngineImage(palette, 1, 4)));
    // The name chosen last is proposed next.
    auto next = AnswerFileDialog(std::nullopt);
    Click(Form2->Button3);
    ASSERT_TRUE(next->shown);
    // Unlike Open Palette, which proposes the name with its extension, Save As proposes it
    // without.
    EXPECT_EQ(next->proposedName, "old");
}

struct SaveTypeCase {
    const char* name;
    // Must match an entry of the dialog's list exactly: the driver cancels the dialog for a type
    // that is not listed, and then no file is written.
    const char* type;
    bool indexed;
};

class SaveTypeTest : public WindowTest, public testing::WithParamInterface<SaveTypeCase> {};

// The type picked in the dialog's list reaches the file: read back through WIC, the image's
// colours, or the table's indices with the palette as their colours.
TEST_P(SaveTypeTest, ChosenInTheDialogIsWrittenAndProposedNext) {
    const kestrova::Palette palette = TestPalette(7);
    ASSERT_TRUE(Load(palette));
    Generate();
    auto seen = AnswerFileDialog(PathOf("shades"), GetParam().type);
    Click(Form2->Button3);
    ASSERT_TRUE(seen->shown);
    const WicPng png = DecodePngWithWic(ReadBytes(PathOf("shades.png")));
    ASSERT_EQ(png.width, 256u);
    ASSERT_EQ(png.height, 64u);
    // Fatal when wrong, because the pixels are read in two ways below: one index each in the
    // table, three colour bytes each in the image.
    ASSERT_EQ(png.format == GUID_WICPixelFormat8bppIndexed, GetParam().indexed);
    const ShadingImage expected = EngineImage(palette, 3, 3);
    if (GetParam().indexed) {
        // The table is worked out here from the expected image and the palette, so the file is
        // compared with something that did not pass through the window.
        const kestrova::ShadeTable table =
            kestrova::MakeShadeTable(expected, palette, kestrova::TableOptions{});
        EXPECT_EQ(png.pixels, std::vector<std::uint8_t>(table.begin(), table.end()));
        ASSERT_EQ(png.palette.size(), kestrova::PaletteEntryCount);
        for (std::size_t i = 0; i < png.palette.size(); ++i) {
            const ColorValue colour = palette[i];
            // The mask drops the alpha byte that WIC keeps on top. The colour 200, 100, 50 becomes
            // 0xC86432.
            EXPECT_EQ(png.palette[i] & 0xFFFFFF, WICColor{kestrova::RedOf(colour)} << 16 |
                                                     WICColor{kestrova::GreenOf(colour)} << 8 |
                                                     kestrova::BlueOf(colour));
        }
    } else {
        std::vector<std::uint8_t> rgb;
        // Row by row with red, green and blue for each pixel, 256 * 64 * 3 = 49152 bytes in all.
        for (int y = 0; y < ShadingImage::Height; ++y)
            for (int x = 0; x < ShadingImage::Width; ++x)
                for (const std::uint8_t part : {kestrova::RedOf(expected.Pixel(x, y)),
                                                kestrova::GreenOf(expected.Pixel(x, y)),
                                                kestrova::BlueOf(expected.Pixel(x, y))})
                    rgb.push_back(part);
        EXPECT_EQ(RgbPixelsOf(png), rgb);
    }
    auto next = AnswerFileDialog(std::nullopt);
    Click(Form2->Button3);
    ASSERT_TRUE(next->shown);
    EXPECT_EQ(next->proposedName, "shades");
    // A selection of -1 would turn into a huge index in the cast below, so the test ends here
    // instead.
    ASSERT_GE(next->selectedFilter, 0);
    EXPECT_EQ(next->filters.at(static_cast<std::size_t>(next->selectedFilter)), GetParam().type);
}

INSTANTIATE_TEST_SUITE_P(
    Types, SaveTypeTest,
    testing::Values(SaveTypeCase{"png", "PNG Image (*.png)", false},
                    SaveTypeCase{"index_table", "Palette Index Table, 8-bit PNG (*.png)", true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, FailingSaveShowsTheDefaultErrorDisplay) {
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    const std::string name = PathOf("no-such-folder\\shades");
    std::string whileShown;
    auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
    ASSERT_TRUE(SaveAs(name)->shown);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->title, Application->Title());
    std::string reason = kestrova::testing_support::MissingFolderReason();
    // A system message may end in a full stop and a line break; ".\r\n" loses all three
    // characters, so the box's text ends in exactly one stop. The cast is needed because isspace
    // is undefined for negative values, which accented letters have in a signed char.
    while (!reason.empty() &&
           (std::isspace(static_cast<unsigned char>(reason.back())) || reason.back() == '.'))
        reason.pop_back();
    EXPECT_EQ(box->text, "Cannot create file \"" + name + ".bmp\". " + reason + ".");
    EXPECT_TRUE(box->errorIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->owner, Form2->Handle);
    // Unlike the box of a failed load, this one comes while all the controls are enabled.
    EXPECT_EQ(whileShown, AfterGeneration);
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_FALSE(std::filesystem::exists(name + ".bmp"));
    // The user can try again.
    ASSERT_TRUE(SaveAs(PathOf("shades"))->shown);
    EXPECT_TRUE(std::filesystem::exists(PathOf("shades.bmp")));
}

// --- Closing -------------------------------------------------------------------------------

TEST_F(WindowTest, ClosingWhenIdleEndsTheMessageLoop) {
    ::PostMessageA(Form2->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close was posted first and waits in the queue. Run has to meet it there, or the loop
    // would not end and the test would hang.
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    // Closing ends the loop but does not destroy the window; CloseMainWindow deletes it later.
    EXPECT_TRUE(::IsWindow(Form2->Handle));
}

TEST_F(WindowTest, ClosingDuringAGenerationLetsTheImageFinishThenEnds) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    static int closedAt;
    // Set here and not where it is declared, because a static is initialised just once even if the
    // test is repeated.
    closedAt = -1;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        if (closedAt < 0 && position > 0 && position < 16384) {
            // Noted before the close is sent, so a tick that arrives while the close is handled
            // does not send a second one.
            closedAt = position;
            ::SendMessageA(Form2->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    });
    Generate();
    ::KillTimer(nullptr, timer);
    ASSERT_GT(closedAt, 0) << "no close came during the generation";
    EXPECT_TRUE(::IsWindowVisible(Form2->Handle));
    // The close came in the middle, yet the generation ran to its end and gave the controls back.
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_EQ(ProgressPosition(), 16384);
    EXPECT_EQ(FirstDifference(Drawn(), EngineImage(palette, 3, 3)), "");
    EXPECT_TRUE(Application->Terminated());
    // The message loop ends at once.
    Application->Run();
    // Closing saves nothing by itself: the palette written by Load is still the one file in the
    // folder.
    EXPECT_EQ(folder_.Entries(), std::vector<std::string>{"pal0-test.dat"});
}

// --- A palette dropped on the window -------------------------------------------------------

TEST_F(WindowTest, DroppedPaletteLoadsAsOpenPaletteWould) {
    const std::string path = PathOf("pal0-dropped.dat");
    WriteBytes(path, PaletteFileBytes(TestPalette(5)));
    // The second name has no file behind it. If the window tried it as well, an error box would
    // come without an answer and the test would fail.
    DropFiles(Form2->Handle, {path, PathOf("pal0-second.dat")});
    // The drop is posted, so nothing happens until messages are handled.
    ASSERT_TRUE(WaitUntil([] { return ::IsWindowEnabled(Form2->Button2) != FALSE; }));
    EXPECT_EQ(EnabledNow(), AfterLoad);
    EXPECT_EQ(Form2->Session.Palette(), TestPalette(5));
    EXPECT_EQ(ScreenShows(Filled(White)), "");
    // A dropped file counts as the name chosen last, just like one picked in the dialog.
    EXPECT_EQ(ProposedByOpen(), "pal0-dropped.dat");
}

TEST_F(WindowTest, FileDroppedDuringAGenerationIsIgnored) {
    ASSERT_TRUE(Load(TestPalette(1), "first"));
    const std::string other = PathOf("pal0-other.dat");
    WriteBytes(other, PaletteFileBytes(TestPalette(9)));
    static std::string dropped;
    // The callback cannot capture the path, so it is handed over in a static, and set on each run
    // for the same reason as the flag below.
    dropped = other;
    static bool sent;
    sent = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        if (!sent && position > 0 && position < 16384) {
            // Set before the drop, so later ticks of the same generation do not send it again.
            sent = true;
            DropFiles(Form2->Handle, {dropped});
        }
    });
    Generate();
    ::KillTimer(nullptr, timer);
    // Handles what is still waiting after the generation. A drop that was merely put off would be
    // loaded here and show up in the checks below.
    Application->ProcessMessages();
    ASSERT_TRUE(sent);
    EXPECT_EQ(Form2->Session.Palette(), TestPalette(1));
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_EQ(FirstDifference(Drawn(), EngineImage(TestPalette(1), 3, 3)), "");
}

} // namespace
