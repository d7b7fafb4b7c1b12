// The encoding detection of KVLTextFiles as a scanner fed a file's bytes in pieces, for the readers
// that detect while they read (so that a file is read once) and for DetectTextEncoding itself.
#pragma once

#include <cstddef>
#include <cstdint>

namespace rs {

class TEncodingScanner
{
public:
    // The next bytes of the file, in order from its first byte.
    void Feed(const unsigned char* p, size_t size);
    // True once more bytes cannot change the result.
    [[nodiscard]] bool Decided() const;
    // True once more bytes can change the result only by a unit that is no code point in the UTF-16
    // or UTF-32 form found so far: a reader may decode with that form, whose decoder meets such a
    // unit as a lost one, and read again where the result changed.
    [[nodiscard]] bool DecidedUpToUnits() const;
    // The id DetectTextEncoding gives for the bytes fed so far as the whole file.
    [[nodiscard]] uint32_t Result(bool addBomOffset) const;
    // The id for the bytes fed so far when more bytes follow: Result without the verdict on a
    // sequence cut off at the end, which the next bytes may complete. A reader that acts on the
    // answer before the file has ended uses it, and Result once it has.
    [[nodiscard]] uint32_t ResultSoFar(bool addBomOffset) const;
    // True while no byte fed was 0x80 or above.
    [[nodiscard]] bool SevenBit() const { return m_sevenBit; }
    // True when the bytes fed so far, taken as the whole file, have the structure of UTF-8 (see
    // HasUtf8Structure), whatever the pattern of their zero bytes says.
    [[nodiscard]] bool HoldsUtf8Structure() const;
    // The number of bytes fed.
    [[nodiscard]] uint64_t Size() const { return m_index; }

    // True when every lead byte of the text is followed by exactly the continuation bytes it
    // announces, none is cut off at the end, and no byte is 0xF8 or above: the structure of UTF-8 that
    // detection checks (overlong forms and surrogates are not looked at).
    [[nodiscard]] static bool HasUtf8Structure(const unsigned char* p, size_t size);

private:
    // The forms of the zero-byte patterns, as bits: each is weighed only while its units are all
    // code points.
    enum : uint8_t { unitsUtf16LE = 1, unitsUtf16BE = 2, unitsUtf32LE = 4, unitsUtf32BE = 8, unitsAll = 15 };

    void CountZeros(const unsigned char* p, size_t size);
    void CheckUnits(const unsigned char* p, size_t size);
    void TakeUnitByte(unsigned char byte, uint64_t index);
    void CheckUnits16(unsigned char first, unsigned char second);
    void FollowUnit16(unsigned char high, bool& open, uint8_t form);
    void CheckUnit32(const unsigned char* unit);
    void DropForms(uint8_t forms);
    void PruneUnitChecks();
    [[nodiscard]] uint8_t PatternForms() const;
    void CheckUtf8(const unsigned char* p, size_t size);
    bool ScalarCheck(unsigned char byte);
    void Fail();
    [[nodiscard]] int32_t Signature() const;
    [[nodiscard]] uint32_t Verdict(bool addBomOffset, bool ended) const;

    // The first four bytes, for the signatures.
    unsigned char m_head[4] = {};
    uint64_t m_index = 0;
    uint64_t m_zeros[4] = {};
    bool m_sevenBit = true;
    bool m_counting = true;
    bool m_utf8Valid = true;
    bool m_checkingUtf8 = true;
    // The last three bytes checked, nearest first; zero before the first byte.
    unsigned char m_last1 = 0;
    unsigned char m_last2 = 0;
    unsigned char m_last3 = 0;
    // The forms whose units fed so far are all code points, and those still checked (a form the
    // zero count can no longer pick is not).
    uint8_t m_unitsValid = unitsAll;
    uint8_t m_unitChecks = unitsAll;
    // A UTF-16 first surrogate waits for its second.
    bool m_openLE = false;
    bool m_openBE = false;
    // The bytes of the group of four that the last feed ended in.
    unsigned char m_unit[4] = {};
};

} // namespace rs
