// Every name and text that the world outside the program sees: other programs, files users
// keep, the shell, and the user. Do not rename or reword any of them: settings files, help
// pages and running instances of other versions depend on them as they stand.
#pragma once

#include <cstdint>

#include "Version.h"

namespace tarbelo::names {

// The process.
inline constexpr char kMutexName[] = "TarbeloMutexChecker";
inline constexpr char kApplicationTitle[] = "タルベロ";
inline constexpr int kHotKeyId = 100;
// The pop-up's window class, for tools that look for the pop-up.
inline constexpr char kPopupClassName[] = "TarbeloPopup";
// Its hidden owner, which keeps it off the taskbar.
inline constexpr char kOwnerClassName[] = "TarbeloOwner";
inline constexpr std::uint32_t kTrayCallbackMessage = 0x04C8;
// The registered message a second start sends to the running instance's pop-up window (found
// by its class), so that it shows itself.
inline constexpr char kSecondStartMessage[] = "TarbeloSecondStart";
inline constexpr char kTrayTip[] = "タルベロ";

// System/Version: major * 1000000 + minor * 10000 + stage * 100 + build.
inline constexpr std::int32_t kProgramVersion = kVersionNumber;

// Help.
namespace help {
inline constexpr char kCaution[] = "caution";
inline constexpr char kHistory[] = "history";
inline constexpr char kHotKey[] = "hotkey";
inline constexpr char kDesign[] = "design";
inline constexpr char kFunction[] = "function";
}  // namespace help
// The help pages: HTML files in this folder beside the executable, one per topic id above
// (topic id + kHelpPageExtension), with a contents page.
inline constexpr char kHelpFolder[] = "help";
inline constexpr char kHelpContentsPage[] = "index.html";
inline constexpr char kHelpPageExtension[] = ".html";

// The program's entry among the programs that start at log-on (Windows: the value's name under
// HKCU\Software\Microsoft\Windows\CurrentVersion\Run).
inline constexpr char kStartWithSystemEntry[] = "Tarbelo";

// The settings file: beside the executable, named like it with this extension.
inline constexpr char kIniExtension[] = ".Ini";
// Where the executable's folder takes no new files: the user's own settings file, this name in
// a folder of the front end's (Windows: %APPDATA%\Tarbelo\, Linux: $XDG_CONFIG_HOME/tarbelo/).
inline constexpr char kUserSettingsFile[] = "tarbelo.Ini";
inline constexpr char kUserSettingsFolderWindows[] = "Tarbelo";
inline constexpr char kUserSettingsFolderXdg[] = "tarbelo";
namespace ini {
inline constexpr char kHotKey[] = "HotKey";
inline constexpr char kSystem[] = "System";
inline constexpr char kDesign[] = "Design";
inline constexpr char kFunction[] = "Function";

inline constexpr char kVKCode[] = "VKCode";
inline constexpr char kModifier[] = "Modifier";
inline constexpr char kVersion[] = "Version";
inline constexpr char kBackColor[] = "BackColor";
inline constexpr char kTrayIconVisible[] = "TrayIconVisible";
inline constexpr char kNoDirectEnter[] = "NoDirectEnter";
inline constexpr char kValueRecycle[] = "ValueRecycle";
inline constexpr char kShowMemorySign[] = "ShowMemorySign";
inline constexpr char kDelivery[] = "Delivery";
// Linux: whether the session is told that an assistive client is present while the program runs.
inline constexpr char kAccessibility[] = "Accessibility";
// Font keys: the prefix, then Charset, Name, Color, Size, Bold, Italic, Underline, Strikeout.
inline constexpr char kDigitFont[] = "DigitFont";
inline constexpr char kInfoFont[] = "InfoFont";
inline constexpr char kBaseFont[] = "BaseFont";
}  // namespace ini

// Texts the user reads.
namespace text {
inline constexpr char kHotKeyCaption[] = "Tarbelo";
inline constexpr char kRegisterFailed[] = "HotKeyの登録に失敗しました";
inline constexpr char kUnregisterFailed[] = "HotKeyの登録解除に失敗しました";
inline constexpr char kDetachFailed[] = "Dettachできないです～";
inline constexpr char kDetachCaption[] = "えら～";
// A result that could not be typed went to the clipboard instead; captioned with the title.
// Elevated: told once for each window; the other: the window could not be focused again, or a
// key stayed held, or the system refused the input.
inline constexpr char kElevatedTarget[] =
    "管理者として実行中のウィンドウには入力できません。\n結果をクリップボードにコピーしました。Ctrl+V "
    "で貼り付けてください。";
inline constexpr char kTypingFailed[] =
    "結果を入力できませんでした。\n結果をクリップボードにコピーしました。Ctrl+V で貼り付けてください。";
// Where the session types into no application: the result is on the clipboard, the pop-up
// closed (a notice that goes away by itself).
inline constexpr char kPasteNotice[] = "結果をクリップボードにコピーしました。Ctrl+V で貼り付けてください。";
// Under the tray icon's tip while fcitx5 runs with the program's addon.
inline constexpr char kInputMethodCalculator[] =
    "入力欄では、入力メソッド (fcitx5) からもキャレットの位置に電卓を開けます。";
// The hot key as the desktop lists it among its global shortcuts (Wayland).
inline constexpr char kShortcutDescription[] = "タルベロの電卓を開く/閉じる";
// After "<full path>": a refused write of the settings file.
inline constexpr char kCannotWrite[] = " に書き込めません";
// Menu items; "&" marks the access key.
inline constexpr char kMenuAbout[] = "バージョン情報(&A)...";
inline constexpr char kMenuHelp[] = "ヘルプ(&H)";
inline constexpr char kMenuConfig[] = "環境設定(&C)...";
inline constexpr char kMenuHideIcon[] = "アイコンを隠す(&I)";
inline constexpr char kMenuShowIcon[] = "アイコンを表示する(&S)";
inline constexpr char kMenuExit[] = "終了(&X)";
inline constexpr char kMenuCopy[] = "コピー(&C)";
inline constexpr char kMenuPaste[] = "貼り付け(&P)";
// The shell refused the tray icon, or no icon id is left.
inline constexpr char kTrayIconRefused[] = "タスクトレイにアイコンを登録できません。";
// Ends every error report that does not end in a full stop already.
inline constexpr char kFullStop[] = "。";
// The system refused to add or remove the program's start at log-on.
inline constexpr char kStartWithSystemRefused[] = "Windows の起動時に開始する設定を変更できません。";
// Linux: a session the program cannot serve, and one it serves in part (said on the terminal).
inline constexpr char kNoDisplay[] = "画面がありません (DISPLAY が設定されていません)。";
inline constexpr char kXWaylandOnly[] =
    "Wayland のセッションです。ホットキーと入力は X11 (XWayland) のアプリケーションにだけ届きます。";
// The calculator inside the input method: fcitx5 reads the clipboard but cannot set it, and
// sees no clipboard before its own start.
inline constexpr char kImeClipboardOutOfReach[] = "入力メソッドからはクリップボードにコピーできません";
inline constexpr char kImeClipboardUnseen[] = "クリップボードの内容を読めません";
// A help page is not where it belongs; the path looked for follows on the next line.
inline constexpr char kHelpPageMissing[] = "ヘルプのページが見つかりません。";
// Linux: the single instance. A later start found the running one but had no answer in time.
inline constexpr char kInstanceNotAnswering[] =
    "起動しているタルベロが応答しません。タルベロを終了させてから、もう一度起動してください。";
// The folder that keeps one instance per user is not the user's alone; its path follows.
inline constexpr char kInstanceFolderShared[] = "他のユーザーも使えるフォルダーのため、使いません: ";
// No folder at all for the lock: every start runs; what failed follows.
inline constexpr char kInstanceUnlocked[] =
    "タルベロが 2 つ以上起動するのを防げません。次の場所を使えません: ";
// The lock is held, but later starts cannot reach this instance; the socket's path follows.
inline constexpr char kInstanceUnreachable[] =
    "2 回目の起動からポップアップを表示できません。次の場所を使えません: ";
// Linux: no program of the desktop opened a page or an address (no browser, no mail program); the
// page or address follows on the next line. The Windows shell says so itself.
inline constexpr char kNothingOpens[] = "開くアプリケーションが見つかりません。";

// The about box.
namespace about {
inline constexpr char kCaption[] = "タルベロについて";
// The version text follows, e.g. "1.02 ".
inline constexpr char kTitle[] = "タルベロ Version ";
inline constexpr char kCopyright[] = "キーボードで使うポップアップ電卓";
inline constexpr char kMailLabel[] = "E-Mail:";
inline constexpr char kUrlLabel[] = "URL:";
// A contact address the build left empty.
inline constexpr char kNotSet[] = "未設定";
inline constexpr char kInside[] = "68v Oridoza Inside...";
inline constexpr char kOk[] = "OK";
inline constexpr char kCautionButton[] = "ヘルプ - 使用上の注意(&C)";
inline constexpr char kHistoryButton[] = "ヘルプ - 変更点(&H)";
// The memo, line by line; line 4 breaks inside a word, as it always has.
inline constexpr const char* kMemoLines[] = {
    "タルベロをご利用いただき、ありがとうございます。",
    "まずはヘルプで、使用上の注意や変更点などをチェックしてください。",
    "",
    "このソフトは無保証です。このソフトによるあらゆる事象について、当方では一切関",
    "知しません。各個人の責任で利用してください。",
    "",
    "不具合や意見、感想については上記の連絡先にお願いします。",
    "（メールアドレスやURLをクリックするとメーラやブラウザが起動します。）",
    "",
    "タルベロの開発者より",
};
}  // namespace about
}  // namespace text

// The configuration dialog and its hot-key capture dialog; "&" marks the access key.
namespace config {
inline constexpr char kCaption[] = "環境設定";
inline constexpr char kHotKeyPage[] = "HotKey";
inline constexpr char kDesignPage[] = "デザイン";
inline constexpr char kFunctionPage[] = "機能";
inline constexpr char kHotKeyLabel[] = "&HotKey:";
// The hot-key field without a key (Linux; Windows' own control says it there).
inline constexpr char kNoHotKey[] = "なし";
inline constexpr char kDefault[] = "初期値(&D)";
inline constexpr char kAdvancedHotKey[] = "特殊なキー設定(&A)";
inline constexpr char kInfoFont[] = "情報フォント(&I)";
inline constexpr char kDigitFont[] = "数字フォント(&G)";
inline constexpr char kBaseFont[] = "基数フォント(&B)";
inline constexpr char kBackColor[] = "背景色(&C)";
inline constexpr char kValueRecycle[] = "乗除算の時に値を再利用する(&R)";
inline constexpr char kNoDirectEnter[] = "1回目のEnterでは入力しない(&D)";
inline constexpr char kShowMemorySign[] = "メモリの符号を表示する(&S)";
inline constexpr char kStartWithSystem[] = "Windows の起動時に開始する(&W)";
inline constexpr char kValueRecycleTip[] =
    "乗除算キーを押した直後に=を押した場合、\r\n前に入力されている値をそのまま次の値として\r\n利用します。";
inline constexpr char kNoDirectEnterTip[] =
    "1回目のEnterキーでは=と同じで、\r\n2回目のEnterキーでキー入力されるようにします。";
// Linux: the font dialog's colour button, and starting with the session.
inline constexpr char kFontColor[] = "文字色(&O)...";
inline constexpr char kAutostart[] = "ログイン時に起動する(&L)";
inline constexpr char kShowMemorySignTip[] = "メモリに記憶されている値の符号を\r\n表示されるようにします。";
inline constexpr char kStartWithSystemTip[] =
    "Windows にログオンしたときにタルベロを起動します。\r\n登録されるのは、この場所にあるタルベロです。";
inline constexpr char kDeliveryLabel[] = "結果の入力方法(&M):";
// In the order of the Function/Delivery numbers.
inline constexpr const char* kDeliveryChoices[] = {"自動", "文字を送る (従来の方法)", "キーボード入力として送る"};
inline constexpr char kDeliveryTip[] =
    "自動: 普通の入力欄には文字を送り、それ以外のウィンドウ\r\n"
    "(ブラウザ、ストアアプリ、ターミナルなど)にはキーボード入力\r\n"
    "として送ります。\r\n"
    "文字を送る: どのウィンドウにも文字を送ります (以前の動き)。\r\n"
    "キーボード入力として送る: どのウィンドウにもキーボード入力\r\n"
    "として送ります。";
inline constexpr char kOk[] = "OK";
inline constexpr char kCancel[] = "ｷｬﾝｾﾙ";
inline constexpr char kHelp[] = "ﾍﾙﾌﾟ(&H)";
// The preview's parts and their tooltips.
inline constexpr char kPreviewMemorySign[] = "M+";
inline constexpr char kPreviewOperator[] = "＋";
inline constexpr char kPreviewDigit[] = "-123.4567890";
inline constexpr char kPreviewBase[] = "DEC";
inline constexpr char kBackColorTip[] = "Back Color";
inline constexpr char kInfoFontTip[] = "Info Font";
inline constexpr char kDigitFontTip[] = "Digit Font";
inline constexpr char kBaseFontTip[] = "Base Font";
// The capture dialog.
inline constexpr char kCaptureCaption[] = "特殊なキー設定";
inline constexpr char kCapturePrompt[] = "ホットキーに設定するキーを押してください";
inline constexpr char kCaptureCancelHint[] = "ウインドウを閉じるとキャンセルになります";
// A hot key that would take a key away from every program.
inline constexpr char kPlainHotKeyRefused[] =
    "このキーをホットキーにすると、ほかのプログラムでこのキーが使えなくなります。\r\n"
    "Ctrl か Alt と組み合わせてください。";
// OK with the hot-key field empty: yes saves no hot key, no goes back to the field.
inline constexpr char kNoHotKeyQuestion[] =
    "ホットキーが設定されていません。\r\n"
    "ホットキーがないと、電卓はタスクトレイのアイコンのクリックでしか開けません"
    "（アイコンは隠せなくなり、隠してあれば表示されます）。\r\n\r\n"
    "ホットキーなしで保存しますか？ [いいえ] でホットキーの設定に戻ります。";
}  // namespace config

}  // namespace tarbelo::names
