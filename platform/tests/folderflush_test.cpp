// Tests of the flush that puts new names on the disk: a file renamed into a folder whose flush fails
// is no written file, in a write group and in a single write alike, while the files of other folders
// are; and a folder that cannot be flushed by itself (held by a path descriptor, on a file system
// without a flush of folders) has its file system flushed in its place through a file in it, or fails.
#include "platform/HeldFolders.h"

#include "platform/FileErrors.h"
#include "platform/FileWriteGroup.h"
#include "platform/SafeFile.h"
#include "testsupport/FailingFolderFlush.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    void AddFile(TFileWriteGroup& group, const std::string& target, const std::string& bytes, uint64_t tag)
    {
        TAtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(writer.CloseUnflushed());
        group.Add(std::move(writer), tag);
    }

    // A group of files in two folders, one of which fails its flush: each file renamed into it is
    // WriteFailed with the flush's error (though the new file is at its target), each in the other
    // folder is written; the failing folder is flushed once for all its files. From 16 files on a
    // file system the group flushes their contents as a whole, so both ways are taken.
    TEST(FolderFlush, AFailedFlushFailsEveryFileOfTheGroupRenamedIntoItsFolder)
    {
        for (const int files : { 3, 20 }) {
            SCOPED_TRACE(std::to_string(files) + " files in each folder");
            TTempFolder folder("rs-folder-flush");
            std::filesystem::create_directories(folder / "bad");
            std::filesystem::create_directories(folder / "good");
            const TFailingFolder failing(folder / "bad", EIO);
            TFileWriteGroup group;
            std::vector<std::string> targets;
            for (int i = 0; i < 2 * files; ++i) {
                targets.push_back(folder / ((i % 2 == 0 ? "bad/f" : "good/f") + std::to_string(i)));
                WriteBytes(targets.back(), "old");
                AddFile(group, targets.back(), "new", uint64_t(i));
            }
            const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
            ASSERT_EQ(results.size(), targets.size());
            for (size_t i = 0; i < targets.size(); ++i) {
                SCOPED_TRACE(targets[i]);
                EXPECT_EQ(results[i].tag, i);
                EXPECT_TRUE(results[i].renamed);
                EXPECT_EQ(ReadBytes(targets[i]), "new");
                if (i % 2 == 0) {
                    EXPECT_EQ(results[i].result.status, TFileWriteStatus::WriteFailed);
                    EXPECT_EQ(results[i].result.error, EIO);
                } else {
                    EXPECT_TRUE(results[i].result);
                }
            }
            EXPECT_EQ(g_failedFlushes.load(), 1);
        }
    }

    // A single write whose folder's flush fails is no written file: the new file is at the target,
    // but the write fails with the flush's error, named as the write's last error.
    TEST(FolderFlush, AFailedFlushFailsASingleWrite)
    {
        TTempFolder folder("rs-folder-flush");
        const TFailingFolder failing(folder.path(), EIO);
        WriteBytes(folder / "t.txt", "old");
        ClearLastFileError();
        const TFileWriteResult result = WriteFileAtomically(folder / "t.txt", "new");
        EXPECT_EQ(result.status, TFileWriteStatus::WriteFailed);
        EXPECT_EQ(result.error, EIO);
        EXPECT_EQ(LastFileError(), EIO);
        EXPECT_EQ(ReadBytes(folder / "t.txt"), "new");
        EXPECT_EQ(g_failedFlushes.load(), 1);
    }

    // What a folder's flush gives, by what its own flush says and what it is held by. A folder that
    // cannot be flushed by itself (EINVAL: its file system has none) has its file system flushed
    // through the regular file named in it, never through anything else that has the name.
    TEST(FolderFlush, AFolderThatCannotBeFlushedByItselfIsFlushedThroughAFileInIt)
    {
        if (!FileSystemFlushReportsErrors())
            GTEST_SKIP() << "this kernel's flush of a whole file system reports no write errors";
        TTempFolder folder("rs-folder-flush");
        WriteBytes(folder / "file.txt", "x");
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        struct TCase
        {
            const char* what;
            int ownFlush; // the errno of the folder's own flush, 0 for the system's
            bool pathDescriptor; // the folder held by a path descriptor
            const char* nameThere;
            int expected;
        };
        for (const TCase& c : {
                 TCase { "a folder flushed by itself", 0, false, "", 0 },
                 TCase { "a failing flush", EIO, false, "file.txt", EIO },
                 TCase { "a readable folder held by a path descriptor", 0, true, "", 0 },
                 TCase { "no flush of folders, through a file", EINVAL, false, "file.txt", 0 },
                 TCase { "no flush of folders, no file named", EINVAL, false, "", EINVAL },
                 TCase { "no flush of folders, a pipe named", EINVAL, false, "pipe", EINVAL },
                 TCase { "no flush of folders, a missing file named", EINVAL, false, "gone.txt", EINVAL },
             }) {
            SCOPED_TRACE(c.what);
            std::optional<TFailingFolder> failing;
            if (c.ownFlush != 0)
                failing.emplace(folder.path(), c.ownFlush);
            THeldFolder held;
            held.fd.Reset(::open(folder.path().c_str(), (c.pathDescriptor ? O_PATH : O_RDONLY) | O_DIRECTORY));
            ASSERT_TRUE(held.fd.IsOpen());
            EXPECT_EQ(SyncFolder(held, c.nameThere), c.expected);
        }
    }

    // A folder that cannot be flushed by itself and has no name left in it (its files deleted) has
    // its file system flushed through a file in another folder, only where that file lies on the
    // same file system; a flush that fails by itself still fails.
    TEST(FolderFlush, AFolderWithNoNameLeftIsFlushedThroughAFileElsewhereOnItsFileSystem)
    {
        if (!FileSystemFlushReportsErrors())
            GTEST_SKIP() << "this kernel's flush of a whole file system reports no write errors";
        TTempFolder folder("rs-folder-flush");
        std::filesystem::create_directories(folder / "emptied");
        std::filesystem::create_directories(folder / "results");
        WriteBytes(folder / "results/file.txt", "x");
        const auto holdAt = [](THeldFolder& held, const std::string& path) {
            held.fd.Reset(::open(path.c_str(), O_RDONLY | O_DIRECTORY));
        };
        THeldFolder emptied;
        THeldFolder results;
        holdAt(emptied, folder / "emptied");
        holdAt(results, folder / "results");
        ASSERT_TRUE(emptied.fd.IsOpen() && results.fd.IsOpen());
        {
            const TFailingFolder failing(folder / "emptied", EINVAL);
            EXPECT_EQ(SyncFolderThrough(emptied, results, "file.txt"), 0);
            EXPECT_EQ(SyncFolderThrough(emptied, results, "gone.txt"), EINVAL);
        }
        {
            const TFailingFolder failing(folder / "emptied", EIO);
            EXPECT_EQ(SyncFolderThrough(emptied, results, "file.txt"), EIO);
        }
        // A file on another file system (the shared memory's, where it is one) stands in for nothing.
        char other[] = "/dev/shm/rs-folder-flush-XXXXXX";
        struct stat shm
        {
        };
        struct stat here
        {
        };
        if (::mkdtemp(other) == nullptr)
            return;
        if (::stat(other, &shm) != 0 || ::stat(folder.path().c_str(), &here) != 0 || shm.st_dev == here.st_dev) {
            std::filesystem::remove_all(other);
            return;
        }
        WriteBytes(std::string(other) + "/file.txt", "x");
        THeldFolder elsewhere;
        holdAt(elsewhere, other);
        {
            const TFailingFolder failing(folder / "emptied", EINVAL);
            EXPECT_EQ(SyncFolderThrough(emptied, elsewhere, "file.txt"), EINVAL);
        }
        std::filesystem::remove_all(other);
    }

    // A folder the user may search but not read is held by a path descriptor and cannot be opened
    // to be flushed: a file renamed there makes its file system's flush stand in; without one the
    // failure says why.
    TEST(FolderFlush, AFolderThatMayNotBeReadIsFlushedThroughAFileInItOrFails)
    {
        if (::geteuid() == 0)
            GTEST_SKIP() << "a privileged user may read every folder";
        if (!FileSystemFlushReportsErrors())
            GTEST_SKIP() << "this kernel's flush of a whole file system reports no write errors";
        TTempFolder folder("rs-folder-flush");
        std::filesystem::create_directories(folder / "dark");
        WriteBytes(folder / "dark/file.txt", "x");
        ASSERT_EQ(::chmod((folder / "dark").c_str(), 0300), 0);
        THeldFolder held;
        held.fd.Reset(::open((folder / "dark").c_str(), O_PATH | O_DIRECTORY));
        ASSERT_TRUE(held.fd.IsOpen());
        EXPECT_EQ(SyncFolder(held, "file.txt"), 0);
        EXPECT_EQ(SyncFolder(held), kErrorFolderNotFlushed);
        ASSERT_EQ(::chmod((folder / "dark").c_str(), 0700), 0);
    }

} // namespace
} // namespace rs
