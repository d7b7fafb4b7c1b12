// File URLs made from a path's bytes and read back into them, and the desktop opener they are handed
// to: a name that is no UTF-8 goes out and comes in as its own bytes.
#include "platform/ShellInfo.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

    struct TUrlCase
    {
        const char* name;
        std::string path;
        std::string url;
    };

    TEST(FileUrls, APathGoesOutAsItsBytesPercentEncodedAndComesBackWhole)
    {
        const std::vector<TUrlCase> cases = {
            { "plain", "/home/u/a.txt", "file:///home/u/a.txt" },
            { "bytes that are no UTF-8", "/d/a\xFF.txt", "file:///d/a%FF.txt" },
            { "a folder of such a name", "/d/dir\xFE", "file:///d/dir%FE" },
            { "UTF-8, a blank, a percent sign and a hash", "/d/caf\xC3\xA9 50%#1", "file:///d/caf%C3%A9%2050%25%231" },
            { "a direction override and a line feed", "/d/x\xE2\x80\xAE\n", "file:///d/x%E2%80%AE%0A" },
            // The clipboard's cases: the same URLs go to the file manager.
            { "Cyrillic and a hash", "/data/Привет/a#b", "file:///data/%D0%9F%D1%80%D0%B8%D0%B2%D0%B5%D1%82/a%23b" },
            { "the unreserved characters stay", "/t/\xFF~_-.z", "file:///t/%FF~_-.z" },
        };
        for (const TUrlCase& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(FileUrlOfPath(c.path), c.url);
            EXPECT_EQ(PathOfFileUrl(c.url), c.path);
        }
    }

    TEST(FileUrls, OnlyAFileOfThisComputerIsReadBack)
    {
        const std::vector<std::pair<std::string, std::string>> cases = {
            { "file://localhost/d/a%ff.txt", "/d/a\xFF.txt" },
            { "FILE:///d/a.txt?query#part", "/d/a.txt" },
            { "file:///d/a%2", "/d/a%2" },
            { "file://other/d/a.txt", "" },
            { "https://example.invalid/a.txt", "" },
            { "file:", "" },
            { "file:///d/a%00b", "" },
        };
        for (const auto& [url, path] : cases)
            EXPECT_EQ(PathOfFileUrl(url), path) << url;
    }

    TEST(FileUrls, TheOpenerGetsTheUrlOfAnAbsolutePathOnly)
    {
        std::vector<std::string> handed;
        TScopedDesktopOpener opener([&](const std::string& url) {
            handed.push_back(url);
            return true;
        });
        EXPECT_TRUE(OpenWithDefaultApplication("/d/a\xFF.txt"));
        EXPECT_FALSE(OpenWithDefaultApplication("a.txt"));
        EXPECT_FALSE(OpenWithDefaultApplication(""));
        EXPECT_EQ(handed, std::vector<std::string> { "file:///d/a%FF.txt" });
    }

} // namespace
} // namespace rs
