// What the desktop's columns ask of a path: the volume it lies on and whether something is there,
// each told by the rule of links, so that another user's link is never looked through.
#include "platform/ShellInfo.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    namespace fs = std::filesystem;

    // A file system of its own mounted in a folder whose name holds a blank (which the mount table
    // writes as an escape), reached by the item's own path, through the user's own link and through
    // another user's link: only the first two find its mount point.
    TEST(ShellInfo, TheVolumeIsFoundByTheRuleOfLinks)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a file system is mounted and a link of another user's is made by root";
        testing::TTempFolder folder("rs-shellinfo");
        const std::string mounted = fs::canonical(folder.path()).string() + "/a volume";
        fs::create_directory(mounted);
        if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "no file system may be mounted here";
        struct TUnmount
        {
            const std::string& at;
            ~TUnmount() { ::umount2(at.c_str(), MNT_DETACH); }
        } unmount { mounted };
        testing::WriteBytes(mounted + "/sub/a.txt", "a");
        fs::create_directory_symlink(mounted + "/sub", folder / "own");
        fs::create_directory_symlink(mounted + "/sub", folder / "theirs");
        ASSERT_EQ(::lchown((folder / "theirs").c_str(), 65534, 65534), 0);

        EXPECT_EQ(MountPointOfPath(mounted + "/sub/a.txt"), mounted);
        EXPECT_EQ(MountPointOfPath(mounted), mounted);
        EXPECT_EQ(MountPointOfPath(folder / "own/a.txt"), mounted);
        EXPECT_EQ(MountPointOfPath(folder / "theirs/a.txt"), "");
        EXPECT_EQ(MountPointOfPath(folder / "theirs"), "");
        EXPECT_EQ(MountPointOfPath(mounted + "/missing"), "");
        EXPECT_EQ(MountPointOfPath(""), "");
        // A memory file system has no label; through her link none is asked for.
        EXPECT_EQ(VolumeLabelOfPath(mounted + "/sub/a.txt"), "");
        EXPECT_EQ(VolumeLabelOfPath(folder / "theirs/a.txt"), "");

        EXPECT_EQ(ExistingPathOrEmpty(folder / "own/a.txt"), folder / "own/a.txt");
        EXPECT_EQ(ExistingPathOrEmpty(folder / "own"), folder / "own");
        EXPECT_EQ(ExistingPathOrEmpty(folder / "theirs"), folder / "theirs"); // her link is there, as itself
        EXPECT_EQ(ExistingPathOrEmpty(folder / "theirs/a.txt"), ""); // but nothing is looked at behind it
        EXPECT_EQ(ExistingPathOrEmpty(folder / "own/missing"), "");
    }

    // A program the program starts runs in the folder given, entered through its descriptor, with the
    // program's environment; the openers start in the user's own home folder, or in the root where
    // the home folder is not the user's own.
    TEST(ShellInfo, StartedProgramsRunInTheFolderGivenAndTheOpenersInTheUsersOwn)
    {
        testing::TTempFolder folder("rs-started");
        const std::string real = fs::canonical(folder.path()).string();
        fs::create_directory(real + "/in");
        const testing::TEnvironmentGuard marker("RS_STARTED_MARK", std::string("own"));
        const TFileDescriptor in(::open((real + "/in").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(in.IsOpen());
        int status = -1;
        ASSERT_EQ(
            StartProgramIn(in.Get(), "sh", { "-c", "echo \"$(pwd -P) $RS_STARTED_MARK\" >where" }, true, &status), 0);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_EQ(testing::ReadBytes(real + "/in/where"), real + "/in own\n");
        EXPECT_EQ(StartProgramIn(in.Get(), "rs-no-such-program", {}, true, &status), ENOENT);

        const auto startFolder = [] {
            const TFileDescriptor start = OwnStartFolder();
            struct stat info
            {
            };
            return start.IsOpen() && ::fstat(start.Get(), &info) == 0 ? info.st_ino : ino_t(0);
        };
        struct stat rootInfo
        {
        };
        ASSERT_EQ(::stat("/", &rootInfo), 0);
        {
            const testing::TEnvironmentGuard home("HOME", real);
            struct stat own
            {
            };
            ASSERT_EQ(::stat(real.c_str(), &own), 0);
            EXPECT_EQ(startFolder(), own.st_ino);
        }
        if (::geteuid() == 0) {
            ASSERT_EQ(::chown((real + "/in").c_str(), 65534, 65534), 0);
            const testing::TEnvironmentGuard home("HOME", real + "/in");
            EXPECT_EQ(startFolder(), rootInfo.st_ino) << "another user's home is no folder to start in";
        }
        EXPECT_FALSE(OpenAddressWithDefaultApplication("no-scheme.example/page"));
    }

} // namespace
} // namespace rs
