// The file list component: the list core (filelist/FileListViewCore.h) shown on the owner-data list
// view (controls/OwnerDataListView.h). The view's model reads rows and columns straight from the
// core; its row count is the core's stored one, which only RefreshItemCount changes, and a bracket of
// BeginUpdate / EndUpdate (nestable) ends in one model reset instead of a signal per change. Sorting
// and rearranging are the list's own.
#pragma once

#include "controls/OwnerDataListView.h"
#include "filelist/FileListViewCore.h"

#include <QList>
#include <QPixmap>

#include <memory>
#include <vector>

namespace rs {

class TSysIconsImageList;

class TFileListView : public TOwnerDataListView, public TFileListViewCore
{
public:
    explicit TFileListView(QWidget* parent = nullptr);
    ~TFileListView() override;

    [[nodiscard]] TSysIconsImageList& SysIcons() { return *m_sysIcons; }
    // The two check-box pictures, unchecked then checked, while Checkboxes is on.
    [[nodiscard]] const QList<QPixmap>& CheckBoxImages() const { return m_checkBoxImages; }

    // Items.BeginUpdate / EndUpdate: nestable, ending in one refresh of the rows.
    void BeginUpdate() { Model().BeginUpdate(); }
    void EndUpdate() { Model().EndUpdate(); }

    [[nodiscard]] bool IsRowSelected(int32_t row) const override { return TOwnerDataListView::IsRowSelected(row); }
    [[nodiscard]] int32_t SelectedRowCount() const override { return TOwnerDataListView::SelectedRowCount(); }
    [[nodiscard]] int32_t FirstSelectedRow() const override { return TOwnerDataListView::FirstSelectedRow(); }
    void ClearRowSelection() override { TOwnerDataListView::ClearRowSelection(); }
    void SelectRow(int32_t row, bool selected) override { TOwnerDataListView::SelectRow(row, selected); }
    [[nodiscard]] int32_t ControlWidth() const override { return width(); }
    [[nodiscard]] int32_t RowAt(int32_t x, int32_t y) const override;
    [[nodiscard]] int32_t HorizontalScrollPosition() const override
    {
        return TOwnerDataListView::HorizontalScrollPosition();
    }

    // The rows and columns of the core, as the view asks for them.
    [[nodiscard]] int32_t OwnerRowCount() const override { return GetRowCount(); }
    [[nodiscard]] int32_t OwnerColumnCount() const override { return static_cast<int32_t>(ListColumns().size()); }
    [[nodiscard]] QVariant OwnerData(int32_t row, int32_t column, int role) override;
    [[nodiscard]] QVariant OwnerHeaderData(int32_t section, int role) const override;
    [[nodiscard]] bool OwnerRowsDraggable() const override { return AllowItemRearranging(); }

protected:
    void BeginItemsUpdate() override { BeginUpdate(); }
    void EndItemsUpdate() override { EndUpdate(); }
    void RowCountChanged(int32_t oldCount, int32_t newCount) override;
    void ListColumnsChanged() override;
    void CheckboxesChanged() override;
    void ShowFileIconsChanged() override;
    void DragModeChanged() override;
    void BeginReorderItems() override { Model().BeginReorder(); }
    void EndReorderItems(const TIntArray& newIndexOfOld) override { Model().EndReorder(newIndexOfOld); }
    void ReaderValuesChanged() override { Model().Repaint(); }
    void resizeEvent(QResizeEvent* event) override;
    void SelectionNotice(int32_t row, bool selected) override { SelectItemHandler(row, selected); }
    void HeaderSectionResized(int32_t section, int32_t newSize) override { SetListColumnWidth(section, newSize); }
    [[nodiscard]] bool CanDropRows() const override;
    void DropRows(int32_t targetRow) override;

private:
    void ApplyListColumns();

    std::unique_ptr<TSysIconsImageList> m_sysIcons;
    std::unique_ptr<TFileListIconSource> m_iconSource;
    QList<QPixmap> m_checkBoxImages;
};

} // namespace rs
