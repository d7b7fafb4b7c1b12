// The processor paths of SHA-1, SHA-256 and CRC-32; see HashHardware.h.
//
// CRC folding: a 128-bit piece A of the message that lies D bits before the end of the part folded so
// far may be replaced by A times x^D modulo the polynomial, and the product of a 64-bit half with a
// 32-bit constant fits in 128 bits again. So four 128-bit accumulators move forward 512 bits per step
// (one multiplication per half), are then folded into one, and that last 128-bit value, read as 16
// message bytes, has the same CRC from a zero register as everything folded into it; a short bitwise
// pass over those 16 bytes finishes. The constants are x^n modulo the polynomial, computed here from
// the polynomial itself. In the reflected order a product comes out shifted by one bit and the low-order
// half sits in the upper lane, which the constants' exponents and a one-bit shift take into account.
#include "checksums/HashHardware.h"

#include "checksums/KVLHash64Funcs.h"
#include "checksums/SHA2RoundConstants.h"

#include <array>
#include <cstring>

#if (defined(__x86_64__) || defined(__i386__)) && !defined(RS_NO_SIMD)
#include <cpuid.h>
#include <immintrin.h>
#define RS_HASH_X86 1
#endif

namespace rs {

namespace {

#if RS_HASH_X86
    struct TCpuFeatures
    {
        bool sha = false;
        bool ssse3 = false;
        bool clmul = false;
        bool bmi2 = false;
        // BMI1 and BMI2.
        bool bmi = false;
        // AVX2 with the operating system saving the 256-bit registers, and both BMI sets.
        bool avx2Bmi = false;
        // AVX-512 with its byte and word instructions, its 128- and 256-bit forms and its byte
        // permutations (VBMI), the Galois field instructions, and the operating system saving the
        // 512-bit registers and the masks.
        bool avx512Gfni = false;
    };

    TCpuFeatures DetectFeatures()
    {
        TCpuFeatures features;
        unsigned a = 0, b = 0, c = 0, d = 0;
        if (!__get_cpuid(1, &a, &b, &c, &d))
            return features;
        const bool ssse3 = (c & bit_SSSE3) != 0;
        const bool sse41 = (c & bit_SSE4_1) != 0;
#if defined(__x86_64__)
        // The SSSE3 kernels are built for 64-bit code only, as the AVX2 ones.
        features.ssse3 = ssse3;
#endif
        features.clmul = ssse3 && sse41 && (c & bit_PCLMUL) != 0;
        // The vector registers' upper halves are only usable when the system saves them (XCR0 bits 1
        // and 2), which it announces through OSXSAVE.
        bool ymmSaved = false;
        // And the 512-bit registers, the upper sixteen and the masks only with XCR0 bits 5 to 7 as well.
        bool zmmSaved = false;
        if ((c & bit_OSXSAVE) != 0 && (c & bit_AVX) != 0) {
            unsigned xcr0Low = 0, xcr0High = 0;
            __asm__("xgetbv" : "=a"(xcr0Low), "=d"(xcr0High) : "c"(0));
            ymmSaved = (xcr0Low & 6) == 6;
            zmmSaved = (xcr0Low & 0xE6) == 0xE6;
        }
        if (__get_cpuid_count(7, 0, &a, &b, &c, &d)) {
            features.sha = ssse3 && sse41 && (b & bit_SHA) != 0;
            features.bmi2 = (b & bit_BMI2) != 0;
            features.bmi = features.bmi2 && (b & bit_BMI) != 0;
#if defined(__x86_64__)
            // The AVX2 kernels are built for 64-bit code only; elsewhere their entry points are empty.
            features.avx2Bmi = ymmSaved && (b & bit_AVX2) != 0 && (b & bit_BMI) != 0 && features.bmi2;
            features.avx512Gfni = zmmSaved && (b & bit_AVX512F) != 0 && (b & bit_AVX512BW) != 0
                && (b & bit_AVX512VL) != 0 && (c & bit_AVX512VBMI) != 0 && (c & bit_GFNI) != 0;
#else
            (void)ymmSaved;
            (void)zmmSaved;
#endif
        }
        return features;
    }

    const TCpuFeatures& CpuFeatures()
    {
        static const TCpuFeatures features = DetectFeatures();
        return features;
    }
#endif

    constexpr uint64_t kPolynomial = 0x104C11DB7ULL;

    // x^n modulo the CRC-32 polynomial, most significant coefficient in bit 31.
    constexpr uint32_t XPowerMod(unsigned n)
    {
        uint64_t r = 1;
        for (unsigned i = 0; i < n; ++i) {
            r <<= 1;
            if (r & 0x100000000ULL)
                r ^= kPolynomial;
        }
        return uint32_t(r);
    }

    constexpr uint64_t Reflect32(uint32_t v)
    {
        uint64_t r = 0;
        for (int i = 0; i < 32; ++i)
            if (v & (1u << i))
                r |= uint64_t(1) << (31 - i);
        return r;
    }

    // Reflected constants: a product of a reflected lane with rev32(k) << 1 is the product times x^32,
    // so the exponents are taken 32 lower; the low lane carries the message's higher coefficients.
    constexpr uint64_t reflectedConstant(unsigned n) { return Reflect32(XPowerMod(n - 32)) << 1; }

    struct TFoldConstants
    {
        // Reflected: lane 0 multiplies the lower lane (x^(D+64)), lane 1 the upper lane (x^D).
        uint64_t reflected512[2] = { reflectedConstant(512 + 64), reflectedConstant(512) };
        uint64_t reflected128[2] = { reflectedConstant(128 + 64), reflectedConstant(128) };
        // Normal: lane 0 multiplies the low lane (x^D), lane 1 the high lane (x^(D+64)).
        uint64_t normal512[2] = { XPowerMod(512), XPowerMod(512 + 64) };
        uint64_t normal128[2] = { XPowerMod(128), XPowerMod(128 + 64) };
    };

    constexpr TFoldConstants kFold {};
    static_assert(kFold.reflected512[0] == 0x154442bd4ULL && kFold.reflected512[1] == 0x1c6e41596ULL,
        "the reflected 512-bit fold constants of the zip CRC");
    static_assert(kFold.reflected128[0] == 0x1751997d0ULL && kFold.reflected128[1] == 0x0ccaa009eULL,
        "the reflected 128-bit fold constants of the zip CRC");

} // namespace

bool HashHardwareAvailableSHA()
{
#if RS_HASH_X86
    return CpuFeatures().sha;
#else
    return false;
#endif
}

bool HashHardwareAvailableCLMUL()
{
#if RS_HASH_X86
    return CpuFeatures().clmul;
#else
    return false;
#endif
}

bool UseHardwareSHA()
{
#if RS_HASH_X86
    return CpuFeatures().sha && HashHardwarePathAllowed(kHashPathSHA);
#else
    return false;
#endif
}

bool UseHardwareBMI2()
{
#if RS_HASH_X86
    return CpuFeatures().bmi2 && HashHardwarePathAllowed(kHashPathBMI2);
#else
    return false;
#endif
}

bool UseHardwareBMI()
{
#if RS_HASH_X86
    return CpuFeatures().bmi && HashHardwarePathAllowed(kHashPathBMI);
#else
    return false;
#endif
}

bool UseHardwareAVX2()
{
#if RS_HASH_X86
    return CpuFeatures().avx2Bmi && HashHardwarePathAllowed(kHashPathAVX2);
#else
    return false;
#endif
}

bool HashHardwareAvailableAVX2()
{
#if RS_HASH_X86
    return CpuFeatures().avx2Bmi;
#else
    return false;
#endif
}

bool UseHardwareAVX512()
{
#if RS_HASH_X86
    return CpuFeatures().avx512Gfni && HashHardwarePathAllowed(kHashPathAVX512);
#else
    return false;
#endif
}

bool UseHardwareSSSE3()
{
#if RS_HASH_X86
    return CpuFeatures().ssse3 && HashHardwarePathAllowed(kHashPathSSSE3);
#else
    return false;
#endif
}

bool HashHardwareAvailableAVX512()
{
#if RS_HASH_X86
    return CpuFeatures().avx512Gfni;
#else
    return false;
#endif
}

uint32_t HashHardwarePathsAvailable()
{
#if RS_HASH_X86
    const TCpuFeatures& features = CpuFeatures();
    return (features.sha ? kHashPathSHA : 0u) | (features.avx2Bmi ? kHashPathAVX2 : 0u)
        | (features.ssse3 ? kHashPathSSSE3 : 0u) | (features.bmi ? kHashPathBMI : 0u)
        | (features.bmi2 ? kHashPathBMI2 : 0u) | (features.clmul ? kHashPathCLMUL : 0u)
        | (features.avx512Gfni ? kHashPathAVX512 : 0u);
#else
    return 0;
#endif
}

bool UseHardwareCLMUL()
{
#if RS_HASH_X86
    return CpuFeatures().clmul && HashHardwarePathAllowed(kHashPathCLMUL);
#else
    return false;
#endif
}

#if RS_HASH_X86

// Four message quarters rotate through m[0..3]: group i (rounds 4i to 4i + 3) adds its constants to
// quarter i, finishes quarter i + 1 (sha256msg2) and starts quarter i + 3 (sha256msg1) while the
// rounds run.
__attribute__((target("sha,sse4.1,ssse3"))) void SHA256BlocksHardware(
    uint32_t* state, const uint8_t* data, size_t count)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(state + 4));
    tmp = _mm_shuffle_epi32(tmp, 0xB1); // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B); // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8); // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0); // CDGH

    for (; count > 0; --count, data += 64) {
        const __m128i abefSave = state0;
        const __m128i cdghSave = state1;
        __m128i m[4];
#pragma GCC unroll 16
        for (int i = 0; i < 16; ++i) {
            if (i < 4)
                m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
            __m128i msg = _mm_add_epi32(
                m[i & 3], _mm_load_si128(reinterpret_cast<const __m128i*>(kSHA256RoundConstants + 4 * i)));
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            if (i >= 3 && i <= 14) {
                const __m128i shifted = _mm_alignr_epi8(m[i & 3], m[(i + 3) & 3], 4);
                m[(i + 1) & 3] = _mm_sha256msg2_epu32(_mm_add_epi32(m[(i + 1) & 3], shifted), m[i & 3]);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            if (i >= 1 && i <= 12)
                m[(i + 3) & 3] = _mm_sha256msg1_epu32(m[(i + 3) & 3], m[i & 3]);
        }
        state0 = _mm_add_epi32(state0, abefSave);
        state1 = _mm_add_epi32(state1, cdghSave);
    }

    tmp = _mm_shuffle_epi32(state0, 0x1B); // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1); // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0); // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8); // ABEF
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state + 4), state1);
}

// Group i (rounds 4i to 4i + 3) takes quarter i of the schedule, finishes quarter i + 1 (sha1msg2),
// and prepares quarters i + 3 (sha1msg1) and i + 2 (xor); e alternates between two registers.
__attribute__((target("sha,sse4.1,ssse3"))) void SHA1BlocksHardware(uint32_t* state, const uint8_t* data, size_t count)
{
    const __m128i byteSwap = _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);

    for (; count > 0; --count, data += 64) {
        const __m128i abcdSave = abcd;
        const __m128i eSave = e0;
        __m128i m[4];
        __m128i e1;
#pragma GCC unroll 20
        for (int i = 0; i < 20; ++i) {
            if (i < 4)
                m[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data + 16 * i)), byteSwap);
            __m128i& e = (i & 1) ? e1 : e0;
            __m128i& other = (i & 1) ? e0 : e1;
            if (i == 0)
                e = _mm_add_epi32(e, m[0]);
            else
                e = _mm_sha1nexte_epu32(e, m[i & 3]);
            other = abcd;
            if (i >= 3 && i <= 18)
                m[(i + 1) & 3] = _mm_sha1msg2_epu32(m[(i + 1) & 3], m[i & 3]);
            switch (i / 5) {
            case 0:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
                break;
            case 1:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 1);
                break;
            case 2:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 2);
                break;
            default:
                abcd = _mm_sha1rnds4_epu32(abcd, e, 3);
                break;
            }
            if (i >= 1 && i <= 16)
                m[(i + 3) & 3] = _mm_sha1msg1_epu32(m[(i + 3) & 3], m[i & 3]);
            if (i >= 2 && i <= 17)
                m[(i + 2) & 3] = _mm_xor_si128(m[(i + 2) & 3], m[i & 3]);
        }
        e0 = _mm_sha1nexte_epu32(e0, eSave);
        abcd = _mm_add_epi32(abcd, abcdSave);
    }

    abcd = _mm_shuffle_epi32(abcd, 0x1B);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), abcd);
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

namespace {

    __attribute__((target("pclmul,sse4.1,ssse3"))) inline __m128i Fold(__m128i acc, __m128i constants, __m128i next)
    {
        const __m128i low = _mm_clmulepi64_si128(acc, constants, 0x00);
        const __m128i high = _mm_clmulepi64_si128(acc, constants, 0x11);
        return _mm_xor_si128(_mm_xor_si128(low, high), next);
    }

    __attribute__((target("pclmul,sse4.1,ssse3"))) inline __m128i LoadReflected(const uint8_t* p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    }

    __attribute__((target("pclmul,sse4.1,ssse3"))) inline __m128i ByteReverse()
    {
        return _mm_set_epi64x(0x0001020304050607ULL, 0x08090a0b0c0d0e0fULL);
    }

    // Bytes are reversed on loading, so that the first message byte is the most significant.
    __attribute__((target("pclmul,sse4.1,ssse3"))) inline __m128i LoadNormal(const uint8_t* p)
    {
        return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), ByteReverse());
    }

    // The 128-bit value folded from both pieces of input goes through the reflected register bit by bit.
    uint32_t FinishReflected(const uint8_t* bytes)
    {
        uint32_t reg = 0;
        for (int i = 0; i < 16; ++i) {
            reg ^= bytes[i];
            for (int bit = 0; bit < 8; ++bit)
                reg = (reg >> 1) ^ (0xEDB88320u & (0u - (reg & 1)));
        }
        return reg;
    }

    uint32_t FinishNormal(const uint8_t* bytes)
    {
        uint32_t reg = 0;
        for (int i = 0; i < 16; ++i) {
            reg ^= uint32_t(bytes[i]) << 24;
            for (int bit = 0; bit < 8; ++bit)
                reg = (reg << 1) ^ (0x04C11DB7u & (0u - (reg >> 31)));
        }
        return reg;
    }

} // namespace

namespace {

    // Folds the data (64 bytes or more) into one 128-bit remainder: four lanes of 16 bytes folded
    // 64 bytes at a time, then into one lane, then the remaining whole 16-byte pieces. first is the
    // first piece with the register already mixed in; what is left (under 16 bytes) stays in length.
    template <typename TLoad>
    __attribute__((target("pclmul,sse4.1,ssse3"))) inline __m128i FoldToOne(__m128i first, const uint8_t*& data,
        size_t& length, TLoad load, const uint64_t* constants512, const uint64_t* constants128)
    {
        __m128i x0 = first;
        __m128i x1 = load(data + 16);
        __m128i x2 = load(data + 32);
        __m128i x3 = load(data + 48);
        data += 64;
        length -= 64;
        const __m128i k512 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(constants512));
        for (; length >= 64; length -= 64, data += 64) {
            x0 = Fold(x0, k512, load(data));
            x1 = Fold(x1, k512, load(data + 16));
            x2 = Fold(x2, k512, load(data + 32));
            x3 = Fold(x3, k512, load(data + 48));
        }
        const __m128i k128 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(constants128));
        x0 = Fold(x0, k128, x1);
        x0 = Fold(x0, k128, x2);
        x0 = Fold(x0, k128, x3);
        for (; length >= 16; length -= 16, data += 16)
            x0 = Fold(x0, k128, load(data));
        return x0;
    }

} // namespace

__attribute__((target("pclmul,sse4.1,ssse3"))) uint32_t CRC32FoldReflected(
    uint32_t reg, const uint8_t* data, size_t length)
{
    const __m128i first = _mm_xor_si128(LoadReflected(data), _mm_cvtsi32_si128(int(reg)));
    const __m128i x0 = FoldToOne(first, data, length, LoadReflected, kFold.reflected512, kFold.reflected128);
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), x0);
    return FinishReflected(bytes);
}

__attribute__((target("pclmul,sse4.1,ssse3"))) uint32_t CRC32FoldNormal(
    uint32_t reg, const uint8_t* data, size_t length)
{
    const __m128i first = _mm_xor_si128(LoadNormal(data), _mm_set_epi32(int(reg), 0, 0, 0));
    const __m128i x0 = FoldToOne(first, data, length, LoadNormal, kFold.normal512, kFold.normal128);
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), _mm_shuffle_epi8(x0, ByteReverse()));
    return FinishNormal(bytes);
}

#else

void SHA1BlocksHardware(uint32_t*, const uint8_t*, size_t) { }
void SHA256BlocksHardware(uint32_t*, const uint8_t*, size_t) { }
uint32_t CRC32FoldReflected(uint32_t reg, const uint8_t*, size_t) { return reg; }
uint32_t CRC32FoldNormal(uint32_t reg, const uint8_t*, size_t) { return reg; }

#endif

} // namespace rs
