#include "QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLayout>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "ExternalNames.h"
#include "QtAboutBox.h"
#include "QtConfigDialog.h"
#include "QtGuard.h"

namespace tarbelo {

namespace {

// xdg-open ends at once when it finds no program for a page; for a browser it starts in the
// foreground it waits, and a failure after that is the browser's own status, not "nothing opens".
constexpr qint64 kOpenerVerdictMs = 10000;

}  // namespace

QtDialogs::QtDialogs(WindowSystem& system, std::string executablePath, ErrorReport* errors)
    : system_(system), executablePath_(std::move(executablePath)), errors_(errors) {}

void QtDialogs::ShowAboutBox(AboutMode mode) { ShowAboutBox(AboutBox(mode)); }

void QtDialogs::ShowAboutBox(AboutBox box) {
    if (open_) {
        BringModalToFront();
        return;
    }
    AboutBoxActions actions;
    actions.openTarget = [this](const std::string& target) { RunGuarded(errors_, [&] { OpenDocument(target); }); };
    actions.openHelp = [this](HelpTopic topic) { RunGuarded(errors_, [&] { OpenHelpTopic(topic); }); };
    actions.run = [this](QDialog& dialog) {
        open_ = &dialog;
        RunInFront(dialog);
        open_ = nullptr;
    };
    ShowQtAboutBox(std::move(box), actions);
}

void KeepOwnSize(QWidget& window) {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) return;
    if (window.parentWidget() || window.minimumSize() == window.maximumSize()) return;
    if (QLayout* layout = window.layout()) {
        layout->setSizeConstraint(QLayout::SetFixedSize);
    } else {
        window.setFixedSize(window.sizeHint());
    }
}

int QtDialogs::RunInFront(QDialog& dialog) {
    KeepOwnSize(dialog);
    dialog.show();
    system_.SetForegroundWindow(static_cast<WindowRef>(dialog.winId()));
    return dialog.exec();
}

bool QtDialogs::BringOpenBoxToFront() {
    if (!open_ && !QApplication::activeModalWidget()) return false;
    BringModalToFront();
    return true;
}

void QtDialogs::BringModalToFront() {
    // A font, colour or message box may lie over the open dialog and block it; that one has to
    // come forward, and open_ serves when there is none.
    QWidget* front = QApplication::activeModalWidget();
    if (!front) front = open_;
    if (!front) return;
    front->show();
    front->raise();
    front->activateWindow();
}

bool QtDialogs::OpenDocument(const std::string& target) {
    if (target.empty()) return false;
    const QString text = QString::fromStdString(target);
    // A path of the help is a file; links come with their scheme (https:, mailto:).
    const bool file = text.startsWith(QLatin1Char('/'));
    const QUrl url = file ? QUrl::fromLocalFile(text) : QUrl(text);
    if (!url.isValid()) {
        TellNothingOpens(target);
        return false;
    }
    // Qt hands the page to xdg-open and forgets it, so it cannot tell that nothing opened it.
    const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (opener.isEmpty()) {
        // Qt's own search then: the desktop's opener, $BROWSER, a browser it knows.
        if (QDesktopServices::openUrl(url)) return true;
        TellNothingOpens(target);
        return false;
    }
    // Not owned here: a browser xdg-open waits for outlives the program.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({file ? text : url.toString(QUrl::FullyEncoded)});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QElapsedTimer clock;
    clock.start();
    QObject::connect(process, &QProcess::finished, &openers_,
                     [this, process, target, clock](int code, QProcess::ExitStatus status) {
                         process->deleteLater();
                         if ((status != QProcess::NormalExit || code != 0) && clock.elapsed() < kOpenerVerdictMs)
                             TellNothingOpens(target);
                     });
    process->start();
    if (!process->waitForStarted()) {
        delete process;
        TellNothingOpens(target);
        return false;
    }
    process->closeWriteChannel();
    return true;
}

void QtDialogs::TellNothingOpens(const std::string& target) {
    system_.ShowMessage(std::string(names::text::kNothingOpens) + "\n" + target, names::kApplicationTitle,
                        MessageKind::Error);
}

std::optional<ConfigValues> QtDialogs::ShowConfigDialog(const ConfigValues& values) {
    if (open_) {
        BringModalToFront();
        return std::nullopt;
    }
    QtConfigDialog dialog(
        nullptr, values, [this](HelpTopic topic) { OpenHelpTopic(topic); }, errors_);
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    open_ = &dialog;
    RunInFront(dialog);
    open_ = nullptr;
    return dialog.Presenter().Result();
}

}  // namespace tarbelo
