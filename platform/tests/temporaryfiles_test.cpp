// A write leaves nothing behind and drops nothing unsaid: a folder that keeps every name (append-only
// or immutable) gets no temporary file, a temporary file that cannot be removed is named, a file
// that replaces another is its maker's alone while it exists under a temporary name and keeps the
// old file's capabilities and the inode flags that allow the write, and the
// clean-up of a signal removes each listed temporary file in the folder it was made in, whatever the
// descriptor number of that folder became since.
#include "platform/SafeFile.h"

#include "platform/FileDescriptor.h"
#include "platform/FileErrors.h"
#include "platform/FileWriteGroup.h"
#include "platform/HeldFolders.h"
#include "platform/TemporaryFiles.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <linux/fs.h>
#include <optional>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // The temporary files in folder, by name.
    std::vector<std::string> TemporariesIn(const std::string& folder)
    {
        std::vector<std::string> found;
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name.starts_with(".rs-"))
                found.push_back(name);
        }
        return found;
    }

    // Sets or clears an inode flag of the folder; "" when done, else why it could not be.
    std::string SetFolderFlag(const std::string& folder, int flag, bool on)
    {
        const TFileDescriptor fd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        int flags = 0;
        if (!fd.IsOpen() || ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) != 0)
            return "the file system has no inode flags";
        flags = on ? flags | flag : flags & ~flag;
        if (::ioctl(fd.Get(), FS_IOC_SETFLAGS, &flags) != 0)
            return std::string("the flag cannot be set: ") + std::strerror(errno);
        return {};
    }

    // Takes the flags off again, so that the temporary folder can be removed.
    class TFolderFlag
    {
    public:
        TFolderFlag(std::string folder, int flag)
            : m_folder(std::move(folder))
            , m_flag(flag)
        { }
        ~TFolderFlag() { (void)SetFolderFlag(m_folder, m_flag, false); }
        TFolderFlag(const TFolderFlag&) = delete;
        TFolderFlag& operator=(const TFolderFlag&) = delete;
        [[nodiscard]] std::string Set() const { return SetFolderFlag(m_folder, m_flag, true); }

    private:
        std::string m_folder;
        int m_flag;
    };

    class TTemporaries
    {
    public:
        explicit TTemporaries(bool unnamed) { SetUnnamedTemporariesForTesting(unnamed); }
        ~TTemporaries() { SetUnnamedTemporariesForTesting(true); }
        TTemporaries(const TTemporaries&) = delete;
        TTemporaries& operator=(const TTemporaries&) = delete;
    };

    // In a folder that keeps every name, a write that would replace a name, or give its file a
    // temporary name, fails with the reason before it makes a temporary file, which it could not
    // remove there; the file there stays as it was.
    TEST(TemporaryFiles, AFolderThatKeepsEveryNameGetsNoTemporaryFile)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may mark a folder append-only or immutable";
        for (const int flag : { FS_APPEND_FL, FS_IMMUTABLE_FL })
            for (const bool unnamed : { true, false })
                for (const bool exists : { true, false }) {
                    SCOPED_TRACE(std::string(flag == FS_APPEND_FL ? "append-only, " : "immutable, ")
                        + (unnamed ? "unnamed temporaries, " : "named temporaries, ")
                        + (exists ? "existing target" : "new target"));
                    TTempFolder folder("rs-tmp-keep");
                    const std::string target = folder / "t.txt";
                    if (exists)
                        WriteBytes(target, "old");
                    const TFolderFlag marked(folder.path().string(), flag);
                    if (const std::string why = marked.Set(); !why.empty())
                        GTEST_SKIP() << why;
                    const TTemporaries temporaries(unnamed);
                    const TFileWriteResult result = WriteFileAtomically(target, "new");
                    EXPECT_FALSE(result);
                    EXPECT_EQ(result.error, EPERM);
                    EXPECT_TRUE(TemporariesIn(folder.path().string()).empty());
                    if (exists)
                        EXPECT_EQ(ReadBytes(target), "old");
                    else
                        EXPECT_FALSE(std::filesystem::exists(target));
                }
    }

    // What the report is told.
    class TCollectedReport : public ITemporaryFileReport
    {
    public:
        TCollectedReport() { SetTemporaryFileReport(this); }
        ~TCollectedReport() { SetTemporaryFileReport(nullptr); }
        TCollectedReport(const TCollectedReport&) = delete;
        TCollectedReport& operator=(const TCollectedReport&) = delete;
        void TemporaryNotRemoved(const std::string& path, int error) override { told.emplace_back(path, error); }
        std::vector<std::pair<std::string, int>> told;
    };

    // The folder marked append-only once a temporary file was made in it.
    std::string g_markAt;
    std::string g_marked;
    void MarkWhenTemporaryMade(THeldStep step, const std::string& path)
    {
        if (step == THeldStep::TemporaryMade && path == g_markAt)
            g_marked = SetFolderFlag(std::filesystem::path(path).parent_path().string(), FS_APPEND_FL, true).empty()
                ? "marked"
                : "";
    }

    // A folder marked append-only after the temporary file was made: the write fails, and the
    // temporary file it could not remove is named with the reason.
    TEST(TemporaryFiles, ATemporaryFileThatCannotBeRemovedIsNamed)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may mark a folder append-only";
        TTempFolder folder("rs-tmp-named");
        const std::string target = folder / "t.txt";
        WriteBytes(target, "old");
        const TFolderFlag marked(folder.path().string(), FS_APPEND_FL);
        const TTemporaries temporaries(false);
        const TCollectedReport report;
        g_markAt = target;
        g_marked.clear();
        SetHeldStepHookForTesting(MarkWhenTemporaryMade);
        const TFileWriteResult result = WriteFileAtomically(target, "new");
        SetHeldStepHookForTesting(nullptr);
        if (g_marked.empty())
            GTEST_SKIP() << "the file system has no append-only folders";
        EXPECT_FALSE(result);
        const std::vector<std::string> left = TemporariesIn(folder.path().string());
        ASSERT_EQ(left.size(), 1u);
        ASSERT_EQ(report.told.size(), 1u);
        EXPECT_EQ(report.told[0].first, folder / left[0]);
        EXPECT_EQ(report.told[0].second, EPERM);
        EXPECT_EQ(ReadBytes(target), "old");
    }

    // The permission bits of the temporary file of folder/t.txt when it was made.
    std::string g_lookAt;
    mode_t g_seenMode = 0;
    void LookWhenTemporaryMade(THeldStep step, const std::string& path)
    {
        if (step != THeldStep::TemporaryMade || path != g_lookAt)
            return;
        const std::string folder = std::filesystem::path(path).parent_path().string();
        for (const std::string& name : TemporariesIn(folder)) {
            struct stat info
            {
            };
            if (::stat((folder + "/" + name).c_str(), &info) == 0)
                g_seenMode = info.st_mode & 07777;
        }
    }

    // A file that replaces another, made under a temporary name (a file system without unnamed
    // files, a process without /proc), grants no one but its maker anything until it has the old
    // file's owner, group and access list: whatever the old one's bits, no one else opens it
    // meanwhile to read what is written into it later. It gets the old bits in the end.
    TEST(TemporaryFiles, AFileReplacingAnotherIsItsMakersAloneWhileItHasATemporaryName)
    {
        for (const mode_t mode : { 0644, 0666, 0640, 0600 }) {
            SCOPED_TRACE(mode);
            TTempFolder folder("rs-tmp-mode");
            const std::string target = folder / "t.txt";
            WriteBytes(target, "old");
            ASSERT_EQ(::chmod(target.c_str(), mode), 0);
            const TTemporaries temporaries(false);
            g_lookAt = target;
            g_seenMode = 07777;
            SetHeldStepHookForTesting(LookWhenTemporaryMade);
            const TFileWriteResult result = WriteFileAtomically(target, "new");
            SetHeldStepHookForTesting(nullptr);
            ASSERT_TRUE(result) << result.Message();
            EXPECT_EQ(g_seenMode & 077, 0u) << std::oct << g_seenMode;
            struct stat info
            {
            };
            ASSERT_EQ(::stat(target.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 07777, mode);
            EXPECT_EQ(ReadBytes(target), "new");
        }
    }

    // A file's capabilities as the system keeps them: revision 2, one permitted capability.
    std::string CapabilityValue()
    {
        vfs_cap_data data {};
        data.magic_etc = VFS_CAP_REVISION_2;
        data.data[0].permitted = 1u << CAP_NET_RAW;
        return std::string(reinterpret_cast<const char*>(&data), XATTR_CAPS_SZ_2);
    }

    std::string CapabilityOf(const std::string& path)
    {
        char value[64];
        const ssize_t size = ::getxattr(path.c_str(), "security.capability", value, sizeof value);
        return size < 0 ? std::string() : std::string(value, size_t(size));
    }

    // A file replaced keeps its file capabilities, which the system takes from a file at its first
    // write: they are given to the new file after its last, whether it is committed on its own or
    // in a group.
    TEST(TemporaryFiles, AReplacedFileKeepsItsCapabilities)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "only root may give a file capabilities";
        for (const bool inGroup : { false, true })
            for (const bool unnamed : { true, false }) {
                SCOPED_TRACE(std::string(inGroup ? "in a group, " : "alone, ")
                    + (unnamed ? "unnamed temporaries" : "named temporaries"));
                TTempFolder folder("rs-tmp-caps");
                const std::string target = folder / "tool";
                WriteBytes(target, "old");
                ASSERT_EQ(::chmod(target.c_str(), 0755), 0);
                const std::string value = CapabilityValue();
                if (::setxattr(target.c_str(), "security.capability", value.data(), value.size(), 0) != 0)
                    GTEST_SKIP() << "no file capabilities here: " << std::strerror(errno);
                const TTemporaries temporaries(unnamed);
                if (inGroup) {
                    TFileWriteGroup group;
                    TAtomicFileWriter writer;
                    ASSERT_TRUE(writer.Open(target));
                    ASSERT_TRUE(writer.Write("new", 3));
                    ASSERT_TRUE(writer.CloseUnflushed());
                    group.Add(std::move(writer), 1);
                    const std::vector<TFileWriteGroup::TCommitted> committed = group.Commit();
                    ASSERT_EQ(committed.size(), 1u);
                    EXPECT_TRUE(committed[0].result) << committed[0].result.Message();
                } else {
                    const TFileWriteResult result = WriteFileAtomically(target, "new");
                    ASSERT_TRUE(result) << result.Message();
                }
                EXPECT_EQ(ReadBytes(target), "new");
                EXPECT_EQ(CapabilityOf(target), value);
            }
    }

    int InodeFlagsOf(const std::string& path)
    {
        const TFileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
        int flags = 0;
        return fd.IsOpen() && ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) == 0 ? flags : -1;
    }

    // A file replaced keeps the inode flags that allow writing it (here: no access times, no dump,
    // secure deletion, undeletable, synchronous), where the file system keeps them.
    TEST(TemporaryFiles, AReplacedFileKeepsTheInodeFlagsThatAllowTheWrite)
    {
        constexpr int kFlags = FS_NOATIME_FL | FS_NODUMP_FL | FS_SECRM_FL | FS_UNRM_FL | FS_SYNC_FL;
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
            TTempFolder folder("rs-tmp-flags");
            const std::string target = folder / "t.txt";
            WriteBytes(target, "old");
            {
                const TFileDescriptor fd(::open(target.c_str(), O_RDONLY | O_CLOEXEC));
                int flags = 0;
                if (!fd.IsOpen() || ::ioctl(fd.Get(), FS_IOC_GETFLAGS, &flags) != 0)
                    GTEST_SKIP() << "the file system has no inode flags";
                flags |= kFlags;
                if (::ioctl(fd.Get(), FS_IOC_SETFLAGS, &flags) != 0)
                    GTEST_SKIP() << "the flags cannot be set here: " << std::strerror(errno);
            }
            const TTemporaries temporaries(unnamed);
            const TFileWriteResult result = WriteFileAtomically(target, "new");
            ASSERT_TRUE(result) << result.Message();
            EXPECT_EQ(ReadBytes(target), "new");
            EXPECT_EQ(InodeFlagsOf(target) & kFlags, kFlags);
        }
    }

    // The child's part of the next test, run in a process of its own: a temporary file listed in
    // the first folder, whose descriptor is then closed and its number given to the second folder,
    // in which a file of the same name waits; then SIGTERM.
    constexpr const char* kChildFolders = "RS_TEMPORARY_FILES_CHILD";

    void ListThenReuseTheNumberAndEnd(const std::string& first, const std::string& second)
    {
        const int fd = ::open(first.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        struct stat info
        {
        };
        if (fd < 0 || ::fstat(fd, &info) != 0)
            ::_exit(3);
        {
            const TTemporaryFilesLock lock;
            const int made = ::openat(fd, ".rs-test.tmp", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
            if (made < 0 || ListTemporaryFile(fd, info.st_dev, info.st_ino, ".rs-test.tmp") != 0)
                ::_exit(4);
            ::close(made);
        }
        ::close(fd);
        const int reused = ::open(second.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (reused != fd)
            ::_exit(5);
        ::kill(::getpid(), SIGTERM);
        for (;;)
            ::pause();
    }

    // Runs the test of the filter in a fresh process of this program, whose first listed file sets
    // up the clean-up, with the variable set to value, SIGTERM at its default; its wait status, or
    // nothing where the program cannot start itself again (no /proc).
    std::optional<int> RunInAFreshProcess(const char* filter, const char* variable, const std::string& value)
    {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setenv(variable, value.c_str(), 1);
            const std::string filterArgument = std::string("--gtest_filter=") + filter;
            const char* const arguments[] = { "temporaryfiles_test", filterArgument.c_str(), nullptr };
            ::signal(SIGTERM, SIG_DFL);
            ::execv("/proc/self/exe", const_cast<char* const*>(arguments));
            ::_exit(127);
        }
        int status = 0;
        if (child < 0 || ::waitpid(child, &status, 0) != child)
            return -1;
        if (WIFEXITED(status) && WEXITSTATUS(status) == 127)
            return std::nullopt;
        return status;
    }

    TEST(TemporaryFiles, ASignalRemovesATemporaryFileInTheFolderItWasMadeIn)
    {
        if (const char* folders = std::getenv(kChildFolders)) {
            const std::string both = folders;
            const size_t colon = both.find(':');
            ListThenReuseTheNumberAndEnd(both.substr(0, colon), both.substr(colon + 1));
            return;
        }
        TTempFolder folder("rs-tmp-signal");
        std::filesystem::create_directory(folder / "first");
        std::filesystem::create_directory(folder / "second");
        WriteBytes(folder / "second/.rs-test.tmp", "someone else's");
        const std::string folders = folder / "first" + ":" + folder / "second";
        const std::optional<int> ended = RunInAFreshProcess(
            "TemporaryFiles.ASignalRemovesATemporaryFileInTheFolderItWasMadeIn", kChildFolders, folders);
        if (!ended)
            GTEST_SKIP() << "the program cannot start itself again (no /proc)";
        const int status = *ended;
        ASSERT_TRUE(WIFEXITED(status)) << status;
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        EXPECT_FALSE(std::filesystem::exists(folder / "first/.rs-test.tmp"));
        EXPECT_EQ(ReadBytes(folder / "second/.rs-test.tmp"), "someone else's");
    }

    // The child's part of the next test: a write that must use a named temporary file from the start
    // (a file system without unnamed files, a user without /proc), ended by SIGTERM once its
    // temporary file is made.
    constexpr const char* kChildTarget = "RS_TEMPORARY_FILES_NAMED_CHILD";

    void EndWhenTheTemporaryIsMade(THeldStep step, const std::string&)
    {
        if (step != THeldStep::TemporaryMade)
            return;
        // The write waits here for the end the signal brings, so that it never goes on to rename.
        ::kill(::getpid(), SIGTERM);
        for (;;)
            ::pause();
    }

    TEST(TemporaryFiles, ATemporaryNamedFromTheStartGoesAtASignal)
    {
        if (const char* target = std::getenv(kChildTarget)) {
            SetUnnamedTemporariesForTesting(false);
            SetHeldStepHookForTesting(EndWhenTheTemporaryIsMade);
            (void)WriteFileAtomically(target, "new");
            ::_exit(3);
        }
        TTempFolder folder("rs-tmp-named");
        const std::string target = folder / "f.txt";
        WriteBytes(target, "old");
        const std::optional<int> ended
            = RunInAFreshProcess("TemporaryFiles.ATemporaryNamedFromTheStartGoesAtASignal", kChildTarget, target);
        if (!ended)
            GTEST_SKIP() << "the program cannot start itself again (no /proc)";
        const int status = *ended;
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
        EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
        EXPECT_EQ(ReadBytes(target), "old");
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string> { "f.txt" });
    }

} // namespace
} // namespace rs
