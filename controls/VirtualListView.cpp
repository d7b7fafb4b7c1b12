// The table control on the owner-data list view: cells by role, keys, clicks and the cell editors.
#include "controls/VirtualListView.h"

#include "controls/ControlTypes.h"
#include "controls/KVLControlHelpers.h"
#include "foundation/KVLEditableBoxes.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

namespace rs {

TVirtualListView::TVirtualListView(QWidget* parent)
    : TOwnerDataListView(parent)
{
    connect(&Model(), &QAbstractItemModel::modelReset, this, [this] { ApplyColumnWidths(); });
    Model().ColumnsChanged();
    SetRowDragging(AllowItemRearranging());
}

TVirtualListView::~TVirtualListView()
{
    CloseCellEditor();
    // The model asks for the rows, which go before the view's own destruction ends: detach it.
    setModel(nullptr);
}

// ---- Cells ----

QVariant TVirtualListView::OwnerData(int32_t row, int32_t column, int role)
{
    const int32_t rowIndex = RowIndexOfItem(row);
    const TVirtualListViewColumnInfo* info = ColumnInfoOfListColumn(column);
    if (rowIndex < 0 || !info)
        return {};
    const TVirtualListViewItem& record = Rows[size_t(rowIndex)];
    switch (role) {
    case Qt::DisplayRole:
        // Formatted for each request, nothing cached: a paint costs the visible cells only. The text
        // as it is, without direction marks: it is also what the copy key puts on the clipboard.
        return QString::fromStdString(GetDisplayText(rowIndex, column));
    case kShownTextRole: {
        // An entry the user or a file gave (an action and its texts, a name) shows its control and
        // other invisible characters written out, so that none reorders or hides what the cell
        // shows; no value where nothing is written out, so that the cell shows its display text.
        const std::string text = GetDisplayText(rowIndex, column);
        const std::string shown = EscapeControlCharacters(text);
        if (shown == text)
            return {};
        return QString::fromStdString(shown);
    }
    case kLeftToRightTextRole:
        // Numbers, sizes, durations and dates read left to right in every language: in a
        // right-to-left list their units stay behind them.
        return info->ColumnType == vlvColCustomInt && info->FormatType != vlvFormatShowOption;
    case Qt::CheckStateRole:
        if (column != 0 || !Checkboxes())
            return {};
        return record.Checked ? Qt::Checked : Qt::Unchecked;
    case Qt::DecorationRole:
        if (column != 0 || !ShowIcons() || Checkboxes() || record.ImageIndex < 0
            || record.ImageIndex >= m_images.size())
            return {};
        return m_images[record.ImageIndex];
    case Qt::FontRole: {
        if (DefaultDraw || record.FontStyle == 0)
            return {};
        QFont styled = font();
        styled.setBold((record.FontStyle & fsBold) != 0);
        styled.setItalic((record.FontStyle & fsItalic) != 0);
        styled.setUnderline((record.FontStyle & fsUnderline) != 0);
        styled.setStrikeOut((record.FontStyle & fsStrikeOut) != 0);
        return styled;
    }
    case Qt::ForegroundRole: {
        if (DefaultDraw)
            return {};
        const TColor color
            = size_t(column) < record.CellFontColors.size() ? record.CellFontColors[size_t(column)] : record.FontColor;
        // The initial colour 0 is the palette's text colour, so that rows read on a dark palette.
        if (color == 0)
            return {};
        const std::optional<QColor> painted = PaintColor(color, *this, QPalette::Text);
        return painted ? QVariant(*painted) : QVariant();
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(QtAlignment(info->Alignment));
    default:
        return {};
    }
}

QVariant TVirtualListView::OwnerHeaderData(int32_t section, int role) const
{
    const TVirtualListViewColumnInfo* info = ColumnInfoOfListColumn(section);
    if (!info)
        return {};
    if (role == Qt::DisplayRole)
        return QString::fromStdString(info->Caption);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(QtAlignment(info->Alignment));
    return {};
}

void TVirtualListView::ItemCountChanged(int32_t oldCount, int32_t newCount)
{
    Model().RowCountChanged(oldCount, newCount);
}

void TVirtualListView::ListColumnsChanged()
{
    CloseCellEditor();
    if (ListColumnCount() != Model().columnCount())
        Model().ColumnsChanged();
    else if (Model().columnCount() > 0)
        emit Model().headerDataChanged(Qt::Horizontal, 0, Model().columnCount() - 1);
    ApplyColumnWidths();
}

void TVirtualListView::ApplyColumnWidths()
{
    m_applyingColumns = true;
    const int32_t count = std::min(ListColumnCount(), static_cast<int32_t>(Model().columnCount()));
    for (int32_t column = 0; column < count; ++column)
        setColumnWidth(column, ColumnInfoOfListColumn(column)->Width);
    m_applyingColumns = false;
}

void TVirtualListView::CheckboxesChanged()
{
    m_images.clear();
    if (Checkboxes())
        FillCheckBoxImageList(m_images, this);
    Model().Repaint();
}

void TVirtualListView::HeaderSectionResized(int32_t section, int32_t newSize)
{
    CloseCellEditor();
    SetListColumnWidth(section, newSize);
}

TVirtualListViewCellInfo TVirtualListView::GetCellInfoAt(int32_t x, int32_t y) const
{
    const int32_t item = rowAt(y);
    if (item < 0)
        return {};
    const int32_t column = columnAt(x);
    if (column >= 0)
        return GetCellInfo(item, column);
    // Right of all columns: the row without a cell.
    TVirtualListViewCellInfo cell = GetFirstCellInfoOfRow(item);
    const TVirtualListViewCellInfo rowOnly = cell;
    InitCellInfo(cell);
    cell.Item = rowOnly.Item;
    cell.RowIndex = rowOnly.RowIndex;
    cell.ID = rowOnly.ID;
    return cell;
}

QRect TVirtualListView::GetCellRect(int32_t item, int32_t listColumn, bool scrollIntoView)
{
    const QModelIndex index = Model().index(item, listColumn);
    if (!index.isValid())
        return {};
    if (scrollIntoView) {
        ScrollColumnIntoView(listColumn);
        scrollTo(index, QAbstractItemView::EnsureVisible);
    }
    return visualRect(index);
}

void TVirtualListView::ScrollColumnIntoView(int32_t listColumn)
{
    const int32_t count = Model().columnCount();
    if (listColumn < 0 || listColumn >= count)
        return;
    QScrollBar* bar = horizontalScrollBar();
    if (listColumn == 0) {
        bar->setValue(bar->minimum());
    } else if (listColumn == count - 1) {
        bar->setValue(bar->maximum());
    } else {
        const int left = horizontalHeader()->sectionPosition(listColumn);
        const int width = columnWidth(listColumn);
        const int position = std::max(0, bar->value());
        // A column cut at the right edge comes into view with a margin of 50 pixels.
        if (viewport()->width() + position < left + width)
            bar->setValue(left + width - viewport()->width() + 50);
        else if (position >= left)
            bar->setValue(left);
    }
}

// ---- Editing ----

void TVirtualListView::StartCellEdit(const TVirtualListViewCellInfo& cell)
{
    CloseCellEditor();
    // The core decides whether the cell may be edited and with which text.
    std::string text;
    if (!PrepareCellEdit(cell, text))
        return;
    const TVirtualListViewCellInfo current = GetCellInfo(cell.Item, cell.ColumnIndex);
    const TVirtualListViewColumnInfo* info = ColumnInfoOfListColumn(current.ColumnIndex);
    if (!info)
        return;
    // The editor covers the cell: a line edit for text, a list (editable or not) for choices.
    const QRect bounds = GetCellRect(current.Item, current.ColumnIndex, true);
    const QString display = QString::fromStdString(text);
    if (current.EditType == vlvEditText) {
        m_editBox = new QLineEdit(display, viewport());
        m_editBox->setAlignment(QtAlignment(info->Alignment));
        m_editor = m_editBox;
    } else {
        m_comboBox = new QComboBox(viewport());
        m_comboBox->setMaxVisibleItems(16);
        m_comboBox->setEditable(current.EditType == vlvEditDropDown);
        KeepWhatIsTyped(m_comboBox);
        for (const std::string& item : info->EditItems)
            m_comboBox->addItem(QString::fromStdString(item));
        if (m_comboBox->isEditable())
            m_comboBox->setEditText(display);
        else
            m_comboBox->setCurrentIndex(m_comboBox->findText(display, Qt::MatchExactly));
        m_editor = m_comboBox;
        if (m_comboBox->lineEdit())
            m_comboBox->lineEdit()->installEventFilter(this);
    }
    // Enter and Esc reach the view through the filter, which finishes or cancels the edit.
    m_editor->installEventFilter(this);
    m_editor->setGeometry(bounds);
    m_currentCell = current;
    m_editor->show();
    m_editor->setFocus(Qt::OtherFocusReason);
}

void TVirtualListView::FinishCellEdit()
{
    if (!m_editor)
        return;
    const QString typed = m_editBox ? m_editBox->text() : m_comboBox->currentText();
    CommitCellEdit(m_currentCell, typed.toStdString());
}

void TVirtualListView::CloseCellEditor()
{
    if (!m_editor)
        return;
    // Detached first: neither the hiding nor the freeing may commit what was typed.
    QWidget* editor = m_editor;
    editor->removeEventFilter(this);
    if (m_comboBox && m_comboBox->lineEdit())
        m_comboBox->lineEdit()->removeEventFilter(this);
    m_editor = nullptr;
    m_editBox = nullptr;
    m_comboBox = nullptr;
    InitCellInfo(m_currentCell);
    const bool hadFocus = editor->isAncestorOf(QApplication::focusWidget()) || editor->hasFocus();
    editor->hide();
    // The editor may be inside one of its own event handlers: it goes when that has returned.
    editor->deleteLater();
    if (hadFocus)
        setFocus(Qt::OtherFocusReason);
    viewport()->update();
}

void TVirtualListView::EditorEnter()
{
    const TVirtualListViewCellInfo next = GetCellInfoBelow(m_currentCell);
    FinishCellEdit();
    CloseCellEditor();
    if (next.Item < 0)
        return;
    // The row after the next one comes into view too, so that the edited row is not at the edge.
    scrollTo(Model().index(std::min(next.Item + 1, ItemCount() - 1), 0));
    StartCellEdit(next);
}

void TVirtualListView::EditorTab(bool forward)
{
    const auto step = [&](const TVirtualListViewCellInfo& cell) {
        return forward ? GetCellInfoRight(cell) : GetCellInfoLeft(cell);
    };
    const TVirtualListViewCellInfo from = m_currentCell;
    TVirtualListViewCellInfo target = step(from);
    while (target.ColumnIndex >= 0 && target.EditType == vlvEditNone)
        target = step(target);
    FinishCellEdit();
    CloseCellEditor();
    if (target.ColumnIndex < 0) {
        // The row was left: the first editable cell of the next row, or the last of the previous one.
        const int32_t item = from.Item + (forward ? 1 : -1);
        if (item < 0 || item >= ItemCount())
            return;
        target = forward ? GetFirstCellInfoOfRow(item) : GetLastCellInfoOfRow(item);
        while (target.ColumnIndex >= 0 && target.EditType == vlvEditNone)
            target = step(target);
    }
    if (target.ColumnIndex >= 0 && target.Item >= 0)
        StartCellEdit(target);
}

bool TVirtualListView::eventFilter(QObject* watched, QEvent* event)
{
    const bool ours = m_editor && (watched == m_editor || (m_comboBox && watched == m_comboBox->lineEdit()));
    if (!ours)
        return TOwnerDataListView::eventFilter(watched, event);
    if (event->type() == QEvent::KeyPress) {
        // Tab and Shift+Tab are caught here, before the focus chain sees them.
        const auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Escape:
            CloseCellEditor();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            EditorEnter();
            return true;
        case Qt::Key_Tab:
            EditorTab((key->modifiers() & Qt::ShiftModifier) == 0);
            return true;
        case Qt::Key_Backtab:
            EditorTab(false);
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The exit: focus that goes to the combo box's own pop-up or stays inside the editor is not one.
        const auto* focus = static_cast<QFocusEvent*>(event);
        const QWidget* now = QApplication::focusWidget();
        if (focus->reason() != Qt::PopupFocusReason
            && !(now && m_editor && (now == m_editor || m_editor->isAncestorOf(now))))
            FinishCellEdit();
    }
    return false;
}

// ---- Keys and clicks ----

bool TVirtualListView::KeyDown(QKeyEvent* event)
{
    // Select all, copy, paste and delete are done here, and the key still goes on to the parent, so
    // that the window's own handlers see it as well. Qt's item view does not get these keys: its copy
    // of the current cell would replace what the owner put on the clipboard.
    const Qt::KeyboardModifiers modifiers
        = event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    const auto passOn = [event] {
        event->ignore();
        return true;
    };
    if (modifiers == Qt::ControlModifier) {
        switch (event->key()) {
        case Qt::Key_A:
            // One selection of every row: one notice for the whole range.
            if (MultiSelect())
                selectAll();
            return passOn();
        case Qt::Key_C:
            if (OnCopy)
                OnCopy(this);
            return passOn();
        case Qt::Key_V:
            if (OnPaste)
                OnPaste(this);
            return passOn();
        default:
            break;
        }
    }
    if (event->key() == Qt::Key_Delete) {
        if (AllowDelKey)
            DeleteSelected();
        return passOn();
    }
    if (event->key() == Qt::Key_Space && modifiers == Qt::NoModifier && Checkboxes() && currentIndex().isValid()) {
        // Space ticks the current row as a click on its box does.
        ToggleChecked(currentIndex().row());
        return true;
    }
    return false;
}

void TVirtualListView::MouseDown(QMouseEvent* event)
{
    // Only the left button ticks: a right click opens menus, it does not change rows.
    if (event->button() != Qt::LeftButton || !Checkboxes())
        return;
    const QPoint point = event->position().toPoint();
    if (!CheckboxViaRow && !InCheckBoxZone(point))
        return;
    const int32_t item = rowAt(point.y());
    if (item >= 0)
        ToggleChecked(item);
}

void TVirtualListView::Click()
{
    CloseCellEditor();
    if (OnClick)
        OnClick(this);
}

void TVirtualListView::DblClick()
{
    CloseCellEditor();
    const TVirtualListViewCellInfo cell = GetCellInfoAt(m_lastMousePoint.x(), m_lastMousePoint.y());
    if (cell.Item >= 0 && cell.ColumnIndex >= 0 && cell.EditType != vlvEditNone)
        StartCellEdit(cell);
    if (OnDblClick)
        OnDblClick(this);
}

void TVirtualListView::ColClick(int32_t column) { HeaderClicked(column); }

} // namespace rs
