// GOST R 34.11-94 (with the test parameter set of the standard's own example) and Whirlpool (final
// version, ISO/IEC 10118-3:2004); see KVLHash64Funcs.h. Both are table-driven: GOST's eight 4-bit
// S-boxes and the cipher's 11-bit rotation are folded into four 256-entry word tables, Whirlpool's
// S-box and matrix into eight 256-entry 64-bit tables. The tables are built at compile time.
#include "checksums/KVLHash64Funcs.h"

#include "checksums/HashHardware.h"

#include <array>
#include <bit>
#include <cstring>

#if defined(__x86_64__) && !defined(RS_NO_SIMD) && defined(__GNUC__)
#include <immintrin.h>
#define RS_GOST_AVX2 1
#define RS_WHIRLPOOL_AVX512 1
#endif

namespace rs {

namespace {

    // ---- GOST tables ----

    // The S-boxes S1 to S8 of the test parameter set (id-GostR3411-94-TestParamSet, RFC 4357).
    constexpr uint8_t kGostSBoxes[8][16] = {
        { 4, 10, 9, 2, 13, 8, 0, 14, 6, 11, 1, 12, 7, 15, 5, 3 },
        { 14, 11, 4, 12, 6, 13, 15, 10, 2, 3, 8, 1, 0, 7, 5, 9 },
        { 5, 8, 1, 13, 10, 3, 4, 2, 14, 15, 12, 7, 6, 0, 9, 11 },
        { 7, 13, 10, 1, 0, 8, 9, 15, 14, 4, 6, 12, 11, 2, 5, 3 },
        { 6, 12, 7, 1, 5, 15, 13, 8, 4, 10, 9, 14, 0, 3, 11, 2 },
        { 4, 11, 10, 0, 7, 2, 1, 13, 3, 6, 8, 5, 9, 12, 15, 14 },
        { 13, 11, 4, 1, 3, 15, 5, 9, 0, 10, 14, 7, 6, 8, 2, 12 },
        { 1, 15, 13, 0, 5, 7, 10, 4, 9, 2, 3, 14, 6, 11, 8, 12 },
    };

    // The cipher's round function as four table lookups: entry x of table k is S-boxes 2k + 1 and
    // 2k + 2 applied to the two halves of byte k of the word, already rotated left by 11 bits in the
    // place that byte takes. Table k starts at 256 k.
    constexpr std::array<uint32_t, 4 * 256> GostTable()
    {
        std::array<uint32_t, 4 * 256> t {};
        for (uint32_t a = 0; a < 16; ++a) {
            for (uint32_t b = 0; b < 16; ++b) {
                const uint32_t i = 16 * a + b;
                t[i] = uint32_t(kGostSBoxes[0][b] | kGostSBoxes[1][a] << 4) << 11;
                t[256 + i] = uint32_t(kGostSBoxes[2][b] | kGostSBoxes[3][a] << 4) << 19;
                t[512 + i] = std::rotl(uint32_t(kGostSBoxes[4][b] | kGostSBoxes[5][a] << 4), 27);
                t[768 + i] = uint32_t(kGostSBoxes[6][b] | kGostSBoxes[7][a] << 4) << 3;
            }
        }
        return t;
    }

    alignas(64) constexpr std::array<uint32_t, 4 * 256> kGostTable = GostTable();

    // The output mixing psi^61(H ^ psi(M ^ psi^12(S))) is linear in the sixteen 16-bit words of H, M
    // and S: it is psi^61(H) ^ psi^62(M) ^ psi^74(S), and word i of psi^n(y) is the sum of a fixed set
    // of y's words. For each input (H, M, S) and each of its words j, four 64-bit masks hold 0xFFFF in
    // the 16-bit lanes of the output words whose sets contain j.
    struct TGostMixMasks
    {
        uint64_t lanes[3][16][4] {};
    };

    constexpr TGostMixMasks GostMixMasks()
    {
        TGostMixMasks masks;
        constexpr int kPowers[3] = { 61, 62, 74 };
        for (int input = 0; input < 3; ++input) {
            // sets[i]: the input words (bits) summed into output word i.
            uint32_t sets[16] = {};
            for (int i = 0; i < 16; ++i)
                sets[i] = 1u << i;
            for (int n = 0; n < kPowers[input]; ++n) {
                const uint32_t top = sets[0] ^ sets[1] ^ sets[2] ^ sets[3] ^ sets[12] ^ sets[15];
                for (int i = 0; i < 15; ++i)
                    sets[i] = sets[i + 1];
                sets[15] = top;
            }
            for (int j = 0; j < 16; ++j)
                for (int i = 0; i < 16; ++i)
                    if (sets[i] & (1u << j))
                        masks.lanes[input][j][i / 4] |= uint64_t(0xFFFF) << (16 * (i % 4));
        }
        return masks;
    }

    constexpr TGostMixMasks kGostMixMasks = GostMixMasks();

    // ---- Whirlpool tables ----

    // The S-box of the final version, built from its mini-boxes E, E^-1 and R.
    constexpr std::array<uint8_t, 256> WhirlpoolSBox()
    {
        constexpr uint8_t e[16] = { 0x1, 0xB, 0x9, 0xC, 0xD, 0x6, 0xF, 0x3, 0xE, 0x8, 0x7, 0x4, 0xA, 0x2, 0x5, 0x0 };
        constexpr uint8_t r[16] = { 0x7, 0xC, 0xB, 0xD, 0xE, 0x4, 0x9, 0xF, 0x6, 0x3, 0x8, 0xA, 0x2, 0x5, 0x1, 0x0 };
        uint8_t eInverse[16] = {};
        for (uint8_t i = 0; i < 16; ++i)
            eInverse[e[i]] = i;
        std::array<uint8_t, 256> s {};
        for (int u = 0; u < 256; ++u) {
            const uint8_t left = e[u >> 4];
            const uint8_t right = eInverse[u & 15];
            const uint8_t mixed = r[left ^ right];
            s[size_t(u)] = uint8_t(e[left ^ mixed] << 4 | eInverse[right ^ mixed]);
        }
        return s;
    }

    constexpr std::array<uint8_t, 256> kWhirlpoolSBox = WhirlpoolSBox();
    static_assert(kWhirlpoolSBox[0] == 0x18 && kWhirlpoolSBox[1] == 0x23 && kWhirlpoolSBox[2] == 0xC6
        && kWhirlpoolSBox[3] == 0xE8);

    // Multiplication in GF(2^8) reduced by x^8 + x^4 + x^3 + x^2 + 1 (0x11D).
    constexpr uint8_t GfMultiply(uint8_t a, uint8_t b)
    {
        uint32_t product = 0;
        uint32_t x = a;
        for (int bit = 0; bit < 8; ++bit) {
            if (b & (1 << bit))
                product ^= x;
            x <<= 1;
            if (x & 0x100)
                x ^= 0x11D;
        }
        return uint8_t(product);
    }

    // The eight tables C0 to C7 one after the other: Ck[x] is the row of the matrix (1, 1, 4, 1, 8, 5,
    // 2, 9) times S(x), rotated right by 8k bits.
    constexpr std::array<uint64_t, 8 * 256> WhirlpoolTable()
    {
        constexpr uint8_t kRow[8] = { 1, 1, 4, 1, 8, 5, 2, 9 };
        std::array<uint64_t, 8 * 256> table {};
        for (int x = 0; x < 256; ++x) {
            uint64_t word = 0;
            for (int k = 0; k < 8; ++k)
                word = (word << 8) | GfMultiply(kWhirlpoolSBox[size_t(x)], kRow[k]);
            for (int k = 0; k < 8; ++k)
                table[size_t(256 * k + x)] = std::rotr(word, 8 * k);
        }
        return table;
    }

    alignas(64) constexpr std::array<uint64_t, 8 * 256> kWhirlpoolTable = WhirlpoolTable();

    // The round constants: round r takes the S-box of 8(r - 1) to 8r - 1 as its first word.
    constexpr std::array<uint64_t, 11> WhirlpoolRoundConstants()
    {
        std::array<uint64_t, 11> constants {};
        for (int r = 1; r <= 10; ++r)
            for (int k = 0; k < 8; ++k)
                constants[size_t(r)] |= uint64_t(kWhirlpoolSBox[size_t(8 * (r - 1) + k)]) << (56 - 8 * k);
        return constants;
    }

    constexpr std::array<uint64_t, 11> kWhirlpoolRoundConstants = WhirlpoolRoundConstants();
    static_assert(kWhirlpoolRoundConstants[1] == 0x1823C6E887B8014FULL, "the first round constant of Whirlpool");

    // ---- Whirlpool in AVX-512 registers ----

    // The whole 8 x 8 byte state fits one 512-bit register, byte 8i + j holding row i, column j (the
    // order of the message's bytes). A round is then a handful of whole-register steps: the S-box as
    // two lookups in 128-byte tables picked by each byte's top bit; the matrix's multiplications as
    // Galois field affine maps of every byte (multiplication by a constant is linear over the bits);
    // and the column shifts with the rotations of the rows' bytes as byte permutations. Output row
    // i, column m is the sum over d of c[d] times S of input row i - k, column k, with k = m - d
    // (modulo 8) and c = (1, 1, 4, 1, 8, 5, 2, 9): permutation d puts that input byte at (i, m).
    struct TWhirlpoolVector
    {
        alignas(64) uint8_t permutations[8][64] {};
        // Affine maps that multiply a byte by 2, 4, 5, 8 and 9 modulo 0x11D: byte 7 - b of the
        // matrix selects the input bits whose products have bit b.
        uint64_t times[10] {};
    };

    constexpr TWhirlpoolVector WhirlpoolVector()
    {
        TWhirlpoolVector v;
        for (int d = 0; d < 8; ++d)
            for (int i = 0; i < 8; ++i)
                for (int m = 0; m < 8; ++m) {
                    const int k = (m - d) & 7;
                    v.permutations[d][8 * i + m] = uint8_t(8 * ((i - k) & 7) + k);
                }
        for (int c = 1; c < 10; ++c) {
            uint64_t matrix = 0;
            for (int b = 0; b < 8; ++b) {
                uint8_t row = 0;
                for (int in = 0; in < 8; ++in)
                    if ((GfMultiply(uint8_t(c), uint8_t(1 << in)) >> b) & 1)
                        row = uint8_t(row | (1 << in));
                matrix |= uint64_t(row) << (8 * (7 - b));
            }
            v.times[c] = matrix;
        }
        return v;
    }

    constexpr TWhirlpoolVector kWhirlpoolVector = WhirlpoolVector();
    // Multiplication by 1 is the identity matrix, bit b of the input for bit b of the output.
    static_assert(kWhirlpoolVector.times[1] == 0x0102040810204080ULL);

    // ---- GOST step function ----

    // GOST 28147-89 encryption of the four 64-bit parts of H (low word first), part j under key j:
    // the key words in order three times, then in reverse order, written out. The four encryptions
    // are independent of each other, and each round waits on the round before through a table load,
    // so they run side by side, one round of each in turn. The key words are read from memory and the
    // tables through one pointer with the index widened first, so that the table's offset is part of
    // the load.
    inline void GostEncrypt4(const uint32_t (*keys)[8], const uint32_t* h, uint32_t* out)
    {
        const uint32_t* t = kGostTable.data();
        uint32_t r0 = h[0], l0 = h[1], r1 = h[2], l1 = h[3], r2 = h[4], l2 = h[5], r3 = h[6], l3 = h[7];
#define RS_GOST_ROUND(to, from, key)                                                                                   \
    {                                                                                                                  \
        const uint64_t x = uint32_t(key + from);                                                                       \
        to ^= uint32_t(t[x & 255] ^ t[((x >> 8) & 255) + 256] ^ t[((x >> 16) & 255) + 512] ^ t[(x >> 24) + 768]);      \
    }
#define RS_GOST_ROUND4(to, from, k)                                                                                    \
    RS_GOST_ROUND(to##0, from##0, keys[0][k]);                                                                         \
    RS_GOST_ROUND(to##1, from##1, keys[1][k]);                                                                         \
    RS_GOST_ROUND(to##2, from##2, keys[2][k]);                                                                         \
    RS_GOST_ROUND(to##3, from##3, keys[3][k])
#define RS_GOST_FORWARD                                                                                                \
    RS_GOST_ROUND4(l, r, 0);                                                                                           \
    RS_GOST_ROUND4(r, l, 1);                                                                                           \
    RS_GOST_ROUND4(l, r, 2);                                                                                           \
    RS_GOST_ROUND4(r, l, 3);                                                                                           \
    RS_GOST_ROUND4(l, r, 4);                                                                                           \
    RS_GOST_ROUND4(r, l, 5);                                                                                           \
    RS_GOST_ROUND4(l, r, 6);                                                                                           \
    RS_GOST_ROUND4(r, l, 7)
        RS_GOST_FORWARD;
        RS_GOST_FORWARD;
        RS_GOST_FORWARD;
        RS_GOST_ROUND4(l, r, 7);
        RS_GOST_ROUND4(r, l, 6);
        RS_GOST_ROUND4(l, r, 5);
        RS_GOST_ROUND4(r, l, 4);
        RS_GOST_ROUND4(l, r, 3);
        RS_GOST_ROUND4(r, l, 2);
        RS_GOST_ROUND4(l, r, 1);
        RS_GOST_ROUND4(r, l, 0);
#undef RS_GOST_FORWARD
#undef RS_GOST_ROUND4
#undef RS_GOST_ROUND
        out[0] = l0;
        out[1] = r0;
        out[2] = l1;
        out[3] = r1;
        out[4] = l2;
        out[5] = r2;
        out[6] = l3;
        out[7] = r3;
    }

    // The transformation A: (y4, y3, y2, y1) to (y1 ^ y2, y4, y3, y2), 64-bit parts, y1 the lowest.
    inline void GostA(uint32_t* y)
    {
        const uint32_t low = y[0] ^ y[2];
        const uint32_t high = y[1] ^ y[3];
        y[0] = y[2];
        y[1] = y[3];
        y[2] = y[4];
        y[3] = y[5];
        y[4] = y[6];
        y[5] = y[7];
        y[6] = low;
        y[7] = high;
    }

    // The key byte 4m + i is byte m + 8i of W: key word m takes byte m % 4 of the words m / 4,
    // m / 4 + 2, m / 4 + 4 and m / 4 + 6 of W.
    inline void GostP(const uint32_t* w, uint32_t* key)
    {
#pragma GCC unroll 8
        for (int m = 0; m < 8; ++m) {
            const int shift = 8 * (m % 4);
            const int first = m / 4;
            key[m] = ((w[first] >> shift) & 255) | ((w[first + 2] >> shift) & 255) << 8
                | ((w[first + 4] >> shift) & 255) << 16 | ((w[first + 6] >> shift) & 255) << 24;
        }
    }

    // Adds the mixing of one input (its sixteen 16-bit words) into the four 64-bit output words.
    inline void GostMixInput(const uint32_t* words, const uint64_t (*lanes)[4], uint64_t* out)
    {
        uint64_t o0 = out[0], o1 = out[1], o2 = out[2], o3 = out[3];
#pragma GCC unroll 16
        for (int j = 0; j < 16; ++j) {
            const uint64_t word = uint64_t(uint16_t(words[j / 2] >> (16 * (j % 2)))) * 0x0001000100010001ULL;
            o0 ^= word & lanes[j][0];
            o1 ^= word & lanes[j][1];
            o2 ^= word & lanes[j][2];
            o3 ^= word & lanes[j][3];
        }
        out[0] = o0;
        out[1] = o1;
        out[2] = o2;
        out[3] = o3;
    }

#if RS_GOST_AVX2
    // The same mixing of H, M and S into H with the sixteen output words in one vector register: each
    // input word is repeated into all sixteen lanes and kept in the lanes of its mask.
    __attribute__((target("avx2"))) void GostMixAVX2(uint32_t* h, const uint32_t* m, const uint32_t* s)
    {
        const uint16_t* inputs[3] = { reinterpret_cast<const uint16_t*>(h), reinterpret_cast<const uint16_t*>(m),
            reinterpret_cast<const uint16_t*>(s) };
        __m256i out = _mm256_setzero_si256();
#pragma GCC unroll 3
        for (int input = 0; input < 3; ++input) {
#pragma GCC unroll 16
            for (int j = 0; j < 16; ++j) {
                uint16_t word;
                std::memcpy(&word, inputs[input] + j, 2);
                const __m256i mask
                    = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(kGostMixMasks.lanes[input][j]));
                out = _mm256_xor_si256(out, _mm256_and_si256(_mm256_set1_epi16(short(word)), mask));
            }
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(h), out);
    }
#endif

    // The step function: H := psi^61(H ^ psi(M ^ psi^12(S))), where S is H encrypted part by part
    // under the four keys made from H and M, and psi shifts the sixteen 16-bit words down by one and
    // puts y1 ^ y2 ^ y3 ^ y4 ^ y13 ^ y16 on top.
    void GostStep(uint32_t* h, const uint32_t* m)
    {
        static constexpr uint32_t kC3[8]
            = { 0xff00ff00, 0xff00ff00, 0x00ff00ff, 0x00ff00ff, 0x00ffff00, 0xff0000ff, 0x000000ff, 0xff00ffff };
        uint32_t u[8], v[8], w[8], keys[4][8], s[8];
        std::memcpy(u, h, sizeof u);
        std::memcpy(v, m, sizeof v);
        for (int j = 0; j < 4; ++j) {
            if (j > 0) {
                GostA(u);
                if (j == 2)
                    for (int i = 0; i < 8; ++i)
                        u[i] ^= kC3[i];
                GostA(v);
                GostA(v);
            }
            for (int i = 0; i < 8; ++i)
                w[i] = u[i] ^ v[i];
            GostP(w, keys[j]);
        }
        GostEncrypt4(keys, h, s);
#if RS_GOST_AVX2
        if (UseHardwareAVX2()) {
            GostMixAVX2(h, m, s);
            std::memset(keys, 0, sizeof keys);
            std::memset(w, 0, sizeof w);
            return;
        }
#endif
        uint64_t mixed[4] = {};
        GostMixInput(h, kGostMixMasks.lanes[0], mixed);
        GostMixInput(m, kGostMixMasks.lanes[1], mixed);
        GostMixInput(s, kGostMixMasks.lanes[2], mixed);
        for (int i = 0; i < 4; ++i) {
            h[2 * i] = uint32_t(mixed[i]);
            h[2 * i + 1] = uint32_t(mixed[i] >> 32);
        }
        std::memset(keys, 0, sizeof keys);
        std::memset(w, 0, sizeof w);
    }

} // namespace

// ---- THashGost ----

THashGost::THashGost()
    : TBlockHash(32, 32, -1)
    , Sum(8, 0)
    , State(8, 0)
{
    Reset();
}

void THashGost::Reset()
{
    std::fill(Sum.begin(), Sum.end(), 0);
    std::fill(State.begin(), State.end(), 0);
    TBlockHash::Reset();
}

void THashGost::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    uint32_t m[8];
    LittleEndianCopy32(data, index, m, 0, 32);
    uint64_t carry = 0;
    for (int i = 0; i < 8; ++i) {
        carry += uint64_t(Sum[size_t(i)]) + m[i];
        Sum[size_t(i)] = uint32_t(carry);
        carry >>= 32;
    }
    GostStep(State.data(), m);
    std::memset(m, 0, sizeof m);
}

void THashGost::Pad()
{
    const uint64_t bits = ProcessedBytes * 8;
    if (Buffer.Pos != 0) {
        const uint8_t zeros[32] = {};
        Update(zeros, 0, size_t(32 - Buffer.Pos));
    }
    const uint32_t length[8] = { uint32_t(bits), uint32_t(bits >> 32), 0, 0, 0, 0, 0, 0 };
    GostStep(State.data(), length);
    const THashLibUInt32Array sum = Sum;
    GostStep(State.data(), sum.data());
}

TBytes THashGost::GetDigestBytes()
{
    TBytes bytes(32);
    LittleEndianCopy32(State.data(), 0, bytes.data(), 0, 32);
    return bytes;
}

// ---- THashWhirlPool ----

THashWhirlPool::THashWhirlPool()
    : TBlockHash(64, 64, -1)
    , State(8, 0)
{
    Reset();
}

void THashWhirlPool::Reset()
{
    std::fill(State.begin(), State.end(), 0);
    TBlockHash::Reset();
}

// One word of rho's input added into o0 to o7: byte k (0 the most significant) of word j goes
// through table Ck into word j + k (o0 is word j). The word is taken apart from its lowest byte up,
// and its eight entries go to eight different words.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(RS_NO_SIMD)
// Written out for x86-64: the word is loaded once and each of its bytes is one instruction away from
// an index, its two low bytes read as the register's first and second byte and a shift by 16 bits
// bringing the next two down, so a table entry costs two instructions. (The compiler, left to
// itself, shifts a copy of the word for each byte, three instructions.) The second byte of a register
// can only be read from the first four registers into one of them, hence the constraint "Q".
#define RS_WHIRLPOOL_SPREAD(w, o0, o1, o2, o3, o4, o5, o6, o7)                                                         \
    {                                                                                                                  \
        uint64_t v, i;                                                                                                 \
        __asm__("movq %[word], %[v]\n\t"                                                                               \
                "movzbl %b[v], %k[i]\n\t"                                                                              \
                "xorq 0x3800(%[t], %[i], 8), %[r7]\n\t"                                                                \
                "movzbl %h[v], %k[i]\n\t"                                                                              \
                "xorq 0x3000(%[t], %[i], 8), %[r6]\n\t"                                                                \
                "shrq $16, %[v]\n\t"                                                                                   \
                "movzbl %b[v], %k[i]\n\t"                                                                              \
                "xorq 0x2800(%[t], %[i], 8), %[r5]\n\t"                                                                \
                "movzbl %h[v], %k[i]\n\t"                                                                              \
                "xorq 0x2000(%[t], %[i], 8), %[r4]\n\t"                                                                \
                "shrq $16, %[v]\n\t"                                                                                   \
                "movzbl %b[v], %k[i]\n\t"                                                                              \
                "xorq 0x1800(%[t], %[i], 8), %[r3]\n\t"                                                                \
                "movzbl %h[v], %k[i]\n\t"                                                                              \
                "xorq 0x1000(%[t], %[i], 8), %[r2]\n\t"                                                                \
                "shrq $16, %[v]\n\t"                                                                                   \
                "movzbl %b[v], %k[i]\n\t"                                                                              \
                "xorq 0x800(%[t], %[i], 8), %[r1]\n\t"                                                                 \
                "movzbl %h[v], %k[i]\n\t"                                                                              \
                "xorq (%[t], %[i], 8), %[r0]"                                                                          \
                : [v] "=&Q"(v), [i] "=&Q"(i), [r0] "+r"(o0), [r1] "+r"(o1), [r2] "+r"(o2), [r3] "+r"(o3),              \
                [r4] "+r"(o4), [r5] "+r"(o5), [r6] "+r"(o6), [r7] "+r"(o7)                                             \
                : [word] "m"(w), [t] "r"(t));                                                                          \
    }
#else
#define RS_WHIRLPOOL_SPREAD(w, o0, o1, o2, o3, o4, o5, o6, o7)                                                         \
    {                                                                                                                  \
        uint64_t v = w;                                                                                                \
        o7 ^= t[7 * 256 + (v & 255)];                                                                                  \
        o6 ^= t[6 * 256 + ((v >> 8) & 255)];                                                                           \
        v >>= 16;                                                                                                      \
        o5 ^= t[5 * 256 + (v & 255)];                                                                                  \
        o4 ^= t[4 * 256 + ((v >> 8) & 255)];                                                                           \
        v >>= 16;                                                                                                      \
        o3 ^= t[3 * 256 + (v & 255)];                                                                                  \
        o2 ^= t[2 * 256 + ((v >> 8) & 255)];                                                                           \
        v >>= 16;                                                                                                      \
        o1 ^= t[256 + (v & 255)];                                                                                      \
        o0 ^= t[v >> 8];                                                                                               \
    }
#endif
#define RS_WHIRLPOOL_RHO(o, w)                                                                                         \
    RS_WHIRLPOOL_SPREAD(w[0], o##0, o##1, o##2, o##3, o##4, o##5, o##6, o##7);                                         \
    RS_WHIRLPOOL_SPREAD(w[1], o##1, o##2, o##3, o##4, o##5, o##6, o##7, o##0);                                         \
    RS_WHIRLPOOL_SPREAD(w[2], o##2, o##3, o##4, o##5, o##6, o##7, o##0, o##1);                                         \
    RS_WHIRLPOOL_SPREAD(w[3], o##3, o##4, o##5, o##6, o##7, o##0, o##1, o##2);                                         \
    RS_WHIRLPOOL_SPREAD(w[4], o##4, o##5, o##6, o##7, o##0, o##1, o##2, o##3);                                         \
    RS_WHIRLPOOL_SPREAD(w[5], o##5, o##6, o##7, o##0, o##1, o##2, o##3, o##4);                                         \
    RS_WHIRLPOOL_SPREAD(w[6], o##6, o##7, o##0, o##1, o##2, o##3, o##4, o##5);                                         \
    RS_WHIRLPOOL_SPREAD(w[7], o##7, o##0, o##1, o##2, o##3, o##4, o##5, o##6)

namespace {

    // One block into the chaining value (eight words, row i in word i, its first byte the most
    // significant). The round key and the state live in two small arrays in memory and only the eight
    // words being built are in registers: with the sixteen input words in registers as well, they do
    // not fit, and the compiler's spills cost more than one load per input word. The round key's
    // words, once written back, are where the state's words begin, so the state's rho goes on adding
    // into the same registers.
    void WhirlpoolCompress(uint64_t* state, const uint8_t* data)
    {
        const uint64_t* t = kWhirlpoolTable.data();
        uint64_t block[8], key[8], s[8];
        for (int i = 0; i < 8; ++i) {
            uint64_t word;
            std::memcpy(&word, data + 8 * i, 8);
            if constexpr (std::endian::native == std::endian::little)
                word = __builtin_bswap64(word);
            block[i] = word;
            key[i] = state[i];
            s[i] = block[i] ^ state[i];
        }
        for (int r = 1; r <= 10; ++r) {
            // The empty assembler statements keep both arrays in memory: the compiler would otherwise
            // keep all sixteen words in registers and spill.
            __asm__("" : : "r"(key), "r"(s) : "memory");
            uint64_t n0 = kWhirlpoolRoundConstants[size_t(r)], n1 = 0, n2 = 0, n3 = 0, n4 = 0, n5 = 0, n6 = 0, n7 = 0;
            RS_WHIRLPOOL_RHO(n, key);
            key[0] = n0;
            key[1] = n1;
            key[2] = n2;
            key[3] = n3;
            key[4] = n4;
            key[5] = n5;
            key[6] = n6;
            key[7] = n7;
            __asm__("" : : "r"(key), "r"(s) : "memory");
            RS_WHIRLPOOL_RHO(n, s);
            s[0] = n0;
            s[1] = n1;
            s[2] = n2;
            s[3] = n3;
            s[4] = n4;
            s[5] = n5;
            s[6] = n6;
            s[7] = n7;
        }
        __asm__("" : : "r"(key), "r"(s) : "memory");
        for (int i = 0; i < 8; ++i)
            state[i] ^= s[i] ^ block[i];
        // The key and the state held words derived from the message.
        std::memset(block, 0, sizeof block);
        std::memset(key, 0, sizeof key);
        std::memset(s, 0, sizeof s);
        __asm__ __volatile__("" : : "r"(block), "r"(key), "r"(s) : "memory");
    }

} // namespace

#undef RS_WHIRLPOOL_RHO
#undef RS_WHIRLPOOL_SPREAD

void THashWhirlPool::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    WhirlpoolCompress(State.data(), data + index);
}

#if RS_WHIRLPOOL_AVX512
namespace {

#define RS_AVX512 __attribute__((target("avx512f,avx512bw,avx512vbmi,gfni")))

    // The bytes of y in the order idx gives. (Through the zero-masking form with every lane on: the
    // compiler's plain form starts from an undefined register, over which it warns.)
    RS_AVX512 inline __m512i WhirlpoolMove(__m512i idx, __m512i y)
    {
        return _mm512_maskz_permutexvar_epi8(~__mmask64(0), idx, y);
    }

    // The S-box values times c, a matrix of the table above.
    template <int c> RS_AVX512 inline __m512i WhirlpoolTimes(__m512i s)
    {
        return _mm512_gf2p8affine_epi64_epi8(s, _mm512_set1_epi64(int64_t(kWhirlpoolVector.times[c])), 0);
    }

    // One round: rho of x with the round key (or constant) key.
    RS_AVX512 inline __m512i WhirlpoolRound(__m512i x, __m512i key, const __m512i* sbox, const __m512i* moves)
    {
        const __m512i low = _mm512_permutex2var_epi8(sbox[0], x, sbox[1]);
        const __m512i high = _mm512_permutex2var_epi8(sbox[2], x, sbox[3]);
        const __m512i s = _mm512_mask_blend_epi8(_mm512_movepi8_mask(x), low, high);
        // c = (1, 1, 4, 1, 8, 5, 2, 9): three sums of three terms, then their sum.
        const __m512i ones = _mm512_ternarylogic_epi64(
            WhirlpoolMove(moves[0], s), WhirlpoolMove(moves[1], s), WhirlpoolMove(moves[3], s), 0x96);
        const __m512i middle = _mm512_ternarylogic_epi64(WhirlpoolMove(moves[2], WhirlpoolTimes<4>(s)),
            WhirlpoolMove(moves[4], WhirlpoolTimes<8>(s)), WhirlpoolMove(moves[5], WhirlpoolTimes<5>(s)), 0x96);
        const __m512i last = _mm512_ternarylogic_epi64(
            WhirlpoolMove(moves[6], WhirlpoolTimes<2>(s)), WhirlpoolMove(moves[7], WhirlpoolTimes<9>(s)), key, 0x96);
        return _mm512_ternarylogic_epi64(ones, middle, last, 0x96);
    }

    // The blocks into the chaining value, which stays in a register from block to block; the state
    // words hold each row with its first byte the most significant, so their bytes are reversed on
    // the way in and out.
    RS_AVX512 void WhirlpoolBlocksAVX512(uint64_t* state, const uint8_t* data, size_t count)
    {
        const __m512i reverse = _mm512_set_epi8(56, 57, 58, 59, 60, 61, 62, 63, 48, 49, 50, 51, 52, 53, 54, 55, 40, 41,
            42, 43, 44, 45, 46, 47, 32, 33, 34, 35, 36, 37, 38, 39, 24, 25, 26, 27, 28, 29, 30, 31, 16, 17, 18, 19, 20,
            21, 22, 23, 8, 9, 10, 11, 12, 13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7);
        __m512i sbox[4], permutations[8];
        for (int i = 0; i < 4; ++i)
            sbox[i] = _mm512_loadu_si512(kWhirlpoolSBox.data() + 64 * i);
        for (int d = 0; d < 8; ++d)
            permutations[d] = _mm512_load_si512(kWhirlpoolVector.permutations[d]);
        __m512i h = WhirlpoolMove(reverse, _mm512_loadu_si512(state));
        for (size_t block = 0; block < count; ++block, data += 64) {
            const __m512i m = _mm512_loadu_si512(data);
            __m512i key = h;
            __m512i s = _mm512_xor_si512(m, h);
#pragma GCC unroll 10
            for (int r = 1; r <= 10; ++r) {
                // The round constant: row 0 is the S-box of 8(r - 1) to 8r - 1, the other rows zero.
                uint64_t constant;
                std::memcpy(&constant, kWhirlpoolSBox.data() + 8 * (r - 1), 8);
                key = WhirlpoolRound(key, _mm512_maskz_set1_epi64(1, int64_t(constant)), sbox, permutations);
                s = WhirlpoolRound(s, key, sbox, permutations);
            }
            h = _mm512_ternarylogic_epi64(h, s, m, 0x96);
        }
        _mm512_storeu_si512(state, WhirlpoolMove(reverse, h));
    }

#undef RS_AVX512

} // namespace
#endif

void THashWhirlPool::ProcessBlocks(const uint8_t* data, size_t count)
{
    uint64_t* state = State.data();
#if RS_WHIRLPOOL_AVX512
    if (UseHardwareAVX512()) {
        WhirlpoolBlocksAVX512(state, data, count);
        return;
    }
#endif
    for (size_t i = 0; i < count; ++i)
        WhirlpoolCompress(state, data + 64 * i);
}

void THashWhirlPool::Pad()
{
    // 0x80, zeros, and the bit count in the last bytes of the standard's 256-bit length field.
    const uint64_t bits = ProcessedBytes * 8;
    const size_t padding = Buffer.Pos < 32 ? size_t(56 - Buffer.Pos) : size_t(120 - Buffer.Pos);
    uint8_t tail[128] = {};
    tail[0] = 0x80;
    for (int i = 0; i < 8; ++i)
        tail[padding + size_t(i)] = uint8_t(bits >> (56 - 8 * i));
    Update(tail, 0, padding + 8);
}

TBytes THashWhirlPool::GetDigestBytes()
{
    TBytes bytes(64);
    BigEndianCopy64(State.data(), 0, bytes.data(), 0, 64);
    return bytes;
}

} // namespace rs
