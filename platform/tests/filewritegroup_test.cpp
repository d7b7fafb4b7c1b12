// Tests of replacing many files with one wait for the disk: each file reaches its target only after
// it was flushed, the group names the file now at each target, an unnamed file gets a name only at
// the commit, a file that vanished before the commit keeps its target, an abandoned group leaves
// nothing behind, and a group asks to be committed once it holds its limit of bytes or its target's
// file system lacks room for the next file, and a file whose source changed after it was read
// replaces nothing, judged in the folder it was read in; every file is flushed by itself, and a
// failed flush fails that file alone, and memory running out anywhere in a commit leaves every target
// whole and no temporary file behind. The process runs with few descriptors allowed, so that a group
// holds some of its files open and has to name, close and reopen the others.
#include "platform/FileWriteGroup.h"

#include "platform/HeldFolders.h"
#include "platform/RunFileRules.h"
#include "testsupport/SameTickRewrite.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <new>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {
    // Memory running out: while not negative, the count of this thread's allocations still to
    // succeed; the one after them throws, once.
    thread_local long t_allocationsBeforeFailure = -1;
} // namespace
} // namespace rs

void* operator new(std::size_t size)
{
    if (rs::t_allocationsBeforeFailure == 0) {
        rs::t_allocationsBeforeFailure = -1;
        throw std::bad_alloc();
    }
    if (rs::t_allocationsBeforeFailure > 0)
        --rs::t_allocationsBeforeFailure;
    if (void* memory = std::malloc(size == 0 ? 1 : size))
        return memory;
    throw std::bad_alloc();
}
// The replaced allocation takes its memory from malloc, so free gives it back.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* memory) noexcept { std::free(memory); }
void operator delete(void* memory, std::size_t) noexcept { std::free(memory); }
#pragma GCC diagnostic pop

namespace rs {
namespace {

    using namespace rs::testing;

    // Set before main, so before any group asks how many descriptors it may keep: 64 allowed lets a
    // group hold its share of those free open (DescriptorSharesNow), about 28.
    constexpr rlim_t kDescriptorsAllowed = 64;
    const bool g_fewDescriptors = [] {
        struct rlimit files
        {
        };
        if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
            return false;
        files.rlim_cur = std::min(files.rlim_max, kDescriptorsAllowed);
        return ::setrlimit(RLIMIT_NOFILE, &files) == 0;
    }();

    // More files than the group may hold open.
    constexpr int kFiles = 50;

    std::string Name(int i) { return "f" + std::to_string(i) + ".txt"; }

    std::set<std::string> NamesIn(const TTempFolder& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
            names.insert(entry.path().filename().string());
        return names;
    }

    // Adds bytes as the new content of target to the group, made from source where one is given.
    void AddFile(TFileWriteGroup& group, const std::string& target, const std::string& bytes, uint64_t tag,
        std::optional<TFileWriteGroup::TSource> source = std::nullopt)
    {
        TAtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(target));
        ASSERT_TRUE(writer.Write(bytes.data(), bytes.size()));
        ASSERT_TRUE(writer.CloseUnflushed());
        group.Add(std::move(writer), tag, std::move(source));
    }

    // Writes "new i" for each file into the group, over targets that hold "old i".
    void FillGroup(const TTempFolder& folder, TFileWriteGroup& group)
    {
        for (int i = 0; i < kFiles; ++i) {
            WriteBytes(folder / Name(i), "old " + std::to_string(i));
            AddFile(group, folder / Name(i), "new " + std::to_string(i), uint64_t(i));
        }
    }

    // Temporary files take the named form while one lives, as on a file system that makes no
    // unnamed files.
    struct TNamedTemporaries
    {
        TNamedTemporaries() { SetUnnamedTemporariesForTesting(false); }
        ~TNamedTemporaries() { SetUnnamedTemporariesForTesting(true); }
    };

    // Unnamed files are named only when committed, except those the group cannot hold open, which
    // need a name to be found again; in the named form every pending file shows. The folder they
    // wait in takes one of the descriptors the group keeps open.
    TEST(FileWriteGroup, APendingFileHasANameOnlyWhereItNeedsOne)
    {
        const size_t heldOpen = DescriptorSharesNow().writeGroup - 1;
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed);
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-group");
            TFileWriteGroup group;
            FillGroup(folder, group);
            EXPECT_EQ(NamesIn(folder).size(), size_t(kFiles) + (unnamed ? kFiles - heldOpen : kFiles));
            for (const TFileWriteGroup::TCommitted& committed : group.Commit())
                EXPECT_TRUE(committed.result);
            EXPECT_EQ(NamesIn(folder).size(), size_t(kFiles));
            EXPECT_EQ(ReadBytes(folder / Name(0)), "new 0");
        }
        SetUnnamedTemporariesForTesting(true);
    }

    TEST(FileWriteGroup, IsFullOnceItHoldsItsLimitOfBytes)
    {
        TTempFolder folder("rs-group");
        TFileWriteGroup group({}, 100);
        AddFile(group, folder / "a", std::string(60, 'a'), 0);
        EXPECT_EQ(group.PendingBytes(), 60u);
        EXPECT_FALSE(group.Full());
        AddFile(group, folder / "b", std::string(40, 'b'), 1);
        EXPECT_TRUE(group.Full());
        EXPECT_EQ(group.Commit().size(), 2u);
        EXPECT_EQ(group.PendingBytes(), 0u);
        EXPECT_FALSE(group.Full());
    }

    // The next file needs room for twice its source and a megabyte; a group that holds nothing, or
    // a file system that cannot tell its room, never asks for a commit. Where the last answer leaves
    // room to spare, the file system is not asked again for the next file.
    TEST(FileWriteGroup, AsksForACommitWhenTheTargetsFileSystemLacksRoomForTheNextFile)
    {
        constexpr uint64_t kMiB = uint64_t(1) << 20;
        TTempFolder folder("rs-group");
        std::optional<uint64_t> free = 10 * kMiB;
        std::string askedFor;
        int asked = 0;
        TFileWriteGroup group([&](const std::string& at) {
            askedFor = at;
            ++asked;
            return free;
        });
        EXPECT_FALSE(group.LacksRoomFor(folder / "next", 100 * kMiB));
        AddFile(group, folder / "a", "a", 0);
        EXPECT_FALSE(group.LacksRoomFor(folder / "next", 4 * kMiB + kMiB / 2));
        EXPECT_EQ(askedFor, folder.path().string());
        EXPECT_TRUE(group.LacksRoomFor(folder / "next", 5 * kMiB));
        free.reset();
        EXPECT_FALSE(group.LacksRoomFor(folder / "next", 100 * kMiB));
        free = 1000 * kMiB;
        asked = 0;
        EXPECT_FALSE(group.LacksRoomFor(folder / "next", kMiB));
        AddFile(group, folder / "b", "b", 1);
        EXPECT_FALSE(group.LacksRoomFor(folder / "next", kMiB));
        EXPECT_EQ(asked, 1);
        (void)group.Commit();
    }

    // The room is asked of the file system the target is on, through a folder still to be made too:
    // a small memory file system holds one file of 2 MiB beside the one it replaces, not two.
    TEST(FileWriteGroup, TheRoomIsThatOfTheTargetsFileSystem)
    {
        TTempFolder folder("rs-group");
        const std::string mounted = folder.path().string();
        if (::mount("tmpfs", mounted.c_str(), "tmpfs", 0, "size=8m") != 0)
            GTEST_SKIP() << "no file system may be mounted here";
        struct TUnmount
        {
            const std::string& at;
            ~TUnmount() { ::umount2(at.c_str(), MNT_DETACH); }
        } unmount { mounted };
        constexpr size_t kMiB = size_t(1) << 20;
        WriteBytes(folder / "a", std::string(2 * kMiB, 'o'));
        TFileWriteGroup group;
        AddFile(group, folder / "a", std::string(2 * kMiB, 'n'), 0);
        // About 4 MiB are left: enough for a source of 1 MiB, not for one of 2 MiB.
        EXPECT_FALSE(group.LacksRoomFor(folder / "new/b", kMiB));
        EXPECT_TRUE(group.LacksRoomFor(folder / "new/b", 2 * kMiB));
        // The folder is asked through the descriptor the run holds it by, found by the rule of
        // links: through another user's link to the same file system the room cannot be told (the
        // write there is refused), which never asks for a commit.
        TTempFolder outer("rs-group-outer");
        const std::string theirs = outer / "theirs";
        ASSERT_EQ(::symlink(mounted.c_str(), theirs.c_str()), 0);
        ASSERT_EQ(::lchown(theirs.c_str(), 65534, 65534), 0);
        {
            THeldFolders held;
            TRunFileRules rules(held);
            const TRunFileRulesScope scope(rules);
            EXPECT_TRUE(group.LacksRoomFor(folder / "b", 2 * kMiB));
            EXPECT_FALSE(group.LacksRoomFor(theirs + "/b", 2 * kMiB));
            EXPECT_FALSE(group.LacksRoomFor(theirs + "/new/b", 2 * kMiB));
        }
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].result);
        EXPECT_EQ(ReadBytes(folder / "a"), std::string(2 * kMiB, 'n'));
    }

    // A memory file system mounted on a folder for as long as it lives; mounted() is false where none
    // may be mounted.
    struct TMountedMemory
    {
        explicit TMountedMemory(const std::string& at)
            : at(at)
            , mounted(::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=8m") == 0)
        { }
        ~TMountedMemory()
        {
            if (mounted)
                ::umount2(at.c_str(), MNT_DETACH);
        }
        std::string at;
        bool mounted;
    };

    // Counts the flushes, and fails those of the files whose size is g_failingSize with EIO, as a
    // disk that lost their bytes would.
    std::atomic<int> g_fileFlushes { 0 };
    std::atomic<int64_t> g_failingSize { -1 };
    int CountedFileFlush(int fd)
    {
        ++g_fileFlushes;
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && info.st_size == g_failingSize.load()) {
            errno = EIO;
            return -1;
        }
        return ::fsync(fd);
    }

    // Every file of a group is flushed by itself, on a disk (many flushes at once) as on a file
    // system without one (tmpfs), however many share the file system: a flush of the whole file
    // system would wait for other programs' data too. A failed flush fails its own file alone,
    // which keeps its target, and every other file replaces its target.
    TEST(FileWriteGroup, EveryFileIsFlushedByItselfAndAFailedFlushFailsItsFileAlone)
    {
        TTempFolder folder("rs-group");
        std::filesystem::create_directories(folder / "memory");
        const TMountedMemory memory(folder / "memory");
        struct TCase
        {
            std::string where;
            int files;
            int64_t failingSize; // the size of the files whose flush fails, or -1
        };
        std::vector<TCase> cases = { { folder.path(), 20, -1 }, { folder.path(), 20, 6 } };
        if (memory.mounted) {
            cases.push_back({ memory.at, 20, -1 });
            cases.push_back({ memory.at, 20, 6 });
        }
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.where + ", failing size " + std::to_string(c.failingSize));
            g_fileFlushes = 0;
            g_failingSize = c.failingSize;
            SetFileFlushForTesting(CountedFileFlush);
            TFileWriteGroup group;
            std::vector<std::string> targets, contents;
            for (int i = 0; i < c.files; ++i) {
                targets.push_back(c.where + "/" + Name(i));
                contents.push_back("new " + std::to_string(i)); // 6 bytes for the files 10 to 19
                WriteBytes(targets.back(), "old");
                AddFile(group, targets.back(), contents.back(), uint64_t(i));
            }
            const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
            SetFileFlushForTesting(nullptr);
            EXPECT_EQ(g_fileFlushes.load(), c.files);
            ASSERT_EQ(results.size(), targets.size());
            for (size_t i = 0; i < targets.size(); ++i) {
                if (int64_t(contents[i].size()) == c.failingSize) {
                    EXPECT_EQ(results[i].result.status, TFileWriteStatus::WriteFailed) << targets[i];
                    EXPECT_EQ(results[i].result.error, EIO) << targets[i];
                    EXPECT_EQ(ReadBytes(targets[i]), "old");
                } else {
                    EXPECT_TRUE(results[i].result) << targets[i];
                    EXPECT_EQ(ReadBytes(targets[i]), contents[i]);
                }
            }
        }
    }

    // A file the group holds by its name, not by a descriptor (one beyond the descriptors it keeps
    // open, a named temporary file, one let go of where descriptors ran out), is opened again and
    // flushed as one held open is: a flush that fails fails it, and its target stays as it was.
    TEST(FileWriteGroup, AFileHeldByItsNameIsFlushedAndAFailedFlushKeepsItsTarget)
    {
        ASSERT_TRUE(g_fewDescriptors);
        enum TWay { beyondItsShare, namedFromTheStart, letGoOf };
        for (const TWay way : { beyondItsShare, namedFromTheStart, letGoOf }) {
            SCOPED_TRACE(way);
            TTempFolder folder("rs-group");
            std::optional<TNamedTemporaries> named;
            if (way == namedFromTheStart)
                named.emplace();
            TFileWriteGroup group;
            const int files = way == beyondItsShare ? kFiles : 3;
            if (way == beyondItsShare) {
                ASSERT_LT(group.HeldOpenLimit(), size_t(files));
            }
            for (int i = 0; i < files; ++i) {
                WriteBytes(folder / Name(i), "old");
                AddFile(group, folder / Name(i), "new data", uint64_t(i));
            }
            if (way == letGoOf) {
                EXPECT_EQ(group.CloseOpenFiles(), size_t(files));
            }
            g_fileFlushes = 0;
            g_failingSize = 8; // every file
            SetFileFlushForTesting(CountedFileFlush);
            const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
            SetFileFlushForTesting(nullptr);
            g_failingSize = -1;
            EXPECT_EQ(g_fileFlushes.load(), files);
            ASSERT_EQ(results.size(), size_t(files));
            for (int i = 0; i < files; ++i) {
                SCOPED_TRACE(i);
                EXPECT_EQ(results[size_t(i)].result.status, TFileWriteStatus::WriteFailed);
                EXPECT_EQ(results[size_t(i)].result.error, EIO);
                EXPECT_EQ(ReadBytes(folder / Name(i)), "old");
            }
        }
    }

    TEST(FileWriteGroup, CommitReplacesEveryTargetAndNamesTheFileNowThere)
    {
        ASSERT_TRUE(g_fewDescriptors);
        TTempFolder folder("rs-group");
        TFileWriteGroup group;
        FillGroup(folder, group);
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), size_t(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            const TFileWriteGroup::TCommitted& committed = results[size_t(i)];
            EXPECT_TRUE(committed.result);
            EXPECT_EQ(committed.tag, uint64_t(i));
            EXPECT_EQ(ReadBytes(folder / Name(i)), "new " + std::to_string(i));
            struct stat info;
            ASSERT_EQ(::stat((folder / Name(i)).c_str(), &info), 0);
            EXPECT_EQ(committed.device, uint64_t(info.st_dev));
            EXPECT_EQ(committed.inode, uint64_t(info.st_ino));
        }
        EXPECT_EQ(NamesIn(folder).size(), size_t(kFiles));
        EXPECT_EQ(group.Count(), 0u);
    }

    // Whether the group still held the file open or had closed it, a temporary file that vanished
    // cannot be made durable: its target stays, and every other file is replaced.
    TEST(FileWriteGroup, AVanishedFileKeepsItsTargetWhetherHeldOpenOrNot)
    {
        // Only a named file can vanish.
        const TNamedTemporaries named;
        TTempFolder folder("rs-group");
        const std::set<std::string> targets = [&] {
            std::set<std::string> names;
            for (int i = 0; i < kFiles; ++i)
                names.insert(Name(i));
            return names;
        }();
        TFileWriteGroup group;
        FillGroup(folder, group);
        // The first file was held open, the last one closed when it was added. Which temporary
        // file belongs to which target is known by its content.
        const std::set<std::string> vanished = { "new 0", "new " + std::to_string(kFiles - 1) };
        int removed = 0;
        for (const std::string& name : NamesIn(folder))
            if (!targets.count(name) && vanished.count(ReadBytes(folder / name))) {
                std::filesystem::remove(folder / name);
                ++removed;
            }
        ASSERT_EQ(removed, 2);
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), size_t(kFiles));
        for (int i = 0; i < kFiles; ++i) {
            SCOPED_TRACE(i);
            if (vanished.count("new " + std::to_string(i))) {
                EXPECT_EQ(results[size_t(i)].result.status, TFileWriteStatus::WriteFailed);
                EXPECT_EQ(ReadBytes(folder / Name(i)), "old " + std::to_string(i));
            } else {
                EXPECT_TRUE(results[size_t(i)].result);
                EXPECT_EQ(ReadBytes(folder / Name(i)), "new " + std::to_string(i));
            }
        }
        EXPECT_EQ(NamesIn(folder), targets);
    }

    // What a reader that reads all of a file saw of it.
    TReadState ReadWhole(const std::string& path)
    {
        std::optional<TFileReader> reader = TFileReader::Open(path);
        if (!reader)
            return {};
        (void)reader->ReadToEnd();
        return reader->ReadState();
    }

    // Writes bytes over the start of a file in place and sets its time of last change back, as a
    // program that hides its change would: the size and that time stay as they were.
    void WriteOverKeepingTime(const std::string& path, std::string_view bytes)
    {
        struct stat before
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &before), 0);
        const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::pwrite(fd, bytes.data(), bytes.size(), 0), ssize_t(bytes.size()));
        ::close(fd);
        const timespec times[2] = { before.st_atim, before.st_mtim };
        ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
        struct stat after
        {
        };
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        ASSERT_EQ(after.st_size, before.st_size);
        ASSERT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        ASSERT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    }

    // However a source changed after its file was made (written over with its time set back, cut,
    // added to, replaced by another file, removed), that file replaces nothing: it fails alone, its
    // target stays as it was (a source converted in place stays as it now is, or stays away), and
    // the file made from the unchanged source is committed. In place and into another folder, with
    // unnamed and named temporary files.
    TEST(FileWriteGroup, AFileWhoseSourceChangedAfterItWasReadReplacesNothing)
    {
        const struct
        {
            const char* name;
            std::function<void(const std::string& path)> change; // none: the source stays
        } changes[] = {
            { "unchanged", nullptr },
            { "written over with its time set back",
                [](const std::string& path) { WriteOverKeepingTime(path, "CHANGED!"); } },
            { "cut", [](const std::string& path) { std::filesystem::resize_file(path, 4); } },
            { "added to", [](const std::string& path) { WriteBytes(path, ReadBytes(path) + " and more"); } },
            { "replaced by another file",
                [](const std::string& path) {
                    WriteBytes(path + ".new", "the editor's file");
                    std::filesystem::rename(path + ".new", path);
                } },
            { "removed", [](const std::string& path) { std::filesystem::remove(path); } },
        };
        for (const bool inPlace : { true, false }) {
            for (const bool unnamed : { true, false }) {
                SCOPED_TRACE(std::string(inPlace ? "in place" : "into a folder") + (unnamed ? ", unnamed" : ", named"));
                SetUnnamedTemporariesForTesting(unnamed);
                TTempFolder folder("rs-group");
                std::filesystem::create_directory(folder / "out");
                TFileWriteGroup group;
                std::vector<std::string> sources;
                std::vector<std::string> targets;
                for (size_t i = 0; i < std::size(changes); ++i) {
                    sources.push_back(folder / Name(int(i)));
                    targets.push_back(inPlace ? sources.back() : folder / ("out/" + Name(int(i))));
                    WriteBytes(sources.back(), "the source of file " + std::to_string(i));
                    if (!inPlace)
                        WriteBytes(targets.back(), "old target");
                    AddFile(group, targets.back(), "new " + std::to_string(i), i,
                        TFileWriteGroup::TSource { sources.back(), ReadWhole(sources.back()) });
                }
                std::vector<std::optional<std::string>> changedSources;
                for (size_t i = 0; i < std::size(changes); ++i) {
                    if (changes[i].change) {
                        ASSERT_TRUE(LetTheClockPass(sources[i]));
                        changes[i].change(sources[i]);
                    }
                    changedSources.push_back(
                        std::filesystem::exists(sources[i]) ? std::optional(ReadBytes(sources[i])) : std::nullopt);
                }
                const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
                ASSERT_EQ(results.size(), std::size(changes));
                for (size_t i = 0; i < std::size(changes); ++i) {
                    SCOPED_TRACE(changes[i].name);
                    const TFileWriteGroup::TCommitted& committed = results[i];
                    const std::optional<std::string> now
                        = std::filesystem::exists(targets[i]) ? std::optional(ReadBytes(targets[i])) : std::nullopt;
                    if (!changes[i].change) {
                        EXPECT_TRUE(committed.result);
                        EXPECT_FALSE(committed.sourceChanged);
                        EXPECT_EQ(now, "new " + std::to_string(i));
                        continue;
                    }
                    EXPECT_EQ(committed.result.status, TFileWriteStatus::WriteFailed);
                    EXPECT_EQ(committed.result.error, ECANCELED);
                    EXPECT_TRUE(committed.sourceChanged);
                    EXPECT_EQ(now, inPlace ? changedSources[i] : std::optional<std::string>("old target"));
                    const std::optional<std::string> sourceNow
                        = std::filesystem::exists(sources[i]) ? std::optional(ReadBytes(sources[i])) : std::nullopt;
                    EXPECT_EQ(sourceNow, changedSources[i]);
                }
                // No temporary file is left behind: beside the folder "out", the sources but the removed one.
                EXPECT_EQ(NamesIn(folder).size(), std::size(changes));
                EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder / "out"), {}),
                    inPlace ? 0 : std::ptrdiff_t(std::size(changes)));
            }
        }
        SetUnnamedTemporariesForTesting(true);
    }

    // A source read in a held folder is looked at there again: a folder swapped for a link to
    // another folder after the read is judged as the folder it is (its file unchanged there, its
    // result committed; a change there seen), never as the folder the link leads to. Where the
    // folder is opened again by its path (here without a run's folders) and found to be another,
    // the file fails naming the folder replaced.
    TEST(FileWriteGroup, ASourceIsCheckedInTheFolderItWasReadIn)
    {
        TTempFolder folder("rs-group");
        for (const char* name : { "sub", "other", "decoy", "out" })
            std::filesystem::create_directory(folder / name);
        WriteBytes(folder / "sub/f.txt", "the source");
        WriteBytes(folder / "other/f.txt", "the source");
        WriteBytes(folder / "decoy/f.txt", "the decoy's file");
        const auto swapForLink = [&](const std::string& name) {
            std::filesystem::rename(folder / name, folder / (name + ".moved"));
            std::filesystem::create_directory_symlink(folder / "decoy", folder / name);
        };
        TReadState otherRead;
        {
            THeldFolders held;
            TRunFileRules rules(held);
            const TRunFileRulesScope scope(rules);
            std::optional<TFileReader> reader = TFileReader::Open(folder / "sub/f.txt");
            ASSERT_TRUE(reader);
            EXPECT_EQ(reader->ReadToEnd(), "the source");
            const TReadState read = reader->ReadState();
            std::optional<TFileReader> other = TFileReader::Open(folder / "other/f.txt");
            ASSERT_TRUE(other);
            (void)other->ReadToEnd();
            otherRead = other->ReadState();
            swapForLink("sub");
            EXPECT_TRUE(reader->Unchanged());
            TFileWriteGroup group;
            AddFile(group, folder / "out/f.txt", "new", 0, TFileWriteGroup::TSource { folder / "sub/f.txt", read });
            const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
            ASSERT_EQ(results.size(), 1u);
            EXPECT_TRUE(results[0].result) << results[0].result.Message();
            EXPECT_EQ(ReadBytes(folder / "out/f.txt"), "new");
            WriteBytes(folder / "sub.moved/f.txt", "the source, changed");
            EXPECT_FALSE(reader->Unchanged());
        }
        swapForLink("other");
        TFileWriteGroup group;
        AddFile(group, folder / "out/g.txt", "new", 0, TFileWriteGroup::TSource { folder / "other/f.txt", otherRead });
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), 1u);
        EXPECT_TRUE(results[0].sourceChanged);
        EXPECT_EQ(results[0].result.error, kErrorFolderReplaced);
        EXPECT_EQ(results[0].result.Message(), "the folder was replaced by another during the run");
        EXPECT_FALSE(std::filesystem::exists(folder / "out/g.txt"));
        EXPECT_EQ(ReadBytes(folder / "decoy/f.txt"), "the decoy's file");
    }

    // A new file whose target was missing takes the target's name directly, with no temporary
    // name first; a file that took the name meanwhile is replaced as any target, and the name's
    // other steps are the same for unnamed and named temporary files.
    TEST(FileWriteGroup, ANewFileTakesItsNameDirectlyOrReplacesAFileThatTookItMeanwhile)
    {
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed ? "unnamed" : "named");
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-group");
            TFileWriteGroup group;
            AddFile(group, folder / "new.txt", "new", 0);
            AddFile(group, folder / "taken.txt", "ours", 1);
            WriteBytes(folder / "taken.txt", "another's");
            const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
            ASSERT_EQ(results.size(), 2u);
            EXPECT_TRUE(results[0].result);
            EXPECT_TRUE(results[1].result);
            EXPECT_EQ(ReadBytes(folder / "new.txt"), "new");
            EXPECT_EQ(ReadBytes(folder / "taken.txt"), "ours");
            EXPECT_EQ(NamesIn(folder), (std::set<std::string> { "new.txt", "taken.txt" }));
        }
        SetUnnamedTemporariesForTesting(true);
    }

    // A source rewritten with bytes of the same length within the tick of its read keeps its state
    // on a coarse clock; it is read again and compared, and its file replaces nothing. A source whose
    // time of last change is set back to long before the read is still compared through its time
    // of last status change. Small and large sources, in place and into another folder; an
    // unchanged source whose times are as fresh is committed. Each case stamps its source within a
    // window of its own (TFreshWindow).
    TEST(FileWriteGroup, ASourceRewrittenWithinTheTickOfItsReadReplacesNothing)
    {
        const timespec longAgo { 981173106, 0 };
        int lost = 0;
        for (const bool inPlace : { true, false }) {
            for (const size_t size : { size_t(11), size_t(3) << 20 }) {
                for (const bool setBack : { false, true }) {
                    for (const bool rewritten : { true, false }) {
                        SCOPED_TRACE(std::string(inPlace ? "in place" : "into a folder") + ", " + std::to_string(size)
                            + (setBack ? ", set back" : ", fresh") + (rewritten ? ", rewritten" : ", unchanged"));
                        lost += !RunInAFreshWindow([&](TFreshWindow& window) {
                            TTempFolder folder("rs-group");
                            std::filesystem::create_directory(folder / "out");
                            const std::string source = folder / "small.txt";
                            const std::string target = inPlace ? source : folder / "out/small.txt";
                            const std::string old = std::string(size - 5, 'h') + "small";
                            WriteBytes(source, old);
                            if (!inPlace)
                                WriteBytes(target, "old target");
                            const TSameTickFile sameTick(source, setBack ? longAgo : window.Stamp(), window.Stamp());
                            TFileWriteGroup group;
                            AddFile(
                                group, target, "converted", 0, TFileWriteGroup::TSource { source, ReadWhole(source) });
                            if (!window.Open())
                                return;
                            const std::string now = rewritten ? std::string(size - 5, 'H') + "SMALX" : old;
                            if (rewritten)
                                sameTick.Rewrite(now);
                            const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
                            ASSERT_EQ(results.size(), 1u);
                            EXPECT_EQ(results[0].sourceChanged, rewritten);
                            // Compared, not printed: a large source fills the screen.
                            if (rewritten) {
                                EXPECT_EQ(results[0].result.error, ECANCELED);
                                EXPECT_TRUE(ReadBytes(source) == now);
                                EXPECT_TRUE(ReadBytes(target) == (inPlace ? now : "old target"));
                            } else {
                                EXPECT_TRUE(results[0].result);
                                EXPECT_TRUE(ReadBytes(target) == "converted");
                                EXPECT_TRUE(inPlace || ReadBytes(source) == old);
                            }
                            EXPECT_EQ(NamesIn(folder), (std::set<std::string> { "out", "small.txt" }));
                        });
                    }
                }
            }
        }
        if (lost > 0)
            GTEST_SKIP() << lost << " cases found every window of theirs closed before their read was done";
    }

    // A group holds no more files than it keeps open, its share of the descriptors the process may
    // have when it is made (about half), less one for the folder they wait in, so that none of its
    // temporary files needs a name before its commit.
    TEST(FileWriteGroup, HoldsNoMoreFilesThanItKeepsOpenUnderTheDescriptorLimit)
    {
        struct rlimit old
        {
        };
        ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &old), 0);
        for (const rlim_t allowed : { rlim_t(24), rlim_t(40) }) {
            SCOPED_TRACE(allowed);
            struct rlimit low = old;
            low.rlim_cur = std::min(old.rlim_max, allowed);
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
            TTempFolder folder("rs-group");
            TFileWriteGroup group;
            const size_t share = DescriptorSharesNow().writeGroup;
            EXPECT_EQ(group.HeldOpenLimit(), share);
            size_t added = 0;
            while (!group.Full() && added < 100) {
                AddFile(group, folder / Name(int(added)), "new", added);
                ++added;
            }
            ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &old), 0);
            EXPECT_EQ(added, share - 1);
            EXPECT_EQ(NamesIn(folder).size(), 0u) << "a pending file has a name";
            EXPECT_EQ(group.Commit().size(), added);
            EXPECT_EQ(NamesIn(folder).size(), added);
        }
    }

    // Where temporary files have names from the start, a killed run would leave every one the
    // group holds: a group filled until it asks for its commit holds one named file, and the
    // caller that commits it whenever it asks never sees two of them at once.
    TEST(FileWriteGroup, HoldsAtMostOneNamedTemporaryFile)
    {
        const TNamedTemporaries named;
        TTempFolder folder("rs-group");
        TFileWriteGroup group;
        size_t mostHidden = 0;
        for (int i = 0; i < 5; ++i) {
            WriteBytes(folder / Name(i), "old");
            AddFile(group, folder / Name(i), "new " + std::to_string(i), uint64_t(i));
            size_t hidden = 0;
            for (const std::string& name : NamesIn(folder))
                hidden += name.starts_with(".rs-") ? 1 : 0;
            mostHidden = std::max(mostHidden, hidden);
            EXPECT_TRUE(group.Full());
            EXPECT_EQ(group.Count(), 1u);
            for (const TFileWriteGroup::TCommitted& committed : group.Commit())
                EXPECT_TRUE(committed.result);
            EXPECT_FALSE(group.Full());
        }
        EXPECT_EQ(mostHidden, 1u);
        EXPECT_EQ(NamesIn(folder).size(), 5u);
        EXPECT_EQ(ReadBytes(folder / Name(4)), "new 4");
    }

    TEST(FileWriteGroup, AGroupNeverCommittedLeavesEveryTargetAsItWas)
    {
        TTempFolder folder("rs-group");
        for (const bool unnamed : { true, false }) {
            SetUnnamedTemporariesForTesting(unnamed);
            TFileWriteGroup group;
            FillGroup(folder, group);
        }
        SetUnnamedTemporariesForTesting(true);
        EXPECT_EQ(NamesIn(folder).size(), size_t(kFiles));
        for (int i = 0; i < kFiles; ++i)
            EXPECT_EQ(ReadBytes(folder / Name(i)), "old " + std::to_string(i));
        // Every descriptor the group held was given back: as many files as the process may have
        // open can still be opened, beside the ones the program keeps (DescriptorSharesNow), the
        // clean-up's descriptor of the folder it listed a temporary file in last among them.
        std::vector<TAtomicFileWriter> writers(kDescriptorsAllowed - 9);
        for (size_t i = 0; i < writers.size(); ++i)
            ASSERT_TRUE(writers[i].Open(folder / ("g" + std::to_string(i))));
    }

    // Memory runs out at each allocation of a commit in turn, the helpers' starts among them (a
    // group on a disk flushes through helpers): the commit throws or completes, and either way each
    // target holds its whole new content where the group names its file renamed (after a throw,
    // RenamedBeforeThrow, failed as not durable), else its old one, and no temporary file is left,
    // named or not.
    TEST(FileWriteGroup, MemoryRunningOutAnywhereInACommitLeavesEveryTargetWholeAndNoTemporaryFile)
    {
        constexpr int kGroupFiles = 20;
        for (const bool unnamed : { true, false }) {
            SetUnnamedTemporariesForTesting(unnamed);
            // Until a commit takes fewer allocations than the one made to fail.
            bool failed = true;
            for (long failAt = 0; failed; ++failAt) {
                SCOPED_TRACE((unnamed ? "unnamed, allocation " : "named, allocation ") + std::to_string(failAt));
                TTempFolder folder("rs-group");
                {
                    TFileWriteGroup group;
                    for (int i = 0; i < kGroupFiles; ++i) {
                        WriteBytes(folder / Name(i), "old " + std::to_string(i));
                        AddFile(group, folder / Name(i), "new " + std::to_string(i), uint64_t(i));
                    }
                    t_allocationsBeforeFailure = failAt;
                    // The files that took their targets' names, as the commit or, where it threw,
                    // RenamedBeforeThrow tells them.
                    bool threw = false;
                    std::vector<TFileWriteGroup::TCommitted> renamed;
                    try {
                        renamed = group.Commit();
                    } catch (const std::bad_alloc&) {
                        threw = true;
                        renamed = group.RenamedBeforeThrow();
                    }
                    failed = t_allocationsBeforeFailure < 0;
                    t_allocationsBeforeFailure = -1;
                    std::set<uint64_t> named;
                    for (const TFileWriteGroup::TCommitted& file : renamed) {
                        if (!file.renamed)
                            continue;
                        named.insert(file.tag);
                        EXPECT_EQ(file.target, folder / Name(int(file.tag)));
                        if (threw) {
                            EXPECT_EQ(file.result.status, TFileWriteStatus::WriteFailed);
                        }
                    }
                    if (threw) {
                        EXPECT_EQ(named.size(), renamed.size());
                    }
                    for (int i = 0; i < kGroupFiles; ++i)
                        EXPECT_EQ(ReadBytes(folder / Name(i)),
                            (named.count(uint64_t(i)) ? "new " : "old ") + std::to_string(i));
                }
                EXPECT_EQ(NamesIn(folder).size(), size_t(kGroupFiles));
                ASSERT_LT(failAt, 100000);
            }
        }
        SetUnnamedTemporariesForTesting(true);
    }

} // namespace
} // namespace rs
