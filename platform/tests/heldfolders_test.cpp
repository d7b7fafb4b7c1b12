// Tests of how a run finds the folders it holds (THeldFolders): the folder a path leads to, compared
// with the system's own lookup of the same path (plain names, "..", the user's own links, loops and
// chains of links longer than the system follows); another user's link on the way, to a folder and
// at a source's own name (HoldSourceWay); the held folder a lookup starts from; a missing part,
// with and without making it, and a held folder removed meanwhile; a folder let go of and replaced;
// a path longer than the system takes in one look; and a folder the user may enter but not list.
// Links of another user are root's links given to uid 65534, and the folder one may not list is
// tried by a child process that drops to that user, so those tests need root.
#include "platform/HeldFolders.h"

#include "platform/FileErrors.h"
#include "platform/RunFileRules.h"
#include "testsupport/AsOtherUser.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/FailingLinkRead.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <grp.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    constexpr uid_t kOtherUser = 65534;
    // The links the system follows in one lookup.
    constexpr int kSystemLinks = 40;

    // What a lookup found: the folder's identity, or the error.
    struct TFound
    {
        int error = 0;
        uint64_t device = 0;
        uint64_t inode = 0;
        bool operator==(const TFound&) const = default;
    };

    std::ostream& operator<<(std::ostream& out, const TFound& found)
    {
        return found.error != 0 ? out << "error " << found.error << " (" << std::strerror(found.error) << ")"
                                : out << "folder " << found.device << ":" << found.inode;
    }

    TFound FoundBy(const THeldFolderRef& held)
    {
        return held ? TFound { 0, held->device, held->inode } : TFound { errno };
    }

    // The system's own lookup of path, following every link.
    TFound SystemLookup(const std::string& path)
    {
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) != 0)
            return { errno };
        if (!S_ISDIR(info.st_mode))
            return { ENOTDIR };
        return { 0, uint64_t(info.st_dev), uint64_t(info.st_ino) };
    }

    class HeldFolders : public ::testing::Test
    {
    protected:
        [[nodiscard]] std::string Path(const std::string& relative) const { return root / relative; }
        void Folder(const std::string& relative) const { fs::create_directories(Path(relative)); }
        // A link at relative to target, given to owner.
        void Link(const std::string& target, const std::string& relative, uid_t owner = ::geteuid()) const
        {
            fs::create_directories(fs::path(Path(relative)).parent_path());
            fs::create_symlink(target, Path(relative));
            ASSERT_EQ(::lchown(Path(relative).c_str(), owner, owner), 0);
        }

        // The sources and links both tests of a source's way walk: a file, root's links and the
        // user's own (relative, absolute, with parent steps, to a folder), another user's link at the
        // name, at a link's end and on the way a link names, a link to nothing and a loop.
        void MakeSourceLinks() const
        {
            Folder("src");
            Folder("evil");
            WriteBytes(Path("src/plain.txt"), "p");
            WriteBytes(Path("evil/y.txt"), "y");
            Link("../evil/y.txt", "src/foreign.txt", kOtherUser);
            Link("../evil", "src/foreignFolder", kOtherUser);
            Link("../evil/y.txt", "src/roots.txt", 0);
            Link(Path("evil/y.txt"), "src/absolute.txt");
            Link("foreign.txt", "src/toForeign.txt");
            Link("foreignFolder/y.txt", "src/throughForeign.txt");
            Link(Path("src/foreignFolder/y.txt"), "src/absoluteThroughForeign.txt");
            Link("../evil", "src/toFolder");
            Link("../src/./../evil/y.txt", "src/parentSteps.txt");
            Link("nowhere.txt", "src/dangling.txt");
            Link("loop2.txt", "src/loop1.txt");
            Link("loop1.txt", "src/loop2.txt");
        }

        TTempFolder root { "rs-heldfolders" };
    };

    // A name that asks for a folder, by "/" after it, by a link's target that ends in "/" or by
    // O_DIRECTORY, opens where the system's own open of the same name opens, or fails as it does: a
    // link there is followed by the rule as any other (never refused as no folder), a file or a link
    // to one is no folder (ENOTDIR), and the folder named is found from the folder that holds it, so
    // that a user who may not search it (uid 65534, the folder 0750 and root's) still reaches it
    // with O_PATH, where a look into it for "." would be refused.
    TEST_F(HeldFolders, ANameThatAsksForAFolderOpensWhereTheSystemsOpenDoes)
    {
        Folder("closed/sub");
        Folder("src");
        WriteBytes(Path("src/f.txt"), "f");
        Link("../closed", "src/toClosed", 0);
        Link("../closed/", "src/toClosedBySlash", 0);
        Link("toClosed", "src/toToClosed", 0);
        Link("f.txt", "src/toFile", 0);
        Link("f.txt/", "src/toFileBySlash", 0);
        Link("nowhere", "src/dangling", 0);
        const struct
        {
            const char* path;
            int flags;
        } cases[] = {
            { "closed/", O_PATH },
            { "closed//", O_PATH },
            { "closed", O_PATH | O_DIRECTORY },
            { "src/toClosed/", O_PATH },
            { "src/toClosed", O_PATH | O_DIRECTORY },
            { "src/toClosed", O_RDONLY | O_DIRECTORY },
            { "src/toToClosed/", O_PATH },
            { "src/toClosedBySlash", O_PATH },
            { "src/toFile/", O_PATH },
            { "src/toFile", O_PATH | O_DIRECTORY },
            { "src/toFileBySlash", O_PATH },
            { "src/f.txt/", O_PATH },
            { "src/dangling/", O_PATH },
            { "src/toClosed/sub/", O_PATH },
        };
        // The first case whose open differs from the system's, counted from 1; 0 where none does.
        const auto firstDiffering = [&] {
            for (size_t i = 0; i < std::size(cases); ++i) {
                const std::string path = Path(cases[i].path);
                const TFileDescriptor system(::open(path.c_str(), cases[i].flags | O_CLOEXEC));
                const int systemError = system.IsOpen() ? 0 : errno;
                TFileDescriptor fd;
                const int error = OpenNamed(path, cases[i].flags, fd);
                struct stat ours
                {
                };
                struct stat theirs
                {
                };
                if (error != systemError
                    || (error == 0
                        && (::fstat(fd.Get(), &ours) != 0 || ::fstat(system.Get(), &theirs) != 0
                            || ours.st_ino != theirs.st_ino || ours.st_dev != theirs.st_dev)))
                    return int(i) + 1;
            }
            return 0;
        };
        const auto named = [&](int differing) { return differing == 0 ? "none" : cases[differing - 1].path; };
        const int asRoot = firstDiffering();
        EXPECT_EQ(asRoot, 0) << named(asRoot) << " opens otherwise than the system's open";
        if (::geteuid() != 0)
            GTEST_SKIP() << "dropping to another user needs root";
        ASSERT_EQ(::chmod(Path("closed").c_str(), 0750), 0);
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        const std::optional<int> asOther = AnswerAsUser(kOtherUser, firstDiffering);
        if (!asOther)
            GTEST_SKIP() << "uid 65534 cannot be taken here";
        EXPECT_EQ(*asOther, 0) << named(*asOther) << " opens otherwise than the system's open, as uid 65534";
    }

    // Every way of asking leads where the system's lookup of the same path leads, or fails as it
    // does: from a folder held as named (one name at a time below it), from the root by the same
    // rule, and as a source's folder.
    TEST_F(HeldFolders, AFolderIsFoundWhereTheSystemsLookupFindsIt)
    {
        Folder("a/b/c");
        Folder("a/d");
        WriteBytes(Path("a/file"), "x");
        Link("a/b", "toB");
        Link(Path("a/b"), "absoluteToB");
        Link("toB", "toToB");
        Link("../d", "a/b/toD");
        Link("loop2", "loop1");
        Link("loop1", "loop2");
        Link("self", "self");
        Link("nowhere/x", "dangling");
        Link("a/file", "toFile");
        // Chains of links that end at a/b: exactly as long as the system follows, and one longer.
        Link("../a/b", "chain40/0");
        for (int i = 1; i < kSystemLinks + 1; ++i)
            Link(std::to_string(i - 1), "chain40/" + std::to_string(i));
        struct TCase
        {
            const char* name;
            std::string path;
            int error;
        };
        const std::vector<TCase> cases = {
            { "a plain path", "a/b/c", 0 },
            { "doubled and trailing slashes", "a//b/c/", 0 },
            { "a dot", "a/./b", 0 },
            { "a parent step", "a/b/../d", 0 },
            { "a parent step above the named folder", "a/../a/b", 0 },
            { "a relative link of the user's own", "toB/c", 0 },
            { "an absolute link of the user's own", "absoluteToB/c", 0 },
            { "a link to a link", "toToB", 0 },
            { "a parent step after a link leaves the folder it leads to", "toB/..", 0 },
            { "a link that climbs with a parent step", "a/b/toD", 0 },
            { "a chain of links as long as the system follows", "chain40/39", 0 },
            { "a chain of links longer than the system follows", "chain40/40", ELOOP },
            { "a loop of links", "loop1/x", ELOOP },
            { "a link to itself", "self", ELOOP },
            { "a missing part", "a/missing/c", ENOENT },
            { "a link that leads nowhere", "dangling", ENOENT },
            { "a file on the way", "a/file/c", ENOTDIR },
            { "a link to a file", "toFile", ENOTDIR },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = Path(c.path);
            const TFound expected = SystemLookup(path);
            ASSERT_EQ(expected.error, c.error) << "the fixture does not show the case";
            THeldFolders belowNamed;
            ASSERT_TRUE(belowNamed.HoldNamed(root.path().string()));
            EXPECT_EQ(FoundBy(belowNamed.Hold(path)), expected) << "below a named folder";
            THeldFolders fromTheRoot;
            EXPECT_EQ(FoundBy(fromTheRoot.Hold(path)), expected) << "from the root";
            THeldFolders asSource;
            EXPECT_EQ(FoundBy(asSource.HoldSource(path)), expected) << "as a source's folder";
        }
        EXPECT_FALSE(fs::exists(Path("a/missing"))) << "a look without making made a folder";
    }

    // A folder found once is the same descriptor after that, by any spelling of its path. The
    // folders below one held as named are found from it, wherever its path leads by now; a folder
    // held only by its path is not where the folders below it are found.
    TEST_F(HeldFolders, AFolderHeldIsTheSameDescriptorAfterwardsAndTheWayBelowIt)
    {
        Folder("a/b");
        Folder("named/sub");
        Folder("plain/sub");
        THeldFolders held;
        const THeldFolderRef first = held.Hold(Path("a/b"));
        ASSERT_TRUE(first);
        EXPECT_EQ(held.Hold(Path("a/b/")), first);
        EXPECT_EQ(held.Hold(Path("a//b")), first);
        EXPECT_EQ(held.HeldOpen(Path("a/b")), first);
        EXPECT_EQ(held.HeldOpen(Path("a")), nullptr) << "a folder only passed on the way is not held";

        ASSERT_TRUE(held.HoldNamed(Path("named")));
        ASSERT_TRUE(held.Hold(Path("plain")));
        const TFound namedSub = SystemLookup(Path("named/sub"));
        for (const char* folder : { "named", "plain" }) {
            ASSERT_EQ(::rename(Path(folder).c_str(), Path(std::string(folder) + ".away").c_str()), 0);
            Folder(std::string(folder) + "/sub");
        }
        EXPECT_EQ(FoundBy(held.Hold(Path("named/sub"))), namedSub);
        EXPECT_EQ(FoundBy(held.Hold(Path("plain/sub"))), SystemLookup(Path("plain/sub")));
    }

    // Another user's link on the way below a folder the run holds, or from the root, is not
    // followed, whether the run only looks or makes, for a source's folder too; root's links and
    // the user's own are.
    TEST_F(HeldFolders, AnotherUsersLinkOnTheWayIsNotFollowed)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        Folder("out");
        Folder("decoy/sub");
        Link(Path("decoy"), "out/foreign", kOtherUser);
        Link(Path("decoy"), "out/roots", 0);
        struct TCase
        {
            const char* name;
            std::string path;
            bool make;
            int error;
        };
        const std::vector<TCase> cases = {
            { "another user's link", "out/foreign/sub", false, kErrorForeignLink },
            { "another user's link at the end", "out/foreign", false, kErrorForeignLink },
            { "another user's link, making below it", "out/foreign/new", true, kErrorForeignLink },
            { "root's link", "out/roots/sub", false, 0 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            THeldFolders held;
            ASSERT_TRUE(held.HoldNamed(Path("out")));
            errno = 0;
            const THeldFolderRef found = c.make ? held.HoldMaking(Path(c.path), nullptr) : held.Hold(Path(c.path));
            EXPECT_EQ(FoundBy(found), c.error == 0 ? SystemLookup(Path(c.path)) : TFound { c.error });
        }
        EXPECT_FALSE(fs::exists(Path("decoy/new"))) << "a folder was made behind another user's link";
        for (const char* path : { "out/foreign/sub", "out/foreign" }) {
            SCOPED_TRACE(path);
            THeldFolders fromTheRoot;
            EXPECT_EQ(FoundBy(fromTheRoot.Hold(Path(path))), TFound { kErrorForeignLink }) << "from the root";
            THeldFolders asSource;
            EXPECT_EQ(FoundBy(asSource.HoldSource(Path(path))), TFound { kErrorForeignLink }) << "as a source's folder";
        }
        THeldFolders asSource;
        EXPECT_EQ(FoundBy(asSource.HoldSource(Path("out/roots/sub"))), SystemLookup(Path("decoy/sub")));
    }

    // A source's own name (HoldSourceWay): no link, or a link of root's or the user's own whose way
    // and end keep to the rule, may be taken; another user's link at the name, at the end of a
    // link, or on the way a link names is not followed. A name that leads nowhere is left to the
    // looks that follow. Relative names and ".." lead where the system's lookup leads.
    TEST_F(HeldFolders, ASourcesOwnLinkIsFollowedOnlyByTheRuleOfLinks)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        MakeSourceLinks();
        struct TCase
        {
            const char* name;
            std::string path;
            int error;
        };
        const std::vector<TCase> cases = {
            { "a file", "src/plain.txt", 0 },
            { "root's link", "src/roots.txt", 0 },
            { "an absolute link of the user's own", "src/absolute.txt", 0 },
            { "a link with parent steps", "src/parentSteps.txt", 0 },
            { "a relative name with a parent step", "src/../src/roots.txt", 0 },
            { "another user's link", "src/foreign.txt", kErrorForeignFileLink },
            { "a link to another user's link", "src/toForeign.txt", kErrorForeignFileLink },
            { "a link through another user's folder link", "src/throughForeign.txt", kErrorForeignLink },
            { "an absolute link through another user's folder link", "src/absoluteThroughForeign.txt",
                kErrorForeignLink },
            { "a link to a folder", "src/toFolder", 0 },
            { "another user's folder link on the way", "src/foreignFolder/y.txt", kErrorForeignLink },
            { "a link that leads nowhere", "src/dangling.txt", 0 },
            { "a missing file", "src/missing.txt", 0 },
            { "a loop of links", "src/loop1.txt", ELOOP },
        };
        const TFileDescriptor working(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(working.IsOpen());
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(HoldSourceWay(Path(c.path)), c.error);
            ASSERT_EQ(::chdir(root.path().c_str()), 0);
            EXPECT_EQ(HoldSourceWay(c.path), c.error) << "by a relative name";
            ASSERT_EQ(::fchdir(working.Get()), 0);
        }
    }

    // A name from outside opened by the rule of links in one walk (OpenNamed): the descriptor it gives
    // is the file the system's own lookup finds where every link on the way keeps to the rule, opened
    // without a second lookup by name; another user's link, at the name, at a link's end or on a
    // way a link leads along, is refused unopened, and a name that leads nowhere says so. A path
    // descriptor (O_PATH) is the end itself, never a link.
    TEST_F(HeldFolders, ANameFromOutsideIsOpenedAlongTheRuleOfLinksInOneWalk)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        MakeSourceLinks();
        struct TCase
        {
            const char* name;
            std::string path;
            int error;
            const char* content; // of the file opened, where it is one
        };
        const std::vector<TCase> cases = {
            { "a file", "src/plain.txt", 0, "p" },
            { "root's link", "src/roots.txt", 0, "y" },
            { "an absolute link of the user's own", "src/absolute.txt", 0, "y" },
            { "a link with parent steps", "src/parentSteps.txt", 0, "y" },
            { "through the user's own folder link", "src/toFolder/y.txt", 0, "y" },
            { "a relative name with a parent step", "src/../src/roots.txt", 0, "y" },
            { "another user's link", "src/foreign.txt", kErrorForeignFileLink, nullptr },
            { "a link to another user's link", "src/toForeign.txt", kErrorForeignFileLink, nullptr },
            { "a link through another user's folder link", "src/throughForeign.txt", kErrorForeignLink, nullptr },
            { "another user's folder link on the way", "src/foreignFolder/y.txt", kErrorForeignLink, nullptr },
            { "a link to a folder", "src/toFolder", 0, nullptr },
            { "an absolute link through another user's folder link", "src/absoluteThroughForeign.txt",
                kErrorForeignLink, nullptr },
            { "a link that leads nowhere", "src/dangling.txt", ENOENT, nullptr },
            { "a missing file", "src/missing.txt", ENOENT, nullptr },
            { "a missing folder on the way", "src/none/x.txt", ENOENT, nullptr },
            { "a loop of links", "src/loop1.txt", ELOOP, nullptr },
        };
        const TFileDescriptor working(::open(".", O_PATH | O_DIRECTORY | O_CLOEXEC));
        ASSERT_TRUE(working.IsOpen());
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            for (const bool relative : { false, true }) {
                SCOPED_TRACE(relative ? "by a relative name" : "by an absolute name");
                if (relative) {
                    ASSERT_EQ(::chdir(root.path().c_str()), 0);
                }
                const std::string path = relative ? c.path : Path(c.path);
                for (const int flags : { O_RDONLY | O_NONBLOCK, O_PATH }) {
                    TFileDescriptor fd;
                    EXPECT_EQ(OpenNamed(path, flags, fd), c.error) << path;
                    EXPECT_EQ(fd.IsOpen(), c.error == 0);
                    if (!fd.IsOpen())
                        continue;
                    struct stat opened
                    {
                    }, system {};
                    ASSERT_EQ(::fstat(fd.Get(), &opened), 0);
                    ASSERT_EQ(::stat(path.c_str(), &system), 0);
                    EXPECT_FALSE(S_ISLNK(opened.st_mode));
                    EXPECT_EQ(opened.st_ino, system.st_ino);
                    EXPECT_EQ(opened.st_dev, system.st_dev);
                    if (c.content && flags != O_PATH) {
                        char byte = 0;
                        EXPECT_EQ(::read(fd.Get(), &byte, 1), 1);
                        EXPECT_EQ(byte, c.content[0]);
                    }
                }
                ASSERT_EQ(::fchdir(working.Get()), 0);
            }
        }
    }

    // The read of a source link's target fails (EIO), or fills the longest path a file system could
    // give (ENAMETOOLONG), as a hostile or failing file system may have it do: the source fails with
    // that reason, at its own link and at a link it leads to, never passes for one that keeps to the
    // rule.
    TEST_F(HeldFolders, ASourceLinkWhoseTargetCannotBeReadFailsWithTheReadsError)
    {
        Folder("src");
        WriteBytes(Path("src/y.txt"), "y");
        Link("y.txt", "src/own.txt");
        Link("own.txt", "src/toOwn.txt");
        struct TCase
        {
            const char* name;
            const char* path;
            int readsFirst;
            int error;
        };
        const std::vector<TCase> cases = {
            { "the read fails", "src/own.txt", 0, EIO },
            { "the target fills the buffer", "src/own.txt", 0, ENAMETOOLONG },
            { "the read of the link it leads to fails", "src/toOwn.txt", 1, EIO },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            int error = 0;
            {
                const TFailingLinkReads failing(c.error, c.readsFirst);
                error = HoldSourceWay(Path(c.path));
            }
            EXPECT_EQ(error, c.error) << std::strerror(error);
            EXPECT_EQ(HoldSourceWay(Path(c.path)), 0) << "as the system reads it";
        }
    }

    // With no descriptor left for the way a source link names (the source's folder held before), the
    // source fails with EMFILE once the run has let go of what it holds and tried again; a source
    // that is no link takes no descriptor for its look, and passes. Where the run holds other
    // folders, letting go of them leaves room for the way, and the source is taken.
    TEST_F(HeldFolders, ASourceLinkWhoseWayFindsNoDescriptorFailsWithEmfile)
    {
        Folder("src");
        Folder("evil");
        WriteBytes(Path("src/plain.txt"), "p");
        WriteBytes(Path("evil/y.txt"), "y");
        Link("../evil/y.txt", "src/own.txt");
        for (const bool othersHeld : { false, true }) {
            SCOPED_TRACE(othersHeld ? "other folders held" : "only the source's folder held");
            THeldFolders folders;
            TRunFileRules rules(folders);
            const TRunFileRulesScope scope(rules);
            ASSERT_EQ(HoldSourceWay(Path("src/own.txt")), 0);
            if (othersHeld)
                for (const char* other : { "a", "b", "c" }) {
                    Folder(other);
                    ASSERT_TRUE(folders.Hold(Path(other)));
                }
            // The limit just above the folders held, and every number below it taken.
            int highest = 0;
            for (const char* held : { "src", "a", "b", "c" })
                if (const THeldFolderRef open = folders.HeldOpen(Path(held)))
                    highest = std::max(highest, open->fd.Get());
            int own = -1;
            int plain = -1;
            {
                const TDescriptorLimit limit(rlim_t(highest) + 1);
                if (!limit.Ok())
                    GTEST_SKIP() << "the limit of descriptors cannot be lowered here";
                const TTakenDescriptors rest;
                plain = HoldSourceWay(Path("src/plain.txt"));
                own = HoldSourceWay(Path("src/own.txt"));
            }
            EXPECT_EQ(own, othersHeld ? 0 : EMFILE) << std::strerror(own);
            EXPECT_EQ(plain, 0) << std::strerror(plain);
            EXPECT_EQ(HoldSourceWay(Path("src/own.txt")), 0) << "with descriptors again";
        }
    }

    // As a user who is not root (a child process that drops to uid 65534): a source whose name
    // cannot be looked at in its folder (one the user may not enter), a source link whose end lies
    // in such a folder, and one whose way leads through such a folder fail with EACCES, where
    // nothing may be told of what is there; a link that leads to a missing file is left to the
    // looks that follow.
    TEST_F(HeldFolders, ASourceWhoseWayCannotBeLookedAtFailsWithTheLooksError)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "dropping to another user needs root";
        Folder("closed/sub");
        Folder("src");
        WriteBytes(Path("closed/x.txt"), "x");
        WriteBytes(Path("closed/sub/x.txt"), "x");
        // Root's links, which the rule follows for any user.
        Link("../closed/x.txt", "src/toClosed.txt", 0);
        Link(Path("closed/sub/x.txt"), "src/throughClosed.txt", 0);
        Link("missing.txt", "src/dangling.txt", 0);
        ASSERT_EQ(::chmod(Path("closed").c_str(), 0700), 0);
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        const std::vector<std::pair<const char*, int>> cases = {
            { "closed/x.txt", EACCES },
            { "src/toClosed.txt", EACCES },
            { "src/throughClosed.txt", EACCES },
            { "src/dangling.txt", 0 },
        };
        const std::optional<int> wrong = AnswerAsUser(kOtherUser, [&] {
            int wrong = 0;
            for (size_t i = 0; i < cases.size(); ++i)
                if (HoldSourceWay(Path(cases[i].first)) != cases[i].second)
                    wrong |= 1 << i;
            return wrong;
        });
        if (!wrong)
            GTEST_SKIP() << "uid 65534 cannot be taken here";
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(*wrong & (1 << i), 0) << cases[i].first << " did not give " << cases[i].second;
    }

    // As a user who is not root (a child process that drops to uid 65534), the one walk follows
    // root's links and the user's own, to a file and to a folder on the way, and refuses a third
    // user's, where the same rule run as root could not tell a refusal of root's links apart: the
    // file opened is the one the system's lookup finds.
    TEST_F(HeldFolders, TheOneWalkAsAnotherUserFollowsRootsLinksAndItsOwn)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "dropping to another user needs root";
        Folder("data/sub");
        Folder("src");
        WriteBytes(Path("data/sub/f.txt"), "f");
        Link("../data", "src/rootsFolder", 0);
        Link("rootsFolder/sub/f.txt", "src/roots.txt", 0);
        Link("../data/sub", "src/ownFolder", kOtherUser);
        Link("ownFolder/f.txt", "src/own.txt", kOtherUser);
        Link("../data/sub/f.txt", "src/third.txt", 12345);
        Link("../data", "src/thirdFolder", 12345);
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        struct stat file
        {
        };
        ASSERT_EQ(::stat(Path("data/sub/f.txt").c_str(), &file), 0);
        const std::vector<std::pair<const char*, int>> cases = {
            { "src/rootsFolder/sub/f.txt", 0 },
            { "src/roots.txt", 0 },
            { "src/ownFolder/f.txt", 0 },
            { "src/own.txt", 0 },
            { "src/third.txt", kErrorForeignFileLink },
            { "src/thirdFolder/sub/f.txt", kErrorForeignLink },
        };
        const std::optional<int> wrong = AnswerAsUser(kOtherUser, [&] {
            int wrong = 0;
            for (size_t i = 0; i < cases.size(); ++i) {
                TFileDescriptor fd;
                struct stat opened
                {
                };
                const int error = OpenNamed(Path(cases[i].first), O_RDONLY, fd);
                if (error != cases[i].second
                    || (error == 0
                        && (::fstat(fd.Get(), &opened) != 0 || opened.st_ino != file.st_ino
                            || opened.st_dev != file.st_dev)))
                    wrong |= 1 << i;
            }
            return wrong;
        });
        if (!wrong)
            GTEST_SKIP() << "uid 65534 cannot be taken here";
        for (size_t i = 0; i < cases.size(); ++i)
            EXPECT_EQ(*wrong & (1 << i), 0) << cases[i].first << " did not give " << cases[i].second;
    }

    // A folder that is not held is found from the nearest folder above it that the run holds as
    // named: where the folders between two held ones were replaced since, or a link among them
    // changed, the folders below the inner one are those it holds, not what the way from the outer
    // one leads to now.
    TEST_F(HeldFolders, AFolderIsFoundFromTheNearestHeldFolderAboveIt)
    {
        struct TCase
        {
            const char* name;
            // What becomes of the way between the held folders outer/ and outer/<way>/inner/ once
            // both are held: a folder moved away with another in its place, or the user's link
            // turned to another folder.
            bool link;
        };
        for (const TCase c :
            { TCase { "a folder replaced between them", false }, TCase { "a link changed between them", true } }) {
            SCOPED_TRACE(c.name);
            TTempFolder place("rs-heldnearest");
            const auto at = [&](const std::string& relative) { return place / relative; };
            fs::create_directories(at("outer"));
            fs::create_directories(at("first/inner/sub"));
            fs::create_directories(at("second/inner/sub"));
            if (c.link)
                fs::create_symlink(at("first"), at("outer/way"));
            else
                fs::rename(at("first"), at("outer/way"));
            const TFound held = SystemLookup(at("outer/way/inner/sub"));
            THeldFolders folders;
            ASSERT_TRUE(folders.HoldNamed(at("outer")));
            ASSERT_TRUE(folders.HoldNamed(at("outer/way/inner")));
            if (c.link) {
                fs::remove(at("outer/way"));
                fs::create_symlink(at("second"), at("outer/way"));
            } else {
                fs::rename(at("outer/way"), at("first"));
                fs::rename(at("second"), at("outer/way"));
            }
            ASSERT_NE(SystemLookup(at("outer/way/inner/sub")), held) << "the fixture does not show the case";
            EXPECT_EQ(FoundBy(folders.Hold(at("outer/way/inner/sub"))), held);
        }
    }

    // A missing part fails a look with ENOENT and makes nothing; making makes every missing folder
    // on the way, outermost first, but never at the end of a link: a link that leads nowhere makes
    // nothing. A held folder that was removed meanwhile is made again where making is asked for,
    // and is otherwise still the folder the run holds.
    TEST_F(HeldFolders, AMissingPartIsMadeOnlyWhereMakingIsAsked)
    {
        Folder("out");
        Link("nowhere/deep", "out/dangling");
        THeldFolders held;
        ASSERT_TRUE(held.HoldNamed(Path("out")));
        EXPECT_EQ(FoundBy(held.Hold(Path("out/new/deeper"))), TFound { ENOENT });
        EXPECT_FALSE(fs::exists(Path("out/new")));

        std::vector<TMadeFolderInfo> made;
        const THeldFolderRef deeper = held.HoldMaking(Path("out/new/deeper"), &made);
        ASSERT_TRUE(deeper);
        EXPECT_EQ(FoundBy(deeper), SystemLookup(Path("out/new/deeper")));
        ASSERT_EQ(made.size(), 2u);
        EXPECT_EQ(made[0].path, Path("out/new"));
        EXPECT_EQ((TFound { 0, made[0].device, made[0].inode }), SystemLookup(Path("out/new")));
        EXPECT_EQ(made[1].path, Path("out/new/deeper"));
        EXPECT_EQ(held.Hold(Path("out/new/deeper")), deeper);

        made.clear();
        EXPECT_EQ(FoundBy(held.HoldMaking(Path("out/dangling/x"), &made)), TFound { ENOENT });
        EXPECT_TRUE(made.empty());
        EXPECT_FALSE(fs::exists(Path("out/nowhere")));

        ASSERT_EQ(::rmdir(Path("out/new/deeper").c_str()), 0);
        EXPECT_EQ(held.Hold(Path("out/new/deeper")), deeper) << "a look takes the folder held";
        made.clear();
        const THeldFolderRef again = held.HoldMaking(Path("out/new/deeper"), &made);
        ASSERT_TRUE(again);
        EXPECT_NE(again, deeper);
        EXPECT_EQ(FoundBy(again), SystemLookup(Path("out/new/deeper")));
        ASSERT_EQ(made.size(), 1u);
        EXPECT_EQ(made[0].path, Path("out/new/deeper"));
    }

    // A folder the run let go of (it holds more folders than it keeps open) is taken up again only
    // while its path still leads to the same folder; one that took its place is reported replaced.
    TEST_F(HeldFolders, AFolderLetGoOfIsTakenUpAgainOnlyWhileItIsTheSame)
    {
        const size_t open = THeldFolders::OpenLimitNow();
        THeldFolders held;
        ASSERT_TRUE(held.HoldNamed(Path("")));
        for (size_t i = 0; i <= open; ++i) {
            Folder(std::to_string(i));
            ASSERT_TRUE(held.Hold(Path(std::to_string(i)))) << i;
        }
        ASSERT_EQ(held.HeldOpen(Path("0")), nullptr) << "the folder used longest ago is still open";
        const TFound first = SystemLookup(Path("0"));
        ASSERT_EQ(::rename(Path("0").c_str(), Path("away").c_str()), 0);
        Folder("0");
        EXPECT_EQ(FoundBy(held.Hold(Path("0"))), TFound { kErrorFolderReplaced });
        ASSERT_EQ(::rmdir(Path("0").c_str()), 0);
        ASSERT_EQ(::rename(Path("away").c_str(), Path("0").c_str()), 0);
        EXPECT_EQ(FoundBy(held.Hold(Path("0"))), first);
    }

    // A folder deeper than the system's lookup takes in one path is found one name at a time, and
    // made so, as a source's folder too.
    TEST_F(HeldFolders, AFolderBeyondTheLongestPathIsFoundOneNameAtATime)
    {
        const std::string name(200, 'n');
        std::string path = root.path().string();
        // Each folder on the way, open, so that the tree can be removed again without its path.
        std::vector<TFileDescriptor> way;
        way.emplace_back(::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
        while (path.size() <= PATH_MAX) {
            ASSERT_EQ(::mkdirat(way.back().Get(), name.c_str(), 0777), 0);
            way.emplace_back(::openat(way.back().Get(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
            ASSERT_TRUE(way.back().IsOpen());
            path += "/" + name;
        }
        struct stat info
        {
        };
        ASSERT_EQ(::fstat(way.back().Get(), &info), 0);
        {
            THeldFolders held;
            EXPECT_EQ(FoundBy(held.Hold(path)), (TFound { 0, uint64_t(info.st_dev), uint64_t(info.st_ino) }));
            const THeldFolderRef made = held.HoldMaking(path + "/" + name, nullptr);
            EXPECT_TRUE(made);
            EXPECT_EQ(::fstatat(way.back().Get(), name.c_str(), &info, AT_SYMLINK_NOFOLLOW), 0);
            EXPECT_TRUE(made && made->inode == uint64_t(info.st_ino));
            THeldFolders asSource;
            EXPECT_EQ(FoundBy(asSource.HoldSource(path)), FoundBy(held.Hold(path)));
        }
        (void)::unlinkat(way.back().Get(), name.c_str(), AT_REMOVEDIR);
        for (size_t i = way.size() - 1; i > 0; --i)
            EXPECT_EQ(::unlinkat(way[i - 1].Get(), name.c_str(), AT_REMOVEDIR), 0);
    }

    // As a user who is not root (a child process that drops to uid 65534): a folder the user may
    // enter but not list is held, and the folders below it are found through it; a folder the
    // user may not enter fails with EACCES.
    TEST_F(HeldFolders, AFolderOneMayEnterButNotListIsHeld)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "dropping to another user needs root";
        Folder("enter/sub");
        Folder("closed/sub");
        ASSERT_EQ(::chmod(Path("enter").c_str(), 0711), 0);
        ASSERT_EQ(::chmod(Path("closed").c_str(), 0700), 0);
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);
        const TFound enter = SystemLookup(Path("enter"));
        const TFound sub = SystemLookup(Path("enter/sub"));

        const std::optional<int> answer = AnswerAsUser(kOtherUser, [&] {
            int wrong = 0;
            THeldFolders named;
            if (!(named.HoldNamed(Path("")) && FoundBy(named.Hold(Path("enter"))) == enter))
                wrong |= 1;
            if (FoundBy(named.Hold(Path("enter/sub"))) != sub)
                wrong |= 2;
            THeldFolders fromTheRoot;
            if (FoundBy(fromTheRoot.Hold(Path("enter/sub"))) != sub)
                wrong |= 4;
            if (FoundBy(named.Hold(Path("closed/sub"))) != TFound { EACCES })
                wrong |= 8;
            if (FoundBy(fromTheRoot.Hold(Path("closed/sub"))) != TFound { EACCES })
                wrong |= 16;
            return wrong;
        });
        if (!answer)
            GTEST_SKIP() << "uid 65534 cannot be taken here";
        const int wrong = *answer;
        EXPECT_EQ(wrong & 1, 0) << "a folder one may enter but not list was not held";
        EXPECT_EQ(wrong & 2, 0) << "a folder below one the user may not list was not found from it";
        EXPECT_EQ(wrong & 4, 0) << "a folder below one the user may not list was not found from the root";
        EXPECT_EQ(wrong & 8, 0) << "a folder the user may not enter did not fail with EACCES below";
        EXPECT_EQ(wrong & 16, 0) << "a folder the user may not enter did not fail with EACCES";
    }

} // namespace
} // namespace rs
