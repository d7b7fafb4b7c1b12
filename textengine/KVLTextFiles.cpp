// Reading a text file in any encoding into UTF-8 text, and writing UTF-8 text to a file in any
// encoding, with or without byte-order mark. Writing goes through the atomic write of the platform
// layer, so a failed save never damages the old file.
//
// Design of reading: a file is read in chunks that stay in the cache, and each chunk is decoded
// straight into the text, whose room is reserved once, so that the text never moves. The file's
// bytes are never held whole next to the text, and no byte of the text is written twice. A file
// that is already UTF-8 is read into the text directly, and UTF-16 into room for its longest
// possible UTF-8 (room that is never touched takes no memory). A single-byte page can triple a
// file, too much to reserve blindly for a large one: a file up to 64 MiB is reserved that room
// and read once, a larger one twice, a first pass counting the bytes that bound the UTF-8 length
// and the second decoding; reading the file from the system's cache again costs less than filling
// a buffer of its size in fresh memory. A file that changes between
// the passes, or grows while read, still decodes as what was read (the text then grows as needed).
// UTF-32 and UTF-7, rare and slow to decode anyway, are read whole. Detecting while reading feeds
// the detection scanner from the same chunks, so a UTF-8 file is read once for both.
#include "textengine/KVLTextFiles.h"

#include "platform/FileErrors.h"
#include "platform/LargeBuffers.h"
#include "platform/SafeFile.h"
#include "platform/SingleByteCodePages.h"
#include "platform/Utf16.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFilesInternal.h"
#include "textengine/KVLTextFilesScan.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <vector>


namespace rs {

namespace {

    constexpr char16_t kByteOrderMark = 0xFEFF;

    bool IsAscii(std::string_view text)
    {
        for (char c : text) {
            if (static_cast<unsigned char>(c) >= 0x80)
                return false;
        }
        return true;
    }

    std::string_view WithoutPrefix(std::string_view bytes, std::string_view prefix)
    {
        return bytes.starts_with(prefix) ? bytes.substr(prefix.size()) : bytes;
    }

    // UTF-32 units to UTF-8; a surrogate value or a value above U+10FFFF becomes "?", as
    // CodePointToUTF16 gives it. 1 to 3 bytes left over at the end are ignored. lost receives the
    // units that became "?" plus the bytes left over; the sizing pass counts them on its way.
    std::string Utf32ToUtf8(std::string_view bytes, bool bigEndian, uint64_t* lost)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
        const size_t count = bytes.size() / 4;
        const auto unitAt = [&](size_t i) -> uint32_t {
            const unsigned char* u = p + 4 * i;
            return bigEndian ? (uint32_t(u[0]) << 24) | (uint32_t(u[1]) << 16) | (uint32_t(u[2]) << 8) | u[3]
                             : (uint32_t(u[3]) << 24) | (uint32_t(u[2]) << 16) | (uint32_t(u[1]) << 8) | u[0];
        };
        const auto lengthOf = [](uint32_t v) -> size_t {
            if (v < 0x80 || (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF)
                return 1;
            return v < 0x800 ? 2 : (v < 0x10000 ? 3 : 4);
        };
        size_t size = 0;
        uint64_t invalid = 0;
        for (size_t i = 0; i < count; ++i) {
            const uint32_t v = unitAt(i);
            size += lengthOf(v);
            invalid += (v >= 0xD800 && v <= 0xDFFF) || v > 0x10FFFF;
        }
        if (lost)
            *lost = invalid + bytes.size() % 4;
        std::string out;
        out.reserve(size);
        for (size_t i = 0; i < count; ++i)
            AppendCodePoint(out, unitAt(i)); // "?" for surrogates and values above U+10FFFF
        return out;
    }

    // One code point of the lenient walk of the UTF-32 writer: a byte that starts no well-formed
    // sequence stands for its own value, an overlong form for U+0000, and an encoded surrogate or a
    // value above U+10FFFF for "?" (UTF-32 has no unit for either). Each of these is a character that
    // does not reach the file as itself.
    struct TLenientCodePoint
    {
        uint32_t value;
        uint32_t length;
        bool lost;
    };

    TLenientCodePoint LenientCodePoint(const unsigned char* p, size_t left)
    {
        const unsigned char lead = p[0];
        const TUTF8Lead announced = UTF8LeadOf(lead);
        if (announced.need == 0)
            return { lead, 1, true };
        const uint32_t need = announced.need;
        uint32_t value = announced.bits;
        const uint32_t minimum = announced.minimum;
        if (left <= need)
            return { lead, 1, true };
        for (uint32_t k = 1; k <= need; ++k) {
            if ((p[k] & 0xC0) != 0x80)
                return { lead, 1, true };
            value = (value << 6) | (p[k] & 0x3F);
        }
        if (value < minimum)
            return { 0, need + 1, true };
        if ((value >= 0xD800 && value <= 0xDFFF) || value > 0x10FFFF)
            return { '?', need + 1, true };
        return { value, need + 1, false };
    }

    std::string Utf8ToUtf32(std::string_view text, bool bigEndian, uint64_t* lost)
    {
        const auto* p = reinterpret_cast<const unsigned char*>(text.data());
        const size_t size = text.size();
        size_t units = 0;
        for (size_t i = 0; i < size; ++units)
            i += p[i] < 0x80 ? 1 : LenientCodePoint(p + i, size - i).length;
        std::string out(units * 4, '\0');
        auto* dst = reinterpret_cast<unsigned char*>(out.data());
        uint64_t changed = 0;
        for (size_t i = 0; i < size;) {
            TLenientCodePoint cp { p[i], 1, false };
            if (p[i] >= 0x80)
                cp = LenientCodePoint(p + i, size - i);
            i += cp.length;
            changed += cp.lost ? 1 : 0;
            const uint32_t v = cp.value;
            if (bigEndian) {
                dst[0] = static_cast<unsigned char>(v >> 24);
                dst[1] = static_cast<unsigned char>(v >> 16);
                dst[2] = static_cast<unsigned char>(v >> 8);
                dst[3] = static_cast<unsigned char>(v);
            } else {
                dst[0] = static_cast<unsigned char>(v);
                dst[1] = static_cast<unsigned char>(v >> 8);
                dst[2] = static_cast<unsigned char>(v >> 16);
                dst[3] = static_cast<unsigned char>(v >> 24);
            }
            dst += 4;
        }
        if (lost)
            *lost = changed;
        return out;
    }

    // lost receives the unpaired surrogates that became "?".
    std::string DecodeUtf7(std::string_view bytes, uint64_t* lost)
    {
        const bool markSkipped = bytes.starts_with(kBomUTF7);
        std::u16string units = DecodeUTF7(WithoutPrefix(bytes, kBomUTF7));
        // The other signatures ('+/v9', '+/v+', '+/v/', '+/v8' without '-') share their first run
        // with the text; the mark they decode to is the file's, not the text's.
        if (!markSkipped && !units.empty() && units.front() == kByteOrderMark)
            return UTF16ToUTF8(std::u16string_view(units).substr(1), lost);
        return UTF16ToUTF8(units, lost);
    }

    // The body of the file content: everything but a signature written outside the encoding.
    std::string EncodeBody(std::string_view text, CodePageId id, bool writeBom, uint64_t* lost)
    {
        const TEncodingDescriptor* encoding = FindEncoding(id);
        switch (encoding ? encoding->encoder : encoderNone) {
        case encoderAscii:
            return UTF8ToAsciiWithQuestionMarks(text, lost);
        case encoderSingleByte:
            if (encoding->page == kSystemAnsiPage) {
                if (IsAscii(text))
                    return std::string(text);
                return EncodeSingleByte(text, SystemAnsiCodePage(), TUnmappable::QuestionMark, lost);
            }
            return EncodeSingleByte(
                text, encoding->page, encoding->dropsUnmappable ? TUnmappable::Drop : TUnmappable::QuestionMark, lost);
        case encoderUtf16:
            return UTF8ToUTF16Bytes(text, encoding->bigEndian, lost);
        case encoderUtf32:
            return Utf8ToUtf32(text, encoding->bigEndian, lost);
        case encoderUtf7: {
            std::u16string units;
            // The mark shares the first encoded run with the text that follows it.
            if (id == cpUTF7 && writeBom)
                units.push_back(kByteOrderMark);
            units += UTF8ToUTF16(text, lost);
            return EncodeUTF7(units);
        }
        case encoderNone:
            break;
        }
        return std::string(text);
    }

    // WriteTextFile's result for the atomic write's: False when the target could not be created,
    // EFileError when writing failed.
    bool WriteResult(const std::string& fileName, const TFileWriteResult& result)
    {
        switch (result.status) {
        case TFileWriteStatus::Written:
            return true;
        case TFileWriteStatus::CannotCreate:
            return false;
        case TFileWriteStatus::WriteFailed:
            break;
        }
        throw EFileError("Cannot write file \"" + fileName + "\": " + result.Message());
    }

    // ---- Reading in chunks ----

    constexpr size_t kReadChunk = size_t(1) << 18;

    bool StripsUtf8Bom(CodePageId id) { return id == cpUTF8 || id == cpUTF8Bom; }

    // The text being read, and the second text that the converter keeps of it (when given), which
    // takes each piece while it is still in the cache instead of copying the whole text afterwards.
    class TTextTarget
    {
    public:
        TTextTarget(std::string& text, std::string* copy)
            : m_text(text)
            , m_copy(copy)
        { }

        std::string& Text() { return m_text; }

        void Reserve(uint64_t length)
        {
            if (length > m_text.max_size())
                throw std::length_error("text too large");
            ReserveLargeText(m_text, static_cast<size_t>(length));
            if (m_copy)
                ReserveLargeText(*m_copy, static_cast<size_t>(length));
        }

        // Hands what the text gained since the last call to the copy.
        void Sync()
        {
            if (m_copy) {
                m_copy->append(m_text, m_synced);
                m_synced = m_text.size();
            }
        }

        // Starts again from nothing, keeping the room.
        void Clear()
        {
            m_text.clear();
            m_synced = 0;
            m_lost = 0;
            if (m_copy)
                m_copy->clear();
        }

        // The units of the file that the decoder replaced or dropped so far.
        void AddLost(uint64_t count) { m_lost += count; }
        [[nodiscard]] uint64_t Lost() const { return m_lost; }

        // The text replaced as a whole; the copy follows it.
        void Assign(std::string&& text)
        {
            m_text = std::move(text);
            if (m_copy)
                *m_copy = m_text;
            m_synced = m_text.size();
        }

    private:
        std::string& m_text;
        std::string* m_copy;
        size_t m_synced = 0;
        uint64_t m_lost = 0;
    };

    // Reads the rest of the file into the text as it is. onChunk sees the text after each chunk has
    // been added and gives false to stop reading.
    template <class OnChunk> void ReadBytesInto(TFileReader& file, TTextTarget& target, OnChunk&& onChunk)
    {
        std::string& text = target.Text();
        for (;;) {
            const size_t room = std::min(text.capacity() - text.size(), kReadChunk);
            if (room == 0) {
                // The reserved room is full: only a file that grew since it was opened has more,
                // and only then does the text move to more room.
                char probe[4096];
                const size_t got = file.Read(probe, sizeof probe);
                if (got == 0)
                    return;
                text.append(probe, got);
                if (!onChunk() || got < sizeof probe)
                    return;
                continue;
            }
            const size_t old = text.size();
            char* dst = ExtendText(text, room);
            const size_t got = file.Read(dst, room);
            text.resize(old + got);
            if (!onChunk() || got < room)
                return;
        }
    }

    // A file whose bytes are its text, with a UTF-8 signature dropped when the id asks for it.
    void ReadTextBytes(TFileReader& file, CodePageId id, TTextTarget& target)
    {
        target.Reserve(file.Size());
        bool first = true;
        ReadBytesInto(file, target, [&] {
            if (first) {
                first = false;
                if (StripsUtf8Bom(id) && std::string_view(target.Text()).starts_with(kBomUTF8))
                    target.Text().erase(0, kBomUTF8.size());
            }
            target.Sync();
            return true;
        });
    }

    // The bytes of a file from its start, for the decoders that read it in chunks: the bytes read
    // already (when detection read them as the text before it knew better), then the rest of the
    // file, so that nothing is read twice. The detection scanner, when given, sees each byte that
    // comes from the file and that it has not seen yet, until it has decided; the file is read on
    // from where head ends.
    class TSourceBytes
    {
    public:
        explicit TSourceBytes(TFileReader& file, std::string head = {}, TEncodingScanner* scanner = nullptr)
            : m_file(file)
            , m_head(std::move(head))
            , m_scanner(scanner)
            , m_fileAt(m_head.size())
        { }

        [[nodiscard]] uint64_t Size() const { return m_file.Size(); }

        // Reads up to size bytes; fewer only at the end of the file.
        [[nodiscard]] size_t Read(char* buffer, size_t size)
        {
            size_t got = 0;
            if (m_at < m_head.size()) {
                got = std::min(size, m_head.size() - m_at);
                std::memcpy(buffer, m_head.data() + m_at, got);
                m_at += got;
            }
            if (got < size) {
                const size_t more = m_file.Read(buffer + got, size - got);
                Scan(buffer + got, more);
                got += more;
            }
            return got;
        }

        [[nodiscard]] std::string ReadToEnd()
        {
            std::string rest = m_file.ReadToEnd();
            Scan(rest.data(), rest.size());
            if (m_at >= m_head.size())
                return rest;
            std::string all = m_head.substr(m_at);
            m_at = m_head.size();
            return all + rest;
        }

        // Goes back to the start of the file for a second pass; the scanner has seen it all.
        void Rewind()
        {
            m_file.Rewind();
            m_head.clear();
            m_at = 0;
            m_fileAt = 0;
        }

    private:
        void Scan(const char* bytes, size_t size)
        {
            const uint64_t start = m_fileAt;
            m_fileAt += size;
            if (!m_scanner || m_scanner->Decided() || m_scanner->Size() >= m_fileAt || m_scanner->Size() < start)
                return;
            const auto seen = static_cast<size_t>(m_scanner->Size() - start);
            m_scanner->Feed(reinterpret_cast<const unsigned char*>(bytes) + seen, size - seen);
        }

        TFileReader& m_file;
        std::string m_head;
        size_t m_at = 0;
        TEncodingScanner* m_scanner;
        // The file offset of the next byte read from the file.
        uint64_t m_fileAt;
    };

    // Calls onChunk with every chunk of the rest of the file, until it gives false.
    template <class OnChunk> void ForEachChunk(TSourceBytes& file, std::vector<char>& buffer, OnChunk&& onChunk)
    {
        while (const size_t got = file.Read(buffer.data(), kReadChunk)) {
            if (!onChunk(std::string_view(buffer.data(), got)) || got < kReadChunk)
                return;
        }
    }

    // Up to this size a single-byte file is reserved room for its longest possible text (three
    // bytes of UTF-8 for each byte) and read once; room that the text does not use is never
    // touched and takes no memory. A larger file is read twice, a first pass counting the bytes
    // that bound its text, so as not to ask for too much room at once.
    constexpr uint64_t kSingleByteReadOnceSize = uint64_t(64) << 20;

    void ReadSingleByte(TSourceBytes& file, uint32_t page, TTextTarget& target)
    {
        std::vector<char> buffer(kReadChunk);
        if (file.Size() <= kSingleByteReadOnceSize) {
            target.Reserve(file.Size() * 3 + kConversionSlack);
        } else {
            uint64_t bound = 0;
            ForEachChunk(file, buffer, [&](std::string_view chunk) {
                bound += DecodedSingleByteBound(chunk);
                return true;
            });
            file.Rewind();
            target.Reserve(bound + kConversionSlack);
        }
        ForEachChunk(file, buffer, [&](std::string_view chunk) {
            AppendDecodedSingleByte(target.Text(), chunk, page);
            target.Sync();
            return true;
        });
    }

    // UTF-16 in chunks of whole units. A chunk that ends inside a unit, or with the first unit of a
    // surrogate pair, keeps that part back for the next one; at the end of the file an odd last
    // byte is ignored and a lone first unit becomes "?", as for the whole file in memory (both
    // counted as lost). Two bytes
    // of UTF-16 give at most three of UTF-8, so the text is reserved at that bound without a first
    // pass over the file: the room that the text does not use is never touched and takes no memory.
    void ReadUtf16(TSourceBytes& file, bool bigEndian, TTextTarget& target)
    {
        const std::string_view bom = bigEndian ? kBomUTF16BE : kBomUTF16LE;
        std::vector<char> buffer(kReadChunk + 4);
        target.Reserve(file.Size() / 2 * 3 + kConversionSlack);

        size_t kept = 0;
        bool first = true;
        for (;;) {
            const size_t got = file.Read(buffer.data() + kept, kReadChunk);
            const bool atEnd = got < kReadChunk;
            std::string_view chunk(buffer.data(), kept + got);
            if (first) {
                first = false;
                if (chunk.starts_with(bom))
                    chunk.remove_prefix(bom.size());
            }
            size_t keep = 0;
            if (!atEnd) {
                keep = chunk.size() % 2;
                if (chunk.size() - keep >= 2) {
                    const auto* last = reinterpret_cast<const unsigned char*>(chunk.data() + chunk.size() - keep - 2);
                    const unsigned high = bigEndian ? last[0] : last[1];
                    if ((high & 0xFC) == 0xD8)
                        keep += 2;
                }
            }
            target.AddLost(AppendUTF16BytesAsUTF8(target.Text(), chunk.substr(0, chunk.size() - keep), bigEndian));
            target.Sync();
            if (atEnd) {
                target.AddLost(chunk.size() % 2);
                return;
            }
            std::memmove(buffer.data(), chunk.data() + chunk.size() - keep, keep);
            kept = keep;
        }
    }

    // Reads the file (from its start) into the text decoded with id, an id that needs decoding.
    void ReadDecodedFrom(TSourceBytes& file, CodePageId id, TTextTarget& target)
    {
        const TEncodingDescriptor* encoding = FindEncoding(id);
        const TEncodingDecoder decoder = encoding ? encoding->decoder : decoderNone;
        if (decoder == decoderSingleByte)
            return ReadSingleByte(file, SingleBytePage(id), target);
        if (decoder == decoderUtf16)
            return ReadUtf16(file, encoding->bigEndian, target);
        uint64_t lost = 0;
        target.Assign(DecodeTextBytes(file.ReadToEnd(), id, &lost));
        target.AddLost(lost);
    }

    // Reads the rest of the file (from its start) into the text decoded with id.
    void ReadDecoded(TFileReader& file, CodePageId id, TTextTarget& target)
    {
        if (BytesAreText(id))
            return ReadTextBytes(file, id, target);
        TSourceBytes source(file);
        ReadDecodedFrom(source, id, target);
    }

    // Detection that reads a file as its text stops taking the bytes as the text once it finds an
    // encoding that needs decoding; up to this many bytes read so far are decoded from memory,
    // beyond it the file is read again from its start (for a file detection decided on late),
    // so that the bytes are not held next to their text.
    constexpr size_t kDecodeReadBytesUpTo = 4 * kReadChunk;

    // Detects the file's encoding and reads it decoded with decodeWith, or with the detected id for
    // cpAuto. When the text may turn out to be the file's bytes (a UTF-8 file, an ASCII one), the
    // file is read into the text while the detection scanner looks at each chunk, so it is read
    // once; as soon as detection finds an encoding that needs decoding, the bytes read so far and
    // then the rest of the file go through the decoder. With a decoder given, the scanner looks at
    // the bytes the decoder reads.
    uint32_t ReadDetected(TFileReader& file, CodePageId decodeWith, TTextTarget& target)
    {
        TEncodingScanner scanner;
        const bool detectOnly = decodeWith != cpAuto && !BytesAreText(decodeWith);
        if (detectOnly) {
            // The decoder reads every byte, and the scanner looks at each on its way.
            TSourceBytes source(file, {}, &scanner);
            ReadDecodedFrom(source, decodeWith, target);
            return scanner.Result(true);
        }

        target.Reserve(file.Size());
        std::string& text = target.Text();
        size_t scanned = 0;
        bool first = true;
        bool needsDecoding = false;
        ReadBytesInto(file, target, [&] {
            if (!scanner.Decided()) {
                scanner.Feed(reinterpret_cast<const unsigned char*>(text.data()) + scanned, text.size() - scanned);
                scanned = text.size();
            }
            // A file that starts with the UTF-8 signature is detected as UTF-8 by it; the signature
            // is the file's, not the text's.
            if (first) {
                first = false;
                if ((decodeWith == cpAuto || StripsUtf8Bom(decodeWith))
                    && std::string_view(text).starts_with(kBomUTF8)) {
                    text.erase(0, kBomUTF8.size());
                    scanned -= kBomUTF8.size();
                }
            }
            // A UTF-16 or UTF-32 verdict waits only for a unit that is no code point, which its
            // decoder meets as a lost one: the text is decoded from here, and read again in the
            // rare file where the verdict changes at the end.
            if (decodeWith == cpAuto && scanner.DecidedUpToUnits()
                && !BytesAreText(static_cast<CodePageId>(scanner.ResultSoFar(false)))) {
                needsDecoding = true;
                return false;
            }
            target.Sync();
            return true;
        });
        const auto withoutOffset
            = [](uint32_t found) { return static_cast<CodePageId>(found >= kBomOffset ? found - kBomOffset : found); };
        if (needsDecoding) {
            const CodePageId soFar = withoutOffset(scanner.ResultSoFar(false));
            // The scanner sees the rest of the file on the decoder's way.
            if (text.size() <= kDecodeReadBytesUpTo) {
                // The bytes read so far are decoded first, then the rest of the file.
                TSourceBytes source(file, std::string(text), &scanner);
                target.Clear();
                ReadDecodedFrom(source, soFar, target);
            } else {
                target.Clear();
                file.Rewind();
                TSourceBytes source(file, {}, &scanner);
                ReadDecodedFrom(source, soFar, target);
            }
            const uint32_t detected = scanner.Result(true);
            if (const CodePageId id = withoutOffset(detected); id != soFar) {
                target.Clear();
                file.Rewind();
                ReadDecoded(file, id, target);
            }
            return detected;
        }
        // Only a file that ended before detection could decide is left to look at here.
        const uint32_t detected = scanner.Result(true);
        const CodePageId id = withoutOffset(detected);
        if (decodeWith != cpAuto || BytesAreText(id))
            return detected;
        // Every byte below 0x80 stands for itself in every single-byte page, and an ASCII verdict on
        // two bytes or more means that the scanner saw no other byte.
        if (id == cpASCII && scanner.Size() >= 2)
            return detected;
        // The whole file is in memory already.
        std::string bytes = std::move(text);
        target.Clear();
        uint64_t lost = 0;
        target.Assign(DecodeTextBytes(bytes, id, &lost));
        target.AddLost(lost);
        return detected;
    }

} // namespace

bool IsWritableCodePage(CodePageId id)
{
    const TEncodingDescriptor* encoding = FindEncoding(id);
    return encoding && encoding->writable;
}

std::string DecodeTextBytes(std::string_view bytes, CodePageId id, uint64_t* lost)
{
    if (lost)
        *lost = 0;
    const TEncodingDescriptor* encoding = FindEncoding(id);
    switch (encoding ? encoding->decoder : decoderNone) {
    case decoderUtf16:
        return UTF16BytesToUTF8(
            WithoutPrefix(bytes, encoding->bigEndian ? kBomUTF16BE : kBomUTF16LE), encoding->bigEndian, lost);
    case decoderUtf32:
        return Utf32ToUtf8(
            WithoutPrefix(bytes, encoding->bigEndian ? kBomUTF32BE : kBomUTF32LE), encoding->bigEndian, lost);
    case decoderUtf7:
        return DecodeUtf7(bytes, lost);
    case decoderSingleByte:
        return DecodeSingleByte(bytes, SingleBytePage(id));
    case decoderNone:
        break;
    }
    if (StripsUtf8Bom(id))
        return std::string(WithoutPrefix(bytes, kBomUTF8));
    return std::string(bytes);
}

TEncodedText EncodeTextContent(std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable)
{
    TEncodedText content;
    uint64_t lost = 0;
    content.body = EncodeBody(text, id, writeBom, &lost);
    if (unmappable)
        *unmappable = lost;
    if (writeBom)
        content.signature = WrittenSignature(id);
    return content;
}

std::string_view EncodeBodyInto(std::string& room, std::string_view text, CodePageId id, uint64_t* lost)
{
    if (id == cpUTF16LE || id == cpUTF16BE)
        return EncodeUTF8AsUTF16BytesInto(room, text, id == cpUTF16BE, lost);
    room = EncodeBody(text, id, false, lost);
    return room;
}

std::string EncodeTextBytes(std::string_view text, CodePageId id, bool writeBom, uint64_t* unmappable)
{
    TEncodedText content = EncodeTextContent(text, id, writeBom, unmappable);
    // The encoders leave a little room behind the body, so the signature moves it within its own
    // memory rather than copying it to a new one.
    content.body.insert(0, content.signature);
    return std::move(content.body);
}

void ReadTextFile(const std::string& fileName, CodePageId id, std::string& text, uint64_t* lost)
{
    text.clear();
    if (lost)
        *lost = 0;
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return;
    WithFileTooLargeAsError(fileName, [&] {
        TTextTarget target(text, nullptr);
        ReadDecoded(*file, id, target);
        if (lost)
            *lost = target.Lost();
    });
}

std::string ReadTextFile(const std::string& fileName)
{
    // One opening serves detection and reading.
    std::string text;
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return text;
    WithFileTooLargeAsError(fileName, [&] {
        TTextTarget target(text, nullptr);
        (void)ReadDetected(*file, cpAuto, target);
    });
    return text;
}

bool ReadTextFileDetected(const std::string& fileName, CodePageId decodeWith, CodePageId& detected, bool& bom,
    std::string& text, std::string* copy, uint64_t* lost)
{
    text.clear();
    if (copy)
        copy->clear();
    if (lost)
        *lost = 0;
    std::optional<TFileReader> file = TFileReader::Open(fileName);
    if (!file)
        return false;
    ReadOpenedTextFileDetected(*file, fileName, decodeWith, detected, bom, text, copy, lost);
    return true;
}

void ReadOpenedTextFileDetected(TFileReader& file, const std::string& fileName, CodePageId decodeWith,
    CodePageId& detected, bool& bom, std::string& text, std::string* copy, uint64_t* lost)
{
    text.clear();
    if (copy)
        copy->clear();
    if (lost)
        *lost = 0;
    file.Rewind();
    const uint32_t result = WithFileTooLargeAsError(fileName, [&] {
        TTextTarget target(text, copy);
        const uint32_t detectedId = ReadDetected(file, decodeWith, target);
        if (lost)
            *lost = target.Lost();
        return detectedId;
    });
    bom = result > kBomOffset;
    detected = static_cast<CodePageId>(bom ? result - kBomOffset : result);
}

bool WriteTextFile(
    std::string_view text, const std::string& fileName, CodePageId id, bool writeBom, uint64_t* unmappable)
{
    if (unmappable)
        *unmappable = 0;
    if (fileName.empty())
        return false;
    if (!RegularFileExists(fileName) && !CreateParentFolders(fileName))
        return false;

    std::string body;
    std::string_view content = text;
    uint64_t lost = 0;
    if (!BytesAreText(id)) {
        body = WithFileTooLargeAsError(fileName, [&] { return EncodeBody(text, id, writeBom, &lost); });
        content = body;
    }
    if (unmappable)
        *unmappable = lost;

    const std::string_view pieces[] = { writeBom ? WrittenSignature(id) : std::string_view(), content };
    return WriteResult(fileName, WriteFileAtomically(fileName, pieces));
}

bool WriteEncodedTextFile(const TEncodedText& content, const std::string& fileName)
{
    if (fileName.empty())
        return false;
    if (!RegularFileExists(fileName) && !CreateParentFolders(fileName))
        return false;
    const std::string_view pieces[] = { content.signature, content.body };
    return WriteResult(fileName, WriteFileAtomically(fileName, pieces));
}

bool IsBinaryFile(const std::string& fileName) { return HasBinaryChars(ReadTextFile(fileName)); }

void SwapUTF16ByteOrder(std::u16string& units)
{
    for (char16_t& unit : units)
        unit = static_cast<char16_t>((unit << 8) | (unit >> 8));
}

std::u16string CodePointToUTF16(uint32_t value)
{
    if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return u"?";
    if (value < 0x10000)
        return std::u16string(1, static_cast<char16_t>(value));
    const uint32_t v = value - 0x10000;
    return { static_cast<char16_t>(0xD800 + (v >> 10)), static_cast<char16_t>(0xDC00 + (v & 0x3FF)) };
}

} // namespace rs
