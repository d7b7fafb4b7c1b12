// File URLs made from a path's bytes and read back into them, and the desktop opener they are handed
// to: a name that is no UTF-8 goes out and comes in as its own bytes.
#include "platform/ShellInfo.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cctype>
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
            // Host names are the same in any case.
            { "file://LOCALHOST/d/a.txt", "/d/a.txt" },
            { "File://LocalHost/d/a%2Fb", "/d/a/b" },
            { "file://localhost:80/d/a.txt", "" },
            { "file://localhost./d/a.txt", "" },
            { "file://other/d/a.txt", "" },
            { "https://example.invalid/a.txt", "" },
            { "file:", "" },
            { "file:///d/a%00b", "" },
            // A "%" without two hexadecimal digits is no URL: read anyway, "%zz" gave the byte 0xFA
            // and "%R." a dot, so that the address of one name opened another.
            { "file:///a/%zz", "" },
            { "file:///a/%R.%R./etc/passwd", "" },
            { "file:///d/a%2", "" },
            { "file:///d/a%", "" },
            { "file:///d/%%41", "" },
            { "file:///d/%4g", "" },
            { "file:///d/% 1", "" },
            // A bad "%" after the path's end is no part of the name.
            { "file:///d/a.txt#%zz", "/d/a.txt" },
        };
        for (const auto& [url, path] : cases)
            EXPECT_EQ(PathOfFileUrl(url), path) << url;
    }

    // Every byte but the zero byte, alone and among others, goes out and comes back as itself, in
    // either case of the hexadecimal digits; what is not an absolute path makes no URL.
    TEST(FileUrls, EveryByteRoundTripsAndARelativePathHasNoUrl)
    {
        std::string all = "/";
        for (int byte = 1; byte < 256; ++byte) {
            const std::string path = "/d/" + std::string(1, char(byte)) + "x";
            const std::string url = FileUrlOfPath(path);
            EXPECT_EQ(PathOfFileUrl(url), path) << url;
            std::string lower = url;
            for (size_t k = 0; k + 2 < lower.size(); ++k)
                if (lower[k] == '%') {
                    lower[k + 1] = char(std::tolower(static_cast<unsigned char>(lower[k + 1])));
                    lower[k + 2] = char(std::tolower(static_cast<unsigned char>(lower[k + 2])));
                }
            EXPECT_EQ(PathOfFileUrl(lower), path) << lower;
            all += char(byte);
        }
        EXPECT_EQ(PathOfFileUrl(FileUrlOfPath(all)), all);
        EXPECT_EQ(PathOfFileUrl(FileUrlOfPath("/")), "/");
        // "file://a.txt" would name the host "a.txt".
        for (const std::string relative : { "a.txt", "", "./a", "localhost/a" })
            EXPECT_EQ(FileUrlOfPath(relative), "") << relative;
        EXPECT_FALSE(ShowFilePropertiesWindow("a.txt"));
        EXPECT_FALSE(ShowFilePropertiesWindow(""));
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
