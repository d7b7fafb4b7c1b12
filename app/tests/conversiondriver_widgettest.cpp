// The conversion run with the program's converter, which refuses binary sources while it converts
// them: each file gets the status, reason and result that testing it first and converting it after
// gives, in a window run with and without the progress dialog and in a batch run. A source that
// changes while its result waits for the group's commit fails that file alone.
#include "app/KVLConversionDriver.h"

#include "controls/SaveSettingsContainer.h"
#include "filelist/FileListViewCore.h"
#include "platform/FileErrors.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLRewriterObjects.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    // The road before the converter tested binary content itself: the run tests every source first.
    class TTestingFirst : public TRewriterItemConverter
    {
    public:
        using TRewriterItemConverter::TRewriterItemConverter;
        [[nodiscard]] bool TestsBinaryContent() const override { return false; }
    };

    class TQuietProgress : public TConversionProgress
    {
    public:
        void SetCurrentAndTargetFile(const std::string&, const std::string&) override { }
        bool AskOverwrite() override { return true; }
        bool Canceled() const override { return false; }
    };

    struct TOutcome
    {
        std::vector<int32_t> statuses;
        std::vector<std::string> failed; // "name: status (reason)"
        std::vector<std::string> results; // each target's bytes, "" where none was made
    };

    TEST(RunConversion, RefusesBinarySourcesWhileConvertingAsTestingThemFirstDoes)
    {
        // Text of several pieces, with a control character after the first piece, in the middle
        // of the first one, or nowhere.
        std::string text;
        for (int line = 0; text.size() < 300000; ++line)
            text += "caf\xC3\xA9 " + std::to_string(line) + "\r\n";
        const auto with = [&](size_t at, char control) {
            std::string content = text;
            content.insert(at, 1, control);
            return content;
        };
        const struct
        {
            const char* name;
            std::string bytes;
        } sources[] = {
            { "utf16-late.txt", EncodeTextBytes(with(200000, '\0'), cpUTF16LE, true) },
            { "utf16-plain.txt", EncodeTextBytes(text, cpUTF16LE, true) },
            { "utf8-early.txt", with(100, '\x02') },
            { "utf8-plain.txt", text },
            { "cp1252-late.txt", EncodeTextBytes(with(250000, '\x1B'), cpWindows1252, false) },
        };
        for (const bool ascii : { false, true }) {
            for (const int road : { 0, 1, 2 }) { // grouped window run, window run with dialog, batch run
                SCOPED_TRACE(std::string(ascii ? "to ASCII" : "to UTF-8") + ", run " + std::to_string(road));
                std::vector<TOutcome> outcomes;
                for (const bool first : { true, false }) {
                    TTempFolder folder("rs-driver-binary");
                    TFileListViewCore list;
                    for (const auto& source : sources) {
                        WriteBytes(folder / source.name, source.bytes);
                        list.AddFileOrFolder(folder / source.name, false);
                    }
                    list.FinishAdding();
                    TSaveSettingsContainer storage;
                    storage.SetValFolder(folder / "out");
                    storage.SetValName("<keep>");
                    storage.SetValFormat("<keep>");
                    TRewriterObj rewriter;
                    rewriter.CodePageWrite = ascii ? cpASCII : cpUTF8;
                    rewriter.CodePageWriteBOM = kBomOptionOmit;
                    rewriter.LineBreakWrite = lbLF;
                    TRewriterItemConverter testingItself(rewriter);
                    TTestingFirst testingFirst(rewriter);
                    TQuietProgress progress;
                    const TConversionRunResult result = RunConversion(list, storage,
                        first ? static_cast<TItemConverter&>(testingFirst) : testingItself,
                        road == 1 ? &progress : nullptr, false, road == 2);
                    TOutcome outcome;
                    for (size_t i = 0; i < std::size(sources); ++i) {
                        outcome.statuses.push_back(list.FileItems[i].Status);
                        const std::string target = folder / (std::string("out/") + sources[i].name);
                        outcome.results.push_back(std::filesystem::exists(target) ? ReadBytes(target) : "");
                        EXPECT_EQ(ReadBytes(folder / sources[i].name), sources[i].bytes);
                    }
                    for (const TFailedItem& failed : result.Failed)
                        outcome.failed.push_back(std::filesystem::path(failed.Path).filename().string() + ": "
                            + std::to_string(failed.Status) + " (" + failed.Reason + ")");
                    // Nothing but the results is left in the target folder, which the run takes
                    // back when it wrote none.
                    const std::filesystem::path out = folder / "out";
                    EXPECT_EQ(
                        std::filesystem::exists(out) ? std::distance(std::filesystem::directory_iterator(out), {}) : 0,
                        std::count_if(outcome.results.begin(), outcome.results.end(),
                            [](const std::string& bytes) { return !bytes.empty(); }));
                    outcomes.push_back(outcome);
                }
                EXPECT_EQ(outcomes[1].statuses, outcomes[0].statuses);
                EXPECT_EQ(outcomes[1].failed, outcomes[0].failed);
                EXPECT_EQ(outcomes[1].results, outcomes[0].results);
                // The binaries are refused as such, also where a character the target cannot hold
                // comes first.
                std::vector<std::string> expected { "utf16-late.txt: 9 (binary file)" };
                if (ascii)
                    expected.push_back(
                        "utf16-plain.txt: 9 (the character U+00E9 (line 1) cannot be written in US-ASCII)");
                expected.push_back("utf8-early.txt: 9 (binary file)");
                if (ascii)
                    expected.push_back(
                        "utf8-plain.txt: 9 (the character U+00E9 (line 1) cannot be written in US-ASCII)");
                expected.push_back("cp1252-late.txt: 9 (binary file)");
                EXPECT_EQ(outcomes[1].failed, expected);
            }
        }
    }

    // The run looks at a target folder once; one that goes meanwhile is made again when the next
    // file is written into it, and one that a file took the place of fails that file.
    TEST(RunConversion, ATargetFolderThatGoesDuringTheRunIsMadeAgainOrFailsItsFile)
    {
        TTempFolder folder("rs-driver-folder");
        const std::string out = folder / "out";
        TFileListViewCore list;
        for (const char* name : { "a.txt", "b.txt", "c.txt" }) {
            WriteBytes(folder / name, "x\r\n");
            list.AddFileOrFolder(folder / name, false);
        }
        list.FinishAdding();
        TSaveSettingsContainer storage;
        storage.SetValFolder(out);
        storage.SetValName("<keep>");
        storage.SetValFormat("<keep>");
        TRewriterObj rewriter;
        rewriter.LineBreakWrite = lbLF;
        TRewriterItemConverter converter(rewriter);
        class TRemovingProgress : public TQuietProgress
        {
        public:
            std::string folder;
            int files = 0;
            void SetCurrentAndTargetFile(const std::string&, const std::string&) override
            {
                if (++files == 1)
                    return;
                std::filesystem::remove_all(folder);
                if (files == 3)
                    WriteBytes(folder, "a file");
            }
        } progress;
        progress.folder = out;
        (void)RunConversion(list, storage, converter, &progress, false, false);
        EXPECT_EQ(list.FileItems[0].Status, convStatusChanged);
        EXPECT_EQ(list.FileItems[1].Status, convStatusChanged);
        EXPECT_EQ(list.FileItems[2].Status, convStatusSavingFailed);
        EXPECT_EQ(ReadBytes(out), "a file");
        EXPECT_EQ(ReadBytes(folder / "c.txt"), "x\r\n");
    }

    // A source that changes after it was read, while its result waits for the group's commit with
    // the files after it, fails alone and with the reason of a source that changed while it was
    // read: its result replaces nothing and the source is kept as it now is; the files around it
    // are converted and their sources deleted as asked. In a batch run and a window run alike.
    TEST(RunConversion, ASourceChangedWhileItsResultWaitsForTheCommitFailsAlone)
    {
        // Adds to the first source once the last one was converted, before the group is committed.
        class TChangingTheFirst : public TRewriterItemConverter
        {
        public:
            using TRewriterItemConverter::TRewriterItemConverter;
            std::string first;
            TConversionStatus ConvertInGroup(
                const std::string& source, const std::string& target, TFileWriteGroup& group, uint64_t tag) override
            {
                const TConversionStatus status = TRewriterItemConverter::ConvertInGroup(source, target, group, tag);
                if (source.ends_with("c.txt"))
                    WriteBytes(first, ReadBytes(first) + "more");
                return status;
            }
        };
        for (const bool batch : { false, true }) {
            SCOPED_TRACE(batch ? "batch run" : "window run");
            TTempFolder folder("rs-driver-changed");
            TFileListViewCore list;
            for (const char* name : { "a.txt", "b.txt", "c.txt" }) {
                WriteBytes(folder / name, "x\r\n");
                list.AddFileOrFolder(folder / name, false);
            }
            list.FinishAdding();
            TSaveSettingsContainer storage;
            storage.SetValFolder(folder / "out");
            storage.SetValName("<keep>");
            storage.SetValFormat("<keep>");
            storage.SetOptDeleteOriginalFile(true);
            TRewriterObj rewriter;
            rewriter.LineBreakWrite = lbLF;
            TChangingTheFirst converter(rewriter);
            converter.first = folder / "a.txt";
            const TConversionRunResult result = RunConversion(list, storage, converter, nullptr, false, batch);
            EXPECT_EQ(list.FileItems[0].Status, convStatusLoadingFailed);
            EXPECT_EQ(list.FileItems[1].Status, convStatusChanged);
            EXPECT_EQ(list.FileItems[2].Status, convStatusChanged);
            ASSERT_EQ(result.Failed.size(), 1u);
            EXPECT_EQ(result.Failed[0].Path, folder / "a.txt");
            EXPECT_EQ(result.Failed[0].Status, convStatusLoadingFailed);
            EXPECT_EQ(result.Failed[0].Reason, kReasonSourceChanged);
            EXPECT_EQ(ReadBytes(folder / "a.txt"), "x\r\nmore");
            EXPECT_FALSE(std::filesystem::exists(folder / "out/a.txt"));
            for (const char* name : { "b.txt", "c.txt" }) {
                EXPECT_EQ(ReadBytes(folder / (std::string("out/") + name)), "x\n");
                EXPECT_FALSE(std::filesystem::exists(folder / name));
            }
        }
    }

    // A batch run over a search that left the text test to it reads each source once and leaves a
    // binary one out as the search that tested it would have: unnumbered, unclaimed, without a
    // target folder and without a failure. Everything on disk and every failure is as with the test
    // in the search, for name patterns that number the files, pad the number to the count's width,
    // make a target folder per source folder, and name targets over sources still to come, with
    // either converter.
    // A batch run of the list to line feeds into folder under name (patterns of the storage panel),
    // the binary test done by the converter as it reads, or by the run before (testingFirst).
    TConversionRunResult RunToLineFeeds(
        TFileListViewCore& list, const std::string& folder, const std::string& name, bool testingFirst)
    {
        TSaveSettingsContainer storage;
        storage.SetValFolder(folder);
        storage.SetValName(name);
        storage.SetValFormat("<keep>");
        TRewriterObj rewriter;
        rewriter.LineBreakWrite = lbLF;
        TRewriterItemConverter testingItself(rewriter);
        TTestingFirst first(rewriter);
        return RunConversion(
            list, storage, testingFirst ? static_cast<TItemConverter&>(first) : testingItself, nullptr, false, true);
    }

    TEST(RunConversion, ABinarySourceWhoseTestWasLeftToTheBatchRunIsLeftOutAsTheSearchLeavesItOut)
    {
        const std::pair<const char*, std::string> files[] = {
            { "in/1.txt", "one\r\n" },
            { "in/2.txt", "\x01\x02 binary" },
            { "in/3.txt", "three\r\n" },
            { "in/4.txt", "four\r\n" },
            { "in/5.txt", std::string("five\0", 5) },
            // Binary only after the first piece that is read: a streamed conversion would have
            // begun to write it.
            { "in/only-binary/x.txt", std::string(400000, 'x') + "\x1B" },
            { "in/mixed/a.txt", "a\r\n" },
            { "in/mixed/b.txt", "\x02" },
        };
        const struct
        {
            const char* folder;
            const char* name;
        } patterns[] = {
            { "out", "<keep>" },
            { "out", "%num%" },
            { "out", "%0num%-%abs%" },
            { "%folder%/o", "%name%-%num%" },
            { "%folder%", "%num%" },
        };
        // Every file under the folder with its bytes, and the failures as the batch run reports them.
        const auto snapshot = [](const std::filesystem::path& root) {
            std::vector<std::string> found;
            for (const auto& entry : std::filesystem::recursive_directory_iterator(root))
                found.push_back(std::filesystem::relative(entry.path(), root).string()
                    + (entry.is_directory() ? std::string("/") : " = " + ReadBytes(entry.path())));
            std::sort(found.begin(), found.end());
            return found;
        };
        for (const auto& pattern : patterns) {
            for (const bool testingFirst : { false, true }) {
                SCOPED_TRACE(std::string(pattern.folder) + "/" + pattern.name + (testingFirst ? ", run tests" : ""));
                std::vector<std::vector<std::string>> outcomes;
                std::vector<int32_t> listed;
                for (const bool deferred : { false, true }) {
                    TTempFolder folder("rs-driver-deferred");
                    for (const auto& [name, bytes] : files) {
                        WriteBytes(folder / name, bytes);
                    }
                    TFileListViewCore list;
                    list.AddOnlyTextFiles = true;
                    list.DeferTextTest = deferred;
                    list.SearchFolder(folder / "in", true, false);
                    list.FinishAdding();
                    listed.push_back(list.GetItemCount());
                    const std::string pathPattern = pattern.folder;
                    const TConversionRunResult result = RunToLineFeeds(list,
                        pathPattern.starts_with('%') ? pathPattern : std::string(folder / pattern.folder), pattern.name,
                        testingFirst);
                    std::vector<std::string> outcome = snapshot(folder.path());
                    for (const TFailedItem& failed : result.Failed)
                        outcome.push_back("failed " + std::filesystem::relative(failed.Path, folder.path()).string()
                            + ": " + std::to_string(failed.Status) + " (" + failed.Reason + ")");
                    outcome.push_back("exit " + std::to_string(ExitCodeOfRun(result)));
                    outcomes.push_back(outcome);
                }
                // The deferred search listed the binaries too, and the run left them out.
                EXPECT_EQ(listed[0], 4);
                EXPECT_EQ(listed[1], 8);
                EXPECT_EQ(outcomes[1], outcomes[0]);
                EXPECT_EQ(std::count(outcomes[1].begin(), outcomes[1].end(), "in/only-binary/o/"), 0);
            }
        }
    }

    // A source whose text test was left to the run is tested as the file the search found: a binary
    // file renamed over it since is not taken for it (left out as the search leaves a binary out,
    // the run ending as if all went well) but fails the source as one that changed, and is not read.
    // The same holds for a file tested at its turn, and for the hint on what a binary file may be.
    TEST(RunConversion, ATextTestLeftToTheRunReadsOnlyTheFileTheSearchFound)
    {
        for (const bool testingFirst : { false, true }) {
            for (const bool countInName : { false, true }) {
                SCOPED_TRACE(std::string(testingFirst ? "run tests" : "converter tests")
                    + (countInName ? ", the count in the name" : ""));
                TTempFolder folder("rs-driver-deferred-swap");
                WriteBytes(folder / "in/a.txt", "text\r\n");
                TFileListViewCore list;
                list.AddOnlyTextFiles = true;
                list.DeferTextTest = true;
                list.SearchFolder(folder / "in", true, false);
                list.FinishAdding();
                ASSERT_EQ(list.GetItemCount(), 1);
                WriteBytes(folder / "b.bin", std::string("\x01\x02\0 binary", 11));
                std::filesystem::rename(folder / "b.bin", folder / "in/a.txt");
                const TConversionRunResult result
                    = RunToLineFeeds(list, folder / "out", countInName ? "%num%" : "<keep>", testingFirst);
                ASSERT_EQ(result.Failed.size(), 1u);
                EXPECT_EQ(result.Failed[0].Path, folder / "in/a.txt");
                EXPECT_EQ(result.Failed[0].Reason, FileErrorText(kErrorFileChanged)) << result.Failed[0].Reason;
                EXPECT_EQ(ExitCodeOfRun(result), 1);
                EXPECT_FALSE(std::filesystem::exists(folder / "out"));
                EXPECT_EQ(ReadBytes(folder / "in/a.txt"), std::string("\x01\x02\0 binary", 11));
            }
        }
    }

} // namespace
} // namespace rs
