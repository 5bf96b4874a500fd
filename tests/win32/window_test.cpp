// The native window driven in-process as a person would: clicks, keys and text as messages, the
// real file dialogs and message boxes answered through their own controls, and what the screen
// shows.

#include "Unit1.h"
#include "application.h"
#include "bitmap_file.h"
#include "temp_folder.h"
#include "text_round_trip.h"
#include "window_driver.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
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
    const auto flag = [](HWND control) { return ::IsWindowEnabled(control) ? "on" : "off"; };
    return std::string("open ") + flag(Form2->Button1) + ", generate " + flag(Form2->Button2) +
           ", save " + flag(Form2->Button3) + ", dark " + flag(Form2->SpinEdit1->Handle) +
           ", light " + flag(Form2->SpinEdit2->Handle);
}

const std::string AfterStartUp = "open on, generate off, save off, dark on, light on";
const std::string WhileLoading = "open off, generate off, save off, dark on, light on";
const std::string AfterLoad = "open on, generate on, save off, dark on, light on";
const std::string AfterFailedLoad = AfterStartUp;
const std::string WhileGenerating = "open off, generate off, save off, dark off, light off";
const std::string AfterGeneration = "open on, generate on, save on, dark on, light on";

int ProgressPosition() {
    return static_cast<int>(::SendMessageA(Form2->ProgressBar1->Handle, PBM_GETPOS, 0, 0));
}

[[maybe_unused]] std::vector<std::uint8_t> BitmapOf(const ShadingImage& image) {
    const kestrova::BitmapBytes bytes = EncodeBitmap(image);
    return {bytes.begin(), bytes.end()};
}

ColorValue ButtonFace() {
    const COLORREF face = ::GetSysColor(COLOR_BTNFACE);
    return MakeColor(GetRValue(face), GetGValue(face), GetBValue(face));
}

class WindowTest : public testing::Test {
  protected:
    void SetUp() override {
        Palette.fill(0);
        ASSERT_TRUE(OpenMainWindow()) << "the window was not shown and made active";
    }

    void TearDown() override {
        EXPECT_TRUE(CloseMainWindow()) << "a dialog was left without its answer";
    }

    std::string PathOf(const std::string& name) const { return folder_ / name; }

    // Open Palette with a name typed into the dialog.
    std::shared_ptr<FileDialogSeen> Open(const std::string& name) {
        auto seen = AnswerFileDialog(name);
        Click(Form2->Button1);
        return seen;
    }

    // Writes the palette as pal0-<name>.dat and opens it.
    bool Load(const kestrova::Palette& palette, const std::string& name = "test") {
        const std::string path = PathOf("pal0-" + name + ".dat");
        WritePalette(path, palette);
        return Open(path)->shown && ::IsWindowEnabled(Form2->Button2);
    }

    void Generate() { Click(Form2->Button2); }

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

    static Picture ScreenImage() { return ScreenPixels(Form2->Image1->Handle); }

    // The screen shows the picture, once the window has painted.
    static std::string ScreenShows(const Picture& expected) {
        WaitUntil([&] { return FirstDifference(ScreenImage(), expected).empty(); });
        return FirstDifference(ScreenImage(), expected);
    }

    std::vector<std::string> BitmapsInFolder() const {
        std::vector<std::string> names;
        for (const std::string& name : folder_.Entries())
            if (name.find(".bmp") != std::string::npos)
                names.push_back(name);
        return names;
    }

    TempFolder folder_;
};

// --- Start-up and the window as designed -----------------------------------------------------

TEST_F(WindowTest, StartUpShowsOnlyOpenPaletteAndTheBoxesUsable) {
    EXPECT_EQ(EnabledNow(), AfterStartUp);
    EXPECT_EQ(TextOf(Form2->SpinEdit1->Handle), "3");
    EXPECT_EQ(TextOf(Form2->SpinEdit2->Handle), "3");
    EXPECT_EQ(ProgressPosition(), 0);
    EXPECT_FALSE(Form2->Image1->Bitmap().has_value());
    // No picture yet: the image area shows the window's background.
    EXPECT_EQ(ScreenShows(Filled(ButtonFace())), "");
    EXPECT_EQ(::GetFocus(), Form2->Button1);
}

TEST_F(WindowTest, OpenDialogOffersPalettesFirst) {
    auto seen = AnswerFileDialog(std::nullopt);
    Click(Form2->Button1);
    ASSERT_TRUE(seen->shown);
    EXPECT_EQ(seen->title, "Open Kestrova Palette");
    EXPECT_EQ(seen->filters,
              (std::vector<std::string>{"Kestrova Palette (pal0-*.dat)", "All Files (*.*)"}));
    EXPECT_EQ(seen->selectedFilter, 0);
    EXPECT_EQ(seen->owner, Form2->Handle);
    EXPECT_EQ(EnabledNow(), AfterStartUp);
}

TEST_F(WindowTest, LoadingEnablesGenerateAndTurnsTheImageWhite) {
    ASSERT_TRUE(Load(TestPalette()));
    EXPECT_EQ(EnabledNow(), AfterLoad);
    EXPECT_EQ(Palette, TestPalette());
    ASSERT_TRUE(Form2->Image1->Bitmap().has_value());
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), Filled(White));
    EXPECT_EQ(ScreenShows(Filled(White)), "");
    EXPECT_EQ(ProgressPosition(), 0);
}

TEST_F(WindowTest, GenerationDrawsTheEngineImageOnScreen) {
    const kestrova::Palette palette = TestPalette();
    ASSERT_TRUE(Load(palette));
    Generate();
    const ShadingImage expected = EngineImage(palette, 3, 3);
    EXPECT_EQ(PictureOf(*Form2->Image1->Bitmap()), PictureOf(expected));
    EXPECT_EQ(ScreenShows(PictureOf(expected)), "");
    EXPECT_EQ(EnabledNow(), AfterGeneration);
}

TEST_F(WindowTest, FailingSaveShowsTheDefaultErrorDisplay) {
    ASSERT_TRUE(Load(TestPalette()));
    Generate();
    const std::string name = PathOf("no-such-folder\\shades");
    std::string whileShown;
    auto box = AnswerMessageBox([&] { whileShown = EnabledNow(); });
    ASSERT_TRUE(SaveAs(name)->shown);
    ASSERT_TRUE(box->shown);
    EXPECT_EQ(box->title, Application->Title());
    EXPECT_EQ(box->text, "Cannot create file \"" + name + ".bmp\". x.");
    EXPECT_TRUE(box->errorIcon);
    EXPECT_EQ(box->buttons, std::vector<std::string>{"OK"});
    EXPECT_EQ(box->owner, Form2->Handle);
    EXPECT_EQ(whileShown, AfterGeneration);
}

} // namespace
