// Attribute and volume information: the rating scale, shortcut and Internet-shortcut links, long
// paths, file times as local date-times (checked against date and stat), and volume names.
#include "fileinfo/KVLAttributeInfo.h"
#include "fileinfo/KVLVolumeInfo.h"

#include "platform/FileTimes.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <unistd.h>

namespace rs {
namespace {

    // Runs command through the shell and returns everything it prints, without trailing line ends;
    // the result is empty when the pipe cannot be opened.
    std::string CommandOutput(const std::string& command)
    {
        std::string output;
        FILE* pipe = ::popen(command.c_str(), "r");
        if (pipe == nullptr)
            return output;
        char buffer[256];
        // Reads in 256-byte pieces; a longer line arrives in several pieces and is joined.
        while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        ::pclose(pipe);
        while (!output.empty() && (output.back() == '\n' || output.back() == '\r'))
            output.pop_back();
        return output;
    }

    // Formats as YYYY-MM-DD HH:MM:SS.mmm, matching date's output plus the milliseconds the test
    // adds.
    std::string DateTimeText(TDateTime value)
    {
        const TDateTimeParts p = DecodeDateTime(value);
        char text[40];
        std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d:%02d.%03d", p.Year, p.Month, p.Day, p.Hour, p.Minute,
            p.Second, p.Millisecond);
        return text;
    }

    // Sets the time zone for the test and restores the old one afterwards.
    class TZoneGuard
    {
    public:
        // Remembers whether TZ was set at all, so the destructor can unset it instead of leaving
        // an empty value.
        explicit TZoneGuard(const char* zone)
        {
            const char* old = std::getenv("TZ");
            m_had = old != nullptr;
            if (m_had)
                m_old = old;
            ::setenv("TZ", zone, 1);
            ::tzset();
        }
        ~TZoneGuard()
        {
            if (m_had)
                ::setenv("TZ", m_old.c_str(), 1);
            else
                ::unsetenv("TZ");
            ::tzset();
        }

    private:
        bool m_had = false;
        std::string m_old;
    };

    TEST(AttributeInfo, ShellRatingMapsToStars)
    {
        // Pairs of shell rating and expected stars: 0 and negatives pass through unchanged, and
        // the cases put the starts of two to five stars at 12, 36, 67 and 86, with 250 still five.
        const std::pair<int32_t, int32_t> cases[] = { { 0, 0 }, { -5, -5 }, { 1, 1 }, { 11, 1 }, { 12, 2 }, { 35, 2 },
            { 36, 3 }, { 66, 3 }, { 67, 4 }, { 75, 4 }, { 85, 4 }, { 86, 5 }, { 99, 5 }, { 250, 5 } };
        for (const auto& [rating, stars] : cases)
            EXPECT_EQ(ShellRatingToStars(rating), stars) << rating;
    }

    TEST(AttributeInfo, MissingFileGivesFalseWithTheNameKept)
    {
        testing::TTempFolder folder;
        TAttributeInfo info;
        // A failed read still records the name asked for.
        EXPECT_FALSE(info.ReadFile(folder / "gone.url"));
        EXPECT_EQ(info.FileName(), folder / "gone.url");
        EXPECT_EQ(info.Link(), "");
        EXPECT_EQ(info.Rating(), 0);
    }

    TEST(AttributeInfo, InternetShortcutGivesItsAddressAlsoWithCrLf)
    {
        testing::TTempFolder folder;
        // The URL key under [InternetShortcut] is taken, not BASEURL from [DEFAULT], and the CRLF
        // endings are stripped.
        testing::WriteBytes(folder / "site.URL",
            "[DEFAULT]\r\nBASEURL=https://example.org/\r\n[InternetShortcut]\r\nURL=https://example.org/a?b=1\r\n"
            "IconIndex=0\r\n");
        testing::WriteBytes(folder / "empty.url", "[InternetShortcut]\r\nIconIndex=0\r\n");
        TAttributeInfo info(folder / "site.URL");
        EXPECT_EQ(info.Link(), "https://example.org/a?b=1");
        EXPECT_EQ(info.Rating(), 0);
        // A shortcut without a URL key still reads as True, with an empty link.
        EXPECT_TRUE(info.ReadFile(folder / "empty.url"));
        EXPECT_EQ(info.Link(), "");
        EXPECT_EQ(GetInternetShortcutURL(folder / "missing.url"), "");
    }

    TEST(AttributeInfo, ShortcutsAndRatedTypesReadEmptyHere)
    {
        testing::TTempFolder folder;
        // A 76-byte file that starts like a shell link header; here its link and rating read
        // empty.
        testing::WriteBytes(folder / "old.lnk", std::string("L\0\0\0", 4) + std::string(72, '\0'));
        testing::WriteBytes(folder / "photo.jpg", "\xFF\xD8\xFF");
        testing::WriteBytes(folder / "photo.png", "\x89PNG");
        TAttributeInfo info;
        for (const char* name : { "old.lnk", "photo.jpg", "photo.png" }) {
            EXPECT_TRUE(info.ReadFile(folder / name)) << name;
            EXPECT_EQ(info.Link(), "") << name;
            EXPECT_EQ(info.Rating(), 0) << name;
        }
    }

    TEST(AttributeInfo, LongPathIsThePathWhenSomethingIsThere)
    {
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "a.txt", "x");
        // The link points at a file that is never created, so it dangles.
        std::filesystem::create_symlink(folder / "nowhere", folder / "dangling");
        EXPECT_EQ(GetLongPath(folder / "a.txt"), folder / "a.txt");
        // A dangling link still counts as something there; its missing target alone gives empty.
        EXPECT_EQ(GetLongPath(folder / "dangling"), folder / "dangling");
        EXPECT_EQ(GetLongPath(folder / "nowhere"), "");
        EXPECT_EQ(GetLongPath(""), "");
    }

    // Around both switches of 2020 in Berlin (29 March 01:00 UTC, 25 October 01:00 UTC) the local
    // time must be the one date prints for the same instant.
    TEST(AttributeInfo, FileTimesFollowSummerTimeAsDatePrintsThem)
    {
        if (!testing::ToolAvailable("date"))
            GTEST_SKIP() << "date is not available";
        TZoneGuard zone("Europe/Berlin");
        // Each switch is bracketed by the second before, the switch itself and an hour later;
        // 1603584000 is an hour before the autumn switch, and the last two are the start of 1971
        // and a moment on the day before the epoch.
        const int64_t instants[] = { 1585443599, 1585443600, 1585447200, 1603587599, 1603587600, 1603591200, 1603584000,
            86400 * 365, -86399 };
        for (const int64_t seconds : instants) {
            const std::string expected
                = CommandOutput("TZ=Europe/Berlin date -d @" + std::to_string(seconds) + " '+%Y-%m-%d %H:%M:%S'");
            // File times are nanoseconds; adding 250,000,000 puts .250 seconds on each instant,
            // which date does not print and the expected text appends.
            const TDateTime value = FileTimeToLocalDateTime(seconds * 1000000000 + 250000000);
            EXPECT_EQ(DateTimeText(value), expected + ".250") << seconds;
        }
        // A zero file time means no time and gives date-time 0.
        EXPECT_EQ(FileTimeToLocalDateTime(0), 0.0);
    }

    TEST(AttributeInfo, CreationTimeIsTheBirthTimeStatReports)
    {
        if (!testing::ToolAvailable("stat"))
            GTEST_SKIP() << "stat is not available";
        testing::TTempFolder folder;
        testing::WriteBytes(folder / "born.txt", "x");
        TFileTimes times;
        ASSERT_TRUE(GetFileTimes(folder / "born.txt", times));
        const std::string birth = CommandOutput("stat -c %W '" + (folder / "born.txt") + "'");
        // stat prints 0 where the file system keeps no birth time; the list then shows 0 as well.
        EXPECT_EQ(std::to_string(times.Creation / 1000000000), birth);
        if (birth == "0")
            EXPECT_EQ(FileTimeToLocalDateTime(times.Creation), 0.0);
        else
            EXPECT_NE(FileTimeToLocalDateTime(times.Creation), 0.0);
        EXPECT_NE(times.LastWrite, 0);
        // A failed read resets the times, so LastWrite from born.txt does not survive.
        EXPECT_FALSE(GetFileTimes(folder / "missing", times));
        EXPECT_EQ(times.LastWrite, 0);
    }

    // Without a session bus no file manager can show a properties window; asking must say so quickly
    // and showing must do nothing.
    TEST(AttributeInfo, PropertiesWindowIsUnavailableWithoutASessionBus)
    {
        const char* old = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        const std::string saved = old ? old : "";
        ::setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/bus", 1);
        // With the bus address set to a socket path that does not exist, availability must be
        // False.
        EXPECT_FALSE(FilePropertiesDialogAvailable());
        // Called with only blanks and a tab; the test passes when it returns.
        ShowFilePropertiesDialog("  \t");
        // The old address is put back, or the variable removed when there was none, so later tests
        // see the environment unchanged.
        if (old)
            ::setenv("DBUS_SESSION_BUS_ADDRESS", saved.c_str(), 1);
        else
            ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    TEST(VolumeInfo, EmptyNameIsRefusedAndAnyPathIsAnswered)
    {
        testing::TTempFolder folder;
        TVolumeInfo info;
        EXPECT_FALSE(info.ReadFile(""));
        // True even though anything was never created.
        EXPECT_TRUE(info.ReadFile(folder / "anything"));
        // The label of the volume that holds the whole path, the same for every path on it.
        EXPECT_EQ(info.VolumeName(), GetVolumeName(folder.path().string()));
        // A default-constructed object reads nothing and keeps an empty name.
        EXPECT_EQ(TVolumeInfo().VolumeName(), "");
    }

} // namespace
} // namespace rs
