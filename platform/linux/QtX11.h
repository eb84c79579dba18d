// Qt's own connection to the X server, for the few requests that must go out on it, in order
// with Qt's: mapping and withdrawing a window Qt made, waiting until Qt's requests are done, and
// a window's pixels kept by the server.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "PlatformTypes.h"

class QImage;
class QRect;
class QSize;
struct xcb_connection_t;

namespace tarbelo {

// Qt's own requests to the X server, handled by it before another connection acts on them (a
// window Qt maps, then activated through the services' connection).
void SyncToolkit();
// Qt's own connection to the X server; null without one.
xcb_connection_t* ToolkitConnection();
// Maps or withdraws (ICCCM) a window Qt made, on Qt's connection, so that Qt's own requests
// before and after stay in order; false without an X server.
bool MapToolkitWindow(WindowRef window);
bool UnmapToolkitWindow(WindowRef window);

// The pixels of a window Qt made, held by the X server as the window's background pixmap, on
// Qt's connection: the server paints them itself the moment the window maps or is uncovered.
class ServerPixels {
public:
    // Null unless the window takes QImage::Format_RGB32 pixels as they are: depth 24 in 32-bit
    // pixels, red, green, blue in those masks, the server's byte order this machine's
    // (little-endian).
    static std::unique_ptr<ServerPixels> Open(xcb_connection_t* c, WindowRef window);
    ~ServerPixels();
    ServerPixels(const ServerPixels&) = delete;
    ServerPixels& operator=(const ServerPixels&) = delete;

    // A new background of that size, to be filled by Upload.
    void Resize(QSize size);
    // The part of image into the background; on the window too when it is mapped.
    void Upload(const QImage& image, const QRect& part, bool mapped);

private:
    ServerPixels(xcb_connection_t* c, std::uint32_t window);

    xcb_connection_t* c_;
    std::uint32_t window_;
    std::uint32_t gc_;
    std::uint32_t pixmap_ = 0;
    std::vector<std::uint8_t> rows_;
};

}  // namespace tarbelo
