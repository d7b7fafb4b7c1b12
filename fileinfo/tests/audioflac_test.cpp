// FLAC and Ogg readers on crafted streams: metadata walks over blocks, comments and pages, the end
// of a cut stream, and lengths and counts from the file that reach past their block or the stream.
#include "fileinfo/KVLAudioInfoFLAC.h"
#include "fileinfo/KVLAudioInfoVORBIS.h"
#include "fileinfo/KVLInfoStreams.h"
#include "platform/FormatSettings.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    using namespace std::string_literals;

    // Writes the four bytes least significant first, as the Vorbis comment fields and the Ogg
    // granule need; for example, 6 gives 06 00 00 00.
    std::string LE32s(uint32_t v) { return { char(v), char(v >> 8), char(v >> 16), char(v >> 24) }; }
    // Writes the three bytes most significant first, as a FLAC block header's length; for example,
    // 34 gives 00 00 22.
    std::string BE24s(uint32_t v) { return { char(v >> 16), char(v >> 8), char(v) }; }
    TMemoryByteStream Stream(const std::string& bytes) { return TMemoryByteStream(TBytes(bytes.begin(), bytes.end())); }

    // STREAMINFO of 44.1 kHz, 2 channels, 16 bits and the given sample count (low 32 bits).
    std::string StreamInfo(uint32_t samples, bool last)
    {
        // The body is 10 + 3 + 1 + 4 + 16 = 34 bytes, which matches the length of 34 written in
        // the header below. Bytes 14 to 17 are left zero for the sample count.
        std::string body = std::string(10, '\0') + "\x0A\xC4\x42"s + char(0xF0 | 0) + std::string(4, '\0') + std::string(16, '\0');
        // Stores the count's low 32 bits most significant first; for example, 441,000 = 0x0006BAA8
        // becomes 00 06 BA A8 in bytes 14 to 17.
        body[14] = char(samples >> 24);
        body[15] = char(samples >> 16);
        body[16] = char(samples >> 8);
        body[17] = char(samples);
        // The byte after the magic has the high bit set when this is the last metadata block, and
        // a block type of 0.
        return "fLaC"s + char(last ? 0x80 : 0) + BE24s(34) + body;
    }
    std::string Block(int type, const std::string& body, bool last = false)
    {
        // Sets the last-block flag on the type byte, followed by the body's length in 24 bits, so
        // a body must stay under 2^24 bytes.
        return char((last ? 0x80 : 0) | type) + BE24s(uint32_t(body.size())) + body;
    }
    std::string Comments(const std::vector<std::string>& entries)
    {
        // The vendor's length and text, then the entry count, then each entry with its own length
        // before it.
        std::string body = LE32s(6) + "vendor" + LE32s(uint32_t(entries.size()));
        for (const std::string& entry : entries)
            body += LE32s(uint32_t(entry.size())) + entry;
        return body;
    }

    TEST(FlacTag, CommentsAfterAPictureAndTheirNamesInAnyCase)
    {
        // A 3,000-byte picture block comes before the comments, and the padding block is marked
        // last, so the walk must skip a large block and then stop before the 1,000 audio bytes.
        const std::string bytes = StreamInfo(441000, false) + Block(6, std::string(3000, 'p'))
            + Block(4, Comments({ "title=Low", "ARTIST=First", "ARTIST=Second", "nothing", "COMMENT=a\tb\r\nc" })) + Block(1, std::string(100, '\0'), true)
            + std::string(1000, 'a');
        auto stream = Stream(bytes);
        TFlacTag tag;
        ASSERT_EQ(tag.LoadFromStream(stream, true, true), kFlacRead);
        EXPECT_EQ(tag.Title, "Low");
        EXPECT_EQ(tag.Artist, "First");
        // The tab becomes a blank, but the CR LF stays.
        EXPECT_EQ(tag.Comment, "a b\r\nc");
        EXPECT_EQ(tag.Vendor, "vendor");
        // Of the five entries, four are kept.
        EXPECT_EQ(tag.Comments.size(), 4u);
        // 441,000 samples / 44,100 Hz = 10 s.
        EXPECT_DOUBLE_EQ(tag.Duration(), 10.0);
        // The audio starts just after the last metadata block, which is the stream's size less the
        // 1,000 trailing bytes.
        EXPECT_EQ(tag.AudioStart, int64_t(bytes.size() - 1000));
        // 8,000 bits over 10 s is 0.8 kbit/s, which gives the expected 1.
        EXPECT_EQ(tag.BitRate, 1); // 1,000 bytes over 10 s
    }

    TEST(FlacTag, TheWalkEndsAtAnUnknownTypeTheLastBlockOrTheStreamsEnd)
    {
        // Each case gives a trace name, the bytes, the expected result code, and the title
        // expected after the walk. A block of type 9 stops the walk before the comments. The
        // 0x100000-byte picture has only 3 bytes present. The ID3 header's size of 7F 7F 7F 7F
        // runs past the file.
        struct TCase
        {
            const char* name;
            std::string bytes;
            int32_t code;
            const char* title;
        } cases[] = {
            { "only STREAMINFO", StreamInfo(1000, true), kFlacOnlyStreamInfo, "" },
            { "type above 6", StreamInfo(1000, false) + Block(9, "xx") + Block(4, Comments({ "TITLE=No" }), true), kFlacRead, "" },
            { "cut after the comments", StreamInfo(1000, false) + Block(4, Comments({ "TITLE=Yes" })), kFlacRead, "Yes" },
            { "body beyond the end", StreamInfo(1000, false) + Block(4, Comments({ "TITLE=Yes" })) + "\x06\x10\x00\x00pic"s, kFlacRead, "Yes" },
            { "no samples", StreamInfo(0, false) + Block(1, "x", true), kFlacRead, "" },
            { "ID3 claiming more than the file", "ID3\x03\0\0\x7F\x7F\x7F\x7F"s + StreamInfo(1000, true), kFlacNotFlac, "" },
            { "empty", "", kFlacEmpty, "" },
        };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.name);
            auto stream = Stream(c.bytes);
            TFlacTag tag;
            // A fresh tag for each case, so that no title carries over from an earlier case.
            EXPECT_EQ(tag.LoadFromStream(stream, true, true), c.code);
            EXPECT_EQ(tag.Title, c.title);
        }
    }

    TEST(FlacTag, CountsAndLengthsStopAtTheBlocksEnd)
    {
        // A vendor length and a comment count of 0x7FFFFFFF in a block of 16 bytes, followed by zeros
        // to the end of the stream: the loop ends at the block's end, not after 2^31 entries.
        for (const std::string& comment : { LE32s(0x7FFFFFFF) + LE32s(0x7FFFFFFF), LE32s(0) + LE32s(0x7FFFFFFF) }) {
            // The block is 16 bytes: the two 32-bit fields plus 8 zero bytes. The 100,000 zero
            // bytes after it would feed a loop that ran past the block.
            const std::string bytes = StreamInfo(1000, false) + Block(4, comment + std::string(8, '\0'), true) + std::string(100000, '\0');
            auto memory = Stream(bytes);
            // Wraps the memory stream so that the test can count every byte the reader takes.
            TCountingByteStream counting(memory);
            TFlacTag tag;
            EXPECT_EQ(tag.LoadFromStream(counting, false, true), kFlacRead);
            // StreamInfo, the block header and the 16-byte body come to 42 + 4 + 16 = 62 bytes,
            // far below the 100,000 zero bytes that follow.
            EXPECT_LT(counting.BytesRead, 200u);
            EXPECT_TRUE(tag.Comments.empty());
        }
        // Samples above 2^32 count only their low 32 bits.
        std::string big = StreamInfo(44100, true);
        // Index 8 + 13 skips the magic and the block header to reach body byte 13, just before the
        // four count bytes at 14 to 17.
        big[8 + 13] = char(0x01);
        auto stream = Stream(big);
        TFlacTag tag;
        (void)tag.LoadFromStream(stream, false, true);
        // Only the low 44,100 samples count: 44,100 / 44,100 Hz = 1 s.
        EXPECT_DOUBLE_EQ(tag.Duration(), 1.0);
    }

    // ---- Ogg ----

    std::string Page(const std::string& body, uint64_t granule = 0)
    {
        // Builds the lacing values of at most 255 each; for example, a 1,000-byte body gives 255,
        // 255, 255, 235. The loop stops at 255 values, so bodies above 255 × 255 bytes are not
        // fully laced.
        std::string lacing;
        size_t left = body.size();
        do {
            lacing += char(std::min<size_t>(left, 255));
            left -= std::min<size_t>(left, 255);
        } while (left > 0 && lacing.size() < 255);
        // "OggS", then version 0 and header type 0, the 64-bit granule, 12 zero bytes for the
        // serial number, sequence number and checksum, and the segment count.
        std::string header = "OggS\0\0"s + LE32s(uint32_t(granule)) + LE32s(uint32_t(granule >> 32)) + std::string(12, '\0')
            + char(lacing.size());
        return header + lacing + body;
    }
    // Version 1, 2 channels, a pre-skip of 0x0138 = 312 samples, an input rate of 44,100 Hz, and
    // then the gain and mapping bytes.
    std::string OpusHead() { return "OpusHead\x01\x02"s + "\x38\x01"s + LE32s(44100) + "\0\0\0"s; }

    TEST(VorbisTag, OpusCommentsOverSeveralPagesAndTheLastGranule)
    {
        // The expected text "1.50 KB" depends on the format settings set here.
        TScopedFormatSettings settings(".", ",");
        // The comment packet spans two pages; the picture comment is a frame of its own; the last
        // page's granule of 480,000 gives 10 s whatever the input rate.
        const std::string comments = "OpusTags" + LE32s(3) + "enc" + LE32s(3) + LE32s(10) + "TITLE=Long"
            + LE32s(1559) + "METADATA_BLOCK_PICTURE=" + std::string(1536, 'x') + LE32s(11) + "ARTIST=Some";
        // The comment packet is 1,611 bytes, so it is split into 1,000 bytes on one page and 611
        // bytes on the next.
        const std::string bytes = Page(OpusHead()) + Page(comments.substr(0, 1000)) + Page(comments.substr(1000))
            + Page(std::string(500, 'a')) + Page(std::string(100, 'b'), 480000);
        auto stream = Stream(bytes);
        TVorbisTag tag;
        ASSERT_EQ(tag.LoadFromStream(stream), 0);
        EXPECT_EQ(tag.CodecKind, 2);
        EXPECT_EQ(tag.Title, "Long");
        EXPECT_EQ(tag.Artist, "Some");
        // 1,536 bytes / 1,024 = 1.50 KB.
        EXPECT_EQ(tag.Frames.at(1)->GetText(), "COVER ART BINARY 1.50 KB");
        // An Opus granule counts 48 kHz samples: 480,000 / 48,000 = 10 s.
        EXPECT_DOUBLE_EQ(tag.Duration(), 10.0);
        // The rate is the OpusHead's input rate of 44,100, not 48,000.
        EXPECT_EQ(tag.SampleRate(), 44100);
        EXPECT_EQ(tag.ChannelMode(), aicStereo);
    }

    TEST(VorbisTag, ACommentLengthBeyondTheFileStopsBeforeAnyPageIsAppended)
    {
        // The count says 2 entries, but the second claims 0xFFFFFFFF bytes and has only one.
        const std::string comments = "OpusTags" + LE32s(3) + "enc" + LE32s(2) + LE32s(10) + "TITLE=Kept" + LE32s(0xFFFFFFFF) + "x";
        const std::string bytes = Page(OpusHead()) + Page(comments) + Page(std::string(3000, 'a'), 48000);
        auto memory = Stream(bytes);
        TCountingByteStream counting(memory);
        TVorbisTag tag;
        // Without the duration, which reads the end of the file, only the header pages are read.
        tag.CalculateInfo = false;
        ASSERT_EQ(tag.LoadFromStream(counting), 0);
        EXPECT_EQ(tag.Title, "Kept");
        EXPECT_LT(counting.BytesRead, 3000u); // the audio page was never appended
        tag.CalculateInfo = true;
        // Without a page in the last 40,964 bytes there is no granule, so neither duration nor rate.
        const std::string far = Page(OpusHead()) + Page("OpusTags" + LE32s(0) + LE32s(0)) + std::string(50000, 'z');
        auto farStream = Stream(far);
        ASSERT_EQ(tag.LoadFromStream(farStream), 0);
        EXPECT_EQ(tag.LastGranule, 0);
        EXPECT_EQ(tag.Duration(), 0);
        EXPECT_EQ(tag.BitRate(), 0);
    }

    TEST(VorbisTag, SpeexIsKnownByItsFirstPageAndTheoraOnlyOnALaterPage)
    {
        // An 80-byte Speex header, with the rate at offset 36 and the channel count at offset 48.
        std::string speex = "Speex   " + std::string(72, '\0');
        speex.replace(36, 4, LE32s(8000));
        speex.replace(48, 4, LE32s(1));
        // A Speex comment packet has no codec prefix: a vendor length of 0, one entry, "TITLE=S".
        // The last granule gives 16,000 / 8,000 Hz = 2 s.
        auto speexStream = Stream(Page(speex) + Page(LE32s(0) + LE32s(1) + LE32s(7) + "TITLE=S") + Page("x", 16000));
        TVorbisTag tag;
        ASSERT_EQ(tag.LoadFromStream(speexStream), 0);
        EXPECT_EQ(tag.CodecKind, 4);
        EXPECT_EQ(tag.Title, "S");
        EXPECT_DOUBLE_EQ(tag.Duration(), 2.0);
        const std::string theora = "\x81theora" + LE32s(0) + LE32s(1) + LE32s(7) + "TITLE=T";
        // With the comment packet on the second page, the load fails.
        auto second = Stream(Page("\x80theora") + Page(theora));
        EXPECT_NE(tag.LoadFromStream(second), 0);
        // With another page between the two, the comment packet on the third page is read.
        auto third = Stream(Page("\x80theora") + Page("other") + Page(theora));
        ASSERT_EQ(tag.LoadFromStream(third), 0);
        EXPECT_EQ(tag.CodecKind, 3);
        EXPECT_EQ(tag.Title, "T");
        // No page in this stream carries a granule, so there is no duration.
        EXPECT_EQ(tag.Duration(), 0);
    }

} // namespace
} // namespace rs
