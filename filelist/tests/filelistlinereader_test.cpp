// Reading list files line by line: the lines and their numbers in every encoding the detection
// finds, whatever the size of a read (seams inside a CR LF, a UTF-16 unit or a line), the other
// line breaks of a file without CR and LF, and lines too long to be a path, which are told without
// their text and without holding them in memory.
#include "filelist/FileListLineReader.h"

#include "testsupport/TestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

namespace rs {
namespace {

    using ::testing::ElementsAreArray;

    // Each line as "number:text", a too long one as "number:too long".
    std::vector<std::string> ReadLines(const std::string& bytes, size_t blockSize)
    {
        testing::TTempFolder folder;
        const std::string path = folder / "l.filelist";
        testing::WriteBytes(path, bytes);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        std::vector<std::string> lines;
        EXPECT_TRUE(ReadListFileLines(
            fd,
            [&](const TListFileLine& line) {
                lines.push_back(std::to_string(line.Number) + ":" + (line.TooLong ? "too long" : line.Text));
            },
            blockSize));
        ::close(fd);
        return lines;
    }

    std::string Utf16(const std::string& ascii, bool bigEndian)
    {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (const char c : ascii)
            bytes += bigEndian ? std::string { '\0', c } : std::string { c, '\0' };
        return bytes;
    }

    TEST(ListFileLineReader, LinesAndNumbersAreTheSameForEveryReadSize)
    {
        const std::string longLine(kListFileLineLimit, 'x');
        const std::string fits(kListFileLineLimit - 1, 'y');
        struct
        {
            const char* name;
            std::string bytes;
            std::vector<std::string> lines;
        } const cases[] = {
            { "crlf", "/a\r\n/b\r\n\r\n/c", { "1:/a", "2:/b", "3:", "4:/c" } },
            { "lf and cr mixed", "/a\n\n/b\r/c\r\n", { "1:/a", "2:", "3:/b", "4:/c" } },
            { "utf-8 bom and text", "\xEF\xBB\xBF/caf\xC3\xA9\r\n/b\r\n", { "1:/caf\xC3\xA9", "2:/b" } },
            { "windows-1252", "/caf\xE9\r\n", { "1:/caf\xC3\xA9" } },
            { "utf-16le lf", Utf16("/a\n/b\n", false), { "1:/a", "2:/b" } },
            { "utf-16be crlf", Utf16("/a\r\n/b\r\n", true), { "1:/a", "2:/b" } },
            { "form feeds only", "/a\x0C/b\x0C", { "1:/a", "2:/b" } },
            { "too long in the middle", "/a\r\n" + longLine + "\r\n" + fits + "\r\n/c\r\n",
                { "1:/a", "2:too long", "3:" + fits, "4:/c" } },
            { "too long in raw bytes", "/a\n" + std::string(5 * kListFileLineLimit, ' ') + "\n/b",
                { "1:/a", "2:too long", "3:/b" } },
        };
        for (const auto& c : cases)
            for (const size_t blockSize : { size_t(1), size_t(3), size_t(7), kListFileBlockSize }) {
                SCOPED_TRACE(std::string(c.name) + " in reads of " + std::to_string(blockSize));
                EXPECT_THAT(ReadLines(c.bytes, blockSize), ElementsAreArray(c.lines));
            }
    }

    TEST(ListFileLineReader, AnEmptyFileHasNoLines) { EXPECT_TRUE(ReadLines("", 7).empty()); }

} // namespace
} // namespace rs
