// The calculator as an IBus engine. IBus gives the keys to one engine at a time, so the
// calculator is not always there as in fcitx5: a desktop shortcut runs `tarbelo-ibus --toggle`,
// which notes the engine in use and selects this one; a commit (or the calculator closing, or
// the field losing the focus) selects the noted engine again. That engine keeps its input mode;
// its unfinished composition IBus clears at the switch, committed only where the engine published
// it as text to commit. Nothing here can ask for more: IBus takes an input context's calls
// (reset, focus out) from its own client alone.
#include <ibus.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "ImeCalculator.h"
#include "X11Keys.h"

namespace tarbelo {
namespace {

constexpr const char* kEngineName = "tarbelo";
constexpr const char* kBusName = "org.tarbelo.IBus";

// Where the toggle leaves the engine to go back to: the user's own runtime folder.
std::string PreviousEngineFile() { return std::string(g_get_user_runtime_dir()) + "/tarbelo-ibus.previous"; }

std::string ReadPreviousEngine() {
    std::ifstream in(PreviousEngineFile());
    std::string name;
    std::getline(in, name);
    return name;
}

std::string CurrentEngine(IBusBus* bus) {
    IBusEngineDesc* desc = ibus_bus_get_global_engine(bus);
    if (!desc) return {};
    std::string name = ibus_engine_desc_get_name(desc);
    g_object_unref(desc);
    return name;
}

// The toggle: this engine in, or the noted one back.
int Toggle() {
    IBusBus* bus = ibus_bus_new();
    if (!ibus_bus_is_connected(bus)) {
        std::fprintf(stderr, "tarbelo-ibus: IBus is not running\n");
        return 1;
    }
    const std::string current = CurrentEngine(bus);
    bool done = false;
    if (current == kEngineName) {
        const std::string previous = ReadPreviousEngine();
        done = !previous.empty() && ibus_bus_set_global_engine(bus, previous.c_str());
    } else {
        std::ofstream(PreviousEngineFile(), std::ios::trunc) << current << '\n';
        done = ibus_bus_set_global_engine(bus, kEngineName);
    }
    g_object_unref(bus);
    if (!done) std::fprintf(stderr, "tarbelo-ibus: IBus did not switch the engine\n");
    return done ? 0 : 1;
}

class Engine;

// The process: one calculator, in the field of whichever engine instance has the focus.
struct Process {
    IBusBus* bus = nullptr;
    std::unique_ptr<ReadOnlySettings> store;
    std::unique_ptr<ImeCalculator> calculator;
    bool goingBack = false;

    // The noted engine selected again, once the current key is done.
    void GoBack() {
        if (goingBack) return;
        goingBack = true;
        g_idle_add(
            [](gpointer data) -> gboolean {
                auto* self = static_cast<Process*>(data);
                self->goingBack = false;
                if (CurrentEngine(self->bus) != kEngineName) return G_SOURCE_REMOVE;
                const std::string previous = ReadPreviousEngine();
                if (!previous.empty() && previous != kEngineName) {
                    ibus_bus_set_global_engine_async(self->bus, previous.c_str(), -1, nullptr, nullptr, nullptr);
                }
                return G_SOURCE_REMOVE;
            },
            this);
    }
};
Process process;

// One engine instance: IBus makes one per input context.
class Engine final : public InputField {
public:
    explicit Engine(IBusEngine* engine) : engine_(engine) {}

    void Commit(std::string_view utf8) override {
        ibus_engine_commit_text(engine_, ibus_text_new_from_string(std::string(utf8).c_str()));
        process.GoBack();
    }

    void ShowPanel(const PanelLines& lines) override {
        std::string text = lines.value;
        if (!lines.status.empty()) text += "   " + lines.status;
        ibus_engine_update_auxiliary_text(engine_, ibus_text_new_from_string(text.c_str()), TRUE);
    }

    void HidePanel() override {
        ibus_engine_hide_auxiliary_text(engine_);
        process.GoBack();
    }

    // IBus gives an engine no clipboard.
    std::optional<std::string> ClipboardText() override { return std::nullopt; }
    bool SetClipboardText(const std::string&) override { return false; }

    void Open() {
        if (process.calculator->Field() != this) process.calculator->Open(*this);
    }

    void Close() {
        if (process.calculator->Field() == this) process.calculator->Close();
    }

    bool OnKey(guint keyval, guint keycode, guint state) {
        if (state & IBUS_RELEASE_MASK) return TRUE;
        if (!process.calculator->IsOpen()) Open();
        x11::XKeyFacts facts;
        facts.keycode = keycode + 8;
        facts.keysym = keyval;
        facts.baseKeysym = BaseKeysym(keycode, keyval);
        const gunichar ch = ibus_keyval_to_unicode(keyval);
        if (ch >= 0x20 && ch != 0x7f) {
            char utf8[8] = {};
            g_unichar_to_utf8(ch, utf8);
            facts.text = utf8;
        }
        facts.shift = state & IBUS_SHIFT_MASK;
        facts.ctrl = state & IBUS_CONTROL_MASK;
        facts.alt = state & IBUS_MOD1_MASK;
        facts.win = state & (IBUS_SUPER_MASK | IBUS_MOD4_MASK);
        process.calculator->OnKeyDown(x11::TranslateKeyPress(facts));
        return TRUE;
    }

private:
    // The key's unshifted keysym on a US keyboard where that key gives the one pressed.
    static guint BaseKeysym(guint keycode, guint keyval) {
        static IBusKeymap* keymap = ibus_keymap_get("us");
        if (!keymap) return keyval;
        for (guint state : {0u, static_cast<guint>(IBUS_SHIFT_MASK)}) {
            if (ibus_keymap_lookup_keysym(keymap, keycode, state) == keyval) {
                return ibus_keymap_lookup_keysym(keymap, keycode, 0);
            }
        }
        return keyval;
    }

    IBusEngine* engine_;
};

Engine* Of(gpointer data) { return static_cast<Engine*>(data); }

IBusEngine* CreateEngine(IBusFactory* factory, const gchar* name, gpointer) {
    if (std::strcmp(name, kEngineName) != 0) return nullptr;
    static guint serial = 0;
    const std::string path = "/org/freedesktop/IBus/Engine/Tarbelo/" + std::to_string(++serial);
    IBusEngine* engine = ibus_engine_new(name, path.c_str(), ibus_service_get_connection(IBUS_SERVICE(factory)));
    auto* field = new Engine(engine);
    g_signal_connect(engine, "process-key-event", G_CALLBACK(+[](IBusEngine*, guint keyval, guint keycode, guint state,
                                                                  gpointer data) -> gboolean {
                         return Of(data)->OnKey(keyval, keycode, state);
                     }),
                     field);
    for (const char* signal : {"enable", "focus-in"}) {
        g_signal_connect(engine, signal, G_CALLBACK(+[](IBusEngine*, gpointer data) { Of(data)->Open(); }), field);
    }
    // A focus change or another engine chosen closes the calculator uncommitted.
    for (const char* signal : {"disable", "focus-out"}) {
        g_signal_connect(engine, signal, G_CALLBACK(+[](IBusEngine*, gpointer data) {
                             Of(data)->Close();
                             process.GoBack();
                         }),
                         field);
    }
    g_signal_connect(engine, "destroy", G_CALLBACK(+[](IBusEngine*, gpointer data) {
                         Of(data)->Close();
                         delete Of(data);
                     }),
                     field);
    return engine;
}

// The engine process: started by IBus (--ibus, from its component file) or by hand, when it
// tells IBus of its engine itself.
int Serve(bool startedByIBus) {
    process.bus = ibus_bus_new();
    if (!ibus_bus_is_connected(process.bus)) {
        std::fprintf(stderr, "tarbelo-ibus: IBus is not running\n");
        return 1;
    }
    g_signal_connect(process.bus, "disconnected", G_CALLBACK(+[](IBusBus*, gpointer) { ibus_quit(); }), nullptr);
    process.store = std::make_unique<ReadOnlySettings>(InputMethodSettingsFile());
    process.calculator = std::make_unique<ImeCalculator>(*process.store);

    IBusFactory* factory = ibus_factory_new(ibus_bus_get_connection(process.bus));
    g_signal_connect(factory, "create-engine", G_CALLBACK(CreateEngine), nullptr);
    if (!startedByIBus) {
        IBusComponent* component = ibus_component_new(kBusName, "Calculator", "1", "", "", "", "", "");
        ibus_component_add_engine(component, ibus_engine_desc_new(kEngineName, "Calculator", "Calculator", "",
                                                                  "", "", "accessories-calculator", "default"));
        ibus_bus_register_component(process.bus, component);
        g_object_unref(component);
    }
    // Owned once the engine can be chosen.
    ibus_bus_request_name(process.bus, kBusName, 0);
    ibus_main();
    process.calculator.reset();
    g_object_unref(factory);
    g_object_unref(process.bus);
    return 0;
}

}  // namespace
}  // namespace tarbelo

int main(int argc, char** argv) {
    ibus_init();
    const std::string option = argc > 1 ? argv[1] : "";
    if (option == "--toggle") return tarbelo::Toggle();
    if (option.empty() || option == "--ibus") return tarbelo::Serve(option == "--ibus");
    std::fprintf(stderr, "usage: tarbelo-ibus [--ibus | --toggle]\n");
    return 2;
}
