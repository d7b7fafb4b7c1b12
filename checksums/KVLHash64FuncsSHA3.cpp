// SHA3-224, SHA3-256, SHA3-384 and SHA3-512 (FIPS 202): the Keccak sponge over Keccak-f[1600] with
// the SHA-3 padding (first padding byte 0x06); see KVLHash64Funcs.h. The permutation runs its 24
// rounds with the five steps written out row by row, the state held in locals from the first block
// to the last, compiled a second time for BMI1 and BMI2.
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

    // A lane read from the message in little-endian order.
    [[gnu::always_inline]] inline uint64_t LoadLane(const uint8_t* p)
    {
        uint64_t lane;
        std::memcpy(&lane, p, 8);
        if constexpr (std::endian::native == std::endian::big)
            lane = __builtin_bswap64(lane);
        return lane;
    }

    // The sponge over whole blocks: each block's rateLanes lanes are mixed into the state, then the 24
    // rounds of Keccak-f[1600] run. The state lives in the 25 locals a<y><x> (lane x + 5y) from the
    // first block to the last, so the compiler keeps what fits in registers and nothing is copied
    // between blocks; each pair of rounds goes from a to e and back, so no round copies its result.
    // Each row's five new lanes are finished before the next row's are begun, so that few values are
    // alive at once. With foldColumns, the column sums of the next round's theta are gathered as chi
    // writes each row rather than read back afterwards: fewer loads of spilled lanes, but five more
    // values alive; it pays without BMI and costs with it (measured on both paths).
    template <bool foldColumns>
    [[gnu::always_inline]] inline void KeccakAbsorb(
        uint64_t* state, const uint8_t* data, size_t blocks, size_t rateLanes)
    {
        uint64_t a00 = state[0], a01 = state[1], a02 = state[2], a03 = state[3], a04 = state[4];
        uint64_t a10 = state[5], a11 = state[6], a12 = state[7], a13 = state[8], a14 = state[9];
        uint64_t a20 = state[10], a21 = state[11], a22 = state[12], a23 = state[13], a24 = state[14];
        uint64_t a30 = state[15], a31 = state[16], a32 = state[17], a33 = state[18], a34 = state[19];
        uint64_t a40 = state[20], a41 = state[21], a42 = state[22], a43 = state[23], a44 = state[24];
        uint64_t e00, e01, e02, e03, e04, e10, e11, e12, e13, e14, e20, e21, e22, e23, e24;
        uint64_t e30, e31, e32, e33, e34, e40, e41, e42, e43, e44;
        uint64_t c0 = 0, c1 = 0, c2 = 0, c3 = 0, c4 = 0;

        // Theta's column sums of the lanes A.
#define RS_KECCAK_COLUMNS(A)                                                                                           \
    c0 = A##00 ^ A##10 ^ A##20 ^ A##30 ^ A##40;                                                                        \
    c1 = A##01 ^ A##11 ^ A##21 ^ A##31 ^ A##41;                                                                        \
    c2 = A##02 ^ A##12 ^ A##22 ^ A##32 ^ A##42;                                                                        \
    c3 = A##03 ^ A##13 ^ A##23 ^ A##33 ^ A##43;                                                                        \
    c4 = A##04 ^ A##14 ^ A##24 ^ A##34 ^ A##44;
        // Row y of the next state E: its lane x comes from the lane A<ys><xs> of the listed triple
        // (ys, xs, rotation) for that x, taken with its column's theta value, rotated and moved by rho and
        // pi, and mixed by chi.
#define RS_KECCAK_ROW(A, E, y, y0, x0, r0, y1, x1, r1, y2, x2, r2, y3, x3, r3, y4, x4, r4)                             \
    {                                                                                                                  \
        const uint64_t b0 = std::rotl(A##y0##x0 ^ d##x0, r0);                                                          \
        const uint64_t b1 = std::rotl(A##y1##x1 ^ d##x1, r1);                                                          \
        const uint64_t b2 = std::rotl(A##y2##x2 ^ d##x2, r2);                                                          \
        const uint64_t b3 = std::rotl(A##y3##x3 ^ d##x3, r3);                                                          \
        const uint64_t b4 = std::rotl(A##y4##x4 ^ d##x4, r4);                                                          \
        E##y##0 = b0 ^ (~b1 & b2);                                                                                     \
        E##y##1 = b1 ^ (~b2 & b3);                                                                                     \
        E##y##2 = b2 ^ (~b3 & b4);                                                                                     \
        E##y##3 = b3 ^ (~b4 & b0);                                                                                     \
        E##y##4 = b4 ^ (~b0 & b1);                                                                                     \
    }
        // One round from the lanes A into the lanes E.
#define RS_KECCAK_ROUND(A, E, roundConstant)                                                                           \
    {                                                                                                                  \
        if constexpr (!foldColumns) {                                                                                  \
            RS_KECCAK_COLUMNS(A)                                                                                       \
        }                                                                                                              \
        const uint64_t d0 = c4 ^ std::rotl(c1, 1), d1 = c0 ^ std::rotl(c2, 1), d2 = c1 ^ std::rotl(c3, 1);             \
        const uint64_t d3 = c2 ^ std::rotl(c4, 1), d4 = c3 ^ std::rotl(c0, 1);                                         \
        RS_KECCAK_ROW(A, E, 0, 0, 0, 0, 1, 1, 44, 2, 2, 43, 3, 3, 21, 4, 4, 14)                                        \
        E##00 ^= (roundConstant);                                                                                      \
        RS_KECCAK_ROW(A, E, 1, 0, 3, 28, 1, 4, 20, 2, 0, 3, 3, 1, 45, 4, 2, 61)                                        \
        RS_KECCAK_ROW(A, E, 2, 0, 1, 1, 1, 2, 6, 2, 3, 25, 3, 4, 8, 4, 0, 18)                                          \
        RS_KECCAK_ROW(A, E, 3, 0, 4, 27, 1, 0, 36, 2, 1, 10, 3, 2, 15, 4, 3, 56)                                       \
        RS_KECCAK_ROW(A, E, 4, 0, 2, 62, 1, 3, 55, 2, 4, 39, 3, 0, 41, 4, 1, 2)                                        \
        if constexpr (foldColumns) {                                                                                   \
            RS_KECCAK_COLUMNS(E)                                                                                       \
        }                                                                                                              \
    }
        // Lane n - 1 of the block, for the blocks of n lanes or more.
#define RS_KECCAK_ABSORB(n, lane)                                                                                      \
    case n:                                                                                                            \
        lane ^= LoadLane(data + 8 * ((n)-1));                                                                          \
        [[fallthrough]];
        for (; blocks != 0; --blocks, data += 8 * rateLanes) {
            switch (rateLanes) {
                RS_KECCAK_ABSORB(21, a40)
                RS_KECCAK_ABSORB(20, a34)
                RS_KECCAK_ABSORB(19, a33)
                RS_KECCAK_ABSORB(18, a32)
                RS_KECCAK_ABSORB(17, a31)
                RS_KECCAK_ABSORB(16, a30)
                RS_KECCAK_ABSORB(15, a24)
                RS_KECCAK_ABSORB(14, a23)
                RS_KECCAK_ABSORB(13, a22)
                RS_KECCAK_ABSORB(12, a21)
                RS_KECCAK_ABSORB(11, a20)
                RS_KECCAK_ABSORB(10, a14)
                RS_KECCAK_ABSORB(9, a13)
                RS_KECCAK_ABSORB(8, a12)
                RS_KECCAK_ABSORB(7, a11)
                RS_KECCAK_ABSORB(6, a10)
                RS_KECCAK_ABSORB(5, a04)
                RS_KECCAK_ABSORB(4, a03)
                RS_KECCAK_ABSORB(3, a02)
                RS_KECCAK_ABSORB(2, a01)
                RS_KECCAK_ABSORB(1, a00)
            default:
                break;
            }
            if constexpr (foldColumns) {
                RS_KECCAK_COLUMNS(a)
            }
            for (int round = 0; round < 24; round += 2) {
                RS_KECCAK_ROUND(a, e, kRoundConstants[round])
                RS_KECCAK_ROUND(e, a, kRoundConstants[round + 1])
            }
        }
#undef RS_KECCAK_ABSORB
#undef RS_KECCAK_ROUND
#undef RS_KECCAK_ROW
#undef RS_KECCAK_COLUMNS
        state[0] = a00, state[1] = a01, state[2] = a02, state[3] = a03, state[4] = a04;
        state[5] = a10, state[6] = a11, state[7] = a12, state[8] = a13, state[9] = a14;
        state[10] = a20, state[11] = a21, state[12] = a22, state[13] = a23, state[14] = a24;
        state[15] = a30, state[16] = a31, state[17] = a32, state[18] = a33, state[19] = a34;
        state[20] = a40, state[21] = a41, state[22] = a42, state[23] = a43, state[24] = a44;
    }

    void KeccakBlocks(uint64_t* state, const uint8_t* data, size_t blocks, size_t rateLanes)
    {
        KeccakAbsorb<true>(state, data, blocks, rateLanes);
    }

#if defined(__x86_64__) && defined(__GNUC__) && !defined(RS_NO_SIMD)
    // The same sponge compiled for BMI1 and BMI2: chi's ~b & c is one and-not, and the rotations keep
    // their source, so neither needs a copy first.
    [[gnu::target("bmi,bmi2")]] void KeccakBlocksBmi(
        uint64_t* state, const uint8_t* data, size_t blocks, size_t rateLanes)
    {
        KeccakAbsorb<false>(state, data, blocks, rateLanes);
    }
#define RS_KECCAK_BMI 1
#endif

    // Mixes blocks blocks of rateLanes lanes each into the state, each followed by the permutation.
    void KeccakSponge(uint64_t* state, const uint8_t* data, size_t blocks, size_t rateLanes)
    {
#if RS_KECCAK_BMI
        if (UseHardwareBMI()) {
            KeccakBlocksBmi(state, data, blocks, rateLanes);
            return;
        }
#endif
        KeccakBlocks(state, data, blocks, rateLanes);
    }

} // namespace

THashSHA3::THashSHA3(uint8_t digestSize)
    : TBlockHash(digestSize, 200 - 2 * digestSize, -1)
    , State(25, 0)
    , DigestSize(digestSize)
    , Rate(200 - 2 * digestSize)
{
    Reset();
}

void THashSHA3::Reset()
{
    std::fill(State.begin(), State.end(), 0);
    TBlockHash::Reset();
}

void THashSHA3::ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index)
{
    KeccakSponge(State.data(), data + index, 1, size_t(dataLength) / 8);
}

void THashSHA3::ProcessBlocks(const uint8_t* data, size_t count)
{
    KeccakSponge(State.data(), data, count, size_t(Rate) / 8);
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
