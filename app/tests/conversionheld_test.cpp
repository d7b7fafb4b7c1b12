// A conversion run holds every folder it reads from or writes into from its first use: a folder
// swapped for a link to another folder at any step of the run (right after it was held, once a
// source was opened in it, once a temporary file was made in it, just before a result takes its
// name, just before a source is deleted) never makes the run read, check, write or delete in the
// folder the link leads to, nor lends a result the attributes of a file there. A source whose folder
// is found replaced when held again fails naming that. A source that cannot be deleted as asked is
// the run's failure. Where descriptors run out as a file is made, the run lets go of the files its
// write group holds open as well as of its folders.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "controls/SaveSettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"
#include "testsupport/AccessLists.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <map>
#include <memory>
#include <new>
#include <string>
#include <sys/ioctl.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // The swap the hook makes once: the folder goes aside (".moved") and a link to the decoy takes
    // its name, at the first call of the step for the folder or a file in it.
    struct TSwap
    {
        std::string folder;
        std::string decoy;
        THeldStep step = THeldStep::Held;
        bool done = false;
        // The first call of the step for any path, not only for the folder or a file in it.
        bool anyPath = false;
    };
    TSwap g_swap;

    void SwapAtStep(THeldStep step, const std::string& path)
    {
        if (g_swap.done || step != g_swap.step)
            return;
        if (!g_swap.anyPath && path != g_swap.folder && !path.starts_with(g_swap.folder + "/"))
            return;
        g_swap.done = true;
        ASSERT_EQ(std::rename(g_swap.folder.c_str(), (g_swap.folder + ".moved").c_str()), 0);
        ASSERT_EQ(::symlink(g_swap.decoy.c_str(), g_swap.folder.c_str()), 0);
    }

    // The swap to make at its step, and the hook that makes it.
    THeldStepHook Armed(TSwap swap)
    {
        g_swap = std::move(swap);
        return SwapAtStep;
    }

    // The swap, made at its step while the guard lives.
    class THookGuard : public THeldStepHookGuard
    {
    public:
        explicit THookGuard(TSwap swap)
            : THeldStepHookGuard(Armed(std::move(swap)))
        { }
    };

    const char* StepName(THeldStep step)
    {
        switch (step) {
        case THeldStep::Held:
            return "held";
        case THeldStep::FolderMade:
            return "folder made";
        case THeldStep::SourceOpened:
            return "source opened";
        case THeldStep::TemporaryMade:
            return "temporary made";
        case THeldStep::BeforeRename:
            return "before the rename";
        case THeldStep::BeforeDelete:
            return "before the deletion";
        case THeldStep::LookedAt:
            return "looked at";
        }
        return "?";
    }

    // Every file in folder (not below it) with its bytes.
    std::map<std::string, std::string> FilesIn(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            files[entry.path().filename().string()] = entry.is_regular_file() ? ReadBytes(entry.path().string()) : "?";
        return files;
    }

    const char* const kNames[] = { "a.txt", "b.txt", "c.txt" };

    // Where temporary files have names from the start (a file system without unnamed files), and
    // where they get them only when committed.
    class TTemporaries
    {
    public:
        explicit TTemporaries(bool unnamed) { SetUnnamedTemporariesForTesting(unnamed); }
        ~TTemporaries() { SetUnnamedTemporariesForTesting(true); }
    };

    using TRun = TConversionTestRun;

    // Converts the three sources of folder/from to LF line breaks, into saveFolder ("" in place),
    // in a batch run (a write group) or a window run without dialog.
    void Convert(TRun& run, const std::string& from, const std::string& saveFolder, bool deleteSources, bool batch)
    {
        for (const char* name : kNames)
            run.list.AddFileOrFolder(from + "/" + name, false);
        ConvertToLineFeeds(run, saveFolder, batch, deleteSources);
    }

    constexpr const char* kDecoyNote = "user.decoy";
    constexpr const char* kAccessList = "system.posix_acl_access";

    // The run's sources: in/ holding each of kNames with CR LF, which every conversion changes.
    void WriteSources(TTempFolder& folder)
    {
        std::filesystem::create_directory(folder / "in");
        for (const char* name : kNames)
            WriteBytes(folder / ("in/" + std::string(name)), "x\r\n");
    }

    bool HasAttribute(const std::string& path, const char* name)
    {
        char value[256];
        return ::lgetxattr(path.c_str(), name, value, sizeof value) >= 0;
    }

    // The decoy: a folder of the run's file names with other content, each with an attribute and
    // an access list of its own where the file system keeps them, standing in for a folder the
    // user running the program owns and never named. True in decoyAttributes when they were set.
    bool g_decoyAttributes = false;
    std::string MakeDecoy(TTempFolder& folder)
    {
        const std::string decoy = folder / "decoy";
        std::filesystem::create_directory(decoy);
        // An access list granting another user (12345) read, what a file in that user's folder may carry.
        const std::string list = PosixAccessList(12345);
        g_decoyAttributes = true;
        for (const char* name : kNames) {
            const std::string path = decoy + "/" + name;
            WriteBytes(path, "decoy\r\n");
            g_decoyAttributes = g_decoyAttributes && ::setxattr(path.c_str(), kDecoyNote, "x", 1, 0) == 0
                && ::setxattr(path.c_str(), kAccessList, list.data(), list.size(), 0) == 0;
        }
        return decoy;
    }

    const std::map<std::string, std::string> kDecoyFiles
        = { { "a.txt", "decoy\r\n" }, { "b.txt", "decoy\r\n" }, { "c.txt", "decoy\r\n" } };

    // A run from in/ into the target below folder (out/ or a folder the run makes in it), with the
    // target swapped for a link to a decoy at step: every result lands in the folder held, which the
    // swap moved to <target>.moved, and the decoy is left as it was.
    void ExpectResultsInTheHeldTarget(const char* prefix, const std::string& target, THeldStep step, bool batch)
    {
        SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ") + StepName(step));
        TTempFolder folder(prefix);
        WriteSources(folder);
        std::filesystem::create_directory(folder / "out");
        const std::string decoy = MakeDecoy(folder);
        const THookGuard hook({ folder / target, decoy, step });
        TRun run;
        Convert(run, folder / "in", folder / target, false, batch);
        EXPECT_TRUE(g_swap.done);
        EXPECT_EQ(FilesIn(decoy), kDecoyFiles);
        EXPECT_TRUE(run.result.Failed.empty());
        EXPECT_EQ(FilesIn(folder / (target + ".moved")),
            (std::map<std::string, std::string> { { "a.txt", "x\n" }, { "b.txt", "x\n" }, { "c.txt", "x\n" } }));
    }

    // Into a save-folder that exists: its results go into the folder held, wherever it was moved.
    TEST(HeldFolders, ASaveFolderSwappedForALinkAtAnyStepGetsEveryResultAndTheLinkNone)
    {
        for (const bool unnamed : { true, false })
            for (const bool batch : { true, false })
                for (const THeldStep step : { THeldStep::Held, THeldStep::TemporaryMade, THeldStep::BeforeRename }) {
                    SCOPED_TRACE(unnamed ? "unnamed temporaries" : "named temporaries");
                    const TTemporaries temporaries(unnamed);
                    ExpectResultsInTheHeldTarget("rs-held-save", "out", step, batch);
                }
    }

    // Into a folder the run makes below the save-folder: made in its parent, held from then on.
    TEST(HeldFolders, AFolderTheRunMadeSwappedForALinkAtAnyStepGetsEveryResultAndTheLinkNone)
    {
        for (const bool batch : { true, false })
            for (const THeldStep step : { THeldStep::Held, THeldStep::TemporaryMade, THeldStep::BeforeRename })
                ExpectResultsInTheHeldTarget("rs-held-made", "out/new", step, batch);
    }

    // In place, and deleting the sources after writing them elsewhere: the sources are read,
    // checked, replaced and deleted in the folder held, whatever step the folder is swapped at;
    // nothing in the decoy is read into a result, looked at as a source, lent to a result (its
    // attributes and access list) or written or deleted.
    TEST(HeldFolders, ASourceFolderSwappedForALinkAtAnyStepLeavesTheFolderItLeadsToAlone)
    {
        struct TCase
        {
            bool inPlace;
            THeldStep step;
        };
        const TCase cases[] = {
            { true, THeldStep::Held },
            { true, THeldStep::SourceOpened },
            { true, THeldStep::TemporaryMade },
            { true, THeldStep::BeforeRename },
            { false, THeldStep::Held },
            { false, THeldStep::SourceOpened },
            { false, THeldStep::TemporaryMade },
            { false, THeldStep::BeforeRename },
            { false, THeldStep::BeforeDelete },
        };
        const std::map<std::string, std::string> kConverted
            = { { "a.txt", "x\n" }, { "b.txt", "x\n" }, { "c.txt", "x\n" } };
        for (const bool batch : { true, false })
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ")
                    + (c.inPlace ? "in place, " : "delfile, ") + StepName(c.step));
                TTempFolder folder("rs-held-source");
                std::filesystem::create_directory(folder / "sub");
                for (const char* name : kNames)
                    WriteBytes(folder / ("sub/" + std::string(name)), "x\r\n");
                const std::string decoy = MakeDecoy(folder);
                // The steps of a write into the save-folder swap the source's folder at the first
                // file's.
                const bool anyPath
                    = !c.inPlace && (c.step == THeldStep::TemporaryMade || c.step == THeldStep::BeforeRename);
                const THookGuard hook({ folder / "sub", decoy, c.step, false, anyPath });
                TRun run;
                Convert(
                    run, folder / "sub", c.inPlace ? std::string() : std::string(folder / "out"), !c.inPlace, batch);
                EXPECT_TRUE(g_swap.done);
                EXPECT_EQ(FilesIn(decoy), kDecoyFiles);
                for (const TFailedItem& failed : run.result.Failed)
                    ADD_FAILURE() << failed.Path << ": " << failed.Reason;
                if (c.inPlace) {
                    EXPECT_EQ(FilesIn(folder / "sub.moved"), kConverted);
                    for (const char* name : kNames) {
                        EXPECT_FALSE(HasAttribute(folder / ("sub.moved/" + std::string(name)), kDecoyNote)) << name;
                        EXPECT_FALSE(HasAttribute(folder / ("sub.moved/" + std::string(name)), kAccessList)) << name;
                    }
                } else {
                    EXPECT_TRUE(FilesIn(folder / "sub.moved").empty());
                    EXPECT_EQ(FilesIn(folder / "out"), kConverted);
                }
            }
        if (!g_decoyAttributes)
            GTEST_SKIP() << "no user attributes or access lists here: the attribute part did not run";
    }

    // A source whose folder is let go of during a run (the run holds more folders than it keeps
    // open) and found to be another folder when it is held again, for the check before its result
    // takes its name, fails with a reason that names the folder replaced; the others are converted.
    TEST(HeldFolders, ASourceFolderFoundReplacedWhenHeldAgainFailsNamingTheFolder)
    {
        TTempFolder folder("rs-held-again");
        const size_t kFolders = THeldFolders::OpenLimitNow() + 6;
        for (size_t i = 0; i < kFolders; ++i) {
            const std::string sub = folder / ("s" + std::to_string(i));
            std::filesystem::create_directory(sub);
            WriteBytes(sub + "/f" + std::to_string(i) + ".txt", "x\r\n");
        }
        const std::string decoy = folder / "decoy";
        std::filesystem::create_directory(decoy);
        WriteBytes(decoy + "/f0.txt", "decoy\r\n");
        const THookGuard hook({ folder / "s0", decoy, THeldStep::SourceOpened });
        TRun run;
        for (size_t i = 0; i < kFolders; ++i)
            run.list.AddFileOrFolder(folder / ("s" + std::to_string(i) + "/f" + std::to_string(i) + ".txt"), false);
        run.list.FinishAdding();
        run.storage.SetValFolder(folder / "out");
        run.storage.SetValName("<keep>");
        run.storage.SetValFormat("<keep>");
        run.rewriter.LineBreakWrite = lbLF;
        TRewriterItemConverter converter(run.rewriter);
        run.result = RunConversion(run.list, run.storage, converter, nullptr, false, true);
        EXPECT_TRUE(g_swap.done);
        ASSERT_EQ(run.result.Failed.size(), 1u);
        EXPECT_EQ(run.result.Failed[0].Path, folder / "s0/f0.txt");
        EXPECT_EQ(run.result.Failed[0].Status, convStatusLoadingFailed);
        EXPECT_EQ(run.result.Failed[0].Reason, FileErrorText(kErrorFolderReplaced));
        EXPECT_EQ(ReadBytes(decoy + "/f0.txt"), "decoy\r\n");
        EXPECT_FALSE(std::filesystem::exists(folder / "out/f0.txt"));
        EXPECT_EQ(ReadBytes(folder / "out/f1.txt"), "x\n");
    }

    // An item whose handling throws (here: memory running out as its folder is held) fails alone with
    // the reason; the run goes on with the next item and ends as it should.
    std::string g_throwAt;
    void ThrowOnceWhenHeld(THeldStep step, const std::string& path)
    {
        if (step == THeldStep::Held && path == g_throwAt) {
            g_throwAt.clear();
            throw std::bad_alloc();
        }
    }

    TEST(HeldFolders, AnItemWhoseHandlingThrowsFailsAloneAndTheRunGoesOn)
    {
        TTempFolder folder("rs-held-throw");
        WriteBytes(folder / "s0/f0.txt", "x\r\n");
        WriteBytes(folder / "s1/f1.txt", "y\r\n");
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch" : "window");
            g_throwAt = folder / "s0";
            const THeldStepHookGuard hook(ThrowOnceWhenHeld);
            TConversionTestRun run;
            run.list.AddFileOrFolder(folder / "s0/f0.txt", false);
            run.list.AddFileOrFolder(folder / "s1/f1.txt", false);
            ConvertToLineFeeds(run, "", batch);
            EXPECT_TRUE(g_throwAt.empty());
            ASSERT_EQ(run.result.Failed.size(), 1u);
            EXPECT_EQ(run.result.Failed[0].Path, folder / "s0/f0.txt");
            EXPECT_EQ(run.result.Failed[0].Status, convStatusProcessingFailed);
            EXPECT_EQ(run.result.Failed[0].Reason, FileErrorText(ENOMEM));
            EXPECT_EQ(ReadBytes(folder / "s0/f0.txt"), "x\r\n");
            EXPECT_EQ(ReadBytes(folder / "s1/f1.txt"), "y\n");
            WriteBytes(folder / "s1/f1.txt", "y\r\n");
        }
    }

    // A batch run takes the files its search found as the search saw them, without looking again
    // before it reads them; the reader opens only that very file. A file replaced by another since
    // the search fails as changed and one removed since as not found, in place and into a folder,
    // as a look before the conversion would have found; the others are converted.
    TEST(HeldFolders, AFileReplacedOrRemovedAfterTheSearchFailsAsALookWouldHaveFound)
    {
        for (const bool inPlace : { true, false }) {
            SCOPED_TRACE(inPlace ? "in place" : "into a folder");
            TTempFolder folder("rs-held-searched");
            WriteSources(folder);
            TRun run;
            run.list.DeferTextTest = true;
            run.list.AddOnlyTextFiles = true;
            run.list.SearchFolder(folder / "in", false, false);
            run.list.FinishAdding();
            ASSERT_EQ(run.list.GetItemCount(), 3);
            WriteBytes(folder / "other.txt", "other\r\n");
            std::filesystem::rename(folder / "other.txt", folder / "in/b.txt");
            std::filesystem::remove(folder / "in/c.txt");
            if (inPlace) {
                run.storage.SetOptOverwriteFile(true);
            } else {
                run.storage.SetValFolder(folder / "out");
                run.storage.SetValName("<keep>");
                run.storage.SetValFormat("<keep>");
            }
            run.rewriter.LineBreakWrite = lbLF;
            TRewriterItemConverter converter(run.rewriter);
            run.result = RunConversion(run.list, run.storage, converter, nullptr, false, true);
            std::map<std::string, std::pair<TConversionStatus, std::string>> failed;
            for (const TFailedItem& item : run.result.Failed)
                failed[std::filesystem::path(item.Path).filename().string()] = { item.Status, item.Reason };
            EXPECT_EQ(failed,
                (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { "b.txt", { convStatusLoadingFailed, kReasonSourceChanged } },
                    { "c.txt", { convStatusFileNotFound, "" } } }));
            EXPECT_EQ(ReadBytes(folder / "in/b.txt"), "other\r\n");
            EXPECT_EQ(ReadBytes(folder / (inPlace ? "in/a.txt" : "out/a.txt")), "x\n");
            EXPECT_FALSE(std::filesystem::exists(folder / "out/b.txt"));
        }
    }

    // A folder whose entries may not be removed, for any user: the immutable flag where the file
    // system has it and the user may set it, else a folder without write permission for a user the
    // system holds to it. Empty when neither can be had.
    std::string KeepEntriesOf(const std::string& folder)
    {
        if (::geteuid() != 0)
            return std::filesystem::permissions(folder, std::filesystem::perms(0555)), std::string();
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0)
            return "cannot open the folder";
        int flags = 0;
        std::string why;
        if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
            why = "the file system has no file flags";
        } else {
            flags |= FS_IMMUTABLE_FL;
            if (::ioctl(fd, FS_IOC_SETFLAGS, &flags) != 0)
                why = std::string("the immutable flag cannot be set: ") + std::strerror(errno);
        }
        ::close(fd);
        return why;
    }

    void FreeEntriesOf(const std::string& folder)
    {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        int flags = 0;
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0 && (flags & FS_IMMUTABLE_FL) != 0) {
            flags &= ~FS_IMMUTABLE_FL;
            (void)::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
        std::filesystem::permissions(folder, std::filesystem::perms(0755));
    }

    // delfile where the source cannot be deleted: the result is written, the source stays, and
    // the item fails with the reason, so that the run ends with 1.
    TEST(HeldFolders, ASourceThatCannotBeDeletedFailsItsItemAndTheRun)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-held-delete");
            WriteSources(folder);
            if (const std::string why = KeepEntriesOf(folder / "in"); !why.empty())
                GTEST_SKIP() << why;
            TRun run;
            Convert(run, folder / "in", folder / "out", true, batch);
            FreeEntriesOf(folder / "in");
            ASSERT_EQ(run.result.Failed.size(), 3u);
            for (size_t i = 0; i < 3; ++i) {
                const std::string source = folder / ("in/" + std::string(kNames[i]));
                EXPECT_EQ(run.result.Failed[i].Path, source);
                EXPECT_EQ(run.result.Failed[i].Status, convStatusError);
                EXPECT_EQ(run.result.Failed[i].Reason,
                    std::string(kReasonSourceNotDeleted) + ": " + std::strerror(::geteuid() == 0 ? EPERM : EACCES));
                EXPECT_EQ(run.list.FileItems[i].Status, convStatusError);
                EXPECT_EQ(ReadBytes(source), "x\r\n");
                EXPECT_EQ(ReadBytes(folder / ("out/" + std::string(kNames[i]))), "x\n");
            }
            EXPECT_EQ(run.list.GetItemStatusText(run.list.FileItems[0]), "Error (" + run.result.Failed[0].Reason + ")");
            EXPECT_EQ(ExitCodeOfRun(run.result), 1);
        }
    }

    // Every descriptor left is taken from the moment c.txt's source is open until its temporary file
    // is made (another part of the process holding them for a while).
    std::unique_ptr<TTakenDescriptors> g_takenForC;
    void TakeDescriptorsWhileCIsMade(THeldStep step, const std::string& path)
    {
        if (!path.ends_with("c.txt"))
            return;
        if (step == THeldStep::SourceOpened && !g_takenForC)
            g_takenForC = std::make_unique<TTakenDescriptors>();
        else if (step == THeldStep::TemporaryMade)
            g_takenForC.reset();
    }

    // Descriptors run out just as a result's temporary file is to be made, while the write group
    // holds the results before it open, in place, so that the one folder is in use by them all: the
    // run lets go of those files (they take their temporary names and are opened again to be
    // flushed) besides its folders, makes the file, and converts every file.
    TEST(HeldFolders, WhereDescriptorsRunOutTheRunLetsGoOfItsGroupsFilesToo)
    {
        const TDescriptorLimit limit(LowestFreeDescriptor() + 64);
        ASSERT_TRUE(limit.Ok());
        TTempFolder folder("rs-held-descriptors");
        const char* const names[] = { "a.txt", "b.txt", "c.txt", "d.txt" };
        TConversionTestRun run;
        for (const char* name : names) {
            WriteBytes(folder / ("in/" + std::string(name)), "x\r\n");
            run.list.AddFileOrFolder(folder / ("in/" + std::string(name)), false);
        }
        {
            const THeldStepHookGuard hook(TakeDescriptorsWhileCIsMade);
            ConvertToLineFeeds(run, "", true);
        }
        EXPECT_FALSE(g_takenForC);
        g_takenForC.reset();
        for (const TFailedItem& failed : run.result.Failed)
            ADD_FAILURE() << failed.Path << ": " << failed.Reason;
        for (const char* name : names)
            EXPECT_EQ(ReadBytes(folder / ("in/" + std::string(name))), "x\n") << name;
        EXPECT_EQ(ExitCodeOfRun(run.result), 0);
    }

} // namespace
} // namespace rs
