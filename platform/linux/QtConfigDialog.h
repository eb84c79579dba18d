// The configuration dialog on Qt: three pages (hot key, design with a live preview of the
// pop-up, functions), OK, Cancel and Help; Qt's font and colour dialogs for the choices.
#pragma once

#include <QDialog>
#include <QFont>
#include <QLineEdit>
#include <QPoint>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>
#include <string>

#include "ConfigDialog.h"
#include "ConfigDialogPresenter.h"
#include "Help.h"
#include "PopupView.h"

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

// The pop-up as it would look with the dialog's values: it paints what the presenter laid out and
// reports clicks (pressed and released) to it.
class PreviewWidget final : public QWidget {
public:
    explicit PreviewWidget(QWidget* parent);
    // errors takes what the presenter throws at a click or a resize (none: lost).
    void SetPresenter(ConfigDialogPresenter* presenter, ErrorReport* errors) {
        presenter_ = presenter;
        errors_ = errors;
    }
    void SetFonts(const Font& info, const Font& digit, const Font& base);
    Size MeasureM(LabelId label) const;
    void Show(const PreviewLayout& layout);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    ConfigDialogPresenter* presenter_ = nullptr;
    ErrorReport* errors_ = nullptr;
    std::array<QFont, 3> fonts_;  // by LabelId
    PreviewLayout layout_;
    QPoint pressed_;
};

// The configuration dialog's pages and controls; what they do is ConfigDialogPresenter's.
class QtConfigDialog final : public QDialog, public ConfigDialogView {
public:
    using HelpOpener = std::function<void(HelpTopic)>;
    // errors takes what a request of the user throws (none: lost).
    QtConfigDialog(QWidget* parent, const ConfigValues& values, HelpOpener openHelp, ErrorReport* errors = nullptr);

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
    bool ConfirmNoHotKey(const std::string& message) override;
    void OpenHelp(HelpTopic topic) override;
    void Close() override;

protected:
    void reject() override;  // Esc and the close box

private:
    QPushButton* Button(QWidget* parent, const char* caption, ConfigButton button);

    ConfigDialogPresenter presenter_;
    HelpOpener openHelp_;
    ErrorReport* errors_;
    QTabWidget* tabs_ = nullptr;
    HotKeyEdit* hotKey_ = nullptr;
    PreviewWidget* preview_ = nullptr;
    QCheckBox* valueRecycle_ = nullptr;
    QCheckBox* noDirectEnter_ = nullptr;
    QCheckBox* showMemorySign_ = nullptr;
    QCheckBox* startWithSystem_ = nullptr;
    // Not offered in this dialog: kept as the settings file holds it.
    DeliveryOption delivery_ = DeliveryOption::Automatic;
};

}  // namespace tarbelo
