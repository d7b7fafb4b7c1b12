// Names drawn as written where files are picked: the delegate, the boxes drawn written out while idle,
// and the file chooser that puts them on the toolkit's file dialog.
#include "foundation/KVLFileChooser.h"

#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooserNames.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/Utf8.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QAction>
#include <QChildEvent>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileSystemModel>
#include <QGuiApplication>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QStyleOptionComboBox>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QTextLayout>
#include <QTimer>
#include <QToolTip>
#include <QTreeView>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace rs {

namespace {

    // The toolkit draws a box's own texts with these; calling its drawing steps keeps a box drawn
    // written out looking as it does when it draws itself.
    struct TLineEditAccess : QLineEdit
    {
        using QLineEdit::initStyleOption;
    };
    struct TComboBoxAccess : QComboBox
    {
        using QComboBox::initStyleOption;
    };

    // The names under which a box's painter is found.
    const QString kIdlePainterName = QStringLiteral("rsIdleWrittenOut");
    const QString kComboPainterName = QStringLiteral("rsComboWrittenOut");

    // The gap a line edit keeps between its frame and its text on either side.
    constexpr int kLineEditTextMargin = 2;

    // The file dialog's columns in detail view: the name, the size, the type, which names a file by
    // the part of its name after the last dot ("exe File"), and the date.
    constexpr int kNameColumn = 0;
    constexpr int kSizeColumn = 1;
    constexpr int kTypeColumn = 2;
    constexpr int kDateColumn = 3;

    // The last part of a chosen path, as its question names it: taken from the text alone, which
    // looks at nothing on the disk.
    QString LastPartOf(const QString& path) { return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1); }

    QString WrittenOut(const QString& text)
    {
        return QString::fromStdString(EscapeControlCharacters(text.toUtf8().toStdString()));
    }

    QString Shown(TShownNameKind kind, const QString& text)
    {
        switch (kind) {
        case snkName:
            return ShownNameText(text);
        case snkWrittenOut:
            return IsolatedInOwnDirection(WrittenOut(text));
        case snkOwnDirection:
            break;
        }
        return IsolatedInOwnDirection(text);
    }

    // Where each place between the characters of a box's bare text stands in its written-out form
    // (without the isolate around it): the first entry 0, the last the written-out length. A pair of
    // surrogates is one character; a place inside it stands where the pair begins.
    std::vector<int> WrittenOutPlaces(const QString& text)
    {
        std::vector<int> places(size_t(text.size()) + 1, 0);
        int written = 0;
        for (qsizetype i = 0; i < text.size();) {
            const qsizetype length
                = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
            for (qsizetype k = 0; k < length; ++k)
                places[size_t(i + k)] = written;
            written += int(
                QString::fromStdString(EscapeControlCharacters(NameBytesFromQString(text.mid(i, length)))).size());
            i += length;
        }
        places.back() = written;
        return places;
    }

    // The box's painter. The box draws its text written out as long as the program's text stands in
    // it: without the focus always, and with the focus until the user changes the text (the box's
    // modified flag, which every setText clears). Once the user has typed, the focused box draws
    // what is typed itself. A box with the focus keeps its cursor and selection, drawn where they
    // stand in the written-out text, and a click or drag places them there.
    class TIdleWrittenOut : public QObject
    {
    public:
        explicit TIdleWrittenOut(QLineEdit* edit)
            : QObject(edit)
            , m_edit(edit)
        {
            setObjectName(kIdlePainterName);
        }

        [[nodiscard]] QString Text() const
        {
            const QString text = m_edit->text();
            if (text.isEmpty() || m_edit->echoMode() != QLineEdit::Normal)
                return {};
            if (!m_edit->hasFocus())
                return ShownNameText(text);
            // With the focus, a text with nothing to write out is drawn by the box itself, with its
            // blinking cursor; the isolate alone changes nothing the user sees there.
            if (m_edit->isModified())
                return {};
            const std::string bytes = NameBytesFromQString(text);
            return EscapeControlCharacters(bytes) == bytes ? QString() : ShownNameText(text);
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            switch (event->type()) {
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                // The box changes between its text and the text written out.
                m_scroll = 0;
                m_edit->update();
                break;
            case QEvent::Paint:
                if (watched == m_edit) {
                    const QString text = Text();
                    if (!text.isEmpty()) {
                        Paint(text);
                        return true;
                    }
                }
                break;
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove:
                if (watched == m_edit && m_edit->hasFocus() && !Text().isEmpty())
                    return Mouse(*static_cast<QMouseEvent*>(event));
                break;
            default:
                break;
            }
            return false;
        }

    private:
        // The written-out text laid out on one line, where it stands in the box and where each place
        // of the bare text stands in it.
        struct TPlaced
        {
            QTextLayout layout;
            std::vector<int> places;
            QPointF origin;
        };

        [[nodiscard]] QRect TextArea(const QStyleOptionFrame& option) const
        {
            return m_edit->style()
                ->subElementRect(QStyle::SE_LineEditContents, &option, m_edit)
                .marginsRemoved(m_edit->textMargins())
                .adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
        }

        [[nodiscard]] Qt::Alignment Alignment() const
        {
            // The box lays its own text out in the direction of the text's first strong letter, whatever
            // its own direction (a combo box turns its box with the window); the text written out stands
            // where the box puts the text itself, so that a value does not move when the box is edited.
            const Qt::LayoutDirection textDirection
                = m_edit->text().isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
            return QStyle::visualAlignment(textDirection, m_edit->alignment());
        }

        // Lays the text out in the area, scrolled so that the cursor stays in sight.
        void Place(TPlaced& placed, const QString& shown, const QRect& area)
        {
            const QString text = m_edit->text();
            const int lead = shown.startsWith(QChar(0x2066)) ? 1 : 0;
            placed.places = WrittenOutPlaces(text);
            for (int& place : placed.places)
                place = std::min(place + lead, int(shown.size()));
            placed.layout.setText(shown);
            placed.layout.setFont(m_edit->font());
            QTextOption option;
            option.setTextDirection(Qt::LeftToRight);
            option.setWrapMode(QTextOption::NoWrap);
            placed.layout.setTextOption(option);
            placed.layout.beginLayout();
            QTextLine line = placed.layout.createLine();
            line.setLineWidth(std::numeric_limits<int>::max() / 4);
            placed.layout.endLayout();
            const qreal width = line.naturalTextWidth();
            const qreal cursor
                = line.cursorToX(placed.places[size_t(std::clamp(m_edit->cursorPosition(), 0, int(text.size())))]);
            qreal left = area.left();
            if (width <= area.width()) {
                m_scroll = 0;
                const Qt::Alignment alignment = Alignment();
                if (alignment & Qt::AlignRight)
                    left = area.right() + 1 - width;
                else if (alignment & Qt::AlignHCenter)
                    left = area.left() + (area.width() - width) / 2;
            } else {
                if (cursor - m_scroll > area.width())
                    m_scroll = cursor - area.width();
                else if (cursor < m_scroll)
                    m_scroll = cursor;
                m_scroll = std::clamp(m_scroll, qreal(0), width - area.width());
                left = area.left() - m_scroll;
            }
            placed.origin = QPointF(left, area.top() + (area.height() - line.height()) / 2);
        }

        void Paint(const QString& text)
        {
            QPainter painter(m_edit);
            QStyleOptionFrame option;
            (m_edit->*&TLineEditAccess::initStyleOption)(&option);
            QStyle* style = m_edit->style();
            style->drawPrimitive(QStyle::PE_PanelLineEdit, &option, &painter, m_edit);
            const QRect area = TextArea(option);
            painter.setClipRect(area);
            painter.setPen(m_edit->palette().color(QPalette::Text));
            if (!m_edit->hasFocus()) {
                painter.drawText(
                    area, int(Alignment()), m_edit->fontMetrics().elidedText(text, Qt::ElideRight, area.width()));
                return;
            }
            TPlaced placed;
            Place(placed, text, area);
            QList<QTextLayout::FormatRange> selections;
            if (m_edit->hasSelectedText()) {
                QTextLayout::FormatRange selection;
                selection.start = placed.places[size_t(m_edit->selectionStart())];
                selection.length = placed.places[size_t(m_edit->selectionEnd())] - selection.start;
                selection.format.setBackground(m_edit->palette().brush(QPalette::Highlight));
                selection.format.setForeground(m_edit->palette().brush(QPalette::HighlightedText));
                selections.push_back(selection);
            }
            placed.layout.draw(&painter, placed.origin, selections);
            // The cursor as the box draws it, a plain bar (the layout's own adds a direction mark for
            // the isolate around the text).
            const QTextLine line = placed.layout.lineAt(0);
            const qreal cursor = line.cursorToX(
                placed.places[size_t(std::clamp(m_edit->cursorPosition(), 0, int(m_edit->text().size())))]);
            painter.fillRect(QRectF(placed.origin.x() + cursor, placed.origin.y(),
                                 style->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, m_edit), line.height()),
                m_edit->palette().color(QPalette::Text));
        }

        // A click places the cursor between the characters it falls between in the written-out text,
        // a drag selects from there, and a double click selects it all.
        bool Mouse(const QMouseEvent& event)
        {
            if (event.type() == QEvent::MouseMove ? !(event.buttons() & Qt::LeftButton)
                                                  : event.button() != Qt::LeftButton)
                return false;
            if (event.type() == QEvent::MouseButtonDblClick) {
                m_edit->selectAll();
                return true;
            }
            QStyleOptionFrame option;
            (m_edit->*&TLineEditAccess::initStyleOption)(&option);
            TPlaced placed;
            Place(placed, Text(), TextArea(option));
            const int shownPlace = placed.layout.lineAt(0).xToCursor(event.position().x() - placed.origin.x());
            // The nearer end of the character whose written-out form holds the place.
            const std::vector<int>& places = placed.places;
            int bare = int(std::upper_bound(places.begin(), places.end(), shownPlace) - places.begin()) - 1;
            bare = std::max(bare, 0);
            while (bare + 1 < int(places.size()) && places[size_t(bare + 1)] == places[size_t(bare)])
                ++bare;
            if (bare + 1 < int(places.size())
                && places[size_t(bare + 1)] - shownPlace < shownPlace - places[size_t(bare)])
                ++bare;
            if (event.type() == QEvent::MouseButtonPress) {
                m_anchor = bare;
                m_edit->setCursorPosition(bare);
            } else {
                m_edit->setSelection(m_anchor, bare - m_anchor);
            }
            m_edit->update();
            return true;
        }

        QLineEdit* m_edit;
        // How far a text wider than the box is scrolled, and where a drag began.
        qreal m_scroll = 0;
        int m_anchor = 0;
    };

    class TComboWrittenOut : public QObject
    {
    public:
        TComboWrittenOut(QComboBox* combo, Qt::TextElideMode cut)
            : QObject(combo)
            , m_combo(combo)
            , m_list(combo->view()->window())
            , m_cut(cut)
        {
            setObjectName(kComboPainterName);
            m_list->installEventFilter(this);
        }

        // The text the box shows in place of its current one while the function gives one (a folder
        // its list cannot hold); its current text where it gives none.
        void ShowInstead(std::function<QString()> text) { m_instead = std::move(text); }
        [[nodiscard]] QString Current() const
        {
            const QString instead = m_instead ? m_instead() : QString();
            return instead.isEmpty() ? m_combo->currentText() : instead;
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_list
                && (event->type() == QEvent::Show || event->type() == QEvent::Move
                    || event->type() == QEvent::Resize)) {
                KeepListWithinScreen();
                return false;
            }
            // A combo box being destroyed still sends its last events while only its QWidget part is
            // left; the cast tells that apart, so no member of the box is called then.
            if (watched != m_combo || !qobject_cast<QComboBox*>(watched) || m_combo->isEditable())
                return false;
            if (event->type() == QEvent::ToolTip && m_combo->toolTip().isEmpty()) {
                QStyleOptionComboBox option;
                const QString shown = ShownNameText(Current());
                if (option.fontMetrics.horizontalAdvance(shown) <= TextWidth(option))
                    return false;
                QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), TipText(shown, m_combo), m_combo);
                return true;
            }
            if (event->type() != QEvent::Paint)
                return false;
            QStylePainter painter(m_combo);
            painter.setPen(m_combo->palette().color(QPalette::Text));
            QStyleOptionComboBox option;
            const int width = TextWidth(option);
            option.currentText = option.fontMetrics.elidedText(ShownNameText(Current()), m_cut, width);
            painter.drawComplexControl(QStyle::CC_ComboBox, option);
            painter.drawControl(QStyle::CE_ComboBoxLabel, option);
            return true;
        }

    private:
        // The toolkit widens the list to its longest entry, bounds it by the screen's whole width and
        // then moves it by its frame: it stays within the room the screen leaves for windows.
        void KeepListWithinScreen() const
        {
            QWidget* list = m_list;
            const QScreen* screen = m_combo->screen();
            if (list == nullptr || screen == nullptr)
                return;
            const QRect room = screen->availableGeometry();
            QRect placed = list->geometry();
            placed.setWidth(std::min(placed.width(), room.width()));
            placed.moveLeft(std::clamp(placed.left(), room.left(), room.right() + 1 - placed.width()));
            if (placed != list->geometry())
                list->setGeometry(placed);
        }

        // Fills the option as the box draws itself and gives the width its text has.
        int TextWidth(QStyleOptionComboBox& option) const
        {
            (m_combo->*&TComboBoxAccess::initStyleOption)(&option);
            const QRect field
                = m_combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, m_combo);
            return field.width() - (option.currentIcon.isNull() ? 0 : option.iconSize.width() + 4);
        }

        QComboBox* m_combo;
        // The window of the box's list, which the toolkit places when it opens.
        QPointer<QWidget> m_list;
        Qt::TextElideMode m_cut;
        std::function<QString()> m_instead;
    };

    const QString kCutTipName = QStringLiteral("rsCutTip");

    // A box whose value is wider than its text area shows the value whole in its tip, written out
    // as the box draws it, unless the box (or the combo box it is part of) has a tip of its own.
    class TCutTip : public QObject
    {
    public:
        explicit TCutTip(QLineEdit* edit)
            : QObject(edit)
            , m_edit(edit)
        {
            setObjectName(kCutTipName);
        }

        [[nodiscard]] bool Cut() const
        {
            const QString text = m_edit->text();
            if (text.isEmpty() || m_edit->echoMode() != QLineEdit::Normal)
                return false;
            QStyleOptionFrame option;
            (m_edit->*&TLineEditAccess::initStyleOption)(&option);
            const QRect area = m_edit->style()
                                   ->subElementRect(QStyle::SE_LineEditContents, &option, m_edit)
                                   .marginsRemoved(m_edit->textMargins())
                                   .adjusted(kLineEditTextMargin, 0, -kLineEditTextMargin, 0);
            const QFontMetrics metrics = m_edit->fontMetrics();
            return std::max(metrics.horizontalAdvance(text), metrics.horizontalAdvance(ShownNameText(text)))
                > area.width();
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() != QEvent::ToolTip)
                return false;
            const QWidget* owner = m_edit->parentWidget();
            const bool ownTip = !m_edit->toolTip().isEmpty()
                || (owner && owner->focusProxy() == m_edit && !owner->toolTip().isEmpty());
            if (ownTip || !Cut())
                return false;
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(),
                TipText(ShownNameText(m_edit->text()), m_edit), qobject_cast<QWidget*>(watched));
            return true;
        }

    private:
        QLineEdit* m_edit;
    };

    // The painter set up on a box; the painters carry no type information of the toolkit's own, so
    // they are found by name and their own type.
    template <class T> T* PainterOf(const QObject& box, const QString& name)
    {
        return dynamic_cast<T*>(box.findChild<QObject*>(name, Qt::FindDirectChildrenOnly));
    }

} // namespace

QString ShownNameText(const QString& name) { return QString::fromStdString(ShownName(NameBytesFromQString(name))); }

QString ShownInLines(const QString& shown, const QFont& font, int maxWidth)
{
    // The isolate around the whole text goes around each line instead: an isolate cut by a line
    // break would leave the lines after it in the window's direction.
    QString opening;
    QString text = shown;
    const QChar first = shown.isEmpty() ? QChar() : shown.front();
    if (shown.size() >= 2 && (first == QChar(0x2066) || first == QChar(0x2067) || first == QChar(0x2068))
        && shown.back() == QChar(0x2069)) {
        opening = first;
        text = shown.mid(1, shown.size() - 2);
    }
    QStringList lines = LinesBrokenToWidth(text, font, maxWidth);
    if (!opening.isEmpty())
        for (QString& line : lines)
            if (!line.isEmpty())
                line = opening + line + QChar(0x2069);
    return lines.join(QLatin1Char('\n'));
}

int HalfScreenWidth(const QWidget* widget)
{
    const QScreen* screen = widget ? widget->screen() : QGuiApplication::primaryScreen();
    return std::max(screen ? screen->availableGeometry().width() / 2 : 400, 200);
}

QString TipText(const QString& shown, const QWidget* widget)
{
    return ShownInLines(shown, QToolTip::font(), HalfScreenWidth(widget));
}

QString NameTipText(const QString& name, const QWidget* widget) { return TipText(ShownNameText(name), widget); }

TShownNameDelegate::TShownNameDelegate(QObject* parent, TShownNameKind kind, int bytesRole)
    : QStyledItemDelegate(parent)
    , m_kind(kind)
    , m_bytesRole(bytesRole)
{ }

QString TShownNameDelegate::displayText(const QVariant& value, const QLocale& locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    return Shown(m_kind, value.toString());
}

void TShownNameDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (m_bytesRole < 0)
        return;
    const QVariant bytes = index.data(m_bytesRole);
    if (bytes.typeId() != QMetaType::QByteArray)
        return;
    const QByteArray name = bytes.toByteArray();
    const std::string_view text(name.constData(), size_t(name.size()));
    // Written out from the bytes themselves, so that bytes which are no UTF-8 show as what they are.
    const QString writtenOut = QString::fromStdString(EscapeControlCharacters(text));
    option->text = m_kind == snkName ? IsolatedLeftToRight(writtenOut) : IsolatedInOwnDirection(writtenOut);
}

bool TShownNameDelegate::helpEvent(
    QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option, const QModelIndex& index)
{
    if (event != nullptr && view != nullptr && event->type() == QEvent::ToolTip
        && index.data(Qt::ToolTipRole).isNull()) {
        const QString shown = ShownText(index);
        if (!shown.isEmpty() && sizeHint(option, index).width() > option.rect.width()) {
            QToolTip::showText(event->globalPos(), TipText(shown, view), view->viewport(), option.rect);
            return true;
        }
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

QString TShownNameDelegate::ShownText(const QModelIndex& index) const
{
    QStyleOptionViewItem option;
    initStyleOption(&option, index);
    return option.text;
}

void ShowWholeWhenCut(QLineEdit* edit)
{
    if (edit == nullptr || PainterOf<TCutTip>(*edit, kCutTipName))
        return;
    auto* tip = new TCutTip(edit);
    edit->installEventFilter(tip);
    // Over an editable combo box's frame the tip event goes to the combo box.
    if (edit->parentWidget() && edit->parentWidget()->focusProxy() == edit)
        edit->parentWidget()->installEventFilter(tip);
}

bool ValueCutInBox(const QLineEdit& edit)
{
    const auto* tip = PainterOf<TCutTip>(edit, kCutTipName);
    return tip && tip->Cut();
}

void ShowWrittenOutWhenIdle(QLineEdit* edit)
{
    if (edit == nullptr)
        return;
    ShowWholeWhenCut(edit);
    if (PainterOf<TIdleWrittenOut>(*edit, kIdlePainterName))
        return;
    auto* painter = new TIdleWrittenOut(edit);
    edit->installEventFilter(painter);
    // The box inside an editable combo box gets its focus changes through the combo box.
    if (QWidget* proxy = edit->focusProxy())
        proxy->installEventFilter(painter);
    if (edit->parentWidget() && edit->parentWidget()->focusProxy() == edit)
        edit->parentWidget()->installEventFilter(painter);
    edit->update();
}

QString IdleWrittenOutText(const QLineEdit& edit)
{
    const auto* painter = PainterOf<TIdleWrittenOut>(edit, kIdlePainterName);
    return painter ? painter->Text() : QString();
}

void ShowNamesWrittenOut(QComboBox* combo, Qt::TextElideMode cut)
{
    if (combo == nullptr || PainterOf<TComboWrittenOut>(*combo, kComboPainterName))
        return;
    combo->setItemDelegate(new TShownNameDelegate(combo));
    combo->view()->setTextElideMode(cut);
    combo->installEventFilter(new TComboWrittenOut(combo, cut));
    combo->update();
}

QString ComboShownText(const QComboBox& combo)
{
    const auto* painter = PainterOf<TComboWrittenOut>(combo, kComboPainterName);
    return painter && !combo.isEditable() ? ShownNameText(painter->Current()) : combo.currentText();
}

TFileChooser::TFileChooser(QWidget* parent, const QString& caption, const QString& directory, const QString& filter)
    : QFileDialog(parent, caption, directory, filter)
{
    // The desktop's own dialog draws names raw and cannot be reached; the toolkit's widgets can.
    setOption(DontUseNativeDialog, true);
    setIconProvider(ChooserIcons());
    m_names = MakeChooserNamesModel(this);
    setProxyModel(m_names);
    TakeNamesThatAreNoUtf8();
    TakeOverNavigation();
    auto* names = new TShownNameDelegate(this);
    if (auto* list = findChild<QListView*>(QStringLiteral("listView")))
        list->setItemDelegate(names);
    if (auto* tree = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        // The size, type and date take the widths of their texts in the language shown, once a
        // folder's rows are there, rather than fixed widths that cut them in the middle; the name
        // takes the room that is left, so that the date is not pushed out of sight.
        tree->header()->setStretchLastSection(false);
        tree->header()->setSectionResizeMode(kNameColumn, QHeaderView::Stretch);
        connect(
            static_cast<QFileSystemModel*>(m_names->sourceModel()), &QFileSystemModel::directoryLoaded, tree,
            [tree] {
                for (const int column : { kSizeColumn, kTypeColumn, kDateColumn })
                    tree->resizeColumnToContents(column);
            },
            Qt::QueuedConnection);
        tree->setItemDelegateForColumn(kNameColumn, names);
        tree->setItemDelegateForColumn(kTypeColumn, new TShownNameDelegate(this, snkWrittenOut));
        auto* ownDirection = new TShownNameDelegate(this, snkOwnDirection);
        tree->setItemDelegateForColumn(kSizeColumn, ownDirection);
        tree->setItemDelegateForColumn(kDateColumn, ownDirection);
    }
    if (auto* places = findChild<QListView*>(QStringLiteral("sidebar")))
        places->setItemDelegate(names);
    if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo"))) {
        ShowNamesWrittenOut(lookIn);
        // Its list holds only the toolkit's folders: a folder of the chooser's own is named in its place.
        if (auto* painter = PainterOf<TComboWrittenOut>(*lookIn, kComboPainterName))
            painter->ShowInstead([this] { return InFolderOfItsOwn() ? NameBytesToQString(ShownFolder()) : QString(); });
    }
    if (auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        // A name or path reads as written while it is typed too, in either direction of the window.
        fileName->setLayoutDirection(Qt::LeftToRight);
        ShowWrittenOutWhenIdle(fileName);
        if (QCompleter* completer = fileName->completer())
            completer->popup()->setItemDelegate(names);
    }
}

QString TFileChooser::QuestionName(const QString& name) const
{
    // A long name breaks into lines, so that the question stays within its screen with its buttons.
    return ShownInLines(ShownNameText(name), font(), HalfScreenWidth(this));
}

void TFileChooser::SetFolderTypeText(const QString& text) { SetChooserFolderTypeText(text); }

void TFileChooser::TakeNamesThatAreNoUtf8()
{
    auto* list = findChild<QListView*>(QStringLiteral("listView"));
    auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    if (list == nullptr || list->selectionModel() == nullptr || fileName == nullptr)
        return;
    // The toolkit takes a selected row whose file it cannot find for a folder and leaves the file-name
    // box as it was; a selection of added rows names them there itself, after the toolkit's turn.
    connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this, list, fileName] {
        QStringList names;
        bool added = false;
        for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
            if (const TChooserName* entry = ChooserNameAt(*m_names, index)) {
                added = true;
                // A folder is named only where folders are chosen, a file only where files are.
                if (entry->Folder == (fileMode() == Directory))
                    names << NameBytesToQString(entry->Name);
            } else if (!static_cast<QFileSystemModel*>(m_names->sourceModel())->isDir(m_names->mapToSource(index))) {
                names << index.data().toString();
            }
        }
        if (!added || names.isEmpty() || fileName->hasFocus()) {
            UpdateAcceptButton();
            return;
        }
        if (names.size() > 1)
            for (QString& name : names)
                name = u'"' + name + u'"';
        fileName->setText(names.join(u' '));
    });
    // The toolkit checks its accept button again as the current row changes (the list taking the
    // focus): the names it cannot find are checked again after it.
    connect(list->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] { UpdateAcceptButton(); });
    // The toolkit sets the new file type's filter after the box says it changed: the added rows follow
    // once it has.
    if (auto* types = findChild<QComboBox*>(QStringLiteral("fileTypeCombo")))
        connect(
            types, &QComboBox::currentIndexChanged, this, [this] { RefilterChooserNames(*m_names); },
            Qt::QueuedConnection);
    // The toolkit finds no file for such a name and keeps its accept button off; a name found here
    // turns it on again, after the toolkit's own check.
    connect(fileName, &QLineEdit::textChanged, this, [this] { UpdateAcceptButton(); });
    // A double click or Enter on an added row would send the toolkit to the top of the file system,
    // the row's folder being unknown to it: an added file is chosen, an added folder entered here.
    for (QAbstractItemView* view : { static_cast<QAbstractItemView*>(list),
             static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView"))) }) {
        if (view == nullptr
            || !QObject::disconnect(view, SIGNAL(activated(QModelIndex)), this, SLOT(_q_enterDirectory(QModelIndex))))
            continue;
        connect(view, &QAbstractItemView::activated, this, [this, fileName](const QModelIndex& index) {
            if (const TChooserName* entry = ChooserNameAt(*m_names, index)) {
                if (entry->Folder) {
                    ShowFolder(ChooserNamePath(*m_names, index));
                } else {
                    fileName->setText(NameBytesToQString(entry->Name));
                    accept();
                }
                return;
            }
            QMetaObject::invokeMethod(this, "_q_enterDirectory", Q_ARG(QModelIndex, index));
        });
    }
}

namespace {

    std::string JoinedPath(const std::string& folder, const std::string& name)
    {
        return folder.ends_with('/') ? folder + name : folder + "/" + name;
    }

    // An absolute path with its empty parts, "." and ".." taken away, as the toolkit reads a path typed.
    std::string CleanPath(const std::string& path)
    {
        std::vector<std::string> parts;
        for (size_t from = 0; from <= path.size();) {
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string part = path.substr(from, slash - from);
            if (part == "..") {
                if (!parts.empty())
                    parts.pop_back();
            } else if (!part.empty() && part != ".") {
                parts.push_back(part);
            }
            from = slash + 1;
        }
        std::string clean;
        for (const std::string& part : parts)
            clean += "/" + part;
        return clean.empty() ? std::string("/") : clean;
    }

    // The part of an absolute path that the toolkit's model can hold: up to the first name that is
    // no UTF-8.
    std::string HeldPart(const std::string& path)
    {
        std::string held = "/";
        for (size_t from = 1; from < path.size();) {
            const size_t slash = std::min(path.find('/', from), path.size());
            const std::string part = path.substr(from, slash - from);
            if (!IsValidUTF8(part))
                break;
            if (!part.empty())
                held = JoinedPath(held, part);
            from = slash + 1;
        }
        return held;
    }

    // kRefused: the look failed for another reason than that nothing is there (another user's link
    // at the name or on its way, a folder the user may not search), which the chooser names.
    enum TKind { kMissing, kFolder, kFile, kOther, kRefused };
    TKind KindOf(const std::string& path, int* error = nullptr)
    {
        // A typed name is a name from outside: looked at by the rule of links, so that another
        // user's link is nothing to choose, and is named as what it is, never as a missing file.
        struct stat info
        {
        };
        const int failed = LookAtNamed(path, info);
        if (error)
            *error = failed;
        if (failed != 0)
            return NothingThere(failed) ? kMissing : kRefused;
        return S_ISDIR(info.st_mode) ? kFolder : S_ISREG(info.st_mode) ? kFile : kOther;
    }

} // namespace

QStringList TFileChooser::TypedNames() const
{
    const auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    const QString text = fileName ? fileName->text() : QString();
    QStringList names;
    if (text.contains(u'"')) {
        const QStringList pieces = text.split(u'"');
        for (qsizetype i = 1; i < pieces.size(); i += 2)
            names << pieces[i];
    } else if (!text.isEmpty()) {
        names << text;
    }
    return names;
}

std::optional<std::vector<std::string>> TFileChooser::PathsByBytes() const
{
    const std::string folder = ShownFolder();
    bool byBytes = InFolderOfItsOwn();
    std::vector<std::string> paths;
    for (const QString& name : TypedNames()) {
        const std::string bytes = NameBytesFromQString(name);
        std::string path = CleanPath(bytes.starts_with('/') ? bytes : JoinedPath(folder, bytes));
        byBytes = byBytes || !IsValidUTF8(path);
        paths.push_back(std::move(path));
    }
    if (!byBytes)
        return std::nullopt;
    return paths;
}

void TFileChooser::AcceptByBytes(const std::vector<std::string>& paths)
{
    const QStringList names = TypedNames();
    const auto take = [this](std::vector<std::string> chosen) {
        m_chosen = std::move(chosen);
        QDialog::accept();
    };
    if (paths.empty()) {
        // Nothing named: where folders are chosen, the one shown is.
        if (fileMode() == Directory)
            take({ ShownFolder() });
        return;
    }
    if (paths.size() == 1 && KindOf(paths.front()) == kFolder) {
        if (fileMode() == Directory) {
            take(paths);
        } else if (ShowFolder(paths.front())) {
            if (auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                fileName->clear();
        }
        return;
    }
    if (fileMode() == Directory)
        return;
    if (acceptMode() == AcceptSave) {
        if (paths.size() != 1)
            return;
        std::string path = paths.front();
        // A name typed without an extension gets the default one, as the toolkit gives it.
        if (!defaultSuffix().isEmpty() && path.find('.', path.rfind('/') + 1) == std::string::npos)
            path += "." + NameBytesFromQString(defaultSuffix());
        int error = 0;
        switch (KindOf(path, &error)) {
        case kFolder:
            ShowFolder(path);
            return;
        case kRefused:
            WarnNotTaken(NameBytesToQString(path.substr(path.rfind('/') + 1)), error);
            return;
        case kFile:
        case kOther:
            if (!testOption(DontConfirmOverwrite)
                && !ConfirmReplace(NameBytesToQString(path.substr(path.rfind('/') + 1))))
                return;
            break;
        case kMissing:
            break;
        }
        take({ path });
        return;
    }
    if (fileMode() == ExistingFile && paths.size() > 1)
        return;
    if (fileMode() == ExistingFile || fileMode() == ExistingFiles)
        for (size_t i = 0; i < paths.size(); ++i) {
            int error = 0;
            if (const TKind kind = KindOf(paths[i], &error); kind == kRefused) {
                WarnNotTaken(names.value(qsizetype(i)), error);
                return;
            } else if (kind != kFile) {
                WarnNotFound(names.value(qsizetype(i)));
                return;
            }
        }
    take(paths);
}

void TFileChooser::UpdateAcceptButton()
{
    // The toolkit renames its accept button with what the box names ("Open", "Choose").
    FitButtons();
    const std::optional<std::vector<std::string>> paths = PathsByBytes();
    if (!paths)
        return;
    bool enabled = false;
    if (paths->empty())
        enabled = fileMode() == Directory;
    else if (acceptMode() == AcceptSave)
        enabled = paths->size() == 1;
    else
        enabled = std::all_of(paths->begin(), paths->end(), [](const std::string& path) {
            const TKind kind = KindOf(path);
            return kind == kFile || kind == kFolder;
        });
    if (auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox")))
        for (QAbstractButton* button : buttons->buttons())
            if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
                button->setEnabled(enabled);
}

std::string TFileChooser::ShownFolder() const
{
    if (const auto* list = findChild<QListView*>(QStringLiteral("listView"))) {
        std::string path = ChooserNamePath(*m_names, list->rootIndex());
        if (!path.empty())
            return path;
    }
    return QFile::encodeName(static_cast<QFileSystemModel*>(m_names->sourceModel())->rootPath()).toStdString();
}

bool TFileChooser::InFolderOfItsOwn() const
{
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    return list && ChooserNameAt(*m_names, list->rootIndex()) != nullptr;
}

bool TFileChooser::ShowFolder(const std::string& path)
{
    if (!Show(path))
        return false;
    Visited(path);
    FollowShownFolder();
    return true;
}

bool TFileChooser::Show(const std::string& path)
{
    if (IsValidUTF8(path)) {
        m_navigating = true;
        SetChooserShownFolder(*m_names, std::string());
        setDirectory(QFile::decodeName(QByteArray::fromStdString(path)));
        m_navigating = false;
        ShowToolkitFolder();
        return true;
    }
    // The toolkit goes to the nearest folder above that it can hold; the views show this one, read
    // by the chooser's own model.
    SetChooserShownFolder(*m_names, path);
    m_navigating = true;
    setDirectory(QFile::decodeName(QByteArray::fromStdString(HeldPart(path))));
    m_navigating = false;
    const QModelIndex index = ChooserFolderIndex(*m_names, path);
    if (!index.isValid()) {
        SetChooserShownFolder(*m_names, std::string());
        return false;
    }
    for (auto* view : { static_cast<QAbstractItemView*>(findChild<QListView*>(QStringLiteral("listView"))),
             static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView"))) })
        if (view != nullptr) {
            view->setRootIndex(index);
            if (view->selectionModel() != nullptr)
                view->selectionModel()->clear();
        }
    return true;
}

void TFileChooser::ShowToolkitFolder()
{
    // The toolkit does nothing where it is asked for the folder it stands in, which the views leave
    // for a folder of the chooser's own: they come back to it here.
    if (!InFolderOfItsOwn())
        return;
    auto* fileSystem = static_cast<QFileSystemModel*>(m_names->sourceModel());
    const QModelIndex folder = fileSystem->index(fileSystem->rootPath());
    for (auto* view : { static_cast<QAbstractItemView*>(findChild<QListView*>(QStringLiteral("listView"))),
             static_cast<QAbstractItemView*>(findChild<QTreeView*>(QStringLiteral("treeView"))) })
        if (view != nullptr) {
            view->setRootIndex(m_names->mapFromSource(folder));
            if (view->selectionModel() != nullptr)
                view->selectionModel()->clear();
        }
    if (auto* make = findChild<QAbstractButton*>(QStringLiteral("newFolderButton")))
        make->setEnabled(fileSystem->flags(folder) & Qt::ItemIsDropEnabled);
    SetChooserShownFolder(*m_names, std::string());
}

void TFileChooser::GoUp()
{
    if (!InFolderOfItsOwn()) {
        QMetaObject::invokeMethod(this, "_q_navigateToParent");
        return;
    }
    const std::string folder = ShownFolder();
    ShowFolder(folder.substr(0, std::max<size_t>(folder.rfind('/'), 1)));
}

void TFileChooser::GoBy(int steps)
{
    // A move the chooser did not see (the toolkit's own) is a step too.
    Visited(ShownFolder());
    const auto target = std::ptrdiff_t(m_visitedAt) + steps;
    if (target < 0 || target >= std::ptrdiff_t(m_visited.size()))
        return;
    m_visitedAt = size_t(target);
    Show(m_visited[m_visitedAt]);
    FollowShownFolder();
}

void TFileChooser::Visited(const std::string& path)
{
    if (!m_visited.empty() && m_visited[m_visitedAt] == path)
        return;
    if (!m_visited.empty())
        m_visited.resize(m_visitedAt + 1);
    m_visited.push_back(path);
    m_visitedAt = m_visited.size() - 1;
}

void TFileChooser::FollowShownFolder()
{
    const bool own = InFolderOfItsOwn();
    if (!own)
        SetChooserShownFolder(*m_names, std::string());
    // A new folder would be made in the toolkit's folder, and its completion lists that one's names.
    if (own)
        if (auto* make = findChild<QAbstractButton*>(QStringLiteral("newFolderButton")))
            make->setEnabled(false);
    if (auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
        if (own && fileName->completer() != nullptr)
            fileName->setCompleter(nullptr);
        else if (!own && m_completer != nullptr && fileName->completer() == nullptr)
            fileName->setCompleter(m_completer);
    }
    if (auto* up = findChild<QAbstractButton*>(QStringLiteral("toParentButton")); up && own)
        up->setEnabled(true);
    if (auto* back = findChild<QAbstractButton*>(QStringLiteral("backButton")))
        back->setEnabled(m_visitedAt > 0);
    if (auto* forward = findChild<QAbstractButton*>(QStringLiteral("forwardButton")))
        forward->setEnabled(m_visitedAt + 1 < m_visited.size());
    if (auto* lookIn = findChild<QComboBox*>(QStringLiteral("lookInCombo")))
        lookIn->update();
    UpdateAcceptButton();
}

void TFileChooser::TakeOverNavigation()
{
    auto* fileSystem = static_cast<QFileSystemModel*>(m_names->sourceModel());
    if (auto* fileName = findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        m_completer = fileName->completer();
    Visited(ShownFolder());
    // The toolkit's own moves (the "Look in" box, the side bar, a folder typed) are steps too; its
    // views take their new folder after it has said so.
    connect(fileSystem, &QFileSystemModel::rootPathChanged, this, [this](const QString& path) {
        if (m_navigating)
            return;
        Visited(QFile::encodeName(path).toStdString());
        QTimer::singleShot(0, this, [this] { FollowShownFolder(); });
    });
    connect(this, &QFileDialog::directoryEntered, this, [this](const QString& path) {
        if (m_navigating)
            return;
        ShowToolkitFolder();
        Visited(QFile::encodeName(path).toStdString());
        FollowShownFolder();
    });
    const std::pair<const char*, std::function<void()>> buttons[] = {
        { "backButton", [this] { GoBy(-1); } },
        { "forwardButton", [this] { GoBy(1); } },
        { "toParentButton", [this] { GoUp(); } },
    };
    for (const auto& [name, go] : buttons)
        if (auto* button = findChild<QAbstractButton*>(QLatin1String(name))) {
            QObject::disconnect(button, &QAbstractButton::clicked, this, nullptr);
            connect(button, &QAbstractButton::clicked, this, go);
        }
    if (auto* up = findChild<QAction*>(QStringLiteral("qt_goto_parent_action"))) {
        QObject::disconnect(up, &QAction::triggered, this, nullptr);
        connect(up, &QAction::triggered, this, [this] { GoUp(); });
    }
    // The views' own keys for going up and back.
    for (auto* view : { static_cast<QWidget*>(findChild<QListView*>(QStringLiteral("listView"))),
             static_cast<QWidget*>(findChild<QTreeView*>(QStringLiteral("treeView"))) })
        if (view != nullptr)
            view->installEventFilter(this);
}

bool TFileChooser::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress && qobject_cast<QAbstractItemView*>(watched) != nullptr) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Backspace && key->modifiers() == Qt::NoModifier) {
            GoUp();
            return true;
        }
        if (key->key() == Qt::Key_Back || (key->key() == Qt::Key_Left && key->modifiers() == Qt::AltModifier)) {
            GoBy(-1);
            return true;
        }
    }
    return QFileDialog::eventFilter(watched, event);
}

std::vector<std::string> TFileChooser::SelectedNames() const
{
    if (!m_chosen.empty())
        return m_chosen;
    std::vector<std::string> names;
    for (const QString& file : selectedFiles())
        names.push_back(NameBytesFromQString(file));
    return names;
}

bool TFileChooser::ConfirmReplace(const QString& name)
{
    TDialogRequest request;
    request.Kind = dkQuestion;
    request.Caption = windowTitle().toStdString();
    request.Message = tr("%1 already exists.\nDo you want to replace it?").arg(QuestionName(name)).toStdString();
    const TDialogAnswer answer = DialogService().Show(request, [this, &request] {
        TDialogAnswer shown;
        shown.ModalResult = QMessageBox::warning(this, windowTitle(), QString::fromStdString(request.Message),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
                == QMessageBox::Yes
            ? mrYes
            : mrNo;
        return shown;
    });
    return answer.ModalResult == mrYes;
}

void TFileChooser::Warn(const std::string& message)
{
    TDialogRequest request;
    request.Kind = dkMessage;
    request.Caption = windowTitle().toStdString();
    request.Message = message;
    (void)DialogService().Show(request, [this, &request] {
        QMessageBox::warning(this, windowTitle(), QString::fromStdString(request.Message));
        return TDialogAnswer();
    });
}

void TFileChooser::WarnNotFound(const QString& name)
{
    Warn(tr("%1\nFile not found.\nPlease verify the correct file name was given.")
             .arg(QuestionName(name))
             .toStdString());
}

void TFileChooser::WarnNotTaken(const QString& name, int error)
{
    // The reason is the program's own or the system's, as the error output names it.
    Warn(QuestionName(name).toStdString() + "\n" + FileErrorText(error));
}

void TFileChooser::accept()
{
    m_chosen.clear();
    // Names the toolkit cannot read are taken here, by their bytes; the toolkit would refuse them.
    if (std::optional<std::vector<std::string>> paths = PathsByBytes()) {
        AcceptByBytes(*paths);
        return;
    }
    const QStringList files = selectedFiles();
    if (files.isEmpty()) {
        QFileDialog::accept();
        return;
    }
    // The chooser's own questions would name the file raw; these name it written out and leave the
    // rest (a folder typed opens it, a name too long is refused) to the chooser.
    // Each name is looked at by the rule of links, as a typed one is: what another user's link leads
    // to is nothing to replace or open.
    if (acceptMode() == AcceptSave) {
        int error = 0;
        const TKind kind = KindOf(QFile::encodeName(files.front()).toStdString(), &error);
        if (kind == kRefused) {
            WarnNotTaken(LastPartOf(files.front()), error);
            return;
        }
        if (testOption(DontConfirmOverwrite) || kind == kMissing || kind == kFolder) {
            QFileDialog::accept();
            return;
        }
        if (!ConfirmReplace(LastPartOf(files.front())))
            return;
        setOption(DontConfirmOverwrite, true);
        QFileDialog::accept();
        setOption(DontConfirmOverwrite, false);
        return;
    }
    if (fileMode() == ExistingFile || fileMode() == ExistingFiles)
        for (const QString& file : files) {
            int error = 0;
            if (const TKind kind = KindOf(QFile::encodeName(file).toStdString(), &error); kind == kRefused) {
                WarnNotTaken(LastPartOf(file), error);
                return;
            } else if (kind == kMissing) {
                WarnNotFound(LastPartOf(file));
                return;
            }
        }
    QFileDialog::accept();
}

void TFileChooser::FitButtons()
{
    auto* buttons = findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (buttons == nullptr)
        return;
    // A label's glyphs may reach beyond its advance (an Arabic vowel mark at its end): each button
    // is as wide as what its label draws, with the style's margins.
    for (QAbstractButton* button : buttons->buttons()) {
        const QFontMetrics metrics = button->fontMetrics();
        const QString label = QString(button->text()).remove(u'&');
        const int drawn = std::max(metrics.boundingRect(label).width(), metrics.horizontalAdvance(label));
        button->setMinimumWidth(std::max(button->sizeHint().width(), drawn + 4 * metrics.averageCharWidth()));
    }
    // The toolkit's labels are as tall as a line of the chooser's font; the marks of another script
    // get their room above and below it.
    for (QLabel* label : findChildren<QLabel*>())
        if (label->pixmap().isNull() && !label->text().isEmpty()) {
            KeepGlyphsInside(*label);
            label->setMinimumHeight(label->sizeHint().height());
        }
}

bool TFileChooser::event(QEvent* event)
{
    if (event->type() == QEvent::ChildPolished)
        if (auto* box = qobject_cast<QMessageBox*>(static_cast<QChildEvent*>(event)->child()))
            WriteOutNamesIn(*box);
    const bool handled = QFileDialog::event(event);
    // The buttons are measured once the chooser has given them their texts in the new language.
    if (event->type() == QEvent::Show || event->type() == QEvent::LanguageChange)
        FitButtons();
    return handled;
}

void TFileChooser::WriteOutNamesIn(QMessageBox& box) const
{
    const auto* list = findChild<QListView*>(QStringLiteral("listView"));
    if (list == nullptr || list->selectionModel() == nullptr)
        return;
    // The toolkit quotes the name it asks about ("Are you sure you want to delete '%1'?"); only a
    // quoted whole name is replaced, never a piece of the question's own words.
    QString text = box.text();
    for (const QModelIndex& index : list->selectionModel()->selectedRows()) {
        const QString name = index.data(QFileSystemModel::FileNameRole).toString();
        if (!name.isEmpty())
            text.replace(u'\'' + name + u'\'', u'\'' + QuestionName(name) + u'\'');
    }
    if (text != box.text())
        box.setText(text);
}

} // namespace rs
