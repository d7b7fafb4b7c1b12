#include "filelist/widgets/KVLFileFilterOptionsDialog.h"

#include "controls/CheckBoxML.h"
#include "controls/OptionsPanel.h"
#include "controls/RadioButtonML.h"
#include "controls/RawPanel.h"
#include "foundation/KVLBasic.h"

#include <QApplication>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace rs {

namespace {
    QString Q(const std::string& text) { return QString::fromStdString(text); }

    constexpr int kSide = 10;
    constexpr int kBelow = 5;
    constexpr int kButtonMinWidth = 75;

    // One tab's column of controls: headings 10 pixels from the top when first, else 15; the other
    // controls 10 from the sides and 5 above the next.
    class TTabColumn
    {
    public:
        explicit TTabColumn(QWidget* page)
            : m_layout(new QVBoxLayout(page))
        {
            m_layout->setContentsMargins(0, 0, 0, 0);
            m_layout->setSpacing(0);
        }
        QLabel* AddHeading(const std::string& text, bool bold = true, int top = -1)
        {
            auto* label = new QLabel(Q(text));
            label->setWordWrap(true);
            if (bold) {
                QFont font = label->font();
                font.setBold(true);
                label->setFont(font);
            }
            if (top < 0)
                top = m_layout->count() == 0 ? 10 : 15;
            label->setContentsMargins(0, 0, 0, 0);
            m_layout->addSpacing(top);
            Add(label);
            return label;
        }
        void Add(QWidget* widget)
        {
            auto* row = new QHBoxLayout;
            row->setContentsMargins(kSide, 0, kSide, kBelow);
            row->addWidget(widget);
            m_layout->addLayout(row);
        }
        void Finish() { m_layout->addStretch(1); }

    private:
        QVBoxLayout* m_layout;
    };

    QPushButton* MakeButton(const std::string& caption, QWidget* parent)
    {
        auto* button = new QPushButton(Q(caption), parent);
        button->setMinimumWidth(kButtonMinWidth);
        return button;
    }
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
    TTabColumn filter(filterPage);
    filter.AddHeading(StrName);
    m_nameEdit = new QLineEdit(Q(FilterNameStr));
    filter.Add(m_nameEdit);
    m_matchCase = new TCheckBoxML;
    m_matchCase->SetCaption(StrMatchCase);
    m_matchCase->setChecked(FilterNameMatchCase);
    filter.Add(m_matchCase);
    m_regex = new TCheckBoxML;
    m_regex->SetCaption(StrInterpretAsRegex);
    m_regex->setChecked(FilterNameIsRegEx);
    filter.Add(m_regex);
    if (!FilterExtensionGeneral.empty()) {
        filter.AddHeading(StrFormat);
        m_extensionPanel = new TOptionsPanel;
        m_extensionPanel->SetColumns(4);
        m_extensionPanel->SetOptionsText(FilterExtensionCurrent, FilterExtensionGeneral);
        filter.Add(m_extensionPanel);
    } else {
        filter.AddHeading(StrExtension);
        m_extensionEdit = new QLineEdit(Q(FilterExtensionCurrent));
        m_extensionEdit->setPlaceholderText(Q(StrFilterDesMultiCommaSemicolon));
        m_extensionEdit->setToolTip(Q(StrFilterDesMultiCommaSemicolon));
        filter.Add(m_extensionEdit);
    }
    filter.AddHeading(StrOptionen);
    m_subDirs = new TCheckBoxML;
    m_subDirs->SetCaption(StrSearchSubDirs);
    m_subDirs->setChecked(SearchSubDirs);
    filter.Add(m_subDirs);
    m_hidden = new TCheckBoxML;
    m_hidden->SetCaption(StrIncludeHiddenFilesAndFolders);
    m_hidden->setChecked(AddHiddenFiles);
    filter.Add(m_hidden);
    m_onlyText = new TCheckBoxML;
    m_onlyText->SetCaption(StrOnlyTextFiles);
    m_onlyText->setChecked(AddOnlyTextFiles);
    filter.Add(m_onlyText);
    m_onlyText->setVisible(ShowOptionOnlyTextFiles);
    filter.Finish();
    m_pages->addTab(filterPage, Q(StrCaption));

    // The second tab: where the filters apply, and what a changed filter does to listed files.
    auto* settingsPage = new QWidget;
    TTabColumn settings(settingsPage);
    settings.AddHeading(StrApplicationApply);
    auto* scope = new QButtonGroup(settingsPage);
    m_onlyFolderSearch = new TRadioButtonML;
    m_onlyFolderSearch->SetCaption(StrApplyFilterOnlyForFolderSearch);
    m_alsoSingleFiles = new TRadioButtonML;
    m_alsoSingleFiles->SetCaption(StrApplyFilterAlsoForSingleFiles);
    scope->addButton(m_onlyFolderSearch);
    scope->addButton(m_alsoSingleFiles);
    (ApplyFilterForSingleFiles ? m_alsoSingleFiles : m_onlyFolderSearch)->setChecked(true);
    settings.Add(m_onlyFolderSearch);
    settings.Add(m_alsoSingleFiles);
    settings.AddHeading(StrUpdateN);
    settings.AddHeading(StrUpdateFileListAfterFilterChange, false, 0);
    auto* update = new QButtonGroup(settingsPage);
    m_always = new TRadioButtonML;
    m_always->SetCaption(StrAlways);
    m_never = new TRadioButtonML;
    m_never->SetCaption(StrNever);
    m_ask = new TRadioButtonML;
    m_ask->SetCaption(StrAsk);
    for (TRadioButtonML* choice : { m_always, m_never, m_ask }) {
        update->addButton(choice);
        settings.Add(choice);
    }
    (UpdateFileListAfterFilterChange == anaOptAlways      ? m_always
            : UpdateFileListAfterFilterChange == anaOptNever ? m_never
                                                             : m_ask)
        ->setChecked(true);
    settings.Finish();
    m_pages->addTab(settingsPage, Q(StrSettings));

    // The bottom bar: Cancel, then OK, both on the leading side; the layout mirrors them.
    m_bottomBar = new TRawPanel(form);
    auto* buttons = new QHBoxLayout(m_bottomBar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    m_cancel = MakeButton(StrCancel, m_bottomBar);
    m_ok = MakeButton(StrOk, m_bottomBar);
    m_ok->setDefault(true);
    m_ok->setAutoDefault(true);
    m_cancel->setAutoDefault(false);
    buttons->addSpacing(6);
    buttons->addWidget(m_cancel);
    buttons->addSpacing(6 + kSide);
    buttons->addWidget(m_ok);
    buttons->addStretch(1);
    auto* barRow = new QVBoxLayout;
    barRow->setContentsMargins(0, kSide, 0, kSide);
    barRow->addWidget(m_bottomBar);
    outer->addLayout(barRow);
    m_bottomBar->setLayoutDirection(BidiMode);
    QObject::connect(m_ok, &QPushButton::clicked, form, &QDialog::accept);
    QObject::connect(m_cancel, &QPushButton::clicked, form, &QDialog::reject);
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
    QPushButton* ok = m_ok;
    QTimer::singleShot(0, m_form, [ok] { ok->setFocus(); });
    return m_form->exec() == QDialog::Accepted ? 1 : 2;
}

} // namespace rs
