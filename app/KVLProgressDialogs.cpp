// The progress windows: building the window from the row flags, the throttled refresh that writes the
// values and lets pending events run, path shortening, and the overwrite question, which asks through
// the dialog service so that a test can answer it.
#include "app/KVLProgressDialogs.h"

#include "foundation/KVLBasicPlaceholders.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/Utf8.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionProgressBar>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

namespace rs {

namespace {

    // The window is never narrower than this, so paths have room.
    constexpr int kMinimumWindowWidth = 700;
    constexpr int kIconSize = 48;
    constexpr int kButtonMinimumWidth = 80;
    // Shortened paths leave this much of their label free.
    constexpr int kPathLabelSlack = 15;

    constexpr const char* kQuestionDescriptionDE
        = "Eine Datei mit dem Namen \"<X>\" existiert bereits im Ordner \"<Y>\". "
          "Wenn Sie diese Datei durch die geänderte Datei ersetzen und damit überschreiben möchten, klicken Sie "
          "bitte auf \"Ja\". "
          "Bitte beachten Sie, dass überschriebene Dateien nicht wiederhergestellt werden können.";

    uint32_t SteadyTicks()
    {
        const auto since = std::chrono::steady_clock::now().time_since_epoch();
        return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
    }

    QString Q(const std::string& text) { return QString::fromStdString(text); }

    // The bar of the progress window, whose percentage it draws itself. The style splits the text in
    // two colours where the chunk ends, but takes the chunk to start at the left even in a
    // right-to-left window, where it starts at the right: the text beside a chunk below half took the
    // chunk's text colour on the empty groove and could not be seen. Here the split follows the chunk
    // from whichever side it grows.
    class TProgressBar : public QProgressBar
    {
    public:
        using QProgressBar::QProgressBar;

    protected:
        void paintEvent(QPaintEvent* event) override
        {
            if (orientation() != Qt::Horizontal) {
                QProgressBar::paintEvent(event);
                return;
            }
            QStylePainter painter(this);
            QStyleOptionProgressBar option;
            initStyleOption(&option);
            QStyleOptionProgressBar part = option;
            part.rect = style()->subElementRect(QStyle::SE_ProgressBarGroove, &option, this);
            painter.drawControl(QStyle::CE_ProgressBarGroove, part);
            const QRect contents = style()->subElementRect(QStyle::SE_ProgressBarContents, &option, this);
            part.rect = contents;
            painter.drawControl(QStyle::CE_ProgressBarContents, part);
            if (!option.textVisible || option.text.isEmpty())
                return;
            const QRect label = style()->subElementRect(QStyle::SE_ProgressBarLabel, &option, this);
            // The part of the label the chunk covers, on the side the chunk grows from.
            const qint64 steps = std::max<qint64>(1, qint64(option.maximum) - option.minimum);
            const qint64 done = std::clamp<qint64>(qint64(option.progress) - option.minimum, 0, steps);
            const int chunkWidth = int(done * contents.width() / steps);
            const bool fromRight = (option.direction == Qt::RightToLeft) != option.invertedAppearance;
            const QRect chunk(fromRight ? contents.right() + 1 - chunkWidth : contents.left(), label.top(), chunkWidth,
                label.height());
            const int flags = Qt::AlignCenter | Qt::TextSingleLine;
            painter.setClipRegion(QRegion(label).subtracted(QRegion(chunk)));
            painter.setPen(option.palette.color(QPalette::Text));
            painter.drawText(label, flags, option.text);
            if (chunkWidth > 0) {
                painter.setClipRect(chunk);
                painter.setPen(option.palette.color(QPalette::HighlightedText));
                painter.drawText(label, flags, option.text);
            }
        }
    };

    QPushButton* MakeButton(QWidget* parent, const char* name)
    {
        auto* button = new QPushButton(parent);
        button->setObjectName(QString::fromLatin1(name));
        button->setMinimumWidth(kButtonMinimumWidth);
        button->setAutoDefault(false);
        return button;
    }

    // The window itself. While it shows progress, neither Escape nor a close request hides it behind
    // the caller's back, so only Cancel stops a run; while it asks, closing it ends the question
    // without an answer.
    class TProgressWindow : public QDialog
    {
    public:
        explicit TProgressWindow(std::function<bool()> asking)
            : QDialog(nullptr, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint)
            , m_asking(std::move(asking))
        { }

        void reject() override
        {
            if (m_asking())
                QDialog::reject();
        }

        // The next show makes a new window of the platform. A window that was just hidden and is
        // shown again at once may stay unmapped: a window manager can still be withdrawing it when
        // the request to map it arrives, and then drops that request, while the program waits for
        // an answer from a window nobody sees. A new window is mapped as any other.
        void Renew()
        {
            if (!isVisible() && testAttribute(Qt::WA_WState_Created))
                destroy();
        }

    protected:
        void closeEvent(QCloseEvent* event) override
        {
            if (m_asking())
                QDialog::closeEvent(event);
            else
                event->ignore();
        }

    private:
        std::function<bool()> m_asking;
    };

} // namespace

std::string ShortenPathToWidth(
    const std::string& path, int maxWidth, const std::function<int(const std::string&)>& measure)
{
    if (measure(path) <= maxWidth)
        return path;
    const size_t lastSlash = path.rfind('/');
    if (lastSlash == std::string::npos)
        return path;
    // The root ("/" of an absolute path, nothing of a relative one), the folders between, the name.
    const std::string root = path.starts_with('/') ? "/" : "";
    const std::string fileName = path.substr(lastSlash + 1);
    std::vector<std::string> folders;
    for (size_t start = root.size(); start < lastSlash;) {
        const size_t end = path.find('/', start);
        folders.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    // Leading folders go one by one until the rest fits; the root and the name stay in any case.
    for (size_t dropped = 1; dropped <= folders.size(); ++dropped) {
        std::string candidate = root + "...";
        for (size_t i = dropped; i < folders.size(); ++i)
            candidate += "/" + folders[i];
        candidate += "/" + fileName;
        if (measure(candidate) <= maxWidth || dropped == folders.size())
            return candidate;
    }
    // A file directly in the root has no folder to give up.
    return path;
}

TBaseProgressDialogObj::TBaseProgressDialogObj(QObject* owner, int32_t fileCount)
    : QObject(owner)
    , StrQuestionDesc(kQuestionDescriptionDE)
    , m_fileCount(fileCount)
    , m_clock(SteadyTicks)
{ }

TBaseProgressDialogObj::~TBaseProgressDialogObj() = default;

void TBaseProgressDialogObj::SetTickClock(TProgressTickClock clock)
{
    m_clock = clock ? std::move(clock) : SteadyTicks;
}

void TBaseProgressDialogObj::CountFile()
{
    // The count only grows; it stops at the largest number rather than wrapping to a negative one.
    if (m_currentFileNumber < INT32_MAX)
        ++m_currentFileNumber;
}

void TBaseProgressDialogObj::AutoRefresh()
{
    if (AutoRefreshGUIOnValueChange)
        RefreshGUI();
}

void TBaseProgressDialogObj::SetCurrentFile(const std::string& value)
{
    m_currentFile = value;
    CountFile();
    AutoRefresh();
}

void TBaseProgressDialogObj::SetTargetFile(const std::string& value)
{
    m_targetFile = value;
    AutoRefresh();
}

void TBaseProgressDialogObj::SetCurrentAndTargetFile(const std::string& currentFile, const std::string& targetFile)
{
    m_currentFile = currentFile;
    m_targetFile = targetFile;
    CountFile();
    AutoRefresh();
}

void TBaseProgressDialogObj::SetCurrentFolder(const std::string& value)
{
    if (value == m_currentFolder)
        return;
    m_currentFolder = value;
    AutoRefresh();
}

void TBaseProgressDialogObj::SetSearchedFiles(int32_t value)
{
    if (value == m_searchedFiles)
        return;
    m_searchedFiles = value;
    AutoRefresh();
}

void TBaseProgressDialogObj::SetSearchedFolders(int32_t value)
{
    if (value == m_searchedFolders)
        return;
    m_searchedFolders = value;
    AutoRefresh();
}

void TBaseProgressDialogObj::Show()
{
    if (!m_window)
        BuildWindow();
    static_cast<TProgressWindow*>(m_window.get())->Renew();
    m_window->show();
    m_window->raise();
}

void TBaseProgressDialogObj::BuildWindow()
{
    m_window = std::make_unique<TProgressWindow>([this] { return m_asking; });
    QDialog* window = m_window.get();
    window->setObjectName(QStringLiteral("ProgressDialog"));
    window->setWindowTitle(Q(StrCaption));
    window->setModal(false);

    // Nested layouts keep their left and right margins in a right-to-left window, so the margins are
    // given in reading order and swapped here.
    const bool rightToLeft = window->isRightToLeft();
    const auto setMargins = [rightToLeft](QLayout& layout, int left, int top, int right, int bottom) {
        if (rightToLeft)
            std::swap(left, right);
        layout.setContentsMargins(left, top, right, bottom);
    };
    auto* outer = new QHBoxLayout(window);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setSizeConstraint(QLayout::SetFixedSize);

    // The narrow left column with the program icon.
    auto* iconColumn = new QVBoxLayout;
    setMargins(*iconColumn, 20, 20, 26, 0);
    auto* icon = new QLabel(window);
    icon->setObjectName(QStringLiteral("image_icon"));
    QIcon programIcon = QApplication::windowIcon();
    if (programIcon.isNull())
        programIcon = window->style()->standardIcon(QStyle::SP_MessageBoxInformation);
    icon->setPixmap(programIcon.pixmap(kIconSize, kIconSize));
    icon->setFixedSize(kIconSize, kIconSize);
    icon->setScaledContents(true);
    iconColumn->addWidget(icon);
    iconColumn->addStretch(1);
    outer->addLayout(iconColumn);

    auto* main = new QVBoxLayout;
    // Everything in the main column keeps 20 pixels from the far edge.
    setMargins(*main, 0, 20, 20, 0);
    main->setSpacing(0);
    outer->addLayout(main, 1);

    m_heading = new QLabel(Q(StrCaption), window);
    m_heading->setObjectName(QStringLiteral("la_heading"));
    QFont headingFont = m_heading->font();
    headingFont.setPointSize(12);
    m_heading->setFont(headingFont);
    KeepGlyphsInside(*m_heading);
    main->addWidget(m_heading);
    main->addSpacing(14);

    if (m_fileCount > 0) {
        m_progressBar = new TProgressBar(window);
        m_progressBar->setObjectName(QStringLiteral("pb_progress"));
        m_progressBar->setRange(0, m_fileCount);
        m_progressBar->setValue(0);
        auto* barRow = new QHBoxLayout;
        setMargins(*barRow, 0, 0, 0, 20);
        barRow->addWidget(m_progressBar);
        main->addLayout(barRow);
    }

    // The value table: one row per shown item, captions sharing the widest caption's width + 20.
    struct TRow
    {
        bool shown;
        const std::string& caption;
        const char* name;
        QLabel** value;
        bool path;
    };
    const std::string& currentFileCaption = ShowLabelTargetFile ? StrSourceFile : StrCurrentFile;
    const TRow rows[] = {
        { ShowLabelStatus, StrStatus, "status", &m_valueStatus, false },
        { ShowLabelCurrentFile, currentFileCaption, "currentfile", &m_valueCurrentFile, true },
        { ShowLabelTargetFile, StrTargetFile, "targetfile", &m_valueTargetFile, true },
        { ShowLabelSearchedFiles, StrSearchedFiles, "searchedfiles", &m_valueSearchedFiles, false },
        { ShowLabelCurrentFolder, StrCurrentFolder, "currentfolder", &m_valueCurrentFolder, true },
        { ShowLabelSearchedFolders, StrSearchedFolders, "searchedfolders", &m_valueSearchedFolders, false },
    };
    auto* table = new QGridLayout;
    table->setHorizontalSpacing(0);
    table->setVerticalSpacing(5);
    table->setColumnStretch(1, 1);
    int captionWidth = 0;
    int rowIndex = 0;
    std::vector<QLabel*> captions;
    for (const TRow& row : rows) {
        if (!row.shown)
            continue;
        auto* caption = new QLabel(Q(row.caption), window);
        caption->setObjectName(QStringLiteral("caption_") + QString::fromLatin1(row.name));
        captionWidth = std::max(captionWidth, caption->fontMetrics().horizontalAdvance(Q(row.caption)));
        captions.push_back(caption);
        auto* value = new QLabel(window);
        value->setObjectName(QStringLiteral("value_") + QString::fromLatin1(row.name));
        // Path values take the width the window gives them instead of growing with a long path.
        if (row.path)
            value->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        value->setTextFormat(Qt::PlainText);
        *row.value = value;
        table->addWidget(caption, rowIndex, 0);
        table->addWidget(value, rowIndex, 1);
        ++rowIndex;
    }
    for (QLabel* caption : captions)
        caption->setMinimumWidth(captionWidth + 20);
    main->addLayout(table);

    // The question's parts, hidden until AskOverwrite needs them.
    m_questionHeader = new QLabel(window);
    m_questionHeader->setObjectName(QStringLiteral("la_question_header"));
    QFont bold = m_questionHeader->font();
    bold.setBold(true);
    m_questionHeader->setFont(bold);
    m_questionHeader->hide();
    // The description names the file and its folder: a long name without blanks breaks too, so that
    // the question never grows wider than its screen.
    m_questionDescription = new TWrappedLabel(window);
    m_questionDescription->setObjectName(QStringLiteral("la_question_description"));
    m_questionDescription->hide();
    m_rememberCheckBox = new QCheckBox(window);
    m_rememberCheckBox->setObjectName(QStringLiteral("cb_remember"));
    m_rememberCheckBox->hide();
    auto* question = new QVBoxLayout;
    setMargins(*question, 0, 10, 0, 0);
    question->setSpacing(7);
    question->addWidget(m_questionHeader);
    question->addWidget(m_questionDescription);
    question->addWidget(m_rememberCheckBox);
    main->addLayout(question);

    m_buttonCancel = MakeButton(window, "bt_cancel");
    m_buttonYes = MakeButton(window, "bt_yes");
    m_buttonYesToAll = MakeButton(window, "bt_yestoall");
    m_buttonNo = MakeButton(window, "bt_no");
    m_buttonNoToAll = MakeButton(window, "bt_notoall");
    m_buttonCancel->setText(Q(StrCancel));
    m_buttonYes->setText(Q(StrYes));
    m_buttonYesToAll->setText(Q(StrYesToAll));
    m_buttonNo->setText(Q(StrNo));
    m_buttonNoToAll->setText(Q(StrNoToAll));
    for (QPushButton* button : { m_buttonYes, m_buttonYesToAll, m_buttonNo, m_buttonNoToAll })
        button->hide();
    auto* buttons = new QHBoxLayout;
    m_buttonRow = buttons;
    setMargins(*buttons, 0, 15, 0, 20);
    buttons->setSpacing(7);
    buttons->addWidget(m_buttonCancel);
    buttons->addStretch(1);
    buttons->addWidget(m_buttonYes);
    buttons->addWidget(m_buttonYesToAll);
    buttons->addWidget(m_buttonNo);
    buttons->addWidget(m_buttonNoToAll);
    main->addLayout(buttons);

    // The main column keeps the window at its least width.
    const int iconColumnWidth = 20 + kIconSize + 26;
    auto* widthKeeper = new QWidget(window);
    widthKeeper->setFixedSize(kMinimumWindowWidth - iconColumnWidth - 20, 0);
    main->addWidget(widthKeeper);

    connect(m_buttonCancel, &QPushButton::clicked, this, [this] {
        if (m_asking)
            m_window->done(2);
        else
            Canceled = true;
    });
    connect(m_buttonYes, &QPushButton::clicked, this, [this] { m_window->done(6); });
    connect(m_buttonYesToAll, &QPushButton::clicked, this, [this] { m_window->done(10); });
    connect(m_buttonNo, &QPushButton::clicked, this, [this] { m_window->done(7); });
    connect(m_buttonNoToAll, &QPushButton::clicked, this, [this] { m_window->done(9); });

    window->adjustSize();
    // Centred on the screen it appears on.
    if (const QScreen* screen = window->screen()) {
        const QRect area = screen->availableGeometry();
        window->move(area.center() - QPoint(window->width() / 2, window->height() / 2));
    }
}

QString TBaseProgressDialogObj::Shortened(QLabel* label, const std::string& path) const
{
    // Written out and shortened as it shows, then kept in its own order in a right-to-left window. A
    // name that is wider than the label on its own is cut at its end, and the label's tip shows the
    // whole path.
    const QFontMetrics metrics = label->fontMetrics();
    const int width = label->width() - kPathLabelSlack;
    const std::string writtenOut = EscapeControlCharacters(path);
    const QString shortened = Q(ShortenPathToWidth(writtenOut, width,
        [&metrics](const std::string& text) { return metrics.horizontalAdvance(QString::fromStdString(text)); }));
    const bool whole = shortened == Q(writtenOut);
    label->setToolTip(whole ? QString() : TipText(IsolatedLeftToRight(Q(writtenOut)), label));
    return IsolatedLeftToRight(metrics.elidedText(shortened, Qt::ElideRight, std::max(width, 0)));
}

void TBaseProgressDialogObj::RefreshGUI()
{
    // Throttle on the counter; a counter that wrapped past the last refresh counts as a full
    // interval later.
    const uint32_t now = m_clock();
    const uint32_t interval = uint32_t(std::max(RefreshGUIInterval, 0));
    if (m_refreshedOnce) {
        if (m_lastRefresh > now)
            m_lastRefresh = now - interval;
        if (now - m_lastRefresh < interval)
            return;
    }
    WriteValues();
    // Pending events run here; this is where a click on Cancel arrives. Handlers of other windows
    // may run too, and the time is taken before, so a slow handler does not delay the next refresh.
    QApplication::processEvents();
    // The refresh counts from when it began.
    m_lastRefresh = now;
    m_refreshedOnce = true;
}

void TBaseProgressDialogObj::WriteValues()
{
    if (!m_window)
        return;
    // The paths, shortened to their labels.
    if (m_valueCurrentFile)
        m_valueCurrentFile->setText(Shortened(m_valueCurrentFile, m_currentFile));
    if (m_valueTargetFile)
        m_valueTargetFile->setText(Shortened(m_valueTargetFile, m_targetFile));
    // The status: a plain count, or the count of the expected number with the bar.
    if (m_valueStatus) {
        if (m_fileCount <= 0) {
            m_valueStatus->setText(QString::number(m_currentFileNumber));
        } else {
            m_valueStatus->setText(
                QString::number(m_currentFileNumber) + QStringLiteral(" / ") + QString::number(m_fileCount));
        }
    }
    if (m_progressBar)
        m_progressBar->setValue(std::min(m_currentFileNumber, m_fileCount));
    // The search's values.
    if (m_valueSearchedFiles)
        m_valueSearchedFiles->setText(QString::number(m_searchedFiles));
    if (m_valueSearchedFolders)
        m_valueSearchedFolders->setText(QString::number(m_searchedFolders));
    if (m_valueCurrentFolder)
        m_valueCurrentFolder->setText(Shortened(m_valueCurrentFolder, m_currentFolder));
}

void TBaseProgressDialogObj::MoveCancel(bool toRightEnd)
{
    m_buttonRow->removeWidget(m_buttonCancel);
    if (toRightEnd)
        m_buttonRow->addWidget(m_buttonCancel);
    else
        m_buttonRow->insertWidget(0, m_buttonCancel);
}

void TBaseProgressDialogObj::EnterQuestion(const std::string& description)
{
    if (!m_window)
        BuildWindow();
    // Hidden while it changes (a window becomes modal only while hidden); the caption and heading
    // name the conflict, and the values are this file's, whenever the last refresh was.
    m_asking = true;
    m_window->hide();
    static_cast<TProgressWindow*>(m_window.get())->Renew();
    WriteValues();
    m_savedCaption = m_heading->text().toStdString();
    m_window->setWindowTitle(Q(StrFileAlreadyExists));
    m_heading->setText(Q(StrFileAlreadyExists));
    KeepGlyphsInside(*m_heading);
    // Cancel closes the question and moves to the right end; Yes and No, the header, the
    // description and the unchecked check box appear below the values.
    MoveCancel(true);
    m_buttonYes->setText(Q(StrYes));
    m_buttonNo->setText(Q(StrNo));
    m_buttonYes->show();
    m_buttonNo->show();
    m_questionHeader->setText(Q(StrQuestionHeader));
    KeepGlyphsInside(*m_questionHeader);
    m_questionDescription->setText(Q(description));
    m_buttonYes->setDefault(true);
    m_buttonYes->setFocus();
    m_rememberCheckBox->setChecked(false);
    m_rememberCheckBox->setText(Q(StrRememberDecisionForFurtherConflicts));
    m_questionHeader->show();
    m_questionDescription->show();
    m_rememberCheckBox->show();
    m_window->adjustSize();
    KeepWithinScreen();
}

void TBaseProgressDialogObj::KeepWithinScreen()
{
    // Grown by the question, the window moves back into the room its screen leaves for windows, so
    // that its buttons stay in sight.
    const QScreen* screen = m_window->screen();
    if (screen == nullptr)
        return;
    const QRect room = screen->availableGeometry();
    const QRect frame = m_window->frameGeometry();
    const QPoint inside(std::clamp(frame.left(), room.left(), std::max(room.left(), room.right() + 1 - frame.width())),
        std::clamp(frame.top(), room.top(), std::max(room.top(), room.bottom() + 1 - frame.height())));
    m_window->move(m_window->pos() + (inside - frame.topLeft()));
}

void TBaseProgressDialogObj::LeaveQuestion()
{
    // Back to the progress view.
    m_window->setWindowTitle(Q(m_savedCaption));
    m_heading->setText(Q(m_savedCaption));
    KeepGlyphsInside(*m_heading);
    MoveCancel(false);
    for (QWidget* part : std::initializer_list<QWidget*> { m_buttonYes, m_buttonYesToAll, m_buttonNo, m_buttonNoToAll,
             m_questionHeader, m_questionDescription, m_rememberCheckBox })
        part->hide();
    m_asking = false;
    m_window->adjustSize();
}

TFileSearchProgressObj::TFileSearchProgressObj(QObject* owner)
    : TBaseProgressDialogObj(owner, 0)
{
    ShowLabelStatus = true;
    ShowLabelCurrentFile = true;
    ShowLabelCurrentFolder = true;
    ShowLabelSearchedFiles = true;
    ShowLabelSearchedFolders = true;
    StrStatus = "Found:";
    StrCurrentFile = "Last found:";
}

TFileProcessProgressObj::TFileProcessProgressObj(QObject* owner, bool showTargetFile, int32_t fileCount)
    : TBaseProgressDialogObj(owner, fileCount)
{
    ShowLabelStatus = true;
    ShowLabelCurrentFile = true;
    ShowLabelTargetFile = showTargetFile;
}

bool TFileProcessProgressObj::AskOverwrite()
{
    // A remembered decision answers without a window.
    if (m_decision == odAlwaysOverwrite)
        return true;
    if (m_decision == odNeverOverwrite)
        return false;
    // The description names the file and the one folder holding it, not the whole folder path.
    const size_t lastSlash = TargetFile().rfind('/');
    const std::string fileName = lastSlash == std::string::npos ? TargetFile() : TargetFile().substr(lastSlash + 1);
    const std::string description = FillSprPlaceholders(
        StrQuestionDesc, { { "<X>", ShownName(fileName) }, { "<Y>", ShownName(PathFolderName(TargetFile(), -1)) } });
    EnterQuestion(description);
    // Shown modally through the dialog service.
    TDialogRequest request;
    request.Kind = dkQuestion;
    request.Caption = StrFileAlreadyExists;
    request.Message = StrQuestionHeader + "\n" + description;
    request.Buttons = { StrYes, StrNo, StrCancel };
    request.CheckBoxCaption = StrRememberDecisionForFurtherConflicts;
    const TDialogAnswer answer = DialogService().Show(request, [this] {
        // Once shown, the question comes to the front and takes the keyboard.
        QDialog* window = Window();
        QTimer::singleShot(0, window, [window] {
            window->raise();
            window->activateWindow();
        });
        TDialogAnswer onScreen;
        onScreen.ModalResult = window->exec();
        onScreen.Checked = RememberCheckBox()->isChecked();
        return onScreen;
    });
    LeaveQuestion();
    // Cancel ends the run, No keeps the file and Yes overwrites it; the answers for all files, and an
    // answer given with the check box ticked, stand for the rest of the run.
    const int32_t result = answer.ModalResult;
    bool overwrite = false;
    switch (result) {
    case 2:
        Canceled = true;
        break;
    case 6:
        if (answer.Checked)
            m_decision = odAlwaysOverwrite;
        overwrite = true;
        break;
    case 10:
        m_decision = odAlwaysOverwrite;
        overwrite = true;
        break;
    case 7:
        if (answer.Checked)
            m_decision = odNeverOverwrite;
        break;
    case 9:
        m_decision = odNeverOverwrite;
        break;
    default:
        // The window closed some other way: no overwrite, and the run goes on.
        break;
    }
    // The progress view comes back unless the run ends.
    if (result != 2)
        Show();
    return overwrite;
}

} // namespace rs
