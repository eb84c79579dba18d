// Typing into another program as its keyboard would: the foreground handed back, held keys
// waited out, text as one batch of the target's own keys, and whether the program's process
// runs at a higher integrity level (UIPI then blocks every kind of input from this one).
#pragma once

#include <windows.h>

#include <chrono>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <vector>

namespace tarbelo {

// The key presses that type the text on a keyboard layout: a character the layout has on a key,
// alone or with Shift (Caps Lock reverses it for letters), is that key with its scan code, as
// consoles and terminals read keys; any other UTF-16 unit is a KEYEVENTF_UNICODE press
// (VK_PACKET), as are all of them while an input method would compose the keys.
std::vector<INPUT> KeyEventsForText(std::wstring_view text, HKL layout, bool capsLock, bool composing = false);
// One SendInput call, the text and then a press of an unassigned key that types nothing. The
// input is queued for the thread in front, which reads it in its own time; until it has, input
// still queued may go to another window that takes the foreground. So the call waits until that
// thread has read the marker's key-down, seen as the key held in the key state it shares with
// this thread while attached: the timeout, and as Wine is sometimes slow to tell, a second wait
// four times as long; then it releases the marker. Where it cannot attach, it waits until the
// thread answers a message. False when not every event went in (UIPI refuses without an error)
// or the thread has still not read them.
bool TypeText(std::wstring_view text, DWORD thread, std::chrono::milliseconds timeout);

// Where the user left the caret in a field, read at the hot key: activated again, a dialog
// selects the whole text of its field, and hiding the pop-up activates the target before the
// focus is handed back.
struct FieldCaret {
    HWND field = nullptr;
    std::optional<DWORD> selection;  // EM_GETSEL's start and end, for a window that has one
};
FieldCaret ReadFieldCaret(HWND focus);

// Sets the foreground to the top-level window and waits until its thread has been activated
// with the focus on that window again (or on another window of the same top-level one). Sent
// messages are served meanwhile, so that the activation handshake with this thread cannot stall.
// The focus then goes back to the focus window, and a field to the selection the caret read at
// the hot key has for it (else the one it had before this call), whatever the activation did.
bool HandForegroundTo(HWND topLevel, HWND focus, std::chrono::milliseconds timeout, const FieldCaret& caret = {});
// Waits until none of the virtual keys is down on the keyboard. The auto-repeats of those held
// as it starts, modifiers aside, go nowhere until each is released, also after the wait ran out:
// the window in front meanwhile (the target, or the message that says the wait ran out) would
// take them as presses of their own.
bool WaitKeysReleased(std::initializer_list<int> keys, std::chrono::milliseconds timeout);
bool WaitKeysReleased(const std::vector<int>& keys, std::chrono::milliseconds timeout);

// The mandatory integrity level (SECURITY_MANDATORY_*_RID) of a process, or of this one.
std::optional<DWORD> IntegrityLevelOfProcess(DWORD pid);
std::optional<DWORD> OwnIntegrityLevel();
// Whether the window's process runs above this one's level; none when its process cannot be
// asked.
std::optional<bool> RunsAboveOwnIntegrity(HWND window);

}  // namespace tarbelo
