// Filling the date, file-path and counter placeholders of name patterns.
#include <gtest/gtest.h>

#include <limits>

#include "foundation/KVLBasic.h"

using namespace rs;

namespace {

// The date has a one-digit month, day, hour and minute, so each padded field differs from its
// unpadded form: %MM% gives 03 where %M% gives 3. The .value() calls need both encodings to
// succeed.
const TDateTime kMarch9th = ComposeDateTime(TryEncodeDate(2024, 3, 9).value(), TryEncodeTime(7, 5, 0, 0).value());
// The path holds two folders, data and 2024, under a leading "/", so the part before the first
// slash is empty.
const char* const kReport = "/data/2024/report.txt";

// Each case pairs a pattern with the text it must turn into.
struct TCase
{
    const char* pattern;
    const char* expected;
};

} // namespace

TEST(ReplaceDatePlaceholders, FillsEveryFieldInAnyCase)
{
    // Case does not matter in a placeholder name, and the J and T forms give the same year and day
    // as Y and D. Text that is not a placeholder stays as it is: in "%%YY%" the first % is kept
    // and %YY% after it is still filled, giving %24.
    const TCase cases[] = {
        { "%DATE%_%time%", "2024-03-09_07-05-00" },
        { "%M%/%MM%", "3/03" },
        { "%yyyy%-%YY%", "2024-24" },
        { "%JJJJ%.%jj%", "2024.24" },
        { "%TT%.%T%|%DD%.%D%", "09.9|09.9" },
        { "%HH%:%II%:%SS% %H%:%I%:%S%", "07:05:00 7:5:0" },
        { "%DATE%%D%%YYYY%%YY%", "2024-03-099202424" },
        { "100% %X% %%YY%", "100% %X% %24" },
        { "no placeholder", "no placeholder" },
        { "", "" },
    };
    for (const TCase& c : cases) {
        // The trace names the failing pattern, since all cases share one assertion.
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ReplaceDatePlaceholders(c.pattern, kMarch9th), c.expected);
    }
}

TEST(ReplaceDatePlaceholders, GivesHoursOfTheTwentyFourHourClock)
{
    // Afternoon and evening hours tell the 24-hour clock from a 12-hour one, and midnight from noon.
    struct TTimeCase
    {
        int hour;
        int minute;
        int second;
        const char* expected;
    };
    // Only hour 0 tells %HH% from %h%: it gives 00 and 0. Noon stays 12 and 13 stays 13, as a
    // 24-hour clock needs.
    const TTimeCase cases[] = {
        { 13, 4, 9, "13|13|04|09|13-04-09" },
        { 18, 47, 59, "18|18|47|59|18-47-59" },
        { 23, 59, 59, "23|23|59|59|23-59-59" },
        { 12, 0, 0, "12|12|00|00|12-00-00" },
        { 0, 30, 0, "00|0|30|00|00-30-00" },
    };
    for (const TTimeCase& c : cases) {
        SCOPED_TRACE(c.expected);
        const TDateTime moment = ComposeDateTime(
            TryEncodeDate(2024, 11, 23).value(), TryEncodeTime(c.hour, c.minute, c.second, 0).value());
        EXPECT_EQ(ReplaceDatePlaceholders("%HH%|%h%|%II%|%SS%|%TIME%", moment), c.expected);
        // The date placeholder must not change with the hour of the same day.
        EXPECT_EQ(ReplaceDatePlaceholders("%date%", moment), "2024-11-23");
    }
}

TEST(ReplaceFileNamePlaceholders, FillsPathPiecesAndFolders)
{
    // Positive folder numbers count from the root and negative ones from the file: folder1 is data
    // and folder-1 is 2024. An index past the folders gives an empty text. The forms 0, 01, -0, 52
    // and X are not placeholders and stay, while 51 is filled with an empty text. The drive is
    // empty for this path.
    const TCase cases[] = {
        { "%name%.%ext%", "report.txt" },
        { "%filepath%|%DateiPfad%", "/data/2024/report.txt|/data/2024/report.txt" },
        { "%filename%|%dateiname%", "report.txt|report.txt" },
        { "%path%|%PFAD%", "/data/2024/|/data/2024/" },
        { "[%drive%]", "[]" },
        { "%folder1%-%folder-1%", "data-2024" },
        { "%ordner-2%/%dir2%/%DIR1%", "data/2024/data" },
        { "[%folder7%][%folder-3%][%folder0%]", "[][][%folder0%]" },
        { "%folder52% %folder01% %folder-0% %folderX%", "%folder52% %folder01% %folder-0% %folderX%" },
        { "%folder51%", "" },
        { "%NAME", "%NAME" },
        { "no placeholder", "no placeholder" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ReplaceFileNamePlaceholders(c.pattern, kReport), c.expected);
    }
}

TEST(ReplaceFileNamePlaceholders, NeverFillsWhatAPlaceholderPutIn)
{
    // File and folder names that hold placeholders of their own come through as they are.
    EXPECT_EQ(ReplaceFileNamePlaceholders("%filename%", "/x/%ext%-%name%.txt"), "%ext%-%name%.txt");
    // The name and extension taken from "%ext%.%name%" are copied once and not searched again, so
    // they stay literal.
    EXPECT_EQ(ReplaceFileNamePlaceholders("%name%|%ext%", "/x/%ext%.%name%"), "%ext%|%name%");
    EXPECT_EQ(ReplaceFileNamePlaceholders("%folder-1%/%name%", "/%folder1%/a.txt"), "%folder1%/a");
    EXPECT_EQ(ReplaceFileNamePlaceholders("%path%%name%", "/%name%/b.txt"), "/%name%/b");
}

TEST(Placeholders, KeepTheSurroundingTextWhereCaseMappingChangesByteLengths)
{
    // "ı" upper-cases to the shorter "I" and "ⱥ" to the shorter "Ⱥ": byte positions of an
    // upper-cased copy would not line up with the pattern.
    EXPECT_EQ(ReplaceFileNamePlaceholders("ıııⱥ%name%ⱥⱥ %EXT%ı", kReport), "ıııⱥreportⱥⱥ txtı");
    EXPECT_EQ(ReplaceDatePlaceholders("ıⱥⱥ%date%ıı%yy%", kMarch9th), "ıⱥⱥ2024-03-09ıı24");
    EXPECT_EQ(ReplaceNumberPlaceholders("ⱥⱥⱥ%NUM%ı%num%", 7), "ⱥⱥⱥ7ı7");
}

TEST(ReplaceNumberPlaceholders, PadsToTheWidthWhenTheLowerCaseFormIsPresent)
{
    struct TNumberCase
    {
        const char* pattern;
        int32_t counter;
        const char* expected;
    };
    // The number of zeros before the lowercase num sets the least width, zeros plus one: %00num%
    // turns 7 into 007. A longer number such as 1234 is not cut. Six zeros is not a placeholder
    // and stays. %NUM% is filled only when a plain %num% is also in the pattern. A %0num% alone
    // does not cause that.
    const TNumberCase cases[] = {
        { "%00num%", 7, "007" },
        { "%num%", 7, "7" },
        { "%0num%", 1234, "1234" },
        { "%0num%|%000num%|%0000num%|%00000num%", 7, "07|0007|00007|000007" },
        { "%NUM%", 7, "%NUM%" },
        { "%Num% %num%", 7, "7 7" },
        { "%NUM% %0num%", 7, "%NUM% 07" },
        { "%0NUM% %00num%", 7, "%0NUM% 007" },
        { "%000000num%", 7, "%000000num%" },
        { "%00num%", -5, "0-5" },
        { "%num%", std::numeric_limits<int32_t>::min(), "-2147483648" },
        { "no placeholder", 7, "no placeholder" },
    };
    for (const TNumberCase& c : cases) {
        SCOPED_TRACE(c.pattern);
        EXPECT_EQ(ReplaceNumberPlaceholders(c.pattern, c.counter), c.expected);
    }
}

TEST(PathFolderName, CountsFromTheRootOrFromTheFile)
{
    struct TFolderCase
    {
        const char* path;
        int32_t index;
        const char* expected;
    };
    // Index 0 names the part before the first slash, which is empty for an absolute path. The
    // int32 extremes must give an empty text rather than wrap around.
    const TFolderCase cases[] = {
        { kReport, 1, "data" },
        { kReport, 2, "2024" },
        { kReport, 3, "" },
        { kReport, -1, "2024" },
        { kReport, -2, "data" },
        // The part before the first "/" is never reached from the end.
        { kReport, -3, "" },
        { kReport, 0, "" },
        { "data/2024/report.txt", 0, "data" },
        { "data/2024/report.txt", -2, "" },
        { "/data/2024/", -1, "data" },
        { "report.txt", 0, "" },
        { "", -1, "" },
        { kReport, std::numeric_limits<int32_t>::min(), "" },
        { kReport, std::numeric_limits<int32_t>::max(), "" },
    };
    for (const TFolderCase& c : cases) {
        // The message shows both the path and the index, since several cases share a path.
        SCOPED_TRACE(testing::Message() << c.path << " at " << c.index);
        EXPECT_EQ(PathFolderName(c.path, c.index), c.expected);
    }
}
