// How files and folders enter the list: single paths (dropped, named on the command line, chosen in a
// dialog, or named by a list file the user chose) and the entries of a folder search. Each path
// meets the same checks in a fixed order, and an accepted one becomes an item with its information
// entries; a finished adding reports the new items and starts the readers.
//
// List files are imported only when the user named them. A list file that a folder search comes
// across is an ordinary found file: a crafted list file inside a downloaded folder must not pull
// files past the search's hidden, text-only and name filters.
#include "filelist/FileListViewCore.h"

#include "filelist/FileListLineReader.h"
#include "filelist/FileListViewBackground.h"

#include "controls/core/KVLFileAndDirFuncs.h"
#include "filelist/KVLFileExtensions.h"
#include "platform/FileErrors.h"
#include "platform/FileTimes.h"
#include "platform/HeldFolders.h"
#include "platform/NormalPaths.h"
#include "platform/RunFileRules.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesBinary.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <exception>
#include <fcntl.h>
#include <memory>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace rs {

namespace {

    constexpr std::array<std::string_view, 11> kAudioExtensions
        = { "MP3", "OGG", "WMA", "WAV", "WAVE", "FLAC", "OPUS", "SPX", "APE", "WV", "BWF" };
    constexpr std::array<std::string_view, 7> kVideoExtensions = { "AVI", "MP4", "FLV", "M4V", "F4V", "MOV", "QT" };

    // The order in which a finished adding starts the readers that are on.
    constexpr std::array<TFileListViewReaderKind, kFileListViewReaderCount> kReaderStartOrder
        = { flvReaderAudio, flvReaderVideo, flvReaderText, flvReaderCheckSum, flvReaderImage, flvReaderDocument,
              flvReaderAttribute, flvReaderVolume };

    // How often a background search gives the items found so far their rows.
    constexpr std::chrono::milliseconds kRowsShownInterval { 100 };

    // The text test of a listed file (one added, or about to be, as the file with identity id): it
    // reads that file alone, along its name by the rule of links, so that another user's link or
    // another file put in its place since the look is never read for it. passFolders: the folders a
    // test of many files on this thread holds (TExpectedFileRead), nullptr to walk for this file.
    bool IsBinaryListedFile(const std::string& path, TRunFileRules::TFileId id, THeldFolders* passFolders = nullptr)
    {
        const TExpectedFileRead expected(path, id, passFolders);
        return IsBinaryFileBounded(path);
    }

    // The text test of a filter change: a file that cannot be read (or is refused) cannot be shown
    // to be text.
    bool FailsTextTest(const std::string& path, TRunFileRules::TFileId id, THeldFolders* passFolders)
    {
        try {
            return IsBinaryListedFile(path, id, passFolders);
        } catch (const EFileError&) {
            return true;
        }
    }

    TRunFileRules::TFileId FoundIdentity(const TFileListViewItem& item)
    {
        return { item.FoundDevice, item.FoundInode };
    }

    template <size_t N> bool IsOneOf(const std::array<std::string_view, N>& list, std::string_view ext)
    {
        return std::find(list.begin(), list.end(), ext) != list.end();
    }

    // Puts a flag back when the scope ends, also when it ends by an exception.
    class TFlagScope
    {
    public:
        TFlagScope(bool& flag, bool value)
            : m_flag(flag)
            , m_old(flag)
        {
            m_flag = value;
        }
        ~TFlagScope() { m_flag = m_old; }
        TFlagScope(const TFlagScope&) = delete;
        TFlagScope& operator=(const TFlagScope&) = delete;

    private:
        bool& m_flag;
        bool m_old;
    };

} // namespace

// ---- Operations ----

void TFileListViewCore::AddFileOrFolder(const std::string& path, bool finish)
{
    if (SearchRunning)
        return;
    AddPath(path);
    if (finish)
        FinishAdding();
}

void TFileListViewCore::AddFoundFile(const std::string& path, const TSearchRec& rec)
{
    if (SearchRunning)
        return;
    AddLookedAtFile(path, rec);
}

void TFileListViewCore::AddLookedAtFile(const std::string& path, const TSearchRec& rec)
{
    const size_t before = FileItems.size();
    AddPath(path, rec);
    if (FileItems.size() == before + 1 && !FileItems.back().IsFolder && FileItems.back().FilePath == path)
        FileItems.back().FoundBySearch = true;
}

void TFileListViewCore::SearchFolder(const std::string& path, bool subDirs, bool finish)
{
    if (SearchRunning)
        return;
    SearchFolderUnguarded(path, subDirs, finish);
}

void TFileListViewCore::SearchFolderAndFinish(const std::string& path)
{
    SearchFolder(path, SearchSubDirectories, true);
}

void TFileListViewCore::AddFoldersAndFiles(const TStrArray& files, const TStrArray& folders, bool finish)
{
    if (SearchRunning || (files.empty() && folders.empty()))
        return;
    BeginViewUpdate();
    for (const std::string& folder : folders)
        AddPath(folder);
    for (const std::string& file : files)
        AddPath(file);
    if (finish)
        FinishAdding();
    EndViewUpdate();
}

void TFileListViewCore::AddPaths(const TStrArray& paths, bool finish)
{
    if (SearchRunning || paths.empty())
        return;
    BeginUpdateItems();
    for (const std::string& path : paths)
        AddPath(path);
    if (finish)
        FinishAdding();
    EndUpdateItems();
}

void TFileListViewCore::AddStrings(const TStrArray& list, bool finish)
{
    if (SearchRunning || list.empty())
        return;
    BeginViewUpdate();
    for (const std::string& line : list)
        AddPath(line);
    if (finish)
        FinishAdding();
    EndViewUpdate();
}

void TFileListViewCore::FinishAdding()
{
    // Items added while the filter is on get their rows by a new filter run.
    if (m_filterOn)
        ApplyFilter();
    else
        RefreshItemCount();
    StartReaderThreads();
}

void TFileListViewCore::StartReaderThreads()
{
    if (OnAddingDone)
        OnAddingDone(this, RecentlyAddedItems);
    RecentlyAddedItems.clear();
    for (const TFileListViewReaderKind kind : kReaderStartOrder)
        if (m_readOut[size_t(kind)])
            StartReader(kind, false);
}

void TFileListViewCore::BeginUpdateItems()
{
    BeginViewUpdate();
    ItemUpdatesHeld = true;
}

void TFileListViewCore::EndUpdateItems()
{
    EndViewUpdate();
    ItemUpdatesHeld = false;
    SearchProgressDialog.reset();
}

bool TFileListViewCore::AnyItemFailsFilter()
{
    std::optional<std::vector<char>> failing = DecideItemsFailingFilter();
    // Cancelled: nothing is known to fail, so nothing is asked or removed.
    if (!failing)
        return false;
    const bool any = std::find(failing->begin(), failing->end(), char(1)) != failing->end();
    // A removal that follows at once takes these decisions instead of reading every file again.
    m_filterDecisions = TFilterDecisions { FilterDecisionKey(), std::move(*failing) };
    return any;
}

// What pass or fail depends on besides the files' contents: the switches and filters, and each
// item's path, kind and hidden flag in item order. Decisions made under one key hold for the same key.
std::string TFileListViewCore::FilterDecisionKey() const
{
    std::string key;
    key += AddFiles ? '1' : '0';
    key += AddFolders ? '1' : '0';
    key += AddHiddenFiles ? '1' : '0';
    key += AddOnlyTextFiles ? '1' : '0';
    const TFileNameFilterObj& names = *m_fileNameFilter;
    key += names.AllowAllNames ? '1' : '0';
    key += names.FilterStrIsRegex ? '1' : '0';
    key += names.FilterStrMatchCase ? '1' : '0';
    key += names.FilterStr;
    key += '\0';
    const TFileExtensionFilterObj& extensions = *m_fileExtensionFilter;
    key += extensions.AllowAllExtensions ? '1' : '0';
    for (const std::string& ext : extensions.CurrentExtensions) {
        key += ext;
        key += '\0';
    }
    uint64_t items = 14695981039346656037ull;
    const auto mix = [&items](std::string_view bytes) {
        for (const char c : bytes)
            items = (items ^ uint8_t(c)) * 1099511628211ull;
    };
    for (const TFileListViewItem& item : FileItems) {
        mix(item.FilePath);
        const char flags[2] = { char(item.IsFolder ? 1 : 0), char(item.Hidden ? 1 : 0) };
        mix(std::string_view(flags, 2));
    }
    key += std::to_string(FileItems.size()) + ':' + std::to_string(items);
    return key;
}

std::optional<std::vector<char>> TFileListViewCore::DecideItemsFailingFilter()
{
    // The list must not change while decisions come in, since they are by item index: the events
    // that run meanwhile (between slices, or in the progress window) find it in an operation.
    const bool nested = SearchRunning;
    const TFlagScope running(SearchRunning, true);
    const bool keepResponsive = SearchInBackground && !nested;

    // Everything but the text test, which alone reads the files; a name filter may take a while
    // over many items, so the window gets its events between slices here too.
    std::vector<char> failing(FileItems.size(), 0);
    std::vector<int32_t> toRead;
    auto sliceStart = std::chrono::steady_clock::now();
    for (int32_t i = 0; i < GetItemCount(); ++i) {
        if (!ItemPassesFilterWithoutReading(i))
            failing[size_t(i)] = 1;
        else if (AddOnlyTextFiles)
            toRead.push_back(i);
        if (keepResponsive && (i & 255) == 255 && std::chrono::steady_clock::now() - sliceStart >= kMainThreadSlice) {
            ProcessPendingEvents();
            sliceStart = std::chrono::steady_clock::now();
        }
    }
    if (toRead.empty())
        return failing;

    const bool withProgress = ShowFileSearchProgressDialog && SearchProgressFactory && !nested;
    std::unique_ptr<TFileSearchProgress> progress = withProgress ? SearchProgressFactory() : nullptr;
    if (progress) {
        progress->SetTexts(StrRes.StrFilter, StrRes.StrFound + ":", StrRes.StrLastFound + ":",
            StrRes.StrCurrentFolder + ":", StrRes.StrSearchedFiles + ":", StrRes.StrSearchedFolders + ":",
            StrRes.StrCancel);
        progress->SetAutoRefreshGUIOnValueChange(false);
        progress->Show();
    }
    int64_t tested = 0;
    // Records one item's answer; False when the user cancelled.
    const auto take = [&](int32_t index, bool fails) {
        failing[size_t(index)] = fails ? 1 : 0;
        if (!progress)
            return true;
        progress->SetCurrentFile(FileItems[size_t(index)].FilePath);
        progress->SetSearchedFiles(++tested);
        progress->RefreshGUI();
        return !progress->Canceled();
    };

    // Without a window to keep responsive, or inside a running search, the files are read here.
    // The folders of the files tested are held for the whole test, on the thread that reads them, as
    // a reader pass holds its own.
    if (!keepResponsive) {
        THeldFolders passFolders(kPassFoldersOpen);
        for (const int32_t index : toRead)
            if (!take(index,
                    FailsTextTest(
                        FileItems[size_t(index)].FilePath, FoundIdentity(FileItems[size_t(index)]), &passFolders)))
                return std::nullopt;
        return failing;
    }

    TStrArray paths;
    std::vector<TRunFileRules::TFileId> ids;
    paths.reserve(toRead.size());
    ids.reserve(toRead.size());
    for (const int32_t index : toRead) {
        paths.push_back(FileItems[size_t(index)].FilePath);
        ids.push_back(FoundIdentity(FileItems[size_t(index)]));
    }
    TWorkerHandOver<std::pair<size_t, bool>> handOver;
    std::thread worker([&handOver, &paths, &ids] {
        THeldFolders passFolders(kPassFoldersOpen);
        for (size_t k = 0; k < paths.size() && !handOver.StopRequested(); ++k)
            handOver.Push({ k, FailsTextTest(paths[k], ids[k], &passFolders) });
        handOver.Finish();
    });
    const auto canceled = [&progress] { return progress && progress->Canceled(); };
    bool complete = false;
    try {
        complete = HandleOnMainThread(
            handOver, [&](const std::pair<size_t, bool>& answer) { return take(toRead[answer.first], answer.second); },
            [] {}, canceled);
    } catch (...) {
        handOver.RequestStop();
        worker.join();
        throw;
    }
    worker.join();
    if (!complete)
        return std::nullopt;
    return failing;
}

// ---- One path ----

void TFileListViewCore::AddPath(const std::string& path)
{
    // What cannot be taken in is told, never passed over without a word.
    const auto notTaken = [&](TPathNotTaken why, int error) {
        if (OnPathNotTaken)
            OnPathNotTaken(path, why, error);
    };
    // A name from outside is looked at by the rule of links: another user's link at it or on its
    // way is named with its reason, and nothing behind it is looked at or searched.
    TSearchRec rec;
    int error = 0;
    if (!GetNamedSearchRec(path, rec, &error)) {
        if (NothingThere(error))
            notTaken(pntNoSuchPath, 0);
        else
            notTaken(pntCannotLook, error);
        return;
    }
    if (rec.Kind == srOther) {
        if (rec.LookError != 0)
            notTaken(pntCannotLook, rec.LookError);
        else
            notTaken(pntNoFileOrFolder, 0);
        return;
    }
    CallHeldStepHook(THeldStep::LookedAt, path);
    AddPath(path, rec);
}

void TFileListViewCore::AddPath(const std::string& path, const TSearchRec& rec)
{
    // Something that is neither file nor folder (a pipe, a device, a dangling link): nothing to
    // add, and nothing is opened.
    if (rec.Kind == srOther)
        return;
    if (rec.Kind == srFolder) {
        if (AddFolders && PassesChecks(path, rec, true))
            AddNewItem(path, rec, true);
        if (AddFilesFromFolders)
            SearchFolderUnguarded(path, SearchSubDirectories, false);
        return;
    }
    // A single path the user named: a list file is imported, and is no item itself (converting
    // it would rewrite the list).
    if (!AddFiles)
        return;
    if (AllowFileListImport && SameFileExt(path, FileListExportExt)) {
        (void)ImportFileListUnguarded(path);
        return;
    }
    if (PassesChecks(path, rec, false))
        AddNewItem(path, rec, false);
}

namespace {

    // How much a name is the file's own: -1 for a name that another user's link lies on the way of,
    // which a run does not follow (HoldSourceWay), 0 for a symbolic link, 1 for a name reached
    // through a linked folder on its way, 2 for a name without any link. Each name is looked at by
    // the rule of links.
    int32_t OwnNameRank(const std::string& path)
    {
        if (const int way = HoldSourceWay(path); way == kErrorForeignLink || way == kErrorForeignFileLink)
            return -1;
        TSearchRec rec;
        if (!GetNamedSearchRec(path, rec) || rec.IsLink)
            return 0;
        return NameHasNoLink(path) ? 2 : 1;
    }

} // namespace

// Checks 2 to 4, the same for single paths and found entries (check 1, the list-file import, is for
// single paths only and runs before).
bool TFileListViewCore::PassesChecks(const std::string& path, const TSearchRec& rec, bool isFolder)
{
    if (!AllowDublicates && IsPathInList(path))
        return false;
    // A file reached once directly and once through a link to it, or through two links, is one
    // item, as two spellings of one path are: converting it twice would claim one target twice.
    // The item keeps the file's own name, the one that is no link, whichever name came first: the
    // converted file lands beside the file itself, and deleting the original deletes the file, not
    // a link to it.
    std::string listedName;
    if (!AllowDublicates && !isFolder) {
        if (const int error = ListedNameOfSameFile(path, rec, listedName); error != 0) {
            if (OnPathNotTaken)
                OnPathNotTaken(path, NothingThere(error) ? pntNoSuchPath : pntCannotLook, error);
            return false;
        }
        if (!listedName.empty() && OwnNameRank(path) <= OwnNameRank(listedName))
            return false;
    }
    if (ApplyFilterForSingleFiles) {
        // A single path is filtered by name like a folder's entries, so an expression that does not
        // compile refuses it alike; during a search the search itself was refused.
        if (!SearchRunning && NameFilterRefused())
            return false;
        if (!m_fileNameFilter->AllowAllNames && !m_fileNameFilter->MatchesName(path))
            return false;
        if (!AddHiddenFiles && rec.IsHidden)
            return false;
        // During a search the finder has run this test already.
        if (AddOnlyTextFiles && !SearchRunning && !isFolder) {
            try {
                if (IsBinaryListedFile(path, { rec.Device, rec.Inode }))
                    return false;
            } catch (const EFileError&) {
                // A file that cannot be read cannot be shown to be text.
                return false;
            }
        }
    }
    if (!isFolder && !m_fileExtensionFilter->AllowAllExtensions) {
        const std::string ext = UTF8UpperCase(FileExtNoDot(path));
        if (!m_fileExtensionFilter->MatchesExtension(ext, !ApplyFilterForSingleFiles))
            return false;
    }
    // The file's own name passes where the link's did: the item takes it, in the link's place.
    if (!listedName.empty()) {
        RenameListedItem(listedName, path);
        return false;
    }
    return true;
}

int TFileListViewCore::ListedNameOfSameFile(const std::string& path, const TSearchRec& rec, std::string& listedName)
{
    listedName.clear();
    if (rec.Inode == 0)
        return 0;
    const std::vector<size_t> positions = m_identityIndex.PositionsOf(
        { rec.Device, rec.Inode }, FileItems.size(), [this](size_t at) { return ItemIdentity(at); });
    if (positions.empty())
        return 0;
    // Only a file that one of the items leads to pays for following the links: two names are one
    // where they end at one name in one folder (hard links end at names of their own). A walk that
    // fails tells nothing about that: it fails the name, never passing for another file's. A list's
    // import walks in the folders it holds, which are let go of where the descriptors run out.
    THeldFolders* const folders = m_importFolders.get();
    TNamedEnd end;
    if (const int error = NamedEndOf(path, end, folders); error != 0)
        return error;
    for (const size_t at : positions) {
        const std::string& other = FileItems[at].FilePath;
        TNamedEnd otherEnd;
        if (const int error = NamedEndOf(other, otherEnd, folders); error != 0) {
            // An item that leads nowhere now is no name of this file; any other failure leaves open
            // whether it is.
            if (NothingThere(error))
                continue;
            return error;
        }
        if (otherEnd == end) {
            listedName = other;
            return 0;
        }
    }
    return 0;
}

std::optional<TFileListIdentityIndex::TIdentity> TFileListViewCore::ItemIdentity(size_t position) const
{
    const TFileListViewItem& item = FileItems[position];
    if (item.IsFolder || item.FoundInode == 0)
        return std::nullopt;
    return TFileListIdentityIndex::TIdentity { item.FoundDevice, item.FoundInode };
}

void TFileListViewCore::RenameListedItem(const std::string& listedPath, const std::string& path)
{
    for (int32_t index = GetItemCount() - 1; index >= 0; --index) {
        TFileListViewItem& item = FileItems[size_t(index)];
        if (item.IsFolder || item.FilePath != listedPath)
            continue;
        ForgetPath(listedPath);
        item.FilePath = path;
        item.FileName = path.substr(path.rfind('/') + 1);
        item.PathLength = static_cast<int32_t>(CodePointCount(path));
        item.FolderLevel = PathDepth(path);
        item.Ext = UTF8UpperCase(FileExtNoDot(path));
        item.FileType = FileCategoryOfExtension(item.Ext);
        item.IconIndex = SysIconList ? SysIconList->GetFileIconIndex(path) : -1;
        RecordPathAdded(path);
        ReaderValuesChanged();
        return;
    }
}

void TFileListViewCore::AddNewItem(const std::string& path, const TSearchRec& rec, bool isFolder)
{
    TFileListViewItem item;
    item.ID = 0;
    item.FileName = rec.Name;
    item.FilePath = path;
    item.Status = 0;
    item.Checked = false;
    item.PathLength = static_cast<int32_t>(CodePointCount(path));
    item.FolderLevel = PathDepth(path);
    item.FileSize = rec.Size;
    item.IsFolder = isFolder;
    if (!isFolder) {
        item.FoundDevice = rec.Device;
        item.FoundInode = rec.Inode;
    }
    if (isFolder) {
        item.IconIndex = SysIconList ? SysIconList->GetFolderIconIndex(path) : -1;
        item.Ext = "DIR";
        item.FileType = fileCategoryFolder;
        item.FolderInfoIndex = -2;
        int32_t fileCount = 0, fileCountDirect = 0, folderCount = 0, folderCountDirect = 0, depth = 0;
        uint64_t totalSize = 0;
        if (m_readOut[flvReaderFolder]
            && GetFolderInfoEx(
                path, fileCount, fileCountDirect, folderCount, folderCountDirect, totalSize, depth, false)) {
            item.FolderInfoIndex
                = AddFolderInfoEntry(fileCount, fileCountDirect, folderCount, folderCountDirect, depth);
            item.FileSize = static_cast<int64_t>(std::min<uint64_t>(totalSize, uint64_t(INT64_MAX)));
        }
    } else {
        item.IconIndex = SysIconList ? SysIconList->GetFileIconIndex(path) : -1;
        item.Ext = UTF8UpperCase(FileExtNoDot(path));
        item.FileType = FileCategoryOfExtension(item.Ext);
        item.FolderInfoIndex = -1;
    }
    item.FileDate = rec.Time;
    item.Hidden = rec.IsHidden;
    item.ReadOnly = rec.IsReadOnly;
    if (ReadOutDates) {
        item.DateCreated = FileTimeToLocal(rec.CreationTime);
        item.DateAccessed = FileTimeToLocal(rec.LastAccessTime);
        item.DateModified = FileTimeToLocal(rec.LastWriteTime);
    }
    item.CustomStrColumns.resize(size_t(std::max(0, CustomStrColumnCount)));
    item.CustomIntColumns.resize(size_t(std::max(0, CustomIntColumnCount)));
    if ((CustomStrColumnCount > 0 || CustomIntColumnCount > 0) && OnFetchCustomColumnContent)
        OnFetchCustomColumnContent(this, GetItemCount(), path, item.ID, item.CustomStrColumns, item.CustomIntColumns);
    item.AudioInfoIndex = -1;
    if (item.FileType == fileCategoryAudio)
        item.AudioInfoIndex
            = !m_readOut[flvReaderAudio] ? -2 : (IsOneOf(kAudioExtensions, item.Ext) ? CreateAudioInfoEntry(path) : -1);
    item.VideoInfoIndex = -1;
    if (item.FileType == fileCategoryVideo)
        item.VideoInfoIndex
            = !m_readOut[flvReaderVideo] ? -2 : (IsOneOf(kVideoExtensions, item.Ext) ? CreateVideoInfoEntry(path) : -1);
    item.ImageInfoIndex = -1;
    if (item.FileType == fileCategoryImage)
        item.ImageInfoIndex = m_readOut[flvReaderImage] ? CreateImageInfoEntry(path) : -2;
    item.DocumentInfoIndex = -1;
    if (item.FileType == fileCategoryDocument || item.FileType == fileCategoryWebsite)
        item.DocumentInfoIndex = m_readOut[flvReaderDocument] ? CreateDocumentInfoEntry(path) : -2;
    item.TextInfoIndex = m_readOut[flvReaderText] ? -1 : CreateTextInfoEntry(path);
    item.AttributeInfoIndex = m_readOut[flvReaderAttribute] ? -1 : CreateAttributeInfoEntry(path);
    item.VolumeInfoIndex = m_readOut[flvReaderVolume] ? -1 : CreateVolumeInfoEntry(path);
    item.CheckSumInfoIndex = -1;
    // Appending records the path for the duplicate test and grows the Bloom filter when full.
    const int32_t index = AppendItem(std::move(item));
    if (!AllowDublicates && !isFolder && rec.Inode != 0)
        m_identityIndex.Add(
            size_t(index), { rec.Device, rec.Inode }, FileItems.size(), [this](size_t at) { return ItemIdentity(at); });
}

// ---- Folder search ----

// A refusal nobody hears would leave a folder or file out without a word: only a list that tells
// it refuses. Batch mode does not listen; it refuses such a filter before it searches a folder.
bool TFileListViewCore::NameFilterRefused()
{
    if (m_fileNameFilter->ExpressionError.empty() || !OnNameFilterRefused)
        return false;
    OnNameFilterRefused(m_fileNameFilter->FilterStr, m_fileNameFilter->ExpressionError);
    return true;
}

void TFileListViewCore::SearchFolderUnguarded(const std::string& path, bool subDirs, bool finish)
{
    if (!AddFiles && !AddFolders)
        return;
    // However the folder came in (dropped, named on the command line, in a list), it is searched
    // with the filter the user asked for or not at all.
    if (NameFilterRefused())
        return;
    const bool withProgress = ShowFileSearchProgressDialog && SearchProgressFactory;
    if (withProgress) {
        if (!SearchProgressDialog) {
            SearchProgressDialog = SearchProgressFactory();
        } else if (SearchProgressDialog->Canceled()) {
            // A Cancel ends every further search of the same held run.
            return;
        }
    }
    TFileSearchProgress* progress = withProgress ? SearchProgressDialog.get() : nullptr;
    if (progress) {
        progress->SetTexts(AddFolders ? StrRes.StrSearchFolder : StrRes.StrAddFiles, StrRes.StrFound + ":",
            StrRes.StrLastFound + ":", StrRes.StrCurrentFolder + ":", StrRes.StrSearchedFiles + ":",
            StrRes.StrSearchedFolders + ":", StrRes.StrCancel);
        progress->SetAutoRefreshGUIOnValueChange(false);
        progress->Show();
    }
    const int64_t foundBefore = EntriesFound;
    const int64_t skippedBefore = m_entriesSkipped;
    m_searchLeftOut = 0;
    {
        const TFlagScope running(SearchRunning, true);
        if (!ItemUpdatesHeld)
            BeginViewUpdate();
        try {
            if (SearchInBackground)
                SearchInBackgroundThread(path, subDirs, progress);
            else
                SearchOnThisThread(path, subDirs, progress);
        } catch (...) {
            if (!ItemUpdatesHeld)
                EndViewUpdate();
            throw;
        }
        if (!ItemUpdatesHeld)
            EndViewUpdate();
    }
    // What the search found counts, taken or not (already in the list), so that only a search that
    // found nothing at all says so; one that named what it passed over (an entry it could not look
    // at, a link out of the folder) has named the cause, which the filter then is not.
    const bool foundNothing
        = EntriesFound == foundBefore && m_entriesSkipped == skippedBefore && !(progress && progress->Canceled());
    if (progress && !ItemUpdatesHeld)
        SearchProgressDialog.reset();
    if (foundNothing && OnSearchFoundNothing)
        OnSearchFoundNothing(path);
    if (finish)
        FinishAdding();
}

void TFileListViewCore::ConfigureFinder(TFileFinderObj& finder) const
{
    finder.AddFiles = AddFiles;
    finder.AddFolders = AddFolders;
    finder.AddHiddenFiles = AddHiddenFiles;
    finder.OnlyTextFiles = AddOnlyTextFiles;
    finder.TextTestDeferred = DeferTextTest;
    finder.ExtensionFilter.Assign(*m_fileExtensionFilter);
    finder.NameFilter.Assign(*m_fileNameFilter);
    finder.CollectResults = false;
}

void TFileListViewCore::SearchOnThisThread(const std::string& path, bool subDirs, TFileSearchProgress* progress)
{
    TFileFinderObj finder(path, subDirs);
    ConfigureFinder(finder);
    finder.OnSkip = [this](TFileFinderObj*, const std::string& skipped, TFinderSkip why, const std::string& detail) {
        FinderSkipped(skipped, why, detail);
    };
    finder.OnFoundWithSearchRec
        = [this](TFileFinderObj* sender, const std::string& foundPath, const TSearchRec& rec, int32_t, int32_t,
              int32_t filesSearched, int32_t, int32_t foldersSearched,
              bool isFolder) { FinderFoundEntry(sender, foundPath, isFolder, filesSearched, foldersSearched, rec); };
    if (progress)
        finder.OnFolderEnter
            = [this](TFileFinderObj* sender, const std::string& folder, int32_t, int32_t filesSearched, int32_t,
                  int32_t foldersSearched) { FinderProgress(sender, folder, filesSearched, foldersSearched); };
    (void)finder.FindFiles();
    m_searchLeftOut |= finder.LeftOut;
}

namespace {

    // One event of a finder that runs on the search thread, as the main thread takes it.
    struct TFoundEvent
    {
        enum TKind : uint8_t { feFound, feFolder, feSkip };
        TKind Kind = feFound;
        bool IsFolder = false;
        TFinderSkip Why = fsFolderNotListed;
        int32_t FilesSearched = 0;
        int32_t FoldersSearched = 0;
        std::string Path;
        std::string Detail;
        TSearchRec Rec;
    };

} // namespace

// The walk and the finder's text test run on a thread of their own, with a finder configured as on
// this thread; its events come back here in the walk's order and meet the same handlers, so the
// items, their order and the progress shown are those of a search run here. Only the time differs:
// between slices of events the window repaints, shows the rows found so far and hears Cancel.
void TFileListViewCore::SearchInBackgroundThread(const std::string& path, bool subDirs, TFileSearchProgress* progress)
{
    auto finder = std::make_unique<TFileFinderObj>(path, subDirs);
    ConfigureFinder(*finder);
    TWorkerHandOver<TFoundEvent> handOver;
    // Asked at every event: the worker's own Cancel is how the finder stops.
    const auto stopAsked = [&handOver](TFileFinderObj* sender) {
        if (handOver.StopRequested())
            sender->Canceled = true;
    };
    finder->OnSkip = [&handOver, stopAsked](TFileFinderObj* sender, const std::string& skipped, TFinderSkip why,
                         const std::string& detail) {
        TFoundEvent event;
        event.Kind = TFoundEvent::feSkip;
        event.Why = why;
        event.Path = skipped;
        event.Detail = detail;
        handOver.Push(std::move(event));
        stopAsked(sender);
    };
    finder->OnFoundWithSearchRec
        = [&handOver, stopAsked](TFileFinderObj* sender, const std::string& foundPath, const TSearchRec& rec, int32_t,
              int32_t, int32_t filesSearched, int32_t, int32_t foldersSearched, bool isFolder) {
              TFoundEvent event;
              event.Kind = TFoundEvent::feFound;
              event.IsFolder = isFolder;
              event.FilesSearched = filesSearched;
              event.FoldersSearched = foldersSearched;
              event.Path = foundPath;
              event.Rec = rec;
              handOver.Push(std::move(event));
              stopAsked(sender);
          };
    if (progress)
        finder->OnFolderEnter = [&handOver, stopAsked](TFileFinderObj* sender, const std::string& folder, int32_t,
                                    int32_t filesSearched, int32_t, int32_t foldersSearched) {
            TFoundEvent event;
            event.Kind = TFoundEvent::feFolder;
            event.FilesSearched = filesSearched;
            event.FoldersSearched = foldersSearched;
            event.Path = folder;
            handOver.Push(std::move(event));
            stopAsked(sender);
        };
    // Entries the finder looks at and refuses come back as nothing; this keeps a long walk over
    // refused entries stoppable too.
    finder->OnEntry = [stopAsked](TFileFinderObj* sender, const std::string&, int32_t, int32_t, int32_t, int32_t,
                          const std::string&) { stopAsked(sender); };

    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            (void)finder->FindFiles();
        } catch (...) {
            failure = std::current_exception();
        }
        handOver.Finish();
    });
    const auto canceled = [progress] { return progress && progress->Canceled(); };
    auto rowsShown = std::chrono::steady_clock::now();
    try {
        (void)HandleOnMainThread(
            handOver,
            [&](TFoundEvent& event) {
                switch (event.Kind) {
                case TFoundEvent::feFound:
                    FinderFoundEntry(
                        nullptr, event.Path, event.IsFolder, event.FilesSearched, event.FoldersSearched, event.Rec);
                    break;
                case TFoundEvent::feFolder:
                    FinderProgress(nullptr, event.Path, event.FilesSearched, event.FoldersSearched);
                    break;
                case TFoundEvent::feSkip:
                    FinderSkipped(event.Path, event.Why, event.Detail);
                    break;
                }
                return !canceled();
            },
            [this, &rowsShown] {
                // Each append makes the view lay out its rows again, so rows come a few times a
                // second, not after every slice.
                const auto now = std::chrono::steady_clock::now();
                if (now - rowsShown >= kRowsShownInterval) {
                    ShowRowsFoundSoFar();
                    rowsShown = now;
                }
            },
            canceled);
        ShowRowsFoundSoFar();
    } catch (...) {
        handOver.RequestStop();
        worker.join();
        throw;
    }
    worker.join();
    m_searchLeftOut |= finder->LeftOut;
    if (failure)
        std::rethrow_exception(failure);
}

void TFileListViewCore::ShowRowsFoundSoFar()
{
    // With the in-list filter on, rows come from a filter run over the whole list, which is the end's.
    if (m_filterOn || m_rowCount == GetItemCount())
        return;
    const int32_t oldCount = m_rowCount;
    m_rowCount = GetItemCount();
    m_selectedRows.resize(size_t(m_rowCount), 0);
    RowsAppended(oldCount, m_rowCount);
}

void TFileListViewCore::RowsAppended(int32_t oldCount, int32_t newCount) { RowCountChanged(oldCount, newCount); }

void TFileListViewCore::FinderFoundEntry(TFileFinderObj* finder, const std::string& path, bool isFolder,
    int32_t filesSearched, int32_t foldersSearched, const TSearchRec& searchRec)
{
    // What the search found counts, taken or not (already in the list), so that a search that found
    // nothing can say so (OnSearchFoundNothing).
    ++EntriesFound;
    // A found list file is not imported: only the user names list files.
    if (PassesChecks(path, searchRec, isFolder)) {
        AddNewItem(path, searchRec, isFolder);
        // The finder ran the binary test on every file it found, or left it to the run.
        if (!isFolder && AddOnlyTextFiles)
            (DeferTextTest ? FileItems.back().TextTestDeferred : FileItems.back().TextTested) = true;
        if (!isFolder)
            FileItems.back().FoundBySearch = true;
    }
    TFileSearchProgress* progress = ShowFileSearchProgressDialog ? SearchProgressDialog.get() : nullptr;
    if (!progress)
        return;
    progress->SetCurrentFile(path);
    progress->SetSearchedFiles(filesSearched);
    progress->SetSearchedFolders(foldersSearched);
    progress->RefreshGUI();
    if (progress->Canceled() && finder)
        finder->Canceled = true;
}

void TFileListViewCore::FinderSkipped(const std::string& path, TFinderSkip why, const std::string& detail)
{
    // A name the filter gave up on is left out by the filter, which a note on a search that found
    // nothing names.
    if (why != fsNameUndecided)
        ++m_entriesSkipped;
    if (OnSearchSkip)
        OnSearchSkip(path, why, detail);
}

void TFileListViewCore::FinderProgress(
    TFileFinderObj* finder, const std::string& folder, int32_t filesSearched, int32_t foldersSearched)
{
    TFileSearchProgress* progress = ShowFileSearchProgressDialog ? SearchProgressDialog.get() : nullptr;
    if (!progress)
        return;
    progress->SetCurrentFolder(folder);
    progress->SetSearchedFiles(filesSearched);
    progress->SetSearchedFolders(foldersSearched);
    progress->RefreshGUI();
    if (progress->Canceled() && finder)
        finder->Canceled = true;
}

// ---- List files ----

bool TFileListViewCore::ImportFileList(const std::string& fileName, bool finish)
{
    if (SearchRunning)
        return false;
    if (!ImportFileListUnguarded(fileName))
        return false;
    if (finish)
        FinishAdding();
    return true;
}

bool TFileListViewCore::ImportFileLists(const TStrArray& fileNames, bool finish)
{
    if (SearchRunning || fileNames.empty())
        return false;
    for (const std::string& fileName : fileNames)
        (void)ImportFileListUnguarded(fileName);
    if (finish)
        FinishAdding();
    return true;
}

bool TFileListViewCore::ImportFileListUnguarded(const std::string& fileName)
{
    // A list named while another is read waits its turn in the work list.
    if (m_importRunning) {
        m_importQueue.push_back(fileName);
        return true;
    }
    m_importRunning = true;
    m_importFolders = std::make_shared<THeldFolders>();
    struct TEnd
    {
        TFileListViewCore& list;
        ~TEnd()
        {
            list.m_importRunning = false;
            list.m_importQueue.clear();
            list.m_imported.clear();
            list.m_importFolders.reset();
        }
    } end { *this };
    const bool result = ImportOneFileList(fileName);
    while (!m_importQueue.empty()) {
        const std::string next = std::move(m_importQueue.front());
        m_importQueue.pop_front();
        (void)ImportOneFileList(next);
    }
    return result;
}

namespace {

    // What one reading of a list line names: a regular file (no Why) or why it names none.
    struct TListLineLook
    {
        std::string Written; // the reading as the line spells it
        std::string Path; // its normal form, when it is a path
        TSearchRec Rec;
        std::optional<TListLineSkip> Why;
        int Error = 0; // why the look failed, for llsCannotLook
        // Something is there by this reading, a file or not, or something the look could not see.
        [[nodiscard]] bool SomethingThere() const { return !Why || (*Why != llsNoSuchFile && *Why != llsNotAbsolute); }
    };

    TListLineLook LookAtListLine(const std::string& line, THeldFolders* folders)
    {
        TListLineLook look;
        look.Written = line;
        // Only full paths count: a relative line would name whatever lies in the program's working
        // folder. What names no regular file is passed over before anything opens it.
        if (line.empty() || line[0] != '/') {
            look.Why = llsNotAbsolute;
            return look;
        }
        // No file's path holds a zero byte; the system would read such a line only up to it and find
        // another file.
        if (line.find('\0') != std::string::npos) {
            look.Why = llsNoSuchFile;
            return look;
        }
        // One file is one item however the line spells it, and is named in that one spelling. A look
        // that fails for another reason than that nothing is there says why.
        look.Path = NormalPath(line);
        if (!GetNamedSearchRec(look.Path, look.Rec, &look.Error, folders))
            look.Why = NothingThere(look.Error) ? llsNoSuchFile : llsCannotLook;
        else if (look.Rec.LookError != 0) {
            look.Error = look.Rec.LookError;
            look.Why = llsCannotLook;
        } else if (look.Rec.IsLink && look.Rec.Kind == srOther) {
            // A link that leads nowhere is told by why its way ends, as the command line tells it:
            // a missing end, a loop of links, or a way that cannot be looked at; one that leads to a
            // pipe or a device is no regular file.
            struct stat info;
            look.Error = LookAtNamed(look.Path, info, folders);
            look.Why = look.Error == 0 ? llsNoRegularFile : NothingThere(look.Error) ? llsNoSuchFile : llsCannotLook;
        } else if (look.Rec.Kind != srFile)
            look.Why = llsNoRegularFile;
        return look;
    }

    // Which reading of a line that has two (its own bytes, and its text in the single-byte encoding
    // that another line made the whole list read in) stands for it. The bytes are what the list's
    // writer put there and what names a file on this system, while the text is a guess at an
    // encoding made for the whole list: where the bytes name anything, they are the line, whatever
    // the text would name. The text is read only where the bytes name nothing and are themselves no
    // UTF-8 (a line of a list truly written in a single-byte page); a line that is UTF-8 is read as
    // UTF-8, so that a name planted as the single-byte reading of a listed name that is gone is
    // never taken for it. A line that names nothing either way is told by its bytes.
    TListLineLook ChooseListLineReading(const TListFileLine& line, THeldFolders* folders)
    {
        TListLineLook bytes = LookAtListLine(line.Bytes, folders);
        if (bytes.SomethingThere() || line.TooLong || IsValidUTF8(line.Bytes))
            return bytes;
        TListLineLook text = LookAtListLine(line.Text, folders);
        return text.SomethingThere() ? text : bytes;
    }

} // namespace

bool TFileListViewCore::ImportOneFileList(const std::string& fileName)
{
    // A list file that cannot be read is told with the reason, as a line that names nothing is.
    const auto notRead = [&](int error) {
        if (OnListLineSkip)
            OnListLineSkip(fileName, 0, std::string(), llsListNotRead, error);
        return false;
    };
    // A list file is reached as a source is, by the rule of links, in one walk whose descriptor it
    // is read from: another user's link at its name or on its way refuses it unread, with its
    // reason. Only a regular file is read: a pipe or a device named as a list file is looked at,
    // never opened.
    TFileDescriptor fd;
    struct stat opened
    {
    };
    if (const int error = OpenNamedForReading(fileName, fd, opened, m_importFolders.get()); error != 0)
        return notRead(error);
    if (!fd.IsOpen()) {
        if (S_ISDIR(opened.st_mode))
            return notRead(EISDIR);
        // A pipe or a device is named as a name that could not be added.
        if (OnPathNotTaken)
            OnPathNotTaken(fileName, pntNoFileOrFolder, 0);
        return false;
    }
    // A list file that names itself, directly or through other list files, is read once.
    if (!m_imported.insert({ uint64_t(opened.st_dev), uint64_t(opened.st_ino) }).second)
        return true;
    const auto skip = [&](const TListFileLine& line, const std::string& text, TListLineSkip why, int error = 0) {
        if (OnListLineSkip)
            OnListLineSkip(fileName, line.Number, text, why, error);
    };
    // The lines are taken once the whole list was read, and read the same each time the reader went
    // through it: a list that another program wrote meanwhile, or that could not be read to its end,
    // adds nothing and names nothing of its lines, only itself with the reason.
    std::vector<TListFileLine> lines;
    if (const int error = ReadListFileLines(fd.Get(), [&lines](const TListFileLine& line) { lines.push_back(line); });
        error != 0)
        return notRead(error);
    bool named = false;
    for (const TListFileLine& rawLine : lines) {
        // A line too long for a path in its only reading names nothing; a line whose text is blank
        // is no line at all.
        if (rawLine.TooLong && rawLine.Bytes.empty()) {
            named = true;
            skip(rawLine, std::string(), llsTooLong);
            continue;
        }
        if (rawLine.Text.empty() && rawLine.Bytes.empty())
            continue;
        named = true;
        // A list of UTF-8 paths with one name that is no UTF-8 (as find and ls write them) reads as
        // a single-byte page: its lines then have two readings.
        const bool twoReadings = !rawLine.Bytes.empty();
        THeldFolders* const folders = m_importFolders.get();
        const TListLineLook look
            = twoReadings ? ChooseListLineReading(rawLine, folders) : LookAtListLine(rawLine.Text, folders);
        if (!look.Why) {
            // The line's look, by the rule of links, is the one a batch run that starts moments after
            // takes: a second look by the name could meet another way than the first did.
            AddLookedAtFile(look.Path, look.Rec);
            continue;
        }
        // What is no path is told as it is written.
        skip(rawLine, look.Path.empty() ? look.Written : look.Path, *look.Why,
            *look.Why == llsCannotLook ? look.Error : 0);
    }
    // A list that names nothing (no line, or blank lines only) is said to, so that an import that
    // added nothing is never silent.
    if (!named && OnListLineSkip)
        OnListLineSkip(fileName, 0, std::string(), llsNoFileNamed, 0);
    return true;
}

} // namespace rs
