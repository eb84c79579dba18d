// The main program on Linux: x87 precision, the kind of session, Qt, then the main block with
// the Linux front end.
#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <cstdio>
#include <exception>
#include <string>

#include "Application.h"
#include "Extended.h"
#include "ExternalNames.h"
#include "LinuxFrontEnd.h"
#include "LinuxWindowSystem.h"
#include "QtTrayShell.h"
#include "SessionKind.h"
#include "SystemFiles.h"

int main(int argc, char** argv) {
    tarbelo::EnsureExtendedPrecision();
    namespace text = tarbelo::names::text;
    const tarbelo::x11::SessionKind session = tarbelo::x11::KindOfSession();
    if (session == tarbelo::x11::SessionKind::WaylandOnly || session == tarbelo::x11::SessionKind::NoDisplay) {
        // Nothing to show a box on: said where the user started it.
        std::fprintf(stderr, "%s: %s\n", tarbelo::names::kApplicationTitle,
                     session == tarbelo::x11::SessionKind::WaylandOnly ? text::kWaylandOnly : text::kNoDisplay);
        return 1;
    }
    if (session == tarbelo::x11::SessionKind::XWayland) {
        std::fprintf(stderr, "%s: %s\n", tarbelo::names::kApplicationTitle, text::kXWaylandOnly);
    }
    // Through the X server even on Wayland: the hot key, the placement and typing are X11's.
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication application(argc, argv);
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
    QApplication::setWindowIcon(tarbelo::QtTrayShell::ProgramQIcon());

    try {
        const std::string executablePath = tarbelo::sys::ExecutablePath();
        tarbelo::LinuxFrontEnd frontEnd(executablePath);
        return tarbelo::RunApplication(frontEnd);
    } catch (const std::exception& e) {
        // Start-up failed beyond what the window reports itself.
        tarbelo::ShowMessageBox(e.what(), tarbelo::names::kApplicationTitle, tarbelo::MessageKind::Error, {});
        return 1;
    }
}
