#include "Win32ConfigDialog.h"

#include <commctrl.h>
#include <commdlg.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "ExternalNames.h"
#include "Win32Colors.h"
#include "Win32DialogLayout.h"
#include "Win32Dpi.h"
#include "Win32Fonts.h"
#include "Win32Geometry.h"
#include "Win32HotKeyCaptureDialog.h"
#include "Win32PopupPainter.h"
#include "Win32Strings.h"
#include "Win32SystemFunction.h"

namespace tarbelo {

namespace {

namespace id = config_control;
namespace text = names::config;

constexpr wchar_t kPreviewClass[] = L"TarbeloConfigPreview";
constexpr wchar_t kFieldOwnerProp[] = L"TarbeloConfigDialog";
// Client area, tab control and preview frame at 96 DPI.
constexpr SIZE kClient{425, 296};
// Left, top, width and height, not right and bottom: the tabs end at 5 + 253 = 258, above the
// buttons at 265. The rectangles given to Add are read the same way.
constexpr RECT kTabsAt{5, 5, 415, 253};
constexpr int kPageCount = kConfigPageCount;
constexpr const char* kPageNames[kPageCount] = {text::kHotKeyPage, text::kDesignPage, text::kFunctionPage};
// Lies outside the page numbers 0 to 2; Add tests for it before it indexes pages_.
constexpr int kOnDialog = -1;
// Room for the longest line of the check boxes' tooltips, at 96 DPI.
constexpr int kTipWidth = 320;

constexpr std::size_t Index(LabelId label) { return static_cast<std::size_t>(label); }

// Extended keys: without HOTKEYF_EXT the control names them after the keypad's keys.
bool IsExtendedKey(std::uint16_t vk) {
    switch (vk) {
        case VK_CANCEL:
        case VK_PRIOR:
        case VK_NEXT:
        case VK_END:
        case VK_HOME:
        case VK_LEFT:
        case VK_UP:
        case VK_RIGHT:
        case VK_DOWN:
        case VK_SNAPSHOT:
        case VK_INSERT:
        case VK_DELETE:
        case VK_LWIN:
        case VK_RWIN:
        case VK_APPS:
        // The divide and Num Lock keys belong here although they sit on the keypad: Windows marks
        // both as extended.
        case VK_DIVIDE:
        case VK_NUMLOCK:
            return true;
        default:
            return false;
    }
}

// Pages take the tab control's themed background; nothing to do without themes.
void UseTabBackground(HWND page) {
    using EnableTextureFn = HRESULT(WINAPI*)(HWND, DWORD);
    static const auto enableTexture = SystemFunction<EnableTextureFn>(L"uxtheme.dll", "EnableThemeDialogTexture");
    constexpr DWORD kEnableTab = 6;  // ETDT_ENABLETAB
    if (enableTexture) enableTexture(page, kEnableTab);
}

// The modifier a key message's virtual key stands for, either hand's.
std::optional<Modifiers> ModifierOf(WPARAM vk) {
    switch (vk) {
        case VK_SHIFT:
        case VK_LSHIFT:
        case VK_RSHIFT:
            return Modifiers{.shift = true};
        case VK_CONTROL:
        case VK_LCONTROL:
        case VK_RCONTROL:
            return Modifiers{.ctrl = true};
        case VK_MENU:
        case VK_LMENU:
        case VK_RMENU:
            return Modifiers{.alt = true};
        default:
            return std::nullopt;
    }
}

// Changes font only after the user's OK; a cancel or a missing comdlg32.dll returns false before
// the first assignment.
bool ChooseFontDialog(HWND owner, Font& font) {
    // The font dialog converts sizes with the screen's DPI.
    LOGFONTW logFont = DisplayLogFont(font, ScreenDpi());
    CHOOSEFONTW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.lpLogFont = &logFont;
    // CF_INITTOLOGFONTSTRUCT opens the dialog on the present font. CF_EFFECTS adds underline,
    // strikeout and colour, which is why rgbColors is filled in and read back.
    choose.Flags = CF_EFFECTS | CF_FORCEFONTEXIST | CF_INITTOLOGFONTSTRUCT | CF_SCREENFONTS;
    choose.rgbColors = ToColorRef(font.color);
    using ChooseFontFn = BOOL(WINAPI*)(CHOOSEFONTW*);
    static const auto chooseFont = SystemFunction<ChooseFontFn>(L"comdlg32.dll", "ChooseFontW");
    if (!chooseFont || !chooseFont(&choose)) return false;
    font.name = Narrow(logFont.lfFaceName);
    font.script = ScriptOfCharset(logFont.lfCharSet);
    font.color = FromColorRef(choose.rgbColors);
    // iPointSize counts tenths of a point and is rounded: 97 gives 10, 94 gives 9. Without it the
    // size comes from the pixel height, which is negative when it means the character height: -16
    // at 96 DPI gives 16 * 72 / 96 = 12.
    font.size = choose.iPointSize > 0
                    ? (choose.iPointSize + 5) / 10
                    : MulDiv(std::abs(static_cast<int>(logFont.lfHeight)), 72, static_cast<int>(ScreenDpi()));
    // A weight between normal and bold, such as semibold 600, is stored as not bold.
    font.style = FontStyle{logFont.lfWeight >= FW_BOLD, logFont.lfItalic != 0, logFont.lfUnderline != 0,
                           logFont.lfStrikeOut != 0};
    return true;
}

// Like the font chooser, leaves its argument as it was unless the user confirms.
bool ChooseColorDialog(HWND owner, Color& color) {
    // The user's custom colours stay for the run.
    static COLORREF custom[16] = {};
    CHOOSECOLORW choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.rgbResult = ToColorRef(color);
    choose.lpCustColors = custom;
    // Without CC_RGBINIT the dialog would ignore rgbResult as the colour to start from.
    choose.Flags = CC_RGBINIT;
    using ChooseColorFn = BOOL(WINAPI*)(CHOOSECOLORW*);
    static const auto chooseColor = SystemFunction<ChooseColorFn>(L"comdlg32.dll", "ChooseColorW");
    if (!chooseColor || !chooseColor(&choose)) return false;
    // Always an RGB colour, also where a system colour was chosen before.
    color = FromColorRef(choose.rgbResult);
    return true;
}

// Registers the class once per process; a second dialog finds it and returns. The class thus keeps
// the procedure of the first call, so each caller has to pass the same one.
void RegisterPreviewClass(WNDPROC procedure) {
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (GetClassInfoExW(instance, kPreviewClass, &existing)) return;
    // No background brush is set: PreviewMessage answers WM_ERASEBKGND itself and PaintPreview
    // fills the whole frame.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kPreviewClass;
    RegisterClassExW(&wc);
}

// Reduces the listed texts to their distinct characters in sorted order, as Layout hands them to
// CreateDialogFont: "Hello" would become "Helo". Takes no notice of which text a character came
// from.
std::wstring AllTexts() {
    std::string all;
    for (const char* t : {text::kCaption,
                          text::kHotKeyPage,
                          text::kDesignPage,
                          text::kFunctionPage,
                          text::kHotKeyLabel,
                          text::kDefault,
                          text::kAdvancedHotKey,
                          text::kInfoFont,
                          text::kDigitFont,
                          text::kBaseFont,
                          text::kBackColor,
                          text::kValueRecycle,
                          text::kNoDirectEnter,
                          text::kShowMemorySign,
                          text::kStartWithSystem,
                          text::kValueRecycleTip,
                          text::kNoDirectEnterTip,
                          text::kShowMemorySignTip,
                          text::kStartWithSystemTip,
                          text::kOk,
                          text::kCancel,
                          text::kHelp,
                          text::kDeliveryLabel,
                          text::kDeliveryTip}) {
        all += t;
    }
    for (const char* t : text::kDeliveryChoices) all += t;
    std::wstring wide = Widen(all);
    // Sorted first because std::unique drops only neighbouring duplicates.
    std::sort(wide.begin(), wide.end());
    wide.erase(std::unique(wide.begin(), wide.end()), wide.end());
    // Control characters such as line breaks have no glyph to ask a font for.
    wide.erase(std::remove_if(wide.begin(), wide.end(), [](wchar_t c) { return c < L' '; }), wide.end());
    return wide;
}

}  // namespace

// Packs a hot key as HKM_SETHOTKEY takes it: the virtual key in the low byte, the flags in the
// high byte. Ctrl+Alt+Home has the flags 2 + 4 + 8 = 0x0E and the key 0x24, which makes 0x0E24.
WORD ToHotKeyControl(HotKey key) {
    const BYTE flags =
        static_cast<BYTE>((key.mods.shift ? HOTKEYF_SHIFT : 0) | (key.mods.ctrl ? HOTKEYF_CONTROL : 0) |
                          (key.mods.alt ? HOTKEYF_ALT : 0) | (IsExtendedKey(KeyCode(key.key)) ? HOTKEYF_EXT : 0));
    return MAKEWORD(static_cast<BYTE>(KeyCode(key.key) & 0xFFu), flags);
}

// The way back from the control: 0x0E24 becomes Home with Ctrl and Alt. HOTKEYF_EXT is dropped,
// since ToHotKeyControl derives it from the key again. An empty control answers 0, which becomes
// key 0 without modifiers.
HotKey FromHotKeyControl(WORD value) {
    const BYTE flags = HIBYTE(value);
    return HotKey{static_cast<Key>(LOBYTE(value)),
                  Modifiers{(flags & HOTKEYF_SHIFT) != 0, (flags & HOTKEYF_CONTROL) != 0, (flags & HOTKEYF_ALT) != 0}};
}

// The system's font and colour dialogs as the pair of functions the constructor takes. PickFont
// and PickColor treat an empty function like a cancel.
Win32ConfigDialog::Choosers Win32ConfigDialog::CommonDialogs() {
    return Choosers{&ChooseFontDialog, &ChooseColorDialog};
}

// The three page delegates lead to the same PageMessage, and the preview's to PreviewMessage.
// Their lambdas hold this, so the object must stay at its address as long as the windows can send
// messages.
Win32ConfigDialog::Win32ConfigDialog(HelpOpener openHelp, Choosers choosers, ErrorReport* errors)
    : Win32Window(errors),
      openHelp_(std::move(openHelp)),
      choosers_(std::move(choosers)),
      pageWindows_{Win32Delegate([this](HWND, UINT m, WPARAM w, LPARAM) { return PageMessage(m, w); }, errors),
                   Win32Delegate([this](HWND, UINT m, WPARAM w, LPARAM) { return PageMessage(m, w); }, errors),
                   Win32Delegate([this](HWND, UINT m, WPARAM w, LPARAM) { return PageMessage(m, w); }, errors)},
      previewDelegate_([this](HWND h, UINT m, WPARAM w, LPARAM l) { return PreviewMessage(h, m, w, l); }, errors) {}

// Catches a window that is still there when Run was left early, for example by an exception. It is
// destroyed in the destructor's body, while the delegates its messages go to still exist.
Win32ConfigDialog::~Win32ConfigDialog() {
    if (hwnd_) DestroyWindow(hwnd_);
}

// Shows the dialog and returns the presenter's result, or nothing when the window could not be
// created. State of an earlier run is reset first, so one object can run more than once.
std::optional<ConfigValues> Win32ConfigDialog::Run(HWND owner, const ConfigValues& values) {
    // The common controls are loaded with the first dialog, not with the program: Wine's
    // comctl32 registers its classes when it loads, which ties the thread to the default
    // desktop before the program has its windows.
    using InitControlsFn = BOOL(WINAPI*)(const INITCOMMONCONTROLSEX*);
    static const auto initControls = SystemFunction<InitControlsFn>(L"comctl32.dll", "InitCommonControlsEx");
    INITCOMMONCONTROLSEX controls{sizeof controls, ICC_TAB_CLASSES | ICC_HOTKEY_CLASS | ICC_BAR_CLASSES};
    if (initControls) initControls(&controls);
    RegisterPreviewClass(&Win32Window::WindowProc);

    // Has to come before the window: WM_INITDIALOG is handled inside CreateDialogIndirectParamW,
    // and Init ends up calling presenter_->Open().
    presenter_.emplace(static_cast<ConfigDialogView&>(*this), values);
    owner_ = owner;
    // While this is false, Layout does not call the presenter: Init lays the dialog out once
    // before Open has run.
    loaded_ = false;
    pressedAt_.reset();
    // Handles of an earlier run would mislead Add, which searches this list for the tab order, and
    // Layout, which places each entry.
    placed_.clear();
    const std::vector<WORD> dialogTemplate =
        EmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | WS_CLIPCHILDREN,
                            WS_EX_DLGMODALFRAME | WS_EX_CONTROLPARENT);
    CreateDialogIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialogTemplate.data()),
                               owner, &Win32Window::DialogProc, reinterpret_cast<LPARAM>(CreationParam()));
    // hwnd_ is set during creation, where Init already needs it, so it and not the return value
    // tells whether there is a window.
    if (!hwnd_) return std::nullopt;
    ShowWindow(hwnd_, SW_SHOW);
    SetForegroundWindow(hwnd_);
    // No button destroys the window. A button makes the presenter report Closed, which ends this
    // loop, so the controls can still be read while OK is handled.
    RunModalLoop(
        hwnd_, owner, [this] { return presenter_->Closed(); }, [this](MSG& msg) { return FilterMessage(msg); });
    DestroyWindow(hwnd_);
    return presenter_->Result();
}

// Answers as a dialog procedure does: TRUE means handled, FALSE leaves the message to the dialog
// manager. For WM_INITDIALOG the value instead says whether the manager should set the focus.
LRESULT Win32ConfigDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG:
            Init();
            return FALSE;  // the focus is set
        case WM_COMMAND:
            // BN_CLICKED is 0, the same code the dialog manager sends with IDOK for Enter and
            // IDCANCEL for Esc, so both keys pass this test like clicks.
            if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
            return TRUE;
        case WM_NOTIFY:
            // Sent after the tab has changed, so the control's current selection is already the
            // new page.
            if (reinterpret_cast<const NMHDR*>(lParam)->idFrom == static_cast<UINT_PTR>(id::kTabs) &&
                reinterpret_cast<const NMHDR*>(lParam)->code == TCN_SELCHANGE) {
                ShowPageAt(TabCtrl_GetCurSel(tabs_));
            }
            return FALSE;
        case WM_CLOSE:
            // The close box counts as Cancel; the window itself stays until Run's loop has ended.
            presenter_->OnButton(ConfigButton::Cancel);
            return TRUE;
        case WM_DPICHANGED:
            // The rectangle Windows suggests serves only as the area to centre in; the size is
            // worked out from the new DPI.
            Layout(HIWORD(wParam), *reinterpret_cast<const RECT*>(lParam));
            return TRUE;
        default:
            return FALSE;
    }
}

// The pages, the controls and the tooltip go with the dialog window, so their handles are only
// cleared here. PreviewM, PreviewFrame and RefreshPreview test for the null that this leaves.
void Win32ConfigDialog::OnDestroyed() {
    pages_ = {};
    tabs_ = tooltip_ = previewWindow_ = nullptr;
}

// A button sends WM_COMMAND to its parent, which is the page and not the dialog; from here its
// clicks join those of the dialog in OnCommand.
LRESULT Win32ConfigDialog::PageMessage(UINT message, WPARAM wParam) {
    if (message != WM_COMMAND) return FALSE;
    if (HIWORD(wParam) == BN_CLICKED) OnCommand(LOWORD(wParam));
    return TRUE;
}

void Win32ConfigDialog::Init() {
    DisableAutomaticDpiScaling(hwnd_);
    SetWindowTextW(hwnd_, Widen(text::kCaption).c_str());
    CreateControls();
    AddTooltips();
    // Any key with any modifiers or none: no combination refused, none forced.
    HWND field = Control(id::kHotKey);
    SendMessageW(field, HKM_SETRULES, 0, MAKELPARAM(0, 0));
    if (field && SetPropW(field, kFieldOwnerProp, reinterpret_cast<HANDLE>(this))) {
        hotKeyFieldProc_ = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Win32ConfigDialog::HotKeyFieldProc)));
    }
    const DialogMonitor monitor = MonitorForDialog(owner_);
    Layout(monitor.dpi, monitor.workArea);
    presenter_->Open();
    loaded_ = true;
    SendMessageW(hwnd_, DM_SETDEFID, IDOK, 0);
    SetFocus(Control(id::kHotKey));
}

// Creates a control without a size and records it in placed_ for Layout. The rectangle at counts
// from the parent's corner, at 96 DPI. Returns null and records nothing when the control cannot be
// made.
HWND Win32ConfigDialog::Add(int page, const wchar_t* windowClass, const char* caption, DWORD style, int controlId,
                            RECT at) {
    HWND parent = page == kOnDialog ? hwnd_ : pages_[static_cast<std::size_t>(page)];
    // Only the hot key control gets the sunken edge. The class names are compared as text, not as
    // pointers.
    const DWORD exStyle = windowClass == std::wstring_view(HOTKEY_CLASSW) ? WS_EX_CLIENTEDGE : 0;
    // A page that could not be created leaves parent null; a child window cannot be made without a
    // parent, so the page's controls are then skipped one by one.
    HWND control =
        CreateWindowExW(exStyle, windowClass, Widen(caption).c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, parent,
                        reinterpret_cast<HMENU>(static_cast<INT_PTR>(controlId)), GetModuleHandleW(nullptr), nullptr);
    if (!control) return nullptr;
    DisableAutomaticControlDpiScaling(control);
    // In the order of creation, which is the tab order; on the dialog, after the pages.
    HWND previous = page == kOnDialog ? pages_.back() : nullptr;
    // Searches backwards for the newest control with the same parent. The first control on a page
    // finds none and goes to the top; the second goes behind the first.
    for (auto it = placed_.rbegin(); it != placed_.rend(); ++it) {
        if (GetParent(it->hwnd) == parent) {
            previous = it->hwnd;
            break;
        }
    }
    // SetWindowPos puts the control directly behind previous, and the Tab key walks siblings from
    // front to back.
    SetWindowPos(control, previous ? previous : HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    placed_.push_back(Placed{control, page, at});
    return control;
}

// Creates the pages, then their controls, then what lies on the dialog itself. The order of the
// calls is the tab order, so moving a line changes how the keyboard walks the dialog.
void Win32ConfigDialog::CreateControls() {
    // DS_CONTROL and WS_EX_CONTROLPARENT let the Tab key move into a page's controls and out again
    // as if they lay on the dialog.
    const std::vector<WORD> pageTemplate =
        EmptyDialogTemplate(WS_CHILD | DS_CONTROL | WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT);
    HWND previous = HWND_TOP;
    for (int page = 0; page < kPageCount; ++page) {
        HWND created = CreateDialogIndirectParamW(
            GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(pageTemplate.data()), hwnd_,
            &Win32Window::DialogProc,
            reinterpret_cast<LPARAM>(pageWindows_[static_cast<std::size_t>(page)].CreationParam()));
        pages_[static_cast<std::size_t>(page)] = created;
        // The null stays in pages_, and previous still names the last page that exists, so the
        // next one is stacked behind that.
        if (!created) continue;
        DisableAutomaticDpiScaling(created);
        UseTabBackground(created);
        SetWindowPos(created, previous, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        previous = created;
    }

    constexpr DWORD kButton = BS_PUSHBUTTON | WS_TABSTOP;
    constexpr DWORD kCheckBox = BS_AUTOCHECKBOX | WS_TABSTOP;
    // The label comes directly before its control, the order from which screen readers take the
    // control's name.
    Add(0, L"STATIC", text::kHotKeyLabel, SS_LEFT, id::kHotKeyLabel, {12, 28, 39, 12});
    Add(0, HOTKEY_CLASSW, "", WS_TABSTOP, id::kHotKey, {58, 23, 271, 18});
    Add(0, L"BUTTON", text::kDefault, kButton, id::kDefaultHotKey, {61, 52, 75, 25});
    Add(0, L"BUTTON", text::kAdvancedHotKey, kButton, id::kAdvancedHotKey, {150, 52, 123, 25});

    // Tab order differs from screen order here: the digit font button comes first although the
    // info font button lies above it, at 114 against 146.
    Add(1, L"BUTTON", text::kDigitFont, kButton, id::kDigitFont, {5, 146, 104, 25});
    Add(1, L"BUTTON", text::kInfoFont, kButton, id::kInfoFont, {5, 114, 104, 25});
    Add(1, L"BUTTON", text::kBaseFont, kButton, id::kBaseFont, {5, 178, 104, 25});
    previewWindow_ = Add(1, kPreviewClass, "", 0, id::kPreview, {4, 4, 396, 105});
    // Attached after creation, so PreviewMessage does not see the messages sent while the window
    // is being created.
    if (previewWindow_) previewDelegate_.Attach(previewWindow_);
    Add(1, L"BUTTON", text::kBackColor, kButton, id::kBackColor, {117, 114, 104, 25});
    Add(1, L"BUTTON", text::kDefault, kButton, id::kDefaultDesign, {296, 178, 101, 25});

    Add(2, L"BUTTON", text::kValueRecycle, kCheckBox, id::kValueRecycle, {16, 24, 201, 17});
    Add(2, L"BUTTON", text::kNoDirectEnter, kCheckBox, id::kNoDirectEnter, {16, 48, 201, 17});
    Add(2, L"BUTTON", text::kShowMemorySign, kCheckBox, id::kShowMemorySign, {16, 72, 193, 17});
    Add(2, L"BUTTON", text::kStartWithSystem, kCheckBox, id::kStartWithSystem, {16, 108, 240, 17});
    Add(2, L"STATIC", text::kDeliveryLabel, SS_LEFT, id::kDeliveryLabel, {16, 140, 120, 14});
    // For a drop-down list the height of 120 includes the opened list; the closed box takes its
    // height from the font.
    if (HWND delivery =
            Add(2, WC_COMBOBOXW, "", CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP, id::kDelivery, {140, 136, 200, 120})) {
        // Added unsorted in array order, so the index of a row is the number that SetChecks and
        // ShownChecks convert to and from DeliveryOption.
        for (const char* choice : text::kDeliveryChoices)
            SendMessageW(delivery, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(Widen(choice).c_str()));
    }

    // After the pages: OK, Cancel and Help, then the tabs, which lie under the pages.
    Add(kOnDialog, L"BUTTON", text::kOk, BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK, {184, 265, 74, 24});
    Add(kOnDialog, L"BUTTON", text::kCancel, kButton, IDCANCEL, {263, 265, 74, 24});
    Add(kOnDialog, L"BUTTON", text::kHelp, kButton, id::kHelp, {342, 265, 73, 24});
    // WS_CLIPSIBLINGS keeps the tab control from painting over the pages in front of it.
    tabs_ = Add(kOnDialog, WC_TABCONTROLW, "", WS_TABSTOP | WS_CLIPSIBLINGS, id::kTabs, kTabsAt);
    for (int page = 0; page < kPageCount; ++page) {
        std::wstring name = Widen(kPageNames[page]);
        TCITEMW item{};
        item.mask = TCIF_TEXT;
        item.pszText = name.data();
        SendMessageW(tabs_, TCM_INSERTITEMW, static_cast<WPARAM>(page), reinterpret_cast<LPARAM>(&item));
    }
}

// Tooltips are an extra: when their window cannot be made, tooltip_ stays null, and Layout and
// RefreshPreview skip their tooltip parts.
void Win32ConfigDialog::AddTooltips() {
    tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                               CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd_, nullptr,
                               GetModuleHandleW(nullptr), nullptr);
    if (!tooltip_) return;
    const auto addTool = [this](HWND window, UINT_PTR toolId, UINT flags, const char* tip) {
        std::wstring wide = Widen(tip);
        TTTOOLINFOW tool{};
        // The structure's earlier size, which older comctl32 libraries accept as well; they would
        // refuse a tool with the full size.
        tool.cbSize = TTTOOLINFOW_V2_SIZE;
        // TTF_SUBCLASS lets the tooltip watch the window's mouse messages itself, so the message
        // loop has none to relay.
        tool.uFlags = flags | TTF_SUBCLASS;
        tool.hwnd = window;
        tool.uId = toolId;
        tool.lpszText = wide.data();
        SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
    };
    const std::pair<int, const char*> tipped[] = {{id::kValueRecycle, text::kValueRecycleTip},
                                                  {id::kNoDirectEnter, text::kNoDirectEnterTip},
                                                  {id::kShowMemorySign, text::kShowMemorySignTip},
                                                  {id::kStartWithSystem, text::kStartWithSystemTip},
                                                  {id::kDelivery, text::kDeliveryTip}};
    for (const auto& [controlId, tip] : tipped) {
        HWND box = Control(controlId);
        // With TTF_IDISHWND the tool's id is the control's handle, and the area is the control
        // itself, so Layout need not update it when the control moves.
        addTool(GetParent(box), reinterpret_cast<UINT_PTR>(box), TTF_IDISHWND, tip);
    }
    // The preview: each label, and above each label its panel, the background. Rectangles
    // follow the preview's layout.
    if (previewWindow_) {
        const char* tips[] = {text::kInfoFontTip, text::kDigitFontTip, text::kBaseFontTip};
        // Tools 1 to 3 are the labels and 4 to 6 the panels above them: i = 1 adds 2 and 5. Their
        // rectangles are empty until RefreshPreview fills them in under the same ids.
        for (std::size_t i = 0; i < 3; ++i) {
            addTool(previewWindow_, 1 + i, 0, tips[i]);
            addTool(previewWindow_, 4 + i, 0, text::kBackColorTip);
        }
    }
    // Long texts stay up long enough to be read.
    SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, MAKELPARAM(15000, 0));
}

// Fits the font, tabs, pages, controls, tooltip and finally the dialog to one DPI, and centres the
// dialog in area. Works from the stored 96 DPI rectangles and never from present sizes, so
// repeated changes add up no rounding errors.
void Win32ConfigDialog::Layout(UINT dpi, const RECT& area) {
    dpi_ = dpi ? dpi : USER_DEFAULT_SCREEN_DPI;
    // The assignment gives up the previous font, so the windows that still use it have to be given
    // the new one below.
    font_ = CreateDialogFont(dpi_, AllTexts());
    const auto setFont = [this](HWND window) {
        // No redraw for each control; the InvalidateRect at the end repaints the dialog.
        SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    };
    // Here right and bottom are a width and a height. At 144 DPI the OK button's left 184 becomes
    // 276, and its 74 by 24 becomes 111 by 36.
    const auto place = [this](HWND window, const RECT& at) {
        SetWindowPos(window, nullptr, Scale(at.left, dpi_), Scale(at.top, dpi_), Scale(at.right, dpi_),
                     Scale(at.bottom, dpi_), SWP_NOZORDER | SWP_NOACTIVATE);
    };
    // The tabs first: the pages fill what they leave for a page, which depends on the font.
    setFont(tabs_);
    place(tabs_, kTabsAt);
    RECT sheet{};
    GetClientRect(tabs_, &sheet);
    SendMessageW(tabs_, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&sheet));
    // The rectangle so far counts from the tab control's corner, but the pages are children of the
    // dialog, so it is moved by the tabs' own position.
    OffsetRect(&sheet, Scale(kTabsAt.left, dpi_), Scale(kTabsAt.top, dpi_));
    for (HWND page : pages_) {
        SetWindowPos(page, nullptr, sheet.left, sheet.top, sheet.right - sheet.left, sheet.bottom - sheet.top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
    }
    for (const Placed& control : placed_) {
        // Already placed above, and the pages were sized from it.
        if (control.hwnd == tabs_) continue;
        setFont(control.hwnd);
        place(control.hwnd, control.at);
    }
    if (tooltip_) {
        setFont(tooltip_);
        // Setting a width also switches the tooltip to several lines; without it a long text would
        // run on in a single one.
        SendMessageW(tooltip_, TTM_SETMAXTIPWIDTH, 0, Scale(kTipWidth, dpi_));
    }
    // The preview follows its frame's new size and the fonts at the new DPI.
    if (loaded_) presenter_->OnPreviewResized();
    CentreWithClientSize(hwnd_, area, SIZE{Scale(kClient.cx, dpi_), Scale(kClient.cy, dpi_)}, dpi_);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// GetDlgItem finds direct children only, so the dialog is searched first and then each page. An id
// therefore has to be unique across all of them. Gives null for an unknown id or without a window,
// and a message sent to null just answers 0.
HWND Win32ConfigDialog::Control(int controlId) const {
    if (!hwnd_) return nullptr;
    if (HWND own = GetDlgItem(hwnd_, controlId)) return own;
    for (HWND page : pages_) {
        if (HWND found = page ? GetDlgItem(page, controlId) : nullptr) return found;
    }
    return nullptr;
}

// Passes a button's click to the presenter. Check boxes send BN_CLICKED too but are not in the
// table, so their clicks do nothing here; ShownChecks reads their state on demand.
void Win32ConfigDialog::OnCommand(int controlId) {
    static constexpr std::pair<int, ConfigButton> kButtons[] = {
        {IDOK, ConfigButton::Ok},
        {IDCANCEL, ConfigButton::Cancel},
        {id::kHelp, ConfigButton::Help},
        {id::kDefaultHotKey, ConfigButton::DefaultHotKey},
        {id::kAdvancedHotKey, ConfigButton::CaptureHotKey},
        {id::kDigitFont, ConfigButton::DigitFont},
        {id::kInfoFont, ConfigButton::InfoFont},
        {id::kBaseFont, ConfigButton::BaseFont},
        {id::kBackColor, ConfigButton::BackColor},
        {id::kDefaultDesign, ConfigButton::DefaultDesign},
    };
    for (const auto& [buttonId, button] : kButtons) {
        if (buttonId == controlId) presenter_->OnButton(button);
    }
}

// Shows one page and hides the others, both after a click on a tab and at the presenter's request.
// An index out of range, such as the -1 of a tab control without a selection, changes nothing.
void Win32ConfigDialog::ShowPageAt(int index) {
    if (index < 0 || index >= kPageCount) return;
    // Needed when the presenter turns the page; after a click the tab is already selected.
    // Selecting by message sends no TCN_SELCHANGE, so this does not call itself again.
    if (TabCtrl_GetCurSel(tabs_) != index) TabCtrl_SetCurSel(tabs_, index);
    HWND focus = GetFocus();
    bool focusHidden = false;
    for (int page = 0; page < kPageCount; ++page) {
        HWND window = pages_[static_cast<std::size_t>(page)];
        // Compared with the focus taken before the loop: a focus left on a hidden page would send
        // keys to a control that nobody sees.
        if (page != index && (focus == window || IsChild(window, focus))) focusHidden = true;
        ShowWindow(window, page == index ? SW_SHOW : SW_HIDE);
    }
    if (focusHidden) {
        // Only after the loop, because GetNextDlgTabItem passes over controls that are not visible
        // yet. A focus on the tabs or on a dialog button stays where it is.
        if (HWND first = GetNextDlgTabItem(pages_[static_cast<std::size_t>(index)], nullptr, FALSE)) SetFocus(first);
    }
}

// Sees a message before its normal handling; true means it is used up. GetKeyState is negative
// while a key is down.
bool Win32ConfigDialog::FilterMessage(MSG& msg) {
    // Ctrl+Tab and Ctrl+Shift+Tab turn the pages, wherever the focus is.
    if (msg.message != WM_KEYDOWN || msg.wParam != VK_TAB || GetKeyState(VK_CONTROL) >= 0) return false;
    // The key counts only for the dialog and its descendants, not for another window whose
    // messages pass through the same loop.
    if (msg.hwnd != hwnd_ && !IsChild(hwnd_, msg.hwnd)) return false;
    presenter_->OnNextPage(GetKeyState(VK_SHIFT) < 0);
    return true;
}

LRESULT CALLBACK Win32ConfigDialog::HotKeyFieldProc(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<Win32ConfigDialog*>(GetPropW(field, kFieldOwnerProp));
    if (!self || !self->hotKeyFieldProc_) return DefWindowProcW(field, message, wParam, lParam);
    try {
        return self->HotKeyFieldMessage(field, message, wParam, lParam);
    } catch (...) {
        // Nothing the presenter does here throws; no exception may unwind through Windows.
        return 0;
    }
}

LRESULT Win32ConfigDialog::HotKeyFieldMessage(HWND field, UINT message, WPARAM wParam, LPARAM lParam) {
    const WNDPROC own = hotKeyFieldProc_;
    // The control shows a modifier as held at its key-down and forgets the hot key it had; it
    // says "none" again once the modifier is up. What the field stands for is the presenter's.
    switch (message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
            if (const auto modifier = ModifierOf(wParam)) {
                Modifiers& waiting = fieldWaiting_.emplace(fieldWaiting_.value_or(Modifiers{}));
                waiting.shift |= modifier->shift;
                waiting.ctrl |= modifier->ctrl;
                waiting.alt |= modifier->alt;
                return CallWindowProcW(own, field, message, wParam, lParam);
            }
            // The key itself is the dialog's: the control would drop Space and take a key sent
            // without a scan code as another one.
            if (const auto edited = EditHotKeyField(static_cast<Key>(wParam & 0xFFu),
                                                    Modifiers{.shift = GetKeyState(VK_SHIFT) < 0,
                                                              .ctrl = GetKeyState(VK_CONTROL) < 0,
                                                              .alt = GetKeyState(VK_MENU) < 0})) {
                SetHotKey(*edited);
                presenter_->OnHotKeyFieldEdited();
            }
            return 0;
        case WM_KEYUP:
        case WM_SYSKEYUP: {
            const LRESULT result = CallWindowProcW(own, field, message, wParam, lParam);
            const bool anyHeld = GetKeyState(VK_SHIFT) < 0 || GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
            if (ModifierOf(wParam) && fieldWaiting_ && !anyHeld) presenter_->OnHotKeyFieldEdited();
            return result;
        }
        case WM_KILLFOCUS: {
            const LRESULT result = CallWindowProcW(own, field, message, wParam, lParam);
            if (fieldWaiting_) presenter_->OnHotKeyFieldEdited();
            return result;
        }
        case WM_SETFOCUS: {
            const LRESULT result = CallWindowProcW(own, field, message, wParam, lParam);
            // A modifier released while the focus was elsewhere (a page key's Ctrl) is still held
            // for the control, which would add it to the next key.
            for (const WPARAM vk : {VK_SHIFT, VK_CONTROL, VK_MENU})
                if (GetKeyState(static_cast<int>(vk)) >= 0) CallWindowProcW(own, field, WM_KEYUP, vk, 0);
            return result;
        }
        case WM_NCDESTROY:
            SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(own));
            RemovePropW(field, kFieldOwnerProp);
            hotKeyFieldProc_ = nullptr;
            return CallWindowProcW(own, field, message, wParam, lParam);
        default:
            return CallWindowProcW(own, field, message, wParam, lParam);
    }
}

void Win32ConfigDialog::SetHotKey(const HotKey& hotKey) {
    fieldWaiting_.reset();
    SendMessageW(Control(id::kHotKey), HKM_SETHOTKEY, ToHotKeyControl(hotKey), 0);
}

HotKey Win32ConfigDialog::ShownHotKey() {
    const HotKey shown = FromHotKeyControl(LOWORD(SendMessageW(Control(id::kHotKey), HKM_GETHOTKEY, 0, 0)));
    if (shown.key == Key::None && fieldWaiting_) return HotKey{Key::None, *fieldWaiting_};
    return shown;
}

void Win32ConfigDialog::SetChecks(const ConfigChecks& checks) {
    const auto check = [this](int controlId, bool on) {
        SendMessageW(Control(controlId), BM_SETCHECK, on ? BST_CHECKED : BST_UNCHECKED, 0);
    };
    check(id::kValueRecycle, checks.valueRecycle);
    check(id::kNoDirectEnter, checks.noDirectEnter);
    check(id::kShowMemorySign, checks.showMemorySign);
    check(id::kStartWithSystem, checks.startWithSystem);
    SendMessageW(Control(id::kDelivery), CB_SETCURSEL, static_cast<WPARAM>(checks.delivery), 0);
}

ConfigChecks Win32ConfigDialog::ShownChecks() {
    const auto checked = [this](int controlId) {
        return SendMessageW(Control(controlId), BM_GETCHECK, 0, 0) == BST_CHECKED;
    };
    ConfigChecks shown{checked(id::kValueRecycle), checked(id::kNoDirectEnter), checked(id::kShowMemorySign),
                       checked(id::kStartWithSystem)};
    const LRESULT delivery = SendMessageW(Control(id::kDelivery), CB_GETCURSEL, 0, 0);
    // CB_GETCURSEL answers -1 when nothing is selected; delivery then keeps the default of
    // ConfigChecks instead of an invalid value.
    if (delivery >= 0 && delivery < static_cast<LRESULT>(std::size(text::kDeliveryChoices)))
        shown.delivery = static_cast<DeliveryOption>(delivery);
    return shown;
}

void Win32ConfigDialog::ShowPage(ConfigPage page) { ShowPageAt(static_cast<int>(page)); }

// Falls back to the hot key page when the tab control has no valid selection.
ConfigPage Win32ConfigDialog::ShownPage() {
    const int page = TabCtrl_GetCurSel(tabs_);
    return page >= 0 && page < kPageCount ? static_cast<ConfigPage>(page) : ConfigPage::HotKey;
}

// Makes the preview's three fonts at the dialog's DPI, so they have to be made again after dpi_
// changes.
void Win32ConfigDialog::SetPreviewFonts(const Font& info, const Font& digit, const Font& base) {
    const std::pair<LabelId, const Font*> fonts[] = {
        {LabelId::Info, &info}, {LabelId::Digit, &digit}, {LabelId::Base, &base}};
    for (const auto& [label, font] : fonts) {
        DisplayFont made = CreateDisplayFont(DisplayLogFont(*font, dpi_), WideLabelCharacters(label));
        // When a font cannot be created, the label keeps the one it had.
        if (made.handle) previewFonts_[Index(label)] = std::move(made.handle);
    }
}

// Measures a capital M in the label's preview font. An empty size means that there is no preview
// window or that measuring failed, so a caller must not divide by it unchecked.
Size Win32ConfigDialog::PreviewM(LabelId label) {
    if (!previewWindow_) return Size{};
    WindowDC dc(previewWindow_);
    if (!dc) return Size{};
    // Declared after dc and so destroyed before it, while the device context is still valid.
    SelectedObject font(dc.get(), previewFonts_[Index(label)].get());
    SIZE size{};
    if (!GetTextExtentPoint32W(dc.get(), L"M", 1, &size)) return Size{};
    return Size{size.cx, size.cy};
}

Size Win32ConfigDialog::PreviewFrame() {
    RECT frame{};
    if (previewWindow_) GetClientRect(previewWindow_, &frame);
    // A client rectangle starts at 0,0, so right and bottom are its size; without a preview both
    // are 0.
    return Size{frame.right, frame.bottom};
}

// Moves the tooltip areas to the new layout and asks for a repaint. The layout is not stored here:
// PaintPreview fetches it from the presenter again.
void Win32ConfigDialog::RefreshPreview(const PreviewLayout& layout) {
    if (!previewWindow_) return;
    if (tooltip_) {
        const PopupPanels parts = PopupPanelRects(layout.panel, layout.layout);
        for (std::size_t i = 0; i < 3; ++i) {
            TTTOOLINFOW tool{};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = previewWindow_;
            tool.uId = 1 + i;
            tool.rect = ToRECT(parts.label[i]);
            SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
            tool.uId = 4 + i;
            tool.rect = ToRECT(parts.panel[i]);
            // The panel's area ends where its label begins, so the two tools do not overlap: a
            // label starting at 40 leaves the panel's tip everything above 40.
            tool.rect.bottom = parts.label[i].top;
            SendMessageW(tooltip_, TTM_NEWTOOLRECTW, 0, reinterpret_cast<LPARAM>(&tool));
        }
    }
    InvalidateRect(previewWindow_, nullptr, FALSE);
}

// The chooser writes into its argument, so it gets a copy; a cancel gives nothing back and the
// caller's font is untouched.
std::optional<Font> Win32ConfigDialog::PickFont(const Font& font) {
    Font chosen = font;
    if (!choosers_.font || !choosers_.font(hwnd_, chosen)) return std::nullopt;
    return chosen;
}

// The colour comes by value and is itself the copy the chooser may change.
std::optional<Color> Win32ConfigDialog::PickColor(Color color) {
    if (!choosers_.color || !choosers_.color(hwnd_, color)) return std::nullopt;
    return color;
}

std::optional<HotKey> Win32ConfigDialog::CaptureHotKey() {
    std::optional<HotKey> captured = RunHotKeyCaptureDialog(hwnd_);
    // Back in the field that shows it, where Enter is OK: on the button, Enter would capture again.
    if (captured) SendMessageW(hwnd_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Control(id::kHotKey)), TRUE);
    return captured;
}

// Warns first and then puts the focus on the hot key field, so that the next key press enters
// another combination.
void Win32ConfigDialog::RefuseHotKey(const std::string& message) {
    WarnPlainHotKey(hwnd_, message);
    SetFocus(Control(id::kHotKey));
}

bool Win32ConfigDialog::ConfirmNoHotKey(const std::string& message) {
    // No, the default: a held Enter goes back to the field rather than saving a dead program.
    const int answer = MessageBoxW(hwnd_, Widen(message).c_str(), Widen(names::kApplicationTitle).c_str(),
                                   MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2);
    if (answer == IDYES) return true;
    SetFocus(Control(id::kHotKey));
    return false;
}

void Win32ConfigDialog::OpenHelp(HelpTopic topic) {
    if (openHelp_) openHelp_(topic);
}

// Draws the whole preview from the presenter's values and layout and the fonts held here. It
// serves both WM_PAINT and WM_PRINTCLIENT and changes no state, so it can run at any time while
// the dialog is open.
void Win32ConfigDialog::PaintPreview(HDC dc) const {
    RECT frame{};
    GetClientRect(previewWindow_, &frame);
    FillRect(dc, &frame, GetSysColorBrush(COLOR_BTNFACE));
    // The preview may be larger than its frame: both ends are cut off at the bevel.
    const int saved = SaveDC(dc);
    // One pixel is left free on each side for the bevel.
    IntersectClipRect(dc, frame.left + 1, frame.top + 1, frame.right - 1, frame.bottom - 1);
    // The order has to match LabelId's numbering, since Index(label) picks the entry.
    static const std::wstring kTexts[] = {Widen(text::kPreviewMemorySign), Widen(text::kPreviewDigit),
                                          Widen(text::kPreviewBase)};
    static const std::wstring kOperator = Widen(text::kPreviewOperator);
    const ConfigValues& values = presenter_->Values();
    const PreviewLayout& preview = presenter_->Preview();
    PaintedLabels labels;
    for (LabelId label : {LabelId::Info, LabelId::Digit, LabelId::Base}) {
        const auto& font = label == LabelId::Info   ? values.infoFont
                           : label == LabelId::Base ? values.baseFont
                                                    : values.digitFont;
        // Only the info label carries a second text, the operator; the others get an empty one.
        labels[Index(label)] =
            PaintedLabel{previewFonts_[Index(label)].get(), font.color, kTexts[Index(label)],
                         label == LabelId::Info ? std::wstring_view(kOperator) : std::wstring_view()};
    }
    PaintPopup(dc, ToRECT(preview.panel), preview.layout, values.backColor, labels);
    // The clipping has to be lifted first, because the bevel lies on just the border pixels it
    // shuts out.
    RestoreDC(dc, saved);
    DrawEdge(dc, &frame, BDR_SUNKENOUTER, BF_RECT);
}

// Handles the preview's painting and its clicks. A click goes to the presenter as two points,
// where the button went down and where it came up, and the presenter decides what it means.
LRESULT Win32ConfigDialog::PreviewMessage(HWND preview, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_ERASEBKGND:
            return 1;  // painting covers it all
        case WM_PAINT:
            PaintThroughBitmap(preview, [this](HDC dc) { PaintPreview(dc); });
            return 0;
        case WM_PRINTCLIENT:
            PaintPreview(reinterpret_cast<HDC>(wParam));
            return 0;
        case WM_LBUTTONDOWN:
            // The casts keep the sign: under capture the pointer may be left of or above the
            // window, and 0xFFFB must become -5, not 65531.
            pressedAt_ = Point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            // With the capture, the release arrives here even when it happens outside the preview.
            SetCapture(preview);
            return 0;
        case WM_LBUTTONUP: {
            // Taken and cleared in one step, so that a release without a press of its own reports
            // no click.
            const std::optional<Point> pressed = std::exchange(pressedAt_, std::nullopt);
            // Let go before the presenter is called, so that a window it may open is not cut off
            // from the mouse.
            if (GetCapture() == preview) ReleaseCapture();
            if (pressed) {
                presenter_->OnPreviewClick(
                    *pressed, Point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))});
            }
            return 0;
        }
        default:
            return DefWindowProcW(preview, message, wParam, lParam);
    }
}

// Runs one dialog object with the system's choosers and drops it afterwards, so nothing but the
// static data, such as the custom colours, carries over to the next call.
std::optional<ConfigValues> RunConfigDialog(HWND owner, const ConfigValues& values,
                                            Win32ConfigDialog::HelpOpener openHelp, ErrorReport* errors) {
    Win32ConfigDialog dialog(std::move(openHelp), Win32ConfigDialog::CommonDialogs(), errors);
    return dialog.Run(owner, values);
}

}  // namespace tarbelo
