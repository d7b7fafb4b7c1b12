// The conversion run shared by the main window and batch mode.
#include "app/KVLConversionDriver.h"

#include "controls/SaveSettingsContainerModel.h"
#include "filelist/KVLFileExtensions.h"
#include "filelist/widgets/FileListView.h"
#include "foundation/IdentityTables.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "platform/FileWriteGroup.h"
#include "platform/HeldFolders.h"
#include "platform/NormalPaths.h"
#include "platform/RunFileRules.h"
#include "platform/SafeFile.h"
#include "platform/TemporaryFiles.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextFilesBinary.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {

namespace {

    // The errors by which a look says that nothing is there: any other leaves open what is.
    bool IsMissing(int error) { return error == ENOENT || error == ENOTDIR; }

    // Whether a target folder that could not be found or made failed for a reason other than its
    // name: a link of another user's on the way, a folder replaced during the run, no descriptor
    // left. Any other failure (a file where a folder should be, a name too long) is the name's.
    bool TargetFolderRefused(int error)
    {
        return error == kErrorForeignLink || error == kErrorFolderReplaced || error == EMFILE || error == ENFILE;
    }

    // Whether a target folder could not be made because of its name: a file in its place or on its
    // way, a name too long, or one the file system does not take. Any other failure (no permission
    // to enter or make it, a read-only or full file system, a failing disk) is no fault of the name,
    // and fails the file as the write into the folder would have.
    bool TargetFolderNameFault(int error)
    {
        return error == ENOTDIR || error == EEXIST || error == ENAMETOOLONG || error == EINVAL || error == EILSEQ;
    }

    // The part of a target folder pattern before its first placeholder, when that is an absolute
    // folder: the folder the user named, which a run holds from its start.
    std::string FixedFolderOf(const std::string& pattern)
    {
        if (pattern.empty() || pattern[0] != '/')
            return {};
        const size_t placeholder = pattern.find_first_of("%<");
        if (placeholder == std::string::npos)
            return pattern;
        const size_t slash = pattern.rfind('/', placeholder);
        return slash == 0 ? std::string("/") : pattern.substr(0, slash);
    }

} // namespace

TConversionStatus TItemConverter::Convert(const std::string& source, const std::string& target)
{
    try {
        if (!Load(source))
            return convStatusLoadingFailed;
    } catch (...) {
        return convStatusLoadingFailed;
    }
    try {
        return Save(target);
    } catch (...) {
        return convStatusSavingFailed;
    }
}

bool TRewriterItemConverter::Load(const std::string& source) { return m_rewriter.LoadFromFile(source); }

TConversionStatus TRewriterItemConverter::Save(const std::string& target)
{
    m_rewriter.OnAskOverwrite = AskOverwrite;
    return m_rewriter.SaveToFile(target);
}

// The reason of a failed conversion: what the engine said, else the text of the last failed read or
// write. It stands beside the source: what a target in another place refused is said to be the
// target's.
TConversionStatus TRewriterItemConverter::Noted(TConversionStatus status, bool ofTarget)
{
    m_reason.clear();
    if (ConversionSucceeded(status))
        return status;
    if (m_rewriter.FoundBinary) {
        m_reason = kReasonBinaryFile;
        return status;
    }
    m_reason = m_rewriter.FailureReason;
    if (m_reason.empty() && (status == convStatusLoadingFailed || status == convStatusSavingFailed)
        && LastFileError() != 0)
        m_reason = WriteFailureText(LastFileFailure(), ofTarget);
    return status;
}

std::string TItemConverter::BinaryFileReason(const std::string&) const { return kReasonBinaryFile; }

std::optional<TSourceAtCommit> TRewriterItemConverter::TakeSourceAtCommit()
{
    return std::exchange(m_rewriter.SourceAtCommit, std::nullopt);
}

// A file that detection reads as binary may be UTF-16 text without a byte-order mark, which it
// takes only where the zero bytes of Latin text show it: such a file is said to be one, with the
// read encoding that converts it. Only a form other than the one named is offered.
std::string TRewriterItemConverter::BinaryFileReason(const std::string& source) const
{
    std::vector<CodePageId> forms = UnmarkedUtf16Forms(source);
    std::erase(forms, static_cast<CodePageId>(m_rewriter.CodePageRead));
    if (forms.empty())
        return kReasonBinaryFile;
    std::string names;
    std::string keywords;
    for (const CodePageId form : forms) {
        names += (names.empty() ? "" : " or ") + CodePageToMessageName(form);
        keywords += (keywords.empty() ? "" : " or ") + std::string("enc-read=")
            + AsciiLowerCase(CodePageToMessageName(form));
    }
    return std::string(kReasonBinaryFile) + ", or text whose encoding could not be detected: it may be " + names
        + " without a byte-order mark, which " + keywords + " names";
}

TConversionStatus TItemConverter::ConvertInGroup(
    const std::string& source, const std::string& target, TFileWriteGroup&, uint64_t)
{
    return Convert(source, target);
}

TConversionStatus TRewriterItemConverter::ConvertInGroup(
    const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag)
{
    ClearLastFileError();
    m_rewriter.OnAskOverwrite = AskOverwrite;
    m_rewriter.RefuseBinary = RefuseBinary;
    const bool ofTarget = target != source;
    try {
        return Noted(m_rewriter.ConvertFile(source, target, &group, tag), ofTarget);
    } catch (...) {
        return Noted(convStatusSavingFailed, ofTarget);
    }
}

TConversionStatus TRewriterItemConverter::Convert(const std::string& source, const std::string& target)
{
    // The streaming entry reports its own load and write failures; anything that still escapes it
    // (memory running out) happened while the result was being produced or written.
    ClearLastFileError();
    m_rewriter.OnAskOverwrite = AskOverwrite;
    m_rewriter.RefuseBinary = RefuseBinary;
    const bool ofTarget = target != source;
    try {
        return Noted(m_rewriter.ConvertFile(source, target), ofTarget);
    } catch (...) {
        return Noted(convStatusSavingFailed, ofTarget);
    }
}

std::optional<TFileIdentity> FileIdentityOf(const std::string& path, uint64_t* size, int* error)
{
    // A link at the last step is followed only by the rule of links, in one walk whose end is
    // looked at through the descriptor it opened (StatAlongLinks).
    struct stat info
    {
    };
    if (path.empty() || !StatAlongLinks(path, info)) {
        if (error)
            *error = path.empty() || errno == 0 ? ENOENT : errno;
        return std::nullopt;
    }
    if (size)
        *size = uint64_t(info.st_size);
    return TFileIdentity { uint64_t(info.st_dev), uint64_t(info.st_ino) };
}

void TTargetClaims::AddSource(const TFileIdentity& source)
{
    m_pendingSources.push_back({ source, 1 });
    m_pendingSorted = false;
    ++m_pendingItems;
}

TTargetClaims::TPendingSource* TTargetClaims::PendingSource(const TFileIdentity& source) const
{
    if (!m_pendingSorted) {
        // The sources come all before the first look: sorted once, each file once with its count.
        std::sort(m_pendingSources.begin(), m_pendingSources.end(),
            [](const TPendingSource& a, const TPendingSource& b) { return a.source < b.source; });
        size_t kept = 0;
        for (size_t i = 0; i < m_pendingSources.size(); ++i) {
            if (kept > 0 && m_pendingSources[kept - 1].source == m_pendingSources[i].source)
                m_pendingSources[kept - 1].items += m_pendingSources[i].items;
            else
                m_pendingSources[kept++] = m_pendingSources[i];
        }
        m_pendingSources.resize(kept);
        m_pendingSorted = true;
    }
    const auto found = std::lower_bound(m_pendingSources.begin(), m_pendingSources.end(), source,
        [](const TPendingSource& pending, const TFileIdentity& id) { return pending.source < id; });
    return found != m_pendingSources.end() && found->source == source && found->items > 0 ? &*found : nullptr;
}

void TTargetClaims::SourceReached(const TFileIdentity& source)
{
    TPendingSource* pending = PendingSource(source);
    if (!pending)
        return;
    --pending->items;
    // Once every source has been reached, nothing is left to protect: the array goes.
    if (--m_pendingItems == 0)
        std::vector<TPendingSource>().swap(m_pendingSources);
}

TTargetClaims::TTarget::TName TTargetClaims::NameOf(const std::string& target)
{
    std::string folder = FolderPartOf(target);
    // The folder as the run holds it: the one its writes go into, whatever its path leads to.
    if (folder != m_lastFolder || !m_lastFolderIdentity) {
        m_lastFolder = folder;
        m_lastFolderIdentity.reset();
        if (const THeldFolderRef held = HoldFolder(folder))
            m_lastFolderIdentity = TFileIdentity { held->device, held->inode };
    }
    if (!m_lastFolderIdentity)
        return TTarget::TName { {}, target };
    return TTarget::TName { *m_lastFolderIdentity, LeafOf(target) };
}

TTargetClaims::TTarget TTargetClaims::Look(const std::string& target, const std::optional<TFileIdentity>& identity)
{
    TTarget looked { identity, std::nullopt };
    // The name is only needed where a claim by name could match it: a new target's claim, or the
    // name of a written result where a file is there.
    if (identity && m_claimedNames.empty() && m_written.Empty())
        return looked;
    looked.name = NameOf(target);
    return looked;
}

TTargetClaims::TTarget TTargetClaims::LookAtOwnName(
    const std::string& target, const TFileIdentity& identity, bool sourceNameToCome)
{
    return TTarget { identity, NameOf(target), true, sourceNameToCome };
}

TFileIdentity TTargetClaims::WrittenKey(const TTarget::TName& name, const TFileIdentity& written)
{
    return { MixFileIdentity(name.folder.device, name.folder.inode) ^ std::hash<std::string> {}(name.name),
        MixFileIdentity(written.device, written.inode) };
}

TTargetClaims::TClaim TTargetClaims::Taken(const TTarget& target) const
{
    if (target.name && m_claimedNames.count(*target.name) != 0)
        return claimWritten;
    const std::optional<TFileIdentity>& id = target.identity;
    if (!id)
        return claimNone;
    if (target.name && m_written.Contains(WrittenKey(*target.name, *id)))
        return claimWritten;
    // Another name of the file claimed, or still to be read, keeps what it holds when this name is
    // replaced.
    if (target.ownName)
        return target.sourceNameToCome ? claimSource : claimNone;
    if (!target.oneName && m_claimedIds.count(*id) != 0)
        return claimWritten;
    return PendingSource(*id) != nullptr ? claimSource : claimNone;
}

void TTargetClaims::Claim(const TTarget& target)
{
    if (target.identity)
        m_claimedIds.insert(*target.identity);
    if (target.name)
        m_claimedNames.insert(*target.name);
}

void TTargetClaims::Written(const std::string& target, const TFileIdentity& written)
{
    m_written.Insert(WrittenKey(NameOf(target), written));
}

size_t TTargetClaims::TIdentitySet::SlotOf(const TFileIdentity& id) const
{
    size_t i = size_t(MixFileIdentity(id.device, id.inode)) & (m_slots.size() - 1);
    while (m_slots[i] != TFileIdentity {} && m_slots[i] != id)
        i = NextIdentitySlot(i, m_slots.size());
    return i;
}

void TTargetClaims::TIdentitySet::Insert(const TFileIdentity& id)
{
    if (id == TFileIdentity {}) {
        m_hasZero = true;
        return;
    }
    if (IdentityTableFull(m_count, m_slots.size())) {
        std::vector<TFileIdentity> old(IdentityTableSizeFor(m_count + 1));
        old.swap(m_slots);
        for (const TFileIdentity& kept : old)
            if (kept != TFileIdentity {})
                m_slots[SlotOf(kept)] = kept;
    }
    TFileIdentity& slot = m_slots[SlotOf(id)];
    if (slot == TFileIdentity {}) {
        slot = id;
        ++m_count;
    }
}

bool TTargetClaims::TIdentitySet::Contains(const TFileIdentity& id) const
{
    if (id == TFileIdentity {})
        return m_hasZero;
    return !m_slots.empty() && m_slots[SlotOf(id)] == id;
}

void TTargetClaims::GroupCommitted() { m_claimedIds.clear(); }

TWrittenFiles LookAfterWrite(const std::string& source, const std::string& target,
    const std::optional<TFileIdentity>& written, bool lookAtSource)
{
    TWrittenFiles files;
    files.target = written ? written : FileIdentityOf(target, nullptr, &files.targetError);
    // Compared as files, not as path texts: another spelling of the source's own path, or a link
    // to it, is the same file.
    // The source is looked at by the rule of links: a link it is named by is walked once more from
    // its own descriptor, never followed by its name through another user's link.
    if (source != target && lookAtSource) {
        files.source = FileIdentityOf(source, nullptr, &files.sourceError);
    }
    files.sameFile = source == target || (files.source && files.target && *files.source == *files.target);
    return files;
}

std::string SourceKeptBecause(const TWrittenFiles& files, const std::string& source, const std::string& target,
    const std::optional<TFileIdentity>& found, const TWriteMade& made)
{
    // A look that failed leaves open whether the result is the source itself, under another
    // spelling or through a link: deleting it then could delete the result.
    const auto failedLook = [](const char* what, int error) {
        return IsMissing(error) ? std::string(what) + " is gone"
                                : std::string(what) + " could not be looked at (" + FileErrorText(error) + ")";
    };
    if (!files.target)
        return failedLook("its result", files.targetError);
    if (!files.source)
        return failedLook("the source", files.sourceError);
    if (!found)
        return "the source could not be looked at when the run began";
    if (*files.source != *found)
        return "another file has taken its name";
    if (!made.file || !made.source)
        return kKeptWriteNotKnown;
    // The source is looked at once more just before its deletion, where its read left it (its held
    // folder, or the end of the way its link was walked), by the measure the commit of its result
    // used: text another program added since then is in no result, and would go with the source.
    bool folderReplaced = false;
    int lookError = 0;
    if (!StillAsRead(source, made.source->read, made.source->clock, &folderReplaced, &lookError)) {
        if (folderReplaced)
            return FileErrorText(kErrorFolderReplaced);
        if (lookError != 0)
            return failedLook("the source", lookError);
        return kKeptSourceChanged;
    }
    // So is the result, as the entry it is: a source goes only while its result's name leads to the
    // file the run wrote there, whole, never to another file, a link or a file cut since.
    struct stat info
    {
    };
    errno = 0;
    if (target.empty() || !StatHeld(target, info))
        return failedLook("its result", target.empty() ? ENOENT : (errno ? errno : ENOENT));
    if (!S_ISREG(info.st_mode) || TFileIdentity { uint64_t(info.st_dev), uint64_t(info.st_ino) } != *made.file
        || uint64_t(info.st_size) != made.size)
        return kKeptResultReplaced;
    return {};
}

bool MayDeleteSource(const TWrittenFiles& files, const std::string& source, const std::string& target,
    const std::optional<TFileIdentity>& found, const TWriteMade& made)
{
    return !files.sameFile && SourceKeptBecause(files, source, target, found, made).empty();
}

namespace {

    std::atomic<TBeforeDeletionLookHook> g_beforeDeletionLook { nullptr };

} // namespace

void SetBeforeDeletionLookHookForTesting(TBeforeDeletionLookHook hook) { g_beforeDeletionLook.store(hook); }

namespace {

    // Only a text file is handed to the desktop's opener: a settings file chooses the name of the
    // result, and another type (".desktop", a script) would be run, not shown.
    bool MayBeOpened(const std::string& path)
    {
        const size_t slash = path.rfind('/');
        const size_t dot = path.rfind('.');
        if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
            return false;
        return FileCategoryOfExtension(AsciiUpperCase(std::string_view(path).substr(dot + 1))) == fileCategoryText;
    }

    // The reason of the exception being handled, as a failure that it causes names it.
    std::string ThrownReason()
    {
        try {
            throw;
        } catch (const std::bad_alloc&) {
            return FileErrorText(ENOMEM);
        } catch (const std::length_error&) {
            return FileErrorText(ENOMEM);
        } catch (const std::exception& error) {
            return error.what();
        } catch (...) {
            return "unknown failure";
        }
    }

    // Files written per group: enough that the one wait for the disk is shared widely, few enough
    // that a failure of the group loses little and the temporary files stay few.
    constexpr size_t kGroupSize = 512;

    // Why an item is not converted, or why its conversion failed where a look at its source tells
    // more. A new reason is one value here and its entry in OutcomeOf.
    enum TItemFailure {
        itemFailNone,
        // The source or its folder could not be looked at: error says why.
        itemFailSourceLook,
        // The way to the target's folder was refused, or the target could not be looked at: error
        // says why.
        itemFailTargetRefused,
        // No target name was formed, or its folder was not there afterwards: error, where not 0,
        // says why, and reason names that folder (a pattern forms one per file, so the reason alone
        // would leave the user to guess which); else reason says why.
        itemFailTargetName,
        itemFailWrittenByRun,
        itemFailSourceToCome,
        itemFailSourceChanged,
        // The user chose to keep the file at the target.
        itemFailDeclined,
        itemFailBinary,
    };
    struct TItemFailureOf
    {
        TItemFailure kind = itemFailNone;
        int error = 0;
        std::string reason {};
    };

    // The status an item is given for a failure, the text beside it, and whether it is the user's
    // choice rather than a failure to report.
    struct TItemOutcome
    {
        TConversionStatus status = convStatusNone;
        std::string reason;
        bool declined = false;
    };
    [[nodiscard]] TItemOutcome OutcomeOf(const TItemFailureOf& failure)
    {
        switch (failure.kind) {
        case itemFailNone:
            break;
        case itemFailSourceLook:
            // No source is there where it or its folder is not; any other failure says why.
            if (IsMissing(failure.error))
                return { convStatusFileNotFound, {} };
            return { convStatusLoadingFailed, FileErrorText(failure.error) };
        case itemFailTargetRefused:
            return { convStatusSavingFailed, FileErrorText(failure.error) };
        case itemFailTargetName:
            // Every target that is not formed says why: the folder's error, or what the name
            // patterns gave. Only a folder refused for its name is an invalid name.
            if (failure.error != 0)
                return { TargetFolderNameFault(failure.error) ? convStatusInvalidFileName : convStatusSavingFailed,
                    failure.reason.empty() ? FileErrorText(failure.error)
                                           : "the folder " + failure.reason
                            + " cannot be made or opened: " + FileErrorText(failure.error) };
            return { convStatusInvalidFileName, failure.reason.empty() ? kReasonNoTargetName : failure.reason };
        case itemFailWrittenByRun:
            return { convStatusFileExists, kReasonWrittenByRun };
        case itemFailSourceToCome:
            return { convStatusFileExists, kReasonSourceToCome };
        case itemFailSourceChanged:
            return { convStatusLoadingFailed, kReasonSourceChanged };
        case itemFailDeclined:
            return { convStatusFileExists, {}, true };
        case itemFailBinary:
            return { convStatusProcessingFailed, kReasonBinaryFile };
        }
        return {};
    }

    // One run over the list. Its steps: the snapshot of the items (at construction), Begin, for each
    // item ConvertItem (which asks the target claim whether the target is free) and Finish (which
    // applies the delete-source rule) or a wait in the group until CommitGroup, and End.
    class TConversionRun
    {
    public:
        TConversionRun(TFileListViewCore& list, TSaveSettingsContainerModel& storage, TItemConverter& converter,
            TConversionProgress* progress, bool selectedOnly, bool batch, const TConversionHooks& hooks)
            : m_list(list)
            , m_storage(storage)
            , m_converter(converter)
            , m_progress(progress)
            , m_batch(batch)
            , m_hooks(hooks)
        {
            Snapshot(selectedOnly);
        }

        TConversionRunResult Run()
        {
            // Every folder the run reads from or writes into is held from its first use to the
            // end of the run; what each item expects is set on the same rules (ConvertItem).
            const TRunFileRulesScope rules(m_rules);
            // A signal must never leave a temporary file behind: a run whose clean-up cannot be set
            // up fails every item before it touches a file.
            if (const int error = SetUpTemporaryFileCleanUp(); error != 0) {
                const std::string why = std::string(kReasonNoCleanUp) + " (" + FileErrorText(error) + ")";
                for (const TRunItem& item : m_items) {
                    m_list.SetItemStatus(item.index, convStatusError, why);
                    m_result.Failed.push_back({ PathOf(item), convStatusError, why });
                }
                m_result.Handled = int32_t(m_items.size());
                return std::move(m_result);
            }
            Begin();
            for (size_t k = 0; k < m_items.size(); ++k) {
                ConvertItemAlone(k);
                if (m_progress && m_progress->Canceled()) {
                    m_result.BrokeOff = k + 1 < m_items.size();
                    break;
                }
            }
            CommitGroup();
            FlushDeletions();
            End();
            return std::move(m_result);
        }

    private:
        struct TRunItem
        {
            int32_t index;
            // The path taken in the snapshot; empty in a batch run, see PathOf.
            std::string path;
            std::optional<TFileIdentity> id;
            bool textTested;
            // The search left the text test to the run, which has not made it yet.
            bool textDeferred;
            // Found binary before its turn: left out, as if the search had never found it.
            bool leftOut = false;
            // id and size are what a batch run's search saw moments ago, when it found the file.
            bool searched = false;
            uint64_t size = 0;
            // Its status is given, or it waits in the group for it.
            bool finished = false;
            // Its status is given.
            bool statusGiven = false;
        };

        // A result that waits in the group for its commit.
        struct TWaiting
        {
            size_t item;
            std::string target;
            TConversionStatus status;
        };

        // The item's path as the snapshot took it. A batch run's list is shown nowhere and nothing but
        // the run's statuses changes it while the run lasts, so its paths are read in the list instead
        // of copied: a run over many small files then holds each path once.
        [[nodiscard]] const std::string& PathOf(const TRunItem& item) const
        {
            return m_batch ? m_list.FileItems[size_t(item.index)].FilePath : item.path;
        }

        // The run walks a snapshot of (item, path), taken before the first file is touched, so that
        // nothing done during the run changes which files it converts.
        void Snapshot(bool selectedOnly)
        {
            const int32_t count = m_list.GetItemCount();
            // A run over the whole list holds all its items: no step of growing holds two copies.
            if (!selectedOnly)
                m_items.reserve(size_t(count));
            for (int32_t i = 0; i < count; ++i) {
                if (selectedOnly && !m_list.IsItemSelected(i))
                    continue;
                const TFileListViewItem& listed = m_list.FileItems[size_t(i)];
                TRunItem item { i, m_batch ? std::string() : m_list.GetItemPath(i), std::nullopt, listed.TextTested,
                    m_batch && listed.TextTestDeferred };
                // A batch run's search looked at each file moments ago; the window's list may be old.
                if (m_batch && listed.FoundBySearch && listed.FoundInode != 0) {
                    item.id = TFileIdentity { listed.FoundDevice, listed.FoundInode };
                    item.searched = true;
                    item.size = listed.FileSize > 0 ? uint64_t(listed.FileSize) : 0;
                } else {
                    // The window's list may be old: each file is looked at again, by the rule of
                    // links as a name from outside is (its folders found from the root for the look
                    // alone: holding them here would be the run's first hold, before the run).
                    struct stat info
                    {
                    };
                    if (LookAtNamed(PathOf(item), info) == 0)
                        item.id = TFileIdentity { uint64_t(info.st_dev), uint64_t(info.st_ino) };
                }
                m_items.push_back(std::move(item));
            }
            m_claims.ReserveSources(m_items.size());
            for (const TRunItem& item : m_items)
                if (item.id)
                    m_claims.AddSource(*item.id);
        }

        void Begin()
        {
            // Names that show the count need it before the first file: the sources whose test was
            // left to the run are tested first then (read twice), and the binary ones are not counted.
            int32_t binary = 0;
            if (m_storage.NamesUseFileCount())
                for (TRunItem& item : m_items)
                    if (item.textDeferred && BinaryNow(item)) {
                        LeaveOutAhead(item);
                        ++binary;
                    }
            m_storage.FileInfoFileCount = m_list.GetItemCount() - binary;
            // Further files a conversion would replace (the pieces of a file split) are asked about
            // as an existing target is: with the dialog the user decides, without one they are
            // replaced.
            m_converter.AskOverwrite
                = [progress = m_progress] { return progress == nullptr || progress->AskOverwrite(); };
            // Every file of one run gets the same date and time in its name.
            if (m_storage.Clock)
                m_storage.RunDateTime = m_storage.Clock();
            m_storage.RunKnownFolder.emplace();
            m_storage.RunMadeFolders.emplace();
            // Without a dialog nothing waits on a single file, so the writes are made durable in
            // groups. The group takes its share of the descriptors free before the run opens any;
            // where they run out all the same, the run's rules let go of its open files.
            if (!m_progress) {
                m_group = std::make_unique<TFileWriteGroup>();
                m_rules.SetWriteGroup(m_group.get());
            }
            // The target folder the user named is held from the start, so that what its path
            // leads to then is where the results go, whatever it leads to later.
            if (const std::string fixed = FixedFolderOf(m_storage.ValFolder()); !fixed.empty())
                (void)HoldNamedFolder(fixed);
        }

        void End()
        {
            TakeBackEmptyFolders();
            m_storage.RunDateTime.reset();
            m_storage.RunKnownFolder.reset();
            m_converter.AskOverwrite = nullptr;
            m_converter.RefuseBinary = false;
        }

        // A target folder the run made and wrote nothing into is taken back, the deepest first, so
        // that a run that failed leaves no empty folders behind. Only a folder that is still the
        // one the run made (the same identity) and is empty goes; a folder that existed before the
        // run is never touched.
        void TakeBackEmptyFolders()
        {
            if (!m_storage.RunMadeFolders)
                return;
            const std::vector<TSaveSettingsContainerModel::TMadeFolder> made = std::move(*m_storage.RunMadeFolders);
            m_storage.RunMadeFolders.reset();
            for (auto folder = made.rbegin(); folder != made.rend(); ++folder)
                RemoveEmptyFolderIfSame(folder->path, folder->device, folder->inode);
        }

        // Whether a source whose text test was left to the run is binary, tested now; the test is
        // not made again. A file that cannot be read counts as text: its conversion reports it.
        bool BinaryNow(TRunItem& item)
        {
            item.textDeferred = false;
            item.textTested = true;
            // Nothing is read through a way the run does not take (a link it does not follow, a
            // look on the way that failed): the source's turn names why.
            if (HoldSourceWay(PathOf(item)) != 0)
                return false;
            const TRunFileRules::TForItem onlyThisFile(m_rules, SourceAsFound(item));
            return IsReadableBinaryFile(PathOf(item));
        }

        // What a read of the source outside its conversion expects: only the file the run took the
        // item for is read, so that a test of its content (binary or not, what it may be) never
        // judges another file that took its name since; such a read fails as the file changed.
        [[nodiscard]] TRunFileRules::TItemExpectations SourceAsFound(const TRunItem& item) const
        {
            TRunFileRules::TItemExpectations expects;
            if (item.id) {
                expects.source = PathOf(item);
                expects.sourceId = TRunFileRules::TFileId { item.id->device, item.id->inode };
            }
            return expects;
        }

        // A binary source found before its turn: no longer a source that a target must spare.
        void LeaveOutAhead(TRunItem& item)
        {
            item.leftOut = true;
            if (item.id)
                m_claims.SourceReached(*item.id);
        }

        // Where the target is a source still to come whose text test was left to the run, that
        // source is tested now: a binary one is no source of the run, and its file no claim.
        void TestSourceAt(size_t k, const std::optional<TFileIdentity>& targetId)
        {
            if (!targetId)
                return;
            if (!m_deferredAt) {
                m_deferredAt.emplace();
                for (size_t j = k + 1; j < m_items.size(); ++j)
                    if (m_items[j].textDeferred && m_items[j].id)
                        m_deferredAt->emplace(*m_items[j].id, j);
            }
            const auto found = m_deferredAt->find(*targetId);
            if (found == m_deferredAt->end() || found->second <= k)
                return;
            TRunItem& ahead = m_items[found->second];
            if (ahead.textDeferred && BinaryNow(ahead))
                LeaveOutAhead(ahead);
        }

        // The names of the regular file at target; 0 where it is no regular file or cannot be looked at.
        static nlink_t NamesOfFile(const std::string& target)
        {
            struct stat info
            {
            };
            return StatHeld(target, info) && S_ISREG(info.st_mode) ? info.st_nlink : 0;
        }

        // Whether an item after item k converts the file identity by the name target.
        bool NameToCome(size_t k, const std::string& target, const TFileIdentity& identity)
        {
            if (!m_itemsOfFile) {
                m_itemsOfFile.emplace();
                for (size_t j = 0; j < m_items.size(); ++j)
                    if (m_items[j].id)
                        m_itemsOfFile->emplace(*m_items[j].id, j);
            }
            const TTargetClaims::TTarget::TName name = m_claims.NameOf(target);
            const auto [first, last] = m_itemsOfFile->equal_range(identity);
            for (auto at = first; at != last; ++at)
                if (at->second > k && !m_items[at->second].leftOut
                    && m_claims.NameOf(PathOf(m_items[at->second])) == name)
                    return true;
            return false;
        }

        // Converts item k as ConvertItem does. What throws on the way (memory running out on what a
        // file system answers, say) fails that item alone, with the reason, and the run goes on.
        void ConvertItemAlone(size_t k)
        {
            std::string why;
            try {
                ConvertItem(k);
                return;
            } catch (const std::bad_alloc&) {
                why = FileErrorText(ENOMEM);
            } catch (const std::length_error&) {
                why = FileErrorText(ENOMEM);
            } catch (const std::exception& error) {
                why = error.what();
            }
            if (!m_items[k].finished)
                Finish(m_items[k], std::string(), convStatusProcessingFailed, why);
        }

        // An item's target as FormTarget left it.
        struct TFormedTarget
        {
            std::string path;
            // A name was formed and its folder is there.
            bool ok = false;
            // Why the source's folder could not be held; no target is formed then.
            int sourceFolderError = 0;
            // Where the walk of a source named through a link ended, which the looks and the read
            // that follow take instead of walking its way again.
            TWalkedSource walkedSource;
            // Why the target's folder could not be made, where a name was formed but its folder was
            // not there afterwards, and which folder that was: the item names both beside its status.
            int folderError = 0;
            std::string folder {};
            // Why no name was formed (the patterns' reason, or what stopped the forming), where
            // folderError does not tell.
            std::string nameError {};
        };

        // What the looks before the conversion found at the source and the target.
        struct TItemLooks
        {
            std::optional<TFileIdentity> sourceId;
            uint64_t sourceSize = 0;
            int sourceError = 0;
            // The source was looked at now, not taken as the search found it.
            bool lookedAtSource = false;
            std::optional<TFileIdentity> targetId;
            int targetError = 0;
            TTargetClaims::TTarget claimed;
            // The end of the walk of the source's link (TFormedTarget::walkedSource), for the read.
            TWalkedSource walkedSource;
        };

        // What became of an item: its status and the text beside it, the failure that names them,
        // and whether it was converted and its result waits in the group.
        struct TItemResult
        {
            TConversionStatus status = convStatusNone;
            std::string reason;
            TItemFailureOf failure;
            bool converted = false;
            bool inGroup = false;
            // What the write told of itself and of the source, where it was made outside the group.
            TWriteMade made;
        };

        // A source whose text test was left to the run and that is binary: no number, no status, and
        // noted, so that a batch run can say of a folder whose files were all left out that it found
        // nothing to convert.
        void LeaveOut(const TRunItem& item)
        {
            ++m_leftOut;
            m_result.LeftOut.push_back(item.index);
        }

        // Converts item k, or gives it the status that keeps it from being converted. A source the
        // search did not test is left out silently when it is binary: no number, no claim, no
        // target folder, no status, as the search leaves out a binary file it tested.
        void ConvertItem(size_t k)
        {
            TRunItem& item = m_items[k];
            if (item.leftOut) {
                LeaveOut(item);
                return;
            }
            if (item.id)
                m_claims.SourceReached(*item.id);

            const std::string& source = PathOf(item);
            m_storage.FileInfoFileNumber = item.index + 1 - m_leftOut;
            const std::optional<TFormedTarget> target = FormTarget(item);
            if (!target) {
                LeaveOut(item);
                return;
            }
            if (m_progress)
                m_progress->SetCurrentAndTargetFile(source, target->path);
            // A batch run's search tested each file moments ago; the window's list may be old.
            const bool mustTest = !(m_batch && item.textTested);
            const TItemLooks looks = target->ok ? LookBefore(k, *target) : TItemLooks {};
            TItemResult result;
            result.failure = FailureBefore(item, *target, looks, mustTest);
            if (result.failure.kind == itemFailNone)
                result = ConvertNow(k, target->path, looks, mustTest);
            Record(k, target->path, looks, std::move(result));
        }

        // Forms item's target, making its folder, after holding the source's folder. nullopt: the
        // source, whose text test was left to the run, is binary and left out, before any folder is
        // made for it.
        std::optional<TFormedTarget> FormTarget(TRunItem& item)
        {
            const std::string& source = PathOf(item);
            TFormedTarget target;
            // The source's folder is held before its target is formed, so that a target folder
            // below it (a name pattern of the source's own folder) is found from the folder held.
            // A folder that cannot be held, or a way to the source through another user's link,
            // fails the source by its own reason, before any target folder is made for it.
            target.sourceFolderError = HoldSourceWay(source, &target.walkedSource);
            if (target.sourceFolderError != 0)
                return target;
            const auto form = [&](bool createFolder) {
                errno = 0;
                target.ok = m_storage.GetOutputFileName(source, target.path, createFolder);
                target.folderError
                    = !target.ok && createFolder && target.path.starts_with('/') ? m_storage.TargetFolderError : 0;
                target.folder = target.folderError != 0 ? m_storage.TargetFolder : std::string();
                target.nameError = target.ok ? std::string() : m_storage.TargetNameError;
            };
            try {
                form(!item.textDeferred);
                // No target folder is made for a binary file.
                if (target.ok && item.textDeferred && m_storage.TargetFolderMissing(target.path)) {
                    if (BinaryNow(item))
                        return std::nullopt;
                    form(true);
                }
            } catch (...) {
                target.ok = false;
                target.folderError = 0;
                target.nameError = ThrownReason();
            }
            return target;
        }

        // Looks at the source and at the target, and asks the claims about the target. The source is
        // looked at once; a target named as the source is the same look. A file the batch run's
        // search found moments ago is taken as it found it: the reader makes sure it opens that very
        // file, and a failure looks again to tell what became of it.
        // A source named through a link is taken as the walk of its way found it just before,
        // never looked up through the link by its name again.
        TItemLooks LookBefore(size_t k, const TFormedTarget& formed)
        {
            const TRunItem& item = m_items[k];
            const std::string& source = PathOf(item);
            const std::string& target = formed.path;
            TItemLooks looks;
            looks.sourceSize = item.size;
            looks.lookedAtSource = !item.searched;
            looks.walkedSource = formed.walkedSource;
            if (looks.walkedSource) {
                looks.lookedAtSource = true;
                looks.sourceId = TFileIdentity { looks.walkedSource.device, looks.walkedSource.inode };
                looks.sourceSize = looks.walkedSource.size;
            } else if (looks.lookedAtSource) {
                looks.sourceId = FileIdentityOf(source, &looks.sourceSize, &looks.sourceError);
            } else {
                looks.sourceId = item.id;
            }
            looks.targetId = target == source ? looks.sourceId : FileIdentityOf(target, nullptr, &looks.targetError);
            looks.claimed = m_claims.Look(target, looks.targetId);
            if (looks.targetId && m_claims.Taken(looks.claimed) != TTargetClaims::claimNone) {
                if (const nlink_t names = NamesOfFile(target); names > 1)
                    looks.claimed
                        = m_claims.LookAtOwnName(target, *looks.targetId, NameToCome(k, target, *looks.targetId));
                else if (names == 1)
                    looks.claimed.oneName = true;
            }
            if (looks.sourceId && m_claims.Taken(looks.claimed) == TTargetClaims::claimSource)
                TestSourceAt(k, looks.targetId);
            return looks;
        }

        // What keeps the item from being converted, the first that holds in the order of the
        // checks; itemFailNone where nothing does. With the dialog an existing target is asked
        // about last but for the binary test.
        TItemFailureOf FailureBefore(
            const TRunItem& item, const TFormedTarget& target, const TItemLooks& looks, bool mustTest)
        {
            const std::string& source = PathOf(item);
            if (target.sourceFolderError != 0)
                return { itemFailSourceLook, target.sourceFolderError };
            // The way to the target's folder was refused, or its folder replaced: not a bad name, and
            // named as the write names it where it finds the same.
            if (!target.ok && TargetFolderRefused(m_storage.TargetFolderError))
                return { itemFailTargetRefused, m_storage.TargetFolderError };
            if (!target.ok)
                return { itemFailTargetName, target.folderError,
                    target.folderError != 0 ? target.folder : target.nameError };
            // Only a source that is not there is not found; a look that failed otherwise (too many
            // open files, a folder replaced since the run let go of it) says why.
            if (!looks.sourceId)
                return { itemFailSourceLook, looks.sourceError };
            // A target that cannot be looked at may be a source still to come or a result of this
            // run: it is not written blind.
            if (target.path != source && !IsMissing(looks.targetError) && looks.targetError != 0)
                return { itemFailTargetRefused, looks.targetError };
            // Another result of this run is already there, or a file still to be converted would be
            // overwritten before it is read.
            if (const TTargetClaims::TClaim claim = m_claims.Taken(looks.claimed); claim != TTargetClaims::claimNone)
                return { claim == TTargetClaims::claimWritten ? itemFailWrittenByRun : itemFailSourceToCome };
            // The path leads to another file than the run was started on: its folder was replaced
            // before the run first held it, or the file itself since.
            if (item.id && *looks.sourceId != *item.id)
                return { itemFailSourceChanged };
            if (looks.targetId && m_progress && !m_progress->AskOverwrite())
                return { itemFailDeclined };
            if (mustTest && !m_converter.TestsBinaryContent()) {
                const TRunFileRules::TForItem onlyThisFile(m_rules, SourceAsFound(item));
                if (IsReadableBinaryFile(source))
                    return { itemFailBinary };
            }
            return {};
        }

        // Converts item k into target, in the run's group where it has one, and looks at the source
        // again where the conversion failed.
        TItemResult ConvertNow(size_t k, const std::string& target, const TItemLooks& looks, bool mustTest)
        {
            const TRunItem& item = m_items[k];
            const std::string& source = PathOf(item);
            TItemResult result;
            // What a group holds is committed first where the target's file system might not hold
            // this result beside it.
            if (m_group && m_group->LacksRoomFor(target, looks.sourceSize))
                CommitGroup();
            // A result that waits for another name of this file takes that name from it at its
            // commit, which changes the file's status: it is committed before this name is read.
            if (m_group && m_claims.FileWaitsInGroup(looks.claimed))
                CommitGroup();
            // So is a result whose source is another name of this file, to be deleted after its
            // commit: that deletion changes the file's status, so this name read before it would be
            // found changed since its read.
            if (m_group && item.id && m_deletedAfterCommit.count(*item.id) != 0)
                CommitGroup();
            m_converter.RefuseBinary = mustTest && m_converter.TestsBinaryContent();
            result.converted = true;
            // The item's own write, outside a group, notes the file it puts at the target.
            TRunFileRules::TWrittenFile written;
            TRunFileRules::TItemExpectations expects;
            expects.written = &written;
            // A link at the target is followed only to the source itself, and the source read is the
            // file the run took it for. Where the look above found no file at the target, the write
            // need not look again.
            expects.linkTarget
                = item.id ? TRunFileRules::TFileId { item.id->device, item.id->inode } : TRunFileRules::TFileId {};
            if (item.id) {
                expects.source = source;
                expects.sourceId = TRunFileRules::TFileId { item.id->device, item.id->inode };
                expects.walkedSource = looks.walkedSource;
            }
            if (!looks.targetId && looks.targetError == ENOENT && target != source)
                expects.missingTarget = target;
            const TRunFileRules::TForItem expected(m_rules, std::move(expects));
            ClearLastFileError();
            try {
                if (m_group) {
                    const size_t before = m_group->Count();
                    result.status = m_converter.ConvertInGroup(source, target, *m_group, k);
                    result.inGroup = m_group->Count() > before;
                } else {
                    result.status = m_converter.Convert(source, target);
                }
            } catch (...) {
                result.status = convStatusProcessingFailed;
            }
            // Taken whatever came of the conversion, so that the converter holds nothing of it later.
            std::optional<TSourceAtCommit> sourceAtCommit = m_converter.TakeSourceAtCommit();
            if (ConversionSucceeded(result.status)) {
                if (!result.inGroup) {
                    if (written.file.inode != 0 && written.target == target)
                        result.made.file = TFileIdentity { written.file.device, written.file.inode };
                    result.made.size = written.size;
                    result.made.source = std::move(sourceAtCommit);
                }
                return result;
            }
            result.reason = m_converter.FailureReason();
            // A source that the read's own open found gone (between the run's look and the read)
            // is not found, whatever a look after it finds at its name by then.
            if (result.status == convStatusLoadingFailed && IsMissing(LastFileError())) {
                result.failure = { itemFailSourceLook, LastFileError() };
                return result;
            }
            // A source that is gone, or another file now, fails as such, as the look before a
            // conversion would have found: one the search looked at, and one gone between the run's
            // look and its read, which the read could not name.
            if (item.id && (!looks.lookedAtSource || result.reason.empty())) {
                // Looked at by the rule of links, so that another user's link swapped onto the way
                // since is named as refused, never followed to a file that is then named as the
                // source.
                int lookError = 0;
                const std::optional<TFileIdentity> now = FileIdentityOf(source, nullptr, &lookError);
                if (!now && IsMissing(lookError)) {
                    result.failure = { itemFailSourceLook, lookError };
                } else if (!now) {
                    // The look failed for a reason of its own: the conversion's failure stands, with
                    // the look's reason where it gave none.
                    if (result.reason.empty())
                        result.reason = FileErrorText(lookError);
                } else if (*now != *item.id) {
                    result.failure = { itemFailSourceChanged };
                }
            }
            return result;
        }

        // Gives item k its status, or leaves it waiting in the group for it.
        void Record(size_t k, const std::string& target, const TItemLooks& looks, TItemResult result)
        {
            TRunItem& item = m_items[k];
            // A failure takes its status and text from the one place that gives them.
            const TItemOutcome outcome = OutcomeOf(result.failure);
            if (result.failure.kind != itemFailNone) {
                result.status = outcome.status;
                result.reason = outcome.reason;
            }
            // A converter that refuses binary content finds it before any other failure.
            if (item.textDeferred && !result.inGroup && !ConversionSucceeded(result.status)
                && (result.reason == kReasonBinaryFile || (!result.converted && BinaryNow(item)))) {
                LeaveOut(item);
                return;
            }
            // A binary source that is failed, not left out, is said to be what it may be instead.
            if (result.reason == kReasonBinaryFile && HoldSourceWay(PathOf(item)) == 0) {
                const TRunFileRules::TForItem onlyThisFile(m_rules, SourceAsFound(item));
                result.reason = m_converter.BinaryFileReason(PathOf(item));
            }
            if (!result.inGroup) {
                Finish(item, target, result.status, result.reason, result.made, outcome.declined);
                return;
            }
            if (ConversionSucceeded(result.status))
                m_claims.Claim(looks.claimed);
            item.finished = true;
            m_waiting.push_back({ k, target, result.status });
            if (m_storage.OptDeleteOriginalFile() && ConversionSucceeded(result.status) && item.id)
                m_deletedAfterCommit.insert(*item.id);
            if (m_group->Count() >= kGroupSize || m_group->Full())
                CommitGroup();
        }

        // What follows a completed write, and the status into the item. made: what the write told
        // of the file it put at target and of its source, where it told it.
        void Finish(TRunItem& item, const std::string& target, TConversionStatus status, std::string_view why,
            const TWriteMade& made = {}, bool declined = false)
        {
            item.finished = true;
            const std::string& source = PathOf(item);
            std::string notDeleted;
            std::string notFlushed;
            if (ConversionSucceeded(status)) {
                if (const int error = MadeFolderNotFlushed(target); error != 0) {
                    status = convStatusSavingFailed;
                    notFlushed = FileErrorText(error);
                    why = notFlushed;
                }
            }
            if (ConversionSucceeded(status)) {
                // The source is looked at again only where something is done with it: its item
                // read again in the window, or its deletion.
                const bool reread = !m_batch && m_hooks.RereadItem;
                if (const TBeforeDeletionLookHook hook = g_beforeDeletionLook.load();
                    hook && m_storage.OptDeleteOriginalFile() && source != target)
                    hook(source, target);
                const TWrittenFiles files
                    = LookAfterWrite(source, target, made.file, reread || m_storage.OptDeleteOriginalFile());
                if (files.target)
                    m_claims.Written(target, *files.target);
                if (files.sameFile && reread)
                    m_hooks.RereadItem(item.index);
                // The source goes from the folder it was read in, and only while its name there
                // still leads to the file that was read, as it was read, and its result's name to
                // the file written (the delete-source rule); a source that stays, whatever kept it,
                // is the run's failure.
                if (m_storage.OptDeleteOriginalFile() && !files.sameFile) {
                    if (const std::string kept = SourceKeptBecause(files, source, target, item.id, made);
                        !kept.empty()) {
                        status = convStatusError;
                        notDeleted = std::string(kReasonSourceKept) + ": " + kept;
                        why = notDeleted;
                    } else if (const int error = DeleteHeldFile(source); error != 0) {
                        status = convStatusError;
                        notDeleted = std::string(kReasonSourceNotDeleted) + ": " + FileErrorText(error);
                        why = notDeleted;
                    } else {
                        m_deletedIn[FolderPartOf(source)].push_back({ &item, target });
                    }
                }
                if (m_storage.OptOpenFileAfterCreating() && m_hooks.OpenFile) {
                    if (MayBeOpened(target)) {
                        if (!m_hooks.OpenFile(target))
                            m_result.OpenFailed.push_back(target);
                    } else
                        m_result.NotOpened.push_back(target);
                }
            }
            // An overwrite the user declined, or a run the user cancelled at the question, keeps its
            // status in the list but is the user's choice, not a failure. The item counts as given
            // its status once its failure is recorded: where that throws, its caller fails it.
            if ((status >= convStatusFileNotFound || status == convStatusError) && !declined)
                m_result.Failed.push_back({ source, status, std::string(why) });
            item.statusGiven = true;
            ++m_result.Handled;
            m_list.SetItemStatus(item.index, status, ConversionSucceeded(status) ? std::string_view() : why);
        }

        // The names of the folders the run made are on the disk once the folder above each was
        // flushed after it: until then a result in one may vanish with it after a power loss, on a
        // file system that keeps a new folder's name apart from the folder itself. Each such folder
        // is flushed once, after the first results in the folders made are (their group's commit),
        // before any is reported done or its source deleted. The error of the flush that failed
        // for the folder a target lies in, or for one above it that the run made; 0 where none did.
        int MadeFolderNotFlushed(const std::string& target)
        {
            if (!m_storage.RunMadeFolders)
                return 0;
            const std::vector<TSaveSettingsContainerModel::TMadeFolder>& made = *m_storage.RunMadeFolders;
            for (; m_madeFlushed < made.size(); ++m_madeFlushed) {
                const std::string& path = made[m_madeFlushed].path;
                errno = 0;
                const THeldFolderRef above = HoldFolder(FolderPartOf(path));
                if (const int error = above ? SyncFolder(*above, LeafOf(path)) : (errno ? errno : ENOENT); error != 0)
                    m_madeNotFlushed.push_back({ path, error });
            }
            if (m_madeNotFlushed.empty())
                return 0;
            // The target's folder by identity, among the folders made, and so by the path it was
            // made by.
            const THeldFolderRef folder = HoldFolder(FolderPartOf(target));
            const auto madeAt = std::find_if(made.begin(), made.end(),
                [&](const auto& one) { return folder && one.device == folder->device && one.inode == folder->inode; });
            if (madeAt == made.end())
                return 0;
            for (const auto& [path, error] : m_madeNotFlushed)
                if (madeAt->path == path || madeAt->path.starts_with(path + "/"))
                    return error;
            return 0;
        }

        // Makes the deletions of sources durable, each folder's once its last deletion is done: a
        // run that reports files moved leaves them moved after a power loss. A folder whose flush
        // fails (or that cannot be held again to be flushed) fails each file deleted from it: its
        // result is on the disk, but the source may come back beside it.
        void FlushDeletions()
        {
            for (const auto& [folder, deleted] : m_deletedIn) {
                errno = 0;
                const THeldFolderRef held = HoldFolder(folder);
                int error = held ? SyncFolder(*held) : (errno ? errno : ENOENT);
                if (held && (error == kErrorFolderNotFlushed || error == EINVAL))
                    error = SyncThroughResult(*held, deleted, error);
                if (error == 0)
                    continue;
                const std::string why = std::string(kReasonDeletionNotFlushed) + ": " + FileErrorText(error);
                for (const auto& [item, target] : deleted) {
                    m_list.SetItemStatus(item->index, convStatusError, why);
                    m_result.Failed.push_back({ PathOf(*item), convStatusError, why });
                }
            }
            m_deletedIn.clear();
        }

        // A folder that cannot be flushed by itself (one the user may write and enter but not list,
        // or on a file system without a flush of folders) has no name left in it to flush its file
        // system through once its sources are gone; a result on the same file system serves as a
        // folder renamed into serves through its own result. The folder's error where none does.
        static int SyncThroughResult(
            const THeldFolder& folder, const std::vector<std::pair<const TRunItem*, std::string>>& deleted, int error)
        {
            for (const auto& [item, target] : deleted) {
                const THeldEntry result = HoldEntryOf(target);
                if (!result || result.folder->device != folder.device)
                    continue;
                if (const int flushed = SyncFolderThrough(folder, *result.folder, result.name); flushed != error)
                    return flushed;
            }
            return error;
        }

        // Makes the group's results durable and finishes their items, each once. Whatever throws on
        // the way (memory running out) fails the files it covers with the reason: a commit that
        // threw fails every file it holds (none of them is known to be on the disk), a finish that
        // threw fails its own file, and the others are finished all the same. A file the commit
        // renamed before it threw stands at its target, as one whose folder's flush failed does,
        // and is told as such.
        void CommitGroup()
        {
            if (!m_group)
                return;
            // Taken out first, so that no later commit finishes them again.
            const std::vector<TWaiting> waiting = std::exchange(m_waiting, {});
            m_deletedAfterCommit.clear();
            // The results as the commit gave them, sorted by tag in place: taking them allocates
            // nothing, so no throw after the commit loses which files took their targets' names.
            std::vector<TFileWriteGroup::TCommitted> committed;
            std::string commitFailed;
            try {
                committed = m_group->Commit();
            } catch (...) {
                committed = m_group->RenamedBeforeThrow();
                commitFailed = ThrownReason();
            }
            std::sort(committed.begin(), committed.end(),
                [](const TFileWriteGroup::TCommitted& a, const TFileWriteGroup::TCommitted& b) {
                    return a.tag < b.tag;
                });
            for (const TWaiting& entry : waiting) {
                TRunItem& item = m_items[entry.item];
                try {
                    FinishCommitted(item, entry, committed, commitFailed);
                } catch (...) {
                    if (!item.statusGiven)
                        Finish(item, entry.target, convStatusProcessingFailed, ThrownReason());
                }
            }
            m_claims.GroupCommitted();
        }

        // Finishes an item whose result waited in the group, by what its commit did to it;
        // commitFailed: why the commit threw, where it did (committed then holds the files it had
        // renamed before).
        void FinishCommitted(TRunItem& item, const TWaiting& entry,
            const std::vector<TFileWriteGroup::TCommitted>& committed, const std::string& commitFailed)
        {
            const auto found = std::lower_bound(committed.begin(), committed.end(), uint64_t(entry.item),
                [](const TFileWriteGroup::TCommitted& file, uint64_t tag) { return file.tag < tag; });
            const TFileWriteGroup::TCommitted* file
                = found != committed.end() && found->tag == uint64_t(entry.item) ? &*found : nullptr;
            // A file the commit had not renamed when it threw left its target as it was.
            if (!file && !commitFailed.empty()) {
                Finish(item, entry.target, convStatusSavingFailed, commitFailed);
                return;
            }
            TConversionStatus status = entry.status;
            std::string why;
            TWriteMade made;
            if (file) {
                made.file = TFileIdentity { uint64_t(file->device), uint64_t(file->inode) };
                made.size = file->size;
                made.source = file->source;
                // A source that changed after it was read fails as it does when the change is seen
                // while it is read; one that could not be looked at names the look's error.
                if (file->sourceChanged) {
                    status = convStatusLoadingFailed;
                    why = file->result.error == ECANCELED ? std::string(kReasonSourceChanged)
                                                          : FileErrorText(file->result.error);
                } else if (!file->result) {
                    status = convStatusSavingFailed;
                    why = commitFailed.empty() ? file->result.Message() : commitFailed;
                    // A result whose folder's flush failed, or renamed before its commit threw, is
                    // at its target all the same (converted in place, it is the source now): no
                    // later result of the run goes over it, and its source is not deleted.
                    if (file->renamed)
                        m_claims.Written(entry.target, *made.file);
                }
            }
            Finish(item, entry.target, status, why, made);
        }

        TFileListViewCore& m_list;
        TSaveSettingsContainerModel& m_storage;
        TItemConverter& m_converter;
        TConversionProgress* m_progress;
        bool m_batch;
        const TConversionHooks& m_hooks;
        std::vector<TRunItem> m_items;
        // Items left out so far as binary: the items after them are numbered as if never found.
        int32_t m_leftOut = 0;
        // The items still to come whose text test was left to the run, by source; made when a
        // target is first found taken.
        std::optional<std::map<TFileIdentity, size_t>> m_deferredAt;
        // The items of each file, made when a target of several names is first found claimed.
        std::optional<std::multimap<TFileIdentity, size_t>> m_itemsOfFile;
        TTargetClaims m_claims;
        THeldFolders m_folders;
        // What the run's reads and writes go by: its folders, and the item's expectations.
        TRunFileRules m_rules { m_folders };
        std::unique_ptr<TFileWriteGroup> m_group;
        std::vector<TWaiting> m_waiting;
        // The files whose results wait in the group and which are to be deleted after its commit.
        std::set<TFileIdentity> m_deletedAfterCommit;
        // The folders the run made whose names were flushed in the folder above them, counted in
        // the storage's list of them, and those whose flush failed, with its error.
        size_t m_madeFlushed = 0;
        std::vector<std::pair<std::string, int>> m_madeNotFlushed;
        // The items whose sources were deleted, by the folder they were deleted from.
        // The sources deleted, by folder, each with its result.
        std::map<std::string, std::vector<std::pair<const TRunItem*, std::string>>> m_deletedIn;
        TConversionRunResult m_result;
    };

} // namespace

TConversionRunResult RunConversion(TFileListViewCore& list, TSaveSettingsContainerModel& storage,
    TItemConverter& converter, TConversionProgress* progress, bool selectedOnly, bool batch,
    const TConversionHooks& hooks)
{
    return TConversionRun(list, storage, converter, progress, selectedOnly, batch, hooks).Run();
}

int32_t ExitCodeOfRun(const TConversionRunResult& result) { return result.Failed.empty() && !result.BrokeOff ? 0 : 1; }

} // namespace rs
