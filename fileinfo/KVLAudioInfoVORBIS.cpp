// Ogg Vorbis, Opus and Speex reading; see KVLAudioInfoVORBIS.h.
//
// The comment header may span pages: pages are appended to the packet stream while a length needs
// more bytes, but a length beyond what the file still holds stops the reading before any page is
// appended, keeping the comments read so far. The last page is found in one read of the file's last
// 40,964 bytes.
#include "fileinfo/KVLAudioInfoVORBIS.h"

#include "fileinfo/KVLInfoStreams.h"
#include "platform/Ascii.h"
#include "platform/FileErrors.h"
#include "platform/FormatSettings.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf8.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace rs {

namespace {

    // Number of end positions tested for a page's capture pattern. FindLastGranule reads three
    // bytes more than this (40,964 in all), so the earliest probe still has four bytes to compare.
    constexpr int64_t kGranuleProbes = 40961;

    // Comment bytes that are valid UTF-8 are kept as they are; any other bytes are read as the
    // system's ANSI code page.
    std::string AsText(const std::string& bytes)
    {
        return IsValidUTF8(bytes) ? bytes : DecodeSingleByte(bytes, SystemAnsiCodePage());
    }

} // namespace

// ---- Pages ----

namespace vorbis {

    // Copies the bytes at the source's position into PeekedHeader, zero-filled if the stream is
    // shorter, then seeks back. The caller can test for "OggS" without consuming anything.
    TOGGStream::TOGGStream(TByteStream& source)
        : rs::TOGGStream(source)
    {
        const uint64_t position = source.Position();
        ReadZeroFilled(source, PeekedHeader.data(), PeekedHeader.size());
        source.Seek(position);
    }

    // A page header is 27 fixed bytes plus one lacing byte per segment, whose count is byte 26.
    // With 255 segments that is 282, the array size; three segments give 30.
    int32_t TOGGStream::PageHeaderSize(const std::array<uint8_t, 282>& header) { return 27 + header[26]; }

    // The body size is the sum of the lacing values. For example, segments 255, 255 and 10 give
    // 520 bytes.
    int32_t TOGGStream::PageBodySize(const std::array<uint8_t, 282>& header)
    {
        int32_t size = 0;
        for (int32_t i = 0; i < header[26]; ++i)
            size += header[size_t(27 + i)];
        return size;
    }

    int32_t TOGGStream::PageSize(const std::array<uint8_t, 282>& header)
    {
        return PageHeaderSize(header) + PageBodySize(header);
    }

    // Reads the fixed header and the segment table, then seeks back, so the whole page (header and
    // body) is appended to dest or skipped. On a short read, a missing "OggS" or a page longer
    // than what is left, it returns false with the position at the page start.
    bool TOGGStream::GetNextPage(std::array<uint8_t, 282>& header, std::string* dest)
    {
        header.fill(0);
        const uint64_t position = Source.Position();
        if (Source.Read(header.data(), 27) < 27 || std::memcmp(header.data(), "OggS", 4) != 0) {
            Source.Seek(position);
            return false;
        }
        const size_t segments = header[26];
        if (Source.Read(header.data() + 27, segments) < segments) {
            Source.Seek(position);
            return false;
        }
        Source.Seek(position);
        const uint64_t size = uint64_t(PageSize(header));
        if (size > BytesLeft(Source))
            return false;
        if (dest)
            dest->append(ReadBytes(Source, size));
        else
            Skip(Source, size);
        ++PagesRead;
        return true;
    }

} // namespace vorbis

// ---- Frames ----

std::string BytesToSizeText(int64_t count)
{
    // Below 1024 the count is shown in bytes. Otherwise the loop divides while the value is still
    // at least 1024 after one more division, and the last division leaves a value from 1 to under
    // 1024 in the chosen unit. For example, 5,000,000 becomes 4882.8, then 4.768 MB, which prints
    // as 4.77 with the locale's decimal separator.
    if (count < 1024)
        return std::to_string(count) + " Byte";
    static constexpr const char* kUnits[] = { " KB", " MB", " GB", " TB", " PB", " EB", " ZB", " YB" };
    double value = double(count);
    size_t unit = 0;
    while (value >= 1024 * 1024 && unit + 1 < std::size(kUnits)) {
        value /= 1024;
        ++unit;
    }
    value /= 1024;
    // Four significant digits.
    const double scale = std::pow(10.0, 3 - std::floor(std::log10(value)));
    value = std::round(value * scale) / scale;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string result = text;
    const size_t dot = result.find('.');
    if (dot != std::string::npos)
        result.replace(dot, 1, DefaultFormatSettings().DecimalSeparator);
    return result + kUnits[unit];
}

// Format 1 is text, 2 a picture block and 3 other binary data; binary values show only their size.
// Any other format gives an empty text.
std::string TVorbisTagFrame::GetText() const
{
    switch (Format) {
    case 1:
        return AsText(Value);
    case 2:
        return "COVER ART BINARY " + BytesToSizeText(int64_t(Value.size()));
    case 3:
        return "BINARY " + BytesToSizeText(int64_t(Value.size()));
    default:
        return {};
    }
}

// ---- Tag ----

void TVorbisTag::Clear()
{
    // CodecKind is not reset here; LoadFromFile and LoadFromStream set it to 0 themselves.
    ClearFrames();
    FileName.clear();
    Vendor.clear();
    FileSize = 0;
    Loaded = false;
    Album.clear();
    Artist.clear();
    Comment.clear();
    Genre.clear();
    Title.clear();
    Date.clear();
    TrackNumber.clear();
    DiscNumber.clear();
    VorbisHeader.fill(0);
    OpusHeader.fill(0);
    SpeexHeader.fill(0);
    CommentCount = ID3Size = StreamSize = AudioStart = 0;
    LastGranule = 0;
    FirstPage.clear();
    m_bitRate = 0;
}

// Index is the frame's position in Frames. A name that is already present gets a second frame
// rather than replacing the first.
TVorbisTagFrame* TVorbisTag::AddFrame(const std::string& name)
{
    auto& frame = Frames.emplace_back(std::make_unique<TVorbisTagFrame>());
    frame->Name = name;
    frame->Index = int32_t(Frames.size() - 1);
    return frame.get();
}

// Names are compared in ASCII upper case, and the first match wins, so of two ARTIST fields only
// the first is returned. No match gives an empty text.
std::string TVorbisTag::GetFrameText(const std::string& name) const
{
    const std::string wanted = AsciiUpperCase(name);
    for (const auto& frame : Frames)
        if (AsciiUpperCase(frame->Name) == wanted)
            return frame->GetText();
    return {};
}

// A field without '=' is dropped. The split is at the first '=', so "title=A=B" gives the name
// TITLE and the value "A=B".
void TVorbisTag::ParseComment(const std::string& text)
{
    const size_t equals = text.find('=');
    if (equals == std::string::npos)
        return;
    TVorbisTagFrame* frame = AddFrame(AsciiUpperCase(text.substr(0, equals)));
    frame->Value = text.substr(equals + 1);
    frame->Format = frame->Name == "METADATA_BLOCK_PICTURE" ? 2 : 1;
}

// A stop request is passed on to the caller; any other exception, or a stream that could not be
// opened, yields false. FileName is set only on success.
bool TVorbisTag::LoadFromFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    Loaded = false;
    CodecKind = 0;
    try {
        std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::Open(fileName, std::move(stop));
        if (!stream || LoadFromStream(*stream) != 0)
            return false;
    } catch (const EInfoReadingStopped&) {
        throw;
    } catch (const std::exception&) {
        return false;
    }
    FileName = fileName;
    return true;
}

// The stream's position is restored on every path, including a stop. Failure of any kind becomes
// 65535.
int32_t TVorbisTag::LoadFromStream(TByteStream& stream)
{
    Loaded = false;
    CodecKind = 0;
    Clear();
    FileSize = int64_t(stream.Size());
    const uint64_t position = stream.Position();
    try {
        Loaded = ReadFromStream(stream);
    } catch (const EInfoReadingStopped&) {
        stream.Seek(position);
        throw;
    } catch (const std::exception&) {
        // A read error, or anything else a damaged file makes the reading raise, is a file not read.
        Loaded = false;
    }
    stream.Seek(position);
    return Loaded ? 0 : 65535;
}

// Offset 28 skips the 27-byte page header and one lacing byte, which is where the first packet
// begins when the first page has a single segment. Short data is zero-filled, and the position is
// restored.
template <size_t N> void TVorbisTag::ReadCodecHeader(TByteStream& stream, std::array<uint8_t, N>& header) const
{
    const uint64_t position = stream.Position();
    stream.Seek(uint64_t(ID3Size) + 28);
    ReadZeroFilled(stream, header.data(), N);
    stream.Seek(position);
}

bool TVorbisTag::ReadFromStream(TByteStream& stream)
{
    // An ID3v2 tag before the stream is passed over.
    ID3Size = int32_t(ReadID3v2TagSize(stream));
    StreamSize = int32_t(uint32_t(stream.Size()));
    stream.Seek(uint64_t(ID3Size));
    vorbis::TOGGStream ogg(stream);
    // A stream that does not start with a page right after the ID3v2 tag is rejected before
    // anything is read.
    if (std::memcmp(ogg.PeekedHeader.data(), "OggS", 4) != 0)
        return false;
    // The first page holds the codec's identification header.
    TPacketStream first;
    (void)ogg.ReadPage(first);
    FirstPage = first.Bytes();
    // This is only a first value; ReadComments replaces it with the position after the comment
    // pages.
    AudioStart = int32_t(stream.Position());
    // The second page holds the comments, whose layout names the codec.
    TPacketStream packets;
    (void)ogg.ReadPage(packets);
    packets.Seek(0);
    const std::string& body = packets.Bytes();
    // An Opus comment packet starts with "OpusTags", and a Vorbis one with type byte 3 and
    // "vorbis". A Speex comment packet has no magic, so Speex is recognised from the first page
    // and its comments are read from offset 0.
    if (body.compare(0, 8, "OpusTags") == 0) {
        CodecKind = 2;
        ReadCodecHeader(stream, OpusHeader);
        packets.Seek(8);
        ReadComments(packets, ogg, stream);
    } else if (body.size() >= 7 && uint8_t(body[0]) == 3 && body.compare(1, 6, "vorbis") == 0) {
        CodecKind = 1;
        ReadCodecHeader(stream, VorbisHeader);
        packets.Seek(7);
        ReadComments(packets, ogg, stream);
    } else if (FirstPage.compare(0, 8, "Speex   ") == 0) {
        CodecKind = 4;
        ReadCodecHeader(stream, SpeexHeader);
        packets.Seek(0);
        ReadComments(packets, ogg, stream);
    } else {
        // For Theora, pages 3 to 19 are searched for the comment packet (type 0x81, "theora"), and
        // each page replaces the previous one. Theora gets comments but no duration or bit rate. A
        // stream whose codec is not recognised is not read.
        for (int page = 3; page <= 19; ++page) {
            packets.Assign({});
            if (!ogg.ReadPage(packets))
                break;
            const std::string& next = packets.Bytes();
            if (next.size() >= 7 && uint8_t(next[0]) == 0x81 && next.compare(1, 6, "theora") == 0) {
                CodecKind = 3;
                packets.Seek(7);
                ReadComments(packets, ogg, stream);
                break;
            }
        }
        if (CodecKind == 0)
            return false;
    }
    // Vorbis, Opus and Speex have a duration from their last granule position, and a bit rate.
    if (CalculateInfo && (CodecKind == 1 || CodecKind == 2 || CodecKind == 4)) {
        LastGranule = FindLastGranule(stream);
        const double duration = Duration();
        // These are the nominal bit rate bytes of a Vorbis identification header; they are used
        // only when CodecKind is 1. For example, 128000 gives 128 kbit/s.
        const int32_t nominal = int32_t(LE32(VorbisHeader.data() + 20));
        if (CodecKind == 1 && nominal != 0) {
            m_bitRate = nominal / 1000;
        } else if (duration == 0) {
            m_bitRate = 0;
        } else {
            double bytes = double(StreamSize) - AudioStart;
            // The estimate counts everything from AudioStart to the stream's end, page headers
            // included. The exact count adds only page bodies, until the first page GetNextPage
            // cannot read whole.
            if (ExactBitRate) {
                bytes = 0;
                stream.Seek(uint64_t(uint32_t(AudioStart)));
                std::array<uint8_t, 282> header {};
                while (ogg.GetNextPage(header, nullptr))
                    bytes += vorbis::TOGGStream::PageBodySize(header);
            }
            // Dividing by 125 turns bytes per second into kbit/s: 4,000,000 bytes over 250 s gives
            // 16,000 / 125 = 128.
            m_bitRate = RoundedInt32(bytes / duration / 125);
        }
    }
    return true;
}

// The packet holds an LE32 vendor length and the vendor text, an LE32 comment count, then each
// comment as an LE32 length and its bytes. Before each length and each comment, pages are appended
// until enough bytes are present; if they cannot be, reading stops. CommentCount keeps the
// declared count even then.
void TVorbisTag::ReadComments(TPacketStream& packets, vorbis::TOGGStream& ogg, TByteStream& stream)
{
    const auto ensure = [&](uint64_t count) { return ogg.AppendUntil(packets, count); };
    const uint32_t vendorLength = ReadLE32(packets);
    Vendor = AsText(ReadBytes(packets, vendorLength));
    const uint32_t count = ReadLE32(packets);
    CommentCount = int32_t(count);
    for (uint32_t i = 0; i < count; ++i) {
        if (!ensure(4))
            break;
        const uint32_t length = ReadLE32(packets);
        if (!ensure(length))
            break;
        ParseComment(ReadBytes(packets, length));
    }
    AudioStart = int32_t(stream.Position());
    FillCommentTexts(*this, [&](const char* name) { return GetFrameText(name); });
}

// The last "OggS" within the tail is taken as the last page, and its granule position is read from
// header bytes 6 to 13. A file shorter than the span is read whole, and no match gives 0.
int64_t TVorbisTag::FindLastGranule(TByteStream& stream) const
{
    const uint64_t size = stream.Size();
    const uint64_t span = std::min<uint64_t>(size, uint64_t(kGranuleProbes) + 3);
    stream.Seek(size - span);
    const std::string tail = ReadBytes(stream, span);
    for (int64_t i = 0; i < kGranuleProbes && uint64_t(i) + 4 <= tail.size(); ++i) {
        const size_t at = tail.size() - size_t(i) - 4;
        if (tail.compare(at, 4, "OggS") != 0)
            continue;
        uint8_t header[282];
        stream.Seek(size - span + at);
        ReadZeroFilled(stream, header, sizeof header);
        return int64_t(LE64(header + 6));
    }
    return 0;
}

double TVorbisTag::Duration() const
{
    const int32_t rate = SampleRate();
    switch (CodecKind) {
    case 1: {
        if (LastGranule > 0)
            return rate > 0 ? double(LastGranule) / rate : 0;
        // Without a last page: the bytes after the ID3v2 tag at the nominal bit rate.
        const int32_t nominal = int32_t(LE32(VorbisHeader.data() + 20));
        const int32_t channels = VorbisHeader[11];
        const double bytes = double(StreamSize) - ID3Size;
        // For example, 4,800,000 bytes at a nominal 192,000 bit/s give 200 s.
        return nominal > 0 && channels > 0 && bytes > 0 ? bytes * 8 / nominal : 0;
    }
    case 2:
        // Opus granule positions always count 48 kHz samples, whatever rate the header stores.
        return LastGranule > 0 ? double(LastGranule) / 48000 : 0;
    case 4:
        return LastGranule > 0 && rate > 0 ? double(LastGranule) / rate : 0;
    default:
        return 0;
    }
}

int32_t TVorbisTag::SampleRate() const
{
    switch (CodecKind) {
    case 1:
        // In the Vorbis identification header the rate follows the type byte, "vorbis", a 4-byte
        // version and the channel byte at 11.
        return int32_t(LE32(VorbisHeader.data() + 12));
    case 2:
        // The OpusHead rate field follows the 8-byte magic, version, channel count (byte 9) and a
        // 2-byte pre-skip; it is the input rate, not the decoding rate.
        return int32_t(LE32(OpusHeader.data() + 12));
    case 4:
        return int32_t(LE32(SpeexHeader.data() + 36));
    default:
        return 0;
    }
}

TAudioInfoChannels TVorbisTag::ChannelMode() const
{
    int32_t channels = 0;
    switch (CodecKind) {
    case 1:
        channels = VorbisHeader[11];
        break;
    case 2:
        channels = OpusHeader[9];
        break;
    case 4:
        channels = SpeexHeader[48];
        break;
    default:
        return aicUnknown;
    }
    // Zero channels is unknown, one is mono, two is stereo, and any higher count is multichannel.
    return channels == 0 ? aicUnknown : channels == 1 ? aicMono : channels == 2 ? aicStereo : aicMultiChannel;
}

} // namespace rs
