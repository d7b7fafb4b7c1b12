// The hash and checksum classes behind the list's checksum columns and the checksum front end. Every
// class derives from THashBase (sizes, one-shot digests of bytes, texts and streams); the block hashes
// derive from TBlockHash, which buffers the input into blocks, counts the bytes and calls the class's
// compression once per whole block straight from the caller's bytes. An instance is ready from its
// construction (each constructor resets it): a computation is any number of Update calls, then Complete
// (which returns the digest as an immutable shared value and leaves the instance reset); Reset starts
// again. Instances belong to one thread; the lookup tables are built once, before first use, and only
// read afterwards.
#pragma once

#include "checksums/ByteStreams.h"
#include "foundation/KVLNumbers.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

using THashLibUInt32Array = std::vector<uint32_t>;
using THashLibUInt64Array = std::vector<uint64_t>;
using THashLibStringArray = std::vector<std::string>;
using THashLibCharArray = std::vector<char>;
using THashLibMatrixUInt32Array = std::vector<THashLibUInt32Array>;

// The text encodings that texts are hashed under: the program keeps its texts as UTF-8, so the UTF-8
// form of a text is its own bytes; with no encoding a text has no bytes.
enum THashTextEncoding { hteNone, hteUTF8 };

class THashResult;
// A digest value: shared, immutable, freed with its last reference.
using IHashValue = std::shared_ptr<const THashResult>;

class THashResult
{
public:
    [[nodiscard]] static IHashValue CreateFromBytes(TBytes bytes);
    [[nodiscard]] static IHashValue CreateFromUInt8(uint8_t value);
    [[nodiscard]] static IHashValue CreateFromUInt16(uint16_t value);
    [[nodiscard]] static IHashValue CreateFromUInt32(uint32_t value);
    [[nodiscard]] static IHashValue CreateFromUInt64(uint64_t value);

    [[nodiscard]] const TBytes& AsBytes() const { return m_bytes; }
    // The integer readers read the digest big-endian; for a digest of another length than theirs
    // they give 0.
    [[nodiscard]] uint8_t AsUInt8() const;
    [[nodiscard]] uint16_t AsUInt16() const;
    [[nodiscard]] uint32_t AsUInt32() const;
    [[nodiscard]] int32_t AsInt32() const;
    [[nodiscard]] uint64_t AsUInt64() const;
    [[nodiscard]] std::string ToHex(bool grouped) const;
    [[nodiscard]] std::string ToHex() const;
    [[nodiscard]] bool IsEqual(const IHashValue& other) const;
    [[nodiscard]] int32_t HashCode() const;

    explicit THashResult(TBytes bytes)
        : m_bytes(std::move(bytes))
    { }

private:
    TBytes m_bytes;
};

class THashBase
{
public:
    THashBase(int32_t hashSize, int32_t blockSize);
    virtual ~THashBase() = default;
    THashBase(const THashBase&) = delete;
    THashBase& operator=(const THashBase&) = delete;

    int32_t StreamChunkSize = 65536;
    int32_t BlockSize;
    int32_t HashSize;

    [[nodiscard]] virtual int32_t GetBlockSize() const { return BlockSize; }
    virtual void SetBlockSize(int32_t value) { BlockSize = value; }
    [[nodiscard]] virtual int32_t GetHashSize() const { return HashSize; }
    virtual void SetHashSize(int32_t value) { HashSize = value; }
    // The class name, such as "THashMD5".
    [[nodiscard]] virtual std::string GetName() const;
    [[nodiscard]] virtual IHashValue DigestText(std::string_view text, THashTextEncoding encoding = hteUTF8);
    [[nodiscard]] virtual IHashValue DigestBytes(const TBytes& data);
    // Feeds count bytes of data from index on.
    virtual void Update(const uint8_t* data, size_t index, size_t count) = 0;
    virtual void Reset() = 0;
    [[nodiscard]] virtual IHashValue Complete() = 0;

    // Feeds count bytes of data from index on; a range outside data is a programming error
    // (std::logic_error).
    void Update(const TBytes& data, size_t index, size_t count);
    void UpdateAll(const TBytes& data);
    // Digest of the stream from its position: all of it when count is -1, else count bytes (fewer when
    // the stream ends first). No stream, or a stream at its end, gives the digest of empty input.
    [[nodiscard]] IHashValue DigestStream(TByteStream* stream, int64_t count = -1);
    void UpdateFromStream(TByteStream* stream, int64_t count);
};

struct THashBuffer
{
    TBytes Data;
    int32_t Pos = 0;

    explicit THashBuffer(int32_t size);
    void Clear();
    // Copies what fits of count bytes from source[index] on, moving index, count and processed on.
    // True when the buffer is full afterwards.
    bool Fill(const uint8_t* source, size_t sourceLength, size_t& index, size_t& count, uint64_t& processed);
};

class TBlockHash : public THashBase
{
public:
    TBlockHash(int32_t hashSize, int32_t blockSize, int32_t bufferSize = -1);

    THashBuffer Buffer;
    uint64_t ProcessedBytes = 0;

    using THashBase::Update;
    void Update(const uint8_t* data, size_t index, size_t count) override;
    void Reset() override;
    [[nodiscard]] IHashValue Complete() override;

protected:
    virtual void Pad() = 0;
    virtual void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) = 0;
    [[nodiscard]] virtual TBytes GetDigestBytes() = 0;
    // Compresses count whole blocks that follow each other from data on. Classes with a faster way
    // through many blocks (processor instructions) replace it; it calls ProcessBlock for each.
    virtual void ProcessBlocks(const uint8_t* data, size_t count);
};

// ---- Routines ----

extern const bool HostIsLittleEndian;

void ByteSwapCopy32(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count);
void ByteSwapCopy64(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count);
void BigEndianCopy32(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count);
void BigEndianCopy64(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count);
void LittleEndianCopy32(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count);
void LittleEndianCopy64(const void* source, size_t sourceIndex, void* dest, size_t destIndex, size_t count);
[[nodiscard]] std::string BytesToDashedHex(const TBytes& data, size_t startIndex, size_t count);
[[nodiscard]] std::string BytesToDashedHex(const TBytes& data);
[[nodiscard]] std::string BytesToHexText(const TBytes& data, bool grouped);
[[nodiscard]] std::string BytesToPlainHex(const TBytes& data);
[[nodiscard]] TBytes TextToBytes(std::string_view text, THashTextEncoding encoding);
[[nodiscard]] std::string BytesToText(const TBytes& data, THashTextEncoding encoding);
[[nodiscard]] THashLibStringArray SplitText(std::string_view text, char delimiter);
[[nodiscard]] bool SameBytes(const TBytes& a, const TBytes& b);

// Test switch: with false every class takes its portable path even where the processor offers
// instructions for it (SHA extensions, carry-less multiplication, AVX2, AVX-512). The hardware paths
// are on by default.
void SetHashHardwareEnabled(bool enabled);

// The processor paths one by one, as bits of a set. Where several paths serve one class, the class
// takes the first one allowed of SHA, AVX2 (in its AVX-512 form where that is allowed too), SSSE3, BMI1
// with BMI2 and BMI2 alone, so allowing a single path makes every class that has it run it, whatever else
// the processor offers.
enum THashHardwarePath : uint32_t {
    kHashPathSHA = 1, // SHA extensions (SHA-1, SHA-224, SHA-256)
    kHashPathAVX2 = 2, // AVX2 with BMI1 and BMI2
    kHashPathSSSE3 = 4, // SSSE3 byte shuffles in 128-bit registers
    kHashPathBMI = 8, // BMI1 and BMI2 in the general registers
    kHashPathBMI2 = 16, // BMI2 rotations in the general registers
    kHashPathCLMUL = 32, // carry-less multiplication (the CRC-32 folds)
    kHashPathAVX512 = 64, // AVX-512 with byte permutations and the Galois field instructions
};
// Allows exactly the paths in the set (a test or a benchmark forcing one path; every path is allowed
// by default). SetHashHardwareEnabled(false) allows none.
void SetHashHardwarePaths(uint32_t paths);
// The paths this processor offers (every class may still take its portable path).
[[nodiscard]] uint32_t HashHardwarePathsAvailable();
// True when the processor offers a hardware path for SHA-1 and SHA-256 (first), the CRC-32 folds
// (second), the AVX2 kernels (third) and the AVX-512 kernel of Whirlpool (fourth); independent of the
// switch.
[[nodiscard]] bool HashHardwareAvailableSHA();
[[nodiscard]] bool HashHardwareAvailableCLMUL();
[[nodiscard]] bool HashHardwareAvailableAVX2();
[[nodiscard]] bool HashHardwareAvailableAVX512();

// The kernel that the last run of whole blocks of SHA-1, SHA-224, SHA-256, SHA-384 or SHA-512 on this
// thread took, which the switch and the processor chose among several: the THashHardwarePath bit of
// its path (kHashPathAVX512 for SHA-512's AVX-512 form of its AVX2 kernel, kHashPathBMI2 for its
// portable steps compiled for BMI2), or 0 for the portable code. Every path gives the same digest, so
// a test asks this to see that each switch runs its own kernel.
[[nodiscard]] uint32_t LastHashKernel();

// ---- Adler-32 and CRC-32 ----

class THashAdler32 : public THashBase
{
public:
    THashAdler32();
    uint32_t SumA = 1;
    uint32_t SumB = 0;
    using THashBase::Update;
    void Update(const uint8_t* data, size_t index, size_t count) override;
    void Reset() override;
    [[nodiscard]] IHashValue Complete() override;
};

[[nodiscard]] uint64_t Reflect(uint64_t value, int32_t bits);

// The parametrised CRC of widths 3 to 64; another width is a programming error (std::logic_error).
class THashCRC : public THashBase
{
public:
    THashCRC(int32_t width, uint64_t polynomial, uint64_t init, bool refIn, bool refOut, uint64_t xorOut,
        uint64_t checkValue, bool reverseResult);

    int32_t Width;
    uint64_t Polynomial;
    uint64_t Init;
    uint64_t XorOut;
    uint64_t CheckValue;
    uint64_t CRCMask = 0;
    uint64_t HighBitMask = 0;
    uint64_t Register = 0;
    bool RefIn;
    bool RefOut;
    bool TableBuilt = false;
    bool ReverseResult;
    THashLibUInt64Array Table;

    using THashBase::Update;
    void Update(const uint8_t* data, size_t index, size_t count) override;
    void Reset() override;
    [[nodiscard]] IHashValue Complete() override;

private:
    void BuildTable();
};

class THashCRC32_BZIP2_REVERSED : public THashCRC
{
public:
    THashCRC32_BZIP2_REVERSED();
};

[[nodiscard]] THashLibUInt32Array BuildCRC32Tables(uint32_t reflectedPolynomial);

class THashCRC32Fast : public THashBase
{
public:
    THashCRC32Fast();
    uint32_t CurrentCRC = 0;
    void Reset() override;
    [[nodiscard]] IHashValue Complete() override;

protected:
    void UpdateWithTables(const uint8_t* data, size_t index, size_t count, const uint32_t* tables);
};

class THashCRC32_PKZIP : public THashCRC32Fast
{
public:
    using THashBase::Update;
    void Update(const uint8_t* data, size_t index, size_t count) override;
};

class THashCRC32_PKZIP_REVERSED : public THashCRC32_PKZIP
{
public:
    [[nodiscard]] IHashValue Complete() override;
};

// ---- MD2, MD4 and MD5 ----

class THashMDBase : public TBlockHash
{
public:
    THashMDBase(int32_t stateWords, int32_t hashSize);
    THashLibUInt32Array State;
    void Reset() override;

protected:
    void Pad() override;
    [[nodiscard]] TBytes GetDigestBytes() override;
};

class THashMD4 : public THashMDBase
{
public:
    THashMD4();

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
};

class THashMD5 : public THashMDBase
{
public:
    THashMD5();

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
};

class THashMD2 : public TBlockHash
{
public:
    THashMD2();
    TBytes State;
    TBytes Checksum;
    void Reset() override;

protected:
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    [[nodiscard]] TBytes GetDigestBytes() override;
};

// ---- SHA-0 and SHA-1 ----

class THashSHA0 : public TBlockHash
{
public:
    THashSHA0();
    THashLibUInt32Array State;
    void Reset() override;

protected:
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    [[nodiscard]] TBytes GetDigestBytes() override;
    virtual void ExpandMessage(uint32_t* w);
};

class THashSHA1 : public THashSHA0
{
protected:
    void ExpandMessage(uint32_t* w) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
};

// ---- SHA-2 ----

class THashSHA2_256Base : public TBlockHash
{
public:
    explicit THashSHA2_256Base(int32_t hashSize);
    THashLibUInt32Array State;

protected:
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
};

class THashSHA2_224 : public THashSHA2_256Base
{
public:
    THashSHA2_224();
    void Reset() override;

protected:
    [[nodiscard]] TBytes GetDigestBytes() override;
};

class THashSHA2_256 : public THashSHA2_256Base
{
public:
    THashSHA2_256();
    void Reset() override;

protected:
    [[nodiscard]] TBytes GetDigestBytes() override;
};

class THashSHA2_512Base : public TBlockHash
{
public:
    explicit THashSHA2_512Base(int32_t hashSize);
    THashLibUInt64Array State;

protected:
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
};

class THashSHA2_384 : public THashSHA2_512Base
{
public:
    THashSHA2_384();
    void Reset() override;

protected:
    [[nodiscard]] TBytes GetDigestBytes() override;
};

class THashSHA2_512 : public THashSHA2_512Base
{
public:
    THashSHA2_512();
    void Reset() override;

protected:
    [[nodiscard]] TBytes GetDigestBytes() override;
};

// ---- RIPEMD family ----

class THashRIPEMD : public THashMDBase
{
public:
    THashRIPEMD();

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
};

class THashRIPEMD128 : public THashMDBase
{
public:
    THashRIPEMD128();

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
};

class THashRIPEMD160 : public THashMDBase
{
public:
    THashRIPEMD160();
    void Reset() override;

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
};

class THashRIPEMD256 : public THashMDBase
{
public:
    THashRIPEMD256();
    void Reset() override;

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
};

class THashRIPEMD320 : public THashMDBase
{
public:
    THashRIPEMD320();
    void Reset() override;

protected:
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
};

// ---- GOST R 34.11-94 and Whirlpool ----

// GOST R 34.11-94 with the S-boxes and the zero starting value of the standard's test parameter set.
class THashGost : public TBlockHash
{
public:
    THashGost();
    THashLibUInt32Array Sum;
    THashLibUInt32Array State;
    void Reset() override;

protected:
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    [[nodiscard]] TBytes GetDigestBytes() override;
};

// Whirlpool in its final version (ISO/IEC 10118-3:2004).
class THashWhirlPool : public TBlockHash
{
public:
    THashWhirlPool();
    THashLibUInt64Array State;
    void Reset() override;

protected:
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
    [[nodiscard]] TBytes GetDigestBytes() override;
};

// ---- SHA-3 (FIPS 202) ----

class THashSHA3 : public TBlockHash
{
public:
    THashLibUInt64Array State;
    int32_t DigestSize;
    int32_t Rate;
    // The first padding byte: 0x06 for SHA-3 (the earlier Keccak submission used 0x01).
    uint8_t PaddingByte = 0;
    void Reset() override;

protected:
    explicit THashSHA3(uint8_t digestSize);
    void Pad() override;
    void ProcessBlock(const uint8_t* data, int32_t dataLength, size_t index) override;
    void ProcessBlocks(const uint8_t* data, size_t count) override;
    [[nodiscard]] TBytes GetDigestBytes() override;
};

class THashSHA3_224 : public THashSHA3
{
public:
    THashSHA3_224();
};

class THashSHA3_256 : public THashSHA3
{
public:
    THashSHA3_256();
};

class THashSHA3_384 : public THashSHA3
{
public:
    THashSHA3_384();
};

class THashSHA3_512 : public THashSHA3
{
public:
    THashSHA3_512();
};

} // namespace rs
