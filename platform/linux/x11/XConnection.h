// One connection to the X server for the desktop services: the screen's root window, atoms by
// name, and a round trip to wait for the server. Not thread-safe; the services share one.
#pragma once

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

namespace tarbelo::x11 {

class XConnection {
public:
    // Opens the display named (DISPLAY when null); null when the server cannot be reached.
    static std::unique_ptr<XConnection> Open(const char* display = nullptr);
    ~XConnection();
    XConnection(const XConnection&) = delete;
    XConnection& operator=(const XConnection&) = delete;

    xcb_connection_t* Get() const { return conn_; }
    xcb_window_t Root() const { return root_; }
    int FileDescriptor() const;
    // False once the connection broke (the server went away).
    bool Healthy() const;
    // The atom of the name, asked of the server once.
    xcb_atom_t Atom(const std::string& name);
    // Sends what is queued and waits until the server has handled it.
    void Sync();

private:
    XConnection(xcb_connection_t* conn, xcb_window_t root) : conn_(conn), root_(root) {}
    xcb_connection_t* conn_;
    xcb_window_t root_;
    std::map<std::string, xcb_atom_t> atoms_;
};

// A reply of xcb, freed with free().
template <typename T>
using XReply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
XReply<T> TakeReply(T* reply) {
    return XReply<T>(reply, &std::free);
}

}  // namespace tarbelo::x11
