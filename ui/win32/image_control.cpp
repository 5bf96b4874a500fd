#include "ui/win32/image_control.h"

#include "image_scaling.h"

#include <cstdint>
#include <vector>

namespace {

constexpr const char* ImageClassName = "KestrovaImage";

void RegisterImageClass(WNDPROC procedure) {
    WNDCLASSA windowClass{};
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), ImageClassName, &windowClass))
        return;
    // The whole image follows the control's size: any change of size repaints all of it.
    windowClass.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Before the first load the control shows the window's background.
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = ImageClassName;
    ::RegisterClassA(&windowClass);
}

} // namespace

BITMAPINFO ImageBitmapInfo(int width, int height) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    // A negative height: the first row is the top one.
    info.bmiHeader.biHeight = -height;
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
    case WM_LBUTTONDBLCLK:
        // Told to the window as a static control tells it.
        ::SendMessageA(::GetParent(window), WM_COMMAND,
                       MAKEWPARAM(::GetDlgCtrlID(window), STN_DBLCLK),
                       reinterpret_cast<LPARAM>(window));
        return 0;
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
    PAINTSTRUCT paint;
    const HDC dc = ::BeginPaint(Handle, &paint);
    RECT client;
    ::GetClientRect(Handle, &client);
    // The image fills the box, which above 100 % text size is larger than the image.
    const int width = client.right;
    const int height = client.bottom;
    if (width > 0 && height > 0) {
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x)
            columns[static_cast<std::size_t>(x)] =
                kestrova::ui::ImagePixelAt(x, width, ShadingImage::Width);
        // Top-down rows of blue, green, red and an unused byte: the ColorValue with red and blue
        // swapped.
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
        auto at = pixels.begin();
        for (int y = 0; y < height; ++y) {
            const int row = kestrova::ui::ImagePixelAt(y, height, ShadingImage::Height);
            for (const int column : columns) {
                *at++ = BitmapPixel(Bitmap()->Pixel(column, row));
            }
        }
        const BITMAPINFO info = ImageBitmapInfo(width, height);
        ::SetDIBitsToDevice(dc, 0, 0, static_cast<DWORD>(width), static_cast<DWORD>(height), 0, 0,
                            0, static_cast<UINT>(height), pixels.data(), &info, DIB_RGB_COLORS);
    }
    ::EndPaint(Handle, &paint);
}
