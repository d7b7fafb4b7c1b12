// Tests of encoding detection: signatures, zero-byte patterns and the code points of the forms they
// name, the 7-bit test and the structural UTF-8 check, on bytes and on files, including the edge
// cases of file size, of the 500-byte limit of the zero count and of files read in several chunks.
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

#include "platform/FileErrors.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace rs {
namespace {

    using namespace std::string_literals;
    using testing::TTempFolder;
    using testing::WriteBytes;

    struct TDetectCase
    {
        const char* name;
        std::string bytes;
        uint32_t expected; // with the BOM offset asked for
    };

    std::string OddZerosBelow500ThenE9At501()
    {
        std::string bytes;
        for (int i = 0; i < 501; ++i)
            bytes.push_back(i % 2 == 0 ? 'a' : '\0');
        bytes.push_back('\xE9');
        bytes += "tail\x80\x80";
        return bytes;
    }

    std::string LettersThenE9At600ThenOddZeros()
    {
        std::string bytes(600, 'a');
        bytes.push_back('\xE9');
        for (int i = 601; i < 700; ++i)
            bytes.push_back(i % 2 == 1 ? '\0' : 'b');
        return bytes;
    }

    const TDetectCase kCases[] = {
        { "empty", "", 0 },
        { "one byte", "A", 0 },
        { "one high byte", "\xE9", 0 },
        { "one FF byte", "\xFF", 0 },
        { "UTF-8 signature", "\xEF\xBB\xBFx", 165002 },
        { "UTF-8 signature alone", "\xEF\xBB\xBF", 165002 },
        { "UTF-7 signature 8", "+/v8", 165000 },
        { "UTF-7 signature 9", "+/v9abc", 165000 },
        { "UTF-7 signature +", "+/v+", 165000 },
        { "UTF-7 signature /", "+/v/", 165000 },
        { "no UTF-7 signature", "+/vA", 0 },
        { "UTF-16LE two bytes", "\xFF\xFE", 101200 },
        { "UTF-16LE three bytes", "\xFF\xFE\x00"s, 101200 },
        { "UTF-32LE four bytes", "\xFF\xFE\x00\x00"s, 112000 },
        { "UTF-32BE", "\x00\x00\xFE\xFF"s, 112001 },
        { "UTF-16BE",
            "\xFE\xFF\x00"
            "A"s,
            101201 },
        { "UTF-1", "\xF7\x64\x4C", 100100 },
        { "SCSU", "\x0E\xFE\xFF", 100101 },
        { "BOCU-1", "\xFB\xEE\x28", 100102 },
        { "UTF-EBCDIC", "\xDD\x73\x66\x73", 100103 },
        { "GB-18030", "\x84\x31\x95\x33", 154936 },
        { "UTF-16LE by zeros", "A\0B\0"s, 1200 },
        { "UTF-16BE by zeros", "\0A\0B"s, 1201 },
        { "UTF-32LE by zeros", "A\0\0\0"s, 12000 },
        { "UTF-32BE by zeros", "\0\0\0A"s, 12001 },
        { "four zero bytes are 7-bit", "\0\0\0\0"s, 0 },
        { "plain ASCII", "hello, world\r\n", 0 },
        { "UTF-8 e acute", "\xC3\xA9", 65001 },
        { "Latin-1 e acute", "\xE9t\xE9", 1 },
        { "overlong passes the structural check", "\xC0\x80", 65001 },
        { "encoded surrogate passes too", "a\xED\xA0\x80", 65001 },
        { "sequence cut by the end", "abc\xE2\x82", 1 },
        { "stray continuation byte", "ab\x80", 1 },
        { "F8 lead byte", "ab\xF8\x80\x80\x80\x80", 1 },
        { "F7 lead with three continuations", "ab\xF7\xBF\xBF\xBF", 65001 },
        { "zero inside UTF-8", "a\0\xC3\xA9"s, 65001 },
        { "E9 at 600 stops the zero count", LettersThenE9At600ThenOddZeros(), 1 },
        { "zeros below 500 decide before E9 at 501", OddZerosBelow500ThenE9At501(), 1200 },
        // A zero pattern names a form only where the units in it are all code points; the pattern
        // of UTF-32 falls back to UTF-16 of its byte order.
        { "UTF-16LE surrogate pair in UTF-32's pattern", "\x3D\xD8\x00\xDE \0\r\0\n\0"s, 1200 },
        { "UTF-16BE surrogate pair in UTF-32's pattern", "\0A\xD8\x3D\xDE\x00\0B"s, 1201 },
        { "UTF-32LE unit above U+10FFFF, valid UTF-16LE", "A\0\x11\0A\0\0\0"s, 1200 },
        { "UTF-32LE unit of a surrogate, lone in UTF-16LE",
            "A\0\0\xDC"
            "A\0\0\0"s,
            1 },
        { "UTF-32BE unit of a surrogate, no UTF-16BE", "\0\0\xD8\x41\0\0\0A"s, 1 },
        { "UTF-16LE lone second surrogate",
            "A\0\0\xDC"
            "B\0C\0"s,
            1 },
        { "UTF-16LE first surrogate cut by the end", "A\0B\0\x3D\xD8"s, 1 },
        { "UTF-16LE first surrogate without its second",
            "A\0\x3D\xD8"
            "B\0C\0"s,
            1 },
        { "UTF-16BE lone second surrogate", "\0A\xDC\x41\0B\0C"s, 1 },
        { "UTF-32LE beyond the BMP", "\x01\xF6\x01\0A\0\0\0"s, 12000 },
        { "UTF-32BE beyond the BMP", "\0\x01\xF6\x01\0\0\0A"s, 12001 },
        // Zeros that fit no pattern leave UTF-16 undetected, as before.
        { "UTF-16LE of two emoji fits no pattern", "\x3D\xD8\x00\xDE \0\x3D\xD8\x00\xDE\r\0\n\0"s, 1 },
    };

    TEST(DetectTextEncoding, FollowsSignaturesZerosSevenBitsAndUtf8InOrder)
    {
        for (const TDetectCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ": " + testing::Hex(c.bytes.substr(0, 16)));
            EXPECT_EQ(DetectTextEncodingOfBytes(c.bytes, true), c.expected);
            const uint32_t plain = c.expected > kBomOffset ? c.expected - kBomOffset : c.expected;
            EXPECT_EQ(DetectTextEncodingOfBytes(c.bytes, false), plain);
        }
    }

    TEST(DetectTextEncoding, GivesTheSameOnFilesAsOnBytes)
    {
        TTempFolder folder;
        for (const TDetectCase& c : kCases) {
            SCOPED_TRACE(c.name);
            const std::string path = folder / "case.txt";
            WriteBytes(path, c.bytes);
            EXPECT_EQ(DetectTextEncoding(path, true), c.expected);
        }
    }

    TEST(DetectTextEncoding, SplitFormGivesIdAndBomFlag)
    {
        TTempFolder folder;
        CodePageId id = -1;
        bool bom = false;
        WriteBytes(folder / "bom.txt", "\xEF\xBB\xBFtext");
        EXPECT_TRUE(DetectTextEncoding(folder / "bom.txt", id, bom));
        EXPECT_EQ(id, 65002);
        EXPECT_TRUE(bom);
        WriteBytes(folder / "plain.txt", "text");
        EXPECT_TRUE(DetectTextEncoding(folder / "plain.txt", id, bom));
        EXPECT_EQ(id, 0);
        EXPECT_FALSE(bom);
    }

    TEST(DetectTextEncoding, TreatsMissingFilesFoldersAndPipesAsMissing)
    {
        TTempFolder folder;
        EXPECT_EQ(DetectTextEncoding(folder / "missing.txt", true), 0u);
        EXPECT_EQ(DetectTextEncoding(folder.path().string(), true), 0u);
        // Opening a pipe for reading would wait for a writer; it must count as missing instead.
        const std::string fifo = folder / "pipe";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        EXPECT_EQ(DetectTextEncoding(fifo, true), 0u);
        EXPECT_EQ(ReadTextFile(fifo), "");
    }

    TEST(DetectTextEncoding, ScansLargeFilesAcrossChunkBoundaries)
    {
        TTempFolder folder;
        const std::string path = folder / "large.txt";
        // A two-byte character straddles the 1 MiB mark, where the reading chunks meet, and the file
        // goes on after it.
        std::string bytes((1 << 20) - 1, 'x');
        bytes += "\xC3\xA9";
        bytes += std::string(1 << 20, 'y');
        WriteBytes(path, bytes);
        EXPECT_EQ(DetectTextEncoding(path, false), 65001u);

        // A bad byte far into the second chunk is still found.
        bytes += "\xFF";
        WriteBytes(path, bytes);
        EXPECT_EQ(DetectTextEncoding(path, false), 1u);

        // Zeros at odd indexes all through a large 7-bit file make it UTF-16LE.
        std::string utf16((3 << 20), '\0');
        for (size_t i = 0; i < utf16.size(); i += 2)
            utf16[i] = 'q';
        WriteBytes(path, utf16);
        EXPECT_EQ(DetectTextEncoding(path, false), 1200u);

        // A unit that is no code point decides wherever it lies: a lone second surrogate far past
        // the zero count's limit, and a pair whose halves lie in two chunks.
        std::string late = utf16;
        late[(2 << 20) + 1] = '\xDC';
        WriteBytes(path, late);
        EXPECT_EQ(DetectTextEncoding(path, false), 1u);
        std::string pair = utf16;
        pair[(1 << 20) - 1] = '\xD8';
        pair[(1 << 20) + 1] = '\xDC';
        WriteBytes(path, pair);
        EXPECT_EQ(DetectTextEncoding(path, false), 1200u);
    }

    // The scanner fed in pieces of every size up to five gives what it gives fed the whole, also
    // for its verdict so far while more may come.
    TEST(DetectTextEncoding, ScannerGivesTheSameFedInPieces)
    {
        for (const TDetectCase& c : kCases) {
            SCOPED_TRACE(std::string(c.name) + ": " + testing::Hex(c.bytes.substr(0, 16)));
            const auto* p = reinterpret_cast<const unsigned char*>(c.bytes.data());
            for (size_t piece = 1; piece <= 5; ++piece) {
                TEncodingScanner scanner;
                for (size_t at = 0; at < c.bytes.size(); at += piece)
                    scanner.Feed(p + at, std::min(piece, c.bytes.size() - at));
                EXPECT_EQ(scanner.Result(true), c.expected) << "pieces of " << piece;
            }
        }
        // A first surrogate at the end of what was fed so far waits for its second.
        TEncodingScanner scanner;
        const std::string head = "A\0B\0\x3D\xD8"s;
        scanner.Feed(reinterpret_cast<const unsigned char*>(head.data()), head.size());
        EXPECT_EQ(scanner.ResultSoFar(false), 1200u);
        EXPECT_EQ(scanner.Result(false), 1u);
    }

    // Runs the function with the rights of an unprivileged user (in a child process when this one
    // is root, since root may open any file), and gives its exit status.
    template <typename Function> int RunUnprivileged(Function function)
    {
        if (::geteuid() != 0)
            return function();
        const pid_t child = ::fork();
        if (child == 0) {
            if (::setgid(65534) != 0 || ::setuid(65534) != 0)
                ::_exit(77);
            ::_exit(function());
        }
        int status = 0;
        ::waitpid(child, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 99;
    }

    TEST(DetectTextEncoding, RaisesFileErrorForAFileThatExistsButCannotBeOpened)
    {
        TTempFolder folder;
        std::filesystem::permissions(folder.path(), std::filesystem::perms::all);
        const std::string path = folder / "locked.txt";
        WriteBytes(path, "\xC3\xA9 text");
        ASSERT_EQ(::chmod(path.c_str(), 0), 0);
        const int status = RunUnprivileged([&] {
            int failures = 0;
            try {
                (void)DetectTextEncoding(path, false);
            } catch (const EFileError&) {
                failures |= 1;
            }
            try {
                (void)ReadTextFile(path);
            } catch (const EFileError&) {
                failures |= 2;
            }
            return failures == 3 ? 0 : 1;
        });
        if (status == 77)
            GTEST_SKIP() << "cannot drop privileges here";
        EXPECT_EQ(status, 0);
    }

} // namespace
} // namespace rs
