// The modal dialog in which the user chooses which of the list's offered columns are shown and in
// which order: one check-box row per column (caption and category) that can be ticked and dragged,
// OK, Cancel, and Reset, which shows the list's default order without closing. The caller hands it
// the list's column order and, when Execute gives 1, applies what GetColumns returns.
#pragma once

#include "filelist/FileListViewTypes.h"

#include <QDialog>
#include <QPointer>

#include <cstdint>
#include <string>
#include <vector>

class QPushButton;

namespace rs {

class TFileListViewCore;
class TRawPanel;
class TVirtualListView;

struct TFileListViewColumnsDialogColInfoRec
{
    int32_t ColumnInfoIndex = 0;
    TFileListViewColumnType ColumnType = flvColNone;
    std::string Caption;
    std::string Category;
    bool Checked = false;
};
using TFileListViewColumnsDialogColInfoArr = std::vector<TFileListViewColumnsDialogColInfoRec>;

class TFileListViewColumnsDialog
{
public:
    // The list is not owned and outlives the dialog.
    explicit TFileListViewColumnsDialog(TFileListViewCore& fileListView);
    ~TFileListViewColumnsDialog();
    TFileListViewColumnsDialog(const TFileListViewColumnsDialog&) = delete;
    TFileListViewColumnsDialog& operator=(const TFileListViewColumnsDialog&) = delete;

    Qt::LayoutDirection BidiMode = Qt::LeftToRight;
    std::string StrOk = "OK";
    std::string StrCancel = "Cancel";
    std::string StrColumns = "Columns";
    std::string StrColumn = "Column";
    std::string StrCategory = "Category";
    std::string StrReset = "Reset";
    std::string StrResetToDefault = "Reset to Default";

    // One row per pair, in order, ticked when the column is visible; an index that names no column
    // of the list is passed over.
    void SetColumns(const TFileListViewColumnVisInfoArray& columns);
    // One pair per row in the rows' current order.
    void GetColumns(TFileListViewColumnVisInfoArray& columns) const;
    [[nodiscard]] const TFileListViewColumnsDialogColInfoArr& Rows() const { return m_rows; }
    // Builds the form on the first call and shows it modally: 1 for OK, else 2.
    int32_t Execute();
    [[nodiscard]] QDialog* Form() const { return m_form; }
    [[nodiscard]] TVirtualListView* ListView() const { return m_listView; }
    [[nodiscard]] QPushButton* ResetButton() const { return m_reset; }

private:
    void BuildForm();
    void RefreshListView();

    TFileListViewCore& m_fileListView;
    TFileListViewColumnsDialogColInfoArr m_rows;
    QPointer<QDialog> m_form;
    TRawPanel* m_bottomBar = nullptr;
    TVirtualListView* m_listView = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_reset = nullptr;
};

} // namespace rs
