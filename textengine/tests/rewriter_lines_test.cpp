// The converter's line steps: the index conventions (0 is the first line in the line choices, 1 in
// delete lines), the line test, delete lines with all its parts, repeats on 74 and 75 lines with case
// variants, line breaks, sort and line numbers, and integer settings at their 32-bit limits.
#include "textengine/KVLRewriterObjects.h"

#include "testsupport/TestSupport.h"
#include "textengine/KVLRegExprHelpers.h"
#include "textengine/tests/RewriterTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace rs {
namespace {

    using rewriter_testing::TCase;
    using rewriter_testing::TSetup;

    // The line tests join their lines with LF.
    std::string RunSteps(const std::string& text, const TSetup& setup)
    {
        // Passes lbLF into the shared helper, which takes the line break as its third argument, so
        // every expected string in this file can be written with plain "\n" separators.
        return rewriter_testing::RunSteps(text, setup, lbLF);
    }

    // Each TCase is given as a name, an input text, a setup and the expected text, in that order.
    void RunCases(const std::vector<TCase>& cases) { rewriter_testing::RunCases(cases, lbLF); }

    // Builds the numbers from "from" through "to" as lines joined by LF, with no trailing break.
    // For example, Numbered(1, 3) gives "1\n2\n3", and a "from" above "to" gives the empty string.
    std::string Numbered(int from, int to)
    {
        std::string text;
        for (int i = from; i <= to; ++i)
            text += (i > from ? "\n" : "") + std::to_string(i);
        return text;
    }

    // Returns a setup for deleting lines by number. The begin list counts from the top with 1 as
    // the first line; the end list counts from the bottom. "after" defaults to -1, which every
    // case that does not test the line cap leaves in place.
    TSetup DeleteByNumber(std::string begin, std::string end, int32_t after = -1)
    {
        // Captures by value because the setup runs later, inside RunCases, after this function has
        // returned.
        return [=](TRewriterObj& r) {
            // The chained assignment sets both the action flag and the by-number choice to true.
            r.ActionLinesDeleteLines = r.LinesDeleteLinesLineNumbersOn = true;
            r.SetLinesDeleteLinesLineNumbersBegin(begin);
            r.SetLinesDeleteLinesLineNumbersEnd(end);
            r.LinesDeleteLinesLineNumbersAfter = after;
        };
    }

    TEST(TRewriterObjLines, IndexConventions)
    {
        RunCases({
            { "trim list 1 is the second line", " a \n b ",
                [](TRewriterObj& r) {
                    r.ActionLinesTrim = true;
                    // The trim lists are 0-based: "1" picks the second line, so " b " loses only
                    // its left blank and becomes "b ".
                    r.SetLinesTrimLeftLineNumbers("1");
                    // "0" is the first line, so " a " loses only its right blank.
                    r.SetLinesTrimRightLineNumbers("0");
                },
                " a\nb " },
            { "delete begin 1 is the first line", "a\nb\nc", DeleteByNumber("1", ""), "b\nc" },
            { "delete end 1,3 on ten lines deletes lines 10 and 8", Numbered(1, 10), DeleteByNumber("", "1,3"),
                "1\n2\n3\n4\n5\n6\n7\n9" },
            { "after 5 keeps five lines, an end number beyond the cut is skipped", Numbered(1, 10),
                DeleteByNumber("", "2", 5), Numbered(1, 5) },
            { "numbers at the 32-bit limits address no line", "a\nb",
                DeleteByNumber("-2147483648,2147483647", "-2147483648,2147483647", INT32_MAX), "a\nb" },
            { "prepend to line 0 and 2", "a\nb\nc",
                [](TRewriterObj& r) {
                    r.ActionLinesPrepend = r.LinesPrependLinesOn = true;
                    r.LinesPrependText = ">";
                    r.SetLinesPrependLinesLineNumbers("2,0,9");
                },
                ">a\nb\n>c" },
            { "replace lines 1 and 5 (none) by number", "a\nb",
                [](TRewriterObj& r) {
                    r.ActionLinesReplaceLines = r.LinesReplaceLinesLineNumbersOn = true;
                    r.SetLinesReplaceLinesLineNumbers("1,5");
                    r.LinesReplaceLinesLineNumbersReplaceWith = "X";
                },
                "a\nX" },
        });
    }

    // Ranges are read as intervals: any width reaches every line it names and nothing is cut.
    TEST(TRewriterObjLines, RangesOfAnyWidthReachEveryLineTheyName)
    {
        // A 1.5-million-line text checks that a range is handled as an interval. Deleting
        // 2-1500000 leaves only "1".
        const std::string many = Numbered(1, 1500000);
        RunCases({
            { "delete lines 2-1500000 of 1.5 million", many, DeleteByNumber("2-1500000", ""), "1" },
            { "delete lines 2-2000000000", Numbered(1, 5), DeleteByNumber("2-2000000000", ""), "1" },
            { "delete the last lines 1-2147483647", Numbered(1, 5), DeleteByNumber("", "1-2147483647"), "" },
            { "a reversed range from the end", Numbered(1, 6), DeleteByNumber("", "5-3"), "1\n5\n6" },
            { "trim lines 1-2147483647 but the first", " a \n b \n c ",
                [](TRewriterObj& r) {
                    r.ActionLinesTrim = true;
                    r.SetLinesTrimLeftLineNumbers("1-2147483647");
                },
                " a \nb \nc " },
            { "replace lines from the most negative to 1", "a\nb\nc",
                [](TRewriterObj& r) {
                    r.ActionLinesReplaceLines = r.LinesReplaceLinesLineNumbersOn = true;
                    r.SetLinesReplaceLinesLineNumbers("1--2147483648");
                    r.LinesReplaceLinesLineNumbersReplaceWith = "X";
                },
                "X\nX\nc" },
        });
    }

    // A step that needs its list written out fails rather than working on part of it.
    TEST(TRewriterObjLines, AListCutAtTheCapFailsTheStep)
    {
        TRewriterObj r;
        r.Text = "a,b\nc,d";
        r.DetectedLineBreak = lbLF;
        r.CSVSeparatorFieldsRead = r.CSVSeparatorFieldsWrite = ",";
        r.ActionCSVDeleteColumns = true;
        // A two-million-column range is expected to fail the whole step, with Process returning
        // false, rather than delete a partial list.
        r.SetCSVDeleteColumns("1-2000000");
        EXPECT_FALSE(r.Process());
        // On the same object a thousand-column range succeeds, although both ranges reach far past
        // the two columns present; only the width of the range differs.
        r.SetCSVDeleteColumns("1-1000");
        EXPECT_TRUE(r.Process());
        // An action list's scope likewise.
        TRewriterObj list;
        list.Text = "a\nb";
        list.DetectedLineBreak = lbLF;
        // ASSERT stops the test if the action list does not parse, so the Process result below is
        // only checked on a loaded list. The list's line scope here is 1-2000000.
        ASSERT_TRUE(list.ActionListLines().LoadFromText("REPLACE_LINES 1-2000000 x"));
        list.ActionListLines().Active = true;
        // The oversized scope is expected to fail Process, just as the column list does.
        EXPECT_FALSE(list.Process());
    }

    TEST(TRewriterObjLines, LineChoicesAndTheLineTest)
    {
        // Builds a setup that replaces "a" by "#" only in lines that pass the containing-text
        // test, with the test's search text, case sensitivity, pattern mode and whole-line flag as
        // arguments.
        auto replaceIn = [](std::string containing, bool caseSensitive, bool regex, bool whole) {
            return [=](TRewriterObj& r) {
                r.ActionLinesReplaceInLines = r.LinesReplaceInLinesContainingTextOn = true;
                r.LinesReplaceInLinesSearchFor = "a";
                r.LinesReplaceInLinesReplaceWith = "#";
                r.LinesReplaceInLinesContainingTextSearchText = containing;
                r.LinesReplaceInLinesContainingTextCaseSensitive = caseSensitive;
                r.LinesReplaceInLinesContainingTextRegEx = regex;
                r.LinesReplaceInLinesContainingTextMatchWholeLine = whole;
            };
        };
        // With whole-line off, "ab" also hits "ab " by containment; only the next case, with
        // whole-line on, spares "ab ". For "ab|ab1" on "ab1", the first match is "ab", not the
        // whole line, so "ab1" is untouched. The invalid pattern "(" matches nothing and does not
        // fail the step.
        RunCases({
            { "contains, exact", "ab\nAb\nb a", replaceIn("b", true, false, false), "#b\nAb\nb #" },
            { "contains, ignoring case", "aB\nab\nx", replaceIn("B", false, false, false), "#B\n#b\nx" },
            { "whole line, exact", "ab\nab \nx", replaceIn("ab", true, false, false), "#b\n#b \nx" },
            { "whole line, exact only", "ab\nab \nx", replaceIn("ab", true, false, true), "#b\nab \nx" },
            { "whole line, ignoring case", "AB\nab\nabc", replaceIn("ab", false, false, true), "AB\n#b\nabc" },
            { "pattern somewhere", "a1\na\n", replaceIn("[0-9]", true, true, false), "#1\na\n" },
            { "pattern, first match is the whole line", "ab\nab1", replaceIn("ab|ab1", true, true, true), "#b\nab1" },
            { "an invalid pattern finds nothing", "a(\na", replaceIn("(", true, true, false), "a(\na" },
            { "line replace: by number wins over the test", "a\nb",
                [](TRewriterObj& r) {
                    r.ActionLinesReplaceLines = true;
                    r.LinesReplaceLinesLineNumbersOn = r.LinesReplaceLinesContainingTextOn = true;
                    r.SetLinesReplaceLinesLineNumbers("0");
                    r.LinesReplaceLinesLineNumbersReplaceWith = "N";
                    r.LinesReplaceLinesContainingTextSearchText = "a";
                    r.LinesReplaceLinesContainingTextReplaceWith = "T";
                },
                "N\nb" },
            { "delete in lines: a line chosen both ways is processed twice", "aabb\nb",
                [](TRewriterObj& r) {
                    r.ActionLinesDeleteInLines = true;
                    r.LinesDeleteInLinesLinesOn = r.LinesDeleteInLinesContainingTextOn = true;
                    r.SetLinesDeleteInLinesLinesLineNumbers("0");
                    r.LinesDeleteInLinesContainingTextSearchText = "b";
                    r.LinesDeleteInLinesText = "ab";
                },
                "\nb" },
            { "insert into the listed and tested lines once each", "ab\ncd\nef",
                [](TRewriterObj& r) {
                    r.ActionLinesInsert = r.LinesInsertLinesOn = r.LinesInsertLinesContainingTextOn = true;
                    r.LinesInsertText = "-";
                    r.LinesInsertPosition = -2;
                    r.SetLinesInsertLinesLineNumbers("0");
                    r.LinesInsertLinesContainingTextSearchText = "a";
                },
                "a-b\ncd\nef" },
            { "append to all, prepend to tested", "a\nb",
                [](TRewriterObj& r) {
                    r.ActionLinesPrepend = r.ActionLinesAppend = true;
                    r.LinesPrependLinesContainingTextOn = true;
                    r.LinesPrependLinesContainingTextSearchText = "b";
                    r.LinesPrependText = "<";
                    // Append applies to every line, while prepend only applies to lines containing
                    // "b", giving "a>\n<b>".
                    r.LinesAppendLinesOn = r.LinesAppendLinesAll = true;
                    r.LinesAppendText = ">";
                },
                "a>\n<b>" },
            { "NUL bytes in lines", std::string("a\0b\nc", 5),
                [](TRewriterObj& r) {
                    // The input is built with an explicit length of 5 so that the embedded NUL
                    // survives. Searching for that single zero byte and replacing it with "0"
                    // gives "a0b\nc".
                    r.ActionLinesReplaceInLines = r.LinesReplaceInLinesLinesOn = r.LinesReplaceInLinesLinesAll = true;
                    r.LinesReplaceInLinesSearchFor = std::string(1, '\0');
                    r.LinesReplaceInLinesReplaceWith = "0";
                },
                "a0b\nc" },
        });
    }

    TEST(TRewriterObjLines, DeleteLinesByContentLengthAndTerms)
    {
        // Builds a setup that keeps the span from the before marker through the after marker, both
        // included, and deletes the lines outside it, as the first two cases expect.
        auto content = [](std::string before, std::string after) {
            return [=](TRewriterObj& r) {
                r.ActionLinesDeleteLines = r.LinesDeleteLinesContentOn = true;
                r.LinesDeleteLinesContentBefore = before;
                r.LinesDeleteLinesContentAfter = after;
            };
        };
        // A limit of -1 is off. With both limits at 2, lengths count code points: "éé" (four
        // bytes, two code points) stays, while "abc" and "a" go. With both limits at INT32_MAX,
        // "a" is shorter than the lower limit and is deleted.
        auto length = [](int32_t more, int32_t less) {
            return [=](TRewriterObj& r) {
                r.ActionLinesDeleteLines = r.LinesDeleteLinesLengthOn = true;
                r.LinesDeleteLinesLengthMoreCharsThan = more;
                r.LinesDeleteLinesLengthLessCharsThan = less;
            };
        };
        // The search text holds one term per line, and a CR LF between terms works in LF text. So
        // "b\r\nq" hits "abc", "xbz" and "q", and the result is "". With reverse on, the terms "a"
        // and "c" delete the empty line and "b".
        auto terms = [](std::string search, bool caseSensitive, bool regex, bool begin, bool whole, bool reverse) {
            return [=](TRewriterObj& r) {
                r.ActionLinesDeleteLines = r.LinesDeleteLinesContainingTextOn = true;
                r.LinesDeleteLinesContainingTextSearchText = search;
                r.LinesDeleteLinesContainingTextCaseSensitive = caseSensitive;
                r.LinesDeleteLinesContainingTextRegEx = regex;
                r.LinesDeleteLinesContainingTextBegin = begin;
                r.LinesDeleteLinesContainingTextMatchWholeLine = whole;
                r.LinesDeleteLinesContainingTextReverse = reverse;
            };
        };
        RunCases({
            { "before and after", "a\nSTART\nb\nEND\nc", content("START", "END"), "START\nb\nEND" },
            { "before found in the first line, after in the last", "START\nb\nEND", content("START", "END"),
                "START\nb\nEND" },
            { "empty and blank lines", "a\n\n \t\nb",
                [](TRewriterObj& r) { r.ActionLinesDeleteLines = r.LinesDeleteLinesEmpty = true; }, "a\n \t\nb" },
            { "blank lines only", "a\n\n \t\nb",
                [](TRewriterObj& r) { r.ActionLinesDeleteLines = r.LinesDeleteLinesWhitespace = true; }, "a\n\nb" },
            { "length, both limits off", "a\nbbbb", length(-1, -1), "a\nbbbb" },
            { "length in code points", "\xC3\xA9\xC3\xA9\nabc\na", length(2, 2), "\xC3\xA9\xC3\xA9" },
            { "length limits at the 32-bit maximum", "a", length(INT32_MAX, INT32_MAX), "" },
            { "terms, exact", "abc\nxbz\nq", terms("b\r\nq", true, false, false, false, false), "" },
            { "terms ignoring case", "ABC\nx", terms("b", false, false, false, false, false), "x" },
            { "terms at the beginning", "ab\nba", terms("b", true, false, true, false, false), "ab" },
            { "terms as whole lines", "ab\nb", terms("b", true, false, false, true, false), "ab" },
            { "pattern at the beginning", "ab\nba", terms("b+", true, true, true, false, false), "ab" },
            { "reverse deletes what no term hits, empty lines included", "a\n\nb\nc",
                terms("a\nc", true, false, false, false, true), "a\nc" },
        });
    }

    // Joins the given lines with LF and no trailing break, the vector form of Numbered.
    std::string LinesText(const std::vector<std::string>& lines)
    {
        std::string text;
        for (size_t i = 0; i < lines.size(); ++i)
            text += (i > 0 ? "\n" : "") + lines[i];
        return text;
    }

    TEST(TRewriterObjLines, RepeatsOn74And75LinesWithCaseVariants)
    {
        auto repeats = [](TRewriterObj& r) { r.ActionLinesDeleteLines = r.LinesDeleteLinesDouble = true; };
        // Below 75 lines the first occurrences stay in place.
        std::vector<std::string> lines = { "b", "a", "A", "a", "b" };
        // Fills up to 74 lines with the unique lines "x5" to "x73", so only the first five lines
        // hold repeats.
        while (lines.size() < 74)
            lines.push_back("x" + std::to_string(lines.size()));
        // The second "a" and the last "b" go. "A" differs by case, so it stays as a line of its
        // own.
        std::vector<std::string> expected = { "b", "a", "A" };
        expected.insert(expected.end(), lines.begin() + 5, lines.end());
        EXPECT_EQ(RunSteps(LinesText(lines), repeats), LinesText(expected));

        // From 75 lines on the result is sorted, and every exact repeat goes, also where a case variant
        // sorts between two equal lines.
        lines = { "a", "A", "a", "b", "A" };
        // At 75 lines the output comes out sorted instead of in first-occurrence order.
        while (lines.size() < 75)
            lines.push_back("z" + std::to_string(lines.size()));
        const std::string result = RunSteps(LinesText(lines), repeats);
        std::vector<std::string> rest(lines.begin() + 5, lines.end());
        // std::sort compares bytes, so "A" < "a" < "b" < "z…", and "z10" sorts before "z5". The
        // expected text is "A", "a", "b", then the sorted filler lines.
        std::sort(rest.begin(), rest.end());
        expected = { "A", "a", "b" };
        expected.insert(expected.end(), rest.begin(), rest.end());
        EXPECT_EQ(result, LinesText(expected));
    }

    TEST(TRewriterObjLines, LineBreaksSortAndNumbers)
    {
        // The cases show mode 1 as ascending ignoring case, mode 2 as descending, and mode 0 as no
        // change. When LinesSortFromActive is set, LinesSortFrom is either a position, where "2"
        // sorts "yb" and "za" by "b" and "a", or a marker such as ":".
        auto sort = [](int32_t mode, bool ignoreWhitespace, bool fromActive, std::string from) {
            return [=](TRewriterObj& r) {
                r.ActionLinesSort = true;
                r.LinesSortMode = mode;
                r.LinesSortIgnoreWhitespace = ignoreWhitespace;
                r.LinesSortFromActive = fromActive;
                r.LinesSortFrom = from;
            };
        };
        auto numbers = [](int32_t start, int32_t interval) {
            return [=](TRewriterObj& r) {
                r.ActionLinesLineNumbers = true;
                r.LinesLineNumbersStart = start;
                r.LinesLineNumbersInterval = interval;
            };
        };
        // Removing breaks joins "a\nb" into "ab", or "a b" with a space. A width of 7 breaks "aaa
        // bbb ccc" after "aaa". INT32_MAX changes nothing, and a width below 1 does nothing.
        auto breaks = [](bool remove, bool space, bool insert, int32_t after) {
            return [=](TRewriterObj& r) {
                r.ActionLinesLineBreaks = true;
                r.LinesLineBreaksRemove = remove;
                r.LinesLineBreaksRemoveReplaceWithSpace = space;
                r.LinesLineBreaksInsert = insert;
                r.LinesLineBreaksInsertAfter = after;
            };
        };
        RunCases({
            { "remove without space", "a\nb", breaks(true, false, false, 0), "ab" },
            { "remove with space", "a\nb", breaks(true, true, false, 0), "a b" },
            { "remove on an empty text", "", breaks(true, false, false, 0), "" },
            { "wrap", "aaa bbb ccc", breaks(false, false, true, 7), "aaa\nbbb ccc" },
            { "wrap at the 32-bit maximum", "aaa bbb", breaks(false, false, true, INT32_MAX), "aaa bbb" },
            { "wrap width below 1 does nothing", "aaa bbb", breaks(false, false, true, INT32_MIN), "aaa bbb" },
            { "ascending ignoring case", "b\nA\nc", sort(1, false, false, ""), "A\nb\nc" },
            { "descending", "b\nA\nc", sort(2, false, false, ""), "c\nb\nA" },
            { "ignoring leading blanks", "  c\nb", sort(1, true, false, ""), "b\n  c" },
            { "from position 2", "yb\nza", sort(1, false, true, "2"), "za\nyb" },
            { "from a marker", "x:b\ny:a", sort(1, false, true, ":"), "y:a\nx:b" },
            { "from the 32-bit maximum", "a", sort(1, false, true, "2147483647"), "a" },
            { "mode 0 does nothing", "b\na", sort(0, false, false, ""), "b\na" },
            { "defaults on 12 lines", Numbered(1, 12), numbers(1, 5),
                "   1\n   2\n   3\n   4\n 5 5\n   6\n   7\n   8\n   9\n10 10\n   11\n   12" },
            { "interval 1 and start 0", "a\nb\nc", numbers(0, 1), "0 a\n1 b\n2 c" },
            { "start 1000 is written in full", "a\nb\nc", numbers(1000, 1), "1000 a\n1001 b\n1002 c" },
            { "start at the 32-bit maximum", "a\nb", numbers(INT32_MAX, 1), "2147483647 a\n2147483648 b" },
            { "interval at the 32-bit minimum counts as 1", "a", numbers(1, INT32_MIN), "1 a" },
        });
    }

    TEST(TRewriterObjLines, FindLineContaining)
    {
        TRewriterObj r;
        r.Text = "ab\ncd\ncd";
        r.DetectedLineBreak = lbLF;
        EXPECT_EQ(r.FindLineContaining("d"), 1);
        EXPECT_EQ(r.FindLineContaining("x"), -1);
        // An empty search text finds no line and returns -1, the same as a text that does not
        // occur.
        EXPECT_EQ(r.FindLineContaining(""), -1);
        // After the search, the object's text model is expected to be the lines model.
        EXPECT_EQ(r.TextModel, kTextModelLines);
    }

    // The line steps compile a pattern once and use it on every line; that must give what the one-call
    // helpers give line by line, on both engines.
    TEST(TRegExprMatcher, GivesTheResultsOfTheOneCallHelpers)
    {
        // The patterns cover the order of alternatives, an anchor, a pattern that can match empty,
        // a multibyte UTF-8 letter, the invalid "(", the empty pattern and an escaped bracket. The
        // texts include the empty string.
        const std::string patterns[] = { "a|ab", "ab|a", "^b", "x*", "[0-9]+", "\xC3\xA9+", "(", "", "a\\[" };
        const std::string texts[] = { "ab", "bab", "a1b22", "\xC3\xA9\xC3\xA9x", "", "xa[" };
        for (const std::string& pattern : patterns) {
            // NeedsWideRegExpr chooses the engine for each pattern, so the comparison covers both
            // engines, as the heading comment demands.
            TRegExprMatcher matcher(pattern, NeedsWideRegExpr(pattern));
            // The replacing matcher also checks the replacement template "<$0>" when choosing its
            // engine, and it takes false as a third argument.
            TRegExprMatcher replacer(pattern, NeedsWideRegExpr(pattern) || NeedsWideRegExpr("<$0>"), false);
            for (const std::string& text : texts) {
                SCOPED_TRACE(pattern + " on " + text);
                EXPECT_EQ(matcher.IsMatch(text), RegExprIsMatch(text, pattern));
                EXPECT_EQ(matcher.IsWholeMatch(text), RegExprIsWholeMatch(text, pattern));
                EXPECT_EQ(matcher.MatchPos(text), RegExprMatchPos(text, pattern));
                // The Replace flag is passed through as the last argument of RegExprReplace, whose
                // fourth argument stays false. Both flag values are checked.
                EXPECT_EQ(replacer.Replace(text, "<$0>", true), RegExprReplace(text, pattern, "<$0>", false, true));
                EXPECT_EQ(replacer.Replace(text, "<$0>", false), RegExprReplace(text, pattern, "<$0>", false, false));
            }
        }
    }

} // namespace
} // namespace rs
