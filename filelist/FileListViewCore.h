// The file list without its window: the item store, the nine information arrays, the column table
// with the list's own columns, the duplicate test, the filters, the texts, and the removal of items.
// TFileListView (filelist/widgets/) is this core shown in a table view; the core talks to whatever
// shows it only through the virtual operations of its "view side" below, whose defaults keep a
// selection and a control width of their own, so that the core runs and is tested without a window.
//
// Rows and items: row r shows item r, except while FilterOn is set, when it shows the item
// ShownItemIndexes[r]. The row count is stored and changes only in RefreshItemCount, so items added
// meanwhile (during a search) have no row yet.
//
// Readers: the information columns are filled by reader threads (FileListViewReaders.h), which the
// starters here schedule; the core hands them snapshots and takes their values on the main thread.
//
// Duplicate test: a Bloom filter answers "certainly never added" for most paths without touching the
// items; a hit is answered from an exact index of the paths in the store (path to count, see
// FileListPathIndex.h), kept on adding, removal and emptying, so the test and the adding cost the
// same per path for 100 paths and for a million.
#pragma once

#include "filelist/FileListIdentityIndex.h"
#include "filelist/FileListPathIndex.h"
#include "filelist/FileListViewPopUp.h"
#include "filelist/FileListViewReaders.h"
#include "filelist/FileListViewTypes.h"
#include "filelist/KVLFileFilterObjects.h"
#include "filelist/KVLFileFinderObjects.h"
#include "filelist/KVLFileSearchProgress.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLHashTables.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rs {

class THeldFolders;

class TDocINI;
class TFileListViewCore;

// The folder part of a path, without a trailing "/" except for the root; empty when it has none.
[[nodiscard]] std::string FolderOfPath(const std::string& path);
// The short keys under which the list stores its columns in a settings document: "name", "path",
// ..., and for the custom columns "str", "int" or "dyn" followed by the custom index ("str0").
// A kind without a key gives "unknown".
[[nodiscard]] std::string ColumnTypeToKey(TFileListViewColumnType columnType, int32_t customIndex);
// The key's kind and custom index (0 for the fixed kinds). Keys are case-sensitive; a custom key
// needs its index as plain decimal digits that fit 32 bits. False, with flvColNone, for anything else.
bool KeyToColumnType(std::string_view key, TFileListViewColumnType& columnType, int32_t& customIndex);
// Appends the kind and returns its position in the array.
int32_t AppendColumnType(TIntArray& types, TFileListViewColumnType columnType);

// Why a line of an imported list file added nothing.
enum TListLineSkip : int32_t {
    llsNoSuchFile, // nothing by that path
    llsNoRegularFile, // a folder, a pipe, a device or a socket
    llsNotAbsolute, // a relative path would name whatever lies in the working folder
    llsTooLong, // longer than any path the system accepts
    llsNoFileNamed, // the list file as a whole (line 0): no line of it names anything
    llsCannotLook, // the look at the path failed for another reason than its absence (error says why)
    llsListNotRead, // the list file as a whole (line 0) could not be opened or read (error says why)
};

// Why a path the user named (dropped, chosen, given on the command line) was not taken in.
enum TPathNotTaken : int32_t {
    pntNoSuchPath, // nothing by that path
    pntNoFileOrFolder, // a pipe, a device, a socket or a link that leads nowhere
    pntCannotLook, // the look at the path failed for another reason than its absence (error says why)
    pntNoFileOfThisComputer, // a dropped address that names no file here (a web address)
    pntOutsideSearchedFolder, // a link a folder search found that leads out of the searched folder
};

// Where the list gets the icon index of a file or a folder; the widget side installs the desktop's
// icon list. Without one every item gets -1.
class TFileListIconSource
{
public:
    virtual ~TFileListIconSource() = default;
    [[nodiscard]] virtual int32_t GetFileIconIndex(const std::string& path) = 0;
    [[nodiscard]] virtual int32_t GetFolderIconIndex(const std::string& path) = 0;
};

// The row that shows an item is passed as AItem: -1 when the item has no row.
using TFileListViewSelectItemProc = std::function<void(
    TFileListViewCore* sender, int32_t item, bool selected, int32_t index, int32_t id, const std::string& fileName)>;
using TFileListViewCheckItemProc = std::function<void(
    TFileListViewCore* sender, int32_t item, bool checked, int32_t index, int32_t id, const std::string& fileName)>;
using TFileListViewFetchCustomColumnContentProc = std::function<void(TFileListViewCore* sender, int32_t index,
    const std::string& fileName, int32_t& id, TStrArray& customStrColumns, TInt64Array& customIntColumns)>;
using TFileListViewFetchDynamicColumnContentProc = std::function<void(TFileListViewCore* sender, int32_t index,
    int32_t fetchId, const std::string& fileName, int32_t& id, std::string& content)>;
using TFileListViewDeleteItemProc
    = std::function<void(TFileListViewCore* sender, int32_t item, int32_t index, int32_t id, bool& canDelete)>;
using TFileListViewAddingDoneProc = std::function<void(TFileListViewCore* sender, const TIntArray& recentlyAddedItems)>;
using TFileListViewDblClickItemProc = std::function<void(
    TFileListViewCore* sender, int32_t item, int32_t index, int32_t id, const std::string& fileName)>;
using TFileListViewPopUpClickProc = std::function<void(TFileListViewCore* sender, int32_t popUpItemId, int32_t item,
    int32_t index, int32_t id, const std::string& fileName)>;
using TFileListViewNotifyEvent = std::function<void(TFileListViewCore* sender)>;
using TFileListViewReadingOutStatusProc = std::function<void(TFileListViewCore* sender, int32_t fileCurrent,
    int32_t fileCount, const TFileListViewReadingOutStatusInfoArray& statusInfoArr)>;
// Makes the progress window of a folder search; the application shell installs one.
using TFileSearchProgressFactory = std::function<std::unique_ptr<TFileSearchProgress>()>;
using TFileListViewColumnCategoryCaptionFunc = std::function<std::string(TFileListViewColumnType columnType)>;

// A column of the list view itself, as RebuildColumns leaves it.
struct TFileListViewListColumn
{
    std::string Caption;
    int32_t Width = 0;
    TAlignment Alignment = taLeftJustify;
    // Set while Width is the column's own width widened to show its caption whole (FitListColumnWidth),
    // not a width the user or the settings gave it.
    bool FittedToCaption = false;
};

class TFileListViewCore
{
public:
    TFileListViewCore();
    virtual ~TFileListViewCore();
    TFileListViewCore(const TFileListViewCore&) = delete;
    TFileListViewCore& operator=(const TFileListViewCore&) = delete;

    // ---- Published properties (plain values unless a setter is named) ----
    bool AddFiles = true;
    bool AddFolders = false;
    bool AddFilesFromFolders = true;
    bool AddHiddenFiles = false;
    bool AddOnlyTextFiles = false;
    bool AddOnlyTextFilesDefault = false;
    // With AddOnlyTextFiles, a search lists every file and leaves the text test to a batch run that
    // reads each file anyway, so that a file is read once; never for a list that is shown.
    bool DeferTextTest = false;
    bool ApplyFilterForSingleFiles = false;
    bool SearchSubDirectories = true;
    bool AllowDublicates = true;
    bool AllowSortingColumnHeaders = true;
    bool AllowDelKey = true;
    bool AllowColumnCustomization = false;
    bool AllowFileListExport = true;
    bool AllowFileListImport = true;
    TAlwaysNeverAskOption UpdateFileListAfterFilterChange = anaOptAsk;
    bool OpenFileOnDoubleClick = true;
    bool ShowFileSearchProgressDialog = true;
    // A folder search walks (and runs its text test) on a thread of its own while the main thread adds
    // what it finds between its events, so a window stays responsive and shows the rows as they come.
    // The items are the same either way; off, the search runs on the calling thread (batch mode, and
    // wherever no event loop runs).
    bool SearchInBackground = false;
    bool ShowPopUpMenuFileAddingOptions = true;
    bool ShowPopUpMenuOpenFile = true;
    bool ShowFilterOptOnlyTextFiles = false;
    bool SortStable = true;
    TSizeType FileSizeType = sizeTypeBestUnit;
    int32_t FileSizeDecimalPlaces = 3;
    bool FileSizeIncludeUnit = true;
    std::string DateFormat;
    bool CollectFilesRemoved = false;
    TFileListViewColumnTypeIndexRecArr ExportColumns;
    std::string FileListExportExt = "filelist";
    // The three file dates are read at adding while this is on; the other reader switches have setters.
    bool ReadOutDates = false;
    // Cell format options; nothing in the program changes them, but the cell texts obey them.
    int32_t FolderColumnLevel = -1;
    bool ShowBOMWithEncoding = false;
    int32_t ImageAspectRatioFormat = 0;
    bool ImageColorDepthIncludeUnit = false;
    int32_t ImageColorDepthFormat = 0;
    bool ImageResHorizIncludeUnit = false;
    int32_t ImageResHorizFormat = 0;
    bool ImageResVertIncludeUnit = false;
    int32_t ImageResVertFormat = 0;
    bool AudioSampleRateIncludeUnit = true;
    bool AudioBitRateIncludeUnit = true;
    bool AudioTrackNumberOnly = false;
    bool AudioDurationWithMilliseconds = false;
    int32_t VideoAspectRatioFormat = 0;
    bool VideoDurationWithMilliseconds = false;
    int32_t CombinedAspectRatioFormat = 0;
    bool CombinedDurationWithMilliseconds = false;

    [[nodiscard]] bool AllowItemRearranging() const { return m_allowItemRearranging; }
    void SetAllowItemRearranging(bool value);
    [[nodiscard]] bool FilterOn() const { return m_filterOn; }
    // Switching the filter off shows every item again; switching it on shows ShownItemIndexes.
    void SetFilterOn(bool value);
    [[nodiscard]] bool ShowFileIcons() const { return m_showFileIcons; }
    void SetShowFileIcons(bool value);
    [[nodiscard]] bool ShowStandardPopUpMenu() const { return m_showStandardPopUpMenu; }
    void SetShowStandardPopUpMenu(bool value);
    [[nodiscard]] bool ColumnAutoSize() const { return m_columnAutoSize; }
    // When it changes: stored, then the widths are rebuilt.
    void SetColumnAutoSize(bool value);
    [[nodiscard]] bool Checkboxes() const { return m_checkboxes; }
    void SetCheckboxes(bool value);
    // The reader switches, one per kind. Turning one on starts its reader over the whole list (the folder
    // and volume switches also when they are on already); turning one off only stores it, and a running
    // pass goes on to its end.
    [[nodiscard]] bool ReadOut(TFileListViewReaderKind kind) const;
    void SetReadOut(TFileListViewReaderKind kind, bool on);
    [[nodiscard]] const TFileListViewColumnInfos& ColumnInfos() const { return m_columnInfos; }
    [[nodiscard]] TFileExtensionFilterObj& FileExtensionFilter() { return *m_fileExtensionFilter; }
    [[nodiscard]] TFileNameFilterObj& FileNameFilter() { return *m_fileNameFilter; }

    // ---- Events ----
    TFileListViewSelectItemProc OnSelectFileListItem;
    TFileListViewCheckItemProc OnCheckItem;
    TFileListViewFetchCustomColumnContentProc OnFetchCustomColumnContent;
    TFileListViewFetchDynamicColumnContentProc OnFetchDynamicColumnContent;
    TFileListViewDeleteItemProc OnDeleteItem;
    TFileListViewNotifyEvent OnDeletionDone;
    TFileListViewAddingDoneProc OnAddingDone;
    // What a folder search passed over that the user may have meant (see TFinderSkip).
    std::function<void(const std::string& path, TFinderSkip why, const std::string& detail)> OnSearchSkip;
    // What an imported list file named that was not added: its line number, the line's text (empty
    // for a line too long to be a path), why, and for llsCannotLook and llsListNotRead the errno of
    // the failure (else 0). Empty lines are not told.
    std::function<void(
        const std::string& listFile, int64_t lineNumber, const std::string& line, TListLineSkip why, int error)>
        OnListLineSkip;
    // A path named by the user that could not be taken in, and why; for pntCannotLook the errno of
    // the failed look (else 0). A path refused by the switches and filters is no such path: the
    // user chose those.
    std::function<void(const std::string& path, TPathNotTaken why, int error)> OnPathNotTaken;
    // A folder search that ran to its end and found nothing, in whatever way its folder came in (a
    // folder named, dropped, chosen in a dialog or found on the command line): the user is told,
    // with the filter it searched with, since a filter left from a profile would otherwise make the
    // folder look empty or the command broken. A search that was cancelled found nothing to say.
    std::function<void(const std::string& folder)> OnSearchFoundNothing;
    // The list's name filter was asked to be a regular expression that does not compile (one of the
    // settings): a folder is then not searched, nor a single file filtered by name, since the plain
    // filter it fell back to would take other files than the user asked for. Told for each folder
    // or file so refused, with the expression and the compiler's reason; the window says it once
    // per command. Unset, nothing is refused (the plain fallback filters).
    std::function<void(const std::string& expression, const std::string& reason)> OnNameFilterRefused;
    // What left entries out of the last folder search (TFinderLeftOut bits): what a search that
    // found nothing names as its filter.
    [[nodiscard]] uint32_t SearchLeftOut() const { return m_searchLeftOut; }
    TFileListViewNotifyEvent OnSortingDone;
    TFileListViewNotifyEvent OnRearrangingDone;
    TFileListViewNotifyEvent OnReadingOutDone;
    TFileListViewReadingOutStatusProc OnReadingOutStatus;
    TFileListViewDblClickItemProc OnDblClickItem;
    TFileListViewPopUpClickProc OnPopUpClick;

    // ---- State other parts of the list use ----
    TFileListViewItems FileItems;
    TIntArray ShownItemIndexes;
    TIntArray RecentlyAddedItems;
    // Every entry folder searches reported, whether it was added or not.
    int64_t EntriesFound = 0;
    TIntArray VisibleColumns;
    TIntArray ColumnOrder;
    TStrArray FilesRemoved;
    TFileListViewFolderInfoArray FolderInfos;
    TFileListViewVolumeInfoArray VolumeInfos;
    TFileListViewTextInfoArray TextInfos;
    TFileListViewAudioInfoArray AudioInfos;
    TFileListViewImageInfoArray ImageInfos;
    TFileListViewVideoInfoArray VideoInfos;
    TFileListViewDocumentInfoArray DocumentInfos;
    TFileListViewAttributeInfoArray AttributeInfos;
    TFileListViewCheckSumInfoArray CheckSumInfos;
    TFileListIconSource* SysIconList = nullptr; // not owned
    std::unique_ptr<TBloomFilter> DuplicateFilter;
    int32_t DuplicateFilterThreshold = 3500;
    // The progress window of a running folder search, made by the application shell.
    std::unique_ptr<TFileSearchProgress> SearchProgressDialog;
    bool ItemUpdatesHeld = false;
    bool SearchRunning = false;
    int32_t CustomStrColumnCount = 0;
    int32_t CustomIntColumnCount = 0;
    std::string LastFolder;
    int32_t LastSelectedIndex = -1;
    // The reader switches as Loaded found them, by kind.
    std::array<bool, kFileListViewReadOutCount> ReadOutDefaults {};
    bool LastSortAscending = true;
    bool ColumnRebuildSuspended = false;
    TFileListViewColumnCategoryCaptionFunc ColumnCategoryCaptionFunc;
    TFileListViewStrRes StrRes;
    TStrArray StatusTexts;
    // The in-list filter's conditions, tried in order; the owner fills them before FilterOn.
    TFileListViewFilterArray FilterConditions;
    // Makes SearchProgressDialog when a search shows progress; without one a search shows none.
    TFileSearchProgressFactory SearchProgressFactory;

    // ---- Life cycle ----
    // Called once the owner has set the properties: remembers the reader switches.
    virtual void Loaded();
    // Empties the items, the shown and offered columns and the list view's columns; the column table
    // (captions, widths) stays for registering again, and so do the Bloom filter's bits.
    void ClearItemsAndColumns();

    // ---- Item access (item indexes; the in-list filter plays no part) ----
    [[nodiscard]] int32_t GetItemCount() const { return static_cast<int32_t>(FileItems.size()); }
    [[nodiscard]] bool IsValidItemIndex(int32_t index) const { return index >= 0 && index < GetItemCount(); }
    [[nodiscard]] std::string GetItemPath(int32_t index) const;
    [[nodiscard]] std::string GetStatusText(int32_t status) const;
    // The status column's text of an item: its status, and the reason in brackets where one is known.
    [[nodiscard]] std::string GetItemStatusText(const TFileListViewItem& item) const;
    // Sets an item's status and the reason it failed ("" where none is known, or for a success).
    bool SetItemStatus(int32_t index, int32_t status, std::string_view reason = {});
    // Reads the item's text information again into its entry; False when the item has no text entry
    // or the file exists but cannot be read (the entry then keeps its values).
    bool RereadItemTextInfo(int32_t index);
    // FileSize := the size the file system reports (links followed; 0 for a folder, -1 when nothing
    // can be found under the path).
    bool RefreshItemFileSize(int32_t index);
    [[nodiscard]] bool IsPathInList(std::string_view path) const;
    // The first selected row with an item: its path, ID, row and item index.
    bool GetSelectedItemInfo(std::string& path, int32_t& id, int32_t& item, int32_t& index) const;
    // The row count := ShownItemIndexes' length while FilterOn, else the item count; empties the
    // information arrays when the store is empty.
    void RefreshItemCount();
    [[nodiscard]] int32_t GetRowCount() const { return m_rowCount; }
    // The item a row shows, or -1 (no such row, or a stale filter entry).
    [[nodiscard]] int32_t ItemIndexOfRow(int32_t row) const;
    // The row that shows an item, or -1 when the item has none.
    [[nodiscard]] int32_t RowOfItemIndex(int32_t index) const;
    // The number of selected rows, and whether the row that shows the item is selected (False for an
    // item without a row).
    [[nodiscard]] int32_t GetSelectedRowCount() const { return SelectedRowCount(); }
    [[nodiscard]] bool IsItemSelected(int32_t index) const;

    // ---- Adding into the store ----
    // Appends the item, remembers it as recently added, and records its path for the duplicate test
    // (growing the Bloom filter when it is full). Returns the new item index.
    int32_t AppendItem(TFileListViewItem item);
    int32_t CreateAudioInfoEntry(const std::string& path);
    int32_t CreateVideoInfoEntry(const std::string& path);
    int32_t CreateImageInfoEntry(const std::string& path);
    int32_t CreateDocumentInfoEntry(const std::string& path);
    int32_t CreateAttributeInfoEntry(const std::string& path);
    int32_t CreateTextInfoEntry(const std::string& path);
    int32_t CreateVolumeInfoEntry(const std::string& path);
    int32_t AddFolderInfoEntry(int32_t fileCountAll, int32_t fileCountDirect, int32_t folderCountAll,
        int32_t folderCountDirect, int32_t folderDeepness);
    // Whether the item would be accepted by the current switches and filters.
    [[nodiscard]] bool ItemPassesFilter(int32_t index);
    // The same without the text test, the one check that reads the file.
    [[nodiscard]] bool ItemPassesFilterWithoutReading(int32_t index) const;
    // Per item, 1 when it fails the current switches and filters, reading each file at most once. With
    // SearchInBackground the files are read on a thread of their own while the progress window shows
    // the items tested and the list refuses changes; empty when the user cancelled.
    [[nodiscard]] std::optional<std::vector<char>> DecideItemsFailingFilter();

    // ---- Adding files and folders ----
    // While a folder search runs, its progress window (and, with SearchInBackground, the window's own
    // event loop between slices of found entries) lets other commands of the user run. Those that
    // would change the store under the search (adding, importing, removal, sorting, rearranging,
    // switching the filter) are refused then and change nothing; the search goes on.
    void AddFileOrFolder(const std::string& path, bool finish);
    // Adds a file named by the user with what a look at it found moments ago (GetNamedSearchRec), as a
    // batch run's command line does: the file is not looked at again, and the run that follows
    // takes it as a search's find (FoundBySearch), whose identity it checks as it reads the file.
    void AddFoundFile(const std::string& path, const TSearchRec& rec);
    // The same whether or not a search runs (a list file's line, looked at by the import).
    void AddLookedAtFile(const std::string& path, const TSearchRec& rec);
    void SearchFolder(const std::string& path, bool subDirs, bool finish);
    void SearchFolderAndFinish(const std::string& path);
    void AddFoldersAndFiles(const TStrArray& files, const TStrArray& folders, bool finish);
    void AddPaths(const TStrArray& paths, bool finish);
    void AddStrings(const TStrArray& list, bool finish);
    void FinishAdding();
    // Reports the recently added items (OnAddingDone) and starts the readers that are on.
    void StartReaderThreads();
    void BeginUpdateItems();
    void EndUpdateItems();
    // Decides pass or fail for every item (DecideItemsFailingFilter) and keeps the decisions for a
    // RemoveItemsFailingFilter that follows while nothing they depend on has changed. False after a
    // Cancel.
    [[nodiscard]] bool AnyItemFailsFilter();
    // The finder's events during SearchFolder.
    void FinderFoundEntry(TFileFinderObj* finder, const std::string& path, bool isFolder, int32_t filesSearched,
        int32_t foldersSearched, const TSearchRec& searchRec);
    void FinderProgress(
        TFileFinderObj* finder, const std::string& folder, int32_t filesSearched, int32_t foldersSearched);
    // What the finder passed over, counted and handed to OnSearchSkip.
    void FinderSkipped(const std::string& path, TFinderSkip why, const std::string& detail);
    // A list file is outside data: one absolute path per line. It is read line by line, never whole;
    // lines that name no regular file, are not absolute, or are too long for a path are passed over
    // (and told to OnListLineSkip); a list file that is being imported already is not imported again.
    bool ImportFileList(const std::string& fileName, bool finish);
    bool ImportFileLists(const TStrArray& fileNames, bool finish);
    // Writes every item's path, in the items' order, as one line ended by CR LF into a UTF-8 file
    // without BOM, replacing the file only once the new one is complete. A path that the import would
    // read back as another file (a line break in it, a blank or control character at either end, bytes
    // that are not UTF-8) is left out, and so is the result: False then, as for a failed write.
    bool ExportFileList(const std::string& fileName);
    // The same, telling the two apart: the result says whether the file was written, and leftOut
    // receives the paths left out of it, in list order.
    bool ExportFileList(const std::string& fileName, TStrArray& leftOut);
    // Why the last export failed (an errno or a code of FileErrorText), for the note that says so.
    int ExportError = 0;

    // ---- List settings ----
    // The filters, the adding switches, the last folder and, with AllowColumnCustomization, the column
    // choice, as keys of the section; the widths that differ from the defaults when withColumnWidths.
    void SaveFileListSettings(TDocINI& settings, bool withColumnWidths, const std::string& section);
    // Missing keys keep the current values; pieces of "columns" and "columnwidths" that do not parse,
    // name no registered column, or repeat a column are passed over.
    void LoadFileListSettings(const TDocINI& settings, const std::string& section);
    // The switches, filters, widths and (with AllowColumnCustomization) the column order return to
    // their defaults; the columns are rebuilt only when something of them changed. LastFolder stays.
    void ResetFileListSettings();

    // ---- Cell texts ----
    // The text a cell shows: item index and column-info index.
    [[nodiscard]] std::string GetDisplayCellText(int32_t itemIndex, int32_t columnInfoIndex);
    // One row as the list view asks for it: image, caption and the texts of the further shown columns.
    struct TRowData
    {
        bool Valid = false;
        int32_t ImageIndex = -1;
        std::string Caption;
        TStrArray SubItems;
        bool Checked = false;
    };
    void FetchItemData(int32_t row, TRowData& data);
    void SelectItemHandler(int32_t row, bool selected);
    void GetItemCellText(int32_t itemIndex, TFileListViewColumnType columnType, std::string& text, int32_t customIndex);
    void GetCellText(int32_t itemIndex, int32_t columnPosition, std::string& text);
    void GetCellInfoAt(int32_t x, int32_t y, TFileListViewCellInfo& cellInfo);
    static void InitCellInfo(TFileListViewCellInfo& cellInfo);
    void SetColumnCaption(TFileListViewColumnType columnType, const std::string& caption);
    void SetColumnCaption(TFileListViewColumnType columnType, int32_t customIndex, const std::string& caption);
    void GetColumnCategoryCaption(TFileListViewColumnType columnType, std::string& caption) const;
    void GetCategoryCaption(int32_t category, bool plural, std::string& caption) const;
    void StoreColumnWidths();
    void StoreColumnVisibility();
    // The size text of a byte count with the list's unit, decimals and unit switch.
    [[nodiscard]] std::string SizeText(int64_t bytes) const;

    // ---- Sorting, rearranging and the in-list filter ----
    void SortAscending(TFileListViewColumnType columnType, int32_t customIndex);
    void SortDescending(TFileListViewColumnType columnType, int32_t customIndex);
    void SortByColumn(TFileListViewColumnType columnType, int32_t customIndex, bool ascending);
    void QuickSortAscending(int32_t left, int32_t right);
    void QuickSortDescending(int32_t left, int32_t right);
    // A drag may end on the list only when it comes from the list itself, rearranging is on, and the
    // rows are the items (filter off, no search running).
    [[nodiscard]] bool DragOverHandler(const void* source) const;
    // Moves the selected rows to the target row (-1: past the last row).
    void DragDropHandler(const void* source, int32_t targetRow);
    void ApplyFilter();

    // ---- Removal ----
    void RemoveSelected();
    void RemoveNotSelected();
    void RemoveAll();
    // Removes the items that fail the filter, each file read at most once (see AnyItemFailsFilter);
    // a Cancel of the text test removes nothing.
    void RemoveItemsFailingFilter();
    void RemoveNonexistentFiles();
    void RemoveFilesWithStatus(int32_t status, bool equal);

    // ---- Columns ----
    int32_t AddColumn(TFileListViewColumnType columnType, bool visible, int32_t width);
    int32_t AddColumnEx(TFileListViewColumnType columnType, int32_t customIndex, const std::string& caption,
        int32_t width, int32_t tag, TAlignment alignment, TFileListViewEditType editType,
        TFileListViewFormatType formatType, const TStrArray& dropDownTexts, bool offered, bool visible);
    int32_t RegisterColumn(TFileListViewColumnType columnType, int32_t customIndex, const std::string& caption,
        int32_t width, int32_t tag, TAlignment alignment, TFileListViewEditType editType,
        TFileListViewFormatType formatType, const TStrArray& dropDownTexts, bool offered, bool visible);
    bool SetColumnInfo(int32_t columnInfoIndex, const std::string& caption, int32_t width, int32_t tag,
        TAlignment alignment, TFileListViewEditType editType, TFileListViewFormatType formatType,
        const TStrArray& dropDownTexts, bool offered, bool visible);
    int32_t FindColumnInfo(TFileListViewColumnType columnType, int32_t customIndex, bool add);
    int32_t GetColumnDefaults(TFileListViewColumnType columnType, int32_t customIndex, std::string& caption,
        int32_t& width, int32_t& tag, TAlignment& alignment, TFileListViewEditType& editType,
        TFileListViewFormatType& formatType) const;
    bool GetColumnTypeOfListColumn(int32_t listColumn, TFileListViewColumnType& columnType, int32_t& customIndex) const;
    [[nodiscard]] bool IsColumnVisible(TFileListViewColumnType columnType) const;
    void SetVisibleColumnTypes(const TIntArray& columnTypes);
    void SetVisibleColumns(TFileListViewColumnType c1, TFileListViewColumnType c2 = flvColNone,
        TFileListViewColumnType c3 = flvColNone, TFileListViewColumnType c4 = flvColNone,
        TFileListViewColumnType c5 = flvColNone, TFileListViewColumnType c6 = flvColNone,
        TFileListViewColumnType c7 = flvColNone, TFileListViewColumnType c8 = flvColNone,
        TFileListViewColumnType c9 = flvColNone);
    void SetCustomStrColumnCount(int32_t count);
    void SetCustomIntColumnCount(int32_t count);
    void GetColumnOrder(TFileListViewColumnVisInfoArray& list) const;
    void GetDefaultColumnOrder(TFileListViewColumnVisInfoArray& list) const;
    void ApplyColumnOrder(bool rebuild, bool startReaders, const TFileListViewColumnVisInfoArray& list);
    void RebuildColumns(bool captions, bool widths, bool structure);
    // The control changed its size: with ColumnAutoSize the widths follow.
    void Resize();
    // The list view's own columns, as RebuildColumns and AddColumnEx leave them.
    [[nodiscard]] const std::vector<TFileListViewListColumn>& ListColumns() const { return m_listColumns; }
    // The user dragged a column border: the list view's column takes the width.
    void SetListColumnWidth(int32_t listColumn, int32_t width);
    // The list view widened a column that keeps its default width so that its caption shows whole:
    // the column shows the width, and StoreColumnWidths keeps the column's own width, so that the
    // width follows the caption of every language and is never saved as the user's.
    void FitListColumnWidth(int32_t listColumn, int32_t width);

    // ---- What the user does on the list ----
    // The state the popup menu's visibility depends on (the switches and the items' statuses).
    [[nodiscard]] TFileListPopUpState PopUpMenuState() const;
    // The folder an item lies in, without a trailing "/" except for the root; empty for an index
    // beyond the items. A folder item's folder is its parent.
    [[nodiscard]] std::string GetContainingFolder(int32_t index) const;
    // The paths of the selected items, and their distinct non-empty containing folders, in item order.
    [[nodiscard]] TStrArray SelectedItemPaths() const;
    [[nodiscard]] TStrArray SelectedContainingFolders() const;
    // The Delete key with exactly Shift removes the rows not selected, with exactly Ctrl every row,
    // otherwise the selected ones; nothing while AllowDelKey is off.
    void DeleteKeyPressed(bool shiftOnly, bool ctrlOnly);
    // A header click: the selection is cleared and the list is sorted by the column, each click
    // reversing the one direction flag that serves all columns (the first click sorts descending).
    void HeaderClicked(int32_t listColumn);
    // Inverts the check mark of the item a row shows and tells OnCheckItem; False when the row shows
    // no item.
    bool ToggleCheckOfRow(int32_t row);
    // The item a selected row shows, for the double click: the first selected row's item, or -1.
    [[nodiscard]] int32_t FirstSelectedItem() const;

    // ---- Reader threads and their scheduling (main thread only) ----
    // Per reader, in the order of TFileListViewReaderKind: a pass runs; a start was asked for while it
    // ran; the entry index its last hand-over ended with.
    std::array<bool, kFileListViewReaderCount> ReaderRunning {};
    std::array<bool, kFileListViewReaderCount> ReaderRestartRequested {};
    std::array<int32_t, kFileListViewReaderCount> ReaderProgress {};
    // The starters: each collects what its reader has still to read (from the first item, or only the
    // trailing run of unread items) and starts a pass; while a pass runs, they only ask for another.
    // StartReader serves every kind: the audio starter makes the entries its reader reads (with
    // createMissing, from the first item on), and the folder kind reads at once, on this thread.
    void StartReader(TFileListViewReaderKind kind, bool fromFirstItem);
    void StartAudioReader(bool createMissing);
    void StartCheckSumReader(bool fromFirstItem);
    // Reads the folder information of every folder item still without it, here on the main thread.
    void ReadFolderInfo();
    // Switches on, over ReadOutDefaults, the readers that the visible columns need.
    void SetReadOutForVisibleColumns();
    void ReportReadingOutStatus();
    void ReportReadingOutDone();
    [[nodiscard]] bool IsReadingOutIdle() const;
    // The end of a reader's pass, run on the main thread: frees the pass, then starts the reader again
    // when that was asked for, else reports the end.
    void ReadingDone(TFileListViewReaderKind kind);
    // Changes whenever the information arrays are emptied; values of a pass of another generation are
    // of files that are gone.
    [[nodiscard]] uint64_t ReaderGeneration() const { return m_readerGeneration; }
    // Changes when the entry's file is read again on the main thread (text and checksum entries), so
    // that a pass which read the file before drops its values.
    [[nodiscard]] uint32_t InfoEntryVersion(TFileListViewReaderKind kind, int32_t index) const;
    // The readers handed over values: the visible rows are painted again.
    void InvalidateReaderValues() { ReaderValuesChanged(); }
    // A pass of kind refused to read the files of these entries (ReadRefusal): another user's link
    // on the way, or another file in the place of the one the item was added as. Each item of such
    // an entry shows that its file could not be loaded, and why; its columns show nothing of the
    // file that was there.
    void ReadsRefused(TFileListViewReaderKind kind, const TFileListViewReadRefusedArray& refused);
    // Stops every reader pass and waits for it; nothing a pass queued runs afterwards. For an owner
    // that is being destroyed.
    void StopReaders();
    // How the readers read and tell the time; set before a pass starts (tests: gated readers and a
    // clock of their own).
    void SetReadingFunctions(TFileListViewReadingFunctions functions);
    [[nodiscard]] std::string ReaderStatusCaption(TFileListViewReaderKind kind) const;

    // ---- View side; the defaults keep a selection and a width of their own ----
    [[nodiscard]] virtual bool IsRowSelected(int32_t row) const;
    [[nodiscard]] virtual int32_t SelectedRowCount() const;
    // The first selected row, or -1.
    [[nodiscard]] virtual int32_t FirstSelectedRow() const;
    virtual void ClearRowSelection();
    virtual void SelectRow(int32_t row, bool selected);
    [[nodiscard]] virtual int32_t ControlWidth() const { return m_controlWidth; }
    // The row at a point of the client area, or -1; and the horizontal scroll position in pixels.
    [[nodiscard]] virtual int32_t RowAt(int32_t x, int32_t y) const;
    [[nodiscard]] virtual int32_t HorizontalScrollPosition() const { return 0; }
    void SetControlWidth(int32_t width) { m_controlWidth = width; }

protected:
    // The view holds its row and repaint notices between these two and shows the change once at the
    // end; unlike BeginUpdateItems, the list's own item updates are not held.
    virtual void BeginViewUpdate() { }
    virtual void EndViewUpdate() { }
    // The row count was set (the rows may also show other items now); the view repaints.
    virtual void RowCountChanged(int32_t oldCount, int32_t newCount);
    // Rows were appended for the items a running search found so far; the view shows them at once,
    // also inside an update bracket.
    virtual void RowsAppended(int32_t oldCount, int32_t newCount);
    // The list view's columns (ListColumns) changed.
    virtual void ListColumnsChanged() { }
    virtual void ShowFileIconsChanged() { }
    virtual void CheckboxesChanged() { }
    virtual void DragModeChanged() { }
    virtual void StandardPopUpChanged() { }
    // The items are about to move, and have moved: newIndexOfOld gives each old item index its new
    // one (empty when the rows do not map to items one to one). The view keeps its rows on their items.
    virtual void BeginReorderItems() { }
    virtual void EndReorderItems(const TIntArray& newIndexOfOld) { (void)newIndexOfOld; }
    // Reader values arrived, or the readers ended: the rows shown are painted again.
    virtual void ReaderValuesChanged() { }

private:
    // The quicksort behind QuickSortAscending and QuickSortDescending.
    void QuickSort(int32_t left, int32_t right, bool ascending);
    enum TRemovalRule { rrSelected, rrNotSelected, rrFailingFilter, rrNonexistent, rrStatusEqual, rrStatusNotEqual };

    // One work-list starter for the image, video, document, text, attribute and volume readers.
    void StartListReader(TFileListViewReaderKind kind, bool fromFirstItem);
    void StartReaderPass(TFileListViewReaderKind kind, TFileListViewThreadFileList files);
    // The file of the entry was read again: passes that read it before drop their values.
    void BumpEntryVersion(TFileListViewReaderKind kind, int32_t index);
    // Asks for one checksum pass from the first item once the main thread gets to it, however often
    // this is called meanwhile (once per file of a conversion).
    void RequestCheckSumPass();
    [[nodiscard]] bool AnyCheckSumColumnVisible() const;
    void BuildColumnTable();
    void StoreEnglishTexts();
    void RecordPathAdded(const std::string& path);
    void ForgetPath(const std::string& path);
    void ClearInformationArrays();
    void RemoveItems(TRemovalRule rule, int32_t status);
    void DeletionDone();
    // Adding.
    void AddPath(const std::string& path);
    void AddPath(const std::string& path, const TSearchRec& rec);
    bool PassesChecks(const std::string& path, const TSearchRec& rec, bool isFolder);
    void AddNewItem(const std::string& path, const TSearchRec& rec, bool isFolder);
    // Whether an item of the list leads through symbolic links to the same entry as path (rec is
    // what path leads to). Hard links are other names of the file's content, each its own entry:
    // converting one in place leaves the others as they were, so each stays an item of its own.
    // listedName: the listed name that does so; empty when none does. 0, or the error of a walk
    // that failed, which leaves open whether one does.
    [[nodiscard]] int ListedNameOfSameFile(const std::string& path, const TSearchRec& rec, std::string& listedName);
    // The item named listedPath takes the name path instead (another name of the same file).
    void RenameListedItem(const std::string& listedPath, const std::string& path);
    void SearchFolderUnguarded(const std::string& path, bool subDirs, bool finish);
    // Whether the name filter is an expression that did not compile and is refused: told through
    // OnNameFilterRefused, and only where that is set.
    [[nodiscard]] bool NameFilterRefused();
    void ConfigureFinder(TFileFinderObj& finder) const;
    void SearchOnThisThread(const std::string& path, bool subDirs, TFileSearchProgress* progress);
    void SearchInBackgroundThread(const std::string& path, bool subDirs, TFileSearchProgress* progress);
    // Gives the items found so far their rows while the in-list filter is off.
    void ShowRowsFoundSoFar();
    bool ImportFileListUnguarded(const std::string& fileName);
    bool ImportOneFileList(const std::string& fileName);
    // Sorting.
    void FillSortKeys(TFileListViewColumnType columnType, int32_t customIndex, int32_t& keyKind, bool& valid);
    [[nodiscard]] bool KeyLess(const TFileListViewItem& a, const TFileListViewItem& b, bool ascending) const;
    [[nodiscard]] bool KeyEqual(const TFileListViewItem& a, const TFileListViewItem& b) const;
    // The item indexes in key order, equal keys in their present order.
    [[nodiscard]] TIntArray StableOrder(bool ascending) const;
    // Puts the items into the order of the old indexes given, moving each record once.
    void ReorderItems(const TIntArray& order);
    // After a removal: the rows follow the store again (through a new filter run while FilterOn).
    void RefreshRowsAfterChange();

    // The reader switches by kind; only the folder information is read from the start.
    std::array<bool, kFileListViewReadOutCount> m_readOut { false, false, false, false, false, false, false, false,
        true };
    uint64_t m_readerGeneration = 0;
    std::vector<uint32_t> m_textEntryVersions; // by text entry; missing ones are 0
    std::vector<uint32_t> m_checkSumEntryVersions;
    bool m_checkSumPassRequested = false;
    // Freed first by the destructor: that stops the passes and drops their queued calls before
    // anything they name is gone.
    std::unique_ptr<TFileListViewReaderHub> m_readers;
    bool m_allowItemRearranging = true;
    bool m_filterOn = false;
    bool m_showFileIcons = true;
    bool m_showStandardPopUpMenu = false;
    bool m_columnAutoSize = false;
    bool m_checkboxes = false;
    std::unique_ptr<TFileExtensionFilterObj> m_fileExtensionFilter;
    std::unique_ptr<TFileNameFilterObj> m_fileNameFilter;
    TFileListViewColumnInfos m_columnInfos;
    std::vector<TFileListViewListColumn> m_listColumns;
    int32_t m_rowCount = 0;
    std::vector<char> m_selectedRows; // the default selection, one flag per row
    int32_t m_selectedCount = 0;
    int32_t m_controlWidth = 0;
    int32_t m_sortKeyKind = 0; // 0 integer, 1 text, 2 floating, 3 position
    // The identities of the list files imported by the import under way, so that a list naming
    // itself is read once, and the lists still to be read: lists named in lists are read one after
    // the other, not from within each other, so a long chain cannot exhaust the stack.
    std::set<std::pair<uint64_t, uint64_t>> m_imported;
    // The folders an import and the lists it leads to hold while they run, so that each line is
    // found from its folder held by the rule of links, not walked from the root again.
    std::shared_ptr<THeldFolders> m_importFolders;
    std::deque<std::string> m_importQueue;
    bool m_importRunning = false;
    // What folder searches passed over that is named as such (FinderSkipped): a search that named
    // why it found nothing has said enough.
    int64_t m_entriesSkipped = 0;
    uint32_t m_searchLeftOut = 0;
    // The decisions of the last AnyItemFailsFilter, under the key of what they depend on, and those a
    // removal of failing items is applying.
    struct TFilterDecisions
    {
        std::string Key;
        std::vector<char> Failing;
    };
    [[nodiscard]] std::string FilterDecisionKey() const;
    std::optional<TFilterDecisions> m_filterDecisions;
    std::vector<char> m_removalDecisions;

    // Each path of the store with the number of items that have it.
    TFileListPathIndex m_pathIndex;
    // The items that lead to each file (device and inode), by position: the identity and the path
    // stay in the item, so a long list pays a few bytes per file for the test, not a path copy.
    TFileListIdentityIndex m_identityIndex;
    // The reasons items failed for, each text once (an item's StatusReasonId is its number here, from
    // 1), so that the many items that converted pay nothing for a text they do not have.
    std::vector<std::string> m_statusReasons;
    std::unordered_map<std::string, int32_t> m_statusReasonIds;
    [[nodiscard]] int32_t StatusReasonId(std::string_view reason);
    // The identity of the item at a position, for the index (nothing for a folder or an item added
    // without one).
    [[nodiscard]] std::optional<TFileListIdentityIndex::TIdentity> ItemIdentity(size_t position) const;
};

} // namespace rs
