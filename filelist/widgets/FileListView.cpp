// The file list's table view and item model.
#include "filelist/widgets/FileListView.h"

#include "controls/KVLControlHelpers.h"
#include "controls/KVLSysIcons.h"
#include "foundation/KVLBasic.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QResizeEvent>
#include <QScrollBar>

namespace rs {

namespace {

    class TSysIconSource final : public TFileListIconSource
    {
    public:
        explicit TSysIconSource(TSysIconsImageList& icons)
            : m_icons(icons)
        { }
        int32_t GetFileIconIndex(const std::string& path) override { return m_icons.GetFileIconIndex(path); }
        int32_t GetFolderIconIndex(const std::string& path) override { return m_icons.GetFolderIconIndex(path); }

    private:
        TSysIconsImageList& m_icons;
    };

    // Names, paths, sizes and dates read left to right in every language. Framed by left-to-right
    // marks, their leading "/" and trailing units stay in place in a right-to-left list.
    bool IsLeftToRightData(TFileListViewColumnType type)
    {
        switch (type) {
        case flvColName:
        case flvColExt:
        case flvColSize:
        case flvColDate:
        case flvColPath:
        case flvColFolder:
        case flvColNumbering:
        case flvColPathLength:
        case flvColFolderLevel:
        case flvColDateModified:
        case flvColDateAccessed:
        case flvColDateCreated:
        case flvColTextEncoding:
        case flvColTextEncodingWithBOM:
        case flvColTextLineBreakType:
        case flvColAttributeLink:
            return true;
        default:
            return false;
        }
    }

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

} // namespace

// ---- Model ----

TFileListModel::TFileListModel(TFileListView& list)
    : QAbstractTableModel(&list)
    , m_list(list)
    , m_rows(list.GetRowCount())
    , m_columns(static_cast<int>(list.ListColumns().size()))
{ }

int TFileListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_rows; }

int TFileListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : m_columns; }

QVariant TFileListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns)
        return {};
    // Inside an update bracket the core may already hold fewer items than the model still reports.
    const int32_t item = m_list.ItemIndexOfRow(index.row());
    if (item < 0 || size_t(index.column()) >= m_list.ListColumns().size())
        return {};
    const TFileListViewItem& record = m_list.FileItems[size_t(item)];
    TFileListViewColumnType type = flvColNone;
    int32_t customIndex = 0;
    switch (role) {
    case Qt::DisplayRole:
        if (!m_list.GetColumnTypeOfListColumn(index.column(), type, customIndex))
            return {};
        {
            // Computed for each request, nothing cached: a paint costs the visible cells only.
            const QString text = QString::fromStdString(
                m_list.GetDisplayCellText(item, m_list.VisibleColumns[size_t(index.column())]));
            if (text.trimmed().isEmpty() || !IsLeftToRightData(type))
                return text;
            return QChar(0x200E) + text + QChar(0x200E);
        }
    case Qt::DecorationRole:
        if (index.column() != 0 || !m_list.ShowFileIcons())
            return {};
        return m_list.SysIcons().Icon(record.IconIndex);
    case Qt::CheckStateRole:
        if (index.column() != 0 || !m_list.Checkboxes())
            return {};
        return record.Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(QtAlignment(m_list.ListColumns()[size_t(index.column())].Alignment));
    default:
        return {};
    }
}

QVariant TFileListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_columns
        || size_t(section) >= m_list.ListColumns().size())
        return QAbstractTableModel::headerData(section, orientation, role);
    const TFileListViewListColumn& column = m_list.ListColumns()[size_t(section)];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(column.Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(QtAlignment(column.Alignment));
    return {};
}

Qt::ItemFlags TFileListModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags result = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    if (m_list.AllowItemRearranging())
        result |= Qt::ItemIsDragEnabled;
    return result;
}

void TFileListModel::BeginReorder()
{
    // Inside an update bracket the rows are refreshed by its closing reset anyway.
    m_reordering = m_updateCount == 0 && m_rows == m_list.GetRowCount();
    // A vertical sort: the selection keeps whole rows, not every selected cell.
    if (m_reordering)
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    else
        m_resetPending = m_updateCount > 0;
}

void TFileListModel::EndReorder(const TIntArray& newIndexOfOld)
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

void TFileListModel::Reset()
{
    beginResetModel();
    m_rows = m_list.GetRowCount();
    m_columns = static_cast<int>(m_list.ListColumns().size());
    endResetModel();
}

void TFileListModel::EndUpdate()
{
    if (m_updateCount == 0)
        return;
    if (--m_updateCount == 0 && m_resetPending) {
        m_resetPending = false;
        Reset();
    }
}

void TFileListModel::RowCountChanged(int32_t oldCount, int32_t newCount)
{
    if (m_updateCount > 0 || m_columns != static_cast<int>(m_list.ListColumns().size())) {
        m_resetPending = m_updateCount > 0;
        if (!m_resetPending)
            Reset();
        return;
    }
    if (newCount > oldCount && oldCount == m_rows) {
        // Items were appended: new rows at the end, and the old ones repaint.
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

void TFileListModel::ColumnsChanged()
{
    if (m_updateCount > 0)
        m_resetPending = true;
    else
        Reset();
}

void TFileListModel::Repaint()
{
    if (m_updateCount > 0) {
        m_resetPending = true;
        return;
    }
    if (m_rows > 0 && m_columns > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, m_columns - 1));
}

// ---- View ----

TFileListView::TFileListView(QWidget* parent)
    : QTableView(parent)
    , m_sysIcons(std::make_unique<TSysIconsImageList>())
    , m_iconSource(std::make_unique<TSysIconSource>(*m_sysIcons))
{
    SysIconList = m_iconSource.get();
    m_model = new TFileListModel(*this);
    setModel(m_model);
    // Report style: whole rows, several at once, read-only, selection shown without focus.
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(false);
    setWordWrap(false);
    setSortingEnabled(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The cell under a point adds column widths to the scroll position: both in pixels.
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setIconSize(QSize(16, 16));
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
            // The list's selection event, once per row whose state changed.
            for (const QItemSelectionRange& range : deselected)
                for (int row = range.top(); row <= range.bottom(); ++row)
                    SelectItemHandler(row, false);
            for (const QItemSelectionRange& range : selected)
                for (int row = range.top(); row <= range.bottom(); ++row)
                    SelectItemHandler(row, true);
        });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        m_selectionValid = false;
        ApplyListColumns();
    });
    connect(horizontalHeader(), &QHeaderView::sectionResized, this, [this](int section, int, int newSize) {
        if (!m_applyingColumns)
            SetListColumnWidth(section, newSize);
    });
    ApplyListColumns();
    DragModeChanged();
}

TFileListView::~TFileListView()
{
    // The readers end first: none of their hand-overs may reach a view that is half gone.
    StopReaders();
    // The model reads the core's items, which go before the view's own destruction ends: detach it.
    setModel(nullptr);
    SysIconList = nullptr;
}

const std::vector<char>& TFileListView::SelectionFlags() const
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

bool TFileListView::IsRowSelected(int32_t row) const
{
    const std::vector<char>& flags = SelectionFlags();
    return row >= 0 && size_t(row) < flags.size() && flags[size_t(row)] != 0;
}

int32_t TFileListView::SelectedRowCount() const
{
    SelectionFlags();
    return m_selectedCount;
}

int32_t TFileListView::FirstSelectedRow() const
{
    const std::vector<char>& flags = SelectionFlags();
    const auto it = std::find(flags.begin(), flags.end(), char(1));
    return it == flags.end() ? -1 : static_cast<int32_t>(it - flags.begin());
}

void TFileListView::ClearRowSelection()
{
    selectionModel()->clearSelection();
    m_selectionValid = false;
}

void TFileListView::SelectRow(int32_t row, bool selected)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    selectionModel()->select(m_model->index(row, 0),
        (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
    m_selectionValid = false;
}

void TFileListView::RowCountChanged(int32_t oldCount, int32_t newCount)
{
    m_selectionValid = false;
    m_model->RowCountChanged(oldCount, newCount);
}

void TFileListView::ListColumnsChanged()
{
    if (static_cast<int>(ListColumns().size()) != m_model->columnCount())
        m_model->ColumnsChanged();
    else if (m_model->columnCount() > 0)
        emit m_model->headerDataChanged(Qt::Horizontal, 0, m_model->columnCount() - 1);
    ApplyListColumns();
}

void TFileListView::ApplyListColumns()
{
    m_applyingColumns = true;
    const int count = std::min(static_cast<int>(ListColumns().size()), m_model->columnCount());
    for (int k = 0; k < count; ++k)
        setColumnWidth(k, ListColumns()[size_t(k)].Width);
    m_applyingColumns = false;
}

void TFileListView::CheckboxesChanged()
{
    m_checkBoxImages.clear();
    if (Checkboxes())
        FillCheckBoxImageList(m_checkBoxImages, this);
    m_model->Repaint();
}

void TFileListView::ShowFileIconsChanged() { m_model->Repaint(); }

void TFileListView::DragModeChanged()
{
    setDragEnabled(AllowItemRearranging());
    setAcceptDrops(AllowItemRearranging());
    setDragDropMode(AllowItemRearranging() ? QAbstractItemView::DragDrop : QAbstractItemView::NoDragDrop);
    setDropIndicatorShown(AllowItemRearranging());
}

int32_t TFileListView::RowAt(int32_t, int32_t y) const { return rowAt(y); }

int32_t TFileListView::HorizontalScrollPosition() const { return horizontalScrollBar()->value(); }

void TFileListView::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->source() == this && DragOverHandler(static_cast<const TFileListViewCore*>(this)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileListView::dragMoveEvent(QDragMoveEvent* event)
{
    if (event->source() == this && DragOverHandler(static_cast<const TFileListViewCore*>(this)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFileListView::dropEvent(QDropEvent* event)
{
    if (event->source() != this || !DragOverHandler(static_cast<const TFileListViewCore*>(this))) {
        event->ignore();
        return;
    }
    // Qt's own move would remove the dragged rows afterwards: the list moves its items itself.
    event->setDropAction(Qt::CopyAction);
    event->accept();
    DragDropHandler(static_cast<const TFileListViewCore*>(this), rowAt(event->position().toPoint().y()));
}

void TFileListView::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    Resize();
}

} // namespace rs
