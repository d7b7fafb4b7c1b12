// The file list component: the list core (filelist/FileListViewCore.h) shown in a table view over an
// item model. The model reads rows and columns straight from the core; its row count is the core's
// stored one, which only RefreshItemCount changes, and a bracket of BeginUpdate / EndUpdate (nestable)
// ends in one model reset instead of a signal per change. Rows have one fixed height; Qt's own
// sorting and movable sections are off, because sorting and rearranging are the list's own.
#pragma once

#include "filelist/FileListViewCore.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPixmap>
#include <QTableView>

#include <memory>
#include <vector>

namespace rs {

class TFileListView;
class TSysIconsImageList;

class TFileListModel final : public QAbstractTableModel
{
public:
    explicit TFileListModel(TFileListView& list);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    // The core set its row count (oldCount to newCount).
    void RowCountChanged(int32_t oldCount, int32_t newCount);
    // The list view's columns changed.
    void ColumnsChanged();
    // Every shown cell may show something else now.
    void Repaint();
    // The items move in the store; rows (and the selection) follow their items where the mapping of
    // old to new item indexes is given, else the model starts over.
    void BeginReorder();
    void EndReorder(const TIntArray& newIndexOfOld);

private:
    void Reset();

    TFileListView& m_list;
    int m_updateCount = 0;
    bool m_resetPending = false;
    bool m_reordering = false;
    // What the model reports; changed only inside the model's begin/end signals.
    int m_rows = 0;
    int m_columns = 0;
};

class TFileListView : public QTableView, public TFileListViewCore
{
public:
    explicit TFileListView(QWidget* parent = nullptr);
    ~TFileListView() override;

    [[nodiscard]] TFileListModel& Model() { return *m_model; }
    [[nodiscard]] TSysIconsImageList& SysIcons() { return *m_sysIcons; }
    // The two check-box pictures, unchecked then checked, while Checkboxes is on.
    [[nodiscard]] const QList<QPixmap>& CheckBoxImages() const { return m_checkBoxImages; }

    // Items.BeginUpdate / EndUpdate: nestable, ending in one refresh of the rows.
    void BeginUpdate() { m_model->BeginUpdate(); }
    void EndUpdate() { m_model->EndUpdate(); }

    [[nodiscard]] bool IsRowSelected(int32_t row) const override;
    [[nodiscard]] int32_t SelectedRowCount() const override;
    [[nodiscard]] int32_t FirstSelectedRow() const override;
    void ClearRowSelection() override;
    void SelectRow(int32_t row, bool selected) override;
    [[nodiscard]] int32_t ControlWidth() const override { return width(); }
    [[nodiscard]] int32_t RowAt(int32_t x, int32_t y) const override;
    [[nodiscard]] int32_t HorizontalScrollPosition() const override;

protected:
    void BeginItemsUpdate() override { BeginUpdate(); }
    void EndItemsUpdate() override { EndUpdate(); }
    void RowCountChanged(int32_t oldCount, int32_t newCount) override;
    void ListColumnsChanged() override;
    void CheckboxesChanged() override;
    void ShowFileIconsChanged() override;
    void DragModeChanged() override;
    void BeginReorderItems() override { m_model->BeginReorder(); }
    void EndReorderItems(const TIntArray& newIndexOfOld) override { m_model->EndReorder(newIndexOfOld); }
    void ReaderValuesChanged() override { m_model->Repaint(); }
    void resizeEvent(QResizeEvent* event) override;
    // Rows are dragged only inside the list: drops from anywhere else are refused.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    // The selected rows as flags, built from the selection's ranges on first use after a change, so
    // that asking row by row stays linear for any selection.
    const std::vector<char>& SelectionFlags() const;
    void ApplyListColumns();

    std::unique_ptr<TSysIconsImageList> m_sysIcons;
    std::unique_ptr<TFileListIconSource> m_iconSource;
    QList<QPixmap> m_checkBoxImages;
    TFileListModel* m_model = nullptr; // owned by the view as its Qt child
    mutable std::vector<char> m_selectionFlags;
    mutable int32_t m_selectedCount = 0;
    mutable bool m_selectionValid = false;
    bool m_applyingColumns = false;
};

} // namespace rs
