// The converter's one-file entry: the streaming path against the whole-text path (LoadFromFile and
// SaveToFile) on every encoding pair, line-break style and BOM choice with pieces of 1 to 4096
// bytes; refusals found late; failures midway; a source that changes while it is read or before
// its result is committed; memory that does not grow with the file; and the grouped form of
// durability.
// Its tests run as 3 ctest entries side by side (see rs_add_gtest).
// ctest shards: 6
#include "textengine/KVLRewriterStream.h"

#include "platform/FileErrors.h"
#include "platform/FileWriteGroup.h"
#include "platform/SafeFile.h"
#include "testsupport/DescriptorLimit.h"
#include "testsupport/SameTickRewrite.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <span>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace rs {
namespace {

    using testing::LetTheClockPass;
    using testing::ReadBytes;
    using testing::TTempFolder;
    using testing::WriteBytes;
    using namespace std::string_literals;

    const size_t kPieceSizes[] = { 1, 2, 3, 7, 4096 };

    // The encoding, BOM and line-break settings of one conversion.
    struct TSettings
    {
        uint32_t read = kRewriterCodePageAuto;
        uint32_t write = kRewriterCodePageKeep;
        uint32_t bom = kBomOptionKeep;
        uint32_t breakRead = kRewriterLineBreakAuto;
        uint32_t breakWrite = kRewriterLineBreakKeep;
    };

    void Apply(TRewriterObj& r, const TSettings& s)
    {
        r.CodePageRead = s.read;
        r.CodePageWrite = s.write;
        r.CodePageWriteBOM = s.bom;
        r.LineBreakRead = s.breakRead;
        r.LineBreakWrite = s.breakWrite;
    }

    std::string Describe(const TSettings& s)
    {
        return "read " + std::to_string(s.read) + ", write " + std::to_string(s.write) + ", BOM "
            + std::to_string(s.bom) + ", breaks " + std::to_string(s.breakRead) + " -> " + std::to_string(s.breakWrite);
    }

    std::string FileOrMissing(const std::string& path)
    {
        return std::filesystem::exists(path) ? "file " + testing::Hex(ReadBytes(path)) : "no file";
    }

    size_t FilesIn(const TTempFolder& folder)
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }

    // Runs the source through the whole-text path and through the streaming path with every piece
    // size, to a new target and in place, and expects the same status and the same bytes.
    class TBothPaths
    {
    public:
        TBothPaths()
            : m_folder("rs-stream", testing::tfpMemoryWherePossible)
        { }

        void Check(const std::string& source, const TSettings& settings, bool inPlace = false,
            std::span<const size_t> pieceSizes = kPieceSizes)
        {
            SCOPED_TRACE(Describe(settings) + " on " + testing::Hex(source) + (inPlace ? " in place" : ""));
            const std::string sourcePath = m_folder / "source.bin";
            const std::string wholeTarget = m_folder / "whole.bin";
            const std::string streamTarget = m_folder / "stream.bin";
            std::filesystem::remove(wholeTarget);
            WriteBytes(sourcePath, source);
            if (inPlace)
                WriteBytes(wholeTarget, source);
            Apply(m_whole, settings);
            TStreamSeams whole;
            whole.wholeText = true;
            const int32_t expected = TRewriterStream::ConvertFile(
                m_whole, inPlace ? wholeTarget : sourcePath, wholeTarget, nullptr, 0, whole);
            const std::string expectedBytes = FileOrMissing(wholeTarget);
            Apply(m_stream, settings);
            for (const size_t pieceSize : pieceSizes) {
                SCOPED_TRACE("pieces of " + std::to_string(pieceSize));
                std::filesystem::remove(streamTarget);
                if (inPlace)
                    WriteBytes(streamTarget, source);
                TStreamSeams seams;
                seams.chunkSize = pieceSize;
                EXPECT_EQ(TRewriterStream::ConvertFile(
                              m_stream, inPlace ? streamTarget : sourcePath, streamTarget, nullptr, 0, seams),
                    expected);
                EXPECT_EQ(FileOrMissing(streamTarget), expectedBytes);
                EXPECT_EQ(m_stream.DetectedCodePage, m_whole.DetectedCodePage);
                EXPECT_EQ(m_stream.DetectedBOM, m_whole.DetectedBOM);
                // A refusal met while writing may end the search for the style early.
                if (expected == 1 || expected == 2) {
                    EXPECT_EQ(m_stream.DetectedLineBreak, m_whole.DetectedLineBreak);
                }
            }
            // Nothing but the files themselves is left behind.
            EXPECT_EQ(FilesIn(m_folder), std::filesystem::exists(wholeTarget) ? 3u : 1u);
            ++m_cases;
        }

        [[nodiscard]] int Cases() const { return m_cases; }

    private:
        TTempFolder m_folder;
        TRewriterObj m_whole;
        TRewriterObj m_stream;
        int m_cases = 0;
    };

    // The fixture texts, once with CR LF breaks and once with a mix of styles that only partly
    // matches any one of them.
    std::vector<std::string> FixtureTexts()
    {
        std::vector<std::string> texts;
        const std::string folder = std::string(RS_TEST_DATA_DIR) + "/rewriter/texts";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string text = ReadBytes(entry.path());
            std::string crlf;
            std::string mixed;
            const char* const mix[] = { "\r\n", "\n", "\r", "\xE2\x80\xA8", "\r\n", "\xC2\x85", "\x0C" };
            size_t line = 0;
            for (const char c : text) {
                if (c == '\n') {
                    crlf += "\r\n";
                    mixed += mix[line++ % std::size(mix)];
                } else {
                    crlf += c;
                    mixed += c;
                }
            }
            texts.push_back(crlf);
            texts.push_back(mixed);
        }
        return texts;
    }

    const CodePageId kOfferedEncodings[] = { cpASCII, cpISO88591, cpISO88592, cpWindowsAnsi, cpWindows1250,
        cpWindows1251, cpWindows1252, cpWindows1253, cpUTF7, cpUTF8, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE };
    const LineBreakId kLineBreakStyles[] = { lbCRLF, lbLF, lbCR, lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT };

    bool HasSignature(CodePageId id)
    {
        return id == cpUTF16LE || id == cpUTF16BE || id == cpUTF32LE || id == cpUTF32BE || id == cpUTF8 || id == cpUTF7;
    }

    // Every fixture text in every offered encoding that holds it (with and without a signature
    // where the encoding has one).
    std::vector<std::string> FixtureSources()
    {
        std::vector<std::string> sources;
        for (const std::string& text : FixtureTexts()) {
            for (const CodePageId id : kOfferedEncodings) {
                for (const bool bom : { false, true }) {
                    if (bom && !HasSignature(id))
                        continue;
                    uint64_t lost = 0;
                    std::string bytes = EncodeTextBytes(text, id, bom, &lost);
                    if (lost == 0)
                        sources.push_back(std::move(bytes));
                }
            }
        }
        return sources;
    }

    // Every source against one written encoding a case, so that the table, the longest of the
    // program, spreads over the program's shards and a busy machine runs it side by side.
    class StreamsEveryEncodingPair : public ::testing::TestWithParam<size_t>
    {
    };

    TEST_P(StreamsEveryEncodingPair, AndBreakStyleAsTheWholeTextPathConverts)
    {
        const CodePageId to = kOfferedEncodings[GetParam()];
        TBothPaths paths;
        const std::vector<std::string> sources = FixtureSources();
        for (const std::string& source : sources) {
            for (const uint32_t bom : { kBomOptionWrite, kBomOptionOmit }) {
                if (bom == kBomOptionWrite && !HasSignature(to))
                    continue;
                for (const LineBreakId style : kLineBreakStyles)
                    paths.Check(source,
                        { kRewriterCodePageAuto, static_cast<uint32_t>(to), bom, kRewriterLineBreakAuto,
                            static_cast<uint32_t>(style) });
            }
        }
        EXPECT_GE(paths.Cases(), sources.size() * std::size(kLineBreakStyles));
    }

    INSTANTIATE_TEST_SUITE_P(
        TRewriterObjConvertFile, StreamsEveryEncodingPair, ::testing::Range(size_t(0), std::size(kOfferedEncodings)));

    TEST(TRewriterObjConvertFile, StreamsEverySourceWithItsEncodingAndBreaksKeptAsTheWholeTextPath)
    {
        TBothPaths paths;
        for (const std::string& source : FixtureSources()) {
            // Kept encoding and breaks: "not changed" in place, the same bytes to a new file.
            paths.Check(source, {});
            paths.Check(source, {}, true);
            paths.Check(source,
                { kRewriterCodePageAuto, kRewriterCodePageKeep, kBomOptionKeep, kRewriterLineBreakAuto,
                    static_cast<uint32_t>(lbLF) },
                true);
        }
    }

    TEST(TRewriterObjConvertFile, StreamsGivenReadEncodingsAndBreaksAsTheWholeTextPath)
    {
        // A given read encoding decodes whatever the file holds; a given break splits at that break
        // only, also where it is part of another (LF inside CR LF).
        TBothPaths paths;
        const std::vector<std::string> texts = FixtureTexts();
        for (const std::string& text : { texts[0], texts[1] }) {
            for (const CodePageId from : kOfferedEncodings) {
                const std::string source = EncodeTextBytes(text, cpUTF16LE, true);
                paths.Check(source,
                    { static_cast<uint32_t>(from), cpUTF8, kBomOptionOmit, kRewriterLineBreakAuto,
                        kRewriterLineBreakKeep });
                paths.Check(text,
                    { static_cast<uint32_t>(from), cpUTF16BE, kBomOptionKeep, kRewriterLineBreakAuto,
                        static_cast<uint32_t>(lbLF) });
            }
            for (const LineBreakId readBreak : kLineBreakStyles) {
                for (const LineBreakId writeBreak : { lbCRLF, lbLF, lbCR, lbLS }) {
                    paths.Check(text,
                        { kRewriterCodePageAuto, kRewriterCodePageKeep, kBomOptionKeep,
                            static_cast<uint32_t>(readBreak), static_cast<uint32_t>(writeBreak) });
                }
            }
        }
        // An unknown break id reads and writes as CR LF; a text without breaks stays as it is.
        paths.Check("a\r\nb\nc", { kRewriterCodePageAuto, cpUTF8, kBomOptionOmit, 7, static_cast<uint32_t>(lbLF) });
        paths.Check("no breaks",
            { kRewriterCodePageAuto, cpUTF8, kBomOptionOmit, kRewriterLineBreakAuto, static_cast<uint32_t>(lbCRLF) });
        paths.Check("", { kRewriterCodePageAuto, cpUTF16LE, kBomOptionWrite });
        paths.Check("", {}, true);
    }

    // UTF-7 streams with its run state carried between pieces: runs and "+-" cut at every place,
    // surrogate pairs split by a piece, each signature form, texts ending inside a run, lone
    // surrogates (refused), and UTF-7 targets with and without the mark.
    // Read in pieces of one byte, a break of three bytes (LS, PS) lies across three pieces; the
    // search for the text's style finds it all the same, also where one such break follows another.
    TEST(TRewriterObjConvertFile, FindsABreakOfThreeBytesAcrossPiecesOfOneByte)
    {
        TBothPaths paths;
        for (const char* text :
            { "one\xE2\x80\xA8two\xE2\x80\xA8", "one\xE2\x80\xA9two", "\xE2\x80\xA8\xE2\x80\xA9" }) {
            for (const LineBreakId to : { lbLF, lbCRLF }) {
                paths.Check(text,
                    { kRewriterCodePageAuto, kRewriterCodePageKeep, kBomOptionKeep, kRewriterLineBreakAuto,
                        static_cast<uint32_t>(to) },
                    false, std::span<const size_t>(kPieceSizes, 1));
            }
        }
        // Found, the style is converted: every break of the text becomes the one written.
        TTempFolder folder("rs-stream");
        WriteBytes(folder / "ls.txt", "one\xE2\x80\xA8two\xE2\x80\xA8");
        TRewriterObj r;
        r.LineBreakWrite = lbLF;
        TStreamSeams seams;
        seams.chunkSize = 1;
        EXPECT_EQ(TRewriterStream::ConvertFile(r, folder / "ls.txt", folder / "ls.txt", nullptr, 0, seams), 1);
        EXPECT_EQ(ReadBytes(folder / "ls.txt"), "one\ntwo\n");
    }

    TEST(TRewriterObjConvertFile, StreamsUtf7AsTheWholeTextPath)
    {
        const std::pair<std::string, TSettings> cases[] = {
            { "Hi Mom -+Jjo--!\r\nA+ImIDkQ.\r\n1 +- 1 = 2", { cpUTF7, cpUTF8, kBomOptionOmit } },
            { "+2D3eAA-x+2D3eAA", { cpUTF7, cpUTF16LE, kBomOptionWrite, kRewriterLineBreakAuto, lbLF } },
            { "+/v8-caf+AOk-\n", { kRewriterCodePageAuto, cpUTF8 } },
            { "+/v9-x\r\n+/v8-y", { cpUTF7, cpUTF8, kBomOptionKeep } },
            { "+/v8AGEAYgBj-\n", { cpUTF7, cpUTF32BE, kBomOptionWrite } },
            { "a+ZeVnLIqe-b+ZeVnLIqe", { cpUTF7Ansi, cpUTF7, kBomOptionWrite, kRewriterLineBreakAuto, lbCRLF } },
            { "+2D0-x", { cpUTF7, cpUTF8 } },
            { "x+2D3", { cpUTF7, cpUTF8 } },
            { "\xC3\xA9t\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80\nabc-def\n+\n",
                { cpUTF8, cpUTF7, kBomOptionOmit, kRewriterLineBreakAuto, lbCRLF } },
            { "\xF0\x9F\x98\x80", { cpUTF8, cpUTF7, kBomOptionWrite } },
            { "", { cpUTF8, cpUTF7, kBomOptionWrite } },
            { "", { cpUTF8, cpUTF7Ansi, kBomOptionOmit } },
        };
        TBothPaths paths;
        for (const auto& [source, settings] : cases) {
            paths.Check(source, settings);
            paths.Check(source, settings, true);
        }
        // Long runs that every piece size cuts somewhere inside.
        std::string text;
        for (int i = 0; i < 400; ++i)
            text += "\xCE\xB1\xCE\xB2\xF0\x9F\x98\x80 w" + std::to_string(i) + (i % 7 == 0 ? "-\r\n" : "+");
        const std::string utf7 = EncodeTextBytes(text, cpUTF7, true);
        paths.Check(utf7, { kRewriterCodePageAuto, cpUTF8, kBomOptionOmit, kRewriterLineBreakAuto, lbLF });
        paths.Check(text, { cpUTF8, cpUTF7, kBomOptionWrite, kRewriterLineBreakAuto, lbLF });
        paths.Check(text, { cpUTF8, cpUTF7Ansi, kBomOptionOmit });
    }

    TEST(TRewriterObjConvertFile, RefusesLossesAndUndecodableFilesAsTheWholeTextPath)
    {
        const std::string gb18030 = "\x84\x31\x95\x33\xC4\xE3\xBA\xC3\r\n\xCA\xC0\xBD\xE7\r\n";
        const std::pair<std::string, TSettings> cases[] = {
            // Characters the target cannot hold, also at the very end.
            { "\xCE\xA9 ohm", { kRewriterCodePageAuto, cpWindows1252 } },
            { "caf\xC3\xA9", { kRewriterCodePageAuto, cpASCII } },
            { std::string(5000, 'a') + "\xE2\x82\xAC", { kRewriterCodePageAuto, cpISO88591 } },
            { "a\xE9z", { cpUTF8, cpUTF16LE } },
            { "a\xE9z\r\n", { cpUTF8, cpUTF32BE, kBomOptionKeep, kRewriterLineBreakAuto, 10 } },
            // Parts of the source that cannot be decoded.
            { "\xFF\xFE\x3D\xD8"
              "a\0"s,
                {} },
            { "\xFE\xFF\0a\xDC\x00"s, { kRewriterCodePageAuto, cpUTF8 } },
            { "\xFF\xFE"
              "a\0b"s,
                {} },
            { "\0a\0"s, { cpUTF16BE, cpUTF8 } },
            { "\xFF\xFE\0\0\x00\xD8\0\0"s, {} },
            { "\0\0\xFE\xFF\0\x11\0\0"s, { kRewriterCodePageAuto, cpUTF16LE } },
            { "\xFF\xFE\0\0"
              "a\0\0\0b\0\0"s,
                {} },
            { "\0\0\0ab"s, { cpUTF32BE, cpUTF8 } },
            { "\0\0\0"s, {} },
            { "+/v8-+2D0-x"s, { kRewriterCodePageAuto, cpUTF8 } },
            // A lone surrogate after many clean pieces.
            { EncodeTextBytes(std::string(3000, 'x'), cpUTF16LE, true) + "\x00\xD8"s, {} },
            // Encodings without an encoder, and files that can only be written back as they are.
            { "caf\xC3\xA9\r\n", { kRewriterCodePageAuto, 54936 } },
            { "caf\xC3\xA9\r\n", { kRewriterCodePageAuto, 101 } },
            { "caf\xC3\xA9\r\n", { kRewriterCodePageAuto, 2 } },
            { gb18030, {} },
            { gb18030, { kRewriterCodePageAuto, cpGB18030 } },
            { gb18030, { kRewriterCodePageAuto, kRewriterCodePageKeep, kBomOptionWrite } },
            { gb18030, { kRewriterCodePageAuto, cpUTF8 } },
            { gb18030, { kRewriterCodePageAuto, kRewriterCodePageKeep, kBomOptionKeep, kRewriterLineBreakAuto, 10 } },
            { "\xFB\xEE\x28"
              "abc",
                {} },
        };
        TBothPaths paths;
        for (const auto& [source, settings] : cases) {
            paths.Check(source, settings);
            paths.Check(source, settings, true);
        }
    }

    // ---- Detection along with the writing ----

    // Writing starts under what the first pieces say; a byte further on may change the encoding
    // detection finds or the line-break style. Wherever that byte lies (the first byte, either side
    // of a piece border, the middle, the last byte), the result is the whole-text path's.
    TEST(TRewriterObjConvertFile, GivesTheWholeTextResultWhereverTheDecidingByteLies)
    {
        const size_t kPiece = 64;
        std::string ascii;
        while (ascii.size() < 3 * kPiece)
            ascii += "line " + std::to_string(ascii.size()) + " of plain text\n";
        const std::string utf8 = "caf\xC3\xA9\n" + ascii;
        const struct
        {
            const char* name;
            std::string text;
            std::string deciding;
        } kinds[] = {
            { "CR LF in LF text", ascii, "\r\n" },
            { "a lone CR in LF text", ascii, "\r" },
            { "NEL in LF text", ascii, "\xC2\x85" },
            { "a Windows byte in ASCII text", ascii, "\xE9" },
            { "a Windows byte in UTF-8 text", utf8, "\xE9" },
            { "a UTF-8 letter in ASCII text", ascii, "\xC3\xA9" },
            { "a zero byte", ascii, std::string(1, '\0') },
        };
        const TSettings settings[] = {
            { kRewriterCodePageAuto, cpUTF8, kBomOptionOmit, kRewriterLineBreakAuto, static_cast<uint32_t>(lbLF) },
            { kRewriterCodePageAuto, cpUTF16LE, kBomOptionWrite, kRewriterLineBreakAuto,
                static_cast<uint32_t>(lbCRLF) },
            { kRewriterCodePageAuto, kRewriterCodePageKeep, kBomOptionWrite },
            { kRewriterCodePageAuto, cpWindows1252, kBomOptionKeep, kRewriterLineBreakAuto,
                static_cast<uint32_t>(lbCR) },
            { cpWindows1252, kRewriterCodePageKeep, kBomOptionKeep, kRewriterLineBreakAuto,
                static_cast<uint32_t>(lbLF) },
        };
        const size_t pieceSizes[] = { 7, kPiece };
        TBothPaths paths;
        for (const auto& kind : kinds) {
            SCOPED_TRACE(kind.name);
            const size_t size = kind.text.size();
            for (const size_t at :
                { size_t(0), kPiece - 1, kPiece, kPiece + 1, 2 * kPiece - 1, size / 2, size - 1, size }) {
                const std::string source = kind.text.substr(0, at) + kind.deciding + kind.text.substr(at);
                for (const TSettings& s : settings)
                    paths.Check(source, s, false, pieceSizes);
                paths.Check(source, {}, true, pieceSizes);
            }
        }
        // A UTF-8 sequence cut off by the end of the file, and the signature at its start.
        for (const TSettings& s : settings) {
            paths.Check(utf8 + "\xC3", s, false, pieceSizes);
            paths.Check("\xEF\xBB\xBF" + ascii + "\xC3\xA9", s, false, pieceSizes);
        }
    }

    // A file whose first pieces already decide how it is written is read once: its pieces are
    // written in order and writing never starts again.
    TEST(TRewriterObjConvertFile, ReadsAFileOnceWhereItsFirstPiecesDecide)
    {
        std::string lf;
        while (lf.size() < 40000)
            lf += "Gr\xC3\xBC\xC3\x9F"
                  "e, caf\xC3\xA9 "
                + std::to_string(lf.size()) + "\n";
        std::string crlf;
        for (const char c : lf)
            crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        const struct
        {
            const char* name;
            std::string source;
            TSettings settings;
        } cases[] = {
            { "UTF-8 to UTF-16LE", crlf, { kRewriterCodePageAuto, cpUTF16LE, kBomOptionOmit } },
            { "UTF-16LE with LF to UTF-8 with LF", EncodeTextBytes(lf, cpUTF16LE, true),
                { kRewriterCodePageAuto, cpUTF8, kBomOptionOmit, kRewriterLineBreakAuto,
                    static_cast<uint32_t>(lbLF) } },
            { "Windows-1252 with CR LF to UTF-8 with LF", EncodeTextBytes(crlf, cpWindows1252, false),
                { kRewriterCodePageAuto, cpUTF8, kBomOptionOmit, kRewriterLineBreakAuto,
                    static_cast<uint32_t>(lbLF) } },
            { "UTF-8 kept as it is", lf, {} },
        };
        TTempFolder folder("rs-stream");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            WriteBytes(folder / "in.txt", c.source);
            TRewriterObj r;
            Apply(r, c.settings);
            TStreamSeams seams;
            seams.chunkSize = 4096;
            uint64_t last = 0;
            bool inOrder = true;
            seams.onPiece = [&](uint64_t read) {
                inOrder = inOrder && read > last;
                last = read;
            };
            const int32_t status
                = TRewriterStream::ConvertFile(r, folder / "in.txt", folder / "out.txt", nullptr, 0, seams);
            EXPECT_TRUE(status == 1 || status == 2) << status;
            EXPECT_TRUE(inOrder);
            EXPECT_EQ(last, c.source.size());
        }
    }

    TEST(TRewriterObjConvertFile, TakesTheWholeTextPathWhenAnotherStepIsOn)
    {
        const std::vector<std::function<void(TRewriterObj&)>> switches = {
            [](TRewriterObj& r) { r.ActionTextReplace = true; },
            [](TRewriterObj& r) { r.ActionLinesSort = true; },
            [](TRewriterObj& r) { r.CSVReadPreparation = true; },
            [](TRewriterObj& r) { r.ActionXMLRemoveNodes = true; },
            [](TRewriterObj& r) { r.PlaceholdersActive = r.PlaceholdersReplaceAfterProcessing = true; },
            [](TRewriterObj& r) { r.ActionFileSplit = true; },
            [](TRewriterObj& r) { r.SaveOnlyIfChanged = true; },
            [](TRewriterObj& r) { ASSERT_TRUE(r.ActionListLines().LoadFromText("TRIM_LINES")); },
        };
        TTempFolder folder("rs-stream");
        WriteBytes(folder / "in.txt", "a \r\nb\r\n");
        for (size_t i = 0; i < switches.size(); ++i) {
            SCOPED_TRACE(i);
            TRewriterObj r;
            EXPECT_TRUE(TRewriterStream::OnlyReadsConvertsLineBreaksAndWrites(r));
            switches[i](r);
            EXPECT_FALSE(TRewriterStream::OnlyReadsConvertsLineBreaksAndWrites(r));
            r.LineBreakWrite = 10;
            TRewriterObj whole;
            switches[i](whole);
            whole.LineBreakWrite = 10;
            ASSERT_TRUE(whole.LoadFromFile(folder / "in.txt"));
            const int32_t expected = whole.SaveToFile(folder / "whole.txt");
            EXPECT_EQ(r.ConvertFile(folder / "in.txt", folder / "entry.txt"), expected);
            EXPECT_EQ(FileOrMissing(folder / "entry.txt"), FileOrMissing(folder / "whole.txt"));
            // The whole-text path leaves the texts in the converter.
            EXPECT_EQ(r.LoadedText, "a \r\nb\r\n");
            std::filesystem::remove(folder / "entry.txt");
            std::filesystem::remove(folder / "whole.txt");
        }
        // Pipes and devices are never opened: they count as missing sources (8) and as targets that
        // cannot be made (10).
        TRewriterObj r;
        r.LineBreakWrite = 10;
        ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
        EXPECT_EQ(r.ConvertFile(folder / "pipe", folder / "out.txt"), 8);
        EXPECT_EQ(r.ConvertFile("/dev/zero", folder / "out.txt"), 8);
        EXPECT_EQ(r.ConvertFile(folder / "missing.txt", folder / "out.txt"), 8);
        EXPECT_EQ(r.ConvertFile(folder / "in.txt", folder / "pipe"), 10);
        EXPECT_EQ(r.ConvertFile(folder / "in.txt", folder / std::string(300, 'n')), 10);
        EXPECT_FALSE(std::filesystem::exists(folder / "out.txt"));
    }

    // ---- Failures midway ----

    // Converts source to UTF-16LE with LF breaks, as item 7, alone or into group; r keeps the
    // failure's reason.
    int32_t ConvertToUtf16LeLf(TRewriterObj& r, const std::string& source, const std::string& target,
        TFileWriteGroup* group, const TStreamSeams& seams)
    {
        r.CodePageWrite = cpUTF16LE;
        r.LineBreakWrite = lbLF;
        return TRewriterStream::ConvertFile(r, source, target, group, 7, seams);
    }

    struct TMidwayCase
    {
        const char* name;
        std::function<void(TStreamSeams&)> inject;
        int32_t status;
    };

    TEST(TRewriterObjConvertFile, AFailureMidwayLeavesTargetAndSourceAsTheyWere)
    {
        const std::string source = std::string(20000, 'x') + "\r\n" + std::string(20000, 'y') + "\r\n";
        const TMidwayCase cases[] = {
            { "write error", [](TStreamSeams& s) { s.failWriteAfter = 12345; }, 10 },
            { "read ends early", [](TStreamSeams& s) { s.endReadAfter = 30000; }, 8 },
            { "source grows", nullptr, 8 },
            { "source shrinks", nullptr, 8 },
            { "source replaced", nullptr, 8 },
            // The whole text is read long before it is written; what is added meanwhile must not be
            // lost by a result that replaces the source without it.
            { "source grows on the whole-text path", nullptr, 8 },
        };
        for (const auto& c : cases) {
            for (const bool grouped : { false, true }) {
                for (const bool inPlace : { false, true }) {
                    SCOPED_TRACE(
                        std::string(c.name) + (grouped ? ", grouped" : ", alone") + (inPlace ? ", in place" : ""));
                    TTempFolder folder("rs-stream");
                    const std::string sourcePath = folder / "source.txt";
                    const std::string targetPath = inPlace ? sourcePath : folder / "target.txt";
                    WriteBytes(sourcePath, source);
                    if (!inPlace)
                        WriteBytes(targetPath, "old target");
                    std::string expectedSource = source;
                    TStreamSeams seams;
                    seams.chunkSize = 4096;
                    if (c.inject) {
                        c.inject(seams);
                    } else {
                        const std::string name = c.name;
                        seams.wholeText = name.ends_with("whole-text path");
                        seams.onPiece = [&, name, done = false](uint64_t read) mutable {
                            if (done || read < 16384)
                                return;
                            done = true;
                            if (name.starts_with("source grows")) {
                                expectedSource = source + "more";
                                WriteBytes(sourcePath, expectedSource);
                            } else if (name == "source shrinks") {
                                expectedSource = source.substr(0, 100);
                                WriteBytes(sourcePath, expectedSource);
                            } else {
                                expectedSource = "another file";
                                WriteBytes(folder / "other.txt", expectedSource);
                                std::filesystem::rename(folder / "other.txt", sourcePath);
                            }
                        };
                    }
                    TRewriterObj r;
                    TFileWriteGroup group;
                    const int32_t status
                        = ConvertToUtf16LeLf(r, sourcePath, targetPath, grouped ? &group : nullptr, seams);
                    const std::vector<TFileWriteGroup::TCommitted> committed = group.Commit();
                    if (grouped && std::string_view(c.name) == "source replaced") {
                        // A source of the same size replaced while it was read is seen by the
                        // group's look just before the rename, which fails the file.
                        ASSERT_EQ(committed.size(), 1u);
                        EXPECT_TRUE(committed[0].sourceChanged);
                        EXPECT_FALSE(committed[0].result);
                    } else {
                        EXPECT_EQ(status, c.status);
                        EXPECT_TRUE(committed.empty());
                    }
                    EXPECT_EQ(ReadBytes(sourcePath), expectedSource);
                    if (!inPlace) {
                        EXPECT_EQ(ReadBytes(targetPath), "old target");
                    }
                    EXPECT_EQ(FilesIn(folder), inPlace ? 1u : 2u);
                }
            }
        }
    }

    // The source changes after its last look before the commit: while the result is flushed alone,
    // or while it waits in its group for the files after it, or after the whole text was read. The
    // look the commit takes just before the rename finds it, however the source changed; the result
    // replaces nothing, and the file fails as a source that changed while it was read does.
    TEST(TRewriterObjConvertFile, ASourceChangedBeforeItsResultIsCommittedKeepsTheTargetAsItWas)
    {
        const std::string source = "caf\xC3\xA9 one\r\ntwo\r\n";
        const struct
        {
            const char* name;
            std::function<void(const std::string& path)> change;
        } changes[] = {
            { "written over with its time set back",
                [](const std::string& path) {
                    struct stat before
                    {
                    };
                    ASSERT_EQ(::stat(path.c_str(), &before), 0);
                    const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
                    ASSERT_GE(fd, 0);
                    ASSERT_EQ(::pwrite(fd, "CHANGED!", 8, 0), 8);
                    ::close(fd);
                    const timespec times[2] = { before.st_atim, before.st_mtim };
                    ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
                } },
            { "cut", [](const std::string& path) { std::filesystem::resize_file(path, 3); } },
            { "added to", [&](const std::string& path) { WriteBytes(path, source + "three\r\n"); } },
            { "replaced by another file",
                [](const std::string& path) {
                    WriteBytes(path + ".new", "the editor's file\r\n");
                    std::filesystem::rename(path + ".new", path);
                } },
        };
        for (const auto& c : changes) {
            for (const char* road : { "alone", "grouped", "whole text" }) {
                for (const bool inPlace : { true, false }) {
                    SCOPED_TRACE(std::string(c.name) + ", " + road + (inPlace ? ", in place" : ""));
                    const bool grouped = road == std::string("grouped");
                    TTempFolder folder("rs-stream");
                    const std::string sourcePath = folder / "source.txt";
                    const std::string targetPath = inPlace ? sourcePath : folder / "target.txt";
                    WriteBytes(sourcePath, source);
                    if (!inPlace)
                        WriteBytes(targetPath, "old target");
                    std::string changedSource;
                    const auto change = [&] {
                        ASSERT_TRUE(LetTheClockPass(sourcePath));
                        c.change(sourcePath);
                        changedSource = ReadBytes(sourcePath);
                    };
                    TStreamSeams seams;
                    seams.wholeText = road == std::string("whole text");
                    if (!grouped)
                        seams.beforeCommit = change;
                    TRewriterObj r;
                    TFileWriteGroup group;
                    const int32_t status
                        = ConvertToUtf16LeLf(r, sourcePath, targetPath, grouped ? &group : nullptr, seams);
                    if (grouped) {
                        EXPECT_EQ(status, convStatusChanged);
                        change();
                        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
                        ASSERT_EQ(results.size(), 1u);
                        EXPECT_FALSE(results[0].result);
                        EXPECT_TRUE(results[0].sourceChanged);
                    } else {
                        EXPECT_EQ(status, convStatusLoadingFailed);
                        EXPECT_EQ(r.FailureReason, kReasonSourceChanged);
                    }
                    EXPECT_EQ(ReadBytes(sourcePath), changedSource);
                    if (!inPlace) {
                        EXPECT_EQ(ReadBytes(targetPath), "old target");
                    }
                    EXPECT_EQ(FilesIn(folder), inPlace ? 1u : 2u);
                }
            }
        }
    }

    // The source as seen through the hooks: on a file system of another device than its result's
    // that keeps a clock of its own, its times an hour old, so that the commit reads it again after
    // asking the file system's kind. Once armed, that question leaves no descriptor free.
    uint64_t g_sourceInode = 0;
    bool g_armed = false;
    std::optional<testing::TDescriptorLimit> g_noneLeft;
    void SourceElsewhere(TFileState& state)
    {
        if (state.inode != g_sourceInode)
            return;
        state.device += 1;
        state.changedSeconds -= 3600;
        state.statusChangedSeconds -= 3600;
    }
    std::optional<int64_t> UserSpaceTakingTheLastDescriptor(const std::string&)
    {
        if (g_armed && !g_noneLeft)
            g_noneLeft.emplace(testing::LowestFreeDescriptor());
        return 0x65735546; // FUSE
    }

    // The look just before the rename that fails leaves open whether the source changed: its file,
    // which the commit reads again, cannot be opened once no descriptor is left. Its result
    // replaces nothing, and the file fails naming that error, alone as in a group.
    TEST(TRewriterObjConvertFile, ASourceWhoseLookFailsBeforeTheCommitNamesTheLooksError)
    {
        for (const char* road : { "alone", "grouped" }) {
            for (const bool inPlace : { true, false }) {
                SCOPED_TRACE(std::string(road) + (inPlace ? ", in place" : ""));
                const bool grouped = road == std::string("grouped");
                TTempFolder folder("rs-stream-look");
                const std::string sourcePath = folder / "source.txt";
                const std::string targetPath = inPlace ? sourcePath : folder / "target.txt";
                WriteBytes(sourcePath, "caf\xC3\xA9 one\r\ntwo\r\n");
                if (!inPlace)
                    WriteBytes(targetPath, "old target");
                struct stat info
                {
                };
                ASSERT_EQ(::stat(sourcePath.c_str(), &info), 0);
                g_sourceInode = info.st_ino;
                g_armed = false;
                SetFileStateHookForTesting(&SourceElsewhere);
                SetFileSystemTypeHookForTesting(&UserSpaceTakingTheLastDescriptor);
                TStreamSeams seams;
                seams.beforeCommit = [] { g_armed = true; };
                TRewriterObj r;
                TFileWriteGroup group;
                const int32_t status = ConvertToUtf16LeLf(r, sourcePath, targetPath, grouped ? &group : nullptr, seams);
                std::vector<TFileWriteGroup::TCommitted> results;
                if (grouped) {
                    g_armed = true;
                    results = group.Commit();
                }
                SetFileSystemTypeHookForTesting(nullptr);
                SetFileStateHookForTesting(nullptr);
                EXPECT_TRUE(g_noneLeft && g_noneLeft->Ok());
                g_noneLeft.reset();
                if (grouped) {
                    EXPECT_EQ(status, convStatusChanged);
                    ASSERT_EQ(results.size(), 1u);
                    EXPECT_TRUE(results[0].sourceChanged);
                    EXPECT_EQ(results[0].result.error, EMFILE);
                } else {
                    EXPECT_EQ(status, convStatusLoadingFailed);
                    EXPECT_EQ(r.FailureReason, FileErrorText(EMFILE));
                }
                EXPECT_EQ(ReadBytes(sourcePath), "caf\xC3\xA9 one\r\ntwo\r\n");
                if (!inPlace) {
                    EXPECT_EQ(ReadBytes(targetPath), "old target");
                }
                EXPECT_EQ(FilesIn(folder), inPlace ? 1u : 2u);
            }
        }
    }

    // A source written again with bytes of the same length within the tick of its read keeps its
    // state on a coarse clock; the commit reads it again and compares, so its result replaces
    // nothing, on every road, in place and into another file, small and in many pieces, with its
    // time of last change fresh or set back to long before. The same source left alone is converted
    // on every road: what was read was summed whole. Each case stamps its source within a window of
    // its own (TFreshWindow), asked once the read is done, where the source would be written again.
    TEST(TRewriterObjConvertFile, ASourceRewrittenWithinTheTickOfItsReadKeepsTheTargetAsItWas)
    {
        const timespec longAgo { 981173106, 0 };
        int lost = 0;
        for (const size_t lines : { size_t(1), size_t(40000) }) {
            std::string source;
            for (size_t i = 0; i < lines; ++i)
                source += "hello small\r\n";
            const std::string rewritten = "HELLO SMALX" + source.substr(11);
            for (const char* road : { "alone", "grouped", "whole text" }) {
                for (const bool inPlace : { true, false }) {
                    for (const bool setBack : { false, true }) {
                        for (const bool rewrite : { true, false }) {
                            SCOPED_TRACE(std::to_string(lines) + " lines, " + road + (inPlace ? ", in place" : "")
                                + (setBack ? ", set back" : ", fresh") + (rewrite ? ", rewritten" : ", unchanged"));
                            lost += !testing::RunInAFreshWindow([&](testing::TFreshWindow& window) {
                                const bool grouped = road == std::string("grouped");
                                TTempFolder folder("rs-stream");
                                const std::string sourcePath = folder / "source.txt";
                                const std::string targetPath = inPlace ? sourcePath : folder / "target.txt";
                                WriteBytes(sourcePath, source);
                                if (!inPlace)
                                    WriteBytes(targetPath, "old target");
                                const testing::TSameTickFile sameTick(
                                    sourcePath, setBack ? longAgo : window.Stamp(), window.Stamp());
                                const auto change = [&] {
                                    if (window.Open() && rewrite)
                                        sameTick.Rewrite(rewritten);
                                };
                                TStreamSeams seams;
                                seams.wholeText = road == std::string("whole text");
                                if (!grouped)
                                    seams.beforeCommit = change;
                                TRewriterObj r;
                                TFileWriteGroup group;
                                const int32_t status
                                    = ConvertToUtf16LeLf(r, sourcePath, targetPath, grouped ? &group : nullptr, seams);
                                bool changed
                                    = status == convStatusLoadingFailed && r.FailureReason == kReasonSourceChanged;
                                if (grouped) {
                                    EXPECT_EQ(status, convStatusChanged);
                                    change();
                                    const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
                                    ASSERT_EQ(results.size(), 1u);
                                    changed = results[0].sourceChanged && !results[0].result;
                                }
                                if (window.FoundClosed())
                                    return;
                                EXPECT_EQ(changed, rewrite);
                                if (rewrite) {
                                    // Compared, not printed: the large source fills the screen.
                                    EXPECT_TRUE(ReadBytes(sourcePath) == rewritten);
                                    if (!inPlace) {
                                        EXPECT_EQ(ReadBytes(targetPath), "old target");
                                    }
                                } else {
                                    EXPECT_EQ(ReadBytes(targetPath).substr(0, 4), "h\0e\0"s);
                                }
                                EXPECT_EQ(FilesIn(folder), inPlace ? 1u : 2u);
                            });
                        }
                    }
                }
            }
        }
        if (lost > 0)
            GTEST_SKIP() << lost << " cases found every window of theirs closed before their read was done";
    }

    // A replace whose search gave up found nothing to replace; the file must fail, not pass as done.
    TEST(TRewriterObjConvertFile, AReplaceWhoseSearchRanOutOfStepsFailsTheFile)
    {
        TTempFolder folder("rs-stream");
        const std::string sourcePath = folder / "source.txt";
        const std::string text = std::string(40, 'a') + "!\n";
        WriteBytes(sourcePath, text);
        TRewriterObj r;
        r.ActionTextReplace = true;
        r.TextReplaceRegEx = true;
        r.TextReplaceSearchFor = "(a+)+\\1$"; // a back-reference keeps the step budget
        r.TextReplaceReplaceWith = "x";
        EXPECT_EQ(r.ConvertFile(sourcePath, sourcePath), 9);
        EXPECT_EQ(r.FailureReason, kReasonSearchGaveUp);
        EXPECT_EQ(ReadBytes(sourcePath), text);
        // A search that ends within its budget replaces as asked.
        r.TextReplaceSearchFor = "a+!";
        EXPECT_EQ(r.ConvertFile(sourcePath, sourcePath), 1);
        EXPECT_EQ(ReadBytes(sourcePath), "x\n");
    }

    // ---- Bounded memory, reused buffers ----

    TEST(TRewriterObjConvertFile, MemoryStaysBoundedForALongLineAndBuffersServeTheNextFile)
    {
        // 8 MiB in one line without any break, and one with a break at its very end: no piece of
        // memory grows with the line.
        TTempFolder folder("rs-stream", testing::tfpMemoryWherePossible);
        std::string line;
        for (int i = 0; i < (1 << 19); ++i)
            line += "caf\xC3\xA9 na\xC3\xAFve ";
        WriteBytes(folder / "one-line.txt", line);
        WriteBytes(folder / "line-and-break.txt", line + "\r\n");
        TRewriterObj r;
        r.CodePageWrite = cpUTF16BE;
        r.LineBreakWrite = 10;
        TStreamSeams seams;
        seams.chunkSize = 4096;
        EXPECT_EQ(TRewriterStream::ConvertFile(r, folder / "one-line.txt", folder / "out1.txt", nullptr, 0, seams), 1);
        ASSERT_NE(TRewriterStream::Buffers(r), nullptr);
        const size_t capacity = TRewriterStream::Buffers(r)->Capacity();
        EXPECT_LT(capacity, size_t(64) << 10);
        const char* decoded = TRewriterStream::Buffers(r)->decoded.data();
        EXPECT_EQ(
            TRewriterStream::ConvertFile(r, folder / "line-and-break.txt", folder / "out2.txt", nullptr, 0, seams), 1);
        EXPECT_EQ(TRewriterStream::Buffers(r)->Capacity(), capacity);
        EXPECT_EQ(TRewriterStream::Buffers(r)->decoded.data(), decoded);
        EXPECT_EQ(ReadBytes(folder / "out2.txt"), EncodeTextBytes(line + "\n", cpUTF16BE, false));
    }

    // ---- Grouped durability ----

    // A result written where there was no file gets its source's permission bits less the umask,
    // as a copy would, on the whole-text path, the streaming path and in a group: a source that
    // only its owner may read gives a result only its owner may read. A target that is replaced
    // keeps its own.
    TEST(TRewriterObjConvertFile, ANewTargetTakesItsSourcesPermissionBitsLessTheUmask)
    {
        TTempFolder folder("rs-stream");
        const mode_t oldMask = ::umask(022);
        TRewriterObj r;
        r.LineBreakWrite = 10;
        const struct
        {
            const char* name;
            bool whole;
            bool grouped;
        } paths[] = { { "whole text", true, false }, { "streamed", false, false }, { "grouped", false, true } };
        for (const auto& path : paths) {
            for (const mode_t source : { 0600, 0640, 0755, 0666 }) {
                SCOPED_TRACE(std::string(path.name) + " " + std::to_string(source));
                const std::string in = folder / "in.txt";
                const std::string out = folder / "out.txt";
                const std::string kept = folder / "kept.txt";
                std::filesystem::remove(out);
                WriteBytes(in, "line\r\n");
                WriteBytes(kept, "old");
                ASSERT_EQ(::chmod(in.c_str(), source), 0);
                ASSERT_EQ(::chmod(kept.c_str(), 0604), 0);
                TStreamSeams seams;
                seams.wholeText = path.whole;
                if (path.grouped) {
                    TFileWriteGroup group;
                    EXPECT_EQ(TRewriterStream::ConvertFile(r, in, out, &group, 0, seams), 1);
                    EXPECT_EQ(TRewriterStream::ConvertFile(r, in, kept, &group, 1, seams), 1);
                    for (const TFileWriteGroup::TCommitted& committed : group.Commit())
                        EXPECT_TRUE(committed.result);
                } else {
                    EXPECT_EQ(TRewriterStream::ConvertFile(r, in, out, nullptr, 0, seams), 1);
                    EXPECT_EQ(TRewriterStream::ConvertFile(r, in, kept, nullptr, 0, seams), 1);
                }
                struct stat info
                {
                };
                ASSERT_EQ(::stat(out.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, source & ~mode_t(022));
                ASSERT_EQ(::stat(kept.c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, 0604u);
                EXPECT_EQ(ReadBytes(out), "line\n");
            }
        }
        ::umask(oldMask);
    }

    TEST(TFileWriteGroup, RenamesEveryFileOnlyAtCommitAndLeavesTargetsAloneWithoutIt)
    {
        TTempFolder folder("rs-stream");
        for (int i = 0; i < 3; ++i)
            WriteBytes(folder / ("in" + std::to_string(i) + ".txt"), "line " + std::to_string(i) + "\r\n");
        WriteBytes(folder / "out1.txt", "old");
        TRewriterObj r;
        r.LineBreakWrite = 10;
        {
            TFileWriteGroup group;
            for (int i = 0; i < 3; ++i) {
                const std::string n = std::to_string(i);
                EXPECT_EQ(r.ConvertFile(folder / ("in" + n + ".txt"), folder / ("out" + n + ".txt"), &group, i), 1);
            }
            EXPECT_EQ(group.Count(), 3u);
            // Before the commit the targets are as they were; a group that goes without committing
            // removes its temporary files.
            EXPECT_EQ(ReadBytes(folder / "out1.txt"), "old");
            EXPECT_FALSE(std::filesystem::exists(folder / "out0.txt"));
        }
        EXPECT_EQ(FilesIn(folder), 4u);

        TFileWriteGroup group;
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            EXPECT_EQ(r.ConvertFile(folder / ("in" + n + ".txt"), folder / ("out" + n + ".txt"), &group, 10 + i), 1);
        }
        // A target that turned into a folder meanwhile cannot be replaced; the others are.
        std::filesystem::create_directory(folder / "out2.txt");
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), 3u);
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(results[i].tag, uint64_t(10 + i));
            EXPECT_EQ(results[i].target, folder / ("out" + std::to_string(i) + ".txt"));
        }
        EXPECT_TRUE(results[0].result);
        EXPECT_TRUE(results[1].result);
        EXPECT_EQ(results[2].result.status, TFileWriteStatus::CannotCreate);
        EXPECT_EQ(ReadBytes(folder / "out0.txt"), "line 0\n");
        EXPECT_EQ(ReadBytes(folder / "out1.txt"), "line 1\n");
        EXPECT_TRUE(std::filesystem::is_directory(folder / "out2.txt"));
        EXPECT_EQ(FilesIn(folder), 6u);
        EXPECT_EQ(group.Count(), 0u);
    }

    TEST(TFileWriteGroup, AFileThatCannotBeFlushedKeepsItsTargetAndTheOthersAreRenamed)
    {
        // The temporary file of out1 vanishes before the commit, as if its write had failed late: it
        // cannot be made durable, so its target stays; the files around it are still replaced. Only
        // a named temporary file can vanish, so the writes take the named form.
        SetUnnamedTemporariesForTesting(false);
        struct TRestore
        {
            ~TRestore() { SetUnnamedTemporariesForTesting(true); }
        } restore;
        TTempFolder folder("rs-stream");
        for (int i = 0; i < 3; ++i) {
            const std::string n = std::to_string(i);
            WriteBytes(folder / ("in" + n + ".txt"), "line " + n + "\r\n");
            WriteBytes(folder / ("out" + n + ".txt"), "old " + n);
        }
        TRewriterObj r;
        r.LineBreakWrite = 10;
        TFileWriteGroup group;
        for (int i = 0; i < 3; ++i) {
            std::set<std::filesystem::path> before;
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                before.insert(entry.path());
            const std::string n = std::to_string(i);
            EXPECT_EQ(r.ConvertFile(folder / ("in" + n + ".txt"), folder / ("out" + n + ".txt"), &group, i), 1);
            for (const auto& entry : std::filesystem::directory_iterator(folder.path()))
                if (i == 1 && !before.count(entry.path()))
                    std::filesystem::remove(entry.path());
        }
        const std::vector<TFileWriteGroup::TCommitted> results = group.Commit();
        ASSERT_EQ(results.size(), 3u);
        EXPECT_TRUE(results[0].result);
        EXPECT_EQ(results[1].result.status, TFileWriteStatus::WriteFailed);
        EXPECT_TRUE(results[2].result);
        EXPECT_EQ(ReadBytes(folder / "out0.txt"), "line 0\n");
        EXPECT_EQ(ReadBytes(folder / "out1.txt"), "old 1");
        EXPECT_EQ(ReadBytes(folder / "out2.txt"), "line 2\n");
        EXPECT_EQ(FilesIn(folder), 6u);
    }

} // namespace
} // namespace rs
