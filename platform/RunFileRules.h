// What decides a read or a write beside its own arguments, in one object: a reader of a call finds
// here all that the read or write will do besides what it is given. A run's driver makes one per
// run; what it holds comes in three parts, each set where it is decided:
// - the run's, decided once: the folders it holds (THeldFolders), every later step in them going
//   relative to their descriptors;
// - the item's, set by the driver for each item (TForItem): the file its source must be, the file a
//   link at its target may lead to, and a target the driver has just found missing;
// - the write's, set by a converter around the write it makes from a source it has read (TForWrite):
//   the check its commit makes just before the rename, the permission bits a new file gets, and the
//   file just read that the write replaces.
// The readers and writers deep inside a converter find the rules through the one scope of their
// thread (TRunFileRulesScope), since the converters' signatures do not carry them. Without rules on
// the thread each read and write opens its own folder, follows a link at its target, makes a new
// file with 0666 less the umask, and makes no check before the rename.
#pragma once

#include "platform/ChangeCheck.h"
#include "platform/HeldFolders.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace rs {

class TFileReader;
class TFileWriteGroup;

class TRunFileRules
{
public:
    // A file by its device and inode.
    struct TFileId
    {
        uint64_t device = 0;
        uint64_t inode = 0;
    };

    // The file an atomic write put at its target's name: which file it is, and the bytes written.
    struct TWrittenFile
    {
        std::string target; // the target's path, as the write was given it
        TFileId file;
        uint64_t size = 0;
    };

    // What one item expects, for TForItem.
    struct TItemExpectations
    {
        // A symbolic link at the target of an atomic write is followed only when it leads to this
        // file (a source converted in place through its link); any other link is replaced as a
        // path, so that a link planted where a result is to go never sends the result to the file it
        // points at (one the rule of links refuses fails the write, and stays). A source read in a
        // held folder whose last step is a link is read only when the link leads to this file, the
        // file the run took it for (an inode of 0 lets any link be read). Without one, links at the
        // target are followed.
        std::optional<TFileId> linkTarget;
        // The file that TFileReader opens by exactly this path is read only when it is sourceId:
        // the file the run took it for when it last looked at it. Another file at that name (one
        // that took its place since) fails the open (EFileError, with kErrorFileChanged as LastFileError)
        // unread, so that a run that looked at a file once, when it found it, need not look again
        // before it reads it.
        std::string source;
        std::optional<TFileId> sourceId;
        // Where the run walked the link that source is named through (HoldSourceWay): TFileReader
        // opens that file there, no link followed, and only while it is the file the walk found,
        // instead of walking the way again. Empty: a source that is no link, or one not walked yet.
        TWalkedSource walkedSource;
        // An atomic write to exactly this path takes its target as missing without looking at it
        // again: the driver has just looked (following links) and found no file there. A file that
        // takes the name meanwhile is replaced as one found there would be. Empty: none.
        std::string missingTarget;
        // Where given, an atomic write made for the item notes here the file it puts at its
        // target's name as it renames it there (a write that fails before the rename notes
        // nothing), so that the run knows which file it wrote without looking at the name again: a
        // look after the rename could find a file another program put there since.
        TWrittenFile* written = nullptr;
    };

    // Every atomic write under the rules asks it just before its finished file takes the target's
    // name, once it is on the disk and only its rename is left; False abandons the write
    // (WriteFailed, ECANCELED) and the target stays as it was. A converter uses it to make sure the
    // source is still what it read when the result replaces anything. The check is given the clock
    // of the target's file system, read when the finished file was made.
    using TCommitCheck = std::function<bool(const TFileClockReading& clock)>;

    // What one write expects, for TForWrite; each part left empty leaves what was set before.
    struct TWriteExpectations
    {
        // Added to the checks already set, and asked before them.
        TCommitCheck commitCheck;
        // A file that an atomic write makes where there was none gets these permission bits (of
        // 0777) less the process's umask, as a copy of a file with those bits would, instead of 0666
        // less the umask: a converter gives its result the bits of its source, so that the result
        // grants no one what the source did not. In a folder with a default access control list the
        // list takes the umask's place, as for any new file. A file that is replaced keeps its own
        // owner, group, mode and attributes either way.
        std::optional<uint32_t> newFileMode;
        // An atomic write whose target is the file this reader has open (the same path, in the same
        // held folder, opened there by its own name) takes that file as the one it replaces without
        // looking at the name again: its owner, group, mode and attributes are those of the file
        // read, the attributes read through the reader's descriptor. Only for a write whose commit
        // makes sure that the name still leads to the file as it was read (a commit check, or a
        // TFileWriteGroup source), so that a name given to another file since is never replaced.
        const TFileReader* replaced = nullptr;
    };

    // Rules that hold no folders: each step opens the folder it works in for itself.
    TRunFileRules() = default;
    // A run's rules: its reads, atomic writes, folder making and deletions hold their folders in
    // folders, which outlives the rules.
    explicit TRunFileRules(THeldFolders& folders)
        : m_folders(&folders)
    { }
    TRunFileRules(const TRunFileRules&) = delete;
    TRunFileRules& operator=(const TRunFileRules&) = delete;

    // The rules on this thread (TRunFileRulesScope), or nullptr.
    [[nodiscard]] static const TRunFileRules* Current();

    [[nodiscard]] THeldFolders* Folders() const { return m_folders; }
    // Outside a run: the folders that the thread's reads of names from outside walk from and hold
    // (OpenNamed and the looks and opens made through it that are given no folders of their own),
    // so that a pass over many files in few folders walks to each folder once and opens each file
    // from its held folder by the same rule; nullptr: each call walks from the root for itself.
    [[nodiscard]] THeldFolders* PassFolders() const { return m_passFolders; }
    // The run's write group, whose open files count among the run's descriptors (where the
    // process runs out of them all the same, CloseHeldDescriptors closes them with the run's
    // folders); nullptr: none.
    void SetWriteGroup(TFileWriteGroup* group) { m_group = group; }
    [[nodiscard]] TFileWriteGroup* WriteGroup() const { return m_group; }
    // What the item at hand expects (nothing where no TForItem lives).
    [[nodiscard]] const TItemExpectations& Item() const { return *m_item; }
    // Whether every commit check of the writes at hand lets a write commit, the check added last
    // asked first; True where there are none.
    [[nodiscard]] bool CommitAllowed(const TFileClockReading& clock) const;
    // The permission bits of a new file, and the file the write replaces, as the write at hand set
    // them last.
    [[nodiscard]] std::optional<uint32_t> NewFileMode() const;
    [[nodiscard]] const TFileReader* Replaced() const;

    // While one lives, rules hold what one item expects, and what they held before after it.
    class TForItem
    {
    public:
        TForItem(TRunFileRules& rules, TItemExpectations item);
        ~TForItem();
        TForItem(const TForItem&) = delete;
        TForItem& operator=(const TForItem&) = delete;

    private:
        TRunFileRules& m_rules;
        const TItemExpectations* m_outer;
        TItemExpectations m_item;
    };

    // While one lives, the rules on this thread hold what one write expects besides what they held
    // before. Where the thread has no rules, it puts rules of its own on it, which hold no folders,
    // for that time.
    class TForWrite
    {
    public:
        explicit TForWrite(TWriteExpectations write);
        ~TForWrite();
        TForWrite(const TForWrite&) = delete;
        TForWrite& operator=(const TForWrite&) = delete;

    private:
        std::unique_ptr<TRunFileRules> m_own;
        TRunFileRules* m_rules = nullptr;
        const TForWrite* m_outer = nullptr;
        TWriteExpectations m_write;
        friend class TRunFileRules;
    };

private:
    THeldFolders* m_folders = nullptr;
    THeldFolders* m_passFolders = nullptr;
    TFileWriteGroup* m_group = nullptr;
    TItemExpectations m_noItem;
    const TItemExpectations* m_item = &m_noItem;
    const TForWrite* m_write = nullptr; // the write set last
    friend class TRunFileRulesScope;
    friend class TExpectedFileRead;
};

// While one lives, rules are the rules of this thread's reads and writes, and the thread's former
// rules (if any) after it.
class TRunFileRulesScope
{
public:
    explicit TRunFileRulesScope(TRunFileRules& rules);
    ~TRunFileRulesScope();
    TRunFileRulesScope(const TRunFileRulesScope&) = delete;
    TRunFileRulesScope& operator=(const TRunFileRulesScope&) = delete;

private:
    TRunFileRules* m_outer;
};

// While one lives, this thread reads the one file of an item that was looked at once, when it was
// listed, and is read later (the window's readers and text tests): a look at or read of exactly
// path (ProbeFile, TFileReader) walks it by the rule of links for that call alone, and finds or
// reads only the file with identity id; another file there is refused with kErrorFileChanged, unread. An id
// of nothing (an inode of 0) expects no particular file. The thread's former rules hold after it.
// passFolders, where given: the folders a pass of such reads on this thread holds (PassFolders), so
// that the files of one folder share one walk to it; a folder the pass holds stays the folder it
// found, whatever takes its name later, as a run's held folders do.
class TExpectedFileRead
{
public:
    TExpectedFileRead(const std::string& path, TRunFileRules::TFileId id, THeldFolders* passFolders = nullptr);
    TExpectedFileRead(const TExpectedFileRead&) = delete;
    TExpectedFileRead& operator=(const TExpectedFileRead&) = delete;

private:
    TRunFileRules m_rules; // holds no run's folders: each read walks for itself, or from the pass's
    TRunFileRulesScope m_scope;
    TRunFileRules::TForItem m_item;
};

} // namespace rs
