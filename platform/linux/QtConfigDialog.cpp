/*
 * Shows the settings in a three-page Qt dialog whose decisions are left to a presenter. Button
 * presses, Esc and the preview's clicks and resizes go to the presenter, which works through the
 * dialog's view methods to set the controls, read them back, open the pickers and close. The
 * hot-key field turns key presses into a combination instead of text. The preview paints the
 * pop-up with fonts and a layout handed to it beforehand, and with colours read from the presenter
 * at each paint. The presenter is opened only once the widgets exist, because its calls reach
 * straight into them.
 */
#include "QtConfigDialog.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFontDatabase>
#include <QFontDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QTabWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

#include "ExternalNames.h"
#include "LinuxKeys.h"
#include "QtGuard.h"
#include "QtHotKeyCaptureDialog.h"
#include "QtKeyboard.h"
#include "QtPopupPainter.h"
#include "QtText.h"

namespace tarbelo {

namespace {

namespace text = names::config;
// The painting loop runs over 0 to 2 with info, digit and base in that order, so the enumerators
// must keep those values.
constexpr std::size_t Index(LabelId id) { return static_cast<std::size_t>(id); }

QFont ToQFont(const Font& font) {
    QFont qfont(QString::fromStdString(font.name));
    // Qt refuses a point size of zero or less, so a stored 0 or -8 becomes 1 here.
    qfont.setPointSize(std::clamp(font.size, 1, 1000));
    qfont.setBold(font.style.bold);
    qfont.setItalic(font.style.italic);
    qfont.setUnderline(font.style.underline);
    qfont.setStrikeOut(font.style.strikeout);
    return qfont;
}

// The chosen font in the settings' words; the colour is chosen beside it. A family that writes
// Japanese keeps the Shift-JIS character set the Windows program asks for.
Font FromQFont(const QFont& qfont, Color color) {
    Font font;
    font.name = qfont.family().toStdString();
    // Qt reports -1 for a font sized in pixels; 10 points are stored then.
    font.size = qfont.pointSize() > 0 ? qfont.pointSize() : 10;
    font.style = FontStyle{qfont.bold(), qfont.italic(), qfont.underline(), qfont.strikeOut()};
    font.color = color;
    font.script = QFontDatabase::writingSystems(qfont.family()).contains(QFontDatabase::Japanese) ? Script::Japanese
                                                                                                  : Script::Default;
    return font;
}

void SetSwatch(QPushButton& button, Color color) {
    QPixmap swatch(16, 16);
    swatch.fill(ResolveColor(color));
    button.setIcon(QIcon(swatch));
}

// Qt's font dialog with a colour button added, as the Windows font dialog has one.
bool ChooseFontWithColor(QWidget* parent, Font& font) {
    QFontDialog dialog(ToQFont(font), parent);
    // The colour button goes into the dialog's own widget layout, which a native dialog would not
    // offer.
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    // Held apart from the font until the dialog is accepted, so a cancel drops a newly picked
    // colour too. The click handler captures it by reference, which holds because the dialog runs
    // inside this function.
    Color color = font.color;
    auto* colorButton = new QPushButton(FromUtf8(text::kFontColor), &dialog);
    colorButton->setObjectName(QStringLiteral("fontColor"));
    SetSwatch(*colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(ResolveColor(color), &dialog);
        if (!chosen.isValid()) return;
        color = ColorFromQt(chosen);
        SetSwatch(*colorButton, color);
    });
    // rowCount() is the first row past the existing ones, so the button gets a row of its own
    // below them. Any other kind of layout just has it appended.
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(colorButton, grid->rowCount(), 0);
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(colorButton);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    font = FromQFont(dialog.selectedFont(), color);
    return true;
}

}  // namespace

// The hot-key field.

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    // Keys never edit the text directly: it changes through SetHotKey, which keeps it in step with
    // key_.
    setReadOnly(true);
    setObjectName(QStringLiteral("hotKey"));
    // Without this an input method could take the keys for composing text before they arrive as
    // presses.
    setAttribute(Qt::WA_InputMethodEnabled, false);
    SetHotKey(HotKey{});
}

void HotKeyEdit::SetHotKey(const HotKey& key) {
    key_ = key;
    setText(QString::fromStdString(HotKeyText(key)));
}

namespace {

// Keys that keep their meaning in the dialog, as around the Windows hot-key control: Tab and
// Shift+Tab move the focus, Ctrl+Tab and Ctrl+Shift+Tab turn the page (the tab widget's), Enter
// and Esc end the dialog. The capture dialog takes any of them as a hot key.
bool DialogKey(const KeyPress& press) {
    // Ctrl and Shift are let through with Tab, but Alt+Tab or Win+Tab counts as a hot key. Enter
    // and Esc belong to the dialog only when bare: Ctrl+Enter goes to the field.
    if (press.key == Key::Tab) return !press.mods.alt && !press.mods.win;
    return (press.key == Key::Return || press.key == Key::Escape) && press.mods == Modifiers{};
}

}  // namespace

bool HotKeyEdit::event(QEvent* e) {
    // Every other combination is a key like any other here, Backspace and Delete clear the field.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const KeyPress press = KeyPressOf(*key);
        if (DialogKey(press)) return QLineEdit::event(e);
        // One press can arrive twice, first as ShortcutOverride and then as KeyPress. Accepting
        // the first keeps a shortcut from taking the key; only the second changes the field.
        if (e->type() == QEvent::KeyPress) keyPressEvent(static_cast<QKeyEvent*>(e));
        // Accepted even when the field did not change, so that the press does not travel on to the
        // dialog.
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const KeyPress press = KeyPressOf(*event);
    if (DialogKey(press)) {
        // On to the dialog: its focus chain, its pages, its default button or its cancel.
        event->ignore();
        return;
    }
    if (press.key == Key::None) return;
    // No value means the press leaves the field as it was.
    if (const std::optional<HotKey> key = EditHotKeyField(press.key, press.mods)) SetHotKey(*key);
}

// The preview.

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("preview"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(396, 105);
}

// Converts the fonts for this widget's resolution and keeps them, so that MeasureM measures the
// same faces that paintEvent draws. Nothing is repainted here; Show does that once the layout is
// known.
void PreviewWidget::SetFonts(const Font& info, const Font& digit, const Font& base) {
    fonts_[Index(LabelId::Info)] = DisplayFont(info, LabelId::Info, logicalDpiY());
    fonts_[Index(LabelId::Digit)] = DisplayFont(digit, LabelId::Digit, logicalDpiY());
    fonts_[Index(LabelId::Base)] = DisplayFont(base, LabelId::Base, logicalDpiY());
}

Size PreviewWidget::MeasureM(LabelId label) const {
    const QFontMetrics metrics(fonts_[Index(label)]);
    return Size{metrics.horizontalAdvance(QLatin1Char('M')), metrics.height()};
}

void PreviewWidget::Show(const PreviewLayout& layout) {
    layout_ = layout;
    update();
}

void PreviewWidget::resizeEvent(QResizeEvent*) {
    // Resizes that come before SetPresenter are dropped.
    if (presenter_) RunGuarded(errors_, [this] { presenter_->OnPreviewResized(); });
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!presenter_) return;
    // Colours are taken from these values at every paint, while the faces come from fonts_. A new
    // colour therefore needs just a repaint, a new font a call of SetFonts first.
    const ConfigValues& values = presenter_->Values();
    // The preview may be larger than its frame: both ends are cut off at the bevel.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    const Font* fonts[] = {&values.infoFont, &values.digitFont, &values.baseFont};
    // The info label holds two lines, the memory sign above the operator. The order matches fonts
    // and fonts_, since the loop below uses one index for all three.
    const QString texts[] = {FromUtf8(text::kPreviewMemorySign) + QLatin1Char('\n') + FromUtf8(text::kPreviewOperator),
                             FromUtf8(text::kPreviewDigit), FromUtf8(text::kPreviewBase)};
    PaintedLabels labels;
    for (std::size_t i = 0; i < 3; ++i) labels[i] = PaintedLabel{fonts_[i], ResolveColor(fonts[i]->color), texts[i]};
    PaintPopup(painter, ToQRect(layout_.panel), layout_.layout, ResolveColor(values.backColor), labels);
    // The frame lies on the outermost pixels, which the clip leaves out.
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::Mid));
    // A one-pixel outline covers one pixel more than the rectangle's size: at a width of 396 the
    // rectangle is 395 wide and its right edge falls on x = 395, the last column.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = event->position().toPoint();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !presenter_) return;
    const QPoint released = event->position().toPoint();
    // The presenter gets both ends of the click, in the widget coordinates the layout uses, and
    // decides what a drag from one part to another means.
    RunGuarded(errors_, [&] {
        presenter_->OnPreviewClick(Point{pressed_.x(), pressed_.y()}, Point{released.x(), released.y()});
    });
}

bool PreviewWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        // Indexed by the value of PreviewPart, with 0 for a place that has no tip. A part added to
        // the enum needs its entry here in the same position.
        const char* tips[] = {nullptr, text::kBackColorTip, text::kInfoFontTip, text::kDigitFontTip,
                              text::kBaseFontTip};
        const PreviewPart part = HitPreview(layout_, Point{help->pos().x(), help->pos().y()});
        if (const char* tip = tips[static_cast<int>(part)]) {
            QToolTip::showText(help->globalPos(), FromUtf8(tip), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

// The configuration dialog.

QPushButton* QtConfigDialog::Button(QWidget* parent, const char* caption, ConfigButton button) {
    auto* push = new QPushButton(FromUtf8(caption), parent);
    // The button's id is captured by value because the parameter is gone by the time of a click.
    connect(push, &QPushButton::clicked, this,
            [this, button] { RunGuarded(errors_, [&] { presenter_.OnButton(button); }); });
    return push;
}

// The presenter receives the dialog before any widget has been made, so it must not call back
// until Open below.
QtConfigDialog::QtConfigDialog(QWidget* parent, const ConfigValues& values, HelpOpener openHelp,
                               ErrorReport* errors)
    : QDialog(parent), presenter_(*this, values), openHelp_(std::move(openHelp)), errors_(errors) {
    setWindowTitle(FromUtf8(text::kCaption));
    setObjectName(QStringLiteral("config"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto* hotKeyPage = new QWidget(tabs_);
    auto* hotKeyLayout = new QGridLayout(hotKeyPage);
    hotKey_ = new HotKeyEdit(hotKeyPage);
    auto* hotKeyLabel = new QLabel(FromUtf8(text::kHotKeyLabel), hotKeyPage);
    // A mnemonic in the label moves the focus to the field, as the label cannot take it itself.
    hotKeyLabel->setBuddy(hotKey_);
    hotKeyLayout->addWidget(hotKeyLabel, 0, 0);
    hotKeyLayout->addWidget(hotKey_, 0, 1, 1, 2);
    hotKeyLayout->addWidget(Button(hotKeyPage, text::kDefault, ConfigButton::DefaultHotKey), 1, 1);
    hotKeyLayout->addWidget(Button(hotKeyPage, text::kAdvancedHotKey, ConfigButton::CaptureHotKey), 1, 2);
    // The empty row takes the spare height and keeps the controls at the top of the page.
    hotKeyLayout->setRowStretch(2, 1);
    tabs_->addTab(hotKeyPage, FromUtf8(text::kHotKeyPage));

    auto* designPage = new QWidget(tabs_);
    auto* designLayout = new QGridLayout(designPage);
    preview_ = new PreviewWidget(designPage);
    designLayout->addWidget(preview_, 0, 0, 1, 3);
    designLayout->addWidget(Button(designPage, text::kInfoFont, ConfigButton::InfoFont), 1, 0);
    designLayout->addWidget(Button(designPage, text::kDigitFont, ConfigButton::DigitFont), 2, 0);
    designLayout->addWidget(Button(designPage, text::kBaseFont, ConfigButton::BaseFont), 3, 0);
    designLayout->addWidget(Button(designPage, text::kBackColor, ConfigButton::BackColor), 1, 1);
    designLayout->addWidget(Button(designPage, text::kDefault, ConfigButton::DefaultDesign), 3, 2);
    tabs_->addTab(designPage, FromUtf8(text::kDesignPage));

    auto* functionPage = new QWidget(tabs_);
    auto* functionLayout = new QVBoxLayout(functionPage);
    // Boxes appear in the order of the calls; a null tip leaves the box without one.
    const auto check = [&](const char* caption, const char* tip) {
        auto* box = new QCheckBox(FromUtf8(caption), functionPage);
        if (tip) box->setToolTip(FromUtf8Lines(tip));
        functionLayout->addWidget(box);
        return box;
    };
    valueRecycle_ = check(text::kValueRecycle, text::kValueRecycleTip);
    noDirectEnter_ = check(text::kNoDirectEnter, text::kNoDirectEnterTip);
    showMemorySign_ = check(text::kShowMemorySign, text::kShowMemorySignTip);
    // The session's autostart entry, where Windows has its Run key.
    startWithSystem_ = check(text::kAutostart, nullptr);
    startWithSystem_->setObjectName(QStringLiteral("startWithSystem"));
    functionLayout->addStretch(1);
    tabs_->addTab(functionPage, FromUtf8(text::kFunctionPage));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(this, text::kOk, ConfigButton::Ok);
    // A bare Enter that the hot-key field passes on ends up here.
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, text::kCancel, ConfigButton::Cancel));
    buttons->addWidget(Button(this, text::kHelp, ConfigButton::Help));
    layout->addLayout(buttons);

    // Must come before Open, as the preview neither draws the pop-up nor reports clicks without a
    // presenter.
    preview_->SetPresenter(&presenter_, errors_);
    presenter_.Open();
    hotKey_->setFocus();
}

void QtConfigDialog::SetHotKey(const HotKey& hotKey) { hotKey_->SetHotKey(hotKey); }

HotKey QtConfigDialog::ShownHotKey() { return hotKey_->Value(); }

void QtConfigDialog::SetChecks(const ConfigChecks& checks) {
    valueRecycle_->setChecked(checks.valueRecycle);
    noDirectEnter_->setChecked(checks.noDirectEnter);
    showMemorySign_->setChecked(checks.showMemorySign);
    startWithSystem_->setChecked(checks.startWithSystem);
    // No box shows the delivery setting. It is kept here and handed back unchanged by ShownChecks,
    // so that reading the page does not lose it.
    delivery_ = checks.delivery;
}

ConfigChecks QtConfigDialog::ShownChecks() {
    // Filled by position: the order must follow the fields of ConfigChecks.
    return ConfigChecks{valueRecycle_->isChecked(), noDirectEnter_->isChecked(), showMemorySign_->isChecked(),
                        startWithSystem_->isChecked(), delivery_};
}

// The page's value is its tab index, so the addTab calls in the constructor must stay in the order
// of ConfigPage.
void QtConfigDialog::ShowPage(ConfigPage page) { tabs_->setCurrentIndex(static_cast<int>(page)); }

// Qt gives -1 when no tab is current, which reads as the first page.
ConfigPage QtConfigDialog::ShownPage() { return static_cast<ConfigPage>(std::clamp(tabs_->currentIndex(), 0, 2)); }

void QtConfigDialog::SetPreviewFonts(const Font& info, const Font& digit, const Font& base) {
    preview_->SetFonts(info, digit, base);
}

Size QtConfigDialog::PreviewM(LabelId label) { return preview_->MeasureM(label); }

Size QtConfigDialog::PreviewFrame() { return Size{preview_->width(), preview_->height()}; }

void QtConfigDialog::RefreshPreview(const PreviewLayout& layout) { preview_->Show(layout); }

std::optional<Font> QtConfigDialog::PickFont(const Font& font) {
    // The picker works on a copy; nullopt tells the presenter that the user cancelled.
    Font chosen = font;
    if (!ChooseFontWithColor(this, chosen)) return std::nullopt;
    return chosen;
}

std::optional<Color> QtConfigDialog::PickColor(Color color) {
    const QColor chosen = QColorDialog::getColor(ResolveColor(color), this);
    if (!chosen.isValid()) return std::nullopt;
    return ColorFromQt(chosen);
}

std::optional<HotKey> QtConfigDialog::CaptureHotKey() {
    std::optional<HotKey> captured = RunHotKeyCaptureDialog(this);
    // Back in the field that shows it, where Enter is OK: on the button, Enter would capture again.
    if (captured) hotKey_->setFocus();
    return captured;
}

void QtConfigDialog::RefuseHotKey(const std::string& message) {
    WarnPlainHotKey(this, message);
    hotKey_->setFocus();
}

bool QtConfigDialog::ConfirmNoHotKey(const std::string& message) {
    // No is the default button, and anything but Yes counts as No. The focus then returns to the
    // field so that a key can be entered.
    if (QMessageBox::question(this, FromUtf8(text::kCaption), FromUtf8Lines(message.c_str()),
                              QMessageBox::Yes | QMessageBox::No, QMessageBox::No) == QMessageBox::Yes)
        return true;
    hotKey_->setFocus();
    return false;
}

void QtConfigDialog::OpenHelp(HelpTopic topic) {
    if (openHelp_) openHelp_(topic);
}

// The exit code follows the presenter: Accepted when it holds a result, else Rejected.
void QtConfigDialog::Close() { done(presenter_.Result() ? QDialog::Accepted : QDialog::Rejected); }

// Once the presenter has closed, a further reject does nothing, so Cancel is not reported after
// the end.
void QtConfigDialog::reject() {
    // Esc and the close box are the Cancel button; the presenter closes the dialog.
    if (!presenter_.Closed()) RunGuarded(errors_, [this] { presenter_.OnButton(ConfigButton::Cancel); });
}

}  // namespace tarbelo
