// tarbelo-e2e-target MODE: a window to type into that is not a classic edit control, for the
// end-to-end tests and the benchmark. It takes characters only from keyboard input: a WM_CHAR
// that TranslateMessage made from a WM_KEYDOWN of its own message stream (VK_PACKET included),
// as the UWP, terminal and browser windows that drop posted characters do. A posted WM_CHAR is
// counted and ignored. Its window text is what it took.
//   keyboard    a system caret after the text
//   accessible  no system caret; WM_GETOBJECT answers OBJID_CARET with the caret's place
//   caretless   no caret of any kind
//   richedit    none of this: a RichEdit20W control fills the window and takes everything, as
//               in WordPad (which this Wine lacks)
// kIgnoredMessage returns how many posted characters it ignored.
#include <windows.h>
#include <oleacc.h>

#include <string>

namespace {

enum class Mode { Keyboard, Accessible, Caretless, RichEdit };

constexpr UINT kIgnoredMessage = WM_APP + 1;
constexpr int kTextLeft = 10;
constexpr int kTextTop = 20;
constexpr int kCharWidth = 8;
constexpr int kCaretHeight = 16;

Mode mode = Mode::Keyboard;
std::wstring typed;
int ignored = 0;
// Set while a WM_CHAR taken from the queue right after a WM_KEYDOWN is dispatched: the one
// TranslateMessage posted for that key comes next, before any further input.
bool fromKeyboard = false;
HWND richEdit = nullptr;

POINT CaretInClient() { return POINT{kTextLeft + kCharWidth * static_cast<int>(typed.size()), kTextTop}; }

// OBJID_CARET's object: only its place and role are answered.
class CaretObject final : public IAccessible {
public:
    explicit CaretObject(HWND window) : window_(window) {}

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** out) override {
        if (riid == IID_IUnknown || riid == IID_IDispatch || riid == __uuidof(IAccessible)) {
            *out = static_cast<IAccessible*>(this);
            AddRef();
            return S_OK;
        }
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&refs_); }
    ULONG STDMETHODCALLTYPE Release() override {
        const LONG left = InterlockedDecrement(&refs_);
        if (left == 0) delete this;
        return static_cast<ULONG>(left);
    }

    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override {
        return E_NOTIMPL;
    }

    HRESULT STDMETHODCALLTYPE accLocation(long* left, long* top, long* width, long* height, VARIANT) override {
        POINT p = CaretInClient();
        ClientToScreen(window_, &p);
        *left = p.x;
        *top = p.y;
        *width = 2;
        *height = kCaretHeight;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accRole(VARIANT, VARIANT* role) override {
        role->vt = VT_I4;
        role->lVal = ROLE_SYSTEM_CARET;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accState(VARIANT, VARIANT* state) override {
        state->vt = VT_I4;
        state->lVal = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accParent(IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accChildCount(long* count) override {
        *count = 0;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_accChild(VARIANT, IDispatch**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accName(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accValue(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accDescription(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accHelp(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accHelpTopic(BSTR*, VARIANT, long*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accKeyboardShortcut(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accFocus(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accSelection(VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_accDefaultAction(VARIANT, BSTR*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accSelect(long, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accNavigate(long, VARIANT, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accHitTest(long, long, VARIANT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE accDoDefaultAction(VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accName(VARIANT, BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_accValue(VARIANT, BSTR) override { return E_NOTIMPL; }

private:
    HWND window_;
    LONG refs_ = 1;
};

void ShowText(HWND window) {
    SetWindowTextW(window, typed.c_str());
    InvalidateRect(window, nullptr, TRUE);
    if (mode == Mode::Keyboard && GetFocus() == window) {
        const POINT caret = CaretInClient();
        SetCaretPos(caret.x, caret.y);
    }
}

LRESULT CALLBACK Procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CHAR:
            if (!fromKeyboard) {
                ++ignored;
                return 0;
            }
            fromKeyboard = false;
            if (wParam == VK_BACK) {
                if (!typed.empty()) typed.pop_back();
            } else if (wParam >= L' ') {
                typed += static_cast<wchar_t>(wParam);
            }
            ShowText(window);
            return 0;
        case WM_SIZE:
            if (richEdit) MoveWindow(richEdit, 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
            return 0;
        case WM_SETFOCUS:
            if (richEdit) SetFocus(richEdit);
            if (mode == Mode::Keyboard) {
                CreateCaret(window, nullptr, 2, kCaretHeight);
                const POINT caret = CaretInClient();
                SetCaretPos(caret.x, caret.y);
                ShowCaret(window);
            }
            return 0;
        case WM_KILLFOCUS:
            if (mode == Mode::Keyboard) DestroyCaret();
            return 0;
        case WM_GETOBJECT:
            if (mode == Mode::Accessible && static_cast<LONG>(lParam) == static_cast<LONG>(OBJID_CARET)) {
                auto* caret = new CaretObject(window);
                const LRESULT result = LresultFromObject(__uuidof(IAccessible), wParam, caret);
                caret->Release();
                return result;
            }
            break;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(window, &paint);
            TextOutW(dc, kTextLeft, kTextTop, typed.c_str(), static_cast<int>(typed.size()));
            EndPaint(window, &paint);
            return 0;
        }
        case kIgnoredMessage:
            return ignored;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
        default:
            break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    const std::wstring arguments = commandLine ? commandLine : L"";
    const wchar_t* className = L"TarbeloKeyboardTarget";
    if (arguments.find(L"accessible") != std::wstring::npos) {
        mode = Mode::Accessible;
        className = L"TarbeloAccessibleCaretTarget";
    } else if (arguments.find(L"caretless") != std::wstring::npos) {
        mode = Mode::Caretless;
        className = L"TarbeloCaretlessTarget";
    } else if (arguments.find(L"richedit") != std::wstring::npos) {
        mode = Mode::RichEdit;
        className = L"TarbeloRichEditTarget";
        if (!LoadLibraryW(L"riched20.dll")) return 1;
    }
    // LresultFromObject hands the caret object to another process through COM.
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = Procedure;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    wc.lpszClassName = className;
    if (!RegisterClassExW(&wc)) return 1;
    HWND window = CreateWindowExW(0, className, L"", WS_OVERLAPPEDWINDOW, 200, 150, 500, 300, nullptr, nullptr,
                                  instance, nullptr);
    if (!window) return 1;
    if (mode == Mode::RichEdit) {
        richEdit = CreateWindowExW(0, L"RichEdit20W", L"", WS_CHILD | WS_VISIBLE | ES_MULTILINE, 0, 0, 10, 10, window,
                                   nullptr, instance, nullptr);
        if (!richEdit) return 1;
        RECT client;
        GetClientRect(window, &client);
        MoveWindow(richEdit, 0, 0, client.right, client.bottom, FALSE);
    }
    ShowWindow(window, SW_SHOW);
    SetForegroundWindow(window);

    MSG msg;
    bool afterKeyDown = false;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        const bool keyDown = msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN;
        // Only a key that made a character: after a modifier's key-down (a hot key's Ctrl
        // and Shift, whose key-ups went to the pop-up) a character posted by another program
        // would come next and pass for a typed one.
        MSG made;
        const bool madeChar =
            keyDown && TranslateMessage(&msg) && PeekMessageW(&made, nullptr, WM_CHAR, WM_CHAR, PM_NOREMOVE);
        // Any other WM_CHAR was posted by another program: no key press of this stream made it.
        fromKeyboard = msg.message == WM_CHAR && afterKeyDown;
        afterKeyDown = madeChar;
        DispatchMessageW(&msg);
        fromKeyboard = false;
    }
    CoUninitialize();
    return 0;
}
