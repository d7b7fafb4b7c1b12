// A source the run is asked to delete (delfile=1) goes only while the look just before its deletion
// shows the file the run read, as it read it, and its result's name still leading to the file the
// run wrote there, whole. Another program that appends to a source, cuts it or puts another file in
// its place, or that replaces its result, cuts it or puts a link there, between the moment the
// results took their names and the deletion, has the source kept and named, and the run end with 1:
// in place under another extension, into a save folder, from a list file and from a searched
// folder, at the first deletion of the run and at the source's own; the window's run, which writes
// each file by itself, gives the item the same status and reason. Two names of one file (hard links)
// are still each converted and deleted.
#include "app/BatchProgram.h"
#include "app/KVLConversionDriver.h"
#include "app/tests/ConversionTestRun.h"
#include "app/tests/CoreApplication.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <string>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // The change another program makes, once, at the look before the deletion of trigger ("" the
    // first deletion of the run, whichever source it is).
    struct TChangeAt
    {
        std::string trigger;
        std::function<void()> change;
        bool done = false;
    };
    TChangeAt g_change;

    void ChangeBeforeDeletionLook(const std::string& source, const std::string&)
    {
        if (g_change.done || (!g_change.trigger.empty() && source != g_change.trigger))
            return;
        g_change.done = true;
        g_change.change();
    }

    // The change, made at its moment while the guard lives.
    class TChangeGuard
    {
    public:
        explicit TChangeGuard(TChangeAt change)
        {
            g_change = std::move(change);
            SetBeforeDeletionLookHookForTesting(ChangeBeforeDeletionLook);
        }
        ~TChangeGuard() { SetBeforeDeletionLookHookForTesting(nullptr); }
        TChangeGuard(const TChangeGuard&) = delete;
        TChangeGuard& operator=(const TChangeGuard&) = delete;
    };

    // What another program does to the third source or to its result, and why the run keeps that
    // source then.
    struct TChange
    {
        const char* what;
        bool ofResult;
        const char* kept;
        // Changes path (the source's or the result's).
        void (*make)(const std::string& path);
        // What the source holds afterwards (nullptr: its text as written).
        const char* sourceAfter;
    };

    // Another file put in place of path, by a rename, as an editor saves; made before the old one
    // goes, so that it cannot get its inode.
    void RenameAnotherOver(const std::string& path)
    {
        WriteBytes(path + ".new", "another file\n");
        std::filesystem::rename(path + ".new", path);
    }

    const TChange kChanges[] = {
        { "source appended to", false, kKeptSourceChanged,
            [](const std::string& path) { WriteBytes(path, ReadBytes(path) + "added\r\n"); }, "three\r\nadded\r\n" },
        { "source cut", false, kKeptSourceChanged,
            [](const std::string& path) { std::filesystem::resize_file(path, 0); }, "" },
        { "source replaced", false, "another file has taken its name", RenameAnotherOver, "another file\n" },
        { "result replaced", true, kKeptResultReplaced, RenameAnotherOver, nullptr },
        { "result cut", true, kKeptResultReplaced,
            [](const std::string& path) { std::filesystem::resize_file(path, 0); }, nullptr },
        { "result made a link", true, kKeptResultReplaced,
            [](const std::string& path) {
                std::filesystem::rename(path, path + ".aside");
                std::filesystem::create_symlink(path + ".aside", path);
            },
            nullptr },
    };

    const char* const kTexts[] = { "one\r\n", "two\r\n", "three\r\n", "four\r\n", "five\r\n", "six\r\n" };

    class DeletedSources : public ::testing::Test
    {
    protected:
        void SetUp() override { EnsureBatchTestEnvironment(config.path().c_str()); }

        // A fresh in/ holding f1.txt to f6.txt with CR LF breaks, and no out/.
        void WriteSources()
        {
            std::filesystem::remove_all(files.path() / "in");
            std::filesystem::remove_all(files.path() / "out");
            std::filesystem::create_directories(files.path() / "in");
            for (size_t i = 0; i < std::size(kTexts); ++i)
                WriteBytes(Source(i), kTexts[i]);
        }
        std::string Source(size_t i) const { return files / ("in/f" + std::to_string(i + 1) + ".txt"); }

        // One batch run: its exit code, with the lines it reported collected.
        int32_t Run(const TStrArray& parameters)
        {
            TBatchProgram program;
            program.Program().SetProgramDir(config.path().string());
            program.Program().OnBatchMessage = [this](const std::string& line) { messages.push_back(line); };
            EXPECT_TRUE(program.Start(parameters));
            return program.Program().BatchExitCode;
        }

        TTempFolder config { "rs-delete-config" };
        TTempFolder files { "rs-delete-files" };
        TStrArray messages;
    };

    TEST_F(DeletedSources, ASourceOrResultChangedBeforeTheDeletionKeepsTheSourceAndFailsTheRun)
    {
        // A way the files reach the run: its parameters but the sources, and where f<i>'s result is.
        struct TWay
        {
            const char* what;
            std::function<TStrArray()> sources;
            std::string saveKeyword;
            std::function<std::string(size_t)> result;
        };
        const auto named = [this] {
            TStrArray sources;
            for (size_t i = 0; i < std::size(kTexts); ++i)
                sources.push_back(Source(i));
            return sources;
        };
        const auto intoOut = [this](size_t i) { return files / ("out/f" + std::to_string(i + 1) + ".txt"); };
        const TWay ways[] = {
            { "in place under another extension", named, "save-ext=md",
                [this](size_t i) { return files / ("in/f" + std::to_string(i + 1) + ".md"); } },
            { "into a save folder", named, "save-folder=" + (files / "out"), intoOut },
            { "from a list file",
                [&] {
                    std::string list;
                    for (const std::string& source : named())
                        list += source + "\n";
                    WriteBytes(files / "list.filelist", list);
                    return TStrArray { files / "list.filelist" };
                },
                "save-folder=" + (files / "out"), intoOut },
            { "from a searched folder", [this] { return TStrArray { files / "in" }; }, "save-folder=" + (files / "out"),
                intoOut },
        };
        for (const TWay& way : ways) {
            for (const TChange& change : kChanges) {
                for (const bool atItsOwn : { false, true }) {
                    SCOPED_TRACE(std::string(way.what) + ", " + change.what
                        + (atItsOwn ? ", before its own deletion" : ", before the first deletion"));
                    WriteSources();
                    TStrArray parameters { "-batch" };
                    for (const std::string& source : way.sources())
                        parameters.push_back(source);
                    parameters.insert(parameters.end(), { way.saveKeyword, "lb=lf", "delfile=1" });
                    const std::string source = Source(2);
                    const std::string result = way.result(2);
                    messages.clear();
                    {
                        const TChangeGuard guard({ atItsOwn ? source : std::string(),
                            [&] { change.make(change.ofResult ? result : source); } });
                        EXPECT_EQ(Run(parameters), 1);
                        EXPECT_TRUE(g_change.done);
                    }
                    EXPECT_EQ(
                        messages, TStrArray { source + ": Error (" + kReasonSourceKept + ": " + change.kept + ")" });
                    // The source keeps whatever it holds now; its result was written from what was
                    // read.
                    EXPECT_EQ(ReadBytes(source), change.sourceAfter ? change.sourceAfter : kTexts[2]);
                    if (!change.ofResult) {
                        EXPECT_EQ(ReadBytes(result), "three\n");
                    }
                    for (size_t i = 0; i < std::size(kTexts); ++i) {
                        if (i == 2)
                            continue;
                        EXPECT_FALSE(std::filesystem::exists(Source(i))) << Source(i);
                        std::string converted = kTexts[i];
                        converted.erase(converted.size() - 2, 1);
                        EXPECT_EQ(ReadBytes(way.result(i)), converted);
                    }
                }
            }
        }
    }

    // A window run asks about nothing here and is never cancelled.
    class TAnsweringProgress : public TConversionProgress
    {
    public:
        void SetCurrentAndTargetFile(const std::string&, const std::string&) override { }
        bool AskOverwrite() override { return true; }
        bool Canceled() const override { return false; }
    };

    TEST_F(DeletedSources, TheWindowsRunKeepsTheSourceWithTheSameStatusAndReason)
    {
        for (const TChange& change : kChanges) {
            SCOPED_TRACE(change.what);
            WriteSources();
            TConversionTestRun run;
            for (size_t i = 0; i < std::size(kTexts); ++i)
                run.list.AddFileOrFolder(Source(i), false);
            const std::string source = Source(2);
            const std::string result = files / "out/f3.txt";
            TAnsweringProgress progress;
            {
                const TChangeGuard guard({ source, [&] { change.make(change.ofResult ? result : source); } });
                ConvertToLineFeeds(run, files / "out", false, true, &progress);
                EXPECT_TRUE(g_change.done);
            }
            EXPECT_EQ(run.list.FileItems[2].Status, convStatusError);
            ASSERT_EQ(run.result.Failed.size(), 1u);
            EXPECT_EQ(run.result.Failed[0].Path, source);
            EXPECT_EQ(run.result.Failed[0].Status, convStatusError);
            EXPECT_EQ(run.result.Failed[0].Reason, std::string(kReasonSourceKept) + ": " + change.kept);
            EXPECT_EQ(ExitCodeOfRun(run.result), 1);
            EXPECT_TRUE(std::filesystem::exists(source));
            EXPECT_FALSE(std::filesystem::exists(Source(3)));
        }
    }

    // The deletion of one name of a file changes the file's status: another name of it converted in
    // the same run is read after that deletion, not before, so that its own deletion finds it as read.
    TEST_F(DeletedSources, EachNameOfAFileIsConvertedAndDeleted)
    {
        for (const bool batch : { true, false }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            WriteSources();
            std::filesystem::create_hard_link(Source(0), files / "in/g.txt");
            messages.clear();
            TAnsweringProgress progress;
            if (batch) {
                EXPECT_EQ(Run({ "-batch", Source(0), files / "in/g.txt", "save-folder=" + (files / "out"), "lb=lf",
                              "delfile=1" }),
                    0);
                EXPECT_EQ(messages, TStrArray {});
            } else {
                TConversionTestRun run;
                run.list.AddFileOrFolder(Source(0), false);
                run.list.AddFileOrFolder(files / "in/g.txt", false);
                ConvertToLineFeeds(run, files / "out", false, true, &progress);
                EXPECT_TRUE(run.result.Failed.empty());
            }
            EXPECT_FALSE(std::filesystem::exists(Source(0)));
            EXPECT_FALSE(std::filesystem::exists(files / "in/g.txt"));
            EXPECT_EQ(ReadBytes(files / "out/f1.txt"), "one\n");
            EXPECT_EQ(ReadBytes(files / "out/g.txt"), "one\n");
        }
    }

} // namespace
} // namespace rs
