// Number texts in the bases 2 to 62 and a few byte helpers. Digits are "0"-"9" (0 to 9), "A"-"Z"
// (10 to 35) and "a"-"z" (36 to 61); up to base 36 a text is upper-cased before it is read, so
// letter case matters only above 36. TBigNumber carries numbers of any length, so ConvertBase is
// exact for texts of any length. A base outside 2 to 62 reads and writes as the number 0.
#pragma once

#include "foundation/KVLBasic.h"

#include <cstdint>
#include <istream>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

using TBytes = std::vector<uint8_t>;

// The digit value of a character; 0 for a character that is no digit.
[[nodiscard]] int32_t DigitToValue(char digit);
// The value of a hexadecimal digit of either case; -1 for a character that is none.
[[nodiscard]] int HexDigitValue(char c);
// The digit of a value 0 to 61; the empty text for any other value.
[[nodiscard]] std::string ValueToDigit(int32_t value);
// The value of the text in the base, signed 64-bit, wrapping on overflow. Letters at or beyond the
// base are skipped; any other character that is no digit counts as the digit 0 ("1-2" in base 10
// is 102).
[[nodiscard]] int64_t BaseStrToInt64(std::string_view text, uint8_t base);
// The number of the text read in fromBase, written in toBase; "0" for no digits.
[[nodiscard]] std::string ConvertBase(std::string_view text, uint8_t fromBase, uint8_t toBase);

// A non-negative number of any length as digits in a fixed base, least significant first.
class TBigNumber
{
public:
    explicit TBigNumber(uint8_t base);

    // The digits, index 0 the least significant; after normalising every digit is below Base; no
    // digits means 0.
    TIntArray Digits;
    const uint8_t Base;
    // Every arithmetic operation normalises afterwards.
    bool AutoNormalize = true;

    // Adds the value of the text read in fromBase (trimmed of blanks and control characters).
    // Digits are not checked against fromBase; normalising carries them.
    void ParseText(std::string_view text, uint8_t fromBase);
    // Adds the value to the lowest digit, creating it when there is none.
    void AddInt(int32_t value);
    // Adds other's digits (same base, least significant first) position by position.
    void AddDigits(const TIntArray& other);
    void MultiplyBy(int32_t factor);
    // Carries every digit not below Base into the next one, appending top digits as needed.
    void Normalize();
    // The digits from the most significant on, leading zeros included; "0" when there are none.
    [[nodiscard]] std::string ToText() const;
    [[nodiscard]] TIntArray GetDigits() const;

private:
    [[nodiscard]] bool HasValidBase() const;
};

// Bytes from hexadecimal text: with a separator one byte per piece between separators, without
// one per two characters (an odd last character is ignored). A piece that is not all hexadecimal
// digits gives 0; a larger value keeps its low 8 bits.
[[nodiscard]] TBytes HexToBytes(std::string_view text, std::string_view separator);
[[nodiscard]] std::string BytesToAnsiString(const TBytes& bytes);
// cpUTF16LE for 0xFF 0xFE, cpUTF16BE for 0xFE 0xFF, cpUTF8 for 0xEF 0xBB 0xBF at the start; 0 otherwise.
[[nodiscard]] int32_t BomCodePageOfBytes(const TBytes& bytes);
// UTF-16 with a byte-order mark becomes UTF-8, the mark kept as U+FEFF (the mark alone gives the
// empty text); other bytes come back unchanged.
[[nodiscard]] std::string BytesToUtf8Text(const TBytes& bytes);
// The whole stream from its start; the position is 0 afterwards.
[[nodiscard]] TBytes StreamToBytes(std::istream& stream);

} // namespace rs
