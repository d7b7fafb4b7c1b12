// Tests of the UTF-7 codec: the cases of RFC 2152 that the encoder and decoder must get right, the
// bit buffer, the buffer forms, and agreement with Python's UTF-7 codec in both directions.
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesUtf7Internal.h"

#include "platform/Utf16.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace rs {
namespace {

    using testing::TTempFolder;

    // Encode and Decode wrap EncodeUTF7 and DecodeUTF7, so that each table below reads as one call
    // per case.
    std::string Encode(const std::u16string& text) { return EncodeUTF7(text); }

    std::u16string Decode(const std::string& bytes) { return DecodeUTF7(bytes); }

    // The run "+AOQ" for U+00E4 comes from its 16 bits 0000000011100100 taken in sixes: 000000,
    // 001110 and 0100 padded to 010000 give the base64 values 0, 14 and 16, that is A, O and Q. In
    // these cases a run left open at the end gets no '-'. A run followed by a letter or by '-' is
    // closed with '-', so "ä-" ends in two minus signs. After a '.' the run is left unclosed.
    TEST(EncodeUTF7, WritesRunsAndClosesThemOnlyWhereNeeded)
    {
        const struct
        {
            const char* name;
            std::u16string text;
            std::string expected;
        } cases[] = {
            { "plus sign", u"A+B", "A+-B" },
            { "run at the end is not closed", u"\u00E4", "+AOQ" },
            { "letter after a run", u"\u00E4b", "+AOQ-b" },
            { "dot after a run", u"\u00E4.", "+AOQ." },
            { "minus after a run", u"\u00E4-", "+AOQ--" },
            { "tilde and backslash", u"~\\", "+AH4AXA" },
            { "optional direct characters", u"!{}", "!{}" },
            { "white space", u"\t\r\n ", "\t\r\n " },
            { "surrogate pair", u"\U0001F600", "+2D3eAA" },
            { "empty", u"", "" },
        };
        // SCOPED_TRACE names the case, since every case shares the one EXPECT_EQ below.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Encode(c.text), c.expected);
        }
    }

    // A '+' at the very end gives nothing. A '+' followed by a byte outside the base64 alphabet
    // ends an empty run and keeps that byte. One '-' right after a run is absorbed. A byte above
    // 0x7F is read as the character of the same value and ends any open run.
    TEST(DecodeUTF7, ReadsRunsPlusSignsAndStrayBytes)
    {
        const struct
        {
            const char* name;
            std::string bytes;
            std::u16string expected;
        } cases[] = {
            { "plus sign", "+-", u"+" },
            { "lone plus", "+", u"" },
            { "plus before a direct byte", "+!", u"!" },
            { "absorbed minus", "Hi Mom -+Jjo--!", u"Hi Mom -\u263A-!" },
            { "surrogate pair", "+2D3eAA-", u"\U0001F600" },
            { "high byte outside a run",
                "a\xE9"
                "b",
                u"a\u00E9b" },
            { "high byte ends a run", "+AOQ\xE9", u"\u00E4\u00E9" },
            { "leftover bits are padding", "+AOR-x", u"\u00E4x" },
            { "empty", "", u"" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            EXPECT_EQ(Decode(c.bytes), c.expected);
        }
    }

    // PutUTF7Bits appends bits behind those already held, and TakeUTF7Bits returns from the front.
    // After 101 and 0110 the buffer holds 1010110. Taking 2 gives 10 and taking 5 gives 10110.
    // Taking also clears those bits, so bits ends at zero.
    TEST(UTF7BitBuffer, TakesTheOldestBitsFirst)
    {
        TUTF7BitBuffer buffer;
        PutUTF7Bits(buffer, 0b101, 3);
        PutUTF7Bits(buffer, 0xFFFF0000u | 0b0110, 4); // only the low 4 bits go in
        EXPECT_EQ(buffer.count, 7u);
        EXPECT_EQ(TakeUTF7Bits(buffer, 2), 0b10u);
        EXPECT_EQ(TakeUTF7Bits(buffer, 5), 0b10110u);
        EXPECT_EQ(buffer.count, 0u);
        EXPECT_EQ(buffer.bits, 0u);
    }

    // InitUTF7Tables hands back the same object on every call. Both encode tables mark '+', '\',
    // '~', DEL and C0 controls. They differ at '!', which only the strict set encodes, while tab
    // is direct in both. base64Value gives -1 for bytes outside the alphabet.
    TEST(UTF7Tables, MarkWhatMustBeEncoded)
    {
        const TUTF7Tables& tables = InitUTF7Tables();
        EXPECT_EQ(&tables, &InitUTF7Tables());
        for (char c : { '+', '\\', '~', '\x7F', '\x01' }) {
            SCOPED_TRACE(int(c));
            EXPECT_EQ(tables.mustEncodeStrict[int(c)], 1);
            EXPECT_EQ(tables.mustEncodeOptional[int(c)], 1);
        }
        EXPECT_EQ(tables.mustEncodeStrict[int('!')], 1);
        EXPECT_EQ(tables.mustEncodeOptional[int('!')], 0);
        EXPECT_EQ(tables.mustEncodeStrict[int('\t')], 0);
        EXPECT_EQ(tables.base64Value[int('/')], 63);
        EXPECT_EQ(tables.base64Value[int('-')], -1);
        EXPECT_EQ(BindUTF7Alphabets().optionalDirect.size(), 20u);
    }

    // "ää" needs seven bytes ('+' and six letters), so a three-byte target makes the encoder stop
    // with kUTF7TargetFull at targetPos 3.
    TEST(EncodeUTF7Buffer, ReportsAFullTargetAndTheStrictSet)
    {
        char small[3];
        const TUTF7EncodeResult full
            = EncodeUTF7Buffer(u"\u00E4\u00E4", small, kUTF7CloseWhereNeeded, kUTF7OptionalDirect);
        EXPECT_EQ(full.status, kUTF7TargetFull);
        EXPECT_EQ(full.targetPos, 3u);

        char room[32];
        const TUTF7EncodeResult strict = EncodeUTF7Buffer(u"!a", room, kUTF7AlwaysClose, kUTF7OptionalEncoded);
        EXPECT_EQ(strict.status, kUTF7SourceExhausted);
        EXPECT_EQ(strict.sourcePos, 2u);
        // The strict set encodes '!', and always-close ends the run with '-'.
        EXPECT_EQ(std::string(room, strict.targetPos), "+ACE-a");

        // Decoding into a one-unit target stops after 'a', with targetPos 1.
        char16_t one[1];
        const TUTF7DecodeResult decoded = DecodeUTF7Buffer("abc", one);
        EXPECT_EQ(decoded.targetPos, 1u);
        EXPECT_EQ(one[0], u'a');
    }

    // Random UTF-16 text drawn from ASCII (direct, optional and must-encode characters), Latin,
    // CJK and supplementary characters, in runs so that both kinds of text meet often.
    std::u16string RandomText(std::mt19937& random, size_t length)
    {
        // std::size(kAscii) - 1 leaves out the array's closing NUL, so no generated text holds a
        // zero unit and the NUL separators below stay unambiguous.
        static const char16_t kAscii[] = u"aZ09 -+/.,!~\\\t\r\n{}'?=_";
        std::u16string text;
        // Kinds 0 to 2 draw ASCII, about half of all draws. Kind 3 draws U+00A0 to U+029F, kind 4
        // draws U+4E00 to U+5DFF, and kind 5 draws U+10000 to U+10FFFF. That last kind adds two
        // units, so a text can end one unit longer than length.
        std::uniform_int_distribution<int> kind(0, 5);
        while (text.size() < length) {
            switch (kind(random)) {
            case 0:
            case 1:
            case 2:
                text.push_back(kAscii[random() % (std::size(kAscii) - 1)]);
                break;
            case 3:
                text.push_back(static_cast<char16_t>(0xA0 + random() % 0x200));
                break;
            case 4:
                text.push_back(static_cast<char16_t>(0x4E00 + random() % 0x1000));
                break;
            default: {
                text += CodePointToUTF16(static_cast<uint32_t>(0x10000 + random() % 0x100000));
            }
            }
        }
        return text;
    }

    TEST(UTF7, AgreesWithPythonsCodecInBothDirections)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 not available";
        TTempFolder folder;
        // A fixed seed makes the 200 texts the same on every run.
        std::mt19937 random(7);
        std::string joined;
        std::vector<std::u16string> texts;
        // Each text is 1 to 40 units long. The UTF-8 forms go into joined, each one ended by a
        // NUL. The Python scripts split on that NUL and drop the empty piece after the last one
        // with [:-1].
        for (int i = 0; i < 200; ++i) {
            texts.push_back(RandomText(random, 1 + random() % 40));
            joined += UTF16ToUTF8(texts.back());
            joined.push_back('\0');
        }
        // Python decodes what this encoder wrote, and encodes each text for this decoder.
        std::string encodedHere;
        for (const auto& text : texts) {
            encodedHere += Encode(text);
            encodedHere.push_back('\0');
        }
        const auto pythonDecoded = testing::RunPython(folder,
            "data = open('in', 'rb').read().split(b'\\0')[:-1]\n"
            "open('out', 'wb').write(b''.join(d.decode('utf-7').encode('utf-8') + b'\\0' for d in data))\n",
            encodedHere);
        ASSERT_TRUE(pythonDecoded);
        EXPECT_EQ(*pythonDecoded, joined);

        const auto pythonEncoded = testing::RunPython(folder,
            "data = open('in', 'rb').read().split(b'\\0')[:-1]\n"
            "open('out', 'wb').write(b''.join(d.decode('utf-8').encode('utf-7') + b'\\0' for d in data))\n",
            joined);
        ASSERT_TRUE(pythonEncoded);
        // Python's encoded texts are compared after decoding them here, not byte for byte against
        // this encoder's output.
        size_t start = 0;
        for (const auto& text : texts) {
            const size_t end = pythonEncoded->find('\0', start);
            ASSERT_NE(end, std::string::npos);
            const std::string bytes = pythonEncoded->substr(start, end - start);
            SCOPED_TRACE(bytes);
            EXPECT_EQ(Decode(bytes), text);
            start = end + 1;
        }
    }

} // namespace
} // namespace rs
