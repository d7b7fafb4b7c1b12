// The file list's popup menu, its commands and dialogs, and the mouse and key handling of the list.
#include "filelist/widgets/FileListView.h"
#include "filelist/widgets/KVLFileClipboard.h"
#include "filelist/widgets/KVLFileFilterOptionsDialog.h"
#include "filelist/widgets/KVLFileListViewColumnsDialog.h"

#include "controls/KVLDirSelectDialog.h"
#include "fileinfo/KVLAttributeInfo.h"
#include "foundation/KVLBasicConversions.h"
#include "foundation/KVLDialogs.h"
#include "foundation/KVLFileChooser.h"
#include "foundation/KVLGraphics.h"
#include "localisation/SprResGlobal.h"
#include "platform/DialogService.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/SafeFile.h"
#include "platform/Utf8.h"

#include <QContextMenuEvent>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>
#include <QUrl>
#include <sys/stat.h>

#include <utility>

namespace rs {

namespace {

    QString FromPath(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
    std::string ToPath(const QString& path) { return QFile::encodeName(path).toStdString(); }

    std::string JoinWithComma(const TStrArray& items)
    {
        std::string text;
        for (const std::string& item : items)
            text += (text.empty() ? "" : ",") + item;
        return text;
    }

    // The folder dialog and the filter dialog name their shared texts and search options alike.
    template <class TDialog> void OfferSearchOptions(TFileListView& list, TDialog& dialog)
    {
        const TFileListViewStrRes& r = list.StrRes;
        dialog.StrOk = r.StrOk;
        dialog.StrCancel = r.StrCancel;
        dialog.StrName = r.StrName;
        dialog.StrInterpretAsRegex = r.StrInterpretAsRegex;
        dialog.StrExtension = r.StrExtension;
        dialog.StrFilterDesMultiCommaSemicolon = r.StrFilterDesMultiCommaSemicolon;
        dialog.StrOptionen = r.StrOptions;
        dialog.StrSearchSubDirs = r.StrSearchSubDirs;
        dialog.StrIncludeHiddenFilesAndFolders = r.StrIncludeHiddenFilesAndFolders;
        dialog.StrFormat = r.StrFormat;
        dialog.StrMatchCase = r.StrMatchCase;
        dialog.StrOnlyTextFiles = r.StrOnlyTextFiles;
        dialog.SearchSubDirs = list.SearchSubDirectories;
        dialog.AddHiddenFiles = list.AddHiddenFiles;
        dialog.AddOnlyTextFiles = list.AddOnlyTextFiles;
        dialog.ShowOptionOnlyTextFiles = list.ShowFilterOptOnlyTextFiles;
        dialog.FilterExtensionCurrent = JoinWithComma(list.FileExtensionFilter().CurrentExtensions);
        dialog.FilterExtensionGeneral = JoinWithComma(list.FileExtensionFilter().GeneralExtensions);
        dialog.FilterNameStr = list.FileNameFilter().FilterStr;
        // An expression of the settings that did not compile left the list's filter plain; the dialog
        // shows it as what it was asked to be, so that the user sees it and is told why it is refused.
        dialog.FilterNameIsRegEx
            = list.FileNameFilter().FilterStrIsRegex || !list.FileNameFilter().ExpressionError.empty();
        dialog.FilterNameMatchCase = list.FileNameFilter().FilterStrMatchCase;
    }

    // A name filter asked to be a regular expression that does not compile would pass as a plain
    // filter and find, or keep, other files than the user asked for. It is named with the compiler's
    // reason and nothing of the dialog is taken: the list keeps the filter it had, and the command
    // that opened the dialog stops. False then.
    template <class TDialog> [[nodiscard]] bool TakeSearchOptions(TFileListView& list, const TDialog& dialog)
    {
        const TFileNameFilterObj asked(dialog.FilterNameStr, dialog.FilterNameIsRegEx, dialog.FilterNameMatchCase);
        if (!asked.ExpressionError.empty()) {
            list.TellExpressionRefused(asked.FilterStr, asked.ExpressionError);
            return false;
        }
        list.SearchSubDirectories = dialog.SearchSubDirs;
        list.AddHiddenFiles = dialog.AddHiddenFiles;
        list.AddOnlyTextFiles = dialog.AddOnlyTextFiles;
        list.FileExtensionFilter().SetCurrentExtensions(dialog.FilterExtensionCurrent);
        list.FileNameFilter().SetFilter(dialog.FilterNameStr, dialog.FilterNameIsRegEx, dialog.FilterNameMatchCase);
        return true;
    }

    std::string Split(std::string_view& text)
    {
        const size_t bar = text.find('|');
        std::string part(text.substr(0, bar));
        text = bar == std::string_view::npos ? std::string_view() : text.substr(bar + 1);
        return part;
    }

    // An item's name came from outside: it is looked at by the rule of links, so that what another
    // user's link leads to is never opened or copied as the item.
    bool PathExists(const TFileListViewItem& item)
    {
        struct stat info
        {
        };
        return LookAtNamed(item.FilePath, info) == 0 && (item.IsFolder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
    }

    // A file dialog through the dialog service; several files may be chosen.
    // The extension that a filter entry's first pattern names ("*.txt" gives "txt"); empty for an
    // entry without one, such as "*.*", and for an entry the filter does not have.
    std::string FilterExtension(std::string_view filter, int32_t index)
    {
        for (int32_t entry = 0; !filter.empty(); ++entry) {
            (void)Split(filter);
            const std::string patterns = Split(filter);
            if (entry != index)
                continue;
            const std::string pattern = patterns.substr(0, patterns.find(';'));
            if (pattern.size() < 3 || !pattern.starts_with("*.") || pattern.find_first_of("*?", 2) != std::string::npos)
                return {};
            return pattern.substr(2);
        }
        return {};
    }

    // Whether the last part of a path has an extension: a dot after its first character.
    bool HasExtension(std::string_view path)
    {
        const size_t slash = path.rfind('/');
        const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
        return name.size() > 1 && name.find('.', 1) != std::string_view::npos;
    }

    TDialogAnswer AskForFiles(QWidget* parent, TDialogKind kind, const std::string& caption, const std::string& filter,
        const std::string& folder, const std::string& fileName)
    {
        TDialogRequest request;
        request.Kind = kind;
        request.Caption = caption;
        request.Items = { filter };
        request.DefaultText = fileName.empty() ? folder : fileName;
        request.Variant = kind == dkOpenFile ? 1 : 0;
        return DialogService().Show(request, [&] {
            TFileChooser dialog(parent, FromPath(caption), FromPath(folder));
            dialog.setNameFilter(QString::fromStdString(QtFileDialogFilter(filter)));
            if (kind == dkSaveFile) {
                dialog.setAcceptMode(QFileDialog::AcceptSave);
                dialog.selectFile(FromPath(fileName));
                // A name typed without an extension gets the chosen type's, before the dialog asks
                // whether to replace a file of that name.
                const auto takeSuffix = [&dialog, &filter](const QString& chosen) {
                    const int32_t index = int32_t(dialog.nameFilters().indexOf(chosen));
                    dialog.setDefaultSuffix(QString::fromStdString(FilterExtension(filter, index)));
                };
                takeSuffix(dialog.selectedNameFilter());
                QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, takeSuffix);
            } else {
                dialog.setFileMode(QFileDialog::ExistingFiles);
            }
            dialog.setViewMode(QFileDialog::Detail);
            TDialogAnswer answer;
            // The chooser hands back each name's bytes, also those of a name that is no UTF-8.
            if (dialog.exec() == QDialog::Accepted && !dialog.SelectedNames().empty()) {
                answer.ModalResult = mrOK;
                answer.Texts = dialog.SelectedNames();
                answer.Text = answer.Texts.front();
                answer.FilterIndex = std::max(0, int32_t(dialog.nameFilters().indexOf(dialog.selectedNameFilter())));
            }
            return answer;
        });
    }

    // A path as a message shows it: written out and drawn left to right as every window shows a name
    // (ShownName), and in quotation marks, so that blanks at either end can be seen.
    std::string VisiblePath(std::string_view path) { return "\"" + ShownName(path) + "\""; }

} // namespace

std::string QtFileDialogFilter(std::string_view filter)
{
    std::string result;
    while (!filter.empty()) {
        std::string caption = Split(filter);
        const std::string patternText = Split(filter);
        std::string_view rest = patternText;
        std::string patterns;
        while (!rest.empty()) {
            const size_t semicolon = rest.find(';');
            std::string_view pattern = rest.substr(0, semicolon);
            rest = semicolon == std::string_view::npos ? std::string_view() : rest.substr(semicolon + 1);
            if (pattern == "*.*")
                pattern = "*";
            if (!patterns.empty())
                patterns += ' ';
            patterns += pattern;
        }
        if (!result.empty())
            result += ";;";
        // A caption that names its patterns already gets them in the dialog's form, not twice.
        const std::string suffix = "(" + patternText + ")";
        if (caption.size() >= suffix.size()
            && caption.compare(caption.size() - suffix.size(), suffix.size(), suffix) == 0)
            caption.resize(caption.size() - suffix.size());
        else if (!caption.empty())
            caption += ' ';
        result += caption + "(" + patterns + ")";
    }
    return result;
}

// ---- Popup menu ----

void TFileListView::StandardPopUpChanged()
{
    if (ShowStandardPopUpMenu()) {
        if (m_standardPopUp == nullptr)
            BuildPopUpMenu();
        return;
    }
    delete m_standardPopUp;
    m_standardPopUp = nullptr;
    m_popUpActions.clear();
    m_statusChildren[0].clear();
    m_statusChildren[1].clear();
}

void TFileListView::BuildPopUpMenu()
{
    delete m_standardPopUp;
    m_standardPopUp = new QMenu(this);
    m_standardPopUp->setObjectName(QStringLiteral("StandardPopUp"));
    m_popUpActions.clear();
    for (const int32_t id : kFileListPopUpLayout) {
        QAction* action = nullptr;
        if (id == flpSeparator) {
            action = m_standardPopUp->addSeparator();
        } else if (id == flpRemoveWithStatus || id == flpRemoveWithOtherStatus) {
            auto* submenu = new QMenu(m_standardPopUp);
            action = m_standardPopUp->addMenu(submenu);
            auto& children = m_statusChildren[id == flpRemoveWithStatus ? 0 : 1];
            children.clear();
            for (int32_t status = 0; status < kFileListStatusCount; ++status) {
                QAction* child = submenu->addAction(QString());
                child->setData(status);
                connect(child, &QAction::triggered, this, [this, id, status] { PopUpMenuClick(id, status); });
                children.push_back(child);
            }
        } else {
            action = m_standardPopUp->addAction(QString());
            connect(action, &QAction::triggered, this, [this, id] { PopUpMenuClick(id); });
        }
        action->setData(id);
        m_popUpActions.push_back(action);
    }
    SetPopUpMenuCaptions();
}

void TFileListView::SetPopUpMenuCaptions()
{
    if (m_standardPopUp == nullptr)
        return;
    const TFileListViewStrRes& r = StrRes;
    const auto dots = [](const std::string& text) { return text + "..."; };
    for (QAction* action : m_popUpActions) {
        std::string caption;
        switch (action->data().toInt()) {
        case flpOpen:
            caption = dots(r.StrOpen);
            break;
        case flpOpenContainingFolder:
            caption = r.StrOpenContainingFolder;
            break;
        case flpRemoveAll:
            caption = r.StrRemoveAll;
            break;
        case flpRemoveSelected:
            caption = r.StrRemoveSelected;
            break;
        case flpRemoveNotSelected:
            caption = r.StrRemoveNotSelected;
            break;
        case flpRemoveWithStatus:
            caption = r.StrRemoveFilesWithStatus;
            break;
        case flpRemoveWithOtherStatus:
            caption = r.StrRemoveFilesWithNotStatus;
            break;
        case flpRemoveNonexistent:
            caption = r.StrRemoveNonexistentFiles;
            break;
        case flpCopyToClipboard:
            caption = r.StrCopyToClipboard;
            break;
        case flpProperties:
            caption = dots(r.StrProperties);
            break;
        case flpAddFiles:
            caption = dots(r.StrAddFiles);
            break;
        case flpSearchFolder:
            caption = dots(r.StrSearchFolder);
            break;
        case flpExportFileList:
            caption = dots(r.StrExportFileList);
            break;
        case flpImportFileList:
            caption = dots(r.StrImportFileList);
            break;
        case flpFilterOptions:
            caption = dots(r.StrFilter);
            break;
        case flpColumns:
            caption = dots(r.StrColumns);
            break;
        default:
            continue;
        }
        action->setText(QString::fromStdString(caption));
    }
    for (auto& children : m_statusChildren)
        if (children.size() == StatusTexts.size())
            for (size_t status = 0; status < children.size(); ++status)
                children[status]->setText(QString::fromStdString(StatusTexts[status]));
}

void TFileListView::PopUpMenuPopup()
{
    if (m_standardPopUp == nullptr)
        return;
    TFileListPopUpState state = PopUpMenuState();
    state.PropertiesAvailable = FilePropertiesDialogAvailable();
    const TFileListPopUpVisibility visibility = FileListPopUpVisibility(state);
    m_standardPopUp->setLayoutDirection(layoutDirection());
    for (size_t k = 0; k < m_popUpActions.size(); ++k)
        m_popUpActions[k]->setVisible(visibility.TopLevel[k]);
    for (auto& children : m_statusChildren) {
        if (children.size() != size_t(kFileListStatusCount))
            continue;
        for (size_t status = 0; status < children.size(); ++status)
            children[status]->setVisible(visibility.StatusChildren[status]);
    }
}

void TFileListView::PopUpMenuClick(int32_t id, int32_t status)
{
    switch (id) {
    case flpOpen:
        OpenSelectedFiles();
        break;
    case flpOpenContainingFolder:
        OpenContainingFolders();
        break;
    case flpRemoveAll:
        RemoveAll();
        break;
    case flpRemoveSelected:
        RemoveSelected();
        break;
    case flpRemoveNotSelected:
        RemoveNotSelected();
        break;
    case flpRemoveWithStatus:
    case flpRemoveWithOtherStatus:
        if (status >= 0)
            RemoveFilesWithStatus(status, id == flpRemoveWithStatus);
        break;
    case flpRemoveNonexistent:
        RemoveNonexistentFiles();
        break;
    case flpCopyToClipboard:
        CopySelectedToClipboard();
        break;
    case flpProperties:
        ShowSelectedProperties();
        break;
    case flpAddFiles:
        AddFilesWithDialog();
        break;
    case flpSearchFolder:
        SearchFolderWithDialog();
        break;
    case flpExportFileList:
        ExportFileListWithDialog();
        break;
    case flpImportFileList:
        ImportFileListWithDialog();
        break;
    case flpFilterOptions:
        ShowFilterOptionsDialog();
        break;
    case flpColumns:
        ShowColumnsDialog();
        break;
    default:
        break;
    }
}

void TFileListView::contextMenuEvent(QContextMenuEvent* event)
{
    if (m_standardPopUp == nullptr) {
        TOwnerDataListView::contextMenuEvent(event);
        return;
    }
    PopUpMenuPopup();
    // From the keyboard (the Menu key, Shift+F10) the menu opens at the current item, below its
    // leading edge, where the eye already is; a mouse click opens it at the pointer.
    QPoint at = event->globalPos();
    if (event->reason() == QContextMenuEvent::Keyboard) {
        const QModelIndex current = currentIndex();
        QPoint local(0, 0);
        if (current.isValid()) {
            scrollTo(current);
            const QRect item = visualRect(current).intersected(viewport()->rect());
            local = QPoint(isRightToLeft() ? item.right() : item.left(), item.bottom());
        }
        at = viewport()->mapToGlobal(local);
    }
    // The menu reads in the list's direction; from the keyboard it hangs from the item's leading
    // edge toward the list's inside (a menu is placed by its top-left corner).
    m_standardPopUp->setLayoutDirection(layoutDirection());
    if (event->reason() == QContextMenuEvent::Keyboard && isRightToLeft())
        at.rx() -= m_standardPopUp->sizeHint().width();
    m_standardPopUp->exec(at);
}

// ---- Commands ----

void TFileListView::OpenSelectedFiles()
{
    TStrArray paths;
    for (int32_t index = 0; index < GetItemCount(); ++index) {
        // An item that is gone since it was added is passed over quietly.
        if (IsItemSelected(index) && PathExists(FileItems[size_t(index)]))
            paths.push_back(FileItems[size_t(index)].FilePath);
    }
    OpenPaths(paths);
}

void TFileListView::OpenContainingFolders() { OpenPaths(SelectedContainingFolders()); }

void TFileListView::OpenPaths(const TStrArray& paths)
{
    TStrArray notOpened;
    for (const std::string& path : paths)
        if (!OpenDocument || !OpenDocument(path))
            notOpened.push_back(path);
    // Without an application to open it the command would end without a word.
    TellNotOpened(notOpened);
}

void TFileListView::TellNotOpened(const TStrArray& paths, const TStrArray& noTextExtension)
{
    // A note of a thousand lines would outgrow the screen: the first ones stand for the rest.
    constexpr size_t kNotOpenedShown = 10;
    if (paths.empty() && noTextExtension.empty())
        return;
    std::string message;
    size_t shown = 0;
    const auto add = [&](const TStrArray& names, const std::string& text) {
        for (size_t i = 0; i < names.size() && shown < kNotOpenedShown; ++i, ++shown)
            message += (message.empty() ? "" : "\n") + FillSprPlaceholders(text, { { "<F>", VisiblePath(names[i]) } });
    };
    add(noTextExtension, StrNotOpenedNoTextExtension);
    add(paths, StrNotOpened);
    if (paths.size() + noTextExtension.size() > kNotOpenedShown)
        message += "\n\u2026";
    ShowMessageDialog(StrRes.StrError, message, StrRes.StrOk);
}

void TFileListView::TellExpressionRefused(const std::string& expression, const std::string& reason)
{
    ShowMessageDialog(StrRes.StrError,
        FillSprPlaceholders(
            StrExpressionRefused, { { "<F>", VisiblePath(expression) }, { "<E>", EscapeControlCharacters(reason) } }),
        StrRes.StrOk);
}

void TFileListView::PathNotTaken(const std::string& path, TPathNotTaken why, int error)
{
    NotePathNotTaken({ path, why, error, std::string() });
}

void TFileListView::PathNotTaken(const std::string& path, const std::string& reason)
{
    NotePathNotTaken({ path, pntCannotLook, 0, reason });
}

void TFileListView::SearchFoundNothing(const std::string& folder)
{
    // Only the folders shown are kept, as for the names not taken.
    if (m_foldersFoundNothing.size() < kListLinesShown)
        m_foldersFoundNothing.push_back(folder);
    m_foundNothingLeftOut |= SearchLeftOut();
    if (m_pathsNotTakenQueued)
        return;
    m_pathsNotTakenQueued = true;
    QueueShowPathsNotTaken();
}

void TFileListView::NameFilterRefused(const std::string& expression, const std::string& reason)
{
    m_refusedExpression = expression;
    m_refusedExpressionReason = reason;
    if (m_pathsNotTakenQueued)
        return;
    m_pathsNotTakenQueued = true;
    QueueShowPathsNotTaken();
}

void TFileListView::NotePathNotTaken(TPathNotTakenNote note)
{
    // Only the names shown are kept: a drop of a million missing names makes no giant note.
    if (m_pathsNotTaken.size() < kListLinesShown)
        m_pathsNotTaken.push_back(std::move(note));
    else
        ++m_morePathsNotTaken;
    if (m_pathsNotTakenQueued)
        return;
    m_pathsNotTakenQueued = true;
    QueueShowPathsNotTaken();
}

void TFileListView::QueueShowPathsNotTaken()
{
    // A search in the background lets the window's events run while its command goes on: the note
    // waits for the search's end, so that what the command could not take comes in one note and no
    // note halts the search halfway. While the search runs it looks again after a pause, not at once,
    // so that the waiting costs the window nothing.
    const auto show = [this] {
        if (SearchRunning && m_pathsNotTakenQueued)
            QueueShowPathsNotTaken();
        else
            ShowPathsNotTaken();
    };
    if (SearchRunning)
        QTimer::singleShot(50, this, show);
    else
        QMetaObject::invokeMethod(this, show, Qt::QueuedConnection);
}

void TFileListView::ShowPathsNotTaken()
{
    m_pathsNotTakenQueued = false;
    // What the command could not look at is named first; then a search that found nothing says so,
    // with the filter it searched with.
    const TStrArray foundNothing = std::exchange(m_foldersFoundNothing, {});
    const uint32_t leftOut = std::exchange(m_foundNothingLeftOut, 0);
    const std::string refused = std::exchange(m_refusedExpression, {});
    const std::string refusedReason = std::exchange(m_refusedExpressionReason, {});
    if (!refused.empty())
        TellExpressionRefused(refused, refusedReason);
    ShowNamesNotTaken();
    if (!foundNothing.empty())
        ShowMessageDialog(StrRes.StrNote, NothingFoundMessage(foundNothing, leftOut), StrRes.StrOk);
}

void TFileListView::ShowNamesNotTaken()
{
    if (m_pathsNotTaken.empty())
        return;
    std::string message;
    for (const TPathNotTakenNote& note : m_pathsNotTaken) {
        const std::string* text = &StrNotAddedNoSuchPath;
        switch (note.Why) {
        case pntNoSuchPath:
            break;
        case pntNoFileOrFolder:
            text = &StrNotAddedNoFileOrFolder;
            break;
        case pntCannotLook:
            text = &StrNotAddedCannotLook;
            break;
        case pntNoFileOfThisComputer:
            text = &StrNotAddedNoFileOfThisComputer;
            break;
        case pntOutsideSearchedFolder:
            text = &StrNotAddedOutsideSearchedFolder;
            break;
        }
        message += (message.empty() ? "" : "\n")
            + FillSprPlaceholders(*text,
                { { "<F>", VisiblePath(note.Path) },
                    { "<E>",
                        note.Reason.empty() ? FileErrorText(note.Error) : EscapeControlCharacters(note.Reason) } });
    }
    if (m_morePathsNotTaken > 0)
        message += "\n\u2026 +" + std::to_string(m_morePathsNotTaken);
    m_pathsNotTaken.clear();
    m_morePathsNotTaken = 0;
    ShowMessageDialog(StrRes.StrError, message, StrRes.StrOk);
}

void TFileListView::CopySelectedToClipboard()
{
    const TStrArray paths = SelectedItemPaths();
    if (!paths.empty())
        CopyFilesToClipboard(paths, 0);
}

void TFileListView::ShowItemProperties(int32_t index)
{
    if (IsValidItemIndex(index))
        ShowFilePropertiesDialog(FileItems[size_t(index)].FilePath);
}

void TFileListView::ShowSelectedProperties()
{
    for (int32_t index = 0; index < GetItemCount(); ++index)
        if (IsItemSelected(index))
            ShowItemProperties(index);
}

void TFileListView::AddFilesWithDialog()
{
    std::string filter;
    FileExtensionFilter().GetDialogFilter(filter);
    const std::string folder = LastFolder.empty() ? ToPath(QDir::currentPath()) : LastFolder;
    const TDialogAnswer answer = AskForFiles(this, dkOpenFile, StrRes.StrAddFilesDialogTitle, filter, folder, {});
    if (answer.ModalResult != mrOK || answer.Texts.empty())
        return;
    LastFolder = FolderOfPath(answer.Texts.front());
    AddStrings(answer.Texts, true);
    // A chosen file that is gone by now, or that names no file, is said at once.
    ShowPathsNotTaken();
}

void TFileListView::ImportFileListWithDialog()
{
    const std::string filter = StrRes.StrFileLists + "|*." + FileListExportExt + "|" + StrRes.StrTextFiles + "|*.txt|"
        + StrRes.StrAllFiles + "|*.*";
    const std::string folder = LastFolder.empty() ? ToPath(QDir::currentPath()) : LastFolder;
    const TDialogAnswer answer = AskForFiles(this, dkOpenFile, StrRes.StrImportFileList, filter, folder, {});
    // A chosen list file that is gone or cannot be read is named by the import, never passed over.
    if (answer.ModalResult != mrOK || answer.Texts.empty())
        return;
    (void)ImportFileLists(answer.Texts, true);
    ShowPathsNotTaken();
}

void TFileListView::ExportFileListWithDialog()
{
    const std::string filter = StrRes.StrFileList + "|*." + FileListExportExt + "|" + StrRes.StrTextFile + "|*.txt";
    const std::string folder = LastFolder.empty() ? ToPath(QDir::currentPath()) : LastFolder;
    const std::string proposed = folder + (folder.ends_with('/') ? "" : "/") + StrRes.StrFileList;
    const TDialogAnswer answer = AskForFiles(this, dkSaveFile, StrRes.StrExportFileList, filter, folder, proposed);
    if (answer.ModalResult != mrOK || answer.Texts.empty() || answer.Texts.front().empty())
        return;
    // A name without an extension gets the chosen type's, so that the import, which offers list
    // files by their extension, shows the file again.
    std::string target = answer.Texts.front();
    if (const std::string extension = FilterExtension(filter, answer.FilterIndex);
        !extension.empty() && !HasExtension(target))
        target += "." + extension;
    TStrArray leftOut;
    // A failed export must not look done: the user is told which file was not written.
    if (!ExportFileList(target, leftOut)) {
        const std::string status = StatusTexts.size() > 10 ? StatusTexts[10] : std::string();
        ShowMessageDialog(
            StrRes.StrError, ShownName(target) + "\n" + status + " (" + FileErrorText(ExportError) + ")", StrRes.StrOk);
        return;
    }
    // Paths a list file cannot hold were left out of it; the user learns which ones.
    if (!leftOut.empty()) {
        std::string message = ShownName(target) + "\n\n"
            + FillSprPlaceholders(StrExportLeftOut, { { "<X>", std::to_string(leftOut.size()) } });
        for (const std::string& path : leftOut)
            message += "\n" + VisiblePath(path);
        ShowMessageDialog(StrRes.StrNote, message, StrRes.StrOk);
    }
}

void TFileListView::ListLineSkipped(
    const std::string& listFile, int64_t lineNumber, const std::string& line, TListLineSkip why, int error)
{
    // Only the lines shown are kept: a list of a million bad lines makes no giant note.
    if (m_skippedListLines.size() < kListLinesShown)
        m_skippedListLines.push_back({ listFile, lineNumber, line, why, error });
    else
        ++m_moreSkippedListLines;
    if (m_listLinesNoteQueued)
        return;
    m_listLinesNoteQueued = true;
    QMetaObject::invokeMethod(
        this, [this] { ShowListLinesLeftOut(); }, Qt::QueuedConnection);
}

void TFileListView::ShowListLinesLeftOut()
{
    m_listLinesNoteQueued = false;
    std::string message;
    const std::string* listFile = nullptr;
    for (const TSkippedListLine& line : m_skippedListLines) {
        if (line.Why == llsNoFileNamed || line.Why == llsListNotRead) {
            if (!message.empty())
                message += "\n\n";
            message += line.Why == llsNoFileNamed
                ? FillSprPlaceholders(StrListNamesNoFile, { { "<F>", VisiblePath(line.ListFile) } })
                : FillSprPlaceholders(
                    StrListNotRead, { { "<F>", VisiblePath(line.ListFile) }, { "<E>", FileErrorText(line.Error) } });
            listFile = nullptr;
            continue;
        }
        if (!listFile || *listFile != line.ListFile) {
            if (!message.empty())
                message += "\n\n";
            message += FillSprPlaceholders(StrListLinesLeftOut, { { "<F>", VisiblePath(line.ListFile) } });
            listFile = &line.ListFile;
        }
        const std::string* reason = &StrListLineNoSuchFile;
        switch (line.Why) {
        case llsNoSuchFile:
            break;
        case llsNoRegularFile:
            reason = &StrListLineNoRegularFile;
            break;
        case llsNotAbsolute:
            reason = &StrListLineNotAbsolute;
            break;
        case llsTooLong:
            reason = &StrListLineTooLong;
            break;
        case llsCannotLook:
            reason = &StrListLineCannotLook;
            break;
        case llsNoFileNamed:
        case llsListNotRead:
            break; // said above
        }
        message += "\n"
            + FillSprPlaceholders(*reason,
                { { "<N>", std::to_string(line.Number) }, { "<F>", VisiblePath(line.Text) },
                    { "<E>", FileErrorText(line.Error) } });
    }
    if (m_moreSkippedListLines > 0)
        message
            += "\n\n" + FillSprPlaceholders(StrListLinesMore, { { "<X>", std::to_string(m_moreSkippedListLines) } });
    m_skippedListLines.clear();
    m_moreSkippedListLines = 0;
    if (!message.empty())
        ShowMessageDialog(StrRes.StrNote, message, StrRes.StrOk);
}

void TFileListView::ShowFilterOptionsDialog()
{
    // The list refuses filter changes while a search runs; no dialog opens whose result is refused.
    if (SearchRunning)
        return;
    const TFileListViewStrRes& r = StrRes;
    TFileFilterOptionsDialog dialog;
    OfferSearchOptions(*this, dialog);
    dialog.StrCaption = r.StrFilter;
    dialog.StrApplyFilterOnlyForFolderSearch = r.StrApplyFilterOnlyForFolderSearch;
    dialog.StrApplyFilterAlsoForSingleFiles = r.StrApplyFilterAlsoForSingleFiles;
    dialog.StrUpdateFileListAfterFilterChange = r.StrUpdateFileListAfterFilterChange;
    dialog.StrAlways = r.StrAlways;
    dialog.StrAsk = r.StrAsk;
    dialog.StrNever = r.StrNever;
    dialog.StrSettings = r.StrSettings;
    dialog.StrUpdateN = r.StrUpdate;
    dialog.StrApplicationApply = r.StrApplication;
    dialog.ApplyFilterForSingleFiles = ApplyFilterForSingleFiles;
    dialog.UpdateFileListAfterFilterChange = UpdateFileListAfterFilterChange;
    dialog.BidiMode = layoutDirection();
    if (dialog.Execute() != 1 || !TakeSearchOptions(*this, dialog))
        return;
    ApplyFilterForSingleFiles = dialog.ApplyFilterForSingleFiles;
    UpdateFileListAfterFilterChange = dialog.UpdateFileListAfterFilterChange;
    switch (UpdateFileListAfterFilterChange) {
    case anaOptAlways:
        if (AnyItemFailsFilter())
            RemoveItemsFailingFilter();
        break;
    case anaOptAsk:
        AskAndRemoveFilteredItems();
        break;
    default:
        break;
    }
}

void TFileListView::ShowColumnsDialog()
{
    // A new column choice rebuilds the columns, which must not happen under a running search.
    if (SearchRunning)
        return;
    const TFileListViewStrRes& r = StrRes;
    StoreColumnVisibility();
    TFileListViewColumnsDialog dialog(*this);
    dialog.StrColumns = r.StrColumns;
    dialog.StrColumn = r.StrColumn;
    dialog.StrCategory = r.StrCategory;
    dialog.StrOk = r.StrOk;
    dialog.StrCancel = r.StrCancel;
    dialog.StrReset = r.StrReset;
    dialog.StrResetToDefault = r.StrResetToDefault;
    dialog.BidiMode = layoutDirection();
    TFileListViewColumnVisInfoArray columns;
    GetColumnOrder(columns);
    dialog.SetColumns(columns);
    if (dialog.Execute() != 1)
        return;
    StoreColumnWidths();
    columns.clear();
    dialog.GetColumns(columns);
    ApplyColumnOrder(true, true, columns);
}

void TFileListView::AskAndRemoveFilteredItems()
{
    if (!AnyItemFailsFilter())
        return;
    if (AskYesNo(StrRes.StrNote, StrRes.StrFilterChangedQuestion1 + "\r\n\r\n" + StrRes.StrFilterChangedQuestion2,
            StrRes.StrYes, StrRes.StrNo, true))
        RemoveItemsFailingFilter();
}

void TFileListView::SearchFolderWithDialog()
{
    const TFileListViewStrRes& r = StrRes;
    TDirSelectDialog dialog(true);
    OfferSearchOptions(*this, dialog);
    dialog.StrFilter = r.StrFilter;
    dialog.InitialDir = LastFolder;
    dialog.MultiSelect = true;
    dialog.BiDiMode = layoutDirection();
    dialog.StrCaption = !r.StrSearchDialogCaption.empty() ? r.StrSearchDialogCaption
        : AddFiles && !AddFolders                         ? r.StrAddFilesFromFolder
                                                          : r.StrSearchFolder;
    if (!dialog.Execute() || dialog.SelectedDir.empty())
        return;
    LastFolder = dialog.SelectedDir;
    if (!TakeSearchOptions(*this, dialog))
        return;
    // A relative entry would be searched below the program's working folder, which the user never
    // chose: it counts as not found. A folder whose look fails for another reason than its absence
    // (a folder on the way the user may not enter) is named with that reason.
    // The chosen name is looked at once, by the rule of links: another user's link at it or on its
    // way is named with its reason, and nothing behind it is searched.
    TSearchRec chosen;
    int lookError = 0;
    bool found = false;
    if (dialog.SelectedDir.front() == '/') {
        found = GetNamedSearchRec(dialog.SelectedDir, chosen, &lookError);
        lookError = found ? chosen.LookError : NothingThere(lookError) ? 0 : lookError;
    }
    if (lookError != 0) {
        ShowMessageDialog(r.StrError, ShownName(dialog.SelectedDir) + "\n" + FileErrorText(lookError), r.StrOk);
        return;
    }
    if (!found || chosen.Kind != srFolder) {
        ShowMessageDialog(r.StrError, r.StrDirectoryNotFound, r.StrOk);
        return;
    }
    BeginUpdateItems();
    for (const std::string& folder : dialog.SelectedDirs()) {
        // One progress window serves the held run; its Cancel ends the remaining folders too.
        if (!folder.empty() && folder.front() == '/')
            SearchFolderAndFinish(folder);
    }
    EndUpdateItems();
    // What the searches could not look at, and the folders they found nothing in.
    ShowPathsNotTaken();
}

std::string TFileListView::NothingFoundMessage(const TStrArray& folders, uint32_t leftOut)
{
    const TFileListViewStrRes& r = StrRes;
    std::string message;
    for (const std::string& folder : folders)
        message
            += (message.empty() ? "" : "\n") + FillSprPlaceholders(StrNoFileFound, { { "<F>", VisiblePath(folder) } });
    // Only the switches and filters that left files out of the searches are named: one that left
    // nothing out is not why nothing was found.
    const TFileExtensionFilterObj& extensions = FileExtensionFilter();
    const TFileNameFilterObj& names = FileNameFilter();
    std::string filter;
    if ((leftOut & floSubfolder) != 0)
        filter += "\n" + r.StrSearchSubDirs + ": " + r.StrNo;
    if ((leftOut & floExtension) != 0)
        filter += "\n" + r.StrExtension + ": " + ShownName(extensions.GetCurrentExtensionsText(","));
    if ((leftOut & floName) != 0) {
        filter += "\n" + r.StrName + ": " + ShownName(names.FilterStr);
        if (names.FilterStrMatchCase)
            filter += "\n" + r.StrMatchCase + ": " + r.StrYes;
        if (names.FilterStrIsRegex)
            filter += "\n" + r.StrInterpretAsRegex + ": " + r.StrYes;
    }
    if ((leftOut & floHidden) != 0)
        filter += "\n" + r.StrIncludeHiddenFilesAndFolders + ": " + r.StrNo;
    if ((leftOut & floBinary) != 0)
        filter += "\n" + r.StrOnlyTextFiles;
    if (!filter.empty())
        message += "\n\n" + r.StrFilter + ":" + filter;
    return message;
}

void TFileListView::EndCellEdit() { m_cellEditActive = false; }

// ---- Mouse and keys ----

bool TFileListView::KeyDown(QKeyEvent* event)
{
    // Select all and delete are done here, and the key still goes on to the parent, so that the
    // window's own handlers see it as well; the item view itself has nothing more to do with them.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    const bool selectAllKey = event->key() == Qt::Key_A && (mods == Qt::ControlModifier || mods == Qt::MetaModifier);
    if (selectAllKey)
        selectAll();
    // Shift+F10 is the keyboard's other way to the context menu, beside the Menu key.
    if (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier) {
        QContextMenuEvent menu(QContextMenuEvent::Keyboard, QPoint(), QCursor::pos(), mods);
        contextMenuEvent(&menu);
        event->accept();
        return true;
    }
    if (event->key() == Qt::Key_Delete && AllowDelKey)
        DeleteKeyPressed(mods == Qt::ShiftModifier, mods == Qt::ControlModifier);
    if (selectAllKey || event->key() == Qt::Key_Delete) {
        event->ignore();
        return true;
    }
    return false;
}

void TFileListView::MouseDown(QMouseEvent* event)
{
    // Only the left button toggles a check mark; a right click opens the menu over the row.
    if (!Checkboxes() || event->button() != Qt::LeftButton)
        return;
    const QPoint point = event->position().toPoint();
    if (!InCheckBoxZone(point))
        return;
    if (ToggleCheckOfRow(rowAt(point.y())))
        viewport()->update();
}

void TFileListView::Click() { EndCellEdit(); }

void TFileListView::DblClick()
{
    EndCellEdit();
    TFileListViewCellInfo cell;
    GetCellInfoAt(m_lastMousePoint.x(), m_lastMousePoint.y(), cell);
    const bool mayOpen = cell.Row < 0 || cell.EditType == flvEditNone;
    const int32_t index = FirstSelectedItem();
    if (index < 0)
        return;
    const TFileListViewItem& item = FileItems[size_t(index)];
    if (OpenFileOnDoubleClick && mayOpen && PathExists(item))
        OpenPaths({ item.FilePath });
    if (OnDblClickItem)
        OnDblClickItem(this, FirstSelectedRow(), index, item.ID, item.FilePath);
}

void TFileListView::ColClick(int32_t column) { HeaderClicked(column); }

} // namespace rs
