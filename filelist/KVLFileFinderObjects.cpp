// The finder's walk and its collection. The walk keeps one frame per folder level on its way down:
// the folder's entries, read when it was entered, and the position of the entry being handled; the
// folders themselves are entered by their names from the folder above (TSearchDescent), which keeps
// only the one it stands in open. A folder entry
// that is walked into stays pending in its parent's frame until the child's frame is done, so its
// OnEntry comes after every event of the entries inside it, as a recursive walk would give them.
#include "filelist/KVLFileFinderObjects.h"

#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/HeldFolders.h"
#include "platform/RunFileRules.h"
#include "platform/SafeFile.h"
#include "platform/SearchDescent.h"
#include "textengine/KVLRegExprEngine.h"
#include "textengine/KVLTextFilesBinary.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_set>

namespace rs {

namespace {

    int32_t low32(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }

    std::atomic<TFinderStartHook> g_startHook { nullptr };

    // What the walk answers a listing for an entry it leaves out whatever a look would find
    // (TPassOverUnlooked): how the entry counts, a file searched, a folder searched or neither, with
    // the TFinderLeftOut bit of what left it out, where one did. Never 0.
    constexpr uint32_t kPassedFile = 1u << 28;
    constexpr uint32_t kPassedFolder = 1u << 29;
    constexpr uint32_t kPassedUncounted = 1u << 30;
    constexpr uint32_t kLeftOutBits = 0xFF;
    // The mark of a name the file switches and filters refuse as a file's, beside its TFinderLeftOut
    // bit (none where files are not added at all).
    constexpr uint32_t kRefusedByName = 1u << 31;

    // Whether the running user may read the file the search looked at (rec), asked of that very file:
    // its name is walked by the rule of links and the system asked about the end the walk opened,
    // never about the name again. 0, or why not: kErrorFileChanged where another file took its place since the
    // look, the rule's reason for another user's link, the system's answer (EACCES) otherwise.
    int MayReadFoundFile(const std::string& path, const TSearchRec& rec)
    {
        const auto isFound = [&](const struct stat& info) {
            return rec.Inode == 0 || (uint64_t(info.st_dev) == rec.Device && uint64_t(info.st_ino) == rec.Inode);
        };
        TFileDescriptor end;
        struct stat info;
        if (const int refused = OpenNamed(path, O_PATH, end, nullptr, nullptr, nullptr, &info); refused != 0)
            return refused;
        if (!isFound(info))
            return kErrorFileChanged;
        if (::faccessat(end.Get(), "", R_OK, AT_EMPTY_PATH) == 0)
            return 0;
        if (errno != EINVAL && errno != ENOSYS)
            return errno;
        // A system that cannot be asked about a descriptor (before faccessat2) is asked by an open
        // for reading of the same end, which opens a regular file alone.
        TFileDescriptor opened;
        if (const int refused = OpenNamedForReading(path, opened, info); refused != 0)
            return refused;
        return isFound(info) ? 0 : kErrorFileChanged;
    }

    struct TIdentityHash
    {
        size_t operator()(const TFolderIdentity& id) const noexcept
        {
            return std::hash<uint64_t>()(id.Inode) ^ (std::hash<uint64_t>()(id.Device) * 0x9E3779B97F4A7C15ULL);
        }
    };

    // One record with its sort keys worked out once.
    struct TSortItem
    {
        std::string folderKey;
        std::string nameKey;
        TDateTime date;
        int64_t size;
        size_t index;
    };

    template <typename T> int compareValues(const T& a, const T& b) { return a < b ? -1 : (b < a ? 1 : 0); }

} // namespace

TFileFinderObj::TFileFinderObj(const std::string& startFolder, bool searchSubDirectories)
    : StartFolder(startFolder)
    , SearchSubDirectories(searchSubDirectories)
{ }

bool TFileFinderObj::FindFiles()
{
    // The collection is kept, so that several calls add up; the counters start again.
    Canceled = false;
    m_counters = {};
    // The start folder is a name from outside: it is looked at by the rule of links, and one that
    // is refused (another user's link at it or on its way), cannot be looked at, or is gone by now
    // is named with the reason, never passed over without a word; nothing behind a refused link is
    // read.
    TSearchRec start;
    int error = 0;
    if (StartFolder.empty())
        return false;
    if (const TFinderStartHook hook = g_startHook.load())
        hook(StartFolder);
    if (!GetNamedSearchRec(StartFolder, start, &error) || start.Kind != srFolder) {
        error = error != 0 ? error : start.LookError != 0 ? start.LookError : ENOTDIR;
        skip(StartFolder, fsFolderNotListed, FileErrorText(error));
        return false;
    }
    m_testExtension = !ExtensionFilter.AllowAllExtensions;
    m_testName = !NameFilter.AllowAllNames;
    m_start = { start.Device, start.Inode };
    walk(StartFolder);
    finishCollection();
    return true;
}

void TFileFinderObj::walk(const std::string& startFolder)
{
    struct TFrame
    {
        std::string folder;
        std::vector<TSearchRec> entries;
        size_t next = 0;
        // The folder, or one above it, was found moved: nothing more of it is searched.
        bool moved = false;
    };
    std::vector<TFrame> stack;
    std::unordered_set<TFolderIdentity, TIdentityHash> entered;

    const auto fireEntry = [&](const std::string& folder, const std::string& path) {
        if (OnEntry)
            OnEntry(this, folder, low32(m_counters.filesFound), low32(m_counters.filesSearched),
                low32(m_counters.foldersFound), low32(m_counters.foldersSearched), path);
    };

    // Walking a folder, steps 1 to 3: False when cancelled, before anything happens. name and
    // expected: a subfolder's name in the folder of the frame on top and the identity its listing
    // saw (nullptr for the start folder).
    TSearchDescent descent;
    const TPassOverUnlooked passOver
        = [this](const std::string& name, TListedKind kind) { return passOverUnlooked(name, kind); };
    const auto enter = [&](std::string folder, const std::string& name, const TFolderIdentity* expected) {
        if (Canceled)
            return false;
        if (folder.empty() || folder.back() != '/')
            folder += '/';
        if (OnFolderEnter)
            OnFolderEnter(this, folder, low32(m_counters.filesFound), low32(m_counters.filesSearched),
                low32(m_counters.foldersFound), low32(m_counters.foldersSearched));
        TFrame frame { std::move(folder), {}, 0 };
        TFolderIdentity identity;
        // The start folder may be reached through a link by the rule of links, and is listed from
        // the descriptor of that one walk; a subfolder is opened by its one name from the folder
        // that holds it, never through a link, and entered only as the very folder that was
        // listed: one found replaced by another (or by a link) is named as such. A folder that
        // cannot be listed is passed over.
        int error = 0;
        bool listed = expected == nullptr
            ? descent.ListStart(frame.folder, frame.entries, identity, &error, &passOver)
            : descent.ListSubfolder(stack.size() - 1, name, *expected, frame.entries, identity, &error, &passOver);
        // The start folder listed is the one its look saw, which the test of links out of the tree
        // goes by: one that took its name since is named as replaced, not searched in its place.
        if (listed && expected == nullptr && !(identity == m_start)) {
            listed = false;
            frame.entries.clear();
            error = kErrorFolderReplaced;
        }
        // The start folder is named as the user named it, as where its first look failed.
        if (listed) {
            entered.insert(identity);
        } else if (error == kErrorFolderMoved && descent.MovedDepth() < stack.size()) {
            // A folder on the way was moved, with what it holds: it is named, and nothing more of
            // it is searched, since the paths of what lies in it no longer lead there.
            skip(stack[descent.MovedDepth()].folder, fsFolderNotListed, FileErrorText(error));
            for (size_t depth = descent.MovedDepth(); depth < stack.size(); ++depth)
                stack[depth].moved = true;
        } else {
            skip(expected == nullptr ? StartFolder : frame.folder, fsFolderNotListed, FileErrorText(error));
        }
        stack.push_back(std::move(frame));
        return true;
    };

    enter(startFolder, {}, nullptr);
    while (!stack.empty()) {
        TFrame& frame = stack.back();
        if (frame.next >= frame.entries.size() || frame.moved) {
            stack.pop_back();
            if (!stack.empty()) {
                // The folder entry that was walked into is reported once its contents are done.
                TFrame& parent = stack.back();
                fireEntry(parent.folder, parent.folder + parent.entries[parent.next].Name);
                ++parent.next;
            }
            continue;
        }
        const TSearchRec& rec = frame.entries[frame.next];
        // An entry the listing passed over unlooked counts as what it was left out as.
        if (rec.PassedOver != 0) {
            if (!Canceled) {
                LeftOut |= rec.PassedOver & kLeftOutBits;
                if ((rec.PassedOver & kPassedFolder) != 0)
                    ++m_counters.foldersSearched;
                else if ((rec.PassedOver & kPassedFile) != 0)
                    ++m_counters.filesSearched;
                if ((rec.PassedOver & kPassedUncounted) == 0)
                    fireEntry(frame.folder, frame.folder + rec.Name);
            }
            ++frame.next;
            continue;
        }
        // An entry the listing could not look at may be a file or folder the user meant: it is
        // named with the reason, never passed over as if nothing were there. A link whose name the
        // filters refuse as a file's is no such entry: were it a link to a folder, it would not be
        // walked into either, so nothing behind it is taken, whatever it leads to and whoever owns it.
        if (!Canceled && rec.LookError != 0 && (!rec.IsHidden || AddHiddenFiles)
            && !((rec.IsLink || rec.Listed == lkLink) && !AddFolders && refusalByName(rec.Name) != 0))
            skip(frame.folder + rec.Name, fsNotLookedAt, FileErrorText(rec.LookError));
        // Entries that are neither folder nor file stand where volume labels would: nothing to
        // convert, and opening a pipe would block.
        if (Canceled || rec.Kind == srOther || (rec.IsHidden && !AddHiddenFiles)) {
            if (!Canceled && rec.Kind != srOther)
                LeftOut |= floHidden;
            ++frame.next;
            continue;
        }
        const std::string path = frame.folder + rec.Name;
        if (rec.Kind == srFolder) {
            ++m_counters.foldersSearched;
            if (AddFolders) {
                ++m_counters.foldersFound;
                found(frame.folder, path, rec, true);
            }
            const TFolderIdentity identity { rec.Device, rec.Inode };
            if (SearchSubDirectories && rec.IsLink) {
                // A link to a folder is never walked into: one that leads into the tree (a loop back
                // to the tree or a shortcut to one of its folders) reaches nothing the walk does not
                // reach by the folder's own path, and one that leads out of it reaches what the user
                // did not choose, which is named so that nothing is left out without a word.
                (void)skipIfOutsideTree(path);
            } else if (SearchSubDirectories && !entered.contains(identity)) {
                // The frame is left pending; its entry is finished when the child's frame is done.
                if (enter(path, rec.Name, &identity))
                    continue;
            } else if (!SearchSubDirectories && !rec.IsLink) {
                LeftOut |= floSubfolder;
            }
        } else {
            ++m_counters.filesSearched;
            if (AddFiles && acceptFile(path, rec)) {
                ++m_counters.filesFound;
                TotalSize += rec.Size;
                found(frame.folder, path, rec, false);
            }
        }
        fireEntry(frame.folder, path);
        ++frame.next;
    }
}

uint32_t TFileFinderObj::refusalByName(const std::string& name)
{
    if (!AddFiles)
        return kRefusedByName;
    if (m_testExtension) {
        const std::string ext = FileExtNoDot(name);
        if (!ExtensionFilter.MatchesExtension(UpperCaseExtensions ? UTF8UpperCase(ext) : ext, false))
            return kRefusedByName | floExtension;
    }
    if (m_testName) {
        // A name the filter's search gave up on is undecided: the walk names it (acceptFile).
        const uint64_t givenUpBefore = RegExprSearchesGivenUp();
        const bool matches = NameFilter.MatchesName(name);
        if (!matches && RegExprSearchesGivenUp() == givenUpBefore)
            return kRefusedByName | floName;
    }
    return 0;
}

uint32_t TFileFinderObj::passOverUnlooked(const std::string& name, TListedKind kind)
{
    // Hidden entries take no part; the look tells only whether a hidden link leads to a file or
    // folder, which the note on a search that found nothing names.
    if (!name.empty() && name[0] == '.' && !AddHiddenFiles) {
        if (kind == lkFile || kind == lkFolder)
            return kPassedUncounted | floHidden;
        return kind == lkOther ? kPassedUncounted : 0;
    }
    // A pipe, socket or device holds nothing to convert.
    if (kind == lkOther)
        return kPassedUncounted;
    // A folder is searched or found whatever the file filters say; one that is neither is not
    // searched, and needs no look.
    const bool foldersTaken = SearchSubDirectories || AddFolders;
    if (kind == lkFolder)
        return foldersTaken ? 0 : kPassedFolder | floSubfolder;
    const uint32_t refused = refusalByName(name);
    if (refused == 0)
        return 0;
    // A file the filters refuse by its name needs no look; nor does a link, or an entry whose kind
    // the listing cannot tell, where no folder would be searched or found in its place either.
    if (kind == lkFile || !foldersTaken)
        return kPassedFile | (refused & kLeftOutBits);
    return 0;
}

bool TFileFinderObj::acceptFile(const std::string& path, const TSearchRec& rec)
{
    if (m_testExtension) {
        const std::string ext = FileExtNoDot(rec.Name);
        if (!ExtensionFilter.MatchesExtension(UpperCaseExtensions ? UTF8UpperCase(ext) : ext, false)) {
            LeftOut |= floExtension;
            return false;
        }
    }
    if (m_testName) {
        const uint64_t givenUpBefore = RegExprSearchesGivenUp();
        const bool matches = NameFilter.MatchesName(rec.Name);
        if (RegExprSearchesGivenUp() != givenUpBefore) {
            skip(path, fsNameUndecided, {});
            return false;
        }
        if (!matches) {
            LeftOut |= floName;
            return false;
        }
    }
    // A link may lead anywhere; what it leads to outside the tree was not chosen.
    if (rec.IsLink && skipIfOutsideTree(path))
        return false;
    if (OnlyTextFiles && TextTestDeferred) {
        // A look at the permissions, not an open: the file is opened once, by the caller. The
        // search's own look at the file answers for the usual file its bits let the user read; the
        // system is asked where they do not (an access list may still grant it), about the file the
        // walk by the rule of links opens. A file its bits grant but a list refuses fails when the
        // run opens it, and is named then.
        if (!rec.MayBeRead) {
            if (const int refused = MayReadFoundFile(path, rec); refused != 0) {
                skip(path, fsFileNotReadable, FileErrorText(refused));
                return false;
            }
        }
    } else if (OnlyTextFiles) {
        try {
            // The file the search looked at is the one tested, along its name by the rule of links:
            // another put in its place since is refused unread, and named as not readable.
            const TExpectedFileRead expected(path, { rec.Device, rec.Inode });
            if (!IsBinaryFileBounded(path))
                return true;
            LeftOut |= floBinary;
            return false;
        } catch (const std::exception& error) {
            // A file that cannot be read cannot be shown to be text; it is left out, and said so.
            skip(path, fsFileNotReadable, LastFileError() != 0 ? FileErrorText(LastFileError()) : error.what());
            return false;
        }
    }
    return true;
}

void TFileFinderObj::skip(const std::string& path, TFinderSkip why, const std::string& detail)
{
    if (OnSkip)
        OnSkip(this, path, why, detail);
}

bool TFileFinderObj::insideTree(const std::string& path, int& error) const
{
    // The tree's own folder is inside it: a link back to it leads to nothing new. Where a link leads
    // is followed by the rule of links, and whether it is inside is told by the folders that hold
    // its end, so another user's link is never followed to find out.
    bool inside = false;
    error = NamedLeadsInto(path, m_start, inside);
    return error == 0 && inside;
}

bool TFileFinderObj::skipIfOutsideTree(const std::string& path)
{
    int error = 0;
    if (insideTree(path, error))
        return false;
    // A link gone since the folder was listed, or whose end is, leads to nothing to convert, as a
    // dangling link does; one whose way cannot be followed for another reason is named with it.
    if (error == 0)
        skip(path, fsOutsideTree, {});
    else if (!NothingThere(error))
        skip(path, fsNotLookedAt, FileErrorText(error));
    return true;
}

void TFileFinderObj::found(const std::string& folder, const std::string& path, const TSearchRec& rec, bool isFolder)
{
    if (CollectResults) {
        (isFolder ? FoundFolders : FoundFiles).push_back(path);
        if (CollectRecords)
            (isFolder ? FoundFolderRecords : FoundFileRecords)
                .push_back({ path, folder, FileNameWithoutExt(rec.Name), rec.Size, rec.Time });
    }
    const int32_t filesFound = low32(m_counters.filesFound);
    const int32_t filesSearched = low32(m_counters.filesSearched);
    const int32_t foldersFound = low32(m_counters.foldersFound);
    const int32_t foldersSearched = low32(m_counters.foldersSearched);
    if (OnFound)
        OnFound(this, path, filesFound, filesSearched, foldersFound, foldersSearched, isFolder);
    if (OnFoundWithDate)
        OnFoundWithDate(this, path, rec.Size, rec.Time, low32(TotalSize), filesFound, filesSearched, foldersFound,
            foldersSearched, isFolder);
    if (OnFoundWithSearchRec)
        OnFoundWithSearchRec(
            this, path, rec, low32(TotalSize), filesFound, filesSearched, foldersFound, foldersSearched, isFolder);
}

void TFileFinderObj::finishCollection()
{
    if (!(SortByDate || SortByName || SortBySize) || FoundFileRecords.size() <= 1)
        return;
    sortFileRecords();
    FoundFiles.clear();
    for (const TAdvandedFileRec& rec : FoundFileRecords)
        FoundFiles.push_back(rec.FilePath);
}

// A quicksort with the middle element as pivot; records that compare equal may change their order.
// It recurses into the smaller part and loops over the larger one, so its depth stays logarithmic.
void TFileFinderObj::sortFileRecords()
{
    std::vector<TSortItem> items;
    items.reserve(FoundFileRecords.size());
    for (size_t i = 0; i < FoundFileRecords.size(); ++i) {
        const TAdvandedFileRec& rec = FoundFileRecords[i];
        items.push_back({ SortByFolder ? UTF8UpperCase(rec.FolderPath) : std::string(),
            SortByName ? UTF8UpperCase(rec.FileNameOnly) : std::string(), rec.FileDate, rec.FileSize, i });
    }
    const auto compare = [this](const TSortItem& a, const TSortItem& b) {
        int result = 0;
        if (SortByFolder)
            result = compareValues(a.folderKey, b.folderKey);
        if (result == 0) {
            if (SortByName)
                result = compareValues(a.nameKey, b.nameKey);
            else if (SortByDate)
                result = compareValues(a.date, b.date);
            else
                result = compareValues(a.size, b.size);
        }
        return SortAscending ? result : -result;
    };
    const auto sortRange = [&](auto& self, ptrdiff_t low, ptrdiff_t high) -> void {
        while (low < high) {
            ptrdiff_t i = low;
            ptrdiff_t j = high;
            const TSortItem pivot = items[static_cast<size_t>(low + (high - low) / 2)];
            do {
                while (compare(items[static_cast<size_t>(i)], pivot) < 0)
                    ++i;
                while (compare(items[static_cast<size_t>(j)], pivot) > 0)
                    --j;
                if (i <= j) {
                    std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - low < high - i) {
                self(self, low, j);
                low = i;
            } else {
                self(self, i, high);
                high = j;
            }
        }
    };
    sortRange(sortRange, 0, static_cast<ptrdiff_t>(items.size()) - 1);
    TAdvancedFileRecArr sorted;
    sorted.reserve(items.size());
    for (const TSortItem& item : items)
        sorted.push_back(std::move(FoundFileRecords[item.index]));
    FoundFileRecords = std::move(sorted);
}

void TFileFinderObj::GetFoundFilesInFolderWithExt(
    std::string_view folderPrefix, std::string_view ext, TStrArray& result) const
{
    result.clear();
    const std::string ending = "." + std::string(ext);
    for (const std::string& path : FoundFiles) {
        if (path.starts_with(folderPrefix) && path.ends_with(ending))
            result.push_back(path);
    }
}

void SetFinderStartHookForTesting(TFinderStartHook hook) { g_startHook.store(hook); }

} // namespace rs
