// SHA3-224, SHA3-256, SHA3-384 and SHA3-512 (FIPS 202): the Keccak sponge over Keccak-f[1600] with
// the SHA-3 padding (first padding byte 0x06); see KVLHash64Funcs.h. The permutation runs its 24
// rounds with the five steps written out row by row, compiled a second time for BMI1 and BMI2.
#include "checksums/KVLHash64Funcs.h"

#include "checksums/HashHardware.h"

#include <bit>
#include <cstring>

namespace rs {

namespace {

    constexpr uint64_t kRoundConstants[24]
        = { 0x0000000000000001, 0x0000000000008082, 0x800000000000808A, 0x8000000080008000, 0x000000000000808B,
              0x0000000080000001, 0x8000000080008081, 0x8000000000008009, 0x000000000000008A, 0x0000000000000088,
              0x0000000080008009, 0x000000008000000A, 0x000000008000808B, 0x800000000000008B, 0x8000000000008089,
              0x8000000000008003, 0x8000000000008002, 0x8000000000000080, 0x000000000000800A, 0x800000008000000A,
              0x8000000080008081, 0x8000000000008080, 0x0000000080000001, 0x8000000080008008 };

    // One round of Keccak-f[1600] from the lanes in[x + 5y] into out, plane by plane: theta's column
    // sums first, then for each output row its five lanes taken with their column's theta value,
    // rotated and moved by rho and pi, and mixed by chi. Each row's five new lanes are finished
    // before the next row's are begun, so that few values are alive at once: with all 25 moved lanes
    // made first, the compiler kept more values than there are registers.
    [[gnu::always_inline]] inline void KeccakRound(
        const uint64_t* __restrict in, uint64_t* __restrict out, uint64_t roundConstant)
    {
        const uint64_t c0 = in[0] ^ in[5] ^ in[10] ^ in[15] ^ in[20];
        const uint64_t c1 = in[1] ^ in[6] ^ in[11] ^ in[16] ^ in[21];
        const uint64_t c2 = in[2] ^ in[7] ^ in[12] ^ in[17] ^ in[22];
        const uint64_t c3 = in[3] ^ in[8] ^ in[13] ^ in[18] ^ in[23];
        const uint64_t c4 = in[4] ^ in[9] ^ in[14] ^ in[19] ^ in[24];
        const uint64_t d[5] = { c4 ^ std::rotl(c1, 1), c0 ^ std::rotl(c2, 1), c1 ^ std::rotl(c3, 1),
            c2 ^ std::rotl(c4, 1), c3 ^ std::rotl(c0, 1) };
        // Row y takes lane s0 rotated by r0 into x = 0, lane s1 by r1 into x = 1, and so on.
#define RS_KECCAK_ROW(y, s0, r0, s1, r1, s2, r2, s3, r3, s4, r4)                                                       \
    {                                                                                                                  \
        const uint64_t b0 = std::rotl(in[s0] ^ d[(s0) % 5], r0);                                                       \
        const uint64_t b1 = std::rotl(in[s1] ^ d[(s1) % 5], r1);                                                       \
        const uint64_t b2 = std::rotl(in[s2] ^ d[(s2) % 5], r2);                                                       \
        const uint64_t b3 = std::rotl(in[s3] ^ d[(s3) % 5], r3);                                                       \
        const uint64_t b4 = std::rotl(in[s4] ^ d[(s4) % 5], r4);                                                       \
        out[5 * (y)] = b0 ^ (~b1 & b2);                                                                                \
        out[5 * (y) + 1] = b1 ^ (~b2 & b3);                                                                            \
        out[5 * (y) + 2] = b2 ^ (~b3 & b4);                                                                            \
        out[5 * (y) + 3] = b3 ^ (~b4 & b0);                                                                            \
        out[5 * (y) + 4] = b4 ^ (~b0 & b1);                                                                            \
    }
        RS_KECCAK_ROW(0, 0, 0, 6, 44, 12, 43, 18, 21, 24, 14);
        RS_KECCAK_ROW(1, 3, 28, 9, 20, 10, 3, 16, 45, 22, 61);
        RS_KECCAK_ROW(2, 1, 1, 7, 6, 13, 25, 19, 8, 20, 18);
        RS_KECCAK_ROW(3, 4, 27, 5, 36, 11, 10, 17, 15, 23, 56);
        RS_KECCAK_ROW(4, 2, 62, 8, 55, 14, 39, 15, 41, 21, 2);
#undef RS_KECCAK_ROW
        out[0] ^= roundConstant;
    }

    // Keccak-f[1600] on the lanes s[x + 5y]: the rounds go from s to a second state and back.
    [[gnu::always_inline]] inline void KeccakF1600Rounds(uint64_t* s)
    {
        uint64_t other[25];
        for (int round = 0; round < 24; round += 2) {
            KeccakRound(s, other, kRoundConstants[round]);
            KeccakRound(other, s, kRoundConstants[round + 1]);
        }
        std::memset(other, 0, sizeof other);
        __asm__ __volatile__("" : : "r"(other) : "memory");
    }

    void KeccakF1600(uint64_t* s) { KeccakF1600Rounds(s); }

#if defined(__x86_64__) && defined(__GNUC__) && !defined(RS_NO_SIMD)
    // The same rounds compiled for BMI1 and BMI2: chi's ~b & c is one and-not, and the rotations keep
    // their source, so neither needs a copy first.
    [[gnu::target("bmi,bmi2")]] void KeccakF1600Bmi(uint64_t* s) { KeccakF1600Rounds(s); }
#define RS_KECCAK_BMI 1
#endif

} // namespace

THashSHA3::THashSHA3(uint8_t digestSize)
    : TBlockHash(digestSize, 200 - 2 * digestSize, -1)
    , State(25, 0)
    , DigestSize(digestSize)
    , Rate(200 - 2 * digestSize)
{ }

void THashSHA3::Reset()
{
    std::fill(State.begin(), State.end(), 0);
    TBlockHash::Reset();
}

void THashSHA3::ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index)
{
    uint64_t lanes[25];
    const int32_t count = dataLength / 8;
    LittleEndianCopy64(data, index, lanes, 0, size_t(count) * 8);
    for (int32_t i = 0; i < count; ++i)
        State[size_t(i)] ^= lanes[i];
#if RS_KECCAK_BMI
    if (UseHardwareBMI())
        KeccakF1600Bmi(State.data());
    else
#endif
        KeccakF1600(State.data());
    std::memset(lanes, 0, sizeof lanes);
}

void THashSHA3::Pad()
{
    const size_t p = size_t(Buffer.Pos);
    std::fill(Buffer.Data.begin() + long(p), Buffer.Data.end(), 0);
    Buffer.Pos = 0;
    Buffer.Data[p] = PaddingByte;
    Buffer.Data[size_t(Rate - 1)] ^= 0x80;
    ProcessBlock(Buffer.Data.data(), Rate, 0);
}

TBytes THashSHA3::GetDigestBytes()
{
    uint8_t all[200];
    LittleEndianCopy64(State.data(), 0, all, 0, 200);
    return TBytes(all, all + DigestSize);
}

THashSHA3_224::THashSHA3_224()
    : THashSHA3(28)
{
    PaddingByte = 0x06;
}

THashSHA3_256::THashSHA3_256()
    : THashSHA3(32)
{
    PaddingByte = 0x06;
}

THashSHA3_384::THashSHA3_384()
    : THashSHA3(48)
{
    PaddingByte = 0x06;
}

THashSHA3_512::THashSHA3_512()
    : THashSHA3(64)
{
    PaddingByte = 0x06;
}

} // namespace rs
