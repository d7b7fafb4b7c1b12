// The information readers' file stream: its read-ahead window, seeks that cost nothing until the next
// read, a stop request that ends a long scan at its next window, the counting stream the tests use,
// and what the image and video readers let out when their stream raises.
#include "fileinfo/KVLInfoStreams.h"

#include "fileinfo/KVLAudioInfoMP3.h"
#include "fileinfo/KVLImageInfo.h"
#include "fileinfo/KVLVideoInfo.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace rs {
namespace {

    std::string Pattern(size_t size)
    {
        std::string bytes(size, '\0');
        for (size_t i = 0; i < size; ++i)
            bytes[i] = char(i * 7 + i / 251);
        return bytes;
    }

    TEST(InfoFileStream, ReadsAheadOnceAndSeeksBackWithoutReadingAgain)
    {
        testing::TTempFolder folder;
        const std::string bytes = Pattern(200000);
        testing::WriteBytes(folder / "f", bytes);
        std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(folder / "f");
        ASSERT_TRUE(stream);
        char piece[10];
        // The end (as for an ID3v1 tag), then the start, then the end again: each read outside the
        // window reads one window from its position, which at the end is only what is left.
        stream->Seek(bytes.size() - 10);
        ASSERT_EQ(stream->Read(piece, 10), 10u);
        EXPECT_EQ(std::string(piece, 10), bytes.substr(bytes.size() - 10));
        stream->Seek(0);
        ASSERT_EQ(stream->Read(piece, 10), 10u);
        EXPECT_EQ(std::string(piece, 10), bytes.substr(0, 10));
        stream->Seek(bytes.size() - 5);
        EXPECT_EQ(stream->Read(piece, 10), 5u);
        EXPECT_EQ(stream->FileBytesRead(), 10 + TInfoFileStream::kReadAhead + 5);
        // A read across the window's end continues in the next window.
        stream->Seek(TInfoFileStream::kReadAhead - 3);
        ASSERT_EQ(stream->Read(piece, 10), 10u);
        EXPECT_EQ(std::string(piece, 10), bytes.substr(TInfoFileStream::kReadAhead - 3, 10));
        // Past the end nothing comes.
        stream->Seek(bytes.size() + 100);
        EXPECT_EQ(stream->Read(piece, 10), 0u);
    }

    TEST(InfoFileStream, OnlyRegularFilesOpen)
    {
        testing::TTempFolder folder;
        std::filesystem::create_directory(folder / "d");
        EXPECT_FALSE(TInfoFileStream::Open(folder / "d"));
        EXPECT_FALSE(TInfoFileStream::Open("/dev/zero"));
        EXPECT_FALSE(TInfoFileStream::Open(folder / "missing"));
    }

    // Asks the stop once the stream has delivered limit bytes.
    class TStopAfter final : public TByteStream
    {
    public:
        TStopAfter(TByteStream& stream, std::stop_source& stop, uint64_t limit)
            : m_stream(stream)
            , m_stop(stop)
            , m_limit(limit)
        { }
        size_t Read(void* buffer, size_t size) override
        {
            const size_t got = m_stream.Read(buffer, size);
            m_delivered += got;
            if (m_delivered >= m_limit)
                m_stop.request_stop();
            return got;
        }
        void Seek(uint64_t position) override { m_stream.Seek(position); }
        [[nodiscard]] uint64_t Position() const override { return m_stream.Position(); }
        [[nodiscard]] uint64_t Size() const override { return m_stream.Size(); }

    private:
        TByteStream& m_stream;
        std::stop_source& m_stop;
        uint64_t m_limit;
        uint64_t m_delivered = 0;
    };

    TEST(InfoFileStream, TheFrameSearchReadsEachByteOnceAndAStopEndsItAtTheNextWindow)
    {
        testing::TTempFolder folder;
        // Zeros hold no frame: the search walks the whole file, reading every byte once.
        const std::string zeros = folder / "zeros.mp3";
        testing::WriteBytes(zeros, "");
        std::filesystem::resize_file(zeros, 4 << 20);
        {
            std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(zeros);
            TMpegInfo mpeg;
            EXPECT_EQ(mpeg.ReadFromStream(*stream), kMpegNoFrame);
            EXPECT_EQ(stream->FileBytesRead(), uint64_t(4) << 20);
        }
        // 2 GB of zeros (a sparse file): emptying the list asks the stop after the first megabyte.
        std::filesystem::resize_file(zeros, uint64_t(2) << 30);
        std::stop_source stop;
        std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(zeros, stop.get_token());
        TStopAfter stopping(*stream, stop, 1 << 20);
        TMpegInfo mpeg;
        EXPECT_THROW((void)mpeg.ReadFromStream(stopping), EInfoReadingStopped);
        EXPECT_LE(stream->FileBytesRead(), (1u << 20) + TInfoFileStream::kReadAhead);
    }

    // A stream of bytes that raises the given error from every read after the first, as a damaged file
    // may make a reader's own code raise.
    template <class TError> class TRaisingStream final : public TByteStream
    {
    public:
        explicit TRaisingStream(std::string bytes)
            : m_memory(TBytes(bytes.begin(), bytes.end()))
        { }
        size_t Read(void* buffer, size_t size) override
        {
            if (m_reads++ > 0)
                throw TError();
            return m_memory.Read(buffer, size);
        }
        void Seek(uint64_t position) override { m_memory.Seek(position); }
        [[nodiscard]] uint64_t Position() const override { return m_memory.Position(); }
        [[nodiscard]] uint64_t Size() const override { return m_memory.Size(); }

    private:
        TMemoryByteStream m_memory;
        int m_reads = 0;
    };

    struct TLengthError : std::length_error
    {
        TLengthError()
            : std::length_error("too long")
        { }
    };

    TEST(ReaderBoundaries, WhatAReaderRaisesIsItsFailureValueButAStopPassesOn)
    {
        // GIF and MP4 headers whose readers go on reading after the first read.
        const std::string gif = "GIF89a\x02\x00\x02\x00\x00\x00\x00\x00" + std::string(100, 'x');
        const std::string mp4 = std::string("\0\0\0\x10"
                                            "ftypisom",
                                    12)
            + std::string(100, '\0');
        TRaisingStream<TLengthError> gifStream(gif);
        TImageInfo image;
        EXPECT_FALSE(image.ReadStream(gifStream, "gif"));
        EXPECT_EQ(image.Format(), iifUnknow);
        EXPECT_EQ(image.Width(), 0);
        TRaisingStream<TLengthError> mp4Stream(mp4);
        TVideoInfo video;
        EXPECT_FALSE(video.ReadStream(mp4Stream, "mp4"));
        EXPECT_EQ(video.Format(), vifUnknown);
        TRaisingStream<EInfoReadingStopped> stopped(gif);
        EXPECT_THROW((void)image.ReadStream(stopped, "gif"), EInfoReadingStopped);
    }

    TEST(CountingByteStream, CountsBytesAndTheRangeTheyCameFrom)
    {
        TMemoryByteStream memory(TBytes(100, 1));
        TCountingByteStream counting(memory);
        char piece[30];
        counting.Seek(50);
        (void)counting.Read(piece, 30);
        counting.Seek(90);
        (void)counting.Read(piece, 30);
        EXPECT_EQ(counting.BytesRead, 40u);
        EXPECT_EQ(counting.ReadCalls, 2u);
        EXPECT_EQ(counting.LargestRead, 30u);
        EXPECT_EQ(counting.LowestOffset, 50u);
        EXPECT_EQ(counting.HighestEnd, 100u);
    }

    TEST(InfoFieldHelpers, FloatsSaturateAndNaNIsZero)
    {
        EXPECT_EQ(SaturatedInt32(1e12), INT32_MAX);
        EXPECT_EQ(SaturatedInt32(-1e12), INT32_MIN);
        EXPECT_EQ(SaturatedInt32(std::nan("")), 0);
        EXPECT_EQ(RoundedInt32(2.5), 2);
        EXPECT_EQ(RoundedInt32(3.5), 4);
        EXPECT_EQ(SaturatedInt64(1e30), INT64_MAX);
    }

} // namespace
} // namespace rs
