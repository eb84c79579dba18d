// TMainForm: what the pop-up window decides, portable. The front end forwards its messages here
// (hot key, keys, deactivation, close) and implements WindowSystem and PopupView for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/Font.h"
#include "engine/CalcUnit.h"
#include "ui/KeyMap.h"
#include "ui/PopupPlatform.h"

namespace tarbelo {

struct Settings;

inline constexpr int kHotKeyId = 100;
inline constexpr char kMutexName[] = "TarbeloMutexChecker";
inline constexpr char kApplicationTitle[] = "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD";  // タルベロ
inline constexpr char kHelpFileName[] = "Tarbelo.hlp";
// The default place of the pop-up when the caret cannot be found.
inline constexpr Point kDefaultPopupPosition{0, 0};

class TMainForm : public KeyMapHost {
public:
    TMainForm(WindowSystem& system, PopupView& view, KeyTranslator& keys, std::string iniFileName);

    // Start-up: engine, settings, layout, display, hot key. The window stays hidden.
    void FormCreate();
    void FormClose();
    void AppOnDeactivate();
    // The front end passes the message on to the default handling afterwards.
    void WMHotKey();
    void FormKeyDown(std::uint16_t vk, bool ctrl);
    // WM_ERASEBKGND is answered with 1: the panel covers the client area.
    static constexpr bool WMEraseBkgnd() { return true; }
    // The window moved to a monitor of another DPI: fonts and sizes follow.
    void DpiChanged();

    // Keeps the window on the monitor that holds (x, y).
    void MoveWithinScreen(std::int32_t x, std::int32_t y);
    // Keeps the window on the monitor that holds anchor, e.g. the caret the window sits above.
    void MoveWithinScreen(std::int32_t x, std::int32_t y, Point anchor);
    bool RegisterCalcHotKey();
    bool UnregisterCalcHotKey();
    void AdjustLayout();

    // The application's general error report: one modal box captioned with the title.
    void ReportError(const std::string& text);

    // KeyMapHost
    void UpdateDisplay() override;
    void DeliverText(const std::string& text) override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void Hide() override;

    const TCalculator& Calculator() const { return *Calculator_; }
    WindowRef TargetWnd() const { return TargetWnd_; }
    WindowRef PrevForegroundWnd() const { return PrevForegroundWnd_; }
    const std::string& IniFileName() const { return IniFileName_; }
    bool NoDirectEnter() const { return NoDirectEnter_; }

private:
    void ApplySettings(const Settings& settings);
    void SetLabelFonts();
    void WriteProgramVersion();
    // Built with the about box: its first-run showing, before the version is written.
    void ShowFirstRunAboutBox() {}
    // Built with the menus: the hide-icon item is enabled when the stored key code is not 0.
    void EnableHideIconItem(std::int32_t /*storedVK*/) {}
    // Built with the tray icon and menus: icon visibility and the window's context menu.
    void ShowTrayIcon(bool /*visible*/) {}

    WindowSystem& System_;
    PopupView& View_;
    KeyTranslator& Keys_;
    WindowRef PrevForegroundWnd_ = 0;
    WindowRef TargetWnd_ = 0;
    std::int32_t HotKeyModifiers_ = 0;
    std::int32_t HotKeyVK_ = 0;
    std::unique_ptr<TCalculator> Calculator_;
    std::string IniFileName_;
    bool NoDirectEnter_ = true;
    // Kept so that a change of DPI can give them to the view again.
    TFont DigitFont_;
    TFont InfoFont_;
    TFont BaseFont_;
};

// The process around the window: single instance and the message loop.
class AppPlatform {
public:
    virtual ~AppPlatform() = default;
    // Creates the named mutex in one step; false when another instance already holds it.
    virtual bool AcquireSingleInstance(const std::string& name) = 0;
    virtual void ReleaseSingleInstance() = 0;
    virtual void SetTitle(const std::string& title) = 0;
    virtual void SetHelpFile(const std::string& path) = 0;
    // Creates the hidden pop-up window and its TMainForm, runs FormCreate.
    virtual void CreateMainForm() = 0;
    virtual int RunMessageLoop() = 0;
};

// The help file beside the executable; both separators count, whatever the build.
std::string HelpFilePath(const std::string& executablePath);

// The main block; returns the process exit code (0 for a second instance, which does nothing).
int RunMainBlock(AppPlatform& app, const std::string& executablePath);

}  // namespace tarbelo
