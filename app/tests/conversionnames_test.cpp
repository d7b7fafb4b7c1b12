// A run converts each name it is given as a name of its own: every hard link of a file gets its
// result, in place and into a folder with the sources deleted, while a target that is the very name
// of a source still to come is still refused. And a run whose removal of temporary files on a
// signal cannot be set up fails every item before it touches a file.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "platform/FileErrors.h"
#include "platform/TemporaryFiles.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace rs {
namespace {

    using namespace rs::testing;

    using TRun = TConversionTestRun;

    std::string FailuresOf(const TRun& run)
    {
        std::string failures;
        for (const TFailedItem& item : run.result.Failed)
            failures += std::filesystem::path(item.Path).filename().string() + ": " + item.Reason + "\n";
        return failures;
    }

    // Three names of one file and a file of its own, each given as an item, in place and into a
    // folder of the source's with the sources deleted: every name holds the result, nothing fails.
    TEST(ConversionNames, EachHardLinkGetsItsResult)
    {
        for (const bool batch : { true, false })
            for (const bool inPlace : { true, false }) {
                SCOPED_TRACE(std::string(batch ? "batch run" : "window run") + (inPlace ? ", in place" : ", into new"));
                TTempFolder folder("rs-names-links");
                std::filesystem::create_directory(folder / "in");
                WriteBytes(folder / "in/a.txt", "one\r\n");
                std::filesystem::create_hard_link(folder / "in/a.txt", folder / "in/b.txt");
                std::filesystem::create_hard_link(folder / "in/a.txt", folder / "in/c.txt");
                WriteBytes(folder / "in/d.txt", "two\r\n");
                TRun run;
                for (const char* name : { "a.txt", "b.txt", "c.txt", "d.txt" })
                    run.list.AddFileOrFolder(folder / "in/" + name, false);
                ConvertToLineFeeds(run, inPlace ? "" : "%folder%/new", batch, !inPlace);
                EXPECT_EQ(FailuresOf(run), "");
                const std::string at = inPlace ? folder / "in" : folder / "in/new";
                for (const char* name : { "a.txt", "b.txt", "c.txt" })
                    EXPECT_EQ(ReadBytes(at + "/" + name), "one\n") << name;
                EXPECT_EQ(ReadBytes(at + "/d.txt"), "two\n");
                if (!inPlace) {
                    for (const char* name : { "a.txt", "b.txt", "c.txt", "d.txt" })
                        EXPECT_FALSE(std::filesystem::exists(folder / "in/" + name)) << name;
                }
            }
    }

    // A target that is the very name of a source still to come is refused, though the file there
    // has several names: its result would be read as that source. Its other name keeps its content.
    TEST(ConversionNames, ATargetThatIsASourceToComeByNameIsRefusedThoughItHasSeveralNames)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-names-tocome");
            std::filesystem::create_directory(folder / "d1");
            std::filesystem::create_directory(folder / "d2");
            WriteBytes(folder / "d1/x.txt", "one\r\n");
            WriteBytes(folder / "d2/x.txt", "two\r\n");
            std::filesystem::create_hard_link(folder / "d2/x.txt", folder / "keep.txt");
            TRun run;
            run.list.AddFileOrFolder(folder / "d1/x.txt", false);
            run.list.AddFileOrFolder(folder / "d2/x.txt", false);
            ConvertToLineFeeds(run, folder / "d2", batch);
            EXPECT_EQ(FailuresOf(run), std::string("x.txt: ") + kReasonSourceToCome + "\n");
            EXPECT_EQ(ReadBytes(folder / "d2/x.txt"), "two\n");
            EXPECT_EQ(ReadBytes(folder / "keep.txt"), "two\r\n");
            EXPECT_EQ(ReadBytes(folder / "d1/x.txt"), "one\r\n");
        }
    }

    // Without the clean-up every item fails with the reason, and no file or folder is made or changed.
    TEST(ConversionNames, ARunWithoutItsCleanUpFailsEveryItemTouchingNothing)
    {
        struct TFailure
        {
            TFailure() { SetCleanUpFailureForTesting(EAGAIN); }
            ~TFailure() { SetCleanUpFailureForTesting(0); }
        };
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-names-cleanup");
            WriteBytes(folder / "a.txt", "one\r\n");
            WriteBytes(folder / "b.txt", "two\r\n");
            TRun run;
            run.list.AddFileOrFolder(folder / "a.txt", false);
            run.list.AddFileOrFolder(folder / "b.txt", false);
            {
                const TFailure failure;
                ConvertToLineFeeds(run, folder / "out", batch);
            }
            const std::string why = std::string(kReasonNoCleanUp) + " (" + FileErrorText(EAGAIN) + ")";
            EXPECT_EQ(FailuresOf(run), "a.txt: " + why + "\nb.txt: " + why + "\n");
            for (const TFailedItem& item : run.result.Failed)
                EXPECT_EQ(item.Status, convStatusError);
            EXPECT_EQ(ReadBytes(folder / "a.txt"), "one\r\n");
            EXPECT_EQ(ReadBytes(folder / "b.txt"), "two\r\n");
            EXPECT_FALSE(std::filesystem::exists(folder / "out"));
        }
    }

} // namespace
} // namespace rs
