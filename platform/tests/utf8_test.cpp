// The UTF-8 helpers: decoding code points and malformed bytes, walking a text, simple case mapping,
// the absent-text marker and the integer check.
#include "platform/Integers.h"
#include "platform/Utf8.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    struct TDecodeCase
    {
        const char* name;
        std::string text;
        char32_t value;
        uint32_t length;
        bool valid;
    };

    TEST(DecodeCodePoint, ValidSequencesAndMalformedBytes)
    {
        const TDecodeCase cases[] = {
            { "ascii", "A", U'A', 1, true },
            { "two bytes", "\xC3\xA9", U'é', 2, true },
            { "three bytes", "\xE2\x82\xAC", U'€', 3, true },
            { "four bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true },
            { "lone continuation", "\x80", 0x80, 1, false },
            { "overlong slash", "\xC0\xAF", 0xC0, 1, false },
            { "overlong three", "\xE0\x80\xAF", 0xE0, 1, false },
            { "surrogate", "\xED\xA0\x80", 0xED, 1, false },
            { "above 10FFFF", "\xF4\x90\x80\x80", 0xF4, 1, false },
            { "truncated", "\xE2\x82", 0xE2, 1, false },
            { "latin-1 byte", "\xE9t", 0xE9, 1, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const TCodePoint cp = DecodeCodePoint(c.text, 0);
            EXPECT_EQ(cp.value, c.value);
            EXPECT_EQ(cp.length, c.length);
            EXPECT_EQ(cp.valid, c.valid);
        }
    }

    TEST(CodePointWalk, CountsMalformedBytesAsOneCodePointEach)
    {
        EXPECT_EQ(CodePointCount(""), 0u);
        EXPECT_EQ(CodePointCount("a\xC3\xA9\xE2\x82\xAC"), 3u);
        EXPECT_EQ(CodePointCount(std::string("a\0b", 3)), 3u);
        EXPECT_EQ(CodePointCount("\xE2\x82"), 2u);
        EXPECT_EQ(CodePointOffset("a\xC3\xA9z", 2), 3u);
        EXPECT_EQ(CodePointOffset("ab", 9), 2u);
        EXPECT_EQ(CodePointStart("a\xE2\x82\xAC", 3), 1u);
        EXPECT_EQ(CodePointStart("a\xE2\x82\xAC", 1), 1u);
        EXPECT_EQ(CodePointStart("\x80\x80", 1), 1u);
    }

    TEST(CaseMapping, SimpleMappingWithoutLanguageRules)
    {
        EXPECT_EQ(UTF8UpperCase("straße"), "STRAßE");
        EXPECT_EQ(UTF8UpperCase("äöü é ÿ"), "ÄÖÜ É Ÿ");
        EXPECT_EQ(UTF8LowerCase("ÄÖÜ ΣΑΣ"), "äöü σασ");
        EXPECT_EQ(UTF8UpperCase("ı"), "I"); // shorter in bytes than its source
        EXPECT_EQ(UTF8LowerCase("\xE2\x84\xAA"), "k"); // Kelvin sign
        EXPECT_EQ(UTF8UpperCase(std::string("a\0b", 3)), std::string("A\0B", 3));
        EXPECT_EQ(UTF8UpperCase("\xE9t"), "\xE9T"); // a malformed byte stays as it was
    }

    TEST(AbsentMarker, IsTheOneByteZeroText)
    {
        EXPECT_TRUE(IsAbsent(AbsentText()));
        EXPECT_FALSE(IsAbsent(""));
        EXPECT_FALSE(IsAbsent(std::string("\0\0", 2)));
    }

    TEST(IsValidInteger, AcceptsPrefixesSignsAndBlanksWithinRange)
    {
        struct TCase
        {
            const char* text;
            std::optional<int32_t> value;
        };
        const TCase cases[] = {
            { "7", 7 },
            { " 7", 7 },
            { "\t-12", -12 },
            { "7 ", std::nullopt },
            { "", std::nullopt },
            { "+5", 5 },
            { "$1F", 31 },
            { "x1f", 31 },
            { "0x10", 16 },
            { "%101", 5 },
            { "&17", 15 },
            { "-$10", -16 },
            { "$", std::nullopt },
            { "0x", std::nullopt },
            { "12a", std::nullopt },
            { "2147483647", 2147483647 },
            { "2147483648", std::nullopt },
            { "-2147483648", INT32_MIN },
            { "-2147483649", std::nullopt },
            { "99999999999999999999", std::nullopt },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.text);
            EXPECT_EQ(ReadInteger32(c.text), c.value);
            EXPECT_EQ(IsValidInteger(c.text), c.value.has_value());
        }
        EXPECT_FALSE(IsValidInteger(std::string(255, ' ') + "1"));
        EXPECT_TRUE(IsValidInteger(std::string(254, ' ') + "1"));
        EXPECT_EQ(ReadInteger64("-9223372036854775808"), INT64_MIN);
    }

    // A terminal takes more than the bytes below 0x20 as controls: the C1 controls and lone bytes of
    // their range as well, and it reorders or breaks a line at the bidirectional controls and the
    // separators. Each is written out, as is every other format character, so that a name cannot steer
    // the terminal that shows the report nor show as another name; every character that is none stays
    // readable.
    TEST(EscapeControlCharacters, WritesOutEveryControlAndEveryByteThatIsNoCharacter)
    {
        const struct
        {
            const char* name;
            std::string text;
            std::string expected;
        } cases[] = {
            { "nothing", "", "" },
            { "a NUL byte", std::string("nul\0.txt", 8), "nul\\x00.txt" },
            { "carriage return", "cr\rname.txt", "cr\\x0dname.txt" },
            { "the Arabic letter mark U+061C", "\xd8\x9c", "\\xd8\\x9c" },
            { "a stray continuation byte", "\x80x", "\\x80x" },
            { "letters of every script", "a \xc3\xa9 \xe4\xb8\xad \xd8\xae\xd8\xb7\xd8\xa3 \xf0\x9f\x98\x80",
                "a \xc3\xa9 \xe4\xb8\xad \xd8\xae\xd8\xb7\xd8\xa3 \xf0\x9f\x98\x80" },
            { "line feed, tab, escape", "a\nb\tc\x1b[2J", "a\\nb\\tc\\x1b[2J" },
            { "delete", "\x7f", "\\x7f" },
            { "U+009B, the one-character CSI",
                "\xc2\x9b"
                "31m",
                "\\xc2\\x9b31m" },
            { "U+0080 and U+009F", "\xc2\x80\xc2\x9f", "\\xc2\\x80\\xc2\\x9f" },
            { "U+00A0 is no control", "\xc2\xa0", "\xc2\xa0" },
            { "a lone CSI byte",
                "a\x9b"
                "b",
                "a\\x9bb" },
            { "bytes no character begins with", "\xff\xfe", "\\xff\\xfe" },
            { "a sequence cut short", "\xe4\xb8", "\\xe4\\xb8" },
            { "an overlong sequence", "\xc0\x80", "\\xc0\\x80" },
            { "an encoded surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80" },
            // A name that spells an escape differs from the name that holds the control.
            { "a backslash", "a\\x07", "a\\\\x07" },
            { "the bell beside it", "a\a", "a\\x07" },
            { "left-to-right and right-to-left marks", "\xe2\x80\x8e\xe2\x80\x8f", "\\xe2\\x80\\x8e\\xe2\\x80\\x8f" },
            { "embeddings and overrides U+202A and U+202E", "\xe2\x80\xaa.\xe2\x80\xae",
                "\\xe2\\x80\\xaa.\\xe2\\x80\\xae" },
            { "isolates U+2066 and U+2069", "\xe2\x81\xa6.\xe2\x81\xa9", "\\xe2\\x81\\xa6.\\xe2\\x81\\xa9" },
            { "line and paragraph separators", "\xe2\x80\xa8\xe2\x80\xa9", "\\xe2\\x80\\xa8\\xe2\\x80\\xa9" },
            // Every other format character is as invisible: "a<U+200B>.txt" would print as "a.txt".
            { "soft hyphen U+00AD", "a\xc2\xad.txt", "a\\xc2\\xad.txt" },
            { "zero-width space, non-joiner and joiner U+200B to U+200D", "a\xe2\x80\x8b\xe2\x80\x8c\xe2\x80\x8d",
                "a\\xe2\\x80\\x8b\\xe2\\x80\\x8c\\xe2\\x80\\x8d" },
            { "word joiner U+2060 and U+206A", "\xe2\x81\xa0\xe2\x81\xaa", "\\xe2\\x81\\xa0\\xe2\\x81\\xaa" },
            { "byte-order mark U+FEFF", "\xef\xbb\xbf" "a", "\\xef\\xbb\\xbf" "a" },
            { "Arabic number sign U+0600 and U+FFF9", "\xd8\x80\xef\xbf\xb9", "\\xd8\\x80\\xef\\xbf\\xb9" },
            { "a tag character U+E0041", "\xf3\xa0\x81\x81", "\\xf3\\xa0\\x81\\x81" },
            // The characters beside them show: signs, spaces that take room, unassigned code points.
            { "their neighbours stay",
                "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\xaf\xe2\x81\xa5\xef\xbf\xbc\xd8\x86",
                "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\xaf\xe2\x81\xa5\xef\xbf\xbc\xd8\x86" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(EscapeControlCharacters(c.text), c.expected) << c.name;
    }

} // namespace
} // namespace rs
