// Tests that a file replaced in place keeps what it carries besides its bytes: its user, trusted
// and security attributes and its access control list of any kind, also in a folder whose default
// list the new file was given; an access list that cannot be carried over, or a list of names that
// cannot be read, fails the write and leaves the file as it was, as does any other attribute's
// value or the inode flags that cannot be read; another attribute that cannot be set is reported
// with the reason and the write goes on; a new file takes nothing from elsewhere, and one made from
// another takes a folder's default list limited by that one's permission bits.
#include "platform/ExtendedAttributes.h"
#include "platform/FileDescriptor.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"

#include "testsupport/AccessLists.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    constexpr const char* kAccessList = "system.posix_acl_access";

    // An access control list granting namedUser read (see PosixAccessList).
    std::string AccessList(uint32_t namedUser = 12345) { return PosixAccessList(namedUser); }

    std::optional<std::string> Attribute(const std::string& path, const char* name)
    {
        char buffer[512];
        const ssize_t got = ::lgetxattr(path.c_str(), name, buffer, sizeof buffer);
        if (got < 0)
            return std::nullopt;
        return std::string(buffer, size_t(got));
    }

    struct TLosses : IAttributeLossReport
    {
        std::vector<std::string> told;
        void AttributesNotCarried(const std::string& target, const std::vector<TNotKept>& names) override
        {
            for (const TNotKept& name : names)
                told.push_back(target + " " + name.name + " (" + std::strerror(name.error) + ")");
        }
    };

    // A file with a user attribute and an access list, or a skip where the file system has neither.
    std::string FileWithAttributes(const TTempFolder& folder)
    {
        const std::string path = folder / "f.txt";
        WriteBytes(path, "old");
        ::chmod(path.c_str(), 0640);
        const std::string list = AccessList();
        if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0
            || ::setxattr(path.c_str(), kAccessList, list.data(), list.size(), 0) != 0)
            return {};
        return path;
    }

    // The kept inode flags go over whatever other bits the old file's flags hold, the highest among
    // them (a value that reads as negative); flags that could not be read give nothing.
    TEST(ExtendedAttributes, KeptInodeFlagsGoOverBesideAnyOtherBit)
    {
        TTempFolder folder("rs-xattr");
        struct TCase
        {
            const char* name;
            std::optional<int> flags;
            int expected;
        };
        const TCase cases[] = {
            { "no dump alone", FS_NODUMP_FL, FS_NODUMP_FL },
            { "no dump beside bit 31", int(FS_NODUMP_FL | 0x80000000u), FS_NODUMP_FL },
            { "flags not read", std::nullopt, 0 },
        };
        for (const TCase& c : cases) {
            const std::string path = folder / (std::string(c.name) + ".txt");
            WriteBytes(path, "x");
            const TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
            int flags = 0;
            if (!fd.IsOpen() || ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) != 0)
                GTEST_SKIP() << "the file system has no inode flags";
            std::vector<TNotKept> notKept;
            SetKeptInodeFlags(c.flags, fd.Get(), notKept);
            ASSERT_EQ(::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags), 0);
            if (c.expected != 0 && (flags & c.expected) == 0 && notKept.size() == 1)
                GTEST_SKIP() << "the file system keeps no " << notKept.front().name;
            EXPECT_EQ(flags & FS_NODUMP_FL, c.expected) << c.name;
            EXPECT_TRUE(notKept.empty()) << c.name;
        }
    }

    TEST(ExtendedAttributes, AFileReplacedInPlaceKeepsItsAttributesAndAccessList)
    {
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-xattr");
            const std::string path = FileWithAttributes(folder);
            if (path.empty()) {
                SetUnnamedTemporariesForTesting(true);
                GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
            }
            const std::optional<std::string> list = Attribute(path, kAccessList);
            ASSERT_TRUE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(ReadBytes(path), "new");
            EXPECT_EQ(Attribute(path, "user.note"), "kept");
            EXPECT_EQ(Attribute(path, kAccessList), list);
            struct stat info
            {
            };
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            // The group bits are the list's mask, read only.
            EXPECT_EQ(info.st_mode & 07777, 0640u);
            // A new file beside it carries nothing from it.
            ASSERT_TRUE(WriteFileAtomically(folder / "g.txt", "new"));
            EXPECT_FALSE(Attribute(folder / "g.txt", "user.note"));
        }
        SetUnnamedTemporariesForTesting(true);
    }

    TEST(ExtendedAttributes, AFileWithoutAnAccessListTakesNoneFromItsFoldersDefault)
    {
        // The new file is made in the folder and so is given the folder's default list; the file it
        // replaces had none, and giving it one would change who may use it.
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-xattr");
            const std::string path = folder / "f.txt";
            WriteBytes(path, "old");
            ::chmod(path.c_str(), 0600);
            const std::string list = AccessList();
            if (::setxattr(folder.path().c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0) {
                SetUnnamedTemporariesForTesting(true);
                GTEST_SKIP() << "no default access lists on " << folder.path();
            }
            ASSERT_TRUE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(ReadBytes(path), "new");
            EXPECT_FALSE(Attribute(path, kAccessList));
            struct stat info
            {
            };
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0600u);
        }
        SetUnnamedTemporariesForTesting(true);
    }

    int RefuseAccessList(int, const char* name) { return std::strcmp(name, kAccessList) == 0 ? EPERM : 0; }
    int RefuseUserNote(int, const char* name) { return std::strcmp(name, "user.note") == 0 ? ENOTSUP : 0; }

    TEST(ExtendedAttributes, AnAccessListNotCarriedFailsTheWriteAndAnotherAttributeIsReported)
    {
        TTempFolder folder("rs-xattr");
        const std::string path = FileWithAttributes(folder);
        if (path.empty())
            GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
        TLosses losses;
        SetAttributeLossReport(&losses);

        SetAttributeSetHookForTesting(RefuseAccessList);
        const TFileWriteResult refused = WriteFileAtomically(path, "new");
        EXPECT_EQ(refused.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(refused.error, EPERM);
        EXPECT_EQ(ReadBytes(path), "old");
        EXPECT_EQ(Attribute(path, "user.note"), "kept");

        SetAttributeSetHookForTesting(RefuseUserNote);
        EXPECT_TRUE(WriteFileAtomically(path, "new"));
        SetAttributeSetHookForTesting(nullptr);
        SetAttributeLossReport(nullptr);
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_FALSE(Attribute(path, "user.note"));
        EXPECT_TRUE(Attribute(path, kAccessList));
        EXPECT_EQ(losses.told, std::vector<std::string> { path + " user.note (Operation not supported)" });
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string> { "f.txt" });
    }

    // Every name in the folder: a temporary file left behind would show here.
    std::vector<std::string> NamesIn(const TTempFolder& folder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.push_back(entry.path().filename().string());
        return names;
    }

    // Gives the file being replaced's name to another file, with an access list and an attribute
    // of its own, once the new file was made: what a name given to another file between the look
    // at the target and the carry would do.
    std::string g_renameOver;
    void PutAnotherFileThere(THeldStep step, const std::string& path)
    {
        if (step != THeldStep::TemporaryMade || g_renameOver.empty())
            return;
        const std::string other = path + ".other";
        const std::string list = AccessList(54321);
        WriteBytes(other, "another file");
        ASSERT_EQ(::setxattr(other.c_str(), "user.note", "another's", 9, 0), 0);
        ASSERT_EQ(::setxattr(other.c_str(), kAccessList, list.data(), list.size(), 0), 0);
        ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
        g_renameOver.clear();
    }

    // Writes "new" over path while hook changes what is there once the new file was made, and expects
    // the write refused as one whose target changed.
    TFileWriteResult WriteOverChangingTarget(THeldStepHook hook, const std::string& path)
    {
        g_renameOver = path;
        SetHeldStepHookForTesting(hook);
        const TFileWriteResult refused = WriteFileAtomically(path, "new");
        SetHeldStepHookForTesting(nullptr);
        EXPECT_EQ(refused.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(refused.error, kErrorTargetChanged);
        return refused;
    }

    // The attributes carried are those of the file looked at, read through a descriptor of it
    // opened in its folder: a name given to another file since fails the write (kErrorTargetChanged), leaving
    // that file as it is, never lending the new content its access list.
    TEST(ExtendedAttributes, AreReadFromTheFileLookedAtAndNoOtherTakingItsName)
    {
        TTempFolder folder("rs-xattr");
        const std::string path = FileWithAttributes(folder);
        if (path.empty())
            GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
        (void)WriteOverChangingTarget(PutAnotherFileThere, path);
        EXPECT_EQ(ReadBytes(path), "another file");
        EXPECT_EQ(Attribute(path, "user.note"), "another's");
        EXPECT_EQ(NamesIn(folder), std::vector<std::string> { "f.txt" });
    }

    // Takes the file being replaced away once the new file was made, removed or swapped for a link
    // to a file beside it: what another program may do between the write's look and its carry.
    bool g_linkInPlace = false;
    void TakeTheTargetAway(THeldStep step, const std::string& path)
    {
        if (step != THeldStep::TemporaryMade || g_renameOver.empty())
            return;
        ASSERT_EQ(::unlink(path.c_str()), 0);
        if (g_linkInPlace) {
            ASSERT_EQ(::symlink((path + ".beside").c_str(), path.c_str()), 0);
        }
        g_renameOver.clear();
    }

    // A target gone, or a link in its place, when what it keeps is read is named as a target that
    // changed, never as the system's "try again" that nothing tries again for; the link and the
    // file it leads to stay as they are.
    TEST(ExtendedAttributes, ATargetTakenAwayBeforeTheCarryIsNamedAsChanged)
    {
        for (const bool link : { false, true }) {
            SCOPED_TRACE(link ? "a link in its place" : "removed");
            TTempFolder folder("rs-xattr");
            const std::string path = folder.path().string() + "/f.txt";
            WriteBytes(path, "old");
            WriteBytes(path + ".beside", "beside");
            g_linkInPlace = link;
            const TFileWriteResult refused = WriteOverChangingTarget(TakeTheTargetAway, path);
            EXPECT_EQ(WriteFailureText(refused.Failure(), true), "the target changed while the result was written");
            EXPECT_EQ(refused.Message(), "the file changed while the result was written");
            EXPECT_EQ(ReadBytes(path + ".beside"), "beside");
            struct stat there;
            EXPECT_EQ(::lstat(path.c_str(), &there) == 0, link);
        }
    }

    // The common shared folder: a default access list that new files take, and a file with an
    // access list of its own. The new file is made with the folder's list; the file's own replaces
    // it, and the file keeps exactly its own. (A kernel since 6.2 replaces an access list however it
    // is asked to set it; the next test shows the same for any attribute a new file was given.)
    TEST(ExtendedAttributes, AFileWithItsOwnAccessListInAFolderWithADefaultKeepsItsOwn)
    {
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-xattr");
            const std::string path = FileWithAttributes(folder);
            const std::string folderList = AccessList(54321);
            if (path.empty()
                || ::setxattr(
                       folder.path().c_str(), "system.posix_acl_default", folderList.data(), folderList.size(), 0)
                    != 0) {
                SetUnnamedTemporariesForTesting(true);
                GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
            }
            const std::optional<std::string> own = Attribute(path, kAccessList);
            ASSERT_TRUE(own);
            ASSERT_TRUE(WriteFileAtomically(path, "new"));
            EXPECT_EQ(ReadBytes(path), "new");
            EXPECT_EQ(Attribute(path, kAccessList), own);
            struct stat info
            {
            };
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, 0640u);
            EXPECT_EQ(NamesIn(folder), std::vector<std::string> { "f.txt" });
        }
        SetUnnamedTemporariesForTesting(true);
    }

    // A folder's default access list is asked once per held folder where only the running user
    // (or the privileged user) may give it one; a folder of another user's is asked at every
    // write, so that a list that user gives it during a run reaches no file replaced in it.
    TEST(ExtendedAttributes, AFolderOfAnotherUsersIsAskedForItsDefaultListAtEveryWrite)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can give a folder to another user";
        TTempFolder folder("rs-xattr");
        const std::string list = AccessList(54321);
        WriteBytes(folder / "f.txt", "old");
        WriteBytes(folder / "g.txt", "old");
        ASSERT_EQ(::chown(folder.path().c_str(), 12345, 12345), 0);
        THeldFolders held;
        TRunFileRules rules(held);
        const TRunFileRulesScope scope(rules);
        ASSERT_TRUE(WriteFileAtomically(folder / "f.txt", "new"));
        if (::setxattr(folder.path().c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0)
            GTEST_SKIP() << "no default access lists on " << folder.path();
        ASSERT_TRUE(WriteFileAtomically(folder / "g.txt", "new"));
        EXPECT_FALSE(Attribute(folder / "g.txt", kAccessList));
        EXPECT_EQ(ReadBytes(folder / "g.txt"), "new");
    }

    // The new file may have been given attributes when it was made (a folder's default access
    // list, a security module's label): the old file's values replace them.
    int GiveWhenMade(int to, const char* name) { return ::fsetxattr(to, name, "given", 5, 0) == 0 ? 0 : errno; }

    TEST(ExtendedAttributes, AnAttributeTheNewFileGotWhenItWasMadeTakesTheOldFilesValue)
    {
        TTempFolder folder("rs-xattr");
        const std::string path = folder / "f.txt";
        WriteBytes(path, "old");
        if (::setxattr(path.c_str(), "user.note", "kept", 4, 0) != 0)
            GTEST_SKIP() << "no user attributes on " << folder.path();
        TLosses losses;
        SetAttributeLossReport(&losses);
        SetAttributeSetHookForTesting(GiveWhenMade);
        const TFileWriteResult written = WriteFileAtomically(path, "new");
        SetAttributeSetHookForTesting(nullptr);
        SetAttributeLossReport(nullptr);
        EXPECT_TRUE(written);
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(Attribute(path, "user.note"), "kept");
        EXPECT_TRUE(losses.told.empty());
    }

    // A new file made from another in a folder with a default access list takes the list, limited
    // by the other file's permission bits: the list, not the umask, limits them, as for any new
    // file there; and what the other file's group bits withhold the list's named entries do not get.
    TEST(ExtendedAttributes, ANewFileInAFolderWithADefaultTakesItLimitedByItsSourcesBits)
    {
        TTempFolder folder("rs-xattr");
        const std::string list = AccessList();
        if (::setxattr(folder.path().c_str(), "system.posix_acl_default", list.data(), list.size(), 0) != 0)
            GTEST_SKIP() << "no default access lists on " << folder.path();
        const mode_t oldMask = ::umask(077);
        const struct
        {
            uint32_t source;
            mode_t made;
        } cases[] = { { 0640, 0640 }, { 0600, 0600 }, { 0644, 0640 } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.source);
            const std::string path = folder / "new.txt";
            std::filesystem::remove(path);
            {
                TRunFileRules::TWriteExpectations expects;
                expects.newFileMode = c.source;
                const TRunFileRules::TForWrite write(std::move(expects));
                ASSERT_TRUE(WriteFileAtomically(path, "new"));
            }
            struct stat info
            {
            };
            ASSERT_EQ(::stat(path.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, c.made);
            EXPECT_TRUE(Attribute(path, kAccessList));
        }
        ::umask(oldMask);
    }

    // As root the tests can set attributes of the trusted and security namespaces: a file replaced
    // in place keeps them.
    TEST(ExtendedAttributes, AFileKeepsItsTrustedAndSecurityAttributes)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may set trusted.* attributes";
        TTempFolder folder("rs-xattr");
        const std::string path = folder / "f.txt";
        WriteBytes(path, "old");
        if (::setxattr(path.c_str(), "trusted.note", "kept", 4, 0) != 0
            || ::setxattr(path.c_str(), "security.note", "also", 4, 0) != 0)
            GTEST_SKIP() << "no trusted.* or security.* attributes on " << folder.path() << ": "
                         << std::strerror(errno);
        ASSERT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_EQ(ReadBytes(path), "new");
        EXPECT_EQ(Attribute(path, "trusted.note"), "kept");
        EXPECT_EQ(Attribute(path, "security.note"), "also");
    }

    // What the read hooks add to a file's own attributes, or how its list or a value fails to be
    // read.
    struct TFakeAttributes
    {
        std::string name;
        std::string value;
        int listError = 0;
        std::vector<std::string> setAsked;
        std::string unreadable; // the name whose value fails to be read, with getError
        int getError = 0;
    };
    TFakeAttributes g_fake;

    ssize_t FakeList(int fd, char* names, size_t size)
    {
        if (g_fake.listError != 0) {
            errno = g_fake.listError;
            return -1;
        }
        std::vector<char> own(4096);
        const ssize_t got = ::flistxattr(fd, own.data(), own.size());
        std::string all(own.data(), got > 0 ? size_t(got) : 0);
        if (!g_fake.name.empty())
            all.append(g_fake.name).push_back('\0');
        if (size == 0)
            return ssize_t(all.size());
        if (size < all.size()) {
            errno = ERANGE;
            return -1;
        }
        std::memcpy(names, all.data(), all.size());
        return ssize_t(all.size());
    }

    ssize_t FakeGet(int fd, const char* name, void* value, size_t size)
    {
        if (g_fake.unreadable == name) {
            errno = g_fake.getError;
            return -1;
        }
        if (g_fake.name != name)
            return ::fgetxattr(fd, name, value, size);
        if (size == 0)
            return ssize_t(g_fake.value.size());
        if (size < g_fake.value.size()) {
            errno = ERANGE;
            return -1;
        }
        std::memcpy(value, g_fake.value.data(), g_fake.value.size());
        return ssize_t(g_fake.value.size());
    }

    int RecordSet(int, const char* name)
    {
        g_fake.setAsked.emplace_back(name);
        return 0;
    }

    // A list of names that cannot be read may hold an access list: the write fails with the
    // reason and the file stays as it was. A file system without attributes has none to carry.
    TEST(ExtendedAttributes, AListOfNamesThatCannotBeReadFailsTheWrite)
    {
        TTempFolder folder("rs-xattr");
        const std::string path = folder / "f.txt";
        WriteBytes(path, "old");
        SetAttributeReadHooksForTesting(FakeList, FakeGet);
        const struct
        {
            int error;
            bool written;
        } cases[] = { { EACCES, false }, { EIO, false }, { E2BIG, false }, { ENOTSUP, true } };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::strerror(c.error));
            g_fake = { {}, {}, c.error, {}, {}, 0 };
            const TFileWriteResult result = WriteFileAtomically(path, "new");
            EXPECT_EQ(static_cast<bool>(result), c.written);
            if (!c.written) {
                EXPECT_EQ(result.status, TFileWriteStatus::WriteFailed);
                EXPECT_EQ(result.error, c.error);
                EXPECT_EQ(result.part, rpAttributeList);
                EXPECT_EQ(ReadBytes(path), "old");
            }
            EXPECT_EQ(NamesIn(folder), std::vector<std::string> { "f.txt" });
        }
        SetAttributeReadHooksForTesting(nullptr, nullptr);
        g_fake = {};
    }

    // An access list of another kind than POSIX (an NFS client's, a rich list, an SMB or NTFS
    // security descriptor) is carried like the POSIX one; where the new file cannot take it (this
    // folder's file system keeps none of them) the write fails and the file stays as it was. The
    // file system's other own names are left to it.
    TEST(ExtendedAttributes, AnAccessListOfAnotherKindIsCarriedOrFailsTheWrite)
    {
        TTempFolder folder("rs-xattr");
        const std::string path = folder / "f.txt";
        SetAttributeReadHooksForTesting(FakeList, FakeGet);
        SetAttributeSetHookForTesting(RecordSet);
        for (const char* name : { "system.nfs4_acl", "system.nfs4_dacl", "system.nfs4_sacl", "system.richacl",
                 "system.cifs_acl", "system.cifs_ntsd", "system.cifs_ntsd_full", "system.smb3_acl", "system.smb3_ntsd",
                 "system.smb3_ntsd_full", "system.ntfs_acl", "system.ntfs_security" }) {
            SCOPED_TRACE(name);
            WriteBytes(path, "old");
            g_fake = { name, std::string("\0\0\0\1acl", 7), 0, {}, {}, 0 };
            const TFileWriteResult refused = WriteFileAtomically(path, "new");
            EXPECT_EQ(refused.status, TFileWriteStatus::WriteFailed);
            EXPECT_NE(refused.error, 0);
            EXPECT_EQ(g_fake.setAsked, std::vector<std::string> { name });
            EXPECT_EQ(ReadBytes(path), "old");
            EXPECT_EQ(NamesIn(folder), std::vector<std::string> { "f.txt" });
        }
        g_fake = { "system.sockprotoname", "x", 0, {}, {}, 0 };
        EXPECT_TRUE(WriteFileAtomically(path, "new"));
        EXPECT_TRUE(g_fake.setAsked.empty());
        EXPECT_EQ(ReadBytes(path), "new");
        SetAttributeSetHookForTesting(nullptr);
        SetAttributeReadHooksForTesting(nullptr, nullptr);
        g_fake = {};
    }

    int g_flagsError = 0;
    int FailFlags(int, int*)
    {
        errno = g_flagsError;
        return -1;
    }

    // A read of what the new file must keep that fails tells nothing of what the file had: the
    // inode flags, a value of an attribute, of the file capabilities or of an access list failing
    // to be read fails the write with the read's own error, naming what could not be read, and
    // leaves the file as it was, nothing reported as not kept. So does a value that the file system
    // listed and then refuses as not supported (as a FUSE or network file system may): it keeps
    // attributes, so the file may well have this one. A file system that keeps no flags has none
    // to give (ENOTTY, EOPNOTSUPP), and an attribute removed since its name was listed (ENODATA)
    // is not the file's any more: those writes go on without a word.
    TEST(ExtendedAttributes, AReadOfWhatTheFileKeepsThatFailsFailsTheWrite)
    {
        TTempFolder folder("rs-xattr");
        const struct
        {
            const char* name;
            int flagsError; // the inode flags' read fails with it (0: read as they are)
            const char* unreadable; // the attribute whose value fails to be read
            int getError;
            bool written;
        } cases[] = {
            { "inode flags, failing disk", EIO, "", 0, false },
            { "inode flags, refused", EACCES, "", 0, false },
            { "inode flags, none on this file system", ENOTTY, "", 0, true },
            { "inode flags, not supported", EOPNOTSUPP, "", 0, true },
            { "a user attribute, failing disk", 0, "user.note", EIO, false },
            { "a user attribute, refused", 0, "user.note", EACCES, false },
            { "a user attribute, larger than any", 0, "user.note", E2BIG, false },
            // EOPNOTSUPP, the same number on Linux.
            { "a user attribute, listed and then refused as not supported", 0, "user.note", ENOTSUP, false },
            { "a user attribute, removed since listed", 0, "user.note", ENODATA, true },
            { "file capabilities, failing disk", 0, "security.capability", EIO, false },
            { "an access list, failing disk", 0, kAccessList, EIO, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = FileWithAttributes(folder);
            if (path.empty())
                GTEST_SKIP() << "no user attributes or access lists on " << folder.path();
            TLosses losses;
            SetAttributeLossReport(&losses);
            SetAttributeReadHooksForTesting(FakeList, FakeGet);
            // The capabilities' value is only read where the file lists them.
            g_fake = { std::strcmp(c.unreadable, "security.capability") == 0 ? c.unreadable : "", "caps", 0, {},
                c.unreadable, c.getError };
            g_flagsError = c.flagsError;
            SetInodeFlagsReadHookForTesting(c.flagsError != 0 ? FailFlags : nullptr);
            const TFileWriteResult result = WriteFileAtomically(path, "new");
            SetInodeFlagsReadHookForTesting(nullptr);
            SetAttributeReadHooksForTesting(nullptr, nullptr);
            SetAttributeLossReport(nullptr);
            g_fake = {};
            EXPECT_EQ(static_cast<bool>(result), c.written);
            if (c.written) {
                EXPECT_EQ(ReadBytes(path), "new");
            } else {
                EXPECT_EQ(result.status, TFileWriteStatus::WriteFailed);
                EXPECT_EQ(result.error, c.flagsError != 0 ? c.flagsError : c.getError);
                EXPECT_EQ(result.part, c.flagsError != 0 ? rpInodeFlags : rpAttribute);
                EXPECT_EQ(result.attribute, c.flagsError != 0 ? "" : c.unreadable);
                EXPECT_EQ(ReadBytes(path), "old");
                EXPECT_EQ(Attribute(path, "user.note"), "kept");
            }
            EXPECT_TRUE(losses.told.empty());
            EXPECT_EQ(NamesIn(folder), std::vector<std::string> { "f.txt" });
        }
    }

} // namespace
} // namespace rs
