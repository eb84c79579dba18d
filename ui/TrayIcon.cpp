/*
 * Keeps icons of the notification area in step with their properties and routes the shell's mouse
 * notifications to the right one. An icon takes its id from the shared registry when built and
 * gives it back when destroyed. The setters store the new value first and then call UpdateShell,
 * which throws when the shell refuses an add or a change. In the other direction the registry
 * finds the icon by id, and Notify opens a menu or raises an event.
 */
#include "TrayIcon.h"

#include <algorithm>

#include "ExternalNames.h"

namespace tarbelo {

namespace {

// The longest prefix of at most max bytes that ends on a UTF-8 character boundary.
std::string_view CutAtCharacter(std::string_view text, std::size_t max) {
    // Past this line the text is longer than max, so text[end] is a real byte.
    if (text.size() <= max) return text;
    // With max 62 and a two-byte character at bytes 61 and 62, end steps back from 62 to 61 and
    // the character is dropped whole.
    std::size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

}  // namespace

TrayIconError::TrayIconError() : std::runtime_error(names::text::kTrayIconRefused) {}

int TrayIconRegistry::Take(TrayIcon* icon) {
    // The last entry holds the greatest id: with 1, 2 and 5 live the next is 6, and with none live
    // it is 1 again.
    const int id = icons_.empty() ? 1 : icons_.back().first + 1;
    // Thrown before the list changes; the constructor then fails, so no destructor runs and there
    // is nothing to release.
    if (id > kMaxId) throw TrayIconError();
    icons_.emplace_back(id, icon);
    return id;
}

void TrayIconRegistry::Release(int id) {
    std::erase_if(icons_, [id](const auto& entry) { return entry.first == id; });
}

void TrayIconRegistry::Dispatch(int id, TrayNotification notification) {
    const auto found =
        std::find_if(icons_.begin(), icons_.end(), [id](const auto& entry) { return entry.first == id; });
    // A notification for an id that is no longer listed is dropped.
    if (found != icons_.end()) found->second->Notify(notification);
}

void TrayIconRegistry::ShellRestarted() {
    // A copy: an icon's handler may create or destroy icons.
    const auto icons = icons_;
    for (const auto& entry : icons) entry.second->ShellRestarted();
}

TrayIcon::TrayIcon(TrayIconRegistry& registry, TrayShell& shell, TrayIconEvents& events)
    : registry_(registry), shell_(shell), events_(events), id_(registry.Take(this)) {}

TrayIcon::~TrayIcon() {
    // The shell's entry goes before the id is released, so a new icon cannot get an id the shell
    // still holds.
    if (registered_) UpdateShell(ShellCall::Delete);
    registry_.Release(id_);
}

TrayIconData TrayIcon::Data() const { return TrayIconData{id_, icon_, tip_}; }

void TrayIcon::UpdateShell(ShellCall call) {
    switch (call) {
        case ShellCall::Add:
            if (!visible_) return;
            // After a refusal registered_ stays false while visible_ stays true, so ShellRestarted
            // tries the add again.
            if (!shell_.AddIcon(Data())) throw TrayIconError();
            registered_ = true;
            return;
        case ShellCall::Modify:
            if (!shell_.ModifyIcon(Data())) throw TrayIconError();
            return;
        case ShellCall::Delete:
            shell_.DeleteIcon(id_);
            registered_ = false;
            return;
    }
}

void TrayIcon::SetIcon(IconRef icon) {
    if (icon == icon_) return;
    icon_ = icon;
    if (registered_) UpdateShell(ShellCall::Modify);
    // Setting an image later does not show the icon again; that takes SetVisible(true).
    if (icon_ == 0) SetVisible(false);
}

void TrayIcon::SetTip(std::string_view tip) {
    const std::string_view cut = CutAtCharacter(tip, kMaxTipBytes);
    // Compared after the cut, so tips that differ only beyond it cause no shell call.
    if (cut == tip_) return;
    tip_ = cut;
    if (registered_) UpdateShell(ShellCall::Modify);
}

void TrayIcon::SetVisible(bool visible) {
    if (visible == visible_) return;
    visible_ = icon_ != 0 && visible;
    if (visible_) {
        UpdateShell(ShellCall::Add);
    } else if (registered_) {
        UpdateShell(ShellCall::Delete);
    }
}

void TrayIcon::ShellRestarted() {
    // The shell forgot every icon; the delete only matters when the message came without a
    // restart, where a second add of the same id would be refused.
    if (!visible_) return;
    shell_.DeleteIcon(id_);
    // Cleared before the add, so a refused add leaves the icon marked as not registered.
    registered_ = false;
    UpdateShell(ShellCall::Add);
}

void TrayIcon::Notify(TrayNotification notification) {
    using enum TrayNotification;
    const Point at = shell_.CursorPos();
    switch (notification) {
        case MouseMove:
            events_.OnTrayMouseMove(at);
            break;
        case LeftDown:
            // A press opens the menu or raises the event, never both.
            if (leftMenu_ != 0 && autoPopup_) {
                shell_.OpenMenu(leftMenu_, at);
            } else {
                events_.OnTrayMouseDown(MouseButton::Left, at);
            }
            break;
        case LeftUp:
            events_.OnTrayMouseUp(MouseButton::Left, at);
            break;
        case LeftDoubleClick:
            events_.OnTrayDoubleClick();
            break;
        case RightDown:
            if (rightMenu_ != 0 && autoPopup_) {
                shell_.OpenMenu(rightMenu_, at);
            } else {
                events_.OnTrayMouseDown(MouseButton::Right, at);
            }
            break;
        case RightUp:
            events_.OnTrayMouseUp(MouseButton::Right, at);
            break;
        case MiddleDown:
            events_.OnTrayMouseDown(MouseButton::Middle, at);
            break;
        case MiddleUp:
            events_.OnTrayMouseUp(MouseButton::Middle, at);
            break;
        // A shell that asks for the menu itself reports no presses that would open it.
        case ContextMenu:
            if (rightMenu_ != 0 && autoPopup_) shell_.OpenMenu(rightMenu_, at);
            break;
        case RightDoubleClick:
            break;
    }
}

}  // namespace tarbelo
