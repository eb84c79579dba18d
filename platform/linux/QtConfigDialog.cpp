#include "QtDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QDesktopServices>
#include <QFileInfo>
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
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTabWidget>
#include <QTimer>
#include <QToolTip>
#include <QUrl>
#include <QVBoxLayout>

#include "ExternalNames.h"
#include "LinuxKeys.h"
#include "QtKeyboard.h"
#include "QtTrayShell.h"

namespace tarbelo {

namespace {

namespace text = names::config;
constexpr std::size_t Index(LabelId id) { return static_cast<std::size_t>(id); }

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }
// The Windows texts break lines with CR LF.
QString Lines(const char* utf8) { return Q(utf8).replace(QStringLiteral("\r\n"), QStringLiteral("\n")); }

QFont ToQFont(const Font& font) {
    QFont qfont(QString::fromStdString(font.name));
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
    dialog.setOption(QFontDialog::DontUseNativeDialog);
    Color color = font.color;
    auto* colorButton = new QPushButton(Q(text::kFontColor), &dialog);
    colorButton->setObjectName(QStringLiteral("fontColor"));
    SetSwatch(*colorButton, color);
    QObject::connect(colorButton, &QPushButton::clicked, &dialog, [&] {
        const QColor chosen = QColorDialog::getColor(ResolveColor(color), &dialog);
        if (!chosen.isValid()) return;
        color = ColorFromQt(chosen);
        SetSwatch(*colorButton, color);
    });
    if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) {
        grid->addWidget(colorButton, grid->rowCount(), 0);
    } else if (dialog.layout()) {
        dialog.layout()->addWidget(colorButton);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    font = FromQFont(dialog.selectedFont(), color);
    return true;
}

// A refused hot key: the message over the dialog, modal.
void WarnPlainHotKey(QWidget* parent, const char* message) {
    QMessageBox::warning(parent, Q(text::kCaption), Lines(message));
}

void Place(QWidget& widget, const Rect& r) { widget.setGeometry(ToQRect(r)); }

// A link field of the about box: its click state is LinkField's, its colour follows it.
class LinkEdit final : public QLineEdit {
public:
    LinkEdit(QWidget* parent, LinkField& field, std::function<void(const std::string&)> open,
             std::function<void()> focused)
        : QLineEdit(QString::fromStdString(field.Text()), parent),
          field_(field),
          open_(std::move(open)),
          focused_(std::move(focused)) {
        setReadOnly(true);
        setFrame(false);
        setCursor(Qt::PointingHandCursor);
        Recolour();
    }

protected:
    void mousePressEvent(QMouseEvent* e) override {
        field_.MouseDown(ButtonOf(e->button()), PointOf(e));
        Recolour();
        QLineEdit::mousePressEvent(e);
    }
    void mouseMoveEvent(QMouseEvent* e) override {
        if (field_.MouseMove(e->buttons().testFlag(Qt::LeftButton), PointOf(e))) selectAll();
        Recolour();
        QLineEdit::mouseMoveEvent(e);
    }
    void mouseReleaseEvent(QMouseEvent* e) override {
        QLineEdit::mouseReleaseEvent(e);
        if (e->button() == Qt::LeftButton) {
            const std::optional<std::string> target = field_.Click();
            Recolour();
            if (target) open_(*target);
        } else {
            field_.MouseUp();
            Recolour();
        }
    }
    void focusInEvent(QFocusEvent* e) override {
        focused_();
        QLineEdit::focusInEvent(e);
    }

private:
    static MouseButton ButtonOf(Qt::MouseButton b) {
        return b == Qt::RightButton    ? MouseButton::Right
               : b == Qt::MiddleButton ? MouseButton::Middle
                                       : MouseButton::Left;
    }
    static Point PointOf(const QMouseEvent* e) {
        const QPoint p = e->position().toPoint();
        return Point{p.x(), p.y()};
    }
    void Recolour() {
        QPalette palette = this->palette();
        palette.setColor(QPalette::Text,
                         field_.CurrentColour() == LinkField::Colour::Pressed ? QColor(Qt::red) : QColor(0, 0, 128));
        setPalette(palette);
    }

    LinkField& field_;
    std::function<void(const std::string&)> open_;
    std::function<void()> focused_;
};

// The memo takes the focus: the first-run box then stays open.
class MemoEdit final : public QPlainTextEdit {
public:
    MemoEdit(QWidget* parent, std::function<void()> focused) : QPlainTextEdit(parent), focused_(std::move(focused)) {}

protected:
    void focusInEvent(QFocusEvent* e) override {
        focused_();
        QPlainTextEdit::focusInEvent(e);
    }

private:
    std::function<void()> focused_;
};

QString MemoText() {
    QStringList lines;
    for (const char* line : names::text::about::kMemoLines) lines << Q(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

// The hot-key field.

HotKeyEdit::HotKeyEdit(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    setObjectName(QStringLiteral("hotKey"));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    SetHotKey(HotKey{});
}

void HotKeyEdit::SetHotKey(const HotKey& key) {
    key_ = key;
    setText(QString::fromStdString(HotKeyText(key)));
}

namespace {

// Keys that keep their meaning in the dialog when pressed alone, as in the Windows hot-key
// control: Tab moves on, Enter and Esc end the dialog; Backspace and Delete clear the field.
bool DialogKey(const KeyPress& press) {
    if (press.mods != Modifiers{}) return false;
    return press.key == Key::Tab || press.key == Key::Return || press.key == Key::Escape;
}

}  // namespace

bool HotKeyEdit::event(QEvent* e) {
    // Shift+Tab and every combination are keys like any other here.
    if (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride) {
        const auto* key = static_cast<QKeyEvent*>(e);
        const KeyPress press = KeyPressOf(*key);
        if (DialogKey(press)) return QLineEdit::event(e);
        if (e->type() == QEvent::KeyPress) keyPressEvent(static_cast<QKeyEvent*>(e));
        e->accept();
        return true;
    }
    return QLineEdit::event(e);
}

void HotKeyEdit::keyPressEvent(QKeyEvent* event) {
    const KeyPress press = KeyPressOf(*event);
    if (DialogKey(press)) {
        // On to the dialog: its default button or its cancel.
        event->ignore();
        return;
    }
    if ((press.key == Key::Back || press.key == Key::Delete) && press.mods == Modifiers{}) {
        SetHotKey(HotKey{});
        return;
    }
    if (press.key == Key::None) return;
    // A modifier alone waits for the key.
    if (const std::optional<HotKey> key = CaptureKey(press.key, press.mods)) SetHotKey(*key);
}

// The capture dialog.

std::optional<HotKey> RunHotKeyCapture(QWidget* parent) {
    class CaptureDialog final : public QDialog {
    public:
        explicit CaptureDialog(QWidget* parent) : QDialog(parent) {
            setWindowTitle(Q(text::kCaptureCaption));
            setObjectName(QStringLiteral("capture"));
            setAttribute(Qt::WA_InputMethodEnabled, false);
            auto* layout = new QVBoxLayout(this);
            layout->addWidget(new QLabel(Q(text::kCapturePrompt), this));
            layout->addWidget(new QLabel(Q(text::kCaptureCancelHint), this));
            setFocusPolicy(Qt::StrongFocus);
        }
        std::optional<HotKey> captured;

    protected:
        bool event(QEvent* e) override {
            // Every key, Esc, Enter and Tab included, is a candidate.
            if (e->type() == QEvent::ShortcutOverride) {
                e->accept();
                return true;
            }
            if (e->type() == QEvent::KeyPress) {
                const KeyPress press = KeyPressOf(*static_cast<QKeyEvent*>(e));
                const std::optional<HotKey> key =
                    press.key != Key::None ? CaptureKey(press.key, press.mods) : std::nullopt;
                if (key && TakesAKeyFromEveryProgram(*key)) {
                    WarnPlainHotKey(this, names::config::kPlainHotKeyRefused);
                } else if (key) {
                    captured = key;
                    accept();
                }
                return true;
            }
            return QDialog::event(e);
        }
    };
    CaptureDialog dialog(parent);
    dialog.exec();
    return dialog.captured;
}

// The preview.

PreviewWidget::PreviewWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("preview"));
    setCursor(Qt::PointingHandCursor);
    setMinimumSize(396, 105);
}

void PreviewWidget::SetFonts(const Font& info, const Font& digit, const Font& base) {
    fonts_[Index(LabelId::Info)] = DisplayFont(info, LabelId::Info, logicalDpiY());
    fonts_[Index(LabelId::Digit)] = DisplayFont(digit, LabelId::Digit, logicalDpiY());
    fonts_[Index(LabelId::Base)] = DisplayFont(base, LabelId::Base, logicalDpiY());
}

Size PreviewWidget::M(LabelId label) const {
    const QFontMetrics metrics(fonts_[Index(label)]);
    return Size{metrics.horizontalAdvance(QLatin1Char('M')), metrics.height()};
}

void PreviewWidget::Show(const PreviewLayout& layout) {
    layout_ = layout;
    update();
}

void PreviewWidget::resizeEvent(QResizeEvent*) {
    if (presenter_) presenter_->OnPreviewResized();
}

void PreviewWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    if (!presenter_) return;
    const ConfigValues& values = presenter_->Values();
    // The preview may be larger than its frame: both ends are cut off at the bevel.
    painter.setClipRect(rect().adjusted(1, 1, -1, -1));
    const Font* fonts[] = {&values.infoFont, &values.digitFont, &values.baseFont};
    const QString texts[] = {Q(text::kPreviewMemorySign) + QLatin1Char('\n') + Q(text::kPreviewOperator),
                             Q(text::kPreviewDigit), Q(text::kPreviewBase)};
    PaintedLabels labels;
    for (std::size_t i = 0; i < 3; ++i) labels[i] = PaintedLabel{fonts_[i], ResolveColor(fonts[i]->color), texts[i]};
    PaintPopup(painter, ToQRect(layout_.panel), layout_.layout, ResolveColor(values.backColor), labels);
    painter.setClipping(false);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void PreviewWidget::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pressed_ = event->position().toPoint();
}

void PreviewWidget::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !presenter_) return;
    const QPoint released = event->position().toPoint();
    presenter_->OnPreviewClick(Point{pressed_.x(), pressed_.y()}, Point{released.x(), released.y()});
}

bool PreviewWidget::event(QEvent* e) {
    if (e->type() == QEvent::ToolTip) {
        auto* help = static_cast<QHelpEvent*>(e);
        const char* tips[] = {nullptr, text::kBackColorTip, text::kInfoFontTip, text::kDigitFontTip,
                              text::kBaseFontTip};
        const PreviewPart part = HitPreview(layout_, Point{help->pos().x(), help->pos().y()});
        if (const char* tip = tips[static_cast<int>(part)]) {
            QToolTip::showText(help->globalPos(), Q(tip), this);
        } else {
            QToolTip::hideText();
        }
        return true;
    }
    return QWidget::event(e);
}

// The configuration dialog.

QPushButton* QtConfigDialog::Button(QWidget* parent, const char* caption, ConfigButton button) {
    auto* push = new QPushButton(Q(caption), parent);
    connect(push, &QPushButton::clicked, this, [this, button] { presenter_.OnButton(button); });
    return push;
}

QtConfigDialog::QtConfigDialog(QWidget* parent, const ConfigValues& values, HelpOpener openHelp)
    : QDialog(parent), presenter_(*this, values), openHelp_(std::move(openHelp)) {
    setWindowTitle(Q(text::kCaption));
    setObjectName(QStringLiteral("config"));
    auto* layout = new QVBoxLayout(this);
    tabs_ = new QTabWidget(this);
    layout->addWidget(tabs_);

    auto* hotKeyPage = new QWidget(tabs_);
    auto* hotKeyLayout = new QGridLayout(hotKeyPage);
    hotKey_ = new HotKeyEdit(hotKeyPage);
    auto* hotKeyLabel = new QLabel(Q(text::kHotKeyLabel), hotKeyPage);
    hotKeyLabel->setBuddy(hotKey_);
    hotKeyLayout->addWidget(hotKeyLabel, 0, 0);
    hotKeyLayout->addWidget(hotKey_, 0, 1, 1, 2);
    hotKeyLayout->addWidget(Button(hotKeyPage, text::kDefault, ConfigButton::DefaultHotKey), 1, 1);
    hotKeyLayout->addWidget(Button(hotKeyPage, text::kAdvancedHotKey, ConfigButton::CaptureHotKey), 1, 2);
    hotKeyLayout->setRowStretch(2, 1);
    tabs_->addTab(hotKeyPage, Q(text::kHotKeyPage));

    auto* designPage = new QWidget(tabs_);
    auto* designLayout = new QGridLayout(designPage);
    preview_ = new PreviewWidget(designPage);
    designLayout->addWidget(preview_, 0, 0, 1, 3);
    designLayout->addWidget(Button(designPage, text::kInfoFont, ConfigButton::InfoFont), 1, 0);
    designLayout->addWidget(Button(designPage, text::kDigitFont, ConfigButton::DigitFont), 2, 0);
    designLayout->addWidget(Button(designPage, text::kBaseFont, ConfigButton::BaseFont), 3, 0);
    designLayout->addWidget(Button(designPage, text::kBackColor, ConfigButton::BackColor), 1, 1);
    designLayout->addWidget(Button(designPage, text::kDefault, ConfigButton::DefaultDesign), 3, 2);
    tabs_->addTab(designPage, Q(text::kDesignPage));

    auto* functionPage = new QWidget(tabs_);
    auto* functionLayout = new QVBoxLayout(functionPage);
    const auto check = [&](const char* caption, const char* tip) {
        auto* box = new QCheckBox(Q(caption), functionPage);
        if (tip) box->setToolTip(Lines(tip));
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
    tabs_->addTab(functionPage, Q(text::kFunctionPage));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* ok = Button(this, text::kOk, ConfigButton::Ok);
    ok->setDefault(true);
    buttons->addWidget(ok);
    buttons->addWidget(Button(this, text::kCancel, ConfigButton::Cancel));
    buttons->addWidget(Button(this, text::kHelp, ConfigButton::Help));
    layout->addLayout(buttons);

    preview_->SetPresenter(&presenter_);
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
}

ConfigChecks QtConfigDialog::ShownChecks() {
    return ConfigChecks{valueRecycle_->isChecked(), noDirectEnter_->isChecked(), showMemorySign_->isChecked(),
                        startWithSystem_->isChecked()};
}

void QtConfigDialog::ShowPage(ConfigPage page) { tabs_->setCurrentIndex(static_cast<int>(page)); }

ConfigPage QtConfigDialog::ShownPage() { return static_cast<ConfigPage>(std::clamp(tabs_->currentIndex(), 0, 2)); }

void QtConfigDialog::SetPreviewFonts(const Font& info, const Font& digit, const Font& base) {
    preview_->SetFonts(info, digit, base);
}

Size QtConfigDialog::PreviewM(LabelId label) { return preview_->M(label); }

Size QtConfigDialog::PreviewFrame() { return Size{preview_->width(), preview_->height()}; }

void QtConfigDialog::RefreshPreview(const PreviewLayout& layout) { preview_->Show(layout); }

std::optional<Font> QtConfigDialog::PickFont(const Font& font) {
    Font chosen = font;
    if (!ChooseFontWithColor(this, chosen)) return std::nullopt;
    return chosen;
}

std::optional<Color> QtConfigDialog::PickColor(Color color) {
    const QColor chosen = QColorDialog::getColor(ResolveColor(color), this);
    if (!chosen.isValid()) return std::nullopt;
    return ColorFromQt(chosen);
}

std::optional<HotKey> QtConfigDialog::CaptureHotKey() { return RunHotKeyCapture(this); }

void QtConfigDialog::RefuseHotKey(const std::string& message) {
    WarnPlainHotKey(this, message.c_str());
    hotKey_->setFocus();
}

void QtConfigDialog::OpenHelp(HelpTopic topic) {
    if (openHelp_) openHelp_(topic);
}

void QtConfigDialog::Close() { done(presenter_.Result() ? QDialog::Accepted : QDialog::Rejected); }

void QtConfigDialog::reject() {
    // Esc and the close box are the Cancel button; the presenter closes the dialog.
    if (!presenter_.Closed()) presenter_.OnButton(ConfigButton::Cancel);
}

// The dialogs.

QtDialogs::QtDialogs(WindowSystem& system, std::string executablePath)
    : system_(system), executablePath_(std::move(executablePath)) {}

void QtDialogs::ShowAboutBox(AboutMode mode) { ShowAboutBox(AboutBox(mode)); }

void QtDialogs::ShowAboutBox(AboutBox box) {
    if (open_) {
        BringModalToFront();
        return;
    }
    namespace a = names::text::about;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("about"));
    dialog.setWindowTitle(Q(a::kCaption));
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint);

    auto* icon = new QLabel(&dialog);
    icon->setPixmap(QtTrayShell::ProgramQIcon().pixmap(32, 32));
    auto* title = new QLabel(QString::fromStdString(box.Title()), &dialog);
    auto* copyright = new QLabel(Q(a::kCopyright), &dialog);
    auto* mailLabel = new QLabel(Q(a::kMailLabel), &dialog);
    auto* urlLabel = new QLabel(Q(a::kUrlLabel), &dialog);
    const auto open = [this](const std::string& target) { OpenDocument(target); };
    const auto focused = [&box] { box.FieldFocused(); };
    auto* mail = new LinkEdit(&dialog, box.Mail(), open, focused);
    auto* home = new LinkEdit(&dialog, box.HomePage(), open, focused);
    auto* logo = new QLabel(&dialog);
    logo->setPixmap(QtTrayShell::LogoQIcon().pixmap(32, 32));
    auto* inside = new QLabel(Q(a::kInside), &dialog);
    auto* ok = new QPushButton(Q(a::kOk), &dialog);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    MemoEdit* memo = nullptr;
    QPushButton* helpButtons[2] = {};
    if (box.FullView()) {
        memo = new MemoEdit(&dialog, focused);
        memo->setReadOnly(true);
        memo->setPlainText(MemoText());
        const std::pair<const char*, HelpTopic> topics[] = {{a::kCautionButton, HelpTopic::Caution},
                                                            {a::kHistoryButton, HelpTopic::History}};
        for (std::size_t i = 0; i < 2; ++i) {
            helpButtons[i] = new QPushButton(Q(topics[i].first), &dialog);
            const HelpTopic topic = topics[i].second;
            QObject::connect(helpButtons[i], &QPushButton::clicked, &dialog, [this, &box, topic] {
                box.HelpPressed();
                OpenHelpTopic(topic);
            });
        }
    }

    // Laid out from the texts as this desktop's faces draw them.
    const auto size = [](const QWidget* w) { return Size{w->sizeHint().width(), w->sizeHint().height()}; };
    const auto fieldText = [](const QLineEdit* field) {
        // A line edit's hint is 17 x's wide plus its margins and frame.
        const QFontMetrics metrics = field->fontMetrics();
        const int margins = field->sizeHint().width() - 17 * metrics.horizontalAdvance(QLatin1Char('x'));
        return metrics.horizontalAdvance(field->text()) + margins;
    };
    // The design pads a caption by 16 pixels; the style's own button may need more.
    const auto caption = [](const QPushButton* button) {
        return button ? std::max(0, button->sizeHint().width() - 16) : 0;
    };
    AboutMeasures measured;
    measured.title = size(title);
    measured.copyright = size(copyright);
    measured.mailLabel = size(mailLabel);
    measured.urlLabel = size(urlLabel);
    measured.inside = size(inside);
    measured.mailField = fieldText(mail);
    measured.homeField = fieldText(home);
    measured.fieldLine = mail->fontMetrics().height();
    measured.cautionButton = caption(helpButtons[0]);
    measured.historyButton = caption(helpButtons[1]);
    if (memo) {
        int longest = 0;
        for (const char* line : names::text::about::kMemoLines)
            longest = std::max(longest, memo->fontMetrics().horizontalAdvance(QString::fromUtf8(line)));
        const int margins = 2 * (static_cast<int>(memo->document()->documentMargin()) + memo->frameWidth());
        measured.memoLine = longest + margins + memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo);
    }
    // Qt's pixels are the design's: Qt scales them for the screen itself.
    const AboutPlaces places = LayoutAboutBox(measured, 96, box.FullView());
    const std::pair<QWidget*, Rect> parts[] = {
        {icon, places.icon},
        {title, places.title},
        {copyright, places.copyright},
        {mailLabel, places.mailLabel},
        {urlLabel, places.urlLabel},
        {mail, places.mail},
        {home, places.home},
        {logo, places.logo},
        {inside, places.inside},
        {ok, places.ok},
        {memo, places.memo},
        {helpButtons[0], places.caution},
        {helpButtons[1], places.history},
    };
    for (const auto& [widget, r] : parts)
        if (widget) Place(*widget, r);
    dialog.setFixedSize(places.client.cx, places.client.cy);

    QTimer closeTimer;
    closeTimer.setSingleShot(true);
    QObject::connect(&closeTimer, &QTimer::timeout, &dialog, [&] {
        if (box.Tick()) dialog.accept();
    });
    if (const std::optional<int> interval = box.Shown()) closeTimer.start(*interval);
    ok->setFocus();

    open_ = &dialog;
    RunInFront(dialog);
    open_ = nullptr;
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
