// A conversion run reports done only what is on the disk: a result whose folder's flush failed fails
// as "Saving Failed" with the reason and keeps its source where the run was to delete it, and the
// deletions of sources are flushed once per folder before the run ends, where a failure fails each
// file deleted there. The run ends with 1 either way. Memory running out in a group's commit fails
// the files it covers, and no file is finished twice.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"
#include "testsupport/FailingFolderFlush.h"
#include "testsupport/TestSupport.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <string>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    using TRun = TConversionTestRun;

    const char* const kNames[] = { "a.txt", "b.txt", "c.txt" };

    // in/ holding each of kNames with CR LF, which every conversion changes, and an empty out/.
    void WriteSources(const TTempFolder& folder)
    {
        std::filesystem::create_directories(folder / "out");
        for (const char* name : kNames)
            WriteBytes(folder / ("in/" + std::string(name)), "x\r\n");
    }

    // A progress dialog that lets every file be overwritten and is never cancelled.
    class TQuietProgress : public TConversionProgress
    {
    public:
        void SetCurrentAndTargetFile(const std::string&, const std::string&) override { }
        bool AskOverwrite() override { return true; }
        bool Canceled() const override { return false; }
    };

    // How a run writes: a batch run and a window run without dialog in write groups, a window run
    // with its progress dialog one file at a time.
    enum TWay { wayBatch, wayWindow, wayWindowWithDialog };
    const char* WayName(TWay way)
    {
        return way == wayBatch ? "batch run" : way == wayWindow ? "window run" : "window run with its dialog";
    }

    void Convert(TRun& run, const TTempFolder& folder, bool inPlace, TWay way)
    {
        for (const char* name : kNames)
            run.list.AddFileOrFolder(folder / ("in/" + std::string(name)), false);
        TQuietProgress progress;
        ConvertToLineFeeds(run, inPlace ? "" : folder / "out", way == wayBatch, !inPlace,
            way == wayWindowWithDialog ? &progress : nullptr);
    }

    // The folder the results go into fails its flush: no file is reported converted, each names
    // the flush's error, and no source is deleted, in each way a run writes, into a save-folder with
    // delfile and in place.
    TEST(ConversionFlush, AResultWhoseFolderFlushFailedFailsAndKeepsItsSource)
    {
        for (const TWay way : { wayBatch, wayWindow, wayWindowWithDialog }) {
            for (const bool inPlace : { false, true }) {
                SCOPED_TRACE(std::string(WayName(way)) + (inPlace ? ", in place" : ", into out/"));
                TTempFolder folder("rs-conversion-flush");
                WriteSources(folder);
                const TFailingFolder failing(folder / (inPlace ? "in" : "out"), EIO);
                TRun run;
                Convert(run, folder, inPlace, way);
                ASSERT_EQ(run.result.Failed.size(), 3u);
                for (size_t i = 0; i < 3; ++i) {
                    EXPECT_EQ(run.result.Failed[i].Status, convStatusSavingFailed);
                    EXPECT_EQ(run.result.Failed[i].Reason, std::strerror(EIO));
                    EXPECT_EQ(run.list.FileItems[i].Status, convStatusSavingFailed);
                    EXPECT_TRUE(std::filesystem::exists(folder / ("in/" + std::string(kNames[i]))));
                }
                EXPECT_EQ(ExitCodeOfRun(run.result), 1);
            }
        }
    }

    // The folder above a save-folder the run made fails its flush: the made folder's name may not be
    // on the disk, and with it every result in it, so none is reported converted and no source is
    // deleted. The folder is flushed once for the folder made in it.
    TEST(ConversionFlush, AResultInAFolderTheRunMadeFailsWhereTheFolderAboveFailsItsFlush)
    {
        for (const TWay way : { wayBatch, wayWindow, wayWindowWithDialog }) {
            SCOPED_TRACE(WayName(way));
            TTempFolder folder("rs-conversion-flush");
            WriteSources(folder);
            const TFailingFolder failing(folder / "out", EIO);
            TRun run;
            for (const char* name : kNames)
                run.list.AddFileOrFolder(folder / ("in/" + std::string(name)), false);
            TQuietProgress progress;
            ConvertToLineFeeds(
                run, folder / "out/made", way == wayBatch, true, way == wayWindowWithDialog ? &progress : nullptr);
            EXPECT_EQ(g_failedFlushes.load(), 1);
            ASSERT_EQ(run.result.Failed.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(run.result.Failed[i].Status, convStatusSavingFailed);
                EXPECT_EQ(run.result.Failed[i].Reason, std::strerror(EIO));
                EXPECT_TRUE(std::filesystem::exists(folder / ("in/" + std::string(kNames[i]))));
            }
            EXPECT_EQ(ExitCodeOfRun(run.result), 1);
        }
    }

    // The folder the sources are deleted from fails its flush: each result is written and each
    // source deleted, but each file fails with the reason, since its source may come back; the
    // folder is flushed once for all its deletions.
    TEST(ConversionFlush, DeletionsWhoseFolderFlushFailedFailTheirFiles)
    {
        for (const TWay way : { wayBatch, wayWindow, wayWindowWithDialog }) {
            SCOPED_TRACE(WayName(way));
            TTempFolder folder("rs-conversion-flush");
            WriteSources(folder);
            const TFailingFolder failing(folder / "in", EIO);
            TRun run;
            Convert(run, folder, false, way);
            EXPECT_EQ(g_failedFlushes.load(), 1);
            ASSERT_EQ(run.result.Failed.size(), 3u);
            const std::string reason = std::string(kReasonDeletionNotFlushed) + ": " + std::strerror(EIO);
            for (size_t i = 0; i < 3; ++i) {
                EXPECT_EQ(run.result.Failed[i].Status, convStatusError);
                EXPECT_EQ(run.result.Failed[i].Reason, reason);
                EXPECT_EQ(run.list.FileItems[i].Status, convStatusError);
                EXPECT_FALSE(std::filesystem::exists(folder / ("in/" + std::string(kNames[i]))));
                EXPECT_EQ(ReadBytes(folder / ("out/" + std::string(kNames[i]))), "x\n");
            }
            EXPECT_EQ(run.list.GetItemStatusText(run.list.FileItems[0]), "Error (" + reason + ")");
            EXPECT_EQ(ExitCodeOfRun(run.result), 1);
        }
    }

    // Memory runs out once, at the step named, for b.txt.
    THeldStep g_failingStep = THeldStep::Held;
    bool g_failed = false;
    void FailOnceForB(THeldStep step, const std::string& path)
    {
        if (g_failed || step != g_failingStep || !path.ends_with("b.txt"))
            return;
        g_failed = true;
        throw std::bad_alloc();
    }

    // A file whose finish throws (memory running out before its source is deleted) fails alone, with
    // the reason, and keeps its source; the others are finished, each once. In one group for all
    // files, and in a group for each file (a file system without unnamed files), where the throw
    // comes from a commit that the next file's turn makes.
    TEST(ConversionFlush, AThrowWhileFinishingAGroupsFileFailsThatFileAloneAndFinishesNoneTwice)
    {
        for (const bool unnamed : { true, false }) {
            SCOPED_TRACE(unnamed ? "one group" : "a group for each file");
            SetUnnamedTemporariesForTesting(unnamed);
            TTempFolder folder("rs-conversion-flush");
            WriteSources(folder);
            g_failingStep = THeldStep::BeforeDelete;
            g_failed = false;
            const THeldStepHookGuard hook(FailOnceForB);
            TRun run;
            Convert(run, folder, false, wayBatch);
            SetUnnamedTemporariesForTesting(true);
            EXPECT_TRUE(g_failed);
            EXPECT_EQ(run.result.Handled, 3);
            ASSERT_EQ(run.result.Failed.size(), 1u);
            EXPECT_EQ(run.result.Failed[0].Path, folder / "in/b.txt");
            EXPECT_EQ(run.result.Failed[0].Status, convStatusProcessingFailed);
            EXPECT_EQ(run.result.Failed[0].Reason, std::strerror(ENOMEM));
            EXPECT_FALSE(std::filesystem::exists(folder / "in/a.txt"));
            EXPECT_TRUE(std::filesystem::exists(folder / "in/b.txt"));
            EXPECT_FALSE(std::filesystem::exists(folder / "in/c.txt"));
            for (const char* name : kNames)
                EXPECT_EQ(ReadBytes(folder / ("out/" + std::string(name))), "x\n");
            EXPECT_EQ(ExitCodeOfRun(run.result), 1);
        }
    }

    // A commit that throws (memory running out as b.txt is about to take its name) fails every file
    // it holds, none of which is known to be on the disk, keeps every source and leaves no
    // temporary file; a.txt, renamed before, may stay at its target.
    TEST(ConversionFlush, AThrowInsideAGroupsCommitFailsEveryFileItHolds)
    {
        TTempFolder folder("rs-conversion-flush");
        WriteSources(folder);
        g_failingStep = THeldStep::BeforeRename;
        g_failed = false;
        const THeldStepHookGuard hook(FailOnceForB);
        TRun run;
        Convert(run, folder, false, wayBatch);
        EXPECT_TRUE(g_failed);
        EXPECT_EQ(run.result.Handled, 3);
        ASSERT_EQ(run.result.Failed.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            EXPECT_EQ(run.result.Failed[i].Status, convStatusSavingFailed);
            EXPECT_EQ(run.result.Failed[i].Reason, std::strerror(ENOMEM));
            EXPECT_TRUE(std::filesystem::exists(folder / ("in/" + std::string(kNames[i]))));
        }
        std::vector<std::string> left;
        for (const auto& entry : std::filesystem::directory_iterator(folder / "out"))
            left.push_back(entry.path().filename().string());
        EXPECT_TRUE(left.empty() || left == std::vector<std::string> { "a.txt" }) << left.size();
        EXPECT_EQ(ExitCodeOfRun(run.result), 1);
    }

    // The folder above a save-folder the run made cannot be flushed by itself (its file system has
    // no flush of folders): the flush of its whole file system, taken through the folder made,
    // stands in for it, and every file is converted and its source deleted.
    TEST(ConversionFlush, AFolderMadeWhereFoldersCannotBeFlushedIsFlushedWithItsFileSystem)
    {
        if (!FileSystemFlushReportsErrors())
            GTEST_SKIP() << "the flush of a whole file system reports no errors on this system";
        for (const TWay way : { wayBatch, wayWindow }) {
            SCOPED_TRACE(WayName(way));
            TTempFolder folder("rs-conversion-flush");
            WriteSources(folder);
            const TFailingFolder failing(folder / "out", EINVAL);
            TRun run;
            for (const char* name : kNames)
                run.list.AddFileOrFolder(folder / ("in/" + std::string(name)), false);
            ConvertToLineFeeds(run, folder / "out/made", way == wayBatch, true);
            EXPECT_EQ(g_failedFlushes.load(), 1);
            for (const TFailedItem& failed : run.result.Failed)
                ADD_FAILURE() << failed.Path << ": " << failed.Reason;
            for (const char* name : kNames) {
                EXPECT_EQ(ReadBytes(folder / ("out/made/" + std::string(name))), "x\n");
                EXPECT_FALSE(std::filesystem::exists(folder / ("in/" + std::string(name))));
            }
            EXPECT_EQ(ExitCodeOfRun(run.result), 0);
        }
    }

    // A progress dialog that keeps every file at its target.
    class TDecliningProgress : public TConversionProgress
    {
    public:
        void SetCurrentAndTargetFile(const std::string&, const std::string&) override { }
        bool AskOverwrite() override { return false; }
        bool Canceled() const override { return false; }
    };

    // An overwrite the user declined keeps the file there and its source, and is the user's choice,
    // not a failure: the run ends 0.
    TEST(ConversionFlush, ADeclinedOverwriteKeepsBothFilesAndFailsNothing)
    {
        TTempFolder folder("rs-conversion-flush");
        WriteSources(folder);
        WriteBytes(folder / "out/a.txt", "kept");
        TRun run;
        run.list.AddFileOrFolder(folder / "in/a.txt", false);
        TDecliningProgress declining;
        ConvertToLineFeeds(run, folder / "out", false, true, &declining);
        EXPECT_EQ(run.result.Handled, 1);
        EXPECT_TRUE(run.result.Failed.empty());
        EXPECT_EQ(run.list.FileItems[0].Status, convStatusFileExists);
        EXPECT_EQ(ReadBytes(folder / "out/a.txt"), "kept");
        EXPECT_EQ(ReadBytes(folder / "in/a.txt"), "x\r\n");
        EXPECT_EQ(ExitCodeOfRun(run.result), 0);
    }

} // namespace
} // namespace rs
