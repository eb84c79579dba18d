// TMainForm: what the pop-up window decides, portable. The front end forwards its messages here
// (hot key, keys, deactivation, close) and implements WindowSystem and PopupView for it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/CalcUnit.h"
#include "ui/KeyMap.h"
#include "ui/PopupPlatform.h"

namespace tarbelo {

inline constexpr int kHotKeyId = 100;
inline constexpr char kMutexName[] = "TarbeloMutexChecker";
inline constexpr char kApplicationTitle[] = "\xE3\x82\xBF\xE3\x83\xAB\xE3\x83\x99\xE3\x83\xAD";  // タルベロ
inline constexpr char kHelpFileName[] = "Tarbelo.hlp";

class TMainForm : public KeyMapHost {
public:
    TMainForm(WindowSystem& system, PopupView& view, KeyTranslator& keys, std::string iniFileName);

    void FormCreate();
    void FormClose();
    void AppOnDeactivate();
    void WMHotKey();
    void FormKeyDown(std::uint16_t vk, bool ctrl);
    // WM_ERASEBKGND is answered with 1: the panel covers the client area.
    static constexpr bool WMEraseBkgnd() { return true; }
    // The window moved to a monitor of another DPI: fonts and sizes follow.
    void DpiChanged();

    void MoveWithinScreen(std::int32_t x, std::int32_t y);
    bool RegisterCalcHotKey();
    bool UnregisterCalcHotKey();
    void AdjustLayout();

    // KeyMapHost
    void UpdateDisplay() override;
    void DeliverText(const std::string& text) override;
    void CopyToClipboard() override;
    void PasteFromClipboard() override;
    void Hide() override;

    const TCalculator& Calculator() const { return *Calculator_; }
    WindowRef TargetWnd() const { return TargetWnd_; }
    WindowRef PrevForegroundWnd() const { return PrevForegroundWnd_; }

private:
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

// The main block; returns the process exit code.
int RunMainBlock(AppPlatform& app, const std::string& executablePath);

}  // namespace tarbelo
