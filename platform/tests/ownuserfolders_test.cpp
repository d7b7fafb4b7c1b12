// Tests of the start's decision on the folders the environment names: a folder of another user, a
// way through another user's link, a root's link to her folder, and a folder still to be made below
// hers are not taken; the running user's own folders, root's and a folder still to be made below
// them are. HOME then takes the user database's home folder where that one serves, and is unset
// where it does not; an XDG variable is unset. The runtime folder counts only as the user's own.
// Another user's folders and links are root's given to uid 65534, so the tests need root.
#include "platform/UserFolders.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    constexpr uid_t kOtherUser = 65534;

    // The environment a case gives the decision.
    std::map<std::string, std::string>& Environment()
    {
        static std::map<std::string, std::string> values;
        return values;
    }
    const char* Get(const char* name)
    {
        const auto found = Environment().find(name);
        return found == Environment().end() ? nullptr : found->second.c_str();
    }

    class ForeignFolderVariablesTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            if (::geteuid() != 0)
                GTEST_SKIP() << "giving folders and links to another user needs root";
            const std::string t = m_temp.path().string();
            fs::create_directories(t + "/root/own");
            fs::create_directories(t + "/her/sub");
            fs::create_directories(t + "/roots-in-hers");
            ASSERT_EQ(::chown((t + "/her").c_str(), kOtherUser, kOtherUser), 0);
            ASSERT_EQ(::chown((t + "/her/sub").c_str(), kOtherUser, kOtherUser), 0);
            fs::create_directory_symlink(t + "/her", t + "/roots-link-to-hers");
            fs::create_directory_symlink(t + "/root/own", t + "/her-link-to-roots");
            ASSERT_EQ(::lchown((t + "/her-link-to-roots").c_str(), kOtherUser, kOtherUser), 0);
            Environment().clear();
        }
        void TearDown() override { Environment().clear(); }

        std::string Path(const std::string& below) const { return m_temp.path().string() + "/" + below; }

        TTempFolder m_temp;
    };

    // One variable at a time: whether the folder it names is taken.
    TEST_F(ForeignFolderVariablesTest, TakesOnlyFoldersOfTheUserOrRootOnAWayByTheRuleOfLinks)
    {
        struct TCase
        {
            const char* below;
            bool taken;
        };
        const TCase cases[] = {
            { "root/own", true },
            { "root/own/not-yet/deeper", true },
            { "her", false },
            { "her/sub", false },
            { "her/not-yet", false },
            { "roots-link-to-hers", false },
            { "roots-link-to-hers/sub", false },
            { "her-link-to-roots", false },
            { "root/own/../../her", false },
        };
        for (const TCase& c : cases) {
            Environment() = { { "XDG_CONFIG_HOME", Path(c.below) } };
            const std::vector<TForeignFolderVariable> foreign
                = ForeignFolderVariables(Get, [] { return std::string("/root"); });
            EXPECT_EQ(foreign.empty(), c.taken) << c.below;
            if (!foreign.empty()) {
                EXPECT_EQ(foreign[0].name, "XDG_CONFIG_HOME");
                EXPECT_EQ(foreign[0].value, Path(c.below));
                EXPECT_EQ(foreign[0].taken, "") << "an XDG variable is unset";
            }
        }
    }

    TEST_F(ForeignFolderVariablesTest, HomeTakesTheUserDatabasesFolderOrIsUnsetWhereThatIsNoneOfTheUsers)
    {
        Environment() = { { "HOME", Path("her") }, { "XDG_DATA_HOME", Path("her/sub") },
            { "XDG_CACHE_HOME", Path("root/own") }, { "XDG_STATE_HOME", "relative/her" } };
        std::vector<TForeignFolderVariable> foreign = ForeignFolderVariables(Get, [this] { return Path("root/own"); });
        ASSERT_EQ(foreign.size(), 2u);
        EXPECT_EQ(foreign[0].name, "HOME");
        EXPECT_EQ(foreign[0].taken, Path("root/own"));
        EXPECT_EQ(foreign[1].name, "XDG_DATA_HOME");
        EXPECT_EQ(foreign[1].taken, "");
        EXPECT_EQ(ForeignFolderVariablesNote(foreign),
            "HOME named \"" + Path("her") + "\", which is not a folder of the running user's; \"" + Path("root/own")
                + "\" of the user database is used\nXDG_DATA_HOME named \"" + Path("her/sub")
                + "\", which is not a folder of the running user's; it is unset, so that its default applies\n");

        foreign = ForeignFolderVariables(Get, [this] { return Path("her/sub"); });
        ASSERT_FALSE(foreign.empty());
        EXPECT_EQ(foreign[0].taken, "") << "a database home of another user's is not taken either";
    }

    // The toolkit takes a runtime folder only as the user's own: one of root's, run as another user,
    // is not the user's. Run as root, root's is the user's own.
    TEST_F(ForeignFolderVariablesTest, RuntimeFolderIsTakenOnlyAsTheUsersOwn)
    {
        Environment() = { { "XDG_RUNTIME_DIR", Path("her") } };
        std::vector<TForeignFolderVariable> foreign = ForeignFolderVariables(Get, [] { return std::string("/root"); });
        ASSERT_EQ(foreign.size(), 1u);
        EXPECT_EQ(foreign[0].name, "XDG_RUNTIME_DIR");
        Environment() = { { "XDG_RUNTIME_DIR", Path("root/own") } };
        EXPECT_TRUE(ForeignFolderVariables(Get, [] { return std::string("/root"); }).empty());
        EXPECT_TRUE(FolderServesRunningUser(Path("root/own"), false));
        EXPECT_FALSE(FolderServesRunningUser("relative", true));
    }

} // namespace
} // namespace rs
