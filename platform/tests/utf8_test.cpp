// The UTF-8 helpers: decoding code points and malformed bytes, walking a text, simple case mapping,
// the absent-text marker and the integer check.
#include "platform/Integers.h"
#include "platform/Utf8.h"

#include <cstdio>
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
            { "byte-order mark U+FEFF",
                "\xef\xbb\xbf"
                "a",
                "\\xef\\xbb\\xbf"
                "a" },
            { "Arabic number sign U+0600 and U+FFF9", "\xd8\x80\xef\xbf\xb9", "\\xd8\\x80\\xef\\xbf\\xb9" },
            { "a tag character U+E0041", "\xf3\xa0\x81\x81", "\\xf3\\xa0\\x81\\x81" },
            // U+2065 is unassigned but kept for invisible characters: a later version's would not show.
            { "U+2065, reserved as default-ignorable", "\xe2\x81\xa5", "\\xe2\\x81\\xa5" },
            // The characters beside them show: signs, spaces that take room, unassigned code points.
            { "their neighbours stay", "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\xaf\xef\xbf\xbc\xd8\x86\xe0\xa1\xbf",
                "\xc2\xac\xc2\xae\xe2\x80\x8a\xe2\x80\xaf\xef\xbf\xbc\xd8\x86\xe0\xa1\xbf" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(EscapeControlCharacters(c.text), c.expected) << c.name;
    }

    // Each byte of a character written out, as EscapeControlCharacters writes it.
    std::string EscapedBytes(char32_t codePoint)
    {
        std::string escaped;
        for (const char c : CodePointToUTF8(codePoint)) {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", static_cast<unsigned char>(c));
            escaped += hex;
        }
        return escaped;
    }

    // Characters that are not format characters may draw as nothing all the same, so "a<U+3164>.txt"
    // would print like "a.txt": every default-ignorable code point is written out, and so is every
    // noncharacter, which no name should carry unseen. The format characters that a later version of
    // Unicode added (U+13439 to U+1343F, format characters since 15.0) are among them.
    TEST(EscapeControlCharacters, WritesOutEveryDefaultIgnorableCodePointAndEveryNoncharacter)
    {
        const struct
        {
            const char* name;
            char32_t first;
            char32_t last;
        } written[] = {
            { "combining grapheme joiner", 0x034F, 0x034F },
            { "Hangul choseong and jungseong fillers", 0x115F, 0x1160 },
            { "Khmer inherent vowels", 0x17B4, 0x17B5 },
            { "Mongolian free variation selectors and vowel separator", 0x180B, 0x180F },
            { "Hangul filler", 0x3164, 0x3164 },
            { "halfwidth Hangul filler", 0xFFA0, 0xFFA0 },
            { "variation selectors", 0xFE00, 0xFE0F },
            { "variation selectors supplement", 0xE0100, 0xE01EF },
            { "Egyptian hieroglyph format controls of Unicode 15", 0x13439, 0x1343F },
            { "noncharacters of the Arabic presentation forms", 0xFDD0, 0xFDEF },
            { "U+FFFE and U+FFFF", 0xFFFE, 0xFFFF },
            { "U+1FFFE and U+1FFFF", 0x1FFFE, 0x1FFFF },
            { "U+10FFFE and U+10FFFF", 0x10FFFE, 0x10FFFF },
        };
        for (const auto& range : written) {
            SCOPED_TRACE(range.name);
            for (char32_t codePoint = range.first; codePoint <= range.last; ++codePoint)
                EXPECT_EQ(EscapeControlCharacters("a" + CodePointToUTF8(codePoint) + ".txt"),
                    "a" + EscapedBytes(codePoint) + ".txt")
                    << std::hex << uint32_t(codePoint);
        }
        // The last two code points of every plane are noncharacters.
        for (char32_t plane = 0; plane <= 0x10; ++plane)
            for (const char32_t codePoint : { (plane << 16) | 0xFFFE, (plane << 16) | 0xFFFF })
                EXPECT_EQ(EscapeControlCharacters(CodePointToUTF8(codePoint)), EscapedBytes(codePoint))
                    << std::hex << uint32_t(codePoint);

        // Letters of every script stay as they are, and so do the combining marks that show (accents,
        // Arabic vowel signs, Thai and Devanagari signs, the Egyptian hieroglyph mirror), the code
        // points beside the invisible ones and the replacement character.
        const char32_t shown[] = { U'A', U'\u00E9', U'\u0301', U'\u0627', U'\u064B', U'\u0670', U'\u05D0', U'\u0915',
            U'\u093F', U'\u0E31', U'\u4E2D', U'\u3042', U'\uAC00', U'\u1100', U'\u115E', U'\u1161', U'\u17B3',
            U'\u17B6', U'\u180A', U'\u3163', U'\u3165', U'\uFDCF', U'\uFDF0', U'\uFE10', U'\uFE20', U'\uFFA1',
            U'\uFFFD', 0x13440, 0x1F600, 0x1FFFD, 0x20000, 0x10FFFD };
        for (const char32_t codePoint : shown) {
            const std::string text = "x" + CodePointToUTF8(codePoint) + "y";
            EXPECT_EQ(EscapeControlCharacters(text), text) << std::hex << uint32_t(codePoint);
        }
    }

} // namespace
} // namespace rs
