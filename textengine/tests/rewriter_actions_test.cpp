// The converter's whole-text steps, its placeholders and the order in which Process runs the steps:
// replace (also line-wise and ignoring case across letters whose byte length changes), delete, trim,
// insert at code-point positions, counter, rewrite, writing, transliteration, integer settings at
// their limits, and step pairs whose result shows the order.
#include "textengine/KVLRewriterObjects.h"

#include "testsupport/TestSupport.h"
#include "textengine/tests/RewriterTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>

namespace rs {
namespace {

    using namespace std::string_literals;
    using namespace rewriter_testing;

    // Builds a setup that turns on the whole-text replace step with the given search text,
    // replacement and flags. The defaults give an exact, case-sensitive replacement over the whole
    // text. The lambda captures its arguments by value, so the setup stays usable after this
    // function returns.
    TSetup Replace(std::string search, std::string with, bool caseSensitive = true, bool regex = false,
        bool lineWiseSearch = false, bool lineWiseReplace = false)
    {
        return [=](TRewriterObj& r) {
            r.ActionTextReplace = true;
            r.TextReplaceSearchFor = search;
            r.TextReplaceReplaceWith = with;
            r.TextReplaceCaseSensitive = caseSensitive;
            r.TextReplaceRegEx = regex;
            r.TextReplaceLineWiseSearch = lineWiseSearch;
            r.TextReplaceLineWiseReplace = lineWiseReplace;
        };
    }

    TEST(TRewriterObjText, ReplaceChoosesItsOperationByTheFlags)
    {
        // Worked examples from the cases. With both line-wise flags, search line n pairs with
        // replacement line n. In the first, "a" becomes "1" and "b" becomes "2", while "c" has no
        // replacement line and stays. An empty search line skips its pair, so "2" is never used.
        // Search-only line-wise puts the whole replacement in place of every listed line, and
        // "\r\n" splits lines too. Replace-only line-wise gives successive occurrences successive
        // replacement lines, and occurrences beyond the last line stay unchanged.
        RunCases({
            { "exact", "a A a", Replace("a", "b"), "b A b" },
            { "ignoring case", "a A a", Replace("a", "b", false), "b b b" },
            { "regular expression with template", "x12y3", Replace("([0-9])", "<$1>", true, true), "x<1><2>y<3>" },
            { "regular expression ignoring case", "aAa", Replace("a", "-", false, true), "---" },
            { "inserted text is not searched again", "aa", Replace("a", "aa"), "aaaa" },
            { "empty search changes nothing", "abc", Replace("", "x"), "abc" },
            { "invalid pattern finds nothing", "a(b", Replace("(b", "x", true, true), "a(b" },
            { "NUL bytes are ordinary characters", "a\0b\0"s, Replace("\0"s, "-"), "a-b-" },
            { "both line-wise", "a b c d", Replace("a\nb\nc", "1\n2", true, false, true, true), "1 2 c d" },
            { "both line-wise, empty search line skips its pair", "a b c",
                Replace("a\n\nc", "1\n2\n3", true, false, true, true), "1 b 3" },
            { "search line-wise", "a b c", Replace("a\r\nc", "X", true, false, true, false), "X b X" },
            { "replace line-wise: successive occurrences", "x x x x", Replace("x", "1\n2\n3", true, false, false, true),
                "1 2 3 x" },
            { "replace line-wise: a replacement holding the search text is not replaced again", "x x x",
                Replace("x", "xx\ny", true, false, false, true), "xx y x" },
            { "replace line-wise ignoring case", "X x X", Replace("x", "1\n2", false, false, false, true), "1 2 X" },
            { "replace line-wise with a regular expression", "a1 a2 a3",
                Replace("a([0-9])", "<$1>\n[$1]", true, true, false, true), "<1> [2] a3" },
        });
    }

    // Ignoring case compares letters whose upper-case form has another byte length, yet every byte
    // outside a match is copied unchanged. A match is replaced as a whole, so "XIY" consumes the
    // three-letter span containing the two-byte dotless i. Invalid bytes stay where they were
    // around the replaced "a"s.
    TEST(TRewriterObjText, ReplaceIgnoringCaseKeepsTheTextOutsideTheMatchesByteForByte)
    {
        // Letters whose upper case has another byte length: dotless ı (2 bytes, "I" 1), long ſ
        // (2 bytes, "S" 1), the Kelvin sign (3 bytes, "K" 1); ẞ has no simple lower-to-upper change.
        RunCases({
            { "dotless i before the match", "\xC4\xB1x-ab-\xC4\xB1", Replace("AB", "#", false),
                "\xC4\xB1x-#-\xC4\xB1" },
            { "match across a length-changing letter", "x\xC4\xB1y", Replace("XIY", "#", false), "#" },
            { "long s and Kelvin sign stay outside", "\xC5\xBF k \xE2\x84\xAA z", Replace("Z", "#", false),
                "\xC5\xBF k \xE2\x84\xAA #" },
            { "long s matches s",
                "a\xC5\xBF"
                "b",
                Replace("s", "#", false), "a#b" },
            { "capital sharp s", "\xE1\xBA\x9E-a", Replace("A", "#", false), "\xE1\xBA\x9E-#" },
            { "invalid UTF-8 stays",
                "\xFF"
                "a\xC3"
                "a\x80",
                Replace("A", "#", false), "\xFF#\xC3#\x80" },
            // A search text that is part of a character never cuts the character apart.
            { "a continuation byte is no occurrence inside a letter", "\xC3\xA9", Replace("\x89", "#", false),
                "\xC3\xA9" },
        });
    }

    TEST(TRewriterObjText, DeleteTrimInsertPrependAppend)
    {
        // Builds a delete setup. The text holds one pattern per line when lineWise is set, so "\n"
        // alone gives only empty patterns and deletes nothing.
        auto del = [](std::string text, bool lineWise, bool caseSensitive = true, bool regex = false) {
            return [=](TRewriterObj& r) {
                r.ActionTextDelete = true;
                r.TextDeleteText = text;
                r.TextDeleteLineWise = lineWise;
                r.TextDeleteCaseSensitive = caseSensitive;
                r.TextDeleteRegEx = regex;
            };
        };
        // Builds a trim setup. The cases show tab, space, CR and LF all removed from the chosen
        // ends, and neither flag leaves the text unchanged.
        auto trim = [](bool left, bool right) {
            return [=](TRewriterObj& r) {
                r.ActionTextTrim = true;
                r.TextTrimLeft = left;
                r.TextTrimRight = right;
            };
        };
        // Builds an insert setup. Positions are one-based and count code points, not bytes. For
        // "xyz", 1 inserts before "x", 4 (length + 1) and -1 append, and -2 inserts before "z".
        // The positions 0, 5, -5 and both 32-bit extremes leave the text unchanged. In a text of
        // two two-byte letters, position 2 lands at byte offset 2, between them.
        auto insert = [](std::string text, int32_t position) {
            return [=](TRewriterObj& r) {
                r.ActionTextInsert = true;
                r.TextInsertText = text;
                r.TextInsertPosition = position;
            };
        };
        RunCases({
            { "delete whole text", "a-b-a", del("a", false), "-b-" },
            { "delete line-wise", "a-b-c", del("a\nc", true), "-b-" },
            { "delete ignoring case", "aAb", del("a", false, false), "b" },
            { "delete by pattern", "a1b22", del("[0-9]+", false, true, true), "ab" },
            { "delete with an empty pattern line", "ab", del("\n", true), "ab" },
            { "trim both", "\t a \r\n", trim(true, true), "a" },
            { "trim left", "\t a \r\n", trim(true, false), "a \r\n" },
            { "trim right", "\t a \r\n", trim(false, true), "\t a" },
            { "trim neither", " a ", trim(false, false), " a " },
            { "insert at -1 appends", "xyz", insert("ab", -1), "xyzab" },
            { "insert at -2", "xyz", insert("ab", -2), "xyabz" },
            { "insert at length + 1", "xyz", insert("ab", 4), "xyzab" },
            { "insert beyond the end", "xyz", insert("ab", 5), "xyz" },
            { "insert at 1", "xyz", insert("ab", 1), "abxyz" },
            { "insert counts code points", "\xC3\xA9\xC3\xA9", insert("-", 2), "\xC3\xA9-\xC3\xA9" },
            { "insert before the start", "xyz", insert("ab", -5), "xyz" },
            { "insert at the 32-bit maximum", "xyz", insert("ab", INT32_MAX), "xyz" },
            { "insert at the 32-bit minimum", "xyz", insert("ab", INT32_MIN), "xyz" },
            { "insert at 0", "xyz", insert("ab", 0), "xyz" },
            { "prepend and append", "b",
                [](TRewriterObj& r) {
                    // The chained assignment turns on both steps, and both apply: "a" goes before
                    // the text and "c" after it.
                    r.ActionTextPrepend = r.ActionTextAppend = true;
                    r.TextPrependText = "a";
                    r.TextAppendText = "c";
                },
                "abc" },
        });
    }

    // Builds a counter setup: the marker to replace, the first number, the step between numbers
    // and how many markers share one number.
    TSetup Counter(std::string marker, int32_t start, int32_t increment, int32_t skip)
    {
        return [=](TRewriterObj& r) {
            r.ActionTextCounter = true;
            r.TextCounterSearchFor = marker;
            r.TextCounterStartVal = start;
            r.TextCounterIncrement = increment;
            r.TextCounterIncrementSkip = skip;
        };
    }

    TEST(TRewriterObjText, CounterNumbersItsMarkersAndEnds)
    {
        // Each marker takes the current number, which moves by the increment after every skip
        // markers. Skip 2 on five markers gives 1,1,2,2,3. A negative skip counts by its absolute
        // value, and 0 counts as 1. A marker that reads as a number, decimal or "$" hexadecimal,
        // is left alone. At the 32-bit maximum the next number wraps to the minimum. With marker
        // "-", the written "-1" holds the marker, but the search resumes after the written number,
        // so "a-b-c-d" becomes "a0b-1c-2d".
        RunCases({
            { "defaults", "%c% %c% %c%", Counter("%c%", 1, 1, 1), "1 2 3" },
            { "skip 2", "%c%%c%%c%%c%%c%", Counter("%c%", 1, 1, 2), "11223" },
            { "negative skip as its absolute value", "%c%%c%%c%", Counter("%c%", 1, 1, -2), "112" },
            { "skip 0 counts as 1", "%c% %c% %c%", Counter("%c%", 1, 1, 0), "1 2 3" },
            { "start 5, increment -1", "# # # #", Counter("#", 5, -1, 1), "5 4 3 2" },
            { "a number marker changes nothing", "7 7", Counter("7", 1, 1, 1), "7 7" },
            { "a hexadecimal number marker changes nothing", "$A", Counter("$A", 1, 1, 1), "$A" },
            { "empty marker changes nothing", "ab", Counter("", 1, 1, 1), "ab" },
            // The numbers written hold the marker once they turn negative; the search goes on after them.
            { "marker - ends", "a-b-c-d", Counter("-", 0, -1, 1), "a0b-1c-2d" },
            { "wraps at the 32-bit maximum", "# #", Counter("#", INT32_MAX, 1, 1), "2147483647 -2147483648" },
            { "skip at the 32-bit minimum", "# #", Counter("#", 1, 1, INT32_MIN), "1 1" },
            { "NUL bytes around markers", "\0#\0#"s, Counter("#", 1, 1, 1),
                "\0"
                "1\0"
                "2"s },
        });
    }

    TEST(TRewriterObjText, RewriteRunsItsSwitchesInOrder)
    {
        // Wraps a flag setter in a setup that also turns on the rewrite step. The setter is held
        // in a std::function copied into the returned lambda.
        auto rewrite = [](std::function<void(TRewriterObj&)> flags) {
            return [=](TRewriterObj& r) {
                r.ActionTextRewrite = true;
                flags(r);
            };
        };
        // Encoding does not re-encode "&amp;"-style references already present, and decoding
        // applies one level only: "&amp;quot;" becomes "&quot;", not a quote. The last case shows
        // encoding runs before decoding, so "<" comes back unchanged. Double-space and double-tab
        // removal each touch only their own character.
        RunCases({
            { "XML encoding does not encode its own references", "a&b<'\">",
                rewrite([](TRewriterObj& r) { r.TextRewriteXMLSyntaxCharsEncode = true; }),
                "a&amp;b&lt;&apos;&quot;&gt;" },
            { "XML decoding decodes each reference once", "&amp;quot; &lt;",
                rewrite([](TRewriterObj& r) { r.TextRewriteXMLSyntaxCharsDecode = true; }), "&quot; <" },
            { "URL decoding", "a%20b", rewrite([](TRewriterObj& r) { r.TextRewriteUrlDecode = true; }), "a b" },
            { "camel case", "camelCase", rewrite([](TRewriterObj& r) { r.TextRewriteSeparateCamelCase = true; }),
                "camel Case" },
            { "remove tags", "<b>x</b>", rewrite([](TRewriterObj& r) { r.TextRewriteRemoveTags = true; }), "x" },
            { "double spaces only", "a  b\t\tc",
                rewrite([](TRewriterObj& r) { r.TextRewriteRemoveDoubleSpaces = true; }), "a b\t\tc" },
            { "double tabs", "a  b\t\tc", rewrite([](TRewriterObj& r) { r.TextRewriteRemoveDoubleTabs = true; }),
                "a  b\tc" },
            { "diacritics to letters", "Cr\xC3\xA8me",
                rewrite([](TRewriterObj& r) { r.TextRewriteDiacriticsToLetters = true; }), "Creme" },
            { "encode, then decode", "<", rewrite([](TRewriterObj& r) {
                 r.TextRewriteXMLSyntaxCharsEncode = true;
                 r.TextRewriteXMLSyntaxCharsDecode = true;
             }),
                "<" },
        });
    }

    TEST(TRewriterObjText, WritingAndItsFirstLetterPart)
    {
        // Builds a writing setup: a case type plus the flag that upper-cases the first letter of
        // each line. With wtLowercase the lines are lowered first, then their first letters
        // raised, giving "Ab\nCd". With wtUppercaseWords every word is already capitalised and the
        // flag adds nothing.
        auto writing = [](TWritingType type, bool firstLetter) {
            return [=](TRewriterObj& r) {
                r.ActionTextWriting = true;
                r.TextWritingType = type;
                r.TextWritingFirstLetterOfEachLineUppercase = firstLetter;
            };
        };
        RunCases({
            { "upper case", "ab\ncd", writing(wtUppercase, false), "AB\nCD" },
            { "lower case, first letters", "AB\nCD", writing(wtLowercase, true), "Ab\nCd" },
            { "keep, first letters", "ab\ncd", writing(wtKeep, true), "Ab\nCd" },
            { "upper-case words skip the first-letter part", "ab cd\nef", writing(wtUppercaseWords, true),
                "Ab Cd\nEf" },
        });
    }

    TEST(TRewriterObjText, TransliterationThroughTheConverter)
    {
        // Builds a transliteration setup. A negative scheme number acts as its positive scheme
        // reversed, and the reverse flag on a negative number turns it back. Scheme 0 and an
        // unknown number leave the text unchanged.
        auto scheme = [](int32_t number, bool reverse) {
            return [=](TRewriterObj& r) {
                r.ActionTextTransliteration = true;
                r.TextTransliteration = number;
                r.TextTransliterationReverse = reverse;
            };
        };
        RunCases({
            { "reversed scheme 101", "Kosh", scheme(101, true), "\xD0\x9A\xD0\xBE\xD1\x88" },
            { "negative scheme 101", "Kosh", scheme(-101, false), "\xD0\x9A\xD0\xBE\xD1\x88" },
            { "both reversals cancel", "\xD0\x9A\xD0\xBE\xD1\x88", scheme(-101, true), "Kosh" },
            { "scheme 0 changes nothing", "Kosh", scheme(0, false), "Kosh" },
            { "an unknown scheme at the 32-bit minimum", "Kosh", scheme(INT32_MIN, false), "Kosh" },
        });
    }

    TEST(TRewriterObjText, PlaceholdersAreFilledWithTheInjectedClock)
    {
        TRewriterObj r;
        r.FileName = "/data/notes/report.txt";
        r.FileNumber = 7;
        r.FileCount = 12;
        // A fixed clock makes the date placeholders give known values instead of the current time.
        r.PlaceholderClock = [] { return ComposeDateTime(*TryEncodeDate(2024, 3, 9), *TryEncodeTime(8, 5, 0, 0)); };
        // From the file name, %name% is the name without its extension and %ext% the extension
        // without its dot. %num% is FileNumber and %abs% is FileCount.
        EXPECT_EQ(r.ResolvePlaceholders("%YYYY%-%MM% %name%.%ext% #%num% of %abs%"), "2024-03 report.txt #7 of 12");
        // The test for "%abs%" is exact, the replacement ignores case.
        EXPECT_EQ(r.ResolvePlaceholders("%ABS%"), "%ABS%");
        // "%ABS%" alone stays, but next to "%abs%" both are filled: the presence test is exact and
        // the replacement is case-insensitive.
        EXPECT_EQ(r.ResolvePlaceholders("%abs% %ABS%"), "12 12");
        EXPECT_EQ(r.ResolvePlaceholders("no placeholders"), "no placeholders");
        EXPECT_EQ(r.ResolvePlaceholders("%unknown%"), "%unknown%");

        // Before and after the other steps: the prepended placeholder is filled only afterwards.
        r.Text = "%name%";
        // Only the before-processing pass is on. "%name%" in the text is filled first, and the
        // prepended "%YYYY% " arrives afterwards, so it stays literal.
        r.PlaceholdersActive = r.PlaceholdersReplaceBeforeProcessing = true;
        r.ActionTextPrepend = true;
        r.TextPrependText = "%YYYY% ";
        ASSERT_TRUE(r.Process());
        EXPECT_EQ(r.Text, "%YYYY% report");
        r.Text = "%name%";
        // The before flag is still set, and adding the after pass fills the prepended year as
        // well.
        r.PlaceholdersReplaceAfterProcessing = true;
        ASSERT_TRUE(r.Process());
        EXPECT_EQ(r.Text, "2024 report");
    }

    // A value put in is never read again: a file name that holds placeholders of every kind comes out
    // as it is, whichever placeholders stand around it.
    TEST(TRewriterObjText, PlaceholdersInFilledValuesStayAsTheyAre)
    {
        TRewriterObj r;
        r.FileNumber = 3;
        r.FileCount = 7;
        r.PlaceholderClock = [] { return ComposeDateTime(*TryEncodeDate(2024, 3, 9), *TryEncodeTime(8, 5, 0, 0)); };
        // Filled values are not scanned again, so placeholders inside the file name come out
        // literally.
        r.FileName = "/data/a%num%b/f%abs%.txt";
        // %filename% is the name with its extension, and %path% is the folder with its trailing
        // slash.
        EXPECT_EQ(r.ResolvePlaceholders("%filename% %path%"), "f%abs%.txt /data/a%num%b/");
        EXPECT_EQ(r.ResolvePlaceholders("%num% %filename% %abs%"), "3 f%abs%.txt 7");

        r.FileName = "/in/%YYYY%-%name%-%0num%-%ABS%-%folder1%/%DATE%%abs%%num%.%ext%";
        EXPECT_EQ(r.ResolvePlaceholders("%filepath%"), r.FileName);
        // %0num% pads the number to two digits ("03"), and %folder-1% gives the folder that
        // directly holds the file. %YY% is the two-digit year. Each filled value keeps its
        // embedded placeholders.
        EXPECT_EQ(r.ResolvePlaceholders("[%num%|%0num%|%abs%] %filename% %folder-1% %YY%"),
            "[3|03|7] %DATE%%abs%%num%.%ext% %YYYY%-%name%-%0num%-%ABS%-%folder1% 24");
        // Number placeholders in other letter cases are still filled when the text itself holds the
        // lower-case form, and only then.
        EXPECT_EQ(r.ResolvePlaceholders("%NUM% %num% %0NUM%"), "3 3 %0NUM%");
    }

    // Each pair's result flips when the two steps run the other way round.
    TEST(TRewriterObjText, ProcessRunsTheStepsInTheirFixedOrder)
    {
        RunCases({
            { "insert before prepend", "bc",
                [](TRewriterObj& r) {
                    // Insert runs first: "X" at position 1 gives "Xbc", then "a" is prepended. The
                    // reverse order would give "Xabc".
                    r.ActionTextInsert = r.ActionTextPrepend = true;
                    r.TextInsertText = "X";
                    r.TextInsertPosition = 1;
                    r.TextPrependText = "a";
                },
                "aXbc" },
            { "replace before sort", "b\nc\na",
                [](TRewriterObj& r) {
                    // The replacement runs first, so the sort already sees the line "0" in place
                    // of "c".
                    Replace("c", "0")(r);
                    r.ActionLinesSort = true;
                    r.LinesSortMode = 1;
                },
                "0\na\nb" },
            { "delete in lines before replace in lines", "abc",
                [](TRewriterObj& r) {
                    // Delete in lines runs first: "abc" loses "b" to become "ac", and the replace
                    // then turns "ac" into "b". The reverse order finds no "ac" in "abc" and
                    // leaves "ac".
                    r.ActionLinesDeleteInLines = r.ActionLinesReplaceInLines = true;
                    r.LinesDeleteInLinesLinesOn = r.LinesDeleteInLinesLinesAll = true;
                    r.LinesDeleteInLinesText = "b";
                    r.LinesReplaceInLinesLinesOn = r.LinesReplaceInLinesLinesAll = true;
                    r.LinesReplaceInLinesSearchFor = "ac";
                    r.LinesReplaceInLinesReplaceWith = "b";
                },
                "b" },
            { "sort before transliteration", "\xD0\xB1\nc",
                [](TRewriterObj& r) {
                    // The sort orders the lines by their bytes before transliteration changes the
                    // first line.
                    r.ActionLinesSort = true;
                    r.LinesSortMode = 1;
                    r.ActionTextTransliteration = true;
                    r.TextTransliteration = 101;
                },
                "c\nb" },
            { "numbering after sort", "b\na",
                [](TRewriterObj& r) {
                    // Numbering comes after sorting, so the numbers follow the sorted order "a",
                    // "b".
                    r.ActionLinesSort = r.ActionLinesLineNumbers = true;
                    r.LinesSortMode = 1;
                    r.LinesLineNumbersInterval = 1;
                },
                "1 a\n2 b" },
        });
    }

} // namespace
} // namespace rs
