// The bounded binary-content test gives IsBinaryFile's answer for files of every detected encoding,
// wherever the telling bytes fall against the chunk borders, and it refuses a large file with a NUL
// near its end without holding the file in memory.
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesBinary.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <fstream>
namespace rs {
namespace {

    struct TEncodingCase
    {
        const char* name;
        CodePageId id;
        bool bom;
    };

    constexpr TEncodingCase kEncodings[] = {
        { "ASCII", cpASCII, false },
        { "Windows-1252", cpWindows1252, false },
        { "UTF-8", cpUTF8, false },
        { "UTF-8 BOM", cpUTF8, true },
        { "UTF-16LE", cpUTF16LE, false },
        { "UTF-16LE BOM", cpUTF16LE, true },
        { "UTF-16BE BOM", cpUTF16BE, true },
        { "UTF-32LE BOM", cpUTF32LE, true },
        { "UTF-32BE BOM", cpUTF32BE, true },
        { "UTF-7 BOM", cpUTF7, true },
    };

    // Texts whose characters take one to four bytes, so that every kind of unit meets the borders;
    // the ASCII and single-byte encodings get their own repertoire.
    std::string bodyFor(CodePageId id, size_t length)
    {
        // U+1F601, not U+1F600: a UTF-16 unit DE00 would put a zero byte where detection of UTF-16
        // without a mark expects none.
        static const std::string wide = "ab\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x81 \r\n+-x\t";
        static const std::string narrow = "ab\xC3\xA4 \r\n+-x\t";
        static const std::string ascii = "ab cd\r\n+-x\t";
        const std::string& pool = id == cpASCII ? ascii : (id == cpWindows1252 ? narrow : wide);
        std::string text;
        while (CodePointCount(text) < length)
            text += pool;
        return text;
    }

    // Writes the text with the control character put after `at` code points, then checks both
    // answers agree for several chunk sizes. Gives how many of the files were binary.
    int checkAgrees(testing::TTempFolder& folder, const TEncodingCase& encoding, char32_t control, size_t at)
    {
        const std::string body = bodyFor(encoding.id, 90);
        const size_t offset = CodePointOffset(body, at);
        std::string text = body.substr(0, offset);
        if (control != 0xFFFFFFFF)
            AppendCodePoint(text, control);
        text += body.substr(offset);
        const std::string bytes = EncodeTextBytes(text, encoding.id, encoding.bom);
        const std::string path = folder / "case.bin";
        testing::WriteBytes(path, bytes);
        const bool whole = IsBinaryFile(path);
        for (const size_t chunk : { size_t(16), size_t(17), size_t(23), size_t(64), kBinaryTestChunkSize }) {
            EXPECT_EQ(IsBinaryFileBounded(path, chunk), whole)
                << encoding.name << " control " << uint32_t(control) << " after " << at << " chunk " << chunk << ": "
                << testing::Hex(bytes);
        }
        return whole ? 1 : 0;
    }

    TEST(IsBinaryFileBounded, AgreesWithIsBinaryFileForEveryEncodingAcrossChunkBorders)
    {
        testing::TTempFolder folder("rs-binary");
        for (const TEncodingCase& encoding : kEncodings) {
            int binary = 0;
            int files = 0;
            // No control character, an allowed one, and refused ones, at every position near the
            // first borders.
            for (const char32_t control :
                { char32_t(0xFFFFFFFF), char32_t(0x1A), char32_t(0x00), char32_t(0x01), char32_t(0x1F) }) {
                for (size_t at = 0; at < 40; ++at) {
                    binary += checkAgrees(folder, encoding, control, at);
                    ++files;
                }
            }
            // Guards against a vacuous pass: refused characters must have been seen, and the texts
            // without any must have passed. (Where the inserted character changes what detection
            // finds, as a NUL right after a UTF-16LE mark or in UTF-16 without one, the count is lower.)
            EXPECT_GT(binary, 40) << encoding.name << " of " << files;
            EXPECT_LE(binary, 3 * 40) << encoding.name << " of " << files;
        }
    }

    TEST(IsBinaryFileBounded, AgreesOnMalformedAndHandMadeBytes)
    {
        using namespace std::string_literals;
        testing::TTempFolder folder("rs-binary");
        const std::string cases[] = {
            "",
            "\0"s,
            "\x01",
            "plain text without break",
            // UTF-16LE without mark, detected by its zero bytes, a lone first surrogate before a NUL unit.
            "a\0b\0\x3D\xD8\0\0c\0d\0e\0f\0g\0h\0i\0j\0k\0"s,
            // UTF-7 with control bytes written directly and inside a long base64 run.
            "+/v8-text\x01more",
            "+/v8-" + std::string("+AGEAYgBjAGQAZQBmAGcAaABpAGoAawBsAG0AbgBvAHAAcQByAHMAdAB1AHYAdwB4AHkAegAA-"),
            "+/v8-" + std::string("+AGEAYgBjAGQAZQBmAGcAaABpAGoAawBsAG0AbgBvAHAAcQByAHMAdAB1AHYAdwB4AHkAegBh-"),
            "+/v8-" + std::string(60, 'A') + "-x",
            // Signatures whose content is taken as its own bytes.
            "\x84\x31\x95\x33text text text text\x02"s,
            "\x0E\xFE\xFFtext text text text text"s,
            // Malformed UTF-8 with a control byte behind a cut-off sequence.
            std::string(30, 'x') + "\xE2\x82" + "\0"s + std::string(30, 'y'),
            // UTF-32 with a value above 10FFFF and a trailing odd byte.
            "\xFF\xFE\0\0\x41\0\0\0\0\0\x11\0\x42\0\0\0\x07"s,
        };
        for (const std::string& bytes : cases) {
            const std::string path = folder / "case.bin";
            testing::WriteBytes(path, bytes);
            const bool whole = IsBinaryFile(path);
            for (const size_t chunk : { size_t(16), size_t(19), size_t(32), kBinaryTestChunkSize })
                EXPECT_EQ(IsBinaryFileBounded(path, chunk), whole) << "chunk " << chunk << ": " << testing::Hex(bytes);
        }
        EXPECT_FALSE(IsBinaryFileBounded(folder / "missing.txt"));
        EXPECT_FALSE(IsBinaryFileBounded(folder.path().string()));
    }

    // Detection goes along with the test and may change its verdict late: a byte that makes UTF-8
    // text Windows-1252, or ASCII text UTF-8, at the start, on either side of a chunk border, in the
    // middle or at the end, with characters that are control characters in one reading and not in
    // the other (U+0085 is a control character as UTF-8, "\xC2\x85" two letters in Windows-1252)
    // before it, after it or nowhere.
    TEST(IsBinaryFileBounded, AgreesWhereverTheBytesThatDecideTheEncodingLie)
    {
        using namespace std::string_literals;
        testing::TTempFolder folder("rs-binary");
        const std::string path = folder / "case.bin";
        const std::string text = "plain text line\r\n";
        std::string body;
        while (body.size() < 200)
            body += text;
        const std::string deciding[] = { "\xE9", "\xC3\xA9", "\xC2\x85", "\x01" };
        const std::string telling[] = { "", "\xC2\x85", "\x01", "\0"s };
        for (const std::string& decide : deciding) {
            for (const std::string& tell : telling) {
                for (const size_t at : { size_t(0), size_t(31), size_t(32), size_t(33), size_t(100), body.size() }) {
                    for (const size_t tellAt : { size_t(5), size_t(150) }) {
                        std::string bytes = body;
                        bytes.insert(tellAt, tell);
                        bytes.insert(std::min(at, bytes.size()), decide);
                        testing::WriteBytes(path, bytes);
                        const bool whole = IsBinaryFile(path);
                        for (const size_t chunk : { size_t(16), size_t(32), kBinaryTestChunkSize })
                            EXPECT_EQ(IsBinaryFileBounded(path, chunk), whole)
                                << "chunk " << chunk << ": " << testing::Hex(bytes);
                    }
                }
            }
        }
    }

    TEST(IsBinaryFileBounded, RefusesALargeFileWithANulNearItsEndInBoundedMemory)
    {
#if defined(__SANITIZE_ADDRESS__)
        GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#else
        testing::TTempFolder folder("rs-binary", testing::tfpMemoryWherePossible);
        const std::string path = folder / "large.txt";
        constexpr size_t kSize = size_t(96) << 20;
        {
            std::ofstream out(path, std::ios::binary);
            const std::string line = std::string(63, 'x') + "\n";
            std::string block;
            while (block.size() < (size_t(1) << 20))
                block += line;
            for (size_t written = 0; written < kSize; written += block.size())
                out.write(block.data(), static_cast<std::streamsize>(block.size()));
            out.write("\0tail", 5);
        }
        // The child may use 48 MiB more address space than it has: half the file.
        const int result = testing::RunWithinAddressSpace(size_t(48) << 20, [&] { return IsBinaryFileBounded(path); });
        if (result == 3)
            GTEST_SKIP() << "cannot limit the address space here";
        EXPECT_EQ(result, 0) << "1: not refused, 2: ran out of memory";
        EXPECT_TRUE(IsBinaryFile(path));
#endif
    }

} // namespace
} // namespace rs
