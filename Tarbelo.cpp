// The main program: x87 precision, then the main block with the Win32 front end.
#include <windows.h>

#include <exception>
#include <string>

#include "common/Extended.h"
#include "common/IniFile.h"
#include "platform/SystemFiles.h"
#include "platform/win32/Win32App.h"
#include "platform/win32/Win32WindowSystem.h"
#include "ui/MainUnit.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    tarbelo::EnsureExtendedPrecision();
    const std::string executablePath = tarbelo::sys::ExecutablePath();
    try {
        tarbelo::Win32App app(instance, tarbelo::IniFileName(executablePath));
        return tarbelo::RunMainBlock(app, executablePath);
    } catch (const std::exception& e) {
        // Start-up failed beyond what the window reports itself.
        tarbelo::Win32WindowSystem().ShowMessage(e.what(), tarbelo::kApplicationTitle,
                                                 tarbelo::MessageKind::Error);
        return 1;
    }
}
