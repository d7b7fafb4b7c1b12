// The table control: the rows of controls/core/VirtualListViewCore.h shown on the owner-data list
// view. Cells are formatted only when the view asks for them. Check boxes sit in column 0 and
// toggle with a left click on their box (or anywhere on the row with CheckboxViaRow) and with Space;
// rows show their font style and colour unless DefaultDraw is set; a header click sorts; Delete
// deletes the selected rows; rows are dragged to a new place inside the list.
//
// In-place editing: a double click on an editable cell opens an edit box or a combo box over the
// cell. Only the editor losing the focus stores what was typed (Enter and Tab store it first and
// move on); Esc, a click on the list, scrolling and resizing a column close the editor without
// storing.
#pragma once

#include "controls/OwnerDataListView.h"
#include "controls/core/VirtualListViewCore.h"

#include <QList>
#include <QPixmap>
#include <QPointer>

#include <functional>

class QComboBox;
class QLineEdit;

namespace rs {

class TVirtualListView : public TOwnerDataListView, public TVirtualListViewCore
{
public:
    explicit TVirtualListView(QWidget* parent = nullptr);
    ~TVirtualListView() override;

    std::function<void(TVirtualListView* sender)> OnClick;
    std::function<void(TVirtualListView* sender)> OnDblClick;

    // The pictures rows show as icons: the check boxes (unchecked, checked) while Checkboxes is on.
    [[nodiscard]] QList<QPixmap>& Images() { return m_images; }

    // ---- Cells under points, rectangles and scrolling ----
    [[nodiscard]] TVirtualListViewCellInfo GetCellInfoAt(int32_t x, int32_t y) const;
    // The cell's rectangle in the list's viewport.
    [[nodiscard]] QRect GetCellRect(int32_t item, int32_t listColumn, bool scrollIntoView);
    void ScrollColumnIntoView(int32_t listColumn);

    // ---- Editing ----
    void StartCellEdit(const TVirtualListViewCellInfo& cell);
    void FinishCellEdit();
    void CloseCellEditor();
    [[nodiscard]] bool Editing() const { return m_editor != nullptr; }
    [[nodiscard]] QWidget* Editor() const { return m_editor; }

    // ---- The owner-data list view's questions ----
    [[nodiscard]] int32_t OwnerRowCount() const override { return ItemCount(); }
    [[nodiscard]] int32_t OwnerColumnCount() const override { return ListColumnCount(); }
    [[nodiscard]] QVariant OwnerData(int32_t row, int32_t column, int role) override;
    [[nodiscard]] QVariant OwnerHeaderData(int32_t section, int role) const override;
    [[nodiscard]] bool OwnerRowsDraggable() const override { return CanRearrange(); }

    // ---- View side of the core ----
    [[nodiscard]] bool IsRowSelected(int32_t item) const override { return TOwnerDataListView::IsRowSelected(item); }
    [[nodiscard]] int32_t SelectedRowCount() const override { return TOwnerDataListView::SelectedRowCount(); }
    void ClearRowSelection() override { TOwnerDataListView::ClearRowSelection(); }
    void SelectRow(int32_t item, bool selected) override { TOwnerDataListView::SelectRow(item, selected); }

protected:
    void BeginViewUpdate() override { Model().BeginUpdate(); }
    void EndViewUpdate() override { Model().EndUpdate(); }
    void ItemCountChanged(int32_t oldCount, int32_t newCount) override;
    void Invalidate() override { Model().Repaint(); }
    void ListColumnsChanged() override;
    void CheckboxesChanged() override;
    void ShowIconsChanged() override { Model().Repaint(); }
    void DragModeChanged() override { SetRowDragging(AllowItemRearranging()); }

    bool KeyDown(QKeyEvent* event) override;
    void MouseDown(QMouseEvent* event) override;
    void Click() override;
    void DblClick() override;
    void ColClick(int32_t column) override;
    void SelectionNotice(int32_t row, bool selected) override { TVirtualListViewCore::SelectionNotice(row, selected); }
    void Scrolled() override { CloseCellEditor(); }
    void HeaderSectionResized(int32_t section, int32_t newSize) override;
    [[nodiscard]] bool CanDropRows() const override { return CanRearrange(); }
    void DropRows(int32_t targetRow) override { MoveSelectedRows(targetRow); }
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ApplyColumnWidths();
    // Enter: store, close, and edit the same column of the next row.
    void EditorEnter();
    // Tab and Shift+Tab: store, close, and edit the next editable cell in that direction.
    void EditorTab(bool forward);

    QList<QPixmap> m_images;
    QPointer<QWidget> m_editor;
    QLineEdit* m_editBox = nullptr;
    QComboBox* m_comboBox = nullptr;
    TVirtualListViewCellInfo m_currentCell;
};

} // namespace rs
