// The vector paths of SHA-1 and SHA-224/SHA-256 for processors without the SHA extensions; see
// HashHardware.h.
//
// The steps of a block are a serial chain of 32-bit scalar arithmetic; the message schedule beside
// them depends on the message only. So the schedule runs in the vector unit, four words of a block
// to a 128-bit register, and each new group of four words (with the step constants already added) is
// written to a small array well before the steps that read it, while the steps themselves run in the
// general registers. With AVX2 a 256-bit register holds the same four words of two blocks, so one
// pass of vector work makes the schedules of a pair of blocks: it is spread over both blocks' steps,
// the first groups of the next pair's schedule being made during the current pair's second block.
// The AVX2 kernels also take BMI2's rotations, which keep their source register, and BMI1's and-not;
// the SSSE3 kernels, for the processors before those, do one block at a time. The steps of both are
// written out in instructions a few at a time: the compiler's allocation of registers cost them a
// copy or more a step.
//
// Both AVX2 kernels are built without the compiler's packing of neighbouring scalar operations into
// vectors: it packed the eight additions of the chaining value into a vector register word by word,
// which costs more than it saves.
#include "checksums/HashHardware.h"
#include "checksums/SHA2RoundConstants.h"

#include <bit>
#include <cstring>
#include <utility>

#if defined(__x86_64__) && !defined(RS_NO_SIMD)
#include <immintrin.h>
#define RS_SHA_VECTOR 1
// The vector kernels take AVX2 and BMI, and g++ compiles them without its SLP vectoriser. The
// optimize attribute that says so is g++'s own: clang ignores it with a warning, so it is left out there.
#if defined(__clang__)
#define RS_SHA_VECTOR_KERNEL __attribute__((target("avx2,bmi,bmi2")))
#else
#define RS_SHA_VECTOR_KERNEL __attribute__((target("avx2,bmi,bmi2"), optimize("no-tree-slp-vectorize")))
#endif
#endif

namespace rs {

#if RS_SHA_VECTOR

namespace {

    // The step constants of SHA-1, one for each twenty steps.
    constexpr uint32_t kSHA1Constants[4] = { 0x5A827999u, 0x6ED9EBA1u, 0x8F1BBCDCu, 0xCA62C1D6u };

    // The SHA-256 step constants laid out as the two-block schedule: each four twice, so that adding
    // them takes no broadcast.
    struct TConstantsTwice
    {
        alignas(32) uint32_t words[128];
    };
    constexpr TConstantsTwice MakeConstantsTwice()
    {
        TConstantsTwice twice {};
        for (int i = 0; i < 64; ++i)
            twice.words[8 * (i / 4) + i % 4] = twice.words[8 * (i / 4) + 4 + i % 4] = kSHA256RoundConstants[i];
        return twice;
    }
    constexpr TConstantsTwice kSHA256ConstantsTwice = MakeConstantsTwice();

#define RS_SSSE3 __attribute__((target("ssse3"), always_inline)) inline
#define RS_AVX2 __attribute__((target("avx2,bmi,bmi2"), always_inline)) inline

    // The same operations on one block (128-bit registers) and on two (256-bit registers, one block in
    // each half; the byte shifts and shuffles of AVX2 work within each half).

    RS_SSSE3 __m128i Xor(__m128i a, __m128i b) { return _mm_xor_si128(a, b); }
    RS_AVX2 __m256i Xor(__m256i a, __m256i b) { return _mm256_xor_si256(a, b); }
    template <int N> RS_SSSE3 __m128i RotateLeft(__m128i x)
    {
        return _mm_or_si128(_mm_slli_epi32(x, N), _mm_srli_epi32(x, 32 - N));
    }
    template <int N> RS_AVX2 __m256i RotateLeft(__m256i x)
    {
        return _mm256_or_si256(_mm256_slli_epi32(x, N), _mm256_srli_epi32(x, 32 - N));
    }
    // The sixteen bytes from byte N of lo on, continued into hi.
    template <int N> RS_SSSE3 __m128i Align(__m128i hi, __m128i lo) { return _mm_alignr_epi8(hi, lo, N); }
    template <int N> RS_AVX2 __m256i Align(__m256i hi, __m256i lo) { return _mm256_alignr_epi8(hi, lo, N); }

    // Four message words of each block, big-endian in the message.
    RS_SSSE3 __m128i LoadBigEndian(const uint8_t* block)
    {
        const __m128i swap = _mm_setr_epi8(3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(block)), swap);
    }
    RS_AVX2 __m256i LoadBigEndian(const uint8_t* first, const uint8_t* second)
    {
        const __m256i swap = _mm256_setr_epi8(
            3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12, 3, 2, 1, 0, 7, 6, 5, 4, 11, 10, 9, 8, 15, 14, 13, 12);
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(first));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(second));
        return _mm256_shuffle_epi8(_mm256_inserti128_si256(_mm256_castsi128_si256(low), high, 1), swap);
    }

    // Group g of the schedule (words 4g to 4g + 3 of each block) with the four constants added. The
    // steps read the words back from memory one by one: the empty assembler statement keeps the
    // compiler from taking them out of the vector register instead, which costs more instructions.
    RS_SSSE3 void Store(uint32_t* schedule, int group, __m128i words, __m128i constants)
    {
        _mm_store_si128(reinterpret_cast<__m128i*>(schedule + 4 * group), _mm_add_epi32(words, constants));
        __asm__("" : : "r"(schedule) : "memory");
    }
    RS_AVX2 void Store(uint32_t* schedule, int group, __m256i words, __m256i constants)
    {
        _mm256_store_si256(reinterpret_cast<__m256i*>(schedule + 8 * group), _mm256_add_epi32(words, constants));
        __asm__("" : : "r"(schedule) : "memory");
    }
    RS_SSSE3 __m128i SHA256Constants(int group, __m128i)
    {
        return _mm_load_si128(reinterpret_cast<const __m128i*>(kSHA256RoundConstants + 4 * group));
    }
    RS_AVX2 __m256i SHA256Constants(int group, __m256i)
    {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(kSHA256ConstantsTwice.words + 8 * group));
    }
    RS_SSSE3 __m128i SHA1Constant(int group, __m128i) { return _mm_set1_epi32(int(kSHA1Constants[group / 5])); }
    RS_AVX2 __m256i SHA1Constant(int group, __m256i) { return _mm256_set1_epi32(int(kSHA1Constants[group / 5])); }

    // ---- SHA-256 schedule ----

    // sigma0 of four words: rotations by 7 and 18 and a shift by 3.
    RS_SSSE3 __m128i SmallSigma0(__m128i x)
    {
        return _mm_xor_si128(_mm_xor_si128(_mm_xor_si128(_mm_srli_epi32(x, 7), _mm_slli_epi32(x, 25)),
                                 _mm_xor_si128(_mm_srli_epi32(x, 18), _mm_slli_epi32(x, 14))),
            _mm_srli_epi32(x, 3));
    }
    RS_AVX2 __m256i SmallSigma0(__m256i x)
    {
        return _mm256_xor_si256(_mm256_xor_si256(_mm256_xor_si256(_mm256_srli_epi32(x, 7), _mm256_slli_epi32(x, 25)),
                                    _mm256_xor_si256(_mm256_srli_epi32(x, 18), _mm256_slli_epi32(x, 14))),
            _mm256_srli_epi32(x, 3));
    }

    // sigma1 (rotations by 17 and 19, a shift by 10) of words 0 and 2 of x, each standing in both
    // halves of its 64-bit lane, so that a 64-bit shift rotates it; the results come out in the low
    // word of each lane and go where mask puts them.
    RS_SSSE3 __m128i SmallSigma1Pair(__m128i x, __m128i mask)
    {
        const __m128i r
            = _mm_xor_si128(_mm_xor_si128(_mm_srli_epi64(x, 17), _mm_srli_epi64(x, 19)), _mm_srli_epi32(x, 10));
        return _mm_shuffle_epi8(r, mask);
    }
    RS_AVX2 __m256i SmallSigma1Pair(__m256i x, __m256i mask)
    {
        const __m256i r = _mm256_xor_si256(
            _mm256_xor_si256(_mm256_srli_epi64(x, 17), _mm256_srli_epi64(x, 19)), _mm256_srli_epi32(x, 10));
        return _mm256_shuffle_epi8(r, mask);
    }

    // Words t to t + 3 from x16 (words t - 16 to t - 13), x12, x8 and x4 (words t - 4 to t - 1). Words
    // t + 2 and t + 3 take sigma1 of words t and t + 1, so sigma1 runs twice, on two words each time.
    RS_SSSE3 __m128i SHA256NextWords(__m128i x16, __m128i x12, __m128i x8, __m128i x4)
    {
        const __m128i toLow = _mm_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m128i toHigh = _mm_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 8, 9, 10, 11);
        __m128i s
            = _mm_add_epi32(_mm_add_epi32(x16, _mm_alignr_epi8(x4, x8, 4)), SmallSigma0(_mm_alignr_epi8(x12, x16, 4)));
        s = _mm_add_epi32(s, SmallSigma1Pair(_mm_shuffle_epi32(x4, 0xFA), toLow));
        return _mm_add_epi32(s, SmallSigma1Pair(_mm_shuffle_epi32(s, 0x50), toHigh));
    }
    RS_AVX2 __m256i SHA256NextWords(__m256i x16, __m256i x12, __m256i x8, __m256i x4)
    {
        const __m256i toLow = _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 8,
            9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m256i toHigh = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 8, 9, 10, 11, -1, -1, -1,
            -1, -1, -1, -1, -1, 0, 1, 2, 3, 8, 9, 10, 11);
        __m256i s = _mm256_add_epi32(
            _mm256_add_epi32(x16, _mm256_alignr_epi8(x4, x8, 4)), SmallSigma0(_mm256_alignr_epi8(x12, x16, 4)));
        s = _mm256_add_epi32(s, SmallSigma1Pair(_mm256_shuffle_epi32(x4, 0xFA), toLow));
        return _mm256_add_epi32(s, SmallSigma1Pair(_mm256_shuffle_epi32(s, 0x50), toHigh));
    }
    // The same in two halves, to be placed apart between the steps: the first gives words t and t + 1
    // finished and t + 2 and t + 3 without their sigma1 part, which the second adds.
    RS_AVX2 __m256i SHA256NextWordsFirst(__m256i x16, __m256i x12, __m256i x8, __m256i x4)
    {
        const __m256i toLow = _mm256_setr_epi8(0, 1, 2, 3, 8, 9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 8,
            9, 10, 11, -1, -1, -1, -1, -1, -1, -1, -1);
        const __m256i s = _mm256_add_epi32(
            _mm256_add_epi32(x16, _mm256_alignr_epi8(x4, x8, 4)), SmallSigma0(_mm256_alignr_epi8(x12, x16, 4)));
        return _mm256_add_epi32(s, SmallSigma1Pair(_mm256_shuffle_epi32(x4, 0xFA), toLow));
    }
    RS_AVX2 __m256i SHA256NextWordsLast(__m256i s)
    {
        const __m256i toHigh = _mm256_setr_epi8(-1, -1, -1, -1, -1, -1, -1, -1, 0, 1, 2, 3, 8, 9, 10, 11, -1, -1, -1,
            -1, -1, -1, -1, -1, 0, 1, 2, 3, 8, 9, 10, 11);
        return _mm256_add_epi32(s, SmallSigma1Pair(_mm256_shuffle_epi32(s, 0x50), toHigh));
    }

    // ---- SHA-1 schedule ----

    // Words t to t + 3 for t from 16 to 28: each is the rotation by one of words t - 3, t - 8, t - 14
    // and t - 16 xored. Word t + 3 needs word t, made in the same register: it is first taken as
    // zero, and its part (word t rotated by one more) is xored in after.
    RS_SSSE3 __m128i SHA1EarlyWords(__m128i x16, __m128i x12, __m128i x8, __m128i x4)
    {
        const __m128i x
            = _mm_xor_si128(_mm_xor_si128(x16, _mm_alignr_epi8(x12, x16, 8)), _mm_xor_si128(x8, _mm_srli_si128(x4, 4)));
        const __m128i r = RotateLeft<1>(x);
        return _mm_xor_si128(r, RotateLeft<1>(_mm_slli_si128(r, 12)));
    }
    RS_AVX2 __m256i SHA1EarlyWords(__m256i x16, __m256i x12, __m256i x8, __m256i x4)
    {
        const __m256i x = _mm256_xor_si256(
            _mm256_xor_si256(x16, _mm256_alignr_epi8(x12, x16, 8)), _mm256_xor_si256(x8, _mm256_srli_si256(x4, 4)));
        const __m256i r = RotateLeft<1>(x);
        return _mm256_xor_si256(r, RotateLeft<1>(_mm256_slli_si256(r, 12)));
    }

    // Words t to t + 3 for t from 32 on: applying the rule to itself, word t is also the rotation by two
    // of words t - 6, t - 16, t - 28 and t - 32 xored, none of which lies in the same register.
    RS_SSSE3 __m128i SHA1LateWords(__m128i x32, __m128i x28, __m128i x16, __m128i x8, __m128i x4)
    {
        return RotateLeft<2>(Xor(Xor(Align<8>(x4, x8), x16), Xor(x28, x32)));
    }
    RS_AVX2 __m256i SHA1LateWords(__m256i x32, __m256i x28, __m256i x16, __m256i x8, __m256i x4)
    {
        return RotateLeft<2>(Xor(Xor(Align<8>(x4, x8), x16), Xor(x28, x32)));
    }

#undef RS_AVX2
#undef RS_SSSE3

} // namespace

// ---- SHA-256 steps ----

#define RS_SHA256_ADD_STATE()                                                                                          \
    state[0] = a += state[0];                                                                                          \
    state[1] = b += state[1];                                                                                          \
    state[2] = c += state[2];                                                                                          \
    state[3] = d += state[3];                                                                                          \
    state[4] = e += state[4];                                                                                          \
    state[5] = f += state[5];                                                                                          \
    state[6] = g += state[6];                                                                                          \
    state[7] = h += state[7]

// The steps with BMI1 and BMI2 written out in instructions, four or eight to a statement: BMI2's
// rotations keep their source and and-not makes Ch's two halves (which have no bits in common, so
// they may be added) two instructions and a copy; left to the compiler, the steps took three copies
// each where they need two, as it moved the variables between registers to follow their turning
// names. Here the names turn in the text: operands 0 to 7 are a to h of the first step, 8 and 9 the
// two a ^ b variables, 10 and 11 temporaries, 12 the pointer wk and 13 the schedule as a whole. Each
// word is read at a fixed offset from wk (FIRST for the first four steps of a statement, SECOND for
// the next four), never as a memory operand of its own: at -O0, or with the sanitizers at -O1, the
// compiler gives each such operand's address a register of its own, and beside the twelve that the
// steps take none were left. The schedule operand, never named in the text, tells the compiler that
// the statement reads the schedule, and takes no register where that is an array of the frame.
// (Adding h, the word and Ch to d before Sigma1(e) is ready, and Sigma1(e) to both after, shortens
// the chain from one step's e to the next by an addition but costs an instruction a step; measured,
// it was no faster.) One step, with
// the operands' numbers and the word's offset from wk in bytes:
#define RS_SHA256_STEP_BMI(A, B, D, E, F, G, H, W, AB, BC)                                                             \
    "add " W "(%12), %" H "\n\t"                                                                                       \
    "andn %" G ", %" E ", %11\n\t"                                                                                     \
    "mov %" F ", %10\n\t"                                                                                              \
    "and %" E ", %10\n\t"                                                                                              \
    "add %10, %11\n\t"                                                                                                 \
    "add %11, %" H "\n\t"                                                                                              \
    "rorx $6, %" E ", %10\n\t"                                                                                         \
    "rorx $11, %" E ", %11\n\t"                                                                                        \
    "xor %11, %10\n\t"                                                                                                 \
    "rorx $25, %" E ", %11\n\t"                                                                                        \
    "xor %11, %10\n\t"                                                                                                 \
    "add %10, %" H "\n\t"                                                                                              \
    "add %" H ", %" D "\n\t"                                                                                           \
    "mov %" A ", %" AB "\n\t"                                                                                          \
    "xor %" B ", %" AB "\n\t"                                                                                          \
    "and %" AB ", %" BC "\n\t"                                                                                         \
    "xor %" B ", %" BC "\n\t"                                                                                          \
    "add %" BC ", %" H "\n\t"                                                                                          \
    "rorx $2, %" A ", %10\n\t"                                                                                         \
    "rorx $13, %" A ", %11\n\t"                                                                                        \
    "xor %11, %10\n\t"                                                                                                 \
    "rorx $22, %" A ", %11\n\t"                                                                                        \
    "xor %11, %10\n\t"                                                                                                 \
    "add %10, %" H "\n\t"
// The same step without BMI1 and BMI2 (the SSSE3 path): each rotation costs a copy, so the rotations
// of each Sigma are nested, Sigma1(e) = ror6(ror5(ror14(e) ^ e) ^ e) and
// Sigma0(a) = ror2(ror11(ror9(a) ^ a) ^ a), and Ch is g ^ (e & (f ^ g)).
#define RS_SHA256_STEP_PLAIN(A, B, D, E, F, G, H, W, AB, BC)                                                           \
    "add " W "(%12), %" H "\n\t"                                                                                       \
    "mov %" F ", %10\n\t"                                                                                              \
    "xor %" G ", %10\n\t"                                                                                              \
    "and %" E ", %10\n\t"                                                                                              \
    "xor %" G ", %10\n\t"                                                                                              \
    "add %10, %" H "\n\t"                                                                                              \
    "mov %" E ", %10\n\t"                                                                                              \
    "ror $14, %10\n\t"                                                                                                 \
    "xor %" E ", %10\n\t"                                                                                              \
    "ror $5, %10\n\t"                                                                                                  \
    "xor %" E ", %10\n\t"                                                                                              \
    "ror $6, %10\n\t"                                                                                                  \
    "add %10, %" H "\n\t"                                                                                              \
    "add %" H ", %" D "\n\t"                                                                                           \
    "mov %" A ", %" AB "\n\t"                                                                                          \
    "xor %" B ", %" AB "\n\t"                                                                                          \
    "and %" AB ", %" BC "\n\t"                                                                                         \
    "xor %" B ", %" BC "\n\t"                                                                                          \
    "add %" BC ", %" H "\n\t"                                                                                          \
    "mov %" A ", %10\n\t"                                                                                              \
    "ror $9, %10\n\t"                                                                                                  \
    "xor %" A ", %10\n\t"                                                                                              \
    "ror $11, %10\n\t"                                                                                                 \
    "xor %" A ", %10\n\t"                                                                                              \
    "ror $2, %10\n\t"                                                                                                  \
    "add %10, %" H "\n\t"
// clang-format off
#define RS_SHA256_FOUR(FIRST, STEP, a, b, c, d, e, f, g, h)                                                            \
    {                                                                                                                  \
        uint32_t t0, t1;                                                                                               \
        __asm__(STEP("0", "1", "3", "4", "5", "6", "7", FIRST "+0", "8", "9")                                          \
                STEP("7", "0", "2", "3", "4", "5", "6", FIRST "+4", "9", "8")                                          \
                STEP("6", "7", "1", "2", "3", "4", "5", FIRST "+8", "8", "9")                                          \
                STEP("5", "6", "0", "1", "2", "3", "4", FIRST "+12", "9", "8")                                         \
                : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f), "+r"(g), "+r"(h), "+r"(x), "+r"(y),            \
                  "=&r"(t0), "=&r"(t1)                                                                                 \
                : "r"(wk), "m"(RS_SCHEDULE_MEMORY)                                                                     \
                : "cc");                                                                                               \
    }
#define RS_SHA256_EIGHT(FIRST, SECOND, STEP)                                                                           \
    {                                                                                                                  \
        uint32_t t0, t1;                                                                                               \
        __asm__(STEP("0", "1", "3", "4", "5", "6", "7", FIRST "+0", "8", "9")                                          \
                STEP("7", "0", "2", "3", "4", "5", "6", FIRST "+4", "9", "8")                                          \
                STEP("6", "7", "1", "2", "3", "4", "5", FIRST "+8", "8", "9")                                          \
                STEP("5", "6", "0", "1", "2", "3", "4", FIRST "+12", "9", "8")                                         \
                STEP("4", "5", "7", "0", "1", "2", "3", SECOND "+0", "8", "9")                                         \
                STEP("3", "4", "6", "7", "0", "1", "2", SECOND "+4", "9", "8")                                         \
                STEP("2", "3", "5", "6", "7", "0", "1", SECOND "+8", "8", "9")                                         \
                STEP("1", "2", "4", "5", "6", "7", "0", SECOND "+12", "9", "8")                                        \
                : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "+r"(f), "+r"(g), "+r"(h), "+r"(x), "+r"(y),            \
                  "=&r"(t0), "=&r"(t1)                                                                                 \
                : "r"(wk), "m"(RS_SCHEDULE_MEMORY)                                                                     \
                : "cc");                                                                                               \
    }
// clang-format on

// Blocks go in pairs: word t of the first block is at 8 (t / 4) + t % 4 of a schedule, of the second
// 4 further. A last odd block is loaded into both halves and only its first half's steps run. The
// vector work is shared between both blocks' steps, which have room for it (the steps alone wait on
// their own chain): while the second block's steps of a pair run, the next pair is loaded and the
// groups 4 to 9 of its schedule are made, into the other of two schedules; groups 10 to 15 are made
// during the first block's steps, at least eight steps before they are read.
RS_SHA_VECTOR_KERNEL void SHA256BlocksAVX2(uint32_t* state, const uint8_t* data, size_t count)
{
    alignas(32) uint32_t schedules[2][128];
    uint32_t* schedule = schedules[0];
    // The steps read the schedule through a pointer moved on every eight steps, which the compiler
    // may not see through: their offsets then fit in one byte, and the steps' code is shorter.
    const uint32_t* wk = schedule;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
#define RS_SCHEDULE_MEMORY schedules
#define RS_SHA256_EIGHT_BMI() RS_SHA256_EIGHT("0", "32", RS_SHA256_STEP_BMI)
#define RS_NEXT(target, group)                                                                                         \
    m[(group)&3] = SHA256NextWords(m[(group)&3], m[((group) + 1) & 3], m[((group) + 2) & 3], m[((group) + 3) & 3]);    \
    Store(target, group, m[(group)&3], SHA256Constants(group, m[0]))
#define RS_LOAD(target, group, first, second)                                                                          \
    m[group] = LoadBigEndian((first) + 16 * (group), (second) + 16 * (group));                                         \
    Store(target, group, m[group], SHA256Constants(group, m[group]))
// Eight steps with group g made on the way, in halves after the first four steps and after the last.
#define RS_EIGHT_MAKING(target, group)                                                                                 \
    {                                                                                                                  \
        RS_SHA256_FOUR("0", RS_SHA256_STEP_BMI, a, b, c, d, e, f, g, h);                                               \
        const __m256i half                                                                                             \
            = SHA256NextWordsFirst(m[(group)&3], m[((group) + 1) & 3], m[((group) + 2) & 3], m[((group) + 3) & 3]);    \
        RS_SHA256_FOUR("32", RS_SHA256_STEP_BMI, e, f, g, h, a, b, c, d);                                              \
        m[(group)&3] = SHA256NextWordsLast(half);                                                                      \
        Store(target, group, m[(group)&3], SHA256Constants(group, m[0]));                                              \
    }
#define RS_WK(t, lane)                                                                                                 \
    wk = schedule + 2 * (t) + (lane);                                                                                  \
    __asm__("" : "+r"(wk))
    if (count == 0)
        return;
    __m256i m[4];
    {
        const uint8_t* second = count >= 2 ? data + 64 : data;
        RS_LOAD(schedule, 0, data, second);
        RS_LOAD(schedule, 1, data, second);
        RS_LOAD(schedule, 2, data, second);
        RS_LOAD(schedule, 3, data, second);
#pragma GCC unroll 6
        for (int group = 4; group < 10; ++group) {
            RS_NEXT(schedule, group);
        }
    }
    for (;;) {
        {
            uint32_t x = 0, y = b ^ c;
#pragma GCC unroll 6
            for (int t = 0; t < 48; t += 8) {
                RS_WK(t, 0);
                RS_EIGHT_MAKING(schedule, t / 8 + 10);
            }
            RS_WK(48, 0);
            RS_SHA256_EIGHT_BMI();
            RS_WK(56, 0);
            RS_SHA256_EIGHT_BMI();
            // The chaining value is read back from memory rather than kept in eight more registers,
            // which the steps need.
            RS_SHA256_ADD_STATE();
        }
        if (count < 2)
            break;
        uint32_t* next = schedule == schedules[0] ? schedules[1] : schedules[0];
        {
            uint32_t x = 0, y = b ^ c;
            if (count > 2) {
                const uint8_t* first = data + 128;
                const uint8_t* second = count >= 4 ? first + 64 : first;
                RS_WK(0, 4);
                RS_LOAD(next, 0, first, second);
                RS_LOAD(next, 1, first, second);
                RS_SHA256_EIGHT_BMI();
                RS_LOAD(next, 2, first, second);
                RS_LOAD(next, 3, first, second);
#pragma GCC unroll 6
                for (int t = 8; t < 56; t += 8) {
                    RS_WK(t, 4);
                    RS_EIGHT_MAKING(next, t / 8 + 3);
                }
                RS_WK(56, 4);
                RS_SHA256_EIGHT_BMI();
            } else {
#pragma GCC unroll 8
                for (int t = 0; t < 64; t += 8) {
                    RS_WK(t, 4);
                    RS_SHA256_EIGHT_BMI();
                }
            }
            RS_SHA256_ADD_STATE();
        }
        data += 128;
        count -= 2;
        if (count == 0)
            break;
        schedule = next;
    }
#undef RS_WK
#undef RS_EIGHT_MAKING
#undef RS_LOAD
#undef RS_NEXT
#undef RS_SCHEDULE_MEMORY
#undef RS_SHA256_EIGHT_BMI
    // The schedules held words of the message.
    std::memset(schedules, 0, sizeof schedules);
    __asm__ __volatile__("" : : "r"(schedules) : "memory");
}

// One block at a time: word t at t of the schedule.
__attribute__((target("ssse3"))) void SHA256BlocksSSSE3(uint32_t* state, const uint8_t* data, size_t count)
{
    alignas(16) uint32_t schedule[64];
    const uint32_t* wk = schedule;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4], f = state[5], g = state[6],
             h = state[7];
#define RS_SCHEDULE_MEMORY schedule
#define RS_SHA256_EIGHT_PLAIN()                                                                                        \
    RS_SHA256_FOUR("0", RS_SHA256_STEP_PLAIN, a, b, c, d, e, f, g, h);                                                 \
    RS_SHA256_FOUR("16", RS_SHA256_STEP_PLAIN, e, f, g, h, a, b, c, d)
#define RS_NEXT(group)                                                                                                 \
    m[(group)&3] = SHA256NextWords(m[(group)&3], m[((group) + 1) & 3], m[((group) + 2) & 3], m[((group) + 3) & 3]);    \
    Store(schedule, group, m[(group)&3], SHA256Constants(group, m[0]))
#define RS_WK(t)                                                                                                       \
    wk = schedule + (t);                                                                                               \
    __asm__("" : "+r"(wk))
    for (; count > 0; --count, data += 64) {
        __m128i m[4];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            m[i] = LoadBigEndian(data + 16 * i);
            Store(schedule, i, m[i], SHA256Constants(i, m[i]));
        }
        uint32_t x = 0, y = b ^ c;
#pragma GCC unroll 6
        for (int t = 0; t < 48; t += 8) {
            RS_WK(t);
            RS_SHA256_FOUR("0", RS_SHA256_STEP_PLAIN, a, b, c, d, e, f, g, h);
            RS_NEXT(t / 4 + 4);
            RS_SHA256_FOUR("16", RS_SHA256_STEP_PLAIN, e, f, g, h, a, b, c, d);
            RS_NEXT(t / 4 + 5);
        }
        RS_WK(48);
        RS_SHA256_EIGHT_PLAIN();
        RS_WK(56);
        RS_SHA256_EIGHT_PLAIN();
        RS_SHA256_ADD_STATE();
    }
#undef RS_WK
#undef RS_NEXT
#undef RS_SCHEDULE_MEMORY
#undef RS_SHA256_EIGHT_PLAIN
    std::memset(schedule, 0, sizeof schedule);
    __asm__ __volatile__("" : : "r"(schedule) : "memory");
}

#undef RS_SHA256_FOUR
#undef RS_SHA256_EIGHT
#undef RS_SHA256_STEP_BMI
#undef RS_SHA256_STEP_PLAIN
#undef RS_SHA256_ADD_STATE

// ---- SHA-1 steps ----

// One step: e takes the word with its constant, a turned left by five and the step's function of b,
// c and d; b turns by thirty. Written out in instructions for the SSSE3 path, five steps to a
// statement: the names turn by one each step, (a, b, c, d, e) to (e, a, b, c, d), so five steps bring
// them back; operands 0 to 4 are a to e, 5 a temporary, 6 the pointer wk, 7 the schedule as a whole
// and 8 on the words' offsets from wk (constants, as for SHA-256 the words are read from wk rather
// than given a memory operand each, which takes a register each at -O0). Ch is d ^ (b & (c ^ d)),
// and Maj is written as the sum of b & c and d & (b ^ c), which have no bits in common. The compiler's
// own allocation of registers took a copy more each step.
#define RS_SHA1_PLAIN_CH(A, B, C, D, E, W)                                                                             \
    "add %c" W "(%6), %" E "\n\t"                                                                                      \
    "mov %" C ", %5\n\t"                                                                                               \
    "xor %" D ", %5\n\t"                                                                                               \
    "and %" B ", %5\n\t"                                                                                               \
    "xor %" D ", %5\n\t"                                                                                               \
    "add %5, %" E "\n\t"                                                                                               \
    "mov %" A ", %5\n\t"                                                                                               \
    "rol $5, %5\n\t"                                                                                                   \
    "add %5, %" E "\n\t"                                                                                               \
    "rol $30, %" B "\n\t"
#define RS_SHA1_PARITY(A, B, C, D, E, W)                                                                               \
    "add %c" W "(%6), %" E "\n\t"                                                                                      \
    "mov %" B ", %5\n\t"                                                                                               \
    "xor %" C ", %5\n\t"                                                                                               \
    "xor %" D ", %5\n\t"                                                                                               \
    "add %5, %" E "\n\t"                                                                                               \
    "mov %" A ", %5\n\t"                                                                                               \
    "rol $5, %5\n\t"                                                                                                   \
    "add %5, %" E "\n\t"                                                                                               \
    "rol $30, %" B "\n\t"
#define RS_SHA1_MAJ(A, B, C, D, E, W)                                                                                  \
    "add %c" W "(%6), %" E "\n\t"                                                                                      \
    "mov %" B ", %5\n\t"                                                                                               \
    "xor %" C ", %5\n\t"                                                                                               \
    "and %" D ", %5\n\t"                                                                                               \
    "add %5, %" E "\n\t"                                                                                               \
    "mov %" B ", %5\n\t"                                                                                               \
    "and %" C ", %5\n\t"                                                                                               \
    "add %5, %" E "\n\t"                                                                                               \
    "mov %" A ", %5\n\t"                                                                                               \
    "rol $5, %5\n\t"                                                                                                   \
    "add %5, %" E "\n\t"                                                                                               \
    "rol $30, %" B "\n\t"
// clang-format off
#define RS_SHA1_FIVE(F, t)                                                                                             \
    __asm__(F("0", "1", "2", "3", "4", "8")                                                                            \
            F("4", "0", "1", "2", "3", "9")                                                                            \
            F("3", "4", "0", "1", "2", "10")                                                                           \
            F("2", "3", "4", "0", "1", "11")                                                                           \
            F("1", "2", "3", "4", "0", "12")                                                                           \
            : "+r"(a), "+r"(b), "+r"(c), "+r"(d), "+r"(e), "=&r"(spare)                                                \
            : "r"(wk), "m"(RS_SCHEDULE_MEMORY), "n"(4 * WORD(t)), "n"(4 * WORD((t) + 1)), "n"(4 * WORD((t) + 2)),      \
              "n"(4 * WORD((t) + 3)), "n"(4 * WORD((t) + 4))                                                           \
            : "cc")
// clang-format on
// Group g of the schedule: words 4g to 4g + 3 from the eight groups before it in m (a ring).
#define RS_SHA1_NEXT(target, group)                                                                                    \
    if constexpr ((group) < 8)                                                                                         \
        m[(group)&7]                                                                                                   \
            = SHA1EarlyWords(m[((group) + 4) & 7], m[((group) + 5) & 7], m[((group) + 6) & 7], m[((group) + 7) & 7]);  \
    else                                                                                                               \
        m[(group)&7] = SHA1LateWords(                                                                                  \
            m[(group)&7], m[((group) + 1) & 7], m[((group) + 4) & 7], m[((group) + 6) & 7], m[((group) + 7) & 7]);     \
    Store(target, group, m[(group)&7], SHA1Constant(group, m[0]))
// Twenty steps with one function; during steps 4g to 4g + 3 group g + 4 is made, read sixteen steps
// later.
#define RS_SHA1_TWENTY_MAKING(F, t)                                                                                    \
    RS_SHA1_NEXT(schedule, (t) / 4 + 4);                                                                               \
    RS_SHA1_FIVE(F, t);                                                                                                \
    RS_SHA1_NEXT(schedule, (t) / 4 + 5);                                                                               \
    RS_SHA1_FIVE(F, t + 5);                                                                                            \
    RS_SHA1_NEXT(schedule, (t) / 4 + 6);                                                                               \
    RS_SHA1_FIVE(F, t + 10);                                                                                           \
    RS_SHA1_NEXT(schedule, (t) / 4 + 7);                                                                               \
    RS_SHA1_FIVE(F, t + 15);                                                                                           \
    RS_SHA1_NEXT(schedule, (t) / 4 + 8)
#define RS_SHA1_TWENTY(F, t)                                                                                           \
    RS_SHA1_FIVE(F, t);                                                                                                \
    RS_SHA1_FIVE(F, t + 5);                                                                                            \
    RS_SHA1_FIVE(F, t + 10);                                                                                           \
    RS_SHA1_FIVE(F, t + 15)
#define RS_SHA1_ADD_STATE()                                                                                            \
    state[0] = a += state[0];                                                                                          \
    state[1] = b += state[1];                                                                                          \
    state[2] = c += state[2];                                                                                          \
    state[3] = d += state[3];                                                                                          \
    state[4] = e += state[4]

// The same steps with BMI1 and BMI2 written out in instructions, six to a statement so that the
// compiler's allocation of registers, which kept turning b in its own register at the cost of a copy
// a step, stays out of them. b turns by thirty into a sixth variable, so that b's own register is free
// to take the step's function and then a turned by five: Ch is eight instructions, the parity seven
// and Maj ten (operand 6 is a temporary). After each step the names turn as (a, b, c, d, e, s) to
// (e, a, s, c, d, b), which brings them back after six steps: v0 to v5 are the operands 0 to 5 and the
// six steps' roles are written out in RS_SHA1_SIX_BMI; operand 7 is the pointer wk, 8 the schedules
// as a whole and 9 on the words' offsets from wk.
#define RS_SHA1_CH_TEXT(A, B, C, D, E, S, W)                                                                           \
    "rorx $2, %" B ", %" S "\n\t"                                                                                      \
    "andn %" D ", %" B ", %6\n\t"                                                                                      \
    "and %" C ", %" B "\n\t"                                                                                           \
    "add %c" W "(%7), %" E "\n\t"                                                                                      \
    "add %6, %" E "\n\t"                                                                                               \
    "add %" B ", %" E "\n\t"                                                                                           \
    "rorx $27, %" A ", %" B "\n\t"                                                                                     \
    "add %" B ", %" E "\n\t"
#define RS_SHA1_PARITY_TEXT(A, B, C, D, E, S, W)                                                                       \
    "rorx $2, %" B ", %" S "\n\t"                                                                                      \
    "xor %" C ", %" B "\n\t"                                                                                           \
    "xor %" D ", %" B "\n\t"                                                                                           \
    "add %c" W "(%7), %" E "\n\t"                                                                                      \
    "add %" B ", %" E "\n\t"                                                                                           \
    "rorx $27, %" A ", %" B "\n\t"                                                                                     \
    "add %" B ", %" E "\n\t"
#define RS_SHA1_MAJ_TEXT(A, B, C, D, E, S, W)                                                                          \
    "rorx $2, %" B ", %" S "\n\t"                                                                                      \
    "mov %" C ", %6\n\t"                                                                                               \
    "xor %" B ", %6\n\t"                                                                                               \
    "and %" D ", %6\n\t"                                                                                               \
    "and %" C ", %" B "\n\t"                                                                                           \
    "add %c" W "(%7), %" E "\n\t"                                                                                      \
    "add %6, %" E "\n\t"                                                                                               \
    "add %" B ", %" E "\n\t"                                                                                           \
    "rorx $27, %" A ", %" B "\n\t"                                                                                     \
    "add %" B ", %" E "\n\t"
// clang-format off
#define RS_SHA1_SIX_BMI(t, F0, F1, F2, F3, F4, F5)                                                                     \
    __asm__(F0("0", "1", "2", "3", "4", "5", "9")                                                                      \
            F1("4", "0", "5", "2", "3", "1", "10")                                                                     \
            F2("3", "4", "1", "5", "2", "0", "11")                                                                     \
            F3("2", "3", "0", "1", "5", "4", "12")                                                                     \
            F4("5", "2", "4", "0", "1", "3", "13")                                                                     \
            F5("1", "5", "3", "4", "0", "2", "14")                                                                     \
            : "+r"(v0), "+r"(v1), "+r"(v2), "+r"(v3), "+r"(v4), "+r"(v5), "=&r"(spare)                                 \
            : "r"(wk), "m"(schedules), "n"(4 * WORD(t)), "n"(4 * WORD((t) + 1)), "n"(4 * WORD((t) + 2)),               \
              "n"(4 * WORD((t) + 3)), "n"(4 * WORD((t) + 4)), "n"(4 * WORD((t) + 5))                                   \
            : "cc")
#define RS_SHA1_TWO_BMI(t, F0, F1)                                                                                     \
    __asm__(F0("0", "1", "2", "3", "4", "5", "9")                                                                      \
            F1("4", "0", "5", "2", "3", "1", "10")                                                                     \
            : "+r"(v0), "+r"(v1), "+r"(v2), "+r"(v3), "+r"(v4), "+r"(v5), "=&r"(spare)                                 \
            : "r"(wk), "m"(schedules), "n"(4 * WORD(t)), "n"(4 * WORD((t) + 1))                                        \
            : "cc")
// clang-format on
// Eighty steps: thirteen turns of six and two more, after which a to e are v3, v4, v1, v5 and v2.
// MAKE(k) comes before the k-th turn of six, for the vector work to be done on the way.
#define RS_SHA1_EIGHTY_BMI(MAKE)                                                                                       \
    MAKE(0);                                                                                                           \
    RS_SHA1_SIX_BMI(                                                                                                   \
        0, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT);      \
    MAKE(1);                                                                                                           \
    RS_SHA1_SIX_BMI(                                                                                                   \
        6, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT);      \
    MAKE(2);                                                                                                           \
    RS_SHA1_SIX_BMI(                                                                                                   \
        12, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT);     \
    MAKE(3);                                                                                                           \
    RS_SHA1_SIX_BMI(18, RS_SHA1_CH_TEXT, RS_SHA1_CH_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,                    \
        RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT);                                                                     \
    MAKE(4);                                                                                                           \
    RS_SHA1_SIX_BMI(24, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,            \
        RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT);                                                                     \
    MAKE(5);                                                                                                           \
    RS_SHA1_SIX_BMI(30, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,            \
        RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT);                                                                     \
    MAKE(6);                                                                                                           \
    RS_SHA1_SIX_BMI(36, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,            \
        RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT);                                                                           \
    MAKE(7);                                                                                                           \
    RS_SHA1_SIX_BMI(42, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT,      \
        RS_SHA1_MAJ_TEXT);                                                                                             \
    MAKE(8);                                                                                                           \
    RS_SHA1_SIX_BMI(48, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT,      \
        RS_SHA1_MAJ_TEXT);                                                                                             \
    MAKE(9);                                                                                                           \
    RS_SHA1_SIX_BMI(54, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT, RS_SHA1_MAJ_TEXT,      \
        RS_SHA1_MAJ_TEXT);                                                                                             \
    MAKE(10);                                                                                                          \
    RS_SHA1_SIX_BMI(60, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,            \
        RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT);                                                                     \
    MAKE(11);                                                                                                          \
    RS_SHA1_SIX_BMI(66, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,            \
        RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT);                                                                     \
    MAKE(12);                                                                                                          \
    RS_SHA1_SIX_BMI(72, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT,            \
        RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT);                                                                     \
    RS_SHA1_TWO_BMI(78, RS_SHA1_PARITY_TEXT, RS_SHA1_PARITY_TEXT)
#define RS_SHA1_ADD_STATE_BMI()                                                                                        \
    state[0] = v3 += state[0];                                                                                         \
    state[1] = v4 += state[1];                                                                                         \
    state[2] = v1 += state[2];                                                                                         \
    state[3] = v5 += state[3];                                                                                         \
    state[4] = v2 += state[4];                                                                                         \
    v0 = state[0];                                                                                                     \
    v1 = state[1];                                                                                                     \
    v2 = state[2];                                                                                                     \
    v3 = state[3];                                                                                                     \
    v4 = state[4]

// Blocks go in pairs as for SHA-256: word t of the first block at 8 (t / 4) + t % 4 of a schedule,
// of the second 4 further, and the vector work is shared between both blocks' steps: while the
// second block's steps of a pair run, the next pair is loaded and the groups 4 to 11 of its schedule
// are made, into the other of two schedules; groups 12 to 19 are made during the first block's
// steps, group g before step 6 (g - 12), at least 34 steps before it is read.
RS_SHA_VECTOR_KERNEL void SHA1BlocksAVX2(uint32_t* state, const uint8_t* data, size_t count)
{
    alignas(32) uint32_t schedules[2][160];
    uint32_t* schedule = schedules[0];
    uint32_t* next = schedules[1];
    const uint32_t* wk = schedule;
    uint32_t v0 = state[0], v1 = state[1], v2 = state[2], v3 = state[3], v4 = state[4], v5 = 0;
    uint32_t spare;
    const uint8_t* first = data;
    const uint8_t* second = data;
#define WORD(t) (8 * ((t) >> 2) + ((t)&3))
#define RS_SHA1_LOAD(target, group)                                                                                    \
    m[group] = LoadBigEndian(first + 16 * (group), second + 16 * (group));                                             \
    Store(target, group, m[group], SHA1Constant(group, m[group]))
#define RS_SHA1_MAKE_IN_FIRST(k)                                                                                       \
    if constexpr ((k) < 8) {                                                                                           \
        RS_SHA1_NEXT(schedule, (k) + 12);                                                                              \
    }
#define RS_SHA1_MAKE_IN_SECOND(k)                                                                                      \
    if constexpr ((k) == 0) {                                                                                          \
        RS_SHA1_LOAD(next, 0);                                                                                         \
        RS_SHA1_LOAD(next, 1);                                                                                         \
    } else if constexpr ((k) == 1) {                                                                                   \
        RS_SHA1_LOAD(next, 2);                                                                                         \
        RS_SHA1_LOAD(next, 3);                                                                                         \
    } else if constexpr ((k) < 10) {                                                                                   \
        RS_SHA1_NEXT(next, (k) + 2);                                                                                   \
    }
#define RS_SHA1_MAKE_NOTHING(k)
    if (count == 0)
        return;
    __m256i m[8];
    second = count >= 2 ? data + 64 : data;
    RS_SHA1_LOAD(schedule, 0);
    RS_SHA1_LOAD(schedule, 1);
    RS_SHA1_LOAD(schedule, 2);
    RS_SHA1_LOAD(schedule, 3);
    RS_SHA1_NEXT(schedule, 4);
    RS_SHA1_NEXT(schedule, 5);
    RS_SHA1_NEXT(schedule, 6);
    RS_SHA1_NEXT(schedule, 7);
    RS_SHA1_NEXT(schedule, 8);
    RS_SHA1_NEXT(schedule, 9);
    RS_SHA1_NEXT(schedule, 10);
    RS_SHA1_NEXT(schedule, 11);
    for (;;) {
        wk = schedule;
        __asm__("" : "+r"(wk));
        RS_SHA1_EIGHTY_BMI(RS_SHA1_MAKE_IN_FIRST);
        RS_SHA1_ADD_STATE_BMI();
        if (count < 2)
            break;
        wk = schedule + 4;
        __asm__("" : "+r"(wk));
        if (count > 2) {
            first = data + 128;
            second = count >= 4 ? first + 64 : first;
            RS_SHA1_EIGHTY_BMI(RS_SHA1_MAKE_IN_SECOND);
        } else {
            RS_SHA1_EIGHTY_BMI(RS_SHA1_MAKE_NOTHING);
        }
        RS_SHA1_ADD_STATE_BMI();
        data += 128;
        count -= 2;
        if (count == 0)
            break;
        std::swap(schedule, next);
    }
#undef RS_SHA1_MAKE_NOTHING
#undef RS_SHA1_MAKE_IN_SECOND
#undef RS_SHA1_MAKE_IN_FIRST
#undef RS_SHA1_LOAD
#undef WORD
    // The schedules held words of the message.
    std::memset(schedules, 0, sizeof schedules);
    __asm__ __volatile__("" : : "r"(schedules) : "memory");
}

__attribute__((target("ssse3"))) void SHA1BlocksSSSE3(uint32_t* state, const uint8_t* data, size_t count)
{
    alignas(16) uint32_t schedule[80];
    const uint32_t* wk = schedule;
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
#define WORD(t) (t)
#define RS_SCHEDULE_MEMORY schedule
    for (; count > 0; --count, data += 64) {
        __m128i m[8];
#pragma GCC unroll 4
        for (int i = 0; i < 4; ++i) {
            m[i] = LoadBigEndian(data + 16 * i);
            Store(schedule, i, m[i], SHA1Constant(i, m[i]));
        }
        uint32_t spare;
        RS_SHA1_TWENTY_MAKING(RS_SHA1_PLAIN_CH, 0);
        RS_SHA1_TWENTY_MAKING(RS_SHA1_PARITY, 20);
        RS_SHA1_TWENTY_MAKING(RS_SHA1_MAJ, 40);
        RS_SHA1_NEXT(schedule, 19);
        RS_SHA1_TWENTY(RS_SHA1_PARITY, 60);
        RS_SHA1_ADD_STATE();
    }
#undef RS_SCHEDULE_MEMORY
#undef WORD
    std::memset(schedule, 0, sizeof schedule);
    __asm__ __volatile__("" : : "r"(schedule) : "memory");
}

#undef RS_SHA1_ADD_STATE
#undef RS_SHA1_TWENTY
#undef RS_SHA1_TWENTY_MAKING
#undef RS_SHA1_NEXT
#undef RS_SHA1_MAJ
#undef RS_SHA1_PARITY
#undef RS_SHA1_PLAIN_CH
#undef RS_SHA1_ADD_STATE_BMI
#undef RS_SHA1_EIGHTY_BMI
#undef RS_SHA1_SIX_BMI
#undef RS_SHA1_TWO_BMI
#undef RS_SHA1_MAJ_TEXT
#undef RS_SHA1_PARITY_TEXT
#undef RS_SHA1_CH_TEXT
#undef RS_SHA1_FIVE

#else

void SHA1BlocksAVX2(uint32_t*, const uint8_t*, size_t) { }
void SHA1BlocksSSSE3(uint32_t*, const uint8_t*, size_t) { }
void SHA256BlocksAVX2(uint32_t*, const uint8_t*, size_t) { }
void SHA256BlocksSSSE3(uint32_t*, const uint8_t*, size_t) { }

#endif

} // namespace rs
