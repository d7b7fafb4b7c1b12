// Tests of the character and case utilities: the walk over malformed UTF-8, accent folding, umlaut
// transliteration, the writing types, the character-set helpers and the error result test.
#include "textengine/KVLCharUtils.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/Random.h"
#include "platform/Utf8.h"

namespace rs {
namespace {

    // One case of a string function: its name for the trace, the input and the expected output.
    struct TTextCase
    {
        const char* name;
        std::string input;
        std::string expected;
    };

    using TTextFunction = std::string (*)(std::string_view);

    // Runs the function over every case and traces the case name and input, so that a failing row
    // names itself.
    void ExpectTable(TTextFunction function, std::initializer_list<TTextCase> cases)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.input + "'");
            EXPECT_EQ(function(c.input), c.expected);
        }
    }

    // A character counts when it has a case mapping in either direction, even if only one way:
    // "ß", "ı", and the Kelvin sign, which lower-cases to "k". Digits, blanks, punctuation, a
    // caseless ideograph and the empty string do not count.
    TEST(IsCasedLetter, TellsLettersWithCaseFromEverythingElse)
    {
        const struct
        {
            const char* text;
            bool expected;
        } cases[] = {
            { "a", true },
            { "Ä", true },
            { "ß", true },
            { "ı", true },
            { "\u212A", true }, // Kelvin sign: lower-cases to "k"
            { "7", false },
            { " ", false },
            { "中", false },
            { "", false },
            { "-", false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(IsCasedLetter(c.text), c.expected);
        }
    }

    // Only characters in the folding table change. Ligatures fold to their first letter (Æ to A, Œ
    // to O) and eth folds to e, while ß, thorn and dotless i stay. The walk stops at NUL, dropping
    // "é". The stray byte 0xC0 is read as U+00C0, "À", and then folds to "A".
    TEST(FoldAccents, FoldsTheTableAndLeavesEverythingElse)
    {
        ExpectTable(FoldAccents,
            {
                { "french", "Crème Brûlée", "Creme Brulee" },
                { "ligatures give one letter", "Ærø", "Aro" },
                { "oe ligature", "Œuvre", "Ouvre" },
                { "eth folds to e", "Ðð", "Ee" },
                { "not in the table", "ßÞþı", "ßÞþı" },
                { "last entries", "ǻǺǧǨǩİȘțȨ", "aAgKkIStE" },
                { "other scripts", "Привет 中文", "Привет 中文" },
                { "walk ends at NUL", std::string("a\0é", 4), "a" },
                { "stray byte counts as its code point", "\xC0x", "Ax" },
            });
    }

    TEST(CharWalk, MalformedBytesAndEndsOfTheWalk)
    {
        // The walk is shared by every per-character function; RemoveChars with nothing to remove
        // shows exactly what the walk reads and how it writes it back.
        const TTextFunction walk = [](std::string_view text) { return RemoveChars(text, ""); };
        // A stray byte becomes the code point of its own value, so 0xE9 gives "é" and 0x80 gives
        // U+0080. An overlong form, a code point above 10FFFF or a NUL ends the walk and drops the
        // rest. An encoded surrogate is copied byte for byte.
        ExpectTable(walk,
            {
                { "valid text is copied", "añ€😀", "añ€😀" },
                { "stray lead byte", "\xC0", "À" },
                { "stray continuation", "a\x80z", "a\u0080z" },
                { "lead without enough continuation bytes", "\xE2\x82z", "\u00E2\u0082z" },
                { "latin-1 byte", "caf\xE9", "café" },
                { "overlong NUL ends the walk", "ab\xC0\x80yz", "ab" },
                { "overlong three-byte form ends the walk", "ab\xE0\x80\xAFyz", "ab" },
                { "above 10FFFF ends the walk", "ab\xF4\x90\x80\x80yz", "ab" },
                { "NUL ends the walk", std::string("ab\0yz", 5), "ab" },
                { "encoded surrogate keeps its bytes", "a\xED\xA0\x80z", "a\xED\xA0\x80z" },
            });
    }

    // "ß" becomes "ss" in both modes. Without context a capital umlaut always becomes two
    // capitals. With context the added letter follows what comes next: before a lower-case letter
    // Ä gives "Ae", while before a capital, a blank, a digit or the end it gives "AE".
    TEST(TransliterateUmlauts, WithoutAndWithContext)
    {
        const struct
        {
            const char* name;
            const char* input;
            const char* plain;
            const char* context;
        } cases[] = {
            { "sharp s", "Straße", "Strasse", "Strasse" },
            { "capital before lower case", "Ärger", "AErger", "Aerger" },
            { "capital before capitals", "ÄRGER", "AERGER", "AERGER" },
            { "capital at the end", "GRÜN Ä", "GRUEN AE", "GRUEN AE" },
            { "capital before blank and digit", "Ä 1", "AE 1", "AE 1" },
            { "all three capitals", "Öl Übel Äpfel", "OEl UEbel AEpfel", "Oel Uebel Aepfel" },
            { "small umlauts", "äöü", "aeoeue", "aeoeue" },
            { "no umlaut", "plain", "plain", "plain" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(TransliterateUmlauts(c.input, false), c.plain);
            EXPECT_EQ(TransliterateUmlauts(c.input, true), c.context);
        }
    }

    // Only capital umlauts expand, and the added e takes the case of the next character. In "ÄÖx",
    // Ä comes before the capital Ö and gives "AE", and Ö comes before "x" and gives "Oe". An
    // umlaut with nothing after it gives "OE".
    TEST(ExpandCapitalUmlauts, PendingUmlautTakesTheCaseOfWhatFollows)
    {
        ExpectTable(ExpandCapitalUmlauts,
            {
                { "mixed", "Übung", "Uebung" },
                { "upper", "ÜBUNG", "UEBUNG" },
                { "two in a row", "ÄÖx", "AEOex" },
                { "only the umlaut", "Ö", "OE" },
                { "small umlauts stay", "Käse", "Käse" },
            });
    }

    // The separator goes before each capital that is neither the first character nor after a
    // blank. A tab is no blank and a digit does not block it, and "ß" counts as a capital.
    TEST(SplitAtCapitals, WritesTheSeparatorInsideWords)
    {
        const struct
        {
            const char* name;
            const char* input;
            const char* separator;
            const char* expected;
        } cases[] = {
            { "camel case", "HelloWorld", " ", "Hello World" },
            { "every capital", "ABC", " ", "A B C" },
            { "after a blank", "Hello World", " ", "Hello World" },
            { "sharp s counts as a capital", "Straße", "_", "Stra_ße" },
            { "tab is no blank", "a\tB", "-", "a\t-B" },
            { "digits have no case", "a1B2", "+", "a1+B2" },
            { "Kelvin sign is a capital", "5\u212A", " ", "5 \u212A" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(SplitAtCapitals(c.input, c.separator), c.expected);
        }
    }

    // Each letter after a non-letter is upper-cased and the others are lower-cased, so "wORLD"
    // gives "World". An apostrophe, a digit or a caseless character also starts a word. "ß" keeps
    // its form because its upper case is not one character.
    TEST(UppercaseWords, EveryNonLetterStartsAWord)
    {
        ExpectTable(UppercaseWords,
            {
                { "blank", "hello wORLD", "Hello World" },
                { "apostrophe", "o'neil", "O'Neil" },
                { "digit", "x2y", "X2Y" },
                { "caseless script", "a中b", "A中B" },
                { "sharp s stays", "ßx", "ßx" },
            });
    }

    // Only the first character is mapped; the rest is kept byte for byte, even after a NUL. A NUL
    // in first place leaves the text as it is.
    TEST(UppercaseFirstLetter, OnlyTheFirstCharacterChanges)
    {
        ExpectTable(UppercaseFirstLetter,
            {
                { "accented", "élan vital", "Élan vital" },
                { "one byte", "a", "A" },
                { "empty", "", "" },
                { "rest untouched", "aBC déf", "ABC déf" },
                { "NUL after the first character survives", std::string("a\0b", 3), std::string("A\0b", 3) },
                { "NUL first", std::string("\0b", 2), std::string("\0b", 2) },
            });
    }

    // Upper and lower case forms that differ in byte length must not shift or cut the text around
    // them: "ı" (2 bytes) upper-cases to "I" (1), "ſ" (2) to "S" (1), the Kelvin sign (3) lower-cases
    // to "k" (1).
    TEST(CaseUtilities, CaseFormsOfOtherByteLengthKeepTheTextIntact)
    {
        EXPECT_EQ(UppercaseFirstLetter("ıx"), "Ix");
        EXPECT_EQ(UppercaseFirstLetter("ſtraße"), "Straße");
        // The Kelvin sign is already upper case, so it stays with its three bytes.
        EXPECT_EQ(UppercaseFirstLetter("\u212A2"), "\u212A2");
        EXPECT_EQ(UppercaseWords("ſtraße \u212Aelvin ıx"), "Straße \u212Aelvin Ix");
        EXPECT_EQ(ApplyWritingType("ıſ\u212A", wtUppercase), "IS\u212A");
        // Lower-casing turns the three-byte Kelvin sign into the one-byte "k", while "ı" and "ſ"
        // are already lower case.
        EXPECT_EQ(ApplyWritingType("ıſ\u212A", wtLowercase), "ıſk");
        // "ı" counts as lower case, so the Ä before it becomes "Ae".
        EXPECT_EQ(ExpandCapitalUmlauts("Äı"), "Aeı");
        // Over 16 seeds, each result stays valid UTF-8 and each end is either the original
        // character or its case partner, whatever the draw.
        for (uint32_t seed = 0; seed < 16; ++seed) {
            SetRandomSeed(seed);
            const std::string result = RandomCase("ıſ\u212A");
            SCOPED_TRACE(result);
            EXPECT_TRUE(IsValidUTF8(result));
            EXPECT_TRUE(result.starts_with("ı") || result.starts_with("I"));
            EXPECT_TRUE(result.ends_with("\u212A") || result.ends_with("k"));
        }
    }

    TEST(RandomCase, SameSeedGivesSameResult)
    {
        const std::string text = "the quick brown fox jumps over the lazy dog";
        SetRandomSeed(42);
        const std::string first = RandomCase(text);
        SetRandomSeed(42);
        EXPECT_EQ(RandomCase(text), first);
        // Lower-casing the result gives the text back, which shows that RandomCase changes only
        // case.
        EXPECT_EQ(UTF8LowerCase(first), text);
        // Both cases are drawn: a text this long all in one case would mean the draw is stuck.
        EXPECT_NE(first, text);
        EXPECT_NE(first, UTF8UpperCase(text));
    }

    // Upper and lower case map the whole text, past a NUL too, and upper case leaves "ß" alone.
    // Ordinals outside 0 to 5, such as 6 and -1, return the text unchanged.
    TEST(ApplyWritingType, EachOfTheSixTypes)
    {
        const std::string withNul("ab\0cd", 5);
        const struct
        {
            const char* name;
            int32_t type;
            std::string input;
            std::string expected;
        } cases[] = {
            { "keep", wtKeep, "mIxEd ß", "mIxEd ß" },
            { "upper keeps sharp s", wtUppercase, "straße", "STRAßE" },
            { "lower", wtLowercase, "ÄRGER", "ärger" },
            { "upper maps the whole text past NUL", wtUppercase, withNul, std::string("AB\0CD", 5) },
            { "lower maps the whole text past NUL", wtLowercase, std::string("AB\0CD", 5), withNul },
            { "words", wtUppercaseWords, "hello wORLD", "Hello World" },
            { "first letter", wtUppercaseFirstLetter, "élan vital", "Élan vital" },
            { "unknown type keeps the text", 6, "abc", "abc" },
            { "negative type keeps the text", -1, "abc", "abc" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(ApplyWritingType(c.input, c.type), c.expected);
        }
        // wtRandom makes the same draws as RandomCase, so the same seed gives the same result.
        SetRandomSeed(7);
        const std::string random = ApplyWritingType("abcdefghij", wtRandom);
        SetRandomSeed(7);
        EXPECT_EQ(random, RandomCase("abcdefghij"));
    }

    TEST(CharacterSets, AddRemoveAndConsistOf)
    {
        // Each character of the second text that the first lacks is appended once, in order: "cdd"
        // adds only "d".
        EXPECT_EQ(AddMissingChars("abc", "cdd"), "abcd");
        EXPECT_EQ(AddMissingChars("", "äöä"), "äö");
        EXPECT_EQ(AddMissingChars("x", ""), "x");
        EXPECT_EQ(RemoveChars("a-b-c", "-"), "abc");
        EXPECT_EQ(RemoveChars("añb", "ñ"), "ab");
        // "ñ" is searched as a whole character: its bytes alone do not remove it.
        EXPECT_EQ(RemoveChars("añb", "\xC3"), "añb");
        // The set comes first and the text second. An empty text counts as consisting of the set,
        // and the check ends at a NUL, so "01\0x" passes. A precomposed "ä" is no "a".
        EXPECT_TRUE(ConsistsOfChars("0123456789", ""));
        EXPECT_FALSE(ConsistsOfChars("01", "012"));
        EXPECT_TRUE(ConsistsOfChars("01", "0110"));
        EXPECT_TRUE(ConsistsOfChars("01", std::string("01\0x", 4)));
        EXPECT_TRUE(ConsistsOfChars("äb", "bä"));
        EXPECT_FALSE(ConsistsOfChars("a", "ä"));
    }

    // Codes of 4 and above are errors, up to INT32_MAX. Codes below 4, down to INT32_MIN, are not.
    TEST(IsErrorResultCode, FourAndAboveAreErrors)
    {
        const struct
        {
            int32_t code;
            bool expected;
        } cases[] = { { -1, false }, { 0, false }, { 3, false }, { 4, true }, { 10, true }, { INT32_MIN, false },
            { INT32_MAX, true } };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            EXPECT_EQ(IsErrorResultCode(c.code), c.expected);
        }
    }

} // namespace
} // namespace rs
