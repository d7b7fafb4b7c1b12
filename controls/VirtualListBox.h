// The list box with IDs: the entries of controls/core/VirtualListBoxCore.h shown on the owner-data
// list view as one column without a header. The Delete key deletes the selected entries, Ctrl+A
// selects all (with MultiSelect), and the selected entries are dragged to a new place. Enabled
// entries use the palette's text colours, disabled ones its disabled text colour, selected or not.
#pragma once

#include "controls/OwnerDataListView.h"
#include "controls/core/VirtualListBoxCore.h"
#include "platform/Color.h"

namespace rs {

class TVirtualListBox : public TOwnerDataListView, public TVirtualListBoxCore
{
public:
    explicit TVirtualListBox(QWidget* parent = nullptr);
    ~TVirtualListBox() override;

    TColor ColorHighlight = 0x8000000D;
    // Stored for owners that set them; the entries use the palette's colours.
    TColor ColorFontEnabled = 0;
    TColor ColorFontDisabled = 0x808080;
    TColor ColorFontHighlightEnabled = 0x8000000E;
    TColor ColorFontHighlightDisabled = 0x8000000E;

    [[nodiscard]] bool AllowItemRearranging() const { return m_allowItemRearranging; }
    void SetAllowItemRearranging(bool value);
    [[nodiscard]] bool ExtendedSelect() const { return m_extendedSelect; }
    void SetExtendedSelect(bool value);
    [[nodiscard]] bool MultiSelect() const { return m_multiSelect; }
    void SetMultiSelect(bool value);
    // The row height; 0 takes the font's.
    [[nodiscard]] int32_t ItemHeight() const { return m_itemHeight; }
    void SetItemHeight(int32_t value);
    // The current entry, -1 for none.
    [[nodiscard]] int32_t ItemIndex() const;
    void SetItemIndex(int32_t value);

    // Room for every entry and one more.
    [[nodiscard]] QSize sizeHint() const override;

    // ---- The owner-data list view's questions ----
    [[nodiscard]] int32_t OwnerRowCount() const override { return Count(); }
    [[nodiscard]] int32_t OwnerColumnCount() const override { return 1; }
    [[nodiscard]] QVariant OwnerData(int32_t row, int32_t column, int role) override;
    [[nodiscard]] QVariant OwnerHeaderData(int32_t, int) const override { return {}; }
    [[nodiscard]] bool OwnerRowsDraggable() const override { return m_allowItemRearranging; }

    // ---- View side of the core ----
    [[nodiscard]] bool IsItemSelected(int32_t index) const override { return IsRowSelected(index); }
    void ClearItemSelection() override { ClearRowSelection(); }
    void SelectItem(int32_t index, bool selected) override { SelectRow(index, selected); }

protected:
    void SyncItemCount() override;
    void Repaint() override { Model().Repaint(); }
    bool KeyDown(QKeyEvent* event) override;
    [[nodiscard]] bool CanDropRows() const override { return m_allowItemRearranging; }
    void DropRows(int32_t targetRow) override { DropSelected(targetRow); }
    void changeEvent(QEvent* event) override;

private:
    void ApplySelectionMode();
    [[nodiscard]] int RowHeight() const;

    bool m_allowItemRearranging = true;
    bool m_extendedSelect = true;
    bool m_multiSelect = false;
    int32_t m_itemHeight = 0;
    int32_t m_shownCount = 0;
};

} // namespace rs
