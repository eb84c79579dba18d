// Qt's own connection to the X server, for the few requests that must go out on it, in order
// with Qt's: mapping and withdrawing a window Qt made, and waiting until Qt's requests are done.
#pragma once

#include "PlatformTypes.h"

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

}  // namespace tarbelo
