// Adler-32, the parametrised CRC and the table-driven CRC-32 of zip and zlib; see KVLHash64Funcs.h.
#include "checksums/KVLHash64Funcs.h"

#include "checksums/HashHardware.h"

#include <algorithm>
#include <stdexcept>

namespace rs {

// ---- Adler-32 (RFC 1950) ----

THashAdler32::THashAdler32()
    : THashBase(4, 1)
{ }

// Both sums go back to their starting values, A = 1 and B = 0; Complete calls this, so the
// instance is ready for a new input once a digest is taken.
void THashAdler32::Reset()
{
    SumA = 1;
    SumB = 0;
}

void THashAdler32::Update(const uint8_t* data, size_t index, size_t count)
{
    // A run of 3,800 bytes of 0xFF cannot carry SumB past 32 bits, so the sums need reducing only
    // once per run.
    constexpr size_t kRun = 3800;
    const uint8_t* p = data + index;
    uint32_t a = SumA;
    uint32_t b = SumB;
    while (count > 0) {
        const size_t run = std::min(count, kRun);
        for (size_t i = 0; i < run; ++i) {
            a += p[i];
            b += a;
        }
        // Reducing after each run keeps both sums below 65521, so the next run again starts small
        // enough not to overflow.
        a %= 65521;
        b %= 65521;
        p += run;
        count -= run;
    }
    SumA = a;
    SumB = b;
}

IHashValue THashAdler32::Complete()
{
    // B goes in the high half and A in the low. Empty input gives 0x00000001; the single byte 0x61
    // gives A = B = 0x62, so the result is 0x00620062.
    const uint32_t value = (SumB << 16) | SumA;
    Reset();
    return THashResult::CreateFromUInt32(value);
}

// ---- THashCRC ----

uint64_t Reflect(uint64_t value, int32_t bits)
{
    // Clamping keeps every shift below 64. Reflect(1, 8) gives 0x80, and Reflect(0b110, 3) gives
    // 0b011.
    bits = std::clamp(bits, 0, 64);
    uint64_t result = 0;
    for (int32_t i = 0; i < bits; ++i)
        if (value & (uint64_t(1) << (bits - 1 - i)))
            result |= uint64_t(1) << i;
    return result;
}

namespace {

    // Gives the digest size in bytes: widths 3 to 7 take 1, 8 to 16 take 2, 17 to 39 take 4, and
    // 40 to 64 take 8. Width 24 therefore gives 4 bytes.
    int32_t CrcHashSize(int32_t width)
    {
        if (width < 3 || width > 64)
            throw std::logic_error("CRC WIDTH MUST BE 3 TO 64");
        if (width <= 7)
            return 1;
        if (width <= 16)
            return 2;
        if (width <= 39)
            return 4;
        return 8;
    }

    // Shifting a 64-bit 1 by 64 is undefined, so width 64 is handled on its own. lowBits(32) is
    // 0xFFFFFFFF.
    uint64_t lowBits(int32_t width) { return width >= 64 ? ~uint64_t(0) : (uint64_t(1) << width) - 1; }

} // namespace

THashCRC::THashCRC(int32_t width, uint64_t polynomial, uint64_t init, bool refIn, bool refOut, uint64_t xorOut,
    uint64_t checkValue, bool reverseResult)
    : THashBase(CrcHashSize(width), 1)
    , Width(width)
    , Polynomial(polynomial)
    , Init(init)
    , XorOut(xorOut)
    , CheckValue(checkValue)
    , RefIn(refIn)
    , RefOut(refOut)
    , ReverseResult(reverseResult)
{
    // Reset sets the masks and builds the table, so it can only run after Width, Polynomial and
    // RefIn are stored.
    Reset();
}

void THashCRC::BuildTable()
{
    Table.assign(256, 0);
    for (uint64_t i = 0; i < 256; ++i) {
        // Each entry is the register after one byte is shifted in, top bit first. The shift by
        // Width - 8 puts the byte in the register's top byte, which needs Width >= 8. Reflected
        // CRCs reflect the byte going in and the entry coming out, so the right-shifting loop can
        // use the table.
        uint64_t v = RefIn ? Reflect(i, 8) : i;
        v <<= Width - 8;
        for (int bit = 0; bit < 8; ++bit) {
            const bool high = (v & HighBitMask) != 0;
            v <<= 1;
            if (high)
                v ^= Polynomial;
        }
        if (RefIn)
            v = Reflect(v, Width);
        Table[i] = v & CRCMask;
    }
    TableBuilt = true;
}

void THashCRC::Reset()
{
    CRCMask = lowBits(Width);
    HighBitMask = uint64_t(1) << (Width - 1);
    Register = Init;
    // Widths below 8 have no table and keep the register in normal bit order; Update handles them
    // one bit at a time.
    if (Width >= 8) {
        if (!TableBuilt)
            BuildTable();
        if (RefIn)
            Register = Reflect(Register, Width);
    }
}

void THashCRC::Update(const uint8_t* data, size_t index, size_t count)
{
    const uint8_t* p = data + index;
    if (Width < 8) {
        for (size_t i = 0; i < count; ++i) {
            const uint64_t b = RefIn ? Reflect(p[i], 8) : p[i];
            for (int bit = 7; bit >= 0; --bit) {
                const bool top = (Register & HighBitMask) != 0;
                Register <<= 1;
                if (top != (((b >> bit) & 1) != 0))
                    Register ^= Polynomial;
            }
        }
        return;
    }
    // The 32-bit CRC of polynomial 0x04C11DB7 folds most of a long input with carry-less multiplication.
    if (Width == 32 && Polynomial == 0x04C11DB7 && count >= 64 && UseHardwareCLMUL()) {
        // The fold takes the largest multiple of 16 bytes. For a count of 100, 96 bytes are folded
        // and the last 4 go through the table loop.
        const size_t length = count & ~size_t(15);
        const uint32_t reg = uint32_t(Register & CRCMask);
        Register = RefIn ? CRC32FoldReflected(reg, p, length) : CRC32FoldNormal(reg, p, length);
        p += length;
        count -= length;
    }
    // A reflected register shifts right and takes its low byte. A normal one shifts left and takes
    // the byte at Width - 8. Bits that rise above Width are masked off by Complete.
    if (RefIn) {
        for (size_t i = 0; i < count; ++i)
            Register = (Register >> 8) ^ Table[(Register ^ p[i]) & 255];
    } else {
        const int32_t shift = Width - 8;
        for (size_t i = 0; i < count; ++i)
            Register = (Register << 8) ^ Table[((Register >> shift) ^ p[i]) & 255];
    }
}

IHashValue THashCRC::Complete()
{
    // A table-driven register already holds reflected order when RefIn is set, so it is reflected
    // again only when RefOut differs. A register of a narrow width is never reflected during
    // Update.
    if ((Width >= 8 && RefIn != RefOut) || (Width < 8 && RefOut))
        Register = Reflect(Register, Width);
    Register = (Register ^ XorOut) & CRCMask;
    TBytes bytes(static_cast<size_t>(HashSize));
    // The digest is written big-endian: width 16 with register 0x29B1 gives the bytes 29 B1.
    // ReverseResult then turns it into little-endian order.
    for (int32_t i = 0; i < HashSize; ++i)
        bytes[size_t(i)] = uint8_t(Register >> (8 * (HashSize - 1 - i)));
    if (ReverseResult)
        std::reverse(bytes.begin(), bytes.end());
    Reset();
    return THashResult::CreateFromBytes(std::move(bytes));
}

THashCRC32_BZIP2_REVERSED::THashCRC32_BZIP2_REVERSED()
    : THashCRC(32, 0x04C11DB7, 0xFFFFFFFF, false, false, 0xFFFFFFFF, 0xFC891918, true)
{ }

// ---- CRC-32 of zip and zlib ----

THashLibUInt32Array BuildCRC32Tables(uint32_t reflectedPolynomial)
{
    // Table k holds the CRC of byte n followed by k zero bytes, and table 0 is the plain byte
    // table. This lets the loop below take in 16 bytes per step.
    THashLibUInt32Array tables(4096);
    for (uint32_t n = 0; n < 256; ++n) {
        uint32_t c = n;
        for (int k = 0; k < 16; ++k) {
            for (int bit = 0; bit < 8; ++bit)
                c = (c >> 1) ^ ((c & 1) ? reflectedPolynomial : 0);
            tables[size_t(256 * k + n)] = c;
        }
    }
    return tables;
}

namespace {

    const uint32_t* PkzipTables()
    {
        static const THashLibUInt32Array tables = BuildCRC32Tables(0xEDB88320);
        return tables.data();
    }

    // Built before main, so that no reader thread ever waits on the first use.
    [[maybe_unused]] const uint32_t* const g_pkzipTablesAtStart = PkzipTables();

} // namespace

THashCRC32Fast::THashCRC32Fast()
    : THashBase(4, 1)
{ }

void THashCRC32Fast::Reset() { CurrentCRC = 0; }

IHashValue THashCRC32Fast::Complete()
{
    const uint32_t value = CurrentCRC;
    Reset();
    return THashResult::CreateFromUInt32(value);
}

void THashCRC32Fast::UpdateWithTables(const uint8_t* data, size_t index, size_t count, const uint32_t* t)
{
    const uint8_t* p = data + index;
    // CurrentCRC keeps the finished, inverted value, so inverting on entry and exit lets Update
    // calls chain. Because of this, 0 stands for empty input.
    uint32_t crc = ~CurrentCRC;
    for (; count >= 16; count -= 16, p += 16) {
        // Each byte is looked up in the table for the number of bytes that follow it, p[0] in
        // table 15 and p[15] in table 0. Only the first four bytes mix with the running CRC.
        crc = t[15 * 256 + ((p[0] ^ crc) & 255)] ^ t[14 * 256 + ((p[1] ^ (crc >> 8)) & 255)]
            ^ t[13 * 256 + ((p[2] ^ (crc >> 16)) & 255)] ^ t[12 * 256 + (p[3] ^ (crc >> 24))] ^ t[11 * 256 + p[4]]
            ^ t[10 * 256 + p[5]] ^ t[9 * 256 + p[6]] ^ t[8 * 256 + p[7]] ^ t[7 * 256 + p[8]] ^ t[6 * 256 + p[9]]
            ^ t[5 * 256 + p[10]] ^ t[4 * 256 + p[11]] ^ t[3 * 256 + p[12]] ^ t[2 * 256 + p[13]] ^ t[256 + p[14]]
            ^ t[p[15]];
    }
    for (; count > 0; --count, ++p)
        crc = (crc >> 8) ^ t[(crc ^ *p) & 255];
    CurrentCRC = ~crc;
}

void THashCRC32_PKZIP::Update(const uint8_t* data, size_t index, size_t count)
{
    if (count >= 64 && UseHardwareCLMUL()) {
        const size_t length = count & ~size_t(15);
        // The fold works on the uninverted register, so the stored value is inverted around the
        // call.
        CurrentCRC = ~CRC32FoldReflected(~CurrentCRC, data + index, length);
        index += length;
        count -= length;
    }
    UpdateWithTables(data, index, count, PkzipTables());
}

IHashValue THashCRC32_PKZIP_REVERSED::Complete()
{
    // Swapping before the base Complete writes the value big-endian, so the bytes come out
    // little-endian: 0xCBF43926 becomes 26 39 F4 CB.
    CurrentCRC = __builtin_bswap32(CurrentCRC);
    return THashCRC32_PKZIP::Complete();
}

} // namespace rs
