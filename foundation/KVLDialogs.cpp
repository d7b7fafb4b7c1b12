// The dialogs built in code; see KVLDialogs.h.
//
// Every builder lays its controls out at computed pixel positions, measured with the new dialog's
// own font: the width grows with the widest message line, blocks stack downwards from the margin,
// and buttons sit at the right edge. The dialog is shown only inside the function handed to the
// dialog service, so an installed test service answers without any window.
#include "foundation/KVLDialogs.h"

#include "foundation/KVLEditableBoxes.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cmath>
#include <memory>
#include <mutex>
#include <vector>

// The glyphs live in a static library; its resources must be registered by name, outside any
// namespace.
static void InitFoundationWidgetResources() { Q_INIT_RESOURCE(foundation_widgets); }

namespace rs {

namespace {

    // Layout constants shared by all builders, in pixels.
    constexpr int kMargin = 14;
    constexpr int kSpacing = 8;
    constexpr int kButtonGap = 10;
    constexpr int kButtonHeight = 27;
    constexpr int kButtonExtraWidth = 40;
    constexpr int kLineExtraWidth = 50;
    constexpr int kGlyphSize = 14;

    enum TGlyph { glyphNone, glyphOk, glyphCancel };

    // The window the builders centre on; see below.
    const QWidget* MainForm();

    QString ToQString(std::string_view text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

    QIcon GlyphIcon(TGlyph glyph)
    {
        static std::once_flag registered;
        std::call_once(registered, InitFoundationWidgetResources);
        return QIcon(glyph == glyphOk ? QStringLiteral(":/icon_ok_small") : QStringLiteral(":/icon_cancel_small"));
    }

    // The room between a button's glyph and its caption.
    constexpr int kGlyphGap = 4;

    // A button with a glyph before its caption in the reading direction: glyph and caption are
    // centred as one, so the same room is left on both sides. The style's own label put a
    // right-to-left caption against the button's left edge, past the room left for it.
    class TGlyphButton : public QPushButton
    {
    public:
        using QPushButton::QPushButton;

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QStylePainter painter(this);
            QStyleOptionButton option;
            initStyleOption(&option);
            const QString text = option.text;
            const QIcon glyph = option.icon;
            // The style draws the button itself, its frame and its focus mark; the label is drawn here.
            option.text.clear();
            option.icon = QIcon();
            painter.drawControl(QStyle::CE_PushButton, option);

            QRect contents = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
            if (option.state & (QStyle::State_On | QStyle::State_Sunken))
                contents.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                    style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
            int textFlags = Qt::TextShowMnemonic | Qt::TextSingleLine;
            if (!style()->styleHint(QStyle::SH_UnderlineShortcut, &option, this))
                textFlags |= Qt::TextHideMnemonic;
            const QSize glyphSize = glyph.isNull() ? QSize(0, 0) : option.iconSize;
            const int textWidth = text.isEmpty() ? 0 : option.fontMetrics.size(textFlags, text).width();
            const int gap = glyphSize.width() > 0 && textWidth > 0 ? kGlyphGap : 0;
            const int start = contents.left() + (contents.width() - (glyphSize.width() + gap + textWidth)) / 2;
            const bool rightToLeft = option.direction == Qt::RightToLeft;
            if (glyphSize.width() > 0) {
                const QRect glyphRect(rightToLeft ? start + textWidth + gap : start,
                    contents.top() + (contents.height() - glyphSize.height()) / 2, glyphSize.width(),
                    glyphSize.height());
                const QIcon::Mode mode = !(option.state & QStyle::State_Enabled) ? QIcon::Disabled : QIcon::Normal;
                glyph.paint(&painter, glyphRect, Qt::AlignCenter, mode, isChecked() ? QIcon::On : QIcon::Off);
            }
            if (textWidth > 0) {
                const QRect textRect(rightToLeft ? start : start + glyphSize.width() + gap, contents.top(), textWidth,
                    contents.height());
                style()->drawItemText(&painter, textRect, int(Qt::AlignCenter) | textFlags, option.palette,
                    option.state & QStyle::State_Enabled, text, QPalette::ButtonText);
            }
        }
    };

    // A fixed dialog without border icons that stays on top. Escape presses the cancel button;
    // without one it presses the one button of a dialog that has no other, and else does nothing. Controls may be
    // anchored to edges for a resizable dialog.
    class TCodeDialog : public QDialog
    {
    public:
        explicit TCodeDialog(std::string_view caption)
            : QDialog(nullptr, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
        {
            setWindowTitle(ToQString(caption));
            setModal(true);
        }

        [[nodiscard]] int TextWidth(std::string_view text) const
        {
            return fontMetrics().horizontalAdvance(ToQString(text));
        }

        [[nodiscard]] int LineHeight() const
        {
            // The height a label gives each line, so a block of n lines fits n times this.
            return std::max(fontMetrics().height(), fontMetrics().lineSpacing());
        }

        // The message label at (Margin, Margin); returns the top of the next element.
        int AddMessage(const TStrArray& lines, int clientWidth)
        {
            QString text;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    text += QLatin1Char('\n');
                text += ToQString(lines[i]);
            }
            auto* label = new QLabel(text, this);
            label->setObjectName(QStringLiteral("la_message"));
            label->setTextFormat(Qt::PlainText);
            label->setWordWrap(true);
            label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            KeepGlyphsInside(*label);
            // As tall as its lines are laid out: a line of Chinese or Arabic, drawn in the font that
            // stands in for the script, may be taller than a line of the dialog's own font.
            const int blockHeight = MessageHeight(*label, clientWidth);
            label->setGeometry(kMargin, kMargin, clientWidth - 2 * kMargin, blockHeight);
            return blockHeight + kMargin + kSpacing;
        }

        // The height the message label takes in a dialog of the client width: at least a line of
        // the dialog's font for each of its lines.
        [[nodiscard]] int MessageHeight(const QLabel& label, int clientWidth) const
        {
            if (label.text().isEmpty())
                return 0;
            const int lines = int(label.text().count(QLatin1Char('\n'))) + 1;
            return std::max(label.heightForWidth(clientWidth - 2 * kMargin), lines * LineHeight());
        }

        QPushButton* AddButton(std::string_view caption, int32_t modalResult, TGlyph glyph, bool isDefault,
            bool isCancel, QRect geometry, const char* name)
        {
            QPushButton* button = glyph != glyphNone ? new TGlyphButton(ToQString(caption), this)
                                                     : new QPushButton(ToQString(caption), this);
            button->setObjectName(QLatin1String(name));
            button->setGeometry(geometry);
            if (glyph != glyphNone) {
                button->setIcon(GlyphIcon(glyph));
                button->setIconSize(QSize(kGlyphSize, kGlyphSize));
            }
            if (isDefault) {
                button->setDefault(true);
                button->setFocus();
            }
            // The last cancel button made is the one that Escape presses.
            if (isCancel)
                m_cancelButton = button;
            connect(button, &QPushButton::clicked, this, [this, modalResult] { done(modalResult); });
            m_buttons.push_back(button);
            return button;
        }

        void Anchor(QWidget* widget, Qt::Edges edges) { m_anchors.push_back({ widget, edges, widget->geometry() }); }

        // Sets the client size; a resizable dialog keeps the given minimum, a fixed one cannot change.
        void SetClientSize(int width, int height, bool resizable, QSize minimum = QSize())
        {
            if (resizable) {
                resize(width, height);
                setMinimumSize(minimum);
            } else {
                setFixedSize(width, height);
            }
            m_laidOutSize = QSize(width, height);
            for (TAnchor& anchor : m_anchors)
                anchor.start = anchor.widget->geometry();
        }

        // A dialog reads in the direction of the window it belongs to: right to left, every control
        // moves to the mirrored place, and anchors to one side move to the other side.
        void MirrorFor(const QWidget* reference)
        {
            if (!reference || reference->layoutDirection() != Qt::RightToLeft)
                return;
            setLayoutDirection(Qt::RightToLeft);
            const int clientWidth = m_laidOutSize.isValid() ? m_laidOutSize.width() : width();
            for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                QRect rect = child->geometry();
                rect.moveLeft(clientWidth - rect.right() - 1);
                child->setGeometry(rect);
            }
            for (TAnchor& anchor : m_anchors) {
                if (bool(anchor.edges & Qt::LeftEdge) != bool(anchor.edges & Qt::RightEdge))
                    anchor.edges ^= Qt::LeftEdge | Qt::RightEdge;
                anchor.start = anchor.widget->geometry();
            }
        }

        void CentreOn(const QWidget* owner)
        {
            MirrorFor(owner && owner != this ? owner : MainForm());
            QRect area;
            if (owner && owner != this)
                area = owner->frameGeometry();
            else if (const QScreen* screen = QGuiApplication::primaryScreen())
                area = screen->availableGeometry();
            if (!area.isValid())
                return;
            QPoint place = area.center() - QPoint(width() / 2, height() / 2);
            // Centred on a window near the edge of its screen, the dialog still stays within the room
            // that screen leaves for windows.
            if (const QScreen* screen = QGuiApplication::screenAt(area.center())) {
                const QRect room = screen->availableGeometry();
                place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() + 1 - width())));
                place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() + 1 - height())));
            }
            move(place);
        }

        void reject() override
        {
            if (QPushButton* button = EscapeButton())
                button->click();
            else
                done(mrCancel);
        }

    protected:
        void keyPressEvent(QKeyEvent* event) override
        {
            if (event->key() == Qt::Key_Escape && !EscapeButton()) {
                event->accept();
                return;
            }
            QDialog::keyPressEvent(event);
        }

        void resizeEvent(QResizeEvent* event) override
        {
            QDialog::resizeEvent(event);
            if (!m_laidOutSize.isValid())
                return;
            const int dx = width() - m_laidOutSize.width();
            const int dy = height() - m_laidOutSize.height();
            for (const TAnchor& anchor : m_anchors) {
                QRect rect = anchor.start;
                const bool left = anchor.edges & Qt::LeftEdge;
                const bool top = anchor.edges & Qt::TopEdge;
                const bool right = anchor.edges & Qt::RightEdge;
                const bool bottom = anchor.edges & Qt::BottomEdge;
                if (right && left)
                    rect.setWidth(rect.width() + dx);
                else if (right)
                    rect.translate(dx, 0);
                if (bottom && top)
                    rect.setHeight(rect.height() + dy);
                else if (bottom)
                    rect.translate(0, dy);
                anchor.widget->setGeometry(rect);
            }
        }

    private:
        struct TAnchor
        {
            QWidget* widget;
            Qt::Edges edges;
            QRect start;
        };

        // The button Escape presses: the cancel button, else the only button there is.
        [[nodiscard]] QPushButton* EscapeButton() const
        {
            if (m_cancelButton)
                return m_cancelButton;
            return m_buttons.size() == 1 ? m_buttons.front() : nullptr;
        }

        QPushButton* m_cancelButton = nullptr;
        std::vector<QPushButton*> m_buttons;
        std::vector<TAnchor> m_anchors;
        QSize m_laidOutSize;
    };

    // The window the builders centre on: the active one, else the first visible top-level window.
    const QWidget* MainForm()
    {
        if (const QWidget* active = QApplication::activeWindow())
            return active;
        for (const QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && !qobject_cast<const QDialog*>(widget))
                return widget;
        return nullptr;
    }

    TStrArray LinesOf(std::string_view text)
    {
        TStrArray lines;
        ExplodeLines(lines, text);
        return lines;
    }

    int WidestLine(const TCodeDialog& dialog, const TStrArray& lines, int width, int extra)
    {
        for (const std::string& line : lines)
            width = std::max(width, dialog.TextWidth(line) + extra);
        // The window's title is shown whole too: a narrow message under a long title would cut it.
        return std::max(width, DialogWidthForTitle(dialog.windowTitle(), dialog.font()));
    }

} // namespace

// ---- Wrapped label ----

TWrappedLabel::TWrappedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setProperty("wrapsAnywhere", true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
}

int TWrappedLabel::LayOut(int width, QPainter* painter) const
{
    const QMargins margins = contentsMargins();
    const int textWidth = std::max(width - margins.left() - margins.right(), 1);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // Each paragraph reads in the direction of its own first letter, as a label's do, and stands at
    // the label's leading side.
    option.setTextDirection(Qt::LayoutDirectionAuto);
    option.setAlignment((layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
    const int lineHeight = fontMetrics().lineSpacing();
    int height = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font());
        layout.setTextOption(option);
        layout.beginLayout();
        int top = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(textWidth);
            line.setPosition(QPointF(0, top));
            // A line whose letters come from a fallback font (Arabic among Latin) may be taller.
            top += std::max(lineHeight, int(std::ceil(line.height())));
        }
        layout.endLayout();
        if (painter != nullptr)
            layout.draw(painter, QPointF(margins.left(), margins.top() + height));
        height += std::max(top, lineHeight);
    }
    return height + margins.top() + margins.bottom();
}

int TWrappedLabel::NaturalWidth() const
{
    int width = 0;
    for (const QString& paragraph : text().split(QLatin1Char('\n')))
        width = std::max(width, fontMetrics().horizontalAdvance(paragraph) + 1);
    const QMargins margins = contentsMargins();
    return width + margins.left() + margins.right();
}

int TWrappedLabel::heightForWidth(int width) const { return LayOut(width, nullptr); }

QSize TWrappedLabel::sizeHint() const
{
    const int width = std::min(NaturalWidth(), fontMetrics().averageCharWidth() * kWrappedLabelWidth);
    return QSize(width, heightForWidth(width));
}

QSize TWrappedLabel::minimumSizeHint() const
{
    const int width = std::min(NaturalWidth(), fontMetrics().averageCharWidth() * 10);
    return QSize(width, heightForWidth(width));
}

void TWrappedLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(foregroundRole()));
    (void)LayOut(width(), &painter);
}

void KeepGlyphsInside(QLabel& label)
{
    const TGlyphOverhang overhang = GlyphOverhang(label.text(), label.font());
    const QMargins margins = label.contentsMargins();
    if (margins.top() != overhang.Above || margins.bottom() != overhang.Below)
        label.setContentsMargins(margins.left(), overhang.Above, margins.right(), overhang.Below);
}

// ---- Standard captions and titles ----

namespace {

    std::string& OkCaption()
    {
        static std::string caption = "OK";
        return caption;
    }

} // namespace

void SetDialogOkCaption(std::string_view caption) { OkCaption() = caption.empty() ? "OK" : std::string(caption); }

std::string DialogOkCaption() { return OkCaption(); }

QString TitleBarText(const QString& title)
{
    // The platform adds the display name to every window's title, after a dash, unless the title
    // ends with it already.
    const QString name = QGuiApplication::applicationDisplayName();
    if (name.isEmpty() || title.endsWith(name))
        return title.isEmpty() ? name : title;
    return title.isEmpty() ? name : title + QStringLiteral(" \u2014 ") + name;
}

int DialogWidthForTitle(const QString& title, const QFont& font)
{
    // Title bars draw their text bold as a rule; beside it stand the window's icon and its buttons.
    constexpr int kTitleBarExtra = 130;
    QFont bold(font);
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(TitleBarText(title)) + kTitleBarExtra;
}

// ---- Message box ----

namespace {

    // The message of a box too large for its screen: read only, wrapped at the area's width, with a
    // scroll bar where the lines are more than it holds. What it copies is the text without the
    // isolates that keep names in their order.
    class TMessageArea final : public QPlainTextEdit
    {
    public:
        TMessageArea(const QString& text, QWidget* parent)
            : QPlainTextEdit(text, parent)
        {
            setObjectName(QStringLiteral("me_message"));
            setReadOnly(true);
            setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
            setFrameShape(QFrame::NoFrame);
            setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
            // Its lines read in the window's direction, as the label of a smaller box does: in a
            // right-to-left window they stand at the right, each name still drawn left to right.
            QTextOption option = document()->defaultTextOption();
            option.setTextDirection(layoutDirection());
            option.setAlignment(
                (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute);
            document()->setDefaultTextOption(option);
            setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            // It reads as the box's message, not as a field to type in.
            QPalette colours = palette();
            colours.setColor(QPalette::Base, colours.color(QPalette::Window));
            colours.setColor(QPalette::Text, colours.color(QPalette::WindowText));
            setPalette(colours);
        }

    protected:
        QMimeData* createMimeDataFromSelection() const override
        {
            QString text = textCursor().selectedText();
            text.replace(QChar(0x2029), QLatin1Char('\n'));
            text.remove(QChar(0x2066)).remove(QChar(0x2067)).remove(QChar(0x2068)).remove(QChar(0x2069));
            auto* data = new QMimeData;
            data->setText(text);
            return data;
        }
    };

    // The number of lines the text takes in the font at the width, broken between words where it
    // can and anywhere else where a word is wider than the line.
    int WrappedLineCount(const QString& text, const QFont& font, int width)
    {
        QTextLayout layout(text, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        int count = 0;
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(std::max(width, 1));
            ++count;
        }
        layout.endLayout();
        return std::max(count, 1);
    }

    // The room a dialog's client area may take on the screen it opens on (that of the window it
    // centres on), with space left for the window's frame and title bar.
    QSize ScreenRoom()
    {
        constexpr int kFrameWidth = 40;
        constexpr int kFrameHeight = 80;
        const QWidget* owner = MainForm();
        const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
        if (!screen)
            return QSize(INT_MAX / 2, INT_MAX / 2);
        const QRect area = screen->availableGeometry();
        return QSize(std::max(area.width() - kFrameWidth, 200), std::max(area.height() - kFrameHeight, 150));
    }

} // namespace

void ShowMessageDialog(std::string_view caption, std::string_view message, std::string_view buttonCaption)
{
    TDialogRequest request;
    request.Kind = dkMessage;
    request.Caption = caption;
    request.Message = message;
    request.Buttons = { std::string(buttonCaption) };
    (void)DialogService().Show(request, [&] {
        TCodeDialog dialog(caption);
        const TStrArray lines = LinesOf(message);
        const QSize room = ScreenRoom();
        int width = WidestLine(dialog, lines, 330, kLineExtraWidth);
        int top = 0;
        const int buttonsHeight = kSpacing + kButtonHeight + kMargin;
        if (width <= room.width()) {
            top = dialog.AddMessage(lines, width);
            // Taller than the screen holds: the scrolling area below takes its place.
            if (top - kSpacing + buttonsHeight > room.height()) {
                delete dialog.findChild<QLabel*>(QStringLiteral("la_message"));
                top = 0;
            }
        }
        if (top == 0) {
            // Too wide or too long for the screen: the lines wrap inside a scrolling area that
            // takes what room there is and no more.
            width = std::min(width, room.width());
            QString text;
            for (size_t i = 0; i < lines.size(); ++i) {
                if (i > 0)
                    text += QLatin1Char('\n');
                text += ToQString(lines[i]);
            }
            auto* area = new TMessageArea(text, &dialog);
            const int areaWidth = width - 2 * kMargin;
            // The wrapped height of the text, bounded by the screen; the width a scroll bar takes is
            // kept free in any case.
            const int margin = int(area->document()->documentMargin());
            const int textWidth
                = areaWidth - 2 * margin - area->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, area);
            int wrappedLines = 0;
            for (const std::string& line : lines)
                wrappedLines += WrappedLineCount(ToQString(line), area->font(), textWidth);
            const int wanted = wrappedLines * area->fontMetrics().lineSpacing() + 2 * margin + 4;
            const int areaHeight = std::clamp(wanted, dialog.LineHeight() * 3, room.height() - kMargin - buttonsHeight);
            area->setGeometry(kMargin, kMargin, areaWidth, areaHeight);
            top = kMargin + areaHeight + kSpacing;
        }
        const int buttonWidth = dialog.TextWidth(buttonCaption) + kButtonExtraWidth;
        dialog.AddButton(buttonCaption, mrOK, glyphOk, true, false,
            QRect(width - kMargin - buttonWidth, top, buttonWidth, kButtonHeight), "bt_ok");
        dialog.SetClientSize(width, top + kButtonHeight + kMargin, false);
        // Unlike the other builders, the message box centres on the screen.
        dialog.CentreOn(nullptr);
        TDialogAnswer answer;
        answer.ModalResult = dialog.exec();
        return answer;
    });
}

void ShowTextDialog(std::string_view caption, std::string_view text, int32_t maxLength)
{
    if (int64_t(text.size()) < int64_t(maxLength)) {
        std::string quoted;
        quoted.reserve(text.size() + 2);
        quoted.append(1, '"').append(text).append(1, '"');
        ShowMessageDialog(caption, quoted, DialogOkCaption());
        return;
    }
    (void)InputMemo(caption, "", "", "", text);
}

void ShowString(std::string_view text) { ShowTextDialog("String", text, 400); }

// ---- Input ----

std::string InputDialog(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText, const TStrArray& items, int32_t kind, bool password,
    const TStrArray& descriptions)
{
    TDialogRequest request;
    request.Kind = dkInput;
    request.Caption = caption;
    request.Message = message;
    request.Buttons = { std::string(okCaption) };
    if (!cancelCaption.empty())
        request.Buttons.emplace_back(cancelCaption);
    request.Items.assign(items.begin(), items.end());
    request.DefaultText = defaultText;
    request.Variant = kind;

    const TDialogAnswer answer = DialogService().Show(request, [&] {
        TCodeDialog dialog(caption);
        // Width from the trimmed message's lines and, for the lists, from the items.
        const std::string trimmedMessage = TrimControlAndSpace(message);
        const TStrArray lines = LinesOf(trimmedMessage);
        int width = WidestLine(dialog, lines, 300, kLineExtraWidth);
        if (kind == kInputKindDropDownList || kind == kInputKindDropDown) {
            // The items are names (profiles), measured as they are drawn: written out.
            TStrArray shownItems;
            shownItems.reserve(items.size());
            for (const std::string& item : items)
                shownItems.push_back(ShownName(item));
            width = WidestLine(dialog, shownItems, width, 80);
        }
        // The dialog stays within its screen, its buttons in sight: a longer name is cut at its end in
        // the box and in its list, and shows whole in its tip.
        width = std::min(width, ScreenRoom().width());
        const int innerWidth = width - 2 * kMargin;
        const int messageEnd = dialog.AddMessage(lines, width);

        // The input control of the kind; buttonsTop is where the buttons go.
        QLineEdit* edit = nullptr;
        QComboBox* combo = nullptr;
        QTextEdit* memo = nullptr;
        std::vector<std::pair<QRadioButton*, size_t>> radios;
        int buttonsTop = messageEnd;
        switch (kind) {
        case kInputKindEdit:
            edit = new QLineEdit(ToQString(defaultText), &dialog);
            edit->setObjectName(QStringLiteral("ed"));
            if (password) {
                edit->setEchoMode(QLineEdit::Password);
                edit->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
            }
            // A name longer than the box (a profile's) shows whole in its tip.
            ShowWholeWhenCut(edit);
            edit->setGeometry(kMargin, messageEnd, innerWidth, edit->sizeHint().height());
            buttonsTop = edit->geometry().bottom() + 1 + kMargin;
            break;
        case kInputKindDropDownList:
        case kInputKindDropDown:
            combo = new QComboBox(&dialog);
            combo->setObjectName(QStringLiteral("co"));
            combo->setEditable(kind == kInputKindDropDown);
            // An editable box keeps what is typed; its list only offers the items.
            KeepWhatIsTyped(combo);
            // The items keep the names themselves, which is what is returned; the box and its list draw
            // them written out, so that a profile named with a direction override reads as itself. A
            // name's bytes that are no UTF-8 are kept (NameBytesToQString), so that the name returned
            // is the one listed, and two names that differ only in such bytes stay two.
            for (const std::string& item : items)
                combo->addItem(NameBytesToQString(item));
            ShowNamesWrittenOut(combo, Qt::ElideRight);
            // What stands in an editable box shows whole in its tip where the box cuts it.
            ShowWholeWhenCut(combo->lineEdit());
            combo->setCurrentIndex(items.empty() ? -1 : 0);
            combo->setGeometry(kMargin, messageEnd, innerWidth, combo->sizeHint().height());
            buttonsTop = combo->geometry().bottom() + 1 + kMargin;
            break;
        case kInputKindMemo:
            memo = new QTextEdit(&dialog);
            memo->setObjectName(QStringLiteral("me"));
            memo->setAcceptRichText(false);
            // CR LF and lone CR show as line breaks too; the memo's own text uses LF.
            memo->setPlainText(ToQString(defaultText)
                                   .replace(QLatin1String("\r\n"), QLatin1String("\n"))
                                   .replace(QLatin1Char('\r'), QLatin1Char('\n')));
            // Lines wrap at the memo's width, so only a vertical scroll bar is ever needed.
            memo->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
            memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            memo->setGeometry(kMargin, messageEnd, innerWidth, 140);
            buttonsTop = memo->geometry().bottom() + 1 + 10;
            break;
        case kInputKindRadio: {
            int top = message.empty() ? kMargin : messageEnd;
            std::string lastHeading;
            size_t groupCounter = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const std::string& item = items[i];
                std::string group = lastHeading;
                std::string option = item;
                if (const size_t bars = item.find("||"); bars != std::string::npos) {
                    group = TrimControlAndSpace(std::string_view(item).substr(0, bars));
                    option = TrimControlAndSpace(std::string_view(item).substr(bars + 2));
                }
                if (group != lastHeading) {
                    if (groupCounter > 0)
                        top += kSpacing;
                    auto* heading = new QLabel(ToQString(group), &dialog);
                    heading->setTextFormat(Qt::PlainText);
                    QFont bold = heading->font();
                    bold.setBold(true);
                    heading->setFont(bold);
                    heading->setGeometry(QRect(QPoint(kMargin, top), heading->sizeHint()));
                    top += heading->height() + 2;
                    lastHeading = group;
                    if (groupCounter < descriptions.size()) {
                        // The description is laid out at its wrapped height, so it stays clear of
                        // the radio buttons below.
                        auto* description = new QLabel(ToQString(descriptions[groupCounter]), &dialog);
                        description->setTextFormat(Qt::PlainText);
                        description->setWordWrap(true);
                        const int height = description->heightForWidth(innerWidth);
                        description->setGeometry(kMargin, top, innerWidth, height);
                        top += height + 2;
                    }
                    ++groupCounter;
                }
                auto* radio = new QRadioButton(ToQString(option), &dialog);
                radio->setObjectName(QStringLiteral("rb%1").arg(i));
                radio->setGeometry(QRect(QPoint(kMargin, top), radio->sizeHint()));
                radio->setChecked(item == defaultText);
                top += radio->height();
                radios.emplace_back(radio, i);
            }
            buttonsTop = top + 10;
            break;
        }
        default:
            break;
        }

        // Buttons: OK, and Cancel when it has a caption.
        const bool hasCancel = !cancelCaption.empty();
        const int buttonWidth
            = std::max(std::max(dialog.TextWidth(cancelCaption), dialog.TextWidth(okCaption)) + kButtonExtraWidth, 85);
        const int okLeft = hasCancel ? width - kMargin - 2 * buttonWidth - kButtonGap : width - kMargin - buttonWidth;
        QPushButton* ok = dialog.AddButton(
            okCaption, mrOK, glyphOk, true, false, QRect(okLeft, buttonsTop, buttonWidth, kButtonHeight), "bt_ok");
        QPushButton* cancel = nullptr;
        if (hasCancel)
            cancel = dialog.AddButton(cancelCaption, mrCancel, glyphCancel, false, true,
                QRect(width - kMargin - buttonWidth, buttonsTop, buttonWidth, kButtonHeight), "bt_cancel");
        const int height = buttonsTop + kButtonHeight + 12;
        if (memo) {
            // The memo grows with the dialog; the buttons keep to the bottom right corner.
            dialog.Anchor(memo, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);
            dialog.Anchor(ok, Qt::RightEdge | Qt::BottomEdge);
            if (cancel)
                dialog.Anchor(cancel, Qt::RightEdge | Qt::BottomEdge);
            dialog.SetClientSize(width, height, true, QSize(width, buttonsTop));
        } else {
            dialog.SetClientSize(width, height, false);
        }
        if (edit)
            edit->setFocus();
        else if (combo)
            combo->setFocus();
        else if (memo)
            memo->setFocus();
        dialog.CentreOn(MainForm());

        // Show; the input is read only when the dialog was confirmed.
        TDialogAnswer result;
        result.ModalResult = dialog.exec();
        if (edit)
            result.Text = edit->text().toStdString();
        else if (combo)
            result.Text = NameBytesFromQString(combo->currentText());
        else if (memo)
            result.Text = memo->toPlainText().toStdString();
        else
            result.Text = AbsentText();
        for (const auto& [radio, index] : radios)
            if (radio->isChecked())
                result.Text = items[index];
        return result;
    });
    if (answer.ModalResult != mrOK)
        return AbsentText();
    return answer.Text;
}

std::string InputEdit(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText, bool password)
{
    return InputDialog(caption, message, okCaption, cancelCaption, defaultText, {}, kInputKindEdit, password, {});
}

std::string InputCombo(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText, const TStrArray& items)
{
    return InputDialog(
        caption, message, okCaption, cancelCaption, defaultText, items, kInputKindDropDownList, false, {});
}

std::string InputMemo(std::string_view caption, std::string_view message, std::string_view okCaption,
    std::string_view cancelCaption, std::string_view defaultText)
{
    return InputDialog(caption, message, okCaption, cancelCaption, defaultText, {}, kInputKindMemo, false, {});
}

// ---- Question ----

int32_t QuestionDialog(std::string_view caption, std::string_view message, std::string_view yesCaption,
    std::string_view noCaption, std::string_view thirdCaption, std::string_view checkBoxCaption, bool showGlyphs)
{
    const bool hasThird = !IsAbsent(thirdCaption);
    const bool hasCheckBox = !IsAbsent(checkBoxCaption);
    TDialogRequest request;
    request.Kind = dkQuestion;
    request.Caption = caption;
    request.Message = message;
    request.Buttons = { std::string(yesCaption), std::string(noCaption) };
    if (hasThird)
        request.Buttons.emplace_back(thirdCaption);
    request.CheckBoxCaption = checkBoxCaption;

    const TDialogAnswer answer = DialogService().Show(request, [&] {
        TCodeDialog dialog(caption);
        // Lines wrapped at 80 bytes on blanks; the width follows the widest.
        const TStrArray lines = WordWrapLines(LinesOf(message), 80, MakeByteSet(" "));
        int width = WidestLine(dialog, lines, 350, kLineExtraWidth);
        int top = dialog.AddMessage(lines, width);

        // The check box, then the buttons.
        QCheckBox* checkBox = nullptr;
        if (hasCheckBox) {
            checkBox = new QCheckBox(ToQString(checkBoxCaption), &dialog);
            checkBox->setObjectName(QStringLiteral("cb"));
            checkBox->setGeometry(QRect(QPoint(kMargin, top), checkBox->sizeHint()));
            top += checkBox->height() + kSpacing;
        }
        top += kSpacing;

        // Only the button that declines carries the cross: the third one when there is one (the
        // second then gives another answer, such as "only the selected files"), else No.
        const TGlyph noGlyph = showGlyphs && !hasThird ? glyphCancel : glyphNone;
        std::vector<QPushButton*> buttons;
        buttons.push_back(
            dialog.AddButton(yesCaption, mrYes, showGlyphs ? glyphOk : glyphNone, true, false, QRect(), "bt_yes"));
        buttons.push_back(dialog.AddButton(noCaption, mrNo, noGlyph, false, true, QRect(), "bt_no"));
        if (hasThird)
            buttons.push_back(dialog.AddButton(
                thirdCaption, mrAbort, showGlyphs ? glyphCancel : glyphNone, false, true, QRect(), "bt_third"));
        // One width for all buttons, wide enough for every caption with its glyph in the
        // button's own font; the dialog widens when the row would not fit between the margins.
        int buttonWidth = 0;
        for (const QPushButton* button : buttons) {
            const int captionWidth = button->fontMetrics().horizontalAdvance(button->text())
                + (button->icon().isNull() ? 0 : kGlyphSize + kSpacing);
            buttonWidth = std::max({ buttonWidth, captionWidth + kButtonExtraWidth, button->sizeHint().width() });
        }
        const int count = int(buttons.size());
        const int rowWidth = count * buttonWidth + (count - 1) * kButtonGap;
        width = std::max(width, rowWidth + 2 * kMargin);
        // Wider, the message takes no more lines than it did.
        auto* message = dialog.findChild<QLabel*>(QStringLiteral("la_message"));
        message->resize(width - 2 * kMargin, dialog.MessageHeight(*message, width));
        for (int i = 0; i < count; ++i)
            buttons[size_t(i)]->setGeometry(
                width - kMargin - rowWidth + i * (buttonWidth + kButtonGap), top, buttonWidth, kButtonHeight);
        dialog.SetClientSize(width, top + kButtonHeight + kMargin, false);
        dialog.CentreOn(MainForm());

        TDialogAnswer result;
        result.ModalResult = dialog.exec();
        result.Checked = checkBox && checkBox->isChecked();
        return result;
    });

    if (answer.ModalResult == mrAbort || !hasCheckBox || !answer.Checked)
        return answer.ModalResult;
    if (answer.ModalResult == mrYes)
        return mrYesChecked;
    if (answer.ModalResult == mrNo)
        return mrNoChecked;
    return answer.ModalResult;
}

bool AskYesNo(std::string_view caption, std::string_view message, std::string_view yesCaption,
    std::string_view noCaption, bool showGlyphs)
{
    return QuestionDialog(caption, message, yesCaption, noCaption, AbsentText(), AbsentText(), showGlyphs) == mrYes;
}

int32_t AskYesNoCancel(std::string_view caption, std::string_view message, std::string_view yesCaption,
    std::string_view noCaption, std::string_view thirdCaption, bool showGlyphs)
{
    return QuestionDialog(caption, message, yesCaption, noCaption, thirdCaption, AbsentText(), showGlyphs);
}

} // namespace rs
