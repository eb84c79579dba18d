// tarbelo-bench-typed: the benchmark's clock for a delivery. It presses the hot key through
// XTEST, waits for a window of the pop-up's process to be active with the focus, types the keys
// into it, and times Enter to the result arriving in the target application, read from the
// accessibility bus (text-changed:insert events of the target's process).
//
//   tarbelo-bench-typed POPUP_PID TARGET_PID KEYS RESULT    prints "typed MS"
// Exit code 0 when it measured, 1 when it could not.
#include <X11/keysym.h>
#include <atspi/atspi.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "AtspiCaret.h"
#include "X11Desktop.h"
#include "XTestTyper.h"

using namespace tarbelo::x11;
using namespace std::chrono_literals;

namespace {

struct Inserted {
    guint pid = 0;
    std::string text;
};

void OnInsert(AtspiEvent* event, void* data) {
    auto* inserted = static_cast<Inserted*>(data);
    if (event->source && atspi_accessible_get_process_id(event->source, nullptr) == inserted->pid &&
        G_VALUE_HOLDS_STRING(&event->any_data)) {
        inserted->text += g_value_get_string(&event->any_data);
    }
    g_boxed_free(ATSPI_TYPE_EVENT, event);
}

void Keys(XConnection& conn, std::initializer_list<xcb_keysym_t> keysyms) {
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(conn.Get());
    std::vector<xcb_keycode_t> codes;
    for (xcb_keysym_t k : keysyms) {
        xcb_keycode_t* c = xcb_key_symbols_get_keycode(symbols, k);
        codes.push_back(c ? c[0] : 0);
        std::free(c);
    }
    xcb_key_symbols_free(symbols);
    for (xcb_keycode_t c : codes) xcb_test_fake_input(conn.Get(), XCB_KEY_PRESS, c, 0, XCB_NONE, 0, 0, 0);
    for (auto it = codes.rbegin(); it != codes.rend(); ++it) {
        xcb_test_fake_input(conn.Get(), XCB_KEY_RELEASE, *it, 0, XCB_NONE, 0, 0, 0);
    }
    conn.Sync();
}

template <typename Check>
bool Within(std::chrono::milliseconds timeout, Check check) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!check()) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(100us);
    }
    return true;
}

int Fail(const char* why) {
    std::fprintf(stderr, "tarbelo-bench-typed: %s\n", why);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return Fail("usage: tarbelo-bench-typed POPUP_PID TARGET_PID KEYS RESULT");
    const auto popupPid = static_cast<std::uint32_t>(std::strtoul(argv[1], nullptr, 10));
    Inserted inserted{static_cast<guint>(std::strtoul(argv[2], nullptr, 10)), {}};
    const std::string keys = argv[3], result = argv[4];
    auto conn = XConnection::Open();
    if (!conn || atspi_init() == 2) return Fail("no X display or no accessibility bus");
    AtspiEventListener* listener = atspi_event_listener_new(&OnInsert, &inserted, nullptr);
    if (!atspi_event_listener_register(listener, "object:text-changed:insert", nullptr)) {
        return Fail("cannot listen on the accessibility bus");
    }
    X11Desktop desktop(*conn);
    XTestTyper typer(*conn);

    Keys(*conn, {XK_Control_L, XK_Shift_L, XK_space});
    const bool shown = Within(3s, [&] {
        const xcb_window_t active = desktop.ActiveWindow();
        return active && desktop.ProcessOf(active) == popupPid && desktop.HasInputFocus(active);
    });
    if (!shown) return Fail("the hot key did not show the pop-up with the focus");
    if (!typer.Type(keys)) return Fail("could not type the keys");
    // The keys reach the pop-up before Enter does; what it shows is not waited for.
    AtspiCaret::PumpEvents();
    inserted.text.clear();
    const auto t0 = std::chrono::steady_clock::now();
    Keys(*conn, {XK_Return});
    const bool typed = Within(5s, [&] {
        AtspiCaret::PumpEvents();
        return inserted.text.find(result) != std::string::npos;
    });
    if (!typed) return Fail("the result did not arrive in the target");
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - t0;
    std::printf("typed %.3f\n", took.count());
    atspi_event_listener_deregister(listener, "object:text-changed:insert", nullptr);
    g_object_unref(listener);
    return 0;
}
