// Folder statistics and subfolder lists in temporary trees: counts, sizes beyond 4 GiB, depth, hidden
// and system entries, and links that must neither loop nor lead out of the tree.
#include "controls/core/KVLFileAndDirFuncs.h"

#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <pthread.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace rs {
namespace {

    namespace fs = std::filesystem;

    struct TInfo
    {
        bool ok = false;
        int32_t files = -1, filesDirect = -1, folders = -1, foldersDirect = -1, depth = -1;
        uint64_t size = 1;
    };

    TInfo InfoEx(const std::string& folder, bool includeHidden)
    {
        TInfo r;
        r.ok = GetFolderInfoEx(
            folder, r.files, r.filesDirect, r.folders, r.foldersDirect, r.size, r.depth, includeHidden);
        return r;
    }

    TEST(FileAndDirFuncs, MissingFolderGivesFalseAndZeros)
    {
        testing::TTempFolder root;
        testing::WriteBytes(root / "file.txt", "x");
        for (const std::string& path : { root / "missing", root / "file.txt" }) {
            const TInfo r = InfoEx(path, true);
            EXPECT_FALSE(r.ok) << path;
            EXPECT_EQ(r.files + r.filesDirect + r.folders + r.foldersDirect + r.depth, 0) << path;
            EXPECT_EQ(r.size, 0u) << path;
            int32_t files = -1, folders = -1, depth = -1;
            uint64_t size = 1;
            EXPECT_FALSE(GetFolderInfo(path, files, folders, size, depth, true, true));
            EXPECT_EQ(files + folders + depth, 0);
            EXPECT_EQ(size, 0u);
        }
    }

    TEST(FileAndDirFuncs, CountsSizesAndDepthOfATree)
    {
        testing::TTempFolder root;
        const TInfo empty = InfoEx(root.path().string(), false);
        EXPECT_TRUE(empty.ok);
        EXPECT_EQ(empty.files + empty.folders + empty.depth, 0);

        testing::WriteBytes(root / "sub/ten.bin", "0123456789");
        const TInfo one = InfoEx(root.path().string(), false);
        EXPECT_TRUE(one.ok);
        EXPECT_EQ(one.files, 1);
        EXPECT_EQ(one.filesDirect, 0);
        EXPECT_EQ(one.folders, 1);
        EXPECT_EQ(one.foldersDirect, 1);
        EXPECT_EQ(one.size, 10u);
        EXPECT_EQ(one.depth, 1);

        // A deeper branch, an empty sibling, and a hidden file and folder.
        testing::WriteBytes(root / "a.txt", "abc");
        testing::WriteBytes(root / "sub/deep/deeper/x.txt", "12345");
        fs::create_directory(root / "empty");
        testing::WriteBytes(root / ".hidden.txt", "1234567");
        testing::WriteBytes(root / ".cache/c.txt", "12");
        const TInfo visible = InfoEx(root.path().string(), false);
        EXPECT_EQ(visible.files, 3);
        EXPECT_EQ(visible.filesDirect, 1);
        EXPECT_EQ(visible.folders, 4);
        EXPECT_EQ(visible.foldersDirect, 2);
        EXPECT_EQ(visible.size, 18u);
        EXPECT_EQ(visible.depth, 3);
        const TInfo all = InfoEx(root.path().string(), true);
        EXPECT_EQ(all.files, 5);
        EXPECT_EQ(all.filesDirect, 2);
        EXPECT_EQ(all.folders, 5);
        EXPECT_EQ(all.foldersDirect, 3);
        EXPECT_EQ(all.size, 27u);

        int32_t files = 0, folders = 0, depth = 0;
        uint64_t size = 0;
        ASSERT_TRUE(GetFolderInfo(root.path().string(), files, folders, size, depth, false, false));
        EXPECT_EQ(files, 1);
        EXPECT_EQ(folders, 2);
        EXPECT_EQ(size, 3u);
        EXPECT_EQ(depth, 1);
    }

    // A tree from outside may be deeper than any stack of calls allows; the count goes down it on
    // a stack of its own. Counted on a thread with a small stack, where one call per level of 1,500
    // would overflow it.
    TEST(FileAndDirFuncs, ATreeDeeperThanTheCallStackIsCounted)
    {
        testing::TTempFolder root;
        constexpr int kLevels = 1500;
        // Made and removed one level at a time from descriptors: its paths are longer than any the
        // system takes whole.
        int here = ::open(root.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ASSERT_GE(here, 0);
        for (int i = 0; i < kLevels; ++i) {
            ASSERT_EQ(::mkdirat(here, "d", 0700), 0);
            const int below = ::openat(here, "d", O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            ::close(here);
            here = below;
            ASSERT_GE(here, 0);
        }
        const int file = ::openat(here, "x.txt", O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        ASSERT_GE(file, 0);
        ASSERT_EQ(::write(file, "xyz", 3), 3);
        ASSERT_EQ(::close(file), 0);
        auto removeTree = [here]() mutable {
            ::unlinkat(here, "x.txt", 0);
            for (int i = 0; i < kLevels; ++i) {
                const int above = ::openat(here, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
                ::close(here);
                here = above;
                ::unlinkat(here, "d", AT_REMOVEDIR);
            }
            ::close(here);
        };
        struct TJob
        {
            std::string folder;
            TInfo info;
        } job { root.path().string(), {} };
        pthread_attr_t attributes;
        ASSERT_EQ(pthread_attr_init(&attributes), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&attributes, 128 * 1024), 0);
        pthread_t thread {};
        ASSERT_EQ(pthread_create(
                      &thread, &attributes,
                      [](void* data) -> void* {
                          auto* counted = static_cast<TJob*>(data);
                          counted->info = InfoEx(counted->folder, false);
                          return nullptr;
                      },
                      &job),
            0);
        ASSERT_EQ(pthread_join(thread, nullptr), 0);
        pthread_attr_destroy(&attributes);
        removeTree();
        EXPECT_TRUE(job.info.ok);
        EXPECT_EQ(job.info.files, 1);
        EXPECT_EQ(job.info.folders, kLevels);
        EXPECT_EQ(job.info.foldersDirect, 1);
        EXPECT_EQ(job.info.size, 3u);
        EXPECT_EQ(job.info.depth, kLevels);
    }

    TEST(FileAndDirFuncs, SparseFileBeyondFourGiBIsSummedIn64Bits)
    {
        testing::TTempFolder root;
        const std::string big = root / "big/sparse.bin";
        fs::create_directories(root / "big");
        const int fd = ::open(big.c_str(), O_CREAT | O_WRONLY, 0644);
        ASSERT_GE(fd, 0);
        const off_t length = (off_t(5) << 30) + 3;
        const bool sized = ::ftruncate(fd, length) == 0;
        ::close(fd);
        if (!sized)
            GTEST_SKIP() << "the file system refuses a 5 GiB sparse file";
        testing::WriteBytes(root / "small.txt", "12");
        const TInfo r = InfoEx(root.path().string(), false);
        EXPECT_EQ(r.size, uint64_t(length) + 2);
        EXPECT_EQ(r.files, 2);
    }

    // Links to folders count as folders but are never entered: a link to the parent cannot loop and
    // a link to an outside folder adds nothing of what lies there. System entries never count.
    TEST(FileAndDirFuncs, LinksAreNotEnteredAndSystemEntriesNotCounted)
    {
        testing::TTempFolder outside;
        testing::WriteBytes(outside / "far.txt", "far away");
        testing::TTempFolder root;
        testing::WriteBytes(root / "sub/own.txt", "1234");
        fs::create_directory_symlink(root.path(), root / "sub/up");
        fs::create_directory_symlink(outside.path(), root / "out");
        fs::create_symlink(root / "sub/own.txt", root / "own-link.txt");
        fs::create_symlink(root / "nothing", root / "dangling");
        ASSERT_EQ(::mkfifo((root / "pipe").c_str(), 0600), 0);
        const TInfo r = InfoEx(root.path().string(), false);
        EXPECT_TRUE(r.ok);
        // own.txt and the link to it (a file after following the link); sub, sub/up and out.
        EXPECT_EQ(r.files, 2);
        EXPECT_EQ(r.folders, 3);
        EXPECT_EQ(r.foldersDirect, 2);
        EXPECT_EQ(r.size, 8u);
        EXPECT_EQ(r.depth, 2);
        // A chosen folder that is itself a link is followed.
        const TInfo throughLink = InfoEx(root / "out", false);
        EXPECT_TRUE(throughLink.ok);
        EXPECT_EQ(throughLink.files, 1);
        // Below a chosen link, each subfolder is opened from the folder above it: the tree counts as
        // it does by its own path.
        testing::TTempFolder elsewhere;
        fs::create_directory_symlink(root.path(), elsewhere / "tree");
        const TInfo belowLink = InfoEx(elsewhere / "tree", false);
        EXPECT_TRUE(belowLink.ok);
        EXPECT_EQ(std::tie(belowLink.files, belowLink.folders, belowLink.size, belowLink.depth),
            std::tie(r.files, r.folders, r.size, r.depth));
    }

    TEST(FileAndDirFuncs, SubfolderListKeepsHiddenFoldersThatHaveSubDirsIgnores)
    {
        testing::TTempFolder root;
        fs::create_directories(root / "only-hidden/.git/objects");
        fs::create_directories(root / "plain/child");
        testing::WriteBytes(root / "file.txt", "x");
        EXPECT_FALSE(DirHasSubDirs(root / "only-hidden"));
        EXPECT_TRUE(DirHasSubDirs(root / "plain"));
        EXPECT_FALSE(DirHasSubDirs(root / "missing"));
        const TDirInfoRecArr hiddenOnly = GetSubDirs(root / "only-hidden");
        ASSERT_EQ(hiddenOnly.size(), 1u);
        EXPECT_EQ(hiddenOnly[0].Name, ".git");
        EXPECT_EQ(hiddenOnly[0].Path, root / "only-hidden/.git");
        EXPECT_TRUE(hiddenOnly[0].HasSubDirs);
        TDirInfoRecArr top = GetSubDirs(root.path().string());
        std::sort(top.begin(), top.end(), [](const auto& a, const auto& b) { return a.Name < b.Name; });
        ASSERT_EQ(top.size(), 2u);
        EXPECT_EQ(top[0].Name, "only-hidden");
        EXPECT_FALSE(top[0].HasSubDirs);
        EXPECT_EQ(top[1].Name, "plain");
        EXPECT_TRUE(top[1].HasSubDirs);
        EXPECT_TRUE(GetSubDirs(root / "missing").empty());
    }

    TEST(FileAndDirFuncs, SpecialFoldersAreDesktopAndHomeOnly)
    {
        testing::TTempFolder root;
        const char* oldHome = std::getenv("HOME");
        const std::string savedHome = oldHome ? oldHome : "";
        ::setenv("HOME", root.path().c_str(), 1);
        EXPECT_EQ(GetSpecialFolderPath(1), root.path().string());
        EXPECT_FALSE(GetSpecialFolderPath(0).empty());
        EXPECT_EQ(GetSpecialFolderPath(2), "");
        EXPECT_EQ(GetSpecialFolderPath(-1), "");
        ::setenv("HOME", savedHome.c_str(), 1);
    }

} // namespace
} // namespace rs
