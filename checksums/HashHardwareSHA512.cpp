// The AVX2 and BMI2 path of SHA-384 and SHA-512, and its copy whose schedule uses AVX-512's rotations;
// see HashHardware.h.
//
// The eighty steps of a block are a serial chain of 64-bit scalar arithmetic, most of it rotations;
// the message schedule beside them is independent of that chain. So the schedule runs in the vector
// unit, and each new pair of words (with the step constants already added) is written to a small
// array well before the steps that take it; the steps themselves run in the general registers with
// BMI2's rotations, which keep their source, and BMI1's and-not. The vector work is written between
// the steps, two steps at a time: placed in one lump, it held the steps up.
#include "checksums/HashHardware.h"
#include "checksums/SHA2RoundConstants.h"

#include <bit>
#include <cstring>

#if defined(__x86_64__) && !defined(RS_NO_SIMD)
#include <immintrin.h>
#define RS_SHA512_AVX2 1
#endif

namespace rs {

#if RS_SHA512_AVX2

namespace {

#define RS_AVX2 __attribute__((target("avx2,bmi,bmi2"), always_inline)) inline

    template <int N> RS_AVX2 __m256i RotateRight(__m256i x)
    {
        return _mm256_or_si256(_mm256_srli_epi64(x, N), _mm256_slli_epi64(x, 64 - N));
    }

    // sigma0 of the schedule: rotations by 1 and 8 and a shift by 7; the rotation by whole bytes is a
    // byte shuffle.
    RS_AVX2 __m256i SmallSigma0(__m256i x)
    {
        const __m256i rotate8 = _mm256_setr_epi8(
            1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8, 1, 2, 3, 4, 5, 6, 7, 0, 9, 10, 11, 12, 13, 14, 15, 8);
        return _mm256_xor_si256(
            _mm256_xor_si256(RotateRight<1>(x), _mm256_shuffle_epi8(x, rotate8)), _mm256_srli_epi64(x, 7));
    }

    // sigma1 of the schedule: rotations by 19 and 61 and a shift by 6.
    RS_AVX2 __m256i SmallSigma1(__m256i x)
    {
        return _mm256_xor_si256(_mm256_xor_si256(RotateRight<19>(x), RotateRight<61>(x)), _mm256_srli_epi64(x, 6));
    }

    // The next pair of words of both blocks: t and t + 1 from x16 (words t - 16 and t - 15), x14 (t - 14
    // and t - 13), x8, x6 and x2 (words t - 2 and t - 1).
    RS_AVX2 __m256i NextWords(__m256i x16, __m256i x14, __m256i x8, __m256i x6, __m256i x2)
    {
        const __m256i w15 = _mm256_alignr_epi8(x14, x16, 8);
        const __m256i w7 = _mm256_alignr_epi8(x6, x8, 8);
        return _mm256_add_epi64(_mm256_add_epi64(x16, w7), _mm256_add_epi64(SmallSigma0(w15), SmallSigma1(x2)));
    }

#define RS_AVX512VL __attribute__((target("avx2,bmi,bmi2,avx512f,avx512vl"), always_inline)) inline

    // The same with AVX-512's rotations of 64-bit lanes and three-way sums: each sigma is three
    // operations and one sum, where AVX2 takes seven to nine.
    RS_AVX512VL __m256i NextWordsVL(__m256i x16, __m256i x14, __m256i x8, __m256i x6, __m256i x2)
    {
        const __m256i w15 = _mm256_alignr_epi8(x14, x16, 8);
        const __m256i w7 = _mm256_alignr_epi8(x6, x8, 8);
        const __m256i sigma0 = _mm256_ternarylogic_epi64(
            _mm256_ror_epi64(w15, 1), _mm256_ror_epi64(w15, 8), _mm256_srli_epi64(w15, 7), 0x96);
        const __m256i sigma1 = _mm256_ternarylogic_epi64(
            _mm256_ror_epi64(x2, 19), _mm256_ror_epi64(x2, 61), _mm256_srli_epi64(x2, 6), 0x96);
        return _mm256_add_epi64(_mm256_add_epi64(x16, w7), _mm256_add_epi64(sigma0, sigma1));
    }

#undef RS_AVX512VL

    // Words 2i and 2i + 1 of the first block in the lower half, of the second block in the upper half.
    RS_AVX2 __m256i LoadBigEndian(const uint8_t* first, const uint8_t* second)
    {
        const __m256i swap = _mm256_setr_epi8(
            7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 15, 14, 13, 12, 11, 10, 9, 8);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second));
        return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), swap);
    }

    // The steps read the words back from memory one by one: the empty assembler statement keeps the
    // compiler from taking them out of the vector register instead, which costs two instructions each.
    RS_AVX2 void StoreWithConstants(uint64_t* schedule, int pair, __m256i words)
    {
        const __m256i constants = _mm256_broadcastsi128_si256(
            _mm_load_si128(reinterpret_cast<const __m128i*>(kSHA512RoundConstants + 2 * pair)));
        _mm256_store_si256(reinterpret_cast<__m256i*>(schedule + 4 * pair), _mm256_add_epi64(words, constants));
        __asm__("" : : "r"(schedule) : "memory");
    }

#undef RS_AVX2

} // namespace

// One step: h takes the word with its constant, Sigma1(e) and Ch(e, f, g) (the two halves of Ch have
// no bits in common, so they may be added), d takes that sum, and h takes Sigma0(a) and Maj(a, b, c).
// Maj is ((a ^ b) & (b ^ c)) ^ b, and b ^ c is the previous step's a ^ b, so each step hands its
// a ^ b on (ab to bc, alternating between two variables). Word t of the first block is at
// 4 (t / 2) + t % 2 of the schedule, of the second block 2 further; wk points at the words of the
// current eight steps.
#define RS_SHA512_STEP(a, b, c, d, e, f, g, h, t, ab, bc)                                                              \
    h += wk[4 * (((t)&7) >> 1) + ((t)&1)] + ((e & f) + (~e & g));                                                      \
    h += std::rotr(e, 14) ^ std::rotr(e, 18) ^ std::rotr(e, 41);                                                       \
    d += h;                                                                                                            \
    ab = a ^ b;                                                                                                        \
    h += (std::rotr(a, 28) ^ std::rotr(a, 34) ^ std::rotr(a, 39)) + ((ab & bc) ^ b)
#define RS_SHA512_TWO(t, a, b, c, d, e, f, g, h)                                                                       \
    RS_SHA512_STEP(a, b, c, d, e, f, g, h, t, x, y);                                                                   \
    RS_SHA512_STEP(h, a, b, c, d, e, f, g, t + 1, y, x)
#define RS_SHA512_NEXT(pair)                                                                                           \
    m[(pair)&7] = RS_SHA512_NEXT_WORDS(                                                                                \
        m[(pair)&7], m[((pair) + 1) & 7], m[((pair) + 4) & 7], m[((pair) + 5) & 7], m[((pair) + 7) & 7]);              \
    StoreWithConstants(schedule, pair, m[(pair)&7])
#define RS_SHA512_EIGHT(t)                                                                                             \
    wk = schedule + 2 * (t) + lane;                                                                                    \
    __asm__("" : "+r"(wk));                                                                                            \
    RS_SHA512_STEP(a, b, c, d, e, f, g, h, t, x, y);                                                                   \
    RS_SHA512_STEP(h, a, b, c, d, e, f, g, t + 1, y, x);                                                               \
    RS_SHA512_STEP(g, h, a, b, c, d, e, f, t + 2, x, y);                                                               \
    RS_SHA512_STEP(f, g, h, a, b, c, d, e, t + 3, y, x);                                                               \
    RS_SHA512_STEP(e, f, g, h, a, b, c, d, t + 4, x, y);                                                               \
    RS_SHA512_STEP(d, e, f, g, h, a, b, c, t + 5, y, x);                                                               \
    RS_SHA512_STEP(c, d, e, f, g, h, a, b, t + 6, x, y);                                                               \
    RS_SHA512_STEP(b, c, d, e, f, g, h, a, t + 7, y, x)

// The chaining value takes the block's sums. It is read back from memory rather than kept in eight
// more registers, which the steps need.
#define RS_SHA512_ADD_STATE()                                                                                          \
    state[0] = a += state[0];                                                                                          \
    state[1] = b += state[1];                                                                                          \
    state[2] = c += state[2];                                                                                          \
    state[3] = d += state[3];                                                                                          \
    state[4] = e += state[4];                                                                                          \
    state[5] = f += state[5];                                                                                          \
    state[6] = g += state[6];                                                                                          \
    state[7] = h += state[7]

// Blocks go in pairs: the schedules of both are made in the vector unit while the first block's
// steps run, two words of each block to a register, so that words t and t + 1 need only the register
// before (words t - 2 and t - 1); the second block's steps then only read. A last odd block is loaded
// into both halves and only its first half's steps run. The body is written once for both processor
// paths; RS_SHA512_NEXT_WORDS names the schedule's function of each.
#define RS_SHA512_BLOCKS                                                                                               \
    alignas(32) uint64_t schedule[160];                                                                                \
    /* The steps read the schedule through a pointer moved on every eight steps, which the compiler */                 \
    /* may not see through: their offsets then fit in one byte, and the steps' code is shorter. */                     \
    const uint64_t* wk = schedule;                                                                                     \
    uint64_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],         \
             h = state[7];                                                                                             \
    while (count > 0) {                                                                                                \
        const uint8_t* second = count >= 2 ? data + 128 : data;                                                        \
        __m256i m[8];                                                                                                  \
        _Pragma("GCC unroll 8") for (int i = 0; i < 8; ++i)                                                            \
        {                                                                                                              \
            m[i] = LoadBigEndian(data + 16 * i, second + 16 * i);                                                      \
            StoreWithConstants(schedule, i, m[i]);                                                                     \
        }                                                                                                              \
        {                                                                                                              \
            constexpr int lane = 0;                                                                                    \
            uint64_t x = 0, y = b ^ c;                                                                                 \
            /* Eight steps and four new pairs of words a turn; a pair made here is taken four turns later. */          \
            _Pragma("GCC unroll 8") for (int t = 0; t < 64; t += 8)                                                    \
            {                                                                                                          \
                wk = schedule + 2 * t;                                                                                 \
                __asm__("" : "+r"(wk));                                                                                \
                /* A new pair of words after every two steps, so that the vector work lies spread */                   \
                /* between the steps' own. */                                                                          \
                RS_SHA512_TWO(t, a, b, c, d, e, f, g, h);                                                              \
                RS_SHA512_NEXT(t / 2 + 8);                                                                             \
                RS_SHA512_TWO(t + 2, g, h, a, b, c, d, e, f);                                                          \
                RS_SHA512_NEXT(t / 2 + 9);                                                                             \
                RS_SHA512_TWO(t + 4, e, f, g, h, a, b, c, d);                                                          \
                RS_SHA512_NEXT(t / 2 + 10);                                                                            \
                RS_SHA512_TWO(t + 6, c, d, e, f, g, h, a, b);                                                          \
                RS_SHA512_NEXT(t / 2 + 11);                                                                            \
            }                                                                                                          \
            RS_SHA512_EIGHT(64);                                                                                       \
            RS_SHA512_EIGHT(72);                                                                                       \
            RS_SHA512_ADD_STATE();                                                                                     \
        }                                                                                                              \
        if (count < 2)                                                                                                 \
            break;                                                                                                     \
        {                                                                                                              \
            constexpr int lane = 2;                                                                                    \
            uint64_t x = 0, y = b ^ c;                                                                                 \
            _Pragma("GCC unroll 10") for (int t = 0; t < 80; t += 8) { RS_SHA512_EIGHT(t); }                           \
            RS_SHA512_ADD_STATE();                                                                                     \
        }                                                                                                              \
        data += 256;                                                                                                   \
        count -= 2;                                                                                                    \
    }                                                                                                                  \
    /* The schedule held words of the message. */                                                                      \
    std::memset(schedule, 0, sizeof schedule);                                                                         \
    __asm__ __volatile__("" : : "r"(schedule) : "memory");

#define RS_SHA512_NEXT_WORDS NextWords
__attribute__((target("avx2,bmi,bmi2"))) void SHA512BlocksAVX2(uint64_t* state, const uint8_t* data, size_t count)
{
    RS_SHA512_BLOCKS
}
#undef RS_SHA512_NEXT_WORDS

#define RS_SHA512_NEXT_WORDS NextWordsVL
__attribute__((target("avx2,bmi,bmi2,avx512f,avx512vl"))) void SHA512BlocksAVX512(
    uint64_t* state, const uint8_t* data, size_t count)
{
    RS_SHA512_BLOCKS
}
#undef RS_SHA512_NEXT_WORDS
#undef RS_SHA512_BLOCKS

#undef RS_SHA512_ADD_STATE
#undef RS_SHA512_EIGHT
#undef RS_SHA512_NEXT
#undef RS_SHA512_TWO
#undef RS_SHA512_STEP

#else

void SHA512BlocksAVX2(uint64_t*, const uint8_t*, size_t) { }
void SHA512BlocksAVX512(uint64_t*, const uint8_t*, size_t) { }

#endif

} // namespace rs
