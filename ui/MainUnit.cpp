#include "ui/MainUnit.h"

#include <algorithm>
#include <utility>

#include "common/CommonUnit.h"
#include "common/IniFile.h"
#include "common/Settings.h"

namespace tarbelo {

namespace {

constexpr char kHotKeyCaption[] = "Tarbelo";
constexpr char kRegisterFailed[] =
    "HotKey\xE3\x81\xAE\xE7\x99\xBB\xE9\x8C\xB2\xE3\x81\xAB\xE5\xA4\xB1\xE6\x95\x97\xE3\x81\x97"
    "\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F";  // HotKeyの登録に失敗しました
constexpr char kUnregisterFailed[] =
    "HotKey\xE3\x81\xAE\xE7\x99\xBB\xE9\x8C\xB2\xE8\xA7\xA3\xE9\x99\xA4\xE3\x81\xAB\xE5\xA4\xB1"
    "\xE6\x95\x97\xE3\x81\x97\xE3\x81\xBE\xE3\x81\x97\xE3\x81\x9F";  // HotKeyの登録解除に失敗しました
constexpr char kDetachFailed[] =
    "Dettach\xE3\x81\xA7\xE3\x81\x8D\xE3\x81\xAA\xE3\x81\x84\xE3\x81\xA7\xE3\x81\x99\xEF\xBD\x9E";  // Dettachできないです～
constexpr char kDetachCaption[] = "\xE3\x81\x88\xE3\x82\x89\xEF\xBD\x9E";  // えら～
constexpr char kFullStop[] = "\xE3\x80\x82";                              // 。

// The stored values may hold more than RegisterHotKey knows: only Alt, Ctrl and Shift, one key.
constexpr std::int32_t kModifierMask = 7;
constexpr std::int32_t kKeyCodeMask = 255;

bool EndsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

}  // namespace

TMainForm::TMainForm(WindowSystem& system, PopupView& view, KeyTranslator& keys,
                     std::string iniFileName)
    : System_(system), View_(view), Keys_(keys), IniFileName_(std::move(iniFileName)) {}

void TMainForm::FormCreate() {
    Calculator_ = std::make_unique<TCalculator>();

    // The settings file object lives for this reading and the possible version write only.
    std::int32_t storedVersion = 0;
    bool trayIconVisible = true;
    {
        const TIniFile file(IniFileName_);
        const Settings settings = ReadSettings(file);
        storedVersion = settings.version;
        trayIconVisible = settings.trayIconVisible;
        ApplySettings(settings);
    }

    // A missing key reads as 0, so the first start counts as a change of version.
    if (storedVersion != ProgramVersion) {
        ShowFirstRunAboutBox();
        WriteProgramVersion();
    }

    EnableHideIconItem(HotKeyVK_);
    ShowTrayIcon(trayIconVisible);
    // Deactivation reaches AppOnDeactivate through the front end, which forwards it from now on.

    AdjustLayout();
    UpdateDisplay();

    HotKeyModifiers_ &= kModifierMask;
    HotKeyVK_ &= kKeyCodeMask;
    RegisterCalcHotKey();
}

void TMainForm::ApplySettings(const Settings& settings) {
    HotKeyVK_ = settings.hotKeyVK;
    HotKeyModifiers_ = settings.hotKeyModifiers;
    View_.SetBackground(settings.backColor);
    NoDirectEnter_ = settings.noDirectEnter;
    Calculator_->ValueRecycle = settings.valueRecycle;
    Calculator_->SetShowMemorySign(settings.showMemorySign);
    DigitFont_ = settings.digitFont;
    InfoFont_ = settings.infoFont;
    BaseFont_ = settings.baseFont;
    SetLabelFonts();
}

void TMainForm::SetLabelFonts() {
    View_.SetLabelFont(LabelId::Digit, DigitFont_);
    View_.SetLabelFont(LabelId::Info, InfoFont_);
    View_.SetLabelFont(LabelId::Base, BaseFont_);
}

void TMainForm::WriteProgramVersion() {
    // A refused write is reported and start-up goes on: the hot key must still be registered.
    try {
        TIniFile file(IniFileName_);
        WriteVersion(file);
    } catch (const IniWriteError& e) {
        ReportError(e.what());
    }
}

void TMainForm::ReportError(const std::string& text) {
    const std::string shown = EndsWith(text, kFullStop) || EndsWith(text, ".") ? text : text + kFullStop;
    System_.ShowMessage(shown, kApplicationTitle, MessageKind::Error);
}

void TMainForm::FormClose() { UnregisterCalcHotKey(); }

void TMainForm::AppOnDeactivate() {
    if (View_.Visible()) View_.Hide();
}

void TMainForm::WMHotKey() {
    const WindowRef foreground = System_.ForegroundWindow();
    if (foreground == View_.Handle()) {
        if (PrevForegroundWnd_ != 0) System_.SetForegroundWindow(PrevForegroundWnd_);
        View_.Hide();
        return;
    }

    Point caret = kDefaultPopupPosition;
    const ThreadRef own = System_.CurrentThread();
    const ThreadRef other = System_.WindowThread(foreground);
    if (other != own && System_.AttachThreadInput(own, other, true)) {
        // Only while attached do the focus and the caret belong to the application in front.
        TargetWnd_ = System_.FocusWindow();
        if (const auto client = System_.CaretPos()) {
            if (const auto screen = System_.ClientToScreen(TargetWnd_, *client)) caret = *screen;
        }
        if (!System_.AttachThreadInput(own, other, false)) {
            System_.ShowMessage(kDetachFailed, kDetachCaption, MessageKind::Info);
        }
    }

    MoveWithinScreen(caret.x, caret.y - View_.WindowSize().cy, caret);
    System_.SetForegroundWindow(View_.Handle());
    PrevForegroundWnd_ = foreground;
    View_.Show();
}

void TMainForm::FormKeyDown(std::uint16_t vk, bool ctrl) {
    tarbelo::FormKeyDown(*Calculator_, *this, Keys_, vk, ctrl, KeyMapOptions{NoDirectEnter_});
}

void TMainForm::DpiChanged() {
    SetLabelFonts();
    AdjustLayout();
}

void TMainForm::MoveWithinScreen(std::int32_t x, std::int32_t y) { MoveWithinScreen(x, y, Point{x, y}); }

void TMainForm::MoveWithinScreen(std::int32_t x, std::int32_t y, Point anchor) {
    const Rect screen = System_.MonitorRectAt(anchor);
    const Size window = View_.WindowSize();
    // 64 bits: a caret far off any screen must not wrap around.
    std::int64_t left = x;
    std::int64_t top = y;
    // Right and bottom first, so a window larger than the monitor keeps its left and top edge on it.
    if (left + window.cx > screen.right) left = std::int64_t{screen.right} - window.cx;
    if (left < screen.left) left = screen.left;
    if (top + window.cy > screen.bottom) top = std::int64_t{screen.bottom} - window.cy;
    if (top < screen.top) top = screen.top;
    View_.SetTop(static_cast<std::int32_t>(top));
    View_.SetLeft(static_cast<std::int32_t>(left));
}

bool TMainForm::RegisterCalcHotKey() {
    const bool registered = System_.RegisterHotKey(kHotKeyId, static_cast<std::uint32_t>(HotKeyModifiers_),
                                                   static_cast<std::uint32_t>(HotKeyVK_));
    if (!registered) System_.ShowMessage(kRegisterFailed, kHotKeyCaption, MessageKind::Info);
    return registered;
}

bool TMainForm::UnregisterCalcHotKey() {
    const bool unregistered = System_.UnregisterHotKey(kHotKeyId);
    if (!unregistered) System_.ShowMessage(kUnregisterFailed, kHotKeyCaption, MessageKind::Info);
    return unregistered;
}

void TMainForm::AdjustLayout() {
    const Size digit = View_.MeasureM(LabelId::Digit);
    const Size info = View_.MeasureM(LabelId::Info);
    const Size base = View_.MeasureM(LabelId::Base);

    // Room for 16 digits, 3 info and 5 base characters, and the one-pixel frame on each side.
    PopupLayout layout;
    layout.digitLabelHeight = digit.cy;
    layout.infoLabelHeight = 2 * info.cy;  // memory marker above the operator sign
    layout.baseLabelHeight = base.cy;
    layout.client.cx = 16 * digit.cx + 3 * info.cx + 5 * base.cx + 2;
    layout.client.cy = std::max({layout.digitLabelHeight, layout.infoLabelHeight, layout.baseLabelHeight}) + 2;
    layout.infoPanelWidth = 3 * info.cx;
    layout.basePanelWidth = 5 * base.cx;
    layout.digitPanelWidth = 16 * digit.cx;
    View_.ApplyLayout(layout);
}

void TMainForm::UpdateDisplay() {
    View_.SetLabelText(LabelId::Info, Calculator_->GetInfoText());
    View_.SetLabelText(LabelId::Base, Calculator_->GetBaseText());
    View_.SetLabelText(LabelId::Digit, Calculator_->DisplayText);
}

void TMainForm::DeliverText(const std::string& text) { PostText(System_, TargetWnd_, text); }

void TMainForm::CopyToClipboard() { System_.SetClipboardText(Calculator_->CopyText); }

void TMainForm::PasteFromClipboard() {
    const auto text = System_.ClipboardText();
    if (!text) return;
    Calculator_->InputText(*text);
    UpdateDisplay();
}

void TMainForm::Hide() { View_.Hide(); }

}  // namespace tarbelo
