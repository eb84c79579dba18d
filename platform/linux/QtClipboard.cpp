/*
 * Reads and writes text on the Clipboard selection, converting between UTF-8 and QString. Writing
 * returns false when there is no clipboard; reading returns nullopt without one or when it holds
 * no text.
 */
#include "QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tarbelo {

bool SetQtClipboardText(const std::string& utf8) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) return false;
    clipboard->setText(QString::fromStdString(utf8), QClipboard::Clipboard);
    return true;
}

std::optional<std::string> QtClipboardText() {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    const QMimeData* data = clipboard ? clipboard->mimeData(QClipboard::Clipboard) : nullptr;
    if (!data || !data->hasText()) return std::nullopt;
    return data->text().toStdString();
}

}  // namespace tarbelo
