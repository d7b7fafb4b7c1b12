// Decoding a file chunk by chunk; see KVLTextFilesStreaming.h.
#include "textengine/KVLTextFilesStreaming.h"

#include "platform/LargeBuffers.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFilesInternal.h"
#include "textengine/KVLTextFilesUtf7Internal.h"

namespace rs {

namespace {

    // The byte-order mark as a UTF-16 unit.
    constexpr char16_t kUnitMark = 0xFEFF;
    bool IsFirstSurrogate(char16_t unit) { return unit >= 0xD800 && unit <= 0xDBFF; }

} // namespace

struct TTextChunkDecoder::TUtf7
{
    TUTF7DecodeState state;
    std::u16string units; // decoded and not yet passed on
    bool firstUnitSeen = false;
};

TTextChunkDecoder::TTextChunkDecoder(CodePageId id, bool stripUtf8Bom)
{
    const TEncodingDescriptor* encoding = FindEncoding(id);
    const TEncodingDecoder kind = encoding ? encoding->decoder : decoderNone;
    m_kind = kind;
    m_bigEndian = encoding && encoding->bigEndian;
    switch (kind) {
    case decoderNone:
        m_signature = stripUtf8Bom ? kBomUTF8 : std::string_view();
        break;
    case decoderSingleByte:
        m_page = SingleBytePage(id);
        break;
    case decoderUtf7:
        m_signature = kBomUTF7;
        m_utf7 = std::make_unique<TUtf7>();
        break;
    case decoderUtf16:
        m_signature = m_bigEndian ? kBomUTF16BE : kBomUTF16LE;
        break;
    case decoderUtf32:
        m_signature = m_bigEndian ? kBomUTF32BE : kBomUTF32LE;
        break;
    }
    m_headDone = m_signature.empty();
}

TTextChunkDecoder::~TTextChunkDecoder() = default;
TTextChunkDecoder::TTextChunkDecoder(TTextChunkDecoder&& other) noexcept = default;
TTextChunkDecoder& TTextChunkDecoder::operator=(TTextChunkDecoder&& other) noexcept = default;

size_t TTextChunkDecoder::Decode(const char* data, size_t size, bool atEnd, std::string& out)
{
    size_t skipped = 0;
    if (!m_headDone) {
        if (size < m_signature.size() && !atEnd)
            return 0;
        m_headDone = true;
        if (std::string_view(data, size).starts_with(m_signature))
            skipped = m_signature.size();
        m_signatureSkipped = skipped > 0;
    }
    data += skipped;
    size -= skipped;
    switch (TEncodingDecoder(m_kind)) {
    case decoderNone:
        out.append(data, size);
        return skipped + size;
    case decoderSingleByte:
        // The decoder writes a little past the end of what it appends.
        out.reserve(out.size() + size * 3 + kConversionSlack);
        AppendDecodedSingleByte(out, std::string_view(data, size), m_page);
        return skipped + size;
    case decoderUtf16:
        return skipped + DecodeUtf16(data, size, atEnd, out);
    case decoderUtf32:
        return skipped + DecodeUtf32(data, size, atEnd, out);
    case decoderUtf7:
        return skipped + DecodeUtf7(data, size, atEnd, out);
    }
    return skipped + size;
}

size_t TTextChunkDecoder::DecodeUtf16(const char* data, size_t size, bool atEnd, std::string& out)
{
    // A chunk ends with whole units and never with the first unit of a surrogate pair, whose
    // second unit may come with the next chunk; at the end an odd byte is dropped and a lone
    // first unit is read as "?".
    size_t keep = size % 2;
    if (!atEnd && size - keep >= 2) {
        const auto* last = reinterpret_cast<const unsigned char*>(data + size - keep - 2);
        if (((m_bigEndian ? last[0] : last[1]) & 0xFC) == 0xD8)
            keep += 2;
    }
    const size_t take = size - keep;
    out.reserve(out.size() + take / 2 * 3 + kConversionSlack);
    m_lost += AppendUTF16BytesAsUTF8(out, std::string_view(data, take), m_bigEndian);
    if (atEnd) {
        m_lost += size % 2;
        return size;
    }
    return take;
}

size_t TTextChunkDecoder::DecodeUtf32(const char* data, size_t size, bool atEnd, std::string& out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const size_t units = size / 4;
    for (size_t i = 0; i < units; ++i, p += 4) {
        const uint32_t v = m_bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                                       : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
        m_lost += (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF;
        AppendCodePoint(out, v); // "?" for surrogates and values above U+10FFFF
    }
    if (atEnd) {
        m_lost += size % 4;
        return size;
    }
    return units * 4;
}

// Takes every byte: the codec's state holds what a chunk leaves open. A first surrogate at the end
// waits for its second; the mark U+FEFF that begins the units is the file's, unless the signature
// "+/v8-" was skipped, and is dropped, as the whole-text decoder does.
size_t TTextChunkDecoder::DecodeUtf7(const char* data, size_t size, bool atEnd, std::string& out)
{
    TUtf7& utf7 = *m_utf7;
    DecodeUTF7Piece(std::string_view(data, size), utf7.state, utf7.units);
    size_t from = 0;
    if (!utf7.firstUnitSeen && !utf7.units.empty()) {
        utf7.firstUnitSeen = true;
        if (!m_signatureSkipped && utf7.units.front() == kUnitMark)
            from = 1;
    }
    size_t end = utf7.units.size();
    if (!atEnd && end > from && IsFirstSurrogate(utf7.units[end - 1]))
        --end;
    uint64_t lost = 0;
    out += UTF16ToUTF8(std::u16string_view(utf7.units).substr(from, end - from), &lost);
    m_lost += lost;
    utf7.units.erase(0, end);
    return size;
}

} // namespace rs
