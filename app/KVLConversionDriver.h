// The road of one conversion run: walk a snapshot of the file list, ask the storage panel for each
// target name, let the converter load and save each file, and write a status into each item. The
// main window's convert command and batch mode both run it; the window adds the progress dialog and
// its overwrite question, batch mode runs without either.
#pragma once

#include "foundation/KVLBasic.h"
#include "platform/ChangeCheck.h"
#include "textengine/KVLRewriterObjectsStatus.h"

#include <compare>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace rs {

class TFileListViewCore;
class TFileWriteGroup;
class TSaveSettingsContainerModel;
class TRewriterObj;

// Converts one file. The default Convert loads and then saves; an exception while loading gives
// convStatusLoadingFailed and one while saving convStatusSavingFailed, so one unreadable or
// unwritable file never ends the run.
class TItemConverter
{
public:
    virtual ~TItemConverter() = default;
    // False when the source cannot be loaded.
    virtual bool Load(const std::string& source) = 0;
    // Changed, not changed, processing failed, or saving failed (the target could not be written).
    virtual TConversionStatus Save(const std::string& target) = 0;
    virtual TConversionStatus Convert(const std::string& source, const std::string& target);
    // The same, but a converter may leave the new content waiting in group (tagged with tag) until
    // the group's Commit; the status is then what the file gets if the commit succeeds.
    virtual TConversionStatus ConvertInGroup(
        const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag);
    // Asked when a conversion would replace existing files besides its target (the pieces of a file
    // split); the run answers as it does for an existing target.
    std::function<bool()> AskOverwrite;
    // Why the last Convert or ConvertInGroup failed, where it is known ("" otherwise).
    [[nodiscard]] virtual std::string FailureReason() const { return {}; }
    // Whether Convert and ConvertInGroup, with RefuseBinary set, refuse a source with binary content
    // themselves: convStatusProcessingFailed with the reason kReasonBinaryFile before any other
    // failure, and nothing written. The run then needs no read of its own to test the file; it tests
    // it first for any other converter.
    [[nodiscard]] virtual bool TestsBinaryContent() const { return false; }
    // The reason given for a source refused as binary: kReasonBinaryFile, with a hint where the file
    // may be text in an encoding that the user can name.
    [[nodiscard]] virtual std::string BinaryFileReason(const std::string& source) const;
    // Set by the run before each file: whether a source with binary content must be refused.
    bool RefuseBinary = false;
    // The source of the last Convert or ConvertInGroup as the check just before its result took
    // the target's name found it, still as it was read, handed over once (the converter keeps no
    // copy, nor the folder it may hold); nothing where the converter does not tell, or where the
    // result waits in the group, whose commit tells it. A source is deleted only where this shows
    // what was read: a converter that does not tell keeps its sources.
    [[nodiscard]] virtual std::optional<TSourceAtCommit> TakeSourceAtCommit() { return std::nullopt; }
};

// The program's converter: the streaming entry of the rewriter, which picks the streamed or the
// whole-text path itself, reports load and write failures as convStatusLoadingFailed and
// convStatusSavingFailed, and refuses binary content while it converts.
class TRewriterItemConverter : public TItemConverter
{
public:
    explicit TRewriterItemConverter(TRewriterObj& rewriter)
        : m_rewriter(rewriter)
    { }
    bool Load(const std::string& source) override;
    TConversionStatus Save(const std::string& target) override;
    TConversionStatus Convert(const std::string& source, const std::string& target) override;
    TConversionStatus ConvertInGroup(
        const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag) override;
    [[nodiscard]] std::string FailureReason() const override { return m_reason; }
    [[nodiscard]] bool TestsBinaryContent() const override { return true; }
    [[nodiscard]] std::string BinaryFileReason(const std::string& source) const override;
    [[nodiscard]] std::optional<TSourceAtCommit> TakeSourceAtCommit() override;

private:
    // Keeps the reason of status; ofTarget: the target is another file than the source, so that
    // what the file there refused is named as the target's.
    [[nodiscard]] TConversionStatus Noted(TConversionStatus status, bool ofTarget);

    TRewriterObj& m_rewriter;
    std::string m_reason;
};

// What the run asks of the progress dialog, when there is one.
class TConversionProgress
{
public:
    virtual ~TConversionProgress() = default;
    virtual void SetCurrentAndTargetFile(const std::string& source, const std::string& target) = 0;
    // Whether the existing target may be overwritten; Cancel answers False and sets Canceled.
    [[nodiscard]] virtual bool AskOverwrite() = 0;
    [[nodiscard]] virtual bool Canceled() const = 0;
};

struct TConversionHooks
{
    // Re-reads one item's information after the file was overwritten in place (window runs only).
    std::function<void(int32_t itemIndex)> RereadItem;
    // Opens a written file with its default application; False when nothing could open it.
    std::function<bool(const std::string& path)> OpenFile;
};

// The reasons the driver gives itself.
inline constexpr const char* kReasonBinaryFile = "binary file";
// Written, but the source asked to be deleted is still there; the system's reason follows.
inline constexpr const char* kReasonSourceNotDeleted = "the source could not be deleted";
// Written, but the source asked to be deleted was not, as the delete-source rule kept it; why follows.
inline constexpr const char* kReasonSourceKept = "the source was kept";
// Why the rule keeps a source: the look just before its deletion found it changed since it was read
// (its size, times, identity, or its bytes where its times cannot tell).
inline constexpr const char* kKeptSourceChanged = "it changed after it was read";
// Why the rule keeps a source: its result's name no longer leads to the file the run wrote there,
// whole (another file, a link, something else, or the file cut or grown).
inline constexpr const char* kKeptResultReplaced = "its result was replaced";
// Why the rule keeps a source: the converter did not tell which file it wrote, or what it read.
inline constexpr const char* kKeptWriteNotKnown = "what was read of it or written from it is not known";
// Written and the source deleted, but the deletion is not on the disk: after a power loss the source
// may be back beside its result. The system's reason follows.
inline constexpr const char* kReasonDeletionNotFlushed = "the source was deleted, but its folder could not be flushed";
// Not written: another file of the same run was written to the target's name (several sources
// with one target name), or waits to be.
inline constexpr const char* kReasonWrittenByRun = "another file of this run was written to this name";
// Not written: the target is a source the run has still to convert.
inline constexpr const char* kReasonSourceToCome = "the file there is still to be converted in this run";
// Not written: no target name was formed, and neither the name patterns nor the making of its
// folder told why.
inline constexpr const char* kReasonNoTargetName = "no target name could be formed";
// The run could not set up the removal of its temporary files on a signal, and touched nothing.
inline constexpr const char* kReasonNoCleanUp = "the removal of temporary files on a signal cannot be set up";

struct TFailedItem
{
    std::string Path;
    TConversionStatus Status = convStatusNone;
    std::string Reason; // "" where none is known
};

struct TConversionRunResult
{
    int32_t Handled = 0; // items that got a status
    bool BrokeOff = false; // cancelled before the last item, or broken off
    // Why the run broke off on its own (what made it throw), empty where it did not or was cancelled.
    std::string BreakReason;
    // Every item that ended with an error, in list order; an overwrite the user declined is none.
    std::vector<TFailedItem> Failed;
    // Written files that were not handed to the opener because their extension is no text file's.
    std::vector<std::string> NotOpened;
    // Written files the opener was given but could not open (no application, no desktop).
    std::vector<std::string> OpenFailed;
    // The items left out as binary by the run that tested them (their search left the test to it),
    // by their index in the list, in list order.
    std::vector<int32_t> LeftOut;
};

// A file's identity: the device and inode that every spelling of its path and every link to it
// share.
struct TFileIdentity
{
    uint64_t device = 0;
    uint64_t inode = 0;
    auto operator<=>(const TFileIdentity&) const = default;
};

// The identity of the file at path, a link at its last step followed only by the rule of links;
// nullopt when there is none, or it cannot be looked at, with error (where given) saying why. With
// size given, the file's size in bytes goes there from the same look.
[[nodiscard]] std::optional<TFileIdentity> FileIdentityOf(
    const std::string& path, uint64_t* size = nullptr, int* error = nullptr);

// The target claim of a run: which targets an item may not write because another result of the
// run is there already or waits for it in a group, or because a source still to be converted is
// there and would be overwritten before it is read. A target that exists is known by its
// identity; one that does not exist yet by its folder's identity and its name, so that every
// spelling of the folder (another route, a link to it) gives the same claim.
class TTargetClaims
{
public:
    // A target as the claim looks at it, taken once before its item is converted.
    struct TTarget
    {
        std::optional<TFileIdentity> identity; // where the target exists
        // The folder's identity and the name (the text itself where the folder cannot be looked
        // at); only taken where a claim by name could match it.
        struct TName
        {
            TFileIdentity folder;
            std::string name;
            auto operator<=>(const TName&) const = default;
        };
        std::optional<TName> name;
        // The target is a file of several names and no link: a write replaces this name alone, by
        // a rename that leaves the file's other names as they were, so only claims on this very
        // name keep it from being written (LookAtOwnName).
        bool ownName = false;
        // With ownName: a source still to come has this very name.
        bool sourceNameToCome = false;
        // The target is a regular file of one name: no other name of it can wait in a group, so a
        // claim on its number alone is a file gone since whose number the system gave to this one
        // (another program's file that took the name during the run), and only claims on this very
        // name hold.
        bool oneName = false;
    };

    // A source of the run, once for each item that converts it.
    void AddSource(const TFileIdentity& source);
    // Room for the sources a run will add, so that adding them holds no second copy.
    void ReserveSources(size_t count) { m_pendingSources.reserve(count); }
    // Its item is being converted: one source fewer to protect.
    void SourceReached(const TFileIdentity& source);
    // Looks at target, whose identity is given where it exists.
    [[nodiscard]] TTarget Look(const std::string& target, const std::optional<TFileIdentity>& identity);
    // Looks at target, one name of the file identity that has several, by its name alone;
    // sourceNameToCome: a source still to come has this very name.
    [[nodiscard]] TTarget LookAtOwnName(
        const std::string& target, const TFileIdentity& identity, bool sourceNameToCome);
    // The name of path as the claims compare names: its held folder's identity and its leaf.
    [[nodiscard]] TTarget::TName NameOf(const std::string& path);
    // Whether a result of the run waits in the group for another name of the target's file.
    [[nodiscard]] bool FileWaitsInGroup(const TTarget& target) const
    {
        return target.identity && m_claimedIds.count(*target.identity) != 0;
    }
    // What keeps an item from writing its target.
    enum TClaim {
        claimNone,
        // Another result of this run was written to the target's name, or waits in a group for it.
        claimWritten,
        // A source still to come is at the target: it would be overwritten before it is read.
        claimSource,
    };
    // Whether another result of the run, or a source still to come, is at the target. A written
    // result claims the name it was written to in its folder, while the file there is still that
    // result: a file that only took over the number of a file gone since is no result of the run.
    [[nodiscard]] TClaim Taken(const TTarget& target) const;
    // The item's result waits in a group for the target.
    void Claim(const TTarget& target);
    // A result of the run was written to target, where the file with this identity is now.
    void Written(const std::string& target, const TFileIdentity& written);
    // The group was committed: its results are written targets now, and the identities they
    // replaced may be given to new files, so the claims by identity end.
    void GroupCommitted();

private:
    // The sources still to come, each with the number of its items not reached yet (0: none is left),
    // sorted at the first look; 24 bytes a file, as a run over many small files holds them all at once.
    struct TPendingSource
    {
        TFileIdentity source;
        int32_t items = 0;
    };
    [[nodiscard]] TPendingSource* PendingSource(const TFileIdentity& source) const;
    mutable std::vector<TPendingSource> m_pendingSources;
    mutable bool m_pendingSorted = true;
    size_t m_pendingItems = 0; // the items not reached yet; at 0 the array goes
    // The files the run's results are at: one for nearly every file a run converts, kept to its end,
    // so 16 bytes a slot in a table at most three quarters full, not a tree node each.
    class TIdentitySet
    {
    public:
        void Insert(const TFileIdentity& id);
        [[nodiscard]] bool Contains(const TFileIdentity& id) const;
        [[nodiscard]] bool Empty() const { return m_count == 0 && !m_hasZero; }

    private:
        [[nodiscard]] size_t SlotOf(const TFileIdentity& id) const;
        std::vector<TFileIdentity> m_slots; // {0, 0}: a free slot
        size_t m_count = 0;
        bool m_hasZero = false; // {0, 0} itself, which no free slot can stand for
    };
    // A key of the name a result was written to (its folder's identity and its name, or the
    // whole path where the folder could not be looked at) with the identity of the file written.
    [[nodiscard]] static TFileIdentity WrittenKey(const TTarget::TName& name, const TFileIdentity& written);
    TIdentitySet m_written;
    std::set<TFileIdentity> m_claimedIds;
    std::set<TTarget::TName> m_claimedNames;
    // The folder a run named a new target in last, with its identity, so that the new targets of
    // one folder cost one look at it.
    std::string m_lastFolder;
    std::optional<TFileIdentity> m_lastFolderIdentity;
};

// What a completed write left at its source and target.
struct TWrittenFiles
{
    std::optional<TFileIdentity> target; // the file now at the target, where known
    std::optional<TFileIdentity> source; // the file now at the source path, when it is another path
    bool sameFile = false; // the target is the source itself (the same path, another spelling, a link)
    int targetError = 0; // why the target could not be looked at, where it was looked at and could not be
    int sourceError = 0; // the same for the source
};

// Looks at source and target after a completed write; written: the identity of the file now at
// the target, where the group that wrote it knows it. Without lookAtSource (nothing is done with
// the source after the write) the source is not looked at, and only the same path counts as the
// same file.
[[nodiscard]] TWrittenFiles LookAfterWrite(const std::string& source, const std::string& target,
    const std::optional<TFileIdentity>& written, bool lookAtSource = true);

// What the run knows of a result it wrote: the file it put at the target's name and the bytes
// written to it, told by the write itself (the group's commit, or the item's write noting it), and
// the source as the check just before that rename found it, still as it was read.
struct TWriteMade
{
    std::optional<TFileIdentity> file;
    uint64_t size = 0;
    std::optional<TSourceAtCommit> source;
};

// The delete-source rule: after a completed write the source may be deleted only when the target
// is another file, and only where the look just before the deletion shows that this is safe: the
// source's path still names the file the run took it for (found: its identity then) and that file
// is still as the conversion read it, by the measure of the check its result's commit made
// (StillAsRead: its identity, size and times, and its bytes where the times cannot tell), and the
// result's name, no link followed, still leads to the file written (made), whole. So a result of
// this run written over the source since, a source another program changed since it was read, and
// a result replaced, cut or made a link since it took its name all keep the source.
[[nodiscard]] bool MayDeleteSource(const TWrittenFiles& files, const std::string& source, const std::string& target,
    const std::optional<TFileIdentity>& found, const TWriteMade& made);
// Why the delete-source rule keeps a source that is another file than its result (files.sameFile
// false): its result or the source gone or not to be looked at, another file at the source's path
// than the one found, the source changed since it was read (kKeptSourceChanged), the result
// replaced (kKeptResultReplaced), or what was read or written not told (kKeptWriteNotKnown); ""
// where the source may be deleted. A look that failed keeps the source, as it leaves open whether
// the result is the source under another name, or whether either changed.
[[nodiscard]] std::string SourceKeptBecause(const TWrittenFiles& files, const std::string& source,
    const std::string& target, const std::optional<TFileIdentity>& found, const TWriteMade& made);

// For tests: while set, a run that is to delete a source calls hook with the source's and the
// result's paths just before the looks at both that decide whether it may (the result and every
// result of its group have their names by then); nullptr removes it.
using TBeforeDeletionLookHook = void (*)(const std::string& source, const std::string& target);
void SetBeforeDeletionLookHookForTesting(TBeforeDeletionLookHook hook);

// One run over the list: all items, or only those whose rows are selected. A source that the
// engine's binary test marks binary is refused (processing failed) and nothing is written. A link
// at a target that does not lead to the item's own source is replaced by the result, never
// followed. A written file is handed to the opener only when its extension is a text file's. With
// a progress dialog an existing target is asked about and Cancel stops after the current item;
// without one an existing target is overwritten. An item whose target was written earlier in this
// run, or is the source of an item still to come, gets convStatusFileExists and nothing is
// written, so that no result overwrites another and no source is destroyed before it is read. The source is deleted
// (when the storage panel asks it) only after a completed write, only when the target is another file, and only
// where the delete-source rule finds it still as read and its result still the file written (MayDeleteSource); a
// source kept by that rule, or that cannot be deleted, gives its item convStatusError with the reason, a failure of
// the run. Every folder the
// run reads from or writes into is held by descriptor from its first use (the target folder the user named from the
// start) to the end of the run (platform/HeldFolders.h), and a source whose path leads to another file than the
// run started on fails as changed. A run
// without a dialog makes its files durable in groups (one wait for the disk per group instead of
// one per file); everything that follows a write happens only after its group was committed.
TConversionRunResult RunConversion(TFileListViewCore& list, TSaveSettingsContainerModel& storage,
    TItemConverter& converter, TConversionProgress* progress, bool selectedOnly, bool batch,
    const TConversionHooks& hooks = {});

// The exit code of a batch run: 0 when every item ended changed or not changed (or there was none),
// else 1.
[[nodiscard]] int32_t ExitCodeOfRun(const TConversionRunResult& result);

} // namespace rs
