// Tests of reading files larger than the reader's chunks: whatever the encoding, reading a file must
// give exactly what decoding its bytes in memory gives, also where a character, a surrogate pair or
// a signature meets the edge of a chunk, where detection decides only in a later chunk or only at
// the end, and where the converter's second text is filled while reading. The in-memory decoders
// are checked on their own elsewhere; here they are the reference.
#include "textengine/KVLTextFiles.h"

#include "platform/SafeFile.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <random>

namespace rs {
namespace {

    using testing::ReadBytes;
    using testing::TTempFolder;
    using testing::WriteBytes;

    // The reader's chunk; the cases put their edges around multiples of it.
    constexpr size_t kChunk = size_t(1) << 18;

    // Text of words from many scripts (with an emoji now and then), about size bytes of UTF-8.
    std::string MixedText(std::mt19937& random, size_t size)
    {
        static const char* const kWords[] = { "plain", "text", "caf\xC3\xA9",
            "Gr\xC3\xB6\xC3\x9F"
            "e",
            "\xE2\x82\xAC", "\xD0\xBF\xD1\x80\xD0\xB8", "\xCE\xBA\xCE\xB5", "\xE6\x96\x87\xE5\xAD\x97",
            "\xF0\x9F\x98\x80", "\r\n", "\n" };
        std::string text;
        while (text.size() < size) {
            text += kWords[random() % std::size(kWords)];
            text += ' ';
        }
        return text;
    }

    // What reading must give for the file's bytes with an id, and with detection.
    void ExpectReadsAsDecoded(const std::string& path, const std::string& bytes, CodePageId id)
    {
        std::string text = "stale";
        uint64_t lost = 99;
        uint64_t expectedLost = 98;
        ReadTextFile(path, id, text, &lost);
        EXPECT_EQ(text, DecodeTextBytes(bytes, id, &expectedLost)) << "read with id " << id;
        EXPECT_EQ(lost, expectedLost) << "read with id " << id;

        const uint32_t detected = DetectTextEncodingOfBytes(bytes, true);
        const auto detectedId = static_cast<CodePageId>(detected > kBomOffset ? detected - kBomOffset : detected);
        const std::string expected = DecodeTextBytes(bytes, detectedId, &expectedLost);
        EXPECT_EQ(ReadTextFile(path), expected) << "read with detection";

        CodePageId foundId = -1;
        bool bom = false;
        std::string copy = "stale";
        ASSERT_TRUE(ReadTextFileDetected(path, cpAuto, foundId, bom, text, &copy, &lost));
        EXPECT_EQ(lost, expectedLost) << "read with detection";
        EXPECT_EQ(foundId, detectedId);
        EXPECT_EQ(bom, detected > kBomOffset);
        EXPECT_EQ(DetectTextEncoding(path, true), detected);
        EXPECT_EQ(text, expected);
        EXPECT_EQ(copy, expected);

        ASSERT_TRUE(ReadTextFileDetected(path, id, foundId, bom, text, &copy, &lost));
        EXPECT_EQ(foundId, detectedId);
        EXPECT_EQ(text, DecodeTextBytes(bytes, id, &expectedLost)) << "read with id " << id << " while detecting";
        EXPECT_EQ(lost, expectedLost) << "read with id " << id << " while detecting";
        EXPECT_EQ(copy, text);
    }

    TEST(ReadTextFileInChunks, GivesWhatDecodingTheBytesGivesForEveryEncoding)
    {
        TTempFolder folder;
        std::mt19937 random(3);
        const std::string text = MixedText(random, 3 * kChunk + 1234);
        // Single-byte pages get the text they can hold: what decoding their own encoding gives back.
        const struct
        {
            const char* name;
            CodePageId id;
            bool bom;
        } cases[] = {
            { "UTF-8", cpUTF8, false },
            { "UTF-8 with BOM", cpUTF8Bom, true },
            { "UTF-16 LE", cpUTF16LE, false },
            { "UTF-16 LE with BOM", cpUTF16LE, true },
            { "UTF-16 BE", cpUTF16BE, false },
            { "UTF-16 BE with BOM", cpUTF16BE, true },
            { "UTF-32 LE with BOM", cpUTF32LE, true },
            { "UTF-7", cpUTF7, false },
            { "Windows-1252", cpWindows1252, false },
            { "Windows-1251", cpWindows1251, false },
            { "Windows-1250", cpWindows1250, false },
            { "Windows-1253", cpWindows1253, false },
            { "ISO 8859-1", cpISO88591, false },
            { "ISO 8859-2", cpISO88592, false },
            { "ASCII", cpASCII, false },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string bytes = EncodeTextBytes(text, c.id, c.bom);
            const std::string path = folder / "file.txt";
            WriteBytes(path, bytes);
            ExpectReadsAsDecoded(path, bytes, c.id);
        }
    }

    TEST(ReadTextFileInChunks, KeepsSurrogatePairsAndOddBytesWholeAtChunkEdges)
    {
        TTempFolder folder;
        const std::string path = folder / "edge.txt";
        // An emoji (a surrogate pair) or a lone first unit placed so that it meets the edge of the
        // first chunk at every offset, with and without BOM, with an odd last byte or without.
        for (const bool bigEndian : { false, true }) {
            const CodePageId id = bigEndian ? cpUTF16BE : cpUTF16LE;
            const std::string unitA = bigEndian ? std::string("\0a", 2) : std::string("a\0", 2);
            // Spelled with their length: a literal's zero byte would end them early.
            const std::string pair(bigEndian ? "\xD8\x3D\xDE\x00" : "\x3D\xD8\x00\xDE", 4);
            const std::string loneHigh = bigEndian ? "\xD8\x3D" : "\x3D\xD8";
            const std::string bom = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
            for (const bool withBom : { false, true }) {
                for (const std::string& special : { pair, loneHigh }) {
                    for (size_t offset = kChunk - 6; offset <= kChunk + 2; offset += 2) {
                        for (const bool oddEnd : { false, true }) {
                            SCOPED_TRACE(::testing::Message()
                                << (bigEndian ? "BE" : "LE") << (withBom ? " BOM" : "") << " offset " << offset
                                << (special == pair ? " pair" : " lone") << (oddEnd ? " odd end" : ""));
                            std::string bytes = withBom ? bom : std::string();
                            while (bytes.size() < offset)
                                bytes += unitA;
                            bytes += special;
                            for (int k = 0; k < 5; ++k)
                                bytes += unitA;
                            if (oddEnd)
                                bytes += 'x';
                            WriteBytes(path, bytes);
                            std::string text;
                            uint64_t lost = 0;
                            ReadTextFile(path, id, text, &lost);
                            EXPECT_EQ(text, DecodeTextBytes(bytes, id));
                            // The lone unit read as "?" and the odd byte dropped are both counted.
                            EXPECT_EQ(lost, (special == loneHigh ? 1u : 0u) + (oddEnd ? 1u : 0u));
                        }
                    }
                }
            }
        }
    }

    TEST(ReadTextFileInChunks, DetectsWhereverTheDecidingBytesLie)
    {
        TTempFolder folder;
        const std::string path = folder / "detect.txt";
        const std::string ascii(2 * kChunk + 100, 'a');
        const struct
        {
            const char* name;
            std::string bytes;
        } cases[] = {
            { "ASCII only", ascii },
            { "one byte above 7F", "\xE9" },
            { "a Windows byte early, detected only at the end", "ab\xE9" + ascii },
            { "a Windows byte in the second chunk", ascii.substr(0, kChunk + 7) + "caf\xE9" + ascii },
            { "a Windows byte in the last chunk", ascii + "\xE9" },
            { "a Windows byte after the first megabyte", std::string(4 * kChunk + 10, 'a') + "caf\xE9" + ascii },
            { "UTF-8 after the first chunk", ascii + "caf\xC3\xA9" + ascii },
            { "UTF-8 cut at the very end", ascii + "\xC3" },
            { "the UTF-8 signature", "\xEF\xBB\xBF" + ascii + "\xC3\xA9" },
            { "only the UTF-8 signature", "\xEF\xBB\xBF" },
            { "UTF-16 LE without signature", EncodeTextBytes(ascii, cpUTF16LE, kWithoutBom) },
            { "UTF-16 BE without signature, a letter above 7F late",
                EncodeTextBytes(ascii + "\xE6\x96\x87", cpUTF16BE, kWithoutBom) },
            { "UTF-16 LE ending in a lone unit and an odd byte",
                EncodeTextBytes(ascii, cpUTF16LE, kWithBom)
                    + std::string("\x00\xDC"
                                  "x",
                        3) },
            { "three zero bytes", std::string(3, '\0') },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            WriteBytes(path, c.bytes);
            ExpectReadsAsDecoded(path, c.bytes, cpUTF8);
        }
    }

    TEST(ReadTextFileInChunks, ReaderRewindsToReadTheFileAgainAsItIsNow)
    {
        // The second pass of a reader sees what the file holds then, also when it grew since it
        // was opened.
        TTempFolder folder;
        const std::string path = folder / "grows.txt";
        const std::string first(kChunk, 'a');
        WriteBytes(path, first);
        std::optional<TFileReader> reader = TFileReader::Open(path);
        ASSERT_TRUE(reader.has_value());
        char head[10];
        EXPECT_EQ(reader->Read(head, sizeof head), sizeof head);
        const std::string more = first + std::string(kChunk + 5000, 'b');
        WriteBytes(path, more);
        reader->Rewind();
        EXPECT_EQ(reader->ReadToEnd(), more);
    }

} // namespace
} // namespace rs
