// The converter on a file read in the encoding the user names: a file that starts with the
// byte-order mark of another form is refused and stays as it was, on the streamed path and the
// whole-text path alike, and only a mark of the encoding named is kept; bytes that are no UTF-8 in a
// file read and written as UTF-8 pass through; a line break or the first character the target
// encoding cannot hold is named with that encoding; and a file refused as binary that reads as
// UTF-16 text without a mark is told apart.
#include "textengine/KVLRewriterStream.h"
#include "textengine/KVLTextFilesBinary.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

    using testing::Hex;
    using testing::ReadBytes;
    using testing::TTempFolder;
    using testing::WriteBytes;
    using namespace std::string_literals;

    struct TSettings
    {
        uint32_t read = kRewriterCodePageAuto;
        uint32_t write = kRewriterCodePageKeep;
        uint32_t breakWrite = kRewriterLineBreakKeep;
        uint32_t bom = kBomOptionKeep;
    };

    struct TOutcome
    {
        TConversionStatus status = convStatusNone;
        std::string reason;
        std::string bytes; // the file converted in place afterwards
    };

    // Converts source in place, whole (as the window's steps do) and streamed in pieces of 1, 3 and
    // 4096 bytes; every way must give the same outcome, which is returned.
    TOutcome ConvertInPlace(const std::string& source, const TSettings& settings)
    {
        TTempFolder folder("rs-named");
        const std::string path = folder / "a.txt";
        std::optional<TOutcome> first;
        for (const size_t pieces : { size_t(0), size_t(1), size_t(3), size_t(4096) }) {
            SCOPED_TRACE(pieces == 0 ? "whole" : "pieces of " + std::to_string(pieces));
            WriteBytes(path, source);
            TRewriterObj r;
            r.CodePageRead = settings.read;
            r.CodePageWrite = settings.write;
            r.LineBreakWrite = settings.breakWrite;
            r.CodePageWriteBOM = settings.bom;
            TStreamSeams seams;
            seams.wholeText = pieces == 0;
            seams.chunkSize = pieces;
            TOutcome got;
            got.status = TRewriterStream::ConvertFile(r, path, path, nullptr, 0, seams);
            got.reason = r.FailureReason;
            got.bytes = ReadBytes(path);
            if (!first) {
                first = got;
                continue;
            }
            EXPECT_EQ(got.status, first->status);
            EXPECT_EQ(got.reason, first->reason);
            EXPECT_EQ(Hex(got.bytes), Hex(first->bytes));
        }
        return *first;
    }

    const std::string kText = "h\xC3\xA9\nwo\n";

    // A file with the mark of form starts with that mark, its text in that form behind it.
    std::string MarkedFile(CodePageId form) { return EncodeTextBytes(kText, form == cpUTF8Bom ? cpUTF8 : form, true); }

    TEST(NamedReadEncoding, RefusesAFileThatStartsWithTheMarkOfAnotherForm)
    {
        // Every mark against every encoding a user may name, kept or written as UTF-8 or UTF-16LE,
        // with its breaks kept or made CR LF: a mark of the form named is taken (its text converts),
        // any other is refused before anything is written, whatever is asked. FF FE 00 00 is the
        // UTF-32LE mark, the longest that matches, also where UTF-16LE is named.
        const CodePageId marks[] = { cpUTF8Bom, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE };
        const CodePageId named[] = { cpUTF8, cpUTF8Bom, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE, cpWindows1252,
            cpISO88591, cpASCII, cpUTF7 };
        const uint32_t writes[] = { kRewriterCodePageKeep, cpUTF8, cpUTF16LE };
        const uint32_t breaks[] = { kRewriterLineBreakKeep, lbCRLF };
        for (const CodePageId mark : marks) {
            const std::string source = MarkedFile(mark);
            for (const CodePageId read : named) {
                const bool sameForm = (mark == cpUTF8Bom ? cpUTF8 : mark) == (read == cpUTF8Bom ? cpUTF8 : read);
                for (const uint32_t write : writes) {
                    for (const uint32_t breakWrite : breaks) {
                        SCOPED_TRACE(CodePageToIsoName(mark) + " mark read as " + CodePageToName(read, false)
                            + ", written as " + std::to_string(write) + ", breaks " + std::to_string(breakWrite));
                        const TOutcome got = ConvertInPlace(source, { uint32_t(read), write, breakWrite });
                        if (sameForm) {
                            EXPECT_TRUE(ConversionSucceeded(got.status)) << got.status << " " << got.reason;
                            const CodePageId into = write == kRewriterCodePageKeep ? read : CodePageId(write);
                            const std::string text = breakWrite == lbCRLF ? "h\xC3\xA9\r\nwo\r\n"s : kText;
                            EXPECT_EQ(
                                Hex(got.bytes), Hex(EncodeTextBytes(text, into == cpUTF8Bom ? cpUTF8 : into, true)));
                            continue;
                        }
                        EXPECT_EQ(got.status, convStatusProcessingFailed);
                        EXPECT_EQ(got.reason,
                            "the file starts with the byte-order mark of " + CodePageToMessageName(mark)
                                + ", not of the encoding named (" + CodePageToMessageName(read) + ")");
                        EXPECT_EQ(Hex(got.bytes), Hex(source));
                    }
                }
            }
        }
    }

    TEST(NamedReadEncoding, KeepsOnlyTheMarkOfTheEncodingNamed)
    {
        // Every signature detection knows, read in each encoding a user may name, with the mark kept:
        // the named encoding's own mark is kept as "yes" would write it; another Unicode form's mark
        // is refused, the file as it was; any other signature (UTF-7's, which is ASCII text, and those
        // of the encodings only recognised) is the start of the text in the encoding named, which
        // had no mark there, so the file is written as "no" would write it: no mark in front.
        const struct
        {
            const char* name;
            std::string bytes;
            CodePageId form;
        } signatures[] = {
            { "UTF-8",
                "\xEF\xBB\xBF"
                "abcde",
                cpUTF8 },
            { "UTF-16LE", EncodeTextBytes("ab\n", cpUTF16LE, true), cpUTF16LE },
            { "UTF-16BE", EncodeTextBytes("ab\n", cpUTF16BE, true), cpUTF16BE },
            { "UTF-32LE", EncodeTextBytes("ab\n", cpUTF32LE, true), cpUTF32LE },
            { "UTF-32BE", EncodeTextBytes("ab\n", cpUTF32BE, true), cpUTF32BE },
            { "UTF-7 +/v8", "+/v8-abc", cpUTF7 },
            { "UTF-7 +/v9", "+/v9abcd", cpUTF7 },
            { "UTF-7 +/v+", "+/v+abcd", cpUTF7 },
            { "UTF-7 +/v/", "+/v/abcd", cpUTF7 },
            { "UTF-1",
                "\xF7\x64\x4C"
                "abcde",
                cpUTF1 },
            { "SCSU",
                "\x0E\xFE\xFF"
                "abcde",
                cpSCSU },
            { "BOCU-1",
                "\xFB\xEE\x28"
                "abcde",
                cpBOCU1 },
            { "UTF-EBCDIC",
                "\xDD\x73\x66\x73"
                "abcd",
                cpUTFEBCDIC },
            { "GB18030",
                "\x84\x31\x95\x33"
                "abcd",
                cpGB18030 },
        };
        const CodePageId named[] = { cpUTF8, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpWindows1252, cpUTF7 };
        const auto form = [](CodePageId id) { return id == cpUTF8Bom ? cpUTF8 : id == cpUTF7Ansi ? cpUTF7 : id; };
        const auto unicodeMark = [](CodePageId id) {
            return id == cpUTF8 || id == cpUTF16LE || id == cpUTF16BE || id == cpUTF32LE || id == cpUTF32BE;
        };
        for (const auto& signature : signatures) {
            for (const CodePageId read : named) {
                for (const uint32_t write : { kRewriterCodePageKeep, uint32_t(cpUTF16LE) }) {
                    SCOPED_TRACE(std::string(signature.name) + " read as " + CodePageToName(read, false)
                        + ", written as " + std::to_string(write));
                    const TOutcome got = ConvertInPlace(signature.bytes, { uint32_t(read), write });
                    if (unicodeMark(signature.form) && form(read) != signature.form) {
                        EXPECT_EQ(got.status, convStatusProcessingFailed);
                        EXPECT_EQ(Hex(got.bytes), Hex(signature.bytes));
                        continue;
                    }
                    // Success counts alike: a mark kept or left out changes no status but "not changed".
                    const uint32_t bom = form(read) == signature.form ? kBomOptionWrite : kBomOptionOmit;
                    const TOutcome as
                        = ConvertInPlace(signature.bytes, { uint32_t(read), write, kRewriterLineBreakKeep, bom });
                    EXPECT_EQ(ConversionSucceeded(got.status), ConversionSucceeded(as.status));
                    EXPECT_EQ(got.reason, as.reason);
                    EXPECT_EQ(Hex(got.bytes), Hex(as.bytes));
                }
            }
        }
        // UTF-7's signature read as UTF-8 and as UTF-16LE is text, and stays as it was; read as UTF-7
        // it is the file's mark, and stays too.
        for (const CodePageId read : { cpUTF8, cpUTF16LE, cpUTF7 }) {
            SCOPED_TRACE(CodePageToName(read, false));
            const TOutcome got = ConvertInPlace("+/v8-abc", { uint32_t(read) });
            EXPECT_TRUE(ConversionSucceeded(got.status)) << got.reason;
            EXPECT_EQ(Hex(got.bytes), Hex("+/v8-abc"));
        }
    }

    TEST(NamedReadEncoding, TellsEachMarkByItsLongestFormAndNamesEncodingsAsTheyAreKnown)
    {
        const struct
        {
            CodePageId named;
            CodePageId markOf;
            CodePageId foreign;
        } cases[] = {
            { cpUTF8, cpUTF8Bom, -1 }, { cpUTF8Bom, cpUTF8Bom, -1 }, { cpUTF16LE, cpUTF16LE, -1 },
            { cpUTF16LE, cpUTF32LE, cpUTF32LE }, // FF FE 00 00
            { cpUTF32LE, cpUTF16LE, cpUTF16LE }, { cpUTF16BE, cpUTF16LE, cpUTF16LE },
            { cpWindows1252, cpUTF8Bom, cpUTF8Bom },
            { cpUTF8, cpUTF7, -1 }, // UTF-7's mark is ASCII text in any other reading
            { cpUTF8, cpGB18030, -1 }, // a mark of an encoding only recognised, whose bytes pass through
        };
        for (const auto& c : cases)
            EXPECT_EQ(ForeignByteOrderMark(c.named, c.markOf), c.foreign) << c.named << " " << c.markOf;
        EXPECT_EQ(CodePageToMessageName(cpUTF8Bom), "UTF-8");
        EXPECT_EQ(CodePageToMessageName(cpUTF16LE), "UTF-16LE");
        EXPECT_EQ(CodePageToMessageName(cpWindows1252), "windows-1252");
        EXPECT_EQ(CodePageToMessageName(cpISO88591), "ISO-8859-1");
        EXPECT_EQ(CodePageToMessageName(cpASCII), "US-ASCII");
    }

    TEST(NamedReadEncoding, PassesBytesThatAreNoUtf8ThroughWhereUtf8IsReadAndWritten)
    {
        // Nothing is decoded, so nothing is lost: the stray byte 0x85 stays, with the breaks kept or
        // converted, and a cut sequence at the end stays too.
        const struct
        {
            std::string source;
            TSettings settings;
            std::string expected;
        } cases[] = {
            { "a\x85"
              "b\n",
                { cpUTF8, kRewriterCodePageKeep, kRewriterLineBreakKeep },
                "a\x85"
                "b\n" },
            { "a\x85"
              "b\n",
                { cpUTF8, cpUTF8, lbCRLF },
                "a\x85"
                "b\r\n" },
            { "\xEF\xBB\xBFx\xFF\ny\n", { cpUTF8, kRewriterCodePageKeep, lbCRLF }, "\xEF\xBB\xBFx\xFF\r\ny\r\n" },
            { "x\n\xE2\x82", { cpUTF8, kRewriterCodePageKeep, lbCRLF }, "x\r\n\xE2\x82" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(Hex(c.source));
            const TOutcome got = ConvertInPlace(c.source, c.settings);
            EXPECT_TRUE(ConversionSucceeded(got.status)) << got.reason;
            EXPECT_EQ(Hex(got.bytes), Hex(c.expected));
        }
    }

    TEST(NamedReadEncoding, NamesALineBreakTheTargetEncodingCannotHold)
    {
        // NEL, LS and PS have no byte in most single-byte pages; Latin-1 holds NEL.
        const struct
        {
            std::string source;
            CodePageId read;
            LineBreakId to;
            std::string reason; // "" where the file converts
        } cases[] = {
            { "a\r\nb\r\n", cpWindows1252, lbNEL, "the line break NEL (U+0085) cannot be written in windows-1252" },
            { "a\r\nb\r\n", cpASCII, lbLS, "the line break LS (U+2028) cannot be written in US-ASCII" },
            { "a\r\nb\r\n", cpISO88592, lbPS, "the line break PS (U+2029) cannot be written in ISO-8859-2" },
            { "a\r\nb\r\n", cpISO88591, lbNEL, "" },
            { "a\x80\r\nb\r\n", cpWindows1252, lbLS, "the line break LS (U+2028) cannot be written in windows-1252" },
            { "a\r\nb\r\n", cpUTF8, lbNEL, "" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(Hex(c.source) + " to " + LineBreakToIsoName(c.to));
            const TOutcome got = ConvertInPlace(c.source, { uint32_t(c.read), kRewriterCodePageKeep, uint32_t(c.to) });
            if (c.reason.empty()) {
                EXPECT_TRUE(ConversionSucceeded(got.status)) << got.reason;
                continue;
            }
            EXPECT_EQ(got.status, convStatusProcessingFailed);
            EXPECT_EQ(got.reason, c.reason);
            EXPECT_EQ(got.bytes, c.source);
        }
    }

    TEST(NamedReadEncoding, NamesTheFirstCharacterTheTargetEncodingCannotHoldWithItsLine)
    {
        // Lines are counted by the break written, after its conversion; whole and in pieces of 1, 3
        // and 4096 bytes alike, also where the character comes many pieces into the file or beyond
        // the blocks the search encodes at once.
        std::string longText;
        for (int i = 0; i < 30000; ++i)
            longText += "line\r\n";
        const struct
        {
            std::string source;
            CodePageId write;
            LineBreakId to;
            std::string reason;
        } cases[] = {
            { "\xE6\x97\xA5\n", cpWindows1252, lbKeep,
                "the character U+65E5 (line 1) cannot be written in windows-1252" },
            { "a\r\nb \xE6\x97\xA5\xE6\x97\xA5\r\n", cpWindows1252, lbKeep,
                "the character U+65E5 (line 2) cannot be written in windows-1252" },
            { "a\nb\nc\xF0\x9F\x98\x80\n", cpISO88591, lbCRLF,
                "the character U+1F600 (line 3) cannot be written in ISO-8859-1" },
            { "a\rb\r\xC3\xA9", cpASCII, lbKeep, "the character U+00E9 (line 3) cannot be written in US-ASCII" },
            // A character out of reach before the first break is named, not the break.
            { "\xC3\xA9\r\n", cpASCII, lbNEL, "the character U+00E9 (line 1) cannot be written in US-ASCII" },
            { longText + "\xCE\xA9", cpWindows1251, lbKeep,
                "the character U+03A9 (line 30001) cannot be written in windows-1251" },
            { longText + "\xCE\xA9", cpWindows1251, lbLF,
                "the character U+03A9 (line 30001) cannot be written in windows-1251" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.reason);
            const TOutcome got = ConvertInPlace(c.source, { cpUTF8, uint32_t(c.write), uint32_t(c.to) });
            EXPECT_EQ(got.status, convStatusProcessingFailed);
            EXPECT_EQ(got.reason, c.reason);
            EXPECT_EQ(got.bytes, c.source);
        }
    }

    TEST(UnmarkedUtf16Forms, TellsTextInUtf16WithoutAMarkFromBinaryContent)
    {
        const auto le = [](const char16_t* text) {
            std::string bytes;
            for (const char16_t* p = text; *p; ++p) {
                bytes += char(*p & 0xFF);
                bytes += char(*p >> 8);
            }
            return bytes;
        };
        const auto be = [](const char16_t* text) {
            std::string bytes;
            for (const char16_t* p = text; *p; ++p) {
                bytes += char(*p >> 8);
                bytes += char(*p & 0xFF);
            }
            return bytes;
        };
        const struct
        {
            const char* name;
            std::string bytes;
            std::vector<CodePageId> forms;
        } cases[] = {
            { "Japanese, little endian", le(u"日本語のテキスト\n"), { cpUTF16LE } },
            { "Japanese, big endian", be(u"日本語のテキスト\n"), { cpUTF16BE } },
            { "two emoji", le(u"\U0001F600 \U0001F600\r\n"), { cpUTF16LE } },
            { "a pair after a Latin letter", "\x61\x00\x3D\xD8\x00\xDE\x0A\x00"s, { cpUTF16LE } },
            { "as plain either way", le(u"中\u2000 文"), { cpUTF16LE, cpUTF16BE } },
            { "two letters without a space or a break", "p\0\1\2"s, {} },
            { "a zero unit", le(u"ab") + "\0\0"s, {} },
            { "an odd length", le(u"日本") + "x", {} },
            { "a lone second surrogate", le(u"日") + "\x00\xDC"s, {} },
            { "a control character", le(u"日\u0001本"), {} },
            { "a PNG header", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, {} },
            { "a mark", "\xFF\xFE" + le(u"日本"), {} },
            { "empty", "", {} },
        };
        TTempFolder folder("rs-utf16");
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            WriteBytes(folder / "f.bin", c.bytes);
            EXPECT_EQ(UnmarkedUtf16Forms(folder / "f.bin"), c.forms);
        }
        EXPECT_TRUE(UnmarkedUtf16Forms(folder / "missing.bin").empty());
    }

} // namespace
} // namespace rs
