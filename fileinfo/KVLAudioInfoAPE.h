// APE tags (versions 1 and 2) at the end of an audio file: the items and the eight common texts. The
// WavPack and Monkey's Audio readers derive from the tag and add their stream values. Also the test
// for Latin-1 text that the ID3v2 text decoding uses.
#pragma once

#include "checksums/ByteStreams.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

class TAPEv2Tag;

// One item of a tag.
class TAPEv2Frame
{
public:
    explicit TAPEv2Frame(TAPEv2Tag* tag)
        : Tag(tag)
    { }

    std::string Name;
    int32_t Format = 0; // 0 new, 1 text, 2 binary
    std::string Value; // the value's bytes
    int32_t Index = 0;
    TAPEv2Tag* Tag = nullptr; // not owned

    // A binary value: "BINARY " and its size text. A text value: as UTF-8, or in the system's ANSI code
    // page when it is no UTF-8 or decodes to nothing; trailing characters up to code 32 removed.
    [[nodiscard]] std::string GetAsText() const;
    // A text value decoded in the system's ANSI code page only.
    [[nodiscard]] std::string GetAsTextANSI() const;
    bool SetAsText(const std::string& text);
};

// Result codes of TAPEv2Tag::ReadFromStream.
enum : int32_t {
    kApeRead = 0,
    kApeNoTag = 1,
    kApeBadItem = 7,
    kApeBadVersion = 8,
    kApeShortFooter = 9,
    kApeOtherError = 65535,
};

class TAPEv2Tag
{
public:
    TAPEv2Tag() { Clear(); }
    virtual ~TAPEv2Tag() = default;
    TAPEv2Tag(const TAPEv2Tag&) = delete;
    TAPEv2Tag& operator=(const TAPEv2Tag&) = delete;

    std::string FileName;
    int64_t FileSize = 0;
    std::string Artist, Title, Album, Track, Genre, Year, Comment, DiscNumber;
    double Duration = 0; // seconds; set by the subclasses
    bool Exists = false;
    int32_t Version = 0;
    int32_t Flags = 0;
    int32_t Size = 0;
    std::vector<std::unique_ptr<TAPEv2Frame>> Frames;

    void Clear();
    // Reads the tag at the end of the stream and restores the position; a result code above.
    [[nodiscard]] int32_t ReadFromStream(TByteStream& stream);
    void ParseFields();
    TAPEv2Frame* AddFrame(const std::string& name);
    void ClearFrames() { Frames.clear(); }
    [[nodiscard]] int32_t FrameCount() const { return int32_t(Frames.size()); }

protected:
    // What WavPack and Monkey's Audio files share: the tag, then the format's header; True when the
    // header was read, with or without a tag. A file that does not exist, cannot be opened or read
    // gives False; FileName is set on success.
    [[nodiscard]] bool ReadTaggedFile(
        const std::string& fileName, std::stop_token stop, const std::function<bool(TByteStream&)>& readStream);
    [[nodiscard]] bool ReadTaggedStream(TByteStream& stream, const std::function<bool(TByteStream&)>& readHeader);

private:
    [[nodiscard]] int32_t ReadItems(TByteStream& stream, uint64_t itemsStart, uint64_t itemsEnd, uint32_t count);
};

// True when the 8 bytes at the position are "APETAGEX".
[[nodiscard]] bool CheckAPETagID(TByteStream& stream);
// False when any byte lies in 0x7F to 0x9F, which Latin-1 leaves to control codes.
[[nodiscard]] bool IsLatin1Text(std::string_view text);

} // namespace rs
