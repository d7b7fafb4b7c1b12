// Reading list files line by line, against reading the same file whole: detecting its encoding on
// all of its bytes, decoding it at once, and splitting the text at every CR, LF and CR LF, or, in a
// text without them, at the first other break that line-break detection finds. The files hold their
// first non-ASCII byte at the start, at the end of the first read or just after it, and far beyond
// it; they come in UTF-8, UTF-16, UTF-32, UTF-7 and a single-byte page, with every kind of line
// break, mixed and without a final one; and they are read in reads of many sizes, so that a
// character, a CR LF and a break of several bytes fall across the seams between reads.
#include "filelist/FileListLineReader.h"

#include "filelist/tests/ListFileRewrite.h"
#include "filelist/tests/ListFileWholeReading.h"
#include "foundation/KVLBasic.h"
#include "platform/FileErrors.h"
#include "testsupport/TestSupport.h"
#include "textengine/KVLTextFiles.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <functional>
#include <unistd.h>

namespace rs {
namespace {

    // Each line as "number:text", a line too long to be a path as "number:too long".
    using TLines = std::vector<std::string>;

    // The lines of the file, each as take writes it (nothing where it returns an empty text).
    TLines ReadLinesAs(
        const std::string& bytes, size_t blockSize, const std::function<std::string(const TListFileLine&)>& take)
    {
        testing::TTempFolder folder;
        const std::string path = folder / "l.filelist";
        testing::WriteBytes(path, bytes);
        const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
        EXPECT_GE(fd, 0);
        TLines lines;
        EXPECT_EQ(ReadListFileLines(
                      fd,
                      [&](const TListFileLine& line) {
                          if (std::string text = take(line); !text.empty())
                              lines.push_back(std::move(text));
                      },
                      blockSize),
            0);
        ::close(fd);
        return lines;
    }

    TLines ReadLines(const std::string& bytes, size_t blockSize)
    {
        return ReadLinesAs(bytes, blockSize, [](const TListFileLine& line) {
            return std::to_string(line.Number) + ":" + (line.TooLong ? "too long" : line.Text);
        });
    }

    // The lines of the whole file read at once, in the same form.
    TLines WholeFileLines(const std::string& bytes)
    {
        TLines lines;
        for (const TListFileLine& line : testing::ListFileLinesReadWhole(bytes))
            lines.push_back(std::to_string(line.Number) + ":" + (line.TooLong ? "too long" : line.Text));
        return lines;
    }

    std::string Path(size_t number) { return "/data/folder " + std::to_string(number) + "/file.txt"; }

    // ASCII lines ended by CR LF up to exactly size bytes (the last line filled up with letters).
    std::string AsciiLines(size_t size)
    {
        std::string text;
        for (size_t k = 0; text.size() + Path(k).size() + 2 + 8 <= size; ++k)
            text += Path(k) + "\r\n";
        text += "/" + std::string(size - text.size() - 3, 'a') + "\r\n";
        return text;
    }

    struct TCase
    {
        std::string name;
        std::string bytes;
    };

    std::string Encoded(const std::string& text, CodePageId id, bool bom) { return EncodeTextBytes(text, id, bom); }

    // The files whose encoding only the whole file decides, each larger than one read.
    std::vector<TCase> LargeCases()
    {
        std::vector<TCase> cases;
        std::string ascii;
        for (size_t k = 0; k < 5000; ++k)
            ascii += Path(k) + "\r\n";
        cases.push_back({ "5,000 ASCII paths, then one with an accent", ascii + "/data/caf\xC3\xA9.txt\r\n" });

        // A valid UTF-8 list of Cyrillic paths whose byte 65535 is the lead byte of a character.
        std::string cyrillic;
        const auto cyrillicPath = [](size_t k) { return "/данные/файл " + std::to_string(k) + ".txt\r\n"; };
        size_t k = 0;
        while (cyrillic.size() + cyrillicPath(k).size() < 65535 - 8)
            cyrillic += cyrillicPath(k++);
        cyrillic += "/" + std::string(65535 - cyrillic.size() - 1, 'a') + "д.txt\r\n";
        while (k < 2500)
            cyrillic += cyrillicPath(k++);
        EXPECT_EQ(static_cast<unsigned char>(cyrillic[65535]), 0xD0);
        cases.push_back({ "2,500 Cyrillic paths with a lead byte at 65535", cyrillic });

        for (const size_t at : { size_t(65535), size_t(65536), size_t(300000) }) {
            cases.push_back({ "UTF-8 with its first accent at " + std::to_string(at),
                AsciiLines(at) + "\xC3\xA9/caf\xC3\xA9.txt\r\n/b\r\n" });
            cases.push_back({ "windows-1252 with its first accent at " + std::to_string(at),
                AsciiLines(at) + "\xE9/caf\xE9.txt\r\n/b\r\n" });
        }
        // NEL breaks far beyond the first read of an ASCII list without CR or LF.
        std::string nel;
        for (size_t n = 0; nel.size() < 200000; ++n)
            nel += Path(n) + "\xC2\x85";
        cases.push_back({ "UTF-8 with NEL breaks only, 200 KB", nel });
        return cases;
    }

    // Small files in every encoding and with every break, read in tiny parts as well.
    std::vector<TCase> SmallCases()
    {
        std::string cjk;
        for (size_t k = 0; k < 40; ++k)
            cjk += "/数据/文件" + std::to_string(k) + ".txt\r\n";
        std::vector<TCase> cases = {
            { "empty", "" },
            { "one byte", "x" },
            { "a UTF-16 signature alone", "\xFF\xFE" },
            { "a UTF-16 signature and an odd byte", "\xFF\xFE\x41" },
            { "crlf", "/a\r\n/b\r\n\r\n/c" },
            { "lf and cr mixed", "/a\n\n/b\r/c\r\n\n\r" },
            { "blanks and tabs around a path", "  \t/a b\t \r\n\x01/c\x02\n" },
            { "accent at the first byte", "\xC3\xA9/a\r\n/b" },
            { "windows-1252 at the first byte", "\xE9/a\r\n/b" },
            { "utf-8 bom", "\xEF\xBB\xBF/caf\xC3\xA9\r\n\xEF\xBB\xBF/b\r\n" },
            { "three-byte characters across every seam", cjk },
            { "NEL and FF without CR or LF: FF comes first", "/a\xC2\x85/b\x0C/c" },
            { "CR LF and NEL: the NEL stays in its line", "/a\r\n/b\xC2\x85/c\r\n" },
            { "ISO-style NEL byte in a single-byte page", "/a\x85/b\xE9" + std::string(600, 'x') + "\x85" },
        };
        // Every other kind of break, with and without a break at the end, in UTF-8 and UTF-16.
        for (const std::string breakChars : { "\x15", "\x0C", "\xC2\x85", "\xE2\x80\xA8", "\xE2\x80\xA9", "\x0B" }) {
            const std::string text = "/caf\xC3\xA9" + breakChars + "/b" + breakChars + breakChars + "/c";
            const std::string name = "break " + testing::Hex(breakChars);
            cases.push_back({ name + " in UTF-8, final break", text + breakChars });
            cases.push_back({ name + " in UTF-8, no final break", text });
            cases.push_back({ name + " in UTF-16 LE", Encoded(text, cpUTF16LE, true) });
            cases.push_back({ name + " in UTF-32 BE", Encoded(text + breakChars, cpUTF32BE, true) });
        }
        const std::string mixed = "/données/é\r\n/b\n/😀/c\r/d\r\n";
        for (const CodePageId id : { cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE })
            for (const bool bom : { true, false })
                cases.push_back({ CodePageToName(id, false) + (bom ? " with" : " without") + " signature",
                    Encoded(mixed + mixed, id, bom) });
        // UTF-7 holds LS in its encoded runs: a list split at LS is split inside them.
        cases.push_back({ "UTF-7 split at LS", Encoded("/a\u2028/b\u2028/c", cpUTF7, true) });
        cases.push_back({ "UTF-7 with CR LF", Encoded("/caf\u00E9\r\n/b\r\n", cpUTF7, true) });
        return cases;
    }

    TEST(ListFileLineReader, GivesTheLinesOfTheWholeFileForEveryReadSize)
    {
        for (const TCase& c : SmallCases())
            for (const size_t blockSize : { size_t(1), size_t(2), size_t(3), size_t(7), kListFileBlockSize }) {
                SCOPED_TRACE(c.name + " in reads of " + std::to_string(blockSize) + ": " + testing::Hex(c.bytes));
                EXPECT_EQ(ReadLines(c.bytes, blockSize), WholeFileLines(c.bytes));
            }
        for (const TCase& c : LargeCases())
            for (const size_t blockSize : { size_t(4093), size_t(65535), kListFileBlockSize }) {
                SCOPED_TRACE(c.name + " in reads of " + std::to_string(blockSize));
                const TLines whole = WholeFileLines(c.bytes);
                const TLines read = ReadLines(c.bytes, blockSize);
                ASSERT_EQ(read.size(), whole.size());
                for (size_t k = 0; k < read.size(); ++k)
                    ASSERT_EQ(read[k], whole[k]);
            }
    }

    TEST(ListFileLineReader, DecidesTheEncodingOnTheWholeFile)
    {
        // The cases of the report, with what the whole-file reading gives written out.
        const std::vector<TCase> large = LargeCases();
        const TLines accent = ReadLines(large[0].bytes, kListFileBlockSize);
        ASSERT_EQ(accent.size(), 5001U);
        EXPECT_EQ(accent.back(), "5001:/data/caf\xC3\xA9.txt");
        const TLines cyrillic = ReadLines(large[1].bytes, kListFileBlockSize);
        ASSERT_EQ(cyrillic.size(), 2501U);
        EXPECT_EQ(cyrillic.front(), "1:/данные/файл 0.txt");
    }

    // Each line's own bytes where they differ from its text, as "number:bytes".
    TLines ReadLineBytes(const std::string& bytes, size_t blockSize)
    {
        return ReadLinesAs(bytes, blockSize, [](const TListFileLine& line) {
            return line.Bytes.empty() ? std::string() : std::to_string(line.Number) + ":" + line.Bytes;
        });
    }

    // A list of UTF-8 paths with one name that is no UTF-8 reads as a single-byte page; each line
    // then comes with its own bytes, split at the same breaks, whatever the reads' seams. A list read
    // as UTF-8 or UTF-16 has no other bytes to give.
    TEST(ListFileLineReader, ALineOfASingleBytePageComesWithItsOwnBytes)
    {
        const std::string arabic = "/d/\xD9\x85\xD9\x84\xD9\x81_report.txt";
        const std::string mixed = "  " + arabic + " \r\n/d/a\xFF.txt\r\n/d/plain.txt\n\r\n/d/\xE2\x80\xAE.txt";
        for (const size_t blockSize : { size_t(1), size_t(2), size_t(3), size_t(7), kListFileBlockSize }) {
            SCOPED_TRACE(blockSize);
            EXPECT_EQ(
                ReadLineBytes(mixed, blockSize), (TLines { "1:" + arabic, "2:/d/a\xFF.txt", "5:/d/\xE2\x80\xAE.txt" }));
        }
        EXPECT_EQ(ReadLineBytes("/d/\xD9\x85.txt\r\n/b\r\n", kListFileBlockSize), TLines {});
        EXPECT_EQ(ReadLineBytes(Encoded("/d/\xC3\xA9\r\n", cpUTF16LE, true), kListFileBlockSize), TLines {});
        // Beyond the first read: the last lines of a large single-byte list.
        for (const TCase& c : LargeCases()) {
            if (!c.name.starts_with("windows-1252"))
                continue;
            SCOPED_TRACE(c.name);
            const TLines lines = ReadLineBytes(c.bytes, 4093);
            ASSERT_EQ(lines.size(), 1U);
            EXPECT_TRUE(lines[0].ends_with(":\xE9/caf\xE9.txt")) << lines[0];
        }
    }

    TEST(ListFileLineReader, SplitsAtEveryKindOfBreak)
    {
        // A text without CR or LF is split at the break it holds; with them, only they split.
        struct
        {
            const char* name;
            std::string bytes;
            TLines lines;
        } const cases[] = {
            { "NEL", "/a\xC2\x85/b\xC2\x85", { "1:/a", "2:/b" } },
            { "LS", "/a\xE2\x80\xA8/b", { "1:/a", "2:/b" } },
            { "PS", "/a\xE2\x80\xA9/b\xE2\x80\xA9", { "1:/a", "2:/b" } },
            { "FF", "/a\x0C/b", { "1:/a", "2:/b" } },
            { "VT", "/a\x0B/b\x0B", { "1:/a", "2:/b" } },
            { "CR LF with a NEL inside a path", "/a\xC2\x85z\r\n/b\r\n", { "1:/a\xC2\x85z", "2:/b" } },
        };
        for (const auto& c : cases)
            for (const size_t blockSize : { size_t(1), kListFileBlockSize }) {
                SCOPED_TRACE(std::string(c.name) + " in reads of " + std::to_string(blockSize));
                EXPECT_EQ(ReadLines(c.bytes, blockSize), c.lines);
            }
    }

    // Ten lines of UTF-8 and three with a zero byte at places that UTF-16LE has them: detection
    // says UTF-16LE, and read so the list was one line of nonsense. The lines go to expected.
    std::string StrayZeroList(TLines& expected)
    {
        std::string bytes;
        for (size_t k = 0; k < 13; ++k) {
            std::string line = Path(k) + (k == 5 ? "\xC3\xA9" : "");
            if (k % 4 == 3) {
                size_t cut = 6;
                while ((bytes.size() + cut) % 2 == 0)
                    ++cut;
                line.insert(cut, 1, '\0');
            }
            bytes += line + (k % 2 ? "\r\n" : "\n");
            expected.push_back(std::to_string(k + 1) + ":" + line);
        }
        return bytes;
    }

    TEST(ListFileLineReader, StrayZeroBytesInUtf8LinesDoNotMakeItUtf16)
    {
        TLines expected;
        const std::string bytes = StrayZeroList(expected);
        ASSERT_EQ(DetectTextEncodingOfBytes(bytes, false), uint32_t(cpUTF16LE));
        for (const size_t blockSize : { size_t(7), size_t(64), kListFileBlockSize }) {
            SCOPED_TRACE(blockSize);
            EXPECT_EQ(ReadLines(bytes, blockSize), expected);
        }
        // UTF-16 and UTF-32 lists read as they did, with and without their signature: their bytes
        // are UTF-8 too (ASCII and zero bytes), but every line of them but the first holds zero bytes.
        std::string ascii;
        for (size_t k = 0; k < 13; ++k)
            ascii += Path(k) + "\r\n";
        for (const CodePageId id : { cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE }) {
            for (const bool bom : { false, true }) {
                SCOPED_TRACE(std::to_string(id) + (bom ? " with signature" : " without signature"));
                const std::string wide = EncodeTextBytes(ascii, id, bom);
                TLines lines;
                for (size_t k = 0; k < 13; ++k)
                    lines.push_back(std::to_string(k + 1) + ":" + Path(k));
                for (const size_t blockSize : { size_t(7), kListFileBlockSize }) {
                    EXPECT_EQ(ReadLines(wide, blockSize), lines);
                    EXPECT_EQ(ReadLines(wide, blockSize), WholeFileLines(wide));
                }
                // One line only: nothing to weigh, detection stands.
                const std::string one = EncodeTextBytes(Path(1) + "\n", id, bom);
                EXPECT_EQ(ReadLines(one, kListFileBlockSize), TLines { "1:" + Path(1) });
            }
        }
    }

    TEST(ListFileLineReader, ALineTooLongForAPathComesWithoutItsText)
    {
        const std::string longLine(kListFileLineLimit, 'x');
        const std::string fits(kListFileLineLimit - 1, 'y');
        const std::string blanks(5 * kListFileLineLimit, ' ');
        const std::string bytes = "/a\r\n" + longLine + "\r\n" + fits + "\r\n" + blanks + "/c" + blanks + "\r\n"
            + blanks + "/d\n" + blanks + "\n/e\n/f" + blanks + "g\n/" + std::string(kListFileLineLimit - 3, ' ') + "h";
        // Blanks at the ends of a line do not count; blanks inside it do.
        const TLines expected = { "1:/a", "2:too long", "3:" + fits, "4:/c", "5:/d", "6:", "7:/e", "8:too long",
            "9:/" + std::string(kListFileLineLimit - 3, ' ') + "h" };
        for (const size_t blockSize : { size_t(7), size_t(4096), kListFileBlockSize }) {
            SCOPED_TRACE(blockSize);
            EXPECT_EQ(ReadLines(bytes, blockSize), expected);
            EXPECT_EQ(WholeFileLines(bytes), expected);
        }
    }

    TEST(ListFileLineReader, APipeIsRefusedUnread)
    {
        // The second reading goes back to the start, which a pipe cannot.
        int ends[2];
        ASSERT_EQ(::pipe(ends), 0);
        ASSERT_EQ(::write(ends[1], "/a\r\n", 4), 4);
        ::close(ends[1]);
        int lines = 0;
        EXPECT_EQ(ReadListFileLines(ends[0], [&](const TListFileLine&) { ++lines; }), ESPIPE);
        EXPECT_EQ(lines, 0);
        char byte = 0;
        EXPECT_EQ(::read(ends[0], &byte, 1), 1);
        ::close(ends[0]);
    }

    // A list that another program writes while it is read is refused as changed, wherever the write
    // falls: between two readings or within one, also within the first after it decided, and where
    // it changes the length. Its lines would otherwise mix the two versions, or cut a line across
    // them. A list written over with its own bytes is read as it is.
    TEST(ListFileLineReader, AListWrittenWhileItIsReadIsRefusedAsChanged)
    {
        // Larger than the reads, its encoding decided by its accent at the end; the same list with
        // other names of the same length, with shorter and with longer lines, cut short, added to.
        const std::string large = AsciiLines(6000) + "/caf\xC3\xA9\r\n";
        std::string sameLength = large;
        for (size_t at = 0; (at = sameLength.find("folder", at)) != std::string::npos;)
            sameLength.replace(at, 6, "FOLDER");
        std::string shorter;
        std::string longer;
        for (size_t k = 0; k < 200; ++k) {
            shorter += "/d/" + std::to_string(k) + "\r\n";
            longer += "/data/another folder/" + std::to_string(k) + "/file.txt\r\n";
        }
        // Decided by its signature at once: its first reading reads on only for the sum.
        const std::string signed8 = "\xEF\xBB\xBF" + large;
        const std::string signedOther = "\xEF\xBB\xBF/x" + large.substr(2);
        TLines strayLines;
        const std::string stray = StrayZeroList(strayLines);
        std::string strayOther = stray;
        strayOther[stray.size() - 2] = 'T';
        struct
        {
            const char* name;
            std::string bytes;
            std::string written;
            size_t blockSize;
            int reading;
            uint64_t offset;
            int result;
        } const cases[] = {
            { "a list of one read, between its readings", "/a\r\n/b\r\n", "/c\r\n/d\r\n", kListFileBlockSize, 2, 0,
                kErrorListChanged },
            { "a short list, within its first reading", "/a\r\n/b\r\n", "/c\r\n/d\r\n", 2, 1, 4, kErrorListChanged },
            { "between the readings", large, sameLength, 512, 2, 0, kErrorListChanged },
            { "within the last reading", large, sameLength, 512, 2, 4096, kErrorListChanged },
            { "within the first reading", large, sameLength, 512, 1, 4096, kErrorListChanged },
            { "within the first reading, after it decided", signed8, signedOther, 512, 1, 4096, kErrorListChanged },
            { "with shorter lines", large, shorter, 512, 2, 2048, kErrorListChanged },
            { "with longer lines", shorter, longer, 64, 2, 512, kErrorListChanged },
            { "cut short", large, large.substr(0, large.size() / 2), 512, 2, 0, kErrorListChanged },
            { "added to", large, large + "/z\r\n", kListFileBlockSize, 2, 0, kErrorListChanged },
            { "while its zero bytes are counted", stray, strayOther, 64, 2, 0, kErrorListChanged },
            { "after its zero bytes were counted", stray, strayOther, 64, 3, 128, kErrorListChanged },
            { "with its own bytes", large, large, 512, 2, 4096, 0 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            testing::TTempFolder folder;
            const std::string path = folder / "l.filelist";
            testing::WriteBytes(path, c.bytes);
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            ASSERT_GE(fd, 0);
            testing::TListRewrittenWhileRead rewrite(path, c.written, c.reading, c.offset);
            TLines lines;
            const int result = ReadListFileLines(
                fd, [&](const TListFileLine& line) { lines.push_back(std::to_string(line.Number) + ":" + line.Text); },
                c.blockSize);
            EXPECT_EQ(::close(fd), 0);
            EXPECT_TRUE(rewrite.Written());
            EXPECT_EQ(result, c.result);
            if (c.result == 0) {
                EXPECT_EQ(lines, WholeFileLines(c.bytes));
            } else if (c.blockSize >= c.bytes.size() + 1) {
                // A list read whole at its first read hands on no line before its bytes were read again.
                EXPECT_EQ(lines, TLines {});
            }
        }
    }

} // namespace
} // namespace rs
