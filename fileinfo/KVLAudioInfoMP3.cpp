// MPEG audio and ID3 reading; see KVLAudioInfoMP3.h.
//
// Sizes in the tags come from the file: a frame size is compared with the bytes left before anything
// is allocated, and only the bodies of the frames whose texts are asked for are read at all. The frame
// search keeps a 64 KiB window of the stream and reads it again only when a candidate and the two
// frames after it could reach past its end, so each byte of the stream is read once.
#include "fileinfo/KVLAudioInfoMP3.h"

#include "fileinfo/KVLAudioInfoAPE.h"
#include "fileinfo/KVLInfoStreams.h"
#include "foundation/KVLBasic.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>

namespace rs {

namespace {

    // Frame ids per row for versions 2.2, 2.3 and 2.4.
    constexpr std::array<std::array<const char*, 3>, 23> kFrameIds = { {
        { "TP1", "TPE1", "TPE1" }, // artist
        { "TT2", "TIT2", "TIT2" }, // title
        { "TAL", "TALB", "TALB" }, // album
        { "TYE", "TYER", "TDRC" }, // year
        { "TCO", "TCON", "TCON" }, // genre
        { "COM", "COMM", "COMM" }, // comment
        { "TRK", "TRCK", "TRCK" }, // track
        { "ULT", "USLT", "USLT" }, // lyrics
        { "PIC", "APIC", "APIC" }, // picture
        { "TCM", "TCOM", "TCOM" }, // composer
        { "TOA", "TOPE", "TOPE" }, // original artist
        { "TCR", "TCOP", "TCOP" }, // copyright
        { "WXX", "WXXX", "WXXX" }, // address
        { "TEN", "TENC", "TENC" }, // encoded by
        { "TP2", "TPE2", "TPE2" }, // band
        { "TP3", "TPE3", "TPE3" }, // conductor
        { "TXT", "TEXT", "TEXT" }, // lyricist
        { "TPB", "TPUB", "TPUB" }, // publisher
        { "TBP", "TBPM", "TBPM" }, // beats per minute
        { "TLE", "TLEN", "TLEN" }, // length
        { "IPL", "IPLS", "TIPL" }, // involved people
        { "CNT", "PCNT", "PCNT" }, // play counter
        { "TPA", "TPOS", "TPOS" }, // disc number
    } };

    constexpr std::array<int32_t, 8> kReadRows = { id3RowArtist, id3RowTitle, id3RowAlbum, id3RowYear, id3RowGenre,
        id3RowComment, id3RowTrack, id3RowDiscNumber };

    std::string TrimRight32(std::string text)
    {
        while (!text.empty() && uint8_t(text.back()) <= 32)
            text.pop_back();
        return text;
    }

    // Bit rates in kbit/s by index 1 to 14: MPEG-1 layers 1 to 3, then MPEG-2 and 2.5 layer 1 and
    // layers 2 and 3.
    constexpr int32_t kBitRates[5][15] = {
        { 0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384 },
        { 0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320 },
        { 0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256 },
        { 0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160 },
    };
    constexpr int32_t kSampleRates[3][3] = { { 44100, 48000, 32000 }, { 22050, 24000, 16000 }, { 11025, 12000, 8000 } };

    // The longest frame any header can announce is below 3,000 bytes; a candidate whose two
    // following frames may lie beyond the window makes the window move up to it.
    constexpr uint64_t kCandidateReach = 8192;

} // namespace

const std::array<std::string, 126>& ID3v1Genres()
{
    static const std::array<std::string, 126> genres = { "Blues", "Classic Rock", "Country", "Dance", "Disco", "Funk",
        "Grunge", "Hip-Hop", "Jazz", "Metal", "New Age", "Oldies", "", "Pop", "R&B", "Rap", "Reggae", "Rock", "Techno",
        "Industrial", "Alternative", "Ska", "Death Metal", "Pranks", "Soundtrack", "Euro-Techno", "Ambient", "Trip-Hop",
        "Vocal", "Jazz+Funk", "Fusion", "Trance", "Classical", "Instrumental", "Acid", "House", "Game", "Sound Clip",
        "Gospel", "Noise", "AlternRock", "Bass", "Soul", "Punk", "Space", "Meditative", "Instrumental Pop",
        "Instrumental Rock", "Ethnic", "Gothic", "Darkwave", "Techno-Industrial", "Electronic", "Pop-Folk", "Eurodance",
        "Dream", "Southern Rock", "Comedy", "Cult", "Gangsta", "Top 40", "Christian Rap", "Pop/Funk", "Jungle",
        "Native American", "Cabaret", "New Wave", "Psychadelic", "Rave", "Showtunes", "Trailer", "Lo-Fi", "Tribal",
        "Acid Punk", "Acid Jazz", "Polka", "Retro", "Musical", "Rock & Roll", "Hard Rock", "Folk", "Folk-Rock",
        "National Folk", "Swing", "Fast Fusion", "Bebob", "Latin", "Revival", "Celtic", "Bluegrass", "Avantgarde",
        "Gothic Rock", "Progessive Rock", "Psychedelic Rock", "Symphonic Rock", "Slow Rock", "Big Band", "Chorus",
        "Easy Listening", "Acoustic", "Humour", "Speech", "Chanson", "Opera", "Chamber Music", "Sonata", "Symphony",
        "Booty Bass", "Primus", "Porn Groove", "Satire", "Slow Jam", "Club", "Tango", "Samba", "Folklore", "Ballad",
        "Power Ballad", "Rhythmic Soul", "Freestyle", "Duet", "Punk Rock", "Drum Solo", "A capella", "Euro-House",
        "Dance Hall" };
    return genres;
}

bool IsValidFrameId(const std::string& id)
{
    return std::all_of(id.begin(), id.end(), [](char c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); });
}

uint32_t SyncSafeToInt(const uint8_t* bytes)
{
    return uint32_t(bytes[0]) * (1u << 21) + uint32_t(bytes[1]) * (1u << 14) + uint32_t(bytes[2]) * (1u << 7)
        + uint32_t(bytes[3]);
}

// ---- ID3v1 ----

void TID3v1Tag::Clear()
{
    Exists = IsVersion11 = false;
    Title = Artist = Album = Comment = std::string(30, '\0');
    Year = std::string(30, '\0');
    Track = GenreIndex = 0;
}

int32_t TID3v1Tag::ReadFromStream(TByteStream& stream)
{
    Clear();
    if (stream.Size() < 128)
        return kMpegStreamEnded;
    uint8_t block[128];
    stream.Seek(stream.Size() - 128);
    if (stream.Read(block, sizeof block) < sizeof block)
        return kMpegStreamEnded;
    if (std::memcmp(block, "TAG", 3) != 0)
        return kMpegNoTag;
    const auto text
        = [&](size_t from, size_t count) { return std::string(reinterpret_cast<char*>(block) + from, count); };
    Exists = true;
    IsVersion11 = block[125] == 0 && block[126] != 0;
    Title = text(3, 30);
    Artist = text(33, 30);
    Album = text(63, 30);
    Year = TrimRight32(text(93, 4));
    if (IsVersion11) {
        Comment = text(97, 28) + std::string(2, '\0');
        Track = block[126];
    } else {
        Comment = text(97, 30);
        Track = 0;
    }
    GenreIndex = block[127];
    return kMpegRead;
}

// Without a tag the index is the cleared 0, which would name a genre the file never gave.
std::string TID3v1Tag::GetGenre() const
{
    return !Exists || GenreIndex > 125 ? std::string() : ID3v1Genres()[GenreIndex];
}

namespace {

    std::string ID3v1Text(const std::string& stored)
    {
        return TID3v2Tag::DecodeText(stored, 0, 0, int32_t(stored.size()));
    }

} // namespace

std::string TID3v1Tag::GetTitle() const { return ID3v1Text(Title); }
std::string TID3v1Tag::GetArtist() const { return ID3v1Text(Artist); }
std::string TID3v1Tag::GetAlbum() const { return ID3v1Text(Album); }
std::string TID3v1Tag::GetYear() const { return ID3v1Text(Year); }
std::string TID3v1Tag::GetComment() const { return ID3v1Text(Comment); }

// ---- ID3v2 ----

void TID3v2Tag::Clear()
{
    Exists = false;
    Version = 3;
    Revision = 0;
    Unsynchronisation = ExtendedHeader = Experimental = Footer = false;
    TagSize = PaddingSize = 0;
    PaddingFound = false;
    Frames.clear();
}

int32_t TID3v2Tag::ReadFromStream(TByteStream& stream)
{
    Clear();
    int32_t code = ReadHeader(stream);
    if (Exists && code == kMpegRead)
        code = ReadFrames(stream.Position(), stream);
    return code;
}

int32_t TID3v2Tag::ReadHeader(TByteStream& stream)
{
    Exists = false;
    TagSize = PaddingSize = 0;
    Unsynchronisation = ExtendedHeader = Experimental = Footer = false;
    Revision = 0;
    Version = 3;
    uint8_t header[10];
    stream.Seek(0);
    if (stream.Read(header, sizeof header) < sizeof header)
        return kMpegStreamEnded;
    if (std::memcmp(header, "ID3", 3) != 0)
        return kMpegNoTag;
    if (header[3] < 2 || header[3] > 4)
        return kMpegBadVersion;
    TagSize = int32_t(SyncSafeToInt(header + 6) + 10);
    Exists = true;
    Unsynchronisation = (header[5] & 0x80) != 0;
    if (header[3] >= 3) {
        ExtendedHeader = (header[5] & 0x40) != 0;
        Experimental = (header[5] & 0x20) != 0;
    }
    if (header[3] == 4) {
        Footer = (header[5] & 0x10) != 0;
        if (Footer)
            TagSize += 10;
    }
    Version = header[3];
    Revision = header[4];
    // The extended header's size counts itself in version 4 and leaves out its own four bytes in
    // version 3; a size too small for the six bytes just read would move back, which is an error.
    if (ExtendedHeader) {
        uint8_t extended[6];
        if (stream.Read(extended, sizeof extended) < sizeof extended)
            return kMpegStreamEnded;
        const uint64_t size = Version == 4 ? SyncSafeToInt(extended) : BE32(extended);
        const uint64_t counted = Version == 4 ? size : size + 4;
        if (counted < 6)
            return kMpegOtherError;
        Skip(stream, counted - 6);
    }
    return kMpegRead;
}

bool TID3v2Tag::IsReadFrame(const std::string& name) const
{
    return std::any_of(kReadRows.begin(), kReadRows.end(), [&](int32_t row) { return GetFrameId(row) == name; });
}

int32_t TID3v2Tag::ReadFrames(uint64_t start, TByteStream& stream)
{
    PaddingFound = false;
    const size_t headerLength = Version == 2 ? 6 : 10;
    const size_t idLength = Version == 2 ? 3 : 4;
    stream.Seek(start);
    Frames.clear();
    const uint64_t tagSize = uint64_t(uint32_t(TagSize));
    while (stream.Position() < tagSize && stream.Position() < stream.Size()) {
        uint8_t header[10];
        if (stream.Read(header, headerLength) < headerLength)
            return kMpegStreamEnded;
        // An id of other characters than capitals and digits is padding, which ends the frames.
        const std::string id(reinterpret_cast<char*>(header), idLength);
        if (!IsValidFrameId(id)) {
            PaddingSize = int32_t(tagSize - (stream.Position() - headerLength));
            PaddingFound = true;
            break;
        }
        // The size is unsigned; one beyond the stream ends the reading before anything is kept.
        const uint64_t size = Version == 2 ? BE24(header + 3)
            : Version == 4                 ? SyncSafeToInt(header + 4)
                                           : BE32(header + 4);
        if (size > BytesLeft(stream))
            return kMpegStreamEnded;
        // Only the bodies of the frames whose texts are asked for are kept.
        TID3v2FrameData& frame = Frames.emplace_back();
        frame.Name = id;
        frame.Size = int32_t(size);
        frame.Header.assign(reinterpret_cast<char*>(header), headerLength);
        if (IsReadFrame(id))
            frame.Data = ReadBytes(stream, size);
        else
            Skip(stream, size);
    }
    return kMpegRead;
}

std::string TID3v2Tag::GetFrameId(int32_t row) const
{
    if (row < 0 || row >= int32_t(kFrameIds.size()) || Version < 2 || Version > 4)
        return {};
    return kFrameIds[size_t(row)][size_t(Version - 2)];
}

int32_t TID3v2Tag::FindFrame(int32_t row) const
{
    const std::string id = GetFrameId(row);
    for (int32_t i = int32_t(Frames.size()) - 1; i >= 0; --i)
        if (Frames[size_t(i)].Name == id)
            return i;
    return -1;
}

int32_t TID3v2Tag::FindCommentFrame(int32_t row, const std::string& language, const std::string& description) const
{
    const std::string id = GetFrameId(row);
    for (size_t i = 0; i < Frames.size(); ++i) {
        const TID3v2FrameData& frame = Frames[i];
        if (frame.Name != id)
            continue;
        if (!(language == "*" || language.empty() || (frame.Data.size() >= 4 && frame.Data.substr(1, 3) == language)))
            continue;
        if (description != "*" && description != GetCommentDescription(frame))
            continue;
        return int32_t(i);
    }
    return -1;
}

std::string TID3v2Tag::GetFrameText(int32_t row) const
{
    const int32_t index = FindFrame(row);
    if (index < 0 || Frames[size_t(index)].Data.empty())
        return {};
    const std::string& data = Frames[size_t(index)].Data;
    return DecodeText(data, 1, uint8_t(data[0]), int32_t(data.size()) - 1);
}

namespace {

    // Where the description of a comment frame ends, searched from offset 4: the first pair of zero
    // bytes for the UTF-16 encodings, else the first zero byte; npos when there is none.
    std::pair<size_t, size_t> CommentTerminator(const std::string& data, uint8_t encoding)
    {
        if (data.size() <= 4)
            return { std::string::npos, 0 };
        if (encoding == 1 || encoding == 2) {
            const size_t at = data.find(std::string(2, '\0'), 4);
            return { at, 2 };
        }
        return { data.find('\0', 4), 1 };
    }

} // namespace

std::string TID3v2Tag::GetCommentDescription(const TID3v2FrameData& frame) const
{
    if (frame.Data.empty())
        return {};
    const uint8_t encoding = uint8_t(frame.Data[0]);
    const auto [at, length] = CommentTerminator(frame.Data, encoding);
    if (at == std::string::npos)
        return {};
    return DecodeText(frame.Data, 4, encoding, int32_t(at - 4));
}

std::string TID3v2Tag::GetCommentText(const std::string& data, int32_t start, uint8_t encoding) const
{
    (void)start;
    const auto [at, length] = CommentTerminator(data, encoding);
    if (at == std::string::npos)
        return {};
    const size_t textStart = at + length;
    return DecodeText(data, int32_t(textStart), encoding, int32_t(data.size() - textStart));
}

std::string TID3v2Tag::GetCommentByIndex(int32_t row, const std::string& language, const std::string& description) const
{
    const int32_t index = FindCommentFrame(row, language, description);
    if (index < 0 || Frames[size_t(index)].Data.empty())
        return {};
    const std::string& data = Frames[size_t(index)].Data;
    return GetCommentText(data, 4, uint8_t(data[0]));
}

namespace {

    // True when the bytes, read in the byte order given, are well-formed UTF-16: every high surrogate
    // followed by a low one and no low one without it.
    bool IsWellFormedUTF16(std::string_view units, bool bigEndian)
    {
        bool open = false; // a high surrogate waits for its low one
        for (size_t i = 0; i + 1 < units.size(); i += 2) {
            const uint32_t high = uint8_t(units[i + (bigEndian ? 0 : 1)]);
            const bool lead = high >= 0xD8 && high <= 0xDB;
            const bool trail = high >= 0xDC && high <= 0xDF;
            if (open != trail)
                return false;
            open = lead;
        }
        return !open;
    }

    // The byte order of UTF-16 text that no mark names. Encoding 2 is big-endian. Encoding 1 is
    // read in the one order that gives well-formed UTF-16, where only one does; where both do (or
    // neither), the zero bytes tell, which the characters U+0001 to U+00FF (the Latin letters and
    // digits of most titles) have in their high byte: more of them at odd places is little-endian,
    // else big-endian, the format's default.
    bool UnmarkedUTF16IsBigEndian(std::string_view units, uint8_t encoding)
    {
        if (encoding == 2)
            return true;
        const bool bigEndianWellFormed = IsWellFormedUTF16(units, true);
        if (bigEndianWellFormed != IsWellFormedUTF16(units, false))
            return bigEndianWellFormed;
        size_t evenZeros = 0;
        size_t oddZeros = 0;
        for (size_t i = 0; i + 1 < units.size(); i += 2) {
            // A unit of two zero bytes (a terminator) tells nothing.
            if (units[i] == 0 && units[i + 1] != 0)
                ++evenZeros;
            else if (units[i] != 0 && units[i + 1] == 0)
                ++oddZeros;
        }
        return oddZeros <= evenZeros;
    }

    // A UTF-16 text of an ID3v2 frame, which in ID3v2.4 may be a list of values, each ended by a
    // zero unit. Encoding 1 puts a byte-order mark before each value, though writers leave it out of
    // some: a mark at the start of a value gives the order of that value and of the unmarked ones
    // after it, and is no text (a mark in encoding 2, which has none by the format, is read alike).
    // Values before any mark are read in the order UnmarkedUTF16IsBigEndian finds for the whole text.
    // The values are joined by a zero character, as the values of a list in the other encodings
    // stand, which the readers' texts turn into blanks. No character is dropped.
    std::string UTF16TextToUTF8(std::string_view bytes, uint8_t encoding)
    {
        const std::string_view units = bytes.substr(0, bytes.size() / 2 * 2);
        std::optional<bool> markedBigEndian;
        std::optional<bool> unmarkedBigEndian;
        std::string text;
        for (size_t start = 0;;) {
            size_t end = start;
            while (end < units.size() && (units[end] != 0 || units[end + 1] != 0))
                end += 2;
            std::string_view value = units.substr(start, end - start);
            if (value.size() >= 2) {
                const uint8_t first = uint8_t(value[0]);
                const uint8_t second = uint8_t(value[1]);
                if ((first == 0xFF && second == 0xFE) || (first == 0xFE && second == 0xFF)) {
                    markedBigEndian = first == 0xFE;
                    value.remove_prefix(2);
                }
            }
            if (!markedBigEndian && !unmarkedBigEndian)
                unmarkedBigEndian = UnmarkedUTF16IsBigEndian(units, encoding);
            text += UTF16BytesToUTF8(value, markedBigEndian ? *markedBigEndian : *unmarkedBigEndian);
            if (end >= units.size())
                break;
            text += '\0';
            start = end + 2;
        }
        return text;
    }

} // namespace

std::string TID3v2Tag::DecodeText(const std::string& data, int32_t start, uint8_t encoding, int32_t count)
{
    if (count <= 0 || start < 0 || size_t(start) >= data.size())
        return {};
    const std::string_view bytes = std::string_view(data).substr(size_t(start), size_t(count));
    std::string text;
    switch (encoding) {
    case 0:
        text = DecodeSingleByte(bytes, IsLatin1Text(bytes) ? kCodePageLatin1 : SystemAnsiCodePage());
        break;
    case 1:
    case 2:
        text = UTF16TextToUTF8(bytes, encoding);
        break;
    case 3:
        // Declared UTF-8 is not always so; what is not becomes U+FFFD, so every text read is valid.
        text = UTF8WithReplacements(bytes);
        break;
    default:
        return {};
    }
    return TrimControlAndSpace(text);
}

std::string TID3v2Tag::ResolveGenre(const std::string& text)
{
    const size_t open = text.find('(');
    const size_t close = text.find(')');
    // Positions count from 1; a missing bracket is at 0.
    const size_t openPosition = open == std::string::npos ? 0 : open + 1;
    const size_t closePosition = close == std::string::npos ? 0 : close + 1;
    if (!(openPosition < closePosition))
        return text;
    const std::string inner = text.substr(openPosition, closePosition - openPosition - 1);
    int64_t number = 255;
    if (!inner.empty() && inner.size() <= 10) {
        size_t i = inner[0] == '-' || inner[0] == '+' ? 1 : 0;
        int64_t value = 0;
        bool digits = i < inner.size();
        for (; i < inner.size() && digits; ++i) {
            digits = inner[i] >= '0' && inner[i] <= '9';
            value = value * 10 + (inner[i] - '0');
        }
        if (digits)
            number = inner[0] == '-' ? -value : value;
    }
    const uint8_t low = uint8_t(uint64_t(number) & 0xFF);
    return low < 126 ? ID3v1Genres()[low] : text;
}

// ---- MPEG frames ----

TMpegFrameHeader TMpegInfo::DecodeHeader(const uint8_t* buffer, size_t index)
{
    TMpegFrameHeader header;
    const uint8_t* b = buffer + index;
    // The 11-bit sync.
    if (b[0] != 0xFF || b[1] < 0xE0)
        return header;
    static constexpr uint8_t kVersions[4] = { 3, 0, 2, 1 };
    header.Version = kVersions[(b[1] >> 3) & 3];
    header.Layer = uint8_t(4 - ((b[1] >> 1) & 3));
    header.Protected = (b[1] & 1) == 0;
    if (header.Version == 0 || header.Layer == 4)
        return header;
    // Bit-rate index 15 is reserved; index 0 is the free format, whose frames have no length here.
    const int32_t rateIndex = b[2] >> 4;
    if (rateIndex == 15)
        return header;
    const int32_t table = header.Version == 1 ? header.Layer - 1 : (header.Layer == 1 ? 3 : 4);
    header.BitRate = kBitRates[table][rateIndex];
    const int32_t sampleIndex = (b[2] >> 2) & 3;
    if (sampleIndex == 3)
        return header;
    header.SampleRate = kSampleRates[header.Version - 1][sampleIndex];
    header.Padding = (b[2] & 2) != 0;
    header.ChannelMode = b[3] >> 6;
    header.ModeExtension = (b[3] >> 4) & 3;
    header.Flag3 = (b[3] & 8) != 0;
    header.Flag2 = (b[3] & 4) != 0;
    header.Emphasis = b[3] & 3;
    // Layer II allows the low rates only in mono and the high ones only in stereo modes.
    if (header.Layer == 2) {
        const int32_t rate = header.BitRate;
        const bool mono = header.ChannelMode == 3;
        if ((!mono && (rate == 32 || rate == 48 || rate == 56 || rate == 80))
            || (mono && (rate == 224 || rate == 256 || rate == 320 || rate == 384)))
            return header;
    }
    const int32_t length
        = FrameLength(header.Version, header.Layer, header.Padding ? 1 : 0, header.SampleRate, header.BitRate);
    header.FrameLength = uint16_t(std::clamp(length, 0, 65535));
    header.Valid = length > 0;
    return header;
}

int32_t TMpegInfo::FrameLength(int32_t version, int32_t layer, int32_t padding, int32_t sampleRate, int32_t bitRate)
{
    if (sampleRate <= 0)
        return 0;
    const int64_t bits = int64_t(bitRate) * 1000;
    if (layer == 1)
        return int32_t((12 * bits / sampleRate + padding) * 4);
    if (layer == 3 && version != 1)
        return int32_t(72 * bits / sampleRate + padding);
    return int32_t(144 * bits / sampleRate + padding);
}

TXingInfo TMpegInfo::ReadXingHeader(
    const TMpegFrameHeader& header, size_t index, const uint8_t* buffer, size_t bufferSize)
{
    TXingInfo xing;
    // A Xing or Info header follows the frame's side information, whose length depends on the version
    // and the channel mode; the frame count follows the flags when flag bit 0 is set.
    const bool mono = header.ChannelMode == 3;
    const size_t place = index + (header.Version == 1 ? (mono ? 21 : 36) : (mono ? 13 : 21));
    if (place + 12 <= bufferSize
        && (std::memcmp(buffer + place, "Xing", 4) == 0 || std::memcmp(buffer + place, "Info", 4) == 0)) {
        xing.Found = true;
        xing.ConstantRate = buffer[place] == 'I';
        xing.Frames = (buffer[place + 7] & 1) != 0 ? int32_t(BE32(buffer + place + 8)) : 0;
        xing.FirstFrameLength = header.FrameLength;
        return xing;
    }
    // A VBRI header sits 32 bytes after the frame header in every mode: id, version, delay and quality
    // (2 bytes each), the stream's bytes, then its frame count.
    const size_t vbri = index + 36;
    if (vbri + 18 <= bufferSize && std::memcmp(buffer + vbri, "VBRI", 4) == 0) {
        xing.Found = true;
        xing.Frames = int32_t(BE32(buffer + vbri + 14));
        xing.FirstFrameLength = header.FrameLength;
    }
    return xing;
}

namespace {

    // The stream's end before the tags that may follow the audio: an ID3v1 tag in the last 128 bytes
    // and, before it, an APE tag whose footer gives its size (and a header of 32 bytes more when flag
    // bit 31 says so). A tag size beyond the bytes before it is no tag.
    uint64_t AudioEndOf(TByteStream& stream)
    {
        uint64_t end = stream.Size();
        char id[8] = {};
        if (end >= 128) {
            stream.Seek(end - 128);
            ReadZeroFilled(stream, id, 3);
            if (std::memcmp(id, "TAG", 3) == 0)
                end -= 128;
        }
        if (end >= 32) {
            uint8_t footer[32] = {};
            stream.Seek(end - 32);
            ReadZeroFilled(stream, footer, sizeof footer);
            if (std::memcmp(footer, "APETAGEX", 8) == 0) {
                const uint64_t size = uint64_t(LE32(footer + 12)) + ((LE32(footer + 20) & 0x80000000u) != 0 ? 32 : 0);
                if (size >= 32 && size <= end)
                    end -= size;
            }
        }
        return end;
    }

    // Samples per frame: 384 in layer I, 1,152 in layer II and in layer III of MPEG-1, and 576 in
    // layer III of MPEG-2 and 2.5.
    int32_t SamplesPerFrame(const TMpegFrameHeader& header)
    {
        if (header.Layer == 1)
            return 384;
        return header.Layer == 3 && header.Version != 1 ? 576 : 1152;
    }

} // namespace

int32_t TMpegInfo::ReadFromStream(TByteStream& stream)
{
    Found = false;
    FirstFramePosition = -1;
    FileSize = int64_t(stream.Size());
    const uint64_t fileSize = stream.Size();
    AudioEnd = FileSize;
    // The tags at the end are looked for once a candidate chains, so a stream without frames is read
    // only by the search; the window reads seek for themselves.
    std::optional<uint64_t> audioEndOfStream;
    std::vector<uint8_t> window(TInfoFileStream::kReadAhead);
    uint64_t windowStart = stream.Position();
    window.resize(stream.Read(window.data(), window.size()));
    const auto windowEnd = [&] { return windowStart + window.size(); };
    // The first position where three frames follow one another is the first frame.
    for (uint64_t p = windowStart; p + 3 < fileSize; ++p) {
        // The window moves up once a candidate's frames could reach past it.
        // The bytes from p on that it holds already are kept, so each byte is read once.
        if (p + kCandidateReach > windowEnd() && windowEnd() < fileSize) {
            const size_t kept = size_t(windowEnd() - p);
            std::memmove(window.data(), window.data() + (p - windowStart), kept);
            window.resize(TInfoFileStream::kReadAhead);
            stream.Seek(windowEnd());
            windowStart = p;
            window.resize(kept + stream.Read(window.data() + kept, window.size() - kept));
        }
        if (p + 4 > windowEnd())
            break;
        const size_t i = size_t(p - windowStart);
        if (window[i] != 0xFF)
            continue;
        const TMpegFrameHeader first = DecodeHeader(window.data(), i);
        if (!first.Valid)
            continue;
        // The second frame follows the first and must lie within the stream.
        const uint64_t q = p + first.FrameLength;
        if (q + 3 >= fileSize || q + 4 > windowEnd())
            continue;
        const TXingInfo xing = ReadXingHeader(first, i, window.data(), window.size());
        const TMpegFrameHeader second = DecodeHeader(window.data(), size_t(q - windowStart));
        if (!second.Valid)
            continue;
        // The third frame needs only its sync.
        const uint64_t r = q + second.FrameLength;
        if (r + 3 >= fileSize || r + 4 > windowEnd())
            continue;
        const uint8_t* third = window.data() + (r - windowStart);
        if (third[0] != 0xFF || third[1] < 0xE0)
            continue;
        // A frame count in the first frame's header gives the duration exactly: the audio frames
        // times their samples over the sample rate. The bytes they span, from the frame after the
        // header to the tags at the end, give the average bit rate; an Info header marks a constant
        // rate, which the frame header names. Without a count, the bytes from this frame to the tags
        // at the end play at the frame's bit rate. A count of 0, or without one a bit rate of 0 (the
        // free format), drops the candidate.
        if (!audioEndOfStream) {
            audioEndOfStream = AudioEndOf(stream);
            AudioEnd = int64_t(*audioEndOfStream);
        }
        const uint64_t audioEnd = *audioEndOfStream > p ? *audioEndOfStream : fileSize;
        int32_t bitRate = 0;
        int32_t frameCount = 0;
        double duration = 0;
        bool vbr = false;
        if (xing.Found) {
            if (xing.Frames == 0)
                continue;
            // The frame count is unsigned.
            const double frames = double(uint32_t(xing.Frames));
            duration = frames * SamplesPerFrame(first) / first.SampleRate;
            const double audioBytes = std::max(double(audioEnd - p) - xing.FirstFrameLength, 0.0);
            // The header frame carries no audio, and writers give it a rate of its own (often lower):
            // a constant rate is that of the audio frames, the first of which follows it.
            const int32_t averageRate
                = std::clamp(SaturatedInt32(std::floor(audioBytes * 8 / duration / 1000)), 0, 65535);
            bitRate = xing.ConstantRate && second.BitRate > 0 ? second.BitRate : averageRate;
            frameCount = SaturatedInt32(frames);
            vbr = !xing.ConstantRate;
        } else {
            if (first.BitRate == 0)
                continue;
            bitRate = first.BitRate;
            frameCount = SaturatedInt32(double((audioEnd - p) / first.FrameLength));
            duration = double(audioEnd - p) * 8 / (double(bitRate) * 1000);
        }
        Version = first.Version;
        Layer = first.Layer;
        Protected = first.Protected;
        SampleRate = first.SampleRate;
        ChannelMode = first.ChannelMode;
        ModeExtension = first.ModeExtension;
        Flag3 = first.Flag3;
        Flag2 = first.Flag2;
        Emphasis = first.Emphasis;
        BitRate = uint16_t(bitRate);
        FrameCount = frameCount;
        Duration = duration;
        VBR = vbr;
        Found = true;
        FirstFramePosition = int64_t(p);
        return kMpegRead;
    }
    return kMpegNoFrame;
}

} // namespace rs
