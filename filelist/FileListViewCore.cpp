// The file list's item store, information arrays, duplicate test, texts and removal.
#include "filelist/FileListViewCore.h"

#include "foundation/KVLMurmurHash.h"
#include "platform/LargeBuffers.h"

#include <iterator>

#include "filelist/KVLFileExtensions.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/FileTimes.h"
#include "platform/RunFileRules.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFilesBinary.h"
#include "textengine/KVLTextInfo.h"

#include <algorithm>
#include <sys/stat.h>

namespace rs {

namespace {

    constexpr uint32_t kInitialDuplicateFilterSize = 4027;
    constexpr int32_t kInitialDuplicateFilterThreshold = 3500;

    // Replaces the first occurrence of part by longer, unless the text already holds longer.
    void WidenFirst(std::string& text, std::string_view part, std::string_view longer)
    {
        if (text.find(longer) != std::string::npos)
            return;
        const size_t at = text.find(part);
        if (at != std::string::npos)
            text.replace(at, part.size(), longer);
    }

    // The date format of the list: the locale's short date and long time, with two-digit days and
    // months and four-digit years.
    std::string DefaultDateFormat()
    {
        std::string format = UTF8LowerCase(LocaleShortDateFormat() + " " + LocaleLongTimeFormat());
        WidenFirst(format, "d", "dd");
        WidenFirst(format, "m", "mm");
        WidenFirst(format, "yy", "yyyy");
        WidenFirst(format, "y", "yyyy");
        return format;
    }

    // An item's name came from outside: it is looked at by the rule of links.
    bool PathExistsAs(const std::string& path, bool folder)
    {
        struct stat info
        {
        };
        return LookAtNamed(path, info) == 0 && (folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode));
    }

} // namespace

TFileListViewCore::TFileListViewCore()
    : m_readers(std::make_unique<TFileListViewReaderHub>())
{
    // 1, 2: the view side sets up the control and its image lists; icons are on.
    LastSelectedIndex = -1;
    m_checkboxes = false;
    m_showFileIcons = true;
    // 3: the property defaults are the member initialisers.
    LastFolder = GetProgramDir();
    DateFormat = DefaultDateFormat();
    ColumnCategoryCaptionFunc = [](TFileListViewColumnType) { return std::string("NOT IMPLEMENTED"); };
    BuildColumnTable();
    LastSortAscending = true;
    SortStable = true;
    m_fileExtensionFilter = std::make_unique<TFileExtensionFilterObj>();
    m_fileNameFilter = std::make_unique<TFileNameFilterObj>();
    DuplicateFilter = std::make_unique<TBloomFilter>(kInitialDuplicateFilterSize);
    DuplicateFilterThreshold = kInitialDuplicateFilterThreshold;
    SetVisibleColumns(flvColName, flvColDate, flvColSize, flvColPath);
    StoreEnglishTexts();
    ResetFileListSettings();
    ExportColumns = { { flvColName, 0 }, { flvColSize, 0 }, { flvColDate, 0 }, { flvColPath, 0 } };
}

TFileListViewCore::~TFileListViewCore()
{
    // The passes end, and their queued calls go unrun, before the arrays and events they name.
    m_readers.reset();
}

void TFileListViewCore::StoreEnglishTexts()
{
    TFileListViewStrRes& r = StrRes;
    r.StrOk = "OK";
    r.StrCancel = "Cancel";
    r.StrYes = "Yes";
    r.StrNo = "No";
    r.StrReset = "Reset";
    r.StrResetToDefault = "Reset to Default";
    r.StrSearchSubDirs = "Search Subfolders";
    r.StrSearchFolder = "Search Folder";
    r.StrAddFilesFromFolder = "Add Files from Folder";
    r.StrAddFiles = "Add Files";
    r.StrError = "Error";
    r.StrDirectoryNotFound = "Directory not found.";
    r.StrCurrentFolder = "Current Folder";
    r.StrSearchedFiles = "Searched Files";
    r.StrSearchedFolders = "Searched Folders";
    r.StrFound = "Found";
    r.StrLastFound = "Last Found";
    r.StrNote = "Note";
    r.StrOpen = "Open";
    r.StrOpenContainingFolder = "Open containing Folder";
    r.StrImportFileList = "Import File List";
    r.StrExportFileList = "Export File List";
    r.StrRemoveAll = "Remove all";
    r.StrRemoveSelected = "Remove selected";
    r.StrRemoveNotSelected = "Remove not selected";
    r.StrRemoveNonexistentFiles = "Remove nonexistent Files";
    r.StrRemoveFilesWithStatus = "Remove Files with Status";
    r.StrRemoveFilesWithNotStatus = "Remove Files with not Status";
    r.StrCopyToClipboard = "Copy to Clipboard";
    r.StrProperties = "Properties";
    r.StrAddFilesDialogTitle = "Add Files";
    r.StrUpdateFileListAfterFilterChange = "Update File List after Filter Change";
    r.StrAlways = "Always";
    r.StrAsk = "Ask";
    r.StrNever = "Never";
    r.StrSettings = "Settings";
    r.StrUpdate = "Update";
    r.StrApplication = "Application";
    r.StrColumns = "Columns";
    r.StrDataMedium = "Data Medium";
    r.StrColors = "Colors";
    for (int32_t category = 0; category < kFileCategoryCount; ++category) {
        FileCategoryCaption(category, false, r.CategoryNames[size_t(category)]);
        FileCategoryCaption(category, true, r.CategoryNamesPlural[size_t(category)]);
    }
    StatusTexts = { "New", "Changed", "Not Changed", "", "Error", "Error - File not found", "Error - Invalid Filename",
        "Error - File already exists", "Error - Loading Failed", "Error - Processing Failed", "Error - Saving Failed" };
}

// ---- Properties ----

void TFileListViewCore::SetAllowItemRearranging(bool value)
{
    m_allowItemRearranging = value;
    DragModeChanged();
}

void TFileListViewCore::SetShowFileIcons(bool value)
{
    m_showFileIcons = value;
    ShowFileIconsChanged();
}

void TFileListViewCore::SetShowStandardPopUpMenu(bool value)
{
    m_showStandardPopUpMenu = value;
    StandardPopUpChanged();
}

void TFileListViewCore::SetColumnAutoSize(bool value)
{
    if (value == m_columnAutoSize)
        return;
    m_columnAutoSize = value;
    RebuildColumns(false, true, false);
}

void TFileListViewCore::SetCheckboxes(bool value)
{
    if (value == m_checkboxes)
        return;
    m_checkboxes = value;
    CheckboxesChanged();
}

// ---- Life cycle ----

void TFileListViewCore::Loaded() { ReadOutDefaults = m_readOut; }

void TFileListViewCore::ClearItemsAndColumns()
{
    FileItems.clear();
    // The paths leave with their items; the Bloom filter keeps its bits, which only cost a lookup.
    m_pathIndex.Clear();
    m_identityIndex.Clear();
    m_statusReasons.clear();
    m_statusReasonIds.clear();
    ShownItemIndexes.clear();
    RecentlyAddedItems.clear();
    VisibleColumns.clear();
    ColumnOrder.clear();
    m_listColumns.clear();
    ListColumnsChanged();
    RefreshItemCount();
}

// ---- Item access ----

std::string TFileListViewCore::GetItemPath(int32_t index) const
{
    if (!IsValidItemIndex(index))
        return {};
    return FileItems[size_t(index)].FilePath;
}

std::string TFileListViewCore::GetStatusText(int32_t status) const
{
    if (status < 0 || size_t(status) >= StatusTexts.size())
        return "?";
    return StatusTexts[size_t(status)];
}

int32_t TFileListViewCore::StatusReasonId(std::string_view reason)
{
    if (reason.empty())
        return 0;
    const std::string text(reason);
    const auto known = m_statusReasonIds.find(text);
    if (known != m_statusReasonIds.end())
        return known->second;
    m_statusReasons.push_back(text);
    const auto id = static_cast<int32_t>(m_statusReasons.size());
    m_statusReasonIds.emplace(text, id);
    return id;
}

std::string TFileListViewCore::GetItemStatusText(const TFileListViewItem& item) const
{
    const std::string text = GetStatusText(item.Status);
    if (item.StatusReasonId <= 0 || size_t(item.StatusReasonId) > m_statusReasons.size())
        return text;
    return text + " (" + m_statusReasons[size_t(item.StatusReasonId) - 1] + ")";
}

bool TFileListViewCore::SetItemStatus(int32_t index, int32_t status, std::string_view reason)
{
    if (!IsValidItemIndex(index))
        return false;
    FileItems[size_t(index)].Status = status;
    FileItems[size_t(index)].StatusReasonId = StatusReasonId(reason);
    return true;
}

bool TFileListViewCore::RereadItemTextInfo(int32_t index)
{
    if (!IsValidItemIndex(index))
        return false;
    // The file was rewritten: its digests describe the old bytes. They are emptied, a checksum pass
    // that read the old file drops its values, and a new pass computes them when a column shows them.
    const int32_t checkSumEntry = FileItems[size_t(index)].CheckSumInfoIndex;
    if (checkSumEntry >= 0 && size_t(checkSumEntry) < CheckSumInfos.size()) {
        CheckSumInfos[size_t(checkSumEntry)] = {};
        BumpEntryVersion(flvReaderCheckSum, checkSumEntry);
        if (m_readOut[flvReaderCheckSum] && AnyCheckSumColumnVisible())
            RequestCheckSumPass();
    }
    // The run wrote a new file under the item's name: that file is the item's from now on, and the
    // readers read it and no other. It is looked at by the rule of links, as the add looked.
    TFileListViewItem& item = FileItems[size_t(index)];
    struct stat written
    {
    };
    if (!item.IsFolder && LookAtNamed(item.FilePath, written) == 0 && S_ISREG(written.st_mode)
        && (uint64_t(written.st_dev) != item.FoundDevice || uint64_t(written.st_ino) != item.FoundInode)) {
        item.FoundDevice = uint64_t(written.st_dev);
        item.FoundInode = uint64_t(written.st_ino);
        if (!AllowDublicates)
            m_identityIndex.Add(size_t(index), { item.FoundDevice, item.FoundInode }, FileItems.size(),
                [this](size_t at) { return ItemIdentity(at); });
    }
    const int32_t entry = item.TextInfoIndex;
    if (entry < 0 || size_t(entry) >= TextInfos.size())
        return false;
    TTextInfo info;
    try {
        const TExpectedFileRead expected(item.FilePath, { item.FoundDevice, item.FoundInode });
        info.LoadFromFile(item.FilePath);
    } catch (const EFileError&) {
        // A file that exists but cannot be read leaves the entry as it was instead of zeroing it.
        return false;
    }
    // A text pass that read the file before the conversion drops its values for this entry.
    BumpEntryVersion(flvReaderText, entry);
    TFileListViewTextInfo& target = TextInfos[size_t(entry)];
    target.Encoding = info.Encoding();
    target.BOM = info.BOM();
    target.LineBreak = info.LineBreak();
    target.Lines = info.Lines();
    target.Chars = info.Chars();
    target.Words = info.Words();
    return true;
}

bool TFileListViewCore::RefreshItemFileSize(int32_t index)
{
    if (!IsValidItemIndex(index))
        return false;
    TFileListViewItem& item = FileItems[size_t(index)];
    // The size is that of the file the item's name leads to by the rule of links, from one look.
    struct stat info
    {
    };
    if (LookAtNamed(item.FilePath, info) != 0)
        item.FileSize = -1;
    else
        item.FileSize = S_ISREG(info.st_mode) ? static_cast<int64_t>(info.st_size) : 0;
    return true;
}

bool TFileListViewCore::IsPathInList(std::string_view path) const
{
    const uint32_t hash = m_pathIndex.HashOf(path);
    return DuplicateFilter->MayContainHash(hash) && m_pathIndex.Contains(path, hash);
}

bool TFileListViewCore::GetSelectedItemInfo(std::string& path, int32_t& id, int32_t& item, int32_t& index) const
{
    path.clear();
    id = 0;
    item = -1;
    index = -1;
    const int32_t row = FirstSelectedRow();
    const int32_t itemIndex = ItemIndexOfRow(row);
    if (itemIndex < 0)
        return false;
    path = FileItems[size_t(itemIndex)].FilePath;
    id = FileItems[size_t(itemIndex)].ID;
    item = row;
    index = itemIndex;
    return true;
}

void TFileListViewCore::RefreshItemCount()
{
    const int32_t oldCount = m_rowCount;
    m_rowCount = m_filterOn ? static_cast<int32_t>(ShownItemIndexes.size()) : GetItemCount();
    if (m_selectedRows.size() != size_t(m_rowCount)) {
        if (size_t(m_rowCount) < m_selectedRows.size()) {
            m_selectedCount
                -= static_cast<int32_t>(std::count(m_selectedRows.begin() + m_rowCount, m_selectedRows.end(), char(1)));
        }
        m_selectedRows.resize(size_t(m_rowCount), 0);
    }
    RowCountChanged(oldCount, m_rowCount);
    if (FileItems.empty()) {
        ClearInformationArrays();
        LastSelectedIndex = -1;
    }
}

void TFileListViewCore::RowCountChanged(int32_t, int32_t) { }

int32_t TFileListViewCore::ItemIndexOfRow(int32_t row) const
{
    if (row < 0 || row >= m_rowCount)
        return -1;
    if (!m_filterOn)
        return row < GetItemCount() ? row : -1;
    if (size_t(row) >= ShownItemIndexes.size())
        return -1;
    const int32_t index = ShownItemIndexes[size_t(row)];
    return IsValidItemIndex(index) ? index : -1;
}

int32_t TFileListViewCore::RowOfItemIndex(int32_t index) const
{
    if (!IsValidItemIndex(index))
        return -1;
    if (!m_filterOn)
        return index < m_rowCount ? index : -1;
    const size_t shown = std::min(ShownItemIndexes.size(), size_t(m_rowCount));
    for (size_t row = 0; row < shown; ++row)
        if (ShownItemIndexes[row] == index)
            return static_cast<int32_t>(row);
    return -1;
}

bool TFileListViewCore::IsItemSelected(int32_t index) const
{
    const int32_t row = RowOfItemIndex(index);
    return row >= 0 && IsRowSelected(row);
}

// ---- Default view side ----

bool TFileListViewCore::IsRowSelected(int32_t row) const
{
    return row >= 0 && size_t(row) < m_selectedRows.size() && m_selectedRows[size_t(row)] != 0;
}

int32_t TFileListViewCore::SelectedRowCount() const { return m_selectedCount; }

int32_t TFileListViewCore::FirstSelectedRow() const
{
    const auto it = std::find(m_selectedRows.begin(), m_selectedRows.end(), char(1));
    return it == m_selectedRows.end() ? -1 : static_cast<int32_t>(it - m_selectedRows.begin());
}

void TFileListViewCore::ClearRowSelection()
{
    std::fill(m_selectedRows.begin(), m_selectedRows.end(), char(0));
    m_selectedCount = 0;
}

void TFileListViewCore::SelectRow(int32_t row, bool selected)
{
    if (row < 0 || size_t(row) >= m_selectedRows.size() || (m_selectedRows[size_t(row)] != 0) == selected)
        return;
    m_selectedRows[size_t(row)] = selected ? 1 : 0;
    m_selectedCount += selected ? 1 : -1;
}

// ---- Adding into the store ----

namespace {

    // Makes room for one more element, doubling as the vector would by itself, but offering the new
    // room for huge pages before the elements move in: the information arrays of a big list are
    // hundreds of megabytes of fresh memory, and a page fault for every 4 KiB of it, paid at each
    // doubling, costs more than everything else adding does.
    template <class T> void GrowForOneMore(std::vector<T>& elements)
    {
        if (elements.size() < elements.capacity() || elements.empty())
            return;
        std::vector<T> grown;
        grown.reserve(2 * elements.capacity());
        AdviseLargeBuffer(grown.data(), grown.capacity() * sizeof(T));
        grown.insert(grown.end(), std::make_move_iterator(elements.begin()), std::make_move_iterator(elements.end()));
        elements.swap(grown);
    }

    // The store grows in large blocks of whole huge pages, and takes all the room of a block. Once it
    // is large, it grows four-fold instead of two-fold: every growth moves all items into fresh
    // memory, whose first touch costs more than the move, while the room beyond the items is only
    // reserved and costs nothing until items fill it. So the items are moved a third as often in
    // all, and a long list touches about a third less memory.
    template <class T> void GrowForOneMore(std::vector<T, TLargeArrayAllocator<T>>& elements)
    {
        if (elements.size() < elements.capacity())
            return;
        const size_t capacity = elements.capacity();
        const size_t factor = capacity * sizeof(T) >= kLargeBlockSmallest ? 4 : 2;
        elements.reserve(TLargeArrayAllocator<T>::Capacity(std::max<size_t>(factor * capacity, 1)));
    }

} // namespace

int32_t TFileListViewCore::AppendItem(TFileListViewItem item)
{
    GrowForOneMore(FileItems);
    FileItems.push_back(std::move(item));
    const int32_t index = GetItemCount() - 1;
    RecentlyAddedItems.push_back(index);
    RecordPathAdded(FileItems.back().FilePath);
    return index;
}

void TFileListViewCore::RecordPathAdded(const std::string& path)
{
    // Adding mostly follows the duplicate test of the same path, whose hash the index remembers.
    const uint32_t hash = m_pathIndex.HashOf(path);
    m_pathIndex.Add(path, hash);
    DuplicateFilter->AddHash(hash);
    if (DuplicateFilter->CountItemsAdded() <= DuplicateFilterThreshold)
        return;
    // The filter is full: a larger one takes every path of the store, once per item that has it; the
    // order does not matter to its bits. The index has the hashes, so no path is hashed again.
    const uint32_t oldSize = DuplicateFilter->FilterSize();
    const uint32_t newSize = oldSize >= 5000 ? 3 * oldSize + 13 : 64937;
    auto grown = std::make_unique<TBloomFilter>(newSize);
    m_pathIndex.ForEachPath([&grown](uint32_t pathHash, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i)
            grown->AddHash(pathHash);
    });
    DuplicateFilter = std::move(grown);
    DuplicateFilterThreshold = static_cast<int32_t>(0.8 * newSize);
}

void TFileListViewCore::ForgetPath(const std::string& path) { m_pathIndex.Remove(path, MurmurHash2(path)); }

int32_t TFileListViewCore::CreateAudioInfoEntry(const std::string& path)
{
    TFileListViewAudioInfo entry;
    entry.FilePath = path;
    // The file name gives a first artist and title: "Artist - Title".
    const std::string name = FileNameWithoutExt(path);
    const size_t dash = name.find(" - ");
    if (dash == std::string::npos) {
        entry.Title = name;
    } else {
        entry.Artist = TrimControlAndSpace(name.substr(0, dash));
        entry.Title = TrimControlAndSpace(name.substr(dash + 3));
    }
    GrowForOneMore(AudioInfos);
    AudioInfos.push_back(std::move(entry));
    return static_cast<int32_t>(AudioInfos.size()) - 1;
}

int32_t TFileListViewCore::CreateVideoInfoEntry(const std::string& path)
{
    GrowForOneMore(VideoInfos);
    VideoInfos.push_back({});
    VideoInfos.back().FilePath = path;
    return static_cast<int32_t>(VideoInfos.size()) - 1;
}

int32_t TFileListViewCore::CreateImageInfoEntry(const std::string& path)
{
    GrowForOneMore(ImageInfos);
    ImageInfos.push_back({});
    ImageInfos.back().FilePath = path;
    return static_cast<int32_t>(ImageInfos.size()) - 1;
}

int32_t TFileListViewCore::CreateDocumentInfoEntry(const std::string& path)
{
    GrowForOneMore(DocumentInfos);
    DocumentInfos.push_back({});
    DocumentInfos.back().FilePath = path;
    return static_cast<int32_t>(DocumentInfos.size()) - 1;
}

int32_t TFileListViewCore::CreateAttributeInfoEntry(const std::string& path)
{
    GrowForOneMore(AttributeInfos);
    AttributeInfos.push_back({});
    AttributeInfos.back().FilePath = path;
    return static_cast<int32_t>(AttributeInfos.size()) - 1;
}

int32_t TFileListViewCore::CreateTextInfoEntry(const std::string& path)
{
    GrowForOneMore(TextInfos);
    TextInfos.push_back({});
    TextInfos.back().FilePath = path;
    return static_cast<int32_t>(TextInfos.size()) - 1;
}

int32_t TFileListViewCore::CreateVolumeInfoEntry(const std::string& path)
{
    GrowForOneMore(VolumeInfos);
    VolumeInfos.push_back({});
    VolumeInfos.back().FilePath = path;
    return static_cast<int32_t>(VolumeInfos.size()) - 1;
}

int32_t TFileListViewCore::AddFolderInfoEntry(int32_t fileCountAll, int32_t fileCountDirect, int32_t folderCountAll,
    int32_t folderCountDirect, int32_t folderDeepness)
{
    FolderInfos.push_back({ fileCountAll, fileCountDirect, folderCountAll, folderCountDirect, folderDeepness });
    return static_cast<int32_t>(FolderInfos.size()) - 1;
}

void TFileListViewCore::ClearInformationArrays()
{
    // The running passes read files that are no longer in the list: they stop after the file they
    // are reading, without the main thread waiting for them, and whatever they still hand over is of
    // another generation and dropped, so that it never lands in new entries at the same indexes.
    ++m_readerGeneration;
    m_readers->RequestStopAll();
    m_textEntryVersions.clear();
    m_checkSumEntryVersions.clear();
    FolderInfos.clear();
    VolumeInfos.clear();
    TextInfos.clear();
    AudioInfos.clear();
    ImageInfos.clear();
    VideoInfos.clear();
    DocumentInfos.clear();
    AttributeInfos.clear();
    CheckSumInfos.clear();
}

bool TFileListViewCore::ItemPassesFilter(int32_t index)
{
    if (!ItemPassesFilterWithoutReading(index))
        return false;
    if (AddOnlyTextFiles) {
        try {
            if (IsBinaryFileBounded(FileItems[size_t(index)].FilePath))
                return false;
        } catch (const EFileError&) {
            // A file that cannot be read cannot be shown to be text.
            return false;
        }
    }
    return true;
}

bool TFileListViewCore::ItemPassesFilterWithoutReading(int32_t index) const
{
    if (!IsValidItemIndex(index))
        return false;
    const TFileListViewItem& item = FileItems[size_t(index)];
    if (item.IsFolder ? !AddFolders : !AddFiles)
        return false;
    if (!m_fileNameFilter->AllowAllNames && !m_fileNameFilter->MatchesName(item.FilePath))
        return false;
    if (!item.IsFolder && !m_fileExtensionFilter->AllowAllExtensions
        && !m_fileExtensionFilter->MatchesExtension(UTF8UpperCase(FileExtNoDot(item.FilePath)), false))
        return false;
    return AddHiddenFiles || !item.Hidden;
}

// ---- Removal ----

void TFileListViewCore::RemoveSelected() { RemoveItems(rrSelected, 0); }
void TFileListViewCore::RemoveNotSelected() { RemoveItems(rrNotSelected, 0); }
void TFileListViewCore::RemoveItemsFailingFilter()
{
    if (SearchRunning)
        return;
    // The decisions of the AnyItemFailsFilter just before, when nothing they depend on changed since;
    // else they are made now. Either way each file is read once, and a Cancel removes nothing.
    std::optional<TFilterDecisions> known = std::move(m_filterDecisions);
    m_filterDecisions.reset();
    if (known && known->Key == FilterDecisionKey()) {
        m_removalDecisions = std::move(known->Failing);
    } else {
        std::optional<std::vector<char>> failing = DecideItemsFailingFilter();
        if (!failing)
            return;
        m_removalDecisions = std::move(*failing);
    }
    RemoveItems(rrFailingFilter, 0);
    m_removalDecisions.clear();
}
void TFileListViewCore::RemoveNonexistentFiles() { RemoveItems(rrNonexistent, 0); }

void TFileListViewCore::RemoveFilesWithStatus(int32_t status, bool equal)
{
    RemoveItems(equal ? rrStatusEqual : rrStatusNotEqual, status);
}

void TFileListViewCore::RemoveAll()
{
    // A removal during a search would cut the items the search is adding.
    if (SearchRunning)
        return;
    if (CollectFilesRemoved)
        for (const TFileListViewItem& item : FileItems)
            FilesRemoved.push_back(item.FilePath);
    FileItems.clear();
    m_pathIndex.Clear();
    m_identityIndex.Clear();
    m_statusReasons.clear();
    m_statusReasonIds.clear();
    ShownItemIndexes.clear();
    RecentlyAddedItems.clear();
    RefreshRowsAfterChange();
    DeletionDone();
}

// Walks the items, not the rows: items that have no row yet (added since the last RefreshItemCount)
// or none at all (hidden by the in-list filter) are judged by the rules that look at the item itself,
// while "selected" and "not selected" take only items whose row is (not) selected; the others stay.
void TFileListViewCore::RemoveItems(TRemovalRule rule, int32_t status)
{
    if (SearchRunning)
        return;
    const bool bySelection = rule == rrSelected || rule == rrNotSelected;
    const int32_t itemCount = GetItemCount();
    if (bySelection && SelectedRowCount() == 0)
        return;
    // The row of every item, once, so that the walk costs one pass.
    std::vector<int32_t> rowOfItem(size_t(itemCount), -1);
    int32_t itemsWithRow = 0;
    for (int32_t row = 0; row < m_rowCount; ++row) {
        const int32_t index = ItemIndexOfRow(row);
        if (index >= 0 && rowOfItem[size_t(index)] < 0) {
            rowOfItem[size_t(index)] = row;
            ++itemsWithRow;
        }
    }
    if (rule == rrSelected && !OnDeleteItem && itemsWithRow == itemCount && SelectedRowCount() >= m_rowCount) {
        RemoveAll();
        return;
    }

    BeginViewUpdate();
    std::vector<int32_t> newIndexOf(size_t(itemCount), -1);
    int32_t w = 0;
    for (int32_t i = 0; i < itemCount; ++i) {
        const TFileListViewItem& item = FileItems[size_t(i)];
        const int32_t row = rowOfItem[size_t(i)];
        bool goes = false;
        switch (rule) {
        case rrSelected:
            goes = row >= 0 && IsRowSelected(row);
            break;
        case rrNotSelected:
            goes = row >= 0 && !IsRowSelected(row);
            break;
        case rrFailingFilter:
            goes = size_t(i) < m_removalDecisions.size() && m_removalDecisions[size_t(i)] != 0;
            break;
        case rrNonexistent:
            goes = !PathExistsAs(item.FilePath, item.IsFolder);
            break;
        case rrStatusEqual:
            goes = item.Status == status;
            break;
        case rrStatusNotEqual:
            goes = item.Status != status;
            break;
        }
        if (goes && OnDeleteItem) {
            bool canDelete = true;
            OnDeleteItem(this, row, i, item.ID, canDelete);
            goes = canDelete;
        }
        if (goes) {
            if (CollectFilesRemoved)
                FilesRemoved.push_back(item.FilePath);
            ForgetPath(item.FilePath);
            continue;
        }
        if (w != i)
            FileItems[size_t(w)] = std::move(FileItems[size_t(i)]);
        newIndexOf[size_t(i)] = w;
        ++w;
    }
    FileItems.resize(size_t(w));

    // Indexes kept elsewhere follow their items, so a row shows the same file as before and the next
    // adding report names only items that still exist.
    const auto remap = [&](TIntArray& indexes) {
        TIntArray kept;
        kept.reserve(indexes.size());
        for (const int32_t index : indexes)
            if (index >= 0 && index < itemCount && newIndexOf[size_t(index)] >= 0)
                kept.push_back(newIndexOf[size_t(index)]);
        indexes = std::move(kept);
    };
    remap(ShownItemIndexes);
    remap(RecentlyAddedItems);
    LastSelectedIndex
        = LastSelectedIndex >= 0 && LastSelectedIndex < itemCount ? newIndexOf[size_t(LastSelectedIndex)] : -1;

    if (bySelection)
        ClearRowSelection();
    // While the filter is on, a new filter run makes every row name its item again.
    RefreshRowsAfterChange();
    EndViewUpdate();
    DeletionDone();
}

void TFileListViewCore::DeletionDone()
{
    if (FileItems.empty()) {
        DuplicateFilter->Clear();
        m_pathIndex.Clear();
        m_identityIndex.Clear();
        m_statusReasons.clear();
        m_statusReasonIds.clear();
        ClearInformationArrays();
    }
    if (OnDeletionDone)
        OnDeletionDone(this);
    FilesRemoved.clear();
}

} // namespace rs
