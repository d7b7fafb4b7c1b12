// File access shared by every reader and writer of the program. A file "exists" when its path leads,
// after following links by the rule of links, to a regular file: folders, pipes and devices count as
// missing, so nothing ever blocks on a pipe. A path that cannot be looked at (a folder on the way may
// not be searched) is not missing: the file may well be there. Writing never damages the file it
// replaces: the new content goes to a temporary file in the target's folder, reaches the disk, and
// only then is renamed over the target; an append that fails is cut back to the file's old length.
// Where the file system makes files without a name, the temporary file has none until it is
// committed, so a process that is killed leaves nothing behind; elsewhere it has a hidden name
// (".rs-" ... ".tmp"), which a process ended by SIGTERM, SIGINT or SIGHUP removes
// (platform/TemporaryFiles.h). Every step of a write (the look at the target, the temporary file, its
// name, the rename, its removal) goes relative to the target's folder held by descriptor
// (platform/HeldFolders.h), once per write or, under a run's rules, once per run; a source read under
// such rules is opened in its held folder. What a read or write expects beside its arguments (which
// link it follows, the file it must be, the bits of a new file, the check before the rename) it finds
// in the thread's run rules (platform/RunFileRules.h).
#pragma once

#include "platform/ChangeCheck.h"
#include "platform/FileDescriptor.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/RunFileRules.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <utility>

namespace rs {

enum class TFileProbe {
    Missing, // no such file (or a folder on the way is a file), or not a regular file
    Regular,
    Inaccessible, // the path cannot be looked at: permission denied, a link loop, a name too long
};

struct TFileProbeResult
{
    TFileProbe kind = TFileProbe::Missing;
    int error = 0; // errno of an inaccessible path
};

// What the path leads to: in a run, looked at in its held folder; outside one, along the path by
// the rule of links (LookAtNamed), so that another user's link is inaccessible with its reason
// (kErrorForeignFileLink, kErrorForeignLink), and so is a file other than the one the thread's item
// expects at that path (kErrorFileChanged, TRunFileRules::TItemExpectations); either is noted as LastFileError.
[[nodiscard]] TFileProbeResult ProbeFile(const std::string& path);
// True only for a path known to lead to a regular file; an inaccessible path gives False too, so a
// caller that must tell "missing" from "cannot be looked at" asks ProbeFile.
[[nodiscard]] bool RegularFileExists(const std::string& path);

// For tests, which run as a user whom the system never denies a look at a path: while a hook is set,
// ProbeFile asks it first, and a non-zero errno it gives for a path counts as the failure of looking
// at that path. nullptr removes the hook.
// Reads of a named file that do their own look (TFileReader::Open, ReadInUserFolders) ask it too.
using TProbeFailureHook = int (*)(const std::string& path);
void SetProbeFailureHookForTesting(TProbeFailureHook hook);
// The errno the hook gives for path, 0 where none is set or it gives none.
[[nodiscard]] int ProbeFailureForTesting(const std::string& path);

// An open regular file, read from the start. Closed when destroyed.
class TFileReader
{
public:
    // Opens the file. Gives nothing when the file does not exist (in the sense above); throws
    // rs::EFileError when it exists but cannot be opened, or when its path cannot be looked at.
    // Whether it is a regular file is decided on the opened descriptor, so a path swapped for
    // something else between a look and the open cannot slip through; what is not a regular file
    // is closed again unread.
    // In a run (TRunFileRules) it is opened in its held folder, and only when it is the file the
    // item expects (TItemExpectations: source, linkTarget); a link at its name is followed only by
    // the rule of links, in one walk that ends in the descriptor read (OpenAlongLinks), whose
    // error a refused link throws with. Outside a run the whole path is walked by the same rule for
    // this open alone (OpenNamedForReading), only a regular file is opened, and where the thread's
    // rules name the file expected at the path (TItemExpectations::sourceId, as the window's readers
    // set it for a listed file) another file there throws with kErrorFileChanged, unread. A source gone before
    // its open is missing, with ENOENT as LastFileError.
    [[nodiscard]] static std::optional<TFileReader> Open(const std::string& path);

    // The size when the file was opened.
    [[nodiscard]] uint64_t Size() const { return m_size; }
    // Reads up to size bytes; fewer only at the end of the file (a file that grows while it is read
    // may end one call early at the size it was opened with). Throws rs::EFileError on a read error.
    [[nodiscard]] size_t Read(void* buffer, size_t size);
    // Reads everything from the current position to the end. Throws rs::EFileError on a read error or
    // when the file is too large to be held in memory.
    [[nodiscard]] std::string ReadToEnd();
    // Goes back to the start of the file, for a second pass. Throws rs::EFileError on failure.
    void Rewind();
    // Reads up to size bytes at offset without moving the position of Read; fewer only at the end of
    // the file. Throws rs::EFileError on a read error.
    [[nodiscard]] size_t ReadAt(void* buffer, size_t size, uint64_t offset);
    // True while the file is the one that was opened, as it was: its path still leads to it, in
    // the state it had when it was opened (one look at the path, relative to its held folder where
    // it was opened in one: StateSinceRead). A reader that streams the file
    // asks before it hands its result on, so that a file that grew, shrank or was replaced
    // meanwhile is not taken for what was read. A look that failed for another reason than a
    // missing file gives false, with its error in *lookError (where given).
    [[nodiscard]] bool Unchanged(int* lookError = nullptr) const;
    // The file's state when it was opened, for a later look at it (StateSinceRead).
    [[nodiscard]] const TFileState& OpenedState() const { return m_opened; }
    // What was read: the state when the file was opened, the start of the read, and the checksum
    // of the bytes Read gave since the file was opened or last rewound, when they are all of it.
    [[nodiscard]] TReadState ReadState() const;
    // Unchanged, and for a file written within the tick of its read also the same bytes as were
    // read (StillAsRead); clock is the file system's, taken after the read started. Where the
    // file's folder was found replaced, *folderReplaced (where given) is set to true; a look that
    // failed gives its error in *lookError, as StillAsRead does.
    [[nodiscard]] bool UnchangedAt(
        const TFileClockReading& clock, bool* folderReplaced = nullptr, int* lookError = nullptr) const;
    // The file's permission bits (0777 of its mode) when it was opened, for a file made from it
    // (TRunFileRules::TWriteExpectations::newFileMode).
    [[nodiscard]] uint32_t PermissionBits() const { return m_permissions; }

private:
    TFileReader(TFileDescriptor fd, std::string path, const TFileState& opened, int64_t readStart);

    // The steps of Open, in the order it takes them.
    struct TOpening
    {
        TFileDescriptor fd;
        THeldEntry at; // the held folder it is opened in, in a run
        bool openedByName = false;
        // Where a link at the name was followed, or wherever the file was opened outside a run:
        // where its walk ended, the file's own name in the folder that holds it; where the open
        // failed, the entry it failed at (not set where it failed on the way to one).
        THeldEntry walkedAt;
        // The look at fd through it where the open took one already, so that it is not taken twice.
        std::optional<struct stat> look;
    };
    // Opens the file in its held folder; False where it is missing. Throws where the folder cannot
    // be held, or where a link leads to another file than the item expects.
    static bool OpenInHeldFolder(const std::string& path, const TRunFileRules& rules, TOpening& opening);
    // Opens the file outside a run, by the rule of links in one walk for this open alone; False
    // where it is missing or no regular file. Throws where the rule refuses it or the open fails.
    static bool OpenAlongNamedWay(const std::string& path, TOpening& opening);
    // Opens the file where the run's walk of the source's link ended (TItemExpectations::walkedSource),
    // as OpenInHeldFolder does; throws (kErrorFileChanged) where another entry than the file walked to
    // is there.
    static bool OpenAtWalkedEnd(const std::string& path, const TRunFileRules& rules, TOpening& opening);
    // Whether a path that could not be opened (error) counts as missing; throws where it does not.
    static bool MissingAfterFailedOpen(const std::string& path, const TOpening& opening, int error);
    // Throws where the file opened is another than the item expects at path.
    static void CheckExpectedSource(const std::string& path, const struct stat& info, const TRunFileRules& rules);

    TFileDescriptor m_fd;
    uint64_t m_size = 0;
    uint64_t m_position = 0; // where Read goes on
    std::string m_path;
    TFileState m_opened;
    int64_t m_readStart = 0;
    TContentChecksum m_checksum; // of the bytes Read gave since the start
    uint32_t m_permissions = 0;
    // The held folder it was opened in (0 for a file opened by its path).
    uint64_t m_folderDevice = 0;
    uint64_t m_folderInode = 0;
    // Opened in its held folder by its own name, no link followed: the look at it when it was
    // opened is that name's, for a write that replaces it (TWriteExpectations::replaced).
    bool m_openedByName = false;
    // Reached through a link at its name, or opened outside a run: the file's own name in the
    // folder the way ended in, which the change check looks at and a write that replaces it goes
    // to, so that neither follows a link by its name again.
    THeldEntry m_walkedAt;
    struct stat m_info
    {
    };
    friend class TAtomicFileWriter;
};

enum class TFileWriteStatus {
    Written,
    // The target or its temporary file could not be created or opened, or the finished temporary
    // file could not take the target's name (a name too long, for example); nothing changed.
    CannotCreate,
    // Writing failed after the temporary file was created (the target is unchanged), or midway
    // through an append (the target is cut back to its old length).
    WriteFailed,
};

struct TFileWriteResult
{
    TFileWriteResult() = default;
    TFileWriteResult(TFileWriteStatus failedStatus, int failedError, TReplacedPart failedPart = rpNone,
        std::string failedAttribute = {})
        : status(failedStatus)
        , error(failedError)
        , part(failedPart)
        , attribute(std::move(failedAttribute))
    { }

    TFileWriteStatus status = TFileWriteStatus::Written;
    int error = 0; // errno of the failure
    // Where the write failed on the file it was to replace: on what of it (TFileFailure).
    TReplacedPart part = rpNone;
    std::string attribute;
    [[nodiscard]] explicit operator bool() const { return status == TFileWriteStatus::Written; }
    // The failure's text, said of the file written (WriteFailureText for the file itself).
    [[nodiscard]] std::string Message() const;
    [[nodiscard]] TFileFailure Failure() const { return { error, part, attribute }; }
};

// The errno of the last failure of a read or write on this thread (0 after ClearLastFileError), so
// that a caller whose layers in between only report "failed" can still name the system's reason.
[[nodiscard]] int LastFileError();
// The same failure with what of the file replaced it concerns, where a write failed on that file,
// so that the caller can say whose it is (WriteFailureText).
[[nodiscard]] TFileFailure LastFileFailure();
void ClearLastFileError();

// For tests: while set, an atomic write whose target is a link calls hook with the target's path
// once it has decided which file the link leads to, before it writes; nullptr removes it.
using TLinkDecidedHook = void (*)(const std::string& path);
void SetLinkDecidedHookForTesting(TLinkDecidedHook hook);

// Whether a file that is there is kept from the running user's writes as one another user may have
// put in place for them, by the rule the kernel keeps where fs.protected_regular is on: in a folder
// with the sticky bit that its group or everyone may write (as /tmp), anyone may make a name, but
// only the name's owner, the folder's owner and a privileged user may take it away. A file there
// that belongs to neither the running user nor the folder's owner may thus have been made before
// the result was written, so that the result lands in it and keeps its maker's owner and mode,
// handing the maker what it holds; it is neither written into nor replaced. A file of the folder's
// owner is no such file: the owner may take any name there away anyway. Pure, of the folder's mode
// and owner, the file's owner and the running (effective) user.
[[nodiscard]] bool TargetPlantedInSharedFolder(mode_t folderMode, uid_t folderOwner, uid_t fileOwner, uid_t user);

// Replaces the file (or creates it) with bytes: a temporary file in the target's folder is written,
// flushed to disk and renamed over the target, keeping the target's permission bits. A target that
// is not a regular file, that may not be written (no write permission; kErrorReadOnly where it
// grants it to no one), or that another user may have put in place in a shared folder
// (TargetPlantedInSharedFolder, kErrorSharedFolderFile; never the file the write's item reads, a
// source converted in place) is refused with CannotCreate. A link to a file is followed (the file it
// leads to gets the new content) unless the item's rules say otherwise
// (TItemExpectations::linkTarget), and only by the rule of links, in one walk (OpenAlongLinks,
// whose error a refused link fails with); a link whose end cannot be looked at for another reason
// than a missing one fails with that look's error, and one that leads nowhere is replaced, but for
// the source the item names, whose link is never replaced. The write goes to where the walk ended,
// the file's own name in the folder that holds it, so that a link swapped after the walk cannot
// steer the write elsewhere. On any failure the temporary file is removed and the old target stays as it was. The
// folder must exist. The disk starts taking a large content while the rest is still being written,
// so that the final flush waits only for the last part.
[[nodiscard]] TFileWriteResult WriteFileAtomically(const std::string& path, std::string_view bytes);
// The same with the content given as pieces written one after the other.
[[nodiscard]] TFileWriteResult WriteFileAtomically(const std::string& path, std::span<const std::string_view> pieces);

// WriteFileAtomically in steps, for a writer that produces the content piece by piece and may
// abandon it: Open makes the temporary file (with every check of WriteFileAtomically, and its
// results), Write adds bytes, and Commit flushes the file and renames it over the target. A writer
// that is destroyed, or discarded, before its content was handed over removes its temporary file, so
// the target stays as it was. CloseUnflushed ends the writing without flushing, for a
// TFileWriteGroup that makes many such files durable at once before renaming them: the disk starts
// taking what is not on its way yet, and the descriptor goes with the file to the group, which
// flushes through it and closes it (so the file is not opened a second time by its name).
class TAtomicFileWriter
{
public:
    TAtomicFileWriter() = default;
    TAtomicFileWriter(TAtomicFileWriter&& other) noexcept;
    TAtomicFileWriter& operator=(TAtomicFileWriter&& other) noexcept;
    TAtomicFileWriter(const TAtomicFileWriter&) = delete;
    TAtomicFileWriter& operator=(const TAtomicFileWriter&) = delete;
    ~TAtomicFileWriter();

    // In a run the target is written in its held folder, and what the write expects beside its
    // path (which link at it is followed, whether it was found missing, the file just read that it
    // replaces, the bits of a new file, the check before the rename) comes from the thread's rules
    // (TRunFileRules).
    [[nodiscard]] TFileWriteResult Open(const std::string& path);
    // Open for a target whose folder may not exist yet: the missing folders are made when the
    // temporary file finds no folder to go to, and then it is tried once more.
    [[nodiscard]] TFileWriteResult OpenCreatingFolders(const std::string& path);
    [[nodiscard]] bool IsOpen() const { return m_fd.IsOpen(); }
    // False with errno set when the bytes could not be written.
    [[nodiscard]] bool Write(const char* data, size_t size);
    [[nodiscard]] TFileWriteResult Commit();
    [[nodiscard]] TFileWriteResult CloseUnflushed();
    // Removes the temporary file; the target stays as it was.
    void Discard();

    // The finished temporary file and the file it is to replace, given up by the writer (which
    // then removes nothing): for TFileWriteGroup. The descriptor is still open after
    // CloseUnflushed; device and inode name the temporary file, which is the target's file once
    // it has taken the target's name. An unnamed file has an empty temporary name and lives only
    // as long as its descriptor, until it is given a name. The temporary name and the target's name
    // are names within folder, the target's held folder, which every step goes relative to.
    struct TPending
    {
        std::string temporary;
        std::string target; // the target's path, as the caller knows it
        std::string targetName;
        THeldFolderRef folder;
        TFileDescriptor descriptor;
        uint64_t device = 0;
        uint64_t inode = 0;
        uint64_t size = 0; // the bytes written
        TFileClockReading clock; // the target file system's clock when the file was made
        // No file had the target's name when the write looked (or its caller had just looked).
        bool targetMissing = false;
        // Gives an unnamed file a hidden temporary name beside its target (through its open
        // descriptor); a named one keeps its name. 0, or the errno.
        [[nodiscard]] int GiveName();
        // Whether TakeTargetName gives the file the target's name directly: an unnamed file whose
        // target was missing needs no temporary name first.
        [[nodiscard]] bool NamedAsTarget() const { return temporary.empty() && targetMissing; }
        // Gives the file a name if it has none and renames it over its target, or, for a file
        // named as its target, gives it that name where still no file has it (and the name and
        // rename otherwise). 0, or the errno; on failure a name it was given stays, for Remove.
        [[nodiscard]] int TakeTargetName();
        // Closes the file and removes its temporary name: the target stays as it was.
        void Remove();
    };
    [[nodiscard]] TPending Release();
    // The target file system's clock when the temporary file was made (after Open).
    [[nodiscard]] const TFileClockReading& Clock() const { return m_clock; }

private:
    TFileDescriptor m_fd;
    std::string m_temporary; // the name within m_held
    std::string m_target;
    std::string m_targetName; // within m_held
    THeldFolderRef m_held;
    uint64_t m_written = 0;
    uint64_t m_flushStarted = 0;
    uint64_t m_device = 0;
    uint64_t m_inode = 0;
    TFileClockReading m_clock;
    bool m_targetMissing = false;
    // The file capabilities of the file replaced, given to the new file after its last write
    // (GiveCapability): the system takes them from a file when it is written.
    std::optional<std::string> m_capability;
    [[nodiscard]] int GiveCapability();

    // The steps of Open, in the order it takes them, and what the first finds about the target.
    struct TTargetLook
    {
        std::string target; // the path written, as the caller named it
        // The target in its held folder; for a link followed, the end of its way: the file's own
        // name in the folder that holds it.
        THeldEntry at;
        bool exists = false;
        struct stat info; // of the file replaced, where it exists
        const TFileReader* replaced = nullptr; // the file just read that is replaced, where known
    };
    // Looks at the target in its held folder, or takes it from the rules where known.
    [[nodiscard]] TFileWriteResult LookAtTarget(
        const std::string& path, const TRunFileRules& rules, TTargetLook& look) const;
    // Decides whether a link at the target is followed (look.at then the end of its way, walked
    // once by the rule of links), replaced as a path (a link at a target that is not the source,
    // which leads elsewhere), or refused (a source's link that no longer leads to the file read, a
    // link the rule of links refuses).
    [[nodiscard]] TFileWriteResult FollowLink(
        const std::string& path, const TRunFileRules& rules, TTargetLook& look) const;
    // Refuses a target that exists but may not be replaced; the item's source (rules) is never
    // taken for a file another user put in place.
    [[nodiscard]] TFileWriteResult MayReplace(const TTargetLook& look, const TRunFileRules& rules) const;
    // Makes the temporary file in the target's held folder.
    [[nodiscard]] TFileWriteResult MakeTemporary(const TTargetLook& look, const TRunFileRules& rules);
    // Reads the new file's identity and clock, and gives it the owner, group, attributes and mode of
    // the file it replaces.
    [[nodiscard]] TFileWriteResult TakeOverReplaced(const TTargetLook& look);
};

// For tests: False makes every atomic write take the named form, as on a file system that makes
// no unnamed files.
void SetUnnamedTemporariesForTesting(bool allowed);

// Creates the folder part of path with all missing parents. True when it exists afterwards (or path
// has no folder part).
[[nodiscard]] bool CreateParentFolders(const std::string& path);

} // namespace rs
