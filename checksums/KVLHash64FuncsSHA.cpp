// SHA-0 (FIPS 180, 1993), SHA-1, SHA-224, SHA-256, SHA-384 and SHA-512 (FIPS 180-4); see
// KVLHash64Funcs.h. The steps are written out (eight at a time with rotating variable names), the
// schedules are local arrays cleared after each block, and SHA-1 and SHA-256 take the processor's SHA
// instructions for runs of whole blocks where it has them, or else its vector units (AVX2, SSSE3).
#include "checksums/KVLHash64Funcs.h"

#include "checksums/HashHardware.h"
#include "checksums/SHA2RoundConstants.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace rs {

namespace {

    // The padding of the 64-byte-block family: 0x80, zeros up to 56 modulo 64, the bit count big-endian.
    void PadBigEndian64(TBlockHash& hash, uint64_t processed, int32_t pos)
    {
        // The product is kept modulo 2^64, so a count of 2^61 bytes or more loses its top bits
        // here; only the 64-byte family uses this 64-bit count.
        const uint64_t bits = processed * 8;
        // The padding counts the 0x80 byte and the zeros, so the tail ends on a block edge: pos 0
        // gives 56 + 8 = 64 bytes, pos 55 gives 1 + 8 = 9 bytes, and pos 56 gives 64 + 8 = 72
        // bytes, reaching 128 and so a second block.
        const size_t padding = pos < 56 ? size_t(56 - pos) : size_t(120 - pos);
        // The longest tail is 72 bytes (pos 56). The array starts zeroed, so only the 0x80 byte
        // and the count need writing.
        uint8_t tail[128] = {};
        tail[0] = 0x80;
        // The count goes most significant byte first, straight after the padding. For example, 3
        // processed bytes give bits = 24, so the last tail byte is 0x18 and the seven before it
        // are 0.
        for (int i = 0; i < 8; ++i)
            tail[padding + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
        // bits was fixed from the value passed in before this Update, so the tail's own bytes
        // never enter the count.
        hash.Update(tail, 0, padding + 8);
    }

    // Serializes the first byteCount bytes of the state words big-endian, through a 64-byte
    // scratch buffer. byteCount must not exceed 64.
    TBytes BigEndianWords32(const uint32_t* words, size_t byteCount)
    {
        TBytes bytes(byteCount);
        uint8_t full[64];
        // Rounds up to whole words so that only complete words are converted. For example, 28
        // bytes gives 7 words and 20 bytes gives 5 words; the memcpy then trims to byteCount.
        BigEndianCopy32(words, 0, full, 0, (byteCount + 3) / 4 * 4);
        std::memcpy(bytes.data(), full, byteCount);
        return bytes;
    }

    TBytes BigEndianWords64(const uint64_t* words, size_t byteCount)
    {
        TBytes bytes(byteCount);
        uint8_t full[64];
        // Rounds up to whole 8-byte words. 48 bytes gives 6 words, and 64 bytes gives 8 words,
        // exactly filling full.
        BigEndianCopy64(words, 0, full, 0, (byteCount + 7) / 8 * 8);
        std::memcpy(bytes.data(), full, byteCount);
        return bytes;
    }

    // Holds the path taken by the calling thread's most recent multi-block run; 0 is the portable
    // code. Being thread_local, runs on other threads never overwrite it.
    thread_local uint32_t t_lastKernel = 0;

    // The path each of SHA-1 and SHA-256 takes for its runs of whole blocks: the first one allowed
    // of the SHA extensions, AVX2 and SSSE3, else the portable code (0).
    uint32_t Sha32Kernel()
    {
        // The order of the checks sets the priority: the SHA extensions first, then AVX2, then
        // SSSE3. It is asked afresh on every ProcessBlocks call, not cached.
        return UseHardwareSHA()  ? kHashPathSHA
            : UseHardwareAVX2()  ? kHashPathAVX2
            : UseHardwareSSSE3() ? kHashPathSSSE3
                                 : 0u;
    }

} // namespace

// Only the ProcessBlocks methods of SHA-1, the SHA-256 family and the SHA-512 family set this
// value. Hashing a single block with ProcessBlock leaves the earlier value in place.
uint32_t LastHashKernel() { return t_lastKernel; }

// ---- SHA-0 and SHA-1 ----

THashSHA0::THashSHA0()
    : TBlockHash(20, 64, -1)
    , State(5, 0)
{
    // State starts as five zeros, so the constructor must call Reset to load the chaining values.
    Reset();
}

void THashSHA0::Reset()
{
    State[0] = 0x67452301;
    State[1] = 0xEFCDAB89;
    State[2] = 0x98BADCFE;
    State[3] = 0x10325476;
    State[4] = 0xC3D2E1F0;
    TBlockHash::Reset();
}

void THashSHA0::Pad() { PadBigEndian64(*this, ProcessedBytes, Buffer.Pos); }

TBytes THashSHA0::GetDigestBytes() { return BigEndianWords32(State.data(), 20); }

// The SHA-0 schedule has no rotation; the rotate by one in THashSHA1::ExpandMessage is the only
// arithmetic in which SHA-1 differs here.
void THashSHA0::ExpandMessage(uint32_t* w)
{
    for (int t = 16; t < 80; ++t)
        w[t] = w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16];
}

void THashSHA1::ExpandMessage(uint32_t* w)
{
    for (int t = 16; t < 80; ++t)
        w[t] = std::rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);
}

// The length argument is unused: each call reads exactly 64 bytes from data + index. Words 16 to
// 79 come from ExpandMessage.
void THashSHA0::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    uint32_t w[80];
    BigEndianCopy32(data, index, w, 0, 64);
    ExpandMessage(w);
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4];

// Each step writes only e and b. The next step is given the five names shifted by one place rather
// than having the values moved, so after five steps the names line up again.
#define RS_SHA1_STEP(f, k, a, b, c, d, e, t)                                                                           \
    e += std::rotl(a, 5) + f(b, c, d) + (k) + w[t];                                                                    \
    b = std::rotl(b, 30)
// Computes the choice function with one operation fewer; it equals (b & c) | (~b & d).
#define RS_SHA1_CH(b, c, d) ((d) ^ ((b) & ((c) ^ (d))))
#define RS_SHA1_PARITY(b, c, d) ((b) ^ (c) ^ (d))
// Computes the majority of b, c and d; it equals (b & c) | (b & d) | (c & d).
#define RS_SHA1_MAJ(b, c, d) (((b) & (c)) | ((d) & ((b) | (c))))
// One group of five steps returns the names to a..e, so 16 groups cover the 80 steps. Each
// function and constant is used by four groups.
#define RS_SHA1_FIVE(f, k, t)                                                                                          \
    RS_SHA1_STEP(f, k, a, b, c, d, e, t);                                                                              \
    RS_SHA1_STEP(f, k, e, a, b, c, d, t + 1);                                                                          \
    RS_SHA1_STEP(f, k, d, e, a, b, c, t + 2);                                                                          \
    RS_SHA1_STEP(f, k, c, d, e, a, b, t + 3);                                                                          \
    RS_SHA1_STEP(f, k, b, c, d, e, a, t + 4)

    // Steps 0 to 19 use choice, 20 to 39 parity, 40 to 59 majority, and 60 to 79 parity again,
    // each range with its own constant.
    RS_SHA1_FIVE(RS_SHA1_CH, 0x5A827999u, 0);
    RS_SHA1_FIVE(RS_SHA1_CH, 0x5A827999u, 5);
    RS_SHA1_FIVE(RS_SHA1_CH, 0x5A827999u, 10);
    RS_SHA1_FIVE(RS_SHA1_CH, 0x5A827999u, 15);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0x6ED9EBA1u, 20);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0x6ED9EBA1u, 25);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0x6ED9EBA1u, 30);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0x6ED9EBA1u, 35);
    RS_SHA1_FIVE(RS_SHA1_MAJ, 0x8F1BBCDCu, 40);
    RS_SHA1_FIVE(RS_SHA1_MAJ, 0x8F1BBCDCu, 45);
    RS_SHA1_FIVE(RS_SHA1_MAJ, 0x8F1BBCDCu, 50);
    RS_SHA1_FIVE(RS_SHA1_MAJ, 0x8F1BBCDCu, 55);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0xCA62C1D6u, 60);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0xCA62C1D6u, 65);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0xCA62C1D6u, 70);
    RS_SHA1_FIVE(RS_SHA1_PARITY, 0xCA62C1D6u, 75);
#undef RS_SHA1_FIVE
#undef RS_SHA1_MAJ
#undef RS_SHA1_PARITY
#undef RS_SHA1_CH
#undef RS_SHA1_STEP

    // Adds the round output to the chaining value, wrapping modulo 2^32.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
    State[4] += e;
    // Zeroes the schedule, which holds words derived from the message, before the stack frame is
    // released.
    std::memset(w, 0, sizeof w);
}

// The vector and SHA-instruction kernels take the whole run of count blocks and update State in
// place. Only the portable case goes through THashSHA0::ProcessBlocks.
void THashSHA1::ProcessBlocks(const uint8_t* data, size_t count)
{
    switch (Sha32Kernel()) {
    case kHashPathSHA:
        SHA1BlocksHardware(State.data(), data, count);
        t_lastKernel = kHashPathSHA;
        break;
    case kHashPathAVX2:
        SHA1BlocksAVX2(State.data(), data, count);
        t_lastKernel = kHashPathAVX2;
        break;
    case kHashPathSSSE3:
        SHA1BlocksSSSE3(State.data(), data, count);
        t_lastKernel = kHashPathSSSE3;
        break;
    default:
        THashSHA0::ProcessBlocks(data, count);
        t_lastKernel = 0;
        break;
    }
}

// ---- SHA-224 and SHA-256 ----

THashSHA2_256Base::THashSHA2_256Base(int32_t hashSize)
    : TBlockHash(hashSize, 64, -1)
    , State(8, 0)
{ }

// SHA-224 and SHA-256 use 64-byte blocks with a 64-bit count, so they share the SHA-1 padding.
void THashSHA2_256Base::Pad() { PadBigEndian64(*this, ProcessedBytes, Buffer.Pos); }

void THashSHA2_256Base::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    uint32_t w[64];
    BigEndianCopy32(data, index, w, 0, 64);
    for (int t = 16; t < 64; ++t) {
        // s0 and s1 mix the words 15 and 2 places back. Each new word also adds the words 16 and 7
        // places back, so the loop must run in increasing t.
        const uint32_t s0 = std::rotr(w[t - 15], 7) ^ std::rotr(w[t - 15], 18) ^ (w[t - 15] >> 3);
        const uint32_t s1 = std::rotr(w[t - 2], 17) ^ std::rotr(w[t - 2], 19) ^ (w[t - 2] >> 10);
        w[t] = w[t - 16] + s0 + w[t - 7] + s1;
    }
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4], f = State[5], g = State[6],
             h = State[7];

// A step writes only d and h. In the next call, the slot named h is given g, and so on, so eight
// calls rotate the roles once around and the loop body can repeat.
#define RS_SHA256_STEP(a, b, c, d, e, f, g, h, t)                                                                      \
    {                                                                                                                  \
        const uint32_t t1 = h + (std::rotr(e, 6) ^ std::rotr(e, 11) ^ std::rotr(e, 25)) + (g ^ (e & (f ^ g)))          \
            + kSHA256RoundConstants[t] + w[t];                                                                         \
        const uint32_t t2 = (std::rotr(a, 2) ^ std::rotr(a, 13) ^ std::rotr(a, 22)) + ((a & b) | (c & (a | b)));       \
        d += t1;                                                                                                       \
        h = t1 + t2;                                                                                                   \
    }
    // Eight passes of eight steps make the 64 steps; every pass starts with the names back in
    // their original roles.
    for (int t = 0; t < 64; t += 8) {
        RS_SHA256_STEP(a, b, c, d, e, f, g, h, t);
        RS_SHA256_STEP(h, a, b, c, d, e, f, g, t + 1);
        RS_SHA256_STEP(g, h, a, b, c, d, e, f, t + 2);
        RS_SHA256_STEP(f, g, h, a, b, c, d, e, t + 3);
        RS_SHA256_STEP(e, f, g, h, a, b, c, d, t + 4);
        RS_SHA256_STEP(d, e, f, g, h, a, b, c, t + 5);
        RS_SHA256_STEP(c, d, e, f, g, h, a, b, t + 6);
        RS_SHA256_STEP(b, c, d, e, f, g, h, a, t + 7);
    }
#undef RS_SHA256_STEP

    // Adds the round output to the chaining value, modulo 2^32.
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
    State[4] += e;
    State[5] += f;
    State[6] += g;
    State[7] += h;
    std::memset(w, 0, sizeof w);
}

// Uses the same path choice as SHA-1. The portable case falls back to the base class, which
// handles one block at a time through ProcessBlock.
void THashSHA2_256Base::ProcessBlocks(const uint8_t* data, size_t count)
{
    switch (Sha32Kernel()) {
    case kHashPathSHA:
        SHA256BlocksHardware(State.data(), data, count);
        t_lastKernel = kHashPathSHA;
        break;
    case kHashPathAVX2:
        SHA256BlocksAVX2(State.data(), data, count);
        t_lastKernel = kHashPathAVX2;
        break;
    case kHashPathSSSE3:
        SHA256BlocksSSSE3(State.data(), data, count);
        t_lastKernel = kHashPathSSSE3;
        break;
    default:
        TBlockHash::ProcessBlocks(data, count);
        t_lastKernel = 0;
        break;
    }
}

// Differs from SHA-256 only in its initial values and in keeping 28 bytes of the state.
THashSHA2_224::THashSHA2_224()
    : THashSHA2_256Base(28)
{
    Reset();
}

void THashSHA2_224::Reset()
{
    static constexpr uint32_t kInit[8]
        = { 0xc1059ed8, 0x367cd507, 0x3070dd17, 0xf70e5939, 0xffc00b31, 0x68581511, 0x64f98fa7, 0xbefa4fa4 };
    // Replaces all eight words; the base constructor has already sized State to eight.
    State.assign(std::begin(kInit), std::end(kInit));
    TBlockHash::Reset();
}

// Outputs the first seven words; State[7] is never emitted.
TBytes THashSHA2_224::GetDigestBytes() { return BigEndianWords32(State.data(), 28); }

THashSHA2_256::THashSHA2_256()
    : THashSHA2_256Base(32)
{
    Reset();
}

void THashSHA2_256::Reset()
{
    static constexpr uint32_t kInit[8]
        = { 0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a, 0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19 };
    State.assign(std::begin(kInit), std::end(kInit));
    TBlockHash::Reset();
}

// Outputs all eight words, 32 bytes.
TBytes THashSHA2_256::GetDigestBytes() { return BigEndianWords32(State.data(), 32); }

// ---- SHA-384 and SHA-512 ----

THashSHA2_512Base::THashSHA2_512Base(int32_t hashSize)
    : TBlockHash(hashSize, 128, -1)
    , State(8, 0)
{ }

// For 128-byte blocks: the 0x80 byte, zeros up to 112 modulo 128, then a 16-byte count.
void THashSHA2_512Base::Pad()
{
    // The bit count is 128 bits: the three bits that n * 8 moves out of 64 bits go into the high half.
    const uint64_t low = ProcessedBytes * 8;
    // For example, n = 2^61 bytes makes low = 0 and high = 1.
    const uint64_t high = ProcessedBytes >> 61;
    const int32_t pos = Buffer.Pos;
    // zeros excludes the 0x80 byte. pos 0 gives 1 + 111 + 16 = 128 bytes, pos 111 gives 0 zeros
    // and 17 bytes, pos 112 gives 127 zeros and 144 bytes (two blocks), and pos 127 gives 112
    // zeros and 129 bytes.
    const size_t zeros = pos < 112 ? size_t(111 - pos) : size_t(239 - pos);
    // The longest tail is 144 bytes (pos 112), inside the 256 bytes.
    uint8_t tail[256] = {};
    tail[0] = 0x80;
    for (int i = 0; i < 8; ++i) {
        tail[1 + zeros + size_t(i)] = uint8_t(high >> (56 - 8 * i));
        tail[9 + zeros + size_t(i)] = uint8_t(low >> (56 - 8 * i));
    }
    // The length is the 0x80 byte, the zeros, and 8 bytes each for the high and low halves.
    Update(tail, 0, zeros + 17);
}

namespace {

    // One 128-byte block into the eight state words. Inlined into the loop over whole blocks, the
    // state stays in registers from block to block.
    [[gnu::always_inline]] inline void sha512Compress(uint64_t* state, const uint8_t* block, uint64_t* w)
    {
        // The schedule is kept as a ring of the last sixteen words and each word is made just before the
        // step that takes it. Made all ahead in one loop, each word waits on the one two places before it,
        // a serial chain that stalls the processor; interleaved, the word's arithmetic runs beside the
        // steps' own chain.
        BigEndianCopy64(block, 0, w, 0, 128);
        // The working variables are locals so that, once inlined into a block loop, they stay in
        // registers.
        uint64_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
                 h = state[7];

#define RS_SHA512_STEP(a, b, c, d, e, f, g, h, t, word)                                                                \
    {                                                                                                                  \
        const uint64_t t1 = h + (std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41)) + (g ^ (e & (f ^ g)))         \
            + kSHA512RoundConstants[t] + (word);                                                                       \
        const uint64_t t2 = (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39)) + ((a & b) | (c & (a | b)));      \
        d += t1;                                                                                                       \
        h = t1 + t2;                                                                                                   \
    }
// The word of step t for t >= 16, written over the word of step t - 16 in the ring.
#define RS_SHA512_WORD(i)                                                                                              \
    (w[i] += (std::rotr(w[(i + 14) & 15], 19) ^ std::rotr(w[(i + 14) & 15], 61) ^ (w[(i + 14) & 15] >> 6))             \
            + w[(i + 9) & 15]                                                                                          \
            + (std::rotr(w[(i + 1) & 15], 1) ^ std::rotr(w[(i + 1) & 15], 8) ^ (w[(i + 1) & 15] >> 7)))
// i counts ring slots (0 to 7 or 8 to 15) while t counts steps. word(i) either reads a message
// word or computes the new schedule word into its slot.
#define RS_SHA512_EIGHT(t, i, word)                                                                                    \
    RS_SHA512_STEP(a, b, c, d, e, f, g, h, t, word(i));                                                                \
    RS_SHA512_STEP(h, a, b, c, d, e, f, g, t + 1, word(i + 1));                                                        \
    RS_SHA512_STEP(g, h, a, b, c, d, e, f, t + 2, word(i + 2));                                                        \
    RS_SHA512_STEP(f, g, h, a, b, c, d, e, t + 3, word(i + 3));                                                        \
    RS_SHA512_STEP(e, f, g, h, a, b, c, d, t + 4, word(i + 4));                                                        \
    RS_SHA512_STEP(d, e, f, g, h, a, b, c, t + 5, word(i + 5));                                                        \
    RS_SHA512_STEP(c, d, e, f, g, h, a, b, t + 6, word(i + 6));                                                        \
    RS_SHA512_STEP(b, c, d, e, f, g, h, a, t + 7, word(i + 7))
// Steps 0 to 15 take the message words unchanged.
#define RS_SHA512_INPUT(i) w[i]
        RS_SHA512_EIGHT(0, 0, RS_SHA512_INPUT);
        RS_SHA512_EIGHT(8, 8, RS_SHA512_INPUT);
        // Each pass covers 16 steps and reuses slots 0 to 15. At t = 16, i = 0, slot 14 holds
        // w[14] (t - 2), slot 9 holds w[9] (t - 7) and slot 1 holds w[1] (t - 15).
        for (int t = 16; t < 80; t += 16) {
            RS_SHA512_EIGHT(t, 0, RS_SHA512_WORD);
            RS_SHA512_EIGHT(t + 8, 8, RS_SHA512_WORD);
        }
#undef RS_SHA512_INPUT
#undef RS_SHA512_EIGHT
#undef RS_SHA512_WORD
#undef RS_SHA512_STEP

        // Adds modulo 2^64. The ring w is left filled; clearing it is up to the caller.
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
        state[5] += f;
        state[6] += g;
        state[7] += h;
    }

} // namespace

// sha512Compress leaves the ring filled, so the clearing is done here after the call.
void THashSHA2_512Base::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    uint64_t w[16];
    sha512Compress(State.data(), data + index, w);
    std::memset(w, 0, sizeof w);
}

namespace {

    // w serves every block, since each compression reloads all 16 words before reading them.
    void Sha512Blocks(uint64_t* state, const uint8_t* data, size_t count, uint64_t* w)
    {
        for (size_t i = 0; i < count; ++i)
            sha512Compress(state, data + i * 128, w);
    }

#if defined(__x86_64__) && defined(__GNUC__) && !defined(RS_NO_SIMD)
    // The same steps compiled for BMI2, whose rotations keep their source register: the steps are
    // mostly rotations, and without it each costs a copy as well.
    [[gnu::target("bmi2")]] void sha512BlocksBmi2(uint64_t* state, const uint8_t* data, size_t count, uint64_t* w)
    {
        for (size_t i = 0; i < count; ++i)
            sha512Compress(state, data + i * 128, w);
    }
#define RS_SHA512_BMI2 1
#endif

} // namespace

// AVX-512 is tried only when AVX2 is also allowed. Both kernels update State directly and return
// before the local copies below.
void THashSHA2_512Base::ProcessBlocks(const uint8_t* data, size_t count)
{
    if (UseHardwareAVX2()) {
        if (UseHardwareAVX512()) {
            SHA512BlocksAVX512(State.data(), data, count);
            t_lastKernel = kHashPathAVX512;
        } else {
            SHA512BlocksAVX2(State.data(), data, count);
            t_lastKernel = kHashPathAVX2;
        }
        return;
    }
    uint64_t w[16];
    uint64_t state[8];
    // Compression works on a plain local array, not on State's storage; the result is copied back
    // once after every block is done.
    std::copy(State.begin(), State.end(), state);
    // Set to 0 first so that the portable path reports 0; the BMI2 branch overwrites it.
    t_lastKernel = 0;
#if RS_SHA512_BMI2
    if (UseHardwareBMI2()) {
        sha512BlocksBmi2(state, data, count, w);
        t_lastKernel = kHashPathBMI2;
    } else
#endif
        Sha512Blocks(state, data, count, w);
    // Without this copy-back, State would keep its value from before the run.
    std::copy(std::begin(state), std::end(state), State.begin());
    std::memset(w, 0, sizeof w);
}

// Shares the SHA-512 compression and padding; only the initial values and the 48-byte output
// differ.
THashSHA2_384::THashSHA2_384()
    : THashSHA2_512Base(48)
{
    Reset();
}

void THashSHA2_384::Reset()
{
    static constexpr uint64_t kInit[8] = { 0xcbbb9d5dc1059ed8, 0x629a292a367cd507, 0x9159015a3070dd17,
        0x152fecd8f70e5939, 0x67332667ffc00b31, 0x8eb44a8768581511, 0xdb0c2e0d64f98fa7, 0x47b5481dbefa4fa4 };
    // Replaces all eight words of State.
    State.assign(std::begin(kInit), std::end(kInit));
    TBlockHash::Reset();
}

// Outputs the first six words; the last two are dropped.
TBytes THashSHA2_384::GetDigestBytes() { return BigEndianWords64(State.data(), 48); }

THashSHA2_512::THashSHA2_512()
    : THashSHA2_512Base(64)
{
    Reset();
}

void THashSHA2_512::Reset()
{
    static constexpr uint64_t kInit[8] = { 0x6a09e667f3bcc908, 0xbb67ae8584caa73b, 0x3c6ef372fe94f82b,
        0xa54ff53a5f1d36f1, 0x510e527fade682d1, 0x9b05688c2b3e6c1f, 0x1f83d9abfb41bd6b, 0x5be0cd19137e2179 };
    State.assign(std::begin(kInit), std::end(kInit));
    TBlockHash::Reset();
}

// Outputs all eight words, 64 bytes.
TBytes THashSHA2_512::GetDigestBytes() { return BigEndianWords64(State.data(), 64); }

} // namespace rs
