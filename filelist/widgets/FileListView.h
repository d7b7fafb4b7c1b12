// The file list component: the list core (filelist/FileListViewCore.h) shown on the owner-data list
// view (controls/OwnerDataListView.h). The view's model reads rows and columns straight from the
// core; its row count is the core's stored one, which only RefreshItemCount changes, and a bracket of
// BeginUpdate / EndUpdate (nestable) ends in one model reset instead of a signal per change. Sorting
// and rearranging are the list's own.
#pragma once

#include "controls/OwnerDataListView.h"
#include "filelist/FileListViewCore.h"

#include <QList>
#include <QPixmap>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QMenu;

namespace rs {

class TSysIconsImageList;

// A file-type filter of "caption|patterns" pairs as Qt's file dialogs take it: "caption (patterns)"
// (the caption alone when it ends in its patterns already), pairs joined by ";;", patterns by a blank,
// and "*.*" as "*", since on this system a name without a dot is a file too.
[[nodiscard]] std::string QtFileDialogFilter(std::string_view filter);

class TFileListView : public TOwnerDataListView, public TFileListViewCore
{
public:
    explicit TFileListView(QWidget* parent = nullptr);
    ~TFileListView() override;

    [[nodiscard]] TSysIconsImageList& SysIcons() { return *m_sysIcons; }
    // The two check-box pictures, unchecked then checked, while Checkboxes is on.
    [[nodiscard]] const QList<QPixmap>& CheckBoxImages() const { return m_checkBoxImages; }

    // Items.BeginUpdate / EndUpdate: nestable, ending in one refresh of the rows.
    void BeginUpdate() { Model().BeginUpdate(); }
    void EndUpdate() { Model().EndUpdate(); }

    [[nodiscard]] bool IsRowSelected(int32_t row) const override { return TOwnerDataListView::IsRowSelected(row); }
    [[nodiscard]] int32_t SelectedRowCount() const override { return TOwnerDataListView::SelectedRowCount(); }
    [[nodiscard]] int32_t FirstSelectedRow() const override { return TOwnerDataListView::FirstSelectedRow(); }
    void ClearRowSelection() override { TOwnerDataListView::ClearRowSelection(); }
    void SelectRow(int32_t row, bool selected) override { TOwnerDataListView::SelectRow(row, selected); }
    [[nodiscard]] int32_t ControlWidth() const override { return width(); }
    [[nodiscard]] int32_t RowAt(int32_t x, int32_t y) const override;
    [[nodiscard]] int32_t HorizontalScrollPosition() const override
    {
        return TOwnerDataListView::HorizontalScrollPosition();
    }

    // ---- The popup menu and its commands ----
    // The menu exists while ShowStandardPopUpMenu is on; it is built once and re-captioned.
    [[nodiscard]] QMenu* StandardPopUp() const { return m_standardPopUp; }
    void BuildPopUpMenu();
    void SetPopUpMenuCaptions();
    // Shows or hides each entry for the list's present state, just before the menu opens.
    void PopUpMenuPopup();
    // Runs the command of an entry; a status child carries its status, the others -1.
    void PopUpMenuClick(int32_t id, int32_t status = -1);
    // Opens a path with its default application (OpenWithDefaultApplication); False when nothing
    // was started.
    std::function<bool(const std::string& path)> OpenDocument;
    void OpenSelectedFiles();
    void OpenContainingFolders();
    // Opens each path (OpenDocument) and names, in one message, those that no application took.
    void OpenPaths(const TStrArray& paths);
    // Names, in one message, the files or folders that no application took when they were to be
    // opened (also those a run was to open after writing them), and the results a run did not open
    // since their extension is no text file's; nothing when there are none.
    void TellNotOpened(const TStrArray& paths, const TStrArray& noTextExtension = {});
    // Says that a name filter asked to be a regular expression cannot be used (StrExpressionRefused),
    // with the compiler's reason.
    void TellExpressionRefused(const std::string& expression, const std::string& reason);
    // Notes a name the user gave that could not be taken in (the list's OnPathNotTaken, and a dropped
    // address that names no file here). The note goes up when the command that took the names in
    // calls ShowPathsNotTaken, or else once the running command has ended, so that one command
    // shows one note.
    void PathNotTaken(const std::string& path, TPathNotTaken why, int error);
    // The same for a name the look at which failed, with the reason in words.
    void PathNotTaken(const std::string& path, const std::string& reason);
    // Notes a folder whose search found nothing (the list's OnSearchFoundNothing); the note, with
    // the filter searched with, goes up with the names not taken, after them, one per command.
    void SearchFoundNothing(const std::string& folder);
    // Notes that the list's name filter, an expression that does not compile, refused a folder or
    // file (the list's OnNameFilterRefused); the refusal goes up once per command, before the names
    // not taken.
    void NameFilterRefused(const std::string& expression, const std::string& reason);
    // Shows the notes of the command that has ended: a name filter that was refused, the names not
    // taken, then the folders whose search found nothing.
    void ShowPathsNotTaken();
    void CopySelectedToClipboard();
    void ShowItemProperties(int32_t index);
    void ShowSelectedProperties();
    // Searches the folders the user chooses; an entry that is not an absolute path is not found.
    void SearchFolderWithDialog();
    // The dialog commands; the main window's menu calls them too.
    void AddFilesWithDialog();
    void ImportFileListWithDialog();
    void ExportFileListWithDialog();
    // What the export says after it left paths out of the list file, above their list; <X> stands
    // for their number. The program sets it in its language.
    std::string StrExportLeftOut
        = "The file list was saved without these files (<X>), because their names cannot be stored in a file list:";
    // What the list says once an import has left lines of list files out, as batch mode tells them:
    // the heading above the lines of one list file (<F> its name), a line for each reason (<N> the
    // line's number, <F> its text), and the number of lines left out beyond those shown (<X>). The
    // program sets them in its language.
    std::string StrListLinesLeftOut = "These lines of the file list <F> were not added:";
    std::string StrListLineNoSuchFile = "Line <N>: <F>: no such file";
    std::string StrListLineNoRegularFile = "Line <N>: <F>: no regular file";
    std::string StrListLineNotAbsolute = "Line <N>: <F>: no absolute path";
    std::string StrListLineTooLong = "Line <N> is longer than any path";
    std::string StrListLinesMore = "Further lines not added: <X>.";
    // An imported list file that names no file at all (<F> its name).
    std::string StrListNamesNoFile = "The file list <F> names no file.";
    // A line whose path could not be looked at for another reason than that nothing is there (<N>
    // its number, <F> its text, <E> the system's reason), and a list file that could not be read (<F>
    // its name, <E> the reason).
    std::string StrListLineCannotLook = "Line <N>: <F>: <E>";
    std::string StrListNotRead = "The file list <F> cannot be read: <E>";
    // A file or folder that "Open" or a double click could not hand to an application (<F> its name),
    // as batch mode names a file it could not open.
    std::string StrNotOpened = "<F>: not opened (no application could open it)";
    // A result that "Open file after creating" did not open since its extension is no text file's
    // (<F> its name), as batch mode names it.
    std::string StrNotOpenedNoTextExtension = "<F>: not opened (no text file extension)";
    // A name the user gave that was not added (<F> the name): nothing there, neither file nor folder,
    // a look that failed (<E> the system's reason), an address that names no file here; and a link a
    // folder search found that leads out of the searched folder.
    std::string StrNotAddedNoSuchPath = "<F>: not added (no such file or folder)";
    std::string StrNotAddedNoFileOrFolder = "<F>: not added (neither a file nor a folder)";
    std::string StrNotAddedCannotLook = "<F>: not added (<E>)";
    std::string StrNotAddedNoFileOfThisComputer = "<F>: not added (no file of this computer)";
    std::string StrNotAddedOutsideSearchedFolder = "<F>: not added (a link that leads out of the searched folder)";
    // A name filter asked to be a regular expression that does not compile (<F> the expression, <E>
    // the compiler's reason), as batch mode refuses it.
    std::string StrExpressionRefused = "The regular expression <F> cannot be used: <E>";
    // A folder search that found nothing (<F> the folder); the filter it searched with follows.
    std::string StrNoFileFound = "No file was found in <F>.";
    // How many lines left out one note names; the rest are counted.
    static constexpr size_t kListLinesShown = 20;
    void ShowFilterOptionsDialog();
    void ShowColumnsDialog();
    void AskAndRemoveFilteredItems();
    // Closes an in-place cell editor; no column of the program has one, so only the state resets.
    void EndCellEdit();
    [[nodiscard]] bool CellEditActive() const { return m_cellEditActive; }

    // The rows and columns of the core, as the view asks for them.
    [[nodiscard]] int32_t OwnerRowCount() const override { return GetRowCount(); }
    [[nodiscard]] int32_t OwnerColumnCount() const override { return static_cast<int32_t>(ListColumns().size()); }
    [[nodiscard]] QVariant OwnerData(int32_t row, int32_t column, int role) override;
    [[nodiscard]] QVariant OwnerHeaderData(int32_t section, int role) const override;
    [[nodiscard]] bool OwnerRowsDraggable() const override { return AllowItemRearranging(); }

protected:
    void BeginViewUpdate() override { BeginUpdate(); }
    void EndViewUpdate() override { EndUpdate(); }
    void RowCountChanged(int32_t oldCount, int32_t newCount) override;
    void RowsAppended(int32_t oldCount, int32_t newCount) override;
    void ListColumnsChanged() override;
    void CheckboxesChanged() override;
    void ShowFileIconsChanged() override;
    void DragModeChanged() override;
    void BeginReorderItems() override { Model().BeginReorder(); }
    void EndReorderItems(const TIntArray& newIndexOfOld) override { Model().EndReorder(newIndexOfOld); }
    void ReaderValuesChanged() override { Model().Repaint(); }
    void resizeEvent(QResizeEvent* event) override;
    void SelectionNotice(int32_t row, bool selected) override { SelectItemHandler(row, selected); }
    void HeaderSectionResized(int32_t section, int32_t newSize) override { SetListColumnWidth(section, newSize); }
    [[nodiscard]] bool CanDropRows() const override;
    void DropRows(int32_t targetRow) override;
    void StandardPopUpChanged() override;
    bool KeyDown(QKeyEvent* event) override;
    void MouseDown(QMouseEvent* event) override;
    void Click() override;
    void DblClick() override;
    void ColClick(int32_t column) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyListColumns();
    // Notes a line an import left out; the note goes up once the running command has ended, so
    // that one command that reads several list files shows one note.
    void ListLineSkipped(
        const std::string& listFile, int64_t lineNumber, const std::string& line, TListLineSkip why, int error);
    void ShowListLinesLeftOut();
    // The note on folders a search found nothing in, with what left files out of their searches.
    [[nodiscard]] std::string NothingFoundMessage(const TStrArray& folders, uint32_t leftOut);

    struct TSkippedListLine
    {
        std::string ListFile;
        int64_t Number = 0;
        std::string Text;
        TListLineSkip Why = llsNoSuchFile;
        int Error = 0;
    };

    std::unique_ptr<TSysIconsImageList> m_sysIcons;
    std::unique_ptr<TFileListIconSource> m_iconSource;
    QList<QPixmap> m_checkBoxImages;
    QMenu* m_standardPopUp = nullptr; // a Qt child of the list
    // The top-level entries in layout order, and the status children of the two submenus.
    std::vector<QAction*> m_popUpActions;
    std::vector<QAction*> m_statusChildren[2];
    bool m_cellEditActive = false;
    // The lines left out since the last note: the first kListLinesShown, and the count of the others.
    std::vector<TSkippedListLine> m_skippedListLines;
    // The names not taken in since the last note: the first kListLinesShown, and the count of the others.
    struct TPathNotTakenNote
    {
        std::string Path;
        TPathNotTaken Why = pntNoSuchPath;
        int Error = 0;
        std::string Reason; // for pntCannotLook, in place of Error's text where not empty
    };
    void NotePathNotTaken(TPathNotTakenNote note);
    // The note on the names not taken alone, where there are any.
    void ShowNamesNotTaken();
    // Shows the note once the window's events run outside a folder search.
    void QueueShowPathsNotTaken();
    std::vector<TPathNotTakenNote> m_pathsNotTaken;
    uint64_t m_morePathsNotTaken = 0;
    // The expression that refused folders or files since the last note, and the compiler's reason;
    // the expression is empty while none did.
    std::string m_refusedExpression;
    std::string m_refusedExpressionReason;
    // The folders whose search found nothing since the last note.
    TStrArray m_foldersFoundNothing;
    // What left files out of those folders' searches (TFinderLeftOut bits), which the note names.
    uint32_t m_foundNothingLeftOut = 0;
    bool m_pathsNotTakenQueued = false;
    uint64_t m_moreSkippedListLines = 0;
    bool m_listLinesNoteQueued = false;
};

} // namespace rs
