// What the X11 service tests share.
#include "X11TestSession.h"

#include <X11/keysym.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb_keysyms.h>
#include <xcb/xtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <stdexcept>
#include <thread>

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

namespace tarbelo::x11::test {

// Checks at once and then about every 5 ms, so even a zero timeout gets an answer.
bool WaitUntil(const std::function<bool()>& check, std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!check()) {
        // One last check after the deadline, so a condition that came true while this thread was
        // held up still counts.
        if (std::chrono::steady_clock::now() >= deadline) return check();
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

XConnection& FakeKeyboard::Connection() {
    // Opened at first use, so a FakeKeyboard can be a member of a fixture, as in WindowKeysTest,
    // without needing a server when it is constructed.
    if (!conn_) conn_ = XConnection::Open();
    // Thrown because the function returns a reference and so has no way to report failure; gtest's
    // fatal assertions work only in functions returning void.
    if (!conn_) throw std::runtime_error("no X connection for the fake keyboard");
    return *conn_;
}

xcb_keycode_t FakeKeyboard::KeycodeOf(std::uint32_t keysym) {
    // The symbols are fetched anew on each call, so the answer follows a map that a test has just
    // changed, as when F9 is moved to another keycode.
    xcb_key_symbols_t* symbols = xcb_key_symbols_alloc(Connection().Get());
    xcb_keycode_t* codes = xcb_key_symbols_get_keycode(symbols, keysym);
    // The list is null when no key carries the keysym, and the result is then 0, which is no valid
    // keycode. Of several keycodes the first is taken.
    const xcb_keycode_t code = codes ? codes[0] : 0;
    std::free(codes);
    xcb_key_symbols_free(symbols);
    return code;
}

void FakeKeyboard::Fake(std::uint8_t type, std::uint32_t keysym) {
    const xcb_keycode_t code = KeycodeOf(keysym);
    // This leaves only Fake, so a Tap goes on with its other keys, but the test is marked as
    // failed.
    ASSERT_NE(code, 0) << "no keycode for keysym 0x" << std::hex << keysym;
    // XCB_CURRENT_TIME asks for no delay; the root and the coordinates have no meaning for a key
    // event.
    xcb_test_fake_input(Connection().Get(), type, code, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0);
    Connection().Sync();
}

void FakeKeyboard::Press(std::uint32_t keysym) { Fake(XCB_KEY_PRESS, keysym); }
void FakeKeyboard::Release(std::uint32_t keysym) { Fake(XCB_KEY_RELEASE, keysym); }

void FakeKeyboard::Tap(std::uint32_t keysym, std::initializer_list<std::uint32_t> modifiers) {
    for (std::uint32_t m : modifiers) Press(m);
    Press(keysym);
    Release(keysym);
    for (auto it = std::rbegin(modifiers); it != std::rend(modifiers); ++it) Release(*it);
}

// The mask holds modifiers and locks in its low eight bits and pointer buttons above them. It is 0
// when the query fails.
std::uint16_t FakeKeyboard::State() {
    xcb_connection_t* c = Connection().Get();
    auto reply = TakeReply(xcb_query_pointer_reply(c, xcb_query_pointer(c, Connection().Root()), nullptr));
    return reply ? reply->mask : 0;
}

namespace {

std::vector<xcb_window_t> ClientList(XConnection& conn) {
    auto reply = TakeReply(xcb_get_property_reply(
        conn.Get(),
        xcb_get_property(conn.Get(), 0, conn.Root(), conn.Atom("_NET_CLIENT_LIST"), XCB_ATOM_WINDOW, 0, 1024),
        nullptr));
    // A property that isn't set comes back with format 0, so without a window manager that keeps
    // the list the result is empty.
    if (!reply || reply->format != 32) return {};
    auto* w = static_cast<xcb_window_t*>(xcb_get_property_value(reply.get()));
    // The length is in bytes and a window id takes four, so 12 bytes are three windows. The ids
    // are copied out because the reply goes away with this function.
    return {w, w + xcb_get_property_value_length(reply.get()) / 4};
}

// Reads one 32-bit value of whatever type, because it serves both process numbers and window ids.
// Returns 0 when the property is missing, has another format or is too short.
std::uint32_t CardinalOf(XConnection& conn, xcb_window_t window, const char* name) {
    auto reply = TakeReply(xcb_get_property_reply(
        conn.Get(), xcb_get_property(conn.Get(), 0, window, conn.Atom(name), XCB_ATOM_ANY, 0, 1), nullptr));
    if (!reply || reply->format != 32 || xcb_get_property_value_length(reply.get()) < 4) return 0;
    return *static_cast<std::uint32_t*>(xcb_get_property_value(reply.get()));
}

}  // namespace

std::vector<std::string> TerminalWritingLineTo(const std::string& file) {
    // An empty IFS and -r keep leading blanks and backslashes as typed, and printf adds no
    // newline, so the file holds exactly the line. It is written only after Enter has ended the
    // line.
    return {"xterm", "-u8", "-e", "sh", "-c", "IFS= read -r line && printf %s \"$line\" > " + file};
}

xcb_window_t ClientWindowOf(XConnection& conn, pid_t pid) {
    for (xcb_window_t w : ClientList(conn)) {
        // A window without the property reads as 0 and so matches no child process.
        if (CardinalOf(conn, w, "_NET_WM_PID") == static_cast<std::uint32_t>(pid)) return w;
    }
    return 0;
}

xcb_window_t ActiveWindowOf(XConnection& conn) { return CardinalOf(conn, conn.Root(), "_NET_ACTIVE_WINDOW"); }

Rect ScreenRectOf(XConnection& conn, xcb_window_t window) {
    xcb_connection_t* c = conn.Get();
    auto geometry = TakeReply(xcb_get_geometry_reply(c, xcb_get_geometry(c, window), nullptr));
    // The geometry's position is relative to the parent, which may be a window manager's frame, so
    // the window's own corner is translated to the root. Only width and height come from the
    // geometry: a corner at x 100 with width 50 gives a right edge of 150.
    auto moved =
        TakeReply(xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, window, conn.Root(), 0, 0), nullptr));
    if (!geometry || !moved) return {};
    return {moved->dst_x, moved->dst_y, moved->dst_x + geometry->width, moved->dst_y + geometry->height};
}

TestApp::TestApp(std::vector<std::string> argv, std::map<std::string, std::string> env,
                 std::chrono::milliseconds timeout) {
    std::vector<std::string> environment;
    for (char** e = environ; *e; ++e) {
        std::string entry = *e;
        // Inherited entries that env replaces are left out, so that no name appears twice and the
        // child surely sees the new value.
        if (!env.count(entry.substr(0, entry.find('=')))) environment.push_back(entry);
    }
    for (const auto& [name, value] : env) environment.push_back(name + "=" + value);
    // These hold pointers into argv and environment, so neither may be changed from here until the
    // spawn returns. Both arrays must end with a null.
    std::vector<char*> args, envp;
    for (auto& a : argv) args.push_back(a.data());
    for (auto& e : environment) envp.push_back(e.data());
    args.push_back(nullptr);
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    // Returns an error number rather than setting errno, and 0 means that it started. The program
    // is looked up in PATH.
    const int failed = posix_spawnp(&pid_, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (failed) {
        // The value is unspecified after a failed spawn. Running and the destructor take anything
        // not above 0 as no process.
        pid_ = -1;
        ADD_FAILURE() << "could not start " << argv[0];
        return;
    }
    auto conn = XConnection::Open();
    const bool shown = WaitUntil(
        [&] {
            window_ = ClientWindowOf(*conn, pid_);
            // Being listed is not enough: fake keys go to whichever window has the focus, so the
            // constructor waits until the new window is also the active one.
            return window_ != 0 && ActiveWindowOf(*conn) == window_;
        },
        timeout);
    EXPECT_TRUE(shown) << argv[0] << " showed no active window";
}

// With WNOHANG, waitpid returns 0 as long as the child is still running.
bool TestApp::Running() { return pid_ > 0 && waitpid(pid_, nullptr, WNOHANG) == 0; }

TestApp::~TestApp() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    // Allows about a second (100 waits of 10 ms) for an orderly exit before the kill. Each waitpid
    // also reaps a child that has ended, so none stays behind as a zombie.
    for (int i = 0; i < 100; ++i) {
        if (waitpid(pid_, nullptr, WNOHANG) == pid_) return;
        std::this_thread::sleep_for(10ms);
    }
    kill(pid_, SIGKILL);
    // Blocks without a limit, which is acceptable here because SIGKILL can't be caught or ignored.
    waitpid(pid_, nullptr, 0);
}

}  // namespace tarbelo::x11::test
