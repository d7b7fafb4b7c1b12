// Tests of reading and writing text files: every Unicode form with and without its signature, the
// odd and truncated inputs, the write rules (BOM, append, folders, characters a page cannot hold),
// and that a failed write leaves the old file byte for byte as it was.
#include "textengine/KVLTextFiles.h"

#include "platform/FileErrors.h"
#include "platform/SafeFile.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fcntl.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace rs {
namespace {

    using namespace std::string_literals;
    using testing::ReadBytes;
    using testing::TTempFolder;
    using testing::WriteBytes;

    // Writes the bytes to a fixed file and reads them back with the given id. The output starts as
    // "stale", so a read that never assigns it shows up in the result.
    std::string readWith(const TTempFolder& folder, const std::string& bytes, CodePageId id, uint64_t* lost = nullptr)
    {
        // Every call reuses this one path; WriteBytes truncates it, so no earlier case's bytes
        // remain.
        const std::string path = folder / "read.txt";
        WriteBytes(path, bytes);
        std::string text = "stale";
        ReadTextFile(path, id, text, lost);
        return text;
    }

    // The old file is removed first, so each case starts from nothing and the result holds only
    // what this write produced.
    std::string Written(const TTempFolder& folder, const std::string& text, CodePageId id, bool bom)
    {
        const std::string path = folder / "written.txt";
        std::filesystem::remove(path);
        EXPECT_TRUE(WriteTextFile(text, path, id, bom));
        return ReadBytes(path);
    }

    TEST(ReadTextFile, DecodesUnicodeFormsWithAndWithoutSignature)
    {
        TTempFolder folder;
        const struct
        {
            const char* name;
            std::string bytes;
            CodePageId id;
            std::string expected;
            uint64_t lost = 0; // units read as "?" and bytes dropped
        } cases[] = {
            { "UTF-16LE with BOM",
                "\xFF\xFE"
                "A\0\xE9\0"s,
                1200, "A\xC3\xA9" },
            { "UTF-16LE without BOM", "A\0\xE9\0"s, 1200, "A\xC3\xA9" },
            { "UTF-16LE three bytes",
                "\xFF\xFE"
                "A"s,
                1200, "", 1 },
            { "UTF-16LE odd last byte",
                "\xFF\xFE"
                "A\0B"s,
                1200, "A", 1 },
            { "UTF-16BE odd last byte", "\0AB"s, 1201, "A", 1 },
            { "UTF-16BE with BOM", "\xFE\xFF\0A\x20\xAC"s, 1201, "A\xE2\x82\xAC" },
            { "UTF-16BE without BOM", "\0A\0B"s, 1201, "AB" },
            { "UTF-16BE zero unit in the middle", "\xFE\xFF\0A\0\0\0B"s, 1201, "A\0B"s },
            { "UTF-16 surrogate pair", "\x3D\xD8\x00\xDE"s, 1200, "\xF0\x9F\x98\x80" },
            { "UTF-16 lone high surrogate",
                "\x3D\xD8"
                "A\0"s,
                1200, "?A", 1 },
            { "UTF-16 lone low surrogate", "\x00\xDE"s, 1200, "?", 1 },
            { "UTF-16BE lone surrogates and an odd byte", "\xDC\x00\xD8\x00!"s, 1201, "??", 3 },
            { "UTF-32LE with BOM",
                "\xFF\xFE\0\0"
                "A\0\0\0"s,
                12000, "A" },
            { "UTF-32LE without BOM", "\x00\xF6\x01\x00"s, 12000, "\xF0\x9F\x98\x80" },
            { "UTF-32LE surrogate value", "\xFF\xFE\0\0\x00\xD8\0\0"s, 12000, "?", 1 },
            { "UTF-32LE above 10FFFF", "\xFF\xFE\0\0\0\0\x11\0"s, 12000, "?", 1 },
            { "UTF-32LE leftover bytes", "A\0\0\0B\0"s, 12000, "A", 2 },
            { "UTF-32BE one leftover byte", "\0\0\0AB"s, 12001, "A", 1 },
            { "UTF-32BE three zero bytes", "\0\0\0"s, 12001, "", 3 },
            { "UTF-32BE with BOM", "\0\0\xFE\xFF\0\0\0A"s, 12001, "A" },
            { "UTF-32BE without BOM", "\0\0\0A\0\0\x20\xAC"s, 12001, "A\xE2\x82\xAC" },
            { "UTF-32 signature alone", "\xFF\xFE\0\0"s, 12000, "" },
            { "UTF-8 with BOM", "\xEF\xBB\xBFx", 65001, "x" },
            { "UTF-8 keeps Latin-1 bytes", "caf\xE9", 65001, "caf\xE9" },
            { "UTF-8 BOM id", "\xEF\xBB\xBF\xC3\xA9", 65002, "\xC3\xA9" },
            { "UTF-7 with BOM", "+/v8-A+AOQ", 65000, "A\xC3\xA4" },
            { "UTF-7 ANSI", "+/v8-x", 64999, "x" },
            { "UTF-7 lone surrogate", "+2D0-x", 65000, "?x", 1 },
            { "Windows-1252", "\x80\x81", 1252, "\xE2\x82\xAC\xC2\x81" },
            { "Windows-1253 D2", "\xD2", 1253, "\xCE\xA2" },
            { "ISO 8859-2", "\xA1", 88592, "\xC4\x84" },
            { "unknown id keeps the bytes",
                "\xFF\xFE"
                "a",
                5,
                "\xFF\xFE"
                "a" },
            { "empty file", "", 1200, "" },
        };
        // Other losses trace the same way. "A\0\0\0B\0" as UTF-32LE gives "A" and drops two
        // leftover bytes. Three zero bytes are too short for one UTF-32 unit, so they give nothing
        // with a loss of 3. UTF-8 passes the stray byte E9 through with no loss, and an unknown id
        // such as 5 keeps every byte, the FF FE signature included.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": " + testing::Hex(c.bytes));
            // Presetting 99 proves the count is written even when nothing was lost.
            uint64_t lost = 99;
            EXPECT_EQ(readWith(folder, c.bytes, c.id, &lost), c.expected);
            EXPECT_EQ(lost, c.lost);
            uint64_t lostInMemory = 99;
            EXPECT_EQ(DecodeTextBytes(c.bytes, c.id, &lostInMemory), c.expected);
            EXPECT_EQ(lostInMemory, c.lost);
        }
    }

    TEST(ReadTextFile, KeepsNoUtf7ByteOrderMarkInTheText)
    {
        TTempFolder folder;
        // These signatures share their run with the text, so the mark is decoded with it.
        EXPECT_EQ(readWith(folder, "+/v8A5A", 65000), "\xC3\xA4");
        // The variant ending in 9 and closed by "-" is dropped as well.
        EXPECT_EQ(readWith(folder, "+/v9-x", 65000), "x");
        // The signature alone reads as empty text.
        EXPECT_EQ(readWith(folder, "+/v8", 64999), "");
        // A mark after the five skipped bytes is part of the text.
        EXPECT_EQ(readWith(folder, "+/v8-+/v8-", 65000), "\xEF\xBB\xBF");
        const std::string path = folder / "detected.txt";
        WriteBytes(path, "+/v8A5A");
        // Reading with detection drops the mark in the same way as reading with the id.
        EXPECT_EQ(ReadTextFile(path), "\xC3\xA4");
    }

    TEST(ReadTextFile, DetectsMissingAndOneByteFiles)
    {
        TTempFolder folder;
        std::string text = "stale";
        // A missing file is not an error: the output is cleared rather than left as "stale".
        ReadTextFile(folder / "missing.txt", cpUTF8, text);
        EXPECT_EQ(text, "");
        EXPECT_EQ(ReadTextFile(folder / "missing.txt"), "");
        // One byte is too little to detect anything: it is ASCII, read as ISO 8859-1.
        const std::string path = folder / "one.txt";
        WriteBytes(path, "\xE9");
        EXPECT_EQ(DetectTextEncoding(path, true), 0u);
        // Detected as ASCII, the byte E9 is read as the Latin-1 é and comes out as the UTF-8 pair
        // C3 A9.
        EXPECT_EQ(ReadTextFile(path), "\xC3\xA9");
    }

    TEST(DetectTextEncoding, ReadsFileSizesAsSixtyFourBits)
    {
        TTempFolder folder;
        const std::string path = folder / "sparse.txt";
        // 2^32 + 1 bytes: as a 32-bit size this would be one byte, too short for any signature.
        WriteBytes(path, "\xEF\xBB\xBF");
        // truncate extends the file sparsely, so the three signature bytes stay at the start
        // without four gigabytes being written.
        if (::truncate(path.c_str(), (int64_t(1) << 32) + 1) != 0)
            GTEST_SKIP() << "no sparse files of that size here";
        // 165002 is the value detection gives for UTF-8 with its signature, as the round-trip test
        // below also shows.
        EXPECT_EQ(DetectTextEncoding(path, true), 165002u);
    }

    TEST(WriteTextFile, EncodesEveryUnicodeFormWithAndWithoutBom)
    {
        TTempFolder folder;
        // Malformed input traces like this: in "a\xE9\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82", the
        // stray E9, the encoded surrogate, the value above 10FFFF and the truncated E2 82 each
        // become one "?" unit for UTF-16. For UTF-32, the stray E9 becomes U+00E9 and C0 80
        // becomes a zero unit.
        const struct
        {
            const char* name;
            std::string text;
            CodePageId id;
            bool bom;
            std::string expected;
        } cases[] = {
            { "UTF-16LE", "A\xC3\xA9", 1200, false, "A\0\xE9\0"s },
            { "UTF-16LE BOM", "A", 1200, true,
                "\xFF\xFE"
                "A\0"s },
            { "UTF-16BE BOM", "\xF0\x9F\x98\x80", 1201, true, "\xFE\xFF\xD8\x3D\xDE\x00"s },
            { "UTF-16 malformed to question marks", "a\xE9\xED\xA0\x80\xF4\x90\x80\x80\xE2\x82", 1200, false,
                "a\0?\0?\0?\0?\0"s },
            { "UTF-32LE BOM", "A", 12000, true,
                "\xFF\xFE\0\0"
                "A\0\0\0"s },
            { "UTF-32BE", "A", 12001, false, "\0\0\0A"s },
            { "UTF-32 keeps zero and what follows", "A\0B"s, 12000, false, "A\0\0\0\0\0\0\0B\0\0\0"s },
            { "UTF-32 lenient walk", "\xE9\xC0\x80", 12000, false, "\xE9\0\0\0\0\0\0\0"s },
            { "UTF-32 has no unit for a surrogate or a value above 10FFFF", "\xED\xA0\x80\xF4\x90\x80\x80", 12001,
                false, "\0\0\0?\0\0\0?"s },
            { "UTF-7 BOM before letter", "A", 65000, true, "+/v8-A" },
            { "UTF-7 BOM before umlaut", "\xC3\xA4", 65000, true, "+/v8A5A" },
            { "UTF-7 ANSI ignores the flag", "A", 64999, true, "A" },
            { "UTF-8 BOM of the empty text", "", 65001, true, "\xEF\xBB\xBF" },
            { "UTF-8 BOM id without flag", "x", 65002, false, "x" },
            { "Windows-1252 leaves Omega out",
                "a\xCE\xA9"
                "b",
                1252, false, "ab" },
            { "ISO 8859-1", "\xC3\xA9\xCE\xA9", 88591, false, "\xE9?" },
            { "ISO 8859-2", "\xC4\x84", 88592, false, "\xA1" },
            { "ASCII", "\xC3\xA9\xE2\x82\xAC", 0, false, "?????" },
            { "BINARY id writes bytes", "\xFF", 5, true, "\xFF" },
        };
        // What a single-byte page cannot hold is handled per page. Windows-1252 drops Omega, ISO
        // 8859-1 writes "?", and ASCII writes one "?" per byte, so é and € (five bytes in all)
        // give five. UTF-7 ANSI and the id 5 ignore the BOM flag.
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            // Comparing hex strings makes a mismatch readable byte by byte. The file writer and
            // EncodeTextBytes must produce identical bytes.
            EXPECT_EQ(testing::Hex(Written(folder, c.text, c.id, c.bom)), testing::Hex(c.expected));
            EXPECT_EQ(testing::Hex(EncodeTextBytes(c.text, c.id, c.bom)), testing::Hex(c.expected));
        }
    }

    TEST(WriteTextFile, TellsHowManyCharactersHadNoByte)
    {
        TTempFolder folder;
        const std::string path = folder / "lost.txt";
        uint64_t unmappable = 99;
        EXPECT_TRUE(WriteTextFile("\xCE\xA9x\xE2\x82\xAC\xE6\x97\xA5", path, cpWindows1252, kWithoutBom, &unmappable));
        EXPECT_EQ(unmappable, 2u); // Omega and the CJK character; the euro sign is in the page
        // The dropped characters leave no byte, so only "x" and the euro sign's 0x80 remain.
        EXPECT_EQ(ReadBytes(path), "x\x80");
        EXPECT_TRUE(WriteTextFile("a\xE9z", path, cpUTF16LE, kWithoutBom, &unmappable));
        EXPECT_EQ(unmappable, 1u); // the stray byte became "?"
        EXPECT_TRUE(WriteTextFile("\xE6\x97\xA5", path, cpUTF8, kWithoutBom, &unmappable));
        EXPECT_EQ(unmappable, 0u);
    }

    TEST(WriteTextFile, CountsWhatUtf32CannotHoldAsTheUtf16WriterDoes)
    {
        const struct
        {
            const char* name;
            std::string text;
            uint64_t unmappable;
        } cases[] = {
            { "well-formed text", "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80", 0 },
            { "encoded surrogate", "a\xED\xA0\x80z", 1 },
            { "value above 10FFFF", "\xF4\x90\x80\x80", 1 },
            { "lead byte F5 and up", "\xF7\xBF\xBF\xBF", 1 },
            { "stray continuation byte", "a\x80z", 1 },
            { "Latin-1 byte", "caf\xE9", 1 },
            { "truncated sequence at the end", "a\xE2\x82", 2 },
            { "overlong form", "\xC0\x80", 1 },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": " + testing::Hex(c.text));
            // Each malformed text goes through both UTF-32 byte orders and through UTF-16LE for
            // comparison.
            for (const CodePageId id : { cpUTF32LE, cpUTF32BE, cpUTF16LE }) {
                // The preset shows that every call writes the count.
                uint64_t unmappable = 99;
                (void)EncodeTextBytes(c.text, id, kWithoutBom, &unmappable);
                // UTF-16 replaces a malformed sequence as a whole, UTF-32 byte by byte; both count.
                if (id == cpUTF16LE)
                    EXPECT_EQ(unmappable > 0, c.unmappable > 0);
                else
                    EXPECT_EQ(unmappable, c.unmappable) << "id " << id;
            }
        }
    }

    TEST(WriteTextFile, RoundTripsThroughDetectionForEveryUnicodeForm)
    {
        TTempFolder folder;
        // The text mixes Latin-1 letters, the euro sign, a supplementary character, ASCII
        // punctuation and a CR LF.
        const std::string text = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC \xF0\x9F\x98\x80 +-~\r\nline 2";
        // Without a signature only the zero bytes tell UTF-16 and UTF-32, and a supplementary
        // character puts zeros where they would mislead; that text stays in the BMP.
        const std::string bmpText = "Gr\xC3\xBC\xC3\x9F\x65 \xE2\x82\xAC +-~\r\nline 2";
        const struct
        {
            CodePageId id;
            bool bom;
            uint32_t detected;
            const std::string& text;
        } cases[] = {
            { 1200, true, 101200, text },
            { 1201, true, 101201, text },
            { 12000, true, 112000, text },
            { 12001, true, 112001, text },
            { 65000, true, 165000, text },
            { 65001, true, 165002, text },
            { 65001, false, 65001, text },
            { 1200, false, 1200, bmpText },
            { 1201, false, 1201, bmpText },
            { 12000, false, 12000, bmpText },
            { 12001, false, 12001, bmpText },
        };
        // With a signature, detection reports a value other than the plain id (101200 against 1200
        // for UTF-16LE), and UTF-8 with BOM is reported as 165002. In every case, both reading
        // paths must return the text that was written.
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.id) + (c.bom ? " with BOM" : ""));
            const std::string path = folder / "round.txt";
            // ASSERT ends the test here, since the checks after it would read a file this case
            // never wrote.
            ASSERT_TRUE(WriteTextFile(c.text, path, c.id, c.bom));
            EXPECT_EQ(DetectTextEncoding(path, true), c.detected);
            EXPECT_EQ(ReadTextFile(path), c.text);
            std::string again;
            ReadTextFile(path, c.id, again);
            EXPECT_EQ(again, c.text);
        }
    }

    TEST(WriteTextFile, CreatesMissingFoldersAndRefusesImpossibleTargets)
    {
        TTempFolder folder;
        // Both missing folders, a and b, have to be made before the file can be written.
        const std::string nested = folder / "a/b/c.txt";
        ASSERT_TRUE(WriteTextFile("x", nested, cpUTF8, kWithoutBom));
        EXPECT_EQ(ReadBytes(nested), "x");

        // The folder part is a regular file, so no folder can be made there.
        const std::string blocker = folder / "blocker";
        WriteBytes(blocker, "old content");
        EXPECT_FALSE(WriteTextFile("x", blocker + "/c.txt", cpUTF8, kWithoutBom));
        EXPECT_FALSE(WriteTextFile("x", blocker + "/d/c.txt", cpUTF8, kWithoutBom));
        EXPECT_EQ(ReadBytes(blocker), "old content");
        // A folder is no file to replace.
        EXPECT_FALSE(WriteTextFile("x", folder / "a", cpUTF8, kWithoutBom));
        EXPECT_TRUE(std::filesystem::is_directory(folder / "a"));
        // An empty path is refused as well.
        EXPECT_FALSE(WriteTextFile("x", "", cpUTF8, kWithoutBom));
    }

    // Lists the names in the folder that are not in the expected list.
    std::vector<std::string> StrayFiles(const TTempFolder& folder, std::initializer_list<std::string> expected)
    {
        // Used after failed writes to show that no temporary or partial file was left beside the
        // target.
        std::vector<std::string> stray;
        for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
            const std::string name = entry.path().filename().string();
            if (std::find(expected.begin(), expected.end(), name) == expected.end())
                stray.push_back(name);
        }
        return stray;
    }

    TEST(WriteTextFile, ReadOnlyTargetGivesFalseAndStaysAsItWas)
    {
        TTempFolder folder;
        const std::string path = folder / "readonly.txt";
        WriteBytes(path, "keep me");
        // With mode 0444 the write must give false. The file keeps its content, and no other file
        // remains in the folder.
        ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
        EXPECT_FALSE(WriteTextFile("new", path, cpUTF8, kWithoutBom));
        EXPECT_EQ(ReadBytes(path), "keep me");
        EXPECT_TRUE(StrayFiles(folder, { "readonly.txt" }).empty());
    }

    TEST(WriteTextFile, ReplacingKeepsThePermissionBits)
    {
        TTempFolder folder;
        const std::string path = folder / "mode.txt";
        WriteBytes(path, "old");
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        ASSERT_TRUE(WriteTextFile("new", path, cpUTF8, kWithoutBom));
        struct stat info;
        ASSERT_EQ(::stat(path.c_str(), &info), 0);
        // The mask keeps the permission and special bits, so the replaced file must carry 0640
        // rather than the mode of a newly made file.
        EXPECT_EQ(info.st_mode & 07777, 0640u);
        EXPECT_EQ(ReadBytes(path), "new");
    }

    // Lowers the file-size limit so that a write fails midway, and restores it.
    class TFileSizeLimit
    {
    public:
        // Saves the old limit and lowers only the soft limit. SIGXFSZ is ignored so that going
        // past the limit makes the write call fail instead of ending the process.
        explicit TFileSizeLimit(rlim_t bytes)
        {
            ::getrlimit(RLIMIT_FSIZE, &m_old);
            m_oldHandler = std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit = m_old;
            limit.rlim_cur = bytes;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        // Restores the limit and the earlier handler, so later tests write freely.
        ~TFileSizeLimit()
        {
            ::setrlimit(RLIMIT_FSIZE, &m_old);
            std::signal(SIGXFSZ, m_oldHandler);
        }

    private:
        // The limits as they were before the constructor ran; the destructor puts them back.
        rlimit m_old {};
        void (*m_oldHandler)(int) = nullptr;
    };

    TEST(WriteTextFile, FailureMidwayRaisesAndLeavesTheOldFileAndNoTemporary)
    {
        TTempFolder folder;
        const std::string path = folder / "target.txt";
        const std::string old = "the old content, byte for byte\r\n";
        WriteBytes(path, old);
        // One mebibyte against a 64 KiB limit, so the write must fail partway through.
        const std::string big(1 << 20, 'x');
        {
            const TFileSizeLimit limit(64 * 1024);
            // A failure partway through is raised as EFileError, unlike the refusals above, which
            // return false.
            EXPECT_THROW((void)WriteTextFile(big, path, cpUTF8, kWithoutBom), EFileError);
        }
        EXPECT_EQ(ReadBytes(path), old);
        EXPECT_TRUE(StrayFiles(folder, { "target.txt" }).empty());
    }

    TEST(WriteTextFile, ReplacesTheFileALinkLeadsTo)
    {
        TTempFolder folder;
        const std::string real = folder / "real.txt";
        const std::string link = folder / "link.txt";
        WriteBytes(real, "old");
        std::filesystem::create_symlink(real, link);
        // The link itself stays a link, and the file it leads to receives the new bytes.
        ASSERT_TRUE(WriteTextFile("new", link, cpUTF8, kWithoutBom));
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(ReadBytes(real), "new");
    }

    TEST(WriteTextFile, ANameTheFileSystemCannotTakeGivesFalse)
    {
        TTempFolder folder;
        // A 300-character name is longer than common file systems allow for one name, so no file
        // can be created with it.
        const std::string path = folder / std::string(300, 'n');
        EXPECT_FALSE(WriteTextFile("x", path, cpUTF8, kWithoutBom));
        EXPECT_FALSE(WriteTextFile("x", path, cpUTF16LE, kWithBom));
        // Neither failed write, with or without BOM, leaves a file behind.
        EXPECT_TRUE(StrayFiles(folder, {}).empty());
    }

    // Fails paths inside the "locked" folder with EACCES and lets all others through with 0.
    int DenySearchOfLocked(const std::string& path) { return path.find("/locked/") != std::string::npos ? EACCES : 0; }

    TEST(ReadTextFile, AFileInAFolderThatMayNotBeSearchedRaisesInsteadOfReadingAsMissing)
    {
        TTempFolder folder;
        const std::string path = folder / "locked/in.txt";
        std::filesystem::create_directory(folder / "locked");
        WriteBytes(path, "text");
        // Tests run as root, whom the system lets search every folder; the hook denies it instead.
        SetProbeFailureHookForTesting(&DenySearchOfLocked);
        std::string text;
        // Each reading entry point must raise rather than treat the file as missing, which would
        // give empty text.
        EXPECT_THROW((void)ReadTextFile(path), EFileError);
        EXPECT_THROW(ReadTextFile(path, cpUTF8, text), EFileError);
        EXPECT_THROW((void)DetectTextEncoding(path, true), EFileError);
        EXPECT_THROW((void)IsBinaryFile(path), EFileError);
        // Clearing the hook lets the same file read normally again.
        SetProbeFailureHookForTesting(nullptr);
        EXPECT_EQ(ReadTextFile(path), "text");
    }

    TEST(IsBinaryFile, JudgesTheDecodedText)
    {
        TTempFolder folder;
        const std::string path = folder / "file.bin";
        WriteBytes(path,
            "ab\x01"
            "cd");
        // The control byte 0x01 is enough to mark the file as binary.
        EXPECT_TRUE(IsBinaryFile(path));
        // UTF-16 text is full of zero bytes, but its decoded text is not binary.
        WriteBytes(path,
            "\xFF\xFE"
            "a\0b\0"s);
        EXPECT_FALSE(IsBinaryFile(path));
        // A missing file is judged not binary, and no error is raised.
        EXPECT_FALSE(IsBinaryFile(folder / "missing"));
    }

    TEST(CodePointToUTF16, GivesOneOrTwoUnitsOrQuestionMark)
    {
        EXPECT_EQ(CodePointToUTF16(0x1F600), u"\xD83D\xDE00");
        EXPECT_EQ(CodePointToUTF16(0xFFFF), u"\xFFFF");
        // A zero code point still gives one unit.
        EXPECT_EQ(CodePointToUTF16(0), std::u16string(1, u'\0'));
        // Surrogate values and values above 10FFFF have no UTF-16 form, so they become "?".
        EXPECT_EQ(CodePointToUTF16(0xDC00), u"?");
        EXPECT_EQ(CodePointToUTF16(0x110000), u"?");
        std::u16string units = u"\x0041\x0000\x1234"s;
        // Swaps the two bytes of each unit in place.
        SwapUTF16ByteOrder(units);
        EXPECT_EQ(units, u"\x4100\x0000\x3412"s);
    }

    TEST(Utf16Conversion, AgreesWithPythonOnValidText)
    {
        if (!testing::ToolAvailable("python3"))
            GTEST_SKIP() << "python3 not available";
        TTempFolder folder;
        // A fixed seed gives the same text on every run.
        std::mt19937 random(3);
        std::string text;
        for (int i = 0; i < 20000; ++i) {
            // Kind 0 gives printable ASCII, 1 gives 0x80 to 0x7FF, 2 gives 0x800 to 0xF7FF, and 3
            // gives supplementary characters up to 0x10FFFF, so both one-unit and two-unit UTF-16
            // forms occur.
            const int kind = static_cast<int>(random() % 4);
            char32_t cp = kind == 0 ? 0x20 + random() % 0x5F
                : kind == 1         ? 0x80 + random() % 0x780
                : kind == 2         ? 0x800 + random() % 0xF000
                                    : 0x10000 + random() % 0x100000;
            // Surrogate values have no valid UTF-8 form, so they are replaced before encoding.
            if (cp >= 0xD800 && cp <= 0xDFFF)
                cp = 'x';
            text += CodePointToUTF8(cp);
        }
        for (const bool bigEndian : { false, true }) {
            SCOPED_TRACE(bigEndian ? "big-endian" : "little-endian");
            // Python decodes the UTF-8 and encodes it as UTF-16 in the chosen order without a BOM,
            // which is how the utf-16-le and utf-16-be codecs behave.
            const auto expected = testing::RunPython(folder,
                std::string("open('out', 'wb').write(open('in', 'rb').read().decode('utf-8').encode('utf-16-")
                    + (bigEndian ? "be" : "le") + "'))\n",
                text);
            ASSERT_TRUE(expected);
            // Both directions are checked against the same bytes from Python.
            EXPECT_EQ(UTF8ToUTF16Bytes(text, bigEndian), *expected);
            EXPECT_EQ(UTF16BytesToUTF8(*expected, bigEndian), text);
        }
    }

} // namespace
} // namespace rs
