// The filter options dialog of the file list: its controls built in code, filled from the dialog's
// properties when it opens and copied back into them however it closes.
#include "filelist/widgets/KVLFileFilterOptionsDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/OptionsPanel.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "controls/SearchOptionsColumn.h"
#include "filelist/widgets/KVLListDialogParts.h"
#include "foundation/KVLBasic.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace rs {

namespace {
    QString Q(const std::string& text) { return QString::fromStdString(text); }

    constexpr int kSide = 10;

} // namespace

// Every way of closing passes done(), where the controls are copied back.
class TFileFilterOptionsDialog::TForm : public QDialog
{
public:
    explicit TForm(TFileFilterOptionsDialog& owner)
        : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
        , m_owner(owner)
    { }
    void done(int result) override
    {
        m_owner.StoreControls();
        QDialog::done(result);
    }

private:
    TFileFilterOptionsDialog& m_owner;
};

TFileFilterOptionsDialog::TFileFilterOptionsDialog() = default;

TFileFilterOptionsDialog::~TFileFilterOptionsDialog() { delete m_form.data(); }

void TFileFilterOptionsDialog::BuildForm()
{
    auto* form = new TForm(*this);
    m_form = form;
    form->setWindowTitle(Q(StrCaption));
    form->resize(450, 400);
    form->setMinimumSize(250, 350);
    form->setLayoutDirection(BidiMode);
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_pages = new QTabWidget(form);
    auto* pagesRow = new QVBoxLayout;
    pagesRow->setContentsMargins(kSide, kSide, kSide, 0);
    pagesRow->addWidget(m_pages);
    outer->addLayout(pagesRow, 1);

    // The first tab: name, extensions, search options.
    auto* filterPage = new QWidget;
    TOptionColumn filter(filterPage, 10);
    const TSearchOptionControls search = AddSearchOptions(filter, *this, 4);
    m_nameEdit = search.NameEdit;
    m_matchCase = search.MatchCase;
    m_regex = search.Regex;
    m_extensionPanel = search.ExtensionPanel;
    m_extensionEdit = search.ExtensionEdit;
    m_subDirs = search.SubDirs;
    m_hidden = search.Hidden;
    m_onlyText = search.OnlyText;
    filter.Finish();
    m_pages->addTab(filterPage, Q(StrCaption));

    // The second tab: where the filters apply, and what a changed filter does to listed files.
    auto* settingsPage = new QWidget;
    TOptionColumn settings(settingsPage, 10);
    settings.AddHeading(StrApplicationApply);
    auto* scope = new QButtonGroup(settingsPage);
    m_onlyFolderSearch = settings.AddChoice(StrApplyFilterOnlyForFolderSearch);
    m_alsoSingleFiles = settings.AddChoice(StrApplyFilterAlsoForSingleFiles);
    scope->addButton(m_onlyFolderSearch);
    scope->addButton(m_alsoSingleFiles);
    (ApplyFilterForSingleFiles ? m_alsoSingleFiles : m_onlyFolderSearch)->setChecked(true);
    settings.AddHeading(StrUpdateN);
    settings.AddHeading(StrUpdateFileListAfterFilterChange, false, 0);
    // The three update choices form a group of their own, apart from the two scope choices.
    auto* update = new QButtonGroup(settingsPage);
    m_always = settings.AddChoice(StrAlways);
    m_never = settings.AddChoice(StrNever);
    m_ask = settings.AddChoice(StrAsk);
    for (TRadioButtonML* choice : { m_always, m_never, m_ask })
        update->addButton(choice);
    (UpdateFileListAfterFilterChange == anaOptAlways         ? m_always
            : UpdateFileListAfterFilterChange == anaOptNever ? m_never
                                                             : m_ask)
        ->setChecked(true);
    settings.Finish();
    m_pages->addTab(settingsPage, Q(StrSettings));

    // The bottom bar: Cancel, then OK, both on the leading side; the layout mirrors them.
    m_bottomBar = new TRawPanel(form);
    const TListDialogButtons buttons = AddCancelOkButtons(*m_bottomBar, *form, StrCancel, StrOk);
    m_cancel = buttons.Cancel;
    m_ok = buttons.Ok;
    outer->addWidget(m_bottomBar);
}

void TFileFilterOptionsDialog::StoreControls()
{
    if (m_extensionPanel)
        FilterExtensionCurrent = m_extensionPanel->GetCheckedOptionsText(",");
    else if (m_extensionEdit)
        FilterExtensionCurrent = TrimControlAndSpace(m_extensionEdit->text().toStdString());
    SearchSubDirs = m_subDirs->isChecked();
    AddHiddenFiles = m_hidden->isChecked();
    AddOnlyTextFiles = m_onlyText->isChecked();
    ApplyFilterForSingleFiles = m_alsoSingleFiles->isChecked();
    FilterNameStr = m_nameEdit->text().toStdString();
    FilterNameMatchCase = m_matchCase->isChecked();
    FilterNameIsRegEx = m_regex->isChecked();
    if (m_always->isChecked())
        UpdateFileListAfterFilterChange = anaOptAlways;
    if (m_never->isChecked())
        UpdateFileListAfterFilterChange = anaOptNever;
    if (m_ask->isChecked())
        UpdateFileListAfterFilterChange = anaOptAsk;
}

int32_t TFileFilterOptionsDialog::Execute()
{
    if (!m_form)
        BuildForm();
    return ExecuteListDialog(*m_form, *m_ok);
}

} // namespace rs
