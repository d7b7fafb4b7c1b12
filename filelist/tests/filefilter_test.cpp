// The extension filter (lists parsed from user text, lookups, wildcards, the dialog filter) and the
// name filter (part of the name, wildcard pattern, regular expression, with and without case).
#include "filelist/KVLFileFilterObjects.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    // ---- Extension filter ----

    TEST(TFileExtensionFilterObj, ParsesUserTextIntoUpperCaseExtensionsWithoutDots)
    {
        // Pieces are split at commas and semicolons, trimmed, stripped of every dot and
        // upper-cased. Pieces left empty are dropped, and wildcards stay in place.
        const struct
        {
            const char* text;
            TStrArray expected;
        } cases[] = {
            { " .txt, Csv ,,jpg.", { "TXT", "CSV", "JPG" } },
            { "txt;csv", { "TXT", "CSV" } },
            { "a.b.c", { "ABC" } },
            { "txt,txt", { "TXT", "TXT" } }, // duplicates are kept
            { " , ; . ", {} },
            { "", {} },
            { "\xC3\xA4pfel", { "\xC3\x84PFEL" } }, // every letter is upper-cased, not only ASCII
            { "t*,?xt", { "T*", "?XT" } },
            // Bytes that a dot kept apart form a letter once it is gone, and that letter is
            // upper-cased too (0xD3 0xAB is U+04EB).
            { "\xD3.\xAB\xFF", { "\xD3\xAA\xFF" } },
        };
        for (const auto& c : cases) {
            TFileExtensionFilterObj filter(c.text, "");
            // The constructor takes the current text first and the general text second; here the
            // general list is empty.
            EXPECT_EQ(filter.CurrentExtensions, c.expected) << '"' << c.text << '"';
            // AllowAllExtensions holds exactly when the parsed current list is empty.
            EXPECT_EQ(filter.AllowAllExtensions, c.expected.empty()) << '"' << c.text << '"';
        }
    }

    TEST(TFileExtensionFilterObj, CurrentListIsRestrictedToTheGeneralList)
    {
        // SetCurrentExtensions keeps only entries found in the general list, so "pdf" is dropped
        // while the general list stays whole. The second MatchesExtension argument picks the
        // general test over the current one.
        TFileExtensionFilterObj filter("", "TXT, CSV");
        filter.SetCurrentExtensions("csv,pdf");
        EXPECT_EQ(filter.CurrentExtensions, TStrArray({ "CSV" }));
        EXPECT_EQ(filter.GeneralExtensions, TStrArray({ "TXT", "CSV" }));
        EXPECT_TRUE(filter.ContainsGeneralAllowedExtensions());
        EXPECT_FALSE(filter.AllowAllExtensions);
        EXPECT_TRUE(filter.MatchesExtension("CSV", false));
        EXPECT_FALSE(filter.MatchesExtension("TXT", false));
        EXPECT_TRUE(filter.MatchesExtension("TXT", true));
        EXPECT_FALSE(filter.MatchesExtension("PDF", true));

        // An empty current list accepts the whole general list in the current test.
        filter.SetCurrentExtensions("");
        // With the current list empty, the current test falls back to the general list: TXT passes
        // and PDF still fails.
        EXPECT_TRUE(filter.MatchesExtension("TXT", false));
        EXPECT_FALSE(filter.MatchesExtension("PDF", false));
    }

    // Lookups compare exact bytes, so callers must upper-case first. A pattern must cover the
    // whole extension ("T?" fails "TXT"). An empty general list passes any general test, and
    // patterns in the general list play no part in the current test.
    TEST(TFileExtensionFilterObj, MatchesExtensionCases)
    {
        const struct
        {
            const char* name;
            const char* current;
            const char* general;
            const char* ext;
            bool useGeneral;
            bool expected;
        } cases[] = {
            { "both empty pass everything", "", "", "ANY", false, true },
            { "both empty pass the empty extension", "", "", "", true, true },
            { "exact current", "TXT", "", "TXT", false, true },
            { "lookups are exact", "TXT", "", "txt", false, false },
            { "other extension", "TXT", "", "CSV", false, false },
            { "pattern in current", "T*", "", "TXT", false, true },
            { "no general list passes the general test", "T*", "", "CSV", true, true },
            { "pattern covers the whole extension", "T?", "", "TXT", false, false },
            { "pattern in general", "", "T*", "TXT", true, true },
            { "only the current list is searched for patterns", "", "T*", "TXT", false, false },
            { "empty extension against a list", "TXT", "", "", false, false },
        };
        for (const auto& c : cases) {
            TFileExtensionFilterObj filter(c.current, c.general);
            EXPECT_EQ(filter.MatchesExtension(c.ext, c.useGeneral), c.expected) << c.name;
        }
    }

    // The dialog filter is built from the general list grouped by file type. Types with no caption
    // here (other, audio) each get their own "Files" entry. An empty general list gives the
    // all-files entry, but a set current list with no general list gives an empty string.
    TEST(TFileExtensionFilterObj, GetDialogFilterGroupsTheGeneralList)
    {
        const struct
        {
            const char* current;
            const char* general;
            const char* expected;
        } cases[] = {
            { "", "TXT, CSV, JPG", "Text Files (*.txt)|*.txt|Files (*.csv)|*.csv|Images (*.jpg)|*.jpg" },
            { "", "", "All Files|*.*" },
            { "TXT", "", "" },
            { "", "ttf,pdf,doc,mp3",
                "Fonts (*.ttf)|*.ttf|Files (*.pdf)|*.pdf|Documents (*.doc)|*.doc|Files (*.mp3)|*.mp3" },
        };
        for (const auto& c : cases) {
            TFileExtensionFilterObj filter(c.current, c.general);
            std::string result = "old";
            filter.GetDialogFilter(result);
            EXPECT_EQ(result, c.expected) << c.general;
        }
        TFileExtensionFilterObj german("", "");
        // StrAllFiles is the caption of the all-files entry, so a translated caption goes straight
        // into the result.
        german.StrAllFiles = "Alle Dateien";
        std::string result;
        german.GetDialogFilter(result);
        EXPECT_EQ(result, "Alle Dateien|*.*");
    }

    TEST(TFileExtensionFilterObj, RawTextTakesEffectOnlyInACopy)
    {
        TFileExtensionFilterObj listFilter("", "");
        listFilter.StrFiles = "Dateien";
        // With true, the raw text is split only at the given separator and stored as it is, with
        // no trimming, upper-casing or dot removal. The trailing "-" leaves an empty third piece.
        listFilter.SetExtensionsFromText(" .txt-Csv-", "-", true);
        EXPECT_EQ(listFilter.CurrentExtensions, TStrArray({ " .txt", "Csv", "" }));
        EXPECT_FALSE(listFilter.AllowAllExtensions);
        // The lookup sets were not rebuilt: nothing matches in the filter itself.
        EXPECT_FALSE(listFilter.MatchesExtension("TXT", false));

        TFileExtensionFilterObj finderFilter("JPG", "");
        // Assign parses the copied pieces again (" .txt" becomes "TXT") and rebuilds the lookups,
        // which is why matching works in the copy.
        finderFilter.Assign(listFilter);
        EXPECT_EQ(finderFilter.CurrentExtensions, TStrArray({ "TXT", "CSV" }));
        EXPECT_TRUE(finderFilter.MatchesExtension("CSV", false));
        EXPECT_FALSE(finderFilter.MatchesExtension("JPG", false));
        // Captions and defaults are not copied.
        EXPECT_EQ(finderFilter.StrFiles, "Files");
        EXPECT_EQ(finderFilter.DefaultCurrentText, "JPG");

        // ResetExtensions restores the current list from DefaultCurrentText, the current text the
        // constructor was given.
        finderFilter.ResetExtensions();
        EXPECT_EQ(finderFilter.CurrentExtensions, TStrArray({ "JPG" }));

        // Appending keeps what is there; an empty result allows all again.
        listFilter.SetExtensionsFromText("PDF", ",", false);
        EXPECT_EQ(listFilter.CurrentExtensions.size(), 4u);
        listFilter.CurrentExtensions.clear();
        // Even an empty raw text stores one empty piece, since no step drops empty pieces.
        listFilter.SetExtensionsFromText("", ",", true);
        EXPECT_EQ(listFilter.CurrentExtensions, TStrArray({ "" }));

        // Assigning a filter to itself leaves its list as it was.
        finderFilter.Assign(finderFilter);
        EXPECT_EQ(finderFilter.CurrentExtensions, TStrArray({ "JPG" }));
    }

    // ---- Name filter ----

    struct TNameCase
    {
        const char* filter;
        bool regex;
        bool matchCase;
        std::string name;
        bool expected;
    };

    // Every case builds a fresh filter from its text, regex flag and match-case flag, and reports
    // the name as hex bytes.
    void checkNames(const std::vector<TNameCase>& cases)
    {
        for (const TNameCase& c : cases) {
            TFileNameFilterObj filter(c.filter, c.regex, c.matchCase);
            EXPECT_EQ(filter.MatchesName(c.name), c.expected)
                << "filter \"" << c.filter << "\"" << (c.regex ? " regex" : "") << (c.matchCase ? " case" : "")
                << " name " << testing::Hex(c.name);
        }
    }

    // Without a wildcard, the filter text is searched for anywhere in the name without its
    // extension. With "*" or "?", the pattern must cover that whole name: "report*" fails "Annual
    // Report 2020.txt" but "*report*" passes. Without match case, non-ASCII letters are folded
    // too.
    TEST(TFileNameFilterObj, PartOfNameAndWildcardTests)
    {
        checkNames({
            { "", false, true, "anything.txt", true },
            { "rep?rt", false, true, "report.txt", true },
            { "rep?rt", false, true, "repart", true },
            { "rep?rt", false, true, "REPORT", false },
            { "rep?rt", false, false, "report", true },
            { "rep?rt", false, false, "repart", true },
            { "rep?rt", false, false, "REPORT", true },
            { "report", false, false, "Annual Report 2020.txt", true },
            { "report", false, true, "Annual Report 2020.txt", false },
            { "report*", false, false, "Annual Report 2020.txt", false },
            { "*report*", false, false, "Annual Report 2020.txt", true },
            // The extension is never part of the tested name.
            { "txt", false, true, "notes.txt", false },
            { "txt", false, true, "txtnotes.doc", true },
            { "*.txt", false, true, "notes.txt", false },
            // "?" is one character, also when it takes several bytes.
            { "?pfel", false, true, "\xC3\xA4pfel", true },
            { "\xC3\xA4*", false, false, "\xC3\x84PFEL.txt", true },
            { "\xC3\xA4pfel", false, false, "GR\xC3\x9cNE \xC3\x84PFEL", true },
            // Names are bytes: malformed UTF-8, newlines and long names are tested as they are.
            { "a?b", false, true,
                "a\xFF"
                "b",
                true },
            { "a?b", false, true, "a\nb", true },
            { "\xFF", false, false, "x\xFFy", true },
            { "*a*a*a*a*a*a*a*b", false, true, std::string(5000, 'a'), false },
            { "*z", false, false, std::string(4000, 'y') + "z", true },
        });
    }

    // The expression must cover the whole name without its extension, so "a|ab" passes "a.txt".
    // Escapes keep their meaning when case is ignored: "\\d{4}" refuses "ABCD", "\\x41" takes "a",
    // and "\\s" still needs whitespace.
    TEST(TFileNameFilterObj, RegularExpressionMustCoverTheWholeName)
    {
        checkNames({
            { "a|ab", true, true, "ab", false }, // the first match, "a", is shorter than the name
            { "ab|a", true, true, "ab", true },
            { "a|ab", true, true, "a.txt", true },
            { "rep.rt", true, true, "REPORT", false },
            { "rep.rt", true, false, "REPORT", true },
            { "\\d{4}", true, false, "2020", true },
            { "\\d{4}", true, false, "abcd", false },
            { "\\d{4}", true, false, "ABCD", false },
            { "report_\\w+", true, false, "REPORT_2020", true },
            { "report_\\w+", true, true, "REPORT_2020", false },
            { "\\x41", true, false, "a", true },
            { "\\x41", true, false, "x41", false },
            { "a\\sb", true, false, "A B", true },
            { "a\\sb", true, false, "ASB", false },
            { "\xC3\xA4pfel", true, false, "\xC3\x84PFEL", true },
            { "\xC3\xA4pfel", true, true, "\xC3\x84PFEL", false },
            { ".+", true, true,
                "a\xFF"
                "b",
                true },
        });
    }

    TEST(TFileNameFilterObj, AnExpressionThatDoesNotCompileFallsBackToPartOfName)
    {
        // "(abc" does not compile, so the text is searched for as plain text: "x(abcy.txt"
        // contains it and "abc.txt" does not.
        TFileNameFilterObj filter("(abc", true, true);
        EXPECT_FALSE(filter.FilterStrIsRegex);
        EXPECT_EQ(filter.RegExpr, nullptr);
        EXPECT_TRUE(filter.MatchesName("x(abcy.txt"));
        EXPECT_FALSE(filter.MatchesName("abc.txt"));
        // The construction flag stays, so a reset tries the expression again.
        EXPECT_TRUE(filter.DefaultFilterStrIsRegex);

        // The fallback follows the non-regex rules, so "(a*" is used as a wildcard pattern and
        // matches "(ABC" without case.
        TFileNameFilterObj wildcard("(a*", true, false);
        EXPECT_FALSE(wildcard.FilterStrIsRegex);
        EXPECT_TRUE(wildcard.MatchesName("(ABC"));
    }

    TEST(TFileNameFilterObj, SetResetAndAssign)
    {
        TFileNameFilterObj filter("report", false, true);
        EXPECT_FALSE(filter.AllowAllNames);
        // FilterStrUpper upper-cases the whole text, escapes included ("\\D+"). Yet "123" still
        // matches, so the match does not run the upper-cased text as its pattern.
        filter.SetFilter("\\d+", true, false);
        ASSERT_NE(filter.RegExpr, nullptr);
        EXPECT_EQ(filter.FilterStrUpper, "\\D+");
        EXPECT_TRUE(filter.MatchesName("123"));

        // The reset restores text and flag but keeps the user's match-case choice.
        filter.ResetFilter();
        EXPECT_EQ(filter.FilterStr, "report");
        EXPECT_FALSE(filter.FilterStrIsRegex);
        EXPECT_FALSE(filter.FilterStrMatchCase);
        EXPECT_EQ(filter.RegExpr, nullptr);
        EXPECT_TRUE(filter.MatchesName("REPORT"));

        // An empty text allows all names and keeps no compiled expression, even when the regex
        // flag is set.
        filter.SetFilter("", true, true);
        EXPECT_TRUE(filter.AllowAllNames);
        EXPECT_EQ(filter.RegExpr, nullptr);
        EXPECT_TRUE(filter.MatchesName("anything"));

        // Properties written directly take effect through Assign into another filter.
        TFileNameFilterObj listFilter;
        listFilter.FilterStr = "x+";
        listFilter.FilterStrIsRegex = true;
        listFilter.FilterStrMatchCase = false;
        TFileNameFilterObj finderFilter("other", false, true);
        finderFilter.Assign(listFilter);
        EXPECT_TRUE(finderFilter.MatchesName("XXX.txt"));
        // Assign copies only the filter state; the target keeps its own default text.
        EXPECT_EQ(finderFilter.DefaultFilterStr, "other");
        finderFilter.Assign(finderFilter);
        // After self-assignment the compiled expression still matches without case, so "xX" passes
        // "x+".
        EXPECT_TRUE(finderFilter.MatchesName("xX"));
    }

    TEST(TFileNameFilterObj, APatternWithExponentialBacktrackingIsAnswered)
    {
        // A pattern from the command line must not hang a search: without back-references its search
        // ends with the right answer in work bounded by the pattern times the name.
        for (const char* pattern : { "(a|aa)*c", "(a|aa)*[bc]", "(a|a)*[bc]", "(a+)+[bc]" }) {
            TFileNameFilterObj filter(pattern, true, true);
            ASSERT_TRUE(filter.FilterStrIsRegex) << pattern;
            // Forty 'a's hold no final 'b' or 'c', so every pattern must fail. A backtracking
            // search would try exponentially many splits of the run first; the test expects the
            // false answer to come back.
            EXPECT_FALSE(filter.MatchesName(std::string(40, 'a'))) << pattern;
            EXPECT_TRUE(filter.MatchesName("aaac")) << pattern;
        }
    }

} // namespace
} // namespace rs
