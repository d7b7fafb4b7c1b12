// Whether every text of a window has the room it needs: a walk over a window's shown labels, buttons,
// check boxes, combo boxes, fields, group boxes and tabs that lays each text out as the toolkit draws
// it, in the widget's own font with the fonts that stand in for its script (the marks above and below
// Arabic letters, Chinese characters), and measures it against the room the widget gives it after
// layout: the line boxes against the text's room, the drawn glyphs against what the widget and every
// window part around it show. A window itself has to lie on its screen.
#pragma once

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QRectF>
#include <QScreen>
#include <QStringList>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStyleOptionGroupBox>
#include <QTabBar>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolButton>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs::testing {

// A text that does not show whole where it stands, with what it needs and what it has.
struct TTextCut
{
    QString Where; // the widget's class and name, and those of the window parts around it
    QString Text;
    QString Why;
};

// What a text takes when laid out: the box of its lines (their advance and their height, as the
// toolkit stacks them) and the box its glyphs are drawn in, both relative to the room's top left
// corner, the lines aligned in the room as the widget aligns them.
struct TTextTaken
{
    QRectF Lines;
    QRectF Ink;
};

// The property a label of the program's own sets where it breaks a word wider than its line anywhere
// (QTextOption::WrapAtWordBoundaryOrAnywhere) instead of letting it run past its end.
inline constexpr const char* kWrapsAnywhereProperty = "wrapsAnywhere";

// Pixels a measure may differ from the toolkit's own rounding of the same layout.
inline constexpr qreal kFitTolerance = 1.0;

// Lays plain text out in the font at the room's width as QPainter::drawText does for a widget (each
// paragraph in its own layout, lines one below the other with the font's leading between them),
// wrapping where wrap says, aligned in the room by the alignment (already made visual).
inline TTextTaken LayOutPlainText(const QString& text, const QFont& font, const QRectF& room, bool wrapAtWords,
    bool wrapAnywhere, Qt::Alignment alignment, Qt::LayoutDirection direction)
{
    QTextOption option;
    option.setWrapMode(wrapAnywhere ? QTextOption::WrapAtWordBoundaryOrAnywhere
            : wrapAtWords           ? QTextOption::WordWrap
                                    : QTextOption::ManualWrap);
    option.setTextDirection(direction);
    option.setAlignment((alignment & Qt::AlignHorizontal_Mask) | Qt::AlignAbsolute);
    const qreal leading = std::max<qreal>(QFontMetricsF(font).leading(), 0);
    QRectF lines;
    QRectF ink;
    qreal top = 0;
    bool first = true;
    QString shown = text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : shown.split(QLatin1Char('\n'))) {
        QTextLayout layout(paragraph, font);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            if (!first)
                top += leading;
            first = false;
            line.setLineWidth(std::max<qreal>(room.width(), 1));
            line.setPosition(QPointF(0, top));
            top += line.height();
        }
        layout.endLayout();
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine line = layout.lineAt(i);
            QRectF box = line.naturalTextRect();
            // An empty line still takes its height.
            if (box.width() <= 0)
                box.setWidth(0.01);
            lines = lines.isNull() ? box : lines.united(box);
            // Each glyph in the font that draws it, which for another script is the font standing in.
            for (const QGlyphRun& run : line.glyphRuns()) {
                const QRawFont raw = run.rawFont();
                const QList<quint32> glyphs = run.glyphIndexes();
                const QList<QPointF> positions = run.positions();
                for (qsizetype g = 0; g < glyphs.size() && g < positions.size(); ++g) {
                    const QRectF drawn = raw.boundingRect(glyphs[g]).translated(positions[g]);
                    if (!drawn.isEmpty())
                        ink = ink.isNull() ? drawn : ink.united(drawn);
                }
            }
        }
    }
    // The block stands at the top, the middle or the bottom of the room.
    qreal shift = 0;
    if (alignment & Qt::AlignBottom)
        shift = room.height() - top;
    else if (alignment & Qt::AlignVCenter)
        shift = (room.height() - top) / 2;
    const QPointF offset = room.topLeft() + QPointF(0, shift);
    return { lines.translated(offset), ink.translated(offset) };
}

// The text a button or tab shows for a caption with access keys: "&&" is one ampersand, a single
// ampersand marks the key and takes no room.
inline QString WithoutAccessKeys(const QString& caption)
{
    QString shown;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] == u'&' && i + 1 < caption.size())
            ++i;
        shown += caption[i];
    }
    return shown;
}

class TTextFitWalk
{
public:
    explicit TTextFitWalk(QWidget& window)
        : m_window(window)
    { }

    std::vector<TTextCut> Cuts()
    {
        m_cuts.clear();
        QList<QWidget*> widgets = m_window.findChildren<QWidget*>();
        widgets.prepend(&m_window);
        for (QWidget* widget : widgets) {
            if (widget != &m_window && !widget->isVisibleTo(&m_window))
                continue;
            if (!widget->isVisible() && widget == &m_window)
                continue;
            Measure(*widget);
        }
        return m_cuts;
    }

private:
    void Measure(QWidget& widget)
    {
        if (auto* label = qobject_cast<QLabel*>(&widget))
            MeasureLabel(*label);
        else if (auto* push = qobject_cast<QPushButton*>(&widget))
            MeasurePushButton(*push);
        else if (auto* box = qobject_cast<QCheckBox*>(&widget))
            MeasureIndicatorButton(*box, QStyle::SE_CheckBoxContents);
        else if (auto* radio = qobject_cast<QRadioButton*>(&widget))
            MeasureIndicatorButton(*radio, QStyle::SE_RadioButtonContents);
        else if (auto* tool = qobject_cast<QToolButton*>(&widget))
            MeasureToolButton(*tool);
        else if (auto* button = qobject_cast<QAbstractButton*>(&widget))
            MeasureOtherButton(*button);
        else if (auto* combo = qobject_cast<QComboBox*>(&widget))
            MeasureCombo(*combo);
        else if (auto* edit = qobject_cast<QLineEdit*>(&widget))
            MeasureEdit(*edit);
        else if (auto* group = qobject_cast<QGroupBox*>(&widget))
            MeasureGroup(*group);
        else if (auto* tabs = qobject_cast<QTabBar*>(&widget))
            MeasureTabs(*tabs);
    }

    static QString Describe(const QWidget& widget)
    {
        QStringList parts;
        for (const QWidget* w = &widget; w != nullptr; w = w->parentWidget()) {
            const QString name = w->objectName();
            parts.prepend(QString::fromLatin1(w->metaObject()->className())
                + (name.isEmpty() ? QString() : QStringLiteral("#") + name));
            if (w->isWindow())
                break;
        }
        return parts.join(QStringLiteral(" > "));
    }

    void Cut(const QWidget& widget, const QString& text, const QString& why)
    {
        m_cuts.push_back({ Describe(widget), text, why });
    }

    static QString Size(const QSizeF& size)
    {
        return QStringLiteral("%1 x %2").arg(std::ceil(size.width() * 10) / 10).arg(std::ceil(size.height() * 10) / 10);
    }

    // The lines need no more than their room; the glyphs stay within the widget and within every
    // part of the window around it that shows it (a scrolling area's contents scroll instead).
    void Judge(const QWidget& widget, const QString& text, const QRectF& room, const TTextTaken& taken)
    {
        if (taken.Lines.width() > room.width() + kFitTolerance
            || taken.Lines.height() > room.height() + kFitTolerance) {
            Cut(widget, text,
                QStringLiteral("its lines take %1, its room is %2").arg(Size(taken.Lines.size()), Size(room.size())));
            return;
        }
        for (const bool glyphs : { false, true }) {
            const QRectF& part = glyphs ? taken.Ink : taken.Lines;
            if (part.isNull())
                continue;
            const QWidget* shown = &widget;
            QRectF rect = part;
            while (shown != nullptr) {
                const QRectF visible
                    = QRectF(shown->rect()).adjusted(-kFitTolerance, -kFitTolerance, kFitTolerance, kFitTolerance);
                if (!visible.contains(rect)) {
                    Cut(widget, text,
                        QStringLiteral("%1 (%2, %3, %4) reaches past %5")
                            .arg(glyphs ? QStringLiteral("its glyphs") : QStringLiteral("its lines"))
                            .arg(rect.x())
                            .arg(rect.y())
                            .arg(Size(rect.size()))
                            .arg(Describe(*shown) + QStringLiteral(" (") + Size(shown->size()) + QStringLiteral(")")));
                    return;
                }
                if (shown->isWindow() || shown == &m_window)
                    break;
                const QWidget* parent = shown->parentWidget();
                // What a scrolling area shows of its contents is the user's to choose.
                if (parent != nullptr && qobject_cast<const QAbstractScrollArea*>(parent->parentWidget())
                    && static_cast<const QAbstractScrollArea*>(parent->parentWidget())->viewport() == parent)
                    break;
                rect.translate(shown->pos());
                shown = parent;
            }
        }
    }

    static Qt::Alignment Visual(const QWidget& widget, Qt::Alignment alignment)
    {
        return QStyle::visualAlignment(widget.layoutDirection(), alignment);
    }

    void MeasureLabel(QLabel& label)
    {
        const QString text = label.text();
        if (text.isEmpty() || !label.pixmap().isNull())
            return;
        const int margin = label.margin();
        const QRectF room = QRectF(label.contentsRect()).adjusted(margin, margin, -margin, -margin);
        const bool rich = label.textFormat() == Qt::RichText
            || (label.textFormat() == Qt::AutoText && Qt::mightBeRichText(text))
            || label.textFormat() == Qt::MarkdownText;
        if (rich) {
            QTextDocument document;
            document.setDefaultFont(label.font());
            document.setDocumentMargin(0);
            if (label.textFormat() == Qt::MarkdownText)
                document.setMarkdown(text);
            else
                document.setHtml(text);
            document.setTextWidth(label.wordWrap() ? room.width() : -1);
            const QSizeF size(
                label.wordWrap() ? document.size().width() : document.idealWidth(), document.size().height());
            if (size.width() > room.width() + kFitTolerance || size.height() > room.height() + kFitTolerance)
                Cut(label, text, QStringLiteral("it takes %1, its room is %2").arg(Size(size), Size(room.size())));
            return;
        }
        // A label hides its access keys only where it has a buddy to give them to.
        const QString shown = label.buddy() != nullptr ? WithoutAccessKeys(text) : text;
        // A label's text reads in the label's direction unless its first letter says otherwise; a
        // label that breaks a word wider than its line says so in its property.
        const bool anywhere = label.property(kWrapsAnywhereProperty).toBool();
        const TTextTaken taken = LayOutPlainText(shown, label.font(), room, label.wordWrap(), anywhere,
            Visual(label, label.alignment()), Qt::LayoutDirectionAuto);
        Judge(label, text, room, taken);
    }

    // A wrapping control of the program's own tells its own height for its width.
    bool JudgeHeightForWidth(QWidget& widget, const QString& text)
    {
        if (!widget.hasHeightForWidth())
            return false;
        const int wanted = widget.heightForWidth(widget.width());
        if (wanted > widget.height())
            Cut(widget, text,
                QStringLiteral("it needs %1 high at %2 wide, it is %3 high")
                    .arg(wanted)
                    .arg(widget.width())
                    .arg(widget.height()));
        return true;
    }

    // The style's view of a button: its caption and its icon, as the style lays them out.
    static QStyleOptionButton ButtonOption(const QAbstractButton& button)
    {
        QStyleOptionButton option;
        option.initFrom(&button);
        option.text = button.text();
        option.icon = button.icon();
        option.iconSize = button.iconSize();
        return option;
    }

    // The glyph takes its width and a gap beside the caption, on the side the direction puts it.
    static void LeaveRoomForIcon(const QAbstractButton& button, QRectF& room)
    {
        if (button.icon().isNull())
            return;
        const qreal glyph = button.iconSize().width() + 4;
        if (button.layoutDirection() == Qt::RightToLeft)
            room.setRight(room.right() - glyph);
        else
            room.setLeft(room.left() + glyph);
    }

    void MeasurePushButton(QPushButton& button)
    {
        const QString text = WithoutAccessKeys(button.text());
        if (text.isEmpty() || JudgeHeightForWidth(button, text))
            return;
        QStyleOptionButton option = ButtonOption(button);
        option.features = button.isFlat() ? QStyleOptionButton::Flat : QStyleOptionButton::None;
        if (button.isDefault())
            option.features |= QStyleOptionButton::DefaultButton;
        if (button.autoDefault())
            option.features |= QStyleOptionButton::AutoDefaultButton;
        if (button.menu() != nullptr)
            option.features |= QStyleOptionButton::HasMenu;
        QRectF room = button.style()->subElementRect(QStyle::SE_PushButtonContents, &option, &button);
        LeaveRoomForIcon(button, room);
        const TTextTaken taken
            = LayOutPlainText(text, button.font(), room, false, false, Qt::AlignCenter, button.layoutDirection());
        Judge(button, button.text(), room, taken);
    }

    void MeasureIndicatorButton(QAbstractButton& button, QStyle::SubElement contents)
    {
        const QString text = WithoutAccessKeys(button.text());
        if (text.isEmpty() || JudgeHeightForWidth(button, text))
            return;
        QStyleOptionButton option = ButtonOption(button);
        QRectF room = button.style()->subElementRect(contents, &option, &button);
        LeaveRoomForIcon(button, room);
        const TTextTaken taken = LayOutPlainText(text, button.font(), room, false, false,
            Visual(button, Qt::AlignLeft | Qt::AlignVCenter), button.layoutDirection());
        Judge(button, button.text(), room, taken);
    }

    void MeasureToolButton(QToolButton& button)
    {
        if (button.toolButtonStyle() == Qt::ToolButtonIconOnly
            || (button.toolButtonStyle() == Qt::ToolButtonFollowStyle && !button.icon().isNull()))
            return;
        MeasureOtherButton(button);
    }

    void MeasureOtherButton(QAbstractButton& button)
    {
        const QString text = WithoutAccessKeys(button.text());
        if (text.isEmpty() || JudgeHeightForWidth(button, text))
            return;
        // A button of another kind draws itself: it has the room its own size hint asks for.
        const QSize wanted = button.sizeHint();
        if (button.width() < wanted.width() || button.height() < wanted.height())
            Cut(button, button.text(),
                QStringLiteral("it asks for %1, it has %2").arg(Size(wanted), Size(button.size())));
    }

    void MeasureCombo(QComboBox& combo)
    {
        const QString text = combo.currentText();
        // A name typed or chosen from outside may scroll in its box; an entry the box offers has to
        // show whole.
        if (text.isEmpty() || (combo.isEditable() && combo.findText(text, Qt::MatchExactly) < 0))
            return;
        QStyleOptionComboBox option;
        option.initFrom(&combo);
        option.editable = combo.isEditable();
        option.frame = combo.hasFrame();
        option.currentText = text;
        option.subControls = QStyle::SC_All;
        QRectF room = combo.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &combo);
        if (combo.isEditable() && combo.lineEdit() != nullptr) {
            // The field draws inside its own margins.
            const QMargins margins = combo.lineEdit()->textMargins();
            room = QRectF(combo.lineEdit()->geometry())
                       .adjusted(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
        }
        if (const QIcon icon = combo.itemIcon(combo.currentIndex()); !icon.isNull()) {
            const qreal glyph = combo.iconSize().width() + 4;
            if (combo.layoutDirection() == Qt::RightToLeft)
                room.setRight(room.right() - glyph);
            else
                room.setLeft(room.left() + glyph);
        }
        const TTextTaken taken = LayOutPlainText(text, combo.font(), room, false, false,
            Visual(combo, Qt::AlignLeft | Qt::AlignVCenter), combo.layoutDirection());
        Judge(combo, text, room, taken);
    }

    void MeasureEdit(QLineEdit& edit)
    {
        // A combo box's field is measured with its box.
        if (qobject_cast<QComboBox*>(edit.parentWidget()) != nullptr)
            return;
        // What is typed may scroll; what the program puts there to read, a hint or a fixed value,
        // shows whole.
        const QString text = edit.text().isEmpty() ? edit.placeholderText()
            : edit.isReadOnly()                    ? edit.text()
                                                   : QString();
        if (text.isEmpty() || edit.echoMode() != QLineEdit::Normal)
            return;
        QStyleOptionFrame option;
        option.initFrom(&edit);
        option.lineWidth
            = edit.hasFrame() ? edit.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &edit) : 0;
        QRectF room = edit.style()->subElementRect(QStyle::SE_LineEditContents, &option, &edit);
        const QMargins margins = edit.textMargins();
        // The field keeps two pixels on each side of its text.
        room.adjust(margins.left() + 2, margins.top(), -margins.right() - 2, -margins.bottom());
        const TTextTaken taken = LayOutPlainText(
            text, edit.font(), room, false, false, Visual(edit, edit.alignment()), edit.layoutDirection());
        Judge(edit, text, room, taken);
    }

    void MeasureGroup(QGroupBox& group)
    {
        const QString text = WithoutAccessKeys(group.title());
        if (text.isEmpty())
            return;
        QStyleOptionGroupBox option;
        option.initFrom(&group);
        option.text = group.title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel;
        if (group.isCheckable())
            option.subControls |= QStyle::SC_GroupBoxCheckBox;
        const QRectF room
            = group.style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, &group);
        const TTextTaken taken = LayOutPlainText(text, group.font(), room, false, false,
            Visual(group, Qt::AlignLeft | Qt::AlignVCenter), group.layoutDirection());
        Judge(group, group.title(), room, taken);
    }

    void MeasureTabs(QTabBar& tabs)
    {
        for (int i = 0; i < tabs.count(); ++i) {
            const QString text = WithoutAccessKeys(tabs.tabText(i));
            if (text.isEmpty() || !tabs.isTabVisible(i))
                continue;
            // A tab keeps room for its frame on both sides of its title.
            const int frame = tabs.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &tabs) / 2;
            QRectF room = QRectF(tabs.tabRect(i)).adjusted(frame, 0, -frame, 0);
            if (!tabs.tabIcon(i).isNull())
                room.setLeft(room.left() + tabs.iconSize().width() + 4);
            const TTextTaken taken
                = LayOutPlainText(text, tabs.font(), room, false, false, Qt::AlignCenter, tabs.layoutDirection());
            Judge(tabs, tabs.tabText(i), room, taken);
        }
    }

    QWidget& m_window;
    std::vector<TTextCut> m_cuts;
};

// Every text the window shows has its room; each cut is a failure that names the text, the widget and
// what is missing.
inline void ExpectTextsFit(QWidget& window)
{
    for (const TTextCut& cut : TTextFitWalk(window).Cuts())
        ADD_FAILURE() << "cut: \"" << cut.Text.toStdString() << "\" in " << cut.Where.toStdString() << ": "
                      << cut.Why.toStdString();
}

// The window, its frame included, lies in the room the screen leaves for windows.
inline void ExpectOnScreen(const QWidget& window, const QRect& room)
{
    EXPECT_TRUE(room.contains(window.frameGeometry()))
        << window.metaObject()->className() << " at " << window.frameGeometry().x() << ", "
        << window.frameGeometry().y() << " size " << window.frameGeometry().width() << " x "
        << window.frameGeometry().height() << " leaves the room " << room.width() << " x " << room.height();
}

} // namespace rs::testing
