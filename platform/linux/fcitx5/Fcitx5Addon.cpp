// The fcitx5 module: the hot key seen before any input method, the calculator's keys while it
// is open, its panel in the field's input panel, its results committed to the field.
#include <sys/stat.h>

#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <fcitx-utils/handlertable.h>
#include <fcitx/addonfactory.h>
#include <fcitx/addoninstance.h>
#include <fcitx/addonmanager.h>
#include <fcitx/event.h>
#include <fcitx/inputcontext.h>
#include <fcitx/inputmethodgroup.h>
#include <fcitx/inputmethodmanager.h>
#include <fcitx/inputpanel.h>
#include <fcitx/instance.h>
#include <fcitx/text.h>
#include <fcitx/userinterface.h>

#include <clipboard_public.h>

#include "Fcitx5Clipboard.h"
#include "Fcitx5KeyPress.h"
#include "ImeCalculator.h"

namespace tarbelo {
namespace {

// The field of one input context; what its input method had on the panel comes back on closing.
class Fcitx5Field final : public InputField {
public:
    Fcitx5Field(fcitx::InputContext* ic, fcitx::AddonInstance* clipboard, Fcitx5Clipboard& owner)
        : ic_(ic), clipboard_(clipboard), owner_(owner) {}

    fcitx::InputContext* Context() const { return ic_; }
    // The context is going: nothing more is sent to it.
    void Forget() { ic_ = nullptr; }

    void Commit(std::string_view utf8) override {
        if (ic_) ic_->commitString(std::string(utf8));
    }

    void ShowPanel(const PanelLines& lines) override {
        if (!ic_) return;
        fcitx::InputPanel& panel = ic_->inputPanel();
        if (!saved_) saved_ = Saved{panel.preedit(), panel.auxUp(), panel.auxDown()};
        // The input method's own inline text stays in the field, and its candidates stay below
        // ours: fcitx5 takes a candidate list but never gives one back.
        panel.setPreedit(fcitx::Text());
        panel.setAuxUp(fcitx::Text(lines.value));
        panel.setAuxDown(fcitx::Text(lines.status));
        ic_->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
    }

    void HidePanel() override {
        if (!ic_ || !saved_) return;
        fcitx::InputPanel& panel = ic_->inputPanel();
        panel.setPreedit(saved_->preedit);
        panel.setAuxUp(saved_->auxUp);
        panel.setAuxDown(saved_->auxDown);
        saved_.reset();
        ic_->updateUserInterface(fcitx::UserInterfaceComponent::InputPanel);
    }

    std::optional<std::string> ClipboardText() override {
        if (!clipboard_ || !ic_) return std::nullopt;
        std::string text = clipboard_->call<fcitx::IClipboard::clipboard>(ic_);
        if (text.empty()) return std::nullopt;
        return text;
    }

    bool SetClipboardText(const std::string& text) override { return ic_ && owner_.Own(ic_->display(), text); }

private:
    struct Saved {
        fcitx::Text preedit;
        fcitx::Text auxUp;
        fcitx::Text auxDown;
    };
    fcitx::InputContext* ic_;
    fcitx::AddonInstance* clipboard_;
    Fcitx5Clipboard& owner_;
    std::optional<Saved> saved_;
};

// The settings file's modification time; 0 without one.
std::int64_t ModifiedAt(const std::string& file) {
    struct stat st {};
    if (file.empty() || ::stat(file.c_str(), &st) != 0) return 0;
    return static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

class Fcitx5Addon final : public fcitx::AddonInstance {
    // Before their first use: their type is deduced.
    FCITX_ADDON_DEPENDENCY_LOADER(clipboard, instance_->addonManager())
    FCITX_ADDON_DEPENDENCY_LOADER(xcb, instance_->addonManager())
    FCITX_ADDON_DEPENDENCY_LOADER(wayland, instance_->addonManager())

public:
    explicit Fcitx5Addon(fcitx::Instance* instance)
        : instance_(instance),
          settingsFile_(InputMethodSettingsFile()),
          settingsTime_(ModifiedAt(settingsFile_)),
          store_(settingsFile_),
          calculator_(store_),
          owner_(xcb(), wayland()) {
        using fcitx::EventType;
        using fcitx::EventWatcherPhase;
        watchers_.push_back(instance_->watchEvent(EventType::InputContextKeyEvent, EventWatcherPhase::PreInputMethod,
                                                  [this](fcitx::Event& event) {
                                                      OnKey(static_cast<fcitx::KeyEvent&>(event));
                                                  }));
        for (const EventType type : {EventType::InputContextFocusOut, EventType::InputContextSwitchInputMethod}) {
            watchers_.push_back(instance_->watchEvent(type, EventWatcherPhase::Default, [this](fcitx::Event& event) {
                CloseIn(static_cast<fcitx::InputContextEvent&>(event).inputContext());
            }));
        }
        watchers_.push_back(instance_->watchEvent(
            EventType::InputContextDestroyed, EventWatcherPhase::Default, [this](fcitx::Event& event) {
                if (field_ && field_->Context() == static_cast<fcitx::InputContextEvent&>(event).inputContext()) {
                    field_->Forget();
                    Close();
                }
            }));
        // The program's configuration dialog may have changed the file meanwhile.
        watchers_.push_back(instance_->watchEvent(EventType::InputContextFocusIn, EventWatcherPhase::Default,
                                                  [this](fcitx::Event&) { ReloadIfChanged(); }));
    }

    ~Fcitx5Addon() override { Close(); }

    void reloadConfig() override {
        Close();
        settingsTime_ = ModifiedAt(settingsFile_);
        calculator_.Reload();
    }

private:
    void ReloadIfChanged() {
        if (ModifiedAt(settingsFile_) != settingsTime_) reloadConfig();
    }

    void CloseIn(fcitx::InputContext* ic) {
        if (field_ && field_->Context() == ic) Close();
    }

    void Close() {
        calculator_.Close();
        field_.reset();
        swallowed_.clear();
        modifiersHeld_ = false;
    }

    void OnKey(fcitx::KeyEvent& event) {
        const fcitx::Key raw = event.rawKey();
        if (event.isRelease()) {
            // The releases of the presses the calculator took, the hot key's too, and of the
            // modifiers held for it: fcitx5 would take a Shift released with no key seen since
            // its press for its own switch to the first input method.
            if (swallowed_.erase(raw.code()) > 0 || (modifiersHeld_ && raw.isModifier())) event.filterAndAccept();
            return;
        }
        modifiersHeld_ = false;
        if (field_ && field_->Context() != event.inputContext()) Close();
        if (!calculator_.IsOpen() && !MayBeHotKey(raw)) return;  // every key the user types passes here

        const KeyPress press = reader_.Read(raw, instance_->inputMethodManager().currentGroup().defaultLayout());
        if (calculator_.IsOpen()) {
            calculator_.OnKeyDown(press);
        } else if (calculator_.IsHotKey(press)) {
            field_ = std::make_unique<Fcitx5Field>(event.inputContext(), clipboard(), owner_);
            calculator_.Open(*field_);
        } else {
            return;
        }
        swallowed_.insert(raw.code());
        modifiersHeld_ = true;
        event.filterAndAccept();
        if (!calculator_.IsOpen()) field_.reset();
    }

    // The modifiers of the hot key held, and no others: the cheap test before reading the key.
    bool MayBeHotKey(const fcitx::Key& raw) const {
        const Modifiers& mods = calculator_.CurrentSettings().hotKey.mods;
        const fcitx::KeyStates states = raw.states();
        return states.test(fcitx::KeyState::Shift) == mods.shift && states.test(fcitx::KeyState::Ctrl) == mods.ctrl &&
               states.test(fcitx::KeyState::Alt) == mods.alt &&
               (states.test(fcitx::KeyState::Super) || states.test(fcitx::KeyState::Super2)) == mods.win;
    }

    fcitx::Instance* instance_;
    std::string settingsFile_;
    std::int64_t settingsTime_;
    ReadOnlySettings store_;
    ImeCalculator calculator_;
    Fcitx5Clipboard owner_;
    Fcitx5KeyReader reader_;
    std::unique_ptr<Fcitx5Field> field_;
    std::set<int> swallowed_;
    // Since the last press the calculator took, none reached the input method.
    bool modifiersHeld_ = false;
    std::vector<std::unique_ptr<fcitx::HandlerTableEntry<fcitx::EventHandler>>> watchers_;
};

class Fcitx5AddonFactory final : public fcitx::AddonFactory {
    fcitx::AddonInstance* create(fcitx::AddonManager* manager) override { return new Fcitx5Addon(manager->instance()); }
};

}  // namespace
}  // namespace tarbelo

FCITX_ADDON_FACTORY(tarbelo::Fcitx5AddonFactory)
