// The report list view in owner-data mode that the table control and the file list share: a table
// view over a model that holds no rows. The model reports the row count its owner last set and asks
// the owner for every cell by role, so that nothing is ever copied into the view. A bracket of
// BeginUpdate / EndUpdate (nestable) ends in one model reset instead of a signal per change.
//
// The view keeps report settings (one fixed row height, whole rows selected, no Qt sorting, no
// movable sections), caches the selection as flags per row, and hands the owner what the user does
// through hooks: KeyDown before Qt's own key handling, MouseDown after it, Click, DblClick, ColClick
// (a header click), the scrolling and the header resizing, and drops. Rows are dragged only inside
// the list; the owner moves them itself, Qt's own move never runs.
//
// Selection notices: a row whose state changed alone is reported with its row; a range of several
// rows (select all, a shift-click) is reported once with no row (-1), as owner-data list views
// report ranges.
//
// Cells whose text does not fit their column show the whole text as their tooltip.
//
// Tab and Shift+Tab (and Ctrl+Tab, Ctrl+Shift+Tab) leave the list for the next or previous control
// of the window: the arrow keys move between rows, and a long list would otherwise hold the focus
// for as many presses as it has cells.
#pragma once

#include "foundation/KVLBasicTypes.h"

#include <QAbstractTableModel>
#include <QTableView>

#include <cstdint>
#include <string_view>
#include <vector>

namespace rs {

class TOwnerDataListView;

// A column's alignment as the view's cells and header take it (vertically centred).
[[nodiscard]] Qt::Alignment QtAlignment(TAlignment alignment);

// The role by which the owner says that a cell's text reads left to right in every language (a name,
// a path, a size with its unit): True for such a cell.
inline constexpr int kLeftToRightTextRole = Qt::UserRole + 1;
// The role by which the owner gives the text a cell shows when it is not its display text (a name
// with its control characters written out); no value where the cell shows its display text.
inline constexpr int kShownTextRole = Qt::UserRole + 2;

// A cell's text as the cells and their tooltips show it: the shown text where the owner gives one,
// else the display text. Text that reads left to right is a left-to-right isolate (U+2066 ... U+2069),
// so that in a right-to-left list a name or path reads as it is written: its leading "/" stays at the
// left, a run of Arabic or Hebrew inside it keeps its place between the Latin parts, a size keeps its
// unit behind the number, and a text that is cut ends in the ellipsis at its right. The isolate
// belongs to the display only: the display role, and so what Qt's copy key puts on the clipboard, is
// the text itself.
[[nodiscard]] QString ShownCellText(const QModelIndex& index);
// The text as a left-to-right isolate; a blank text stays as it is.
[[nodiscard]] QString IsolatedLeftToRight(const QString& text);
// A name, path or address as a window shows it outside the list too: its control characters written
// out (EscapeControlCharacters) and the result a left-to-right isolate, so that in a right-to-left
// window it reads as it is written and nothing in it can turn the text around it. Only for showing:
// what is copied, stored or opened is the bare text.
[[nodiscard]] QString ShownAsWritten(std::string_view text);

class TOwnerDataModel final : public QAbstractTableModel
{
public:
    explicit TOwnerDataModel(TOwnerDataListView& owner);

    [[nodiscard]] int rowCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] int columnCount(const QModelIndex& parent = {}) const override;
    [[nodiscard]] QVariant data(const QModelIndex& index, int role) const override;
    [[nodiscard]] QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    [[nodiscard]] Qt::ItemFlags flags(const QModelIndex& index) const override;

    void BeginUpdate() { ++m_updateCount; }
    void EndUpdate();
    // The owner set its row count (oldCount to newCount).
    void RowCountChanged(int32_t oldCount, int32_t newCount);
    // The owner appended rows (oldCount to newCount) that are shown at once, also inside an update
    // bracket: a long adding shows what it has so far. Anything but a plain append waits for the
    // bracket's end, as RowCountChanged does.
    void RowsAppended(int32_t oldCount, int32_t newCount);
    // The owner's columns changed.
    void ColumnsChanged();
    // Every shown cell may show something else now.
    void Repaint();
    // The owner's rows move; rows (and the selection) follow them where the mapping of old to new row
    // is given, else the model starts over.
    void BeginReorder();
    void EndReorder(const TIntArray& newIndexOfOld);

private:
    void Reset();

    TOwnerDataListView& m_owner;
    int m_updateCount = 0;
    bool m_resetPending = false;
    bool m_reordering = false;
    // What the model reports; changed only inside the model's begin/end signals.
    int m_rows = 0;
    int m_columns = 0;
};

class TOwnerDataListView : public QTableView
{
public:
    explicit TOwnerDataListView(QWidget* parent = nullptr);
    ~TOwnerDataListView() override;

    [[nodiscard]] TOwnerDataModel& Model() { return *m_model; }
    [[nodiscard]] const TOwnerDataModel& Model() const { return *m_model; }

    // ---- What the owner supplies ----
    [[nodiscard]] virtual int32_t OwnerRowCount() const = 0;
    [[nodiscard]] virtual int32_t OwnerColumnCount() const = 0;
    // Not const: cells may be computed (and dynamic texts fetched) at display time.
    [[nodiscard]] virtual QVariant OwnerData(int32_t row, int32_t column, int role) = 0;
    [[nodiscard]] virtual QVariant OwnerHeaderData(int32_t section, int role) const = 0;
    [[nodiscard]] virtual bool OwnerRowsDraggable() const { return false; }

    // ---- Selection, read from flags built once per change ----
    [[nodiscard]] bool IsRowSelected(int32_t row) const;
    [[nodiscard]] int32_t SelectedRowCount() const;
    [[nodiscard]] int32_t FirstSelectedRow() const;
    void ClearRowSelection();
    void SelectRow(int32_t row, bool selected);

    // Multiple selection (extended) or one row at a time.
    [[nodiscard]] bool MultiSelect() const { return selectionMode() != QAbstractItemView::SingleSelection; }
    void SetMultiSelect(bool value);
    // Rows may be dragged inside the list; drops from elsewhere are refused.
    void SetRowDragging(bool value);
    // Whether a point of the viewport lies on the check box of its row: the first 18 pixels of
    // column 0's cell from its leading edge (the right edge in a right-to-left list).
    [[nodiscard]] bool InCheckBoxZone(const QPoint& point) const;
    // The horizontal scroll position in pixels.
    [[nodiscard]] int32_t HorizontalScrollPosition() const;

protected:
    // ---- Hooks ----
    // Before Qt's key handling; True skips Qt's own handling of the key. The event stays accepted,
    // so the key ends here, unless the hook ignores it, which passes the key on to the parent.
    virtual bool KeyDown(QKeyEvent* event)
    {
        (void)event;
        return false;
    }
    // After Qt's handling of a mouse press.
    virtual void MouseDown(QMouseEvent* event) { (void)event; }
    // A press and release of the left button inside the list.
    virtual void Click() { }
    virtual void DblClick() { }
    virtual void ColClick(int32_t column) { (void)column; }
    // One row changed its selection state (row), or a range of several did (-1).
    virtual void SelectionNotice(int32_t row, bool selected)
    {
        (void)row;
        (void)selected;
    }
    // The list scrolled, or the user resizes a header section.
    virtual void Scrolled() { }
    virtual void HeaderSectionResized(int32_t section, int32_t newSize)
    {
        (void)section;
        (void)newSize;
    }
    // Whether the list takes its own rows dropped now, and the drop onto a row (-1 below the last).
    [[nodiscard]] virtual bool CanDropRows() const { return false; }
    virtual void DropRows(int32_t targetRow) { (void)targetRow; }

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Set while the owner applies its own column widths, so that it does not hear them back.
    bool m_applyingColumns = false;
    // Where the mouse was last pressed or double-clicked, in viewport coordinates.
    QPoint m_lastMousePoint;

private:
    const std::vector<char>& SelectionFlags() const;

    TOwnerDataModel* m_model = nullptr; // owned by the view as its Qt child
    mutable std::vector<char> m_selectionFlags;
    mutable int32_t m_selectedCount = 0;
    mutable bool m_selectionValid = false;
    bool m_leftPressed = false;
};

} // namespace rs
