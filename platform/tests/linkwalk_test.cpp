// Tests of the walk along links (platform/LinkWalk): the bound of links one name may follow, counted
// over the whole walk as the system's own open counts it (names of 40 and 41 links through "l -> ."
// chains, at the entry, in its link's target and on the folders of its path), what one walk keeps
// open (the folder it stands in and the next beside its caller's folder, whatever the links: beside
// it, below it, absolute, chained; a held start let go of before an absolute target; the door
// through folders let go of), and the names a held folder finds a folder below it by (NamesBelow),
// compared by parts.
#include "platform/LinkWalk.h"

#include "platform/HeldFolders.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    // count times "l/", through the link l -> ".".
    std::string Dots(int count)
    {
        std::string names;
        for (int i = 0; i < count; ++i)
            names += "l/";
        return names;
    }

    // The errno of the system's own open of name in the folder at (0 where it opens).
    int SystemOpen(int at, const std::string& name)
    {
        const TFileDescriptor fd(::openat(at, name.c_str(), O_RDONLY | O_CLOEXEC));
        return fd.IsOpen() ? 0 : errno;
    }

    // A name is walked within the bound of links the system follows in one path, each link of the
    // entry, of its targets and of the folders on its path counted once for the whole walk: 40 open,
    // 41 fail with ELOOP, as the system's own open of the same name does.
    TEST(LinkWalk, OneNameFollowsAtMostAsManyLinksAsTheSystemDoes)
    {
        const TTempFolder folder("rs-linkwalk");
        WriteBytes(folder / "f", "x");
        fs::create_symlink(".", folder.path() / "l");
        // aK: one link whose target passes K links; bK: a link to aK.
        for (const int k : { 38, 39, 40 }) {
            fs::create_symlink(Dots(k) + "f", folder.path() / ("a" + std::to_string(k)));
            fs::create_symlink("a" + std::to_string(k), folder.path() / ("b" + std::to_string(k)));
        }
        fs::create_symlink(Dots(20) + "f", folder.path() / "c20");
        struct TCase
        {
            std::string name;
            int links;
        };
        const std::vector<TCase> entries = {
            { "a38", 39 },
            { "a39", 40 },
            { "a40", 41 },
            { "b38", 40 },
            { "b39", 41 },
            { "b40", 42 },
        };
        const TFileDescriptor at(::open(folder.path().c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(at.IsOpen());
        for (const TCase& c : entries) {
            SCOPED_TRACE(c.name);
            const int expected = c.links <= kMostLinks ? 0 : ELOOP;
            ASSERT_EQ(SystemOpen(at.Get(), c.name), expected) << "the fixture does not show the case";
            TFileDescriptor opened;
            EXPECT_EQ(OpenAlongLinks(at.Get(), c.name, O_RDONLY, opened), expected);
        }
        // Names of a path: the links of the folders on the way count with those at its end.
        const std::vector<TCase> paths = {
            { Dots(19) + "c20", 40 },
            { Dots(20) + "c20", 41 },
            { Dots(40) + "f", 40 },
            { Dots(41) + "f", 41 },
            { Dots(39) + "a38", 78 },
        };
        for (const TCase& c : paths) {
            SCOPED_TRACE(c.links);
            const std::string path = folder / c.name;
            const int expected = c.links <= kMostLinks ? 0 : ELOOP;
            ASSERT_EQ(SystemOpen(AT_FDCWD, path), expected) << "the fixture does not show the case";
            TFileDescriptor opened;
            EXPECT_EQ(OpenNamed(path, O_RDONLY, opened), expected);
            THeldFolders held;
            EXPECT_EQ(OpenNamed(path, O_RDONLY, opened, &held), expected) << "in held folders";
        }
    }

    // Runs open with free descriptors free beside those open now (the caller's folder among them):
    // every other number below a lowered limit is taken meanwhile. Its result.
    template <class TOpen> int WithFreeDescriptors(size_t free, TOpen&& open)
    {
        const TDescriptorLimit limit(LowestFreeDescriptor() + 16);
        if (!limit.Ok())
            return -1;
        size_t all = 0;
        {
            const TTakenDescriptors every;
            all = every.Count();
        }
        if (all < free)
            return -1;
        const TTakenDescriptors taken(all - free);
        return open();
    }

    // Whatever the links, a walk keeps open only the folder it stands in and the next beside its
    // caller's folder, and the link it reads for a moment: a link to a name beside it stays in the
    // caller's folder (one descriptor free is enough, for the link and then the file), however long
    // the chain; one into a folder below, an absolute one (the link's folder let go of before the
    // root is opened), a chain of ten absolute ones, one through another link to a folder, and one
    // to a folder by "/" need two.
    TEST(LinkWalk, AWalkKeepsOnlyTheFolderItStandsInAndTheNext)
    {
        const TTempFolder folder("rs-linkwalk");
        const std::string t = folder.path().string();
        fs::create_directories(folder.path() / "real/d1/d2");
        fs::create_directories(folder.path() / "links");
        WriteBytes(folder / "real/d1/d2/g.txt", "g");
        fs::create_symlink("real/d1/d2/g.txt", folder.path() / "below");
        for (int i = 1; i < 10; ++i)
            fs::create_symlink(t + "/k" + std::to_string(i + 1), folder.path() / ("k" + std::to_string(i)));
        fs::create_symlink(t + "/real/d1/d2/g.txt", folder.path() / "k10");
        fs::create_symlink("below", folder.path() / "b1");
        fs::create_symlink("b1", folder.path() / "b2");
        fs::create_symlink("./b2", folder.path() / "b3");
        fs::create_symlink(t + "/real/d1", folder.path() / "links/n6");
        fs::create_symlink(t + "/links/n6/d2/g.txt", folder.path() / "n4");
        fs::create_symlink("links/n6/d2/../d2/g.txt", folder.path() / "r4");
        fs::create_symlink("real/d1/", folder.path() / "toFolder");
        fs::create_symlink("toFolder", folder.path() / "viaFolder");
        WriteBytes(folder / "real/d1/d2/beside.txt", "b");
        fs::create_symlink("beside.txt", folder.path() / "real/d1/d2/l1");
        fs::create_symlink("l1", folder.path() / "real/d1/d2/l2");
        struct stat file
        {
        };
        struct stat besideFile
        {
        };
        struct stat folderD1
        {
        };
        ASSERT_EQ(::stat((t + "/real/d1/d2/g.txt").c_str(), &file), 0);
        ASSERT_EQ(::stat((t + "/real/d1/d2/beside.txt").c_str(), &besideFile), 0);
        ASSERT_EQ(::stat((t + "/real/d1").c_str(), &folderD1), 0);
        const TFileDescriptor top(::open(t.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        const TFileDescriptor inD2(::open((t + "/real/d1/d2").c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(top.IsOpen());
        ASSERT_TRUE(inD2.IsOpen());
        struct TCase
        {
            const char* name;
            int at;
            int flags;
            size_t free;
            const struct stat& expected;
        };
        const TCase cases[] = {
            { "l1", inD2.Get(), O_RDONLY, 1, besideFile },
            { "l2", inD2.Get(), O_RDONLY, 1, besideFile },
            { "l2", inD2.Get(), O_PATH, 1, besideFile },
            { "below", top.Get(), O_RDONLY, 2, file },
            { "b3", top.Get(), O_RDONLY, 2, file },
            { "k10", top.Get(), O_RDONLY, 2, file },
            { "k1", top.Get(), O_RDONLY, 2, file },
            { "n4", top.Get(), O_RDONLY, 2, file },
            { "r4", top.Get(), O_RDONLY, 2, file },
            { "viaFolder", top.Get(), O_PATH, 2, folderD1 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (c.flags == O_PATH ? " (O_PATH)" : ""));
            TFileDescriptor opened;
            const int error
                = WithFreeDescriptors(c.free, [&] { return OpenAlongLinks(c.at, c.name, c.flags, opened); });
            if (error < 0)
                GTEST_SKIP() << "the limit of descriptors cannot be lowered here";
            ASSERT_EQ(error, 0) << std::strerror(error);
            struct stat info
            {
            };
            ASSERT_EQ(::fstat(opened.Get(), &info), 0);
            EXPECT_EQ(info.st_ino, c.expected.st_ino);
        }
    }

    // A folder the run has let go of, handed to a walk as its only holder, is let go of once the walk
    // leaves it, also for an absolute link met at the first step, before the root is opened: the walk
    // down from it through that link keeps no more than two descriptors, that folder's among them.
    TEST(LinkWalk, AHeldStartIsLetGoOfBeforeAnAbsoluteTargetIsWalked)
    {
        const TTempFolder folder("rs-linkwalk");
        const std::string t = folder.path().string();
        fs::create_directories(folder.path() / "start");
        fs::create_directories(folder.path() / "real/d1/d2");
        fs::create_symlink(t + "/real/d1", folder.path() / "start/abs");
        struct stat expected
        {
        };
        ASSERT_EQ(::stat((t + "/real/d1/d2").c_str(), &expected), 0);
        THeldFolderRef start;
        {
            THeldFolders held;
            start = held.Hold(t + "/start");
        }
        ASSERT_TRUE(start);
        ASSERT_EQ(start.use_count(), 1);
        TFileDescriptor found;
        int error = 0;
        // One free beside the start's own descriptor: the link, then (the start let go of) the root
        // and the next.
        const int taken = WithFreeDescriptors(1, [&] {
            TFolderWalk walk(false, t + "/start");
            found = walk.Down(std::move(start), { "abs", "d2" }, nullptr);
            error = errno;
            return 0;
        });
        if (taken < 0)
            GTEST_SKIP() << "the limit of descriptors cannot be lowered here";
        ASSERT_TRUE(found.IsOpen()) << std::strerror(error);
        struct stat info
        {
        };
        ASSERT_EQ(::fstat(found.Get(), &info), 0);
        EXPECT_EQ(info.st_ino, expected.st_ino);
    }

    // Through a run's folders whose folder above was let go of, the door (OpenNamed) holds that
    // folder and the one the name is in, and opens the file a link to a name beside it leads to with
    // one descriptor more: three free are enough, where a second descriptor of the link's folder
    // would need four, and the attempt after letting go would meet the same four.
    TEST(LinkWalk, TheDoorOpensALinkBesideWithinTheFoldersItHolds)
    {
        const TTempFolder folder("rs-linkwalk");
        const std::string t = folder.path().string();
        fs::create_directories(folder.path() / "anchor/sub");
        WriteBytes(folder / "anchor/sub/f.txt", "f");
        fs::create_symlink("f.txt", folder.path() / "anchor/sub/l.txt");
        struct stat expected
        {
        };
        ASSERT_EQ(::stat((t + "/anchor/sub/f.txt").c_str(), &expected), 0);
        THeldFolders held;
        ASSERT_TRUE(held.HoldNamed(t + "/anchor"));
        (void)held.CloseOpenFolders();
        TFileDescriptor opened;
        const int error
            = WithFreeDescriptors(3, [&] { return OpenNamed(t + "/anchor/sub/l.txt", O_RDONLY, opened, &held); });
        if (error < 0)
            GTEST_SKIP() << "the limit of descriptors cannot be lowered here";
        ASSERT_EQ(error, 0) << std::strerror(error);
        struct stat info
        {
        };
        ASSERT_EQ(::fstat(opened.Get(), &info), 0);
        EXPECT_EQ(info.st_ino, expected.st_ino);
    }

    // The names below a folder are told by the names of both paths, never by the length of the
    // folder's spelling: "ab/f" below "." is ab and f, ".." below "." is "..", and "/ab" is not
    // below "/a".
    TEST(NamesBelow, ComparesByNames)
    {
        struct TCase
        {
            const char* path;
            const char* folder;
            bool below;
            std::vector<std::string> names;
        };
        const TCase cases[] = {
            { "ab/f", ".", true, { "ab", "f" } },
            { "..", ".", true, { ".." } },
            { "../x", ".", true, { "..", "x" } },
            { "/a/b/c", "/a", true, { "b", "c" } },
            { "/a", "/", true, { "a" } },
            { "/a", "/a", true, {} },
            { "/ab/c", "/a", false, {} },
            { "a/b", "/a", false, {} },
            { "/a/b", "a", false, {} },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.path) + " below " + c.folder);
            std::vector<std::string> names;
            EXPECT_EQ(NamesBelow(c.path, c.folder, names), c.below);
            EXPECT_EQ(names, c.names);
        }
    }

    // With the working folder held as named, a relative folder below it is found by its own names:
    // "ab/f" is never taken for "b/f", nor ".." for the working folder itself.
    TEST(NamesBelow, AFolderBelowTheHeldWorkingFolderIsFoundByItsOwnNames)
    {
        const TTempFolder folder("rs-linkwalk");
        fs::create_directories(folder.path() / "work/ab/f");
        fs::create_directories(folder.path() / "work/b/f");
        const TFileDescriptor before(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(before.IsOpen());
        ASSERT_EQ(::chdir((folder / "work").c_str()), 0);
        THeldFolders held;
        const THeldFolderRef working = held.HoldNamed(".");
        const THeldFolderRef below = held.Hold("ab/f");
        const THeldFolderRef parent = held.Hold("..");
        struct stat expectBelow
        {
        };
        struct stat expectParent
        {
        };
        const bool looked = ::stat("ab/f", &expectBelow) == 0 && ::stat("..", &expectParent) == 0;
        ASSERT_EQ(::fchdir(before.Get()), 0);
        ASSERT_TRUE(looked);
        ASSERT_TRUE(working);
        ASSERT_TRUE(below);
        ASSERT_TRUE(parent);
        EXPECT_EQ(below->inode, uint64_t(expectBelow.st_ino));
        EXPECT_EQ(parent->inode, uint64_t(expectParent.st_ino));
    }

} // namespace
} // namespace rs
