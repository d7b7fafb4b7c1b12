// Tests of the way to a file in the user's own folders: which base folder the rule starts from (also
// for "$HOME/.." spellings and invalid XDG variables), a home folder that is itself a link, chains of
// links below it (the user's own ones followed, any other link in the chain or a folder of another
// owner at its end refused, one that leads nowhere making nothing), the link at the file's own name,
// a folder swapped for a link between the check and the write, read or removal, reads under the same
// rule, and the folders made on the way taken back. Links of another user are root's links given to
// uid 65534, so those tests need root. HOME is a temporary folder. ctest also runs the tests once
// more with /proc unmounted, where root may do that.
#include "platform/UserFolders.h"

#include "testsupport/AsOtherUser.h"
#include "testsupport/FailingLinkRead.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include "platform/FileErrors.h"
#include "platform/NormalPaths.h"
#include "platform/UserConfigDir.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <grp.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    constexpr uid_t kOtherUser = 65534;

    class UserFolders : public ::testing::Test
    {
    protected:
        void SetUp() override { fs::create_directories(Home()); }
        [[nodiscard]] std::string Path(const std::string& relative) const { return (root.path() / relative).string(); }
        [[nodiscard]] std::string Home() const { return Path("home"); }
        // A link at path to target, given to owner.
        static void Link(const std::string& target, const std::string& path, uid_t owner)
        {
            fs::create_directories(fs::path(path).parent_path());
            fs::create_symlink(target, path);
            ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
        }
        // Writes "saved" through the rule.
        static TUserFolderResult Save(const std::string& path) { return WriteInUserFolders(path, "saved"); }

        TTempFolder root { "rs-userfolders" };
        TEnvironmentGuard home { "HOME", Path("home") };
        TEnvironmentGuard configHome { "XDG_CONFIG_HOME", std::nullopt };
        TEnvironmentGuard dataHome { "XDG_DATA_HOME", std::nullopt };
    };

    TEST_F(UserFolders, TheRuleStartsAtTheShortestBaseFolderThatHoldsThePath)
    {
        EXPECT_EQ(UserFolderAnchorOf(Home() + "/.config/x/y.cfg"), Home());
        EXPECT_EQ(UserFolderAnchorOf(Home() + "//./.config/y.cfg"), Home());
        EXPECT_EQ(UserFolderAnchorOf(Home()), "");
        EXPECT_EQ(UserFolderAnchorOf(Path("elsewhere/y.cfg")), "");
        // The path counts in its normal spelling: "$HOME/../home" is the home folder.
        EXPECT_EQ(UserFolderAnchorOf(Home() + "/../elsewhere/y.cfg"), "");
        EXPECT_EQ(UserFolderAnchorOf(Home() + "/../home/.config/y.cfg"), Home());
        EXPECT_EQ(UserFolderAnchorOf(Home() + "/.config/../.config/y.cfg"), Home());
        const TEnvironmentGuard outside("XDG_CONFIG_HOME", Path("config"));
        EXPECT_EQ(UserFolderAnchorOf(Path("config/Kovaldt Soft/y.cfg")), Path("config"));
        // A home folder of "/" is nobody's own folder.
        const TEnvironmentGuard rootHome("HOME", "/");
        EXPECT_EQ(UserFolderAnchorOf("/etc/y.cfg"), "");
    }

    // The system may put a home folder elsewhere by a link of root's; a link there of another
    // user's is refused, and named.
    TEST_F(UserFolders, HomeMayBeALinkOfRootsButNotOfAnotherUsers)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        for (const uid_t owner : { uid_t(0), kOtherUser }) {
            SCOPED_TRACE(owner);
            fs::remove(Path("linked"));
            fs::remove_all(Path("real"));
            fs::create_directories(Path("real"));
            Link(Path("real"), Path("linked"), owner);
            const TEnvironmentGuard linkedHome("HOME", Path("linked"));
            const TUserFolderResult saved = Save(Path("linked/.config/x.cfg"));
            EXPECT_EQ(bool(saved), owner == 0);
            EXPECT_EQ(fs::exists(Path("real/.config/x.cfg")), owner == 0);
            EXPECT_EQ(saved.refusedLink, owner == 0 ? std::string() : Path("linked"));
        }
    }

    // ~/.config as a chain of links: followed only when every link of the chain and the folder at
    // its end are the user's; the link refused is the one named.
    TEST_F(UserFolders, AChainOfLinksIsFollowedOnlyWhenAllOfItIsTheUsers)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        struct TCase
        {
            const char* name;
            std::string target; // of ~/.config
            std::string hopTarget; // of ~/hop, "" for none
            uid_t hopOwner;
            uid_t folderOwner; // of dots/config
            std::string refused; // "" when followed
        };
        const TCase cases[] = {
            { "relative", "dots/config", "", 0, 0, "" },
            { "absolute", Home() + "/dots/config", "", 0, 0, "" },
            { "up and down again", "../home/dots/config", "", 0, 0, "" },
            { "through the user's own link", "hop", "dots/config", 0, 0, "" },
            { "through another user's link", "hop", "dots/config", kOtherUser, 0, Home() + "/hop" },
            { "to another user's folder", "dots/config", "", 0, kOtherUser, Home() + "/.config" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            fs::remove_all(Home());
            fs::create_directories(Home() + "/dots/config");
            ASSERT_EQ(::chown((Home() + "/dots/config").c_str(), c.folderOwner, c.folderOwner), 0);
            Link(c.target, Home() + "/.config", 0);
            if (!c.hopTarget.empty())
                Link(c.hopTarget, Home() + "/hop", c.hopOwner);
            const TUserFolderResult saved = Save(Home() + "/.config/app/x.cfg");
            EXPECT_EQ(bool(saved), c.refused.empty());
            EXPECT_EQ(fs::exists(Home() + "/dots/config/app"), c.refused.empty());
            EXPECT_EQ(saved.refusedLink, c.refused);
        }
    }

    // A link that leads nowhere is no folder to make things in, whoever owns it.
    TEST_F(UserFolders, ALinkThatLeadsNowhereMakesNothing)
    {
        fs::create_symlink(Path("nowhere"), Home() + "/.config");
        const TUserFileTarget target = OpenUserFileTarget(Home() + "/.config/app/x.cfg", true);
        EXPECT_FALSE(target.allowed);
        EXPECT_EQ(target.error, ENOENT);
        EXPECT_TRUE(target.createdFolders.empty());
        EXPECT_FALSE(fs::exists(Path("nowhere")));
    }

    TEST_F(UserFolders, FoldersMadeOnTheWayAreListedAndTakenBackWhileEmpty)
    {
        fs::create_directories(Home() + "/.local");
        const TUserFileTarget target = OpenUserFileTarget(Home() + "/.local/share/mime/packages/x.xml", true);
        ASSERT_TRUE(target.allowed);
        EXPECT_EQ(target.createdFolders,
            (std::vector<std::string> {
                Home() + "/.local/share", Home() + "/.local/share/mime", Home() + "/.local/share/mime/packages" }));
        WriteBytes(Home() + "/.local/share/kept.txt", "kept");
        RemoveEmptyUserFolders(target.createdFolders);
        EXPECT_FALSE(fs::exists(Home() + "/.local/share/mime"));
        EXPECT_EQ(ReadBytes(Home() + "/.local/share/kept.txt"), "kept");
    }

    // A relative, empty or ".."-holding XDG_CONFIG_HOME or XDG_DATA_HOME is invalid and ignored: the
    // folder under HOME applies, and the value is no base folder of the rule either.
    TEST_F(UserFolders, InvalidXdgFoldersAreIgnored)
    {
        struct TCase
        {
            std::optional<std::string> value;
            bool valid;
        };
        const TCase cases[] = {
            { std::nullopt, false },
            { "", false },
            { "cfg", false },
            { "./cfg", false },
            { "cfg/../x", false },
            { Path("cfg/../x"), false },
            { Path("x/.."), false },
            { Path("cfg") + "/", true },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.value.value_or("(unset)"));
            const TEnvironmentGuard config("XDG_CONFIG_HOME", c.value);
            const TEnvironmentGuard data("XDG_DATA_HOME", c.value);
            EXPECT_EQ(UserConfigBaseDir(), c.valid ? Path("cfg") : Home() + "/.config");
            EXPECT_EQ(UserDataBaseDir(), c.valid ? Path("cfg") : Home() + "/.local/share");
            EXPECT_EQ(UserFolderAnchorOf(Path("cfg/app/x.cfg")), c.valid ? Path("cfg") : "");
        }
    }

    // Spellings with ".." reach the base folder of the rule all the same, and a path that no base
    // folder holds gets the rule from its own folder: a link of another user on the way is refused
    // for every operation, never taken as a plain path.
    TEST_F(UserFolders, EverySpellingOfAPathGetsTheRule)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        const std::string victim = Path("victim");
        struct TCase
        {
            std::string folder; // as the caller spells it
            std::string link; // where the link is
        };
        const TCase cases[] = {
            { Home() + "/../home/.config", Home() + "/.config" }, // the home folder by way of its parent
            { Home() + "/.config/../.config", Home() + "/.config" },
            { Path("elsewhere/../elsewhere/.config"), Path("elsewhere/.config") }, // no base folder holds it
            { Path("elsewhere/.config"), Path("elsewhere/.config") },
        };
        for (const auto& [folder, link] : cases) {
            SCOPED_TRACE(folder);
            fs::remove_all(victim);
            fs::remove_all(Home());
            fs::remove_all(Path("elsewhere"));
            WriteBytes(victim + "/app/x.cfg", "kept");
            Link(victim, link, kOtherUser);

            const TUserFolderResult saved = Save(folder + "/app/x.cfg");
            EXPECT_FALSE(saved);
            EXPECT_EQ(saved.refusedLink, link);
            const TUserFolderResult removed = RemoveUserFile(folder + "/app/x.cfg");
            EXPECT_FALSE(removed);
            EXPECT_EQ(removed.refusedLink, link);
            const TUserFolderResult tree = RemoveUserFolderTree(folder + "/app");
            EXPECT_FALSE(tree);
            EXPECT_EQ(tree.refusedLink, link);
            const TUserFileRead read = ReadInUserFolders(folder + "/app/x.cfg", 100);
            EXPECT_EQ(read.status, TUserFileReadStatus::Refused);
            EXPECT_EQ(read.bytes, "");
            EXPECT_EQ(OpenUserFolder(folder + "/app").refusedLink, link);
            EXPECT_EQ(ReadBytes(victim + "/app/x.cfg"), "kept");
        }
    }

    // The link at the file's own name: followed only when it is the user's own and leads to a regular
    // file of the user's; anything else is refused for a write and a read alike, and the file it
    // leads to stays as it was.
    TEST_F(UserFolders, ALinkAtTheFilesNameIsFollowedOnlyToTheUsersOwnFile)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        struct TCase
        {
            const char* name;
            uid_t linkOwner;
            uid_t fileOwner;
            bool folder; // the link leads to a folder
            bool followed;
        };
        const TCase cases[] = {
            { "the user's link to the user's file", 0, 0, false, true },
            { "another user's link to the user's file", kOtherUser, 0, false, false },
            { "the user's link to another user's file", 0, kOtherUser, false, false },
            { "the user's link to a folder", 0, 0, true, false },
        };
        const std::string file = Home() + "/.config/x.cfg";
        const std::string target = Path("dots/x.cfg");
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            fs::remove_all(Home());
            fs::remove_all(Path("dots"));
            if (c.folder) {
                fs::create_directories(target);
            } else {
                WriteBytes(target, "secret");
                ::chmod(target.c_str(), 0600);
            }
            ASSERT_EQ(::chown(target.c_str(), c.fileOwner, c.fileOwner), 0);
            Link(target, file, c.linkOwner);

            const TUserFileRead read = ReadInUserFolders(file, 100);
            EXPECT_EQ(read.status, c.followed ? TUserFileReadStatus::Read : TUserFileReadStatus::Refused);
            EXPECT_EQ(read.bytes, c.followed ? "secret" : "");
            EXPECT_EQ(read.refusedLink, c.followed ? "" : file);
            const TUserFolderResult saved = Save(file);
            EXPECT_EQ(bool(saved), c.followed);
            EXPECT_EQ(saved.refusedLink, c.followed ? "" : file);
            if (!c.folder) {
                EXPECT_EQ(ReadBytes(target), c.followed ? "saved" : "secret");
            }
            // A write through a followed link keeps the link.
            EXPECT_TRUE(fs::is_symlink(file));
        }
    }

    // A link on the way, or at the file's name, whose target cannot be read (EIO, or a target that
    // fills the longest path, as a failing or hostile file system may give) fails the read and the
    // write with that reason, never as a link the rule refused, and the file stays as it was.
    TEST_F(UserFolders, ALinkWhoseTargetCannotBeReadFailsWithTheReadsReason)
    {
        WriteBytes(Path("dots/x.cfg"), "secret");
        Link("../dots", Home() + "/.linked", ::geteuid());
        Link(Path("dots/x.cfg"), Home() + "/.config/x.cfg", ::geteuid());
        for (const char* file : { "/.linked/x.cfg", "/.config/x.cfg" })
            for (const int error : { EIO, ENAMETOOLONG }) {
                SCOPED_TRACE(std::string(file) + ", " + std::strerror(error));
                std::optional<TFailingLinkReads> failing(std::in_place, error);
                const TUserFileRead read = ReadInUserFolders(Home() + file, 100);
                const TUserFolderResult saved = Save(Home() + file);
                failing.reset();
                EXPECT_EQ(read.status, TUserFileReadStatus::Failed);
                EXPECT_EQ(read.error, error);
                EXPECT_EQ(read.refusedLink, "");
                EXPECT_FALSE(saved);
                EXPECT_EQ(saved.error, error);
                EXPECT_EQ(saved.refusedLink, "");
                EXPECT_EQ(ReadBytes(Path("dots/x.cfg")), "secret");
                EXPECT_EQ(ReadInUserFolders(Home() + file, 100).bytes, "secret") << "as the system reads it";
            }
    }

    // Whoever owns it, a link in the place of the folder to delete is not deleted through.
    TEST_F(UserFolders, AFolderTreeThatIsALinkIsNotDeletedThrough)
    {
        WriteBytes(Path("outside/keep.txt"), "kept");
        fs::create_directories(Home() + "/.config");
        fs::create_directory_symlink(Path("outside"), Home() + "/.config/app");
        const TUserFolderResult removed = RemoveUserFolderTree(Home() + "/.config/app/");
        EXPECT_FALSE(removed);
        EXPECT_EQ(removed.refusedLink, Home() + "/.config/app");
        EXPECT_EQ(ReadBytes(Path("outside/keep.txt")), "kept");
        EXPECT_TRUE(fs::is_symlink(Home() + "/.config/app"));
    }

    std::string g_swapAfterLook;

    // What the reads give for what is not a plain file of the right size: nothing, without waiting
    // on a pipe and without reading a file larger than the limit.
    TEST_F(UserFolders, ReadsTakeOnlyRegularFilesWithinTheLimit)
    {
        fs::create_directories(Home() + "/.config/folder");
        ASSERT_EQ(::mkfifo((Home() + "/.config/pipe").c_str(), 0600), 0);
        WriteBytes(Home() + "/.config/large", std::string(101, 'x'));
        WriteBytes(Home() + "/.config/small", "small");
        EXPECT_EQ(ReadInUserFolders(Home() + "/.config/missing", 100).status, TUserFileReadStatus::Missing);
        EXPECT_EQ(ReadInUserFolders(Home() + "/missing/x", 100).status, TUserFileReadStatus::Missing);
        EXPECT_EQ(ReadInUserFolders(Home() + "/.config/folder", 100).status, TUserFileReadStatus::Missing);
        EXPECT_EQ(ReadInUserFolders(Home() + "/.config/pipe", 100).status, TUserFileReadStatus::Missing);
        EXPECT_EQ(ReadInUserFolders(Home() + "/.config/large", 100).status, TUserFileReadStatus::TooLarge);
        const TUserFileRead small = ReadInUserFolders(Home() + "/.config/small", 100);
        EXPECT_EQ(small.status, TUserFileReadStatus::Read);
        EXPECT_EQ(small.bytes, "small");
        // A look answers the same without opening anything; a listing names only the regular files.
        EXPECT_EQ(LookInUserFolders(Home() + "/.config/pipe").status, TUserFileReadStatus::Missing);
        EXPECT_EQ(LookInUserFolders(Home() + "/.config/folder").status, TUserFileReadStatus::Missing);
        const TUserFileRead look = LookInUserFolders(Home() + "/.config/small");
        EXPECT_EQ(look.status, TUserFileReadStatus::Read);
        EXPECT_EQ(look.bytes, "");
        EXPECT_EQ(look.modifiedNs, small.modifiedNs);
        EXPECT_GT(look.modifiedNs, 0);
        TUserFolderFiles listed = ListUserFolderFiles(Home() + "/.config");
        std::sort(listed.names.begin(), listed.names.end());
        EXPECT_EQ(listed.names, (std::vector<std::string> { "large", "small" }));
        EXPECT_EQ(ListUserFolderFiles(Home() + "/missing").error, ENOENT);
    }

    // The file swapped for a pipe, or for another regular file, after it was looked at and before
    // it is opened: the open does not wait, and what it opened is not the file looked at, so nothing
    // is read.
    bool g_swapForFile = false;
    TEST_F(UserFolders, AFileSwappedAfterTheLookIsNotRead)
    {
        for (const bool forFile : { false, true }) {
            SCOPED_TRACE(forFile ? "another file" : "a pipe");
            const std::string file = Home() + "/.config/x.cfg";
            fs::remove_all(Home());
            WriteBytes(file, "mine");
            WriteBytes(Home() + "/.config/other.cfg", "other");
            g_swapAfterLook = file;
            g_swapForFile = forFile;
            SetUserFolderCheckHookForTesting([] {
                fs::rename(g_swapAfterLook, g_swapAfterLook + ".held");
                if (g_swapForFile)
                    fs::rename(fs::path(g_swapAfterLook).parent_path() / "other.cfg", g_swapAfterLook);
                else
                    ASSERT_EQ(::mkfifo(g_swapAfterLook.c_str(), 0600), 0);
                g_swapAfterLook.clear();
            });
            const TUserFileRead read = ReadInUserFolders(file, 100);
            SetUserFolderCheckHookForTesting(nullptr);
            EXPECT_TRUE(g_swapAfterLook.empty()) << "the swap was not made";
            EXPECT_EQ(read.status, TUserFileReadStatus::Failed);
            EXPECT_EQ(read.error, kErrorFileChanged);
            EXPECT_EQ(read.bytes, "");
        }
    }

    // The desktop folder is told by user-dirs.dirs, read by the rule: its last XDG_DESKTOP_DIR line,
    // "$HOME" taken for the home folder; a relative value, a pipe in the file's place or another
    // user's link there leave the home folder's "Desktop".
    TEST_F(UserFolders, TheDesktopFolderComesFromUserDirsReadByTheRule)
    {
        const std::string dirs = Home() + "/.config/user-dirs.dirs";
        EXPECT_EQ(UserDesktopDir(), Home() + "/Desktop");
        WriteBytes(dirs,
            "# written by xdg-user-dirs-update\nXDG_DOWNLOAD_DIR=\"$HOME/dl\"\nXDG_DESKTOP_DIR=\"/x/old/\"\n"
            "XDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
        EXPECT_EQ(UserDesktopDir(), Home() + "/Schreibtisch");
        WriteBytes(dirs, "XDG_DESKTOP_DIR=\"/x/desk/\"\n");
        EXPECT_EQ(UserDesktopDir(), "/x/desk");
        // The desktop folder is a base folder of the rule.
        EXPECT_EQ(UserFolderAnchorOf("/x/desk/launcher"), "/x/desk");
        WriteBytes(dirs, "XDG_DESKTOP_DIR=\"desk\"\n");
        EXPECT_EQ(UserDesktopDir(), Home() + "/Desktop");
        fs::remove(dirs);
        ASSERT_EQ(::mkfifo(dirs.c_str(), 0600), 0);
        EXPECT_EQ(UserDesktopDir(), Home() + "/Desktop");
        if (::geteuid() != 0)
            GTEST_SKIP() << "another user's link at the file is made by root";
        fs::remove(dirs);
        WriteBytes(Path("dirs"), "XDG_DESKTOP_DIR=\"/x/desk\"\n");
        Link(Path("dirs"), dirs, kOtherUser);
        EXPECT_EQ(UserDesktopDir(), Home() + "/Desktop");
        fs::remove(dirs);
        Link(Path("dirs"), dirs, 0);
        EXPECT_EQ(UserDesktopDir(), "/x/desk");
    }

    // While a TUserDesktopDirKept lives, the desktop folder is what its first read gave, a change of
    // user-dirs.dirs notwithstanding; once the outermost one ends, the file is read again.
    TEST_F(UserFolders, TheDesktopFolderIsReadOnceWhileKept)
    {
        const std::string dirs = Home() + "/.config/user-dirs.dirs";
        WriteBytes(dirs, "XDG_DESKTOP_DIR=\"/x/first\"\n");
        {
            const TUserDesktopDirKept kept;
            EXPECT_EQ(UserDesktopDir(), "/x/first");
            WriteBytes(dirs, "XDG_DESKTOP_DIR=\"/x/second\"\n");
            {
                const TUserDesktopDirKept inner;
                EXPECT_EQ(UserDesktopDir(), "/x/first");
            }
            EXPECT_EQ(UserDesktopDir(), "/x/first");
            EXPECT_EQ(UserFolderAnchorOf("/x/first/launcher"), "/x/first");
        }
        EXPECT_EQ(UserDesktopDir(), "/x/second");
    }

    // A write replaces the file's content and keeps its permission bits; a launcher gets its owner's
    // execute bit on the new file.
    TEST_F(UserFolders, AWriteKeepsTheModeAndAddsTheExecuteBitWhenAsked)
    {
        const std::string file = Home() + "/.config/x.cfg";
        WriteBytes(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
        ASSERT_TRUE(WriteInUserFolders(file, "new"));
        EXPECT_EQ(ReadBytes(file), "new");
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0640));
        ASSERT_TRUE(WriteInUserFolders(file, "run", true));
        EXPECT_EQ(fs::status(file).permissions(), fs::perms(0740));
        // Nothing but the file is left in the folder.
        EXPECT_EQ(std::distance(fs::directory_iterator(Home() + "/.config"), fs::directory_iterator()), 1);
    }

    // A file that grants no one write permission is refused by the program's own rule, also for
    // root, whom the system would let write it: the reason says so, and the file stays as it was.
    TEST_F(UserFolders, AReadOnlyFileIsRefusedNamingTheRule)
    {
        const std::string file = Home() + "/.config/x.cfg";
        WriteBytes(file, "old");
        ASSERT_EQ(::chmod(file.c_str(), 0444), 0);
        const TUserFolderResult refused = WriteInUserFolders(file, "new");
        EXPECT_FALSE(refused);
        EXPECT_EQ(refused.error, kErrorReadOnly);
        EXPECT_EQ(ReadBytes(file), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(Home() + "/.config"), fs::directory_iterator()), 1);
    }

    // Between the check of the way and its use, the checked folder is swapped for a link to another
    // folder (as another user may do in a loop). The write, read and removals go on in the folder that
    // was checked, with or without /proc; the folder the link leads to is never touched.
    std::function<void()> g_swap;
    void SwapHook()
    {
        if (g_swap)
            g_swap();
    }

    TEST_F(UserFolders, AFolderSwappedForALinkAfterTheCheckIsNeverPassedThrough)
    {
        const std::string app = Home() + "/.config/app";
        const std::string held = Home() + "/.config/held";
        const std::string victim = Path("victim");
        g_swap = [&] {
            fs::rename(app, held);
            fs::create_directory_symlink(victim, app);
        };
        SetUserFolderCheckHookForTesting(SwapHook);
        const auto reset = [&] {
            fs::remove_all(Home());
            fs::remove_all(victim);
            WriteBytes(app + "/x.cfg", "mine");
            WriteBytes(app + "/tree/y.cfg", "mine");
            WriteBytes(victim + "/x.cfg", "victim");
            WriteBytes(victim + "/tree/y.cfg", "victim");
        };
        const auto victimKept = [&] {
            EXPECT_EQ(ReadBytes(victim + "/x.cfg"), "victim");
            EXPECT_EQ(ReadBytes(victim + "/tree/y.cfg"), "victim");
            EXPECT_EQ(std::distance(fs::directory_iterator(victim), fs::directory_iterator()), 2);
        };

        reset();
        EXPECT_TRUE(WriteInUserFolders(app + "/x.cfg", "saved"));
        EXPECT_EQ(ReadBytes(held + "/x.cfg"), "saved");
        victimKept();

        reset();
        EXPECT_TRUE(WriteInUserFolders(app + "/new.cfg", "saved"));
        EXPECT_EQ(ReadBytes(held + "/new.cfg"), "saved");
        victimKept();

        reset();
        EXPECT_TRUE(RemoveUserFile(app + "/x.cfg"));
        EXPECT_FALSE(fs::exists(held + "/x.cfg"));
        victimKept();

        reset();
        EXPECT_TRUE(RemoveUserFolderTree(app + "/tree"));
        EXPECT_FALSE(fs::exists(held + "/tree"));
        victimKept();

        reset();
        const TUserFileRead read = ReadInUserFolders(app + "/x.cfg", 100);
        EXPECT_EQ(read.bytes, "mine");
        victimKept();

        SetUserFolderCheckHookForTesting(nullptr);
        g_swap = nullptr;
    }

    // The file itself swapped for a link (to a file of the same user) between the check and the read
    // or write: the read refuses the link and the write replaces it; the file it leads to is kept.
    TEST_F(UserFolders, AFileSwappedForALinkAfterTheCheckIsNeverPassedThrough)
    {
        const std::string file = Home() + "/.config/x.cfg";
        const std::string victim = Path("victim.cfg");
        g_swap = [&] {
            fs::rename(file, file + ".held");
            fs::create_symlink(victim, file);
        };
        SetUserFolderCheckHookForTesting(SwapHook);
        const auto reset = [&] {
            fs::remove_all(Home());
            WriteBytes(file, "mine");
            WriteBytes(victim, "victim");
        };

        reset();
        const TUserFileRead read = ReadInUserFolders(file, 100);
        EXPECT_EQ(read.status, TUserFileReadStatus::Refused);
        EXPECT_EQ(read.bytes, "");
        EXPECT_EQ(read.refusedLink, file);

        reset();
        EXPECT_TRUE(WriteInUserFolders(file, "saved"));
        EXPECT_EQ(ReadBytes(file), "saved");
        EXPECT_FALSE(fs::is_symlink(file));
        EXPECT_EQ(ReadBytes(victim), "victim");

        SetUserFolderCheckHookForTesting(nullptr);
        g_swap = nullptr;
    }

    // A folder of the way swapped for another user's link after it was looked at and before it is
    // opened, at each step of the walk: the anchor and every folder below it. The walk looks again,
    // meets the link and refuses it; nothing is read or written where the link leads.
    std::string g_swapAtStep;
    void StepSwapHook(const std::string& name)
    {
        if (name == g_swapAtStep && g_swap) {
            g_swapAtStep.clear();
            g_swap();
        }
    }

    TEST_F(UserFolders, AFolderSwappedForALinkAtAnyStepOfTheWalkIsRefused)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "giving a link to another user needs root";
        const std::string victim = Path("victim");
        SetUserFolderStepHookForTesting(StepSwapHook);
        // Each step: the folder swapped, and the rest of the way below it.
        const std::pair<std::string, std::string> steps[] = {
            { Home(), ".config/app/x.cfg" },
            { Home() + "/.config", "app/x.cfg" },
            { Home() + "/.config/app", "x.cfg" },
        };
        for (const auto& [folder, rest] : steps) {
            SCOPED_TRACE(folder);
            for (const bool write : { false, true }) {
                fs::remove_all(Home());
                fs::remove_all(Home() + ".held");
                fs::remove_all(victim);
                WriteBytes(Home() + "/.config/app/x.cfg", "mine");
                WriteBytes(victim + "/" + rest, "victim");
                g_swapAtStep = fs::path(folder).filename().string();
                g_swap = [&] {
                    fs::rename(folder, folder + ".held");
                    fs::create_directory_symlink(victim, folder);
                    ASSERT_EQ(::lchown(folder.c_str(), kOtherUser, kOtherUser), 0);
                };
                if (write) {
                    const TUserFolderResult saved = Save(Home() + "/.config/app/x.cfg");
                    EXPECT_FALSE(saved);
                    EXPECT_EQ(saved.refusedLink, folder);
                } else {
                    const TUserFileRead read = ReadInUserFolders(Home() + "/.config/app/x.cfg", 100);
                    EXPECT_EQ(read.status, TUserFileReadStatus::Refused);
                    EXPECT_EQ(read.bytes, "");
                    EXPECT_EQ(read.refusedLink, folder);
                }
                EXPECT_TRUE(g_swapAtStep.empty()) << "the walk never took the step";
                EXPECT_EQ(ReadBytes(victim + "/" + rest), "victim");
            }
        }
        SetUserFolderStepHookForTesting(nullptr);
        g_swap = nullptr;
        fs::remove_all(Home() + ".held");
    }

    // As a user who is not root (a child process that drops to uid 65534): below the anchor a link of
    // root's is another user's link like any other and is refused, and a link of the user's own at the
    // file's name that leads nowhere has no file to write through, so nothing is made where it leads.
    TEST_F(UserFolders, AsAnotherUserRootsLinksBelowTheAnchorAndLinksToNothingAreRefused)
    {
        const std::string home = Path("other");
        const std::string dots = home + "/dots";
        const std::string rootsLink = home + "/.config/app";
        const std::string toNothing = home + "/.config/none.cfg";
        if (::geteuid() != 0)
            GTEST_SKIP() << "dropping to another user needs root";
        fs::create_directories(dots);
        fs::create_directories(home + "/.config");
        fs::create_directory_symlink(dots, rootsLink); // root's, as the test runs as root
        fs::create_symlink(dots + "/none.cfg", toNothing);
        ASSERT_EQ(::lchown(toNothing.c_str(), kOtherUser, kOtherUser), 0);
        for (const std::string& folder : { home, home + "/.config", dots })
            ASSERT_EQ(::chown(folder.c_str(), kOtherUser, kOtherUser), 0);
        ASSERT_EQ(::chmod(root.path().c_str(), 0755), 0);

        const std::optional<int> answer = AnswerAsUser(kOtherUser, [&] {
            ::setenv("HOME", home.c_str(), 1);
            ::unsetenv("XDG_CONFIG_HOME");
            ::unsetenv("XDG_DATA_HOME");
            int wrong = 0;
            const TUserFolderResult throughRoots = WriteInUserFolders(rootsLink + "/x.cfg", "saved");
            if (throughRoots || throughRoots.refusedLink != rootsLink)
                wrong |= 1;
            if (ReadInUserFolders(rootsLink + "/x.cfg", 100).status != TUserFileReadStatus::Refused)
                wrong |= 2;
            const TUserFolderResult throughNothing = WriteInUserFolders(toNothing, "saved");
            if (throughNothing || throughNothing.refusedLink != toNothing)
                wrong |= 4;
            return wrong;
        });
        if (!answer)
            GTEST_SKIP() << "uid 65534 cannot be taken here";
        const int wrong = *answer;
        EXPECT_EQ(wrong & 1, 0) << "a write through root's link below the anchor was not refused";
        EXPECT_EQ(wrong & 2, 0) << "a read through root's link below the anchor was not refused";
        EXPECT_EQ(wrong & 4, 0) << "a write through a link that leads nowhere was not refused";
        EXPECT_FALSE(fs::exists(dots + "/x.cfg"));
        EXPECT_FALSE(fs::exists(dots + "/none.cfg"));
    }

} // namespace
} // namespace rs
