#include "QtDialogs.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>

#include "QtAboutBox.h"
#include "QtConfigDialog.h"

namespace tarbelo {

QtDialogs::QtDialogs(WindowSystem& system, std::string executablePath)
    : system_(system), executablePath_(std::move(executablePath)) {}

void QtDialogs::ShowAboutBox(AboutMode mode) { ShowAboutBox(AboutBox(mode)); }

void QtDialogs::ShowAboutBox(AboutBox box) {
    if (open_) {
        BringModalToFront();
        return;
    }
    AboutBoxActions actions;
    actions.openTarget = [this](const std::string& target) { OpenDocument(target); };
    actions.openHelp = [this](HelpTopic topic) { OpenHelpTopic(topic); };
    actions.run = [this](QDialog& dialog) {
        open_ = &dialog;
        RunInFront(dialog);
        open_ = nullptr;
    };
    ShowQtAboutBox(std::move(box), actions);
}

int QtDialogs::RunInFront(QDialog& dialog) {
    dialog.show();
    system_.SetForegroundWindow(static_cast<WindowRef>(dialog.winId()));
    return dialog.exec();
}

void QtDialogs::BringModalToFront() {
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
    const QUrl url = text.startsWith(QLatin1Char('/')) ? QUrl::fromLocalFile(text) : QUrl(text);
    return url.isValid() && QDesktopServices::openUrl(url);
}

std::optional<ConfigValues> QtDialogs::ShowConfigDialog(const ConfigValues& values) {
    if (open_) {
        BringModalToFront();
        return std::nullopt;
    }
    QtConfigDialog dialog(nullptr, values, [this](HelpTopic topic) { OpenHelpTopic(topic); });
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);
    open_ = &dialog;
    RunInFront(dialog);
    open_ = nullptr;
    return dialog.Presenter().Result();
}

}  // namespace tarbelo
