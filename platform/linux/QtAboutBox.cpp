#include "QtAboutBox.h"

#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <utility>

#include "ExternalNames.h"
#include "QtPopupPainter.h"
#include "QtText.h"
#include "QtTrayShell.h"

namespace tarbelo {

namespace {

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
    for (const char* line : names::text::about::kMemoLines) lines << FromUtf8(line);
    return lines.join(QLatin1Char('\n'));
}

}  // namespace

void ShowQtAboutBox(AboutBox box, const AboutBoxActions& actions) {
    namespace a = names::text::about;
    QDialog dialog;
    dialog.setObjectName(QStringLiteral("about"));
    dialog.setWindowTitle(FromUtf8(a::kCaption));
    // A box of fixed size: the close box alone in its title bar, as on Windows.
    dialog.setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);

    auto* icon = new QLabel(&dialog);
    icon->setPixmap(QtTrayShell::ProgramQIcon().pixmap(32, 32));
    auto* title = new QLabel(QString::fromStdString(box.Title()), &dialog);
    auto* copyright = new QLabel(FromUtf8(a::kCopyright), &dialog);
    auto* mailLabel = new QLabel(FromUtf8(a::kMailLabel), &dialog);
    auto* urlLabel = new QLabel(FromUtf8(a::kUrlLabel), &dialog);
    const auto open = actions.openTarget;
    const auto focused = [&box] { box.FieldFocused(); };
    auto* mail = new LinkEdit(&dialog, box.Mail(), open, focused);
    auto* home = new LinkEdit(&dialog, box.HomePage(), open, focused);
    auto* logo = new QLabel(&dialog);
    logo->setPixmap(QtTrayShell::LogoQIcon().pixmap(32, 32));
    auto* inside = new QLabel(FromUtf8(a::kInside), &dialog);
    auto* ok = new QPushButton(FromUtf8(a::kOk), &dialog);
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
            helpButtons[i] = new QPushButton(FromUtf8(topics[i].first), &dialog);
            const HelpTopic topic = topics[i].second;
            QObject::connect(helpButtons[i], &QPushButton::clicked, &dialog, [&actions, &box, topic] {
                box.HelpPressed();
                actions.openHelp(topic);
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
            longest = std::max(longest, memo->fontMetrics().horizontalAdvance(FromUtf8(line)));
        const int margins = 2 * (static_cast<int>(memo->document()->documentMargin()) + memo->frameWidth());
        measured.memoLine = longest + margins + memo->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, memo);
        // Laid out as the memo lays it out: a line holding Japanese in a fallback face is taller
        // than the memo's own face says. The edit keeps a pixel more above and below its text.
        QTextDocument lines;
        lines.setDefaultFont(memo->font());
        lines.setDocumentMargin(memo->document()->documentMargin());
        lines.setPlainText(MemoText());
        measured.memoText = static_cast<int>(std::ceil(lines.size().height())) + 2 * (memo->frameWidth() + 1);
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
    // The window manager may leave the focus in the application in front when the request came
    // before the box was mapped (seen at a first start); Enter would go there. Asked again now.
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.raise();
        dialog.activateWindow();
    });

    actions.run(dialog);
}

}  // namespace tarbelo
