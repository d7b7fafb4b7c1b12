// The list box with IDs on the owner-data list view: entries by role, keys and the row count.
#include "controls/VirtualListBox.h"

#include "controls/ControlTypes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QStyledItemDelegate>

namespace rs {

namespace {

    // OwnerData answers this role with !Enabled, and the delegate reads it to keep disabled
    // entries gray.
    constexpr int kDisabledRole = Qt::UserRole + 1;

    // Selected entries are filled with the list's highlight colour; a disabled entry keeps its gray
    // when it is selected, which the style would otherwise paint in the highlighted text colour.
    class TEntryDelegate final : public QStyledItemDelegate
    {
    public:
        explicit TEntryDelegate(TVirtualListBox& list)
            : QStyledItemDelegate(&list)
            , m_list(list)
        { }

    protected:
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
        {
            QStyledItemDelegate::initStyleOption(option, index);
            // When PaintColor yields a colour, it becomes the highlight of both the active and the
            // inactive group, so a selection looks the same whether or not the list has focus.
            if (const std::optional<QColor> fill = PaintColor(m_list.ColorHighlight, m_list, QPalette::Highlight))
                for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive })
                    option->palette.setColor(group, QPalette::Highlight, *fill);
            if (!index.data(kDisabledRole).toBool())
                return;
            // The gray is the palette's disabled text colour, set as both the normal and the
            // highlighted text colour, so a selected disabled entry stays gray on the highlight.
            const QColor gray = option->palette.color(QPalette::Disabled, QPalette::Text);
            for (const QPalette::ColorGroup group : { QPalette::Active, QPalette::Inactive }) {
                option->palette.setColor(group, QPalette::Text, gray);
                option->palette.setColor(group, QPalette::HighlightedText, gray);
            }
        }

    private:
        TVirtualListBox& m_list;
    };

} // namespace

TVirtualListBox::TVirtualListBox(QWidget* parent)
    : TOwnerDataListView(parent)
{
    // The delegate is created with the list as its Qt parent and goes with it.
    setItemDelegate(new TEntryDelegate(*this));
    // The single column fills the width, so there is no header and no horizontal scrolling.
    horizontalHeader()->setVisible(false);
    horizontalHeader()->setStretchLastSection(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the defaults (MultiSelect off), this sets single selection.
    ApplySelectionMode();
    SetRowDragging(true);
    Model().ColumnsChanged();
}

TVirtualListBox::~TVirtualListBox() { setModel(nullptr); }

QVariant TVirtualListBox::OwnerData(int32_t row, int32_t column, int role)
{
    // Only column 0 exists; a row outside 0 to Count()-1 gets no data.
    if (column != 0 || row < 0 || row >= Count())
        return {};
    const TVirtualListBoxItem& item = Items()[size_t(row)];
    switch (role) {
    case Qt::DisplayRole:
        return QString::fromStdString(item.Text);
    case Qt::ForegroundRole:
        // An enabled entry returns no colour and keeps the palette's text colour.
        return item.Enabled ? QVariant() : QVariant(palette().color(QPalette::Disabled, QPalette::Text));
    case kDisabledRole:
        return !item.Enabled;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    default:
        return {};
    }
}

void TVirtualListBox::SyncItemCount()
{
    // m_shownCount is the count last reported to the model, so the model gets both sizes, for
    // example 3 and 5 when two entries were added.
    const int32_t old = m_shownCount;
    m_shownCount = Count();
    Model().RowCountChanged(old, m_shownCount);
}

void TVirtualListBox::SetAllowItemRearranging(bool value)
{
    m_allowItemRearranging = value;
    SetRowDragging(value);
}

void TVirtualListBox::SetExtendedSelect(bool value)
{
    m_extendedSelect = value;
    ApplySelectionMode();
}

void TVirtualListBox::SetMultiSelect(bool value)
{
    m_multiSelect = value;
    ApplySelectionMode();
}

void TVirtualListBox::ApplySelectionMode()
{
    // MultiSelect off means single selection whatever ExtendedSelect says; with both on, Shift and
    // Ctrl extend a range; with MultiSelect alone, each click toggles a row.
    if (!m_multiSelect)
        setSelectionMode(QAbstractItemView::SingleSelection);
    else
        setSelectionMode(m_extendedSelect ? QAbstractItemView::ExtendedSelection : QAbstractItemView::MultiSelection);
}

void TVirtualListBox::SetItemHeight(int32_t value)
{
    m_itemHeight = value;
    // A value of 0 or below leaves the section size as it is, and RowHeight then falls back to the
    // view's default.
    if (value > 0)
        verticalHeader()->setDefaultSectionSize(value);
    updateGeometry();
}

int TVirtualListBox::RowHeight() const
{
    // Without a height of its own a row is as high as the view makes it for the font.
    return m_itemHeight > 0 ? m_itemHeight : verticalHeader()->defaultSectionSize();
}

int32_t TVirtualListBox::ItemIndex() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

void TVirtualListBox::SetItemIndex(int32_t value)
{
    if (value < 0 || value >= Count())
        setCurrentIndex({});
    else
        setCurrentIndex(Model().index(value, 0));
}

QSize TVirtualListBox::sizeHint() const
{
    const QSize base = TOwnerDataListView::sizeHint();
    // Room for one row more than the entries. For example, a row height of 20, 4 entries and a
    // frame of 1 give 20*5+2 = 102.
    return { base.width(), RowHeight() * (Count() + 1) + 2 * frameWidth() };
}

bool TVirtualListBox::KeyDown(QKeyEvent* event)
{
    // Only these four modifiers count, so a flag such as the keypad modifier does not stop Ctrl+A
    // from matching.
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    if (event->key() == Qt::Key_A && modifiers == Qt::ControlModifier) {
        if (m_multiSelect)
            selectAll();
        // The key is reported as handled even without MultiSelect, so Ctrl+A then does nothing at
        // all.
        return true;
    }
    if (event->key() == Qt::Key_Delete) {
        // Delete is reported as handled whether or not AllowDelKey lets it delete.
        if (AllowDelKey)
            DeleteSelected();
        return true;
    }
    return false;
}

void TVirtualListBox::changeEvent(QEvent* event)
{
    TOwnerDataListView::changeEvent(event);
    // Entries drawn from the other edge: all of them again.
    if (event->type() == QEvent::LayoutDirectionChange)
        viewport()->update();
}

} // namespace rs
