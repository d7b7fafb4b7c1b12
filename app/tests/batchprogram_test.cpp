// Tests of the batch run without a window: with only the core application object in the process (no
// graphical application, no widget, no display), command lines convert, apply a settings file, stop
// at unusable values, name failed items in the locale's language (a right-to-left one too) and name
// a result no desktop could open, each with its exit code and the bytes it left; a program folder
// that would warn the window's user does not stop a batch run; one file named in several spellings
// is one item; control characters in the names reported are written out.
#include "app/BatchKeywords.h"
#include "app/BatchProgram.h"
#include "app/tests/CoreApplication.h"
#include "app/tests/GoneWhenSearched.h"
#include "filelist/KVLFileFinderObjects.h"
#include "filelist/tests/ListFileRewrite.h"
#include "localisation/SprResGlobal.h"
#include "platform/FileErrors.h"
#include "platform/FileSearch.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace rs {
namespace {

    using namespace rs::testing;

    class BatchProgram : public ::testing::Test
    {
    protected:
        void SetUp() override { EnsureBatchTestEnvironment(config.path().c_str()); }
        void TearDown() override
        {
            ::setenv("LANG", "C", 1);
            SetSprLanguage(kLanguageIdEN);
        }

        // One run: its exit code, with the lines it reported collected.
        int32_t Run(const TStrArray& parameters, const std::string& programDir = {})
        {
            TBatchProgram program;
            program.Program().SetProgramDir(programDir.empty() ? config.path().string() : programDir);
            program.Program().OnBatchMessage = [this](const std::string& line) { messages.push_back(line); };
            EXPECT_TRUE(program.Start(parameters));
            EXPECT_EQ(qobject_cast<QGuiApplication*>(QCoreApplication::instance()), nullptr);
            return program.Program().BatchExitCode;
        }

        std::string File(const std::string& name) const { return (files.path() / name).string(); }

        // The folders "gone", which a test takes away while the search is at it, and "kept", each
        // with a file of CR LF breaks; run over both with lb=lf, kept's file is converted whatever
        // became of gone, and gone is cleared away for the next case.
        void MakeGoneAndKeptFolders()
        {
            std::filesystem::create_directories(files.path() / "gone");
            std::filesystem::create_directories(files.path() / "kept");
            WriteBytes(File("gone/g.txt"), "g\r\n");
            WriteBytes(File("kept/k.txt"), "k\r\n");
        }
        int32_t RunOverGoneAndKept()
        {
            messages.clear();
            const int32_t exitCode = Run({ "-batch", File("gone"), File("kept"), "lb=lf" });
            EXPECT_EQ(ReadBytes(File("kept/k.txt")), "k\n");
            std::filesystem::remove_all(files.path() / "gone");
            return exitCode;
        }

        TTempFolder config { "rs-batchprogram-config" };
        TTempFolder files { "rs-batchprogram-files" };
        TStrArray messages;
    };

    TEST_F(BatchProgram, CommandLinesConvertAndReportAsTheWindowsBatchRunDoes)
    {
        WriteBytes(File("blocker"), "q");
        // The system's reason comes in the language of the process's locale, which the machine may have.
        const std::string notADirectory = FileErrorText(ENOTDIR);
        WriteBytes(File("k.rsx"),
            "[storage]\r\nfolder=" + File("out")
                + "\r\nname=%name%-k\r\n[encoding]\r\nactive=1\r\nexport=UTF-16LE\r\n"
                  "bom=yes\r\n");
        WriteBytes(
            File("nobom.rsx"), "[encoding]\r\nactive=1\r\nexport=UTF-8\r\nbom=no\r\n[storage]\r\noverwrite_file=1\r\n");
        struct
        {
            const char* name;
            const char* language;
            TStrArray parameters; // "@" stands for the source file
            int32_t exitCode;
            TStrArray messages; // each after the source's path and ": "
            std::string target; // "" for the source itself
            std::string bytes;
        } const cases[] = {
            { "line breaks", "C", { "-batch", "@", "lb=LF" }, 0, {}, "", "a\nb\n" },
            { "encoding with the other switch", "C", { "-cl", "@", "enc=UTF-16LE", "bom=1" }, 0, {}, "",
                std::string("\xff\xfe"
                            "a\0\r\0\n\0b\0\r\0\n\0",
                    14) },
            { "settings file", "C", { "-batch", File("k.rsx"), "@" }, 0, {}, "out/s-k.txt",
                std::string("\xff\xfe"
                            "a\0\r\0\n\0b\0\r\0\n\0",
                    14) },
            { "settings file without a byte-order mark", "C", { "-batch", File("nobom.rsx"), "@" }, 0, {}, "",
                "a\r\nb\r\n" },
            { "unusable value", "C", { "-batch", "@", "enc=cp1252" }, 2, {}, "", "a\r\nb\r\n" },
            { "uncreatable folder", "C", { "-batch", "@", "save-folder=" + File("blocker/s") }, 1,
                { "Error - Invalid Filename (the folder " + File("blocker/s")
                    + " cannot be made or opened: " + notADirectory + ")" },
                "", "a\r\nb\r\n" },
            { "in German", "de_DE.UTF-8", { "-batch", "@", "save-folder=" + File("blocker/s") }, 1,
                { "Fehler - Ung\xc3\xbcltiger Dateiname (the folder " + File("blocker/s")
                    + " cannot be made or opened: " + notADirectory + ")" },
                "", "a\r\nb\r\n" },
            { "in Arabic", "ar_EG.UTF-8", { "-batch", "@", "lb=lf" }, 0, {}, "", "a\nb\n" },
            { "no desktop to open the result", "C", { "-batch", "@", "openfile=1", "save-folder=" + File("o") }, 0,
                { "not opened (no display is set)" }, "o/s.txt", "a\r\nb\r\n" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string source = File("s.txt");
            WriteBytes(source, "a\r\nb\r\n");
            TStrArray parameters = c.parameters;
            for (std::string& parameter : parameters)
                if (parameter == "@")
                    parameter = source;
            ::setenv("LANG", c.language, 1);
            messages.clear();
            EXPECT_EQ(Run(parameters), c.exitCode);
            const std::string reported = c.target.empty() ? source : File(c.target);
            TStrArray expected;
            for (const std::string& message : c.messages)
                expected.push_back(reported + ": " + message);
            if (c.exitCode == 2)
                EXPECT_EQ(messages.size(), 1u);
            else
                EXPECT_EQ(messages, expected);
            EXPECT_EQ(Hex(ReadBytes(c.target.empty() ? source : File(c.target))), Hex(c.bytes));
        }
    }

    // One file named in several spellings, on the command line and in a list file, is one item: it is
    // converted once and the run succeeds. A failure names the file in its one spelling.
    TEST_F(BatchProgram, OneFileInSeveralSpellingsIsOneItem)
    {
        const std::string folder = files.path().string();
        std::filesystem::create_directories(files.path() / "sub");
        const std::string source = File("s.txt");
        WriteBytes(source, "a\r\n");
        WriteBytes(File("l.filelist"), folder + "/sub/../s.txt\n" + folder + "//./s.txt\n");
        EXPECT_EQ(Run({ "-batch", source, folder + "/./s.txt", folder + "//s.txt", folder + "/sub/../s.txt",
                      File("l.filelist"), "enc=utf-16le" }),
            0);
        EXPECT_EQ(messages, TStrArray {});
        EXPECT_EQ(Hex(ReadBytes(source)), Hex(std::string("a\0\r\0\n\0", 6)));

        WriteBytes(File("blocker"), "q");
        messages.clear();
        EXPECT_EQ(Run({ "-batch", folder + "/sub/.././/s.txt", "save-folder=" + File("blocker/s") }), 1);
        EXPECT_EQ(messages,
            (TStrArray { source + ": Error - Invalid Filename (the folder " + File("blocker/s")
                + " cannot be made or opened: " + FileErrorText(ENOTDIR) + ")" }));
    }

    // A folder named on the command line that is gone, or no folder, when the search looks at it again
    // (after the first look that sorted it as a folder) is named with the reason and fails the run;
    // the other folder named is searched and converted all the same.
    TEST_F(BatchProgram, AFolderGoneOrNoFolderWhenTheSearchLooksAgainFailsTheRun)
    {
        for (const bool byFile : { false, true }) {
            SCOPED_TRACE(byFile ? "replaced by a file" : "removed");
            MakeGoneAndKeptFolders();
            testing::MakeGoneWhenSearched(File("gone"), byFile);
            const int32_t exitCode = RunOverGoneAndKept();
            SetFinderStartHookForTesting(nullptr);
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(messages,
                TStrArray { File("gone") + ": the folder cannot be listed (" + FileErrorText(byFile ? ENOTDIR : ENOENT)
                    + ")" });
        }
    }

    // The same folder removed after the search opened it, while it lists it, is gone as well (the C
    // library reads such a listing as one that ends), and an entry removed between the listing's read
    // and its look is named with that reason: one event, one answer, whenever another program acts.
    std::string g_goneWhileListed;
    TEST_F(BatchProgram, AFolderOrFileRemovedWhileTheSearchListsItFailsTheRun)
    {
        for (const bool wholeFolder : { true, false }) {
            SCOPED_TRACE(wholeFolder ? "the folder" : "a file in it");
            MakeGoneAndKeptFolders();
            g_goneWhileListed = wholeFolder ? File("gone") : File("gone/g.txt");
            SetListingEntryHookForTesting([](int, const char* name) {
                if (std::string(name) == "g.txt" && !g_goneWhileListed.empty())
                    std::filesystem::remove_all(std::exchange(g_goneWhileListed, std::string()));
            });
            const int32_t exitCode = RunOverGoneAndKept();
            SetListingEntryHookForTesting(nullptr);
            EXPECT_EQ(exitCode, 1);
            EXPECT_EQ(messages,
                TStrArray { wholeFolder
                        ? File("gone") + ": the folder cannot be listed (" + FileErrorText(ENOENT) + ")"
                        : File("gone/g.txt") + ": cannot be looked at (" + FileErrorText(ENOENT) + ")" });
        }
    }

    // Another program removes an entry right after the search's listing returned it: one the run was
    // told to leave alone (a name filter-ext refuses, a subfolder with search-subdirs=0) fails
    // nothing, since it is never looked at, and every file taken is converted; one it would take
    // fails the run, named as gone.
    std::string g_removedAfterListing;
    TEST_F(BatchProgram, AnEntryTheRunLeavesAloneFailsNothingWhenItGoesDuringTheSearch)
    {
        struct TCase
        {
            const char* removed;
            const char* keyword;
            int32_t exitCode;
        };
        const TCase cases[] = {
            { "other.md", "filter-ext=txt", 0 },
            { "sub", "search-subdirs=0", 0 },
            { "a.txt", "filter-ext=txt", 1 },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(std::string(c.removed) + " with " + c.keyword);
            std::filesystem::create_directories(files.path() / "src/sub");
            WriteBytes(File("src/a.txt"), "a\r\n");
            WriteBytes(File("src/b.txt"), "b\r\n");
            WriteBytes(File("src/other.md"), "o\r\n");
            WriteBytes(File("src/sub/s.txt"), "s\r\n");
            g_removedAfterListing = File(std::string("src/") + c.removed);
            SetListingEntryHookForTesting([](int, const char* name) {
                if (!g_removedAfterListing.empty() && std::filesystem::path(g_removedAfterListing).filename() == name)
                    std::filesystem::remove_all(std::exchange(g_removedAfterListing, std::string()));
            });
            messages.clear();
            const int32_t exitCode = Run({ "-batch", File("src"), c.keyword, "lb=lf" });
            SetListingEntryHookForTesting(nullptr);
            EXPECT_EQ(exitCode, c.exitCode);
            EXPECT_EQ(messages,
                c.exitCode == 0
                    ? TStrArray {}
                    : TStrArray { File("src/a.txt") + ": cannot be looked at (" + FileErrorText(ENOENT) + ")" });
            EXPECT_EQ(ReadBytes(File("src/b.txt")), "b\n");
            std::filesystem::remove_all(files.path() / "src");
        }
    }

    // A folder moved out of the searched folder, with what it holds, while the search is in it is
    // named as moved, and nothing more of it is searched: what lies in it is no longer where the
    // search found it. The rest of the tree is converted.
    std::string g_movedFolder;
    std::string g_movedTo;
    TEST_F(BatchProgram, AFolderMovedOutOfTheSearchedTreeDuringTheSearchIsNamedAsMoved)
    {
        std::filesystem::create_directories(files.path() / "outside");
        WriteBytes(File("src/a/b/x.txt"), "x\r\n");
        WriteBytes(File("src/a/c/y.txt"), "y\r\n");
        WriteBytes(File("src/k.txt"), "k\r\n");
        g_movedFolder = File("src/a");
        g_movedTo = File("outside/a");
        // The folder goes as its listing returns its first subfolder, before either is searched.
        SetListingEntryHookForTesting([](int, const char* name) {
            if (!g_movedFolder.empty() && (std::string(name) == "b" || std::string(name) == "c"))
                std::filesystem::rename(std::exchange(g_movedFolder, std::string()), g_movedTo);
        });
        messages.clear();
        const int32_t exitCode = Run({ "-batch", File("src"), "lb=lf" });
        SetListingEntryHookForTesting(nullptr);
        EXPECT_EQ(exitCode, 1);
        EXPECT_EQ(messages,
            TStrArray { File("src/a") + "/: the folder cannot be listed (" + FileErrorText(kErrorFolderMoved) + ")" });
        EXPECT_EQ(ReadBytes(File("src/k.txt")), "k\n");
        EXPECT_EQ(ReadBytes(File("outside/a/b/x.txt")), "x\r\n");
        EXPECT_EQ(ReadBytes(File("outside/a/c/y.txt")), "y\r\n");
    }

    // The program's folder inside an unpacked ZIP folder warns the window's user; a batch run has no
    // window to show the warning in and converts all the same.
    TEST_F(BatchProgram, AProgramFolderNamedLikeAZipArchiveDoesNotStopTheRun)
    {
        const std::string source = File("z.txt");
        WriteBytes(source, "z\r\n");
        std::filesystem::create_directories(files.path() / "tool.zip");
        EXPECT_EQ(Run({ "-batch", source, "lb=lf" }, File("tool.zip")), 0);
        EXPECT_TRUE(messages.empty());
        EXPECT_EQ(ReadBytes(source), "z\n");
    }

    // A list file that another program writes while the run reads it converts nothing it names, in
    // either version: the run names the list as changed and ends with 1; a file named beside it is
    // converted all the same.
    TEST_F(BatchProgram, AListWrittenWhileTheRunReadsItConvertsNothingOfIt)
    {
        WriteBytes(File("old.txt"), "o\r\n");
        WriteBytes(File("new-and-longer.txt"), "n\r\n");
        WriteBytes(File("beside.txt"), "b\r\n");
        WriteBytes(File("l.filelist"), File("old.txt") + "\r\n");
        const testing::TListRewrittenWhileRead rewrite(File("l.filelist"), File("new-and-longer.txt") + "\n", 2);
        EXPECT_EQ(Run({ "-batch", File("l.filelist"), File("beside.txt"), "lb=lf" }), 1);
        EXPECT_TRUE(rewrite.Written());
        EXPECT_EQ(messages, TStrArray { File("l.filelist") + ": the list changed while it was read" });
        EXPECT_EQ(ReadBytes(File("old.txt")), "o\r\n");
        EXPECT_EQ(ReadBytes(File("new-and-longer.txt")), "n\r\n");
        EXPECT_EQ(ReadBytes(File("beside.txt")), "b\n");
    }

} // namespace
} // namespace rs
