// The way to a source follows a link only where it belongs to the running user or to root, as the
// way to a target folder does: a source named through another user's link to a folder, or that is
// itself another user's link (named directly, or as a line of a list file), is refused at its first look with the
// reason, in place and into a save-folder with the sources deleted, and the file behind the link stays as it was, the
// link too. Root's links and the user's own are followed as before. A source swapped for another user's link to the
// very file the run took after the run looked at it is not read either, and a source link whose target cannot be read
// fails with the read's reason. Links of another user are root's links given to a uid no account has, so these tests
// need root.
#include "app/KVLConversionDriver.h"

#include "app/tests/ConversionTestRun.h"
#include "filelist/FileListViewCore.h"
#include "platform/FileErrors.h"
#include "platform/HeldFolders.h"
#include "platform/NormalPaths.h"
#include "testsupport/FailingLinkRead.h"
#include "testsupport/TestSupport.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;
    namespace fs = std::filesystem;

    constexpr uid_t kOtherUser = 12345;

    using TFailures = std::map<std::string, std::pair<TConversionStatus, std::string>>;

    TFailures Failures(const TConversionTestRun& run)
    {
        TFailures failed;
        for (const TFailedItem& item : run.result.Failed)
            failed[item.Path] = { item.Status, item.Reason };
        return failed;
    }

    // A link at path to target, given to owner.
    void Link(const std::string& target, const std::string& path, uid_t owner)
    {
        fs::create_symlink(target, path);
        ASSERT_EQ(::lchown(path.c_str(), owner, owner), 0);
    }

    // Each case converts one source, src/<name>, named directly or as the line of a list file, whose
    // way leads to evil/y.txt through the links the fixture holds.
    TEST(SourceLinks, AnotherUsersLinkOnTheWayToASourceIsNotFollowed)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        struct TCase
        {
            const char* what;
            std::string name;
            bool listed;
            // 0 where the source is converted, else the error it fails with.
            int error;
        };
        const std::vector<TCase> cases = {
            { "another user's folder link on the way", "foreignFolder/y.txt", false, kErrorForeignLink },
            { "another user's folder link on the way, in a list", "foreignFolder/y.txt", true, kErrorForeignLink },
            { "another user's file link, in a list", "foreign.txt", true, kErrorForeignFileLink },
            { "another user's file link", "foreign.txt", false, kErrorForeignFileLink },
            { "the user's own link to another user's link", "toForeign.txt", false, kErrorForeignFileLink },
            { "the user's own absolute link through another user's folder link", "absoluteThroughForeign.txt", false,
                kErrorForeignLink },
            { "the user's own folder link", "ownFolder/y.txt", false, 0 },
            { "the user's own file link, in a list", "own.txt", true, 0 },
        };
        for (const bool batch : { true, false })
            for (const bool intoFolder : { false, true })
                for (const TCase& c : cases) {
                    SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ")
                        + (intoFolder ? "into a folder, deleting the source, " : "in place, ") + c.what);
                    TTempFolder folder("rs-source-links");
                    fs::create_directories(folder / "src");
                    fs::create_directories(folder / "evil");
                    fs::create_directories(folder / "out");
                    WriteBytes(folder / "evil/y.txt", "y\r\n");
                    Link("../evil", folder / "src/foreignFolder", kOtherUser);
                    Link("../evil/y.txt", folder / "src/foreign.txt", kOtherUser);
                    Link("foreign.txt", folder / "src/toForeign.txt", ::geteuid());
                    Link("../evil", folder / "src/ownFolder", ::geteuid());
                    Link("../evil/y.txt", folder / "src/own.txt", ::geteuid());
                    Link(folder / "src/foreignFolder/y.txt", folder / "src/absoluteThroughForeign.txt", ::geteuid());
                    const std::string source = folder / ("src/" + c.name);
                    TConversionTestRun run;
                    // The first look of a name walks it by the rule of links already: a refused name
                    // is named there with its reason and never becomes an item.
                    std::vector<int> refused;
                    run.list.OnPathNotTaken
                        = [&](const std::string&, TPathNotTaken, int error) { refused.push_back(error); };
                    run.list.OnListLineSkip = [&](const std::string&, int64_t, const std::string&, TListLineSkip,
                                                  int error) { refused.push_back(error); };
                    if (c.listed) {
                        WriteBytes(folder / "l.filelist", source + "\n");
                        run.list.AddFileOrFolder(folder / "l.filelist", false);
                    } else {
                        run.list.AddFileOrFolder(source, false);
                    }
                    ConvertToLineFeeds(run, intoFolder ? folder / "out" : std::string(), batch, intoFolder);
                    if (c.error != 0) {
                        EXPECT_EQ(refused, std::vector<int> { c.error });
                        EXPECT_TRUE(run.result.Failed.empty());
                        EXPECT_EQ(ReadBytes(folder / "evil/y.txt"), "y\r\n");
                        EXPECT_TRUE(fs::is_empty(folder / "out"));
                        EXPECT_TRUE(fs::is_symlink(folder / "src/foreign.txt"));
                    } else {
                        EXPECT_TRUE(run.result.Failed.empty());
                        EXPECT_EQ(
                            ReadBytes(intoFolder ? folder / ("out/" + LeafOf(c.name)) : folder / "evil/y.txt"), "y\n");
                    }
                }
    }

    // The run looks at a source's way before it reads it; a source swapped for another user's link
    // to the very same file after that look (here, once the target folder below the source's is
    // made) is not read through the link all the same.
    TEST(SourceLinks, ASourceSwappedForAnotherUsersLinkAfterItsLookIsNotRead)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        static std::string s_source;
        static std::string s_moved;
        static bool s_done;
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-source-swapped");
            fs::create_directories(folder / "src");
            fs::create_directories(folder / "evil");
            s_source = folder / "src/a.txt";
            s_moved = folder / "evil/a.txt";
            s_done = false;
            WriteBytes(s_source, "a\r\n");
            const THeldStepHookGuard hook([](THeldStep step, const std::string& path) {
                if (s_done || step != THeldStep::Held || LeafOf(path) != "new")
                    return;
                s_done = true;
                fs::rename(s_source, s_moved);
                Link(s_moved, s_source, kOtherUser);
            });
            TConversionTestRun run;
            run.list.AddFileOrFolder(s_source, false);
            ConvertToLineFeeds(run, "%folder%/new", batch, true);
            EXPECT_TRUE(s_done);
            ASSERT_EQ(run.result.Failed.size(), 1u);
            EXPECT_EQ(run.result.Failed[0].Status, convStatusLoadingFailed);
            EXPECT_NE(run.result.Failed[0].Reason.find(FileErrorText(kErrorForeignFileLink)), std::string::npos)
                << run.result.Failed[0].Reason;
            EXPECT_EQ(ReadBytes(s_moved), "a\r\n");
            EXPECT_TRUE(fs::is_symlink(s_source));
            EXPECT_FALSE(fs::exists(folder / "src/new/a.txt"));
        }
    }

    // Another user swaps the folder of a listed file for her link to a folder of hers (in one step,
    // as she may in a folder she owns) around the line's first look. The first look and the read
    // follow one rule: a line looked at through her link is refused with the link's reason, a file
    // looked at in the folder and then reached through her link fails with that reason, and one whose
    // folder is back in place by the read is converted; none is taken for a file that changed while
    // it was read, and nothing behind her link is read or written.
    TEST(SourceLinks, AListedFilesFolderSwappedForAnotherUsersLinkIsNeverTakenForChanged)
    {
        if (::geteuid() != 0)
            GTEST_SKIP() << "a link of another user's is made by root";
        enum TSwap { BeforeTheLook, AfterTheLook, AfterTheLookAndBack };
        for (const bool batch : { true, false })
            for (const TSwap swap : { BeforeTheLook, AfterTheLook, AfterTheLookAndBack }) {
                SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ") + "swapped "
                    + (swap == BeforeTheLook       ? "before the look"
                            : swap == AfterTheLook ? "after the look"
                                                   : "after the look and back"));
                TTempFolder folder("rs-source-swapped-way");
                fs::create_directories(folder / "p/d");
                fs::create_directories(folder / "p/e");
                WriteBytes(folder / "p/d/f.txt", "real\r\n");
                WriteBytes(folder / "p/e/f.txt", "hers\r\n");
                Link("e", folder / "p/x", kOtherUser);
                const auto exchange = [&] {
                    ASSERT_EQ(::renameat2(AT_FDCWD, (folder / "p/d").c_str(), AT_FDCWD, (folder / "p/x").c_str(),
                                  RENAME_EXCHANGE),
                        0);
                };
                const std::string source = folder / "p/d/f.txt";
                WriteBytes(folder / "l.filelist", source + "\n");
                TConversionTestRun run;
                std::vector<std::pair<TListLineSkip, int>> skipped;
                run.list.OnListLineSkip = [&](const std::string&, int64_t, const std::string&, TListLineSkip why,
                                              int error) { skipped.emplace_back(why, error); };
                if (swap == BeforeTheLook)
                    exchange();
                run.list.AddFileOrFolder(folder / "l.filelist", false);
                if (swap != BeforeTheLook)
                    exchange();
                if (swap == AfterTheLookAndBack)
                    exchange();
                ConvertToLineFeeds(run, std::string(), batch);
                if (swap == AfterTheLook)
                    exchange();
                else if (swap == BeforeTheLook)
                    exchange();
                EXPECT_EQ(ReadBytes(folder / "p/e/f.txt"), "hers\r\n");
                EXPECT_TRUE(fs::is_symlink(folder / "p/x"));
                switch (swap) {
                case BeforeTheLook:
                    EXPECT_EQ(
                        skipped, (std::vector<std::pair<TListLineSkip, int>> { { llsCannotLook, kErrorForeignLink } }));
                    EXPECT_TRUE(run.result.Failed.empty());
                    EXPECT_EQ(ReadBytes(source), "real\r\n");
                    break;
                case AfterTheLook:
                    EXPECT_TRUE(skipped.empty());
                    EXPECT_EQ(Failures(run),
                        (TFailures { { source, { convStatusLoadingFailed, FileErrorText(kErrorForeignLink) } } }));
                    EXPECT_EQ(ReadBytes(source), "real\r\n");
                    break;
                case AfterTheLookAndBack:
                    EXPECT_TRUE(skipped.empty());
                    EXPECT_TRUE(run.result.Failed.empty());
                    EXPECT_EQ(ReadBytes(source), "real\n");
                    break;
                }
            }
    }

    // The read of a source link's target fails (EIO), or fills the longest path a file system could
    // give (ENAMETOOLONG): the source fails with that reason before anything is read or written,
    // in place and into a save-folder, and the link and its file stay as they were.
    TEST(SourceLinks, ASourceLinkWhoseTargetCannotBeReadFailsWithTheReason)
    {
        for (const int error : { EIO, ENAMETOOLONG })
            for (const bool batch : { true, false })
                for (const bool intoFolder : { false, true }) {
                    SCOPED_TRACE(std::string(batch ? "batch run, " : "window run, ")
                        + (intoFolder ? "into a folder, " : "in place, ") + FileErrorText(error));
                    TTempFolder folder("rs-source-link-read");
                    fs::create_directories(folder / "src");
                    fs::create_directories(folder / "out");
                    WriteBytes(folder / "src/y.txt", "y\r\n");
                    fs::create_symlink("y.txt", folder / "src/own.txt");
                    const std::string source = folder / "src/own.txt";
                    TConversionTestRun run;
                    run.list.AddFileOrFolder(source, false);
                    {
                        const TFailingLinkReads failing(error);
                        ConvertToLineFeeds(run, intoFolder ? folder / "out" : std::string(), batch);
                    }
                    EXPECT_EQ(
                        Failures(run), (TFailures { { source, { convStatusLoadingFailed, FileErrorText(error) } } }));
                    EXPECT_EQ(ReadBytes(folder / "src/y.txt"), "y\r\n");
                    EXPECT_TRUE(fs::is_symlink(source));
                    EXPECT_TRUE(fs::is_empty(folder / "out"));
                }
    }

} // namespace
} // namespace rs
