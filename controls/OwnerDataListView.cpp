// The owner-data list view and its model.
#include "controls/OwnerDataListView.h"

#include "controls/KVLControlHelpers.h"
#include "foundation/KVLFileChooser.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyleOptionHeader>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace rs {

namespace {

    // The cells as Qt draws them, but a check box on dark rows keeps a frame that can be seen.
    class TCellDelegate final : public QStyledItemDelegate
    {
    public:
        using QStyledItemDelegate::QStyledItemDelegate;

    protected:
        void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
        {
            QStyledItemDelegate::initStyleOption(option, index);
            if (option->features & QStyleOptionViewItem::HasDisplay) {
                const QVariant shown = index.data(kShownTextRole);
                if (shown.isValid())
                    option->text = shown.toString();
                if (index.data(kLeftToRightTextRole).toBool())
                    option->text = IsolatedLeftToRight(option->text);
            }
            if (option->features & QStyleOptionViewItem::HasCheckIndicator)
                LightenCheckFrameOnDarkRows(option->palette);
        }
    };

    // The column header: a caption wider than its section is cut with an ellipsis at its end, inside
    // the section, where Qt's own header would draw it whole and leave the section's edge to clip it.
    class TListHeader final : public QHeaderView
    {
    public:
        using QHeaderView::QHeaderView;

    protected:
        void initStyleOptionForIndex(QStyleOptionHeader* option, int logicalIndex) const override
        {
            QHeaderView::initStyleOptionForIndex(option, logicalIndex);
            if (option->text.isEmpty() || m_measuring)
                return;
            QStyleOptionHeader placed = *option;
            placed.rect = QRect(0, 0, sectionSize(logicalIndex), height());
            const int room = style()->subElementRect(QStyle::SE_HeaderLabel, &placed, this).width();
            if (option->fontMetrics.horizontalAdvance(option->text) > room)
                option->text = option->fontMetrics.elidedText(option->text, Qt::ElideRight, room);
        }
        QSize sectionSizeFromContents(int logicalIndex) const override
        {
            // The room the whole caption needs, not its cut form.
            m_measuring = true;
            const QSize size = QHeaderView::sectionSizeFromContents(logicalIndex);
            m_measuring = false;
            return size;
        }

    private:
        mutable bool m_measuring = false;
    };

    // A cell is cut when the delegate would need more room than the cell has.
    bool CellTextIsElided(const QTableView& view, const QModelIndex& index)
    {
        const QRect cell = view.visualRect(index);
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = cell;
        option.features |= QStyleOptionViewItem::HasDisplay;
        const QSize needed = view.itemDelegateForIndex(index)->sizeHint(option, index);
        return needed.width() > cell.width();
    }

} // namespace

Qt::Alignment QtAlignment(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify:
        return Qt::AlignRight | Qt::AlignVCenter;
    case taCenter:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

QString ShownCellText(const QModelIndex& index)
{
    const QVariant shown = index.data(kShownTextRole);
    const QString text = shown.isValid() ? shown.toString() : index.data(Qt::DisplayRole).toString();
    return index.data(kLeftToRightTextRole).toBool() ? IsolatedLeftToRight(text) : text;
}

// ---- Model ----

TOwnerDataModel::TOwnerDataModel(TOwnerDataListView& owner)
    : QAbstractTableModel(&owner)
    , m_owner(owner)
{ }

int TOwnerDataModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TOwnerDataModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant TOwnerDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    // Inside an update bracket the owner may already hold fewer rows or columns than the model
    // still reports: those cells show nothing.
    if (index.row() >= m_owner.OwnerRowCount() || index.column() >= m_owner.OwnerColumnCount())
        return {};
    return m_owner.OwnerData(index.row(), index.column(), role);
}

QVariant TOwnerDataModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns || section >= m_owner.OwnerColumnCount())
        return QAbstractTableModel::headerData(section, orientation, role);
    QVariant value = m_owner.OwnerHeaderData(section, role);
    if (role != Qt::TextAlignmentRole || !m_owner.isRightToLeft() || !value.isValid())
        return value;
    // The header draws its alignment as given, not mirrored: in a right-to-left list the leading
    // edge of a caption is the right one.
    Qt::Alignment alignment = value.value<Qt::Alignment>();
    const Qt::Alignment horizontal = alignment & (Qt::AlignLeft | Qt::AlignRight);
    if (horizontal == Qt::AlignLeft || horizontal == Qt::AlignRight)
        alignment ^= Qt::AlignLeft | Qt::AlignRight;
    return QVariant::fromValue(alignment);
}

Qt::ItemFlags TOwnerDataModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_owner.OwnerRowsDraggable())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

void TOwnerDataModel::BeginReorder()
{
    // Inside an update bracket the rows are refreshed by its closing reset anyway.
    m_reordering = m_updateCount == 0 && m_rows == m_owner.OwnerRowCount();
    // A vertical sort: the selection keeps whole rows, not every selected cell.
    if (m_reordering)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    else
        m_resetPending = m_updateCount > 0;
}

void TOwnerDataModel::EndReorder(const TIntArray& newIndexOfOld)
{
    if (!m_reordering) {
        if (m_updateCount == 0)
            Reset();
        return;
    }
    m_reordering = false;
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from) {
        const int row = old.row();
        const bool mapped = row >= 0 && size_t(row) < newIndexOfOld.size() && newIndexOfOld[size_t(row)] < m_rows;
        to.append(mapped ? index(newIndexOfOld[size_t(row)], old.column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void TOwnerDataModel::Reset()
{
    beginResetModel();
    m_rows = std::max(0, m_owner.OwnerRowCount());
    m_columns = std::max(0, m_owner.OwnerColumnCount());
    endResetModel();
}

void TOwnerDataModel::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0 && m_resetPending) {
        m_resetPending = false;
        Reset();
    }
}

void TOwnerDataModel::RowCountChanged(int32_t oldCount, int32_t newCount)
{
    if (m_updateCount > 0 || m_columns != m_owner.OwnerColumnCount()) {
        m_resetPending = m_updateCount > 0;
        if (!m_resetPending)
            Reset();
        return;
    }
    if (newCount > oldCount && oldCount == m_rows) {
        // Rows were appended: new rows at the end, and the old ones repaint.
        beginInsertRows({}, oldCount, newCount - 1);
        m_rows = newCount;
        endInsertRows();
        if (oldCount > 0 && m_columns > 0)
            emit dataChanged(index(0, 0), index(oldCount - 1, m_columns - 1));
    } else if (newCount == m_rows) {
        Repaint();
    } else {
        Reset();
    }
}

void TOwnerDataModel::RowsAppended(int32_t oldCount, int32_t newCount)
{
    if (newCount > oldCount && oldCount == m_rows && m_columns == m_owner.OwnerColumnCount()) {
        beginInsertRows({}, oldCount, newCount - 1);
        m_rows = newCount;
        endInsertRows();
        return;
    }
    RowCountChanged(oldCount, newCount);
}

void TOwnerDataModel::ColumnsChanged()
{
    if (m_updateCount > 0)
        m_resetPending = true;
    else
        Reset();
}

void TOwnerDataModel::Repaint()
{
    if (m_updateCount > 0) {
        m_resetPending = true;
        return;
    }
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

// ---- View ----

TOwnerDataListView::TOwnerDataListView(QWidget* parent)
    : QTableView(parent)
{
    auto* header = new TListHeader(Qt::Horizontal, this);
    // As the table view's own header: a click on a caption is the owner's column click.
    header->setSectionsClickable(true);
    setHorizontalHeader(header);
    m_model = new TOwnerDataModel(*this);
    setModel(m_model);
    setItemDelegate(new TCellDelegate(this));
    // Report style: whole rows, read-only, selection shown without focus.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Cells under a point add column widths to the scroll position: both in pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIconSize(QSize(16, 16));
    // Tab leaves the list; the arrow keys move inside it.
    setTabKeyNavigation(false);
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    verticalHeader()->setVisible(false);
    // One fixed row height: the view then never measures rows, which keeps 100k rows instant.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(std::max(fontMetrics().height() + 4, 18));
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
        [this](const QItemSelection& selected, const QItemSelection& deselected) {
            m_selectionValid = false;
            const auto notify = [this](const QItemSelection& ranges, bool state) {
                // Whole rows are selected: each range is a block of rows over every column.
                int first = -1;
                int rows = 0;
                for (const QItemSelectionRange& range : ranges) {
                    rows += range.height();
                    if (first < 0)
                        first = range.top();
                }
                if (rows == 1)
                    SelectionNotice(first, state);
                else if (rows > 1)
                    SelectionNotice(-1, state);
            };
            notify(deselected, false);
            notify(selected, true);
        });
    // Any change of the rows may leave the flags of another row count behind.
    const auto invalidate = [this] { m_selectionValid = false; };
    connect(m_model, &QAbstractItemModel::modelReset, this, invalidate);
    connect(m_model, &QAbstractItemModel::rowsInserted, this, invalidate);
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, invalidate);
    connect(m_model, &QAbstractItemModel::layoutChanged, this, invalidate);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) { ColClick(section); });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        if (!m_applyingColumns)
            HeaderSectionResized(section, newSize);
    });
    connect(horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { Scrolled(); });
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { Scrolled(); });
}

TOwnerDataListView::~TOwnerDataListView()
{
    // The model asks the owner, whose parts go before this destructor ends: detach it.
    setModel(nullptr);
}

const std::vector<char>& TOwnerDataListView::SelectionFlags() const
{
    if (m_selectionValid)
        return m_selectionFlags;
    m_selectionFlags.assign(size_t(std::max(0, m_model->rowCount())), 0);
    m_selectedCount = 0;
    for (const QItemSelectionRange& range : selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row) {
            if (row < 0 || size_t(row) >= m_selectionFlags.size() || m_selectionFlags[size_t(row)] != 0)
                continue;
            m_selectionFlags[size_t(row)] = 1;
            ++m_selectedCount;
        }
    }
    m_selectionValid = true;
    return m_selectionFlags;
}

bool TOwnerDataListView::IsRowSelected(int32_t row) const
{
    const std::vector<char>& flags = SelectionFlags();
    return row >= 0 && size_t(row) < flags.size() && flags[size_t(row)] != 0;
}

int32_t TOwnerDataListView::SelectedRowCount() const
{
    SelectionFlags();
    return m_selectedCount;
}

int32_t TOwnerDataListView::FirstSelectedRow() const
{
    const std::vector<char>& flags = SelectionFlags();
    const auto it = std::find(flags.begin(), flags.end(), char(1));
    return it == flags.end() ? -1 : static_cast<int32_t>(it - flags.begin());
}

void TOwnerDataListView::ClearRowSelection()
{
    selectionModel()->clearSelection();
    m_selectionValid = false;
}

void TOwnerDataListView::SelectRow(int32_t row, bool selected)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    selectionModel()->select(m_model->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    m_selectionValid = false;
}

void TOwnerDataListView::SetMultiSelect(bool value)
{
    setSelectionMode(value ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

void TOwnerDataListView::SetRowDragging(bool value)
{
    setDragEnabled(value);
    setAcceptDrops(value);
    setDragDropMode(value ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(value);
}

bool TOwnerDataListView::InCheckBoxZone(const QPoint& point) const
{
    const int row = rowAt(point.y());
    if (row < 0 || m_model->columnCount() == 0)
        return false;
    const QRect cell = visualRect(m_model->index(row, 0));
    const int fromLeadingEdge = isRightToLeft() ? cell.right() - point.x() : point.x() - cell.left();
    return fromLeadingEdge >= 0 && fromLeadingEdge < 18;
}

int32_t TOwnerDataListView::HorizontalScrollPosition() const { return horizontalScrollBar()->value(); }

void TOwnerDataListView::keyPressEvent(QKeyEvent* event)
{
    // Ctrl+Tab reaches the view itself (plain Tab is taken before it, as focus movement): it leaves
    // the list too, as it leaves the controls that keep plain Tab for themselves.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if ((event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab)
        && (modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier))) {
        const bool forward = event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier);
        QWidget::focusNextPrevChild(forward);
        event->accept();
        return;
    }
    if (KeyDown(event))
        return;
    QTableView::keyPressEvent(event);
}

void TOwnerDataListView::mousePressEvent(QMouseEvent* event)
{
    m_leftPressed = event->button() == Qt::LeftButton;
    m_lastMousePoint = event->position().toPoint();
    QTableView::mousePressEvent(event);
    MouseDown(event);
}

void TOwnerDataListView::mouseReleaseEvent(QMouseEvent* event)
{
    QTableView::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && m_leftPressed
        && viewport()->rect().contains(event->position().toPoint())) {
        m_leftPressed = false;
        Click();
    }
}

void TOwnerDataListView::mouseDoubleClickEvent(QMouseEvent* event)
{
    m_lastMousePoint = event->position().toPoint();
    // The release that ends a double click is no click of its own: it would close what the double
    // click opened.
    m_leftPressed = false;
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton)
        DblClick();
}

bool TOwnerDataListView::viewportEvent(QEvent* event)
{
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QModelIndex index = indexAt(help->pos());
        const QString own = index.isValid() ? index.data(Qt::ToolTipRole).toString() : QString();
        if (!own.isEmpty() || !index.isValid() || !CellTextIsElided(*this, index))
            return QTableView::viewportEvent(event);
        // The text is cut at the column's width: the tooltip shows all of it, in lines that keep it
        // within the screen.
        QToolTip::showText(help->globalPos(), TipText(ShownCellText(index), viewport()), viewport(), visualRect(index));
        return true;
    }
    return QTableView::viewportEvent(event);
}

void TOwnerDataListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this && CanDropRows())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOwnerDataListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && CanDropRows())
        event->acceptProposedAction();
    else
        event->ignore();
}

void TOwnerDataListView::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !CanDropRows()) {
        event->ignore();
        return;
    }
    // Qt's own move would remove the dragged rows afterwards: the owner moves its rows itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DropRows(rowAt(event->position().toPoint().y()));
}

} // namespace rs
