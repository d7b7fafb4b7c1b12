// A conversion run holds every folder it reads from or writes into from its first use: a folder
// swapped for a link to another folder at any step of the run (right after it was held, once a
// source was opened in it, once a temporary file was made in it, just before a result takes its
// name, just before a source is deleted) never makes the run read, write or delete in the folder
// the link leads to. A source that cannot be deleted as asked is the run's failure.
#include "app/KVLConversionDriver.h"

#include "controls/SaveSettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <map>
#include <string>
#include <sys/ioctl.h>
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
    };
    TSwap g_swap;

    void SwapAtStep(THeldStep step, const std::string& path)
    {
        if (g_swap.done || step != g_swap.step)
            return;
        if (path != g_swap.folder && !path.starts_with(g_swap.folder + "/"))
            return;
        g_swap.done = true;
        ASSERT_EQ(std::rename(g_swap.folder.c_str(), (g_swap.folder + ".moved").c_str()), 0);
        ASSERT_EQ(::symlink(g_swap.decoy.c_str(), g_swap.folder.c_str()), 0);
    }

    class THookGuard
    {
    public:
        explicit THookGuard(TSwap swap)
        {
            g_swap = std::move(swap);
            SetHeldStepHookForTesting(SwapAtStep);
        }
        ~THookGuard() { SetHeldStepHookForTesting(nullptr); }
    };

    const char* StepName(THeldStep step)
    {
        switch (step) {
        case THeldStep::Held:
            return "held";
        case THeldStep::SourceOpened:
            return "source opened";
        case THeldStep::TemporaryMade:
            return "temporary made";
        case THeldStep::BeforeRename:
            return "before the rename";
        case THeldStep::BeforeDelete:
            return "before the deletion";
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

    struct TRun
    {
        TFileListViewCore list;
        TSaveSettingsContainerModel storage;
        TRewriterObj rewriter;
        TConversionRunResult result;
    };

    // Converts the three sources of folder/from to LF line breaks, into saveFolder ("" in place),
    // in a batch run (a write group) or a window run without dialog.
    void Convert(TRun& run, const std::string& from, const std::string& saveFolder, bool deleteSources, bool batch)
    {
        for (const char* name : kNames)
            run.list.AddFileOrFolder(from + "/" + name, false);
        run.list.FinishAdding();
        if (saveFolder.empty()) {
            run.storage.SetOptOverwriteFile(true);
        } else {
            run.storage.SetValFolder(saveFolder);
            run.storage.SetValName("<keep>");
            run.storage.SetValFormat("<keep>");
        }
        run.storage.SetOptDeleteOriginalFile(deleteSources);
        run.rewriter.LineBreakWrite = lbLF;
        TRewriterItemConverter converter(run.rewriter);
        run.result = RunConversion(run.list, run.storage, converter, nullptr, false, batch);
    }

    // The decoy: a folder of the run's file names with other content, standing in for a folder
    // the user running the program owns and never named.
    std::string MakeDecoy(TTempFolder& folder)
    {
        const std::string decoy = folder / "decoy";
        std::filesystem::create_directory(decoy);
        for (const char* name : kNames)
            WriteBytes(decoy + "/" + name, "decoy\r\n");
        return decoy;
    }

    const std::map<std::string, std::string> kDecoyFiles
        = { { "a.txt", "decoy\r\n" }, { "b.txt", "decoy\r\n" }, { "c.txt", "decoy\r\n" } };

    // Into a save-folder that exists: its results go into the folder held, wherever it was moved.
    TEST(HeldFolders, ASaveFolderSwappedForALinkAtAnyStepGetsEveryResultAndTheLinkNone)
    {
        for (const bool unnamed : { true, false })
            for (const bool batch : { true, false })
                for (const THeldStep step : { THeldStep::Held, THeldStep::TemporaryMade, THeldStep::BeforeRename }) {
                    SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ") + StepName(step)
                        + (unnamed ? "" : ", named temporaries"));
                    const TTemporaries temporaries(unnamed);
                    TTempFolder folder("rs-held-save");
                    std::filesystem::create_directory(folder / "in");
                    std::filesystem::create_directory(folder / "out");
                    for (const char* name : kNames)
                        WriteBytes(folder / ("in/" + std::string(name)), "x\r\n");
                    const std::string decoy = MakeDecoy(folder);
                    const THookGuard hook({ folder / "out", decoy, step });
                    TRun run;
                    Convert(run, folder / "in", folder / "out", false, batch);
                    EXPECT_TRUE(g_swap.done);
                    EXPECT_EQ(FilesIn(decoy), kDecoyFiles);
                    EXPECT_TRUE(run.result.Failed.empty());
                    EXPECT_EQ(FilesIn(folder / "out.moved"),
                        (std::map<std::string, std::string> {
                            { "a.txt", "x\n" }, { "b.txt", "x\n" }, { "c.txt", "x\n" } }));
                }
    }

    // Into a folder the run makes below the save-folder: made in its parent, held from then on.
    TEST(HeldFolders, AFolderTheRunMadeSwappedForALinkAtAnyStepGetsEveryResultAndTheLinkNone)
    {
        for (const bool batch : { true, false })
            for (const THeldStep step : { THeldStep::Held, THeldStep::TemporaryMade, THeldStep::BeforeRename }) {
                SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ") + StepName(step));
                TTempFolder folder("rs-held-made");
                std::filesystem::create_directory(folder / "in");
                std::filesystem::create_directory(folder / "out");
                for (const char* name : kNames)
                    WriteBytes(folder / ("in/" + std::string(name)), "x\r\n");
                const std::string decoy = MakeDecoy(folder);
                const THookGuard hook({ folder / "out/new", decoy, step });
                TRun run;
                Convert(run, folder / "in", folder / "out/new", false, batch);
                EXPECT_TRUE(g_swap.done);
                EXPECT_EQ(FilesIn(decoy), kDecoyFiles);
                EXPECT_TRUE(run.result.Failed.empty());
                EXPECT_EQ(FilesIn(folder / "out/new.moved"),
                    (std::map<std::string, std::string> {
                        { "a.txt", "x\n" }, { "b.txt", "x\n" }, { "c.txt", "x\n" } }));
            }
    }

    // In place, and deleting the sources after writing them elsewhere: the sources are read,
    // replaced and deleted in the folder held. A file whose folder's path leads elsewhere by its
    // commit fails as changed; nothing in the decoy is read into a result, written or deleted.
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
            { false, THeldStep::BeforeDelete },
        };
        for (const bool batch : { true, false })
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ")
                    + (c.inPlace ? "in place, " : "delfile, ") + StepName(c.step));
                TTempFolder folder("rs-held-source");
                std::filesystem::create_directory(folder / "sub");
                for (const char* name : kNames)
                    WriteBytes(folder / ("sub/" + std::string(name)), "x\r\n");
                const std::string decoy = MakeDecoy(folder);
                const THookGuard hook({ folder / "sub", decoy, c.step });
                TRun run;
                Convert(
                    run, folder / "sub", c.inPlace ? std::string() : std::string(folder / "out"), !c.inPlace, batch);
                EXPECT_TRUE(g_swap.done);
                EXPECT_EQ(FilesIn(decoy), kDecoyFiles);
                // Whatever became of the sources, it happened in the folder held.
                const std::map<std::string, std::string> held = FilesIn(folder / "sub.moved");
                for (const auto& [name, bytes] : held)
                    EXPECT_TRUE(bytes == "x\r\n" || (c.inPlace && bytes == "x\n")) << name << ": " << bytes;
                if (!c.inPlace && std::filesystem::exists(folder / "out")) {
                    // A result was made only from a source in the folder held, and only that
                    // source was deleted.
                    for (const auto& [name, bytes] : FilesIn(folder / "out")) {
                        EXPECT_EQ(bytes, "x\n") << name;
                        EXPECT_EQ(held.count(name), 0u) << name;
                    }
                }
                for (const TFailedItem& failed : run.result.Failed)
                    EXPECT_EQ(failed.Reason, kReasonSourceChanged) << failed.Path;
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
            std::filesystem::create_directory(folder / "in");
            for (const char* name : kNames)
                WriteBytes(folder / ("in/" + std::string(name)), "x\r\n");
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

} // namespace
} // namespace rs
