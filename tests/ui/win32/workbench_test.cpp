// The Windows workbench driven as a person would: opened from the main window by double-click,
// menu and keys, its views on screen, hover, the thread hand-off, the clipboard, the colour
// chooser, the save dialog and the keyboard. What it does in each flow is the session's, tested
// in tests/ui/common.

#include "image_encoding.h"
#include "shading_samples.h"
#include "table_encoding.h"
#include "temp_folder.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/application.h"
#include "window_design.h"
#include "window_driver.h"
#include "workbench_texts.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using kestrova::ShadingImage;
using kestrova::testing_support::EngineImage;
using kestrova::testing_support::PaletteFileBytes;
using kestrova::testing_support::ReadBytes;
using kestrova::testing_support::TempFolder;
using kestrova::testing_support::TestPalette;
using kestrova::testing_support::WriteBytes;
using namespace kestrova::win32_testing;
namespace ui = kestrova::ui;

// Packs a colour the way a 32-bit BI_RGB bitmap stores it: blue in the low byte, then green, then
// red, with the top byte zero. Red 0x10, green 0x20, blue 0x30 gives 0x00102030. Shown masks its
// pixels to the same form so the two can be compared.
std::uint32_t Pixel(kestrova::ColorValue colour) {
    return kestrova::BlueOf(colour) | std::uint32_t{kestrova::GreenOf(colour)} << 8 |
           std::uint32_t{kestrova::RedOf(colour)} << 16;
}

// What the control shows, its whole client area, as pixels of blue, green, red and a zero.
std::vector<std::uint32_t> Shown(HWND control, int width, int height) {
    BITMAPINFO info{};
    // The negative height makes the bitmap top-down, so the pixel at (x, y) is at index y * width
    // + x counted from the top left corner. A positive height would store the bottom row first.
    info.bmiHeader = {sizeof(info.bmiHeader), width, -height, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    const HDC window = ::GetDC(control);
    const HDC memory = ::CreateCompatibleDC(window);
    // The section's pixel memory belongs to the bitmap and is reached through bits, so the pixels
    // have to be copied out before DeleteObject.
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    ::GdiFlush();
    // GDI may batch its calls, so the flush before this copy makes sure the BitBlt has reached the
    // memory that is read here directly.
    std::vector<std::uint32_t> pixels(static_cast<const std::uint32_t*>(bits),
                                      static_cast<const std::uint32_t*>(bits) + width * height);
    // The fourth byte carries no colour and its value after a copy from a window is not defined.
    // Clearing it lets whole 32-bit values be compared.
    for (std::uint32_t& pixel : pixels)
        pixel &= 0xFFFFFF;
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(control, window);
    return pixels;
}

// The clipboard's Unicode text, as UTF-8.
std::string ClipboardText() {
    // Stays empty when the clipboard holds no Unicode text. A clipboard that cannot be opened
    // gives a readable phrase instead, which then appears in the failing comparison.
    std::string text;
    if (!::OpenClipboard(nullptr))
        return "(the clipboard did not open)";
    if (const HANDLE data = ::GetClipboardData(CF_UNICODETEXT)) {
        const auto* wide = static_cast<const wchar_t*>(::GlobalLock(data));
        // With -1 as the input length the count is in UTF-8 bytes and includes the closing zero:
        // "ab" gives 3, and a letter outside ASCII counts for two bytes or more.
        const int length =
            ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
        text.resize(static_cast<std::size_t>(length));
        ::WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), length, nullptr, nullptr);
        // Drops the closing zero that the conversion wrote, which would otherwise be part of the
        // string and make it unequal to the same text without it.
        text.resize(text.size() - 1);
        ::GlobalUnlock(data);
    }
    ::CloseClipboard();
    return text;
}

// Keys held down for what the window reads of the keyboard while they are.
class HeldKeys {
  public:
    // SetKeyboardState changes the key table of the calling thread, the one GetKeyState reads. A
    // posted key is looked at when its message is handled, so messages must be processed while
    // this object lives; once it is destroyed the keys count as released again.
    explicit HeldKeys(std::initializer_list<int> keys) {
        ::GetKeyboardState(saved_);
        // The change is made in a copy, so that saved_ keeps the state the destructor puts back.
        BYTE held[256];
        std::copy(std::begin(saved_), std::end(saved_), held);
        // The high bit of a key's byte means that it is down.
        for (const int key : keys)
            held[key] = 0x80;
        ::SetKeyboardState(held);
    }
    ~HeldKeys() { ::SetKeyboardState(saved_); }
    // A copy would restore the saved state a second time, perhaps in the middle of another
    // object's life.
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

  private:
    BYTE saved_[256]{};
};

// Posts a press and its release and returns before either is handled, so the caller has to process
// messages afterwards. The release is down + 1, which holds for both pairs used here: WM_KEYDOWN
// with WM_KEYUP, and WM_SYSKEYDOWN with WM_SYSKEYUP.
void PostKey(HWND control, WPARAM key, UINT down = WM_KEYDOWN) {
    // The scan code goes into bits 16 to 23 of lParam, above a repeat count of 1. The release also
    // sets bits 30 and 31, which say that the key was down before and is now going up.
    const auto scan =
        static_cast<LPARAM>(::MapVirtualKeyA(static_cast<UINT>(key), MAPVK_VK_TO_VSC));
    ::PostMessageA(control, down, key, 1 | scan << 16);
    ::PostMessageA(control, down + 1, key, 1 | scan << 16 | 3LL << 30);
}

// Googletest builds a new fixture object for each test, so the main window, folder and palette are
// not shared between tests. TearDown runs before the members are destroyed, so the window is
// closed while folder_ still exists.
class WorkbenchTest : public testing::Test {
  protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running, so the bodies can use Form2
        // without checking it.
        ASSERT_TRUE(OpenMainWindow()) << "the window was not shown and made active";
    }

    void TearDown() override {
        EXPECT_TRUE(CloseMainWindow()) << "a dialog was left without its answer";
    }

    std::string PathOf(const std::string& name) const { return folder_ / name; }

    // The palette written under a name of any script, as the system's UTF-16 calls name it.
    bool Load(const std::u8string& name = u8"pal0-bench.dat") {
        // A path built from a char8_t string is read as UTF-8 whatever the process's code page is,
        // which keeps names in other scripts intact.
        const std::filesystem::path file = folder_.Path() / std::filesystem::path(name);
        const std::vector<std::uint8_t> bytes = PaletteFileBytes(palette_);
        std::ofstream(file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        // The file dialog helper takes a plain std::string, so the UTF-8 bytes are carried over
        // one by one without any conversion.
        const std::u8string utf8 = file.u8string();
        const std::string path(utf8.begin(), utf8.end());
        // The answer is arranged before the click that brings up the dialog, because the outcome
        // is read straight after the click.
        auto seen = AnswerFileDialog(path);
        Click(Form2->Button1);
        // Succeeds when the dialog really appeared and Button2 is enabled afterwards, so a palette
        // that was not taken shows up here and not later in the test.
        return seen->shown && ::IsWindowEnabled(Form2->Button2);
    }

    // Double-clicks the image; the workbench once it shows in front.
    static TWorkbench* OpenByDoubleClick() {
        RECT image{};
        ::GetClientRect(Form2->Image1->Handle, &image);
        // The four messages follow the order Windows uses for a double-click: the second press
        // arrives as WM_LBUTTONDBLCLK in place of another WM_LBUTTONDOWN.
        const LPARAM centre = MAKELPARAM(image.right / 2, image.bottom / 2);
        ::PostMessageA(Form2->Image1->Handle, WM_LBUTTONDOWN, MK_LBUTTON, centre);
        ::PostMessageA(Form2->Image1->Handle, WM_LBUTTONUP, 0, centre);
        ::PostMessageA(Form2->Image1->Handle, WM_LBUTTONDBLCLK, MK_LBUTTON, centre);
        ::PostMessageA(Form2->Image1->Handle, WM_LBUTTONUP, 0, centre);
        // The workbench pointer is tested first because it can still be null before the first
        // opening.
        WaitUntil([] { return Form2->Workbench && ::IsWindowVisible(Form2->Workbench->Handle); });
        // Form2 keeps ownership. The result is null when no workbench was made, which is why the
        // tests assert on it before using it.
        return Form2->Workbench.get();
    }

    // Waits for the newest choices' result on screen.
    static bool WaitForResult(TWorkbench* bench) {
        // Three things must hold together: a result exists, the job shown is the newest one asked
        // for, and the image view has no area waiting to be painted. Without the second an older
        // result would end the wait; without the third the screen could still show the previous
        // picture.
        return WaitUntil([bench] {
            return bench->Session.Result() &&
                   bench->Session.ShownJob() == bench->Session.NewestJob() &&
                   !::GetUpdateRect(bench->ImageView->Handle, nullptr, FALSE);
        });
    }

    // Row by row from the top, the order in which the view keeps its own pixels, so the two
    // vectors can be compared whole.
    static std::vector<std::uint32_t> PictureOf(const ShadingImage& image) {
        std::vector<std::uint32_t> pixels;
        for (int y = 0; y < ShadingImage::Height; ++y)
            for (int x = 0; x < ShadingImage::Width; ++x)
                pixels.push_back(Pixel(image.Pixel(x, y)));
        return pixels;
    }

    // Clicks just when the box differs from the wanted state, so asking for a state it already has
    // does not toggle it away.
    static void Check(HWND box, bool on) {
        if ((::SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED) != on)
            Click(box);
    }

    // CB_SETCURSEL does not notify the parent, so the CBN_SELCHANGE a person's choice would cause
    // is sent by hand. Without it the box would show the new item but the window would not learn
    // of it. The item counts from zero.
    static void Choose(HWND comboBox, int item) {
        ::SendMessageA(comboBox, CB_SETCURSEL, static_cast<WPARAM>(item), 0);
        ::SendMessageA(::GetParent(comboBox), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(comboBox), CBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(comboBox));
    }

    // Puts text into a box as a person can: the box takes the focus, its text is replaced, the
    // caret after it.
    static void PutText(HWND box, const std::string& text) {
        ::SetFocus(box);
        ::SendMessageA(box, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
        ::SendMessageA(box, EM_SETSEL, text.size(), text.size());
    }

    TempFolder folder_;
    // Load writes this palette to the file and the tests compute their expected pictures from the
    // same object.
    kestrova::Palette palette_ = TestPalette(3);
};

// Load is not called here, so the workbench opens with no palette and has to explain itself.
TEST_F(WorkbenchTest, WithoutAPaletteItSaysHowToGetOneAndOpensOne) {
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(TextOf(bench->NoPaletteLabel), ui::NoPaletteText);
    EXPECT_TRUE(::IsWindowVisible(bench->NoPaletteLabel));
    EXPECT_TRUE(::IsWindowVisible(bench->OpenPaletteButton));
    EXPECT_FALSE(::IsWindowEnabled(bench->SaveImageButton));
    EXPECT_NE(bench->HintOf(bench->SaveImageButton), "");
    // Open Palette goes through the main window's dialog.
    const std::string path = PathOf("pal0-bench.dat");
    // The file is written directly because Load would also open it through the main window's
    // button, and it is the workbench's own button that is tried here.
    WriteBytes(path, PaletteFileBytes(palette_));
    auto seen = AnswerFileDialog(path);
    Click(bench->OpenPaletteButton);
    EXPECT_TRUE(seen->shown);
    ASSERT_TRUE(WaitForResult(bench));
    EXPECT_FALSE(::IsWindowVisible(bench->NoPaletteLabel));
    EXPECT_TRUE(::IsWindowEnabled(bench->SaveImageButton));
    // With nothing changed yet, both calibrations are expected to be 3.
    EXPECT_EQ(bench->ImageView->Picture().pixels, PictureOf(EngineImage(palette_, 3, 3)));
}

TEST_F(WorkbenchTest, DoubleClickMenuAndKeysOpenTheSameWorkbench) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    EXPECT_EQ(::GetActiveWindow(), bench->Handle);
    ASSERT_TRUE(WaitForResult(bench));
    // The image's context menu names the shortcut that does the same.
    std::string item(64, '\0');
    // GetMenuStringA returns the number of characters copied without the closing zero, so the
    // 64-character buffer is cut to the text itself.
    item.resize(static_cast<std::size_t>(::GetMenuStringA(
        Form2->ImageMenu, 0, item.data(), static_cast<int>(item.size()), MF_BYPOSITION)));
    EXPECT_EQ(item, "Shading &Workbench…\tCtrl+B");

    struct Opening {
        const char* name;
        std::function<void()> open;
    };
    // The loop below runs these with the workbench hidden and the main window active. The entries
    // that hold a modifier key process messages themselves; the others leave their posted keys to
    // the wait that follows.
    const Opening openings[] = {{"right button on the image",
                                 [] {
                                     // WM_CONTEXTMENU carries screen coordinates, hence the window
                                     // rectangle and not the client one.
                                     RECT image{};
                                     ::GetWindowRect(Form2->Image1->Handle, &image);
                                     // The menu takes the keys posted before it shows: the first
                                     // item, chosen.
                                     PostKey(Form2->Handle, VK_DOWN);
                                     PostKey(Form2->Handle, VK_RETURN);
                                     ::SendMessageA(Form2->Image1->Handle, WM_CONTEXTMENU,
                                                    reinterpret_cast<WPARAM>(Form2->Image1->Handle),
                                                    MAKELPARAM(image.left + 10, image.top + 10));
                                 }},
                                {"Shift+F10 in a box",
                                 [] {
                                     ::SetFocus(Form2->SpinEdit1->Handle);
                                     const HeldKeys shift{VK_SHIFT};
                                     // F10 is a system key, so Windows delivers its press as
                                     // WM_SYSKEYDOWN.
                                     PostKey(Form2->SpinEdit1->Handle, VK_F10, WM_SYSKEYDOWN);
                                     PostKey(Form2->Handle, VK_DOWN);
                                     PostKey(Form2->Handle, VK_RETURN);
                                     // Has to run before shift goes out of scope: the posted F10
                                     // is handled here, and without Shift held it would not be the
                                     // context menu shortcut.
                                     Application->ProcessMessages();
                                 }},
                                {"the menu key",
                                 [] {
                                     ::SetFocus(Form2->Button1);
                                     PostKey(Form2->Button1, VK_APPS);
                                     PostKey(Form2->Handle, VK_DOWN);
                                     PostKey(Form2->Handle, VK_RETURN);
                                 }},
                                {"Ctrl+B", [] {
                                     ::SetFocus(Form2->SpinEdit2->Handle);
                                     const HeldKeys control{VK_CONTROL};
                                     PostKey(Form2->SpinEdit2->Handle, 'B');
                                     // Handles the posted B while Ctrl still counts as held;
                                     // afterwards it would be a plain letter for the box.
                                     Application->ProcessMessages();
                                 }}};
    for (const Opening& opening : openings) {
        SCOPED_TRACE(opening.name);
        ::SendMessageA(bench->Handle, WM_CLOSE, 0, 0);
        // Closing hides the workbench without destroying it. The loop relies on this, since it
        // goes on using the same pointer and handle.
        ASSERT_FALSE(::IsWindowVisible(bench->Handle));
        ::SetActiveWindow(Form2->Handle);
        opening.open();
        EXPECT_TRUE(WaitUntil([bench] { return ::IsWindowVisible(bench->Handle) != FALSE; }));
        // The same object must come back, not a second workbench.
        EXPECT_EQ(Form2->Workbench.get(), bench);
    }
}

TEST_F(WorkbenchTest, CalibrationsAreOneValueInBothWindows) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    PutText(Form2->SpinEdit1->Handle, "5");
    // Read without waiting: the value is carried across during the text change itself, while the
    // picture follows later from a job.
    EXPECT_EQ(bench->DarkEdit->Value(), 5);
    ASSERT_TRUE(WaitForResult(bench));
    EXPECT_EQ(bench->ImageView->Picture().pixels, PictureOf(EngineImage(palette_, 5, 3)));
    // The same link in the other direction, from the workbench to the main window. The dark value
    // of 5 must survive it, as the last picture shows.
    PutText(bench->LightEdit->Handle, "1");
    EXPECT_EQ(Form2->SpinEdit2->Value(), 1);
    ASSERT_TRUE(WaitForResult(bench));
    EXPECT_EQ(bench->ImageView->Picture().pixels, PictureOf(EngineImage(palette_, 5, 1)));
}

// The newest settings win however fast they change.
TEST_F(WorkbenchTest, RapidChangesEndWithTheNewest) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    Check(bench->TableBox, true);
    // The last value, 2, differs from the 5 just before it and from the starting 3, so a late
    // result of either would leave a different picture.
    for (const char* dark : {"0", "1", "2", "3", "4", "5", "2"})
        PutText(bench->DarkEdit->Handle, dark);
    ASSERT_TRUE(WaitForResult(bench));
    EXPECT_EQ(bench->ImageView->Picture().pixels, PictureOf(EngineImage(palette_, 2, 3)));
    EXPECT_FALSE(bench->TableView->Picture().Empty());
}

// Closing the workbench, and the program, while work runs neither waits nor crashes.
TEST_F(WorkbenchTest, ClosingDuringWorkNeitherWaitsNorCrashes) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    Check(bench->TableBox, true);
    Choose(bench->MatcherBox, 3); // CIEDE2000, the slowest table
    // No WaitForResult comes between the choice and Escape, so the job may still be running when
    // the window is closed.
    PostKey(bench->MatcherBox, VK_ESCAPE);
    EXPECT_TRUE(WaitUntil([bench] { return !::IsWindowVisible(bench->Handle); }));
    // TearDown deletes the main window and the workbench with it while the table is worked on.
}

// One case of the scaling test: the size given to the view and the picture area expected inside
// it. The name becomes part of the test's name, where googletest accepts letters, digits and
// underscores.
struct ViewSize {
    const char* name;
    int width;
    int height;
    ui::PictureArea place;
};

class ViewScalingTest : public WorkbenchTest, public testing::WithParamInterface<ViewSize> {};

// A view fills its area by whole pixels where the area holds the picture once over, else by the
// nearest pixel: every pixel on screen is one of the picture's, nothing is smoothed.
TEST_P(ViewScalingTest, ShowsEachPixelAsThePicturesNearest) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    ASSERT_TRUE(WaitForResult(bench));
    const ViewSize& size = GetParam();
    // SWP_NOMOVE makes the two zeros for the position ignored. UpdateWindow then paints at once,
    // so the screen holds the new size before it is read.
    const HWND view = bench->ImageView->Handle;
    ::SetWindowPos(view, nullptr, 0, 0, size.width, size.height, SWP_NOZORDER | SWP_NOMOVE);
    ::UpdateWindow(view);
    const ui::PictureArea place = bench->ImageView->Place();
    ASSERT_EQ(place, size.place);
    const std::vector<std::uint32_t> shown = Shown(view, size.width, size.height);
    const std::vector<std::uint32_t>& picture = bench->ImageView->Picture().pixels;
    // Differences are counted and checked once, because a separate expectation per pixel could
    // report well over a hundred thousand failures at the largest size.
    int differing = 0;
    for (int y = 0; y < place.height; ++y)
        for (int x = 0; x < place.width; ++x) {
            const int column = ui::ImagePixelAt(x, place.width, ShadingImage::Width);
            const int row = ui::ImagePixelAt(y, place.height, ShadingImage::Height);
            // The two indices use different row lengths: the screen copy spans the whole view and
            // needs the area's left and top added, while the picture has no margin.
            differing += shown[std::size_t(place.top + y) * size.width + place.left + x] !=
                         picture[std::size_t(row) * ShadingImage::Width + column];
        }
    EXPECT_EQ(differing, 0);
}

// The picture is 256 by 64. In 600 by 140 it fits twice, giving 512 by 128 with margins of (600 -
// 512) / 2 = 44 and (140 - 128) / 2 = 6. In 800 by 200 it fits three times. A width of 200 is too
// small for it once, so it shrinks to 200 by 50, with (80 - 50) / 2 = 15 above.
INSTANTIATE_TEST_SUITE_P(
    Sizes, ViewScalingTest,
    testing::Values(ViewSize{"twice", 600, 140, {44, 6, 512, 128}},
                    ViewSize{"three_times", 800, 200, {16, 4, 768, 192}},
                    ViewSize{"smaller_than_the_picture", 200, 80, {0, 15, 200, 50}}),
    [](const testing::TestParamInfo<ViewSize>& info) { return std::string(info.param.name); });

TEST_F(WorkbenchTest, HoverNamesTheCellInTheStatusLine) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    Check(bench->TableBox, true);
    ASSERT_TRUE(WaitForResult(bench));
    const ui::PictureArea place = bench->TableView->Place();
    // Screen pixels per table cell, kept at 1 or more so that a shrunken picture does not give
    // zero.
    const int scale = std::max(1, place.width / ShadingImage::Width);
    // The pointer itself moves there: the view follows it until it leaves.
    const auto pointAt = [bench](int x, int y) {
        POINT at{x, y};
        ::ClientToScreen(bench->TableView->Handle, &at);
        ::SetCursorPos(at.x, at.y);
        ::PostMessageA(bench->TableView->Handle, WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    };
    // Aims at the middle of the cell so that rounding cannot land on a neighbour. At a scale of 2,
    // column 10 covers offsets 20 and 21, and 10 * 2 + 1 = 21 is inside it.
    pointAt(place.left + 10 * scale + scale / 2, place.top + 40 * scale + scale / 2);
    EXPECT_TRUE(WaitUntil([bench] {
        return TextOf(bench->StatusLabel).starts_with("column 10, row 40: wanted #");
    })) << TextOf(bench->StatusLabel);
    EXPECT_NE(TextOf(bench->StatusLabel).find("chosen index"), std::string::npos);
    // Beside the picture, nothing.
    pointAt(place.left + place.width + 1, place.top);
    EXPECT_TRUE(WaitUntil([bench] { return TextOf(bench->StatusLabel).empty(); }));
}

// The command for cmd.exe, as Unicode text, with a palette named outside ASCII.
TEST_F(WorkbenchTest, CopyCommandLinePutsTheCommandOnTheClipboard) {
    ASSERT_TRUE(Load(u8"pal0-Łódź 日本.dat"));
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    Choose(bench->ModelBox, 1);
    // The hue shift can be edited because of the model just chosen; with the starting model it is
    // disabled.
    ASSERT_TRUE(::IsWindowEnabled(bench->HueShiftEdit));
    PutText(bench->HueShiftEdit, "20");
    ASSERT_TRUE(WaitForResult(bench));
    Click(bench->CopyButton);
    const std::string copied = ClipboardText();
    // The first check ties the clipboard to the session's own command. The two after it make sure
    // that command really holds the choices made here and the file name with its letters unharmed.
    EXPECT_EQ(copied, bench->Session.CommandLine(ui::Shell::Cmd));
    EXPECT_NE(copied.find("--shading oklab --hue-shift 20"), std::string::npos) << copied;
    EXPECT_NE(copied.find("pal0-Łódź 日本.dat"), std::string::npos) << copied;
}

TEST_F(WorkbenchTest, ColourChooserSetsTheFade) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    auto seen = AnswerColourDialog(kestrova::MakeColor(0x10, 0x20, 0x30));
    Click(bench->FadeButton);
    EXPECT_TRUE(*seen);
    // The fade is an optional colour: set by the chooser, and empty again after the other button,
    // which is different from a fade to black.
    EXPECT_EQ(bench->Session.Choices().fade, std::optional(kestrova::MakeColor(0x10, 0x20, 0x30)));
    Click(bench->NoFadeButton);
    EXPECT_FALSE(bench->Session.Choices().fade);
}

TEST_F(WorkbenchTest, ListProblemsShowBesideTheFieldAndReasonsAsTips) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    // The lists apply to the table, so they are disabled until it is asked for, and the hint says
    // so. Once the box is checked the hint goes away too.
    EXPECT_FALSE(::IsWindowEnabled(bench->ListEdits[0]));
    EXPECT_NE(bench->HintOf(bench->ListEdits[0]).find("table"), std::string::npos);
    EXPECT_FALSE(::IsWindowEnabled(bench->HueShiftEdit));
    EXPECT_NE(bench->HintOf(bench->HueShiftEdit), "");
    Check(bench->TableBox, true);
    EXPECT_TRUE(::IsWindowEnabled(bench->ListEdits[0]));
    EXPECT_EQ(bench->HintOf(bench->ListEdits[0]), "");
    PutText(bench->ListEdits[0], "0,300");
    EXPECT_TRUE(TextOf(bench->ListProblems[0]).starts_with("option '--exclude': "))
        << TextOf(bench->ListProblems[0]);
    // Refused text stays in the box for correction but does not reach the choices, which keep the
    // earlier empty list.
    EXPECT_EQ(bench->Session.Choices().List(ui::WorkbenchList::Excluded), "");
    // PutText left the caret at the end, so two backspaces turn "0,300" into "0,3", which is
    // accepted.
    for (int i = 0; i < 2; ++i)
        PostKey(bench->ListEdits[0], VK_BACK);
    // Return in a list must not close the workbench; the last check of the test looks for that.
    PostKey(bench->ListEdits[0], VK_RETURN);
    Application->ProcessMessages();
    EXPECT_EQ(TextOf(bench->ListProblems[0]), "");
    EXPECT_EQ(bench->Session.Choices().List(ui::WorkbenchList::Excluded), "0,3");
    EXPECT_TRUE(::IsWindowVisible(bench->Handle));
}

TEST_F(WorkbenchTest, SaveProposesANameBesideThePaletteAndWritesTheTable) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    Check(bench->TableBox, true);
    // The table has to be finished before it is saved, and the expected bytes further down are
    // encoded from this same result.
    ASSERT_TRUE(WaitForResult(bench));
    auto seen = AnswerFileDialog(PathOf("saved.png"));
    Click(bench->SaveTableButton);
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->owner, bench->Handle);
    // The proposal takes the palette file's name with the image format's ending, although the
    // answer then saves under another name.
    EXPECT_EQ(seen->proposedName, "pal0-bench.png");
    const auto& made = bench->Session.Result()->products;
    EXPECT_EQ(ReadBytes(PathOf("saved.png")),
              kestrova::cli::EncodeTable(*made.table, palette_, kestrova::cli::ImageFormat::Png));
}

// Moved to a screen of another text size, the workbench's font and controls follow it.
TEST_F(WorkbenchTest, LaysItselfOutAgainAtAnotherTextSize) {
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    // Goes up to 150% and 200% and then back to 100%, so shrinking is tried as well as growing.
    for (const int dpi : {144, 192, 96}) {
        SCOPED_TRACE(dpi);
        // Windows passes a suggested window rectangle with WM_DPICHANGED, so the test supplies
        // one. At 144 it is 1350 by 1140.
        RECT proposed{0, 0, ::MulDiv(900, dpi, 96), ::MulDiv(760, dpi, 96)};
        ::SendMessageA(bench->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                       reinterpret_cast<LPARAM>(&proposed));
        const RECT button = PlaceOf(bench->SaveImageButton);
        // MulDiv rounds to the nearest whole number, so a height of 23 becomes 35 at 144 (from
        // 34.5) and 46 at 192.
        EXPECT_EQ(button.bottom - button.top, ::MulDiv(23, dpi, 96));
        LOGFONTA font{};
        ::GetObjectA(reinterpret_cast<HFONT>(::SendMessageA(bench->TableBox, WM_GETFONT, 0, 0)),
                     sizeof font, &font);
        // A negative lfHeight asks for a character height and not a cell height, hence the minus
        // sign.
        EXPECT_EQ(font.lfHeight, -::MulDiv(ui::WindowFontPixelHeight, dpi, 96));
    }
}

TEST_F(WorkbenchTest, TabGoesInScreenOrderAndEscapeCloses) {
    ASSERT_TRUE(Load());
    TWorkbench* bench = OpenByDoubleClick();
    ASSERT_NE(bench, nullptr);
    Check(bench->TableBox, true);
    ::SetFocus(bench->DarkEdit->Handle);
    // The build layout, for its shades; then every choice but the hue shift applies.
    Choose(bench->LayoutBox, 3);
    const auto edit = [bench](ui::WorkbenchList list) {
        return bench->ListEdits[static_cast<std::size_t>(list)];
    };
    // Starts with the control after DarkEdit, which has the focus, and ends with DarkEdit itself,
    // so the wrap from the last control to the first is checked too. The hue shift box is absent
    // because Tab passes over disabled controls.
    const std::vector<HWND> expected{bench->LightEdit->Handle,
                                     bench->ModelBox,
                                     bench->FadeButton,
                                     bench->NoFadeButton,
                                     bench->TableBox,
                                     bench->MatcherBox,
                                     bench->LayoutBox,
                                     edit(ui::WorkbenchList::Excluded),
                                     edit(ui::WorkbenchList::Fullbright),
                                     edit(ui::WorkbenchList::Ramps),
                                     edit(ui::WorkbenchList::Shades),
                                     edit(ui::WorkbenchList::Blend),
                                     bench->BlendModeBox,
                                     bench->BlendSpaceBox,
                                     bench->FormatBox,
                                     bench->SaveImageButton,
                                     bench->SaveTableButton,
                                     bench->SaveReportButton,
                                     bench->CopyButton,
                                     bench->DarkEdit->Handle};
    for (const HWND next : expected) {
        // The key goes to whatever has the focus at that moment, as it would from a keyboard, so
        // one wrong stop also shifts the stops after it.
        PressKey(::GetFocus(), VK_TAB);
        EXPECT_EQ(::GetFocus(), next) << TextOf(next);
    }
    PressKey(::GetFocus(), VK_ESCAPE);
    EXPECT_FALSE(::IsWindowVisible(bench->Handle));
}

} // namespace
