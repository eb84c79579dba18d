// One connection to the X server for the desktop services.
#include "XConnection.h"

#include <cstdlib>

namespace tarbelo::x11 {

std::unique_ptr<XConnection> XConnection::Open(const char* display) {
    int screenNumber = 0;
    xcb_connection_t* conn = xcb_connect(display, &screenNumber);
    // xcb_connect returns an object even on failure, and it must still be disconnected.
    if (xcb_connection_has_error(conn)) {
        xcb_disconnect(conn);
        return nullptr;
    }
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(conn));
    // The number comes from the display name: ":0.1" gives 1 and moves one screen on. A number
    // past the last screen leaves it.rem at 0.
    for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
    if (!it.rem) {
        xcb_disconnect(conn);
        return nullptr;
    }
    return std::unique_ptr<XConnection>(new XConnection(conn, it.data->root));
}

XConnection::~XConnection() { xcb_disconnect(conn_); }

int XConnection::FileDescriptor() const { return xcb_get_file_descriptor(conn_); }

bool XConnection::Healthy() const { return xcb_connection_has_error(conn_) == 0; }

xcb_atom_t XConnection::Atom(const std::string& name) {
    if (auto it = atoms_.find(name); it != atoms_.end()) return it->second;
    auto reply = TakeReply(xcb_intern_atom_reply(
        conn_, xcb_intern_atom(conn_, 0, static_cast<std::uint16_t>(name.size()), name.c_str()), nullptr));
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    // Only a real atom is cached, so a failed request is tried again next time.
    if (atom != XCB_ATOM_NONE) atoms_[name] = atom;
    return atom;
}

// The server handles a connection's requests in order, so the reply to this cheap question proves
// that all earlier ones are done.
void XConnection::Sync() { std::free(xcb_get_input_focus_reply(conn_, xcb_get_input_focus(conn_), nullptr)); }

}  // namespace tarbelo::x11
