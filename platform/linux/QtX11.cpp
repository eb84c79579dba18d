/*
 * Sends window requests to the X server over Qt's connection and keeps a window's picture there as
 * a pixmap. Each call on a Qt window first asks ToolkitConnection, null when Qt does not run on
 * X11. For the pixels, Open checks the format, Resize makes the pixmap and Upload fills it; an
 * Upload before the first Resize does nothing. Resize does not flush: its requests stay buffered
 * until a later flush, such as Upload's.
 */
#include "QtX11.h"

#include <QGuiApplication>
#include <QImage>
#include <QRect>
#include <QSize>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace tarbelo {

namespace {

xcb_window_t WindowOf(WindowRef window) { return static_cast<xcb_window_t>(window); }

}  // namespace

xcb_connection_t* ToolkitConnection() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool MapToolkitWindow(WindowRef window) {
    xcb_connection_t* c = ToolkitConnection();
    if (!c) return false;
    xcb_map_window(c, WindowOf(window));
    xcb_flush(c);
    return true;
}

bool UnmapToolkitWindow(WindowRef window) {
    xcb_connection_t* c = ToolkitConnection();
    if (!c) return false;
    xcb_unmap_window(c, WindowOf(window));
    // A window the window manager iconified is unmapped already: the synthetic notice withdraws it.
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_unmap_notify_event_t notice{};
    notice.response_type = XCB_UNMAP_NOTIFY;
    notice.event = root;
    notice.window = WindowOf(window);
    // The server copies an event's full 32 bytes; this one is shorter.
    char event[32] = {};
    std::memcpy(event, &notice, sizeof notice);
    // ICCCM wants this event sent to the root with both substructure masks, which is how it
    // reaches the window manager.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT, event);
    xcb_flush(c);
    return true;
}

void SyncToolkit() {
    // The server handles a connection's requests in order, so this reply proves the earlier ones
    // done. The focus itself is not used; a failed reply is null, which free accepts.
    if (xcb_connection_t* c = ToolkitConnection()) std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
}

namespace {

// Upload copies four bytes a pixel, so depth 24 must be stored in 32 bits, not packed in 24. The
// visual is then sought by its id on every screen and depth; an id found nowhere counts as no fit.
bool PixelsFit(const xcb_setup_t* setup, xcb_visualid_t visual) {
    bool format = false;
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == 24) format = f.data->bits_per_pixel == 32 && f.data->scanline_pad == 32;
    if (!format) return false;
    for (auto screen = xcb_setup_roots_iterator(setup); screen.rem; xcb_screen_next(&screen)) {
        for (auto depth = xcb_screen_allowed_depths_iterator(screen.data); depth.rem; xcb_depth_next(&depth)) {
            for (auto v = xcb_depth_visuals_iterator(depth.data); v.rem; xcb_visualtype_next(&v)) {
                if (v.data->visual_id != visual) continue;
                return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
                       v.data->green_mask == 0x00FF00 && v.data->blue_mask == 0x0000FF;
            }
        }
    }
    return false;
}

}  // namespace

std::unique_ptr<ServerPixels> ServerPixels::Open(xcb_connection_t* c, WindowRef window) {
    const xcb_setup_t* setup = xcb_get_setup(c);
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return nullptr;
    xcb_get_window_attributes_reply_t* attributes =
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, WindowOf(window)), nullptr);
    xcb_get_geometry_reply_t* geometry = xcb_get_geometry_reply(c, xcb_get_geometry(c, WindowOf(window)), nullptr);
    // A reply is null when its request failed, as for a window already gone, so both are tested
    // before they are read.
    const bool fits = attributes && geometry && geometry->depth == 24 && PixelsFit(setup, attributes->visual);
    std::free(attributes);
    std::free(geometry);
    if (!fits) return nullptr;
    return std::unique_ptr<ServerPixels>(new ServerPixels(c, WindowOf(window)));
}

// The context is made for the window but draws into the pixmap, so both need the same depth: the
// 24 that Open requires and Resize uses.
ServerPixels::ServerPixels(xcb_connection_t* c, std::uint32_t window) : c_(c), window_(window), gc_(xcb_generate_id(c)) {
    xcb_create_gc(c_, gc_, window_, 0, nullptr);
}

ServerPixels::~ServerPixels() {
    // Gone with the connection when Qt has closed it first.
    if (ToolkitConnection() != c_) return;
    if (pixmap_) xcb_free_pixmap(c_, pixmap_);
    xcb_free_gc(c_, gc_);
    xcb_flush(c_);
}

void ServerPixels::Resize(QSize size) {
    const xcb_pixmap_t old = pixmap_;
    pixmap_ = xcb_generate_id(c_);
    xcb_create_pixmap(c_, 24, pixmap_, window_, static_cast<std::uint16_t>(std::max(size.width(), 1)),
                      static_cast<std::uint16_t>(std::max(size.height(), 1)));
    // The window gets the new pixmap before the old one is freed. Its contents are undefined until
    // Upload fills them.
    xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXMAP, &pixmap_);
    if (old) xcb_free_pixmap(c_, old);
}

void ServerPixels::Upload(const QImage& image, const QRect& part, bool mapped) {
    const QRect r = part.intersected(image.rect());
    if (r.isEmpty() || !pixmap_) return;
    // In requests within the server's limit, some rows at a time.
    const std::size_t rowBytes = static_cast<std::size_t>(r.width()) * 4;
    // xcb gives the limit in units of four bytes; 64 bytes are left for the request's header. A
    // limit of 65535 units leaves 262076 bytes: a row of 800 pixels takes 3200, so 81 rows go in
    // one request, and 600 rows take seven such requests and one of 33.
    const std::size_t limit = static_cast<std::size_t>(xcb_get_maximum_request_length(c_)) * 4 - 64;
    const int rowsPerRequest = static_cast<int>(std::max<std::size_t>(1, limit / rowBytes));
    for (int top = r.top(); top <= r.bottom(); top += rowsPerRequest) {
        const int rows = std::min(rowsPerRequest, r.bottom() + 1 - top);
        rows_.resize(rowBytes * static_cast<std::size_t>(rows));
        for (int y = 0; y < rows; ++y)
            std::copy_n(image.constScanLine(top + y) + r.left() * 4, rowBytes, rows_.data() + y * rowBytes);
        xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap_, gc_, static_cast<std::uint16_t>(r.width()),
                      static_cast<std::uint16_t>(rows), static_cast<std::int16_t>(r.left()),
                      static_cast<std::int16_t>(top), 0, 24, static_cast<std::uint32_t>(rows_.size()), rows_.data());
    }
    // Clearing makes the server repaint the area from the pixmap just filled; an unmapped window
    // gets it on mapping.
    if (mapped)
        xcb_clear_area(c_, 0, window_, static_cast<std::int16_t>(r.left()), static_cast<std::int16_t>(r.top()),
                       static_cast<std::uint16_t>(r.width()), static_cast<std::uint16_t>(r.height()));
    xcb_flush(c_);
}

}  // namespace tarbelo
