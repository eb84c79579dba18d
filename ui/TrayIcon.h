// TrayIcon: one icon with a tip in the shell's notification area, kept in step with its
// properties, and the shell's mouse notifications turned into events or a menu. Portable: the
// shell is behind TrayShell; any number of icons share one TrayIconRegistry, which gives out
// their ids and routes the notifications of the one callback window.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "PlatformTypes.h"

namespace tarbelo {

// An icon image of the platform; 0 means none.
using IconRef = std::uintptr_t;
// A pop-up menu of the program; 0 means none.
using MenuRef = std::uintptr_t;

// What the shell is told about one icon.
struct TrayIconData {
    int id = 0;
    IconRef icon = 0;
    std::string tip;  // empty: no tip at all
    friend bool operator==(const TrayIconData&, const TrayIconData&) = default;
};

class TrayShell {
public:
    virtual ~TrayShell() = default;
    virtual bool AddIcon(const TrayIconData& icon) = 0;
    virtual bool ModifyIcon(const TrayIconData& icon) = 0;
    virtual void DeleteIcon(int id) = 0;
    // The program's icon at the size the shell shows it.
    virtual IconRef ProgramIcon() = 0;
    virtual Point CursorPos() = 0;
    // Opens the menu at the point and returns when it has closed; whatever the platform needs
    // for a menu of a tray icon to take the keyboard (Win32: the program in front first) is
    // part of it.
    virtual void OpenMenu(MenuRef menu, Point at) = 0;
};

enum class MouseButton { Left, Right, Middle };

class TrayIconEvents {
public:
    virtual ~TrayIconEvents() = default;
    virtual void OnTrayMouseDown(MouseButton, Point) {}
    virtual void OnTrayMouseUp(MouseButton, Point) {}
    virtual void OnTrayMouseMove(Point) {}
    virtual void OnTrayDoubleClick() {}
};

// The shell refused the icon, or no id is left.
class TrayIconError : public std::runtime_error {
public:
    TrayIconError();
};

// What the shell reports of the mouse over an icon. ContextMenu is the shell's own request
// for the icon's menu (a keyboard's menu key, or a shell that reports no button presses).
enum class TrayNotification {
    MouseMove,
    LeftDown,
    LeftUp,
    LeftDoubleClick,
    RightDown,
    RightUp,
    RightDoubleClick,
    MiddleDown,
    MiddleUp,
    ContextMenu,
};

class TrayIcon;

class TrayIconRegistry {
public:
    static constexpr int kMaxId = 999;

    // A notification of the shell for the icon with this id.
    void Dispatch(int id, TrayNotification notification);
    // The shell restarted (Win32: "TaskbarCreated"): every icon meant to be shown comes back.
    void ShellRestarted();

private:
    friend class TrayIcon;
    // One more than the greatest live id, so a gap left by an icon in the middle stays a gap.
    int Take(TrayIcon* icon);
    void Release(int id);

    std::vector<std::pair<int, TrayIcon*>> icons_;  // in increasing id order
};

class TrayIcon {
public:
    // The shell, the events and the registry outlive the icon. Throws TrayIconError when no
    // id is left.
    TrayIcon(TrayIconRegistry& registry, TrayShell& shell, TrayIconEvents& events);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    int Id() const { return id_; }

    // Off while a modal dialog is open: then presses raise events instead of opening menus.
    void SetAutoPopup(bool on) { autoPopup_ = on; }
    bool AutoPopup() const { return autoPopup_; }
    void SetLeftMenu(MenuRef menu) { leftMenu_ = menu; }
    void SetRightMenu(MenuRef menu) { rightMenu_ = menu; }

    // A registered icon is modified in the shell; none also hides the icon.
    void SetIcon(IconRef icon);
    IconRef Icon() const { return icon_; }
    // Cut to kMaxTipBytes, never inside a character.
    void SetTip(std::string_view tip);
    const std::string& Tip() const { return tip_; }
    static constexpr std::size_t kMaxTipBytes = 62;

    // Without an image the icon stays hidden. Throws TrayIconError when the shell refuses it;
    // Visible() then reads true and a later SetVisible(false), SetVisible(true) tries again.
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }
    // In the shell's notification area now.
    bool Registered() const { return registered_; }

private:
    friend class TrayIconRegistry;
    enum class ShellCall { Add, Modify, Delete };
    void UpdateShell(ShellCall call);
    void Notify(TrayNotification notification);
    void ShellRestarted();
    TrayIconData Data() const;

    TrayIconRegistry& registry_;
    TrayShell& shell_;
    TrayIconEvents& events_;
    int id_ = 0;
    bool autoPopup_ = true;
    IconRef icon_ = 0;
    MenuRef leftMenu_ = 0;
    MenuRef rightMenu_ = 0;
    std::string tip_;
    bool visible_ = false;
    bool registered_ = false;
};

}  // namespace tarbelo
