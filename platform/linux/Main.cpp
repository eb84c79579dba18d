// The main program on Linux: x87 precision, the session's services, Qt, then the main block with
// the Linux front end.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <exception>
#include <string>
#include <string_view>

#include "Application.h"
#include "Extended.h"
#include "ExternalNames.h"
#include "LinuxFrontEnd.h"
#include "LinuxWindowSystem.h"
#include "QtKeyboard.h"
#include "QtTrayShell.h"
#include "SessionKind.h"
#include "SystemFiles.h"

namespace {

bool HasArgument(int argc, char** argv, std::string_view wanted) {
    for (int i = 1; i < argc; ++i) {
        if (argv[i] == wanted) return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    tarbelo::EnsureExtendedPrecision();
    namespace text = tarbelo::names::text;
    using tarbelo::x11::Services;
    const Services services = tarbelo::x11::ServicesForThisSession();
    if (services == Services::None) {
        // Nothing to show a box on: said where the user started it.
        std::fprintf(stderr, "%s: %s\n", tarbelo::names::kApplicationTitle, text::kNoDisplay);
        return 1;
    }
    if (services == Services::X11 && tarbelo::x11::KindOfSession() == tarbelo::x11::SessionKind::XWayland) {
        // The user asked Qt for X11 on a Wayland session.
        std::fprintf(stderr, "%s: %s\n", tarbelo::names::kApplicationTitle, text::kXWaylandOnly);
    }
    // Qt on the services' own display: the X11 services' hot key, placement and typing are the X
    // server's. A Wayland session without Qt's Wayland plugin still runs through XWayland.
    qputenv("QT_QPA_PLATFORM", services == Services::X11 ? "xcb" : "wayland;xcb");
    tarbelo::EarlyKeyApplication application(argc, argv);
    // Qt's own dialogs (the font and colour pickers) in the user's language, where Debian's
    // qt6-translations-l10n is installed.
    QTranslator qtTranslations;
    if (qtTranslations.load(QLocale::system(), QStringLiteral("qtbase"), QStringLiteral("_"),
                            QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QApplication::installTranslator(&qtTranslations);
    }
    // The program lives in the tray: closing a dialog ends nothing.
    QApplication::setQuitOnLastWindowClosed(false);
    QApplication::setApplicationName(QStringLiteral("tarbelo"));
    // The compositor finds the window's icon and name by the desktop entry.
    QGuiApplication::setDesktopFileName(QStringLiteral("tarbelo"));
    QApplication::setWindowIcon(tarbelo::QtTrayShell::ProgramQIcon());

    try {
        const std::string executablePath = tarbelo::sys::ExecutablePath();
        // A desktop shortcut's way to the hot key where the program can grab none (Wayland).
        const auto request = HasArgument(argc, argv, "--toggle") ? tarbelo::LinuxFrontEnd::Request::Toggle
                                                                 : tarbelo::LinuxFrontEnd::Request::Show;
        tarbelo::LinuxFrontEnd frontEnd(executablePath, services, request);
        return tarbelo::RunApplication(frontEnd);
    } catch (const std::exception& e) {
        // Start-up failed beyond what the window reports itself.
        tarbelo::ShowMessageBox(e.what(), tarbelo::names::kApplicationTitle, tarbelo::MessageKind::Error, {});
        return 1;
    }
}
