// Decoding a file's bytes chunk by chunk into the very UTF-8 text that ReadTextFile gives for the
// whole file, for the readers that stream a file through instead of holding it whole: the
// converter's streamed conversion and the list-file reader.
#pragma once

#include "platform/TextIds.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rs {

// Bytes a decoder may keep back from one chunk for the next: an odd UTF-16 byte and a first
// surrogate, or three bytes of a UTF-32 unit, or a signature not yet seen whole.
inline constexpr size_t kTextChunkKeptBack = 8;

// Decodes a file chunk by chunk as ReadTextFile decodes it whole: the same signature skipped at
// its start, the same text, the same count of units replaced or dropped. Chunks may be cut
// anywhere; what a chunk leaves open (part of a unit, a first surrogate, an open UTF-7 run) is
// either kept back for the caller to give again or carried in the decoder.
class TTextChunkDecoder
{
public:
    // stripUtf8Bom: whether a file whose bytes are its text loses a UTF-8 signature.
    TTextChunkDecoder(CodePageId id, bool stripUtf8Bom);
    ~TTextChunkDecoder();
    TTextChunkDecoder(TTextChunkDecoder&& other) noexcept;
    TTextChunkDecoder& operator=(TTextChunkDecoder&& other) noexcept;

    // Appends the text of bytes to out and gives the number of bytes taken; the rest (at most
    // kTextChunkKeptBack bytes) must come again in front of the next chunk. atEnd: nothing follows.
    size_t Decode(const char* data, size_t size, bool atEnd, std::string& out);

    [[nodiscard]] uint64_t Lost() const { return m_lost; }

    // Takes over from a decoder of another encoding that has read the start of the file
    // already, so that a signature is not looked for in the middle of it.
    void ContinueAfterHead() { m_headDone = true; }

private:
    struct TUtf7;

    size_t DecodeUtf16(const char* data, size_t size, bool atEnd, std::string& out);
    size_t DecodeUtf32(const char* data, size_t size, bool atEnd, std::string& out);
    size_t DecodeUtf7(const char* data, size_t size, bool atEnd, std::string& out);

    uint8_t m_kind = 0; // a TEncodingDecoder
    uint32_t m_page = 0;
    bool m_bigEndian = false;
    std::string_view m_signature;
    bool m_headDone = true;
    bool m_signatureSkipped = false;
    uint64_t m_lost = 0;
    // The UTF-7 codec's state, only for UTF-7.
    std::unique_ptr<TUtf7> m_utf7;
};

} // namespace rs
