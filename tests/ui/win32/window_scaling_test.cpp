// The image above 100 % text size: moved to a screen of another text size, the window shows the
// image filling its box, each pixel of the screen the image pixel nearest to it, as read back from
// the screen.

#include "image_scaling.h"
#include "shading_samples.h"
#include "temp_folder.h"
#include "ui/win32/Unit1.h"
#include "ui/win32/image_control.h"
#include "window_design.h"
#include "window_driver.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using kestrova::ColorValue;
using kestrova::ShadingImage;
using kestrova::testing_support::EngineImage;
using kestrova::testing_support::PaletteFileBytes;
using kestrova::testing_support::TempFolder;
using kestrova::testing_support::TestPalette;
using kestrova::testing_support::WriteBytes;
using namespace kestrova::win32_testing;

// Pixels lie row by row from the top, so pixel (x, y) is at y * width + x. ScreenOf and Filling
// both fill them in this order, which lets FirstDifference compare by index alone.
struct Screen {
    int width = 0;
    int height = 0;
    std::vector<ColorValue> pixels;
};

// What the screen shows of the control's top-left width x height pixels now.
Screen ScreenOf(HWND control, int width, int height) {
    const BITMAPINFO info = ImageBitmapInfo(width, height);
    void* bits = nullptr;
    const HDC window = ::GetDC(control);
    const HDC memory = ::CreateCompatibleDC(window);
    const HBITMAP bitmap = ::CreateDIBSection(memory, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    // The memory DC draws into the bitmap selected in it. The former one is kept and put back at
    // the end, because a bitmap still selected in a DC cannot be deleted.
    const HGDIOBJ old = ::SelectObject(memory, bitmap);
    ::BitBlt(memory, 0, 0, width, height, window, 0, 0, SRCCOPY);
    ::GdiFlush();
    Screen screen{width, height, {}};
    // GDI may queue the BitBlt, so the bits are read only after GdiFlush.
    const auto* pixels = static_cast<const std::uint32_t*>(bits);
    // Each value is 0x00RRGGBB and the casts keep the low byte: 0x00C86432 gives 200, 100, 50.
    for (int i = 0; i < width * height; ++i)
        screen.pixels.push_back(kestrova::MakeColor(static_cast<std::uint8_t>(pixels[i] >> 16),
                                                    static_cast<std::uint8_t>(pixels[i] >> 8),
                                                    static_cast<std::uint8_t>(pixels[i])));
    ::SelectObject(memory, old);
    ::DeleteObject(bitmap);
    ::DeleteDC(memory);
    ::ReleaseDC(control, window);
    return screen;
}

// The image as a box of width x height shows it: filled, nearest neighbour.
Screen Filling(const ShadingImage& image, int width, int height) {
    using kestrova::ui::ImagePixelAt;
    Screen screen{width, height, {}};
    // Rows outside, columns inside, to match the order in which ScreenOf reads the screen.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            screen.pixels.push_back(image.Pixel(ImagePixelAt(x, width, ShadingImage::Width),
                                                ImagePixelAt(y, height, ShadingImage::Height)));
    return screen;
}

// Returns an empty text when the two are equal. The actual screen must hold at least as many
// pixels as the expected one; the test makes both with the same width and height. The index is
// turned back into a place: with a width of 384, index 400 is pixel (16, 1).
std::string FirstDifference(const Screen& actual, const Screen& expected) {
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        if (actual.pixels[i] != expected.pixels[i]) {
            char text[96];
            std::snprintf(
                text, sizeof text, "pixel (%d, %d) is %06X, expected %06X",
                static_cast<int>(i) % expected.width, static_cast<int>(i) / expected.width,
                static_cast<unsigned>(actual.pixels[i]), static_cast<unsigned>(expected.pixels[i]));
            return text;
        }
    return {};
}

struct TextSizeCase {
    const char* name;
    // Dots per inch, where 96 is 100 %, so 144 stands for 150 %.
    int dpi;
};

class ImageAtTextSize : public testing::TestWithParam<TextSizeCase> {
  protected:
    void SetUp() override { ASSERT_TRUE(OpenMainWindow()); }
    void TearDown() override { EXPECT_TRUE(CloseMainWindow()); }
    TempFolder folder_;
};

TEST_P(ImageAtTextSize, FillsItsBoxPixelForPixel) {
    const int dpi = GetParam().dpi;
    const std::string palette = folder_ / "pal0-test.dat";
    WriteBytes(palette, PaletteFileBytes(TestPalette()));
    auto opened = AnswerFileDialog(palette);
    Click(Form2->Button1);
    ASSERT_TRUE(opened->shown);
    Click(Form2->Button2);
    // Both boxes still hold their start value 3, so the expected image uses 3 and 3.
    const ShadingImage image = EngineImage(TestPalette(), 3, 3);

    // The message carries the new dots per inch in both halves of wParam and the proposed window
    // frame in lParam. At 144 the frame is 600 x 255.
    RECT proposed{200, 150, 200 + ::MulDiv(400, dpi, 96), 150 + ::MulDiv(170, dpi, 96)};
    ::SendMessageA(Form2->Handle, WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                   reinterpret_cast<LPARAM>(&proposed));
    const int width = ::MulDiv(kestrova::ui::Image1Design.width, dpi, 96);
    const int height = ::MulDiv(kestrova::ui::Image1Design.height, dpi, 96);
    const Screen expected = Filling(image, width, height);
    const auto shown = [&] { return ScreenOf(Form2->Image1->Handle, width, height); };
    // Painting comes through messages, which WaitUntil handles. Its result is dropped because the
    // check after it compares again and names the first wrong pixel.
    WaitUntil([&] { return FirstDifference(shown(), expected).empty(); });
    EXPECT_EQ(FirstDifference(shown(), expected), "");

    // Generated again at this size, the image is painted as it is drawn, filling the box too.
    Click(Form2->Button2);
    WaitUntil([&] { return FirstDifference(shown(), expected).empty(); });
    EXPECT_EQ(FirstDifference(shown(), expected), "");
}

// A box 256 pixels wide becomes 384 at 150 %, so image pixels take one or two screen pixels; at
// 200 % each takes exactly two.
INSTANTIATE_TEST_SUITE_P(TextSizes, ImageAtTextSize,
                         testing::Values(TextSizeCase{"percent_150_in_one_and_two_pixels", 144},
                                         TextSizeCase{"percent_200_in_whole_pixels", 192},
                                         TextSizeCase{"percent_125_in_one_and_two_pixels", 120},
                                         TextSizeCase{"percent_100_unscaled", 96}),
                         [](const testing::TestParamInfo<TextSizeCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
