// Frame size, duration, frame rate and aspect ratio of one video file, for the file list's video
// columns: AVI, FLV and the ISO base media files (MP4, MOV, M4V, F4V); Matroska and WebM are only
// recognised. The reader is chosen by the file's extension, or by its first bytes when that reader
// fails. Only headers and box headers are read; a file whose movie box cannot be reached through the
// chain of boxes is searched once, in pieces, for it. Files are only read. A value that no video can
// have (a negative size, duration or frame rate, or a size or duration in whole seconds beyond a
// 32-bit number) is 0.
#pragma once

#include "checksums/ByteStreams.h"

#include <cstdint>
#include <stop_token>
#include <string>
#include <string_view>

namespace rs {

enum TVideoInfoFormat : int32_t { vifUnknown = 0, vifAVI = 1, vifMP4 = 2, vifFLV = 3, vifMKV = 4 };

// One box of an ISO base media file. A box of size 1 carries its size in 64 bits after its type, so
// its data starts 16 bytes in; Size is the box's whole size either way.
struct TChunkInfo
{
    int64_t Start = 0;
    int64_t DataStart = 0;
    uint64_t Size = 0;
    std::string Name;
    int64_t End = 0;
};

// Reads the box header at the stream's position and leaves the stream at the box's end.
[[nodiscard]] TChunkInfo ReadChunkInfo(TByteStream& stream);
// The 8 bytes at position as a big-endian IEEE 754 double; 0 when they lie outside the buffer.
[[nodiscard]] double ReadAMFNumber(std::string_view buffer, size_t position);

// The format by the first 12 bytes; vifUnknown for a shorter file or one that cannot be opened.
[[nodiscard]] TVideoInfoFormat GetVideoFormatByMagic(const std::string& fileName);
[[nodiscard]] TVideoInfoFormat GetVideoFormatByMagic(TByteStream& stream);

class TVideoInfo
{
public:
    explicit TVideoInfo(const std::string& fileName = {});
    virtual ~TVideoInfo() = default;

    [[nodiscard]] TVideoInfoFormat Format() const { return m_format; }
    [[nodiscard]] int32_t Width() const { return m_width; }
    [[nodiscard]] int32_t Height() const { return m_height; }
    [[nodiscard]] int32_t Duration() const { return m_duration; }
    [[nodiscard]] double DurationExact() const { return m_durationExact; }
    [[nodiscard]] double FramesPerSecond() const { return m_framesPerSecond; }
    [[nodiscard]] double AspectRatioFactor() const { return m_aspectRatioFactor; }
    [[nodiscard]] const std::string& AspectRatioStr() const { return m_aspectRatioStr; }
    int32_t Tag = 0;

    // Every value 0 or empty; Tag stays.
    void Clear();
    // True when a reader recognised the file; a missing file, a folder, pipe or device, and a file that
    // cannot be opened give False. A stop asked through stop ends the reading with EInfoReadingStopped.
    bool ReadFile(const std::string& fileName, std::stop_token stop = {});
    // The same on bytes at hand; extension (without the dot, any case) chooses the first reader.
    bool ReadStream(TByteStream& stream, std::string_view extension);

    bool ReadAVI(TByteStream& stream);
    bool ReadFLV(TByteStream& stream);
    bool ReadMP4(TByteStream& stream);
    bool ReadMKV(TByteStream& stream);

private:
    struct TMP4State;
    bool ReadWithFormat(TVideoInfoFormat format, TByteStream& stream);
    void WalkBoxes(TByteStream& stream, TMP4State& state, uint64_t start, uint64_t end, int depth);
    static void EndTrack(TMP4State& state);
    void SetDuration(double seconds);

    TVideoInfoFormat m_format = vifUnknown;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_duration = 0;
    double m_durationExact = 0;
    double m_framesPerSecond = 0;
    double m_aspectRatioFactor = 0;
    std::string m_aspectRatioStr;
};

} // namespace rs
