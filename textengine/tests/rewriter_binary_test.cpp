// The converter's refusal of binary content while it converts: the same answer as the separate
// binary test followed by the conversion, wherever the telling character lies and in whichever
// encoding, with nothing written for a refused file; and binary content outranking the failures
// met before it.
#include "textengine/KVLRewriterStream.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesBinary.h"

#include "foundation/KVLBasic.h"
#include "platform/FileWriteGroup.h"
#include "testsupport/SameTickRewrite.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>

namespace rs {
namespace {

    using testing::ReadBytes;
    using testing::TSameTickFile;
    using testing::TTempFolder;
    using testing::WriteBytes;
    using namespace std::string_literals;

    size_t FilesIn(const TTempFolder& folder)
    {
        return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder.path()), {}));
    }

    // Lines of text with CR LF breaks, about size bytes long, after head and before tail.
    std::string Lines(size_t size, const std::string& head, const std::string& tail)
    {
        std::string text = head;
        for (int line = 0; text.size() < size; ++line)
            text += "line " + std::to_string(line) + "\r\n";
        return text + tail;
    }

    void ToUtf8WithLf(TRewriterObj& r)
    {
        r.CodePageWrite = cpUTF8;
        r.CodePageWriteBOM = kBomOptionOmit;
        r.LineBreakWrite = lbLF;
    }

    TEST(TRewriterObjConvertFile, RefusesBinaryContentAsTheSeparateTestDoesWhereverItLies)
    {
        const struct
        {
            const char* name;
            CodePageId id;
            bool bom;
        } encodings[] = {
            { "UTF-8", cpUTF8, false },
            { "UTF-16LE with BOM", cpUTF16LE, true },
            { "UTF-16LE without BOM", cpUTF16LE, false },
            { "Windows-1252", cpWindows1252, false },
        };
        TTempFolder folder("rs-stream-binary");
        const std::string source = folder / "source.txt";
        const std::string target = folder / "target.txt";
        const std::string twoSteps = folder / "two-steps.txt";
        const std::string cafe = "caf\xC3\xA9\r\n";
        // U+4E01 is the bytes 01 4E in UTF-16LE: until a zero byte shows the file to be UTF-16, its
        // first bytes read as a control character.
        std::string cjk;
        for (int i = 0; i < 12; ++i)
            cjk += "\xE4\xB8\x81";
        const struct
        {
            const char* name;
            std::string text;
        } texts[] = {
            { "non-ASCII first", Lines(120, cafe, "") },
            { "decided late", Lines(120, "", cafe) },
            { "control bytes before the deciding ones", Lines(120, cjk, "") },
        };
        // Read with the detected encoding and with given ones, alike or not alike in what they read
        // as control characters.
        const struct
        {
            const char* name;
            uint32_t id;
        } reads[] = {
            { "detected", kRewriterCodePageAuto },
            { "read as Windows-1252", cpWindows1252 },
            { "read as UTF-8", cpUTF8 },
            { "read as UTF-16LE", cpUTF16LE },
        };
        for (const auto& read : reads) {
            for (const auto& encoding : encodings) {
                for (const auto& [textName, text] : texts) {
                    // Around the borders of 16-byte pieces in one and two bytes per character, in the
                    // middle, and at the end; and no control character at all.
                    for (const size_t at : { size_t(0), size_t(7), size_t(8), size_t(9), size_t(15), size_t(16),
                             size_t(17), size_t(31), size_t(32), size_t(33), text.size() / 2, text.size() - 1,
                             text.size(), std::string::npos }) {
                        for (const char control : { '\x00', '\x01', '\x1B' }) {
                            std::string content = text;
                            if (at != std::string::npos)
                                content.insert(at, 1, control);
                            uint64_t lost = 0;
                            const std::string bytes = EncodeTextBytes(content, encoding.id, encoding.bom, &lost);
                            if (lost > 0)
                                continue;
                            WriteBytes(source, bytes);
                            // The old road: the separate test, then the conversion. A given read
                            // encoding whose text holds no control character clears the file.
                            const bool binary = IsBinaryFileBounded(source)
                                && (read.id == kRewriterCodePageAuto
                                    || HasBinaryChars(DecodeTextBytes(bytes, static_cast<CodePageId>(read.id))));
                            TRewriterObj plain;
                            ToUtf8WithLf(plain);
                            plain.CodePageRead = read.id;
                            std::filesystem::remove(twoSteps);
                            const int32_t expected = binary ? 9 : plain.ConvertFile(source, twoSteps);
                            for (const size_t piece : { size_t(16), kStreamChunk }) {
                                SCOPED_TRACE(std::string(encoding.name) + ", " + read.name + ", " + textName
                                    + ", control at " + std::to_string(at) + ", pieces of " + std::to_string(piece)
                                    + ": " + testing::Hex(bytes.substr(0, 48)));
                                WriteBytes(target, "old target");
                                TRewriterObj r;
                                ToUtf8WithLf(r);
                                r.CodePageRead = read.id;
                                r.RefuseBinary = true;
                                TStreamSeams seams;
                                seams.chunkSize = piece;
                                TFileWriteGroup group;
                                EXPECT_EQ(TRewriterStream::ConvertFile(r, source, target, &group, 1, seams), expected);
                                EXPECT_EQ(r.FoundBinary, binary);
                                EXPECT_EQ(r.FailureReason, binary ? "" : plain.FailureReason);
                                const bool written = expected == 1 || expected == 2;
                                EXPECT_EQ(group.Count(), written ? 1u : 0u);
                                (void)group.Commit();
                                EXPECT_EQ(ReadBytes(target), written ? ReadBytes(twoSteps) : "old target");
                                EXPECT_EQ(ReadBytes(source), bytes);
                                EXPECT_EQ(FilesIn(folder), written ? 3u : 2u);
                            }
                        }
                    }
                }
            }
        }
    }

    TEST(TRewriterObjConvertFile, BinaryContentOutranksTheFailuresMetBeforeIt)
    {
        const std::string text = Lines(3000, "caf\xC3\xA9\r\n", "");
        std::string binaryText = text;
        binaryText.insert(2500, 1, '\x01');
        const struct
        {
            const char* name;
            std::function<void(TRewriterObj&, TStreamSeams&)> set;
            int32_t textStatus; // what the file without the control character gets
            CodePageId id = cpUTF8;
        } cases[] = {
            { "a character the target cannot hold", [](TRewriterObj& r, TStreamSeams&) { r.CodePageWrite = cpASCII; },
                9 },
            { "a write that fails", [](TRewriterObj&, TStreamSeams& s) { s.failWriteAfter = 100; }, 10 },
            { "a source that ends early", [](TRewriterObj&, TStreamSeams& s) { s.endReadAfter = 1000; }, 8 },
            { "a given read encoding", [](TRewriterObj& r, TStreamSeams&) { r.CodePageRead = cpWindows1252; }, 1 },
            { "the whole-text path", [](TRewriterObj&, TStreamSeams& s) { s.wholeText = true; }, 1 },
            { "UTF-7 kept as it is",
                [](TRewriterObj& r, TStreamSeams&) {
                    r.CodePageWrite = kRewriterCodePageKeep;
                    r.CodePageWriteBOM = kBomOptionKeep;
                    r.LineBreakWrite = kRewriterLineBreakKeep;
                },
                2, cpUTF7 },
        };
        for (const auto& c : cases) {
            for (const bool binary : { false, true }) {
                SCOPED_TRACE(std::string(c.name) + (binary ? ", binary" : ", text"));
                TTempFolder folder("rs-stream-binary");
                const std::string source = folder / "source.txt";
                const std::string target = folder / "target.txt";
                const std::string bytes = EncodeTextBytes(binary ? binaryText : text, c.id, c.id == cpUTF7);
                WriteBytes(source, bytes);
                ASSERT_EQ(IsBinaryFileBounded(source), binary);
                TRewriterObj r;
                ToUtf8WithLf(r);
                r.RefuseBinary = true;
                TStreamSeams seams;
                seams.chunkSize = 512;
                c.set(r, seams);
                EXPECT_EQ(
                    TRewriterStream::ConvertFile(r, source, target, nullptr, 0, seams), binary ? 9 : c.textStatus);
                EXPECT_EQ(r.FoundBinary, binary);
                if (binary) {
                    EXPECT_EQ(r.FailureReason, "");
                    EXPECT_EQ(FilesIn(folder), 1u);
                }
                EXPECT_EQ(ReadBytes(source), bytes);
            }
        }
    }

    // A given read encoding is read once, as the detected one is: the binary test goes along with
    // the writing.
    TEST(TRewriterObjConvertFile, ReadsASourceOnceWithAGivenReadEncodingWhileTestingItForBinaryContent)
    {
        if (!testing::BytesReadByProcess())
            GTEST_SKIP() << "the system does not count the bytes a process reads";
        const std::string text = Lines(size_t(1) << 20, "caf\xC3\xA9 \xE2\x82\xAC\r\n", "");
        const struct
        {
            const char* name;
            CodePageId id;
            bool bom;
        } cases[] = {
            { "Windows-1252", cpWindows1252, false },
            { "UTF-8", cpUTF8, false },
            { "UTF-16LE", cpUTF16LE, true },
        };
        TTempFolder folder("rs-stream-binary");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string bytes = EncodeTextBytes(text, c.id, c.bom);
            WriteBytes(folder / "source.txt", bytes);
            // The source looks written an hour ago, so the commit has no reason to read it again
            // to compare its bytes: only the conversion's own read is counted.
            const TSameTickFile old(
                folder / "source.txt", TSameTickFile::FromNow(-3600), TSameTickFile::FromNow(-3600));
            TRewriterObj r;
            ToUtf8WithLf(r);
            r.CodePageRead = c.id;
            r.RefuseBinary = true;
            const uint64_t before = *testing::BytesReadByProcess();
            EXPECT_EQ(TRewriterStream::ConvertFile(
                          r, folder / "source.txt", folder / "target.txt", nullptr, 0, TStreamSeams()),
                1);
            const uint64_t read = *testing::BytesReadByProcess() - before;
            EXPECT_GE(read, bytes.size());
            EXPECT_LT(read, bytes.size() + bytes.size() / 4);
        }
    }

    // A given read encoding that cannot decode a part of the source, at its first byte, in its
    // middle or at its last byte, fails the file with its reason, or as binary where the file holds
    // binary content anywhere; nothing is left behind, and the target stays as it was.
    TEST(TRewriterObjConvertFile, AGivenReadEncodingsUndecodableBytesLeaveNothingBehind)
    {
        const std::string text = Lines(20000, "", "");
        const std::string body16 = EncodeTextBytes(text, cpUTF16LE, false);
        const std::string body32 = EncodeTextBytes(text, cpUTF32LE, false);
        const std::string lone = "\x01\xDC"; // a second surrogate without its first
        const std::string beyond = "\x01\x00\x11\x00"s; // above U+10FFFF
        const size_t middle16 = body16.size() / 2 & ~size_t(1);
        const size_t middle32 = body32.size() / 2 & ~size_t(3);
        const struct
        {
            const char* name;
            CodePageId id;
            std::string bytes;
        } cases[] = {
            { "UTF-16LE, first byte", cpUTF16LE, lone + body16 },
            { "UTF-16LE, middle", cpUTF16LE, body16.substr(0, middle16) + lone + body16.substr(middle16) },
            { "UTF-16LE, last byte", cpUTF16LE, body16 + "a" },
            { "UTF-32LE, first byte", cpUTF32LE, beyond + body32 },
            { "UTF-32LE, middle", cpUTF32LE, body32.substr(0, middle32) + beyond + body32.substr(middle32) },
            { "UTF-32LE, last byte", cpUTF32LE, body32 + "a" },
        };
        for (const auto& c : cases) {
            for (const bool binary : { false, true }) {
                for (const size_t piece : { size_t(4096), kStreamChunk }) {
                    SCOPED_TRACE(std::string(c.name) + (binary ? ", binary" : ", text") + ", pieces of "
                        + std::to_string(piece));
                    TTempFolder folder("rs-stream-binary");
                    const std::string source = folder / "source.txt";
                    const std::string target = folder / "target.txt";
                    // A control character in the unit that holds the text's last 'e'.
                    std::string bytes = c.bytes;
                    if (binary)
                        bytes[bytes.rfind('e')] = '\x01';
                    WriteBytes(source, bytes);
                    WriteBytes(target, "old target");
                    TRewriterObj r;
                    ToUtf8WithLf(r);
                    r.CodePageRead = c.id;
                    r.RefuseBinary = true;
                    TStreamSeams seams;
                    seams.chunkSize = piece;
                    EXPECT_EQ(TRewriterStream::ConvertFile(r, source, target, nullptr, 0, seams), 9);
                    EXPECT_EQ(r.FoundBinary, binary);
                    EXPECT_EQ(r.FailureReason, binary ? "" : kReasonUndecodable);
                    EXPECT_EQ(FilesIn(folder), 2u);
                    EXPECT_EQ(ReadBytes(target), "old target");
                    EXPECT_EQ(ReadBytes(source), bytes);
                }
            }
        }
    }

    // Detection takes valid UTF-16 whose zero bytes fit no pattern for the ANSI page, where its
    // bytes below 0x20 are control characters. Named with its encoding, such a file is text: it
    // converts, streamed and whole. The encoding named only clears: a binary file stays binary, and
    // a file that detection reads as text is not refused for what a wrong name makes of it.
    TEST(TRewriterObjConvertFile, AGivenReadEncodingsTextClearsWhatDetectionTakesForBinary)
    {
        const struct
        {
            const char* name;
            CodePageId id;
            std::string bytes;
            bool binary;
            std::string utf8; // the result, where converted
        } cases[] = {
            { "two emoji in UTF-16LE", cpUTF16LE, "\x3D\xD8\x00\xDE \0\x3D\xD8\x00\xDE\r\0\n\0"s, false,
                "\xF0\x9F\x98\x80 \xF0\x9F\x98\x80\n" },
            { "Cyrillic without ASCII in UTF-16LE", cpUTF16LE, "\x1F\x04\x40\x04\x38\x04\x32\x04"s, false,
                "\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2" },
            { "CJK without ASCII in UTF-16BE", cpUTF16BE, "\x4E\x01\x4E\x0A\xD8\x3D\xDE\x00"s, false,
                "\xE4\xB8\x81\xE4\xB8\x8A\xF0\x9F\x98\x80" },
            { "a PNG header read as UTF-16LE", cpUTF16LE, "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\0\x10"s, true, "" },
            { "UTF-16LE read as Windows-1251", cpWindows1251, "A\0B\0"s, false, "A\0B\0"s },
        };
        for (const auto& c : cases) {
            for (const bool whole : { false, true }) {
                SCOPED_TRACE(std::string(c.name) + (whole ? ", whole" : ", streamed"));
                TTempFolder folder("rs-stream-binary");
                WriteBytes(folder / "source.txt", c.bytes);
                TRewriterObj r;
                ToUtf8WithLf(r);
                r.CodePageRead = c.id;
                r.RefuseBinary = true;
                TStreamSeams seams;
                seams.wholeText = whole;
                EXPECT_EQ(
                    TRewriterStream::ConvertFile(r, folder / "source.txt", folder / "target.txt", nullptr, 0, seams),
                    c.binary ? 9 : 1);
                EXPECT_EQ(r.FoundBinary, c.binary);
                EXPECT_EQ(IsReadableBinaryFileAsRead(folder / "source.txt", c.id), c.binary);
                if (!c.binary) {
                    EXPECT_EQ(ReadBytes(folder / "target.txt"), c.utf8);
                }
            }
        }
    }

    TEST(TRewriterObjConvertFile, SourceThatIsNoUtf8ReadAsUtf8CannotBeDecodedForAnyTargetThatDecodes)
    {
        // Read as UTF-8, a stray byte or a sequence cut off at the end failed "a character cannot be
        // written in the target encoding", even into UTF-16 and UTF-32, which write every character.
        // Every target that encodes characters fails with the source's reason; the UTF-8 targets
        // write the bytes as they were, and ISO 8859-1 and -2 give each stray byte the character of
        // its value, which writes it back as the same byte. A text that is UTF-8 and holds a
        // character the target lacks keeps its reason.
        const std::string lines(300000, 'x'); // beyond one piece of the stream
        const struct
        {
            const char* name;
            std::string bytes;
        } sources[] = {
            { "a stray byte",
                "a\x85"
                "b\n" },
            { "a cut sequence at the end", "x\n\xE2\x82" },
            { "a stray byte after the first piece",
                lines
                    + "\n\x85"
                      "b\n" },
        };
        TIntArray targets;
        GetSelectableCodePages(targets);
        for (const auto& source : sources) {
            for (const int32_t target : targets) {
                const auto id = CodePageId(target);
                const bool keepsBytes = id == cpUTF8 || id == cpUTF8Bom || id == cpISO88591 || id == cpISO88592;
                for (const bool streamed : { false, true }) {
                    SCOPED_TRACE(std::string(source.name) + ", to " + CodePageToName(id, false)
                        + (streamed ? ", streamed" : ", whole"));
                    TTempFolder folder("rs-undecodable");
                    const std::string from = folder / "source.txt";
                    const std::string to = folder / "target.txt";
                    WriteBytes(from, source.bytes);
                    TRewriterObj r;
                    r.CodePageRead = cpUTF8;
                    r.CodePageWrite = uint32_t(id);
                    r.CodePageWriteBOM = kBomOptionOmit;
                    TConversionStatus status = convStatusNone;
                    if (streamed) {
                        status = TRewriterStream::ConvertFile(r, from, to, nullptr, 0, TStreamSeams());
                    } else {
                        ASSERT_TRUE(r.LoadFromFile(from));
                        status = r.SaveToFile(to);
                    }
                    if (keepsBytes) {
                        EXPECT_EQ(status, convStatusChanged) << r.FailureReason;
                        const std::string written = ReadBytes(to);
                        EXPECT_EQ(written, source.bytes);
                        continue;
                    }
                    EXPECT_EQ(status, convStatusProcessingFailed);
                    EXPECT_EQ(r.FailureReason, kReasonUndecodable);
                    EXPECT_FALSE(std::filesystem::exists(to));
                    EXPECT_EQ(ReadBytes(from), source.bytes);
                }
            }
        }
        for (const bool streamed : { false, true }) {
            TTempFolder folder("rs-unmappable");
            WriteBytes(folder / "source.txt", "\xCE\xA9\n"); // Omega, which Windows-1251 lacks
            TRewriterObj r;
            r.CodePageRead = cpUTF8;
            r.CodePageWrite = cpWindows1251;
            TConversionStatus status = convStatusNone;
            if (streamed) {
                status = TRewriterStream::ConvertFile(
                    r, folder / "source.txt", folder / "target.txt", nullptr, 0, TStreamSeams());
            } else {
                ASSERT_TRUE(r.LoadFromFile(folder / "source.txt"));
                status = r.SaveToFile(folder / "target.txt");
            }
            EXPECT_EQ(status, convStatusProcessingFailed);
            EXPECT_EQ(r.FailureReason, "the character U+03A9 (line 1) cannot be written in windows-1251");
        }
    }

} // namespace
} // namespace rs
