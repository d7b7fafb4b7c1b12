// Tests of the way to a file in the user's own folders: which base folder the rule starts from, a
// home folder that is itself a link, chains of links below it (the user's own ones followed, any
// other link in the chain or a folder of another owner at its end refused, one that leads nowhere
// making nothing), and the folders made on the way taken back. Links of another user are root's
// links given to uid 65534, so those tests need root. HOME is a temporary folder.
#include "platform/UserFolders.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/stat.h>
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
        // Writes through the rule; true when the write ran and succeeded.
        static bool Save(const std::string& path)
        {
            return WriteInUserFolders(path, [](const std::string& reached) {
                WriteBytes(reached, "saved");
                return ReadBytes(reached) == "saved";
            });
        }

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
        // Only what comes before a ".." counts.
        EXPECT_EQ(UserFolderAnchorOf(Home() + "/../elsewhere/y.cfg"), "");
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
            ClearRefusedUserLinks();
            EXPECT_EQ(Save(Path("linked/.config/x.cfg")), owner == 0);
            EXPECT_EQ(fs::exists(Path("real/.config/x.cfg")), owner == 0);
            EXPECT_EQ(RefusedUserLinks(), owner == 0 ? std::vector<std::string>() : std::vector { Path("linked") });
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
            ClearRefusedUserLinks();
            EXPECT_EQ(Save(Home() + "/.config/app/x.cfg"), c.refused.empty());
            EXPECT_EQ(fs::exists(Home() + "/dots/config/app"), c.refused.empty());
            EXPECT_EQ(RefusedUserLinks(), c.refused.empty() ? std::vector<std::string>() : std::vector { c.refused });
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

} // namespace
} // namespace rs
