#include "ui/win32/image_control.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char* ImageClassName = "KestrovaImage";

void RegisterImageClass(WNDPROC procedure) {
    WNDCLASSA windowClass{};
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), ImageClassName, &windowClass))
        return;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Before the first load the control shows the window's background.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ImageClassName;
    ::RegisterClassA(&windowClass);
}

} // namespace

BITMAPINFO ImageBitmapInfo() {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = kestrova::ShadingImage::Width;
    // A negative height: the first row is the top one.
    info.bmiHeader.biHeight = -kestrova::ShadingImage::Height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return info;
}

TImage::TImage(HWND parent, int id, RECT bounds) {
    RegisterImageClass(&TImage::WindowProc);
    Handle = ::CreateWindowExA(0, ImageClassName, "", WS_CHILD | WS_VISIBLE, bounds.left,
                               bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top,
                               parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               ::GetModuleHandleA(nullptr), this);
}

void TImage::Changed() {
    ::InvalidateRect(Handle, nullptr, FALSE);
}

LRESULT CALLBACK TImage::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* image = reinterpret_cast<TImage*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    switch (message) {
    case WM_ERASEBKGND:
        // With a bitmap, painting covers every pixel; without one, the class's background.
        if (image && image->Bitmap())
            return 1;
        break;
    case WM_PAINT:
        if (image && image->Bitmap()) {
            image->Paint();
            return 0;
        }
        break;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void TImage::Paint() {
    using kestrova::ShadingImage;
    // Top-down rows of blue, green, red and an unused byte: the ColorValue with red and blue
    // swapped.
    std::vector<std::uint32_t> pixels(ShadingImage::PixelCount);
    for (int y = 0; y < ShadingImage::Height; ++y)
        for (int x = 0; x < ShadingImage::Width; ++x) {
            const kestrova::ColorValue color = Bitmap()->Pixel(x, y);
            pixels[static_cast<std::size_t>(y) * ShadingImage::Width + x] =
                kestrova::BlueOf(color) | std::uint32_t{kestrova::GreenOf(color)} << 8 |
                std::uint32_t{kestrova::RedOf(color)} << 16;
        }
    const BITMAPINFO info = ImageBitmapInfo();

    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(Handle, &paint);
    RECT client;
    ::GetClientRect(Handle, &client);
    // The area beyond the bitmap, where the control is larger than 256 x 64, stays white.
    const HBRUSH white = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    if (client.right > ShadingImage::Width) {
        RECT right{ShadingImage::Width, 0, client.right, client.bottom};
        ::FillRect(dc, &right, white);
    }
    if (client.bottom > ShadingImage::Height) {
        RECT below{0, ShadingImage::Height, ShadingImage::Width, client.bottom};
        ::FillRect(dc, &below, white);
    }
    ::SetDIBitsToDevice(dc, 0, 0, ShadingImage::Width, ShadingImage::Height, 0, 0, 0,
                        ShadingImage::Height, pixels.data(), &info, DIB_RGB_COLORS);
    ::EndPaint(Handle, &paint);
}
