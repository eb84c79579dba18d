#include "PopupController.h"

#include <utility>

#include "ConfigDialog.h"
#include "ExternalNames.h"
#include "Help.h"
#include "IniFile.h"
#include "Settings.h"
#include "SpokenDisplay.h"

namespace tarbelo {

namespace {

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

PopupController::PopupController(const PopupPlatform& platform, SettingsStore& store, std::string executablePath)
    : system_(platform.system),
      view_(platform.view),
      menus_(platform.menus),
      dialogs_(platform.dialogs),
      trayShell_(platform.tray),
      trayIcon_(platform.trayIcons, platform.tray, *this),
      store_(store),
      executablePath_(std::move(executablePath)),
      placement_(system_, view_, trayShell_, [this] { OnDpiChanged(); }),
      delivery_(system_, view_, placement_) {
    trayIcon_.SetRightMenu(menus_.Menu(MenuId::Tray));
    trayIcon_.SetTip(names::kTrayTip);
    trayIcon_.SetIcon(trayShell_.ProgramIcon());
}

void PopupController::Start() {
    calculator_ = std::make_unique<Calculator>();

    settings_ = store_.Load();
    ApplySettings();

    // A missing key reads as 0, so the first start counts as a change of version.
    // The start-up waits here: no hot key and no tray icon while the box is open. A refused
    // write is reported and start-up goes on: the hot key must still be registered.
    if (settings_.version != names::kProgramVersion) {
        // A second start meanwhile brings the box to the front.
        trayIcon_.SetAutoPopup(false);
        dialogs_.ShowAboutBox(AboutMode::FirstRun);
        trayIcon_.SetAutoPopup(true);
        if (Store([this] { store_.WriteVersion(); })) settings_.version = names::kProgramVersion;
    }

    // Hiding the icon is only offered while a hot key can still reach the program.
    menus_.EnableCommand(MenuCommand::HideIcon, settings_.hotKey.key != Key::None);
    ShowTrayIcon(settings_.trayIconVisible);

    AdjustLayout();
    UpdateDisplay();

    // Without a hot key and without the icon nothing could reach the running program: the icon
    // shows for this run, and the setting stays as it is.
    if (!RegisterHotKey() && !trayIcon_.Visible()) ShowTrayIcon(true);
}

void PopupController::ShowTrayIcon(bool visible) {
    try {
        trayIcon_.SetVisible(visible);
    } catch (const TrayIconError& e) {
        // A refused add leaves the icon meant visible, so the context menu stays the one for it.
        ReportError(e.what());
    }
    view_.SetContextMenu(trayIcon_.Visible() ? MenuId::Context : MenuId::ContextWithoutIcon);
}

template <typename Write>
bool PopupController::Store(Write write) {
    try {
        write();
        return true;
    } catch (const IniWriteError& e) {
        ReportError(e.what());
        return false;
    }
}

void PopupController::WriteTrayIconVisible() {
    const bool visible = trayIcon_.Visible();
    if (Store([this, visible] { store_.WriteTrayIconVisible(visible); })) settings_.trayIconVisible = visible;
}

template <typename Show>
void PopupController::RunModal(Show show) {
    trayIcon_.SetAutoPopup(false);
    UnregisterHotKey();
    show();
    RegisterHotKey();
    trayIcon_.SetAutoPopup(true);
}

void PopupController::OnMenuCommand(MenuCommand command) {
    switch (command) {
        case MenuCommand::About:
            RunModal([this] { dialogs_.ShowAboutBox(AboutMode::Menu); });
            break;
        case MenuCommand::Help:
            OpenHelp();
            break;
        case MenuCommand::Config:
            RunModal([this] { Configure(); });
            break;
        case MenuCommand::HideIcon:
            trayIcon_.SetVisible(false);
            WriteTrayIconVisible();
            view_.SetContextMenu(MenuId::ContextWithoutIcon);
            break;
        case MenuCommand::ShowIcon:
            // A refusal ends the command here: nothing is written, the menu stays.
            trayIcon_.SetVisible(true);
            WriteTrayIconVisible();
            view_.SetContextMenu(MenuId::Context);
            break;
        case MenuCommand::Exit:
            system_.EndProgram();
            break;
        case MenuCommand::Copy:
            CopyToClipboard();
            break;
        case MenuCommand::Paste:
            PasteFromClipboard();
            break;
        case MenuCommand::None:
            break;
    }
}

void PopupController::Configure() {
    ConfigValues shown = FromSettings(settings_);
    if (startWithSystem_) shown.startWithSystem = startWithSystem_->IsOn();
    const std::optional<ConfigValues> chosen = dialogs_.ShowConfigDialog(shown);
    if (!chosen) return;  // nothing of the dialog applies
    ApplyTo(*chosen, settings_);
    if (startWithSystem_ && !startWithSystem_->Set(chosen->startWithSystem))
        ReportError(startWithSystem_->RefusedText());
    // Fonts and colour, and the window laid out for them before the display is refreshed.
    view_.SetBackground(settings_.backColor);
    SetLabelFonts();
    AdjustLayout();
    calculator_->SetValueRecycle(settings_.valueRecycle);
    calculator_->SetShowMemorySign(settings_.showMemorySign);
    // A refused save is reported once; the new settings stay in force for the run.
    Store([this] { store_.SaveConfiguration(settings_); });
    menus_.EnableCommand(MenuCommand::HideIcon, settings_.hotKey.key != Key::None);
    UpdateDisplay();
    // Without a hot key the icon is the way to the program, as the dialog said.
    if (settings_.hotKey.key == Key::None && !trayIcon_.Visible()) OnMenuCommand(MenuCommand::ShowIcon);
}

void PopupController::OpenHelp() { tarbelo::OpenHelp(HelpTopic::Contents, executablePath_, dialogs_, system_); }

void PopupController::OnTrayMouseDown(MouseButton button, Point at) {
    // A modal box is open: every button brings it to the front, nothing else happens.
    if (!trayIcon_.AutoPopup()) {
        dialogs_.BringModalToFront();
        return;
    }
    if (button != MouseButton::Left) return;
    if (view_.Visible()) {
        view_.Hide();
        return;
    }
    ShowWithoutTarget(at);
}

void PopupController::OnSecondStart() {
    if (!trayIcon_.AutoPopup()) {
        dialogs_.BringModalToFront();
        return;
    }
    if (view_.Visible()) {
        view_.ShowInFront();
        return;
    }
    ShowWithoutTarget(trayShell_.CursorPos());
}

void PopupController::OnToggleRequest() {
    // As a second start while a modal box is open: the box comes to the front.
    if (!trayIcon_.AutoPopup()) {
        dialogs_.BringModalToFront();
        return;
    }
    OnHotKey();
}

void PopupController::ShowWithoutTarget(Point at) {
    placement_.AtPointer(at);
    view_.ShowInFront();
    previousForeground_ = WindowRef::None;
    target_ = TargetRef::None;
}

void PopupController::Apply(const Settings& settings) {
    settings_ = settings;
    ApplySettings();
    AdjustLayout();
    UpdateDisplay();
}

void PopupController::ApplySettings() {
    view_.SetBackground(settings_.backColor);
    calculator_->SetValueRecycle(settings_.valueRecycle);
    calculator_->SetShowMemorySign(settings_.showMemorySign);
    SetLabelFonts();
}

void PopupController::SetLabelFonts() {
    view_.SetLabelFont(LabelId::Digit, settings_.digitFont);
    view_.SetLabelFont(LabelId::Info, settings_.infoFont);
    view_.SetLabelFont(LabelId::Base, settings_.baseFont);
}

void PopupController::ReportError(const std::string& text) {
    const bool ended = EndsWith(text, names::text::kFullStop) || EndsWith(text, ".");
    system_.ShowMessage(ended ? text : text + names::text::kFullStop, names::kApplicationTitle, MessageKind::Error);
}

void PopupController::OnClose() { UnregisterHotKey(); }

void PopupController::OnDeactivated() {
    if (view_.Visible()) view_.Hide();
}

void PopupController::OnHotKey() {
    const WindowRef foreground = system_.ForegroundWindow();
    // In front only while shown: the hidden pop-up stays the foreground window after the tray
    // menu or a dialog, and taking that for "in front" made the hot key hide it again.
    if (foreground == view_.Handle() && view_.Visible()) {
        if (previousForeground_ != WindowRef::None) system_.SetForegroundWindow(previousForeground_);
        view_.Hide();
        return;
    }

    const FocusAndCaret found = system_.FindFocusAndCaret(foreground);
    if (found.programInFront) {
        // No application to type into or to return to, and an earlier target may be gone or
        // out of sight by now: shown as a click on the tray icon shows it.
        ShowWithoutTarget(trayShell_.CursorPos());
        return;
    }
    if (found.reached) {
        target_ = found.target;
        if (found.releaseFailed) {
            system_.ShowMessage(names::text::kDetachFailed, names::text::kDetachCaption, MessageKind::Info);
        }
    }

    placement_.AtCaret(found);
    previousForeground_ = foreground;
    // Taking the foreground before the window is shown only costs time: it is taken with the
    // showing.
    view_.ShowInFront();
}

void PopupController::OnKeyDown(const KeyPress& press) {
    // A registered hot key never reaches a window as keys; where the platform lets one through
    // anyway (Wine, now and then, right after the pop-up took the focus), it still is the hot
    // key, not Space typing the result.
    // The Win key is none of a hot key's modifiers.
    const HotKey pressed{press.key, Modifiers{press.mods.shift, press.mods.ctrl, press.mods.alt}};
    if (settings_.hotKey.key != Key::None && pressed == settings_.hotKey) {
        OnHotKey();
        return;
    }
    pressed_ = press.key;
    MapKeyPress(*calculator_, *this, press, KeyMapOptions{settings_.noDirectEnter});
    pressed_ = Key::None;
}

void PopupController::OnKeysDown(std::span<const KeyPress> presses) {
    holdDisplay_ = true;
    displayDue_ = false;
    struct Release {
        PopupController& controller;
        ~Release() { controller.holdDisplay_ = false; }
    } release{*this};
    for (const KeyPress& press : presses) OnKeyDown(press);
    holdDisplay_ = false;
    if (displayDue_) UpdateDisplay();
}

void PopupController::OnDpiChanged() { AdjustLayout(); }

bool PopupController::RegisterHotKey() {
    const bool registered = system_.RegisterHotKey(settings_.hotKey);
    if (!registered) {
        system_.ShowMessage(names::text::kRegisterFailed, names::text::kHotKeyCaption, MessageKind::Info);
    }
    return registered;
}

bool PopupController::UnregisterHotKey() {
    const bool unregistered = system_.UnregisterHotKey();
    if (!unregistered) {
        system_.ShowMessage(names::text::kUnregisterFailed, names::text::kHotKeyCaption, MessageKind::Info);
    }
    return unregistered;
}

void PopupController::AdjustLayout() {
    LabelMSizes m;
    m.digit = view_.MeasureM(LabelId::Digit);
    m.info = view_.MeasureM(LabelId::Info);
    m.base = view_.MeasureM(LabelId::Base);
    view_.ApplyLayout(LayoutFromMSizes(m));
}

// Most keys change one label or none: only what changed goes to the view, and the spoken
// text is made again only then.
void PopupController::UpdateDisplay() {
    if (holdDisplay_) {
        displayDue_ = true;
        return;
    }
    const Calculator& calc = *calculator_;
    const bool first = !shown_;
    if (first) shown_.emplace();
    ShownTexts& shown = *shown_;
    bool changed = first;
    if (first || shown.info.memorySign != calc.MemorySign() || shown.info.operatorSign != calc.OperatorSign()) {
        shown.info.memorySign = calc.MemorySign();
        shown.info.operatorSign = calc.OperatorSign();
        view_.SetInfoText(shown.info);
        changed = true;
    }
    if (first || shown.base != calc.BaseText()) {
        shown.base = calc.BaseText();
        view_.SetLabelText(LabelId::Base, shown.base);
        changed = true;
    }
    if (first || shown.display != calc.DisplayText()) {
        shown.display = calc.DisplayText();
        view_.SetLabelText(LabelId::Digit, shown.display);
        changed = true;
    }
    if (!changed) return;
    SpokenDisplay(shown.display, shown.info, shown.base, shown.spoken);
    view_.SetAccessibleName(shown.spoken);
}

void PopupController::DeliverText(const std::string& text) {
    delivery_.Deliver(text, DeliveryTarget{target_, previousForeground_}, settings_.delivery, pressed_);
}

void PopupController::CopyToClipboard() { system_.SetClipboardText(calculator_->CopyText()); }

void PopupController::PasteFromClipboard() {
    const auto text = system_.ClipboardText();
    if (!text) return;
    calculator_->InputText(*text);
    UpdateDisplay();
}

void PopupController::Hide() { view_.Hide(); }

}  // namespace tarbelo
