// Tests of the shared file access: what counts as an existing file (and what is no missing file but
// one that cannot be looked at), reading whole files, the atomic write that every writer of the
// program goes through (new files, replaced files, refused targets, failures midway) and the append
// in place.
#include "platform/SafeFile.h"

#include "platform/FileErrors.h"
#include "platform/RunFileRules.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <grp.h>
#include <iterator>
#include <optional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    // An item whose target may be a link only to source.
    TRunFileRules::TItemExpectations LinkOnlyTo(const struct stat& source)
    {
        TRunFileRules::TItemExpectations item;
        item.linkTarget
            = TRunFileRules::TFileId { static_cast<uint64_t>(source.st_dev), static_cast<uint64_t>(source.st_ino) };
        return item;
    }

    // The item of a source named path that is read only as the file looked at as source, also
    // where a link leads to it.
    TRunFileRules::TItemExpectations SourceOnlyAt(const std::string& path, const struct stat& source)
    {
        TRunFileRules::TItemExpectations item = LinkOnlyTo(source);
        item.source = path;
        item.sourceId = item.linkTarget;
        return item;
    }

    class SafeFileTest : public ::testing::Test
    {
    protected:
        std::string path(const std::string& name) const { return m_temp / name; }

        static void write(const std::string& file, const std::string& bytes) { testing::WriteBytes(file, bytes); }

        static std::string read(const std::string& file) { return testing::ReadBytes(file); }

        // Every name in the folder: a temporary file left behind would show here.
        std::vector<std::string> names() const
        {
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::directory_iterator(m_folder))
                found.push_back(entry.path().filename().string());
            std::sort(found.begin(), found.end());
            return found;
        }

        testing::TTempFolder m_temp { "rs-safefile" };
        const std::filesystem::path& m_folder = m_temp.path();
    };

    TEST_F(SafeFileTest, OnlyRegularFilesExistAfterFollowingLinks)
    {
        write(path("file"), "x");
        std::filesystem::create_directory(path("folder"));
        ASSERT_EQ(::mkfifo(path("pipe").c_str(), 0600), 0);
        std::filesystem::create_symlink(path("file"), path("link"));
        std::filesystem::create_symlink(path("nowhere"), path("dangling"));
        EXPECT_TRUE(RegularFileExists(path("file")));
        EXPECT_TRUE(RegularFileExists(path("link")));
        EXPECT_FALSE(RegularFileExists(path("folder")));
        EXPECT_FALSE(RegularFileExists(path("pipe")));
        EXPECT_FALSE(RegularFileExists(path("dangling")));
        EXPECT_FALSE(RegularFileExists(path("missing")));
        EXPECT_FALSE(RegularFileExists(""));
        EXPECT_FALSE(RegularFileExists("/dev/null"));
        // Opening the pipe would block until a writer came; it is simply not there.
        EXPECT_FALSE(TFileReader::Open(path("pipe")).has_value());
        EXPECT_FALSE(TFileReader::Open(path("folder")).has_value());
        // The reader decides on what it opened: a device, a socket (which cannot be opened at all)
        // and a link to a pipe are no files either, and a link to a file is one.
        const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        ASSERT_GE(listener, 0);
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        const std::string socketPath = path("socket");
        ASSERT_LT(socketPath.size(), sizeof address.sun_path);
        socketPath.copy(address.sun_path, socketPath.size());
        ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
        std::filesystem::create_symlink(path("pipe"), path("pipe-link"));
        for (const std::string& other : { std::string("/dev/null"), socketPath, path("pipe-link"), path("dangling") }) {
            SCOPED_TRACE(other);
            EXPECT_FALSE(TFileReader::Open(other).has_value());
        }
        ::close(listener);
        std::optional<TFileReader> linked = TFileReader::Open(path("link"));
        ASSERT_TRUE(linked.has_value());
        EXPECT_EQ(linked->ReadToEnd(), "x");
    }

    // Makes every path under a folder fail to be looked at with an errno, as a folder that may not be
    // searched does for a user the system denies (tests run as root, whom it never denies).
    class TProbeFailure
    {
    public:
        TProbeFailure(const std::string& folder, int error)
        {
            s_folder = folder + "/";
            s_error = error;
            SetProbeFailureHookForTesting(&hook);
        }
        ~TProbeFailure() { SetProbeFailureHookForTesting(nullptr); }

    private:
        static int hook(const std::string& path) { return path.starts_with(s_folder) ? s_error : 0; }
        static inline std::string s_folder;
        static inline int s_error = 0;
    };

    TEST_F(SafeFileTest, APathThatCannotBeLookedAtIsNoMissingFile)
    {
        std::filesystem::create_directory(path("locked"));
        write(path("locked/file"), "x");
        std::filesystem::create_symlink(path("loop-b"), path("loop-a"));
        std::filesystem::create_symlink(path("loop-a"), path("loop-b"));
        const struct
        {
            const char* name;
            std::string target;
            int error; // made up by the hook; 0 for what the file system itself says
            TFileProbe kind;
        } cases[] = {
            { "folder without search permission", path("locked/file"), EACCES, TFileProbe::Inaccessible },
            { "no such file", path("locked/file"), ENOENT, TFileProbe::Missing },
            { "a folder on the way is a file", path("locked/file"), ENOTDIR, TFileProbe::Missing },
            { "link loop", path("loop-a"), 0, TFileProbe::Inaccessible },
            { "name too long", path(std::string(300, 'n')), 0, TFileProbe::Inaccessible },
            { "missing", path("missing"), 0, TFileProbe::Missing },
            { "regular file", path("locked/file"), 0, TFileProbe::Regular },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TProbeFailure failure(path("locked"), c.error);
            EXPECT_EQ(ProbeFile(c.target).kind, c.kind);
            EXPECT_EQ(RegularFileExists(c.target), c.kind == TFileProbe::Regular);
            if (c.kind == TFileProbe::Inaccessible)
                EXPECT_THROW((void)TFileReader::Open(c.target), EFileError);
            else
                EXPECT_EQ(TFileReader::Open(c.target).has_value(), c.kind == TFileProbe::Regular);
        }
    }

    TEST_F(SafeFileTest, AFileInAFolderThatMayNotBeSearchedCannotBeOpened)
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "root may search every folder; the probe hook covers this case";
        std::filesystem::create_directory(path("locked"));
        write(path("locked/file"), "x");
        ASSERT_EQ(::chmod(path("locked").c_str(), 0600), 0);
        EXPECT_EQ(ProbeFile(path("locked/file")).kind, TFileProbe::Inaccessible);
        EXPECT_THROW((void)TFileReader::Open(path("locked/file")), EFileError);
        ::chmod(path("locked").c_str(), 0700);
    }

    TEST_F(SafeFileTest, ReaderGivesTheWholeFileAndItsSize)
    {
        const std::string bytes = std::string("a\0b", 3) + std::string(200000, 'z');
        write(path("file"), bytes);
        std::optional<TFileReader> reader = TFileReader::Open(path("file"));
        ASSERT_TRUE(reader.has_value());
        EXPECT_EQ(reader->Size(), bytes.size());
        char first[2];
        EXPECT_EQ(reader->Read(first, 2), 2u);
        EXPECT_EQ(reader->ReadToEnd(), bytes.substr(2));
        EXPECT_EQ(reader->ReadToEnd(), "");
    }

    // A read that reaches the size the file was opened with ends there; what is added later comes
    // with the next read, and the file is no longer unchanged.
    TEST_F(SafeFileTest, AFileThatGrowsWhileItIsReadIsSeenToHaveChanged)
    {
        write(path("file"), "0123456789");
        std::optional<TFileReader> reader = TFileReader::Open(path("file"));
        ASSERT_TRUE(reader.has_value());
        char buffer[64];
        EXPECT_EQ(reader->Read(buffer, 4), 4u);
        EXPECT_EQ(reader->Read(buffer, sizeof buffer), 6u);
        EXPECT_EQ(std::string(buffer, 6), "456789");
        EXPECT_TRUE(reader->Unchanged());
        {
            std::ofstream more(path("file"), std::ios::binary | std::ios::app);
            more << "abc";
        }
        EXPECT_FALSE(reader->Unchanged());
        EXPECT_EQ(reader->Read(buffer, sizeof buffer), 3u);
        EXPECT_EQ(std::string(buffer, 3), "abc");
        EXPECT_EQ(reader->Read(buffer, sizeof buffer), 0u);
        // Back at the start, everything there is now comes again.
        reader->Rewind();
        EXPECT_EQ(reader->ReadToEnd(), "0123456789abc");
    }

    // A writer that changes bytes in the middle and sets the time of last change back leaves size,
    // file and that time as they were; the status change time, which no user can set, still moved.
    TEST_F(SafeFileTest, AChangeWhoseTimeWasSetBackIsSeen)
    {
        write(path("file"), std::string(64, 'a'));
        std::optional<TFileReader> reader = TFileReader::Open(path("file"));
        ASSERT_TRUE(reader.has_value());
        struct stat before;
        ASSERT_EQ(::stat(path("file").c_str(), &before), 0);
        {
            const int fd = ::open(path("file").c_str(), O_WRONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::pwrite(fd, "bbbbbbbb", 8, 28), 8);
            ::close(fd);
        }
        const struct timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, path("file").c_str(), times, 0), 0);
        struct stat after;
        ASSERT_EQ(::stat(path("file").c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_FALSE(reader->Unchanged());
    }

    // Where the file system makes files without a name, the new content has none until the write
    // is committed, so nothing could be left behind; the named form, for the other file systems,
    // shows a hidden temporary file until then. Either way only the target is left.
    TEST_F(SafeFileTest, ANewContentIsNamedOnlyWhenCommittedWhereTheFileSystemAllows)
    {
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            write(path("target"), "old");
            TAtomicFileWriter writer;
            ASSERT_TRUE(writer.Open(path("target")));
            ASSERT_TRUE(writer.Write("new", 3));
            const std::vector<std::string> pending = names();
            ASSERT_EQ(pending.size(), unnamed ? 1u : 2u);
            if (!unnamed) {
                EXPECT_TRUE(pending[0].starts_with(".rs-") && pending[0].ends_with(".tmp")) << pending[0];
            }
            EXPECT_TRUE(writer.Commit());
            EXPECT_EQ(read(path("target")), "new");
            EXPECT_EQ(names(), (std::vector<std::string> { "target" }));
        }
        SetUnnamedTemporariesForTesting(true);
    }

    // A replaced file keeps its owner and its whole mode, also bits a new file would never get.
    TEST_F(SafeFileTest, ReplacingKeepsTheOwnerAndEveryModeBit)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may give a file to another owner";
        write(path("owned"), "old");
        ASSERT_EQ(::chown(path("owned").c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(path("owned").c_str(), 02741), 0);
        ASSERT_TRUE(WriteFileAtomically(path("owned"), "new"));
        struct stat info;
        ASSERT_EQ(::stat(path("owned").c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 65534u);
        EXPECT_EQ(info.st_gid, 65534u);
        EXPECT_EQ(info.st_mode & 07777, 02741u);
        EXPECT_EQ(read(path("owned")), "new");
    }

    // The rule against a file another user put in place in a shared folder, of the folder's mode and
    // owner, the file's owner and the running user (1000 here unless named).
    TEST(TargetPlantedInSharedFolder, RefusesOnlyAnotherUsersFileInAStickyFolderOthersMayWrite)
    {
        const struct
        {
            const char* name;
            mode_t folderMode;
            uid_t folderOwner;
            uid_t fileOwner;
            uid_t user;
            bool refused;
        } cases[] = {
            { "as /tmp: a third user's file", 01777, 0, 2000, 1000, true },
            { "as /tmp: a third user's file, the running user root", 01777, 0, 2000, 0, true },
            { "as /tmp: the running user's own file", 01777, 0, 1000, 1000, false },
            { "as /tmp: the folder owner's file", 01777, 0, 0, 1000, false },
            { "a user's shared folder: her own file", 01777, 2000, 2000, 0, false },
            { "a user's shared folder: a third user's file", 01777, 2000, 3000, 0, true },
            { "sticky, only its group may write", 01770, 0, 2000, 1000, true },
            { "sticky, everyone may write but not its group", 01707, 0, 2000, 1000, true },
            { "sticky, only its owner may write", 01755, 0, 2000, 0, false },
            { "not sticky, everyone may write", 0777, 0, 2000, 1000, false },
            { "not sticky, its group may write", 0775, 0, 2000, 1000, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(TargetPlantedInSharedFolder(c.folderMode, c.folderOwner, c.fileOwner, c.user), c.refused);
        }
    }

    // Root's result never lands in a file another user made beforehand in a shared sticky folder:
    // such a file, and one root's link leads to there, is refused with its reason and stays as it
    // was, owner, mode and bytes. Root's own file and the folder owner's there are written, a folder
    // without the sticky bit keeps a file's owner and mode as before, and the file the item reads
    // (a source converted in place) is written as any source in place.
    TEST_F(SafeFileTest, AnotherUsersFileInASharedFolderIsNeitherWrittenIntoNorReplaced)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can make files of other owners";
        const std::string shared = path("shared");
        const auto folder = [](const std::string& name, uid_t owner, mode_t mode) {
            std::filesystem::remove_all(name);
            ASSERT_EQ(::mkdir(name.c_str(), 0700), 0);
            ASSERT_EQ(::chown(name.c_str(), owner, owner), 0);
            ASSERT_EQ(::chmod(name.c_str(), mode), 0);
        };
        const auto file = [](const std::string& name, uid_t owner) {
            write(name, "hers");
            ASSERT_EQ(::chown(name.c_str(), owner, owner), 0);
            ASSERT_EQ(::chmod(name.c_str(), 0666), 0);
        };
        const auto unchanged = [](const std::string& name, uid_t owner, const char* bytes) {
            struct stat info
            {
            };
            ASSERT_EQ(::stat(name.c_str(), &info), 0);
            EXPECT_EQ(info.st_uid, owner);
            EXPECT_EQ(info.st_mode & 07777, 0666u);
            EXPECT_EQ(read(name), bytes);
        };
        for (const bool unnamed : { true, false }) {
            SetUnnamedTemporariesForTesting(unnamed);
            SCOPED_TRACE(unnamed ? "unnamed temporary" : "named temporary");
            folder(shared, 0, 01777);
            file(shared + "/hers.txt", 65534);
            const TFileWriteResult refused = WriteFileAtomically(shared + "/hers.txt", "root's");
            EXPECT_EQ(refused.status, TFileWriteStatus::CannotCreate);
            EXPECT_EQ(refused.error, kErrorSharedFolderFile) << refused.Message();
            EXPECT_EQ(refused.part, rpFile);
            EXPECT_EQ(refused.Message(), "the file is another user's file in a shared folder");
            EXPECT_EQ(
                WriteFailureText(refused.Failure(), true), "the target is another user's file in a shared folder");
            unchanged(shared + "/hers.txt", 65534, "hers");
            // Root's own link elsewhere leads to her file: the write would go where the way ends.
            std::filesystem::remove(path("toHers"));
            std::filesystem::create_symlink(shared + "/hers.txt", path("toHers"));
            EXPECT_EQ(WriteFileAtomically(path("toHers"), "root's").error, kErrorSharedFolderFile);
            unchanged(shared + "/hers.txt", 65534, "hers");
            // The file a run's item reads is converted in place there, keeping its owner and mode.
            {
                struct stat source
                {
                };
                ASSERT_EQ(::stat((shared + "/hers.txt").c_str(), &source), 0);
                THeldFolders folders;
                TRunFileRules rules(folders);
                const TRunFileRulesScope scope(rules);
                const TRunFileRules::TForItem item(rules, SourceOnlyAt(shared + "/hers.txt", source));
                EXPECT_TRUE(WriteFileAtomically(shared + "/hers.txt", "converted"));
            }
            unchanged(shared + "/hers.txt", 65534, "converted");
            file(shared + "/roots.txt", 0);
            EXPECT_TRUE(WriteFileAtomically(shared + "/roots.txt", "root's"));
            unchanged(shared + "/roots.txt", 0, "root's");
            // A folder of a user's own, shared: her files there are hers to hand out.
            folder(shared, 65534, 01777);
            file(shared + "/owners.txt", 65534);
            EXPECT_TRUE(WriteFileAtomically(shared + "/owners.txt", "root's"));
            unchanged(shared + "/owners.txt", 65534, "root's");
            folder(shared, 0, 0777);
            file(shared + "/hers.txt", 65534);
            EXPECT_TRUE(WriteFileAtomically(shared + "/hers.txt", "root's"));
            unchanged(shared + "/hers.txt", 65534, "root's");
            EXPECT_EQ(std::distance(std::filesystem::directory_iterator(shared), {}), 1);
        }
        SetUnnamedTemporariesForTesting(true);
    }

    // Runs write in a child process as the given user, group and further groups; gives the errno of
    // a failed write, 0 for one that succeeded, or -1 when the child could not become that user.
    int WriteAs(uid_t user, gid_t group, std::vector<gid_t> groups, const std::function<int()>& write)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgroups(groups.size(), groups.data()) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
                ::_exit(255);
            ::_exit(std::min(write(), 254));
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
            return -1;
        return WEXITSTATUS(status);
    }

    // A file replaced in place keeps its owner and group; a writer that cannot give the new file
    // both (a group member writing another's file, a folder's owner writing root's file that all may
    // write, a file of a group its writer is not in, in a folder whose group new files take) fails
    // with the reason and leaves the file as it was, owner, group, mode and bytes.
    TEST_F(SafeFileTest, ReplacingKeepsTheOwnerAndGroupOrFailsWhereTheWriterCannotGiveThem)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root can make files of other owners and act as other users";
        ASSERT_EQ(::chmod(m_folder.c_str(), 0755), 0);
        const struct
        {
            const char* name;
            uid_t fileUser;
            gid_t fileGroup;
            mode_t fileMode;
            uid_t folderUser;
            gid_t folderGroup;
            mode_t folderMode;
            uid_t writer;
            gid_t writerGroup;
            std::vector<gid_t> writerGroups;
            int error;
        } cases[] = {
            { "a group member, another's file", 1000, 100, 0660, 1000, 100, 0770, 65534, 65534, { 100 }, EPERM },
            { "the folder's owner, root's file that all may write", 0, 0, 0666, 1000, 1000, 0755, 1000, 1000, {},
                EPERM },
            { "a member, its own file of a group it is not in, setgid folder", 65534, 1000, 0664, 0, 100, 02775, 65534,
                65534, { 100 }, EPERM },
            { "a member, its own file, setgid folder", 65534, 65534, 0664, 0, 100, 02775, 65534, 65534, { 100 }, 0 },
            { "root, another's file, setgid folder", 1000, 1000, 0640, 0, 100, 02775, 0, 0, {}, 0 },
            { "root, another's file", 1000, 100, 0660, 1000, 100, 0770, 0, 0, {}, 0 },
        };
        for (const bool unnamed : { true, false }) {
            SetUnnamedTemporariesForTesting(unnamed);
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (unnamed ? "" : ", named temporary"));
                const std::string folder = path("shared");
                std::filesystem::remove_all(folder);
                ASSERT_EQ(::mkdir(folder.c_str(), 0700), 0);
                ASSERT_EQ(::chown(folder.c_str(), c.folderUser, c.folderGroup), 0);
                ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
                const std::string file = folder + "/f.txt";
                write(file, "old");
                ASSERT_EQ(::chown(file.c_str(), c.fileUser, c.fileGroup), 0);
                ASSERT_EQ(::chmod(file.c_str(), c.fileMode), 0);
                const int error = WriteAs(c.writer, c.writerGroup, c.writerGroups, [&] {
                    const TFileWriteResult written = WriteFileAtomically(file, "new");
                    return written ? 0 : written.error;
                });
                EXPECT_EQ(error, c.error);
                struct stat info;
                ASSERT_EQ(::stat(file.c_str(), &info), 0);
                EXPECT_EQ(info.st_uid, c.fileUser);
                EXPECT_EQ(info.st_gid, c.fileGroup);
                EXPECT_EQ(info.st_mode & 07777, c.fileMode);
                EXPECT_EQ(read(file), c.error == 0 ? "new" : "old");
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
            }
        }
        SetUnnamedTemporariesForTesting(true);
    }

    // Sets the process's umask for the lifetime of the guard.
    class TUmask
    {
    public:
        explicit TUmask(mode_t mask)
            : m_old(::umask(mask))
        { }
        ~TUmask() { ::umask(m_old); }
        TUmask(const TUmask&) = delete;
        TUmask& operator=(const TUmask&) = delete;

    private:
        mode_t m_old;
    };

    // A new file made from another (TWriteExpectations::newFileMode) gets that one's permission bits less the
    // umask, as a copy would: never more than the file it was made from grants. Without one it gets
    // 0666 less the umask; a file that is replaced keeps its own mode either way.
    TEST_F(SafeFileTest, ANewFileMadeFromAnotherTakesItsPermissionBitsLessTheUmask)
    {
        const struct
        {
            mode_t umask;
            std::optional<uint32_t> from;
            mode_t made;
        } cases[] = {
            { 022, 0600, 0600 },
            { 022, 0640, 0640 },
            { 022, 0755, 0755 },
            { 022, 04755, 0755 },
            { 022, 0666, 0644 },
            { 022, std::nullopt, 0644 },
            { 077, 0640, 0600 },
            { 077, 0755, 0700 },
            { 077, std::nullopt, 0600 },
        };
        for (const bool unnamed : { true, false }) {
            SetUnnamedTemporariesForTesting(unnamed);
            for (const auto& c : cases) {
                SCOPED_TRACE(
                    std::to_string(c.umask) + " " + std::to_string(c.from.value_or(0)) + (unnamed ? "" : " named"));
                const TUmask mask(c.umask);
                std::filesystem::remove(path("new"));
                write(path("old"), "old");
                ASSERT_EQ(::chmod(path("old").c_str(), 0664), 0);
                {
                    TRunFileRules::TWriteExpectations expects;
                    expects.newFileMode = c.from;
                    const TRunFileRules::TForWrite write(std::move(expects));
                    ASSERT_TRUE(WriteFileAtomically(path("new"), "new"));
                    ASSERT_TRUE(WriteFileAtomically(path("old"), "new"));
                }
                struct stat info;
                ASSERT_EQ(::stat(path("new").c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, c.made);
                ASSERT_EQ(::stat(path("old").c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, 0664u);
            }
        }
        SetUnnamedTemporariesForTesting(true);
    }

    TEST_F(SafeFileTest, WritesNewFilesAndReplacesOldOnesKeepingTheirMode)
    {
        const std::string_view pieces[] = { "head-", "", "body" };
        ASSERT_TRUE(WriteFileAtomically(path("new"), pieces));
        EXPECT_EQ(read(path("new")), "head-body");

        write(path("old"), "a much longer old content");
        ASSERT_EQ(::chmod(path("old").c_str(), 0604), 0);
        ASSERT_TRUE(WriteFileAtomically(path("old"), "short"));
        EXPECT_EQ(read(path("old")), "short");
        struct stat info;
        ASSERT_EQ(::stat(path("old").c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 07777, 0604u);
        EXPECT_EQ(names(), (std::vector<std::string> { "new", "old" }));
    }

    // A link planted where a result goes must not send the result to the file it points at; a link
    // to the file being converted in place is followed, so that the link stays a link.
    TEST_F(SafeFileTest, UnderAnItemsLinkRuleOnlyALinkToItsFileIsFollowed)
    {
        write(path("victim"), "important");
        write(path("source"), "old");
        struct stat source
        {
        };
        ASSERT_EQ(::stat(path("source").c_str(), &source), 0);
        std::filesystem::create_symlink(path("victim"), path("planted"));
        std::filesystem::create_symlink(path("source"), path("own"));
        std::filesystem::create_symlink(path("victim"), path("plain"));
        {
            TRunFileRules rules;
            const TRunFileRulesScope scope(rules);
            const TRunFileRules::TForItem item(rules, LinkOnlyTo(source));
            ASSERT_TRUE(WriteFileAtomically(path("planted"), "result"));
            ASSERT_TRUE(WriteFileAtomically(path("own"), "converted"));
        }
        EXPECT_EQ(read(path("victim")), "important");
        EXPECT_FALSE(std::filesystem::is_symlink(path("planted")));
        EXPECT_EQ(read(path("planted")), "result");
        EXPECT_TRUE(std::filesystem::is_symlink(path("own")));
        EXPECT_EQ(read(path("source")), "converted");
        // Outside an item's rules a link is followed as before.
        ASSERT_TRUE(WriteFileAtomically(path("plain"), "through"));
        EXPECT_TRUE(std::filesystem::is_symlink(path("plain")));
        EXPECT_EQ(read(path("victim")), "through");
    }

    TEST_F(SafeFileTest, ACommitCheckThatFailsLeavesTheTargetAndNoTemporaryFile)
    {
        write(path("target"), "old");
        bool allow = false;
        TFileClockReading given;
        {
            TRunFileRules::TWriteExpectations expects;
            expects.commitCheck = [&](const TFileClockReading& clock) {
                given = clock;
                return allow;
            };
            const TRunFileRules::TForWrite write(std::move(expects));
            const TFileWriteResult refused = WriteFileAtomically(path("target"), "new");
            EXPECT_EQ(refused.status, TFileWriteStatus::WriteFailed);
            EXPECT_EQ(refused.error, ECANCELED);
            EXPECT_EQ(LastFileError(), ECANCELED);
            EXPECT_EQ(read(path("target")), "old");
            EXPECT_EQ(names(), (std::vector<std::string> { "target" }));
            allow = true;
            EXPECT_TRUE(WriteFileAtomically(path("target"), "new"));
        }
        EXPECT_EQ(read(path("target")), "new");
        // The check is given the clock of the target's file system, read from the new file.
        EXPECT_TRUE(given.known);
        EXPECT_GT(given.seconds, 0);
    }

    // A write set inside another (a streamed conversion's commit inside its source's read) adds its
    // check to the outer one, which still vetoes, and its mode stands only while it lives; rules a
    // write put on a thread without any go with it.
    TEST_F(SafeFileTest, AWriteSetInsideAnotherAddsItsCheckAndGivesBackTheOuterMode)
    {
        const TUmask mask(022);
        bool outerAllows = false;
        int innerAsked = 0;
        {
            TRunFileRules::TWriteExpectations outer;
            outer.commitCheck = [&](const TFileClockReading&) { return outerAllows; };
            outer.newFileMode = 0600;
            const TRunFileRules::TForWrite outerWrite(std::move(outer));
            {
                TRunFileRules::TWriteExpectations inner;
                inner.commitCheck = [&](const TFileClockReading&) { return ++innerAsked > 0; };
                inner.newFileMode = 0640;
                const TRunFileRules::TForWrite innerWrite(std::move(inner));
                EXPECT_EQ(WriteFileAtomically(path("vetoed"), "new").error, ECANCELED);
                EXPECT_EQ(innerAsked, 1);
                outerAllows = true;
                ASSERT_TRUE(WriteFileAtomically(path("inner"), "new"));
            }
            ASSERT_TRUE(WriteFileAtomically(path("outer"), "new"));
        }
        EXPECT_EQ(innerAsked, 2);
        EXPECT_EQ(TRunFileRules::Current(), nullptr);
        ASSERT_TRUE(WriteFileAtomically(path("none"), "new"));
        EXPECT_EQ(names(), (std::vector<std::string> { "inner", "none", "outer" }));
        for (const auto& [name, mode] : { std::pair { "inner", 0640 }, { "outer", 0600 }, { "none", 0644 } }) {
            struct stat info;
            ASSERT_EQ(::stat(path(name).c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, static_cast<mode_t>(mode)) << name;
        }
    }

    // The file the link at a target leads to is decided once; a link swapped after that decision
    // (here by the hook, as the owner of the folder could) fails the write instead of sending it to
    // the file the link now leads to.
    std::string g_swapTo;
    void SwapLink(const std::string& path)
    {
        std::filesystem::remove(path);
        std::filesystem::create_symlink(g_swapTo, path);
    }

    TEST_F(SafeFileTest, ALinkAtTheTargetSwappedAfterItWasCheckedCannotSteerTheWrite)
    {
        write(path("victim"), "important");
        write(path("source"), "old");
        struct stat source
        {
        };
        ASSERT_EQ(::stat(path("source").c_str(), &source), 0);
        std::filesystem::create_symlink(path("source"), path("own"));
        g_swapTo = path("victim");
        SetLinkDecidedHookForTesting(&SwapLink);
        TFileWriteResult written;
        {
            TRunFileRules rules;
            const TRunFileRulesScope scope(rules);
            const TRunFileRules::TForItem item(rules, LinkOnlyTo(source));
            written = WriteFileAtomically(path("own"), "converted");
        }
        SetLinkDecidedHookForTesting(nullptr);
        // The write went where the walk ended, the file decided on; the link swapped since stays as
        // it is now, and the file it leads to by then is never written.
        EXPECT_TRUE(written) << written.Message();
        EXPECT_EQ(read(path("victim")), "important");
        EXPECT_EQ(read(path("source")), "converted");
        EXPECT_TRUE(std::filesystem::is_symlink(path("own")));
        EXPECT_EQ(names(), (std::vector<std::string> { "own", "source", "victim" }));
        // The source the item names, whose link leads elsewhere by the time of the write, fails
        // with the reason and its link stays: a source's link is never replaced by a file.
        {
            TRunFileRules rules;
            const TRunFileRulesScope scope(rules);
            const TRunFileRules::TForItem item(rules, SourceOnlyAt(path("own"), source));
            written = WriteFileAtomically(path("own"), "again");
        }
        EXPECT_EQ(written.status, TFileWriteStatus::CannotCreate);
        EXPECT_EQ(written.error, kErrorFileChanged) << written.Message();
        EXPECT_TRUE(std::filesystem::is_symlink(path("own")));
        EXPECT_EQ(read(path("victim")), "important");
        EXPECT_EQ(read(path("source")), "converted");
        // Unswapped, the link is followed as before (to the file now at source, written above).
        std::filesystem::remove(path("own"));
        std::filesystem::create_symlink(path("source"), path("own"));
        ASSERT_EQ(::stat(path("source").c_str(), &source), 0);
        {
            TRunFileRules rules;
            const TRunFileRulesScope scope(rules);
            const TRunFileRules::TForItem item(rules, LinkOnlyTo(source));
            ASSERT_TRUE(WriteFileAtomically(path("own"), "converted"));
        }
        EXPECT_EQ(read(path("source")), "converted");
        EXPECT_TRUE(std::filesystem::is_symlink(path("own")));
    }

    // A link at the target whose end cannot be looked at (a loop, a name longer than a folder holds)
    // may lead to any file: the write fails with that look's reason and leaves the link, with an
    // item's link rule (which replaces a link to another file) and without. A link to nothing is
    // replaced by the new file, as before.
    TEST_F(SafeFileTest, ATargetLinkWhoseEndCannotBeLookedAtIsNeitherReplacedNorFollowed)
    {
        write(path("source"), "old");
        struct stat source
        {
        };
        ASSERT_EQ(::stat(path("source").c_str(), &source), 0);
        struct TCase
        {
            const char* name;
            int error; // 0: the link is replaced
        };
        const std::vector<TCase> cases = { { "loop-a", ELOOP }, { "long", ENAMETOOLONG }, { "dangling", 0 } };
        for (const bool itemRule : { false, true }) {
            const std::string folder = path(itemRule ? "item" : "plain");
            std::filesystem::create_directory(folder);
            std::filesystem::create_symlink("loop-b", folder + "/loop-a");
            std::filesystem::create_symlink("loop-a", folder + "/loop-b");
            std::filesystem::create_symlink(std::string(300, 'n'), folder + "/long");
            std::filesystem::create_symlink("nowhere", folder + "/dangling");
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(itemRule ? "under an item's link rule, " : "") + c.name);
                const std::string target = folder + "/" + c.name;
                TFileWriteResult written;
                if (itemRule) {
                    TRunFileRules rules;
                    const TRunFileRulesScope scope(rules);
                    const TRunFileRules::TForItem item(rules, LinkOnlyTo(source));
                    written = WriteFileAtomically(target, "new");
                } else {
                    written = WriteFileAtomically(target, "new");
                }
                if (c.error != 0) {
                    EXPECT_EQ(written.status, TFileWriteStatus::CannotCreate);
                    EXPECT_EQ(written.error, c.error) << std::strerror(written.error);
                    EXPECT_TRUE(std::filesystem::is_symlink(target));
                } else {
                    EXPECT_TRUE(written) << written.Message();
                    EXPECT_FALSE(std::filesystem::is_symlink(target));
                    EXPECT_EQ(read(target), "new");
                }
            }
            std::vector<std::string> left;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                left.push_back(entry.path().filename().string());
            std::sort(left.begin(), left.end());
            EXPECT_EQ(left, (std::vector<std::string> { "dangling", "long", "loop-a", "loop-b" }));
        }
        EXPECT_EQ(read(path("source")), "old");
    }

    // A link at the target that is written through keeps to the rule of links, whoever asks for
    // the write: another user's link is not followed, nor a link of the user's own whose way (here
    // an absolute one) leads through another user's folder link; the file behind stays as it was.
    // Under an item's rule that allows another file, a link the rule refuses is not looked through
    // to tell where it leads either: it is not replaced, and the write fails with the refusal, while
    // the user's own link that leads elsewhere takes the new file's place.
    // Links of another user are root's links given to uid 65534.
    TEST_F(SafeFileTest, ALinkWrittenThroughKeepsToTheRuleOfLinks)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        std::filesystem::create_directory(path("evil"));
        write(path("other"), "o");
        struct stat other
        {
        };
        ASSERT_EQ(::stat(path("other").c_str(), &other), 0);
        const auto link = [this](const std::string& target, const std::string& name, uid_t owner) {
            std::filesystem::create_symlink(target, path(name));
            ASSERT_EQ(::lchown(path(name).c_str(), owner, owner), 0);
        };
        link("evil", "foreignFolder", 65534);
        link(path("foreignFolder/y.txt"), "absoluteThroughForeign", ::geteuid());
        link("foreignFolder/y.txt", "throughForeign", ::geteuid());
        link("evil/y.txt", "foreign", 65534);
        link("evil/y.txt", "own", ::geteuid());
        struct TCase
        {
            const char* name;
            int error;
        };
        const std::vector<TCase> cases = {
            { "absoluteThroughForeign", kErrorForeignLink },
            { "throughForeign", kErrorForeignLink },
            { "foreign", kErrorForeignFileLink },
            { "own", 0 },
        };
        enum TItemRule { irNone, irTheFileBehind, irAnotherFile };
        for (const TItemRule itemRule : { irNone, irTheFileBehind, irAnotherFile })
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(itemRule == irNone        ? ""
                                     : itemRule == irTheFileBehind ? "under an item's link rule, "
                                                                   : "under an item's link rule for another file, ")
                    + c.name);
                write(path("evil/y.txt"), "y");
                struct stat y
                {
                };
                ASSERT_EQ(::stat(path("evil/y.txt").c_str(), &y), 0);
                TFileWriteResult written;
                if (itemRule != irNone) {
                    THeldFolders folders;
                    TRunFileRules rules(folders);
                    const TRunFileRulesScope scope(rules);
                    const TRunFileRules::TForItem item(rules, LinkOnlyTo(itemRule == irTheFileBehind ? y : other));
                    written = WriteFileAtomically(path(c.name), "new");
                } else {
                    written = WriteFileAtomically(path(c.name), "new");
                }
                const bool ownReplaced = c.error == 0 && itemRule == irAnotherFile;
                EXPECT_EQ(std::filesystem::is_symlink(path(c.name)), !ownReplaced);
                if (c.error != 0) {
                    EXPECT_EQ(written.status, TFileWriteStatus::CannotCreate);
                    EXPECT_EQ(written.error, c.error) << FileErrorText(written.error);
                    EXPECT_EQ(read(path("evil/y.txt")), "y");
                } else {
                    EXPECT_TRUE(written) << written.Message();
                    EXPECT_EQ(read(path("evil/y.txt")), ownReplaced ? "y" : "new");
                    if (ownReplaced) {
                        EXPECT_EQ(read(path(c.name)), "new");
                        std::filesystem::remove(path(c.name));
                        link("evil/y.txt", c.name, ::geteuid());
                    }
                }
            }
        EXPECT_EQ(read(path("other")), "o");
        EXPECT_EQ(names(),
            (std::vector<std::string> {
                "absoluteThroughForeign", "evil", "foreign", "foreignFolder", "other", "own", "throughForeign" }));
    }

    // A source read in a run's held folder through a link at its name keeps to the whole rule of
    // links there, whatever the run decided before: its way too, not the link's owner alone.
    TEST_F(SafeFileTest, ASourceLinkReadInARunKeepsToTheRuleOfLinks)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        std::filesystem::create_directory(path("evil"));
        write(path("evil/y.txt"), "y");
        std::filesystem::create_symlink("evil", path("foreignFolder"));
        ASSERT_EQ(::lchown(path("foreignFolder").c_str(), 65534, 65534), 0);
        std::filesystem::create_symlink(path("foreignFolder/y.txt"), path("absoluteThroughForeign"));
        std::filesystem::create_symlink("evil/y.txt", path("own"));
        THeldFolders folders;
        TRunFileRules rules(folders);
        const TRunFileRulesScope scope(rules);
        ClearLastFileError();
        EXPECT_THROW((void)TFileReader::Open(path("absoluteThroughForeign")), EFileError);
        EXPECT_EQ(LastFileError(), kErrorForeignLink) << FileErrorText(LastFileError());
        std::optional<TFileReader> own = TFileReader::Open(path("own"));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->ReadToEnd(), "y");
    }

    // Outside a run a file is read along its name by the rule of links for that read alone: a name
    // through the user's own folder link reads, another user's link (at the name or on its way) is
    // refused with its reason and nothing behind it is read, a pipe is never opened; the change check
    // looks where the walk ended. Under an expectation of one file (TExpectedFileRead, as the
    // window's readers set it) another file at the name is refused unread (kErrorFileChanged), by the look too.
    TEST_F(SafeFileTest, OutsideARunAFileIsReadByTheRuleOfLinksAndOnlyAsTheFileExpected)
    {
        std::filesystem::create_directory(path("real"));
        write(path("real/a.txt"), "a");
        write(path("real/b.txt"), "secret");
        std::filesystem::create_directory_symlink("real", path("lnk"));
        ASSERT_EQ(::mkfifo(path("real/fifo.txt").c_str(), 0600), 0);
        std::optional<TFileReader> own = TFileReader::Open(path("lnk/a.txt"));
        ASSERT_TRUE(own);
        EXPECT_EQ(own->ReadToEnd(), "a");
        EXPECT_TRUE(own->Unchanged());
        EXPECT_EQ(ProbeFile(path("lnk/a.txt")).kind, TFileProbe::Regular);
        EXPECT_FALSE(TFileReader::Open(path("lnk/fifo.txt")));
        // The change check looks where the walk ended: the file renamed away there is no longer it.
        std::filesystem::rename(path("real/a.txt"), path("real/gone.txt"));
        EXPECT_FALSE(own->Unchanged());
        std::filesystem::rename(path("real/gone.txt"), path("real/a.txt"));
        // A link put in its place is another entry there, never followed to the file it names.
        {
            std::optional<TFileReader> again = TFileReader::Open(path("lnk/a.txt"));
            ASSERT_TRUE(again);
            std::filesystem::rename(path("real/a.txt"), path("real/kept.txt"));
            std::filesystem::create_symlink("kept.txt", path("real/a.txt"));
            int lookError = 0;
            EXPECT_FALSE(again->Unchanged(&lookError));
            EXPECT_EQ(lookError, 0);
            std::filesystem::remove(path("real/a.txt"));
            std::filesystem::rename(path("real/kept.txt"), path("real/a.txt"));
        }

        struct stat a
        {
        };
        ASSERT_EQ(::stat(path("real/a.txt").c_str(), &a), 0);
        const TRunFileRules::TFileId expectedA { uint64_t(a.st_dev), uint64_t(a.st_ino) };
        {
            const TExpectedFileRead expected(path("lnk/a.txt"), expectedA);
            std::optional<TFileReader> same = TFileReader::Open(path("lnk/a.txt"));
            ASSERT_TRUE(same);
            EXPECT_EQ(same->ReadToEnd(), "a");
        }
        // Another file put in its place since it was looked at is not read.
        std::filesystem::rename(path("real/a.txt"), path("real/old.txt"));
        std::filesystem::copy_file(path("real/b.txt"), path("real/a.txt"));
        {
            const TExpectedFileRead expected(path("lnk/a.txt"), expectedA);
            ClearLastFileError();
            EXPECT_EQ(ProbeFile(path("lnk/a.txt")).kind, TFileProbe::Inaccessible);
            EXPECT_EQ(LastFileError(), kErrorFileChanged);
            ClearLastFileError();
            EXPECT_THROW((void)TFileReader::Open(path("lnk/a.txt")), EFileError);
            EXPECT_EQ(LastFileError(), kErrorFileChanged);
        }
        // Without an expectation the file there now is read.
        EXPECT_TRUE(TFileReader::Open(path("lnk/a.txt")));

        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        std::filesystem::create_symlink(path("real/b.txt"), path("foreign.txt"));
        ASSERT_EQ(::lchown(path("foreign.txt").c_str(), 65534, 65534), 0);
        std::filesystem::create_directory_symlink("real", path("foreignFolder"));
        ASSERT_EQ(::lchown(path("foreignFolder").c_str(), 65534, 65534), 0);
        const std::vector<std::pair<std::string, int>> refused
            = { { "foreign.txt", kErrorForeignFileLink }, { "foreignFolder/b.txt", kErrorForeignLink } };
        for (const auto& [name, error] : refused) {
            SCOPED_TRACE(name);
            ClearLastFileError();
            EXPECT_THROW((void)TFileReader::Open(path(name)), EFileError);
            EXPECT_EQ(LastFileError(), error) << FileErrorText(LastFileError());
            const TFileProbeResult probe = ProbeFile(path(name));
            EXPECT_EQ(probe.kind, TFileProbe::Inaccessible);
            EXPECT_EQ(probe.error, error);
        }
    }

    // Another user's swap of her folder for her link to another folder, at each step of an in-place
    // conversion through a link of the user's (rl/f.txt -> ../st/real/f.txt): the source is read,
    // checked and written where the read's one walk ended, never looked up through the link again,
    // so the file behind her link is never written, the link stays a link, and the change check
    // sees the file that was read. (The links here are the user's own, which the rule follows: what
    // is shown is that nothing follows them a second time.)
    std::string g_swapFolder;
    void ExchangeFolders()
    {
        ASSERT_EQ(::renameat2(AT_FDCWD, (g_swapFolder + "/real").c_str(), AT_FDCWD, (g_swapFolder + "/alt").c_str(),
                      RENAME_EXCHANGE),
            0);
    }
    THeldStep g_swapAt = THeldStep::Held;
    void SwapAtStep(THeldStep step, const std::string&)
    {
        if (step == g_swapAt)
            ExchangeFolders();
    }
    void SwapWhenDecided(const std::string&) { ExchangeFolders(); }

    TEST_F(SafeFileTest, ASourceReadThroughALinkIsWrittenWhereItsOneWalkEnded)
    {
        struct TCase
        {
            const char* name;
            // none: where the write decided on the link, or, for a link walked before, between that
            // walk and the read
            std::optional<THeldStep> step;
            // The run walked the link before the read (HoldSourceWay), which opens where that walk
            // ended.
            bool walkedBefore = false;
        };
        const std::vector<TCase> cases = {
            { "once the source was opened", THeldStep::SourceOpened },
            { "once the write decided on the link", std::nullopt },
            { "once the temporary file was made", THeldStep::TemporaryMade },
            { "before the rename", THeldStep::BeforeRename },
            { "between the run's walk and the read", std::nullopt, true },
            { "once the walked source was opened", THeldStep::SourceOpened, true },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string base = path(std::string("case") + std::to_string(&c - cases.data()));
            for (const char* folder : { "", "/rl", "/rv", "/st", "/st/real" })
                std::filesystem::create_directory(base + folder);
            write(base + "/st/real/f.txt", "hers");
            write(base + "/rv/f.txt", "victim");
            std::filesystem::create_symlink(base + "/rv", base + "/st/alt");
            std::filesystem::create_symlink("../st/real/f.txt", base + "/rl/f.txt");
            const std::string source = base + "/rl/f.txt";
            struct stat id
            {
            };
            ASSERT_EQ(::stat(source.c_str(), &id), 0);
            g_swapFolder = base + "/st";
            TFileWriteResult written;
            bool unchanged = false;
            {
                THeldFolders folders;
                TRunFileRules rules(folders);
                const TRunFileRulesScope scope(rules);
                TRunFileRules::TItemExpectations expects = SourceOnlyAt(source, id);
                if (c.walkedBefore) {
                    ASSERT_EQ(HoldSourceWay(source, &expects.walkedSource), 0);
                    ASSERT_TRUE(expects.walkedSource);
                    if (!c.step)
                        ExchangeFolders();
                }
                const TRunFileRules::TForItem item(rules, std::move(expects));
                if (c.step) {
                    g_swapAt = *c.step;
                    SetHeldStepHookForTesting(&SwapAtStep);
                } else if (!c.walkedBefore) {
                    SetLinkDecidedHookForTesting(&SwapWhenDecided);
                }
                std::optional<TFileReader> reader = TFileReader::Open(source);
                ASSERT_TRUE(reader);
                EXPECT_EQ(reader->ReadToEnd(), "hers");
                TRunFileRules::TWriteExpectations expectsWrite;
                expectsWrite.replaced = &*reader;
                expectsWrite.commitCheck = [&](const TFileClockReading& clock) {
                    unchanged = reader->UnchangedAt(clock);
                    return unchanged;
                };
                const TRunFileRules::TForWrite write(std::move(expectsWrite));
                written = WriteFileAtomically(source, "new");
                SetHeldStepHookForTesting(nullptr);
                SetLinkDecidedHookForTesting(nullptr);
            }
            EXPECT_TRUE(written) << written.Message();
            EXPECT_TRUE(unchanged);
            EXPECT_TRUE(std::filesystem::is_symlink(source));
            EXPECT_TRUE(std::filesystem::is_symlink(base + "/st/real")) << "the swap was made";
            EXPECT_EQ(read(base + "/rv/f.txt"), "victim");
            EXPECT_EQ(read(base + "/st/alt/f.txt"), "new");
        }
    }

    // A read that opens where the run's walk of the source's link ended opens only the file that
    // walk found there, whether or not the item also names the source's identity: another file or a
    // link that took its name since fails the read (kErrorFileChanged), the link is not followed even
    // where it leads to the very file the walk found (moved aside), and a file gone is missing (ENOENT).
    TEST_F(SafeFileTest, AReadWhereTheWalkEndedOpensOnlyTheFileItFound)
    {
        struct TCase
        {
            const char* name;
            const char* change; // what takes the end's place: "file", "link", "linkToItself" or "gone"
            int error; // LastFileError after the open
        };
        const std::vector<TCase> cases = {
            { "another file took its name", "file", kErrorFileChanged },
            { "a link to another file took its name", "link", kErrorFileChanged },
            { "a link to the file itself, moved aside, took its name", "linkToItself", kErrorFileChanged },
            { "it is gone", "gone", ENOENT },
        };
        for (const bool withIdentity : { true, false }) {
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(c.name) + (withIdentity ? "" : ", the source's identity not given"));
                const std::string base = path(std::string("end") + c.change + (withIdentity ? "" : "-walkOnly"));
                std::filesystem::create_directories(base + "/real");
                write(base + "/real/f.txt", "walked");
                write(base + "/other.txt", "other");
                std::filesystem::create_symlink("real/f.txt", base + "/l.txt");
                struct stat id
                {
                };
                ASSERT_EQ(::stat((base + "/l.txt").c_str(), &id), 0);
                THeldFolders folders;
                TRunFileRules rules(folders);
                const TRunFileRulesScope scope(rules);
                TRunFileRules::TItemExpectations expects = SourceOnlyAt(base + "/l.txt", id);
                if (!withIdentity)
                    expects.sourceId.reset();
                ASSERT_EQ(HoldSourceWay(expects.source, &expects.walkedSource), 0);
                ASSERT_TRUE(expects.walkedSource);
                const std::string end = base + "/real/f.txt";
                const std::string_view change = c.change;
                if (change == "file") {
                    std::filesystem::rename(base + "/other.txt", end);
                } else if (change == "linkToItself") {
                    std::filesystem::rename(end, base + "/real/moved.txt");
                    std::filesystem::create_symlink("moved.txt", end);
                } else {
                    std::filesystem::remove(end);
                    if (change == "link")
                        std::filesystem::create_symlink("../other.txt", end);
                }
                const TRunFileRules::TForItem item(rules, std::move(expects));
                ClearLastFileError();
                if (c.error == ENOENT)
                    EXPECT_FALSE(TFileReader::Open(base + "/l.txt"));
                else
                    EXPECT_THROW((void)TFileReader::Open(base + "/l.txt"), EFileError);
                EXPECT_EQ(LastFileError(), c.error) << FileErrorText(LastFileError());
            }
        }
    }

    // A source named through a link, read in its held folder without an earlier walk of the run's,
    // is read only where the link leads to the file the item allows (linkTarget): a link pointed
    // at another file since the run took it fails the read unread (kErrorFileChanged). The item
    // names no identity of the source's here, so that the allowed end alone decides.
    TEST_F(SafeFileTest, ASourceLinkIsReadOnlyWhereItLeadsToTheFileAllowed)
    {
        for (const bool repointed : { false, true }) {
            SCOPED_TRACE(repointed ? "pointed at another file since" : "as the run took it");
            const std::string base = path(repointed ? "allowedRepointed" : "allowed");
            std::filesystem::create_directories(base);
            write(base + "/f.txt", "allowed");
            write(base + "/other.txt", "other");
            std::filesystem::create_symlink("f.txt", base + "/l.txt");
            struct stat id
            {
            };
            ASSERT_EQ(::stat((base + "/l.txt").c_str(), &id), 0);
            THeldFolders folders;
            TRunFileRules rules(folders);
            const TRunFileRulesScope scope(rules);
            TRunFileRules::TItemExpectations expects = LinkOnlyTo(id);
            expects.source = base + "/l.txt";
            if (repointed) {
                std::filesystem::remove(base + "/l.txt");
                std::filesystem::create_symlink("other.txt", base + "/l.txt");
            }
            const TRunFileRules::TForItem item(rules, std::move(expects));
            ClearLastFileError();
            if (repointed) {
                EXPECT_THROW((void)TFileReader::Open(base + "/l.txt"), EFileError);
                EXPECT_EQ(LastFileError(), kErrorFileChanged) << FileErrorText(LastFileError());
            } else {
                std::optional<TFileReader> reader = TFileReader::Open(base + "/l.txt");
                ASSERT_TRUE(reader);
                EXPECT_EQ(reader->ReadToEnd(), "allowed");
            }
        }
    }

    // A source that a pipe took the place of between the run's look and the read is named as no
    // regular file, never passed on as missing (a later look finds something there) without a
    // reason; the pipe is not read.
    TEST_F(SafeFileTest, ASourceSwappedForAPipeBeforeItsReadIsNoRegularFile)
    {
        const std::string source = path("p.txt");
        write(source, "text");
        struct stat id
        {
        };
        ASSERT_EQ(::stat(source.c_str(), &id), 0);
        std::filesystem::remove(source);
        ASSERT_EQ(::mkfifo(source.c_str(), 0600), 0);
        THeldFolders folders;
        TRunFileRules rules(folders);
        const TRunFileRulesScope scope(rules);
        TRunFileRules::TItemExpectations expects;
        expects.source = source;
        expects.sourceId = TRunFileRules::TFileId { uint64_t(id.st_dev), uint64_t(id.st_ino) };
        const TRunFileRules::TForItem item(rules, std::move(expects));
        ClearLastFileError();
        EXPECT_THROW((void)TFileReader::Open(source), EFileError);
        EXPECT_EQ(LastFileError(), kErrorNoRegularFile) << FileErrorText(LastFileError());
    }

    // A source gone between the run's look and the read's own open is missing, and says so
    // (ENOENT as the last file error), however it was named: by its own name, or through a link.
    TEST_F(SafeFileTest, ASourceGoneBeforeItsOpenIsMissingWithItsReason)
    {
        std::filesystem::create_symlink("gone.txt", path("link.txt"));
        THeldFolders folders;
        TRunFileRules rules(folders);
        const TRunFileRulesScope scope(rules);
        for (const char* name : { "gone.txt", "link.txt", "none/gone.txt" }) {
            SCOPED_TRACE(name);
            ClearLastFileError();
            EXPECT_FALSE(TFileReader::Open(path(name)));
            EXPECT_TRUE(LastFileError() == ENOENT || LastFileError() == ENOTDIR) << FileErrorText(LastFileError());
        }
    }

    TEST_F(SafeFileTest, RefusesTargetsThatCannotBeWrittenWithoutChangingAnything)
    {
        write(path("readonly"), "keep");
        ASSERT_EQ(::chmod(path("readonly").c_str(), 0444), 0);
        std::filesystem::create_directory(path("folder"));
        const struct
        {
            const char* name;
            std::string target;
        } cases[] = {
            { "read-only file", path("readonly") },
            { "folder", path("folder") },
            { "missing folder", path("nofolder/file") },
            { "file as folder", path("readonly/file") },
            { "empty name", "" },
            { "name longer than the file system allows", path(std::string(300, 'n')) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TFileWriteResult result = WriteFileAtomically(c.target, "new");
            EXPECT_FALSE(result);
            EXPECT_EQ(result.status, TFileWriteStatus::CannotCreate);
            EXPECT_FALSE(result.Message().empty());
        }
        // The read-only file is refused by the program's own rule (the system would let root write
        // it), which its reason names.
        const TFileWriteResult readOnly = WriteFileAtomically(path("readonly"), "new");
        EXPECT_EQ(readOnly.error, kErrorReadOnly);
        EXPECT_EQ(readOnly.Message(), "the file is read-only");
        EXPECT_EQ(read(path("readonly")), "keep");
        EXPECT_EQ(names(), (std::vector<std::string> { "folder", "readonly" }));
    }

    TEST_F(SafeFileTest, FailureMidwayLeavesTheTargetAndNoTemporaryFile)
    {
        write(path("target"), "old content");
        rlimit old {};
        ::getrlimit(RLIMIT_FSIZE, &old);
        auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old;
        limit.rlim_cur = 4096;
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const TFileWriteResult replaced = WriteFileAtomically(path("target"), std::string(100000, 'x'));
        ::setrlimit(RLIMIT_FSIZE, &old);
        std::signal(SIGXFSZ, oldHandler);

        EXPECT_EQ(replaced.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(read(path("target")), "old content");
        EXPECT_EQ(names(), (std::vector<std::string> { "target" }));
    }

    TEST_F(SafeFileTest, CreatesParentFolders)
    {
        EXPECT_TRUE(CreateParentFolders(path("a/b/c/file")));
        EXPECT_TRUE(std::filesystem::is_directory(path("a/b/c")));
        EXPECT_TRUE(CreateParentFolders("file-without-folder"));
        write(path("plain"), "x");
        EXPECT_FALSE(CreateParentFolders(path("plain/sub/file")));
    }

} // namespace
} // namespace rs
