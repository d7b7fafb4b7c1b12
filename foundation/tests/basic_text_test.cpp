// The text helpers: trimming, whitespace, padding, searching and replacing, word
// counting and wrapping, line-break escapes and the binary-content test.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "foundation/KVLBasic.h"

using namespace rs;
using namespace std::string_literals;

TEST(TrimCharSet, RemovesSetBytesAtTheEnds)
{
    // The s suffix keeps the NUL, so the set holds both 'x' and the NUL byte; a plain literal
    // would end at the NUL and leave only 'x'.
    const TByteSet set = MakeByteSet("x\0"s);
    EXPECT_EQ(TrimCharSet("x\0axbx\0"s, set), "axb");
    // Only the right end is trimmed, so the leading "x\0" stays while the trailing "x\0" goes.
    EXPECT_EQ(TrimRightCharSet("x\0axbx\0"s, set), "x\0axb"s);
    EXPECT_EQ(TrimCharSet("xxx", set), "");
    // An empty set trims nothing.
    EXPECT_EQ(TrimCharSet("abc", TByteSet()), "abc");
    // The space, \x01, tab and \x1F at the ends go, while the NUL between a and b stays because
    // only the ends are trimmed.
    EXPECT_EQ(TrimControlAndSpace(" \x01\t a\0b \x1F"s), "a\0b"s);
}

TEST(ReduceSpaces, LeavesOneSpaceOfEveryRun)
{
    // Each run of spaces becomes one space, but tabs are not spaces here: the two tabs stay, and
    // so does the single space after them.
    EXPECT_EQ(ReduceSpaces("  a   b\t\t c "), " a b\t\t c ");
    EXPECT_EQ(ReduceSpaces(""), "");
}

TEST(CollapseWhitespace, MergesRunsInTheTextsOwnLineBreakStyle)
{
    struct TCase
    {
        const char* name;
        std::string text;
        bool lineBreaks;
        bool spaces;
        bool tabs;
        std::string expected;
    };
    // In "CR without CR LF" the text has LF and CR but no CR LF pair, and every break comes out as
    // CR. In "LF only" the three LFs become one. The spaces-only line between two breaks is
    // removed but both breaks stay. The "all flags" case also drops the spaces at the start and
    // after a break.
    const TCase cases[] = {
        { "all flags", "  a   b\r\n\r\n c", true, true, true, "a b\r\nc" },
        { "LF only", "a\n\n\nb\n", true, true, true, "a\nb\n" },
        { "CR LF pair is one break", "a\r\n", true, true, true, "a\r\n" },
        { "CR without CR LF", "a\n\nb\rc", true, true, true, "a\rb\rc" },
        { "blank line of spaces keeps two breaks", "a\n  \nb", true, true, true, "a\n\nb" },
        { "tabs left alone", "a\t\t b", false, true, false, "a\t\t b" },
        { "spaces left alone", "a  \t\tb", false, false, true, "a  \tb" },
        { "trailing run kept as one", "a \t ", true, true, true, "a " },
        { "no flags", " a\n\n", false, false, false, " a\n\n" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CollapseWhitespace(c.text, c.lineBreaks, c.spaces, c.tabs), c.expected);
    }
}

TEST(PadLeft, PadsToAWidthInCodePoints)
{
    EXPECT_EQ(PadLeft("7", '0', 3), "007");
    // "äö" is four bytes but two code points, so a width of 2 adds nothing; "ä" below gets two
    // dots for a width of 3.
    EXPECT_EQ(PadLeft("äö", ' ', 2), "äö");
    EXPECT_EQ(PadLeft("ä", '.', 3), "..ä");
    EXPECT_EQ(PadLeft("abc", '0', 2), "abc");
    // A negative width on an empty text gives an empty text rather than failing.
    EXPECT_EQ(PadLeft("", '0', -1), "");
}

TEST(HasSubstring, FindsPartsExactlyOrIgnoringCase)
{
    EXPECT_TRUE(HasSubstring("Hello", "ell", false));
    EXPECT_FALSE(HasSubstring("Hello", "ELL", false));
    // The case-insensitive search reaches beyond ASCII: "Größe" holds "rö", so "RÖ" matches.
    EXPECT_TRUE(HasSubstring("Größe", "RÖ", true));
    // An empty needle is reported as not found.
    EXPECT_FALSE(HasSubstring("Hello", "", false));
    EXPECT_TRUE(HasSubstring("a\0b"s, "\0"s, false));
}

TEST(ReplaceTextUTF8, ReplacesFirstOrAllWithOrWithoutCase)
{
    struct TCase
    {
        const char* name;
        std::string text;
        std::string oldText;
        std::string newText;
        int32_t flags;
        std::string expected;
    };
    // From the expected results, flag value 1 replaces every occurrence and 2 ignores case, and 3
    // does both. "beyond ASCII" shows ß matching ß in either case but not "SS". In "several length
    // changes" each "ıa" upper-cases to "IA", so "ııaıa" has two matches and the first "ı" stays.
    const TCase cases[] = {
        { "all, ignoring case", "xXx", "x", "y", 3, "yyy" },
        { "first, ignoring case", "xXx", "x", "y", 2, "yXx" },
        { "all, exact", "xXx", "x", "y", 1, "yXy" },
        { "first, exact", "xXx", "x", "y", 0, "yXx" },
        { "first match ignoring case", "aXbx", "x", "-", 2, "a-bx" },
        { "inserted text is not searched again", "aa", "a", "aa", 3, "aaaa" },
        { "empty old text", "abc", "", "z", 3, "abc" },
        { "beyond ASCII", "Straße STRASSE straße", "STRAßE", "road", 3, "road STRASSE road" },
        { "NUL bytes", "a\0A\0"s, "a\0"s, "-", 3, "--" },
        // "ı" is two bytes and upper-cases to the one byte "I": the occurrence must still cut out
        // exactly the characters that matched.
        { "shorter upper-case form before a match", "ıxa", "A", "b", 2, "ıxb" },
        { "shorter upper-case form inside a match", "aıb", "i", "-", 3, "a-b" },
        { "several length changes", "ııaıa", "IA", "_", 3, "ı__" },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ReplaceTextUTF8(c.text, c.oldText, c.newText, c.flags), c.expected);
    }
}

namespace {

// Scans with std::string::find from just behind each match, so matches never overlap and inserted
// text is never searched again. oldText must not be empty: find("") returns start every time, so
// the loop would never advance; the random test below replaces an empty pattern with "a" for this
// reason.
std::string ReferenceReplaceAll(const std::string& text, const std::string& oldText, const std::string& newText)
{
    std::string out;
    size_t start = 0;
    for (size_t at = text.find(oldText); at != std::string::npos; at = text.find(oldText, start)) {
        out += text.substr(start, at - start) + newText;
        start = at + oldText.size();
    }
    return out + text.substr(start);
}

} // namespace

TEST(FastReplaceAll, ReplacesLeftToRightWithoutOverlap)
{
    struct TCase
    {
        const char* name;
        std::string text;
        std::string oldText;
        std::string newText;
        std::string expected;
    };
    // "aaa" with "aa": the match at 0 becomes "ba" and the scan resumes at offset 2, where the
    // single "a" left cannot match, giving "baa".
    const TCase cases[] = {
        { "scan resumes behind the replacement", "aaa", "aa", "ba", "baa" },
        { "empty old text", "abc", "", "x", "abc" },
        { "one byte to several", "a,b,", ",", "<>", "a<>b<>" },
        { "one byte to none", "a,b,", ",", "", "ab" },
        { "longer to shorter", "xabcyabc", "abc", "Z", "xZyZ" },
        { "near miss at the end", "abab", "abc", "Z", "abab" },
        { "old longer than text", "ab", "abc", "Z", "ab" },
        { "NUL bytes", "\0a\0\0"s, "\0"s, "0", "0a00" },
        { "two-byte NUL pattern", "\0\0\0"s, "\0\0"s, "x", "x\0"s },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FastReplaceAll(c.text, c.oldText, c.newText), c.expected);
    }
}

TEST(FastReplaceAll, AgreesWithAPlainReplaceAllOnRandomTexts)
{
    // A small alphabet makes overlaps and near misses frequent; the pattern sizes reach all three
    // ways of working (equal lengths, one byte, general).
    std::mt19937 random(5);
    // Returns 0 to maxLength bytes, each one 'a', 'b' or NUL; the index is taken modulo 3, so it
    // picks one of the literal's first three characters, the third being its written NUL.
    auto randomText = [&](size_t maxLength) {
        std::string text(random() % (maxLength + 1), 'a');
        for (char& c : text)
            c = "ab\0"[random() % 3];
        return text;
    };
    for (int round = 0; round < 3000; ++round) {
        const std::string text = randomText(40);
        std::string oldText = randomText(4);
        if (oldText.empty())
            oldText = "a";
        const std::string newText = randomText(5);
        // ASSERT stops at the first mismatch, and PrintToString shows the NUL bytes of all three
        // strings in the message.
        ASSERT_EQ(FastReplaceAll(text, oldText, newText), ReferenceReplaceAll(text, oldText, newText))
            << testing::PrintToString(text) << " " << testing::PrintToString(oldText) << " "
            << testing::PrintToString(newText);
    }
}

TEST(CountWords, CountsEveryWordIncludingTheLast)
{
    struct TCase
    {
        std::string text;
        int32_t words;
    };
    // Runs of separators count as one break, so "Wait... what?!" is two words. Tab and NUL are not
    // separators, so "tab\tjoins" is one word and "a\0b c" is two.
    const TCase cases[] = {
        { "", 0 },
        { "Hello world", 2 },
        { "Hello world.", 2 },
        { "one two three", 3 },
        { "x", 1 },
        { " .!? \r\n", 0 },
        { "Wait... what?!", 2 },
        { "tab\tjoins", 1 },
        { "a\0b c"s, 2 },
        { "line one\r\nline two\n", 4 },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(CountWords(c.text), c.words);
    }
}

TEST(ExtractFirstDigits, ReturnsTheFirstRunOfDigits)
{
    EXPECT_EQ(ExtractFirstDigits("ab12c34"), "12");
    EXPECT_EQ(ExtractFirstDigits("007"), "007");
    EXPECT_EQ(ExtractFirstDigits("abc"), "");
    // The NUL before the digit is skipped like any other non-digit byte.
    EXPECT_EQ(ExtractFirstDigits("\0"
                                 "9"s),
        "9");
}

TEST(FilterAlphaNum, KeepsTheChosenKindsOfBytes)
{
    const std::string text = "a1-B2_ä c";
    // The four flags pick digits, upper-case letters, lower-case letters and, from the last call,
    // upper-casing of the letters kept. "ä", "-", "_" and the space are dropped by every call, so
    // only ASCII letters count as letters.
    EXPECT_EQ(FilterAlphaNum(text, true, false, false, false), "12");
    EXPECT_EQ(FilterAlphaNum(text, false, true, false, false), "B");
    EXPECT_EQ(FilterAlphaNum(text, false, false, true, false), "ac");
    EXPECT_EQ(FilterAlphaNum(text, true, true, true, true), "A1B2C");
}

TEST(UnescapeLineBreaks, UndoesSettingsEscapes)
{
    struct TCase
    {
        const char* name;
        std::string text;
        std::string expected;
    };
    // A doubled backslash becomes one backslash and the n after it stays a letter. In "nothing to
    // undo" the final doubled backslash, followed by nothing, stays doubled, and "\t" is not an
    // escape this function undoes.
    const TCase cases[] = {
        { "LF", R"(a\nb)", "a\nb" },
        { "doubled backslash keeps the characters", R"(a\\nb)", R"(a\nb)" },
        { "CR LF", R"(a\r\nb)", "a\r\nb" },
        { "doubled and plain together", R"(\\r\r)", "\\r\r" },
        { "nothing to undo", R"(a\tb\\)", R"(a\tb\\)" },
        { "NUL bytes stay", "\0\\n\0"s, "\0\n\0"s },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UnescapeLineBreaks(c.text), c.expected);
    }
}

TEST(WordWrap, CutsAtBreakBytesOrHardWithinTheWidth)
{
    struct TCase
    {
        const char* name;
        std::string text;
        int32_t width;
        std::string breaks;
        std::string expected;
    };
    // The width counts bytes. "aää" would be five bytes, so the hard cut at 4 backs up to the
    // start of the second ä. A code point wider than the width is still emitted whole. Zero and
    // negative widths act as 1. In "pieces trimmed" the spaces are trimmed away and the empty
    // piece between them is kept.
    const TCase cases[] = {
        { "hard cut", "abcde", 4, "", "abcd|e" },
        { "at a space", "abc def", 4, " ", "abc|def" },
        { "fits", "abc", 3, " ", "abc" },
        { "empty", "", 5, " ", "" },
        { "break byte kept in the piece", "ab-cd-ef", 4, "-", "ab-|cd-|ef" },
        { "pieces trimmed", "ab    cd", 3, " ", "ab||cd" },
        { "zero width taken as one", "abc", 0, "", "a|b|c" },
        { "negative width taken as one", "ab", -5, " ", "a|b" },
        { "hard cut backs up to a code point start", "aääb", 4, "", "aä|äb" },
        { "code point wider than the width", "€€x", 2, "", "€|€|x" },
        { "four-byte code points at width one", "😀😀", 1, "", "😀|😀" },
        { "invalid bytes cut anywhere", "\xFF\xFF\xFF", 2, "", "\xFF\xFF|\xFF" },
        { "NUL bytes are ordinary bytes", "a\0bcd"s, 3, "", "a\0b|cd"s },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WordWrap(c.text, c.width, MakeByteSet(c.breaks), "|"), c.expected);
    }
}

TEST(WordWrapLines, WrapsOnlyLongLinesAndLinesWithBreaks)
{
    const TStrArray lines { "abc def", "ok", "x\r\ny", "äääää" };
    // "äääää" is five code points and ten bytes, yet it stays whole at width 5, while "x\r\ny" is
    // split at its line break into two lines.
    EXPECT_EQ(WordWrapLines(lines, 5, MakeByteSet(" ")), (TStrArray { "abc", "def", "ok", "x", "y", "äääää" }));
    // "ääää" at width 3 is wrapped, and each hard cut backs up from three bytes to two, so every
    // piece is one ä.
    EXPECT_EQ(WordWrapLines({ "ääää" }, 3, TByteSet()), (TStrArray { "ä", "ä", "ä", "ä" }));
}

TEST(HasBinaryChars, TellsControlBytesOfBinaryContent)
{
    for (int byte = 0; byte < 256; ++byte) {
        SCOPED_TRACE(byte);
        // Text bytes are all bytes from 32 up, 9 through 13, and 21 and 26; every other byte below
        // 32 marks binary content.
        const bool textByte = byte >= 32 || (byte >= 9 && byte <= 13) || byte == 21 || byte == 26;
        EXPECT_EQ(HasBinaryChars("text " + std::string(1, static_cast<char>(byte)) + " more"), !textByte);
    }
    EXPECT_FALSE(HasBinaryChars(""));
}
