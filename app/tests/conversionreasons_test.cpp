// Every failure of a conversion run is named by its own reason: a folder the run let go of and found
// replaced names that, a look that failed for another reason than a missing file names its error
// (never "File not found"), a source that vanished is not found even where a result of the run took
// over its number or went between the run's look and its read, on every road, a target that another
// file of the same run was written to says so, what the file at a target refuses (read-only, no
// regular file, attributes that cannot be read, another user's file in a shared folder) is named as
// the target's where the target is not the source, a target folder is an invalid name only where
// its name keeps it from being made, and a file whose kept properties cannot be read names the
// read's error.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "controls/SaveSettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "platform/ExtendedAttributes.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"
#include "testsupport/AsOtherUser.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace rs {
namespace {

    using namespace rs::testing;

    using TRun = TConversionTestRun;

    void Convert(TRun& run, const std::string& saveFolder, bool batch) { ConvertToLineFeeds(run, saveFolder, batch); }

    // Each failure by the file's name: its status and reason.
    std::map<std::string, std::pair<TConversionStatus, std::string>> FailuresByName(const TRun& run)
    {
        std::map<std::string, std::pair<TConversionStatus, std::string>> failed;
        for (const TFailedItem& item : run.result.Failed)
            failed[std::filesystem::path(item.Path).filename().string()] = { item.Status, item.Reason };
        return failed;
    }

    using testing::TDescriptorLimit;

    // The swap: once the folder named last is held, the folder swapped goes aside and another folder
    // takes its name.
    std::string g_heldLast;
    std::string g_swapped;
    bool g_swapDone = false;
    void ReplaceWhenLastIsHeld(THeldStep step, const std::string& path)
    {
        if (g_swapDone || step != THeldStep::Held || path != g_heldLast)
            return;
        g_swapDone = true;
        ASSERT_EQ(std::rename(g_swapped.c_str(), (g_swapped + ".moved").c_str()), 0);
        ASSERT_TRUE(std::filesystem::create_directory(g_swapped));
        WriteBytes(g_swapped + "/g.txt", "decoy\r\n");
    }

    using THookGuard = THeldStepHookGuard;

    // A folder the run held, let go of (it holds more folders than it keeps open) and found to be
    // another folder when it needs it again fails its file with the reason that says so, where the
    // look at the file would otherwise have found no file: a source's folder (the source cannot be
    // loaded) and a target's folder the run made (the result cannot be saved).
    TEST(ConversionReasons, AFolderLetGoOfAndFoundReplacedFailsItsFileNamingTheFolder)
    {
        // The run keeps fewer folders open under a low limit of descriptors, whatever it derives
        // its number from; the run's folders outnumber them.
        const TDescriptorLimit limit(256);
        ASSERT_TRUE(limit.Ok());
        constexpr int kFolders = 300;
        const std::string kReplaced = "the folder was replaced by another during the run";
        for (const bool target : { false, true })
            for (const bool batch : { true, false }) {
                SCOPED_TRACE(
                    std::string(target ? "target folder, " : "source folder, ") + (batch ? "batch run" : "window run"));
                TTempFolder folder("rs-reasons-replaced");
                TRun run;
                // Sources in s<i>/d: a target folder out/s<i> (the source's folder's parent's name)
                // each, or in place.
                const auto held = [&](int i) {
                    return target ? folder / ("out/s" + std::to_string(1000 + i))
                                  : folder / ("s" + std::to_string(1000 + i) + "/d");
                };
                for (int i = 0; i < kFolders; ++i) {
                    const std::string sub = folder / ("s" + std::to_string(1000 + i) + "/d");
                    WriteBytes(sub + "/f.txt", "x\r\n");
                    run.list.AddFileOrFolder(sub + "/f.txt", false);
                }
                WriteBytes(folder / "s1000/d/g.txt", "x\r\n");
                run.list.AddFileOrFolder(folder / "s1000/d/g.txt", false);
                g_heldLast = held(kFolders - 1);
                g_swapped = held(0);
                g_swapDone = false;
                const THookGuard hook(ReplaceWhenLastIsHeld);
                Convert(run, target ? folder / "out/%folder-1%" : std::string(), batch);
                ASSERT_TRUE(g_swapDone);
                EXPECT_EQ(FailuresByName(run),
                    (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                        { "g.txt", { target ? convStatusSavingFailed : convStatusLoadingFailed, kReplaced } } }));
                EXPECT_EQ(ReadBytes(held(0) + "/g.txt"), "decoy\r\n");
                EXPECT_EQ(ReadBytes(held(0) + ".moved/f.txt"), "x\n");
                EXPECT_EQ(ReadBytes(folder / (target ? "s1000/d/g.txt" : "s1000/d.moved/g.txt")), "x\r\n");
            }
        // The program's own codes have texts of their own, as the system's have theirs.
        EXPECT_EQ(FileErrorText(kErrorFolderReplaced), kReplaced);
        EXPECT_EQ(FileErrorText(EMFILE), std::strerror(EMFILE));
    }

    // A read that fails with the program's own code gives its text as the reason, as a system
    // error gives the system's.
    int FolderReplacedAtOpen(const std::string&) { return kErrorFolderReplaced; }

    TEST(ConversionReasons, AReadFailingWithTheProgramsOwnCodeGivesItsText)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-reasons-own");
            WriteBytes(folder / "in/a.txt", "x\r\n");
            TRun run;
            run.list.AddFileOrFolder(folder / "in/a.txt", false);
            SetProbeFailureHookForTesting(FolderReplacedAtOpen);
            Convert(run, folder / "out", batch);
            SetProbeFailureHookForTesting(nullptr);
            EXPECT_EQ(FailuresByName(run),
                (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { "a.txt", { convStatusLoadingFailed, FileErrorText(kErrorFolderReplaced) } } }));
        }
    }

    // The hooks of the reads of what a file keeps: a list that names user.x, a list that cannot be
    // read, a value refused, inode flags that cannot be read.
    ssize_t ListsUserX(int, char* names, size_t size)
    {
        static constexpr char kNames[] = "user.x";
        if (size == 0)
            return sizeof kNames;
        if (size < sizeof kNames) {
            errno = ERANGE;
            return -1;
        }
        std::memcpy(names, kNames, sizeof kNames);
        return sizeof kNames;
    }
    ssize_t ListUnreadable(int, char*, size_t)
    {
        errno = EIO;
        return -1;
    }
    ssize_t ValueRefused(int, const char*, void*, size_t)
    {
        errno = EACCES;
        return -1;
    }
    int FlagsUnreadable(int, int*)
    {
        errno = EIO;
        return -1;
    }

    // What the file at the target refuses (it is read-only, no regular file or a folder, another
    // user's file in a shared folder, or its attributes or inode flags, which the result is to keep,
    // cannot be read) fails the file, in a window run and a batch run alike, and stays as it was.
    // The reason stands beside the source: where the target is another file (a save folder's) it
    // says that the target is meant, and in place it speaks of the file, as it always did. A
    // read-only file is refused by the program's own rule, not by the system (which lets root write
    // it).
    TEST(ConversionReasons, WhatTheFileAtTheTargetRefusesIsNamedAsTheTargetsWhereItIsNotTheSource)
    {
        const struct
        {
            const char* name;
            const char* inPlace; // the reason in place; nullptr where in place has no such case
            const char* over; // the reason over a target in a save folder
        } cases[] = {
            { "read-only", "the file is read-only", "the target is read-only" },
            { "a pipe", nullptr, "the target is no regular file" },
            { "a folder", nullptr, "the target is a folder" },
            { "an attribute's value refused", "the file's attribute user.x cannot be read: Permission denied",
                "the target's attribute user.x cannot be read: Permission denied" },
            { "the attributes' list unreadable", "Input/output error",
                "the target's attributes cannot be listed: Input/output error" },
            { "the inode flags unreadable", "Input/output error",
                "the target's inode flags cannot be read: Input/output error" },
            // Another user's file (mode 666) in a folder all may write, with the sticky bit, as
            // /tmp: kept from root's result, which would become hers to read.
            { "another user's file in a shared folder", nullptr,
                "the target is another user's file in a shared folder" },
        };
        for (const auto& c : cases)
            for (const bool inPlace : { true, false })
                for (const bool batch : { true, false }) {
                    if (inPlace && !c.inPlace)
                        continue;
                    const std::string name = c.name;
                    // The last case: where it cannot run, the test says so after the others ran.
                    if (name == "another user's file in a shared folder" && ::geteuid() != 0)
                        GTEST_SKIP() << "only root may give a file to another user";
                    SCOPED_TRACE(std::string(c.name) + (batch ? ", batch run" : ", window run")
                        + (inPlace ? ", in place" : ", over"));
                    TTempFolder folder("rs-reasons-target");
                    WriteBytes(folder / "in/a.txt", "x\r\n");
                    const std::string target = inPlace ? folder / "in/a.txt" : folder / "out/a.txt";
                    if (name == "a pipe") {
                        std::filesystem::create_directories(folder / "out");
                        ASSERT_EQ(::mkfifo(target.c_str(), 0600), 0);
                    } else if (name == "a folder") {
                        std::filesystem::create_directories(target);
                    } else if (!inPlace) {
                        WriteBytes(target, "kept\n");
                    }
                    if (name == "read-only") {
                        ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
                    }
                    if (name == "another user's file in a shared folder") {
                        ASSERT_EQ(::chmod((folder / "out").c_str(), 01777), 0);
                        ASSERT_EQ(::chown(target.c_str(), 65534, 65534), 0);
                        ASSERT_EQ(::chmod(target.c_str(), 0666), 0);
                    }
                    TRun run;
                    run.list.AddFileOrFolder(folder / "in/a.txt", false);
                    if (name == "an attribute's value refused")
                        SetAttributeReadHooksForTesting(ListsUserX, ValueRefused);
                    if (name == "the attributes' list unreadable")
                        SetAttributeReadHooksForTesting(ListUnreadable, ValueRefused);
                    if (name == "the inode flags unreadable")
                        SetInodeFlagsReadHookForTesting(FlagsUnreadable);
                    Convert(run, inPlace ? "" : folder / "out", batch);
                    SetAttributeReadHooksForTesting(nullptr, nullptr);
                    SetInodeFlagsReadHookForTesting(nullptr);
                    const std::string reason = inPlace ? c.inPlace : c.over;
                    EXPECT_EQ(FailuresByName(run),
                        (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                            { "a.txt", { convStatusSavingFailed, reason } } }));
                    ASSERT_EQ(run.list.GetItemCount(), 1);
                    EXPECT_EQ(
                        run.list.GetItemStatusText(run.list.FileItems[0]), "Error - Saving Failed (" + reason + ")");
                    EXPECT_EQ(ReadBytes(folder / "in/a.txt"), "x\r\n");
                    if (!inPlace && std::filesystem::is_regular_file(target)) {
                        EXPECT_EQ(ReadBytes(target), "kept\n");
                    }
                }
    }

    // A target folder that cannot be made because of its name (a file in its place or on its way, a
    // name too long) is an invalid name; one the user may not enter or make (here as a user who is
    // not root) is no fault of the name and fails as the write would have, with the system's
    // reason. In a window run and a batch run alike, and the source stays as it was.
    TEST(ConversionReasons, ATargetFolderIsAnInvalidNameOnlyWhereItsNameKeepsItFromBeingMade)
    {
        TTempFolder folder("rs-reasons-folder");
        WriteBytes(folder / "in/a.txt", "x\r\n");
        WriteBytes(folder / "file", "f");
        ASSERT_EQ(::mkdir((folder / "closed").c_str(), 0700), 0);
        struct
        {
            std::string saveFolder;
            TConversionStatus status;
            std::string reason;
            bool otherUser;
        } cases[] = {
            { folder / "file", convStatusInvalidFileName, std::strerror(ENOTDIR), false },
            { folder / "file/out", convStatusInvalidFileName, std::strerror(ENOTDIR), false },
            { folder / std::string(300, 'n'), convStatusInvalidFileName, std::strerror(ENAMETOOLONG), false },
            { folder / "closed/out", convStatusSavingFailed, std::strerror(EACCES), true },
        };
        // Each names the folder it could not make or open, since a pattern forms one per file.
        for (auto& c : cases)
            c.reason = "the folder " + c.saveFolder + " cannot be made or opened: " + c.reason;
        const auto wrongOf = [&](const auto& c, bool batch) {
            TRun run;
            run.list.AddFileOrFolder(folder / "in/a.txt", false);
            Convert(run, c.saveFolder, batch);
            const std::string status
                = run.list.GetItemCount() == 1 ? run.list.GetItemStatusText(run.list.FileItems[0]) : std::string();
            const std::string shown
                = (c.status == convStatusInvalidFileName ? "Error - Invalid Filename (" : "Error - Saving Failed (")
                + c.reason + ")";
            int wrong = 0;
            if (FailuresByName(run)
                != std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { "a.txt", { c.status, c.reason } } })
                wrong |= 1;
            if (status != shown)
                wrong |= 2;
            if (ReadBytes(folder / "in/a.txt") != "x\r\n")
                wrong |= 4;
            return wrong;
        };
        bool skipped = false;
        for (const auto& c : cases)
            for (const bool batch : { true, false }) {
                SCOPED_TRACE(c.saveFolder.substr(folder.path().string().size()).substr(0, 20)
                    + (batch ? ", batch run" : ", window run"));
                if (!c.otherUser) {
                    EXPECT_EQ(wrongOf(c, batch), 0);
                    continue;
                }
                if (::geteuid() != 0) {
                    skipped = true;
                    continue;
                }
                ASSERT_EQ(::chmod(folder.path().c_str(), 0755), 0);
                ASSERT_EQ(::chmod((folder / "in").c_str(), 0777), 0);
                ASSERT_EQ(::chmod((folder / "in/a.txt").c_str(), 0666), 0);
                const std::optional<int> wrong = AnswerAsUser(65534, [&] { return wrongOf(c, batch); });
                if (!wrong)
                    skipped = true;
                else
                    EXPECT_EQ(*wrong, 0) << "1: the failure, 2: the status shown, 4: the source";
            }
        if (skipped)
            GTEST_SKIP() << "a folder another user may not enter needs root and uid 65534; the other cases passed";
    }

    // A read of what the result must keep that fails (here the inode flags) fails the file with the
    // read's error in a window run and a batch run alike, never taken for nothing to keep: the file
    // stays as it was.
    TEST(ConversionReasons, AFileWhoseKeptPropertiesCannotBeReadFailsWithTheReadsError)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-reasons-flags");
            WriteBytes(folder / "in/a.txt", "x\r\n");
            TRun run;
            run.list.AddFileOrFolder(folder / "in/a.txt", false);
            SetInodeFlagsReadHookForTesting(FlagsUnreadable);
            Convert(run, "", batch);
            SetInodeFlagsReadHookForTesting(nullptr);
            EXPECT_EQ(FailuresByName(run),
                (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { "a.txt", { convStatusSavingFailed, std::strerror(EIO) } } }));
            EXPECT_EQ(ReadBytes(folder / "in/a.txt"), "x\r\n");
        }
    }

    using testing::LowestFreeDescriptor;

    // Where no file can be opened, every source fails with "Too many open files", whether the run
    // looked at it before reading it or takes it as the search found it, and whether its target's
    // folder is there or still to be made: none is "not found", nor an invalid name.
    TEST(ConversionReasons, ALookThatFailsNamesItsOwnError)
    {
        for (const bool searched : { false, true })
            for (const bool batch : { true, false })
                for (const bool folderThere : { true, false }) {
                    SCOPED_TRACE(std::string(searched ? "searched, " : "listed, ")
                        + (batch ? "batch run" : "window run")
                        + (folderThere ? ", save-folder there" : ", save-folder to be made"));
                    TTempFolder folder("rs-reasons-emfile");
                    std::filesystem::create_directory(folder / "in");
                    if (folderThere)
                        std::filesystem::create_directory(folder / "out");
                    WriteBytes(folder / "in/a.txt", "x\r\n");
                    WriteBytes(folder / "in/b.txt", "x\r\n");
                    TRun run;
                    if (searched) {
                        run.list.DeferTextTest = true;
                        run.list.AddOnlyTextFiles = true;
                        run.list.SearchFolder(folder / "in", false, false);
                    } else {
                        run.list.AddFileOrFolder(folder / "in/a.txt", false);
                        run.list.AddFileOrFolder(folder / "in/b.txt", false);
                    }
                    run.list.FinishAdding();
                    ASSERT_EQ(run.list.GetItemCount(), 2);
                    {
                        const TDescriptorLimit limit(LowestFreeDescriptor());
                        ASSERT_TRUE(limit.Ok());
                        Convert(run, folder / "out", batch);
                    }
                    ASSERT_EQ(run.result.Failed.size(), 2u);
                    for (const TFailedItem& failed : run.result.Failed) {
                        // The source's folder or look, or the target's where the search's look at
                        // the source stands, or the target's folder that could not be made.
                        EXPECT_TRUE(failed.Status == convStatusLoadingFailed || failed.Status == convStatusSavingFailed)
                            << failed.Path << ": " << failed.Status;
                        EXPECT_EQ(failed.Reason, std::strerror(EMFILE)) << failed.Path;
                    }
                    EXPECT_EQ(ReadBytes(folder / "in/a.txt"), "x\r\n");
                }
    }

    // A source the search found whose read fails for another reason than a missing file (here: no
    // descriptor left once the save-folder is held, at the run's start) keeps that reason when the
    // look after the failure fails too.
    std::string g_limitAt;
    std::optional<TDescriptorLimit> g_limit;
    void LimitWhenHeld(THeldStep step, const std::string& path)
    {
        if (step == THeldStep::Held && path == g_limitAt && !g_limit)
            g_limit.emplace(LowestFreeDescriptor());
    }

    TEST(ConversionReasons, ASearchedSourceWhoseReadFailsKeepsItsReason)
    {
        TTempFolder folder("rs-reasons-searched");
        std::filesystem::create_directory(folder / "in");
        std::filesystem::create_directory(folder / "out");
        WriteBytes(folder / "in/a.txt", "x\r\n");
        TRun run;
        run.list.DeferTextTest = true;
        run.list.AddOnlyTextFiles = true;
        run.list.SearchFolder(folder / "in", false, false);
        g_limitAt = folder / "out";
        {
            const THookGuard hook(LimitWhenHeld);
            Convert(run, folder / "out", true);
            ASSERT_TRUE(g_limit && g_limit->Ok());
            g_limit.reset();
        }
        EXPECT_EQ(FailuresByName(run),
            (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                { "a.txt", { convStatusLoadingFailed, std::strerror(EMFILE) } } }));
    }

    // A source the search found that is gone by its turn is not found, also where a result written
    // earlier in the run took over the number of the file gone (as a file system soon gives a freed
    // number to the next new file): a result claims the name it was written to, not a number. The
    // batch run trusts its search's look and commits its writes in groups: the file gone comes after
    // the first group.
    std::string g_first;
    std::string g_removed;
    void RemoveWhenFirstIsOpened(THeldStep step, const std::string& path)
    {
        if (step == THeldStep::SourceOpened && path == g_first && !g_removed.empty()) {
            ASSERT_EQ(::unlink(g_removed.c_str()), 0);
            g_removed.clear();
        }
    }

    TEST(ConversionReasons, ASearchedSourceGoneByItsTurnIsNotFoundThoughAResultTookItsNumber)
    {
        constexpr int kFiles = 600;
        bool reused = false;
        for (int attempt = 0; attempt < 3 && !reused; ++attempt) {
            TTempFolder folder("rs-reasons-gone");
            for (int i = 0; i < kFiles; ++i)
                WriteBytes(folder / ("in/" + std::to_string(i) + ".txt"), "x\r\n");
            TRun run;
            run.list.DeferTextTest = true;
            run.list.AddOnlyTextFiles = true;
            run.list.SearchFolder(folder / "in", false, false);
            run.list.FinishAdding();
            ASSERT_EQ(run.list.GetItemCount(), kFiles);
            // The last file in the search's order goes once the first is open, before any result
            // is made.
            g_first = run.list.FileItems[0].FilePath;
            g_removed = run.list.FileItems[kFiles - 1].FilePath;
            const std::string gonePath = g_removed;
            struct stat gone
            {
            };
            ASSERT_EQ(::stat(gonePath.c_str(), &gone), 0);
            const THookGuard hook(RemoveWhenFirstIsOpened);
            Convert(run, "", true);
            EXPECT_TRUE(g_removed.empty());
            EXPECT_EQ(FailuresByName(run),
                (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { std::filesystem::path(gonePath).filename().string(), { convStatusFileNotFound, "" } } }));
            for (int i = 0; i + 1 < kFiles; ++i) {
                struct stat written
                {
                };
                const std::string& path = run.list.FileItems[size_t(i)].FilePath;
                ASSERT_EQ(::stat(path.c_str(), &written), 0);
                reused = reused || written.st_ino == gone.st_ino;
            }
        }
        if (!reused)
            GTEST_SKIP() << "this file system gave no result the number of the file gone: the case it shows did "
                            "not arise";
    }

    // What befalls the second source of a run, in its own folder, before its turn (once the first
    // source is opened) or between the run's look at it and its read (at its open): it is deleted,
    // or its folder is swapped for another user's link to the folder moved aside.
    enum TSecondsFate { fateDeleted, fateFolderLinked };
    std::string g_secondsFolder;
    TSecondsFate g_fate = fateDeleted;
    bool g_fateDone = false;
    void BefallTheSecond()
    {
        if (g_fateDone)
            return;
        g_fateDone = true;
        if (g_fate == fateDeleted) {
            ASSERT_EQ(::unlink((g_secondsFolder + "/b.txt").c_str()), 0);
            return;
        }
        ASSERT_EQ(std::rename(g_secondsFolder.c_str(), (g_secondsFolder + ".moved").c_str()), 0);
        ASSERT_EQ(::symlink((g_secondsFolder + ".moved").c_str(), g_secondsFolder.c_str()), 0);
        ASSERT_EQ(::lchown(g_secondsFolder.c_str(), 12345, 12345), 0);
    }
    void BefallTheSecondWhenTheFirstIsOpened(THeldStep step, const std::string& path)
    {
        if (step == THeldStep::SourceOpened && path.ends_with("/a.txt"))
            BefallTheSecond();
    }
    int BefallTheSecondAtItsOpen(const std::string& path)
    {
        if (path.ends_with("/b.txt"))
            BefallTheSecond();
        return 0;
    }

    class TQuietProgress : public TConversionProgress
    {
    public:
        void SetCurrentAndTargetFile(const std::string&, const std::string&) override { }
        bool AskOverwrite() override { return true; }
        bool Canceled() const override { return false; }
    };

    // A listed source deleted before its turn, or between the run's look at it and its read, is
    // not found; one whose folder another user swapped for a link before its turn names the link.
    // Never "the file changed while it was read": on every road, the window's run that writes one
    // file at a time among them, in place and into a save-folder.
    TEST(ConversionReasons, AListedSourceGoneOrBehindAForeignLinkByItsTurnNamesWhatHappened)
    {
        const bool root = ::geteuid() == 0;
        const struct
        {
            const char* name;
            TSecondsFate fate;
            bool atItsOpen;
            std::pair<TConversionStatus, std::string> failure;
        } cases[] = {
            { "deleted before its turn", fateDeleted, false, { convStatusFileNotFound, "" } },
            { "deleted just before its read", fateDeleted, true, { convStatusFileNotFound, "" } },
            { "its folder linked before its turn", fateFolderLinked, false,
                { convStatusLoadingFailed, FileErrorText(kErrorForeignLink) } },
        };
        for (const auto& c : cases)
            for (const char* road : { "window run with its dialog", "window run", "batch run" })
                for (const bool inPlace : { false, true }) {
                    SCOPED_TRACE(std::string(c.name) + ", " + road + (inPlace ? ", in place" : ""));
                    // A link of another user's is root's link given to a uid no account has.
                    if (c.fate == fateFolderLinked && !root)
                        continue;
                    TTempFolder folder("rs-reasons-second");
                    WriteBytes(folder / "s1/a.txt", "a\r\n");
                    WriteBytes(folder / "s2/b.txt", "b\r\n");
                    g_secondsFolder = folder / "s2";
                    g_fate = c.fate;
                    g_fateDone = false;
                    TRun run;
                    run.list.AddFileOrFolder(folder / "s1/a.txt", false);
                    run.list.AddFileOrFolder(folder / "s2/b.txt", false);
                    TQuietProgress progress;
                    {
                        std::optional<THookGuard> whenTheFirstIsOpened;
                        if (c.atItsOpen)
                            SetProbeFailureHookForTesting(BefallTheSecondAtItsOpen);
                        else
                            whenTheFirstIsOpened.emplace(BefallTheSecondWhenTheFirstIsOpened);
                        ConvertToLineFeeds(run, inPlace ? std::string() : std::string(folder / "out"),
                            road == std::string("batch run"), false,
                            road == std::string("window run with its dialog") ? &progress : nullptr);
                        SetProbeFailureHookForTesting(nullptr);
                    }
                    ASSERT_TRUE(g_fateDone);
                    EXPECT_EQ(FailuresByName(run),
                        (std::map<std::string, std::pair<TConversionStatus, std::string>> { { "b.txt", c.failure } }));
                    EXPECT_EQ(ReadBytes(folder / (inPlace ? "s1/a.txt" : "out/a.txt")), "a\n");
                    if (c.fate == fateFolderLinked) {
                        EXPECT_EQ(ReadBytes(folder / "s2.moved/b.txt"), "b\r\n");
                        EXPECT_FALSE(std::filesystem::exists(folder / "out/b.txt"));
                    }
                }
        if (!root)
            GTEST_SKIP() << "the cases of another user's link need root; the others passed";
    }

    // Several sources with one target name, in a folder where nothing had that name: the first is
    // written and each other fails naming what happened, as does a source whose target is a file
    // the run has still to convert.
    TEST(ConversionReasons, ATargetTakenByTheRunSaysByWhat)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-reasons-taken");
            for (const char* sub : { "p1", "p2", "p3" }) {
                std::filesystem::create_directory(folder / sub);
                WriteBytes(folder / (std::string(sub) + "/t.txt"), std::string(sub) + "\r\n");
            }
            TRun run;
            for (const char* sub : { "p1", "p2", "p3" })
                run.list.AddFileOrFolder(folder / (std::string(sub) + "/t.txt"), false);
            Convert(run, folder / "out", batch);
            ASSERT_EQ(run.result.Failed.size(), 2u);
            for (const TFailedItem& failed : run.result.Failed) {
                EXPECT_EQ(failed.Status, convStatusFileExists);
                EXPECT_EQ(failed.Reason, kReasonWrittenByRun);
            }
            EXPECT_EQ(ReadBytes(folder / "out/t.txt"), "p1\n");
            EXPECT_EQ(run.list.GetItemStatusText(run.list.FileItems[1]),
                "Error - File already exists (another file of this run was written to this name)");

            // a.txt would be written over b.txt, which the run has still to read.
            TTempFolder other("rs-reasons-ahead");
            WriteBytes(other / "a.txt", "a\r\n");
            WriteBytes(other / "b.txt", "b\r\n");
            TRun ahead;
            ahead.list.AddFileOrFolder(other / "a.txt", false);
            ahead.list.AddFileOrFolder(other / "b.txt", false);
            ahead.list.FinishAdding();
            ahead.storage.SetValFolder(other.path().string());
            ahead.storage.SetValName("b");
            ahead.storage.SetValFormat("<keep>");
            ahead.rewriter.LineBreakWrite = lbLF;
            TRewriterItemConverter converter(ahead.rewriter);
            ahead.result = RunConversion(ahead.list, ahead.storage, converter, nullptr, false, batch);
            EXPECT_EQ(FailuresByName(ahead),
                (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { "a.txt", { convStatusFileExists, kReasonSourceToCome } } }));
            EXPECT_EQ(ReadBytes(other / "b.txt"), "b\n");
        }
    }

    // A target whose name the patterns cannot form fails as "Invalid Filename" with the reason, in
    // the run's failures (the batch run's stderr line) and in the list's status column alike, and its
    // source stays as it was; a source named ".." followed by an extension is a file like any other.
    TEST(ConversionReasons, ATargetNameThatCannotBeFormedSaysWhy)
    {
        const struct
        {
            const char* source;
            const char* folder; // "" keeps the source's folder
            const char* name;
            const char* extension;
            const char* reason;
        } cases[] = {
            { "a.txt", "", "sub/%name%", "<keep>",
                "the name holds a \"/\", and only the folder pattern chooses folders" },
            { "a.txt", "", "<keep>", "x/y",
                "the extension holds a \"/\", and only the folder pattern chooses folders" },
            { "a.txt", "%folder-1%", "<keep>", "<keep>", "the folder pattern gives no absolute path" },
            { "a.txt", "", "%folder9%", "%folder9%", "the file name is empty" },
            { "...txt", "@/out/%name%", "<keep>", "<keep>",
                "\"%name%\" gives \"..\", which names no folder of its own" },
        };
        for (const bool batch : { true, false })
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ") + c.reason);
                TTempFolder folder("rs-reasons-name");
                const std::string source = folder / c.source;
                WriteBytes(source, "s\r\n");
                TRun run;
                run.list.AddFileOrFolder(source, false);
                run.list.FinishAdding();
                std::string saveFolder = c.folder[0] == '\0' ? std::string("<keep>") : std::string(c.folder);
                if (saveFolder.starts_with('@'))
                    saveFolder = folder.path().string() + saveFolder.substr(1);
                run.storage.SetValFolder(saveFolder);
                run.storage.SetValName(c.name);
                run.storage.SetValFormat(c.extension);
                run.rewriter.LineBreakWrite = lbLF;
                TRewriterItemConverter converter(run.rewriter);
                run.result = RunConversion(run.list, run.storage, converter, nullptr, false, batch);
                EXPECT_EQ(FailuresByName(run),
                    (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                        { c.source, { convStatusInvalidFileName, c.reason } } }));
                EXPECT_EQ(run.list.GetItemStatusText(run.list.FileItems[0]),
                    std::string("Error - Invalid Filename (") + c.reason + ")");
                EXPECT_EQ(ReadBytes(source), "s\r\n");
            }
        // Named ".." or "." before its extension, a source is converted in place and into a folder.
        for (const bool batch : { true, false }) {
            TTempFolder folder("rs-reasons-dots");
            TRun run;
            for (const char* name : { "..x", "...txt" }) {
                WriteBytes(folder / name, "d\r\n");
                run.list.AddFileOrFolder(folder / name, false);
            }
            Convert(run, batch ? std::string() : folder / "out", batch);
            EXPECT_TRUE(run.result.Failed.empty());
            const std::string where = batch ? folder.path().string() : folder / "out";
            EXPECT_EQ(ReadBytes(where + "/..x"), "d\n");
            EXPECT_EQ(ReadBytes(where + "/...txt"), "d\n");
        }
    }

    // A written result claims the name it was written to, in its folder under any spelling, while
    // the file there is still that result; another name of the same number, or another file under
    // the name, is no claim.
    TEST(TTargetClaims, AWrittenResultClaimsItsNameWhileItIsStillThere)
    {
        TTempFolder folder("rs-reasons-claims");
        std::filesystem::create_directory(folder / "out");
        std::filesystem::create_directory_symlink(folder / "out", folder / "link");
        TTargetClaims claims;
        const TFileIdentity result { 7, 42 };
        claims.Written(folder / "out/a.txt", result);
        EXPECT_EQ(claims.Taken(claims.Look(folder / "out/a.txt", result)), TTargetClaims::claimWritten);
        EXPECT_EQ(claims.Taken(claims.Look(folder / "link/a.txt", result)), TTargetClaims::claimWritten);
        EXPECT_EQ(claims.Taken(claims.Look(folder / "out/b.txt", result)), TTargetClaims::claimNone);
        EXPECT_EQ(claims.Taken(claims.Look(folder / "out/a.txt", TFileIdentity { 7, 43 })), TTargetClaims::claimNone);
    }

    // A file of one name that another program put at a target during the run may get the number of a
    // file whose name a result of the run waits for: it is no other name of that file, so it is not
    // taken for this run's own result; a file of several names still is.
    TEST(TTargetClaims, AFileOfOneNameThatTookAClaimedNumberIsNoResultOfTheRun)
    {
        TTempFolder folder("rs-reasons-reused");
        std::filesystem::create_directory(folder / "out");
        TTargetClaims claims;
        const TFileIdentity replaced { 7, 42 };
        claims.Claim(claims.Look(folder / "out/a.txt", replaced));
        TTargetClaims::TTarget other = claims.Look(folder / "out/b.txt", replaced);
        EXPECT_EQ(claims.Taken(other), TTargetClaims::claimWritten);
        other.oneName = true;
        EXPECT_EQ(claims.Taken(other), TTargetClaims::claimNone);
    }

} // namespace
} // namespace rs
