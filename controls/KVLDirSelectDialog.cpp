// The folder dialog: the form built in code on every Execute, the two-way sync between the path
// field and the folder tree, and the search options of its side panel.
#include "controls/KVLDirSelectDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/DirTreeView.h"
#include "controls/OptionsPanel.h"
#include "controls/RawPanel.h"
#include "controls/SearchOptionsColumn.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "platform/DialogService.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace rs {

namespace {

    QString Q(const std::string& text) { return QString::fromStdString(text); }
    // Paths are the file system's bytes. The field holds them with their bytes that are no UTF-8 kept
    // (NameBytesToQString), so that two folders that differ only in such bytes read differently there,
    // written out as the tree shows them, and the path read back is the folder's own, also after the
    // user typed around it.
    QString QPath(const std::string& path) { return NameBytesToQString(path); }
    std::string FromField(const QString& text) { return NameBytesFromQString(text); }

    constexpr int kSide = 10;
    constexpr int kButtonMinWidth = 75;
    constexpr int kFilterGrowth = 200;

    bool IsBlank(const std::string& text) { return text.find_first_not_of(" \t\r\n\f\v") == std::string::npos; }

    // Every separator-delimited piece as typed, empty ones included.
    TStrArray SplitAt(const std::string& text, char separator)
    {
        TStrArray pieces;
        size_t start = 0;
        while (start <= text.size()) {
            size_t end = text.find(separator, start);
            if (end == std::string::npos)
                end = text.size();
            pieces.push_back(text.substr(start, end - start));
            start = end + 1;
        }
        return pieces;
    }

    QPushButton* MakeButton(QWidget* bar, const std::string& caption)
    {
        auto* button = new QPushButton(Q(caption), bar);
        button->setMinimumWidth(kButtonMinWidth);
        button->setAutoDefault(false);
        return button;
    }

} // namespace

// Enter in the path field moves the tree to the typed text and goes no further: the dialog's default
// button must not close the dialog on it.
class TDirSelectDialog::TPathEditKeys : public QObject
{
public:
    explicit TPathEditKeys(TDirSelectDialog& owner, QObject* parent)
        : QObject(parent)
        , m_owner(owner)
    { }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::KeyPress) {
            const int key = static_cast<QKeyEvent*>(event)->key();
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                m_owner.MoveTreeToText(FromField(m_owner.m_pathEdit->text()));
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    TDirSelectDialog& m_owner;
};

TDirSelectDialog::TDirSelectDialog(bool fileSearchDialog)
    : FilterOptions(fileSearchDialog ? dsfoCollapsible : dsfoNone)
    , StrCaption(fileSearchDialog ? "Add Files from Folder" : "Select Directory")
    , m_fileSearchDialog(fileSearchDialog)
{ }

TDirSelectDialog::~TDirSelectDialog() { delete m_form.data(); }

bool TDirSelectDialog::Execute()
{
    TDialogRequest request;
    request.Kind = dkSelectFolder;
    request.Caption = StrCaption;
    request.DefaultText = SelectedDir;
    request.Variant = m_fileSearchDialog ? 1 : 0;
    bool shown = false;
    const TDialogAnswer answer = DialogService().Show(request, [this, &shown] {
        shown = true;
        BuildForm();
        const bool accepted = m_form->exec() == QDialog::Accepted;
        ForgetForm();
        TDialogAnswer result;
        result.ModalResult = accepted ? mrOK : mrCancel;
        return result;
    });
    if (answer.ModalResult != mrOK)
        return false;
    // On screen the form kept the results up to date; an answer given without the form brings them.
    if (shown)
        return true;
    SelectedDir = answer.Text;
    m_selectedDirs = answer.Texts.empty() ? TStrArray { answer.Text } : answer.Texts;
    return true;
}

void TDirSelectDialog::ForgetForm()
{
    delete m_form.data();
    m_form = nullptr;
    m_pathEdit = nullptr;
    m_tree = nullptr;
    m_sidePanel = nullptr;
    m_bottomBar = nullptr;
    m_ok = m_cancel = m_filterButton = nullptr;
    m_topSubDirs = nullptr;
    m_search = {};
}

void TDirSelectDialog::BuildForm()
{
    delete m_form.data();
    auto* form
        = new QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_form = form;
    form->setWindowTitle(Q(StrCaption));
    form->resize(400, 550);
    form->setMinimumSize(400, 350);
    form->setLayoutDirection(BiDiMode);
    auto* outer = new QVBoxLayout(form);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    // Top bar: the path field, and below it the "Search Subfolders" box of the collapsed search.
    auto* topBar = new TRawPanel(form);
    auto* top = new QVBoxLayout(topBar);
    top->setContentsMargins(kSide, kSide, kSide, 0);
    top->setSpacing(6);
    m_pathEdit = new QLineEdit(topBar);
    m_pathEdit->installEventFilter(new TPathEditKeys(*this, m_pathEdit));
    // A path reads as written in either direction of the window: typed, bare; while the user is in
    // the tree, written out, so that a folder named with a direction override reads as itself.
    m_pathEdit->setLayoutDirection(Qt::LeftToRight);
    ShowWrittenOutWhenIdle(m_pathEdit);
    top->addWidget(m_pathEdit);
    m_topSubDirs = new TCheckBoxML(topBar);
    m_topSubDirs->SetCaption(StrSearchSubDirs);
    m_topSubDirs->setChecked(SearchSubDirs);
    top->addWidget(m_topSubDirs);
    outer->addWidget(topBar);

    // Middle: the tree, and the search options at the trailing side (the layout mirrors them).
    auto* middle = new TRawPanel(form);
    auto* row = new QHBoxLayout(middle);
    row->setContentsMargins(0, kSide, 0, 0);
    row->setSpacing(0);
    m_tree = new TDirTreeView(middle);
    m_tree->SetMultiSelect(MultiSelect);
    auto* treeBox = new QHBoxLayout;
    treeBox->setContentsMargins(kSide, 0, kSide, 0);
    treeBox->addWidget(m_tree);
    row->addLayout(treeBox, 1);
    m_sidePanel = new TRawPanel(middle);
    m_sidePanel->setMinimumWidth(100);
    TOptionColumn side(m_sidePanel, 0);
    m_search = AddSearchOptions(side, *this, 3);
    side.Finish();
    row->addWidget(m_sidePanel);
    outer->addWidget(middle, 1);

    // Bottom bar: OK and Cancel at the leading side, the filter button at the trailing side.
    m_bottomBar = new TRawPanel(form);
    auto* buttons = new QHBoxLayout(m_bottomBar);
    buttons->setContentsMargins(0, kSide, 0, kSide);
    buttons->setSpacing(0);
    m_ok = MakeButton(m_bottomBar, StrOk);
    m_ok->setDefault(true);
    m_cancel = MakeButton(m_bottomBar, StrCancel);
    m_filterButton = MakeButton(m_bottomBar, StrFilter + "...");
    buttons->addSpacing(kSide);
    buttons->addWidget(m_ok);
    buttons->addSpacing(12);
    buttons->addWidget(m_cancel);
    buttons->addStretch(1);
    buttons->addWidget(m_filterButton);
    buttons->addSpacing(kSide);
    outer->addWidget(m_bottomBar);

    // What each mode shows.
    const bool sideOpen = m_fileSearchDialog && FilterOptions == dsfoVisible;
    m_topSubDirs->setVisible(m_fileSearchDialog && !sideOpen);
    m_sidePanel->setVisible(sideOpen);
    m_filterButton->setVisible(m_fileSearchDialog && !sideOpen);

    QObject::connect(m_ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(m_cancel, &QPushButton::clicked, form, &QDialog::reject);
    QObject::connect(m_filterButton, &QPushButton::clicked, form, [this] { ShowFilterPanel(); });

    FormShown();

    // Each control writes its property at once.
    QObject::connect(m_pathEdit, &QLineEdit::textChanged, form, [this](const QString& text) {
        if (!m_syncing)
            PathEditChanged(FromField(text));
    });
    m_tree->OnSelectionChanged = [this](QWidget*) { TreeSelectionChanged(); };
    QObject::connect(m_search.NameEdit, &QLineEdit::textChanged, form,
        [this](const QString& text) { FilterNameStr = FromField(text); });
    if (m_search.ExtensionEdit)
        QObject::connect(m_search.ExtensionEdit, &QLineEdit::textChanged, form,
            [this](const QString& text) { FilterExtensionCurrent = text.toStdString(); });
    if (m_search.ExtensionPanel)
        m_search.ExtensionPanel->OnChange
            = [this](QWidget*) { FilterExtensionCurrent = m_search.ExtensionPanel->GetCheckedOptionsText(","); };
    QObject::connect(m_search.MatchCase, &QCheckBox::toggled, form, [this](bool on) { FilterNameMatchCase = on; });
    QObject::connect(m_search.Regex, &QCheckBox::toggled, form, [this](bool on) { FilterNameIsRegEx = on; });
    QObject::connect(m_search.OnlyText, &QCheckBox::toggled, form, [this](bool on) { AddOnlyTextFiles = on; });
    QObject::connect(m_search.Hidden, &QCheckBox::toggled, form, [this](bool on) { AddHiddenFiles = on; });
    QObject::connect(m_topSubDirs, &QCheckBox::toggled, form, [this](bool on) { SetSubDirs(on, m_topSubDirs); });
    QObject::connect(
        m_search.SubDirs, &QCheckBox::toggled, form, [this](bool on) { SetSubDirs(on, m_search.SubDirs); });
}

void TDirSelectDialog::FormShown()
{
    // The tree and the field start at the chosen folder without either reporting it as a change.
    m_syncing = true;
    m_tree->LoadRoots();
    m_tree->SetPath(SelectedDir);
    m_pathEdit->setText(QPath(SelectedDir));
    m_selectedDirs = { SelectedDir };
    m_syncing = false;
    m_pathEdit->setFocus();
}

void TDirSelectDialog::ShowFilterPanel()
{
    m_form->resize(m_form->width() + kFilterGrowth, m_form->height());
    m_topSubDirs->hide();
    m_sidePanel->show();
    m_filterButton->hide();
}

void TDirSelectDialog::SetSubDirs(bool value, TCheckBoxML* source)
{
    SearchSubDirs = value;
    TCheckBoxML* other = source == m_topSubDirs ? m_search.SubDirs : m_topSubDirs;
    const bool blocked = other->blockSignals(true);
    other->setChecked(value);
    other->blockSignals(blocked);
}

void TDirSelectDialog::TreeSelectionChanged()
{
    if (m_syncing)
        return;
    std::string text = m_tree->Path();
    const TStrArray paths = m_tree->Paths();
    if (MultiSelect) {
        text.clear();
        for (const std::string& path : paths) {
            if (!text.empty())
                text += MultiSelectSeparator;
            text += path;
        }
    }
    // While the user types, the tree following the text must not overwrite it.
    if (text == FromField(m_pathEdit->text()) || m_pathEdit->hasFocus())
        return;
    m_syncing = true;
    m_pathEdit->setText(QPath(text));
    m_syncing = false;
    SelectedDir = m_tree->Path();
    m_selectedDirs = MultiSelect ? paths : TStrArray { SelectedDir };
}

void TDirSelectDialog::PathEditChanged(const std::string& text)
{
    if (text != m_tree->Path())
        MoveTreeToText(text);
    if (MultiSelect && text.find(MultiSelectSeparator) != std::string::npos) {
        m_selectedDirs.clear();
        for (const std::string& item : SplitAt(text, MultiSelectSeparator))
            if (!IsBlank(item))
                m_selectedDirs.push_back(item);
        SelectedDir = m_selectedDirs.empty() ? std::string() : m_selectedDirs.front();
        return;
    }
    SelectedDir = text;
    m_selectedDirs = { text };
}

void TDirSelectDialog::MoveTreeToText(const std::string& text)
{
    // The field is the source here; the tree's changes must not come back into it.
    const bool syncing = m_syncing;
    m_syncing = true;
    m_tree->clearSelection();
    if (MultiSelect && text.find(MultiSelectSeparator) != std::string::npos) {
        for (const std::string& item : SplitAt(text, MultiSelectSeparator))
            m_tree->SetPath(item);
    } else {
        m_tree->SetPath(text.empty() || text.back() == '/' ? text : text + "/");
    }
    m_syncing = syncing;
}

} // namespace rs
