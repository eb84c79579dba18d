// The program's modal dialogs on Qt: the about box, the configuration dialog with its live
// preview and the hot-key capture dialog (Qt's font and colour dialogs for the choices), and
// the desktop's "open" for help pages and links.
#pragma once

#include <QDialog>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <string>

#include "AboutBox.h"
#include "ConfigDialog.h"
#include "ConfigDialogPresenter.h"
#include "Dialogs.h"
#include "Help.h"
#include "QtPopupPainter.h"
#include "WindowSystem.h"

class QTabWidget;
class QCheckBox;
class QPushButton;

namespace tarbelo {

// The hot-key field: shows a key with its modifiers and takes the next combination pressed.
class HotKeyEdit final : public QLineEdit {
public:
    explicit HotKeyEdit(QWidget* parent);
    void SetHotKey(const HotKey& key);
    const HotKey& Value() const { return key_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool event(QEvent* event) override;

private:
    HotKey key_;
};

// The capture dialog: the next key pressed, modifiers held, is the hot key; a modifier alone is
// none (CaptureKey), a key every program needs is refused with a warning and the dialog waits
// for another. Closing it cancels.
std::optional<HotKey> RunHotKeyCapture(QWidget* parent);

// The pop-up as it would look with the dialog's values: it paints what the presenter laid out and
// reports clicks (pressed and released) to it.
class PreviewWidget final : public QWidget {
public:
    explicit PreviewWidget(QWidget* parent);
    void SetPresenter(ConfigDialogPresenter* presenter) { presenter_ = presenter; }
    void SetFonts(const Font& info, const Font& digit, const Font& base);
    Size M(LabelId label) const;
    void Show(const PreviewLayout& layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    ConfigDialogPresenter* presenter_ = nullptr;
    std::array<QFont, 3> fonts_;  // by LabelId
    PreviewLayout layout_;
    QPoint pressed_;
};

// The configuration dialog's pages and controls; what they do is ConfigDialogPresenter's.
class QtConfigDialog final : public QDialog, public ConfigDialogView {
public:
    using HelpOpener = std::function<void(HelpTopic)>;
    QtConfigDialog(QWidget* parent, const ConfigValues& values, HelpOpener openHelp);

    ConfigDialogPresenter& Presenter() { return presenter_; }
    QTabWidget* Tabs() const { return tabs_; }
    HotKeyEdit* HotKeyField() const { return hotKey_; }
    PreviewWidget* Preview() const { return preview_; }

    // ConfigDialogView
    void SetHotKey(const HotKey& hotKey) override;
    HotKey ShownHotKey() override;
    void SetChecks(const ConfigChecks& checks) override;
    ConfigChecks ShownChecks() override;
    void ShowPage(ConfigPage page) override;
    ConfigPage ShownPage() override;
    void SetPreviewFonts(const Font& info, const Font& digit, const Font& base) override;
    Size PreviewM(LabelId label) override;
    Size PreviewFrame() override;
    void RefreshPreview(const PreviewLayout& layout) override;
    std::optional<Font> PickFont(const Font& font) override;
    std::optional<Color> PickColor(Color color) override;
    std::optional<HotKey> CaptureHotKey() override;
    void RefuseHotKey(const std::string& message) override;
    void OpenHelp(HelpTopic topic) override;
    void Close() override;

protected:
    void reject() override;  // Esc and the close box

private:
    QPushButton* Button(QWidget* parent, const char* caption, ConfigButton button);

    ConfigDialogPresenter presenter_;
    HelpOpener openHelp_;
    QTabWidget* tabs_ = nullptr;
    HotKeyEdit* hotKey_ = nullptr;
    PreviewWidget* preview_ = nullptr;
    QCheckBox* valueRecycle_ = nullptr;
    QCheckBox* noDirectEnter_ = nullptr;
    QCheckBox* showMemorySign_ = nullptr;
    QCheckBox* startWithSystem_ = nullptr;
};

class QtDialogs final : public Dialogs {
public:
    // system shows the help's messages; executablePath locates the help pages.
    QtDialogs(WindowSystem& system, std::string executablePath);

    // Dialogs. A second ShowAboutBox while one is open brings that one to the front instead.
    void ShowAboutBox(AboutMode mode) override;
    void BringModalToFront() override;
    // The desktop's handler for a file (its browser for a page), a web or a "mailto:" address.
    bool OpenDocument(const std::string& target) override;
    std::optional<ConfigValues> ShowConfigDialog(const ConfigValues& values) override;

    // The same box with its settings given (tests: a short close interval, contact addresses).
    void ShowAboutBox(AboutBox box);
    // The dialog that is open (tests, BringModalToFront); nullptr when none is.
    QDialog* OpenDialog() const { return open_; }

private:
    void OpenHelpTopic(HelpTopic topic) { OpenHelp(topic, executablePath_, *this, system_); }
    // Shown and brought to the front: the window manager keeps a new window of a program the
    // user did not click behind the application in front.
    int RunInFront(QDialog& dialog);

    WindowSystem& system_;
    std::string executablePath_;
    QPointer<QDialog> open_;
};

}  // namespace tarbelo
