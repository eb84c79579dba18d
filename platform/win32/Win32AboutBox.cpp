/*
 * Shows the about box as a modal dialog that starts from an empty template and gets its controls,
 * fonts and positions in code. WM_INITDIALOG runs Create, which adds the controls, subclasses the
 * two link fields and then calls MakeFonts and Layout; a DPI change runs those two again in the
 * same order, because Layout measures text with the fonts. Decisions such as when to close, which
 * colour a link has and what a click opens are left to the AboutBox and its LinkFields; the window
 * code feeds them events and acts on their answers. The caller's callbacks run through Guarded,
 * which turns exceptions into a message box.
 */
#include "Win32AboutBox.h"

#include <windowsx.h>

#include <algorithm>
#include <array>
#include <exception>
#include <functional>
#include <vector>

#include "ExternalNames.h"
#include "ScopedWin.h"
#include "Win32DialogLayout.h"
#include "Win32Dpi.h"
#include "Win32Fonts.h"
#include "Win32Resources.h"
#include "Win32Strings.h"
#include "Win32Window.h"

namespace tarbelo {

namespace {

using ScopedIcon = Scoped<HICON, &::DestroyIcon>;

constexpr UINT_PTR kCloseTimer = 1;
constexpr COLORREF kNavy = RGB(0, 0, 128);
constexpr COLORREF kRed = RGB(255, 0, 0);
// Negative heights ask GDI for the character height without internal leading; MakeFonts scales
// them to the window's DPI.
constexpr int kFontHeight = -12;
constexpr int kInsideFontHeight = -13;
// Shared by Create and FitMemo, so that a memo made again differs only by its scroll bar. Without
// ES_AUTOHSCROLL the edit wraps long lines, which FitMemo's line count depends on.
constexpr DWORD kMemoStyle = ES_LEFT | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL | WS_TABSTOP;

// The design face; where it is missing (outside Japanese Windows, under Wine) the display
// fonts' fall-back finds one that draws every text of the box.
constexpr wchar_t kDesignFace[] = L"ＭＳ Ｐゴシック";

// The edit control breaks lines at CR LF. The pair goes between lines and not after the last one,
// so no empty line is added to the count FitMemo reads: "a" and "b" give "a\r\nb".
std::wstring MemoText() {
    std::wstring text;
    bool first = true;
    for (const char* line : names::text::about::kMemoLines) {
        if (!first) text += L"\r\n";
        text += Widen(line);
        first = false;
    }
    return text;
}

// Every character the box's Japanese font has to draw.
std::wstring JapaneseSample() {
    // PickFace passes this string as the sample for choosing a face, so a new Japanese text in the
    // box belongs here too.
    return Widen(names::kApplicationTitle) + Widen(names::text::about::kCopyright) + MemoText() +
           Widen(names::text::about::kCautionButton) + Widen(names::text::about::kHistoryButton) +
           Widen(names::text::about::kNotSet);
}

// The caller owns the font returned. A face name longer than LF_FACESIZE - 1 characters is cut, as
// the LOGFONT field is of fixed size.
HFONT MakeFont(const wchar_t* face, int height, bool underline, bool bold = false) {
    LOGFONTW lf{};
    lf.lfHeight = height;
    lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
    lf.lfUnderline = underline ? TRUE : FALSE;
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(lf.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&lf);
}

// Just the face name is taken from the font made here, so the unscaled height will do; MakeFonts
// creates the box's own fonts from the name at the current DPI.
std::wstring PickFace() {
    LOGFONTW wanted{};
    wanted.lfHeight = kFontHeight;
    wanted.lfWeight = FW_NORMAL;
    wanted.lfCharSet = SHIFTJIS_CHARSET;
    wanted.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(wanted.lfFaceName, kDesignFace, LF_FACESIZE);
    const DisplayFont font = CreateDisplayFont(wanted, JapaneseSample());
    // Without a face from the fall-back the design face is requested anyway, and GDI substitutes a
    // font if it is missing.
    return font.face.empty() ? kDesignFace : font.face;
}

// Measures a single line, since GetTextExtentPoint32 does not break at CR LF. Without a device
// context the size is 0 by 0. The selection is declared after the DC and so ends before it.
SIZE TextSize(HFONT font, const std::wstring& text) {
    SIZE size{};
    WindowDC dc(nullptr);
    if (!dc) return size;
    SelectedObject selected(dc.get(), font);
    GetTextExtentPoint32W(dc.get(), text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

// The box's state for one showing; lives on ShowWin32AboutBox's stack.
class AboutDialog final : private Win32Window, private ErrorReport {
public:
    // The actions are kept by reference and must outlive the dialog; Run is modal, so the caller's
    // object lasts long enough. The box is moved in and belongs to the dialog.
    AboutDialog(HINSTANCE instance, AboutBox box, const AboutBoxActions& actions)
        : Win32Window(this), instance_(instance), box_(std::move(box)), actions_(actions) {}

    // Modal to owner; true when closed with OK or by itself.
    bool Run(HWND owner);

private:
    // What a link field's GWLP_USERDATA points to: the way from a bare window handle back to the
    // dialog, the field's state and the edit's own window procedure.
    struct LinkSlot {
        AboutDialog* dialog = nullptr;
        LinkField* field = nullptr;
        WNDPROC previous = nullptr;
    };

    LRESULT HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    // What fails is said in a message box over the box.
    void ReportError(const std::string& text) override;
    void Create();
    void Layout();
    void FitMemo();
    void MakeFonts();
    void CentreOnMonitor();
    void Command(int id, int code);
    void StopTimer();
    void Guarded(const std::function<void()>& action);

    static LRESULT CALLBACK LinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT LinkMessage(LinkSlot& slot, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

    HWND Item(int id) const { return GetDlgItem(hwnd_, id); }
    HWND AddControl(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, int id);

    HINSTANCE instance_;
    // The slots point at this object's two link fields, so it must not be replaced once Create has
    // run.
    AboutBox box_;
    const AboutBoxActions& actions_;
    // The edits hold the addresses of these slots, so the storage must stay in place while the
    // windows live; a fixed array never reallocates.
    std::array<LinkSlot, 2> slots_{};
    UINT dpi_ = USER_DEFAULT_SCREEN_DPI;
    // Chosen once in Create and reused at each DPI change.
    std::wstring face_;
    ScopedFont font_;
    ScopedFont linkFont_;
    ScopedFont insideFont_;
    // Loaded without LR_SHARED, so the box owns the icons and has to keep them while its windows
    // show them.
    ScopedIcon icon_;
    ScopedIcon smallIcon_;
    ScopedIcon logo_;
    // Not wrapped for release: LoadCursor returns a shared cursor, which must not be destroyed.
    HCURSOR finger_ = nullptr;
};

// The template is a local, which is enough because the call returns only after the dialog has
// ended. IDOK (1) and IDCANCEL (2) both make the result true; 0 and -1 mean that the dialog could
// not be run.
bool AboutDialog::Run(HWND owner) {
    const std::vector<WORD> tmpl =
        EmptyDialogTemplate(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, WS_EX_DLGMODALFRAME | WS_EX_APPWINDOW,
                            Widen(names::text::about::kCaption));
    return DialogBoxIndirectParamW(instance_, reinterpret_cast<const DLGTEMPLATE*>(tmpl.data()), owner,
                                   &Win32Window::DialogProc, reinterpret_cast<LPARAM>(CreationParam())) > 0;
}

void AboutDialog::ReportError(const std::string& text) {
    MessageBoxW(hwnd_, Widen(text).c_str(), Widen(names::kApplicationTitle).c_str(), MB_OK | MB_ICONERROR);
}

// Callbacks of the box's own subclassed fields run outside the window base's guard.
void AboutDialog::Guarded(const std::function<void()>& action) {
    // An exception must not travel through the system's window procedure calls, so it ends here as
    // a message. An empty action is skipped.
    try {
        if (action) action();
    } catch (const std::exception& e) {
        ReportError(e.what());
    }
}

LRESULT AboutDialog::HandleMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            // The controls must exist before the caller is told of the window and before OK can
            // take the focus.
            Create();
            Guarded([&] {
                if (actions_.windowChanged) actions_.windowChanged(hwnd_);
            });
            // No interval means no timer, and the box then stays until the user closes it.
            if (const auto interval = box_.Shown()) SetTimer(hwnd_, kCloseTimer, static_cast<UINT>(*interval), nullptr);
            SetForegroundWindow(hwnd_);
            // OK takes the focus rather than a link field or the memo, whose EN_SETFOCUS would
            // make Command stop the timer just set.
            SetFocus(Item(about_control::kOk));
            return FALSE;  // the focus is set
        }
        case WM_TIMER:
            if (wParam != kCloseTimer) return FALSE;
            // SetTimer repeats, so the timer is ended at its first tick, and Tick then decides
            // whether the box closes.
            KillTimer(hwnd_, kCloseTimer);
            if (box_.Tick()) EndDialog(hwnd_, IDOK);
            return TRUE;
        case WM_COMMAND:
            Command(LOWORD(wParam), HIWORD(wParam));
            return TRUE;
        // Read-only edits ask for their colours with this message and not with WM_CTLCOLOREDIT, so
        // the links and the memo are handled here beside the labels.
        case WM_CTLCOLORSTATIC: {
            const HWND control = reinterpret_cast<HWND>(lParam);
            const HDC dc = reinterpret_cast<HDC>(wParam);
            const int id = GetDlgCtrlID(control);
            if (id == about_control::kMemo) {
                SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
                SetBkColor(dc, GetSysColor(COLOR_WINDOW));
                // For this message a dialog returns the brush itself as its result. System colour
                // brushes belong to the system and are not deleted.
                return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
            }
            if (id == about_control::kMailAddress || id == about_control::kHomePage) {
                const LinkField& field = id == about_control::kMailAddress ? box_.Mail() : box_.HomePage();
                // LinkMessage invalidates a link when its colour state changes; the repaint then
                // arrives here and picks up the new colour.
                SetTextColor(dc, field.CurrentColour() == LinkField::Colour::Pressed ? kRed : kNavy);
            } else {
                SetTextColor(dc, GetSysColor(COLOR_BTNTEXT));
            }
            SetBkColor(dc, GetSysColor(COLOR_BTNFACE));
            return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_BTNFACE));
        }
        case WM_DPICHANGED: {
            dpi_ = HIWORD(wParam);
            // New fonts first, since Layout measures the texts with them.
            MakeFonts();
            Layout();
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            // Applied after Layout, so the rectangle Windows suggests for the new DPI has the last
            // word over the size Layout gave the window.
            SetWindowPos(hwnd_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        }
        case WM_DESTROY:
            KillTimer(hwnd_, kCloseTimer);
            Guarded([&] {
                // Null tells the caller that the handle it got at WM_INITDIALOG is no longer
                // valid.
                if (actions_.windowChanged) actions_.windowChanged(nullptr);
            });
            return FALSE;
        default:
            return FALSE;
    }
}

void AboutDialog::StopTimer() { KillTimer(hwnd_, kCloseTimer); }

void AboutDialog::Command(int id, int code) {
    switch (id) {
        case IDOK:
        case IDCANCEL:  // Esc and the close box
            // EndDialog only marks the dialog as finished; the modal loop then returns the id to
            // Run.
            EndDialog(hwnd_, id);
            return;
        case about_control::kMemo:
        case about_control::kMailAddress:
        case about_control::kHomePage:
            // Once the user enters a field the box no longer closes by itself.
            if (code == EN_SETFOCUS) {
                box_.FieldFocused();
                StopTimer();
            }
            return;
        case about_control::kCaution:
        case about_control::kHistory:
            if (code != BN_CLICKED) return;
            // The box is told and the timer stopped before the help opens, so that no tick can
            // close the box while the callback runs.
            box_.HelpPressed();
            StopTimer();
            Guarded([&] {
                if (actions_.openHelp)
                    actions_.openHelp(id == about_control::kCaution ? HelpTopic::Caution : HelpTopic::History);
            });
            return;
        default:
            return;
    }
}

// Controls start at zero size, because Layout places them afterwards. For a child window the menu
// parameter carries the control id, which Item and Command go by.
HWND AboutDialog::AddControl(const wchar_t* cls, const std::wstring& text, DWORD style, DWORD exStyle, int id) {
    return CreateWindowExW(exStyle, cls, text.c_str(), WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0, hwnd_,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance_, nullptr);
}

// Needs face_ and dpi_ to be set. The scaled fonts replace the earlier ones and go to each child;
// nothing is redrawn here, as both callers go on to Layout, which invalidates the whole box.
void AboutDialog::MakeFonts() {
    font_.reset(MakeFont(face_.c_str(), Scale(kFontHeight, dpi_), false));
    linkFont_.reset(MakeFont(face_.c_str(), Scale(kFontHeight, dpi_), true));
    insideFont_.reset(MakeFont(L"Arial", Scale(kInsideFontHeight, dpi_), false, true));
    for (HWND child = GetWindow(hwnd_, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(child);
        HFONT font = font_.get();
        if (id == about_control::kMailAddress || id == about_control::kHomePage) font = linkFont_.get();
        if (id == about_control::kInside) font = insideFont_.get();
        SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
}

void AboutDialog::Create() {
    namespace t = names::text::about;
    // Placed on the cursor's monitor first, so that its DPI is the one the layout uses.
    CentreOnMonitor();
    dpi_ = WindowDpi(hwnd_);
    face_ = PickFace();

    // Creation order is the tab order, and each label comes right before the field it names,
    // which is where screen readers look for an edit's name.
    constexpr DWORD kLabel = SS_LEFT | SS_NOPREFIX;
    // An edit rather than a label lets the address be selected and copied; ES_READONLY keeps it
    // from being changed.
    constexpr DWORD kLink = ES_LEFT | ES_READONLY | ES_AUTOHSCROLL | WS_TABSTOP;
    AddControl(L"BUTTON", Widen(t::kOk), BS_DEFPUSHBUTTON | WS_TABSTOP | WS_GROUP, 0, about_control::kOk);
    AddControl(L"STATIC", L"", SS_ICON | SS_CENTERIMAGE, 0, about_control::kIcon);
    AddControl(L"STATIC", Widen(box_.Title()), kLabel, 0, about_control::kTitle);
    AddControl(L"STATIC", Widen(t::kCopyright), kLabel, 0, about_control::kCopyright);
    AddControl(L"STATIC", Widen(t::kMailLabel), kLabel, 0, about_control::kMailLabel);
    AddControl(L"EDIT", Widen(box_.Mail().Text()), kLink, 0, about_control::kMailAddress);
    AddControl(L"STATIC", Widen(t::kUrlLabel), kLabel, 0, about_control::kUrlLabel);
    AddControl(L"EDIT", Widen(box_.HomePage().Text()), kLink, 0, about_control::kHomePage);
    AddControl(L"STATIC", L"", SS_ICON | SS_CENTERIMAGE, 0, about_control::kLogo);
    AddControl(L"STATIC", Widen(t::kInside), kLabel, 0, about_control::kInside);
    HWND memo = AddControl(L"EDIT", MemoText(), kMemoStyle, WS_EX_CLIENTEDGE, about_control::kMemo);
    HWND caution =
        AddControl(L"BUTTON", Widen(t::kCautionButton), BS_PUSHBUTTON | WS_TABSTOP, 0, about_control::kCaution);
    HWND history =
        AddControl(L"BUTTON", Widen(t::kHistoryButton), BS_PUSHBUTTON | WS_TABSTOP, 0, about_control::kHistory);
    // Outside the menu mode's client area: hidden there, so that Tab does not reach them.
    if (!box_.FullView())
        for (HWND lower : {memo, caution, history}) ShowWindow(lower, SW_HIDE);

    // The controls were not in the template, so the dialog is told which id Enter sends.
    SendMessageW(hwnd_, DM_SETDEFID, IDOK, 0);
    finger_ = LoadCursorW(instance_, TARBELO_CURSOR_FINGER);
    // Falls back to the system's hand when the program's own cursor is not in the resources.
    if (!finger_) finger_ = LoadCursorW(nullptr, IDC_HAND);
    slots_[0] = {this, &box_.Mail(), nullptr};
    slots_[1] = {this, &box_.HomePage(), nullptr};
    for (int i = 0; i < 2; ++i) {
        HWND field = Item(i == 0 ? about_control::kMailAddress : about_control::kHomePage);
        // The slot has to be in the user data before the procedure is swapped, since LinkProc
        // dereferences it at once. The swap returns the edit's own procedure, to which LinkMessage
        // passes messages on.
        SetWindowLongPtrW(field, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&slots_[i]));
        slots_[i].previous =
            reinterpret_cast<WNDPROC>(SetWindowLongPtrW(field, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&LinkProc)));
    }
    MakeFonts();
    Layout();
    // Centred a second time because Layout has only now given the window its final size.
    CentreOnMonitor();
}

// Measures the texts in the current fonts, lets LayoutAboutBox turn the measures into rectangles,
// then moves the controls and sizes the window around them. It runs again after a DPI change, so
// nothing here may assume a first call.
void AboutDialog::Layout() {
    // Reads up to 255 characters; a longer text would be measured short.
    const auto textOf = [&](int id) {
        wchar_t text[256] = {};
        GetWindowTextW(Item(id), text, 256);
        return std::wstring(text);
    };
    const auto measure = [&](int id, HFONT font) {
        const SIZE size = TextSize(font, textOf(id));
        return Size{size.cx, size.cy};
    };
    // EM_GETMARGINS packs the left margin in the low word and the right one in the high word. A
    // text 100 wide with margins of 2 and 2 needs 104 for the edit to show it without scrolling.
    const auto field = [&](int id) {
        const DWORD margins = static_cast<DWORD>(SendMessageW(Item(id), EM_GETMARGINS, 0, 0));
        return static_cast<int>(TextSize(linkFont_.get(), textOf(id)).cx + LOWORD(margins) + HIWORD(margins));
    };
    AboutMeasures measured;
    measured.title = measure(about_control::kTitle, font_.get());
    measured.copyright = measure(about_control::kCopyright, font_.get());
    measured.mailLabel = measure(about_control::kMailLabel, font_.get());
    measured.urlLabel = measure(about_control::kUrlLabel, font_.get());
    measured.inside = measure(about_control::kInside, insideFont_.get());
    measured.mailField = field(about_control::kMailAddress);
    measured.homeField = field(about_control::kHomePage);
    // The height returned is the font's, so the letters chosen do not matter.
    measured.fieldLine = TextSize(linkFont_.get(), L"Wg").cy;
    measured.cautionButton = measure(about_control::kCaution, font_.get()).cx;
    measured.historyButton = measure(about_control::kHistory, font_.get()).cx;
    if (HWND memo = Item(about_control::kMemo)) {
        int longest = 0;
        for (const char* line : names::text::about::kMemoLines)
            longest = std::max<int>(longest, TextSize(font_.get(), Widen(line)).cx);
        const DWORD margins = static_cast<DWORD>(SendMessageW(memo, EM_GETMARGINS, 0, 0));
        // The scroll bar's width is counted even when there is none, which leaves room for the
        // longest line if FitMemo adds one. With a line of 300, margins of 4 and 4, edges of 2 and
        // a bar of 17 this gives 300 + 8 + 4 + 17 = 329.
        measured.memoLine = longest + LOWORD(margins) + HIWORD(margins) + 2 * GetSystemMetricsForDpi(SM_CXEDGE, dpi_) +
                            GetSystemMetricsForDpi(SM_CXVSCROLL, dpi_);
        // A multiline edit's lines are as high as its face.
        measured.memoText =
            static_cast<int>(std::size(names::text::about::kMemoLines)) * TextSize(font_.get(), L"Wg").cy +
            2 * GetSystemMetricsForDpi(SM_CYEDGE, dpi_);
    }
    const AboutPlaces places = LayoutAboutBox(measured, static_cast<int>(dpi_), box_.FullView());

    // The pairs refer to the rectangles inside places, which must outlive this array.
    const std::pair<int, const Rect&> parts[] = {
        {about_control::kIcon, places.icon},           {about_control::kTitle, places.title},
        {about_control::kCopyright, places.copyright}, {about_control::kMailLabel, places.mailLabel},
        {about_control::kUrlLabel, places.urlLabel},   {about_control::kMailAddress, places.mail},
        {about_control::kHomePage, places.home},       {about_control::kLogo, places.logo},
        {about_control::kInside, places.inside},       {about_control::kOk, places.ok},
        {about_control::kMemo, places.memo},           {about_control::kCaution, places.caution},
        {about_control::kHistory, places.history},
    };
    for (const auto& [id, r] : parts) MoveWindow(Item(id), r.left, r.top, r.right - r.left, r.bottom - r.top, FALSE);
    // After the moves, because the memo's width decides how its text wraps and so how many lines
    // it has.
    FitMemo();
    const int clientWidth = places.client.cx;
    const int clientHeight = places.client.cy;

    // Loaded on each layout, so that the icons follow the DPI.
    const int iconSize = Scale(32, dpi_);
    icon_.reset(static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(TARBELO_IDI_PROGRAM), IMAGE_ICON, iconSize, iconSize, 0)));
    logo_.reset(static_cast<HICON>(
        LoadImageW(instance_, MAKEINTRESOURCEW(TARBELO_IDI_LOGO), IMAGE_ICON, iconSize, iconSize, 0)));
    const int small = GetSystemMetrics(SM_CXSMICON);
    smallIcon_.reset(
        static_cast<HICON>(LoadImageW(instance_, MAKEINTRESOURCEW(TARBELO_IDI_PROGRAM), IMAGE_ICON, small, small, 0)));
    // The system's icon is shared and so stays outside the scoped handles, which would destroy it.
    const HICON program = icon_ ? icon_.get() : LoadIconW(nullptr, IDI_APPLICATION);
    SendMessageW(Item(about_control::kIcon), STM_SETICON, reinterpret_cast<WPARAM>(program), 0);
    SendMessageW(Item(about_control::kLogo), STM_SETICON, reinterpret_cast<WPARAM>(logo_.get()), 0);
    SendMessageW(hwnd_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(program));
    SendMessageW(hwnd_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_ ? smallIcon_.get() : program));

    // Turns the client size into a window size. The rectangle grows on each side, so left and top
    // become negative: a client of 300 by 200 may give {-3, -26, 303, 203}, a window of 306 by
    // 229.
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectEx(&frame, static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(GetWindowLongPtrW(hwnd_, GWL_EXSTYLE)));
    SetWindowPos(hwnd_, nullptr, 0, 0, frame.right - frame.left, frame.bottom - frame.top,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(hwnd_, nullptr, TRUE);
}

// A memo whose text is taller than it gets a vertical scroll bar. The edit control wraps the
// text itself, in its font and width, so its own line count decides; the style is the edit's
// from its creation, so the memo is made again, in the same place of the tab order.
void AboutDialog::FitMemo() {
    HWND memo = Item(about_control::kMemo);
    // A memo that already has the bar is left alone, so later layouts do not make it again.
    if (!memo || (GetWindowLongPtrW(memo, GWL_STYLE) & WS_VSCROLL)) return;
    RECT format{};
    // The formatting rectangle is the area the text is drawn in, without the borders.
    SendMessageW(memo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    TEXTMETRICW metrics{};
    {
        // The inner block gives the DC back before the memo may be destroyed below.
        WindowDC dc(memo);
        if (!dc) return;
        SelectedObject font(dc.get(), font_.get());
        GetTextMetricsW(dc.get(), &metrics);
    }
    const LRESULT lines = SendMessageW(memo, EM_GETLINECOUNT, 0, 0);
    // With 16 pixels a line and 200 available, 12 lines (192) fit and 13 (208) call for the bar.
    if (lines * metrics.tmHeight <= format.bottom - format.top) return;
    RECT at{};
    GetWindowRect(memo, &at);
    // GetWindowRect answers in screen coordinates, but a child is placed in its parent's client
    // coordinates. The count 2 converts both corners.
    MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&at), 2);
    // Taken before the memo goes: the new one is inserted behind this sibling, which restores its
    // tab position. Null means that it was the first child.
    HWND before = GetWindow(memo, GW_HWNDPREV);
    // The style, not IsWindowVisible: the box itself is not shown yet while it lays itself out.
    const bool visible = (GetWindowLongPtrW(memo, GWL_STYLE) & WS_VISIBLE) != 0;
    DestroyWindow(memo);
    memo = AddControl(L"EDIT", MemoText(), kMemoStyle | WS_VSCROLL, WS_EX_CLIENTEDGE, about_control::kMemo);
    // AddControl makes the window visible and with the default font, so the hidden state and the
    // font have to be set again.
    if (!visible) ShowWindow(memo, SW_HIDE);
    SendMessageW(memo, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), FALSE);
    SetWindowPos(memo, before ? before : HWND_TOP, at.left, at.top, at.right - at.left, at.bottom - at.top,
                 SWP_NOACTIVATE);
}

// Uses the work area, which leaves out the taskbar, of the monitor with the cursor. A box 400 wide
// on a work area from 1920 to 3840 gets x = 1920 + (1920 - 400) / 2 = 2680. If the monitor cannot
// be queried, the box stays where it is.
void AboutDialog::CentreOnMonitor() {
    POINT cursor{};
    GetCursorPos(&cursor);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (!GetMonitorInfoW(MonitorFromPoint(cursor, MONITOR_DEFAULTTOPRIMARY), &info)) return;
    RECT r{};
    GetWindowRect(hwnd_, &r);
    const RECT& work = info.rcWork;
    const int x = work.left + (work.right - work.left - (r.right - r.left)) / 2;
    const int y = work.top + (work.bottom - work.top - (r.bottom - r.top)) / 2;
    SetWindowPos(hwnd_, nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Static, because Windows calls it without an object; the slot in the window's user data leads
// back to the dialog.
LRESULT CALLBACK AboutDialog::LinkProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* slot = reinterpret_cast<LinkSlot*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    return slot->dialog->LinkMessage(*slot, hwnd, message, wParam, lParam);
}

LRESULT AboutDialog::LinkMessage(LinkSlot& slot, HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    LinkField& field = *slot.field;
    // lParam holds coordinates only in mouse messages; the other cases leave this value unused.
    const Point at{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const auto previous = [&] { return CallWindowProcW(slot.previous, hwnd, message, wParam, lParam); };
    // Invalidates only if the colour differs from the one before the message, which avoids
    // needless flicker. With now set the edit is painted at once instead of when the message loop
    // gets to it.
    const auto repaint = [&](LinkField::Colour before, bool now) {
        if (field.CurrentColour() == before) return;
        InvalidateRect(hwnd, nullptr, TRUE);
        if (now) UpdateWindow(hwnd);
    };
    // Read before the field sees the message, as repaint compares against it.
    const LinkField::Colour before = field.CurrentColour();
    switch (message) {
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            field.MouseDown(message == WM_LBUTTONDOWN   ? MouseButton::Left
                            : message == WM_RBUTTONDOWN ? MouseButton::Right
                                                        : MouseButton::Middle,
                            at);
            repaint(before, false);
            return previous();
        case WM_MOUSEMOVE: {
            // The edit handles the move first, so that selecting the whole text afterwards
            // replaces the partial selection its own dragging makes.
            const LRESULT result = previous();
            if (field.MouseMove((wParam & MK_LBUTTON) != 0, at)) SendMessageW(hwnd, EM_SETSEL, 0, -1);
            repaint(before, false);
            return result;
        }
        case WM_LBUTTONUP: {
            const LRESULT result = previous();  // ends the edit's capture
            RECT client{};
            GetClientRect(hwnd, &client);
            const POINT p{at.x, at.y};
            // Letting go outside the field opens nothing, so a press can still be abandoned by
            // dragging away.
            if (PtInRect(&client, p)) {
                if (const auto target = field.Click()) {
                    repaint(before, true);  // idle again before the mail program or browser starts
                    Guarded([&] {
                        if (actions_.openTarget) actions_.openTarget(*target);
                    });
                }
            }
            // Reached whether or not a target was opened, and also after a failing openTarget,
            // because Guarded has caught its std::exception.
            field.MouseUp();
            repaint(before, false);
            return result;
        }
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
            field.MouseUp();
            repaint(before, false);
            return previous();
        case WM_SETCURSOR:
            // Only over the client area; returning TRUE keeps the edit from setting its own text
            // cursor.
            if (LOWORD(lParam) == HTCLIENT && finger_) {
                SetCursor(finger_);
                return TRUE;
            }
            return previous();
        case WM_NCDESTROY: {
            // The last message a window receives. The edit's own procedure is put back and the
            // slot's address cleared before that procedure finishes the teardown.
            const WNDPROC original = slot.previous;
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, 0);
            return CallWindowProcW(original, hwnd, message, wParam, lParam);
        }
        default:
            return previous();
    }
}

}  // namespace

bool ShowWin32AboutBox(HINSTANCE instance, HWND owner, AboutBox box, const AboutBoxActions& actions) {
    // The first-run box comes before the tray icon and the hot key: owned by nobody, it has a
    // taskbar button of its own, so that it cannot get lost behind other windows.
    if (box.Mode() == AboutMode::FirstRun) owner = nullptr;
    // The mode was read above while box was still whole; from here on the dialog owns it. The call
    // returns once the box has closed.
    AboutDialog dialog(instance, std::move(box), actions);
    return dialog.Run(owner);
}

}  // namespace tarbelo
