// MD2 (RFC 1319), MD4 (RFC 1320), MD5 (RFC 1321) and the MD4-style base shared with the RIPEMD
// family; see KVLHash64Funcs.h. The rounds are written out step by step, with the words read by a
// plain copy on a little-endian host.
#include "checksums/KVLHash64Funcs.h"

#include <bit>
#include <cstring>

namespace rs {

// ---- THashMDBase ----

THashMDBase::THashMDBase(int32_t stateWords, int32_t hashSize)
    : TBlockHash(hashSize, 64, -1)
    , State(size_t(stateWords), 0)
{
    // While the base is being built, a call to Reset reaches only this class's version, whether or
    // not it is virtual. Types with more than four state words therefore call their own Reset
    // again in their constructors, or their extra words would stay at the 0 the vector was filled
    // with.
    Reset();
}

// Sets the four words that MD4, MD5 and every RIPEMD type here start from, then resets the block
// base. Types with more state words set those words first in their own Reset and then call this
// one. This method never writes words above the fourth, so those keep whatever the derived Reset
// gave them.
void THashMDBase::Reset()
{
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    TBlockHash::Reset();
}

// Appends the MD4-style tail: a 0x80 byte, zeros, then the message length in bits as a
// little-endian 64-bit number. The buffered data then ends on a 64-byte boundary, with the length
// in the last eight bytes.
void THashMDBase::Pad()
{
    // Read before the tail goes through Update, so the length reflects only the data given before
    // Pad was called.
    const uint64_t bits = ProcessedBytes * 8;
    // padding counts the 0x80 byte and the zeros up to the length field, so Buffer.Pos + padding +
    // 8 is always 64 or 128. With Pos 55, padding is 1 and the 9-byte tail fills the block
    // exactly. With Pos 56 the length no longer fits, so padding is 64 and the 72-byte tail
    // reaches 128, spilling into a second block.
    const size_t padding = Buffer.Pos < 56 ? size_t(56 - Buffer.Pos) : size_t(120 - Buffer.Pos);
    // Zero-initialised, so the bytes between 0x80 and the length need no writes. 128 bytes holds
    // the longest tail: 64 of padding plus 8 of length.
    uint8_t tail[128] = {};
    tail[0] = 0x80;
    // Lowest byte first, right after the padding. For a 3-byte message, bits is 24, so
    // tail[padding] holds 24 and the other seven length bytes stay 0.
    for (int i = 0; i < 8; ++i)
        tail[padding + size_t(i)] = uint8_t(bits >> (8 * i));
    Update(tail, 0, padding + 8);
}

// Writes each state word as four little-endian bytes, so the digest is four times as long as the
// state. Four words give 16 bytes, five give 20, eight give 32 and ten give 40, matching the sizes
// the constructors pass to the base.
TBytes THashMDBase::GetDigestBytes()
{
    TBytes bytes(State.size() * 4);
    LittleEndianCopy32(State.data(), 0, bytes.data(), 0, bytes.size());
    return bytes;
}

// ---- MD4 ----

THashMD4::THashMD4()
    : THashMDBase(4, 16)
{ }

namespace {

    // One 64-byte block into the four state words. Inlined into the loop over whole blocks, the state
    // stays in registers from block to block. F is written as d ^ (b & (c ^ d)), the same function in
    // fewer operations; each step adds its word and constant first, which do not wait on the step
    // before, and G, the majority, as (c & d) + (b & (c ^ d)), two terms without common bits, the
    // first added before b, the word just made, is known.
    inline void Md4Compress(uint32_t& sa, uint32_t& sb, uint32_t& sc, uint32_t& sd, const uint8_t* block, uint32_t* x)
    {
        // On a little-endian host the block's bytes are already the words in memory order, so one
        // copy replaces the per-word conversion. Copying into the caller's x, rather than reading
        // the block in place, lets the caller wipe the words afterwards.
        if (HostIsLittleEndian)
            std::memcpy(x, block, 64);
        else
            LittleEndianCopy32(block, 0, x, 0, 64);
        // The rounds work on copies. The caller's words change only in the final additions, which
        // add the block's result to the value they had on entry.
        uint32_t a = sa, b = sb, c = sc, d = sd;

#define RS_MD4_F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define RS_MD4_H(b, c, d) ((b) ^ (c) ^ (d))
// Used by the first and third rounds: the word and constant are added, then the round function,
// and the sum is rotated left by s. Unlike MD5, nothing is added after the rotation.
#define RS_MD4_STEP(f, a, b, c, d, k, s, t)                                                                            \
    a += x[k] + (t);                                                                                                   \
    a = std::rotl(a + f(b, c, d), s)
#define RS_MD4_STEP_G(a, b, c, d, k, s, t)                                                                             \
    a += x[k] + (t);                                                                                                   \
    a += (c) & (d);                                                                                                    \
    a = std::rotl(a + ((b) & ((c) ^ (d))), s)
        // First round: words 0 to 15 in order, no constant, shifts cycling 3, 7, 11, 19. The
        // target goes a, d, c, b, so each variable is rewritten once every four steps, and the
        // function reads the other three in their rotated roles.
        RS_MD4_STEP(RS_MD4_F, a, b, c, d, 0, 3, 0u);
        RS_MD4_STEP(RS_MD4_F, d, a, b, c, 1, 7, 0u);
        RS_MD4_STEP(RS_MD4_F, c, d, a, b, 2, 11, 0u);
        RS_MD4_STEP(RS_MD4_F, b, c, d, a, 3, 19, 0u);
        RS_MD4_STEP(RS_MD4_F, a, b, c, d, 4, 3, 0u);
        RS_MD4_STEP(RS_MD4_F, d, a, b, c, 5, 7, 0u);
        RS_MD4_STEP(RS_MD4_F, c, d, a, b, 6, 11, 0u);
        RS_MD4_STEP(RS_MD4_F, b, c, d, a, 7, 19, 0u);
        RS_MD4_STEP(RS_MD4_F, a, b, c, d, 8, 3, 0u);
        RS_MD4_STEP(RS_MD4_F, d, a, b, c, 9, 7, 0u);
        RS_MD4_STEP(RS_MD4_F, c, d, a, b, 10, 11, 0u);
        RS_MD4_STEP(RS_MD4_F, b, c, d, a, 11, 19, 0u);
        RS_MD4_STEP(RS_MD4_F, a, b, c, d, 12, 3, 0u);
        RS_MD4_STEP(RS_MD4_F, d, a, b, c, 13, 7, 0u);
        RS_MD4_STEP(RS_MD4_F, c, d, a, b, 14, 11, 0u);
        RS_MD4_STEP(RS_MD4_F, b, c, d, a, 15, 19, 0u);

        // Second round: at step i the word is 4 * (i mod 4) + i / 4, giving 0, 4, 8, 12, then 1,
        // 5, 9, 13. Shifts cycle 3, 5, 9, 13.
        RS_MD4_STEP_G(a, b, c, d, 0, 3, 0x5A827999u);
        RS_MD4_STEP_G(d, a, b, c, 4, 5, 0x5A827999u);
        RS_MD4_STEP_G(c, d, a, b, 8, 9, 0x5A827999u);
        RS_MD4_STEP_G(b, c, d, a, 12, 13, 0x5A827999u);
        RS_MD4_STEP_G(a, b, c, d, 1, 3, 0x5A827999u);
        RS_MD4_STEP_G(d, a, b, c, 5, 5, 0x5A827999u);
        RS_MD4_STEP_G(c, d, a, b, 9, 9, 0x5A827999u);
        RS_MD4_STEP_G(b, c, d, a, 13, 13, 0x5A827999u);
        RS_MD4_STEP_G(a, b, c, d, 2, 3, 0x5A827999u);
        RS_MD4_STEP_G(d, a, b, c, 6, 5, 0x5A827999u);
        RS_MD4_STEP_G(c, d, a, b, 10, 9, 0x5A827999u);
        RS_MD4_STEP_G(b, c, d, a, 14, 13, 0x5A827999u);
        RS_MD4_STEP_G(a, b, c, d, 3, 3, 0x5A827999u);
        RS_MD4_STEP_G(d, a, b, c, 7, 5, 0x5A827999u);
        RS_MD4_STEP_G(c, d, a, b, 11, 9, 0x5A827999u);
        RS_MD4_STEP_G(b, c, d, a, 15, 13, 0x5A827999u);

        // Third round: parity, with the word index being the step number's four bits reversed.
        // Step 1 (0001) reads word 8 (1000), step 3 (0011) reads word 12 (1100), step 4 (0100)
        // reads word 2 (0010). Shifts cycle 3, 9, 11, 15.
        RS_MD4_STEP(RS_MD4_H, a, b, c, d, 0, 3, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, d, a, b, c, 8, 9, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, c, d, a, b, 4, 11, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, b, c, d, a, 12, 15, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, a, b, c, d, 2, 3, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, d, a, b, c, 10, 9, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, c, d, a, b, 6, 11, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, b, c, d, a, 14, 15, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, a, b, c, d, 1, 3, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, d, a, b, c, 9, 9, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, c, d, a, b, 5, 11, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, b, c, d, a, 13, 15, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, a, b, c, d, 3, 3, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, d, a, b, c, 11, 9, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, c, d, a, b, 7, 11, 0x6ED9EBA1u);
        RS_MD4_STEP(RS_MD4_H, b, c, d, a, 15, 15, 0x6ED9EBA1u);
#undef RS_MD4_STEP_G
#undef RS_MD4_STEP
#undef RS_MD4_H
#undef RS_MD4_F

        // The result is added to the block's starting words modulo 2^32. When blocks are processed
        // in sequence, this chains each block's output into the next.
        sa += a;
        sb += b;
        sc += c;
        sd += d;
    }

} // namespace

// Compresses the 64 bytes at data + index into State. The int32_t parameter is not used.
void THashMD4::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    // Scratch for the sixteen message words, owned here so it can be cleared once the block is
    // done.
    uint32_t x[16];
    Md4Compress(State[0], State[1], State[2], State[3], data + index, x);
    // Clears the copied message words before returning.
    std::memset(x, 0, sizeof x);
}

// Compresses count consecutive 64-byte blocks from data; count 0 leaves State as it was. The four
// words stay in locals across all blocks and are written back once, at the end.
void THashMD4::ProcessBlocks(const uint8_t* data, size_t count)
{
    uint32_t x[16];
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    // Block i starts at byte i * 64, so the caller must supply count * 64 readable bytes.
    for (size_t i = 0; i < count; ++i)
        Md4Compress(a, b, c, d, data + i * 64, x);
    State[0] = a;
    State[1] = b;
    State[2] = c;
    State[3] = d;
    // x still holds the last block's words; they are cleared here.
    std::memset(x, 0, sizeof x);
}

// ---- MD5 ----

THashMD5::THashMD5()
    : THashMDBase(4, 16)
{ }

namespace {

    // One 64-byte block into the four state words. Inlined into the loop over whole blocks, the state
    // stays in registers from block to block.
    inline void Md5Compress(uint32_t& sa, uint32_t& sb, uint32_t& sc, uint32_t& sd, const uint8_t* block, uint32_t* x)
    {
        // Same word load as MD4: a plain copy on a little-endian host, a per-word conversion
        // elsewhere.
        if (HostIsLittleEndian)
            std::memcpy(x, block, 64);
        else
            LittleEndianCopy32(block, 0, x, 0, 64);
        uint32_t a = sa, b = sb, c = sc, d = sd;

        // Each step adds its word and constant first, which do not wait on the step before. F, H and I
        // are written so that only their last operation waits on b, the word just made; G is split
        // into two terms added one by one, (c & ~d) before b is known and (b & d) after.
#define RS_MD5_F(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define RS_MD5_H(b, c, d) ((b) ^ ((c) ^ (d)))
#define RS_MD5_I(b, c, d) ((c) ^ ((b) | ~(d)))
// Unlike MD4, each step adds b, the word made by the step before, after the rotation. Every new
// word therefore depends directly on the previous one.
#define RS_MD5_STEP(f, a, b, c, d, k, s, t)                                                                            \
    a += x[k] + (t);                                                                                                   \
    a = b + std::rotl(a + f(b, c, d), s)
// The two G terms may be added rather than or-ed. (c & ~d) has bits only where d is 0, and (b & d)
// only where d is 1, so no bit is set in both and the addition has no carries.
#define RS_MD5_STEP_G(a, b, c, d, k, s, t)                                                                             \
    a += x[k] + (t);                                                                                                   \
    a += (c) & ~(d);                                                                                                   \
    a = b + std::rotl(a + ((b) & (d)), s)

        // First round: words 0 to 15 in order, shifts cycling 7, 12, 17, 22, and each step carries
        // its own constant.
        RS_MD5_STEP(RS_MD5_F, a, b, c, d, 0, 7, 0xd76aa478u);
        RS_MD5_STEP(RS_MD5_F, d, a, b, c, 1, 12, 0xe8c7b756u);
        RS_MD5_STEP(RS_MD5_F, c, d, a, b, 2, 17, 0x242070dbu);
        RS_MD5_STEP(RS_MD5_F, b, c, d, a, 3, 22, 0xc1bdceeeu);
        RS_MD5_STEP(RS_MD5_F, a, b, c, d, 4, 7, 0xf57c0fafu);
        RS_MD5_STEP(RS_MD5_F, d, a, b, c, 5, 12, 0x4787c62au);
        RS_MD5_STEP(RS_MD5_F, c, d, a, b, 6, 17, 0xa8304613u);
        RS_MD5_STEP(RS_MD5_F, b, c, d, a, 7, 22, 0xfd469501u);
        RS_MD5_STEP(RS_MD5_F, a, b, c, d, 8, 7, 0x698098d8u);
        RS_MD5_STEP(RS_MD5_F, d, a, b, c, 9, 12, 0x8b44f7afu);
        RS_MD5_STEP(RS_MD5_F, c, d, a, b, 10, 17, 0xffff5bb1u);
        RS_MD5_STEP(RS_MD5_F, b, c, d, a, 11, 22, 0x895cd7beu);
        RS_MD5_STEP(RS_MD5_F, a, b, c, d, 12, 7, 0x6b901122u);
        RS_MD5_STEP(RS_MD5_F, d, a, b, c, 13, 12, 0xfd987193u);
        RS_MD5_STEP(RS_MD5_F, c, d, a, b, 14, 17, 0xa679438eu);
        RS_MD5_STEP(RS_MD5_F, b, c, d, a, 15, 22, 0x49b40821u);

        // Second round reads word (5i + 1) mod 16 at step i: 1, 6, 11, then 16 mod 16 = 0, then 5.
        // Shifts cycle 5, 9, 14, 20.
        RS_MD5_STEP_G(a, b, c, d, 1, 5, 0xf61e2562u);
        RS_MD5_STEP_G(d, a, b, c, 6, 9, 0xc040b340u);
        RS_MD5_STEP_G(c, d, a, b, 11, 14, 0x265e5a51u);
        RS_MD5_STEP_G(b, c, d, a, 0, 20, 0xe9b6c7aau);
        RS_MD5_STEP_G(a, b, c, d, 5, 5, 0xd62f105du);
        RS_MD5_STEP_G(d, a, b, c, 10, 9, 0x02441453u);
        RS_MD5_STEP_G(c, d, a, b, 15, 14, 0xd8a1e681u);
        RS_MD5_STEP_G(b, c, d, a, 4, 20, 0xe7d3fbc8u);
        RS_MD5_STEP_G(a, b, c, d, 9, 5, 0x21e1cde6u);
        RS_MD5_STEP_G(d, a, b, c, 14, 9, 0xc33707d6u);
        RS_MD5_STEP_G(c, d, a, b, 3, 14, 0xf4d50d87u);
        RS_MD5_STEP_G(b, c, d, a, 8, 20, 0x455a14edu);
        RS_MD5_STEP_G(a, b, c, d, 13, 5, 0xa9e3e905u);
        RS_MD5_STEP_G(d, a, b, c, 2, 9, 0xfcefa3f8u);
        RS_MD5_STEP_G(c, d, a, b, 7, 14, 0x676f02d9u);
        RS_MD5_STEP_G(b, c, d, a, 12, 20, 0x8d2a4c8au);

        // Third round reads word (3i + 5) mod 16: 5, 8, 11, 14, then 17 mod 16 = 1. Shifts cycle
        // 4, 11, 16, 23.
        RS_MD5_STEP(RS_MD5_H, a, b, c, d, 5, 4, 0xfffa3942u);
        RS_MD5_STEP(RS_MD5_H, d, a, b, c, 8, 11, 0x8771f681u);
        RS_MD5_STEP(RS_MD5_H, c, d, a, b, 11, 16, 0x6d9d6122u);
        RS_MD5_STEP(RS_MD5_H, b, c, d, a, 14, 23, 0xfde5380cu);
        RS_MD5_STEP(RS_MD5_H, a, b, c, d, 1, 4, 0xa4beea44u);
        RS_MD5_STEP(RS_MD5_H, d, a, b, c, 4, 11, 0x4bdecfa9u);
        RS_MD5_STEP(RS_MD5_H, c, d, a, b, 7, 16, 0xf6bb4b60u);
        RS_MD5_STEP(RS_MD5_H, b, c, d, a, 10, 23, 0xbebfbc70u);
        RS_MD5_STEP(RS_MD5_H, a, b, c, d, 13, 4, 0x289b7ec6u);
        RS_MD5_STEP(RS_MD5_H, d, a, b, c, 0, 11, 0xeaa127fau);
        RS_MD5_STEP(RS_MD5_H, c, d, a, b, 3, 16, 0xd4ef3085u);
        RS_MD5_STEP(RS_MD5_H, b, c, d, a, 6, 23, 0x04881d05u);
        RS_MD5_STEP(RS_MD5_H, a, b, c, d, 9, 4, 0xd9d4d039u);
        RS_MD5_STEP(RS_MD5_H, d, a, b, c, 12, 11, 0xe6db99e5u);
        RS_MD5_STEP(RS_MD5_H, c, d, a, b, 15, 16, 0x1fa27cf8u);
        RS_MD5_STEP(RS_MD5_H, b, c, d, a, 2, 23, 0xc4ac5665u);

        RS_MD5_STEP(RS_MD5_I, a, b, c, d, 0, 6, 0xf4292244u);
        RS_MD5_STEP(RS_MD5_I, d, a, b, c, 7, 10, 0x432aff97u);
        RS_MD5_STEP(RS_MD5_I, c, d, a, b, 14, 15, 0xab9423a7u);
        RS_MD5_STEP(RS_MD5_I, b, c, d, a, 5, 21, 0xfc93a039u);
        RS_MD5_STEP(RS_MD5_I, a, b, c, d, 12, 6, 0x655b59c3u);
        RS_MD5_STEP(RS_MD5_I, d, a, b, c, 3, 10, 0x8f0ccc92u);
        RS_MD5_STEP(RS_MD5_I, c, d, a, b, 10, 15, 0xffeff47du);
        RS_MD5_STEP(RS_MD5_I, b, c, d, a, 1, 21, 0x85845dd1u);
        RS_MD5_STEP(RS_MD5_I, a, b, c, d, 8, 6, 0x6fa87e4fu);
        RS_MD5_STEP(RS_MD5_I, d, a, b, c, 15, 10, 0xfe2ce6e0u);
        RS_MD5_STEP(RS_MD5_I, c, d, a, b, 6, 15, 0xa3014314u);
        RS_MD5_STEP(RS_MD5_I, b, c, d, a, 13, 21, 0x4e0811a1u);
        RS_MD5_STEP(RS_MD5_I, a, b, c, d, 4, 6, 0xf7537e82u);
        RS_MD5_STEP(RS_MD5_I, d, a, b, c, 11, 10, 0xbd3af235u);
        RS_MD5_STEP(RS_MD5_I, c, d, a, b, 2, 15, 0x2ad7d2bbu);
        RS_MD5_STEP(RS_MD5_I, b, c, d, a, 9, 21, 0xeb86d391u);
#undef RS_MD5_STEP_G
#undef RS_MD5_STEP
#undef RS_MD5_F
#undef RS_MD5_H
#undef RS_MD5_I

        // As in MD4, the result is added to the starting words modulo 2^32.
        sa += a;
        sb += b;
        sc += c;
        sd += d;
    }

} // namespace

// Compresses the 64 bytes at data + index. The int32_t parameter is ignored, and the scratch words
// are cleared afterwards.
void THashMD5::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    uint32_t x[16];
    Md5Compress(State[0], State[1], State[2], State[3], data + index, x);
    std::memset(x, 0, sizeof x);
}

// Same loop as MD4's: the state stays in locals for count blocks and is written back once.
void THashMD5::ProcessBlocks(const uint8_t* data, size_t count)
{
    uint32_t x[16];
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    for (size_t i = 0; i < count; ++i)
        Md5Compress(a, b, c, d, data + i * 64, x);
    State[0] = a;
    State[1] = b;
    State[2] = c;
    State[3] = d;
    std::memset(x, 0, sizeof x);
}

// ---- MD2 ----

namespace {

    // The RFC 1319 permutation of 0 to 255, built from the digits of pi.
    constexpr uint8_t kMD2S[256] = { 41, 46, 67, 201, 162, 216, 124, 1, 61, 54, 84, 161, 236, 240, 6, 19, 98, 167, 5,
        243, 192, 199, 115, 140, 152, 147, 43, 217, 188, 76, 130, 202, 30, 155, 87, 60, 253, 212, 224, 22, 103, 66, 111,
        24, 138, 23, 229, 18, 190, 78, 196, 214, 218, 158, 222, 73, 160, 251, 245, 142, 187, 47, 238, 122, 169, 104,
        121, 145, 21, 178, 7, 63, 148, 194, 16, 137, 11, 34, 95, 33, 128, 127, 93, 154, 90, 144, 50, 39, 53, 62, 204,
        231, 191, 247, 151, 3, 255, 25, 48, 179, 72, 165, 181, 209, 215, 94, 146, 42, 172, 86, 170, 198, 79, 184, 56,
        210, 150, 164, 125, 182, 118, 252, 107, 226, 156, 116, 4, 241, 69, 157, 112, 89, 100, 113, 135, 32, 134, 91,
        207, 101, 230, 45, 168, 2, 27, 96, 37, 173, 174, 176, 185, 246, 28, 70, 97, 105, 52, 64, 126, 15, 85, 71, 163,
        35, 221, 81, 175, 58, 195, 92, 249, 206, 186, 197, 234, 38, 44, 83, 13, 110, 133, 40, 132, 9, 211, 223, 205,
        244, 65, 129, 77, 82, 106, 220, 55, 200, 108, 193, 171, 250, 36, 225, 123, 8, 12, 189, 177, 74, 120, 136, 149,
        139, 227, 99, 232, 109, 233, 203, 213, 254, 59, 0, 29, 57, 242, 239, 183, 14, 102, 88, 208, 228, 166, 119, 114,
        248, 235, 117, 75, 10, 49, 68, 80, 180, 143, 237, 31, 26, 219, 153, 141, 51, 159, 17, 131, 20 };

} // namespace

// MD2 works on bytes. The base gets a 16-byte digest and a 16-byte block, and the state and the
// running checksum are 16 bytes each.
THashMD2::THashMD2()
    : TBlockHash(16, 16, -1)
    , State(16, 0)
    , Checksum(16, 0)
{
    Reset();
}

// Zeroes both the state and the checksum, so a reused object hashes as if newly built.
void THashMD2::Reset()
{
    std::fill(State.begin(), State.end(), 0);
    std::fill(Checksum.begin(), Checksum.end(), 0);
    TBlockHash::Reset();
}

// Mixes one 16-byte block into the state and folds it into the checksum. The checksum part reads
// only the block and the old checksum, never the new state, so the two halves do not depend on
// each other.
void THashMD2::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    const uint8_t* m = data + index;
    // Working buffer: the state, then the block, then their XOR. After mixing, only its first 16
    // bytes are kept.
    uint8_t x[48];
    for (int i = 0; i < 16; ++i) {
        x[i] = State[size_t(i)];
        x[16 + i] = m[i];
        x[32 + i] = uint8_t(m[i] ^ State[size_t(i)]);
    }
    // t carries the chain from byte to byte and from pass to pass; it starts at 0 for every block.
    uint32_t t = 0;
    // Eighteen passes over the 48 bytes. After pass j, the last byte written plus j, modulo 256,
    // seeds the next pass: after pass 0, t is x[47]; after pass 1, t is x[47] + 1, wrapping to 0
    // when x[47] is 255.
    for (uint32_t j = 0; j < 18; ++j) {
        for (int k = 0; k < 48; ++k) {
            // Each byte is XORed with the table entry at t, and the result becomes the next index,
            // so within a pass each byte depends on all bytes before it.
            x[k] ^= kMD2S[t];
            t = x[k];
        }
        t = (t + j) & 255;
    }
    // Only the first 16 bytes become the new state; the whole buffer is then cleared.
    std::memcpy(State.data(), x, 16);
    std::memset(x, 0, sizeof x);
    // l chains across blocks. It starts from the checksum's last byte as the previous block left
    // it, which is 0 after Reset.
    uint8_t l = Checksum[15];
    for (int i = 0; i < 16; ++i) {
        // m[i] ^ l is an XOR of two bytes, so it always indexes inside the 256-entry table.
        // XOR-ing into the old byte makes the checksum build up over all blocks.
        Checksum[size_t(i)] ^= kMD2S[m[i] ^ l];
        l = Checksum[size_t(i)];
    }
}

// Finishes MD2 by appending n bytes of value n, where n runs from 1 to 16 for Buffer.Pos from 0 to
// 15. Pos + n is always 16, so the padding completes a block, and the checksum is then fed as one
// further block of its own.
void THashMD2::Pad()
{
    // Pos 13 gives n = 3, so the bytes 3, 3, 3 are appended. Pos 0 gives a full block of sixteen
    // bytes of value 16.
    const size_t n = size_t(16 - Buffer.Pos);
    uint8_t padding[16];
    std::memset(padding, int(n), n);
    Update(padding, 0, n);
    // The checksum changes while it is fed; the bytes fed are those it had before.
    const TBytes checksum = Checksum;
    Update(checksum.data(), 0, 16);
}

// The digest is the 16 state bytes as they stand after Pad has fed the padding and the checksum.
TBytes THashMD2::GetDigestBytes() { return State; }

} // namespace rs
