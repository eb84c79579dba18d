// The caret from AT-SPI through libatspi, with the focused object kept from its events.
#include "AtspiCaret.h"

#include <atspi/atspi.h>
#include <gio/gio.h>

#include <algorithm>
#include <cstring>
#include <string_view>
#include <utility>

namespace tarbelo::x11 {

namespace {

// A stuck application must not hold the hot key: replies come within this or not at all.
constexpr int kReplyTimeoutMs = 500;

// A GLib object reference, dropped once.
template <typename T>
struct GObjectRef {
    T* object = nullptr;
    GObjectRef() = default;
    explicit GObjectRef(T* taken) : object(taken) {}
    GObjectRef(GObjectRef&& other) noexcept : object(std::exchange(other.object, nullptr)) {}
    GObjectRef& operator=(GObjectRef&& other) noexcept {
        if (this != &other) {
            Reset();
            object = std::exchange(other.object, nullptr);
        }
        return *this;
    }
    ~GObjectRef() { Reset(); }
    void Reset() {
        if (object) g_object_unref(object);
        object = nullptr;
    }
};

struct ErrorSink {
    GError* error = nullptr;
    ~ErrorSink() { g_clear_error(&error); }
    GError** operator&() {
        g_clear_error(&error);
        return &error;
    }
    bool Failed() const { return error != nullptr; }
};

struct Extents {
    int x = 0, y = 0, width = 0, height = 0;
    bool Empty() const { return x == 0 && y == 0 && width == 0 && height == 0; }
};

std::optional<Extents> CharacterExtents(AtspiText* text, int offset) {
    ErrorSink error;
    AtspiRect* rect = atspi_text_get_character_extents(text, offset, ATSPI_COORD_TYPE_SCREEN, &error);
    if (!rect || error.Failed()) {
        if (rect) g_free(rect);
        return std::nullopt;
    }
    const Extents extents{rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    return extents;
}

std::optional<char32_t> CharacterAt(AtspiText* text, int offset) {
    ErrorSink error;
    gchar* s = atspi_text_get_text(text, offset, offset + 1, &error);
    std::optional<char32_t> c;
    if (s && !error.Failed() && *s) c = g_utf8_get_char(s);
    g_free(s);
    return c;
}

}  // namespace

struct AtspiCaret::State {
    GObjectRef<AtspiEventListener> listener;
    GObjectRef<AtspiAccessible> focused;
    std::uint32_t focusedPid = 0;
    // The focused object's caret offset as last read or told.
    std::optional<int> caretOffset;

    void Adopt(AtspiAccessible* source) {
        if (focused.object == source) return;
        ErrorSink error;
        const guint pid = atspi_accessible_get_process_id(source, &error);
        focused = GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(source)));
        focusedPid = error.Failed() ? 0 : pid;
        caretOffset.reset();
    }

    static void OnEvent(AtspiEvent* event, void* data) {
        auto* state = static_cast<State*>(data);
        const std::string_view type = event->type ? event->type : "";
        const bool caretMoved = type.starts_with("object:text-caret-moved");
        if (event->source && (caretMoved || (type.starts_with("object:state-changed:focused") && event->detail1))) {
            state->Adopt(event->source);
            if (caretMoved && event->detail1 >= 0) state->caretOffset = event->detail1;
        }
        g_boxed_free(ATSPI_TYPE_EVENT, event);  // the callback owns the event
    }
};

std::unique_ptr<AtspiCaret> AtspiCaret::Start() {
    // atspi_init answers 1 when already initialised, 2 when the bus cannot be reached.
    if (atspi_init() == 2) return nullptr;
    atspi_set_timeout(kReplyTimeoutMs, kReplyTimeoutMs);
    std::unique_ptr<AtspiCaret> caret(new AtspiCaret());
    State& state = *caret->state_;
    state.listener = GObjectRef<AtspiEventListener>(atspi_event_listener_new(&State::OnEvent, &state, nullptr));
    ErrorSink error;
    for (const char* type : {"object:state-changed:focused", "object:text-caret-moved"}) {
        if (!atspi_event_listener_register(state.listener.object, type, &error)) return nullptr;
    }
    return caret;
}

AtspiCaret::AtspiCaret() : state_(std::make_unique<State>()) {}

AtspiCaret::~AtspiCaret() {
    if (state_->listener.object) {
        atspi_event_listener_deregister(state_->listener.object, "object:state-changed:focused", nullptr);
        atspi_event_listener_deregister(state_->listener.object, "object:text-caret-moved", nullptr);
    }
}

std::uint32_t AtspiCaret::FocusedProcess() const { return state_->focusedPid; }

void AtspiCaret::PumpEvents() {
    while (g_main_context_iteration(nullptr, FALSE)) {}
}

namespace {

// A document longer than this is not read to count its lines (the Qt correction gives up).
constexpr int kMaxCountedText = 1 << 20;

// The lines before the offset; none when the text cannot be read.
std::optional<int> LineEndsBefore(AtspiText* text, int offset) {
    if (offset > kMaxCountedText) return std::nullopt;
    ErrorSink error;
    gchar* s = atspi_text_get_text(text, 0, offset, &error);
    std::optional<int> count;
    if (s && !error.Failed()) count = static_cast<int>(std::count(s, s + std::strlen(s), '\n'));
    g_free(s);
    return count;
}

std::optional<Extents> ComponentExtents(AtspiAccessible* object) {
    GObjectRef<AtspiComponent> component(atspi_accessible_get_component_iface(object));
    if (!component.object) return std::nullopt;
    ErrorSink error;
    AtspiRect* rect = atspi_component_get_extents(component.object, ATSPI_COORD_TYPE_SCREEN, &error);
    std::optional<Extents> extents;
    if (rect && !error.Failed()) extents = Extents{rect->x, rect->y, rect->width, rect->height};
    g_free(rect);
    return extents;
}

// Qt's QPlainTextEdit gives every line the y of its first visible line, less the number of
// lines scrolled away counted as pixels. Seen as: a character on a later line at the very y of
// the first character. The true y follows from the line count (lines that wrap are not known).
int CorrectedY(AtspiAccessible* object, AtspiText* text, int offset, int y, int height) {
    if (offset == 0 || height <= 0) return y;
    const std::optional<Extents> first = CharacterExtents(text, 0);
    if (!first || first->y != y) return y;
    const std::optional<int> line = LineEndsBefore(text, offset);
    const std::optional<Extents> view = ComponentExtents(object);
    if (!line || *line == 0 || !view) return y;
    const int scrolledLines = view->y - first->y;
    return view->y + (*line - scrolledLines) * height;
}

}  // namespace

namespace {

// A walk through an application's tree stops after this many objects.
constexpr int kMaxVisited = 3000;

bool HasState(AtspiAccessible* object, AtspiStateType state) {
    GObjectRef<AtspiStateSet> states(atspi_accessible_get_state_set(object));
    return states.object && atspi_state_set_contains(states.object, state);
}

// The focused object below object among the showing ones, depth first, and of nested focused
// objects the innermost: a widget whose focus proxy has the focus reports it too (KDE's editor
// view around its text area).
GObjectRef<AtspiAccessible> FindFocused(AtspiAccessible* object, int& visited) {
    if (++visited > kMaxVisited) return {};
    ErrorSink error;
    const int children = atspi_accessible_get_child_count(object, &error);
    for (int i = 0; i < children && visited <= kMaxVisited; ++i) {
        GObjectRef<AtspiAccessible> child(atspi_accessible_get_child_at_index(object, i, &error));
        if (!child.object || !HasState(child.object, ATSPI_STATE_SHOWING)) continue;
        if (auto found = FindFocused(child.object, visited); found.object) return found;
    }
    if (HasState(object, ATSPI_STATE_FOCUSED)) {
        return GObjectRef<AtspiAccessible>(static_cast<AtspiAccessible*>(g_object_ref(object)));
    }
    return {};
}

}  // namespace

void AtspiCaret::FindFocusedObjectOf(std::uint32_t pid) {
    GObjectRef<AtspiAccessible> desktop(atspi_get_desktop(0));
    if (!desktop.object) return;
    ErrorSink error;
    const int apps = atspi_accessible_get_child_count(desktop.object, &error);
    for (int i = 0; i < apps; ++i) {
        GObjectRef<AtspiAccessible> app(atspi_accessible_get_child_at_index(desktop.object, i, &error));
        if (!app.object || atspi_accessible_get_process_id(app.object, &error) != pid) continue;
        int visited = 0;
        if (GObjectRef<AtspiAccessible> found = FindFocused(app.object, visited); found.object) {
            state_->Adopt(found.object);
            return;
        }
    }
}

std::optional<int> AtspiCaret::CaretOffsetOf(std::uint32_t pid) {
    if (pid == 0) return std::nullopt;
    if (!state_->focused.object || state_->focusedPid != pid) FindFocusedObjectOf(pid);
    if (!state_->focused.object || state_->focusedPid != pid) return std::nullopt;
    GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(state_->focused.object));
    if (!text.object) return std::nullopt;
    ErrorSink error;
    const int offset = atspi_text_get_caret_offset(text.object, &error);
    if (error.Failed() || offset < 0) return std::nullopt;
    state_->caretOffset = offset;
    return offset;
}

std::optional<int> AtspiCaret::KnownCaretOffsetOf(std::uint32_t pid) const {
    if (pid == 0 || !state_->focused.object || state_->focusedPid != pid) return std::nullopt;
    return state_->caretOffset;
}

std::optional<Rect> AtspiCaret::CaretOf(std::uint32_t pid) {
    if (pid == 0) return std::nullopt;
    // No event told of this application's focus yet (it had it before the start): look.
    if (!state_->focused.object || state_->focusedPid != pid) FindFocusedObjectOf(pid);
    if (!state_->focused.object || state_->focusedPid != pid) return std::nullopt;
    AtspiAccessible* object = state_->focused.object;
    GObjectRef<AtspiText> text(atspi_accessible_get_text_iface(object));
    if (!text.object) {
        // An outer widget told of the focus: the text with the focus lies inside it.
        int visited = 0;
        GObjectRef<AtspiAccessible> inner = FindFocused(object, visited);
        if (!inner.object || inner.object == object) return std::nullopt;
        state_->Adopt(inner.object);
        object = state_->focused.object;
        text = GObjectRef<AtspiText>(atspi_accessible_get_text_iface(object));
        if (!text.object) return std::nullopt;
    }
    ErrorSink error;
    const int offset = atspi_text_get_caret_offset(text.object, &error);
    if (error.Failed() || offset < 0) return std::nullopt;
    state_->caretOffset = offset;
    std::optional<Extents> at = CharacterExtents(text.object, offset);
    if (!at) return std::nullopt;
    if (!at->Empty() && at->height > 0) {
        const int y = CorrectedY(object, text.object, offset, at->y, at->height);
        return Rect{at->x, y, at->x, y + at->height};
    }
    // KDE's editor gives each character the top left corner of its cell, a width and no height
    // (at a line's end a negative size): the caret's top, the line's height unknown. Qt's empty
    // size at the end of a text says nothing, wherever it is.
    if (at->height <= 0 && (at->width != 0 || at->height != 0)) return Rect{at->x, at->y, at->x, at->y};
    // Qt has no rectangle at the end of the text: the caret follows the previous character. An
    // empty text has none: its caret is at the text area's top left corner, the line's height
    // unknown.
    if (offset == 0) {
        const std::optional<Extents> view = ComponentExtents(object);
        if (!view || view->Empty()) return std::nullopt;
        return Rect{view->x, view->y, view->x, view->y};
    }
    std::optional<Extents> before = CharacterExtents(text.object, offset - 1);
    if (!before || before->Empty() || before->height <= 0) return std::nullopt;
    const int y = CorrectedY(object, text.object, offset - 1, before->y, before->height);
    if (CharacterAt(text.object, offset - 1) == U'\n') {
        // After a final line end the caret starts the next line.
        std::optional<Extents> first = CharacterExtents(text.object, 0);
        const int x = first && !first->Empty() ? first->x : before->x;
        return Rect{x, y + before->height, x, y + 2 * before->height};
    }
    const int x = before->x + before->width;
    return Rect{x, y, x, y + before->height};
}

namespace {

constexpr char kLauncher[] = "org.a11y.Bus";
constexpr char kLauncherPath[] = "/org/a11y/bus";
constexpr char kStatus[] = "org.a11y.Status";
constexpr char kIsEnabled[] = "IsEnabled";
constexpr char kScreenReaderEnabled[] = "ScreenReaderEnabled";

// The launcher is started on demand by the first call.
GVariant* CallLauncher(const char* method, GVariant* parameters, const GVariantType* reply) {
    ErrorSink error;
    GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!bus) {
        if (parameters) g_variant_unref(g_variant_ref_sink(parameters));
        return nullptr;
    }
    GVariant* result = g_dbus_connection_call_sync(bus, kLauncher, kLauncherPath, "org.freedesktop.DBus.Properties",
                                                   method, parameters, reply, G_DBUS_CALL_FLAGS_NONE,
                                                   kReplyTimeoutMs, nullptr, &error);
    g_object_unref(bus);
    return result;
}

bool SetIsEnabled(bool on) {
    GVariant* result = CallLauncher("Set", g_variant_new("(ssv)", kStatus, kIsEnabled, g_variant_new_boolean(on)),
                                    nullptr);
    if (!result) return false;
    g_variant_unref(result);
    return true;
}

std::optional<bool> ReadStatus(const char* property) {
    GVariant* result = CallLauncher("Get", g_variant_new("(ss)", kStatus, property), G_VARIANT_TYPE("(v)"));
    if (!result) return std::nullopt;
    GVariant* value = nullptr;
    g_variant_get(result, "(v)", &value);
    std::optional<bool> on;
    if (value && g_variant_is_of_type(value, G_VARIANT_TYPE_BOOLEAN)) on = g_variant_get_boolean(value) != FALSE;
    if (value) g_variant_unref(value);
    g_variant_unref(result);
    return on;
}

}  // namespace

std::optional<bool> AccessibilityPresence::IsOn() { return ReadStatus(kIsEnabled); }

std::unique_ptr<AccessibilityPresence> AccessibilityPresence::TurnOn() {
    const std::optional<bool> wasOn = IsOn();
    if (!wasOn) return nullptr;
    if (!*wasOn && !SetIsEnabled(true)) return nullptr;
    return std::unique_ptr<AccessibilityPresence>(new AccessibilityPresence(*wasOn));
}

AccessibilityPresence::~AccessibilityPresence() {
    if (!wasOn_) SetIsEnabled(false);
}

struct ScreenReaderWatch::Bus {
    GDBusConnection* connection = nullptr;
};

namespace {

void OnStatusChanged(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*, GVariant* parameters,
                     gpointer data) {
    if (!g_variant_is_of_type(parameters, G_VARIANT_TYPE("(sa{sv}as)"))) return;
    GVariant* changed = g_variant_get_child_value(parameters, 1);
    gboolean on = FALSE;
    if (g_variant_lookup(changed, kScreenReaderEnabled, "b", &on)) *static_cast<bool*>(data) = on != FALSE;
    g_variant_unref(changed);
}

}  // namespace

std::unique_ptr<ScreenReaderWatch> ScreenReaderWatch::Start() {
    ErrorSink error;
    GDBusConnection* connection = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    if (!connection) return nullptr;
    std::unique_ptr<ScreenReaderWatch> watch(new ScreenReaderWatch());
    watch->bus_ = new Bus{connection};
    watch->on_ = new bool(false);
    // Subscribed before the first reading, so that a change in between is not lost.
    watch->subscription_ = g_dbus_connection_signal_subscribe(
        connection, kLauncher, "org.freedesktop.DBus.Properties", "PropertiesChanged", kLauncherPath, kStatus,
        G_DBUS_SIGNAL_FLAGS_NONE, &OnStatusChanged, watch->on_, [](gpointer on) { delete static_cast<bool*>(on); });
    const std::optional<bool> on = ReadStatus(kScreenReaderEnabled);
    if (!on) return nullptr;
    *watch->on_ = *on;
    return watch;
}

ScreenReaderWatch::~ScreenReaderWatch() {
    if (!bus_) return;
    if (subscription_) g_dbus_connection_signal_unsubscribe(bus_->connection, subscription_);
    g_object_unref(bus_->connection);
    delete bus_;
}

}  // namespace tarbelo::x11
