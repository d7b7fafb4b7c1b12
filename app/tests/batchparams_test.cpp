// Tests of taking the command line apart and of checking the batch keywords' values: which rule
// each parameter meets first, the last of a keyword given twice winning, and the value words the
// options panel accepts (names compared as its parsers compare them).
#include "app/KVLBatchParams.h"

#include "testsupport/TestSupport.h"
#include "textengine/KVLTextFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    TParamPathKind FakeDisk(const std::string& path)
    {
        if (path == "/t/a.txt" || path == "/t/-x.txt" || path == "/t/a=b.txt")
            return ppkFile;
        if (path == "/t/in" || path == "/t/in/")
            return ppkFolder;
        return ppkNone;
    }

    // A path on disk names a folder, or a file with what the look at it saw, after links: a link to a
    // pipe names the pipe, which the batch run then reports as no regular file; a link that leads
    // nowhere names nothing, as a missing path does.
    TEST(BatchParams, APathOnDiskIsLookedAtOnceForItsKindAndItsListing)
    {
        testing::TTempFolder folder("rs-params");
        const std::string at = folder.path().string();
        testing::WriteBytes(folder / "f.txt", "abc");
        std::filesystem::create_directory(folder / "d");
        ASSERT_EQ(::mkfifo((at + "/p").c_str(), 0600), 0);
        for (const auto& [link, to] : { std::pair { "lf", "f.txt" }, { "ld", "d" }, { "lp", "p" }, { "ln", "none" } })
            ASSERT_EQ(::symlink(to, (at + "/" + link).c_str()), 0);
        struct stat file;
        ASSERT_EQ(::stat((at + "/f.txt").c_str(), &file), 0);
        struct TCase
        {
            const char* name;
            TParamPathKind kind;
            TSearchRecKind found; // for a file
        };
        for (const TCase& c :
            { TCase { "f.txt", ppkFile, srFile }, TCase { "lf", ppkFile, srFile }, TCase { "d", ppkFolder, srOther },
                TCase { "ld", ppkFolder, srOther }, TCase { "p", ppkFile, srOther }, TCase { "lp", ppkFile, srOther },
                TCase { "ln", ppkNone, srOther }, TCase { "missing", ppkNone, srOther } }) {
            SCOPED_TRACE(c.name);
            TSearchRec rec;
            rec.Name = "untouched";
            EXPECT_EQ(PathKindOnDisk(at + "/" + c.name, &rec), c.kind);
            if (c.kind != ppkFile) {
                EXPECT_EQ(rec.Name, "untouched");
                continue;
            }
            EXPECT_EQ(rec.Name, c.name);
            EXPECT_EQ(rec.Kind, c.found);
            if (c.found == srFile) {
                EXPECT_EQ(rec.Size, 3);
                EXPECT_EQ(rec.Inode, uint64_t(file.st_ino));
                EXPECT_EQ(rec.Device, uint64_t(file.st_dev));
            }
        }
    }

    TKeyValueArrayObj Store()
    {
        TKeyValueArrayObj store;
        for (const char* key : { "save", "lb-read", "lb", "enc-read", "enc", "bom" })
            store.Add(key, key == std::string("save") ? "" : "keep");
        return store;
    }

    TEST(BatchParams, OnlyTheExactSwitchesCount)
    {
        EXPECT_TRUE(HasBatchSwitch({ "a.txt", "-cl" }));
        EXPECT_TRUE(HasBatchSwitch({ "-batch" }));
        EXPECT_FALSE(HasBatchSwitch({ "-CL", "-Batch", "--batch", "x-cl" }));
        EXPECT_FALSE(HasBatchSwitch({}));
        EXPECT_TRUE(IsBatchSwitch("-cl"));
        EXPECT_FALSE(IsBatchSwitch("-cl "));
    }

    TEST(BatchParams, EachParameterMeetsTheFirstRuleThatFits)
    {
        TSortedParameters sorted;
        SortParameters({ "-batch", "/t/k.RSX", "/t/in/", "/t/a.txt", "/t/a=b.txt", "/t/-x.txt", "-cl", "-hide", "word",
                           "x=1=2", "lb=cr", "lb=lf", "new=", "/t/gone.rsx" },
            "rsx", Store(), FakeDisk, sorted);
        EXPECT_EQ(sorted.SettingsFiles, (TStrArray { "/t/k.RSX", "/t/gone.rsx" }));
        EXPECT_EQ(sorted.Folders, (TStrArray { "/t/in" }));
        EXPECT_EQ(sorted.Files, (TStrArray { "/t/a.txt", "/t/a=b.txt", "/t/-x.txt" }));
        EXPECT_EQ(sorted.OtherWords, (TStrArray { "-hide", "word" }));
        EXPECT_EQ(sorted.KeyValues.GetValue("x", ""), "1=2");
        EXPECT_EQ(sorted.KeyValues.GetValue("lb", ""), "lf");
        EXPECT_TRUE(sorted.KeyValues.ContainsKey("new"));
        EXPECT_EQ(sorted.GivenKeys, (TStrArray { "x", "lb", "new" }));
        // Keys not given keep their defaults and do not count as given.
        EXPECT_EQ(sorted.KeyValues.GetValue("enc", ""), "keep");
        EXPECT_FALSE(sorted.WasGiven("enc"));
    }

    TEST(BatchParams, OnlyTheWordsThePanelKnowsPass)
    {
        struct TCase
        {
            const char* parameter;
            bool accepted;
        };
        const TCase cases[] = {
            { "enc=keep", true },
            { "enc=utf-8", true },
            { "enc=UTF8", true },
            { "enc=UTF-16LE", true },
            { "enc=utf16le", true },
            { "enc=windows-1252", true },
            { "enc=Latin1", true },
            { "enc=1252", false },
            { "enc=cp1252", false },
            { "enc=utf16", false },
            { "enc=auto", false },
            { "enc=gb18030", false }, // known, but not among the encodings offered
            { "enc=us-ascii", true },
            { "enc=Windows-1252 (Western European)", true },
            { "enc=WinAnsi", true },
            { "enc=iso-8859-15", false },
            { "enc=utf-16", false },
            { "enc-read=AUTO", true },
            { "enc=", false },
            { "enc-read=auto", true },
            { "enc-read=autodetect", true },
            { "enc-read=utf-16be", true },
            { "enc-read=keep", false },
            { "lb=keep", true },
            { "lb=system", true },
            { "lb=LF", true },
            { "lb=crlf", true },
            { "lb=nel", true },
            { "lb=vt", true },
            { "lb=Nel", true },
            { "lb=unix", false },
            { "lb=auto", false },
            { "lb=binary", false },
            { "lb-read=auto", true },
            { "lb-read=autodetect", true },
            { "lb-read=system", true },
            { "lb-read=cr", true },
            { "lb-read=keep", false },
            { "bom=keep", true },
            { "bom=yes", true },
            { "bom=no", true },
            { "bom=0", true },
            { "bom=1", true },
            { "bom=false", false },
            { "bom=Yes", true },
            { "bom=YES", true },
            { "bom=No", true },
            { "bom=KEEP", true },
            { "bom=y", false },
            { "bom=", false },
        };
        for (const TCase& c : cases) {
            TSortedParameters sorted;
            SortParameters({ c.parameter }, "rsx", Store(), FakeDisk, sorted);
            const TStrArray errors = CheckBatchKeywords(sorted);
            EXPECT_EQ(errors.empty(), c.accepted) << c.parameter;
            if (!errors.empty()) {
                // The message names the keyword, the value and the accepted words.
                EXPECT_TRUE(errors[0].starts_with(std::string(c.parameter) + ":")) << errors[0];
                EXPECT_NE(errors[0].find("accepted: "), std::string::npos) << errors[0];
            }
        }
        // Defaults are never checked, and a wrong value given earlier is replaced by a later one.
        TSortedParameters sorted;
        SortParameters({ "lb=unix", "lb=lf" }, "rsx", Store(), FakeDisk, sorted);
        EXPECT_TRUE(CheckBatchKeywords(sorted).empty());
    }

    // The help that follows an unknown switch, as one text: its lines joined by blanks.
    std::string HelpText(const TStrArray& lines)
    {
        std::string text;
        for (const std::string& line : lines)
            text += (text.empty() ? "" : " ") + TrimControlAndSpace(line);
        return text;
    }

    // A misspelt keyword, an unknown switch, a Boolean word other than 0 and 1, a storage or filter
    // keyword without a value, or a keyword's name without "=" would be passed over or taken for
    // something else, and the run would do what nobody asked for.
    TEST(BatchParams, UnknownKeywordsSwitchesAndBooleanWordsAreNamed)
    {
        struct TCase
        {
            const char* parameter;
            const char* error; // the start of the message, or "" when accepted
        };
        const TCase cases[] = {
            { "save-folder=/srv/out", "" },
            { "delfile=1", "" },
            { "search-subdirs=0", "" },
            { "enc=utf-8", "" },
            { "save-folder=keep", "" },
            { "-hide", "" },
            { "-tray", "" },
            { "-wait750", "" },
            { "word", "" }, // a missing path, reported by the run
            { "Save-folder", "" }, // no keyword: keywords are taken as typed
            { "save-foldr=/srv/out", "save-foldr=/srv/out: unknown keyword \"save-foldr\"; accepted: " },
            { "Enc=utf-8", "Enc=utf-8: unknown keyword \"Enc\"" },
            { "--dry-run", "--dry-run: unknown switch \"--dry-run\"; batch mode takes:" },
            { "--help", "--help: unknown switch" },
            { "search-subdirs=yes",
                "search-subdirs=yes: unknown value \"yes\" for \"search-subdirs\"; accepted: 0, 1" },
            { "openfile=", "openfile=: unknown value" },
            { "delfile=true", "delfile=true: unknown value" },
            // An empty value is what an unset variable gives: taken as the default, it would convert
            // in place or take every file of a searched folder.
            { "save-folder=", "save-folder= has no value: `save-folder=keep` converts in place" },
            { "save-folder= ", "save-folder= has no value: `save-folder=keep` converts in place" },
            { "save-name=", "save-name= has no value: `save-name=keep` keeps each source's name" },
            { "save-ext=", "save-ext= has no value: `save-ext=keep` keeps each source's extension" },
            { "save-format=", "save-format= has no value: `save-format=keep` keeps each source's extension" },
            { "save=", "save= has no value: `save=/out/%name%.txt` names a target path with its extension" },
            { "filter-ext=", "filter-ext= has no value: leave it out to take every extension" },
            { "filter-name=", "filter-name= has no value: leave it out to take every name" },
            // A keyword's name where nothing of that name is there: its value was meant to follow.
            { "save-folder", "save-folder: a keyword without its value: a keyword is given as save-folder=value" },
            { "enc", "enc: a keyword without its value" },
        };
        for (const TCase& c : cases) {
            TSortedParameters sorted;
            SortParameters({ c.parameter }, "rsx", Store(), FakeDisk, sorted);
            const TStrArray errors = CheckBatchWords(sorted, Store());
            if (*c.error == '\0') {
                EXPECT_TRUE(errors.empty()) << c.parameter << ": " << (errors.empty() ? "" : errors[0]);
                continue;
            }
            ASSERT_FALSE(errors.empty()) << c.parameter;
            // Only the help that follows an unknown switch adds lines.
            EXPECT_TRUE(errors.size() == 1 || std::string(c.parameter).starts_with("--")) << c.parameter;
            EXPECT_TRUE(errors[0].starts_with(c.error)) << errors[0];
        }
        // A keyword's name that could not be looked at may name a file that is there: the run names
        // it with the look's reason.
        TSortedParameters unseen;
        SortParameters({ "save-folder" }, "rsx", Store(), FakeDisk, unseen);
        unseen.LookErrors["save-folder"] = EACCES;
        EXPECT_TRUE(CheckBatchWords(unseen, Store()).empty());
    }

    // The help, what an unknown switch gets, lists the switches, every keyword with the values of
    // enc, enc-read, lb, lb-read and bom and every encoding name, and says what makes a named file a
    // list file, which nothing else on the command line tells; each of its lines fits a terminal of 80
    // columns behind the program's name ("runeshift: "). A second unknown switch gets one line.
    TEST(BatchParams, TheHelpNamesWhatBatchModeTakesInLinesATerminalShowsWhole)
    {
        TSortedParameters sorted;
        SortParameters({ "--help", "-h" }, "rsx", Store(), FakeDisk, sorted);
        const TStrArray lines = CheckBatchWords(sorted, Store());
        ASSERT_GT(lines.size(), 5u);
        EXPECT_EQ(lines.back(), "-h: unknown switch \"-h\"");
        for (const std::string& line : lines)
            EXPECT_LT(std::string("runeshift: ").size() + line.size(), 80u) << line;
        const std::string help = HelpText(TStrArray(lines.begin(), lines.end() - 1));
        for (const char* part :
            { "the switches -batch, -cl, -hide, -tray, -wait750", "bom, delfile,", "lb-read, openfile", "save-folder",
                "filter-onlytextfiles", "lb: keep, system, crlf, lf, cr, nl, nel, ff, ls, ps, vt",
                "lb-read: auto, autodetect, system, crlf, lf, cr, nl, nel, ff, ls, ps, vt", "bom: keep, yes, no, 0, 1",
                "enc: keep, or an encoding name", "enc-read: auto or autodetect, or an encoding name",
                "a named file whose extension is .filelist (in any case) is a list file" })
            EXPECT_NE(help.find(part), std::string::npos) << part << "\n" << help;
    }

    TEST(BatchParams, TheBomDigitsBecomeWords)
    {
        EXPECT_EQ(BatchBomWord("0"), "no");
        EXPECT_EQ(BatchBomWord("1"), "yes");
        EXPECT_EQ(BatchBomWord("keep"), "keep");
        EXPECT_EQ(BatchBomWord("no"), "no");
        // The words are taken in any letter case, and handed on in lower case.
        EXPECT_EQ(BatchBomWord("YES"), "yes");
        EXPECT_EQ(BatchBomWord("Keep"), "keep");
    }

    // The one list of encoding names: every encoding the panel offers is in it, and every name it
    // gives is taken by enc and enc-read; the help and an unknown value's line give all of it.
    TEST(BatchParams, ListsEveryEncodingNameTakenAndTakesEveryNameListed)
    {
        TIntArray selectable;
        GetSelectableCodePages(selectable);
        std::vector<CodePageId> listed = BatchEncodings();
        std::sort(listed.begin(), listed.end());
        std::sort(selectable.begin(), selectable.end());
        EXPECT_EQ(std::vector<int32_t>(listed.begin(), listed.end()), selectable);
        TSortedParameters help;
        SortParameters({ "--help" }, "rsx", Store(), FakeDisk, help);
        const std::string helpText = HelpText(CheckBatchWords(help, Store()));
        TSortedParameters unknown;
        SortParameters({ "enc=cp1252" }, "rsx", Store(), FakeDisk, unknown);
        const std::string unknownText = CheckBatchKeywords(unknown).at(0);
        for (const CodePageId id : BatchEncodings()) {
            const TStrArray names = CodePageNameList(id);
            ASSERT_FALSE(names.empty()) << id;
            for (const std::string& name : names) {
                for (const char* key : { "enc=", "enc-read=" }) {
                    TSortedParameters sorted;
                    SortParameters({ key + name }, "rsx", Store(), FakeDisk, sorted);
                    EXPECT_TRUE(CheckBatchKeywords(sorted).empty()) << key << name;
                }
                EXPECT_NE(helpText.find(name), std::string::npos) << name;
                EXPECT_NE(unknownText.find(name), std::string::npos) << name;
            }
        }
    }

} // namespace
} // namespace rs
