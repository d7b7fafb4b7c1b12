// The one spelling of a path: redundant parts go only where the path then still names what it named,
// which each case checks against the file system itself.
#include "platform/NormalPaths.h"

#include "testsupport/TestSupport.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    using rs::testing::TTempFolder;
    using rs::testing::WriteBytes;
    namespace fs = std::filesystem;

    // What a path names, as the kernel resolves it: the file's identity, or the error of the look-up.
    std::string Named(const std::string& path)
    {
        struct stat info
        {
        };
        if (::stat(path.c_str(), &info) != 0)
            return "error " + std::to_string(errno);
        return std::to_string(info.st_dev) + ":" + std::to_string(info.st_ino);
    }

    TEST(NormalPath, TakesOutOnlyWhatCannotChangeTheFileNamed)
    {
        TTempFolder folder;
        // The temporary folder's own path may lead through a link; its real path does not.
        const std::string r = fs::canonical(folder.path()).string();
        fs::create_directories(r + "/a/b");
        WriteBytes(r + "/a/t.txt", "t");
        WriteBytes(r + "/t.txt", "top");
        fs::create_directory_symlink("a/b", r + "/l");
        fs::create_symlink("a/t.txt", r + "/lt.txt");
        // Another user's link is not followed to find out what lies behind it: the parts below it
        // keep their spelling, which still names what it named.
        fs::create_directory_symlink("a", r + "/theirs");
        ASSERT_EQ(::lchown((r + "/theirs").c_str(), 65534, 65534), 0);
        const struct
        {
            std::string path;
            std::string expected;
        } cases[] = {
            { r + "/a/./t.txt", r + "/a/t.txt" },
            { r + "//a///t.txt", r + "/a/t.txt" },
            { r + "/a/b/../t.txt", r + "/a/t.txt" },
            { r + "/a/b/../../a/./b/../t.txt", r + "/a/t.txt" },
            { r + "/a/b/..", r + "/a" },
            { r + "/a/.", r + "/a" },
            { r + "/a/", r + "/a" },
            { r + "/a/b/../", r + "/a" },
            { r + "/./a/t.txt", r + "/a/t.txt" },
            { "/.." + r + "/t.txt", r + "/t.txt" },
            { "/../..", "/" },
            { "//", "/" },
            { "/", "/" },
            // After a link, ".." leads to the parent of the link's target: "l/../t.txt" is a/t.txt,
            // which the spelling r/t.txt would miss.
            { r + "/l/../t.txt", r + "/l/../t.txt" },
            { r + "/l/./../t.txt", r + "/l/../t.txt" },
            { r + "/l/../../t.txt", r + "/l/../../t.txt" },
            // Below a link the folders are real ones again.
            { r + "/l/../b/../t.txt", r + "/l/../t.txt" },
            { r + "/l/.", r + "/l" },
            // A link named stays a link.
            { r + "/lt.txt", r + "/lt.txt" },
            { r + "/a/../lt.txt", r + "/lt.txt" },
            // What named nothing still names nothing.
            { r + "/missing/../t.txt", r + "/missing/../t.txt" },
            { r + "/t.txt/../t.txt", r + "/t.txt/../t.txt" },
            { r + "/t.txt/", r + "/t.txt/" },
            { r + "/t.txt/.", r + "/t.txt/" },
            { r + "/missing/", r + "/missing/" },
            // Behind another user's link nothing is looked at.
            { r + "/theirs/b/../t.txt", r + "/theirs/b/../t.txt" },
            { r + "/theirs/", r + "/theirs/" },
            { r + "/theirs/b/.", r + "/theirs/b/" },
            { r + "/theirs/../t.txt", r + "/theirs/../t.txt" },
            // Relative paths are not this function's to judge.
            { "a/./b", "a/./b" },
            { "", "" },
            { std::string("/a/\0/..", 7), std::string("/a/\0/..", 7) },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.path);
            const std::string normal = NormalPath(c.path);
            EXPECT_EQ(normal, c.expected);
            if (!c.path.empty() && c.path.front() == '/' && c.path.find('\0') == std::string::npos) {
                EXPECT_EQ(Named(normal), Named(c.path));
            }
        }
    }

} // namespace
} // namespace rs
