// The hash framework: digest values, the base classes with their one-shot digests and block
// buffering, the byte-order copies and the hex and text routines; see KVLHash64Funcs.h.
#include "checksums/KVLHash64Funcs.h"

#include "checksums/HashHardware.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <cxxabi.h>
#include <stdexcept>
#include <typeinfo>

namespace rs {

// Chosen at compile time; the four byte-order copies below use it to decide between a byte swap
// and a plain copy.
const bool HostIsLittleEndian = std::endian::native == std::endian::little;

// ---- THashResult ----

IHashValue THashResult::CreateFromBytes(TBytes bytes) { return std::make_shared<const THashResult>(std::move(bytes)); }

// Every integer factory stores the value most significant byte first, so the result reads the same
// on any host.
IHashValue THashResult::CreateFromUInt8(uint8_t value) { return CreateFromBytes(TBytes { value }); }

IHashValue THashResult::CreateFromUInt16(uint16_t value)
{
    // Big-endian: 0x1234 becomes the bytes {0x12, 0x34}.
    return CreateFromBytes(TBytes { uint8_t(value >> 8), uint8_t(value) });
}

IHashValue THashResult::CreateFromUInt32(uint32_t value)
{
    return CreateFromBytes(TBytes { uint8_t(value >> 24), uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value) });
}

IHashValue THashResult::CreateFromUInt64(uint64_t value)
{
    // The shift falls by 8 per byte, from 56 for bytes[0] down to 0 for bytes[7].
    TBytes bytes(8);
    for (int i = 0; i < 8; ++i)
        bytes[size_t(i)] = uint8_t(value >> (56 - 8 * i));
    return CreateFromBytes(std::move(bytes));
}

namespace {

    // Folds the bytes most significant first, matching the CreateFromUInt factories. A digest
    // whose length differs from the requested width reads as 0 rather than being truncated or
    // padded, so AsUInt32 on a 2-byte result gives 0.
    uint64_t ReadBigEndian(const TBytes& bytes, size_t length)
    {
        if (bytes.size() != length)
            return 0;
        uint64_t value = 0;
        for (uint8_t b : bytes)
            value = (value << 8) | b;
        return value;
    }

} // namespace

uint8_t THashResult::AsUInt8() const { return uint8_t(ReadBigEndian(m_bytes, 1)); }
uint16_t THashResult::AsUInt16() const { return uint16_t(ReadBigEndian(m_bytes, 2)); }
uint32_t THashResult::AsUInt32() const { return uint32_t(ReadBigEndian(m_bytes, 4)); }
// Reinterprets the 32-bit pattern, so a first byte of 0x80 or more gives a negative value.
int32_t THashResult::AsInt32() const { return static_cast<int32_t>(AsUInt32()); }
uint64_t THashResult::AsUInt64() const { return ReadBigEndian(m_bytes, 8); }
std::string THashResult::ToHex(bool grouped) const { return BytesToHexText(m_bytes, grouped); }
std::string THashResult::ToHex() const { return BytesToPlainHex(m_bytes); }

// A null other is compared as an empty byte list, so it equals only a result with no bytes.
bool THashResult::IsEqual(const IHashValue& other) const
{
    static const TBytes kNone;
    return SameBytes(m_bytes, other ? other->AsBytes() : kNone);
}

namespace {

    // Standard Base64 with '=' padding, used only by HashCode. Each 3-byte group becomes four
    // 6-bit indices into the alphabet.
    std::string Base64(std::string_view bytes)
    {
        static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        std::string out;
        // Output is four characters per started group of three: 5 bytes reserve 8 characters.
        out.reserve((bytes.size() + 2) / 3 * 4);
        size_t i = 0;
        for (; i + 3 <= bytes.size(); i += 3) {
            const uint32_t v
                = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
            out += kAlphabet[v >> 18];
            out += kAlphabet[(v >> 12) & 63];
            out += kAlphabet[(v >> 6) & 63];
            out += kAlphabet[v & 63];
        }
        // One byte left gives two characters plus "==", and two bytes give three characters plus
        // "=".
        if (bytes.size() - i == 1) {
            const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16;
            out += kAlphabet[v >> 18];
            out += kAlphabet[(v >> 12) & 63];
            out += "==";
        } else if (bytes.size() - i == 2) {
            const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8;
            out += kAlphabet[v >> 18];
            out += kAlphabet[(v >> 12) & 63];
            out += kAlphabet[(v >> 6) & 63];
            out += '=';
        }
        return out;
    }

} // namespace

// Derives a 32-bit code from the digest for use in hashed containers, so equal digests always give
// equal codes. The bytes pass through BytesToText first, so invalid UTF-8 sequences become U+FFFD
// before encoding.
int32_t THashResult::HashCode() const
{
    // Base64 gives only ASCII, so upper-casing it byte by byte is its UTF-8 upper case.
    std::string text = Base64(BytesToText(m_bytes, hteUTF8));
    for (char& c : text)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    // Each character rotates the running value left by 5 bits and is then XORed in, so the order
    // of the characters matters.
    uint32_t h = 0;
    for (unsigned char c : text)
        h = std::rotl(h, 5) ^ c;
    return static_cast<int32_t>(h);
}

// ---- THashBase ----

THashBase::THashBase(int32_t hashSize, int32_t blockSize)
    : BlockSize(blockSize)
    , HashSize(hashSize)
{ }

// Builds the name from the dynamic type, so a derived hash reports its own class without
// overriding this.
std::string THashBase::GetName() const
{
    const char* mangled = typeid(*this).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    // If demangling fails the raw mangled name is used; the buffer from __cxa_demangle is freed
    // either way.
    std::string name = status == 0 && demangled ? demangled : mangled;
    std::free(demangled);
    // Only the part after the last "::" is kept, so "rs::TFoo" gives "TFoo".
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

IHashValue THashBase::DigestText(std::string_view text, THashTextEncoding encoding)
{
    return DigestBytes(TextToBytes(text, encoding));
}

// Reset first, so state left by an earlier unfinished Update sequence does not leak into this
// digest.
IHashValue THashBase::DigestBytes(const TBytes& data)
{
    Reset();
    UpdateAll(data);
    return Complete();
}

void THashBase::Update(const TBytes& data, size_t index, size_t count)
{
    // The test is written as count > size - index so that index + count cannot overflow.
    if (index > data.size() || count > data.size() - index)
        throw std::logic_error("HASH UPDATE OUTSIDE THE DATA");
    // An empty range makes no call, so the raw-pointer Update never sees a zero count through this
    // path.
    if (count > 0)
        Update(data.data(), index, count);
}

void THashBase::UpdateAll(const TBytes& data) { Update(data, 0, data.size()); }

IHashValue THashBase::DigestStream(TByteStream* stream, int64_t count)
{
    Reset();
    UpdateFromStream(stream, count);
    return Complete();
}

void THashBase::UpdateFromStream(TByteStream* stream, int64_t count)
{
    // The reported size is not consulted: files of the system's information folders report 0 (or
    // less than they hold) and still give their content, so what reading returns is hashed until
    // the end. A file that ends before the size it reported is caught by the stream itself.
    if (stream == nullptr)
        return;
    // A chunk size of zero or less falls back to 64 KiB.
    const size_t chunk = size_t(StreamChunkSize > 0 ? StreamChunkSize : 65536);
    std::unique_ptr<uint8_t[]> buffer(new uint8_t[chunk]);
    // A negative count means hash to the end: a read shorter than the chunk ends the loop,
    // including a read of zero bytes.
    if (count < 0) {
        for (;;) {
            const size_t n = stream->Read(buffer.get(), chunk);
            if (n > 0)
                Update(buffer.get(), 0, n);
            if (n < chunk)
                return;
        }
    }
    // A count beyond the stream's end ends with the first read that gives nothing: the bytes that
    // were there are hashed, and the loop cannot wait for bytes that never come.
    uint64_t total = 0;
    const uint64_t wanted = uint64_t(count);
    while (total < wanted) {
        // Each read asks for no more than what is still wanted, so at most count bytes are hashed.
        const size_t n = stream->Read(buffer.get(), size_t(std::min<uint64_t>(chunk, wanted - total)));
        if (n == 0)
            return;
        Update(buffer.get(), 0, n);
        total += n;
    }
}

// ---- THashBuffer and TBlockHash ----

THashBuffer::THashBuffer(int32_t size)
    : Data(size_t(std::max(size, 0)), 0)
{ }

// The buffer keeps its length; only the write position and the contents are reset.
void THashBuffer::Clear()
{
    Pos = 0;
    std::fill(Data.begin(), Data.end(), 0);
}

// Copies as many of the count bytes starting at index as fit after Pos, advancing index, count and
// processed by that amount. Returns true only when the buffer is now full, which tells the caller
// a block is ready.
bool THashBuffer::Fill(const uint8_t* source, size_t sourceLength, size_t& index, size_t& count, uint64_t& processed)
{
    if (sourceLength == 0 || count == 0)
        return false;
    // The copy is bounded by the space left in the buffer: with 64-byte data, Pos 60 and count 10,
    // it copies 4.
    const size_t n = std::min(count, Data.size() - size_t(Pos));
    std::memcpy(Data.data() + Pos, source + index, n);
    Pos += int32_t(n);
    index += n;
    count -= n;
    processed += n;
    return size_t(Pos) == Data.size();
}

// A buffer size of -1 makes the buffer one block long.
TBlockHash::TBlockHash(int32_t hashSize, int32_t blockSize, int32_t bufferSize)
    : THashBase(hashSize, blockSize)
    , Buffer(bufferSize == -1 ? blockSize : bufferSize)
{ }

// Feeds data in whole buffer-length blocks, keeping any partial block in Buffer across calls.
// Worked case with length 64, Pos 10 and count 200: Fill tops up 54 bytes and one block is
// processed; 146 remain, so two blocks (128 bytes) go straight from data; the last 18 are buffered
// with Pos 18.
void TBlockHash::Update(const uint8_t* data, size_t index, size_t count)
{
    const size_t length = Buffer.Data.size();
    // The source length only tells Fill whether there is anything to take; count bounds the copy.
    const size_t sourceLength = index + count;
    // Pending bytes must be completed into a block before any new block is processed, so block
    // order matches input order. If the buffer does not fill, Fill has taken all of count.
    if (Buffer.Pos != 0 && Buffer.Fill(data, sourceLength, index, count, ProcessedBytes)) {
        Buffer.Pos = 0;
        ProcessBlock(Buffer.Data.data(), int32_t(length), 0);
    }
    if (count >= length) {
        const size_t blocks = count / length;
        // Direct blocks are counted here because they bypass Fill, which counts the buffered
        // bytes.
        ProcessedBytes += blocks * length;
        ProcessBlocks(data + index, blocks);
        index += blocks * length;
        count -= blocks * length;
    }
    if (count > 0)
        Buffer.Fill(data, sourceLength, index, count, ProcessedBytes);
}

// Each block is passed as the same base pointer with an offset of i times the buffer length.
void TBlockHash::ProcessBlocks(const uint8_t* data, size_t count)
{
    const size_t length = Buffer.Data.size();
    for (size_t i = 0; i < count; ++i)
        ProcessBlock(data, int32_t(length), i * length);
}

void TBlockHash::Reset()
{
    Buffer.Clear();
    ProcessedBytes = 0;
}

// Pad finishes the message and GetDigestBytes reads the state; the Reset afterwards leaves the
// object ready for a new message.
IHashValue TBlockHash::Complete()
{
    Pad();
    TBytes bytes = GetDigestBytes();
    Reset();
    return THashResult::CreateFromBytes(std::move(bytes));
}

// ---- Byte order ----

void ByteSwapCopy32(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
{
    const auto* from = static_cast<const uint8_t*>(source) + sourceIndex;
    auto* to = static_cast<uint8_t*>(dest) + destIndex;
    // Only whole 4-byte words are copied; a trailing remainder of count is left untouched in dest.
    for (size_t i = 0; i + 4 <= count; i += 4) {
        uint32_t word;
        // memcpy avoids unaligned 32-bit loads and stores on the raw byte pointers.
        std::memcpy(&word, from + i, 4);
        word = __builtin_bswap32(word);
        std::memcpy(to + i, &word, 4);
    }
}

void ByteSwapCopy64(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
{
    const auto* from = static_cast<const uint8_t*>(source) + sourceIndex;
    auto* to = static_cast<uint8_t*>(dest) + destIndex;
    // As with the 32-bit copy, a remainder of count below 8 bytes is not copied.
    for (size_t i = 0; i + 8 <= count; i += 8) {
        uint64_t word;
        std::memcpy(&word, from + i, 8);
        word = __builtin_bswap64(word);
        std::memcpy(to + i, &word, 8);
    }
}

namespace {

    void PlainCopy(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
    {
        // memmove, so the source and destination ranges may overlap.
        if (count > 0)
            std::memmove(
                static_cast<uint8_t*>(dest) + destIndex, static_cast<const uint8_t*>(source) + sourceIndex, count);
    }

} // namespace

// On a little-endian host each 32-bit word is swapped so it reads big-endian; a big-endian host
// only copies.
void BigEndianCopy32(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
{
    if (HostIsLittleEndian)
        ByteSwapCopy32(source, sourceIndex, dest, destIndex, count);
    else
        PlainCopy(source, sourceIndex, dest, destIndex, count);
}

void BigEndianCopy64(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
{
    if (HostIsLittleEndian)
        ByteSwapCopy64(source, sourceIndex, dest, destIndex, count);
    else
        PlainCopy(source, sourceIndex, dest, destIndex, count);
}

// The reverse of BigEndianCopy32: the swap happens only on a big-endian host.
void LittleEndianCopy32(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
{
    if (HostIsLittleEndian)
        PlainCopy(source, sourceIndex, dest, destIndex, count);
    else
        ByteSwapCopy32(source, sourceIndex, dest, destIndex, count);
}

void LittleEndianCopy64(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count)
{
    if (HostIsLittleEndian)
        PlainCopy(source, sourceIndex, dest, destIndex, count);
    else
        ByteSwapCopy64(source, sourceIndex, dest, destIndex, count);
}

// ---- Hex and text ----

std::string BytesToDashedHex(const TBytes& data, size_t startIndex, size_t count)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    std::string out;
    // A start at or beyond the end gives an empty string; the count is then clamped to the bytes
    // that remain.
    if (startIndex >= data.size())
        return out;
    count = std::min(count, data.size() - startIndex);
    // Two digits per byte plus a dash between bytes, so three characters per byte is an upper
    // bound.
    out.reserve(count * 3);
    for (size_t i = startIndex; i < startIndex + count; ++i) {
        if (i != startIndex)
            out += '-';
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 15];
    }
    return out;
}

std::string BytesToDashedHex(const TBytes& data) { return BytesToDashedHex(data, 0, data.size()); }

// Built from the dashed form with the dashes removed, so {0xAB, 0x01} gives "AB01".
std::string BytesToPlainHex(const TBytes& data)
{
    std::string hex = BytesToDashedHex(data);
    std::erase(hex, '-');
    return hex;
}

std::string BytesToHexText(const TBytes& data, bool grouped)
{
    // Digests of one or two bytes are never grouped.
    if (data.size() <= 2 || !grouped)
        return BytesToPlainHex(data);
    // Only complete groups of four bytes are written, each as eight digits, groups joined by "-".
    const std::string plain = BytesToPlainHex(data);
    std::string out;
    for (size_t group = 0; group + 4 <= data.size(); group += 4) {
        if (group != 0)
            out += '-';
        // Each group of four bytes is eight hex digits starting at twice the byte offset in the
        // plain text.
        out.append(plain, group * 2, 8);
    }
    return out;
}

TBytes TextToBytes(std::string_view text, THashTextEncoding encoding)
{
    // hteNone yields no bytes; every other encoding copies the text's bytes unchanged.
    if (encoding == hteNone)
        return {};
    return TBytes(text.begin(), text.end());
}

std::string BytesToText(const TBytes& data, THashTextEncoding encoding)
{
    std::string text;
    if (encoding == hteNone || data.empty())
        return text;
    // Bytes that begin no valid UTF-8 sequence each become the replacement character U+FFFD.
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    for (size_t pos = 0; pos < bytes.size();) {
        // DecodeCodePoint gives the length consumed at pos, which advances the loop even when the
        // sequence is invalid.
        const TCodePoint point = DecodeCodePoint(bytes, pos);
        if (point.valid)
            text.append(bytes.substr(pos, point.length));
        else
            text += "\xEF\xBF\xBD";
        pos += point.length;
    }
    return text;
}

THashLibStringArray SplitText(std::string_view text, char delimiter)
{
    THashLibStringArray pieces;
    // Empty text gives no pieces, while a lone delimiter gives two empty pieces.
    if (text.empty())
        return pieces;
    size_t start = 0;
    for (;;) {
        const size_t at = text.find(delimiter, start);
        if (at == std::string_view::npos) {
            pieces.emplace_back(text.substr(start));
            return pieces;
        }
        pieces.emplace_back(text.substr(start, at - start));
        // Searching resumes just past the delimiter, so adjacent delimiters produce an empty piece
        // between them.
        start = at + 1;
    }
}

bool SameBytes(const TBytes& a, const TBytes& b)
{
    // Every byte pair up to the shorter length is compared, with no early exit, so the time does not
    // tell where two digests first differ.
    uint32_t difference = uint32_t(a.size() ^ b.size());
    const size_t common = std::min(a.size(), b.size());
    for (size_t i = 0; i < common; ++i)
        difference |= uint32_t(a[i] ^ b[i]);
    return difference == 0 && a.size() == b.size();
}

// ---- Hardware switch ----

namespace {
    // All known hardware paths; the switch starts with every one of them allowed.
    constexpr uint32_t kEveryHashPath = kHashPathSHA | kHashPathAVX2 | kHashPathSSSE3 | kHashPathBMI | kHashPathBMI2
        | kHashPathCLMUL | kHashPathAVX512;
    // Relaxed ordering: the value is a standalone flag set with no other data published alongside
    // it.
    std::atomic<uint32_t> g_hardwarePaths { kEveryHashPath };
}

void SetHashHardwareEnabled(bool enabled) { SetHashHardwarePaths(enabled ? kEveryHashPath : 0); }

void SetHashHardwarePaths(uint32_t paths) { g_hardwarePaths.store(paths, std::memory_order_relaxed); }

// A mask with several bits is allowed if any one of them is enabled.
bool HashHardwarePathAllowed(uint32_t path) { return (g_hardwarePaths.load(std::memory_order_relaxed) & path) != 0; }

} // namespace rs
