/*
 * Draws a picture of cells in a child window and reports the cell under the pointer. The
 * constructor hands this to CreateWindowExA, WM_NCCREATE stores it with the window, and WindowProc
 * then routes painting and mouse messages to the object. Paint and MouseAt both take the picture's
 * rectangle from Place, so the cell reported belongs to the area drawn.
 */
#include "ui/win32/cell_view.h"

#include "ui/win32/image_control.h"

#include <windowsx.h>

namespace {

constexpr const char* CellViewClassName = "KestrovaCellView";

void RegisterCellViewClass(WNDPROC procedure) {
    WNDCLASSA windowClass{};
    // The class is registered by the first view; later ones find it and leave it as it is.
    if (::GetClassInfoA(::GetModuleHandleA(nullptr), CellViewClassName, &windowClass))
        return;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = ::GetModuleHandleA(nullptr);
    windowClass.hCursor = ::LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = CellViewClassName;
    ::RegisterClassA(&windowClass);
}

} // namespace

TCellView::TCellView(HWND parent, int id, bool stretched) : stretched_(stretched) {
    RegisterCellViewClass(&TCellView::WindowProc);
    // Made with no size, so nothing shows until the control is given its place.
    Handle = ::CreateWindowExA(0, CellViewClassName, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                               ::GetModuleHandleA(nullptr), this);
}

// The window itself is not destroyed here. With the pointer cleared, messages that still reach it
// get the default handling instead of a dead object.
TCellView::~TCellView() {
    ::SetWindowLongPtrA(Handle, GWLP_USERDATA, 0);
}

void TCellView::SetPicture(CellPicture picture) {
    // The pixels must hold width times height entries, as Paint indexes them unchecked. The
    // background is erased too, because the new picture may cover a smaller area than the old one.
    picture_ = std::move(picture);
    ::InvalidateRect(Handle, nullptr, TRUE);
}

kestrova::ui::PictureArea TCellView::Place() const {
    RECT client{};
    ::GetClientRect(Handle, &client);
    if (picture_.Empty())
        return {};
    if (stretched_)
        return {0, 0, client.right, client.bottom};
    return kestrova::ui::PictureAreaIn(client.right, client.bottom, picture_.width,
                                       picture_.height);
}

LRESULT CALLBACK TCellView::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTA*>(lParam);
        ::SetWindowLongPtrA(window, GWLP_USERDATA,
                            reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    // Null before WM_NCCREATE has stored the object and after the destructor has cleared it.
    auto* view = reinterpret_cast<TCellView*>(::GetWindowLongPtrA(window, GWLP_USERDATA));
    if (!view)
        return ::DefWindowProcA(window, message, wParam, lParam);
    switch (message) {
    case WM_PAINT:
        view->Paint();
        return 0;
    case WM_MOUSEMOVE:
        view->MouseAt(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return 0;
    case WM_MOUSELEAVE:
        // Windows sends one leave notice for each request, so the next move has to ask again.
        view->tracking_ = false;
        if (view->Left)
            view->Left();
        return 0;
    default:
        break;
    }
    return ::DefWindowProcA(window, message, wParam, lParam);
}

void TCellView::MouseAt(int x, int y) {
    if (!tracking_) {
        // Told when the pointer leaves the control.
        TRACKMOUSEEVENT track{sizeof(track), TME_LEAVE, Handle, 0};
        // A failed request leaves this false, and the next move tries again.
        tracking_ = ::TrackMouseEvent(&track) != FALSE;
    }
    const std::optional<kestrova::ui::PicturePixel> pixel =
        kestrova::ui::PicturePixelUnder(Place(), picture_.width, picture_.height, x, y);
    // Left is called for each move over the margin around the picture, not just the first, so its
    // handler must bear repeated calls.
    if (pixel && Hovered)
        Hovered(pixel->x, pixel->y);
    else if (!pixel && Left)
        Left();
}

void TCellView::Paint() {
    PAINTSTRUCT paint;
    // Called even when there is nothing to draw: it validates the window, which would otherwise be
    // sent WM_PAINT again and again.
    const HDC dc = ::BeginPaint(Handle, &paint);
    const kestrova::ui::PictureArea place = Place();
    if (place.width > 0 && place.height > 0) {
        // Each pixel drawn is the picture's pixel under its centre: never a blend.
        std::vector<int> columns(static_cast<std::size_t>(place.width));
        // The columns are the same for each row, so they are looked up once per paint.
        for (int x = 0; x < place.width; ++x)
            columns[static_cast<std::size_t>(x)] =
                kestrova::ui::ImagePixelAt(x, place.width, picture_.width);
        std::vector<std::uint32_t> pixels(static_cast<std::size_t>(place.width) * place.height);
        auto at = pixels.begin();
        for (int y = 0; y < place.height; ++y) {
            const auto row = static_cast<std::size_t>(
                kestrova::ui::ImagePixelAt(y, place.height, picture_.height));
            // Rows lie end to end without padding: in a picture 10 cells wide, row 3 starts at
            // index 30.
            const std::uint32_t* line = picture_.pixels.data() + row * picture_.width;
            for (const int column : columns)
                *at++ = line[column];
        }
        // The buffer already has the size of the drawn area, so it is copied one to one and
        // Windows does no scaling.
        const BITMAPINFO info = ImageBitmapInfo(place.width, place.height);
        ::SetDIBitsToDevice(dc, place.left, place.top, static_cast<DWORD>(place.width),
                            static_cast<DWORD>(place.height), 0, 0, 0,
                            static_cast<UINT>(place.height), pixels.data(), &info, DIB_RGB_COLORS);
    }
    ::EndPaint(Handle, &paint);
}
