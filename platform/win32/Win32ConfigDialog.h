// The configuration dialog on Win32: three pages (hot key, design with a live preview of the
// pop-up, functions), OK, Cancel and Help, with the platform's own controls and common dialogs.
#pragma once

#include <windows.h>

#include <array>
#include <functional>
#include <optional>
#include <vector>

#include "ConfigDialog.h"
#include "ConfigDialogPresenter.h"
#include "ScopedWin.h"
#include "Win32Window.h"

namespace tarbelo {

// Control ids; OK and Cancel are IDOK and IDCANCEL.
namespace config_control {
inline constexpr int kTabs = 100;
inline constexpr int kHotKeyLabel = 101;
inline constexpr int kHotKey = 102;
inline constexpr int kDefaultHotKey = 103;
inline constexpr int kAdvancedHotKey = 104;
inline constexpr int kDigitFont = 110;
inline constexpr int kInfoFont = 111;
inline constexpr int kBaseFont = 112;
inline constexpr int kPreview = 113;
inline constexpr int kBackColor = 114;
inline constexpr int kDefaultDesign = 115;
inline constexpr int kValueRecycle = 120;
inline constexpr int kNoDirectEnter = 121;
inline constexpr int kShowMemorySign = 122;
inline constexpr int kStartWithSystem = 123;
inline constexpr int kDeliveryLabel = 126;
inline constexpr int kDelivery = 127;
inline constexpr int kHelp = 130;
}  // namespace config_control

// The hot-key control's value (HKM_GETHOTKEY, HKM_SETHOTKEY): key code in the low byte,
// HOTKEYF_ flags in the high one, whose Shift and Alt bits are the other way round from MOD_'s.
WORD ToHotKeyControl(HotKey key);
HotKey FromHotKeyControl(WORD value);

// The pages, controls and preview of the dialog; what they do is ConfigDialogPresenter's.
class Win32ConfigDialog final : private ConfigDialogView, private Win32Window {
public:
    using HelpOpener = std::function<void(HelpTopic topic)>;
    // The font and colour choices; by default the platform's font and colour dialogs.
    struct Choosers {
        std::function<bool(HWND owner, Font& font)> font;
        std::function<bool(HWND owner, Color& color)> color;
    };
    static Choosers CommonDialogs();

    // errors takes what a failing handler of the dialog reports.
    explicit Win32ConfigDialog(HelpOpener openHelp, Choosers choosers = CommonDialogs(), ErrorReport* errors = nullptr);
    Win32ConfigDialog(const Win32ConfigDialog&) = delete;
    Win32ConfigDialog& operator=(const Win32ConfigDialog&) = delete;
    ~Win32ConfigDialog() override;

    // Modal to owner (which may be null): the values chosen on OK, none on Cancel.
    std::optional<ConfigValues> Run(HWND owner, const ConfigValues& values);

    // While it runs.
    using Win32Window::hwnd;
    // The page control ids live on (ordered hot key, design, function).
    HWND Page(int index) const { return pages_[static_cast<std::size_t>(index)]; }
    // Finds a control on any page or on the dialog itself.
    HWND Control(int id) const;
    const PreviewLayout& Preview() const { return presenter_->Preview(); }
    UINT Dpi() const { return dpi_; }

private:
    struct Placed {
        HWND hwnd;
        int page;  // -1: on the dialog itself
        RECT at;   // left, top, width, height at 96 DPI
    };

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void OnDestroyed() override;
    LRESULT PageMessage(UINT message, WPARAM wParam);
    LRESULT PreviewMessage(HWND preview, UINT message, WPARAM wParam, LPARAM lParam);
    static LRESULT CALLBACK HotKeyFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT HotKeyFieldMessage(HWND field, UINT message, WPARAM wParam, LPARAM lParam);

    void Init();
    void CreateControls();
    HWND Add(int page, const wchar_t* windowClass, const char* text, DWORD style, int id, RECT at);
    void AddTooltips();
    void Layout(UINT dpi, const RECT& area);
    void OnCommand(int id);
    void ShowPageAt(int index);
    bool FilterMessage(MSG& msg);
    void PaintPreview(HDC dc) const;

    // ConfigDialogView
    void SetHotKey(const HotKey& hotKey) override;
    HotKey ShownHotKey() override;
    void SetChecks(const ConfigChecks& checks) override;
    ConfigChecks ShownChecks() override;
    void ShowPage(ConfigPage page) override;
    ConfigPage ShownPage() override;
    void SetPreviewFonts(const Font& info, const Font& digit, const Font& base) override;
    Size PreviewM(LabelId label) override;
    Size PreviewFrame() override;
    void RefreshPreview(const PreviewLayout& layout) override;
    std::optional<Font> PickFont(const Font& font) override;
    std::optional<Color> PickColor(Color color) override;
    std::optional<HotKey> CaptureHotKey() override;
    void RefuseHotKey(const std::string& message) override;
    bool ConfirmNoHotKey(const std::string& message) override;
    void OpenHelp(HelpTopic topic) override;
    void Close() override {}

    HelpOpener openHelp_;
    Choosers choosers_;
    HWND owner_ = nullptr;
    std::array<Win32Delegate, 3> pageWindows_;
    Win32Delegate previewDelegate_;
    HWND tabs_ = nullptr;
    HWND tooltip_ = nullptr;
    HWND previewWindow_ = nullptr;
    std::array<HWND, 3> pages_{};
    std::vector<Placed> placed_;
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    ScopedFont font_;
    std::array<ScopedFont, 3> previewFonts_;  // by LabelId
    std::optional<ConfigDialogPresenter> presenter_;
    bool loaded_ = false;
    std::optional<Point> pressedAt_;  // in the preview, while the left button is down
    WNDPROC hotKeyFieldProc_ = nullptr;  // the control's own procedure
    // Modifiers pressed in the hot-key field since its last key: the control then holds no key.
    std::optional<Modifiers> fieldWaiting_;
};

// The configuration dialog with the platform's font and colour dialogs; the Help button calls
// openHelp with the active page's help topic.
std::optional<ConfigValues> RunConfigDialog(HWND owner, const ConfigValues& values,
                                            Win32ConfigDialog::HelpOpener openHelp, ErrorReport* errors = nullptr);

}  // namespace tarbelo
