// A conversion run reports done only what is on the disk: a result whose folder's flush failed fails
// as "Saving Failed" with the reason and keeps its source where the run was to delete it, and the
// deletions of sources are flushed once per folder before the run ends, where a failure fails each
// file deleted there. The run ends with 1 either way. Memory running out in a group's commit fails
// the files it covers, those renamed before it standing at their targets as the run's results, and
// no file is finished twice. A source is deleted only where the looks just before its deletion show
// it safe; else it is kept, and its file fails naming why.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"
#include "testsupport/FailingFolderFlush.h"
#include "testsupport/TestSupport.h"

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <new>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    using namespace rs::testing;

    using TRun = TConversionTestRun;

    const char* const kNames[] = { "a.txt", "b.txt", "c.txt" };

    std::set<std::string> NamesIn(const std::string& folder)
    {
        std::set<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            names.insert(entry.path().filename().string());
        return names;
    }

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
    // it holds, none of which is known to be on the disk, and leaves no temporary file. b.txt and
    // c.txt leave their targets as they were; a.txt, renamed before, stands at its target (converted
    // in place, the source holds the result) and fails as a result whose folder's flush failed does.
    // No source is deleted. In each way a run writes in groups, into a save-folder and in place.
    TEST(ConversionFlush, AThrowInsideAGroupsCommitFailsEveryFileItHoldsAndLeavesThoseRenamedAtTheirTargets)
    {
        for (const TWay way : { wayBatch, wayWindow }) {
            for (const bool inPlace : { false, true }) {
                SCOPED_TRACE(std::string(WayName(way)) + (inPlace ? ", in place" : ", into out/"));
                TTempFolder folder("rs-conversion-flush");
                WriteSources(folder);
                g_failingStep = THeldStep::BeforeRename;
                g_failed = false;
                const THeldStepHookGuard hook(FailOnceForB);
                TRun run;
                Convert(run, folder, inPlace, way);
                EXPECT_TRUE(g_failed);
                EXPECT_EQ(run.result.Handled, 3);
                ASSERT_EQ(run.result.Failed.size(), 3u);
                for (size_t i = 0; i < 3; ++i) {
                    EXPECT_EQ(run.result.Failed[i].Status, convStatusSavingFailed);
                    EXPECT_EQ(run.result.Failed[i].Reason, std::strerror(ENOMEM));
                    EXPECT_EQ(run.list.FileItems[i].Status, convStatusSavingFailed);
                    const std::string name = kNames[i];
                    EXPECT_EQ(ReadBytes(folder / ("in/" + name)), inPlace && i == 0 ? "x\n" : "x\r\n");
                }
                if (!inPlace) {
                    EXPECT_EQ(ReadBytes(folder / "out/a.txt"), "x\n");
                }
                const std::set<std::string> left
                    = inPlace ? std::set<std::string> { "a.txt", "b.txt", "c.txt" } : std::set<std::string> { "a.txt" };
                EXPECT_EQ(NamesIn(folder / (inPlace ? "in" : "out")), left);
                EXPECT_EQ(ExitCodeOfRun(run.result), 1);
            }
        }
    }

    // The flush of one folder throws, once, as memory running out after the files of a commit took
    // their names in it.
    std::atomic<uint64_t> g_throwingInode { 0 };
    std::atomic<bool> g_thrown { false };
    int ThrowingFolderFlush(int fd)
    {
        struct stat info
        {
        };
        if (::fstat(fd, &info) == 0 && uint64_t(info.st_ino) == g_throwingInode.load() && !g_thrown.exchange(true))
            throw std::bad_alloc();
        return ::fsync(fd);
    }

    // A commit that throws after its file took its target's name (as the folder is flushed; on a
    // file system without unnamed files, so that each file is a group of its own): the file stands
    // at its target, not made durable, and fails as one whose folder's flush failed, keeping its
    // source; it is the run's result there, so a later file of the run with the same target name
    // does not go over it.
    TEST(ConversionFlush, AFileRenamedBeforeItsCommitThrewIsTheRunsResultAtItsTarget)
    {
        for (const TWay way : { wayBatch, wayWindow }) {
            SCOPED_TRACE(WayName(way));
            TTempFolder folder("rs-conversion-flush");
            WriteBytes(folder / "in/a.txt", "x\r\n");
            WriteBytes(folder / "in2/a.txt", "y\r\n");
            WriteBytes(folder / "out/a.txt", "old");
            struct stat out
            {
            };
            ASSERT_EQ(::stat((folder / "out").c_str(), &out), 0);
            g_throwingInode = uint64_t(out.st_ino);
            g_thrown = false;
            SetUnnamedTemporariesForTesting(false);
            SetFolderFlushForTesting(ThrowingFolderFlush);
            TRun run;
            run.list.AddFileOrFolder(folder / "in/a.txt", false);
            run.list.AddFileOrFolder(folder / "in2/a.txt", false);
            ConvertToLineFeeds(run, folder / "out", way == wayBatch, true);
            SetFolderFlushForTesting(nullptr);
            SetUnnamedTemporariesForTesting(true);
            EXPECT_TRUE(g_thrown);
            ASSERT_EQ(run.result.Failed.size(), 2u);
            EXPECT_EQ(run.result.Failed[0].Path, folder / "in/a.txt");
            EXPECT_EQ(run.result.Failed[0].Status, convStatusSavingFailed);
            EXPECT_EQ(run.result.Failed[0].Reason, std::strerror(ENOMEM));
            EXPECT_EQ(run.result.Failed[1].Path, folder / "in2/a.txt");
            EXPECT_EQ(run.result.Failed[1].Status, convStatusFileExists);
            EXPECT_EQ(run.result.Failed[1].Reason, kReasonWrittenByRun);
            EXPECT_EQ(ReadBytes(folder / "out/a.txt"), "x\n");
            EXPECT_EQ(ReadBytes(folder / "in/a.txt"), "x\r\n");
            EXPECT_EQ(ReadBytes(folder / "in2/a.txt"), "y\r\n");
            EXPECT_EQ(NamesIn(folder / "out"), std::set<std::string> { "a.txt" });
            EXPECT_EQ(ExitCodeOfRun(run.result), 1);
        }
    }

    // What befalls the look the run takes at one file once a result is about to take its name: it
    // fails with an error, or the file is removed, or replaced by another, just before it.
    enum TLookEvent { lookFails, lookFindsItGone, lookFindsAnotherFile };
    struct TDisturbedLook
    {
        std::string endsWith; // the path looked at
        TLookEvent event = lookFails;
        int error = 0;
        bool armed = false;
        bool done = false;
    };
    TDisturbedLook g_look;

    void ArmBeforeRename(THeldStep step, const std::string&)
    {
        if (step == THeldStep::BeforeRename)
            g_look.armed = true;
    }

    int DisturbedLook(const std::string& path)
    {
        if (!g_look.armed || g_look.done || !path.ends_with(g_look.endsWith))
            return 0;
        g_look.done = true;
        if (g_look.event == lookFindsItGone) {
            std::filesystem::remove(path);
        } else if (g_look.event == lookFindsAnotherFile) {
            // Made before the old file goes, so that it cannot get its number.
            WriteBytes(path + ".new", "new");
            std::filesystem::rename(path + ".new", path);
        }
        return g_look.event == lookFails ? g_look.error : 0;
    }

    // With delfile=1 the run looks at the result and at the source just before it deletes the
    // source: a look that fails, a result gone again or another file at the source's name keeps
    // the source, and its file fails naming why; the other files are moved. In each way a run
    // writes, in groups or one file at a time.
    TEST(ConversionFlush, ASourceIsKeptAndItsFileFailsWhereTheLooksBeforeItsDeletionCannotShowItSafe)
    {
        const struct
        {
            const char* what;
            const char* at;
            TLookEvent event;
            int error;
            std::string why;
        } cases[] = {
            { "the result's look fails", "/out/a.txt", lookFails, EIO,
                "its result could not be looked at (" + FileErrorText(EIO) + ")" },
            { "the source's look fails", "/in/a.txt", lookFails, EIO,
                "the source could not be looked at (" + FileErrorText(EIO) + ")" },
            { "the result is gone", "/out/a.txt", lookFindsItGone, 0, "its result is gone" },
            { "another file took the source's name", "/in/a.txt", lookFindsAnotherFile, 0,
                "another file has taken its name" },
        };
        for (const auto& c : cases) {
            for (const TWay way : { wayBatch, wayWindow, wayWindowWithDialog }) {
                SCOPED_TRACE(std::string(c.what) + ", " + WayName(way));
                TTempFolder folder("rs-conversion-flush");
                WriteSources(folder);
                g_look = { c.at, c.event, c.error };
                const THeldStepHookGuard arming(ArmBeforeRename);
                SetLookFailureHookForTesting(DisturbedLook);
                TRun run;
                Convert(run, folder, false, way);
                SetLookFailureHookForTesting(nullptr);
                EXPECT_TRUE(g_look.done);
                const std::string reason = std::string(kReasonSourceKept) + ": " + c.why;
                ASSERT_EQ(run.result.Failed.size(), 1u);
                EXPECT_EQ(run.result.Failed[0].Path, folder / "in/a.txt");
                EXPECT_EQ(run.result.Failed[0].Status, convStatusError);
                EXPECT_EQ(run.result.Failed[0].Reason, reason);
                EXPECT_EQ(run.list.GetItemStatusText(run.list.FileItems[0]), "Error (" + reason + ")");
                EXPECT_EQ(ReadBytes(folder / "in/a.txt"), c.event == lookFindsAnotherFile ? "new" : "x\r\n");
                EXPECT_EQ(std::filesystem::exists(folder / "out/a.txt"), c.event != lookFindsItGone);
                for (const char* moved : { "b.txt", "c.txt" }) {
                    EXPECT_FALSE(std::filesystem::exists(folder / ("in/" + std::string(moved))));
                    EXPECT_EQ(ReadBytes(folder / ("out/" + std::string(moved))), "x\n");
                }
                EXPECT_EQ(ExitCodeOfRun(run.result), 1);
            }
        }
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
