// The file list on the owner-data list view: its cells, header, columns and drops.
#include "filelist/widgets/FileListView.h"

#include "controls/KVLControlHelpers.h"
#include "controls/KVLSysIcons.h"
#include "filelist/FileListViewColumnKinds.h"
#include "foundation/KVLBasic.h"
#include "platform/ShellInfo.h"
#include "platform/Utf8.h"

#include <QHeaderView>
#include <QResizeEvent>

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

    // Names, paths, sizes, dates and measures with units read left to right in every language; the
    // list view shows them so (as left-to-right isolates) also in a right-to-left list, where they
    // then read as they are written.
    bool IsLeftToRightData(TFileListViewColumnType type)
    {
        const TFileListViewColumnKind* kind = FileListViewColumnKindOf(type);
        return kind != nullptr && kind->LeftToRight;
    }

} // namespace

// ---- View ----

QVariant TFileListView::OwnerData(int32_t row, int32_t column, int role)
{
    // Inside an update bracket the core may already hold fewer items than the model still reports.
    const int32_t item = ItemIndexOfRow(row);
    if (item < 0 || size_t(column) >= ListColumns().size())
        return {};
    const TFileListViewItem& record = FileItems[size_t(item)];
    TFileListViewColumnType type = flvColNone;
    int32_t customIndex = 0;
    switch (role) {
    case Qt::DisplayRole:
        if (!GetColumnTypeOfListColumn(column, type, customIndex))
            return {};
        // Computed for each request, nothing cached: a paint costs the visible cells only. The text
        // as it is: what the copy key puts on the clipboard is the name itself, without marks.
        return QString::fromStdString(GetDisplayCellText(item, VisibleColumns[size_t(column)]));
    case kShownTextRole: {
        // What a cell shows differs from its text only where control characters are written out:
        // no value for every other cell, which then shows its display text.
        if (!GetColumnTypeOfListColumn(column, type, customIndex))
            return {};
        const std::string text = GetDisplayCellText(item, VisibleColumns[size_t(column)]);
        std::string shown = EscapeControlCharacters(text);
        if (shown.size() == text.size())
            return {};
        return QString::fromStdString(shown);
    }
    case kLeftToRightTextRole:
        return GetColumnTypeOfListColumn(column, type, customIndex) && IsLeftToRightData(type);
    case Qt::DecorationRole:
        if (column != 0 || !ShowFileIcons())
            return {};
        return m_sysIcons->Icon(record.IconIndex);
    case Qt::CheckStateRole:
        if (column != 0 || !Checkboxes())
            return {};
        return record.Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(QtAlignment(ListColumns()[size_t(column)].Alignment));
    default:
        return {};
    }
}

QVariant TFileListView::OwnerHeaderData(int32_t section, int role) const
{
    if (size_t(section) >= ListColumns().size())
        return {};
    const TFileListViewListColumn& column = ListColumns()[size_t(section)];
    if (role == Qt::DisplayRole)
        return QString::fromStdString(column.Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(QtAlignment(column.Alignment));
    return {};
}

TFileListView::TFileListView(QWidget* parent)
    : TOwnerDataListView(parent)
    , m_sysIcons(std::make_unique<TSysIconsImageList>())
    , m_iconSource(std::make_unique<TSysIconSource>(*m_sysIcons))
{
    SysIconList = m_iconSource.get();
    // The window keeps repainting while a folder search walks.
    SearchInBackground = true;
    // A file URL made from the path's own bytes: nothing passes through a shell.
    OpenDocument = [](const std::string& path) { return OpenWithDefaultApplication(path); };
    // Lines of an imported list file that were not added are named to the user, as batch mode names
    // them on its error output.
    OnListLineSkip = [this](const std::string& listFile, int64_t lineNumber, const std::string& line, TListLineSkip why,
                         int error) { ListLineSkipped(listFile, lineNumber, line, why, error); };
    // A name the user gave that names nothing the list can take is named, never dropped.
    OnPathNotTaken = [this](const std::string& path, TPathNotTaken why, int error) { PathNotTaken(path, why, error); };
    // What a folder search could not look at or read is named as well, and so is a link it passed
    // over since it leads out of the searched folder (as batch mode names it on its error output); a
    // name the filter gave up on is the search's own rule, which it keeps quietly.
    OnSearchSkip = [this](const std::string& path, TFinderSkip why, const std::string& detail) {
        if (why == fsFolderNotListed || why == fsFileNotReadable || why == fsNotLookedAt)
            PathNotTaken(path, detail);
        else if (why == fsOutsideTree)
            PathNotTaken(path, pntOutsideSearchedFolder, 0);
    };
    // A folder search that found nothing says so, however its folder came in, in the same note's
    // time: once the command has ended.
    OnSearchFoundNothing = [this](const std::string& folder) { SearchFoundNothing(folder); };
    // A name filter of the settings that does not compile refuses the folders and files it would
    // have filtered; the command says so once, in the same note's time.
    OnNameFilterRefused
        = [this](const std::string& expression, const std::string& reason) { NameFilterRefused(expression, reason); };
    // Several rows at once.
    SetMultiSelect(true);
    connect(&Model(), &QAbstractItemModel::modelReset, this, [this] { ApplyListColumns(); });
    Model().ColumnsChanged();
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

void TFileListView::RowCountChanged(int32_t oldCount, int32_t newCount) { Model().RowCountChanged(oldCount, newCount); }

void TFileListView::RowsAppended(int32_t oldCount, int32_t newCount) { Model().RowsAppended(oldCount, newCount); }

void TFileListView::ListColumnsChanged()
{
    if (static_cast<int>(ListColumns().size()) != Model().columnCount())
        Model().ColumnsChanged();
    else if (Model().columnCount() > 0)
        emit Model().headerDataChanged(Qt::Horizontal, 0, Model().columnCount() - 1);
    ApplyListColumns();
}

void TFileListView::ApplyListColumns()
{
    m_applyingColumns = true;
    const int count = std::min(static_cast<int>(ListColumns().size()), Model().columnCount());
    for (int k = 0; k < count; ++k) {
        // A column at its default width (or widened before for an earlier caption) is made wide
        // enough for its caption in the current language: captions are not cut unless the user
        // narrows their column. Proportional widths share out the control's width as they are.
        const TFileListViewListColumn& column = ListColumns()[size_t(k)];
        if (!ColumnAutoSize() && size_t(k) < VisibleColumns.size()) {
            const int32_t defaultWidth = ColumnInfos()[size_t(VisibleColumns[size_t(k)])].DefaultWidth;
            if (column.FittedToCaption || column.Width == defaultWidth)
                FitListColumnWidth(k, std::max(defaultWidth, int32_t(horizontalHeader()->sectionSizeHint(k))));
        }
        setColumnWidth(k, ListColumns()[size_t(k)].Width);
    }
    m_applyingColumns = false;
}

void TFileListView::CheckboxesChanged()
{
    m_checkBoxImages.clear();
    if (Checkboxes())
        FillCheckBoxImageList(m_checkBoxImages, this);
    Model().Repaint();
}

void TFileListView::ShowFileIconsChanged() { Model().Repaint(); }

void TFileListView::DragModeChanged() { SetRowDragging(AllowItemRearranging()); }

int32_t TFileListView::RowAt(int32_t, int32_t y) const { return rowAt(y); }

bool TFileListView::CanDropRows() const { return DragOverHandler(static_cast<const TFileListViewCore*>(this)); }

void TFileListView::DropRows(int32_t targetRow)
{
    DragDropHandler(static_cast<const TFileListViewCore*>(this), targetRow);
}

void TFileListView::resizeEvent(QResizeEvent* event)
{
    TOwnerDataListView::resizeEvent(event);
    Resize();
}

} // namespace rs
