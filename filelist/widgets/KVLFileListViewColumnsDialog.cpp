// The columns dialog of the file list: the check-box rows of the offered columns with their captions
// and categories, dragging rows into a new order, and the reset to the list's default order.
#include "filelist/widgets/KVLFileListViewColumnsDialog.h"

#include "controls/RawPanel.h"
#include "controls/VirtualListView.h"
#include "filelist/FileListViewCore.h"
#include "filelist/widgets/KVLListDialogParts.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace rs {

namespace {
    QString Q(const std::string& text) { return QString::fromStdString(text); }

    constexpr int kSide = 10;
    // This is the starting width of both columns; the last one stretches anyway.
    constexpr int kColumnWidth = 190;
} // namespace

TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListViewCore& fileListView)
    : m_fileListView(fileListView)
{ }

// The form is built without a parent, so only this destructor deletes it. The QPointer is null if
// the form was destroyed already.
TFileListViewColumnsDialog::~TFileListViewColumnsDialog() { delete m_form.data(); }

void TFileListViewColumnsDialog::SetColumns(const TFileListViewColumnVisInfoArray& columns)
{
    // Records whose ColumnInfoIndex lies outside ColumnInfos are dropped, so -1 or infos.size()
    // yields no row. Each row keeps the record's order and visibility.
    const TFileListViewColumnInfos& infos = m_fileListView.ColumnInfos();
    m_rows.clear();
    for (const TFileListViewColumnVisInfoRec& column : columns) {
        if (column.ColumnInfoIndex < 0 || size_t(column.ColumnInfoIndex) >= infos.size())
            continue;
        const TFileListViewColumnInfo& info = infos[size_t(column.ColumnInfoIndex)];
        TFileListViewColumnsDialogColInfoRec row;
        row.ColumnInfoIndex = column.ColumnInfoIndex;
        row.ColumnType = info.ColumnType;
        row.Caption = info.Caption;
        m_fileListView.GetColumnCategoryCaption(info.ColumnType, row.Category);
        row.Checked = column.Visible;
        m_rows.push_back(std::move(row));
    }
    // m_listView exists only after BuildForm. Before that, the rows wait in m_rows until the first
    // Execute fills the list.
    if (m_form)
        RefreshListView();
}

// Before the form is built, the result is m_rows as set. After that, it is the list view's rows in
// their current order and check state, including drags.
void TFileListViewColumnsDialog::GetColumns(TFileListViewColumnVisInfoArray& columns) const
{
    columns.clear();
    if (m_listView == nullptr) {
        for (const TFileListViewColumnsDialogColInfoRec& row : m_rows)
            columns.push_back({ row.ColumnInfoIndex, row.Checked });
        return;
    }
    for (const TVirtualListViewItem& row : m_listView->Rows)
        columns.push_back({ row.ID, row.Checked });
}

void TFileListViewColumnsDialog::RefreshListView()
{
    // Needs m_listView to exist. The list is emptied and rebuilt from m_rows, so any earlier drags
    // and checks are lost.
    m_listView->BeginUpdate();
    m_listView->Clear();
    for (const TFileListViewColumnsDialogColInfoRec& row : m_rows)
        m_listView->AddItem(row.Checked, row.ColumnInfoIndex, row.Caption, row.Category);
    m_listView->EndUpdate();
}

void TFileListViewColumnsDialog::BuildForm()
{
    auto* form = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    m_form = form;
    form->setWindowTitle(Q(StrColumns));
    form->resize(480, 430);
    form->setMinimumSize(350, 350);
    form->setLayoutDirection(BidiMode);
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* client = new TRawPanel(form);
    auto* clientLayout = new QVBoxLayout(client);
    clientLayout->setContentsMargins(kSide, kSide, kSide, 0);
    m_listView = new TVirtualListView(client);
    m_listView->SetCheckboxes(true);
    m_listView->CheckboxViaRow = false;
    // Column 0 shows the caption and column 1 shows the category, matching the two strings AddItem
    // receives.
    m_listView->AddColumn(
        vlvColCustomStr, 0, StrColumn, kColumnWidth, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    m_listView->AddColumn(
        vlvColCustomStr, 1, StrCategory, kColumnWidth, 0, taLeftJustify, vlvEditNone, vlvFormatDefault, {});
    // The category column takes the rest of the list's width: no empty strip of header beside it.
    m_listView->horizontalHeader()->setStretchLastSection(true);
    clientLayout->addWidget(m_listView);
    outer->addWidget(client, 1);
    // This fills the new list with the rows given by any SetColumns call made before the first
    // Execute.
    RefreshListView();

    // The bottom bar: Cancel and OK on the leading side, Reset on the trailing one.
    m_bottomBar = new TRawPanel(form);
    const TListDialogButtons buttons = AddCancelOkButtons(*m_bottomBar, *form, StrCancel, StrOk);
    m_cancel = buttons.Cancel;
    m_ok = buttons.Ok;
    m_reset = MakeListDialogButton(*m_bottomBar, StrReset);
    m_reset->setToolTip(Q(StrResetToDefault));
    buttons.Row->addWidget(m_reset);
    buttons.Row->addSpacing(kSide);
    outer->addWidget(m_bottomBar);

    QObject::connect(m_reset, &QPushButton::clicked, form, [this] {
        // Reset fetches the list's default order and passes it through SetColumns. This rebuilds
        // the rows and the list, replacing the user's order and checks.
        TFileListViewColumnVisInfoArray defaults;
        m_fileListView.GetDefaultColumnOrder(defaults);
        SetColumns(defaults);
    });
}

int32_t TFileListViewColumnsDialog::Execute()
{
    // The form is built only once. A later call shows the rows as they were left, or as the last
    // SetColumns set them.
    if (!m_form)
        BuildForm();
    return ExecuteListDialog(*m_form, *m_ok);
}

} // namespace rs
