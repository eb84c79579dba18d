// The main program: x87 precision, then the main block with the Win32 front end.
#include <windows.h>

#include <exception>
#include <string>

#include "Extended.h"
#include "SystemFiles.h"
#include "Application.h"
#include "ExternalNames.h"
#include "Win32App.h"
#include "Win32WindowSystem.h"

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int) {
    tarbelo::EnsureExtendedPrecision();
    const std::string executablePath = tarbelo::sys::ExecutablePath();
    try {
        tarbelo::Win32App app(instance, executablePath);
        return tarbelo::RunApplication(app);
    } catch (const std::exception& e) {
        // Start-up failed beyond what the window reports itself.
        tarbelo::Win32WindowSystem().ShowMessage(e.what(), tarbelo::names::kApplicationTitle,
                                                 tarbelo::MessageKind::Error);
        return 1;
    }
}
