// The main window and the conversion driver.
#include "app/u_prog.h"

#include "app/BatchKeywords.h"
#include "app/KVLFileSearchProgressAdapter.h"
#include "app/KVLProgressDialogsSpr.h"
#include "app/KVLSettingsComponents.h"
#include "app/KVLSettingsPanelAdapters.h"
#include "app/ProgramParts.h"
#include "config/KVLConfig.h"
#include "controls/CollapsiblePanel.h"
#include "controls/RawPanel.h"
#include "controls/SaveSettingsContainerSpr.h"
#include "controls/SettingsContainerSpr.h"
#include "controls/StyleSplitter.h"
#include "filelist/widgets/FileListViewSpr.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprIds.h"
#include "localisation/SprProgramTexts.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/FileSearch.h"
#include "platform/ProgramInfo.h"
#include "platform/ShellInfo.h"
#include "textengine/KVLRewriterObjects.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdio>

namespace rs {

Tprog* prog = nullptr;

namespace {

    QString Q(const std::string& text) { return QString::fromStdString(text); }

    // Room beside a cell's text: the list's margins on both sides of it.
    constexpr int kStatusColumnPadding = 16;

    // Paths stay bytes; Qt is given and gives them in the file system's own encoding.

    // The conversion's progress window seen through what the driver asks of it.
    class TProgressDialogAdapter : public TConversionProgress
    {
    public:
        explicit TProgressDialogAdapter(TFileProcessProgressObj& dialog)
            : m_dialog(dialog)
        { }
        void SetCurrentAndTargetFile(const std::string& source, const std::string& target) override
        {
            m_dialog.SetCurrentAndTargetFile(source, target);
        }
        bool AskOverwrite() override { return m_dialog.AskOverwrite(); }
        bool Canceled() const override { return m_dialog.Canceled; }

    private:
        TFileProcessProgressObj& m_dialog;
    };

    // The file list as the settings object sees it: its filters and columns go to the section; its
    // texts follow the language, then the window sets its own captions over them.
    class TFileListAdapter : public TSOFileList
    {
    public:
        explicit TFileListAdapter(Tprog& window)
            : m_window(window)
        { }
        void SaveFileListSettings(TDocINI& document, bool withWidths, const std::string& section) const override
        {
            m_window.lv_files->SaveFileListSettings(document, withWidths, section);
        }
        void LoadFileListSettings(const TDocINI& document, const std::string& section) override
        {
            m_window.lv_files->LoadFileListSettings(document, section);
        }
        void ResetFileListSettings() override { m_window.lv_files->ResetFileListSettings(); }
        void SetLanguage(LanguageId) override
        {
            m_window.lv_files->SetLanguage();
            m_window.UpdateFormTexts();
        }
        void ShowColumnsDialog() override { m_window.lv_files->ShowColumnsDialog(); }

    private:
        Tprog& m_window;
    };

    constexpr int kButtonLeastWidth = 100;

    QPushButton* MakeButton(QWidget* parent, const char* name)
    {
        auto* button = new QPushButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumWidth(kButtonLeastWidth);
        return button;
    }

} // namespace

namespace {

    constexpr int kLeastWidth = 900;
    constexpr int kLeastHeight = 300;
    // The panels' least widths where their captions need no more.
    constexpr int kFilesLeastWidth = 650;
    constexpr int kActionsLeastWidth = 240;

} // namespace

Tprog::Tprog(QWidget* parent)
    : QMainWindow(parent)
{
    prog = this;
    setObjectName(QStringLiteral("prog"));
    setMinimumSize(kLeastWidth, kLeastHeight);
    resize(1212, 674);
    setAcceptDrops(true);
    SP = new TKVTProgObj(this);
    SP->setObjectName(QStringLiteral("SP"));
    BuildForm();
}

Tprog::~Tprog()
{
    // The panels go with the window; the settings object must not reach them afterwards.
    if (prog == this)
        prog = nullptr;
}

void Tprog::BuildForm()
{
    auto* central = new QWidget(this);
    auto* centralLayout = new QHBoxLayout(central);
    centralLayout->setContentsMargins(0, 0, 0, 0);
    splitter_files_actions = new TStyleSplitterBox(Qt::Horizontal, central);
    splitter_files_actions->setObjectName(QStringLiteral("splitter_files_actions"));
    splitter_files_actions->setHandleWidth(5);
    splitter_files_actions->setChildrenCollapsible(false);
    centralLayout->addWidget(splitter_files_actions);
    setCentralWidget(central);

    // Left: the list with its buttons.
    pa_files = new TRawPanel(splitter_files_actions);
    pa_files->setObjectName(QStringLiteral("pa_files"));
    pa_files->setMinimumWidth(kFilesLeastWidth);
    auto* filesLayout = new QVBoxLayout(pa_files);
    filesLayout->setContentsMargins(0, 0, 0, 0);
    filesLayout->setSpacing(0);
    pa_files_client = new TRawPanel(pa_files);
    pa_files_client->setObjectName(QStringLiteral("pa_files_client"));
    auto* clientLayout = new QVBoxLayout(pa_files_client);
    clientLayout->setContentsMargins(10, 10, 5, 0);
    clientLayout->setSpacing(7);
    la_files = new QLabel(pa_files_client);
    la_files->setObjectName(QStringLiteral("la_files"));
    QFont bold = la_files->font();
    bold.setBold(true);
    la_files->setFont(bold);
    clientLayout->addWidget(la_files);
    lv_files = new TFileListViewSpr(pa_files_client);
    lv_files->setObjectName(QStringLiteral("lv_files"));
    clientLayout->addWidget(lv_files, 1);
    filesLayout->addWidget(pa_files_client, 1);
    pa_files_bottom = new QWidget(pa_files);
    pa_files_bottom->setObjectName(QStringLiteral("pa_files_bottom"));
    auto* bottomLayout = new QHBoxLayout(pa_files_bottom);
    bottomLayout->setContentsMargins(10, 7, 10, 10);
    bottomLayout->setSpacing(7);
    bt_addfiles = MakeButton(pa_files_bottom, "bt_addfiles");
    bt_searchdir = MakeButton(pa_files_bottom, "bt_searchdir");
    bt_removeall = MakeButton(pa_files_bottom, "bt_removeall");
    bottomLayout->addWidget(bt_addfiles);
    bottomLayout->addWidget(bt_searchdir);
    bottomLayout->addWidget(bt_removeall);
    bottomLayout->addStretch(1);
    la_donate = new QLabel(pa_files_bottom);
    la_donate->setObjectName(QStringLiteral("la_donate"));
    bottomLayout->addWidget(la_donate);
    filesLayout->addWidget(pa_files_bottom);

    // Right: what is changed, where it is stored, and the convert command.
    pa_actions = new TRawPanel(splitter_files_actions);
    pa_actions->setObjectName(QStringLiteral("pa_actions"));
    pa_actions->setMinimumWidth(kActionsLeastWidth);
    auto* actionsLayout = new QVBoxLayout(pa_actions);
    actionsLayout->setContentsMargins(0, 0, 0, 0);
    actionsLayout->setSpacing(0);
    pa_actions_client = new TRawPanel(pa_actions);
    pa_actions_client->setObjectName(QStringLiteral("pa_actions_client"));
    auto* actionsClientLayout = new QVBoxLayout(pa_actions_client);
    actionsClientLayout->setContentsMargins(7, 10, 10, 0);
    actionsClientLayout->setSpacing(5);
    la_changes = new QLabel(pa_actions_client);
    la_changes->setObjectName(QStringLiteral("la_changes"));
    la_changes->setFont(bold);
    actionsClientLayout->addWidget(la_changes);
    SC = new TSettingsContainerSpr(pa_actions_client);
    SC->setObjectName(QStringLiteral("SC"));
    SC->ColorLinks = 11891284;
    SC->SetStrCaptionOptionButtons("Options");
    actionsClientLayout->addWidget(SC, 1);
    pa_storage = new TCollapsiblePanel(pa_actions_client);
    pa_storage->setObjectName(QStringLiteral("pa_storage"));
    pa_storage->SetCaptionBold(true);
    pa_storage->SetCaptionBorderSpacingLeft(7);
    pa_storage->SetCaptionBorderSpacingRight(10);
    pa_storage->SetCaptionBorderSpacingTop(5);
    pa_storage->SetCaptionBorderSpacingBottom(0);
    pa_storage->SetOpen(true);
    SSC = new TSaveSettingsContainerSpr(pa_storage->Tab());
    SSC->setObjectName(QStringLiteral("SSC"));
    auto* storageLayout = new QVBoxLayout(pa_storage->Tab());
    storageLayout->setContentsMargins(7, 5, 10, 0);
    storageLayout->addWidget(SSC);
    SSC->SetValFolder("<keep>");
    SSC->SetValName("%name%-1");
    SSC->SetValFormat("<keep>");
    SSC->SetVerticalControlDistanceSmall(3);
    SSC->SetVerticalControlDistanceLarge(8);
    SSC->SetStorageProfile(spTextDefFromFile);
    SSC->SetCaptionFolder("Folder:");
    SSC->SetCaptionName("Name:");
    SSC->SetCaptionFormat("Format:");
    SSC->SetCaptionFormatSpr(capFileExtension);
    actionsClientLayout->addWidget(pa_storage);
    actionsLayout->addWidget(pa_actions_client, 1);
    pa_actions_bottom = new QWidget(pa_actions);
    pa_actions_bottom->setObjectName(QStringLiteral("pa_actions_bottom"));
    auto* actionsBottomLayout = new QHBoxLayout(pa_actions_bottom);
    actionsBottomLayout->setContentsMargins(10, 7, 10, 10);
    actionsBottomLayout->addStretch(1);
    bt_convert = MakeButton(pa_actions_bottom, "bt_convert");
    actionsBottomLayout->addWidget(bt_convert);
    actionsLayout->addWidget(pa_actions_bottom);
    splitter_files_actions->setStretchFactor(0, 0);
    splitter_files_actions->setStretchFactor(1, 1);
    connect(splitter_files_actions, &QSplitter::splitterMoved, this,
        [this](int position, int) { m_splitterLeft = position; });

    // The File menu. It joins the menu bar when the window is to be shown (FormCreate): a batch run
    // builds no menu bar, whose making reads the style's pictures.
    m_file = new QMenu(this);
    m_file->setObjectName(QStringLiteral("m_file"));
    const auto addAction = [this](const char* name) {
        QAction* action = m_file->addAction(QString());
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    m_convert = addAction("m_convert");
    m_file->addSeparator();
    m_addfiles = addAction("m_addfiles");
    m_searchdir = addAction("m_searchdir");
    m_file->addSeparator();
    m_removeselected = addAction("m_removeselected");
    m_removenotselected = addAction("m_removenotselected");
    m_removeall = addAction("m_removeall");
    m_file->addSeparator();
    m_exportfilelist = addAction("m_exportfilelist");
    m_importfilelist = addAction("m_importfilelist");
    m_file->addSeparator();
    m_exit = addAction("m_exit");

    connect(bt_convert, &QPushButton::clicked, this, [this] { bt_convertClick(); });
    connect(m_convert, &QAction::triggered, this, [this] { bt_convertClick(); });
    connect(bt_addfiles, &QPushButton::clicked, this, [this] { bt_addfilesClick(); });
    connect(m_addfiles, &QAction::triggered, this, [this] { bt_addfilesClick(); });
    connect(bt_searchdir, &QPushButton::clicked, this, [this] { bt_searchdirClick(); });
    connect(m_searchdir, &QAction::triggered, this, [this] { bt_searchdirClick(); });
    connect(bt_removeall, &QPushButton::clicked, this, [this] { bt_removeallClick(); });
    connect(m_removeall, &QAction::triggered, this, [this] { bt_removeallClick(); });
    connect(m_removeselected, &QAction::triggered, this, [this] { m_removeselectedClick(); });
    connect(m_removenotselected, &QAction::triggered, this, [this] { m_removenotselectedClick(); });
    connect(m_importfilelist, &QAction::triggered, this, [this] { m_importfilelistClick(); });
    connect(m_exportfilelist, &QAction::triggered, this, [this] { lv_files->ExportFileListWithDialog(); });
    connect(m_exit, &QAction::triggered, this, [this] { close(); });
}

bool Tprog::FormCreate()
{
    TStrArray parameters = CommandLineParameters();
    if (!parameters.empty())
        parameters.erase(parameters.begin());
    return FormCreate(parameters);
}

bool Tprog::FormCreate(const TStrArray& parameters)
{
    // The converter and the item converter that the runs share.
    m_converter = std::make_unique<TRewriterObj>();
    m_itemConverter = std::make_unique<TRewriterItemConverter>(*m_converter);
    // The list as every run of the program has it, then what only the window asks of it.
    SetUpProgramFileList(*lv_files);
    lv_files->SearchProgressFactory = [this]() -> std::unique_ptr<TFileSearchProgress> {
        return std::make_unique<TFileSearchProgressAdapter>(this);
    };
    lv_files->OnAddingDone = [this](TFileListViewCore*, const TIntArray&) { RefreshFileCount(); };
    lv_files->OnDeletionDone = [this](TFileListViewCore*) { RefreshFileCount(); };
    lv_files->OnFetchDynamicColumnContent = [this](TFileListViewCore*, int32_t index, int32_t,
                                                const std::string& fileName, int32_t&, std::string& content) {
        SSC->FileInfoFileNumber = index + 1;
        SSC->FileInfoFileCount = lv_files->GetItemCount();
        std::string target;
        content = SSC->GetOutputFileName(fileName, target, false) ? target : SprText(kSprError);
    };
    // The panels show their models' changes; the program object learns of the parts as in
    // a batch run.
    SC->OnTabActivationChange = [this](QWidget*, int32_t, bool) { ApplyConverterSettings(); };
    SSC->OnChange = [this](QWidget*) { lv_files->viewport()->update(); };
    SP->SetDonateLabel(la_donate);
    SP->OnOpenFiles = [this](const TStrArray& files, const TStrArray& folders) { SPOpenFiles(files, folders); };
    SP->OnNameNotFound = [this](const std::string& word, int error) {
        lv_files->PathNotTaken(word, NothingThere(error) ? pntNoSuchPath : pntCannotLook, error);
    };
    SP->OnLanguageChange = [this](LanguageId) { UpdateFormTexts(); };
    SP->OnWindowSizeSave
        = [this](const std::string& section, TConfigSaver& settings) { SPWindowSizeSave(section, settings); };
    SP->OnWindowSizeLoad
        = [this](const std::string& section, TConfigSaver& settings) { SPWindowSizeLoad(section, settings); };
    m_listAdapter = std::make_unique<TFileListAdapter>(*this);
    m_sscAdapter = std::make_unique<TSaveSettingsContainerAdapter>(*SSC);
    m_scAdapter = std::make_unique<TSettingsContainerAdapter>(*SC);
    SetUpProgramParts(
        Parts(), { *m_scAdapter, *m_listAdapter, *m_sscAdapter }, [] { return ConvertFileList(false, false, true); });
    const bool goOn = SP->StartProgram(parameters);
    // The File menu leads the menu bar, before the program object's menus.
    if (goOn) {
        QMenuBar* bar = menuBar();
        bar->insertMenu(bar->actions().isEmpty() ? nullptr : bar->actions().constFirst(), m_file);
        UpdateFormTexts();
    }
    return goOn;
}

// ---- Texts ----

void Tprog::UpdateFormTexts()
{
    const auto text = [](SprId id) { return Q(SprText(id)); };
    m_file->setTitle(text(kSprFile));
    m_convert->setText(text(kSprConvertAndSave));
    bt_convert->setText(text(kSprConvertAndSave));
    m_addfiles->setText(text(kSprAddFiles) + QStringLiteral("..."));
    bt_addfiles->setText(text(kSprAddFiles) + QStringLiteral("..."));
    m_searchdir->setText(text(kSprAddFilesFromFolder) + QStringLiteral("..."));
    bt_searchdir->setText(text(kSprAddFilesFromFolder) + QStringLiteral("..."));
    m_removeselected->setText(text(kSprRemoveSelectedFiles));
    m_removenotselected->setText(text(kSprRemoveNotSelectedFiles));
    m_removeall->setText(text(kSprRemoveAllFiles));
    bt_removeall->setText(text(kSprRemoveAll));
    // A button keeps its least width, and grows with a longer caption: a least width of its own
    // would let the layout squeeze it below what its caption needs.
    for (QPushButton* button : { bt_convert, bt_addfiles, bt_searchdir, bt_removeall })
        button->setMinimumWidth(std::max(kButtonLeastWidth, button->sizeHint().width()));
    m_exportfilelist->setText(text(kSprExportFileList) + QStringLiteral("..."));
    m_importfilelist->setText(text(kSprImportFileList) + QStringLiteral("..."));
    m_exit->setText(text(kSprExit));
    // The menus' access keys are chosen anew with the File menu's new title.
    SP->AssignMenuAccessKeys();
    RefreshFileCount();
    la_changes->setText(text(kSprChanges));
    pa_storage->SetCaption(SprText(kSprStorageOptions));

    // The list took its texts from the language already; the two file-name columns, the export's
    // note on left-out files and the import's note on left-out lines are the program's own.
    lv_files->SetColumnCaption(flvColPath, SprText(kSprFileNameOld));
    lv_files->SetColumnCaption(flvColCustomDynamicContent, SprText(kSprFileNameNew));
    lv_files->StrExportLeftOut = SprText(kSprTheFileListWasSavedWithout);
    lv_files->StrListLinesLeftOut = SprText(kSprTheseLinesOfTheFileList);
    lv_files->StrListLineNoSuchFile = SprText(kSprLineNFNoSuchFile);
    lv_files->StrListLineNoRegularFile = SprText(kSprLineNFNoRegularFile);
    lv_files->StrListLineNotAbsolute = SprText(kSprLineNFNoAbsolutePath);
    lv_files->StrListLineTooLong = SprText(kSprLineNIsLongerThanAny);
    lv_files->StrListLinesMore = SprText(kSprFurtherLinesNotAddedX);
    lv_files->StrListNamesNoFile = SprText(kSprTheFileListFNamesNo);
    lv_files->StrListLineCannotLook = SprText(kSprLineNFE);
    lv_files->StrListNotRead = SprText(kSprTheFileListFCannotBe);
    lv_files->StrNotOpened = SprText(kSprFNotOpenedNoApplicationCould);
    lv_files->StrNotOpenedNoTextExtension = SprText(kSprFNotOpenedNoTextFile);
    lv_files->StrNotAddedNoSuchPath = SprText(kSprFNotAddedNoSuchFile);
    lv_files->StrNotAddedNoFileOrFolder = SprText(kSprFNotAddedNeitherAFile);
    lv_files->StrNotAddedCannotLook = SprText(kSprFNotAddedE);
    lv_files->StrNotAddedNoFileOfThisComputer = SprText(kSprFNotAddedNoFileOf);
    lv_files->StrNotAddedOutsideSearchedFolder = SprText(kSprFNotAddedALinkThat);
    lv_files->StrNoFileFound = SprText(kSprNoFileWasFoundInF);
    lv_files->StrExpressionRefused = SprText(kSprTheRegularExpressionFCannotBe);
    FitStatusColumn();
    lv_files->viewport()->update();
}

void Tprog::FitStatusColumn()
{
    // Some languages need more room for their status words than the column's first width: it grows
    // to the longest word of a finished file, never shrinks below what the user gave it. The error
    // texts are sentences and stay cut, as in English.
    const QFontMetrics metrics(lv_files->font());
    int needed = 0;
    for (size_t status = 0; status < 4 && status < lv_files->StatusTexts.size(); ++status)
        needed = std::max(needed, metrics.horizontalAdvance(Q(lv_files->StatusTexts[status])));
    needed += kStatusColumnPadding;
    const int count = static_cast<int>(lv_files->ListColumns().size());
    for (int column = 0; column < count; ++column) {
        TFileListViewColumnType type = flvColNone;
        int32_t customIndex = 0;
        if (lv_files->GetColumnTypeOfListColumn(column, type, customIndex) && type == flvColStatus
            && lv_files->columnWidth(column) < needed)
            lv_files->setColumnWidth(column, needed);
    }
}

void Tprog::RefreshFileCount()
{
    const int32_t count = lv_files->GetItemCount();
    std::string caption = SprText(kSprFiles);
    if (count > 0)
        caption += " (" + std::to_string(count) + ")";
    la_files->setText(Q(caption));
}

// ---- Converter settings ----

void Tprog::ApplyConverterSettings() { rs::ApplyConverterSettings(*SC, *m_converter); }

TProgramParts Tprog::Parts() { return { *SP, *lv_files, *SC, *SSC, *m_converter }; }

// ---- Convert command and driver ----

void Tprog::bt_convertClick()
{
    if (m_running)
        return;
    // An empty list is no run.
    if (lv_files->GetItemCount() == 0) {
        ShowMessageDialog(SprText(kSprInformation), SprText(kSprPleaseAddAtLeastOneFile), SprText(kSprOK));
        return;
    }
    // Nor is one with every conversion tab switched off.
    if (SC->GetTabActiveCount() == 0) {
        ShowMessageDialog(SprText(kSprInformation),
            SprText(kSprUsingYourCurrentSettingsItIs) + "\r\n\r\n" + SprText(kSprPleaseActivateAtLeastOneOption),
            SprText(kSprOK));
        return;
    }
    // With some rows selected the user chooses between those rows and the whole list.
    const int32_t selected = lv_files->GetSelectedRowCount();
    const int32_t count = lv_files->GetItemCount();
    if (selected > 0 && selected < count) {
        // The count's noun takes the form the language gives that number.
        const TCountForm form = CountFormOf(SP->Language(), selected);
        const SprId countText = form == countFew ? kSprCurrentlyXFilesAreSelectedFew
            : form == countOne                   ? kSprCurrentlyXFilesAreSelectedOne
                                                 : kSprCurrentlyXFilesAreSelectedIn;
        const std::string message = selected == 1
            ? SprText(kSprCurrentlyOneFileIsSelectedIn) + "\r\n\r\n" + SprText(kSprDoYouWantToProcessAll464)
            : FillSprPlaceholders(SprText(countText), { { "<X>", std::to_string(selected) } }) + "\r\n\r\n"
                + SprText(kSprDoYouWantToProcessAll);
        const int32_t answer = QuestionDialog(SprText(kSprConfirmation), message, SprText(kSprAll),
            SprText(kSprOnlySelected), SprText(kSprCancel), AbsentText(), true);
        if (answer == 3)
            return;
        (void)ConvertFileList(true, answer == mrNo, false);
        return;
    }
    (void)ConvertFileList(true, false, false);
}

TConversionRunResult Tprog::RunConvertFileList(bool showProgress, bool selectedOnly, bool batch)
{
    if (m_running)
        return {};
    m_running = true;
    SetCommandsEnabled(false);
    const int32_t count = lv_files->GetItemCount();
    const int32_t m = selectedOnly ? lv_files->GetSelectedRowCount() : count;
    // The dialog is freed however the run ends.
    std::unique_ptr<TFileProcessProgressObjSpr> dialog;
    std::unique_ptr<TProgressDialogAdapter> progress;
    if (showProgress) {
        dialog = std::make_unique<TFileProcessProgressObjSpr>(this, true, m, SP->Language());
        dialog->StrCaption = SprText(kSprProcessingFiles);
        dialog->Show();
        progress = std::make_unique<TProgressDialogAdapter>(*dialog);
    }
    // The result opens through the desktop's own handler for its type, never through a shell, named by
    // its own bytes.
    TItemConverter& converter = ItemConverter ? *ItemConverter : *m_itemConverter;
    m_lastRun = RunProgramConversion(Parts(), converter, progress.get(), selectedOnly, batch,
        [](const std::string& path) { return OpenWithDefaultApplication(path); });
    progress.reset();
    dialog.reset();
    // The list shows the new states and the commands come back.
    lv_files->viewport()->update();
    SetCommandsEnabled(true);
    m_running = false;
    // A run from the window names the files it could not convert and why, as batch mode does.
    if (!batch && !m_lastRun.Failed.empty())
        ShowMessageDialog(SprText(kSprError), FailedFilesMessage(m_lastRun), SprText(kSprOK));
    // A written file that no application took ("Open file after creating"), or that was not handed to
    // one since its extension is no text file's, is named as batch mode names it.
    if (!batch)
        lv_files->TellNotOpened(m_lastRun.OpenFailed, m_lastRun.NotOpened);
    return m_lastRun;
}

std::string Tprog::FailedFilesMessage(const TConversionRunResult& result) const
{
    // A long run's failures are not all listed: the box would outgrow the screen.
    constexpr size_t kShownLines = 10;
    std::string message = SprText(kSprTheseFilesCouldNotBeConverted) + "\r\n";
    for (size_t i = 0; i < result.Failed.size() && i < kShownLines; ++i) {
        const TFailedItem& failed = result.Failed[i];
        // A control character in a name must not break the line or hide what follows it, and in a
        // right-to-left window the path reads as it is written, its status after it.
        message += "\r\n" + ShownName(failed.Path)
            + EscapeControlCharacters(": " + lv_files->GetStatusText(failed.Status)
                + (failed.Reason.empty() ? std::string() : " (" + failed.Reason + ")"));
    }
    if (result.Failed.size() > kShownLines)
        message += "\r\n"
            + FillSprPlaceholders(SprText(kSprFurtherFilesNotConvertedX),
                { { "<X>", std::to_string(result.Failed.size() - kShownLines) } });
    return message;
}

TConversionRunResult ConvertFileList(bool showProgress, bool selectedOnly, bool batch)
{
    if (!prog)
        return {};
    return prog->RunConvertFileList(showProgress, selectedOnly, batch);
}

void Tprog::SetCommandsEnabled(bool enabled)
{
    for (QWidget* widget : { static_cast<QWidget*>(bt_convert), static_cast<QWidget*>(bt_addfiles),
             static_cast<QWidget*>(bt_searchdir), static_cast<QWidget*>(bt_removeall), static_cast<QWidget*>(SC),
             static_cast<QWidget*>(pa_storage), static_cast<QWidget*>(lv_files) })
        widget->setEnabled(enabled);
    for (QAction* action :
        { m_convert, m_addfiles, m_searchdir, m_removeselected, m_removenotselected, m_removeall, m_importfilelist })
        action->setEnabled(enabled);
    setAcceptDrops(enabled);
}

// ---- List commands ----

void Tprog::bt_addfilesClick()
{
    if (!m_running)
        lv_files->AddFilesWithDialog();
}

void Tprog::bt_searchdirClick()
{
    if (!m_running)
        lv_files->SearchFolderWithDialog();
}

void Tprog::bt_removeallClick()
{
    if (!m_running)
        lv_files->RemoveAll();
}

void Tprog::m_removeselectedClick()
{
    if (!m_running)
        lv_files->RemoveSelected();
}

void Tprog::m_removenotselectedClick()
{
    if (!m_running)
        lv_files->RemoveNotSelected();
}

void Tprog::m_importfilelistClick()
{
    if (!m_running)
        lv_files->ImportFileListWithDialog();
}

void Tprog::FormDropFiles(const TStrArray& paths)
{
    if (!m_running)
        lv_files->AddPaths(paths, true);
}

void Tprog::SPOpenFiles(const TStrArray& files, const TStrArray& folders)
{
    lv_files->AddFoldersAndFiles(files, folders, true);
}

// ---- Window size and splitter ----

int32_t Tprog::SplitterLeft() const
{
    const QList<int> sizes = splitter_files_actions->sizes();
    return sizes.isEmpty() ? m_splitterLeft : sizes.first();
}

void Tprog::SetSplitterLeft(int32_t value)
{
    const int32_t upper = width() - pa_actions->minimumWidth() - 40;
    const int32_t left = std::min(std::max(value, int32_t(pa_files->minimumWidth())), upper);
    m_splitterLeft = left;
    const int32_t total = splitter_files_actions->width();
    splitter_files_actions->setSizes({ left, std::max(0, total - left - splitter_files_actions->handleWidth()) });
}

void Tprog::SPWindowSizeSave(const std::string& preferredSection, TConfigSaver& settings)
{
    settings.WriteInteger(preferredSection, "ratio_horizontal", SplitterLeft());
}

void Tprog::SPWindowSizeLoad(const std::string& preferredSection, TConfigSaver& settings)
{
    int32_t value = 0;
    if (settings.TryReadInteger(preferredSection, "ratio_horizontal", value))
        SetSplitterLeft(value);
}

// ---- Window events ----

void Tprog::showEvent(QShowEvent* event)
{
    QMainWindow::showEvent(event);
    bt_convert->setFocus();
}

bool Tprog::event(QEvent* event)
{
    const bool handled = QMainWindow::event(event);
    // The layouts have just been settled: a panel grown by a language, a font or an opened storage
    // panel raises the least height with it.
    if (event->type() == QEvent::LayoutRequest)
        KeepPanelsWhole();
    return handled;
}

void Tprog::KeepPanelsWhole()
{
    // The window's least size is set here, so its layout does not set its least height either; that is
    // what the panels' controls need at their least sizes (the options panel scrolls, so it needs
    // little), and never below the window's own least height. Lower, the layouts squeezed the storage
    // panel's boxes to a few pixels and dropped its last row.
    if (!layout())
        return;
    // Each panel is at least as wide as its buttons' captions and the storage panel's entries need
    // in the language shown; the window holds both panels and the bar between them. Narrower, the
    // layouts cut a long German caption of the list's buttons and the storage panel's "<keep>".
    const auto fitWidth = [](QWidget* panel, int least) {
        const int needed = std::max(least, panel->layout()->totalMinimumSize().width());
        if (panel->minimumWidth() != needed)
            panel->setMinimumWidth(needed);
    };
    fitWidth(pa_files, kFilesLeastWidth);
    fitWidth(pa_actions, kActionsLeastWidth);
    const int width = std::max(
        kLeastWidth, pa_files->minimumWidth() + splitter_files_actions->handleWidth() + pa_actions->minimumWidth());
    if (minimumWidth() != width)
        setMinimumWidth(width);
    const int needed = std::max(kLeastHeight, layout()->totalMinimumSize().height());
    if (minimumHeight() != needed)
        setMinimumHeight(needed);
}

void Tprog::resizeEvent(QResizeEvent* event)
{
    // The list keeps its width; the right panel takes what the window gains or loses.
    QMainWindow::resizeEvent(event);
    SetSplitterLeft(m_splitterLeft);
}

// A drop only adds names to the list, so it is always taken as a copy: accepted as a move, the
// program that started the drag would delete the originals.
void Tprog::dragEnterEvent(QDragEnterEvent* event)
{
    if (!m_running && event->mimeData()->hasUrls() && (event->possibleActions() & Qt::CopyAction)) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void Tprog::dropEvent(QDropEvent* event)
{
    if (!(event->possibleActions() & Qt::CopyAction))
        return;
    // A dropped file's URL carries its name's bytes percent-encoded; decoded as text, bytes that are
    // no UTF-8 would turn into replacement characters and name another file, or none.
    TStrArray paths;
    TStrArray notTaken;
    for (const QUrl& url : event->mimeData()->urls()) {
        const QByteArray encoded = url.toEncoded();
        std::string path = PathOfFileUrl(std::string_view(encoded.constData(), size_t(encoded.size())));
        if (path.empty())
            notTaken.push_back(encoded.toStdString());
        else
            paths.push_back(std::move(path));
    }
    if (paths.empty() && notTaken.empty())
        return;
    event->setDropAction(Qt::CopyAction);
    event->accept();
    if (!paths.empty())
        FormDropFiles(paths);
    // What names no file here (a web address, a file of another computer) is not added, and said so,
    // in one note with the dropped files that are gone or name no file or folder.
    for (const std::string& address : notTaken)
        lv_files->PathNotTaken(address, pntNoFileOfThisComputer, 0);
    lv_files->ShowPathsNotTaken();
}

void Tprog::closeEvent(QCloseEvent* event)
{
    // A running conversion finishes its file first; the window closes when asked again after it.
    if (m_running) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

} // namespace rs
