// Conversions, sizes, ratios, paths, program facts, dates and durations.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include "foundation/KVLBasic.h"
#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

using namespace rs;

// The process environment, copied for the child program that ParametersAndZipFolderOfAChildProgram
// starts.
extern char** environ;

namespace {

// Builds a date-time from calendar fields. Each TryEncode result is unwrapped with value(), so
// every field passed here must form a valid date and time.
TDateTime DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0)
{
    return ComposeDateTime(TryEncodeDate(year, month, day).value(), TryEncodeTime(hour, minute, second, 0).value());
}

} // namespace

// ---- Conversions ----

TEST(TryStrToFloatDotOrComma, ReadsEitherSeparatorInEitherLocale)
{
    struct TCase
    {
        const char* text;
        bool ok;
        double value;
    };
    // Either separator is read as the decimal point, and surrounding spaces are skipped. Grouped
    // thousands, inner spaces, a bare dot, an unfinished exponent and an overflowing "1e999" all
    // fail. The value starts at -1, and failing cases expect 0, so failure writes 0.
    const TCase cases[] = {
        { " 1,5 ", true, 1.5 },
        { "1.5", true, 1.5 },
        { "-2.5e3", true, -2500 },
        { "+7", true, 7 },
        { ".5", true, 0.5 },
        { "1,000.5", false, 0 },
        { "1.000,5", false, 0 },
        { "", false, 0 },
        { ".", false, 0 },
        { "1e", false, 0 },
        { "1 000", false, 0 },
        { "abc", false, 0 },
        { "1e999", false, 0 },
    };
    // Every case runs once with "." and once with "," as the decimal separator; the thousands
    // separator is always the other character.
    for (const char* decimal : { ".", "," }) {
        TScopedFormatSettings separators(decimal, decimal[0] == '.' ? "," : ".");
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string("'") + c.text + "' with decimal separator " + decimal);
            double value = -1;
            EXPECT_EQ(TryStrToFloatDotOrComma(c.text, value), c.ok);
            EXPECT_DOUBLE_EQ(value, c.value);
        }
    }
}

TEST(SizeTypeKeyWords, RoundTripExactlyAndCaseSensitively)
{
    for (TSizeType type : { sizeTypeBestUnit, sizeTypeByte, sizeTypeKB, sizeTypeMB, sizeTypeGB, sizeTypeTB })
        EXPECT_EQ(StrToSizeType(SizeTypeToStr(type), sizeTypeTB == type ? sizeTypeByte : sizeTypeTB), type);
    EXPECT_EQ(SizeTypeToStr(sizeTypeKB), "KB");
    // Parsing is case-sensitive: "kb" is not "KB" and gives the fallback.
    EXPECT_EQ(StrToSizeType("kb", sizeTypeMB), sizeTypeMB);
    EXPECT_EQ(StrToSizeType("", sizeTypeGB), sizeTypeGB);
    EXPECT_EQ(BoolToNumStr(true), "1");
    EXPECT_EQ(BoolToNumStr(false), "0");
    EXPECT_EQ(BoolToInt(true), 1);
}

// ---- Sizes and ratios ----

TEST(FormatFileSize, PicksTheUnitByDecimalDigitsAndRoundsInDecimal)
{
    struct TCase
    {
        int64_t bytes;
        const char* dot;
        const char* comma;
    };
    // The unit changes at 1000 while dividing by 1024, so 1000 bytes is 1000 / 1024 = 0.9766,
    // written "0.977 KB". INT64_MAX is 2^63 bytes, 2^63 / 2^40 = 8388608 TB, and the whole part
    // takes thousands separators.
    const TCase cases[] = {
        { 0, "0 Byte", "0 Byte" },
        { 999, "999 Byte", "999 Byte" },
        { 1000, "0.977 KB", "0,977 KB" },
        // 1.0625 KB exactly: a tie that decimal rounding takes up and binary printf takes down.
        { 1088, "1.063 KB", "1,063 KB" },
        { 1000000, "0.954 MB", "0,954 MB" },
        { 1000000000, "0.931 GB", "0,931 GB" },
        { 1000000000000000, "909.495 TB", "909,495 TB" },
        { 1234567890123456, "1,122.833 TB", "1.122,833 TB" },
        { std::numeric_limits<int64_t>::max(), "8,388,608.000 TB", "8.388.608,000 TB" },
        { -99, "-99 Byte", "-99 Byte" },
        { -1000, "-0.977 KB", "-0,977 KB" },
        { std::numeric_limits<int64_t>::min(), "-8,388,608.000 TB", "-8.388.608,000 TB" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bytes);
        {
            TScopedFormatSettings separators(".", ",");
            EXPECT_EQ(FormatFileSize(c.bytes), c.dot);
        }
        TScopedFormatSettings separators(",", ".");
        EXPECT_EQ(FormatFileSize(c.bytes), c.comma);
    }
}

TEST(FormatFileSizeAs, WritesTheGivenOrBestUnit)
{
    TScopedFormatSettings separators(".", ",");
    struct TCase
    {
        const char* name;
        TSizeType type;
        int32_t decimals;
        bool showUnit;
        int64_t bytes;
        bool thousands;
        const char* expected;
    };
    // 1536 bytes is 1.5 KB: with 0 decimals it is cut to "1", and with 2 it is "1.50". -128 bytes
    // is -0.125 KB, written "-0.13". 1234567 / 1024 = 1205.63 is written "1205.6". A count below
    // 1000 bytes stays in bytes whatever decimals are asked for. A size type outside the known
    // ones gives an empty text.
    const TCase cases[] = {
        { "best unit, whole", sizeTypeBestUnit, 0, true, 1536, false, "1 KB" },
        { "best unit without unit", sizeTypeBestUnit, 0, false, 1536, false, "1" },
        { "two decimals", sizeTypeBestUnit, 2, true, 1536, false, "1.50 KB" },
        { "bytes never have decimals", sizeTypeBestUnit, 2, true, 1000, false, "1000 Byte" },
        { "thousands in bytes", sizeTypeByte, 0, true, 123456, true, "123,456 Byte" },
        { "thousands in megabytes", sizeTypeMB, 1, true, int64_t(1234) << 20, true, "1,234.0 MB" },
        { "fixed format has no thousands", sizeTypeKB, 1, true, 1234567, false, "1205.6 KB" },
        { "negative counts are bytes", sizeTypeBestUnit, 0, true, -5000, false, "-5000 Byte" },
        { "whole numbers truncate toward zero", sizeTypeKB, 0, true, -1536, false, "-1 KB" },
        { "rounding half away from zero", sizeTypeKB, 2, false, -128, false, "-0.13" },
        { "terabytes", sizeTypeBestUnit, 0, true, int64_t(3) << 40, false, "3 TB" },
        { "decimals beyond 18 are capped", sizeTypeKB, 40, false, 1, false, "0.000976562500000000" },
        { "unknown size type", TSizeType(7), 2, true, 1536, false, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FormatFileSizeAs(c.type, c.decimals, c.showUnit, c.bytes, c.thousands), c.expected);
    }
}

TEST(FormatRatio, ReducesOrDividesByMode)
{
    TScopedFormatSettings separators(".", ",");
    struct TCase
    {
        int32_t first;
        int32_t second;
        int32_t mode;
        bool largerFirst;
        const char* expected;
    };
    // Mode 2 always writes reduced terms, and mode 1 always writes the quotient with two decimals.
    // Mode 0 gives "16:9" for 1920 and 1080, but a quotient for 1366 and 768, whose reduced terms
    // are 683 and 384. Mode 7 behaves like mode 0 here. largerFirst puts the larger term first, or
    // divides the larger by the smaller. The last case needs INT32_MIN / -1 = 2147483648, which no
    // int32 holds.
    const TCase cases[] = {
        { 0, 5, 1, false, "0.00" },
        { 4, 4, 2, false, "1:1" },
        { 4, 4, 1, false, "1.00" },
        { 0, 0, 0, false, "1:1" },
        { 3, 4, 2, true, "4:3" },
        { 3, 4, 2, false, "3:4" },
        { 1920, 1080, 0, false, "16:9" },
        { 1366, 768, 0, false, "1.78" },
        { 768, 1366, 0, true, "1.78" },
        { 768, 1366, 0, false, "0.56" },
        { 1366, 768, 7, false, "1.78" },
        { 1, 8, 1, false, "0.13" },
        { 3, 1, 1, true, "3.00" },
        { 1, 3, 1, true, "3.00" },
        { -1, 8, 1, false, "-0.13" },
        // Exactly one term 0: the divisor is the other term, no division by zero.
        { 0, 5, 2, false, "0:1" },
        { 5, 0, 0, false, "1:0" },
        { std::numeric_limits<int32_t>::min(), -1, 2, false, "2147483648:1" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << " and " << c.second << " in mode " << c.mode);
        EXPECT_EQ(FormatRatio(c.first, c.second, c.mode, c.largerFirst, ":"), c.expected);
    }
    TScopedFormatSettings comma(",", ".");
    // The quotient uses the current decimal separator, and the separator argument plays no part in
    // it.
    EXPECT_EQ(FormatRatio(1366, 768, 0, false, "x"), "1,78");
}

TEST(GreatestCommonDivisor, FollowsEuclid)
{
    EXPECT_EQ(GreatestCommonDivisor(12, 18), 6);
    EXPECT_EQ(GreatestCommonDivisor(0, 5), 5);
    EXPECT_EQ(GreatestCommonDivisor(7, 0), 7);
    // The result can be negative: for INT32_MIN and -1 it is -1, not 1.
    EXPECT_EQ(GreatestCommonDivisor(std::numeric_limits<int32_t>::min(), -1), -1);
}

// ---- Paths and file names ----

TEST(SplitFilePath, TakesTheExtensionOnlyFromTheFileName)
{
    struct TCase
    {
        const char* path;
        bool ok;
        const char* folder;
        const char* name;
        const char* extension;
    };
    // Success needs both a folder part and an extension. "/report.txt" succeeds with an empty
    // folder. "report.txt" fails but still fills the name and extension. When no extension is
    // found, all three outputs are cleared from their starting "x".
    const TCase cases[] = {
        { "/data/report.txt", true, "/data", "report", "txt" },
        { "report.txt", false, "", "report", "txt" },
        { "/report.txt", true, "", "report", "txt" },
        { "/a.b/file.txt", true, "/a.b", "file", "txt" },
        { "/a/archive.tar.gz", true, "/a", "archive.tar", "gz" },
        // A dot in a folder name is no extension's dot; a file without one has none.
        { "/a.b/file", false, "", "", "" },
        { "/data/file", false, "", "", "" },
        { "", false, "", "", "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        std::string folder = "x", name = "x", extension = "x";
        EXPECT_EQ(SplitFilePath(c.path, folder, name, extension), c.ok);
        EXPECT_EQ(folder, c.folder);
        EXPECT_EQ(name, c.name);
        EXPECT_EQ(extension, c.extension);
    }
}

TEST(FileNamePieces, CutAtTheLastDotOfTheName)
{
    struct TCase
    {
        const char* path;
        const char* withoutExt;
        const char* ext;
        const char* pathWithoutExt;
        bool split;
        const char* inserted;
    };
    // Only the file name's last dot counts. ".profile" has an empty name and the extension
    // "profile". "file." has no extension, so SplitNameExt fails and InsertBeforeExt returns it
    // unchanged. Without an extension, InsertBeforeExt returns the path unchanged rather than
    // appending.
    const TCase cases[] = {
        { "/a/file.txt", "file", "txt", "/a/file", true, "/a/file_1.txt" },
        { "/a/b.c.TXT", "b.c", "TXT", "/a/b.c", true, "/a/b.c_1.TXT" },
        { "/a/.profile", "", "profile", "/a/", true, "/a/_1.profile" },
        { "/a.b/file", "file", "", "/a.b/file", false, "/a.b/file" },
        { "/a/file", "file", "", "/a/file", false, "/a/file" },
        { "file.", "file", "", "file", false, "file." },
        // "\" and ":" are ordinary name characters on this host.
        { "C:\\dir\\name.txt", "C:\\dir\\name", "txt", "C:\\dir\\name", true, "C:\\dir\\name_1.txt" },
        { "", "", "", "", false, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(FileNameWithoutExt(c.path), c.withoutExt);
        EXPECT_EQ(FileExtNoDot(c.path), c.ext);
        std::string withoutExt, extension;
        EXPECT_EQ(SplitNameExt(c.path, withoutExt, extension), c.split);
        EXPECT_EQ(withoutExt, c.pathWithoutExt);
        EXPECT_EQ(extension, c.ext);
        EXPECT_EQ(InsertBeforeExt(c.path, "_1"), c.inserted);
    }
}

TEST(SameFileExt, IgnoresDotsAndAsciiCase)
{
    EXPECT_TRUE(SameFileExt("/a/x.Txt", "TXT"));
    EXPECT_TRUE(SameFileExt("/a/x.Txt", ".txt"));
    EXPECT_TRUE(SameFileExt("/a/x.Txt", "txt"));
    // An empty extension matches only a name that has none.
    EXPECT_TRUE(SameFileExt("/a/x", ""));
    EXPECT_FALSE(SameFileExt("/a/x", "txt"));
    EXPECT_FALSE(SameFileExt("/a/x.txt", ""));
    // The ".txt" of the folder is not the file's extension.
    EXPECT_FALSE(SameFileExt("/a.txt/x", "txt"));
}

TEST(PathDepth, CountsDelimitersMinusOne)
{
    EXPECT_EQ(PathDepth("/a/b.txt"), 1);
    EXPECT_EQ(PathDepth("/a/b/c"), 2);
    EXPECT_EQ(PathDepth("/"), 0);
    // The result never goes below zero: "/" and "a" both give 0.
    EXPECT_EQ(PathDepth("a"), 0);
}

TEST(IsDirectory, TellsFoldersFromFilesAndNothing)
{
    const rs::testing::TTempFolder temp("rs-isdirectory");
    const std::filesystem::path& folder = temp.path();
    rs::testing::WriteBytes(folder / "file.txt", "x");
    EXPECT_TRUE(IsDirectory(folder.string()));
    // A trailing slash is accepted.
    EXPECT_TRUE(IsDirectory(folder.string() + "/"));
    EXPECT_FALSE(IsDirectory((folder / "file.txt").string()));
    EXPECT_FALSE(IsDirectory((folder / "missing").string()));
    EXPECT_FALSE(IsDirectory(""));
    EXPECT_TRUE(IsDirectory("/"));
    std::filesystem::remove_all(folder);
}

// ---- The running program ----

TEST(ProgramFacts, ProgramDirIsTheExecutablesFolder)
{
    // The folder ends with '/' and holds this test program, whose file is named conversions_test.
    const std::string folder = GetProgramDir();
    ASSERT_FALSE(folder.empty());
    EXPECT_EQ(folder.back(), '/');
    EXPECT_TRUE(std::filesystem::exists(folder + "conversions_test"));
    EXPECT_FALSE(IsRunningFromZip());
    // In a normal run no extra parameter is passed, so even the empty name is not found.
    EXPECT_FALSE(HasParam(""));
    EXPECT_FALSE(HasParam("no-such-parameter"));
}

// Runs in a copy of this program started by the test below, which sets RS_PROBE_FOLDER.
TEST(ProgramFacts, ChildSeesItsFolderAndParameters)
{
    // Set only by the parent test; without it this test skips at once.
    const char* expectedFolder = std::getenv("RS_PROBE_FOLDER");
    if (!expectedFolder)
        GTEST_SKIP() << "runs only as the child of ParametersAndZipFolderOfAChildProgram";
    EXPECT_EQ(GetProgramDir(), std::string(expectedFolder) + "/");
    // The folder name ends in ".ZiP", so the suffix is expected to match regardless of case.
    EXPECT_TRUE(IsRunningFromZip());
    EXPECT_TRUE(HasParam("probe-parameter"));
    // The parent passes an empty argument, so the empty name is found here, unlike in the normal
    // run.
    EXPECT_TRUE(HasParam(""));
    EXPECT_FALSE(HasParam("Probe-parameter"));
    // The program's own path, the first argument, does not count as a parameter.
    EXPECT_FALSE(HasParam(GetProgramDir() + "conversions_test"));
}

TEST(ProgramFacts, ParametersAndZipFolderOfAChildProgram)
{
    // Skipping in the child keeps it from starting another child.
    if (std::getenv("RS_PROBE_FOLDER"))
        GTEST_SKIP() << "already the child";
    // A copy of this program in a folder whose name ends in ".ZiP", started with extra parameters.
    const rs::testing::TTempFolder temp("rs-probe");
    const std::filesystem::path folder = temp.path() / "rs_probe.ZiP";
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / "conversions_test";
    std::filesystem::copy_file(
        GetProgramDir() + "conversions_test", copy, std::filesystem::copy_options::overwrite_existing);
    const std::string folderVariable = "RS_PROBE_FOLDER=" + folder.string();
    // The child gets this process's environment plus RS_PROBE_FOLDER, ended by the null pointer
    // that posix_spawn requires.
    std::vector<char*> environment;
    for (char** variable = environ; *variable; ++variable)
        environment.push_back(*variable);
    environment.push_back(const_cast<char*>(folderVariable.c_str()));
    environment.push_back(nullptr);
    std::string program = copy.string();
    // The filter makes the child run only the test that checks what it sees.
    std::string filter = "--gtest_filter=ProgramFacts.ChildSeesItsFolderAndParameters";
    std::string parameter = "probe-parameter";
    std::string empty;
    // The argument list ends in nullptr; empty.data() passes an empty argument.
    char* arguments[] = { program.data(), filter.data(), parameter.data(), empty.data(), nullptr };
    pid_t child = 0;
    // posix_spawn returns 0 on success and runs the copy by its full path.
    ASSERT_EQ(posix_spawn(&child, program.c_str(), nullptr, nullptr, arguments, environment.data()), 0);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The child's exit status 0 means every check in the child test passed.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child's checks failed";
}

// ---- Dates and durations ----

TEST(CompactDateTexts, ReadAndWriteFourteenDigits)
{
    const TDateTime fallback = 12345.5;
    struct TCase
    {
        const char* text;
        std::optional<TDateTime> expected; // nothing: the default
        const char* formatted;
    };
    // Short digit strings are padded with zeros to fourteen digits. Digits that form no valid date
    // or time give the fallback, but FormatCompactDateTime still lays them out with separators, as
    // in "9999-99-99 99:99:99". Any non-digit, or more than fourteen digits, gives an empty
    // formatted text.
    const TCase cases[] = {
        { "20240309070500", DateTime(2024, 3, 9, 7, 5, 0), "2024-03-09 07:05:00" },
        { "20240309", DateTime(2024, 3, 9), "2024-03-09 00:00:00" },
        { "18000101120000", DateTime(1800, 1, 1, 12, 0, 0), "1800-01-01 12:00:00" },
        // Digits that form no date or time give the default instead of raising.
        { "202403", std::nullopt, "2024-03-00 00:00:00" },
        { "", std::nullopt, "0000-00-00 00:00:00" },
        { "20240230000000", std::nullopt, "2024-02-30 00:00:00" },
        { "20240309250000", std::nullopt, "2024-03-09 25:00:00" },
        { "99999999999999", std::nullopt, "9999-99-99 99:99:99" },
        { "2024x", std::nullopt, "" },
        { "202403090705001", std::nullopt, "" },
        { "2024 03", std::nullopt, "" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CompactStrToDateTime(c.text, fallback), c.expected.value_or(fallback));
        EXPECT_EQ(FormatCompactDateTime(c.text), c.formatted);
        if (c.expected) {
            // Writing the value back gives the input padded with '0' to fourteen digits.
            EXPECT_EQ(DateTimeToCompactStr(*c.expected), std::string(c.text).append(14 - std::strlen(c.text), '0'));
        }
    }
}

TEST(DateTimeToCompactStr, StaysInsideTheCalendarForAnyValue)
{
    // A hair before midnight rounds to the next day rather than to 24:00.
    EXPECT_EQ(DateTimeToCompactStr(DateTime(2024, 3, 9) + 0.9999999999), "20240310000000");
    // NaN is written as this fixed date at midnight rather than failing.
    EXPECT_EQ(DateTimeToCompactStr(std::nan("")), "18991230000000");
    // Huge values stay in range: 1e300 gives the last second of year 9999, and -1e300 gives year 1
    // with 23:59:59.
    EXPECT_EQ(DateTimeToCompactStr(1e300), "99991231235959");
    EXPECT_EQ(DateTimeToCompactStr(-1e300), "00010101235959");
}

TEST(IsoStrToDateTime, ReadsDateAndOptionalTime)
{
    struct TCase
    {
        const char* text;
        TDateTime expected;
    };
    const TDateTime time = TryEncodeTime(7, 5, 0, 0).value();
    // "-" or "/" separates the date, and "T" or a space comes before the time. The time is added
    // only when all of hh:mm:ss is present and valid. An invalid date counts as 0, yet a valid
    // time after it is still added, as the "2024-02-30T07:05:00" case shows.
    const TCase cases[] = {
        { "2024-03-09", DateTime(2024, 3, 9) },
        { "2024-03-09T07:05:00", DateTime(2024, 3, 9, 7, 5, 0) },
        { "  2024-03-09 07:05:00 ", DateTime(2024, 3, 9, 7, 5, 0) },
        { "2024/03/09", DateTime(2024, 3, 9) },
        { "2024-03-09 07:05", DateTime(2024, 3, 9) },
        { "2024-03-09 25:00:00", DateTime(2024, 3, 9) },
        { "2024-02-30", 0 },
        { "2024-02-30T07:05:00", time },
        { "2024-03-0", 0 },
        { "abcd-ef-gh", 0 },
        { "", 0 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_DOUBLE_EQ(IsoStrToDateTime(c.text), c.expected);
    }
}

TEST(StrToDateTimeByFormat, PairsDigitRunsWithFieldLetters)
{
    const TDateTime fallback = -7;
    struct TCase
    {
        const char* text;
        const char* format;
        TDateTime expected;
    };
    // Each digit run pairs with one field letter. More runs than fields, an impossible date, a
    // time without a date, a digit run too long for a number, or an empty text or format all give
    // the fallback. A two-digit year is taken as is, here year 24.
    const TCase cases[] = {
        { "9.3.2024 7:05", "d.m.yyyy h:n", DateTime(2024, 3, 9, 7, 5, 0) },
        { "2024-03-09 07:05:09", "yyyy-mm-dd hh:nn:ss", DateTime(2024, 3, 9, 7, 5, 9) },
        { "09.03.24", "dd.mm.yy", DateTime(24, 3, 9) },
        { "9.3.2024 7:05", "d.m.yyyy", fallback },
        { "31.2.2024", "d.m.yyyy", fallback },
        { "07:05", "hh:nn", fallback },
        { "99999999999.3.2024", "d.m.yyyy", fallback },
        { "", "d.m.yyyy", fallback },
        { "9.3.2024", "", fallback },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " as " + c.format);
        EXPECT_DOUBLE_EQ(StrToDateTimeByFormat(c.text, c.format, fallback), c.expected);
    }
}

TEST(Durations, PadEveryPartToTwoDigits)
{
    EXPECT_EQ(SecondsToHMS(3725, ":"), "01:02:05");
    // Hours are not limited to two digits.
    EXPECT_EQ(SecondsToHMS(360000, ":"), "100:00:00");
    EXPECT_EQ(SecondsToHMS(0, "-"), "00-00-00");
    // SecondsToDuration leaves out the hours when they are zero.
    EXPECT_EQ(SecondsToDuration(125, ":"), "02:05");
    EXPECT_EQ(SecondsToDuration(3725, ":"), "01:02:05");
    // SecondsToDurationMs writes milliseconds as a third, three-digit part.
    EXPECT_EQ(SecondsToDurationMs(":", 65.25), "01:05:250");
    EXPECT_EQ(SecondsToDurationMs(":", 3725.0625), "01:02:05:062");
    // 0.9996 s rounds to a whole second, which is carried.
    EXPECT_EQ(SecondsToDurationMs(":", 59.9996), "01:00:000");
    EXPECT_EQ(SecondsToDurationMs(":", std::nan("")), "00:00:000");
    // 596523:14:07 is 2147483647 seconds, INT32_MAX, so huge values are held there; NaN above
    // gives zero.
    EXPECT_EQ(SecondsToDurationMs(":", 1e300), "596523:14:07:000");
    EXPECT_EQ(FormatDuration(true, ":", 65.25), "01:05:250");
    // Halves round to even.
    EXPECT_EQ(FormatDuration(false, ":", 2.5), "00:02");
    EXPECT_EQ(FormatDuration(false, ":", 3.5), "00:04");
    // Large negative values are held at INT32_MIN seconds.
    EXPECT_EQ(FormatDuration(false, ":", -1e300), SecondsToDuration(std::numeric_limits<int32_t>::min(), ":"));
}
