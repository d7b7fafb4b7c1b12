// The processor paths of the hot hashes: SHA-1 and SHA-256 with the SHA extensions or else with their
// message schedules in vector registers, SHA-384 and SHA-512 with the message schedule in AVX2 (or
// AVX-512) registers and the steps in BMI2 rotations, the CRC-32 folds with carry-less multiplication,
// and Whirlpool in AVX-512 registers. Each is chosen at run time by the processor's features and by the
// test switch of KVLHash64Funcs.h; the portable code stays the exact reference beside them.
// Internal to the checksums library.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rs {

// True when the switch of KVLHash64Funcs.h (SetHashHardwarePaths) allows the path, a THashHardwarePath.
[[nodiscard]] bool HashHardwarePathAllowed(uint32_t path);

// True when the processor has the SHA extensions (with SSSE3 and SSE4.1) and the switch allows them.
[[nodiscard]] bool UseHardwareSHA();
// True when the processor has the BMI2 instructions (rotations that keep their source) and the switch
// allows them.
[[nodiscard]] bool UseHardwareBMI2();
// True when the processor has the BMI1 and BMI2 instructions and the switch allows them.
[[nodiscard]] bool UseHardwareBMI();
// True when the processor has AVX2 (and the system saves its registers) with BMI1 and BMI2, and the
// switch allows them.
[[nodiscard]] bool UseHardwareAVX2();
// True when the processor has AVX-512 (foundation, byte and word instructions, 128- and 256-bit forms,
// byte permutations) and the Galois field instructions, the system saves the 512-bit registers, and
// the switch allows them.
[[nodiscard]] bool UseHardwareAVX512();
// True when the processor has SSSE3 (byte shuffles) and the switch allows it.
[[nodiscard]] bool UseHardwareSSSE3();
// True when the processor has carry-less multiplication (with SSSE3 and SSE4.1) and the switch allows it.
[[nodiscard]] bool UseHardwareCLMUL();

// Compresses count 64-byte blocks into the state words (host order).
void SHA1BlocksHardware(uint32_t* state, const uint8_t* data, size_t count);
void SHA256BlocksHardware(uint32_t* state, const uint8_t* data, size_t count);
// The same without the SHA extensions: the message schedule in vector registers, two blocks' at a time
// with AVX2 (needs UseHardwareAVX2()), one block's with SSSE3 (needs UseHardwareSSSE3()).
void SHA1BlocksAVX2(uint32_t* state, const uint8_t* data, size_t count);
void SHA1BlocksSSSE3(uint32_t* state, const uint8_t* data, size_t count);
void SHA256BlocksAVX2(uint32_t* state, const uint8_t* data, size_t count);
void SHA256BlocksSSSE3(uint32_t* state, const uint8_t* data, size_t count);
// Compresses count 128-byte blocks into the SHA-384/SHA-512 state words; needs UseHardwareAVX2().
void SHA512BlocksAVX2(uint64_t* state, const uint8_t* data, size_t count);
// The same with the message schedule in AVX-512's rotations and three-way sums; needs UseHardwareAVX2()
// and UseHardwareAVX512().
void SHA512BlocksAVX512(uint64_t* state, const uint8_t* data, size_t count);

// The CRC-32 register with polynomial 0x04C11DB7 after length bytes (at least 64, a multiple of 16),
// computed by folding: reflected (bytes least significant bit first, as zip and zlib do) or normal
// (most significant bit first, as bzip2 does). Register values are the raw register, without the
// initial and final inversion.
[[nodiscard]] uint32_t CRC32FoldReflected(uint32_t reg, const uint8_t* data, size_t length);
[[nodiscard]] uint32_t CRC32FoldNormal(uint32_t reg, const uint8_t* data, size_t length);

} // namespace rs
