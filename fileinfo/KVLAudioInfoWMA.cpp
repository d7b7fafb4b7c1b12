// WMA header reading; see KVLAudioInfoWMA.h.
//
// The header's object count and each object's size come from the file. The walk ends at the Header
// Object's end and at an object smaller than an object header (24 bytes), which would otherwise make
// it read the same bytes again and again; what was read before stays.
#include "fileinfo/KVLAudioInfoWMA.h"

#include "fileinfo/KVLInfoStreams.h"
#include "foundation/KVLBasic.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"

#include <cstring>

namespace rs {

namespace {

    // GUIDs as stored (little-endian layout).
    constexpr uint8_t kHeaderObject[16]
        = { 0x30, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C };
    constexpr uint8_t kFilePropertiesObject[16]
        = { 0xA1, 0xDC, 0xAB, 0x8C, 0x47, 0xA9, 0xCF, 0x11, 0x8E, 0xE4, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65 };
    constexpr uint8_t kStreamPropertiesObject[16]
        = { 0x91, 0x07, 0xDC, 0xB7, 0xB7, 0xA9, 0xCF, 0x11, 0x8E, 0xE6, 0x00, 0xC0, 0x0C, 0x20, 0x53, 0x65 };
    constexpr uint8_t kContentDescriptionObject[16]
        = { 0x33, 0x26, 0xB2, 0x75, 0x8E, 0x66, 0xCF, 0x11, 0xA6, 0xD9, 0x00, 0xAA, 0x00, 0x62, 0xCE, 0x6C };
    constexpr uint8_t kExtendedContentDescriptionObject[16]
        = { 0x40, 0xA4, 0xD0, 0xD2, 0x07, 0xE3, 0xD2, 0x11, 0x97, 0xF0, 0x00, 0xA0, 0xC9, 0x5E, 0xA8, 0x50 };

    // The list's order gives the Texts slots: 0 title, 1 author, 2 album, 3 track, 4 year, 5
    // genre, 6 description, 7 part of set. TWMATag::ReadFromStream reads the slots in that same
    // order.
    constexpr std::array<const char*, 8> kDescriptorNames = { "WM/TITLE", "WM/AUTHOR", "WM/ALBUMTITLE", "WM/TRACK",
        "WM/YEAR", "WM/GENRE", "WM/DESCRIPTION", "WM/PARTOFSET" };

    // An object header is a 16-byte GUID followed by an 8-byte size.
    constexpr uint64_t kObjectHeaderSize = 24;

    // A short read of a field is the end of the header walk.
    class TShortRead : public std::exception
    {
    };

    // The exception thrown here is caught only in ReadASFData, which then returns false while
    // keeping the fields already filled.
    void ReadExact(TByteStream& stream, void* buffer, size_t size)
    {
        if (stream.Read(buffer, size) < size)
            throw TShortRead();
    }

    uint32_t Read16(TByteStream& stream)
    {
        uint8_t field[2];
        ReadExact(stream, field, 2);
        return LE16(field);
    }

    uint32_t Read32(TByteStream& stream)
    {
        uint8_t field[4];
        ReadExact(stream, field, 4);
        return LE32(field);
    }

    // The count is checked against the bytes left before skipping, so a skip past the end counts
    // as a short read.
    void SkipExact(TByteStream& stream, uint64_t count)
    {
        if (count > BytesLeft(stream))
            throw TShortRead();
        Skip(stream, count);
    }

    // At most 250 UTF-16 units (500 bytes) are kept, and the rest of the field is skipped. For
    // example, a length of 601 reads 500 bytes and skips 101, and a length of 7 keeps 3 units and
    // skips 1.
    std::u16string ReadASFString(TByteStream& stream, uint32_t byteLength)
    {
        const size_t units = std::min<size_t>(byteLength / 2, 250);
        uint8_t bytes[500];
        ReadExact(stream, bytes, units * 2);
        SkipExact(stream, byteLength - units * 2);
        std::u16string text(units, u'\0');
        for (size_t i = 0; i < units; ++i)
            text[i] = char16_t(LE16(bytes + 2 * i));
        return text;
    }

    std::string ToText(const std::u16string& text) { return TrimControlAndSpace(UTF16ToUTF8(text)); }

    void ReadASFContentDescription(TByteStream& stream, TWMAFileData& data)
    {
        uint32_t lengths[5];
        for (uint32_t& length : lengths)
            length = Read16(stream);
        // All five strings are read in order so that the stream advances past each one. Only the
        // first, second and fourth are stored, into slots 0, 1 and 6.
        constexpr int kTarget[5] = { 0, 1, -1, 6, -1 };
        for (size_t i = 0; i < 5; ++i) {
            if (lengths[i] == 0)
                continue;
            std::u16string text = ReadASFString(stream, lengths[i]);
            if (kTarget[i] >= 0)
                data.Texts[size_t(kTarget[i])] = std::move(text);
        }
    }

    void ReadASFExtendedContentDescription(TByteStream& stream, TWMAFileData& data)
    {
        const uint32_t count = Read16(stream);
        for (uint32_t i = 0; i < count; ++i) {
            // The name is upper-cased before matching, so case does not matter. If a name occurs
            // twice, the later value wins.
            const std::string name = UTF8UpperCase(ToText(ReadASFString(stream, Read16(stream))));
            const uint32_t type = Read16(stream);
            const uint32_t length = Read16(stream);
            // Only type-0 values are kept; a value of any other type is skipped by its length.
            if (type != 0) {
                SkipExact(stream, length);
                continue;
            }
            std::u16string value = ReadASFString(stream, length);
            for (size_t k = 0; k < kDescriptorNames.size(); ++k)
                if (name == kDescriptorNames[k])
                    data.Texts[k] = value;
        }
    }

    // On entry the stream sits 20 bytes into the object, because only the low half of the size was
    // read. Each skip counts from there: 20 + 44 = 64. An unknown GUID reads nothing, and the
    // caller seeks past it anyway.
    void ReadASFObject(const uint8_t* guid, TByteStream& stream, TWMAFileData& data)
    {
        if (std::memcmp(guid, kFilePropertiesObject, 16) == 0) {
            // Object offsets 64 (play duration), 80 (preroll) and 100 (maximum bit rate).
            SkipExact(stream, 44);
            data.PlayDuration = uint64_t(Read32(stream)) | uint64_t(Read32(stream)) << 32;
            // The 8-byte duration ends at 72, so skipping 8 reaches the preroll at 80.
            SkipExact(stream, 8);
            data.Preroll = uint64_t(Read32(stream)) | uint64_t(Read32(stream)) << 32;
            // The preroll ends at 88, so skipping 12 reaches 100.
            SkipExact(stream, 12);
            data.MaxBitRate = int32_t(Read32(stream));
        } else if (std::memcmp(guid, kStreamPropertiesObject, 16) == 0) {
            SkipExact(stream, 60);
            data.Channels = uint16_t(Read16(stream));
            data.SampleRate = int32_t(Read32(stream));
            data.ByteRate = int32_t(Read32(stream));
        } else if (std::memcmp(guid, kContentDescriptionObject, 16) == 0) {
            // Skipping 4 passes the high half of the object's size, which puts the stream at
            // offset 24.
            SkipExact(stream, 4);
            ReadASFContentDescription(stream, data);
        } else if (std::memcmp(guid, kExtendedContentDescriptionObject, 16) == 0) {
            SkipExact(stream, 4);
            ReadASFExtendedContentDescription(stream, data);
        }
    }

} // namespace

bool ReadASFData(TByteStream& stream, TWMAFileData& data)
{
    data.FileSize = int32_t(uint32_t(stream.Size()));
    try {
        stream.Seek(0);
        uint8_t guid[16];
        ReadExact(stream, guid, sizeof guid);
        if (std::memcmp(guid, kHeaderObject, 16) != 0)
            return true;
        uint8_t sizeField[8];
        ReadExact(stream, sizeField, sizeof sizeField);
        // The Header Object's size is counted from offset 0, so it is also the offset where the
        // header ends.
        const uint64_t headerEnd = LE64(sizeField);
        const uint32_t count = Read32(stream);
        // After these 2 bytes the first object starts at offset 30.
        SkipExact(stream, 2);
        for (uint32_t i = 0; i < count; ++i) {
            const uint64_t p = stream.Position();
            if (p + kObjectHeaderSize > headerEnd)
                break;
            ReadExact(stream, guid, sizeof guid);
            const uint64_t size = Read32(stream);
            if (size < kObjectHeaderSize)
                break;
            ReadASFObject(guid, stream, data);
            // Seeking by the declared size reaches the next object, whatever the handler read.
            stream.Seek(p + size);
        }
    } catch (const TShortRead&) {
        return false;
    }
    return true;
}

bool IsValidASFData(const TWMAFileData& data)
{
    return data.MaxBitRate > 0 && data.MaxBitRate < 320000 && (data.Channels == 1 || data.Channels == 2)
        && data.SampleRate >= 8000 && data.SampleRate <= 96000 && data.ByteRate > 0 && data.ByteRate < 40000;
}

double ASFDuration(const TWMAFileData& data)
{
    // The play duration (in 100-nanosecond units) counts the preroll (in milliseconds), the time
    // that buffers before the first sample plays; what plays is the difference. A file that leaves
    // the play duration out (a live stream's header holds 0 there), or whose preroll is not shorter,
    // is measured by its size at the maximum bit rate.
    const double play = double(data.PlayDuration) / 1e7;
    const double preroll = double(data.Preroll) / 1e3;
    // For example, a play duration of 1,850,000,000 (185 s) and a preroll of 3,000 (3 s) give 182
    // s.
    if (data.PlayDuration > 0 && play > preroll)
        return play - preroll;
    // For example, 4,000,000 bytes at 128,000 bit/s gives 250 s. On the ReadFromStream path,
    // IsValidASFData has already made the maximum bit rate positive.
    return double(data.FileSize) * 8 / double(data.MaxBitRate);
}

// Accepts an optional sign followed only by digits; anything else, such as "3/12", gives 0.
// Reading stops once the value passes 2,147,483,648, so "-2147483648" is accepted and "2147483648"
// gives 0.
int32_t ASFTrackToInt(const std::string& text)
{
    const std::string trimmed = TrimControlAndSpace(text);
    if (trimmed.empty() || trimmed.size() >= 256)
        return 0;
    size_t i = trimmed[0] == '-' || trimmed[0] == '+' ? 1 : 0;
    if (i == trimmed.size())
        return 0;
    int64_t value = 0;
    for (; i < trimmed.size(); ++i) {
        if (trimmed[i] < '0' || trimmed[i] > '9')
            return 0;
        value = value * 10 + (trimmed[i] - '0');
        if (value > int64_t(INT32_MAX) + 1)
            return 0;
    }
    value = trimmed[0] == '-' ? -value : value;
    return value > INT32_MAX ? 0 : int32_t(value);
}

void TWMATag::Clear()
{
    Exists = false;
    FileSize = 0;
    Channels = 0;
    SampleRate = 0;
    Duration = 0;
    BitRate = 0;
    Title.clear();
    Artist.clear();
    Album.clear();
    Track = 0;
    Year.clear();
    Genre.clear();
    Comment.clear();
    DiscNumber.clear();
}

bool TWMATag::ReadFromFile(const std::string& fileName, std::stop_token stop)
{
    Clear();
    std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::OpenIfReadable(fileName, std::move(stop));
    return stream && ReadFromStream(*stream);
}

bool TWMATag::ReadFromStream(TByteStream& stream)
{
    Clear();
    TWMAFileData data;
    const bool ok = ReadASFData(stream, data);
    if (ok && IsValidASFData(data)) {
        Exists = true;
        FileSize = data.FileSize;
        Channels = uint8_t(data.Channels);
        SampleRate = data.SampleRate;
        Duration = ASFDuration(data);
        // For example, 16,000 B/s gives 128 kbit/s.
        BitRate = int32_t(int64_t(data.ByteRate) * 8 / 1000);
        Title = ToText(data.Texts[0]);
        Artist = ToText(data.Texts[1]);
        Album = ToText(data.Texts[2]);
        // The track skips ToText because ASFTrackToInt trims the text itself.
        Track = ASFTrackToInt(UTF16ToUTF8(data.Texts[3]));
        Year = ToText(data.Texts[4]);
        Genre = ToText(data.Texts[5]);
        Comment = ToText(data.Texts[6]);
        DiscNumber = ToText(data.Texts[7]);
    }
    // A read that succeeds but fails validation still returns true, with Exists false and every
    // field cleared.
    return ok;
}

TAudioInfoChannels TWMATag::GetChannelMode() const
{
    return Channels == 1 ? aicMono : Channels == 2 ? aicStereo : aicUnknown;
}

} // namespace rs
