// Carrying extended attributes over to a replacing file; see ExtendedAttributes.h.
#include "platform/ExtendedAttributes.h"

#include "platform/FileDescriptor.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <linux/fs.h>
#include <mutex>
#include <string_view>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <utility>

namespace rs {

namespace {

    constexpr std::string_view kAccessList = "system.posix_acl_access";
    constexpr std::string_view kCapability = "security.capability";
    // The inode flags a new file keeps from the file it replaces, with the letters chattr gives them.
    constexpr std::pair<int, char> kKeptInodeFlags[] = { { FS_NOATIME_FL, 'A' }, { FS_COMPR_FL, 'c' },
        { FS_NODUMP_FL, 'd' }, { FS_SECRM_FL, 's' }, { FS_UNRM_FL, 'u' }, { FS_SYNC_FL, 'S' }, { FS_NOTAIL_FL, 't' },
        { FS_NOCOW_FL, 'C' }, { FS_NOCOMP_FL, 'm' }, { FS_JOURNAL_DATA_FL, 'j' }, { FS_DAX_FL, 'x' } };
    // Every access control list a file may carry as an attribute besides the POSIX one, in the
    // names of the file systems and kernels that keep them: NFSv4 (as an NFS client shows it, also
    // split into the lists that grant and that audit), rich access lists, SMB and CIFS (their list
    // and security descriptor, under either prefix), and NTFS (as the kernel's driver and the one in
    // user space show it).
    constexpr std::string_view kOtherAccessLists[] = { "system.nfs4_acl", "system.nfs4_dacl", "system.nfs4_sacl",
        "system.richacl", "system.cifs_acl", "system.cifs_ntsd", "system.cifs_ntsd_full", "system.smb3_acl",
        "system.smb3_ntsd", "system.smb3_ntsd_full", "system.ntfs_acl", "system.ntfs_security" };
    // The kernel's own limits for a list of names and for one value.
    constexpr size_t kListLimit = 65536;
    constexpr size_t kValueLimit = 65536;

    std::atomic<TAttributeSetHook> g_setHook { nullptr };
    std::atomic<TAttributeListHook> g_listHook { nullptr };
    std::atomic<TAttributeGetHook> g_getHook { nullptr };
    std::atomic<TInodeFlagsReadHook> g_flagsHook { nullptr };
    std::mutex g_reportMutex;
    IAttributeLossReport* g_report = nullptr;

    bool StartsWith(std::string_view text, std::string_view start) { return text.substr(0, start.size()) == start; }

    // An access control list: one the new file must not go without.
    bool AccessList(std::string_view name)
    {
        return name == kAccessList
            || std::find(std::begin(kOtherAccessLists), std::end(kOtherAccessLists), name)
            != std::end(kOtherAccessLists);
    }

    bool Carried(std::string_view name)
    {
        if (AccessList(name))
            return true;
        if (name == "security.ima" || name == "security.evm")
            return false;
        return StartsWith(name, "user.") || StartsWith(name, "trusted.") || StartsWith(name, "security.");
    }

    // Reads what a call that fills a buffer of a size it reports gives: the buffer, or nothing with
    // errno set. A value that grew between asking its size and reading it is asked for again; none
    // is larger than the kernel's limit.
    template <typename TRead> bool ReadSized(std::vector<char>& buffer, size_t limit, TRead read)
    {
        for (int attempt = 0; attempt < 4; ++attempt) {
            ssize_t got = read(buffer.data(), buffer.size());
            if (got >= 0) {
                buffer.resize(size_t(got));
                return true;
            }
            if (errno != ERANGE)
                return false;
            got = read(nullptr, 0);
            if (got < 0)
                return false;
            if (size_t(got) > limit) {
                errno = E2BIG;
                return false;
            }
            buffer.assign(size_t(got) + 64, '\0');
        }
        errno = ERANGE;
        return false;
    }

    // No extended attributes at all, as a file system without them says.
    bool NoAttributes(int error) { return error == ENOTSUP || error == ENOSYS; }

    // No inode flags at all, as a file system without them says: it knows no such request
    // (ENOTTY, or EINVAL from an older driver) or does not support it. Any other failure (a
    // failing disk, a refusal) leaves open which flags the file has.
    bool NoInodeFlags(int error)
    {
        return error == ENOTTY || error == ENOTSUP || error == EOPNOTSUPP || error == ENOSYS || error == EINVAL;
    }

    // Reads the old file's inode flags into carry; 0, or the errno of a read that failed. A path
    // descriptor reads none itself: the very file it holds is opened for writing alone (through the
    // process's own descriptor folder, so no path can lead elsewhere), which its writer may.
    int ReadInodeFlags(int from, const char* opened, TAttributeCarry& carry)
    {
        TFileDescriptor written;
        if (opened[0] != '\0') {
            // raw-lookup: the process's own entry of a descriptor it holds
            written.Reset(::open(opened, O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
            if (!written.IsOpen())
                return errno;
            from = written.Get();
        }
        int flags = 0;
        const TInodeFlagsReadHook hook = g_flagsHook.load();
        if ((hook ? hook(from, &flags) : ::ioctl(from, FS_IOC_GETFLAGS, &flags)) == 0)
            carry.inodeFlags = flags;
        else if (!NoInodeFlags(errno))
            return errno;
        // A descriptor opened for writing reports what its close finds, nothing written as it is.
        if (written.IsOpen() && written.Close() != 0)
            return errno;
        return 0;
    }

} // namespace

TAttributeCarry CarryExtendedAttributes(int from, bool pathOnly, int to, bool mayHaveList)
{
    TAttributeCarry carry;
    // A path descriptor gives no attributes itself; its entry in /proc leads to the very file it
    // holds.
    char opened[64] = {};
    if (pathOnly)
        std::snprintf(opened, sizeof opened, "/proc/self/fd/%d", from);
    if (const int error = ReadInodeFlags(from, opened, carry); error != 0) {
        carry.error = error;
        carry.errorPart = rpInodeFlags;
        return carry;
    }
    // Most files have none: one look at the list, into a buffer that holds the usual few names.
    std::vector<char> names(1024);
    const TAttributeListHook list = g_listHook.load();
    const TAttributeGetHook get = g_getHook.load();
    if (!ReadSized(names, kListLimit, [&](char* data, size_t size) {
            return list    ? list(from, data, size)
                : pathOnly ? ::listxattr(opened, data, size) // raw-lookup: /proc/self/fd of a held descriptor
                           : ::flistxattr(from, data, size);
        })) {
        // A list that cannot be read may hold an access control list, which the new file must not
        // go without.
        if (!NoAttributes(errno)) {
            carry.error = errno;
            carry.errorPart = rpAttributeList;
        }
        return carry;
    }
    std::vector<char> value(256);
    bool hadPosixList = false;
    for (size_t at = 0; at < names.size();) {
        const char* name = names.data() + at;
        const size_t length = ::strnlen(name, names.size() - at);
        at += length + 1;
        if (length == 0 || !Carried(std::string_view(name, length)))
            continue;
        const bool accessList = AccessList(std::string_view(name, length));
        hadPosixList = hadPosixList || std::string_view(name, length) == kAccessList;
        int error = 0;
        bool readable = true;
        value.resize(value.capacity());
        if (!ReadSized(value, kValueLimit, [&](char* data, size_t size) {
                return get     ? get(from, name, data, size)
                    : pathOnly ? ::getxattr(opened, name, data, size) // raw-lookup: /proc/self/fd of a held descriptor
                               : ::fgetxattr(from, name, data, size);
            })) {
            error = errno;
            readable = false;
        } else {
            const TAttributeSetHook hook = g_setHook.load();
            error = hook ? hook(to, name) : 0;
            if (error == 0 && ::fsetxattr(to, name, value.data(), value.size(), 0) != 0)
                error = errno;
        }
        // An attribute removed since the list was read is no longer the file's to carry.
        if (error == 0 && std::string_view(name, length) == kCapability)
            carry.capability = std::string(value.data(), value.size());
        if (error == 0 || error == ENODATA)
            continue;
        // A value that could not be read tells nothing of what the file had, and the new file
        // would go without it unsaid: the carry fails, naming it, as it does for an access list the
        // new file refused. That holds for a value refused as not supported too: the file system
        // named the attribute in the list, so it keeps attributes, and a file system that keeps
        // none says so when the list is read.
        if (!readable) {
            carry.error = error;
            carry.errorPart = rpAttribute;
            carry.errorAttribute = std::string(name, length);
            return carry;
        }
        if (accessList) {
            carry.error = error;
            return carry;
        }
        carry.notCarried.push_back({ std::string(name, length), error });
    }
    // A file that had no POSIX access control list keeps none: the new file may have been given
    // the folder's default list when it was made, which would change who may use it.
    if (!hadPosixList && mayHaveList && ::fremovexattr(to, kAccessList.data()) != 0 && errno != ENODATA
        && !NoAttributes(errno)) {
        carry.error = errno;
    }
    return carry;
}

TAttributeCarry CarryExtendedAttributesAt(
    int folder, const std::string& name, uint64_t device, uint64_t inode, int to, bool mayHaveList)
{
    TAttributeCarry carry;
    constexpr int kFlags = O_NOFOLLOW | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    bool pathOnly = false;
    TFileDescriptor old(::openat(folder, name.c_str(), O_RDONLY | kFlags));
    if (!old.IsOpen() && (errno == EACCES || errno == EPERM || errno == EWOULDBLOCK)) {
        // A file the running user may write but not read (or one under a lease) is held by a path
        // descriptor, which reads nothing of its content.
        old.Reset(::openat(folder, name.c_str(), O_PATH | kFlags));
        pathOnly = true;
    }
    struct stat info
    {
    };
    if (!old.IsOpen() || ::fstat(old.Get(), &info) != 0) {
        carry.error = errno == ELOOP || errno == ENOENT ? kErrorTargetChanged : errno;
        return carry;
    }
    if (uint64_t(info.st_dev) != device || uint64_t(info.st_ino) != inode) {
        carry.error = kErrorTargetChanged;
        return carry;
    }
    carry = CarryExtendedAttributes(old.Get(), pathOnly, to, mayHaveList);
    // Without /proc a path descriptor's attributes cannot be read: the carry fails rather than
    // guess.
    if (pathOnly && carry.error == ENOENT)
        carry.error = EACCES;
    return carry;
}

void SetKeptInodeFlags(std::optional<int> flags, int to, std::vector<TNotKept>& notKept)
{
    if (!flags)
        return;
    int kept = 0;
    for (const auto& [flag, letter] : kKeptInodeFlags)
        kept |= *flags & flag;
    if (kept == 0)
        return;
    // Each flag not given is named with the reason its file system gave.
    int refused[std::size(kKeptInodeFlags)] = {};
    int has = 0;
    if (::ioctl(to, FS_IOC_GETFLAGS, &has) == 0) {
        int wanted = has | kept;
        if (wanted == has || ::ioctl(to, FS_IOC_SETFLAGS, &wanted) == 0)
            return;
        // Each flag on its own: a file system may take some of them and refuse others.
        for (size_t at = 0; at < std::size(kKeptInodeFlags); ++at) {
            const int flag = kKeptInodeFlags[at].first;
            if ((kept & flag) == 0 || (has & flag) != 0)
                continue;
            wanted = has | flag;
            if (::ioctl(to, FS_IOC_SETFLAGS, &wanted) == 0)
                has = wanted;
            else
                refused[at] = errno;
        }
    } else {
        std::fill(std::begin(refused), std::end(refused), errno);
    }
    for (size_t at = 0; at < std::size(kKeptInodeFlags); ++at) {
        const auto& [flag, letter] = kKeptInodeFlags[at];
        if ((kept & flag) != 0 && (has & flag) == 0)
            notKept.push_back({ std::string("inode flag ") + letter, refused[at] });
    }
}

void SetAttributeLossReport(IAttributeLossReport* report)
{
    const std::lock_guard lock(g_reportMutex);
    g_report = report;
}

void ReportAttributesNotCarried(const std::string& target, const std::vector<TNotKept>& names)
{
    if (names.empty())
        return;
    const std::lock_guard lock(g_reportMutex);
    if (g_report)
        g_report->AttributesNotCarried(target, names);
}

void SetAttributeSetHookForTesting(TAttributeSetHook hook) { g_setHook.store(hook); }

void SetAttributeReadHooksForTesting(TAttributeListHook list, TAttributeGetHook get)
{
    g_listHook.store(list);
    g_getHook.store(get);
}

void SetInodeFlagsReadHookForTesting(TInodeFlagsReadHook hook) { g_flagsHook.store(hook); }

} // namespace rs
