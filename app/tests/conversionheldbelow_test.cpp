// The folders below a folder a conversion run holds (the folders a save-folder pattern leads to below
// its fixed part, a folder named after the source's own folder) are found one name at a time from
// the folder held, never by their whole path: a save-folder or source folder swapped for a link to
// another folder once it is held never takes a result there, a link of another user's on the way
// fails that folder's files with the reason, the user's own links are followed as before, a folder
// the run has just made and finds swapped for a link is never followed, and a folder let go of and
// found to be another when it is held again fails its files as replaced.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "controls/SaveSettingsContainerModel.h"
#include "filelist/FileListViewCore.h"
#include "platform/HeldFolders.h"
#include "platform/SafeFile.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"

#include <cstdio>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // What the hook does once, at the first call of step for path (for any path with anyPath):
    // folder goes aside (".moved") and a link to decoy takes its name, or, without folder, a link
    // to decoy is planted as plant, owned by owner where that is not 0.
    struct TSwap
    {
        THeldStep step = THeldStep::Held;
        std::string path;
        std::string folder;
        std::string decoy;
        std::string plant;
        uid_t owner = 0;
        bool anyPath = false;
        bool done = false;
    };
    TSwap g_swap;

    void SwapAtStep(THeldStep step, const std::string& path)
    {
        if (g_swap.done || step != g_swap.step || (!g_swap.anyPath && path != g_swap.path))
            return;
        g_swap.done = true;
        if (!g_swap.folder.empty()) {
            ASSERT_EQ(std::rename(g_swap.folder.c_str(), (g_swap.folder + ".moved").c_str()), 0);
            ASSERT_EQ(::symlink(g_swap.decoy.c_str(), g_swap.folder.c_str()), 0);
        } else {
            ASSERT_EQ(::symlink(g_swap.decoy.c_str(), g_swap.plant.c_str()), 0);
            if (g_swap.owner != 0) {
                ASSERT_EQ(::lchown(g_swap.plant.c_str(), g_swap.owner, g_swap.owner), 0);
            }
        }
    }

    // The swap of folder for a link to decoy at step for path.
    TSwap SwapFolder(THeldStep step, const std::string& path, const std::string& folder, const std::string& decoy)
    {
        TSwap swap;
        swap.step = step;
        swap.path = path;
        swap.folder = folder;
        swap.decoy = decoy;
        return swap;
    }

    // A link to decoy planted as plant, owned by owner (0: the running user), at step for path.
    TSwap PlantLink(
        THeldStep step, const std::string& path, const std::string& plant, const std::string& decoy, uid_t owner)
    {
        TSwap swap;
        swap.step = step;
        swap.path = path;
        swap.plant = plant;
        swap.decoy = decoy;
        swap.owner = owner;
        return swap;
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

    // Another user's: a uid no account has, which only root can give a link.
    constexpr uid_t kOtherUser = 12345;

    using TRun = TConversionTestRun;

    // Converts sources, in their order, into the save-folder pattern to LF line breaks.
    void Convert(TRun& run, const std::vector<std::string>& sources, const std::string& saveFolder, bool batch = true)
    {
        for (const std::string& source : sources)
            run.list.AddFileOrFolder(source, false);
        ConvertToLineFeeds(run, saveFolder, batch);
    }

    // Every file below folder (its path relative to folder) with its bytes.
    std::map<std::string, std::string> FilesBelow(const std::string& folder)
    {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_regular_file())
                files[std::filesystem::relative(entry.path(), folder).string()] = ReadBytes(entry.path().string());
        return files;
    }

    // The failures of a run by source name: status and reason.
    std::map<std::string, std::pair<TConversionStatus, std::string>> Failures(const TRun& run)
    {
        std::map<std::string, std::pair<TConversionStatus, std::string>> failed;
        for (const TFailedItem& item : run.result.Failed)
            failed[item.Path] = { item.Status, item.Reason };
        return failed;
    }

    // The sources S/p1/q/a.txt, S/p1/q/b.txt, S/p2/q/a.txt, S/p2/q/b.txt with CR LF breaks.
    std::vector<std::string> WriteSources(const std::string& root)
    {
        std::vector<std::string> sources;
        for (const char* part : { "p1", "p2" }) {
            std::filesystem::create_directories(root + "/" + part + "/q");
            for (const char* name : { "a.txt", "b.txt" }) {
                sources.push_back(root + "/" + part + "/q/" + name);
                WriteBytes(sources.back(), "x\r\n");
            }
        }
        return sources;
    }

    // A decoy folder holding the files of the run's names, and the same below sub where given.
    std::string MakeDecoy(const std::string& decoy, const std::string& sub = {})
    {
        const std::string at = sub.empty() ? decoy : decoy + "/" + sub;
        std::filesystem::create_directories(at);
        for (const char* name : { "a.txt", "b.txt" })
            WriteBytes(at + "/" + name, "decoy\r\n");
        return decoy;
    }

    const std::map<std::string, std::string> kConverted = { { "a.txt", "x\n" }, { "b.txt", "x\n" } };

    // save-folder=out/%folder-1% over S/p1/q and S/p2/q: out is held from the run's start, and out/p1
    // and out/p2 are found (or made) from it one name at a time. What a link at out/p2, or a swap of
    // out once out/p1 was made, does to the run.
    TEST(HeldFoldersBelow, AFolderBelowTheSaveFolderIsFoundFromTheFolderHeld)
    {
        struct TCase
        {
            const char* what;
            // out swapped for a link to the decoy once out/p1 is held; else a link planted as
            // out/p2 to the decoy then, owned by owner (0: the running user's).
            bool swapOut;
            bool otherOwner;
        };
        const TCase cases[] = {
            { "out swapped for a link", true, false },
            { "another user's link planted as out/p2", false, true },
            { "the running user's own link as out/p2", false, false },
        };
        for (const bool batch : { true, false })
            for (const TCase& c : cases) {
                SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ") + c.what);
                if (c.otherOwner && ::geteuid() != 0) {
                    std::printf("skip %s (a link of another user's needs root)\n", c.what);
                    continue;
                }
                TTempFolder folder("rs-below-save");
                const std::vector<std::string> sources = WriteSources(folder / "S");
                std::filesystem::create_directory(folder / "out");
                const std::string decoy = MakeDecoy(folder / "decoy", c.swapOut ? "p2" : "");
                const std::map<std::string, std::string> decoyBefore = FilesBelow(decoy);
                const THookGuard hook(c.swapOut ? SwapFolder(THeldStep::Held, folder / "out/p1", folder / "out", decoy)
                                                : PlantLink(THeldStep::Held, folder / "out/p1", folder / "out/p2",
                                                    decoy, c.otherOwner ? kOtherUser : 0));
                TRun run;
                Convert(run, sources, folder / "out/%folder-1%", batch);
                EXPECT_TRUE(g_swap.done);
                const std::string out = c.swapOut ? folder / "out.moved" : folder / "out";
                EXPECT_EQ(FilesBelow(out + "/p1"), kConverted);
                if (c.otherOwner) {
                    // The link is not followed: the files that would go through it fail, naming it.
                    EXPECT_EQ(FilesBelow(decoy), decoyBefore);
                    const std::pair<TConversionStatus, std::string> refused { convStatusSavingFailed,
                        FileErrorText(kErrorForeignLink) };
                    EXPECT_EQ(Failures(run),
                        (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                            { sources[2], refused }, { sources[3], refused } }));
                } else if (c.swapOut) {
                    EXPECT_EQ(FilesBelow(decoy), decoyBefore);
                    EXPECT_EQ(FilesBelow(out + "/p2"), kConverted);
                    EXPECT_TRUE(run.result.Failed.empty());
                } else {
                    // The user's own link leads where the user chose.
                    EXPECT_EQ(FilesBelow(decoy), kConverted);
                    EXPECT_TRUE(run.result.Failed.empty());
                }
            }
    }

    // save-folder=%folder%/new: each source folder is held before its target is formed, and its new/
    // found from it. Another user's link planted as S/p2/q/new fails p2's files with the reason;
    // S/p2 swapped for a link to a folder holding q/new/ once S/p2/q is held leaves that folder alone.
    TEST(HeldFoldersBelow, AFolderBelowASourceFolderIsFoundFromTheFolderHeld)
    {
        for (const bool plantLink : { true, false }) {
            SCOPED_TRACE(plantLink ? "another user's link planted as S/p2/q/new" : "S/p2 swapped for a link");
            if (plantLink && ::geteuid() != 0) {
                std::printf("skip another user's link (it needs root)\n");
                continue;
            }
            TTempFolder folder("rs-below-source");
            const std::vector<std::string> sources = WriteSources(folder / "S");
            std::filesystem::create_directory(folder / "S/p1/q/new");
            std::filesystem::create_directory(folder / "S/p2/q/new");
            const std::string decoy = MakeDecoy(folder / "decoy", plantLink ? "" : "q/new");
            const std::map<std::string, std::string> decoyBefore = FilesBelow(decoy);
            if (plantLink)
                std::filesystem::remove(folder / "S/p2/q/new");
            const THookGuard hook(plantLink
                    ? PlantLink(THeldStep::Held, folder / "S/p1/q/new", folder / "S/p2/q/new", decoy, kOtherUser)
                    : SwapFolder(THeldStep::Held, folder / "S/p2/q", folder / "S/p2", decoy));
            TRun run;
            Convert(run, sources, "%folder%/new");
            EXPECT_TRUE(g_swap.done);
            EXPECT_EQ(FilesBelow(decoy), decoyBefore);
            EXPECT_EQ(FilesBelow(folder / "S/p1/q/new"), kConverted);
            if (plantLink) {
                const std::pair<TConversionStatus, std::string> refused { convStatusSavingFailed,
                    FileErrorText(kErrorForeignLink) };
                EXPECT_EQ(Failures(run),
                    (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                        { sources[2], refused }, { sources[3], refused } }));
            } else {
                EXPECT_TRUE(run.result.Failed.empty());
                EXPECT_EQ(FilesBelow(folder / "S/p2.moved/q/new"), kConverted);
            }
        }
    }

    // The fixed part of the save-folder is held from the run's start: out swapped for a link at the
    // run's first hold of any folder leaves every result in the folder out was.
    TEST(HeldFoldersBelow, TheSaveFolderIsHeldFromTheRunsStart)
    {
        TTempFolder folder("rs-below-start");
        const std::vector<std::string> sources = WriteSources(folder / "S");
        std::filesystem::create_directory(folder / "out");
        const std::string decoy = MakeDecoy(folder / "decoy", "p1");
        const std::map<std::string, std::string> decoyBefore = FilesBelow(decoy);
        TSwap swap = SwapFolder(THeldStep::Held, "", folder / "out", decoy);
        swap.anyPath = true;
        const THookGuard hook(swap);
        TRun run;
        Convert(run, sources, folder / "out/%folder-1%");
        EXPECT_TRUE(g_swap.done);
        EXPECT_EQ(FilesBelow(decoy), decoyBefore);
        EXPECT_TRUE(run.result.Failed.empty());
        EXPECT_EQ(FilesBelow(folder / "out.moved/p1"), kConverted);
        EXPECT_EQ(FilesBelow(folder / "out.moved/p2"), kConverted);
    }

    // The save-folder the user named is looked up from the root by the same rule: a link on its
    // path is followed where it is the running user's (or root's), and another user's link fails
    // every file with the reason and leads nothing to the folder it points at.
    TEST(HeldFoldersBelow, TheSaveFolderNamedThroughALinkFollowsOnlyTheUsersOwn)
    {
        for (const bool otherOwner : { false, true }) {
            SCOPED_TRACE(otherOwner ? "another user's link" : "the running user's own link");
            if (otherOwner && ::geteuid() != 0) {
                std::printf("skip another user's link (it needs root)\n");
                continue;
            }
            TTempFolder folder("rs-below-named");
            const std::vector<std::string> sources = WriteSources(folder / "S");
            const std::string decoy = MakeDecoy(folder / "decoy", "out");
            ASSERT_EQ(::symlink(decoy.c_str(), (folder / "link").c_str()), 0);
            if (otherOwner) {
                ASSERT_EQ(::lchown((folder / "link").c_str(), kOtherUser, kOtherUser), 0);
            }
            const std::map<std::string, std::string> decoyBefore = FilesBelow(decoy);
            TRun run;
            Convert(run, sources, folder / "link/out/%folder-1%");
            if (otherOwner) {
                EXPECT_EQ(FilesBelow(decoy), decoyBefore);
                ASSERT_EQ(run.result.Failed.size(), sources.size());
                for (const TFailedItem& failed : run.result.Failed) {
                    EXPECT_EQ(failed.Status, convStatusSavingFailed) << failed.Path;
                    EXPECT_EQ(failed.Reason, FileErrorText(kErrorForeignLink)) << failed.Path;
                }
            } else {
                EXPECT_TRUE(run.result.Failed.empty());
                EXPECT_EQ(FilesBelow(decoy + "/out/p1"), kConverted);
                EXPECT_EQ(FilesBelow(decoy + "/out/p2"), kConverted);
            }
        }
    }

    // A folder the run has just made, swapped for a link before the run opened it, is not
    // followed, whoever's link it is: its file fails as the folder replaced, and the folder the
    // link leads to stays as it was.
    TEST(HeldFoldersBelow, AFolderTheRunMadeAndFindsALinkIsNotFollowed)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-below-made");
            const std::vector<std::string> written = WriteSources(folder / "S");
            // One file goes to the folder made: a second would look at the link again, which the
            // user's own link would pass.
            const std::vector<std::string> sources { written[0], written[2], written[3] };
            std::filesystem::create_directory(folder / "out");
            const std::string decoy = MakeDecoy(folder / "decoy");
            const std::map<std::string, std::string> decoyBefore = FilesBelow(decoy);
            const THookGuard hook(SwapFolder(THeldStep::FolderMade, folder / "out/p1", folder / "out/p1", decoy));
            TRun run;
            Convert(run, sources, folder / "out/%folder-1%", batch);
            EXPECT_TRUE(g_swap.done);
            EXPECT_EQ(FilesBelow(decoy), decoyBefore);
            EXPECT_EQ(Failures(run),
                (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                    { sources[0], { convStatusSavingFailed, FileErrorText(kErrorFolderReplaced) } } }));
            EXPECT_EQ(FilesBelow(folder / "out/p2"), kConverted);
        }
    }

    // A target folder let go of during a run (the run holds more folders than it keeps open) and
    // found to be another folder when it is held again fails the files still to go there as
    // replaced; the others are converted and the folder found there stays as it was.
    TEST(HeldFoldersBelow, ATargetFolderFoundReplacedWhenHeldAgainFailsItsFiles)
    {
        TTempFolder folder("rs-below-again");
        const size_t kFolders = THeldFolders::OpenLimitNow() + 6;
        std::vector<std::string> sources;
        for (size_t i = 0; i < kFolders; ++i) {
            const std::string at = folder / ("S/s" + std::to_string(i) + "/q");
            std::filesystem::create_directories(at);
            sources.push_back(at + "/a.txt");
            WriteBytes(sources.back(), "x\r\n");
        }
        // The first folder's second file comes last, once its target folder was let go of.
        sources.push_back(folder / "S/s0/q/b.txt");
        WriteBytes(sources.back(), "x\r\n");
        const std::string decoy = MakeDecoy(folder / "decoy");
        const std::map<std::string, std::string> decoyBefore = FilesBelow(decoy);
        const std::string last = folder / ("out/s" + std::to_string(kFolders - 1));
        const THookGuard hook(SwapFolder(THeldStep::Held, last, folder / "out/s0", decoy));
        TRun run;
        Convert(run, sources, folder / "out/%folder-1%");
        EXPECT_TRUE(g_swap.done);
        EXPECT_EQ(FilesBelow(decoy), decoyBefore);
        EXPECT_EQ(Failures(run),
            (std::map<std::string, std::pair<TConversionStatus, std::string>> {
                { sources.back(), { convStatusSavingFailed, FileErrorText(kErrorFolderReplaced) } } }));
        EXPECT_EQ(FilesBelow(folder / "out/s0.moved"), (std::map<std::string, std::string> { { "a.txt", "x\n" } }));
        EXPECT_EQ(ReadBytes(last + "/a.txt"), "x\n");
    }

} // namespace
} // namespace rs
