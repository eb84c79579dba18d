/*
 * Runs a small modal window that turns the first acceptable key press into a HotKey. event() takes
 * each press ahead of QDialog's own key handling, and either stores the key and ends the dialog or
 * leaves it waiting. The caller reads the stored value once exec() returns, so the dialog's result
 * code is not needed.
 */
#include "QtHotKeyCaptureDialog.h"

#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

#include "ExternalNames.h"
#include "QtKeyboard.h"
#include "QtText.h"

namespace tarbelo {

namespace {

namespace text = names::config;

class CaptureDialog final : public QDialog {
public:
    explicit CaptureDialog(QWidget* parent) : QDialog(parent) {
        setWindowTitle(FromUtf8(text::kCaptureCaption));
        // The close box is its one way out (every key is taken), and the only one in its title bar.
        setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                       Qt::WindowCloseButtonHint);
        setObjectName(QStringLiteral("capture"));
        // An input method could otherwise compose or swallow keys before they arrive as key
        // presses.
        setAttribute(Qt::WA_InputMethodEnabled, false);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(FromUtf8(text::kCapturePrompt), this));
        layout->addWidget(new QLabel(FromUtf8(text::kCaptureCancelHint), this));
        setFocusPolicy(Qt::StrongFocus);
    }
    // Empty until a key is accepted, so closing the window reads as a cancel.
    std::optional<HotKey> captured;

protected:
    bool event(QEvent* e) override {
        // Every key, Esc, Enter and Tab included, is a candidate.
        if (e->type() == QEvent::ShortcutOverride) {
            // Accepted, the combination comes back as an ordinary KeyPress instead of firing a
            // shortcut.
            e->accept();
            return true;
        }
        if (e->type() == QEvent::KeyPress) {
            const KeyPress press = KeyPressOf(*static_cast<QKeyEvent*>(e));
            const std::optional<HotKey> key = press.key != Key::None ? CaptureKey(press.key, press.mods) : std::nullopt;
            if (key && TakesAKeyFromEveryProgram(*key)) {
                WarnPlainHotKey(this, text::kPlainHotKeyRefused);
            } else if (key) {
                captured = key;
                accept();
            }
            // Consumed even without a usable key: QDialog would close on Esc.
            return true;
        }
        return QDialog::event(e);
    }
};

}  // namespace

std::optional<HotKey> RunHotKeyCaptureDialog(QWidget* parent) {
    CaptureDialog dialog(parent);
    dialog.exec();
    return dialog.captured;
}

void WarnPlainHotKey(QWidget* parent, const std::string& message) {
    // Returns only once the message is dismissed.
    QMessageBox::warning(parent, FromUtf8(text::kCaption), FromUtf8Lines(message.c_str()));
}

}  // namespace tarbelo
