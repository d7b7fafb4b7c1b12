// The file-name creator at a fixed moment (14:05:09 on 5 March 2024, file 7 of 120): the target
// paths of the presets, how sources are split, each placeholder's matching rule, the values that
// make a target invalid, and patterns from outside that must give a path or nothing, never a crash.
#include "controls/core/KVLFileNameCreator.h"

#include "testsupport/TestSupport.h"

#include <climits>
#include <gtest/gtest.h>
#include <optional>
#include <string>

namespace rs {
namespace {

    TDateTime FixedTime() { return ComposeDateTime(*TryEncodeDate(2024, 3, 5), *TryEncodeTime(14, 5, 9, 0)); }

    struct TCase
    {
        const char* source;
        const char* folder;
        const char* name;
        const char* extension;
        std::optional<std::string> target; // nothing: the target is invalid
    };

    std::ostream& operator<<(std::ostream& out, const TCase& c)
    {
        return out << c.source << " | " << c.folder << " | " << c.name << " | " << c.extension;
    }

    std::optional<std::string> TargetOf(const TCase& c, int32_t number = 7, int32_t count = 120)
    {
        TFileNameCreatorObj creator;
        creator.SetFolderNew(c.folder);
        creator.SetNameNew(c.name);
        creator.SetExtensionNew(c.extension);
        creator.FileNumber = number;
        creator.FileCount = count;
        return creator.GetTargetFileName(c.source, FixedTime());
    }

    void CheckCases(const std::vector<TCase>& cases)
    {
        for (const TCase& c : cases)
            EXPECT_EQ(TargetOf(c), c.target) << c;
    }

    TEST(FileNameCreator, PresetsGiveTheTargetsOfARun)
    {
        CheckCases({
            { "/Texts/Report.TXT", "<keep>", "%name%-1", "<keep>", "/Texts/Report-1.txt" },
            { "/Texts/Report.TXT", "%folder%/new", "%name%", "TXT", "/Texts/new/Report.txt" },
            { "/Texts/Report.TXT", "%folder%/%yyyy%-%mm%-%tt%", "%0num%-%abs%", "<keep>",
                "/Texts/2024-03-05/007-120.txt" },
            { "/Texts/Report.TXT", "<keep>", "%hh%-%ii%-%ss%", "<keep>", "/Texts/14-05-09.txt" },
            // The German, Spanish and French presets name the same folders.
            { "/Texts/Report.TXT", "%ordner%/neu", "%name%", "<beibehalten>", "/Texts/neu/Report.txt" },
            { "/Texts/Report.TXT", "%carpeta%/%jjjj%-%mm%-%dd%", "<preservar>", "<conserver>",
                "/Texts/2024-03-05/Report.txt" },
        });
    }

    TEST(FileNameCreator, SplitsTheSourceAtItsLastComponent)
    {
        CheckCases({
            // A dot in a folder name starts no extension, and a name without one gets no dot.
            { "/home/u/my.docs/README", "<keep>", "%name%-1", "<keep>", "/home/u/my.docs/README-1" },
            { "/home/u/my.docs/README", "<keep>", "%name%", "%ext%", "/home/u/my.docs/README" },
            // A leading dot belongs to the name.
            { "/home/u/.bashrc", "<keep>", "%name%-1", "<keep>", "/home/u/.bashrc-1" },
            { "/x.txt", "<keep>", "%name%-1", "<keep>", "/x-1.txt" },
            { "/x.txt", "%folder%/new", "%name%", "<keep>", "/new/x.txt" },
            // The extension is lower-cased, also beyond ASCII.
            { "/t/a.ÄÖ", "<keep>", "<keep>", "<keep>", "/t/a.äö" },
            // A relative source gives a relative target; the storage panel refuses it.
            { "README.md", "<keep>", "<keep>", "<keep>", "README.md" },
        });
    }

    // Every part kept gives the source's own path whatever its name, a name ending in dots among
    // them: "x." made "x" would replace another file, and "..." made ".." would name a folder.
    TEST(FileNameCreator, EveryPartKeptGivesTheSourceItsOwnName)
    {
        const char* const names[] = { "x.", "x..", "e.txt.", ".c.", "...", "....", "x", ".bashrc", "..x", "a.TXT",
            "a b. ", "\xff.", ".", "x.%ext%." };
        for (const std::string name : names)
            for (const std::string folder : { "/t", "/", "/a.b/c." }) {
                const std::string source = (folder == "/" ? folder : folder + "/") + name;
                TFileNameCreatorObj creator;
                creator.ExtensionAlwaysLowerCase = false;
                creator.SetFolderNew("<keep>");
                creator.SetNameNew("<beibehalten>");
                creator.SetExtensionNew("<keep>");
                std::string why;
                const std::optional<std::string> target = creator.GetTargetFileName(source, FixedTime(), &why);
                // "." is no file's name: it stays refused.
                EXPECT_EQ(target, name == "." ? std::nullopt : std::optional(source)) << source << ": " << why;
                // Into another folder the name stays as it is too.
                creator.SetFolderNew("/o");
                EXPECT_EQ(creator.GetTargetFileName(source, FixedTime()),
                    name == "." ? std::nullopt : std::optional("/o/" + name))
                    << source;
            }
    }

    // Only a kept empty extension keeps its dot: a name without a dot gets none, and a given
    // extension, or a placeholder that gives nothing, replaces what follows the last dot.
    TEST(FileNameCreator, ATrailingDotStaysOnlyWithTheKeptExtension)
    {
        CheckCases({
            { "/t/x.", "<keep>", "%name%-1", "<keep>", "/t/x-1." },
            { "/t/x.", "/o", "<keep>", "md", "/o/x.md" },
            { "/t/x..", "<keep>", "<keep>", "txt", "/t/x..txt" },
            { "/t/x.", "<keep>", "%name%", "%ext%", "/t/x" },
            { "/t/x.", "<keep>", "%name%.%ext%", "", "/t/x." },
            { "/t/x.", "<keep>", "<keep>", "%folder9%", "/t/x" },
            { "/t/x", "<keep>", "<keep>", "<keep>", "/t/x" },
            { "/t/x", "<keep>", "%name%-1", "<keep>", "/t/x-1" },
            { "/t/x.txt", "<keep>", "<keep>", "", "/t/x" },
        });
    }

    TEST(FileNameCreator, ValuesAreNeverExpandedAgain)
    {
        CheckCases({
            { "/t/a%num%.txt", "<keep>", "%name%", "<keep>", "/t/a%num%.txt" },
            { "/t/%D%.txt", "<keep>", "%name%", "<keep>", "/t/%D%.txt" },
            { "/%folder1%/b/f.txt", "%folder%", "%folder1%-%name%", "<keep>", "/%folder1%/b/%folder1%-f.txt" },
        });
    }

    TEST(FileNameCreator, EachPlaceholderKeepsItsMatchingRule)
    {
        CheckCases({
            // Keep markers are whole, case-sensitive texts; anything else is a pattern.
            { "/t/f.txt", "<keep>", "<Keep>", "<keep>", "/t/<Keep>.txt" },
            // The whole-folder marker counts only at the pattern's start, spelled exactly so.
            { "/t/f.txt", "%FOLDER%/x", "f", "<keep>", "%FOLDER%/x/f.txt" },
            { "/t/f.txt", "x/%folder%", "f", "<keep>", "x/%folder%/f.txt" },
            { "/t/f.txt", "%folder%/%FOLDER%", "f", "<keep>", "/t//t/f.txt" },
            // Name and extension in any letter case, the counters only in lower case.
            { "/t/f.txt", "<keep>", "%NAME%.%Ext%-%NUM%-%num%", "<keep>", "/t/f.txt-%NUM%-7.txt" },
            // Folder elements: "", a, b, c below the source's own folder d.
            { "/a/b/c/d/f.txt", "<keep>", "%folder1%-%folder3%-%folder4%", "txt", "/a/b/c/d/a-c-.txt" },
            { "/a/b/c/d/f.txt", "<keep>", "%dossier1%-%dir-1%-%ordner-3%-%carpeta-4%", "txt", "/a/b/c/d/a-c-a-.txt" },
            { "/a/b/c/d/f.txt", "<keep>", "%folder01%%folder0%%folder52%", "txt",
                "/a/b/c/d/%folder01%%folder0%%folder52%.txt" },
            { "/1/2/3/4/5/6/7/8/9/10/11/f.txt", "<keep>", "%folder10%-%folder1%", "txt",
                "/1/2/3/4/5/6/7/8/9/10/11/10-1.txt" },
            // An extension that expands to nothing gives no dot.
            { "/t/f.txt", "<keep>", "%name%", "%folder9%", "/t/f" },
        });
    }

    TEST(FileNameCreator, ZeroPaddedNumberTakesTheWidthOfTheCount)
    {
        TCase c { "/t/f.txt", "<keep>", "%0num%", "<keep>", std::nullopt };
        EXPECT_EQ(TargetOf(c, 7, 9), "/t/7.txt");
        EXPECT_EQ(TargetOf(c, 12, 1000), "/t/0012.txt");
        EXPECT_EQ(TargetOf(c, 12345, 10), "/t/12345.txt");
        EXPECT_EQ(TargetOf(c, 1, INT_MAX), "/t/0000000001.txt");
        EXPECT_EQ(TargetOf(c, INT_MIN, INT_MIN), "/t/-2147483648.txt");
    }

    // Each target that cannot be formed names why: the placeholder whose value was refused, or what
    // is wrong with the name as a whole.
    TEST(FileNameCreator, ValuesThatLeaveTheFolderMakeTheTargetInvalidAndSayWhy)
    {
        const struct
        {
            TCase c;
            const char* reason;
        } cases[] = {
            { { "/t/...txt", "%folder%/%name%", "x", "<keep>", std::nullopt },
                "\"%name%\" gives \"..\", which names no folder of its own" },
            { { "/a/./b/f.txt", "%folder-1%", "f", "txt", std::nullopt },
                "\"%folder-1%\" gives \".\", which names no folder of its own" },
            { { "/a/../b/f.txt", "/o/%FOLDER2%", "f", "txt", std::nullopt },
                "\"%FOLDER2%\" gives \"..\", which names no folder of its own" },
            // The file name itself must name a file.
            { { "/t/", "<keep>", "<keep>", "<keep>", std::nullopt }, "the file name is empty" },
            { { "/t/f.txt", "<keep>", "%folder9%", "%folder9%", std::nullopt }, "the file name is empty" },
            { { "/t/f.txt", "<keep>", "..", "", std::nullopt }, "the file name is \"..\", which names a folder" },
            { { "/t/f.txt", "<keep>", ".", "", std::nullopt }, "the file name is \".\", which names a folder" },
            { { "/t/..x", "<keep>", "%name%", "", std::nullopt }, "the file name is \".\", which names a folder" },
            // Typed name and extension text counts too: only the folder pattern chooses folders.
            { { "/t/f.txt", "<keep>", "x/", "", std::nullopt },
                "the name holds a \"/\", and only the folder pattern chooses folders" },
            { { "/t/f.txt", "<keep>", "../../%name%-x", "<keep>", std::nullopt },
                "the name holds a \"/\", and only the folder pattern chooses folders" },
            { { "/t/f.txt", "<keep>", "sub/%name%", "<keep>", std::nullopt },
                "the name holds a \"/\", and only the folder pattern chooses folders" },
            { { "/t/f.txt", "<keep>", "%name%", "x/../../y", std::nullopt },
                "the extension holds a \"/\", and only the folder pattern chooses folders" },
        };
        for (const auto& [c, reason] : cases) {
            TFileNameCreatorObj creator;
            creator.SetFolderNew(c.folder);
            creator.SetNameNew(c.name);
            creator.SetExtensionNew(c.extension);
            std::string why;
            EXPECT_EQ(creator.GetTargetFileName(c.source, FixedTime(), &why), std::nullopt) << c;
            EXPECT_EQ(why, reason) << c;
        }
        CheckCases({
            // The whole folder is the source's own, and the typed folder pattern stays as the user
            // wrote it.
            { "/a/../b/f.txt", "%folder%/new", "%name%", "<keep>", "/a/../b/new/f.txt" },
            { "/t/f.txt", "%folder%/../out", "%name%", "<keep>", "/t/../out/f.txt" },
            // "." and ".." in the name or the extension are part of a file name, which names a file:
            // a source named so keeps its name, in place and elsewhere.
            { "/t/..x", "<keep>", "<keep>", "<keep>", "/t/..x" },
            { "/t/...txt", "/o", "%name%", "<keep>", "/o/...txt" },
            { "/t/..x", "<keep>", "%name%", "txt", "/t/..txt" },
            { "/a/../b/f.txt", "<keep>", "%folder2%", "txt", "/a/../b/...txt" },
            { "/t/f.txt", "<keep>", "..", "<keep>", "/t/...txt" },
        });
    }

    TEST(FileNameCreator, NulInAPatternMakesTheTargetInvalid)
    {
        TFileNameCreatorObj creator;
        creator.SetFolderNew("/out");
        creator.SetNameNew(std::string("a\0b", 3));
        creator.SetExtensionNew("txt");
        std::string why;
        EXPECT_EQ(creator.GetTargetFileName("/t/f.txt", FixedTime(), &why), std::nullopt);
        EXPECT_EQ(why, "the target holds a NUL byte");
    }

    TEST(FileNameCreator, OddPatternsGiveAPath)
    {
        CheckCases({
            { "/t/f.txt", "/o%", "%%name%%", "%", "/o%/%f%.%" },
            { "/t/f.txt", "/o", "%folder999%%0num%%folder5", "x", "/o/%folder999%007%folder5.x" },
            { "/t/f.txt", "/o", "a\\b", "\xff\xfe", "/o/a\\b.\xff\xfe" },
            { "/t/\xc3.\xc3", "<keep>", "%name%%date%%TIME%", "<keep>",
                "/t/\xc3"
                "2024-03-0514-05-09.\xc3" },
        });
    }

    TEST(FileNameCreator, PatternsAreStoredTrimmedAndClearKeepsTheCaseFlag)
    {
        TFileNameCreatorObj creator;
        creator.SetNameNew(" \t%name%\r\n");
        EXPECT_EQ(creator.NameNew(), "%name%");
        creator.ExtensionAlwaysLowerCase = false;
        creator.FileNumber = 5;
        creator.Clear();
        EXPECT_EQ(creator.NameNew(), "");
        EXPECT_EQ(creator.FileNumber, 1);
        EXPECT_FALSE(creator.ExtensionAlwaysLowerCase);
        creator.SetFolderNew("<keep>");
        creator.SetNameNew("<keep>");
        creator.SetExtensionNew("<keep>");
        EXPECT_EQ(creator.GetTargetFileName("/t/f.TXT", FixedTime()), "/t/f.TXT");
    }

    TEST(FileNameCreator, KeepMarkersAreTranslated)
    {
        EXPECT_TRUE(IsKeepMarker("<keep>"));
        EXPECT_TRUE(IsKeepMarker("<beibehalten>"));
        EXPECT_TRUE(IsKeepMarker("<preservar>"));
        EXPECT_TRUE(IsKeepMarker("<conserver>"));
        EXPECT_FALSE(IsKeepMarker("<Keep>"));
        EXPECT_FALSE(IsKeepMarker(" <keep>"));
        struct
        {
            const char* text;
            LanguageId language;
            const char* expected;
        } const cases[] = {
            { "<keep>", kLanguageIdDE, "<beibehalten>" },
            { "<beibehalten>", kLanguageIdEN, "<keep>" },
            { "<conserver>", kLanguageIdES, "<preservar>" },
            { "<preservar>/<keep>", kLanguageIdFR, "<conserver>/<conserver>" },
            { "<beibehalten>", kLanguageIdAR, "<keep>" },
            { "<Keep>", kLanguageIdDE, "<Keep>" },
            { "keep", kLanguageIdDE, "keep" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(TranslateKeepMarker(c.text, c.language), c.expected) << c.text << " " << c.language;
    }

} // namespace
} // namespace rs
