// The native window driven in-process as a person would: clicks, keys and text as messages, the
// real file dialogs and message boxes answered through their own controls, and what the screen
// shows.

#include "Unit1.h"
#include "application.h"
#include "bitmap_file.h"
#include "failing_disk.h"
#include "import_hook.h"
#include "missing_folder_reason.h"
#include "temp_folder.h"
#include "text_round_trip.h"
#include "window_design.h"
#include "window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <optional>
#include <string>

namespace {

using kestrova::ColorValue;
using kestrova::EncodeBitmap;
using kestrova::MakeColor;
using kestrova::ShadingImage;
using kestrova::White;
using kestrova::testing_support::TempFolder;
using namespace kestrova::win32_testing;

// Which of Open Palette, Generate, Save As and the two boxes take input, as text for messages.
std::string EnabledNow() {
    // Asks Windows rather than the program's own fields, so the text tells what a click or key
    // would really meet.
    const auto flag = [](HWND control) { return ::IsWindowEnabled(control) ? "on" : "off"; };
    return std::string("open ") + flag(Form2->Button1) + ", generate " + flag(Form2->Button2) +
           ", save " + flag(Form2->Button3) + ", dark " + flag(Form2->SpinEdit1->Handle) +
           ", light " + flag(Form2->SpinEdit2->Handle);
}

// The texts EnabledNow gives at each stage of a run. They are compared whole, so a failure prints
// the state of all five controls and not just the one that is wrong.
const std::string AfterStartUp = "open on, generate off, save off, dark on, light on";
// Seen while the error box of a failed load is still open: the buttons are held but the two boxes
// are not, unlike during a generation.
const std::string WhileLoading = "open off, generate off, save off, dark on, light on";
const std::string AfterLoad = "open on, generate on, save off, dark on, light on";
// A failed load ends in the start-up state even after a generation, so Save As is withdrawn too.
// The copy relies on AfterStartUp being defined above it.
const std::string AfterFailedLoad = AfterStartUp;
const std::string WhileGenerating = "open off, generate off, save off, dark off, light off";
const std::string AfterGeneration = "open on, generate on, save on, dark on, light on";

// The bar runs to 16384, which is 256 * 64, one step for each pixel of the image. During a
// generation its position therefore tells how many pixels have been drawn.
int ProgressPosition() {
    return static_cast<int>(::SendMessageA(Form2->ProgressBar1->Handle, PBM_GETPOS, 0, 0));
}

// Copies the encoded bytes into a vector so that they compare directly with the bytes read back
// from a saved file.
std::vector<std::uint8_t> BitmapOf(const ShadingImage& image) {
    const kestrova::BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

// A failed call leaves the zeroed buffer, so the result is then an empty name; a name over 63
// characters is cut.
std::string ClassOfWindow(HWND window) {
    char name[64] = {};
    ::GetClassNameA(window, name, sizeof name);
    return name;
}

// Read from the system at run time, so the expected background follows the colour scheme of the
// machine running the tests.
ColorValue ButtonFace() {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    return MakeColor(GetRValue(face), GetGValue(face), GetBValue(face));
}

// Gives each test its own open window and temporary folder. Tests set up the answer to a dialog
// first and then click, because the dialog runs inside the click; when the click returns, the
// returned record can be examined.
class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        // The palette is a global that outlives the window, so one test's colours would otherwise
        // still be there in the next and hide a load that stored nothing.
        Palette.fill(0);
        ASSERT_TRUE(OpenMainWindow()) << "the window was not shown and made active";
    }

    void TearDown() override {
        EXPECT_TRUE(CloseMainWindow()) << "a dialog was left without its answer";
    }

    std::string PathOf(const std::string& name) const { return folder_ / name; }

    // Open Palette with a name typed into the dialog.
    std::shared_ptr<FileDialogSeen> Open(const std::string& name) {
        // Must come before the click: the dialog opens while the click is handled, and nothing
        // after the click could answer it. The shared record is filled in meanwhile.
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button1);
        return seen;
    }

    // Writes the palette as pal0-<name>.dat and opens it.
    bool Load(const kestrova::Palette& palette, const std::string& name = "test") {
        // The name parameter lets one test load several palettes without overwriting the first
        // file.
        const std::string path = PathOf("pal0-" + name + ".dat");
        WritePalette(path, palette);
        // A failed load turns Generate off, so an enabled Button2 speaks for this load even when
        // an earlier one had succeeded.
        return Open(path)->shown && ::IsWindowEnabled(Form2->Button2);
    }

    // The click returns after the whole image is drawn, so tests can check the result on the next
    // line. It needs a loaded palette, as the button is disabled without one.
    void Generate() { Click(Form2->Button2); }

    std::shared_ptr<FileDialogSeen> SaveAs(const std::string& name) {
        // The name goes in as typed; the program itself adds .bmp, so callers look for name +
        // ".bmp" afterwards.
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button3);
        return seen;
    }

    // Puts text into a box as a person can: the box takes the focus, its text is replaced.
    static void PutText(TSpinEdit* box, const std::string& text) {
        ::SetFocus(box->Handle);
        ::SendMessageA(box->Handle, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }

    // Reads the pixels from the display. Image1->Bitmap() is the program's own picture, which may
    // be ahead of what has been painted.
    static Picture ScreenImage() { return ScreenPixels(Form2->Image1->Handle); }

    // The screen shows the picture, once the window has painted.
    static std::string ScreenShows(const Picture& expected) {
        // The result of the wait is not needed: the comparison after it gives an empty text for a
        // match and otherwise describes the first difference, which the test then prints.
        WaitUntil([&] { return FirstDifference(ScreenImage(), expected).empty(); });
        return FirstDifference(ScreenImage(), expected);
    }

    std::vector<std::string> BitmapsInFolder() const {
        std::vector<std::string> names;
        // Finds .bmp anywhere in a name, so x.bmp.bmp is listed once and a leftover such as
        // x.bmp.tmp would be listed as well.
        for (const std::string& name : folder_.Entries())
            if (name.find(".bmp") != std::string::npos)
                names.push_back(name);
        return names;
    }

    // Destroyed after TearDown has run, so the window is closed before the folder goes.
    TempFolder folder_;
};

// --- Start-up and the window as designed -----------------------------------------------------

TEST_F(WindowTest, StartUpShowsOnlyOpenPaletteAndTheBoxesUsable) {
    EXPECT_EQ(EnabledNow(), AfterStartUp);
    EXPECT_EQ(TextOf(Form2->SpinEdit1->Handle), "3");
    EXPECT_EQ(TextOf(Form2->SpinEdit2->Handle), "3");
    EXPECT_EQ(ProgressPosition(), 0);
    // Before the first load there is no bitmap at all, which is different from a white one.
    EXPECT_FALSE(Form2->Image1->Bitmap().has_value());
    // No picture yet: the image area shows the window's background.
    EXPECT_EQ(ScreenShows(Filled(ButtonFace())), "");
    EXPECT_EQ(::GetFocus(), Form2->Button1);
}

TEST_F(WindowTest, OpenDialogOffersPalettesFirst) {
    // No name means the dialog is cancelled. What it offered is still recorded.
    auto seen = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Open Kestrova Palette");
    EXPECT_EQ(seen->filters,
              (std::vector<std::string>{"Kestrova Palette (pal0-*.dat)", "All Files (*.*)"}));
    // Counted from 0, so this is the palette filter at the head of the list above.
    EXPECT_EQ(seen->selectedFilter, 0);
    EXPECT_EQ(seen->owner, Form2->Handle);
    EXPECT_EQ(EnabledNow(), AfterStartUp);
}

TEST_F(WindowTest, LoadingEnablesGenerateAndTurnsTheImageWhite) {
    ASSERT_TRUE(Load(TestPalette()));
    EXPECT_EQ(EnabledNow(), AfterLoad);
    // The loaded colours must reach the global palette, not just enable the button.
    EXPECT_EQ(Palette, TestPalette());
    ASSERT_TRUE(Form2->Image1->Bitmap().has_value());
    // The program's bitmap and the screen are checked apart: the first can be right while the
    // painting is missing.
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), Filled(White));
    EXPECT_EQ(ScreenShows(Filled(White)), "");
    EXPECT_EQ(ProgressPosition(), 0);
}

TEST_F(WindowTest, GenerationDrawsTheEngineImageOnScreen) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    Generate();
    // Both boxes start at 3, and nothing has changed them here.
    const ShadingImage expected = EngineImage(palette, 3, 3);
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), PictureOf(expected));
    EXPECT_EQ(ScreenShows(PictureOf(expected)), "");
    EXPECT_EQ(EnabledNow(), AfterGeneration);
}

TEST_F(WindowTest, FailingSaveShowsTheDefaultErrorDisplay) {
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    // The folder does not exist, so the file cannot be created whatever rights the user has.
    const std::string name = PathOf("no-such-folder\\shades");
    std::string whileShown;
    // The callback runs while the box is open, the one moment at which the state behind a modal
    // box can be sampled. SaveAs returns after both the dialog and the box are closed.
    auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
    ASSERT_TRUE(SaveAs(name)->shown);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->title, Application->Title());
    std::string reason = kestrova::testing_support::MissingFolderReason();
    // System messages may end in a full stop and a line break. Both are stripped so that exactly
    // one full stop follows in the expected text. The cast keeps isspace defined for characters
    // above 127, which a translated message can contain.
    while (!reason.empty() &&
           (std::isspace(static_cast<unsigned char>(reason.back())) || reason.back() == '.'))
        reason.pop_back();
    EXPECT_EQ(box->text, "Cannot create file \"" + name + ".bmp\". " + reason + ".");
    EXPECT_TRUE(box->errorIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->owner, Form2->Handle);
    // A failing save, unlike a failing load, holds no control while its box is open.
    EXPECT_EQ(whileShown, AfterGeneration);
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_FALSE(FileExists(name + ".bmp"));
    // The user can try again.
    ASSERT_TRUE(SaveAs(PathOf("shades"))->shown);
    EXPECT_TRUE(FileExists(PathOf("shades.bmp")));
}

TEST_F(WindowTest, WindowHasItsCaptionFrameAndPlace) {
    EXPECT_EQ(TextOf(Form2->Handle), "Kestrova Land Shading Palette Generator");
    RECT client{};
    ::GetClientRect(Form2->Handle, &client);
    // A client rectangle starts at 0,0, so its right and bottom are the width and height.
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
    // Windows takes a system colour as a class brush in the form of its index plus one, which
    // keeps 0 free to mean no brush.
    EXPECT_EQ(::GetClassLongPtrA(Form2->Handle, GCLP_HBRBACKGROUND), COLOR_BTNFACE + 1);
    EXPECT_EQ(Application->MainFormHandle(), Form2->Handle);
}

// One control and its place in the form's client area. The name both finds the control and becomes
// the end of the test's name, so it must be unique and made of letters and digits.
struct PlaceCase {
    const char* name;
    RECT place; // left, top, right, bottom
};

class ControlPlace : public WindowTest, public testing::WithParamInterface<PlaceCase> {};

// Finds the controls that consist of one window. The spin boxes are missing because each is two
// windows; callers send those names to PlaceOfBox first. Any other name gives null.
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
    // Taking the outermost edges gives the same answer whether the arrows lie beside the edit
    // field or inside it.
    return RECT{std::min(edit.left, arrows.left), std::min(edit.top, arrows.top),
                std::max(edit.right, arrows.right), std::max(edit.bottom, arrows.bottom)};
}

TEST_P(ControlPlace, SitsWhereDesigned) {
    const std::string name = GetParam().name;
    const RECT place = name == "SpinEdit1"   ? PlaceOfBox(*Form2->SpinEdit1)
                       : name == "SpinEdit2" ? PlaceOfBox(*Form2->SpinEdit2)
                                             : PlaceOf(ControlNamed(name));
    // Each edge has its own check, so a failure tells which one moved.
    EXPECT_EQ(place.left, GetParam().place.left);
    EXPECT_EQ(place.top, GetParam().place.top);
    EXPECT_EQ(place.right, GetParam().place.right);
    EXPECT_EQ(place.bottom, GetParam().place.bottom);
}

// Right and bottom edges are exclusive: Button1 from 8 to 89 is 81 pixels wide. Some neighbours
// overlap by design, as the boxes end at 61 while Button2 starts at 60, so the numbers must not be
// tidied one by one.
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
    // The mask leaves just the button's kind. A default push button has a kind of its own, so this
    // also requires that none of the three is one.
    for (HWND button : {Form2->Button1, Form2->Button2, Form2->Button3})
        EXPECT_EQ(::GetWindowLongA(button, GWL_STYLE) & BS_TYPEMASK, BS_PUSHBUTTON);
    for (const TSpinEdit* box : {Form2->SpinEdit1.get(), Form2->SpinEdit2.get()}) {
        // Neither limit is -1, so a message that goes unanswered fails the checks instead of
        // passing by accident.
        int low = -1;
        int high = -1;
        ::SendMessageA(box->Arrows, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&low),
                       reinterpret_cast<LPARAM>(&high));
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 5);
        // The buddy is the window whose text the arrows belong to; a wrong link would let one
        // box's arrows act on the other.
        EXPECT_EQ(reinterpret_cast<HWND>(::SendMessageA(box->Arrows, UDM_GETBUDDY, 0, 0)),
                  box->Handle);
    }
    // Both ends are written into the structure; the FALSE affects just the message's return value.
    PBRANGE range{};
    ::SendMessageA(Form2->ProgressBar1->Handle, PBM_GETRANGE, FALSE,
                   reinterpret_cast<LPARAM>(&range));
    EXPECT_EQ(range.iLow, 0);
    EXPECT_EQ(range.iHigh, 16384);
    // Tahoma, 8 points at 96 dots per inch, in every control.
    const HDC dc = ::GetDC(Form2->Handle);
    // Walks through all children instead of a list of names, so a control added later is checked
    // too.
    for (HWND control = ::GetWindow(Form2->Handle, GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT)) {
        const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
        // These two show no text, so their font does not matter.
        if (ClassOfWindow(control) == "KestrovaImage" ||
            ClassOfWindow(control) == "msctls_updown32")
            continue;
        ASSERT_NE(font, nullptr) << ClassOfWindow(control);
        LOGFONTA logical{};
        ::GetObjectA(font, sizeof logical, &logical);
        // 8 points at 96 dots per inch are 8 * 96 / 72 = 10.67 pixels, rounded to 11. The minus
        // sign asks for the height of the characters rather than of the whole line cell.
        EXPECT_EQ(logical.lfHeight, -11);
        const HGDIOBJ old = ::SelectObject(dc, font);
        // The device context names the face really in use. The LOGFONT holds the name asked for,
        // which would still say Tahoma if Windows had substituted another font.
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
    // MulDiv rounds to the nearest pixel: 15 at 120 dots per inch is 18.75 and becomes 19.
    const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
    // Collects each deviation rather than stopping at the first, so one run shows the whole faulty
    // layout. An empty text means that all is in place.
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
        // The far edges are scaled as edges, not as a scaled left plus a scaled width, since
        // rounding makes these differ. At 120 dots per inch Label2 runs from 95 to 333, which
        // gives 119 to 416; adding its width of 238, scaled to 298, would give 417.
        if (place.left != scaled(design->left) || place.top != scaled(design->top) ||
            place.right != scaled(design->left + design->width) ||
            place.bottom != scaled(design->top + design->height))
            faults += " " + name + " at " + std::to_string(place.left) + "," +
                      std::to_string(place.top) + "-" + std::to_string(place.right) + "," +
                      std::to_string(place.bottom);
    }
    for (const TSpinEdit* box : {Form2->SpinEdit1.get(), Form2->SpinEdit2.get()}) {
        const RECT arrows = PlaceOf(box->Arrows);
        if (arrows.right - arrows.left != scaled(15))
            faults += " arrows " + std::to_string(arrows.right - arrows.left) + " wide";
    }
    for (HWND control = ::GetWindow(Form2->Handle, GW_CHILD); control;
         control = ::GetWindow(control, GW_HWNDNEXT)) {
        const auto font = reinterpret_cast<HFONT>(::SendMessageA(control, WM_GETFONT, 0, 0));
        LOGFONTA logical{};
        // Controls without a font of their own are passed over. At 144 dots per inch the 11 pixels
        // become 16.5, rounded to 17, so the height expected is -17.
        if (font && ::GetObjectA(font, sizeof logical, &logical) && logical.lfHeight != -scaled(11))
            faults += " " + ClassOfWindow(control) + " font " + std::to_string(logical.lfHeight);
    }
    return faults;
}

TEST_F(WindowTest, MovedToAScreenOfAnotherTextSizeItScalesEverything) {
    // Goes up, down and back to 96 in one window. A layout scaled from its current places instead
    // of the design would gather rounding errors on the way and miss the last check.
    for (const int dpi : {144, 192, 120, 96}) {
        SCOPED_TRACE(dpi);
        // Each size gets a different corner, such as 218,159 for 144 and 224,162 for 192, so a
        // window that stayed put cannot pass.
        const POINT proposed{200 + dpi / 8, 150 + dpi / 16};
        const auto scaled = [dpi](int pixels) { return ::MulDiv(pixels, dpi, 96); };
        // The proposed size is only roughly right. LaidOutFor requires the exact scaled client
        // area and takes just the corner from this rectangle.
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
        // Without a font of its own the label would be drawn in the system font, and the
        // measurement below would be of something else.
        ASSERT_NE(font, nullptr) << text;
        const HDC dc = ::GetDC(label);
        // A fresh device context holds the system font, so the label's font has to be selected
        // before its text is measured.
        const HGDIOBJ old = ::SelectObject(dc, font);
        SIZE extent{};
        ::GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &extent);
        ::SelectObject(dc, old);
        ::ReleaseDC(label, dc);
        RECT client{};
        ::GetClientRect(label, &client);
        // A text wider than the label would be cut off at the right, as these styles do not wrap.
        EXPECT_LE(extent.cx, client.right) << text;
    }
    EXPECT_NE(TextOf(Form2->Label1), TextOf(Form2->Label2));
}

TEST_F(WindowTest, OnlyTheBoxesHaveToolTipsShownAfter500MsFor2500Ms) {
    EXPECT_EQ(::SendMessageA(Form2->Hints, TTM_GETDELAYTIME, TTDT_INITIAL, 0), 500);
    EXPECT_EQ(::SendMessageA(Form2->Hints, TTM_GETDELAYTIME, TTDT_AUTOPOP, 0), 2500);
    // Two for each box: the edit field and the arrows are separate windows, and the mouse can rest
    // on either.
    EXPECT_EQ(::SendMessageA(Form2->Hints, TTM_GETTOOLCOUNT, 0, 0), 4);
    const std::pair<HWND, std::string> expected[] = {
        {Form2->SpinEdit1->Handle, "Dark Color Difference Calibration"},
        {Form2->SpinEdit1->Arrows, "Dark Color Difference Calibration"},
        {Form2->SpinEdit2->Handle, "Light Color Difference Calibration"},
        {Form2->SpinEdit2->Arrows, "Light Color Difference Calibration"}};
    for (const auto& [control, text] : expected) {
        char buffer[128] = {};
        // A tool is looked up by its owner window together with its id, here the handle of the
        // control. If the pair is unknown the zeroed buffer stays empty and the comparison fails.
        TOOLINFOA tool{};
        tool.cbSize = sizeof(tool);
        tool.hwnd = Form2->Handle;
        tool.uId = reinterpret_cast<UINT_PTR>(control);
        tool.lpszText = buffer;
        ::SendMessageA(Form2->Hints, TTM_GETTEXTA, sizeof buffer, reinterpret_cast<LPARAM>(&tool));
        EXPECT_EQ(std::string(buffer), text);
    }
}

TEST_F(WindowTest, TabGoesThroughTheButtonsThenTheBoxes) {
    // Tab passes over disabled controls, and Save As is enabled only by a generation, so a
    // complete run comes first.
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    ASSERT_EQ(EnabledNow(), AfterGeneration);
    ::SetFocus(Form2->Button1);
    // The last entry is the first button again: the round must close.
    for (HWND next : {Form2->Button2, Form2->Button3, Form2->SpinEdit1->Handle,
                      Form2->SpinEdit2->Handle, Form2->Button1}) {
        // The key goes to whichever control has the focus now, so a wrong step also shows in those
        // that follow.
        PressKey(::GetFocus(), VK_TAB);
        EXPECT_EQ(::GetFocus(), next);
    }
}

// --- Open Palette --------------------------------------------------------------------------

struct FailedLoadCase {
    // One way for a load to fail and the message it must give. The size is used for files of plain
    // bytes; with readFails set a real palette is written instead.
    const char* name;
    const char* file;
    long size; // -1: no such file
    const char* text;
    // A whole palette, whose reads fail after the first 512 bytes.
    bool readFails = false;
};

class FailedLoad : public WindowTest, public testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, ShowsItsErrorBoxAndLeavesGenerateDisabled) {
    const std::string path = PathOf(GetParam().file);
    // The order of these tests matters, because the failing palette also has a size that is not
    // negative. With size -1 neither branch runs and the path stays without a file.
    if (GetParam().readFails)
        WritePalette(path, TestPalette());
    else if (GetParam().size >= 0)
        WriteBytes(path, static_cast<std::size_t>(GetParam().size));
    std::string whileShown;
    auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
    {
        // Optional, so that the other cases run without the hook. The palette must have been
        // written by now, since FailingDisk throws if it cannot open the file. The block ends the
        // failure before the results are checked.
        std::optional<FailingDisk> disk;
        if (GetParam().readFails)
            disk.emplace(path);
        ASSERT_TRUE(Open(path)->shown);
        if (disk) {
            // Proves that the program's read really met the failure, and that the message did not
            // come from some other cause.
            EXPECT_GT(FailingDisk::FailedReads(), 0);
        }
    }
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->title, Application->Title());
    EXPECT_EQ(box->text, GetParam().text);
    EXPECT_TRUE(box->errorIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->owner, Form2->Handle);
    EXPECT_EQ(whileShown, WhileLoading);
    EXPECT_EQ(EnabledNow(), AfterFailedLoad);
    // Still all zeros, even in the case where the first 512 bytes could be read: a partly read
    // palette must not be left in the global.
    EXPECT_EQ(Palette, kestrova::Palette{});
    EXPECT_FALSE(Form2->Image1->Bitmap().has_value());
}

// 1023 and 1025 bracket the one accepted size, 1024. In the last case the file keeps its full
// size, so it passes the size check and fails only in the read.
INSTANTIATE_TEST_SUITE_P(
    Files, FailedLoad,
    testing::Values(FailedLoadCase{"NoSuchFile", "pal0-missing.dat", -1, "Cannot Open Palette"},
                    FailedLoadCase{"OneShort", "pal0-short.dat", 1023, "Invalid Palette Size"},
                    FailedLoadCase{"OneLong", "pal0-long.dat", 1025, "Invalid Palette Size"},
                    FailedLoadCase{"Empty", "pal0-empty.dat", 0, "Invalid Palette Size"},
                    FailedLoadCase{"ReadFails", "pal0-failing.dat", 1024, "Palette Read Error",
                                   true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, FailedLoadAfterAGenerationKeepsTheOldImage) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    Generate();
    auto box = AnswerMessageBox();
    // Any size but 1024 would do here.
    WriteBytes(PathOf("pal0-bad.dat"), 100);
    ASSERT_TRUE(Open(PathOf("pal0-bad.dat"))->shown);
    EXPECT_EQ(box->text, "Invalid Palette Size");
    // Save As goes off although the old image is still shown, so that image can no longer be
    // saved.
    EXPECT_EQ(EnabledNow(), AfterFailedLoad);
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), PictureOf(EngineImage(palette, 3, 3)));
    EXPECT_EQ(ScreenShows(PictureOf(EngineImage(palette, 3, 3))), "");
    // Still full from the generation before, since a failed load does not touch the bar.
    EXPECT_EQ(ProgressPosition(), 16384);
}

TEST_F(WindowTest, CancellingOpenAfterAGenerationChangesNothing) {
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    auto seen = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(seen->shown);
    // Cancelling is not a failed load: Generate and Save As both stay enabled.
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_EQ(ProgressPosition(), 16384);
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), PictureOf(EngineImage(TestPalette(), 3, 3)));
}

TEST_F(WindowTest, LoadAfterAGenerationTurnsTheImageWhiteAndWithdrawsSaveAs) {
    // The differing numbers give differing colours, so the check below can tell the second palette
    // from the first.
    ASSERT_TRUE(Load(TestPalette(1), "one"));
    Generate();
    ASSERT_TRUE(Load(TestPalette(2), "two"));
    EXPECT_EQ(EnabledNow(), AfterLoad);
    EXPECT_EQ(Palette, TestPalette(2));
    EXPECT_EQ(ScreenShows(Filled(White)), "");
    // The bar is reset only when a generation starts.
    EXPECT_EQ(ProgressPosition(), 16384);
}

TEST_F(WindowTest, OpenDialogProposesTheNameChosenLast) {
    // The file is missing, so this load fails, and the name must be remembered all the same. The
    // box is answered as well, or the click would never return.
    auto box = AnswerMessageBox();
    ASSERT_TRUE(Open(PathOf("pal0-nothing.dat"))->shown);
    EXPECT_EQ(box->text, "Cannot Open Palette");
    auto again = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(again->shown);
    // The name alone, without the folder it was typed with.
    EXPECT_EQ(again->proposedName, "pal0-nothing.dat");
}

// --- Generate ------------------------------------------------------------------------------

TEST_F(WindowTest, GenerationDrawsInOrderWithEveryControlHeldAndTheWindowAlive) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    // Computed before the run, so that the timer callback has just comparisons left to do.
    const Picture expected = PictureOf(EngineImage(palette, 3, 3));
    // The drawing order: the base row across, then the dark rows and the light rows, each column
    // by column, top to bottom.
    std::vector<std::size_t> order;
    for (int x = 0; x < 256; ++x)
        order.push_back(32 * 256 + x);
    for (int x = 0; x < 256; ++x)
        for (int y = 0; y < 32; ++y)
            order.push_back(static_cast<std::size_t>(y) * 256 + x);
    // The three parts make 256 + 8192 + 7936 = 16384 entries, each pixel once, which is also the
    // end of the bar. At position p the first p entries must therefore be drawn and no others.
    for (int x = 0; x < 256; ++x)
        for (int y = 33; y < 64; ++y)
            order.push_back(static_cast<std::size_t>(y) * 256 + x);
    // Sampled by a timer, which runs only because the generation handles the waiting messages.
    static std::vector<std::string> problems;
    // The timer callback is a plain function and cannot capture, so it reaches these through
    // statics. They keep their values if the test is repeated in one process, hence the resetting
    // below.
    static int samples;
    static const std::vector<std::size_t>* drawingOrder;
    static const Picture* engine;
    problems.clear();
    samples = 0;
    drawingOrder = &order;
    engine = &expected;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        // At either end the generation has not begun or is already complete, and there is nothing
        // to learn about its middle.
        if (position <= 0 || position >= 16384)
            return;
        ++samples;
        if (EnabledNow() != WhileGenerating)
            problems.push_back("at " + std::to_string(position) + ": " + EnabledNow());
        // Taken from the program's bitmap, since the screen is painted less often and would lag
        // behind the bar.
        const Picture now = PictureOf(*Form2->Image1->Bitmap());
        for (std::size_t i = 0; i < drawingOrder->size(); ++i) {
            const std::size_t pixel = (*drawingOrder)[i];
            // At position 256, for example, the whole base row must have its engine colours and
            // all other pixels must still be white.
            const ColorValue want =
                i < static_cast<std::size_t>(position) ? (*engine)[pixel] : White;
            if (now[pixel] != want) {
                problems.push_back("at " + std::to_string(position) + ": pixel " +
                                   std::to_string(i) + " of the drawing order");
                // One wrong pixel per sample is enough; the rest would fill the report with
                // thousands of lines.
                break;
            }
        }
    });
    Generate();
    ::KillTimer(nullptr, timer);
    // Without this a generation that never handled messages would pass with an empty list of
    // problems.
    EXPECT_GT(samples, 0) << "no waiting message was handled during the generation";
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(ProgressPosition(), 16384);
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    // The documented column: entry 200, 100, 50 with both calibrations 3.
    const Picture screen = ScreenImage();
    // Waits for the painting to catch up, which the single pixels read below depend on.
    EXPECT_EQ(ScreenShows(expected), "");
    // The top row is 32 steps of 3 from the base row, 96 in all: 200, 100, 50 become 104, 4 and,
    // held at the lower limit, 0. The bottom row is 31 steps, or 93, the other way: 255 at the
    // upper limit, 193 and 143.
    EXPECT_EQ(ScreenImage()[0], MakeColor(104, 4, 0));
    EXPECT_EQ(ScreenImage()[32 * 256], MakeColor(200, 100, 50));
    EXPECT_EQ(ScreenImage()[63 * 256], MakeColor(255, 193, 143));
    // Generating again gives the same image.
    Generate();
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), expected);
}

TEST_F(WindowTest, GenerationPaintsAtMostOncePerFrame) {
    ASSERT_TRUE(Load(TestPalette()));
    // Counts from just before the generation, so the white image painted by the load is mostly
    // left out of the tally.
    PaintCounter paints({Form2->Image1->Handle, Form2->ProgressBar1->Handle});
    const auto start = std::chrono::steady_clock::now();
    Generate();
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - start)
                             .count();
    // Two controls, at most one painting each per frame of 24 Hz or more (the slowest screen the
    // pacing takes), and a few more for the frames begun at either end.
    const long long allowed = 2 * (elapsed / 16 + 3);
    EXPECT_LE(paints.count, allowed) << paints.count << " paintings in " << elapsed << " ms";
    // No painting at all would also satisfy the upper limit, so that is excluded here.
    EXPECT_GT(paints.count, 0);
    EXPECT_EQ(ScreenShows(PictureOf(EngineImage(TestPalette(), 3, 3))), "");
}

// The texts put into both boxes, what they show afterwards and the values the image must be made
// with. Text and value are kept apart because an empty box stays empty yet counts as 0.
struct BoxCase {
    const char* name;
    const char* dark;
    const char* light;
    bool buttonTakesFocus;
    const char* shownAfter; // both boxes' texts once Generate has started
    int darkUsed;
    int lightUsed;
};

class CalibrationText : public WindowTest, public testing::WithParamInterface<BoxCase> {};

TEST_P(CalibrationText, IsBroughtWithinLimitsAndGeneratesWithItsValue) {
    ASSERT_TRUE(Load(TestPalette()));
    // The dark box is filled first, so it loses the focus when the light box is filled. The light
    // box still has the focus when the generation is asked for.
    PutText(Form2->SpinEdit1.get(), GetParam().dark);
    PutText(Form2->SpinEdit2.get(), GetParam().light);
    if (!GetParam().buttonTakesFocus)
        ::SetWindowLongA(Form2->Button2, GWL_STYLE,
                         ::GetWindowLongA(Form2->Button2, GWL_STYLE) & ~WS_TABSTOP);
    // A click moves the focus to the button, so the light box loses it before the generation
    // starts. The bare command message moves no focus by itself, so the limits must hold without
    // that help.
    if (GetParam().buttonTakesFocus)
        Generate();
    else
        ::SendMessageA(Form2->Handle, WM_COMMAND, MAKEWPARAM(Button2Id, BN_CLICKED),
                       reinterpret_cast<LPARAM>(Form2->Button2));
    EXPECT_EQ(TextOf(Form2->SpinEdit1->Handle) + " " + TextOf(Form2->SpinEdit2->Handle),
              GetParam().shownAfter);
    // Comparing images shows the value really used, which the text in the box alone would not
    // prove.
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()),
              PictureOf(EngineImage(TestPalette(), GetParam().darkUsed, GetParam().lightUsed)));
}

// 9 and 12 come down to 5 and -4 comes up to 0. Texts already within the limits are left as typed:
// +2 and 04 keep their sign and zero while counting as 2 and 4.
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
    // The hook is in place before the list is emptied, so each counter starts at no beeps. The
    // list is shared, which leaves room for one counter at a time.
    BeepCounter() : hook_("user32.dll", "MessageBeep", reinterpret_cast<void*>(&Beep)) {
        beeps.clear();
    }
    // Static because the replacement is called like the system function and is given no object.
    static inline std::vector<UINT> beeps;

  private:
    static BOOL WINAPI Beep(UINT type) {
        beeps.push_back(type);
        // Reports success as the system would, so the caller carries on as if the beep had
        // sounded.
        return TRUE;
    }
    ImportHook hook_;
};

class TypedKey : public WindowTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(TypedKey, IsAcceptedOrRefusedWithABeep) {
    TSpinEdit& box = *Form2->SpinEdit1;
    ::SetFocus(box.Handle);
    ::SendMessageA(box.Handle, EM_SETSEL, 0, -1);
    // Created after the focus and the selection are set, so just the typed key can add a beep.
    const BeepCounter counter;
    TypeChar(box.Handle, GetParam().key);
    if (GetParam().accepted) {
        // The whole text was selected, so an accepted character replaces the 3 instead of joining
        // it.
        EXPECT_EQ(TextOf(box.Handle), std::string(1, GetParam().key));
        EXPECT_TRUE(BeepCounter::beeps.empty());
    } else {
        // A refused key must not even delete the selection, or the box would now be empty.
        EXPECT_EQ(TextOf(box.Handle), "3");
        // The default beep, once.
        EXPECT_EQ(BeepCounter::beeps, std::vector<UINT>{0});
    }
}

// The signs are accepted because values may be typed with them, though a negative one is later
// brought up to 0. Enter is sent as a character here, like the others.
INSTANTIATE_TEST_SUITE_P(Keys, TypedKey,
                         testing::Values(KeyCase{"Digit", '7', true}, KeyCase{"Minus", '-', true},
                                         KeyCase{"Plus", '+', true}, KeyCase{"Letter", 'a', false},
                                         KeyCase{"Blank", ' ', false},
                                         KeyCase{"Enter", '\r', false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, ArrowsAndUpDownKeysStepAndStopAtTheLimits) {
    TSpinEdit& box = *Form2->SpinEdit2;
    ::SetFocus(box.Handle);
    PressKey(box.Handle, VK_UP);
    EXPECT_EQ(TextOf(box.Handle), "4");
    PressKey(box.Handle, VK_UP);
    PressKey(box.Handle, VK_UP);
    // From 3 the presses give 4 and 5, and the last one meets the upper limit.
    EXPECT_EQ(TextOf(box.Handle), "5");
    // A click on the lower arrow.
    RECT arrows{};
    ::GetClientRect(box.Arrows, &arrows);
    // Three quarters of the way down lies in the lower half of the pair, which is the arrow that
    // counts down.
    const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom * 3 / 4);
    ::SendMessageA(box.Arrows, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    ::SendMessageA(box.Arrows, WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(TextOf(box.Handle), "4");
    // Four presses bring 4 down to 0; the other two must leave it there.
    for (int press = 0; press < 6; ++press)
        PressKey(box.Handle, VK_DOWN);
    EXPECT_EQ(TextOf(box.Handle), "0");
}

// What reaches a box's edit field while a key or arrow is held: "s" for each text it is given, "t"
// for each timer tick.
class StepLog {
  public:
    // Watches the edit field through a subclass whose data is this object's address, which is why
    // copying is ruled out. The log is a local of the test and so is removed before TearDown
    // closes the window.
    explicit StepLog(HWND edit) : edit_(edit) {
        ::SetWindowSubclass(edit_, &StepLog::Proc, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    ~StepLog() { ::RemoveWindowSubclass(edit_, &StepLog::Proc, 2); }
    StepLog(const StepLog&) = delete;
    StepLog& operator=(const StepLog&) = delete;
    std::string events;

  private:
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self) {
        // Noted before the message is passed on, so a tick stands in the log ahead of the text
        // change it causes.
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

// Runs the same expectations for both ways of holding. Press sends no release, so the box stays in
// its held state until Release is called.
class HeldStep : public WindowTest, public testing::WithParamInterface<HoldCase> {
  protected:
    static LPARAM UpperArrow(const TSpinEdit& box) {
        RECT arrows{};
        ::GetClientRect(box.Arrows, &arrows);
        // A quarter of the way down is inside the upper arrow, packed as the client coordinates a
        // mouse message carries.
        return MAKELPARAM(arrows.right / 2, arrows.bottom / 4);
    }
    void Press(const TSpinEdit& box) const {
        if (GetParam().arrow)
            ::SendMessageA(box.Arrows, WM_LBUTTONDOWN, MK_LBUTTON, UpperArrow(box));
        else
            ::SendMessageA(box.Handle, WM_KEYDOWN, VK_UP, 1);
    }
    // Has to follow Press in the same way, arrow or key. For the key, bits 30 and 31 say that it
    // was down and is now going up; the shift is done in 64 bits, where it cannot overflow.
    void Release(const TSpinEdit& box) const {
        if (GetParam().arrow)
            ::SendMessageA(box.Arrows, WM_LBUTTONUP, 0, UpperArrow(box));
        else
            ::SendMessageA(box.Handle, WM_KEYUP, VK_UP, 1 | 3LL << 30);
    }
};

TEST_P(HeldStep, RepeatsAfter400MsThenEvery100MsUntilReleased) {
    TSpinEdit& box = *Form2->SpinEdit1;
    // Starting at 0 leaves five steps before the limit would end the changes. The log is created
    // afterwards, so this text is not in it.
    PutText(&box, "0");
    // An interval of 0 means that no repeat is running.
    EXPECT_EQ(box.RepeatInterval(), 0);
    StepLog log(box.Handle);
    Press(box);
    EXPECT_EQ(TextOf(box.Handle), "1");
    EXPECT_EQ(box.RepeatInterval(), 400);
    // Bit 30 marks a key that was already down, which is how the keyboard's repeat differs from a
    // new press.
    if (!GetParam().arrow) {
        // The keyboard's own repeat of the held key is not a step of its own.
        ::SendMessageA(box.Handle, WM_KEYDOWN, VK_UP, 1 | 1LL << 30);
        EXPECT_EQ(TextOf(box.Handle), "1");
    }
    ASSERT_TRUE(WaitUntil([&] { return TextOf(box.Handle) == "2"; }));
    // The longer first delay is over after one tick, and the box has changed to the faster pace.
    EXPECT_EQ(box.RepeatInterval(), 100);
    ASSERT_TRUE(WaitUntil([&] { return TextOf(box.Handle) == "5"; }));
    Release(box);
    EXPECT_EQ(box.RepeatInterval(), 0);
    // One step at the press, then one at each of the box's ticks: nothing else steps meanwhile.
    EXPECT_EQ(log.events.substr(0, 2), "st");
    EXPECT_EQ(log.events.find("ss"), std::string::npos) << log.events;
    EXPECT_EQ(log.events.find("tt"), std::string::npos) << log.events;
}

INSTANTIATE_TEST_SUITE_P(Holds, HeldStep,
                         testing::Values(HoldCase{"UpperArrow", true}, HoldCase{"UpKey", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, HeldArrowStepsOnlyWhileTheMouseIsOnIt) {
    TSpinEdit& box = *Form2->SpinEdit2;
    // Starts at the upper limit, leaving room for the steps down.
    PutText(&box, "5");
    RECT arrows{};
    ::GetClientRect(box.Arrows, &arrows);
    const LPARAM lower = MAKELPARAM(arrows.right / 2, arrows.bottom * 3 / 4);
    ::SendMessageA(box.Arrows, WM_LBUTTONDOWN, MK_LBUTTON, lower);
    EXPECT_EQ(TextOf(box.Handle), "4");
    // Onto the upper arrow: still held, but not on the arrow pressed.
    ::SendMessageA(box.Arrows, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(arrows.right / 2, 1));
    // The change to 100 shows that a tick has come and gone, so the unchanged 4 below is a tick
    // that chose not to step, not one still awaited.
    ASSERT_TRUE(WaitUntil([&] { return box.RepeatInterval() == 100; }));
    EXPECT_EQ(TextOf(box.Handle), "4");
    ::SendMessageA(box.Arrows, WM_MOUSEMOVE, MK_LBUTTON, lower);
    // Back on the pressed arrow the stepping resumes without a new press.
    EXPECT_TRUE(WaitUntil([&] { return TextOf(box.Handle) == "3"; }));
    ::SendMessageA(box.Arrows, WM_LBUTTONUP, 0, lower);
    EXPECT_EQ(box.RepeatInterval(), 0);
}

TEST_F(WindowTest, HeldKeyStopsWhenTheBoxLosesTheFocus) {
    TSpinEdit& box = *Form2->SpinEdit1;
    PutText(&box, "0");
    ::SendMessageA(box.Handle, WM_KEYDOWN, VK_UP, 1);
    // No key-up is ever sent, so only the loss of the focus can end this repeat. In real use the
    // release would go to the box that has the focus by then.
    EXPECT_EQ(box.RepeatInterval(), 400);
    ::SetFocus(Form2->SpinEdit2->Handle);
    EXPECT_EQ(box.RepeatInterval(), 0);
    // The step of the press itself stays.
    EXPECT_EQ(TextOf(box.Handle), "1");
}

// --- Save As -------------------------------------------------------------------------------

TEST_F(WindowTest, SavedFileIsTheEngineImageAndTheDialogAsksNothing) {
    const kestrova::Palette palette = TestPalette(7);
    ASSERT_TRUE(Load(palette));
    // Different values in the two boxes, so an image with dark and light exchanged would not
    // match.
    PutText(Form2->SpinEdit1.get(), "1");
    PutText(Form2->SpinEdit2.get(), "4");
    Generate();
    auto seen = SaveAs(PathOf("shades"));
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Save As");
    EXPECT_EQ(seen->filters, std::vector<std::string>{"Windows Bitmap (*.bmp)"});
    EXPECT_EQ(seen->owner, Form2->Handle);
    // The file is compared byte by byte, headers included.
    EXPECT_EQ(FileBytes(PathOf("shades.bmp")), BitmapOf(EngineImage(palette, 1, 4)));
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    // Over an existing file, without a question.
    WriteBytes(PathOf("old.bmp"), 10);
    // The old file is 10 bytes long. A question about replacing it would be a dialog of its own,
    // and no answer to one is arranged here.
    ASSERT_TRUE(SaveAs(PathOf("old"))->shown);
    EXPECT_EQ(FileBytes(PathOf("old.bmp")), BitmapOf(EngineImage(palette, 1, 4)));
}

// The name typed into the dialog and the file that must result. The first field just names the
// test.
struct SaveNameCase {
    const char* name;
    const char* typed;
    const char* written;
};

class SaveName : public WindowTest, public testing::WithParamInterface<SaveNameCase> {};

TEST_P(SaveName, GetsBmpAppendedAndIsProposedNextAsTyped) {
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    ASSERT_TRUE(SaveAs(PathOf(GetParam().typed))->shown);
    // The whole list is compared, so a second bitmap under another name would also fail.
    EXPECT_EQ(BitmapsInFolder(), std::vector<std::string>{GetParam().written});
    auto next = AnswerFileDialog(std::nullopt);
    Click(Form2->Button3);
    ASSERT_TRUE(next->shown);
    // The name comes back without the added ending. If x.bmp were proposed for x, accepting it
    // would write x.bmp.bmp.
    EXPECT_EQ(next->proposedName, GetParam().typed);
}

// The ending is added whatever the name already has, even when it is .bmp.
INSTANTIATE_TEST_SUITE_P(Names, SaveName,
                         testing::Values(SaveNameCase{"Plain", "x", "x.bmp"},
                                         SaveNameCase{"WithBmp", "x.bmp", "x.bmp.bmp"},
                                         SaveNameCase{"OtherExtension", "x.png", "x.png.bmp"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(WindowTest, CancellingSaveChangesNothing) {
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    auto seen = AnswerFileDialog(std::nullopt);
    Click(Form2->Button3);
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    // No bitmap may appear under a default name either.
    EXPECT_EQ(BitmapsInFolder(), std::vector<std::string>{});
}

// --- Closing -------------------------------------------------------------------------------

TEST_F(WindowTest, ClosingWhenIdleEndsTheMessageLoop) {
    ::PostMessageA(Form2->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
    // The close command was posted and waits in the queue until the loop runs. That Run returns at
    // all shows that the command ended it.
    Application->Run();
    EXPECT_TRUE(Application->Terminated());
    // Closing ends the loop but does not destroy the window, which TearDown still has to close.
    EXPECT_TRUE(::IsWindow(Form2->Handle));
}

TEST_F(WindowTest, ClosingDuringAGenerationLetsTheImageFinishThenEnds) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    // Static for the timer callback, which cannot capture. It holds the position at which the
    // close was sent, or -1 before that.
    static int closedAt;
    closedAt = -1;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        // Closes once, on the first tick that falls inside the generation. The command is sent,
        // not posted, so it is handled right there in the middle of the drawing.
        if (closedAt < 0 && position > 0 && position < 16384) {
            closedAt = position;
            ::SendMessageA(Form2->Handle, WM_SYSCOMMAND, SC_CLOSE, 0);
        }
    });
    Generate();
    ::KillTimer(nullptr, timer);
    ASSERT_GT(closedAt, 0) << "no close came during the generation";
    // Although told to close, the window must stay up with a finished image and its controls
    // released; the end is just noted for the message loop.
    EXPECT_TRUE(::IsWindowVisible(Form2->Handle));
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_EQ(ProgressPosition(), 16384);
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), PictureOf(EngineImage(palette, 3, 3)));
    EXPECT_TRUE(Application->Terminated());
    // The message loop ends at once.
    Application->Run();
    // Ending the program must not save the image on its own.
    EXPECT_EQ(BitmapsInFolder(), std::vector<std::string>{});
}

// --- A palette from outside the window -----------------------------------------------------

TEST_F(WindowTest, DroppedPaletteLoadsAsOpenPaletteWould) {
    const std::string path = PathOf("pal0-dropped.dat");
    WritePalette(path, TestPalette(5));
    // The second file is never written. If it were opened as well, the load would fail and leave
    // Generate disabled, so the first name alone may count.
    DropFiles(Form2->Handle, {path, PathOf("pal0-second.dat")});
    // The drop may be handled later, when messages are processed, hence the wait before checking
    // anything.
    ASSERT_TRUE(WaitUntil([] { return ::IsWindowEnabled(Form2->Button2) != FALSE; }));
    EXPECT_EQ(EnabledNow(), AfterLoad);
    EXPECT_EQ(Palette, TestPalette(5));
    EXPECT_EQ(ScreenShows(Filled(White)), "");
    auto next = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(next->shown);
    // A dropped file is remembered for the next dialog just like a typed one.
    EXPECT_EQ(next->proposedName, "pal0-dropped.dat");
}

TEST_F(WindowTest, DroppedBadPaletteShowsItsErrorBox) {
    const std::string path = PathOf("pal0-short.dat");
    WriteBytes(path, 1000);
    // Arranged before the drop, as the box opens while the drop is being handled.
    auto box = AnswerMessageBox();
    DropFiles(Form2->Handle, {path});
    ASSERT_TRUE(WaitUntil([&] { return box->shown; }));
    // The box counts as shown while the load is still in progress and Open Palette is held.
    // Waiting for the button avoids checking the states too early.
    WaitUntil([] { return ::IsWindowEnabled(Form2->Button1) != FALSE; });
    EXPECT_EQ(box->text, "Invalid Palette Size");
    EXPECT_EQ(box->title, Application->Title());
    EXPECT_EQ(EnabledNow(), AfterFailedLoad);
}

TEST_F(WindowTest, FileDroppedDuringAGenerationIsIgnored) {
    ASSERT_TRUE(Load(TestPalette(1), "first"));
    const std::string other = PathOf("pal0-other.dat");
    // A valid palette with other colours, so that loading it would succeed and be noticed.
    WritePalette(other, TestPalette(9));
    static std::string dropped;
    dropped = other;
    static bool sent;
    sent = false;
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        // Sent once, while the generation is certainly under way.
        if (!sent && position > 0 && position < 16384) {
            sent = true;
            DropFiles(Form2->Handle, {dropped});
        }
    });
    Generate();
    ::KillTimer(nullptr, timer);
    // Handles whatever is still queued. A drop that had merely been put off until after the
    // generation would take effect here and fail the checks below.
    Application->ProcessMessages();
    ASSERT_TRUE(sent);
    EXPECT_EQ(Palette, TestPalette(1));
    EXPECT_EQ(EnabledNow(), AfterGeneration);
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), PictureOf(EngineImage(TestPalette(1), 3, 3)));
}

// --- The typical run, step by step ---------------------------------------------------------

TEST_F(WindowTest, EnabledStatesThroughATypicalRun) {
    // Follows one window through cancel, failure, success and failure again. Each state must be
    // right after the one before it, which the separate tests with their fresh windows do not
    // show.
    EXPECT_EQ(EnabledNow(), AfterStartUp);

    auto cancelled = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(cancelled->shown);
    EXPECT_EQ(EnabledNow(), AfterStartUp);

    std::string whileShown;
    auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
    ASSERT_TRUE(Open(PathOf("pal0-none.dat"))->shown);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(whileShown, WhileLoading);
    EXPECT_EQ(EnabledNow(), AfterFailedLoad);

    ASSERT_TRUE(Load(TestPalette()));
    EXPECT_EQ(EnabledNow(), AfterLoad);

    // Sampled by a timer, whose messages the generation handles at its ticks.
    static std::vector<std::string> during;
    // The list is static for the callback's sake and may hold samples of an earlier repetition.
    during.clear();
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 5, [](HWND, UINT, UINT_PTR, DWORD) {
        const int position = ProgressPosition();
        if (position > 0 && position < 16384)
            during.push_back(EnabledNow());
    });
    Generate();
    ::KillTimer(nullptr, timer);
    ASSERT_FALSE(during.empty()) << "no waiting message was handled during the generation";
    // As many copies of the expected text as there were samples, so one deviating sample fails the
    // comparison and is printed.
    EXPECT_EQ(during, std::vector<std::string>(during.size(), WhileGenerating));
    EXPECT_EQ(EnabledNow(), AfterGeneration);

    ASSERT_TRUE(SaveAs(PathOf("run"))->shown);
    EXPECT_TRUE(FileExists(PathOf("run.bmp")));
    // Saving does not use up the image: it can be saved again.
    EXPECT_EQ(EnabledNow(), AfterGeneration);

    auto cancelledSave = AnswerFileDialog(std::nullopt);
    Click(Form2->Button3);
    ASSERT_TRUE(cancelledSave->shown);
    EXPECT_EQ(EnabledNow(), AfterGeneration);

    auto failedSave = AnswerMessageBox();
    ASSERT_TRUE(SaveAs(PathOf("gone\\run"))->shown);
    ASSERT_TRUE(failedSave->shown);
    EXPECT_EQ(EnabledNow(), AfterGeneration);

    auto failedLoad = AnswerMessageBox();
    ASSERT_TRUE(Open(PathOf("pal0-none.dat"))->shown);
    ASSERT_TRUE(failedLoad->shown);
    // Unlike the failed save just before, the failed load takes Generate and Save As away.
    EXPECT_EQ(EnabledNow(), AfterFailedLoad);

    ASSERT_TRUE(Load(TestPalette(3), "three"));
    EXPECT_EQ(EnabledNow(), AfterLoad);
    // The bar is still full from the only generation of this run; neither the failed load nor the
    // new one resets it.
    EXPECT_EQ(ProgressPosition(), 16384);
}

} // namespace
