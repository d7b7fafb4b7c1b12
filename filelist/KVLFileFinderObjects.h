// The file finder: walks a folder tree and reports every file and folder that passes its switches
// and filters through events, and can collect what it finds as paths and as records with size and
// date, sorted on request. The file list's folder search uses one finder per search; a finder runs
// on the thread that calls FindFiles, and its events run there too.
//
// The walk stays inside the chosen tree: it never walks into a link to a folder (such a link may
// still be reported as a found folder), never enters a folder it entered before (a bind mount of a
// parent), never opens anything that is neither a folder nor a regular file after following links
// (pipes, sockets, devices, dangling links are passed over unseen), and passes over a link to a file
// or, where it walks subfolders, to a folder that lies outside the searched folder. It keeps its own
// stack instead of recursing, so deep trees cannot exhaust the stack. What it passes over that the
// user may have meant (a folder it may not list or found replaced or moved, an entry it cannot look
// at, a file it cannot read for the text test, a link out of the tree) it reports through OnSkip
// with the reason, so that nothing is left out in silence. What its switches and filters leave out
// whatever it is (a name the filters refuse, a folder not searched, a hidden entry, a pipe) it never
// looks at, so such an entry gone or unreadable meanwhile is no reason to report.
#pragma once

#include "filelist/KVLFileFilterObjects.h"
#include "foundation/KVLBasic.h"
#include "platform/FileSearch.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// The record type name keeps its historical spelling; callers rely on it.
struct TAdvandedFileRec
{
    std::string FilePath;
    std::string FolderPath; // with its trailing "/"
    std::string FileNameOnly; // without folder and extension
    int64_t FileSize = 0;
    TDateTime FileDate = 0; // local date-time in two-second steps
};
using TAdvancedFileRecArr = std::vector<TAdvandedFileRec>;

class TFileFinderObj;

// Why an entry was passed over.
enum TFinderSkip : int32_t {
    fsFolderNotListed, // a folder that could not be opened or read, or was found replaced (detail says why)
    fsFileNotReadable, // a file the text test could not read
    fsOutsideTree, // a link to a file or folder outside the searched folder
    fsNameUndecided, // a name the name filter's search gave up on
    fsNotLookedAt, // an entry whose look failed for another reason than its absence (detail says why)
};
// What of the walk's switches and filters left an entry out, as bits of TFileFinderObj::LeftOut, so
// that a search that found nothing can name exactly what kept files from it.
enum TFinderLeftOut : uint32_t {
    floHidden = 1, // a hidden file or folder, without AddHiddenFiles
    floSubfolder = 2, // a subfolder not walked into, without SearchSubDirectories
    floExtension = 4, // a file the extension filter refused
    floName = 8, // a file the name filter refused
    floBinary = 16, // a file the text test found binary, with OnlyTextFiles
};
using TFileFinderSkipProc
    = std::function<void(TFileFinderObj* sender, const std::string& path, TFinderSkip why, const std::string& detail)>;

// The four counters of one FindFiles call, each given as its low 32 bits, follow the path: files
// found, files searched, folders found, folders searched.
using TFileFinderFolderEnterProc = std::function<void(TFileFinderObj* sender, const std::string& folder,
    int32_t filesFound, int32_t filesSearched, int32_t foldersFound, int32_t foldersSearched)>;
using TFileFinderFoundProc = std::function<void(TFileFinderObj* sender, const std::string& path, int32_t filesFound,
    int32_t filesSearched, int32_t foldersFound, int32_t foldersSearched, bool isFolder)>;
using TFileFinderFoundWithDateProc = std::function<void(TFileFinderObj* sender, const std::string& path, int64_t size,
    TDateTime date, int32_t totalSize, int32_t filesFound, int32_t filesSearched, int32_t foldersFound,
    int32_t foldersSearched, bool isFolder)>;
using TFileFinderFoundWithSearchRecProc = std::function<void(TFileFinderObj* sender, const std::string& path,
    const TSearchRec& searchRec, int32_t totalSize, int32_t filesFound, int32_t filesSearched, int32_t foldersFound,
    int32_t foldersSearched, bool isFolder)>;
using TFileFinderEntryProc = std::function<void(TFileFinderObj* sender, const std::string& folder, int32_t filesFound,
    int32_t filesSearched, int32_t foldersFound, int32_t foldersSearched, const std::string& entryPath)>;

class TFileFinderObj
{
public:
    TFileFinderObj() = default;
    TFileFinderObj(const std::string& startFolder, bool searchSubDirectories);
    TFileFinderObj(const TFileFinderObj&) = delete;
    TFileFinderObj& operator=(const TFileFinderObj&) = delete;

    std::string StartFolder;
    // Set by an event handler to stop the walk; FindFiles clears it.
    bool Canceled = false;
    TStrArray FoundFolders;
    TAdvancedFileRecArr FoundFolderRecords;
    bool CollectResults = true;
    // Accept only files whose content is text. Each file is read, in bounded memory.
    bool OnlyTextFiles = false;
    // With OnlyTextFiles, the content is left to the caller, which reads each file anyway: a file is
    // accepted without being read, but one that cannot be read is left out and said so, as the
    // test would.
    bool TextTestDeferred = false;
    TFileFinderFoundWithDateProc OnFoundWithDate;
    TFileFinderFoundWithSearchRecProc OnFoundWithSearchRec;
    bool AddFiles = true;
    bool AddFolders = false;
    bool SearchSubDirectories = true;
    // Upper-case an extension before the extension filter tests it.
    bool UpperCaseExtensions = true;
    // Hidden files and folders take part.
    bool AddHiddenFiles = false;
    TFileExtensionFilterObj ExtensionFilter;
    TFileNameFilterObj NameFilter;
    TStrArray FoundFiles;
    TAdvancedFileRecArr FoundFileRecords;
    int64_t TotalSize = 0;
    TFileFinderFoundProc OnFound;
    TFileFinderEntryProc OnEntry;
    TFileFinderFolderEnterProc OnFolderEnter;
    TFileFinderSkipProc OnSkip;
    // The TFinderLeftOut bits of what left entries out, over every FindFiles call.
    uint32_t LeftOut = 0;
    bool SortAscending = true;
    bool SortByDate = false;
    bool SortByFolder = true;
    bool SortByName = false;
    bool CollectRecords = true;
    bool SortBySize = false;

    // Walks StartFolder, a name from outside looked at and listed by the rule of links. False when it
    // names no folder that may be listed, with OnSkip (fsFolderNotListed) saying why (nothing there,
    // another user's link, a look that failed, no folder); else True, also when the walk was
    // cancelled. The collected lists, records and TotalSize add up over several calls.
    bool FindFiles();
    // Every collected file path, in list order, that begins with folderPrefix and ends with "." and
    // ext (compared exactly). The prefix test looks only at the beginning of the text: a prefix that
    // names a folder without its trailing "/" also takes in its siblings whose names begin alike.
    void GetFoundFilesInFolderWithExt(std::string_view folderPrefix, std::string_view ext, TStrArray& result) const;

private:
    struct TCounters
    {
        int64_t filesFound = 0;
        int64_t filesSearched = 0;
        int64_t foldersFound = 0;
        int64_t foldersSearched = 0;
    };

    void walk(const std::string& startFolder);
    void found(const std::string& folder, const std::string& path, const TSearchRec& rec, bool isFolder);
    [[nodiscard]] bool acceptFile(const std::string& path, const TSearchRec& rec);
    // Whether the file switches and filters refuse a file of this name: 0 where they take it (or
    // the name filter could not decide), else a mark with the TFinderLeftOut bit of the filter that
    // refused it (none where files are not added).
    [[nodiscard]] uint32_t refusalByName(const std::string& name);
    // What the walk answers a listing for an entry before its look (TPassOverUnlooked): 0 where the
    // entry is to be looked at, else how it counts, for an entry left out whatever it is: a hidden
    // one, a pipe or device, a folder where folders are neither searched nor found, and a file whose
    // name the filters refuse (also a link or an entry of unknown kind where no folder is taken).
    [[nodiscard]] uint32_t passOverUnlooked(const std::string& name, TListedKind kind);
    void finishCollection();
    void skip(const std::string& path, TFinderSkip why, const std::string& detail);
    // Whether the link at path leads inside the searched tree (or to the tree itself), by the rule of
    // links; error gets why its way could not be followed, where it could not.
    [[nodiscard]] bool insideTree(const std::string& path, int& error) const;
    // True where the link at path leads out of the searched tree (named through OnSkip), its way
    // cannot be followed (named with the reason) or it leads nowhere any more (passed over).
    [[nodiscard]] bool skipIfOutsideTree(const std::string& path);
    void sortFileRecords();

    TCounters m_counters;
    bool m_testExtension = false;
    bool m_testName = false;
    TFolderIdentity m_start; // the searched folder as its first look saw it
};

// For tests: while set, hook is called with the start folder each time a search is about to look at
// it (the look FindFiles takes before it lists the folder), on the search's thread; nullptr removes
// it. A test changes the folder there, between the first look of the name and the search.
using TFinderStartHook = void (*)(const std::string& startFolder);
void SetFinderStartHookForTesting(TFinderStartHook hook);

} // namespace rs
