// The RIPEMD family: the first RIPEMD of the RIPE project, RIPEMD-128 and RIPEMD-160 (ISO/IEC
// 10118-3), and the double-width RIPEMD-256 and RIPEMD-320 as their designers define them; see
// KVLHash64Funcs.h. Two lines run MD4-style steps over the same sixteen words with their own word
// orders, shifts and constants and are combined at the end (the double-width ones instead exchange
// one chaining word after each round and keep their halves apart). Every step is written out with its
// word, shift and constant, with the variables' roles rotating from step to step, so that no table is
// read while a block is compressed; the steps of the two lines alternate, so that the processor can
// work on both at once.
#include "checksums/KVLHash64Funcs.h"

#include "checksums/HashHardware.h"

#include <bit>
#include <cstring>
#include <utility>

namespace rs {

namespace {

    // The round functions of the first RIPEMD.
    inline uint32_t ripemdF(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
    // Majority: each output bit is the value that at least two of x, y and z share. The first
    // RIPEMD uses it in the second round of both lines.
    inline uint32_t ripemdG(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (x & z) | (y & z); }
    // Parity, used in the third round of both lines of the first RIPEMD. ripemdF, a bit-select of
    // y or z by x, serves the first round.
    inline uint32_t ripemdH(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }

    // The round functions of RIPEMD-128 to RIPEMD-320.
    inline uint32_t f1(uint32_t x, uint32_t y, uint32_t z) { return x ^ y ^ z; }
    // Bit-select: where x has a 1 the bit comes from y, where it has a 0 from z.
    inline uint32_t f2(uint32_t x, uint32_t y, uint32_t z) { return (x & y) | (~x & z); }
    // The output is z where x is 0 and y is 1, and the inverse of z at every other bit.
    inline uint32_t f3(uint32_t x, uint32_t y, uint32_t z) { return (x | ~y) ^ z; }
    // Bit-select with z as the selector: the bit comes from x where z is 1 and from y where z is
    // 0.
    inline uint32_t f4(uint32_t x, uint32_t y, uint32_t z) { return (x & z) | (y & ~z); }
    // The output is x where y is 0 and z is 1, and the inverse of x at every other bit.
    inline uint32_t f5(uint32_t x, uint32_t y, uint32_t z) { return x ^ (y | ~z); }

    // Holds the sixteen message words of one block for the length of one compression call. The
    // constructor reads them and the destructor wipes them, so they are cleared on every exit from
    // the enclosing function.
    struct TBlockWords
    {
        // Word k is built from bytes 4k to 4k + 3 of the block, lowest byte first.
        uint32_t x[16];
        // Reads exactly 64 bytes from data + index, which the caller must supply. The conversion
        // runs on every host; unlike the MD4 and MD5 code, there is no plain-copy path for
        // little-endian machines.
        TBlockWords(const uint8_t* data, size_t index) { LittleEndianCopy32(data, index, x, 0, 64); }
        // Runs at the end of the enclosing compression function, even though the object is
        // declared const there.
        ~TBlockWords() { std::memset(x, 0, sizeof x); }
    };

} // namespace

// Four state words and a 16-byte digest; the starting words come from the base Reset, the same as
// MD4 and MD5.
THashRIPEMD::THashRIPEMD()
    : THashMDBase(4, 16)
{ }

// Compresses the 64 bytes at data + index with two lines of 48 steps, three rounds of sixteen.
// Both lines read the same word with the same shift at each step. The int32_t parameter is not
// used.
void THashRIPEMD::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    // Destroyed when this method returns, which zeroes the copied words.
    const TBlockWords words(data, index);
    const uint32_t* x = words.x;
    // Left line. Both lines start from the same four state words.
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    // Right line. Its steps read only the doubled variables and the left steps only the single
    // ones, so the two chains stay apart until the final combination.
    uint32_t aa = a, bb = b, cc = c, dd = d;
    // First round: both lines use the bit-select F on words 0 to 15 in order, with shifts 11, 14,
    // 15, 12, 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8. Only the right line adds a constant in this
    // round.
    a = std::rotl(a + ripemdF(b, c, d) + x[0], 11);
    // Same word and shift as the left step just above, plus the right line's constant. The two
    // steps share only x, so swapping them would not change the result.
    aa = std::rotl(aa + ripemdF(bb, cc, dd) + x[0] + 0x50A28BE6u, 11);
    // The target moves to d, and F takes a, b, c, the newest word first. The targets a, d, c, b
    // repeat every four steps, so after sixteen steps the roles are back where they began.
    d = std::rotl(d + ripemdF(a, b, c) + x[1], 14);
    dd = std::rotl(dd + ripemdF(aa, bb, cc) + x[1] + 0x50A28BE6u, 14);
    c = std::rotl(c + ripemdF(d, a, b) + x[2], 15);
    cc = std::rotl(cc + ripemdF(dd, aa, bb) + x[2] + 0x50A28BE6u, 15);
    b = std::rotl(b + ripemdF(c, d, a) + x[3], 12);
    bb = std::rotl(bb + ripemdF(cc, dd, aa) + x[3] + 0x50A28BE6u, 12);
    a = std::rotl(a + ripemdF(b, c, d) + x[4], 5);
    aa = std::rotl(aa + ripemdF(bb, cc, dd) + x[4] + 0x50A28BE6u, 5);
    d = std::rotl(d + ripemdF(a, b, c) + x[5], 8);
    dd = std::rotl(dd + ripemdF(aa, bb, cc) + x[5] + 0x50A28BE6u, 8);
    c = std::rotl(c + ripemdF(d, a, b) + x[6], 7);
    cc = std::rotl(cc + ripemdF(dd, aa, bb) + x[6] + 0x50A28BE6u, 7);
    b = std::rotl(b + ripemdF(c, d, a) + x[7], 9);
    bb = std::rotl(bb + ripemdF(cc, dd, aa) + x[7] + 0x50A28BE6u, 9);
    a = std::rotl(a + ripemdF(b, c, d) + x[8], 11);
    aa = std::rotl(aa + ripemdF(bb, cc, dd) + x[8] + 0x50A28BE6u, 11);
    d = std::rotl(d + ripemdF(a, b, c) + x[9], 13);
    dd = std::rotl(dd + ripemdF(aa, bb, cc) + x[9] + 0x50A28BE6u, 13);
    c = std::rotl(c + ripemdF(d, a, b) + x[10], 14);
    cc = std::rotl(cc + ripemdF(dd, aa, bb) + x[10] + 0x50A28BE6u, 14);
    b = std::rotl(b + ripemdF(c, d, a) + x[11], 15);
    bb = std::rotl(bb + ripemdF(cc, dd, aa) + x[11] + 0x50A28BE6u, 15);
    a = std::rotl(a + ripemdF(b, c, d) + x[12], 6);
    aa = std::rotl(aa + ripemdF(bb, cc, dd) + x[12] + 0x50A28BE6u, 6);
    d = std::rotl(d + ripemdF(a, b, c) + x[13], 7);
    dd = std::rotl(dd + ripemdF(aa, bb, cc) + x[13] + 0x50A28BE6u, 7);
    c = std::rotl(c + ripemdF(d, a, b) + x[14], 9);
    cc = std::rotl(cc + ripemdF(dd, aa, bb) + x[14] + 0x50A28BE6u, 9);
    b = std::rotl(b + ripemdF(c, d, a) + x[15], 8);
    bb = std::rotl(bb + ripemdF(cc, dd, aa) + x[15] + 0x50A28BE6u, 8);
    // Second round: majority G, words 7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11, 8 in both
    // lines, shifts 7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 7, 11, 13, 12. Now the left line adds
    // a constant and the right line adds none.
    a = std::rotl(a + ripemdG(b, c, d) + x[7] + 0x5A827999u, 7);
    // No constant on the right in this round, the reverse of the first round.
    aa = std::rotl(aa + ripemdG(bb, cc, dd) + x[7], 7);
    d = std::rotl(d + ripemdG(a, b, c) + x[4] + 0x5A827999u, 6);
    dd = std::rotl(dd + ripemdG(aa, bb, cc) + x[4], 6);
    c = std::rotl(c + ripemdG(d, a, b) + x[13] + 0x5A827999u, 8);
    cc = std::rotl(cc + ripemdG(dd, aa, bb) + x[13], 8);
    b = std::rotl(b + ripemdG(c, d, a) + x[1] + 0x5A827999u, 13);
    bb = std::rotl(bb + ripemdG(cc, dd, aa) + x[1], 13);
    a = std::rotl(a + ripemdG(b, c, d) + x[10] + 0x5A827999u, 11);
    aa = std::rotl(aa + ripemdG(bb, cc, dd) + x[10], 11);
    d = std::rotl(d + ripemdG(a, b, c) + x[6] + 0x5A827999u, 9);
    dd = std::rotl(dd + ripemdG(aa, bb, cc) + x[6], 9);
    c = std::rotl(c + ripemdG(d, a, b) + x[15] + 0x5A827999u, 7);
    cc = std::rotl(cc + ripemdG(dd, aa, bb) + x[15], 7);
    b = std::rotl(b + ripemdG(c, d, a) + x[3] + 0x5A827999u, 15);
    bb = std::rotl(bb + ripemdG(cc, dd, aa) + x[3], 15);
    a = std::rotl(a + ripemdG(b, c, d) + x[12] + 0x5A827999u, 7);
    aa = std::rotl(aa + ripemdG(bb, cc, dd) + x[12], 7);
    d = std::rotl(d + ripemdG(a, b, c) + x[0] + 0x5A827999u, 12);
    dd = std::rotl(dd + ripemdG(aa, bb, cc) + x[0], 12);
    c = std::rotl(c + ripemdG(d, a, b) + x[9] + 0x5A827999u, 15);
    cc = std::rotl(cc + ripemdG(dd, aa, bb) + x[9], 15);
    b = std::rotl(b + ripemdG(c, d, a) + x[5] + 0x5A827999u, 9);
    bb = std::rotl(bb + ripemdG(cc, dd, aa) + x[5], 9);
    a = std::rotl(a + ripemdG(b, c, d) + x[14] + 0x5A827999u, 7);
    aa = std::rotl(aa + ripemdG(bb, cc, dd) + x[14], 7);
    d = std::rotl(d + ripemdG(a, b, c) + x[2] + 0x5A827999u, 11);
    dd = std::rotl(dd + ripemdG(aa, bb, cc) + x[2], 11);
    c = std::rotl(c + ripemdG(d, a, b) + x[11] + 0x5A827999u, 13);
    cc = std::rotl(cc + ripemdG(dd, aa, bb) + x[11], 13);
    b = std::rotl(b + ripemdG(c, d, a) + x[8] + 0x5A827999u, 12);
    bb = std::rotl(bb + ripemdG(cc, dd, aa) + x[8], 12);
    // Third round: parity H, words 3, 10, 2, 4, 9, 15, 8, 1, 14, 7, 0, 6, 11, 13, 5, 12 in both
    // lines. Each line adds its own constant here.
    a = std::rotl(a + ripemdH(b, c, d) + x[3] + 0x6ED9EBA1u, 11);
    // The right line's third-round constant differs from the left's, so the lines do not compute
    // the same values even though they read the same words.
    aa = std::rotl(aa + ripemdH(bb, cc, dd) + x[3] + 0x5C4DD124u, 11);
    d = std::rotl(d + ripemdH(a, b, c) + x[10] + 0x6ED9EBA1u, 13);
    dd = std::rotl(dd + ripemdH(aa, bb, cc) + x[10] + 0x5C4DD124u, 13);
    c = std::rotl(c + ripemdH(d, a, b) + x[2] + 0x6ED9EBA1u, 14);
    cc = std::rotl(cc + ripemdH(dd, aa, bb) + x[2] + 0x5C4DD124u, 14);
    b = std::rotl(b + ripemdH(c, d, a) + x[4] + 0x6ED9EBA1u, 7);
    bb = std::rotl(bb + ripemdH(cc, dd, aa) + x[4] + 0x5C4DD124u, 7);
    a = std::rotl(a + ripemdH(b, c, d) + x[9] + 0x6ED9EBA1u, 14);
    aa = std::rotl(aa + ripemdH(bb, cc, dd) + x[9] + 0x5C4DD124u, 14);
    d = std::rotl(d + ripemdH(a, b, c) + x[15] + 0x6ED9EBA1u, 9);
    dd = std::rotl(dd + ripemdH(aa, bb, cc) + x[15] + 0x5C4DD124u, 9);
    c = std::rotl(c + ripemdH(d, a, b) + x[8] + 0x6ED9EBA1u, 13);
    cc = std::rotl(cc + ripemdH(dd, aa, bb) + x[8] + 0x5C4DD124u, 13);
    b = std::rotl(b + ripemdH(c, d, a) + x[1] + 0x6ED9EBA1u, 15);
    bb = std::rotl(bb + ripemdH(cc, dd, aa) + x[1] + 0x5C4DD124u, 15);
    a = std::rotl(a + ripemdH(b, c, d) + x[14] + 0x6ED9EBA1u, 6);
    aa = std::rotl(aa + ripemdH(bb, cc, dd) + x[14] + 0x5C4DD124u, 6);
    d = std::rotl(d + ripemdH(a, b, c) + x[7] + 0x6ED9EBA1u, 8);
    dd = std::rotl(dd + ripemdH(aa, bb, cc) + x[7] + 0x5C4DD124u, 8);
    c = std::rotl(c + ripemdH(d, a, b) + x[0] + 0x6ED9EBA1u, 13);
    cc = std::rotl(cc + ripemdH(dd, aa, bb) + x[0] + 0x5C4DD124u, 13);
    b = std::rotl(b + ripemdH(c, d, a) + x[6] + 0x6ED9EBA1u, 6);
    bb = std::rotl(bb + ripemdH(cc, dd, aa) + x[6] + 0x5C4DD124u, 6);
    a = std::rotl(a + ripemdH(b, c, d) + x[11] + 0x6ED9EBA1u, 12);
    aa = std::rotl(aa + ripemdH(bb, cc, dd) + x[11] + 0x5C4DD124u, 12);
    d = std::rotl(d + ripemdH(a, b, c) + x[13] + 0x6ED9EBA1u, 5);
    dd = std::rotl(dd + ripemdH(aa, bb, cc) + x[13] + 0x5C4DD124u, 5);
    c = std::rotl(c + ripemdH(d, a, b) + x[5] + 0x6ED9EBA1u, 7);
    cc = std::rotl(cc + ripemdH(dd, aa, bb) + x[5] + 0x5C4DD124u, 7);
    b = std::rotl(b + ripemdH(c, d, a) + x[12] + 0x6ED9EBA1u, 5);
    bb = std::rotl(bb + ripemdH(cc, dd, aa) + x[12] + 0x5C4DD124u, 5);
    // Combines the old state with both lines crosswise. Counting a to d as 0 to 3 and wrapping
    // modulo 4, new word i is old word i + 1, plus left word i + 2, plus right word i + 3. For i =
    // 0 that is State[1] + c + dd; for i = 3 it is State[0] + b + cc.
    const uint32_t t = State[1] + c + dd;
    // Each assignment reads the old value of the next state word before that word is itself
    // replaced. The new State[0] therefore waits in t until the old State[0] has been used.
    State[1] = State[2] + d + aa;
    State[2] = State[3] + a + bb;
    // Last read of the old State[0]; only after this may t be stored.
    State[3] = State[0] + b + cc;
    State[0] = t;
}

// Same four-word state, starting values and digest size as the first RIPEMD.
THashRIPEMD128::THashRIPEMD128()
    : THashMDBase(4, 16)
{ }

// Two lines of 64 steps, four rounds each. Unlike the first RIPEMD, the right line has its own
// word order and shifts, and runs the round functions in the reverse order of the left. The
// int32_t parameter is not used.
void THashRIPEMD128::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    // Loaded here and wiped when this method returns.
    const TBlockWords words(data, index);
    const uint32_t* x = words.x;
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    // Both lines start from the same four state words; the right line's copies are changed only by
    // right-line steps.
    uint32_t aa = a, bb = b, cc = c, dd = d;
    // Left round 1: f1, parity, with no constant, words 0 to 15 in order, shifts 11, 14, 15, 12,
    // 5, 8, 7, 9, 11, 13, 14, 15, 6, 7, 9, 8. The targets rotate a, d, c, b.
    a = std::rotl(a + f1(b, c, d) + x[0], 11);
    // Right round 1: f4 with its constant, reading word (9i + 5) mod 16 at step i: 5, 14, then 23
    // mod 16 = 7, then 32 mod 16 = 0. Shifts are 8, 9, 9, 11, 13, 15, 15, 5, 7, 7, 8, 11, 14, 14,
    // 12, 6.
    aa = std::rotl(aa + f4(bb, cc, dd) + x[5] + 0x50A28BE6u, 8);
    d = std::rotl(d + f1(a, b, c) + x[1], 14);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[14] + 0x50A28BE6u, 9);
    c = std::rotl(c + f1(d, a, b) + x[2], 15);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[7] + 0x50A28BE6u, 9);
    b = std::rotl(b + f1(c, d, a) + x[3], 12);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[0] + 0x50A28BE6u, 11);
    a = std::rotl(a + f1(b, c, d) + x[4], 5);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[9] + 0x50A28BE6u, 13);
    d = std::rotl(d + f1(a, b, c) + x[5], 8);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[2] + 0x50A28BE6u, 15);
    c = std::rotl(c + f1(d, a, b) + x[6], 7);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[11] + 0x50A28BE6u, 15);
    b = std::rotl(b + f1(c, d, a) + x[7], 9);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[4] + 0x50A28BE6u, 5);
    a = std::rotl(a + f1(b, c, d) + x[8], 11);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[13] + 0x50A28BE6u, 7);
    d = std::rotl(d + f1(a, b, c) + x[9], 13);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[6] + 0x50A28BE6u, 7);
    c = std::rotl(c + f1(d, a, b) + x[10], 14);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[15] + 0x50A28BE6u, 8);
    b = std::rotl(b + f1(c, d, a) + x[11], 15);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[8] + 0x50A28BE6u, 11);
    a = std::rotl(a + f1(b, c, d) + x[12], 6);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[1] + 0x50A28BE6u, 14);
    d = std::rotl(d + f1(a, b, c) + x[13], 7);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[10] + 0x50A28BE6u, 14);
    c = std::rotl(c + f1(d, a, b) + x[14], 9);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[3] + 0x50A28BE6u, 12);
    b = std::rotl(b + f1(c, d, a) + x[15], 8);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[12] + 0x50A28BE6u, 6);
    // Left round 2: f2 with its constant, words 7, 4, 13, 1, 10, 6, 15, 3, 12, 0, 9, 5, 2, 14, 11,
    // 8, shifts 7, 6, 8, 13, 11, 9, 7, 15, 7, 12, 15, 9, 11, 7, 13, 12.
    a = std::rotl(a + f2(b, c, d) + x[7] + 0x5A827999u, 7);
    // Right round 2: f3 with its constant, words 6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9,
    // 1, 2, shifts 9, 13, 15, 7, 12, 8, 9, 11, 7, 7, 12, 7, 6, 15, 13, 11.
    aa = std::rotl(aa + f3(bb, cc, dd) + x[6] + 0x5C4DD124u, 9);
    d = std::rotl(d + f2(a, b, c) + x[4] + 0x5A827999u, 6);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[11] + 0x5C4DD124u, 13);
    c = std::rotl(c + f2(d, a, b) + x[13] + 0x5A827999u, 8);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[3] + 0x5C4DD124u, 15);
    b = std::rotl(b + f2(c, d, a) + x[1] + 0x5A827999u, 13);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[7] + 0x5C4DD124u, 7);
    a = std::rotl(a + f2(b, c, d) + x[10] + 0x5A827999u, 11);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[0] + 0x5C4DD124u, 12);
    d = std::rotl(d + f2(a, b, c) + x[6] + 0x5A827999u, 9);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[13] + 0x5C4DD124u, 8);
    c = std::rotl(c + f2(d, a, b) + x[15] + 0x5A827999u, 7);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[5] + 0x5C4DD124u, 9);
    b = std::rotl(b + f2(c, d, a) + x[3] + 0x5A827999u, 15);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[10] + 0x5C4DD124u, 11);
    a = std::rotl(a + f2(b, c, d) + x[12] + 0x5A827999u, 7);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[14] + 0x5C4DD124u, 7);
    d = std::rotl(d + f2(a, b, c) + x[0] + 0x5A827999u, 12);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[15] + 0x5C4DD124u, 7);
    c = std::rotl(c + f2(d, a, b) + x[9] + 0x5A827999u, 15);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[8] + 0x5C4DD124u, 12);
    b = std::rotl(b + f2(c, d, a) + x[5] + 0x5A827999u, 9);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[12] + 0x5C4DD124u, 7);
    a = std::rotl(a + f2(b, c, d) + x[2] + 0x5A827999u, 11);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[4] + 0x5C4DD124u, 6);
    d = std::rotl(d + f2(a, b, c) + x[14] + 0x5A827999u, 7);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[9] + 0x5C4DD124u, 15);
    c = std::rotl(c + f2(d, a, b) + x[11] + 0x5A827999u, 13);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[1] + 0x5C4DD124u, 13);
    b = std::rotl(b + f2(c, d, a) + x[8] + 0x5A827999u, 12);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[2] + 0x5C4DD124u, 11);
    // Left round 3: f3 with its constant, words 3, 10, 14, 4, 9, 15, 8, 1, 2, 7, 0, 6, 13, 11, 5,
    // 12, shifts 11, 13, 6, 7, 14, 9, 13, 15, 14, 8, 13, 6, 5, 12, 7, 5.
    a = std::rotl(a + f3(b, c, d) + x[3] + 0x6ED9EBA1u, 11);
    // Right round 3: f2 with its constant, words 15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4,
    // 13, shifts 9, 7, 15, 11, 8, 6, 6, 14, 12, 13, 5, 14, 13, 13, 7, 5.
    aa = std::rotl(aa + f2(bb, cc, dd) + x[15] + 0x6D703EF3u, 9);
    d = std::rotl(d + f3(a, b, c) + x[10] + 0x6ED9EBA1u, 13);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[5] + 0x6D703EF3u, 7);
    c = std::rotl(c + f3(d, a, b) + x[14] + 0x6ED9EBA1u, 6);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[1] + 0x6D703EF3u, 15);
    b = std::rotl(b + f3(c, d, a) + x[4] + 0x6ED9EBA1u, 7);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[3] + 0x6D703EF3u, 11);
    a = std::rotl(a + f3(b, c, d) + x[9] + 0x6ED9EBA1u, 14);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[7] + 0x6D703EF3u, 8);
    d = std::rotl(d + f3(a, b, c) + x[15] + 0x6ED9EBA1u, 9);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[14] + 0x6D703EF3u, 6);
    c = std::rotl(c + f3(d, a, b) + x[8] + 0x6ED9EBA1u, 13);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[6] + 0x6D703EF3u, 6);
    b = std::rotl(b + f3(c, d, a) + x[1] + 0x6ED9EBA1u, 15);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[9] + 0x6D703EF3u, 14);
    a = std::rotl(a + f3(b, c, d) + x[2] + 0x6ED9EBA1u, 14);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[11] + 0x6D703EF3u, 12);
    d = std::rotl(d + f3(a, b, c) + x[7] + 0x6ED9EBA1u, 8);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[8] + 0x6D703EF3u, 13);
    c = std::rotl(c + f3(d, a, b) + x[0] + 0x6ED9EBA1u, 13);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[12] + 0x6D703EF3u, 5);
    b = std::rotl(b + f3(c, d, a) + x[6] + 0x6ED9EBA1u, 6);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[2] + 0x6D703EF3u, 14);
    a = std::rotl(a + f3(b, c, d) + x[13] + 0x6ED9EBA1u, 5);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[10] + 0x6D703EF3u, 13);
    d = std::rotl(d + f3(a, b, c) + x[11] + 0x6ED9EBA1u, 12);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[0] + 0x6D703EF3u, 13);
    c = std::rotl(c + f3(d, a, b) + x[5] + 0x6ED9EBA1u, 7);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[4] + 0x6D703EF3u, 7);
    b = std::rotl(b + f3(c, d, a) + x[12] + 0x6ED9EBA1u, 5);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[13] + 0x6D703EF3u, 5);
    // Left round 4: f4 with its constant, words 1, 9, 11, 10, 0, 8, 12, 4, 13, 3, 7, 15, 14, 5, 6,
    // 2, shifts 11, 12, 14, 15, 14, 15, 9, 8, 9, 14, 5, 6, 8, 6, 5, 12.
    a = std::rotl(a + f4(b, c, d) + x[1] + 0x8F1BBCDCu, 11);
    // Right round 4: f1 with no constant, the mirror of round 1, where only the right line had
    // one. Words 8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14.
    aa = std::rotl(aa + f1(bb, cc, dd) + x[8], 15);
    d = std::rotl(d + f4(a, b, c) + x[9] + 0x8F1BBCDCu, 12);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[6], 5);
    c = std::rotl(c + f4(d, a, b) + x[11] + 0x8F1BBCDCu, 14);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[4], 8);
    b = std::rotl(b + f4(c, d, a) + x[10] + 0x8F1BBCDCu, 15);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[1], 11);
    a = std::rotl(a + f4(b, c, d) + x[0] + 0x8F1BBCDCu, 14);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[3], 14);
    d = std::rotl(d + f4(a, b, c) + x[8] + 0x8F1BBCDCu, 15);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[11], 14);
    c = std::rotl(c + f4(d, a, b) + x[12] + 0x8F1BBCDCu, 9);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[15], 6);
    b = std::rotl(b + f4(c, d, a) + x[4] + 0x8F1BBCDCu, 8);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[0], 14);
    a = std::rotl(a + f4(b, c, d) + x[13] + 0x8F1BBCDCu, 9);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[5], 6);
    d = std::rotl(d + f4(a, b, c) + x[3] + 0x8F1BBCDCu, 14);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[12], 9);
    c = std::rotl(c + f4(d, a, b) + x[7] + 0x8F1BBCDCu, 5);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[2], 12);
    b = std::rotl(b + f4(c, d, a) + x[15] + 0x8F1BBCDCu, 6);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[13], 9);
    a = std::rotl(a + f4(b, c, d) + x[14] + 0x8F1BBCDCu, 8);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[9], 12);
    d = std::rotl(d + f4(a, b, c) + x[5] + 0x8F1BBCDCu, 6);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[7], 5);
    c = std::rotl(c + f4(d, a, b) + x[6] + 0x8F1BBCDCu, 5);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[10], 15);
    b = std::rotl(b + f4(c, d, a) + x[2] + 0x8F1BBCDCu, 12);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[14], 8);
    // Same crosswise combination and write order as the first RIPEMD, so each old state word is
    // read before it is replaced.
    const uint32_t t = State[1] + c + dd;
    State[1] = State[2] + d + aa;
    State[2] = State[3] + a + bb;
    State[3] = State[0] + b + cc;
    State[0] = t;
}

// Five state words and a 20-byte digest. Reset is called again here because the base constructor's
// call set only words 0 to 3, leaving word 4 at the 0 the vector was filled with.
THashRIPEMD160::THashRIPEMD160()
    : THashMDBase(5, 20)
{
    Reset();
}

// Sets the fifth word first; the base then sets words 0 to 3 and resets the block base.
void THashRIPEMD160::Reset()
{
    State[4] = 0xC3D2E1F0;
    THashMDBase::Reset();
}

namespace {

    // One 64-byte block into the five state words; inlined into the loops over whole blocks.
    [[gnu::always_inline]] inline void Ripemd160Compress(uint32_t* State, const uint8_t* data, size_t index)
    {
        // Loaded here; the destructor wipes the words when the function returns.
        const TBlockWords words(data, index);
        const uint32_t* x = words.x;
        // Left line. Its target cycles a, e, d, c, b over 80 steps, so each round of sixteen
        // starts one place further on: 16 mod 5 = 1 puts round 2 on e, and 32 mod 5 = 2 puts round
        // 3 on d.
        uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4];
        // Right line, starting from the same five state words.
        uint32_t aa = a, bb = b, cc = c, dd = d, ee = e;
        // Step pattern of the five-word form: the target gets rotl(target + f + word + constant,
        // s) plus the variable that will be the next target. Then the variable passed second to f
        // is rotated left by 10. Round 1 on the left uses f1 with no constant and words 0 to 15.
        a = std::rotl(a + f1(b, c, d) + x[0], 11) + e;
        // Rotated only after f1 has read it. The next step passes this rotated c as f's third
        // argument.
        c = std::rotl(c, 10);
        // Right round 1: f5 with its constant, word (9i + 5) mod 16 at step i, shifts 8, 9, 9, 11,
        // 13, 15, 15, 5, 7, 7, 8, 11, 14, 14, 12, 6.
        aa = std::rotl(aa + f5(bb, cc, dd) + x[5] + 0x50A28BE6u, 8) + ee;
        cc = std::rotl(cc, 10);
        // Second step: e is the target and d is added after the rotation, as the role cycle a, e,
        // d, c, b requires.
        e = std::rotl(e + f1(a, b, c) + x[1], 14) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f5(aa, bb, cc) + x[14] + 0x50A28BE6u, 9) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f1(e, a, b) + x[2], 15) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f5(ee, aa, bb) + x[7] + 0x50A28BE6u, 9) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f1(d, e, a) + x[3], 12) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f5(dd, ee, aa) + x[0] + 0x50A28BE6u, 11) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f1(c, d, e) + x[4], 5) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f5(cc, dd, ee) + x[9] + 0x50A28BE6u, 13) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f1(b, c, d) + x[5], 8) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f5(bb, cc, dd) + x[2] + 0x50A28BE6u, 15) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f1(a, b, c) + x[6], 7) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f5(aa, bb, cc) + x[11] + 0x50A28BE6u, 15) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f1(e, a, b) + x[7], 9) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f5(ee, aa, bb) + x[4] + 0x50A28BE6u, 5) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f1(d, e, a) + x[8], 11) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f5(dd, ee, aa) + x[13] + 0x50A28BE6u, 7) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f1(c, d, e) + x[9], 13) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f5(cc, dd, ee) + x[6] + 0x50A28BE6u, 7) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f1(b, c, d) + x[10], 14) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f5(bb, cc, dd) + x[15] + 0x50A28BE6u, 8) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f1(a, b, c) + x[11], 15) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f5(aa, bb, cc) + x[8] + 0x50A28BE6u, 11) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f1(e, a, b) + x[12], 6) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f5(ee, aa, bb) + x[1] + 0x50A28BE6u, 14) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f1(d, e, a) + x[13], 7) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f5(dd, ee, aa) + x[10] + 0x50A28BE6u, 14) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f1(c, d, e) + x[14], 9) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f5(cc, dd, ee) + x[3] + 0x50A28BE6u, 12) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f1(b, c, d) + x[15], 8) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f5(bb, cc, dd) + x[12] + 0x50A28BE6u, 6) + ee;
        cc = std::rotl(cc, 10);
        // Round 2: the left line uses f2 from word 7 and the right line f4 from word 6. Both start
        // on e, since 16 mod 5 = 1, and each line adds its own constant.
        e = std::rotl(e + f2(a, b, c) + x[7] + 0x5A827999u, 7) + d;
        b = std::rotl(b, 10);
        // Right round 2 words: 6, 11, 3, 7, 0, 13, 5, 10, 14, 15, 8, 12, 4, 9, 1, 2.
        ee = std::rotl(ee + f4(aa, bb, cc) + x[6] + 0x5C4DD124u, 9) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f2(e, a, b) + x[4] + 0x5A827999u, 6) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f4(ee, aa, bb) + x[11] + 0x5C4DD124u, 13) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f2(d, e, a) + x[13] + 0x5A827999u, 8) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f4(dd, ee, aa) + x[3] + 0x5C4DD124u, 15) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f2(c, d, e) + x[1] + 0x5A827999u, 13) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f4(cc, dd, ee) + x[7] + 0x5C4DD124u, 7) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f2(b, c, d) + x[10] + 0x5A827999u, 11) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f4(bb, cc, dd) + x[0] + 0x5C4DD124u, 12) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f2(a, b, c) + x[6] + 0x5A827999u, 9) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f4(aa, bb, cc) + x[13] + 0x5C4DD124u, 8) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f2(e, a, b) + x[15] + 0x5A827999u, 7) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f4(ee, aa, bb) + x[5] + 0x5C4DD124u, 9) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f2(d, e, a) + x[3] + 0x5A827999u, 15) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f4(dd, ee, aa) + x[10] + 0x5C4DD124u, 11) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f2(c, d, e) + x[12] + 0x5A827999u, 7) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f4(cc, dd, ee) + x[14] + 0x5C4DD124u, 7) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f2(b, c, d) + x[0] + 0x5A827999u, 12) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f4(bb, cc, dd) + x[15] + 0x5C4DD124u, 7) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f2(a, b, c) + x[9] + 0x5A827999u, 15) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f4(aa, bb, cc) + x[8] + 0x5C4DD124u, 12) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f2(e, a, b) + x[5] + 0x5A827999u, 9) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f4(ee, aa, bb) + x[12] + 0x5C4DD124u, 7) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f2(d, e, a) + x[2] + 0x5A827999u, 11) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f4(dd, ee, aa) + x[4] + 0x5C4DD124u, 6) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f2(c, d, e) + x[14] + 0x5A827999u, 7) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f4(cc, dd, ee) + x[9] + 0x5C4DD124u, 15) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f2(b, c, d) + x[11] + 0x5A827999u, 13) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f4(bb, cc, dd) + x[1] + 0x5C4DD124u, 13) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f2(a, b, c) + x[8] + 0x5A827999u, 12) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f4(aa, bb, cc) + x[2] + 0x5C4DD124u, 11) + dd;
        bb = std::rotl(bb, 10);
        // Round 3 uses f3 on both lines, the only round where the two functions match; the
        // constants and word orders still differ. 32 mod 5 = 2 starts both lines on d.
        d = std::rotl(d + f3(e, a, b) + x[3] + 0x6ED9EBA1u, 11) + c;
        a = std::rotl(a, 10);
        // Right round 3 words: 15, 5, 1, 3, 7, 14, 6, 9, 11, 8, 12, 2, 10, 0, 4, 13.
        dd = std::rotl(dd + f3(ee, aa, bb) + x[15] + 0x6D703EF3u, 9) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f3(d, e, a) + x[10] + 0x6ED9EBA1u, 13) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f3(dd, ee, aa) + x[5] + 0x6D703EF3u, 7) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f3(c, d, e) + x[14] + 0x6ED9EBA1u, 6) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f3(cc, dd, ee) + x[1] + 0x6D703EF3u, 15) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f3(b, c, d) + x[4] + 0x6ED9EBA1u, 7) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f3(bb, cc, dd) + x[3] + 0x6D703EF3u, 11) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f3(a, b, c) + x[9] + 0x6ED9EBA1u, 14) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f3(aa, bb, cc) + x[7] + 0x6D703EF3u, 8) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f3(e, a, b) + x[15] + 0x6ED9EBA1u, 9) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f3(ee, aa, bb) + x[14] + 0x6D703EF3u, 6) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f3(d, e, a) + x[8] + 0x6ED9EBA1u, 13) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f3(dd, ee, aa) + x[6] + 0x6D703EF3u, 6) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f3(c, d, e) + x[1] + 0x6ED9EBA1u, 15) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f3(cc, dd, ee) + x[9] + 0x6D703EF3u, 14) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f3(b, c, d) + x[2] + 0x6ED9EBA1u, 14) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f3(bb, cc, dd) + x[11] + 0x6D703EF3u, 12) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f3(a, b, c) + x[7] + 0x6ED9EBA1u, 8) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f3(aa, bb, cc) + x[8] + 0x6D703EF3u, 13) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f3(e, a, b) + x[0] + 0x6ED9EBA1u, 13) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f3(ee, aa, bb) + x[12] + 0x6D703EF3u, 5) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f3(d, e, a) + x[6] + 0x6ED9EBA1u, 6) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f3(dd, ee, aa) + x[2] + 0x6D703EF3u, 14) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f3(c, d, e) + x[13] + 0x6ED9EBA1u, 5) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f3(cc, dd, ee) + x[10] + 0x6D703EF3u, 13) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f3(b, c, d) + x[11] + 0x6ED9EBA1u, 12) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f3(bb, cc, dd) + x[0] + 0x6D703EF3u, 13) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f3(a, b, c) + x[5] + 0x6ED9EBA1u, 7) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f3(aa, bb, cc) + x[4] + 0x6D703EF3u, 7) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f3(e, a, b) + x[12] + 0x6ED9EBA1u, 5) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f3(ee, aa, bb) + x[13] + 0x6D703EF3u, 5) + cc;
        aa = std::rotl(aa, 10);
        // Round 4: left f4, right f2. 48 mod 5 = 3 starts both lines on c.
        c = std::rotl(c + f4(d, e, a) + x[1] + 0x8F1BBCDCu, 11) + b;
        e = std::rotl(e, 10);
        // Right round 4 words: 8, 6, 4, 1, 3, 11, 15, 0, 5, 12, 2, 13, 9, 7, 10, 14.
        cc = std::rotl(cc + f2(dd, ee, aa) + x[8] + 0x7A6D76E9u, 15) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f4(c, d, e) + x[9] + 0x8F1BBCDCu, 12) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f2(cc, dd, ee) + x[6] + 0x7A6D76E9u, 5) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f4(b, c, d) + x[11] + 0x8F1BBCDCu, 14) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f2(bb, cc, dd) + x[4] + 0x7A6D76E9u, 8) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f4(a, b, c) + x[10] + 0x8F1BBCDCu, 15) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f2(aa, bb, cc) + x[1] + 0x7A6D76E9u, 11) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f4(e, a, b) + x[0] + 0x8F1BBCDCu, 14) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f2(ee, aa, bb) + x[3] + 0x7A6D76E9u, 14) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f4(d, e, a) + x[8] + 0x8F1BBCDCu, 15) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f2(dd, ee, aa) + x[11] + 0x7A6D76E9u, 14) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f4(c, d, e) + x[12] + 0x8F1BBCDCu, 9) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f2(cc, dd, ee) + x[15] + 0x7A6D76E9u, 6) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f4(b, c, d) + x[4] + 0x8F1BBCDCu, 8) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f2(bb, cc, dd) + x[0] + 0x7A6D76E9u, 14) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f4(a, b, c) + x[13] + 0x8F1BBCDCu, 9) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f2(aa, bb, cc) + x[5] + 0x7A6D76E9u, 6) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f4(e, a, b) + x[3] + 0x8F1BBCDCu, 14) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f2(ee, aa, bb) + x[12] + 0x7A6D76E9u, 9) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f4(d, e, a) + x[7] + 0x8F1BBCDCu, 5) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f2(dd, ee, aa) + x[2] + 0x7A6D76E9u, 12) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f4(c, d, e) + x[15] + 0x8F1BBCDCu, 6) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f2(cc, dd, ee) + x[13] + 0x7A6D76E9u, 9) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f4(b, c, d) + x[14] + 0x8F1BBCDCu, 8) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f2(bb, cc, dd) + x[9] + 0x7A6D76E9u, 12) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f4(a, b, c) + x[5] + 0x8F1BBCDCu, 6) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f2(aa, bb, cc) + x[7] + 0x7A6D76E9u, 5) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f4(e, a, b) + x[6] + 0x8F1BBCDCu, 5) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f2(ee, aa, bb) + x[10] + 0x7A6D76E9u, 15) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f4(d, e, a) + x[2] + 0x8F1BBCDCu, 12) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f2(dd, ee, aa) + x[14] + 0x7A6D76E9u, 8) + bb;
        ee = std::rotl(ee, 10);
        // Round 5: left f5 with its constant, right f1 with none. 64 mod 5 = 4 starts both lines
        // on b. Left words: 4, 0, 5, 9, 7, 12, 2, 10, 14, 1, 3, 8, 11, 6, 15, 13.
        b = std::rotl(b + f5(c, d, e) + x[4] + 0xA953FD4Eu, 9) + a;
        d = std::rotl(d, 10);
        // Right round 5 words: 12, 15, 10, 4, 1, 5, 8, 7, 6, 2, 13, 14, 0, 3, 9, 11.
        bb = std::rotl(bb + f1(cc, dd, ee) + x[12], 8) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f5(b, c, d) + x[0] + 0xA953FD4Eu, 15) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f1(bb, cc, dd) + x[15], 5) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f5(a, b, c) + x[5] + 0xA953FD4Eu, 5) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f1(aa, bb, cc) + x[10], 12) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f5(e, a, b) + x[9] + 0xA953FD4Eu, 11) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f1(ee, aa, bb) + x[4], 9) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f5(d, e, a) + x[7] + 0xA953FD4Eu, 6) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f1(dd, ee, aa) + x[1], 12) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f5(c, d, e) + x[12] + 0xA953FD4Eu, 8) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f1(cc, dd, ee) + x[5], 5) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f5(b, c, d) + x[2] + 0xA953FD4Eu, 13) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f1(bb, cc, dd) + x[8], 14) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f5(a, b, c) + x[10] + 0xA953FD4Eu, 12) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f1(aa, bb, cc) + x[7], 6) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f5(e, a, b) + x[14] + 0xA953FD4Eu, 5) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f1(ee, aa, bb) + x[6], 8) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f5(d, e, a) + x[1] + 0xA953FD4Eu, 12) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f1(dd, ee, aa) + x[2], 13) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f5(c, d, e) + x[3] + 0xA953FD4Eu, 13) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f1(cc, dd, ee) + x[13], 6) + aa;
        dd = std::rotl(dd, 10);
        a = std::rotl(a + f5(b, c, d) + x[8] + 0xA953FD4Eu, 14) + e;
        c = std::rotl(c, 10);
        aa = std::rotl(aa + f1(bb, cc, dd) + x[14], 5) + ee;
        cc = std::rotl(cc, 10);
        e = std::rotl(e + f5(a, b, c) + x[11] + 0xA953FD4Eu, 11) + d;
        b = std::rotl(b, 10);
        ee = std::rotl(ee + f1(aa, bb, cc) + x[0], 15) + dd;
        bb = std::rotl(bb, 10);
        d = std::rotl(d + f5(e, a, b) + x[6] + 0xA953FD4Eu, 8) + c;
        a = std::rotl(a, 10);
        dd = std::rotl(dd + f1(ee, aa, bb) + x[3], 13) + cc;
        aa = std::rotl(aa, 10);
        c = std::rotl(c + f5(d, e, a) + x[15] + 0xA953FD4Eu, 5) + b;
        e = std::rotl(e, 10);
        cc = std::rotl(cc + f1(dd, ee, aa) + x[9], 11) + bb;
        ee = std::rotl(ee, 10);
        b = std::rotl(b + f5(c, d, e) + x[13] + 0xA953FD4Eu, 6) + a;
        d = std::rotl(d, 10);
        bb = std::rotl(bb + f1(cc, dd, ee) + x[11], 11) + aa;
        dd = std::rotl(dd, 10);
        // After 80 steps the roles are back at the start, since 80 mod 5 = 0. Modulo 5, new word i
        // is old word i + 1, plus left word i + 2, plus right word i + 3: for i = 1 that is
        // State[2] + d + ee, and for i = 4 it is State[0] + b + cc.
        const uint32_t t = State[1] + c + dd;
        State[1] = State[2] + d + ee;
        State[2] = State[3] + e + aa;
        State[3] = State[4] + a + bb;
        State[4] = State[0] + b + cc;
        // Stored last because the old State[0] is read just above.
        State[0] = t;
    }

} // namespace

// Compresses one block at data + index straight into the member state. The int32_t parameter is
// not used.
void THashRIPEMD160::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    // ProcessBlock and both block loops call the same Ripemd160Compress, so one block gives the
    // same state by either path.
    Ripemd160Compress(State.data(), data, index);
}

namespace {

    // Portable loop over count whole blocks, block i at byte 64 * i of data; count 0 does nothing.
    void Ripemd160Blocks(uint32_t* state, const uint8_t* data, size_t count)
    {
        for (size_t i = 0; i < count; ++i)
            Ripemd160Compress(state, data, 64 * i);
    }

#if defined(__x86_64__) && defined(__GNUC__) && !defined(RS_NO_SIMD)
    // The same steps compiled for BMI2, whose rotations keep their source register.
    [[gnu::target("bmi,bmi2")]] void Ripemd160BlocksBmi(uint32_t* state, const uint8_t* data, size_t count)
    {
        // Runs the same Ripemd160Compress steps, so the results match the portable loop. Only the
        // instructions the compiler may choose inside this function differ, which is why
        // ProcessBlocks calls it only when UseHardwareBMI() returns true.
        for (size_t i = 0; i < count; ++i)
            Ripemd160Compress(state, data, 64 * i);
    }
// Where this branch is not compiled, the name stays undefined; #if then reads it as 0 and only the
// portable loop is built.
#define RS_RIPEMD160_BMI 1
#endif

} // namespace

// Compresses count consecutive 64-byte blocks from data. With count 0 the state is copied out and
// back unchanged.
void THashRIPEMD160::ProcessBlocks(const uint8_t* data, size_t count)
{
    // The state is copied out of the vector, so that the compiler may keep it apart from the bytes.
    uint32_t state[5];
    // The local array has the same five words, 20 bytes, as the member state.
    std::memcpy(state, State.data(), sizeof state);
#if RS_RIPEMD160_BMI
    // The choice is made on every call. Both paths run the same steps and leave the same state.
    if (UseHardwareBMI())
        Ripemd160BlocksBmi(state, data, count);
    else
#endif
        Ripemd160Blocks(state, data, count);
    // The member state changes only here, after all blocks are done.
    std::memcpy(State.data(), state, sizeof state);
}

// Eight state words and a 32-byte digest. Reset is called again, as for RIPEMD-160, so that words
// 4 to 7 get their values.
THashRIPEMD256::THashRIPEMD256()
    : THashMDBase(8, 32)
{
    Reset();
}

// State[4] to State[7] are the right line's starting words; the base then sets the left line's
// words 0 to 3.
void THashRIPEMD256::Reset()
{
    State[4] = 0x76543210;
    State[5] = 0xFEDCBA98;
    State[6] = 0x89ABCDEF;
    State[7] = 0x01234567;
    // The base also resets the block base; the order does not matter, since it never touches words
    // 4 to 7.
    THashMDBase::Reset();
}

// Each line keeps its own four chaining words and uses RIPEMD-128's functions, words, shifts and
// constants. Each round runs the sixteen left steps, then the sixteen right steps, then trades one
// word between the lines. The int32_t parameter is not used.
void THashRIPEMD256::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    const TBlockWords words(data, index);
    const uint32_t* x = words.x;
    // Left line, from State[0] to State[3].
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3];
    // Right line, from State[4] to State[7]; unlike RIPEMD-128, it does not start from the left
    // line's words.
    uint32_t aa = State[4], bb = State[5], cc = State[6], dd = State[7];
    // Round 1 left: f1, no constant, words 0 to 15. With four variables and sixteen steps per
    // round, every round starts on a again.
    a = std::rotl(a + f1(b, c, d) + x[0], 11);
    d = std::rotl(d + f1(a, b, c) + x[1], 14);
    c = std::rotl(c + f1(d, a, b) + x[2], 15);
    b = std::rotl(b + f1(c, d, a) + x[3], 12);
    a = std::rotl(a + f1(b, c, d) + x[4], 5);
    d = std::rotl(d + f1(a, b, c) + x[5], 8);
    c = std::rotl(c + f1(d, a, b) + x[6], 7);
    b = std::rotl(b + f1(c, d, a) + x[7], 9);
    a = std::rotl(a + f1(b, c, d) + x[8], 11);
    d = std::rotl(d + f1(a, b, c) + x[9], 13);
    c = std::rotl(c + f1(d, a, b) + x[10], 14);
    b = std::rotl(b + f1(c, d, a) + x[11], 15);
    a = std::rotl(a + f1(b, c, d) + x[12], 6);
    d = std::rotl(d + f1(a, b, c) + x[13], 7);
    c = std::rotl(c + f1(d, a, b) + x[14], 9);
    b = std::rotl(b + f1(c, d, a) + x[15], 8);
    // Round 1 right: f4 with its constant, word (9i + 5) mod 16 at step i: 5, 14, 7, 0.
    aa = std::rotl(aa + f4(bb, cc, dd) + x[5] + 0x50A28BE6u, 8);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[14] + 0x50A28BE6u, 9);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[7] + 0x50A28BE6u, 9);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[0] + 0x50A28BE6u, 11);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[9] + 0x50A28BE6u, 13);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[2] + 0x50A28BE6u, 15);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[11] + 0x50A28BE6u, 15);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[4] + 0x50A28BE6u, 5);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[13] + 0x50A28BE6u, 7);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[6] + 0x50A28BE6u, 7);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[15] + 0x50A28BE6u, 8);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[8] + 0x50A28BE6u, 11);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[1] + 0x50A28BE6u, 14);
    dd = std::rotl(dd + f4(aa, bb, cc) + x[10] + 0x50A28BE6u, 14);
    cc = std::rotl(cc + f4(dd, aa, bb) + x[3] + 0x50A28BE6u, 12);
    bb = std::rotl(bb + f4(cc, dd, aa) + x[12] + 0x50A28BE6u, 6);
    // Trades the a words after round 1. This must come after both lines finish the round and
    // before either starts the next, because round 2 of each line works on the a the other line
    // produced.
    std::swap(a, aa);
    // Round 2 left: f2 with its constant, working on the a that came from the right line.
    a = std::rotl(a + f2(b, c, d) + x[7] + 0x5A827999u, 7);
    d = std::rotl(d + f2(a, b, c) + x[4] + 0x5A827999u, 6);
    c = std::rotl(c + f2(d, a, b) + x[13] + 0x5A827999u, 8);
    b = std::rotl(b + f2(c, d, a) + x[1] + 0x5A827999u, 13);
    a = std::rotl(a + f2(b, c, d) + x[10] + 0x5A827999u, 11);
    d = std::rotl(d + f2(a, b, c) + x[6] + 0x5A827999u, 9);
    c = std::rotl(c + f2(d, a, b) + x[15] + 0x5A827999u, 7);
    b = std::rotl(b + f2(c, d, a) + x[3] + 0x5A827999u, 15);
    a = std::rotl(a + f2(b, c, d) + x[12] + 0x5A827999u, 7);
    d = std::rotl(d + f2(a, b, c) + x[0] + 0x5A827999u, 12);
    c = std::rotl(c + f2(d, a, b) + x[9] + 0x5A827999u, 15);
    b = std::rotl(b + f2(c, d, a) + x[5] + 0x5A827999u, 9);
    a = std::rotl(a + f2(b, c, d) + x[2] + 0x5A827999u, 11);
    d = std::rotl(d + f2(a, b, c) + x[14] + 0x5A827999u, 7);
    c = std::rotl(c + f2(d, a, b) + x[11] + 0x5A827999u, 13);
    b = std::rotl(b + f2(c, d, a) + x[8] + 0x5A827999u, 12);
    // Round 2 right: f3 with its constant, working on the left line's former a.
    aa = std::rotl(aa + f3(bb, cc, dd) + x[6] + 0x5C4DD124u, 9);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[11] + 0x5C4DD124u, 13);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[3] + 0x5C4DD124u, 15);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[7] + 0x5C4DD124u, 7);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[0] + 0x5C4DD124u, 12);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[13] + 0x5C4DD124u, 8);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[5] + 0x5C4DD124u, 9);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[10] + 0x5C4DD124u, 11);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[14] + 0x5C4DD124u, 7);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[15] + 0x5C4DD124u, 7);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[8] + 0x5C4DD124u, 12);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[12] + 0x5C4DD124u, 7);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[4] + 0x5C4DD124u, 6);
    dd = std::rotl(dd + f3(aa, bb, cc) + x[9] + 0x5C4DD124u, 15);
    cc = std::rotl(cc + f3(dd, aa, bb) + x[1] + 0x5C4DD124u, 13);
    bb = std::rotl(bb + f3(cc, dd, aa) + x[2] + 0x5C4DD124u, 11);
    // After round 2 the b words are traded; the same rule of ordering between rounds applies as
    // for a.
    std::swap(b, bb);
    // Round 3 left: f3 with its constant, words 3, 10, 14, 4, ....
    a = std::rotl(a + f3(b, c, d) + x[3] + 0x6ED9EBA1u, 11);
    d = std::rotl(d + f3(a, b, c) + x[10] + 0x6ED9EBA1u, 13);
    c = std::rotl(c + f3(d, a, b) + x[14] + 0x6ED9EBA1u, 6);
    b = std::rotl(b + f3(c, d, a) + x[4] + 0x6ED9EBA1u, 7);
    a = std::rotl(a + f3(b, c, d) + x[9] + 0x6ED9EBA1u, 14);
    d = std::rotl(d + f3(a, b, c) + x[15] + 0x6ED9EBA1u, 9);
    c = std::rotl(c + f3(d, a, b) + x[8] + 0x6ED9EBA1u, 13);
    b = std::rotl(b + f3(c, d, a) + x[1] + 0x6ED9EBA1u, 15);
    a = std::rotl(a + f3(b, c, d) + x[2] + 0x6ED9EBA1u, 14);
    d = std::rotl(d + f3(a, b, c) + x[7] + 0x6ED9EBA1u, 8);
    c = std::rotl(c + f3(d, a, b) + x[0] + 0x6ED9EBA1u, 13);
    b = std::rotl(b + f3(c, d, a) + x[6] + 0x6ED9EBA1u, 6);
    a = std::rotl(a + f3(b, c, d) + x[13] + 0x6ED9EBA1u, 5);
    d = std::rotl(d + f3(a, b, c) + x[11] + 0x6ED9EBA1u, 12);
    c = std::rotl(c + f3(d, a, b) + x[5] + 0x6ED9EBA1u, 7);
    b = std::rotl(b + f3(c, d, a) + x[12] + 0x6ED9EBA1u, 5);
    // Round 3 right: f2 with its constant, words 15, 5, 1, 3, ....
    aa = std::rotl(aa + f2(bb, cc, dd) + x[15] + 0x6D703EF3u, 9);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[5] + 0x6D703EF3u, 7);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[1] + 0x6D703EF3u, 15);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[3] + 0x6D703EF3u, 11);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[7] + 0x6D703EF3u, 8);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[14] + 0x6D703EF3u, 6);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[6] + 0x6D703EF3u, 6);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[9] + 0x6D703EF3u, 14);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[11] + 0x6D703EF3u, 12);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[8] + 0x6D703EF3u, 13);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[12] + 0x6D703EF3u, 5);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[2] + 0x6D703EF3u, 14);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[10] + 0x6D703EF3u, 13);
    dd = std::rotl(dd + f2(aa, bb, cc) + x[0] + 0x6D703EF3u, 13);
    cc = std::rotl(cc + f2(dd, aa, bb) + x[4] + 0x6D703EF3u, 7);
    bb = std::rotl(bb + f2(cc, dd, aa) + x[13] + 0x6D703EF3u, 5);
    // The c words cross after round 3, so round 4 of each line starts with one foreign word from
    // each earlier exchange.
    std::swap(c, cc);
    // Round 4 left: f4 with its constant.
    a = std::rotl(a + f4(b, c, d) + x[1] + 0x8F1BBCDCu, 11);
    d = std::rotl(d + f4(a, b, c) + x[9] + 0x8F1BBCDCu, 12);
    c = std::rotl(c + f4(d, a, b) + x[11] + 0x8F1BBCDCu, 14);
    b = std::rotl(b + f4(c, d, a) + x[10] + 0x8F1BBCDCu, 15);
    a = std::rotl(a + f4(b, c, d) + x[0] + 0x8F1BBCDCu, 14);
    d = std::rotl(d + f4(a, b, c) + x[8] + 0x8F1BBCDCu, 15);
    c = std::rotl(c + f4(d, a, b) + x[12] + 0x8F1BBCDCu, 9);
    b = std::rotl(b + f4(c, d, a) + x[4] + 0x8F1BBCDCu, 8);
    a = std::rotl(a + f4(b, c, d) + x[13] + 0x8F1BBCDCu, 9);
    d = std::rotl(d + f4(a, b, c) + x[3] + 0x8F1BBCDCu, 14);
    c = std::rotl(c + f4(d, a, b) + x[7] + 0x8F1BBCDCu, 5);
    b = std::rotl(b + f4(c, d, a) + x[15] + 0x8F1BBCDCu, 6);
    a = std::rotl(a + f4(b, c, d) + x[14] + 0x8F1BBCDCu, 8);
    d = std::rotl(d + f4(a, b, c) + x[5] + 0x8F1BBCDCu, 6);
    c = std::rotl(c + f4(d, a, b) + x[6] + 0x8F1BBCDCu, 5);
    b = std::rotl(b + f4(c, d, a) + x[2] + 0x8F1BBCDCu, 12);
    // Round 4 right: f1 with no constant.
    aa = std::rotl(aa + f1(bb, cc, dd) + x[8], 15);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[6], 5);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[4], 8);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[1], 11);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[3], 14);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[11], 14);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[15], 6);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[0], 14);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[5], 6);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[12], 9);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[2], 12);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[13], 9);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[9], 12);
    dd = std::rotl(dd + f1(aa, bb, cc) + x[7], 5);
    cc = std::rotl(cc + f1(dd, aa, bb) + x[10], 15);
    bb = std::rotl(bb + f1(cc, dd, aa) + x[14], 8);
    // The d words cross last, so each of the four letters has moved between the lines once before
    // the state is updated.
    std::swap(d, dd);
    // There is no crosswise sum here: each line's words are added to the state words it started
    // from, the left to State[0..3] and the right to State[4..7].
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
    State[4] += aa;
    State[5] += bb;
    State[6] += cc;
    State[7] += dd;
}

// Ten state words and a 40-byte digest. Reset is called again so that words 4 to 9 get their
// values.
THashRIPEMD320::THashRIPEMD320()
    : THashMDBase(10, 40)
{
    Reset();
}

// State[4] is the left line's fifth word; State[5] to State[9] are the right line's five starting
// words. The base then sets words 0 to 3.
void THashRIPEMD320::Reset()
{
    State[4] = 0xC3D2E1F0;
    State[5] = 0x76543210;
    State[6] = 0xFEDCBA98;
    State[7] = 0x89ABCDEF;
    State[8] = 0x01234567;
    State[9] = 0x3C2D1E0F;
    THashMDBase::Reset();
}

// RIPEMD-160's five-word steps in two separate lines. Each round runs fully on the left, then on
// the right, and one word is traded after each of the five rounds. The int32_t parameter is not
// used.
void THashRIPEMD320::ProcessBlock(const uint8_t* data, int32_t, size_t index)
{
    const TBlockWords words(data, index);
    const uint32_t* x = words.x;
    // Left line, from State[0] to State[4].
    uint32_t a = State[0], b = State[1], c = State[2], d = State[3], e = State[4];
    // Right line, from State[5] to State[9], not copied from the left as in RIPEMD-160.
    uint32_t aa = State[5], bb = State[6], cc = State[7], dd = State[8], ee = State[9];
    // Round 1 left: f1 with no constant, words 0 to 15 in order. The target cycles a, e, d, c, b,
    // and the variable passed second to f is rotated by 10 after each step.
    a = std::rotl(a + f1(b, c, d) + x[0], 11) + e;
    // Rotated after f1 has read it; the next step passes it third.
    c = std::rotl(c, 10);
    e = std::rotl(e + f1(a, b, c) + x[1], 14) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f1(e, a, b) + x[2], 15) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f1(d, e, a) + x[3], 12) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f1(c, d, e) + x[4], 5) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f1(b, c, d) + x[5], 8) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f1(a, b, c) + x[6], 7) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f1(e, a, b) + x[7], 9) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f1(d, e, a) + x[8], 11) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f1(c, d, e) + x[9], 13) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f1(b, c, d) + x[10], 14) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f1(a, b, c) + x[11], 15) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f1(e, a, b) + x[12], 6) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f1(d, e, a) + x[13], 7) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f1(c, d, e) + x[14], 9) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f1(b, c, d) + x[15], 8) + e;
    c = std::rotl(c, 10);
    // Round 1 right: f5 with its constant, word (9i + 5) mod 16 at step i.
    aa = std::rotl(aa + f5(bb, cc, dd) + x[5] + 0x50A28BE6u, 8) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f5(aa, bb, cc) + x[14] + 0x50A28BE6u, 9) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f5(ee, aa, bb) + x[7] + 0x50A28BE6u, 9) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f5(dd, ee, aa) + x[0] + 0x50A28BE6u, 11) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f5(cc, dd, ee) + x[9] + 0x50A28BE6u, 13) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f5(bb, cc, dd) + x[2] + 0x50A28BE6u, 15) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f5(aa, bb, cc) + x[11] + 0x50A28BE6u, 15) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f5(ee, aa, bb) + x[4] + 0x50A28BE6u, 5) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f5(dd, ee, aa) + x[13] + 0x50A28BE6u, 7) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f5(cc, dd, ee) + x[6] + 0x50A28BE6u, 7) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f5(bb, cc, dd) + x[15] + 0x50A28BE6u, 8) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f5(aa, bb, cc) + x[8] + 0x50A28BE6u, 11) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f5(ee, aa, bb) + x[1] + 0x50A28BE6u, 14) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f5(dd, ee, aa) + x[10] + 0x50A28BE6u, 14) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f5(cc, dd, ee) + x[3] + 0x50A28BE6u, 12) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f5(bb, cc, dd) + x[12] + 0x50A28BE6u, 6) + ee;
    cc = std::rotl(cc, 10);
    // The a words are traded after round 1; later rounds trade b, c, d and e in turn. The trade
    // must come after both lines finish the round.
    std::swap(a, aa);
    // Round 2 left starts on e, since 16 mod 5 = 1, and f2 reads the a just taken from the right
    // line.
    e = std::rotl(e + f2(a, b, c) + x[7] + 0x5A827999u, 7) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f2(e, a, b) + x[4] + 0x5A827999u, 6) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f2(d, e, a) + x[13] + 0x5A827999u, 8) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f2(c, d, e) + x[1] + 0x5A827999u, 13) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f2(b, c, d) + x[10] + 0x5A827999u, 11) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f2(a, b, c) + x[6] + 0x5A827999u, 9) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f2(e, a, b) + x[15] + 0x5A827999u, 7) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f2(d, e, a) + x[3] + 0x5A827999u, 15) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f2(c, d, e) + x[12] + 0x5A827999u, 7) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f2(b, c, d) + x[0] + 0x5A827999u, 12) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f2(a, b, c) + x[9] + 0x5A827999u, 15) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f2(e, a, b) + x[5] + 0x5A827999u, 9) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f2(d, e, a) + x[2] + 0x5A827999u, 11) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f2(c, d, e) + x[14] + 0x5A827999u, 7) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f2(b, c, d) + x[11] + 0x5A827999u, 13) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f2(a, b, c) + x[8] + 0x5A827999u, 12) + d;
    b = std::rotl(b, 10);
    // Round 2 right: f4 with its constant, starting on ee with the left line's former a.
    ee = std::rotl(ee + f4(aa, bb, cc) + x[6] + 0x5C4DD124u, 9) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f4(ee, aa, bb) + x[11] + 0x5C4DD124u, 13) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f4(dd, ee, aa) + x[3] + 0x5C4DD124u, 15) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f4(cc, dd, ee) + x[7] + 0x5C4DD124u, 7) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[0] + 0x5C4DD124u, 12) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f4(aa, bb, cc) + x[13] + 0x5C4DD124u, 8) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f4(ee, aa, bb) + x[5] + 0x5C4DD124u, 9) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f4(dd, ee, aa) + x[10] + 0x5C4DD124u, 11) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f4(cc, dd, ee) + x[14] + 0x5C4DD124u, 7) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[15] + 0x5C4DD124u, 7) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f4(aa, bb, cc) + x[8] + 0x5C4DD124u, 12) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f4(ee, aa, bb) + x[12] + 0x5C4DD124u, 7) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f4(dd, ee, aa) + x[4] + 0x5C4DD124u, 6) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f4(cc, dd, ee) + x[9] + 0x5C4DD124u, 15) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f4(bb, cc, dd) + x[1] + 0x5C4DD124u, 13) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f4(aa, bb, cc) + x[2] + 0x5C4DD124u, 11) + dd;
    bb = std::rotl(bb, 10);
    // The b words cross after round 2.
    std::swap(b, bb);
    // Round 3 left starts on d, since 32 mod 5 = 2, with f3 and its constant.
    d = std::rotl(d + f3(e, a, b) + x[3] + 0x6ED9EBA1u, 11) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f3(d, e, a) + x[10] + 0x6ED9EBA1u, 13) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f3(c, d, e) + x[14] + 0x6ED9EBA1u, 6) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f3(b, c, d) + x[4] + 0x6ED9EBA1u, 7) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f3(a, b, c) + x[9] + 0x6ED9EBA1u, 14) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f3(e, a, b) + x[15] + 0x6ED9EBA1u, 9) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f3(d, e, a) + x[8] + 0x6ED9EBA1u, 13) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f3(c, d, e) + x[1] + 0x6ED9EBA1u, 15) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f3(b, c, d) + x[2] + 0x6ED9EBA1u, 14) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f3(a, b, c) + x[7] + 0x6ED9EBA1u, 8) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f3(e, a, b) + x[0] + 0x6ED9EBA1u, 13) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f3(d, e, a) + x[6] + 0x6ED9EBA1u, 6) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f3(c, d, e) + x[13] + 0x6ED9EBA1u, 5) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f3(b, c, d) + x[11] + 0x6ED9EBA1u, 12) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f3(a, b, c) + x[5] + 0x6ED9EBA1u, 7) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f3(e, a, b) + x[12] + 0x6ED9EBA1u, 5) + c;
    a = std::rotl(a, 10);
    // Round 3 right: f3 as well, with its own constant and word order.
    dd = std::rotl(dd + f3(ee, aa, bb) + x[15] + 0x6D703EF3u, 9) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f3(dd, ee, aa) + x[5] + 0x6D703EF3u, 7) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f3(cc, dd, ee) + x[1] + 0x6D703EF3u, 15) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[3] + 0x6D703EF3u, 11) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f3(aa, bb, cc) + x[7] + 0x6D703EF3u, 8) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f3(ee, aa, bb) + x[14] + 0x6D703EF3u, 6) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f3(dd, ee, aa) + x[6] + 0x6D703EF3u, 6) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f3(cc, dd, ee) + x[9] + 0x6D703EF3u, 14) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[11] + 0x6D703EF3u, 12) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f3(aa, bb, cc) + x[8] + 0x6D703EF3u, 13) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f3(ee, aa, bb) + x[12] + 0x6D703EF3u, 5) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f3(dd, ee, aa) + x[2] + 0x6D703EF3u, 14) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f3(cc, dd, ee) + x[10] + 0x6D703EF3u, 13) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f3(bb, cc, dd) + x[0] + 0x6D703EF3u, 13) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f3(aa, bb, cc) + x[4] + 0x6D703EF3u, 7) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f3(ee, aa, bb) + x[13] + 0x6D703EF3u, 5) + cc;
    aa = std::rotl(aa, 10);
    // The c words cross after round 3.
    std::swap(c, cc);
    // Round 4 left starts on c, since 48 mod 5 = 3, with f4 and its constant.
    c = std::rotl(c + f4(d, e, a) + x[1] + 0x8F1BBCDCu, 11) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f4(c, d, e) + x[9] + 0x8F1BBCDCu, 12) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f4(b, c, d) + x[11] + 0x8F1BBCDCu, 14) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f4(a, b, c) + x[10] + 0x8F1BBCDCu, 15) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f4(e, a, b) + x[0] + 0x8F1BBCDCu, 14) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f4(d, e, a) + x[8] + 0x8F1BBCDCu, 15) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f4(c, d, e) + x[12] + 0x8F1BBCDCu, 9) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f4(b, c, d) + x[4] + 0x8F1BBCDCu, 8) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f4(a, b, c) + x[13] + 0x8F1BBCDCu, 9) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f4(e, a, b) + x[3] + 0x8F1BBCDCu, 14) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f4(d, e, a) + x[7] + 0x8F1BBCDCu, 5) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f4(c, d, e) + x[15] + 0x8F1BBCDCu, 6) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f4(b, c, d) + x[14] + 0x8F1BBCDCu, 8) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f4(a, b, c) + x[5] + 0x8F1BBCDCu, 6) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f4(e, a, b) + x[6] + 0x8F1BBCDCu, 5) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f4(d, e, a) + x[2] + 0x8F1BBCDCu, 12) + b;
    e = std::rotl(e, 10);
    // Round 4 right: f2 with its constant.
    cc = std::rotl(cc + f2(dd, ee, aa) + x[8] + 0x7A6D76E9u, 15) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f2(cc, dd, ee) + x[6] + 0x7A6D76E9u, 5) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[4] + 0x7A6D76E9u, 8) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f2(aa, bb, cc) + x[1] + 0x7A6D76E9u, 11) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f2(ee, aa, bb) + x[3] + 0x7A6D76E9u, 14) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f2(dd, ee, aa) + x[11] + 0x7A6D76E9u, 14) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f2(cc, dd, ee) + x[15] + 0x7A6D76E9u, 6) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[0] + 0x7A6D76E9u, 14) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f2(aa, bb, cc) + x[5] + 0x7A6D76E9u, 6) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f2(ee, aa, bb) + x[12] + 0x7A6D76E9u, 9) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f2(dd, ee, aa) + x[2] + 0x7A6D76E9u, 12) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f2(cc, dd, ee) + x[13] + 0x7A6D76E9u, 9) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f2(bb, cc, dd) + x[9] + 0x7A6D76E9u, 12) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f2(aa, bb, cc) + x[7] + 0x7A6D76E9u, 5) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f2(ee, aa, bb) + x[10] + 0x7A6D76E9u, 15) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f2(dd, ee, aa) + x[14] + 0x7A6D76E9u, 8) + bb;
    ee = std::rotl(ee, 10);
    // The d words cross after round 4.
    std::swap(d, dd);
    // Round 5 left starts on b, since 64 mod 5 = 4, with f5 and its constant.
    b = std::rotl(b + f5(c, d, e) + x[4] + 0xA953FD4Eu, 9) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f5(b, c, d) + x[0] + 0xA953FD4Eu, 15) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f5(a, b, c) + x[5] + 0xA953FD4Eu, 5) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f5(e, a, b) + x[9] + 0xA953FD4Eu, 11) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f5(d, e, a) + x[7] + 0xA953FD4Eu, 6) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f5(c, d, e) + x[12] + 0xA953FD4Eu, 8) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f5(b, c, d) + x[2] + 0xA953FD4Eu, 13) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f5(a, b, c) + x[10] + 0xA953FD4Eu, 12) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f5(e, a, b) + x[14] + 0xA953FD4Eu, 5) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f5(d, e, a) + x[1] + 0xA953FD4Eu, 12) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f5(c, d, e) + x[3] + 0xA953FD4Eu, 13) + a;
    d = std::rotl(d, 10);
    a = std::rotl(a + f5(b, c, d) + x[8] + 0xA953FD4Eu, 14) + e;
    c = std::rotl(c, 10);
    e = std::rotl(e + f5(a, b, c) + x[11] + 0xA953FD4Eu, 11) + d;
    b = std::rotl(b, 10);
    d = std::rotl(d + f5(e, a, b) + x[6] + 0xA953FD4Eu, 8) + c;
    a = std::rotl(a, 10);
    c = std::rotl(c + f5(d, e, a) + x[15] + 0xA953FD4Eu, 5) + b;
    e = std::rotl(e, 10);
    b = std::rotl(b + f5(c, d, e) + x[13] + 0xA953FD4Eu, 6) + a;
    d = std::rotl(d, 10);
    // Round 5 right: f1 with no constant.
    bb = std::rotl(bb + f1(cc, dd, ee) + x[12], 8) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[15], 5) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f1(aa, bb, cc) + x[10], 12) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f1(ee, aa, bb) + x[4], 9) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f1(dd, ee, aa) + x[1], 12) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f1(cc, dd, ee) + x[5], 5) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[8], 14) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f1(aa, bb, cc) + x[7], 6) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f1(ee, aa, bb) + x[6], 8) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f1(dd, ee, aa) + x[2], 13) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f1(cc, dd, ee) + x[13], 6) + aa;
    dd = std::rotl(dd, 10);
    aa = std::rotl(aa + f1(bb, cc, dd) + x[14], 5) + ee;
    cc = std::rotl(cc, 10);
    ee = std::rotl(ee + f1(aa, bb, cc) + x[0], 15) + dd;
    bb = std::rotl(bb, 10);
    dd = std::rotl(dd + f1(ee, aa, bb) + x[3], 13) + cc;
    aa = std::rotl(aa, 10);
    cc = std::rotl(cc + f1(dd, ee, aa) + x[9], 11) + bb;
    ee = std::rotl(ee, 10);
    bb = std::rotl(bb + f1(cc, dd, ee) + x[11], 11) + aa;
    dd = std::rotl(dd, 10);
    // The e words cross last, so each of the five letters has moved between the lines once.
    std::swap(e, ee);
    // After 80 steps the roles are back at the start, since 80 mod 5 = 0. Each variable is added
    // to the state word it was loaded from: the left line to State[0..4], the right to
    // State[5..9].
    State[0] += a;
    State[1] += b;
    State[2] += c;
    State[3] += d;
    State[4] += e;
    State[5] += aa;
    State[6] += bb;
    State[7] += cc;
    State[8] += dd;
    State[9] += ee;
}

} // namespace rs
