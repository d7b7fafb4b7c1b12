// Tests of the regular-expression text helpers: the engine choice, replace, split, match position,
// the match tests, and that text outside the matches survives byte for byte in either engine.
#include "textengine/KVLRegExprHelpers.h"

#include <gtest/gtest.h>

#include <string>

namespace rs {
namespace {

    // The cases pin the line between the engines: tab, CR, LF, SUB (0x1A) and DEL stay with the
    // byte engine, while NUL, other control bytes such as 0x01 and ESC, any non-ASCII byte and a
    // malformed byte need the wide one; an empty text needs nothing.
    TEST(NeedsWideRegExpr, NonAsciiAndControlBytesNeedTheWideEngine)
    {
        const struct
        {
            const char* name;
            std::string text;
            bool expected;
        } cases[] = {
            { "ascii", "abc", false },
            { "empty", "", false },
            { "tab", "a\tb", false },
            { "line breaks", "a\r\nb", false },
            { "SUB", "a\x1A", false },
            { "DEL", "a\x7F", false },
            { "e acute", "é", true },
            { "control 01", "a\x01", true },
            { "escape", "\x1B", true },
            { "NUL", std::string("a\0", 2), true },
            { "malformed byte", "\xFF", true },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // A failing case is reported under its name through the trace above.
            EXPECT_EQ(NeedsWideRegExpr(c.text), c.expected);
        }
    }

    // One replace-all case: the text is searched for the pattern, and expected is the whole text
    // after every match took the replacement.
    struct ReplaceCase
    {
        const char* name;
        std::string text;
        std::string pattern;
        std::string replacement;
        std::string expected;
    };

    // "x*" on "ab" matches empty at 0, 1 and 2, giving "-a-b-". In the template "$2", "${1}" and
    // "$&" insert groups and the whole match, so "me@host" becomes "host at " + "me" + "me@host";
    // "\$" is a literal dollar. An empty, unclosed or malformed pattern leaves the text as it was.
    TEST(RegExprReplaceAll, ReplacesEveryMatchInEitherEngine)
    {
        // The NUL case shows the search ending at the NUL: only the first "b" turns into "x" and
        // the bytes after the NUL are copied unchanged.
        const ReplaceCase cases[] = {
            { "empty matches", "ab", "x*", "-", "-a-b-" },
            { "groups in the template", "me@host", "(\\w+)@(\\w+)", "$2 at ${1}$&", "host at meme@host" },
            { "empty template deletes", "a1b22c", "\\d", "", "abc" },
            { "escaped dollar", "a1", "\\d", "\\$1", "a$1" },
            { "no match", "abc", "x", "-", "abc" },
            { "empty pattern", "abc", "", "-", "abc" },
            { "pattern ending in a bracket", "a[b", "a[", "-", "a[b" },
            { "escaped bracket at the end", "xa[", "a\\[", "-", "xa[" },
            { "bad pattern", "a(b", "a(", "-", "a(b" },
            { "inserted text is not searched again", "aa", "a", "aa", "aaaa" },
            { "search stops at NUL, the rest is kept", std::string("ab\0b", 4), "b", "x", std::string("ax\0b", 4) },
            { "wide pattern", "Größe", "ö", "oe", "Groeße" },
            { "wide template", "cafe", "e$", "é", "café" },
            { "wide pattern on a pair", "a😀b", "😀", ":)", "a:)b" },
            { "wide groups", "äöü", "(ö)", "[$1$1]", "ä[öö]ü" },
            { "wide empty matches", "äb", "x*|€", "-", "-ä-b-" },
            { "line ends switched on inline", "a\nb", "(?m)$", ";", "a;\nb;" },
            { "line ends switched on inline, wide", "ä\nb", "(?m)$", ";", "ä;\nb;" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.pattern + "' -> '" + c.replacement + "' on '" + c.text + "'");
            EXPECT_EQ(RegExprReplaceAll(c.text, c.pattern, c.replacement), c.expected);
        }
    }

    // An engine matches units: the 8-bit engine may match a single byte of "ä", the UTF-16 engine one
    // half of a surrogate pair. Such matches are passed over, so no result holds a broken character.
    TEST(RegExprReplaceAll, NeverCutsACharacterInTwo)
    {
        // These go straight to the byte engine, where "ä" is two bytes; every expected result
        // places replacements only between whole characters.
        const ReplaceCase cases[] = {
            { "empty matches between bytes", "äb", "x*", "-", "-ä-b-" },
            { "dot on single bytes", "aä", ".", "[$0]", "[a]ä" },
            { "non-word bytes", "ä-", "\\W", "<$0>", "ä<->" },
            { "no boundary inside a word of bytes", "ää", "\\B", "|", "|ä|ä|" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(RegExprReplaceAllA(c.text, c.pattern, c.replacement), c.expected);
        }
        // In the wide engine "." could match either half of the pair; those matches are skipped,
        // so only "a" is wrapped, and "x*" inserts only before and after the pair.
        EXPECT_EQ(RegExprReplaceAllW("a😀", ".", "[$0]"), "[a]😀");
        EXPECT_EQ(RegExprReplaceAllW("😀", "x*", "-"), "-😀-");
    }

    // The non-ASCII pattern sends these texts to the wide engine; the lone 0xE9, 0xFF and the
    // cut-off E2 82 still appear unchanged in the results, and a text without a match keeps its
    // malformed byte.
    TEST(RegExprReplaceAll, WideEngineKeepsMalformedBytesOutsideTheMatches)
    {
        // The UTF-16 copy holds "?" for each malformed sequence; the result takes the caller's bytes.
        EXPECT_EQ(RegExprReplaceAll("caf\xE9 é\xFF", "é", "e"), "caf\xE9 e\xFF");
        // Here "\xC3" and "\xE2\x82" are incomplete sequences around an ASCII match; only "x" is
        // replaced, by the two-byte "ü".
        EXPECT_EQ(RegExprReplaceAll("\xC3(x)\xE2\x82", "x", "ü"), "\xC3(ü)\xE2\x82");
        EXPECT_EQ(RegExprReplaceAll("a\xFF", "ä", "x"), "a\xFF");
    }

    // The two flags are case sensitivity and replacing every match instead of the first; "bab"
    // with "a|b" replaces the leading "b", the earliest match, not the first alternative.
    TEST(RegExprReplace, FirstOnlyAndCaseOption)
    {
        const struct
        {
            const char* name;
            std::string text;
            std::string pattern;
            bool caseSensitive;
            bool replaceAll;
            std::string expected;
        } cases[] = {
            { "first only", "aaa", "a", true, false, "xaa" },
            { "all", "aaa", "a", true, true, "xxx" },
            { "case-insensitive", "bAa", "a", false, true, "bxx" },
            { "case-sensitive", "bAa", "a", true, true, "bAx" },
            { "first only skips nothing before", "bab", "a|b", true, false, "xab" },
            { "pattern ending in a bracket", "a[", "[", false, true, "a[" },
            // The UTF-16 engine folds only A-Z and a-z.
            { "wide pattern folds ASCII", "ÄRGER ärger", "ärger", false, true, "ÄRGER x" },
            { "wide pattern folds ASCII letters around umlauts", "GRÜN grün", "r(ü)n", false, true, "GRÜN gx" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(RegExprReplace(c.text, c.pattern, "x", c.caseSensitive, c.replaceAll), c.expected);
        }
    }

    // Upper and lower case forms of other byte length ("ı" and "I", "ſ" and "S", the Kelvin sign and
    // "k") must neither be folded into each other nor shift the text around a match.
    TEST(RegExprReplace, CaseFormsOfOtherByteLengthStayIntact)
    {
        // The text holds case pairs whose members differ in byte length; the replacements must
        // leave every other character and its bytes in place.
        const std::string text = "ı I ſ s \u212A k";
        const struct
        {
            const char* pattern;
            const char* expected;
        } cases[] = {
            { "i", "ı x ſ s \u212A k" },
            { "s", "ı I ſ x \u212A k" },
            { "k", "ı I ſ s \u212A x" },
            { "(ı)|K", "x I ſ s \u212A x" }, // the wide engine, through the non-ASCII pattern
            { "\u212A|S", "ı I ſ x x k" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pattern);
            EXPECT_EQ(RegExprReplace(text, c.pattern, "x", false, true), c.expected);
        }
        // A case-insensitive [a-z] gives the same result in both engine forms: only I, s and k,
        // all ASCII, become "#".
        EXPECT_EQ(RegExprReplaceA(text, "[a-z]", "#", false, true), "ı # ſ # \u212A #");
        EXPECT_EQ(RegExprReplaceW(text, "[a-z]", "#", false, true), "ı # ſ # \u212A #");
    }

    // One split case; keepAtBegin puts the separator at the start of the following part, keepAtEnd
    // at the end of the preceding one.
    struct SplitCase
    {
        const char* name;
        std::string pattern;
        std::string text;
        bool keepAtBegin;
        bool keepAtEnd;
        TStrArray expected;
    };

    // For "a,b,,c" with both flags every separator appears twice, "a," ",b," ",," ",c". Empty text
    // gives one empty part, a match at either end gives an empty part there, and a bad pattern
    // gives the whole text as one part.
    TEST(RegExprSplit, CutsAtMatchesAndKeepsThemWhereAsked)
    {
        const SplitCase cases[] = {
            { "plain", ",", "a,b,,c", false, false, { "a", "b", "", "c" } },
            { "keep at end", ",", "a,b,,c", false, true, { "a,", "b,", ",", "c" } },
            { "keep at begin", ",", "a,b,,c", true, false, { "a", ",b", ",", ",c" } },
            { "keep at both", ",", "a,b,,c", true, true, { "a,", ",b,", ",,", ",c" } },
            { "no match", ",", "abc", false, false, { "abc" } },
            { "empty text", ",", "", false, false, { "" } },
            { "match at both ends", ",", ",a,", false, false, { "", "a", "" } },
            { "bad pattern", "(", "a(b", false, false, { "a(b" } },
            { "longer separator", "\\s*;\\s*", "a ; b;c", false, false, { "a", "b", "c" } },
            { "wide pattern", "ä", "xäyäz", false, false, { "x", "y", "z" } },
            { "wide pattern keeps the rest's bytes", "ä", "\xFFä\xFE", false, true, { "\xFFä", "\xFE" } },
            { "no cut inside a character", "x*", "äb", false, false, { "", "ä", "b", "" } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.pattern + "' on '" + c.text + "'");
            // The array starts with a stale entry so that the comparison shows the split replaces
            // its contents instead of appending.
            TStrArray parts { "left over" };
            const int32_t count = RegExprSplit(parts, c.pattern, c.text, c.keepAtBegin, c.keepAtEnd);
            EXPECT_EQ(parts, c.expected);
            // The returned count equals the number of parts.
            EXPECT_EQ(count, static_cast<int32_t>(c.expected.size()));
        }
    }

    // Positions are 1-based and 0 means no match, a bad pattern or an empty pattern. "aéb" with an
    // ASCII pattern counts bytes, so "b" is at 1 + 2 + 1 = 4; the non-ASCII pattern "bé?" forces
    // the wide engine, where "é" is one unit and "b" is at 3.
    TEST(RegExprMatchPos, BytesInTheByteEngineUnitsInTheWideOne)
    {
        const struct
        {
            const char* name;
            std::string text;
            std::string pattern;
            int32_t expected;
        } cases[] = {
            { "byte engine counts bytes", "aéb", "b", 4 },
            { "wide engine counts units", "aéb", "bé?", 3 },
            { "pair is two units", "😀b", "bé?", 3 },
            // As in the platform's conversion, a malformed sequence is one "?" unit.
            { "malformed sequence is one unit",
                "\xE2\x82"
                "b\xFF"
                "b",
                "bé?", 2 },
            { "start is 1 in both", "ab", "a", 1 },
            { "start is 1 in both, wide", "äb", "ä", 1 },
            { "no match", "abc", "x", 0 },
            { "bad pattern", "abc", "a(", 0 },
            { "empty pattern", "abc", "", 0 },
            { "empty match at the end", "abc", "$", 4 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(RegExprMatchPos(c.text, c.pattern), c.expected);
        }
    }

    // IsMatch and Contains must agree, as must IsWholeMatch and FullMatch. The whole-match test
    // takes the match found first: "a|ab" on "ab" matches only "a", so it is not whole, while
    // "ab|a" is.
    TEST(RegExprMatchTests, IsMatchAndIsWholeMatchWithTheirAliases)
    {
        const struct
        {
            const char* name;
            std::string text;
            std::string pattern;
            bool isMatch;
            bool isWhole;
        } cases[] = {
            { "first alternative is shorter", "ab", "a|ab", true, false },
            { "first alternative is whole", "ab", "ab|a", true, true },
            { "escaped bracket", "xa[", "a\\[", true, false },
            { "unclosed set", "a[", "a[", false, false },
            { "no match", "abc", "x", false, false },
            { "empty text, empty match", "", "x*", true, true },
            { "empty pattern", "abc", "", false, false },
            { "text past NUL is not matched", std::string("ab\0", 3), "ab", true, false },
            { "wide whole match", "grün", "gr(ü|ue)n", true, true },
            { "wide partial match", "grüne", "grün", true, false },
            { "whole match of a pair", "😀", "😀", true, true },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.pattern + "' on '" + c.text + "'");
            EXPECT_EQ(RegExprIsMatch(c.text, c.pattern), c.isMatch);
            EXPECT_EQ(RegExprContains(c.text, c.pattern), c.isMatch);
            EXPECT_EQ(RegExprIsWholeMatch(c.text, c.pattern), c.isWhole);
            EXPECT_EQ(RegExprFullMatch(c.text, c.pattern), c.isWhole);
        }
    }

    // With a pattern of plain ASCII both engine forms must agree on every helper; the byte form
    // counts positions in bytes, so only the texts and the Boolean results are compared.
    TEST(RegExprHelpers, BothEngineFormsAgreeOnAsciiPatterns)
    {
        // Every pattern is plain ASCII and every text mixes in non-ASCII characters, so the two
        // forms must treat those characters alike.
        const struct
        {
            const char* pattern;
            const char* text;
        } cases[] = {
            { "\\s+", "Grüße  aus\tKöln" },
            { "(\\w+)@(\\w+)", "an: me@host, dé@x" },
            { "^", "zeile1\nzeile2" },
            { "[,;]", "ä,ö;ü" },
            { "(ab|a)(c|bc)", "xabcé" },
            { "\\d{2,3}", "1 12 123 1234 ٣٣" },
            { "a|", "äab" },
            { "(?i)STRASSE", "Straße strasse" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string("'") + c.pattern + "' on '" + c.text + "'");
            EXPECT_EQ(RegExprReplaceAllA(c.text, c.pattern, "<$0>"), RegExprReplaceAllW(c.text, c.pattern, "<$0>"));
            EXPECT_EQ(RegExprReplaceA(c.text, c.pattern, "[$1]", false, false),
                RegExprReplaceW(c.text, c.pattern, "[$1]", false, false));
            TStrArray byteParts;
            TStrArray wideParts;
            EXPECT_EQ(RegExprSplitA(byteParts, c.pattern, c.text, true, false),
                RegExprSplitW(wideParts, c.pattern, c.text, true, false));
            EXPECT_EQ(byteParts, wideParts);
            EXPECT_EQ(RegExprIsMatchA(c.text, c.pattern), RegExprIsMatchW(c.text, c.pattern));
            EXPECT_EQ(RegExprIsWholeMatchA(c.text, c.pattern), RegExprIsWholeMatchW(c.text, c.pattern));
            EXPECT_EQ(RegExprContainsA(c.text, c.pattern), RegExprContainsW(c.text, c.pattern));
            EXPECT_EQ(RegExprFullMatchA(c.text, c.pattern), RegExprFullMatchW(c.text, c.pattern));
            // The byte form counts bytes and the wide form units, so only whether a match was
            // found is compared.
            EXPECT_EQ(RegExprMatchPosA(c.text, c.pattern) > 0, RegExprMatchPosW(c.text, c.pattern) > 0);
        }
    }

} // namespace
} // namespace rs
