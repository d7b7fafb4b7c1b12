// One set of tag texts and stream values for one audio file, whatever its format: the reader is
// chosen by the file's extension, or by its first bytes when that reader fails; a file no reader
// recognises gets artist and title from its name. Files are only read.
#pragma once

#include "fileinfo/KVLAudioInfoConsts.h"

#include <cstdint>
#include <stop_token>
#include <string>

namespace rs {

enum TAudioInfoFormat : int32_t {
    aifUnknow = 0, // the spelling that stored values rely on
    aifMP3 = 1,
    aifFLAC = 2,
    aifOGG = 3,
    aifOPUS = 4,
    aifSPX = 5,
    aifWMA = 6,
    aifWAV = 7,
    aifAPE = 8,
    aifWV = 9,
};

// The format by the first 12 bytes; aifUnknow for a file of fewer. Throws rs::EFileError when the file
// exists but cannot be opened.
[[nodiscard]] TAudioInfoFormat DetectFormat(const std::string& fileName);

class TAudioInfo
{
public:
    explicit TAudioInfo(const std::string& fileName = {});
    virtual ~TAudioInfo() = default;

    [[nodiscard]] const std::string& FileName() const { return m_fileName; }
    [[nodiscard]] const std::string& Artist() const { return m_artist; }
    [[nodiscard]] const std::string& Title() const { return m_title; }
    [[nodiscard]] const std::string& Album() const { return m_album; }
    [[nodiscard]] const std::string& Year() const { return m_year; }
    [[nodiscard]] const std::string& Genre() const { return m_genre; }
    [[nodiscard]] int32_t Duration() const { return m_duration; }
    [[nodiscard]] double DurationExact() const { return m_durationExact; }
    [[nodiscard]] const std::string& Track() const { return m_track; }
    [[nodiscard]] std::string TrackNumber() const { return AudioTrackToText(m_track, true); }
    [[nodiscard]] const std::string& DiscNumber() const { return m_discNumber; }
    [[nodiscard]] const std::string& Comment() const { return m_comment; }
    int32_t Tag = 0;
    [[nodiscard]] const std::string& Codec() const { return m_codec; }
    [[nodiscard]] TAudioInfoChannels Channels() const { return m_channels; }
    [[nodiscard]] int32_t SampleRate() const { return m_sampleRate; }
    [[nodiscard]] int32_t BitRate() const { return m_bitRate; } // kbit/s
    bool RemoveLineBreaks = false;
    [[nodiscard]] TAudioInfoFormat Format() const { return m_format; }

    void Clear();
    // True when a format reader recognised the file. A file that exists but cannot be read, or that
    // ends while it is read, gives False with the values of an unrecognised file (artist and title from
    // its name). A stop asked through stop ends the reading with EInfoReadingStopped.
    bool ReadFile(const std::string& fileName, std::stop_token stop = {});

private:
    bool ReadWithFormat(TAudioInfoFormat format, const std::string& fileName);
    bool ReadMP3(const std::string& fileName);
    bool ReadFLAC(const std::string& fileName);
    bool ReadOGG(const std::string& fileName);
    bool ReadWMA(const std::string& fileName);
    bool ReadWV(const std::string& fileName);
    bool ReadAPE(const std::string& fileName);
    bool ReadWAV(const std::string& fileName);
    bool ReadFileName(const std::string& fileName);
    template <class TTag> void CopyCommentTexts(const TTag& tag, const std::string& fileName);
    template <class TTag> bool ReadApeFile(const std::string& fileName, TAudioInfoFormat format);
    void CleanTexts(bool nulToBlank, bool tabToBlank);
    void SetDuration(double seconds);

    std::string m_fileName;
    std::string m_artist, m_title, m_album, m_year, m_genre, m_track, m_discNumber, m_comment;
    int32_t m_duration = 0;
    double m_durationExact = 0;
    std::string m_codec;
    TAudioInfoChannels m_channels = aicUnknown;
    int32_t m_sampleRate = 0;
    int32_t m_bitRate = 0;
    TAudioInfoFormat m_format = aifUnknow;
    std::stop_token m_stop;
};

} // namespace rs
