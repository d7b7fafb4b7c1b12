// APE tag reading; see KVLAudioInfoAPE.h.
//
// The footer's item count and sizes come from the file, so every item is read only from the bytes
// between the tag's first item and its footer: an item whose key has no end there, or whose value
// reaches past the footer, ends the reading (code 65535) with the items read before it kept.
#include "fileinfo/KVLAudioInfoAPE.h"

#include "fileinfo/KVLInfoStreams.h"
#include "foundation/KVLBasicConversions.h"
#include "platform/Ascii.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstring>
#include <optional>

namespace rs {

namespace {

    constexpr uint32_t kFooterSize = 32;

    std::string DecodeUTF8OrAnsi(const std::string& bytes)
    {
        if (!bytes.empty() && IsValidUTF8(bytes))
            return bytes;
        return DecodeSingleByte(bytes, SystemAnsiCodePage());
    }

    std::string BinaryText(size_t size) { return "BINARY " + FormatFileSize(int64_t(size)); }

    std::string TrimRightControls(const std::string& text)
    {
        size_t end = text.size();
        while (end > 0 && uint8_t(text[end - 1]) <= 32)
            --end;
        return text.substr(0, end);
    }

    // The key's bytes up to its zero byte, read in small pieces so that a key without an end costs no
    // more than the bytes it spans; nothing when no zero byte comes before limit.
    std::optional<std::string> ReadKey(TByteStream& stream, uint64_t limit)
    {
        std::string key;
        char piece[256];
        while (limit > 0) {
            const size_t got = stream.Read(piece, size_t(std::min<uint64_t>(sizeof piece, limit)));
            if (got == 0)
                return std::nullopt;
            const char* zero = static_cast<const char*>(std::memchr(piece, 0, got));
            if (zero) {
                key.append(piece, size_t(zero - piece));
                return key;
            }
            key.append(piece, got);
            limit -= got;
        }
        return std::nullopt;
    }

} // namespace

// ---- Items ----

std::string TAPEv2Frame::GetAsText() const
{
    if (Format == 2)
        return BinaryText(Value.size());
    if (Value.empty())
        return {};
    return TrimRightControls(DecodeUTF8OrAnsi(Value));
}

std::string TAPEv2Frame::GetAsTextANSI() const
{
    if (Format == 2)
        return BinaryText(Value.size());
    if (Value.empty())
        return {};
    return TrimRightControls(DecodeSingleByte(Value, SystemAnsiCodePage()));
}

bool TAPEv2Frame::SetAsText(const std::string& text)
{
    Value = text;
    Format = 1;
    return true;
}

// ---- Tag ----

void TAPEv2Tag::Clear()
{
    ClearFrames();
    FileName.clear();
    FileSize = 0;
    Artist.clear();
    Title.clear();
    Album.clear();
    Track.clear();
    Genre.clear();
    Year.clear();
    Comment.clear();
    DiscNumber.clear();
    Duration = 0;
    Exists = false;
    Version = Flags = Size = 0;
}

TAPEv2Frame* TAPEv2Tag::AddFrame(const std::string& name)
{
    auto& frame = Frames.emplace_back(std::make_unique<TAPEv2Frame>(this));
    frame->Name = name;
    frame->Index = int32_t(Frames.size() - 1);
    return frame.get();
}

void TAPEv2Tag::ParseFields()
{
    for (const auto& frame : Frames) {
        const std::string key = AsciiUpperCase(frame->Name);
        std::string* target = key == "ARTIST" ? &Artist
            : key == "TITLE"                  ? &Title
            : key == "ALBUM"                  ? &Album
            : key == "TRACK"                  ? &Track
            : key == "GENRE"                  ? &Genre
            : key == "YEAR"                   ? &Year
            : key == "COMMENT"                ? &Comment
            : key == "DISCNUMBER"             ? &DiscNumber
                                              : nullptr;
        if (target)
            *target = frame->GetAsText();
    }
}

int32_t TAPEv2Tag::ReadFromStream(TByteStream& stream)
{
    Clear();
    const uint64_t start = stream.Position();
    int32_t code = kApeOtherError;
    try {
        FileSize = int64_t(stream.Size());
        const uint64_t size = stream.Size();
        // An ID3v1 tag may follow the APE tag; a stream too short for it has none.
        uint64_t footer = size >= kFooterSize ? size - kFooterSize : 0;
        if (size >= 128) {
            char id[3] = {};
            stream.Seek(size - 128);
            ReadZeroFilled(stream, id, sizeof id);
            if (std::memcmp(id, "TAG", 3) == 0)
                footer = size >= 160 ? size - 160 : 0;
        }
        stream.Seek(footer);
        if (size < kFooterSize || !CheckAPETagID(stream)) {
            code = kApeNoTag;
        } else {
            uint8_t fields[24];
            if (stream.Read(fields, sizeof fields) < sizeof fields) {
                code = kApeShortFooter;
            } else {
                Version = int32_t(LE32(fields));
                Size = int32_t(LE32(fields + 4));
                const uint32_t count = LE32(fields + 8);
                Flags = int32_t(LE32(fields + 12));
                const uint64_t footerEnd = footer + kFooterSize;
                const uint64_t tagSize = LE32(fields + 4);
                if (Version != 2000 && Version != 1000)
                    code = kApeBadVersion;
                else if (tagSize < kFooterSize || tagSize > footerEnd)
                    code = kApeOtherError; // the tag would begin before the stream does
                else
                    code = ReadItems(stream, footerEnd - tagSize, footer, count);
            }
        }
    } catch (const std::exception&) {
        // Only a read error of the file or a stop request reaches here; both end this tag.
        stream.Seek(start);
        throw;
    }
    stream.Seek(start);
    return code;
}

int32_t TAPEv2Tag::ReadItems(TByteStream& stream, uint64_t itemsStart, uint64_t itemsEnd, uint32_t count)
{
    int32_t noted = kApeRead;
    uint64_t position = itemsStart;
    const uint64_t tagSize = uint32_t(Size);
    for (uint32_t i = 0; i < count; ++i) {
        // The end of the items ends the loop, whatever the footer counted.
        if (itemsEnd - position < 8)
            return noted == kApeBadItem ? kApeBadItem : kApeOtherError;
        uint8_t header[8];
        stream.Seek(position);
        ReadZeroFilled(stream, header, sizeof header);
        const uint64_t valueSize = LE32(header);
        const uint32_t itemFlags = LE32(header + 4);
        if (itemFlags > 7)
            noted = kApeBadItem;
        if (valueSize > tagSize)
            return kApeBadItem;
        position += 8;
        // The key ends at a zero byte within the items.
        const std::optional<std::string> keyBytes = ReadKey(stream, itemsEnd - position);
        if (!keyBytes)
            return noted == kApeBadItem ? kApeBadItem : kApeOtherError;
        position += keyBytes->size() + 1;
        if (valueSize > itemsEnd - position)
            return noted == kApeBadItem ? kApeBadItem : kApeOtherError;
        const std::string key = DecodeUTF8OrAnsi(*keyBytes);
        // Text and binary items are kept; locators are passed over and a reserved type is noted.
        const uint32_t type = (itemFlags >> 1) & 3;
        if (type <= 1) {
            TAPEv2Frame* frame = AddFrame(key);
            stream.Seek(position);
            frame->Value = ReadBytes(stream, valueSize);
            frame->Format = type == 0 ? 1 : 2;
        } else if (type == 3) {
            noted = kApeBadItem;
        }
        position += valueSize;
        Exists = true;
    }
    // A complete read replaces a noted code 7 with 0.
    // APEv1 texts are in the system's ANSI code page; they are held as UTF-8 from here on.
    if (Version == 1000)
        for (const auto& frame : Frames)
            if (frame->Format == 1)
                frame->SetAsText(frame->GetAsTextANSI());
    ParseFields();
    return kApeRead;
}

bool TAPEv2Tag::ReadTaggedFile(
    const std::string& fileName, std::stop_token stop, const std::function<bool(TByteStream&)>& readStream)
{
    Clear();
    try {
        std::unique_ptr<TInfoFileStream> stream = TInfoFileStream::OpenIfReadable(fileName, std::move(stop));
        if (!stream || !readStream(*stream))
            return false;
    } catch (const EInfoReadingStopped&) {
        throw;
    } catch (const std::exception&) {
        // A read error, or anything else a damaged file makes the reading raise, is a file not read.
        return false;
    }
    FileName = fileName;
    return true;
}

bool TAPEv2Tag::ReadTaggedStream(TByteStream& stream, const std::function<bool(TByteStream&)>& readHeader)
{
    // The stream values come from the header alone, so a file whose header reads is taken whatever
    // its tag: without one, or with a damaged one, it simply has no texts.
    (void)ReadFromStream(stream);
    return readHeader(stream);
}

bool CheckAPETagID(TByteStream& stream)
{
    char id[8];
    return stream.Read(id, sizeof id) == sizeof id && std::memcmp(id, "APETAGEX", 8) == 0;
}

bool IsLatin1Text(std::string_view text)
{
    for (const char c : text)
        if (uint8_t(c) >= 0x7F && uint8_t(c) <= 0x9F)
            return false;
    return true;
}

} // namespace rs
