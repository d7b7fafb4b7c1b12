#include "filelist/widgets/KVLFileListViewColumnsDialog.h"

#include "controls/RawPanel.h"
#include "controls/VirtualListView.h"
#include "filelist/FileListViewCore.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace rs {

namespace {
    QString Q(const std::string& text) { return QString::fromStdString(text); }

    constexpr int kSide = 10;
    constexpr int kButtonMinWidth = 75;
    constexpr int kColumnWidth = 190;
} // namespace

TFileListViewColumnsDialog::TFileListViewColumnsDialog(TFileListViewCore& fileListView)
    : m_fileListView(fileListView)
{ }

TFileListViewColumnsDialog::~TFileListViewColumnsDialog() { delete m_form.data(); }

void TFileListViewColumnsDialog::SetColumns(const TFileListViewColumnVisInfoArray& columns)
{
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
    if (m_form)
        RefreshListView();
}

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
    m_listView->AddColumn(vlvColCustomStr, 0, StrColumn, kColumnWidth, 0, taLeftJustify, vlvEditNone,
        vlvFormatDefault, {});
    m_listView->AddColumn(vlvColCustomStr, 1, StrCategory, kColumnWidth, 0, taLeftJustify, vlvEditNone,
        vlvFormatDefault, {});
    clientLayout->addWidget(m_listView);
    outer->addWidget(client, 1);
    RefreshListView();

    // The bottom bar: Cancel and OK on the leading side, Reset on the trailing one.
    m_bottomBar = new TRawPanel(form);
    auto* buttons = new QHBoxLayout(m_bottomBar);
    buttons->setContentsMargins(0, kSide, 0, kSide);
    buttons->setSpacing(0);
    auto makeButton = [this](const std::string& caption) {
        auto* button = new QPushButton(Q(caption), m_bottomBar);
        button->setMinimumWidth(kButtonMinWidth);
        button->setAutoDefault(false);
        return button;
    };
    m_cancel = makeButton(StrCancel);
    m_ok = makeButton(StrOk);
    m_ok->setDefault(true);
    m_reset = makeButton(StrReset);
    m_reset->setToolTip(Q(StrResetToDefault));
    buttons->addSpacing(6);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(6 + kSide);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    buttons->addWidget(m_reset);
    buttons->addSpacing(kSide);
    outer->addWidget(m_bottomBar);
    m_bottomBar->setLayoutDirection(BidiMode);

    QObject::connect(m_ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(m_cancel, &QPushButton::clicked, form, &QDialog::reject);
    QObject::connect(m_reset, &QPushButton::clicked, form, [this] {
        TFileListViewColumnVisInfoArray defaults;
        m_fileListView.GetDefaultColumnOrder(defaults);
        SetColumns(defaults);
    });
}

int32_t TFileListViewColumnsDialog::Execute()
{
    if (!m_form)
        BuildForm();
    QPushButton* ok = m_ok;
    QTimer::singleShot(0, m_form, [ok] { ok->setFocus(); });
    return m_form->exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace rs
