// What a file carries besides its bytes, owner and mode: its extended attributes, among them its
// access control list (system.posix_acl_access, whose mask is the group bits of the mode, or the
// list of another kind that an NFS, SMB or NTFS file system keeps). A file replaced by a new one
// keeps them only when they are carried over to the new file before it takes the old one's name;
// the new file's owner and mode are carried over by its writer. What the running user cannot even
// list (trusted.* for any user but a privileged one) cannot be carried.
#pragma once

#include "platform/FileErrors.h"

#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace rs {

// An attribute or inode flag the new file did not take, with the errno of its refusal.
struct TNotKept
{
    std::string name; // the attribute's name, or "inode flag c" as chattr writes the flag
    int error = 0;
    bool operator==(const TNotKept&) const = default;
};

struct TAttributeCarry
{
    // The errno of what the new file must keep but could not be given or could not even be read:
    // an access control list not carried over, a list of names that could not be read (it may
    // hold one), an attribute's value or the inode flags that could not be read; 0 when
    // everything was carried, or when there was nothing to carry. A file without its list would
    // grant what the list did not (a POSIX list's group bits are its mask; another kind's file
    // takes its folder's list), and a read that failed tells nothing of what the file had, so its
    // writer fails rather than replace the file. Only a file system that keeps no attributes or
    // no flags at all has none to read.
    int error = 0;
    // What of the old file error concerns where it is a read of what the new file must keep (its
    // list of names, a value, the inode flags), with the attribute whose value could not be read;
    // rpNone where the new file refused something.
    TReplacedPart errorPart = rpNone;
    std::string errorAttribute;
    // The other attributes that the new file refused (a file system without them, one that only a
    // privileged user may set), with the reason: the new file goes without them.
    std::vector<TNotKept> notCarried;
    // The old file's file capabilities (security.capability), where it had them and they were
    // carried: the system takes them from the new file at its first write, so its writer gives them
    // again after the last one.
    std::optional<std::string> capability;
    // The old file's inode flags (FS_IOC_GETFLAGS, what chattr sets); none where its file system
    // keeps none. Any bit may be set, the highest too.
    std::optional<int> inodeFlags;
};

// Carries every extended attribute of the old file open as from over to the new file open as to:
// user.*, trusted.* and security.* ones, and every access control list. The integrity records the
// system computes for a file's content (security.ima, security.evm) and the file system's other
// system.* names are left to the system. One look at the list of names for a file without any.
// from may be open for reading, or a path descriptor (O_PATH; pathOnly), whose attributes are read
// through the process's own descriptor folder in /proc: either way they are the attributes of the
// very file the descriptor holds, never of whatever a path may lead to by then.
// mayHaveList: the new file may have been given an access list when it was made (its folder's
// default list), which is removed where the old file had none. The old file's inode flags are read
// too, for the writer to keep those that allow the write (SetKeptInodeFlags); a path descriptor's
// through a descriptor of the same file opened for writing alone, which reads and changes nothing
// of it (its writer may write it, or it would not be replaced).
[[nodiscard]] TAttributeCarry CarryExtendedAttributes(int from, bool pathOnly, int to, bool mayHaveList = true);

// The same for the old file named name in the held folder open as folder, the file a look at that
// name (no link followed) showed as device and inode: it is opened relative to the folder without
// following a link (for reading, or where the running user may not read it, as a path descriptor),
// and its attributes are carried only while it is that file. A folder swapped for a link, or a
// name given to another file, since the look then never lends the new file another file's
// attributes, such as an access list granting another user; it fails the carry (kErrorTargetChanged)
// instead, as does a file whose attributes cannot be read through its descriptor.
[[nodiscard]] TAttributeCarry CarryExtendedAttributesAt(
    int folder, const std::string& name, uint64_t device, uint64_t inode, int to, bool mayHaveList = true);

// Gives the new file open as to the inode flags of the old file (flags as TAttributeCarry read them)
// that allow writing it and replacing it later: A (no access times), c (compress), d (no dump), s
// (secure deletion), u (undeletable), S (synchronous), t (no tail merging), C (no copy on write), m
// (no compression), j (data journalling) and x (direct access). Not kept: i (immutable) and a
// (append-only), which would forbid the write, and those the file system keeps for itself (e, E,
// I, N, h, V, and the ones of folders). Names each flag it could not give, as chattr writes it
// ("inode flag c"), with the reason, in notKept; none where the old file had none of them.
void SetKeptInodeFlags(std::optional<int> flags, int to, std::vector<TNotKept>& notKept);

// Where the attributes a write could not carry over are told: the upper layer that has a place to
// tell them (batch mode's stderr) sets one for the process; without one they go untold.
class IAttributeLossReport
{
public:
    virtual void AttributesNotCarried(const std::string& target, const std::vector<TNotKept>& names) = 0;

protected:
    ~IAttributeLossReport() = default;
};
// Sets the report for the whole process (nullptr removes it); it may be called from any thread.
void SetAttributeLossReport(IAttributeLossReport* report);
void ReportAttributesNotCarried(const std::string& target, const std::vector<TNotKept>& names);

// For tests, which cannot make a file system refuse one attribute, nor give a new file one when it
// is made (as a security module gives its label): while set, setting an attribute on the new file
// open as to asks hook first, and a non-zero errno it gives for a name counts as the failure to
// set it.
using TAttributeSetHook = int (*)(int to, const char* name);
void SetAttributeSetHookForTesting(TAttributeSetHook hook);
// For tests, which cannot make a file hold an attribute its file system does not keep, nor make
// its list unreadable to root: while set, the list of the old file's names and each value are read
// through these (flistxattr's and fgetxattr's forms, given the old file's descriptor) instead;
// nullptr removes them.
using TAttributeListHook = ssize_t (*)(int fd, char* names, size_t size);
using TAttributeGetHook = ssize_t (*)(int fd, const char* name, void* value, size_t size);
void SetAttributeReadHooksForTesting(TAttributeListHook list, TAttributeGetHook get);
// For tests, which cannot make a file system fail to give a file's inode flags: while set, the old
// file's flags are read through hook (FS_IOC_GETFLAGS's form, given the descriptor it is asked on)
// instead; nullptr removes it.
using TInodeFlagsReadHook = int (*)(int fd, int* flags);
void SetInodeFlagsReadHookForTesting(TInodeFlagsReadHook hook);

} // namespace rs
