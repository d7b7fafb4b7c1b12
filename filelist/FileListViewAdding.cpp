// How files and folders enter the list: single paths (dropped, named on the command line, chosen in a
// dialog, or named by a list file the user chose) and the entries of a folder search. Each path
// meets the same checks in a fixed order, and an accepted one becomes an item with its information
// entries; a finished adding reports the new items and starts the readers.
//
// List files are imported only when the user named them. A list file that a folder search comes
// across is an ordinary found file: a crafted list file inside a downloaded folder must not pull
// files past the search's hidden, text-only and name filters.
#include "filelist/FileListViewCore.h"

#include "controls/core/KVLFileAndDirFuncs.h"
#include "filelist/KVLFileExtensions.h"
#include "platform/FileErrors.h"
#include "platform/FileTimes.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesBinary.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace rs {

namespace {

    constexpr std::array<std::string_view, 11> kAudioExtensions
        = { "MP3", "OGG", "WMA", "WAV", "WAVE", "FLAC", "OPUS", "SPX", "APE", "WV", "BWF" };
    constexpr std::array<std::string_view, 7> kVideoExtensions = { "AVI", "MP4", "FLV", "M4V", "F4V", "MOV", "QT" };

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
    BeginItemsUpdate();
    for (const std::string& folder : folders)
        AddPath(folder);
    for (const std::string& file : files)
        AddPath(file);
    if (finish)
        FinishAdding();
    EndItemsUpdate();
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
    BeginItemsUpdate();
    for (const std::string& line : list)
        AddPath(line);
    if (finish)
        FinishAdding();
    EndItemsUpdate();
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
    if (m_readOutAudioInfo)
        StartAudioReader(false);
    if (m_readOutVideoInfo)
        StartVideoReader(false);
    if (m_readOutTextInfo)
        StartTextInfoReader(false);
    if (m_readOutCheckSums)
        StartCheckSumReader(false);
    if (m_readOutImageInfo)
        StartImageReader(false);
    if (m_readOutDocumentInfo)
        StartDocumentReader(false);
    if (m_readOutAttributes)
        StartAttributeReader(false);
    if (m_readOutVolumeInfo)
        StartVolumeReader(false);
}

void TFileListViewCore::BeginUpdateItems()
{
    BeginItemsUpdate();
    ItemUpdatesHeld = true;
}

void TFileListViewCore::EndUpdateItems()
{
    EndItemsUpdate();
    ItemUpdatesHeld = false;
    SearchProgressDialog.reset();
}

bool TFileListViewCore::AnyItemFailsFilter()
{
    for (int32_t i = 0; i < GetItemCount(); ++i)
        if (!ItemPassesFilter(i))
            return true;
    return false;
}

// ---- One path ----

void TFileListViewCore::AddPath(const std::string& path)
{
    // 1. Nothing found, or something that is neither file nor folder (a pipe, a device, a dangling
    // link): nothing to add, and nothing is opened.
    TSearchRec rec;
    if (!GetSearchRec(path, rec) || rec.Kind == srOther)
        return;
    if (rec.Kind == srFolder) {
        // 2.
        if (AddFolders && PassesChecks(path, rec, true))
            AddNewItem(path, rec, true);
        if (AddFilesFromFolders)
            SearchFolderUnguarded(path, SearchSubDirectories, false);
        return;
    }
    // 3. A single path the user named: a list file is imported, and is no item itself (converting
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

// Checks 2 to 4, the same for single paths and found entries (check 1, the list-file import, is for
// single paths only and runs before).
bool TFileListViewCore::PassesChecks(const std::string& path, const TSearchRec& rec, bool isFolder)
{
    // 2.
    if (!AllowDublicates && IsPathInList(path))
        return false;
    // 3.
    if (ApplyFilterForSingleFiles) {
        if (!m_fileNameFilter->AllowAllNames && !m_fileNameFilter->MatchesName(path))
            return false;
        if (!AddHiddenFiles && rec.IsHidden)
            return false;
        // During a search the finder has run this test already.
        if (AddOnlyTextFiles && !SearchRunning && !isFolder) {
            try {
                if (IsBinaryFileBounded(path))
                    return false;
            } catch (const EFileError&) {
                // A file that cannot be read cannot be shown to be text.
                return false;
            }
        }
    }
    // 4.
    if (!isFolder && !m_fileExtensionFilter->AllowAllExtensions) {
        const std::string ext = UTF8UpperCase(FileExtNoDot(path));
        if (!m_fileExtensionFilter->MatchesExtension(ext, !ApplyFilterForSingleFiles))
            return false;
    }
    return true;
}

void TFileListViewCore::AddNewItem(const std::string& path, const TSearchRec& rec, bool isFolder)
{
    TFileListViewItem item;
    // 1.
    item.ID = 0;
    item.FileName = rec.Name;
    item.FilePath = path;
    item.Status = 0;
    item.Checked = false;
    item.PathLength = static_cast<int32_t>(CodePointCount(path));
    item.FolderLevel = PathDepth(path);
    item.FileSize = rec.Size;
    item.IsFolder = isFolder;
    // 2.
    if (isFolder) {
        item.IconIndex = SysIconList ? SysIconList->GetFolderIconIndex(path) : -1;
        item.Ext = "DIR";
        item.FileType = fileCategoryFolder;
        item.FolderInfoIndex = -2;
        int32_t fileCount = 0, fileCountDirect = 0, folderCount = 0, folderCountDirect = 0, depth = 0;
        uint64_t totalSize = 0;
        if (m_readOutFolderInfo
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
    // 3.
    item.FileDate = rec.Time;
    item.Hidden = rec.IsHidden;
    item.ReadOnly = rec.IsReadOnly;
    // 4.
    if (ReadOutDates) {
        item.DateCreated = FileTimeToLocal(rec.CreationTime);
        item.DateAccessed = FileTimeToLocal(rec.LastAccessTime);
        item.DateModified = FileTimeToLocal(rec.LastWriteTime);
    }
    // 5.
    item.CustomStrColumns.resize(size_t(std::max(0, CustomStrColumnCount)));
    item.CustomIntColumns.resize(size_t(std::max(0, CustomIntColumnCount)));
    if ((CustomStrColumnCount > 0 || CustomIntColumnCount > 0) && OnFetchCustomColumnContent)
        OnFetchCustomColumnContent(this, GetItemCount(), path, item.ID, item.CustomStrColumns, item.CustomIntColumns);
    // 6.
    item.AudioInfoIndex = -1;
    if (item.FileType == fileCategoryAudio)
        item.AudioInfoIndex
            = !m_readOutAudioInfo ? -2 : (IsOneOf(kAudioExtensions, item.Ext) ? CreateAudioInfoEntry(path) : -1);
    item.VideoInfoIndex = -1;
    if (item.FileType == fileCategoryVideo)
        item.VideoInfoIndex
            = !m_readOutVideoInfo ? -2 : (IsOneOf(kVideoExtensions, item.Ext) ? CreateVideoInfoEntry(path) : -1);
    item.ImageInfoIndex = -1;
    if (item.FileType == fileCategoryImage)
        item.ImageInfoIndex = m_readOutImageInfo ? CreateImageInfoEntry(path) : -2;
    item.DocumentInfoIndex = -1;
    if (item.FileType == fileCategoryDocument || item.FileType == fileCategoryWebsite)
        item.DocumentInfoIndex = m_readOutDocumentInfo ? CreateDocumentInfoEntry(path) : -2;
    item.TextInfoIndex = m_readOutTextInfo ? -1 : CreateTextInfoEntry(path);
    item.AttributeInfoIndex = m_readOutAttributes ? -1 : CreateAttributeInfoEntry(path);
    item.VolumeInfoIndex = m_readOutVolumeInfo ? -1 : CreateVolumeInfoEntry(path);
    item.CheckSumInfoIndex = -1;
    // 7. Appending records the path for the duplicate test and grows the Bloom filter when full.
    AppendItem(std::move(item));
}

// ---- Folder search ----

void TFileListViewCore::SearchFolderUnguarded(const std::string& path, bool subDirs, bool finish)
{
    // 1.
    if (!AddFiles && !AddFolders)
        return;
    // 2.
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
    {
        // 3.
        const TFlagScope running(SearchRunning, true);
        if (!ItemUpdatesHeld)
            BeginItemsUpdate();
        // 4.
        TFileFinderObj finder(path, subDirs);
        finder.AddFiles = AddFiles;
        finder.AddFolders = AddFolders;
        finder.AddHiddenFiles = AddHiddenFiles;
        finder.OnlyTextFiles = AddOnlyTextFiles;
        finder.ExtensionFilter.Assign(*m_fileExtensionFilter);
        finder.NameFilter.Assign(*m_fileNameFilter);
        finder.CollectResults = false;
        if (OnSearchSkip)
            finder.OnSkip = [this](TFileFinderObj*, const std::string& skipped, TFinderSkip why,
                                const std::string& detail) { OnSearchSkip(skipped, why, detail); };
        finder.OnFoundWithSearchRec
            = [this](TFileFinderObj* sender, const std::string& foundPath, const TSearchRec& rec, int32_t, int32_t,
                  int32_t filesSearched, int32_t, int32_t foldersSearched, bool isFolder) {
                  FinderFoundEntry(sender, foundPath, isFolder, filesSearched, foldersSearched, rec);
              };
        if (progress)
            finder.OnFolderEnter
                = [this](TFileFinderObj* sender, const std::string& folder, int32_t, int32_t filesSearched, int32_t,
                      int32_t foldersSearched) { FinderProgress(sender, folder, filesSearched, foldersSearched); };
        try {
            (void)finder.FindFiles();
        } catch (...) {
            if (!ItemUpdatesHeld)
                EndItemsUpdate();
            throw;
        }
        // 5.
        if (!ItemUpdatesHeld)
            EndItemsUpdate();
    }
    if (progress && !ItemUpdatesHeld)
        SearchProgressDialog.reset();
    // 6.
    if (finish)
        FinishAdding();
}

void TFileListViewCore::FinderFoundEntry(TFileFinderObj* finder, const std::string& path, bool isFolder,
    int32_t filesSearched, int32_t foldersSearched, const TSearchRec& searchRec)
{
    // A found list file is not imported: only the user names list files.
    if (PassesChecks(path, searchRec, isFolder)) {
        AddNewItem(path, searchRec, isFolder);
        // The finder ran the binary test on every file it found.
        if (!isFolder && AddOnlyTextFiles)
            FileItems.back().TextTested = true;
        if (!isFolder) {
            FileItems.back().FoundDevice = searchRec.Device;
            FileItems.back().FoundInode = searchRec.Inode;
        }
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
    struct TEnd
    {
        TFileListViewCore& list;
        ~TEnd()
        {
            list.m_importRunning = false;
            list.m_importQueue.clear();
            list.m_imported.clear();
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

bool TFileListViewCore::ImportOneFileList(const std::string& fileName)
{
    // 1. Only a regular file is read: a pipe or a device named as a list file is never opened.
    TSearchRec rec;
    if (!GetSearchRec(fileName, rec) || rec.Kind != srFile)
        return false;
    // A list file that names itself, directly or through other list files, is read once.
    if (!m_imported.insert({ rec.Device, rec.Inode }).second)
        return true;
    // 2.
    std::string text;
    try {
        text = ReadTextFile(fileName);
    } catch (const EFileError&) {
        return false;
    }
    TStrArray lines;
    SplitAtDetectedLineBreak(lines, text);
    // 3. Only full paths count: a relative line would name whatever lies in the program's working
    // folder. What names no regular file is passed over before anything opens it.
    for (const std::string& rawLine : lines) {
        const std::string line = TrimControlAndSpace(rawLine);
        if (line.empty() || line[0] != '/')
            continue;
        TSearchRec lineRec;
        if (!GetSearchRec(line, lineRec) || lineRec.Kind != srFile)
            continue;
        AddPath(line);
    }
    return true;
}

} // namespace rs
