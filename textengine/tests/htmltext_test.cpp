// Tests of the HTML and URL text helpers: tables of cases, the length bounds and the round trip of
// the character references as properties over random texts, and Python's html and urllib modules
// as independent references where python3 is present.
#include "textengine/HtmlTextFunctions.h"

#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

    using testing::Hex;

    // One row of a table test: the text passed to the function under test and the exact bytes it
    // must return.
    struct TCase
    {
        std::string input;
        std::string expected;
    };

    TEST(UrlEncode, KeepsLettersDigitsAndFiveMarksAndEscapesTheRest)
    {
        // Letters, digits and "_.-*@" stay as they are; every other byte, including '+', '~', '%',
        // NUL and each byte of a UTF-8 sequence, becomes '%' with two upper-case hex digits.
        const TCase cases[] = {
            { "a b/\xC3\xBC", "a%20b%2F%C3%BC" },
            { "Ab_1.x-y*@", "Ab_1.x-y*@" },
            { "+~%", "%2B%7E%25" },
            { std::string("\0\xFF", 2), "%00%FF" },
            { "", "" },
        };
        // The input is printed in hex so that a failing row with NUL or high bytes stays readable.
        for (const auto& c : cases)
            EXPECT_EQ(UrlEncode(c.input), c.expected) << Hex(c.input);
    }

    TEST(UrlDecode, DecodesValidEscapesForTheCodePageAndCopiesTheRest)
    {
        struct TDecodeCase
        {
            CodePageId codePage;
            std::string input;
            std::string expected;
        };
        // A '%' without two hex digits is copied. Output is always UTF-8, so the ISO-8859-1 byte
        // FC turns into C3 BC. '+' stays '+', lower-case hex is accepted, and bytes that are not
        // UTF-8 pass raw under UTF-8.
        const TDecodeCase cases[] = {
            { cpUTF8, "%C3%BC%zz%", "\xC3\xBC%zz%" },
            { cpISO88591, "%FC%41",
                "\xC3\xBC"
                "A" },
            { cpUTF8, "%-1", "%-1" },
            { cpUTF8, "%4g%4", std::string("%4g\x04", 4) },
            { cpUTF8, "a+b%2b%00", std::string("a+b+\0", 5) },
            { cpUTF8, "%FF%FE", "\xFF\xFE" },
            { cpWindows1252, "a%41b%zz", "ab%zz" },
            { cpUTF8, "", "" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(UrlDecode(c.input, c.codePage), c.expected) << c.input << " with " << c.codePage;
    }

    TEST(RemoveTags, DropsEverythingFromALessThanToTheNextGreaterThan)
    {
        // A stray '>' outside a tag stays, and an unclosed '<' at the end removes the rest of the
        // text. A second '<' inside a tag is part of that tag. References such as "&lt;" are not
        // decoded.
        const TCase cases[] = {
            { "a<b>c</b>>d<e", "ac>d" },
            { "&lt;<script>x</script>", "&lt;x" },
            { "<<a>b", "b" },
            { "no tags", "no tags" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(RemoveTags(c.input), c.expected) << c.input;
    }

    TEST(NamedCharsDecode, ResolvesKnownReferencesAndKeepsEverythingElse)
    {
        // Each reference is decoded once, so "&amp;amp;" gives "&amp;". Names are case-sensitive,
        // so "&AMP;" stays. Unknown names such as "&T;" and the left-out names such as "&reg;"
        // stay, and so do "&#0;" and "&#X41;" with an upper-case X. A code point above U+FFFF
        // gives four UTF-8 bytes.
        const TCase cases[] = {
            { "&lt;p&gt; &amp;amp; &eacute;", "<p> &amp; \xC3\xA9" },
            { "&#65;&#x42;&#0;&#xZZ;", "AB&#0;&#xZZ;" },
            { "AT&T;", "AT&T;" },
            { "&a&b;", "&a&b;" },
            { "&AMP; &apos; &reg; &#X41;", "&AMP; &apos; &reg; &#X41;" },
            { "&nbsp;&euro;&hellip;&thetasym;", "\xC2\xA0\xE2\x82\xAC\xE2\x80\xA6\xCF\x91" },
            { "&; &#; &#x; &#x0;", "&; &#; &#x; &#x0;" },
            { "&#x110000;&#-1;&#x1F600;", "\xF0\x9F\x98\x80" },
            { "&# 66;&#$43;&#0x44;", "BCD" },
            // 128 to 159 are the Windows-1252 characters of those bytes; its five undefined ones stay.
            { "&#128;&#x96;&#159;&#129;&#x9D;", "\xE2\x82\xAC\xE2\x80\x93\xC5\xB8\xC2\x81\xC2\x9D" },
            { "&unfinished name\nruns on", "&unfinished name\nruns on" },
            // A '&' that starts no reference is kept: doubled, or at the very end.
            { "x&&y", "x&&y" },
            { "x &", "x &" },
            { "&&&amp;", "&&&" },
            // NUL is an ordinary character, and bytes that are not UTF-8 pass unchanged.
            { std::string("a\0&amp;b", 8), std::string("a\0&b", 4) },
            { std::string("&a\0b;&lt;", 9), std::string("&a\0b;<", 6) },
            { "\xFF&lt;\xC3", "\xFF<\xC3" },
            { "\xC3&\xA9;", "\xC3&\xA9;" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(NamedCharsDecode(c.input), c.expected) << Hex(c.input);
    }

    TEST(NamedCharsEncode, WritesMarkupCharactersAndNonAsciiAsReferences)
    {
        // '"' is escaped but the apostrophe is not. Characters with a name in the set use it, such
        // as &euro;, and other non-ASCII characters use decimal references, such as &#128512;. NUL
        // is copied.
        const TCase cases[] = {
            { "<a title=x>\xC3\xA9 & \xC3\xBC</a>", "&lt;a title=x&gt;&eacute; &amp; &uuml;&lt;/a&gt;" },
            { "\"'", "&quot;'" },
            { "\xC2\xA0\xC2\xAE\xE2\x82\xAC\xF0\x9F\x98\x80", "&#160;&#174;&euro;&#128512;" },
            { std::string("a\0b", 3), std::string("a\0b", 3) },
            // A byte that begins no valid sequence counts as the character of its value.
            { "\xE9\x80\xC3", "&eacute;\xC2\x80&Atilde;" },
            // The C1 controls stay: &#128; to &#159; would decode to Windows-1252 characters.
            { "\xC2\x80\xC2\x82\xC2\x9F\xC2\x81", "\xC2\x80\xC2\x82\xC2\x9F\xC2\x81" },
        };
        for (const auto& c : cases)
            EXPECT_EQ(NamedCharsEncode(c.input), c.expected) << Hex(c.input);
    }

    // Runs the encoder and then the decoder over all 1,112,064 scalar values, 1,114,112 code
    // points less the 2,048 surrogates.
    TEST(NamedChars, EveryCharacterComesBackFromItsEncoding)
    {
        // Every character U+0000 to U+10FFFF but the surrogates, one text of all of them and each one
        // alone, so that no neighbour hides a character that decodes to another.
        std::string all;
        for (char32_t c = 0; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const std::string one = CodePointToUTF8(c);
            all += one;
            const std::string encoded = NamedCharsEncode(one);
            // Each character is tested alone, so a failure names the exact code point.
            if (NamedCharsDecode(encoded) != one)
                ADD_FAILURE() << "U+" << std::hex << uint32_t(c) << " comes back as " << Hex(NamedCharsDecode(encoded));
        }
        // EXPECT_TRUE is used because the text is several megabytes long, and a failure here
        // reports only the comparison, not both texts.
        EXPECT_TRUE(NamedCharsDecode(NamedCharsEncode(all)) == all);
        // A byte that is no UTF-8 comes back as the character of its value.
        EXPECT_EQ(NamedCharsDecode(NamedCharsEncode("\x80\x9F\xE9")), "\xC2\x80\xC2\x9F\xC3\xA9");
    }

    // Builds 0 to 39 pieces. In markup-heavy mode the pieces are fragments of references, so the
    // decoder meets many partial, complete and adjacent ones. Otherwise each piece is one
    // arbitrary byte.
    std::string RandomBytes(std::mt19937& random, bool markupHeavy)
    {
        // Thirteen entries, matching the "% 13" below.
        static const char* const kPieces[]
            = { "&", ";", "#", "x", "amp", "lt", "nbsp", "eacute", "65", "1F600", "\xC3\xA9", "\xE2\x82\xAC", " " };
        std::string text;
        // A draw of 0 gives an empty text, which every property must also accept.
        for (unsigned i = random() % 40; i > 0; --i) {
            if (markupHeavy)
                text += kPieces[random() % 13];
            else
                text += static_cast<char>(random() % 256);
        }
        return text;
    }

    TEST(NamedChars, LengthBoundsAndRoundTripHoldOnRandomTexts)
    {
        // The fixed seed makes each run see the same 20000 texts, so a failure can be reproduced.
        std::mt19937 random(2142);
        for (int round = 0; round < 20000; ++round) {
            // Even rounds use markup fragments and odd rounds use raw bytes.
            const std::string text = RandomBytes(random, round % 2 == 0);
            const std::string decoded = NamedCharsDecode(text);
            // Decoding never lengthens a text. For example, "&#65;" is 5 bytes and becomes 1.
            ASSERT_LE(decoded.size(), text.size()) << Hex(text);
            const std::string encoded = NamedCharsEncode(text);
            // The worst case is one byte for eight. A lone E9 byte is taken as U+00E9 and written
            // "&eacute;".
            ASSERT_LE(encoded.size(), 8 * text.size()) << Hex(text);
            if (IsValidUTF8(text)) {
                // For valid UTF-8 each character costs at most six bytes per input byte. For
                // example, '"' becomes "&quot;" and the 2-byte é becomes the 8-byte "&eacute;".
                // Only valid UTF-8 must round-trip, because a stray byte comes back as the UTF-8
                // of its value.
                ASSERT_LE(encoded.size(), 6 * text.size()) << Hex(text);
                ASSERT_EQ(NamedCharsDecode(encoded), text) << Hex(text);
            }
            // Without '&' there is nothing to decode, so the text must come back byte for byte.
            if (text.find('&') == std::string::npos) {
                ASSERT_EQ(decoded, text);
            }
        }
    }

    // ---- Python's html and urllib modules as references ----

    const char* const kLeftOutNames[] = { "iexcl", "brvbar", "uml", "ordf", "not", "shy", "reg", "macr", "deg", "para",
        "cedil", "ordm", "oline", "frasl", "weierp", "image", "real", "alefsym", "crarr", "lArr", "uArr", "rArr",
        "dArr", "hArr", "forall", "part", "exist", "empty", "nabla", "isin", "notin", "ni", "prod", "minus", "lowast",
        "prop", "infin", "ang", "and", "or", "cap", "cup", "int", "there4", "sim", "cong", "equiv", "sub", "sup",
        "nsub", "sube", "supe", "oplus", "otimes", "perp", "sdot", "lceil", "rceil", "lfloor", "rfloor", "lang", "rang",
        "loz", "spades", "clubs", "hearts", "diams", "ensp", "emsp", "thinsp", "zwnj", "zwj", "lrm", "rlm" };

    // Runs a Python script with one input line per case (hex) and returns its output lines.
    std::vector<std::string> RunPython(const std::string& script, const std::vector<std::string>& inputs)
    {
        // Script, input and output live in a temporary folder, and Python's stdin and stdout are
        // redirected to files.
        testing::TTempFolder folder("htmltext");
        testing::WriteBytes(folder / "script.py", script);
        std::string lines;
        // An empty input is written as "-" because an empty hex line could not be told apart. The
        // script maps "-" back to b''.
        for (const auto& input : inputs)
            lines += (input.empty() ? "-" : Hex(input)) + "\n";
        testing::WriteBytes(folder / "in.txt", lines);
        const std::string command
            = "python3 " + (folder / "script.py") + " < " + (folder / "in.txt") + " > " + (folder / "out.txt");
        // A failed run returns no lines, which the callers' line-count assertions then report.
        if (std::system(command.c_str()) != 0)
            return {};
        std::vector<std::string> out;
        std::istringstream stream(testing::ReadBytes(folder / "out.txt"));
        for (std::string line; std::getline(stream, line);)
            out.push_back(line);
        return out;
    }

    // Reads space-separated hex pairs, as Python's hex(' ') writes them, stepping three characters
    // at a time. An empty line gives an empty string.
    std::string FromHex(const std::string& hex)
    {
        std::string bytes;
        for (size_t i = 0; i + 1 < hex.size(); i += 3)
            bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
        return bytes;
    }

    TEST(NamedChars, TheNameSetIsHtml401LessTheLeftOutNames)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 is not available";
        // Each output line is "name codepoint", sorted by name.
        const auto lines = RunPython("from html.entities import name2codepoint\n"
                                     "for n, c in sorted(name2codepoint.items()): print(n, c)\n",
            {});
        // Python's name2codepoint lists the 252 HTML 4.01 names. Less the 74 left-out names, 178
        // remain to decode. Of those, 177 are encoded by name, because nbsp is written as
        // "&#160;".
        ASSERT_EQ(lines.size(), 252u);
        const std::set<std::string> leftOut(std::begin(kLeftOutNames), std::end(kLeftOutNames));
        ASSERT_EQ(leftOut.size(), 74u);
        int decodedCount = 0;
        int encodedCount = 0;
        for (const auto& line : lines) {
            const std::string name = line.substr(0, line.find(' '));
            const std::string character
                = CodePointToUTF8(static_cast<char32_t>(std::stoul(line.substr(name.size() + 1))));
            const std::string reference = "&" + name + ";";
            const std::string decoded = NamedCharsDecode(reference);
            if (leftOut.count(name) != 0) {
                EXPECT_EQ(decoded, reference) << name;
                // A left-out name must be neither decoded nor produced by the encoder.
                EXPECT_NE(NamedCharsEncode(character), reference) << name;
                continue;
            }
            ++decodedCount;
            EXPECT_EQ(decoded, character) << name;
            // U+00A0 decodes from "&nbsp;" but is encoded numerically, so only its decoding is
            // checked.
            if (name == "nbsp")
                continue;
            ++encodedCount;
            EXPECT_EQ(NamedCharsEncode(character), reference) << name;
            EXPECT_EQ(NamedCharsDecode(NamedCharsEncode(character)), character) << name;
        }
        EXPECT_EQ(decodedCount, 178);
        EXPECT_EQ(encodedCount, 177);
    }

    TEST(UrlEncodeDecode, AgreeWithPythonsUrllib)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 is not available";
        std::mt19937 random(2143);
        std::vector<std::string> encodeInputs;
        std::vector<std::string> decodeInputs;
        for (int i = 0; i < 500; ++i) {
            std::string text;
            // Arbitrary bytes of length 0 to 23. '~' is excluded because Python's quote always
            // keeps it, while UrlEncode escapes it.
            for (unsigned n = random() % 24; n > 0; --n) {
                const char c = static_cast<char>(random() % 256);
                if (c != '~')
                    text += c;
            }
            encodeInputs.push_back(text);
            // Well-formed escapes between plain bytes, as a decoder meets them.
            std::string escaped;
            for (unsigned n = random() % 12; n > 0; --n) {
                if (random() % 2 == 0) {
                    // 22 hex digits in both cases, so the decoder is checked on lower and upper
                    // case alike.
                    static const char kHex[] = "0123456789abcdefABCDEF";
                    escaped += '%';
                    escaped += kHex[random() % 22];
                    escaped += kHex[random() % 22];
                } else {
                    // Printable ASCII, with '%' replaced, so the only escapes in the text are the
                    // well-formed ones built above.
                    char c = static_cast<char>(32 + random() % 95);
                    escaped += c == '%' ? 'p' : c;
                }
            }
            decodeInputs.push_back(escaped);
        }
        // Both lists go to one Python run. The script quotes the first half and unquotes the
        // second, so output line i answers input line i.
        std::vector<std::string> inputs = encodeInputs;
        inputs.insert(inputs.end(), decodeInputs.begin(), decodeInputs.end());
        // quote with safe='*@' keeps the same set of characters as UrlEncode once '~' is excluded.
        // unquote_to_bytes leaves '+' alone, as UrlDecode does.
        const auto lines = RunPython("import sys, urllib.parse\n"
                                     "lines = sys.stdin.read().split('\\n')[:-1]\n"
                                     "half = len(lines) // 2\n"
                                     "for i, l in enumerate(lines):\n"
                                     "    b = b'' if l == '-' else bytes.fromhex(l)\n"
                                     "    if i < half: print(urllib.parse.quote(b, safe='*@').encode().hex(' '))\n"
                                     "    else: print(urllib.parse.unquote_to_bytes(b).hex(' '))\n",
            inputs);
        ASSERT_EQ(lines.size(), inputs.size());
        // Both sides are compared as hex, so a mismatch in a control or high byte is printed
        // readably.
        for (size_t i = 0; i < encodeInputs.size(); ++i)
            EXPECT_EQ(Hex(UrlEncode(encodeInputs[i])), testing::Hex(FromHex(lines[i]))) << Hex(encodeInputs[i]);
        for (size_t i = 0; i < decodeInputs.size(); ++i)
            EXPECT_EQ(Hex(UrlDecode(decodeInputs[i], cpUTF8)), Hex(FromHex(lines[encodeInputs.size() + i])))
                << decodeInputs[i];
    }

} // namespace
} // namespace rs
