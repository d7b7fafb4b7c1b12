// Number bases, the arbitrary-length number and the byte helpers; see KVLNumbers.h.
//
// Design note on ParseText: reading a text in a base other than the number's own adds
// digit x fromBase^position for every character. Summing those terms one by one costs a power per
// character; Horner's scheme (multiply what was read so far by fromBase, add the next digit) gives
// the same sum with one small multiplication per character, so long texts convert in time
// proportional to the square of their length. Each step multiplies digits below 62 by at most 62,
// far inside 32-bit digit arithmetic.
#include "foundation/KVLNumbers.h"

#include "platform/Ascii.h"
#include "platform/TextIds.h"
#include "platform/Utf16.h"

#include <iterator>

namespace rs {

namespace {

    constexpr uint8_t kMinBase = 2;
    constexpr uint8_t kMaxBase = 62;

    bool IsValidBase(uint8_t base) { return base >= kMinBase && base <= kMaxBase; }

    // The signed 32-bit sum, wrapping instead of overflowing.
    int32_t WrappingAdd(int32_t a, int64_t b) { return int32_t(uint32_t(int64_t(a) + b)); }

    uint8_t HexPieceValue(std::string_view piece)
    {
        if (piece.empty())
            return 0;
        unsigned value = 0;
        for (char c : piece) {
            const int digit = HexDigitValue(c);
            if (digit < 0)
                return 0;
            value = (value * 16 + unsigned(digit)) & 0xFF;
        }
        return uint8_t(value);
    }

} // namespace

int HexDigitValue(char c) { return AsciiHexDigitValue(c); }

int32_t DigitToValue(char digit)
{
    if (IsAsciiDigit(digit))
        return digit - '0';
    if (IsAsciiUpper(digit))
        return digit - 'A' + 10;
    if (IsAsciiLower(digit))
        return digit - 'a' + 36;
    return 0;
}

std::string ValueToDigit(int32_t value)
{
    static constexpr char kDigits[] = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (value < 0 || value >= kMaxBase)
        return std::string();
    return std::string(1, kDigits[value]);
}

int64_t BaseStrToInt64(std::string_view text, uint8_t base)
{
    if (text.empty() || !IsValidBase(base))
        return 0;
    const std::string digits = base <= 36 ? AsciiUpperCase(text) : std::string(text);
    uint64_t result = 0;
    uint64_t weight = 1;
    for (auto it = digits.rbegin(); it != digits.rend(); ++it) {
        const int32_t digit = DigitToValue(*it);
        if (digit >= base)
            continue;
        result += uint64_t(digit) * weight;
        weight *= base;
    }
    return int64_t(result);
}

std::string ConvertBase(std::string_view text, uint8_t fromBase, uint8_t toBase)
{
    TBigNumber number(toBase);
    number.ParseText(text, fromBase);
    return number.ToText();
}

// ---- TBigNumber ----

TBigNumber::TBigNumber(uint8_t base)
    : Base(base)
{ }

bool TBigNumber::HasValidBase() const { return IsValidBase(Base); }

void TBigNumber::ParseText(std::string_view text, uint8_t fromBase)
{
    if (!HasValidBase() || !IsValidBase(fromBase) || text.empty())
        return;
    const std::string digits = TrimControlAndSpace(fromBase <= 36 ? AsciiUpperCase(text) : std::string(text));
    if (digits.empty())
        return;
    if (fromBase == Base) {
        TIntArray own;
        own.reserve(digits.size());
        for (auto it = digits.rbegin(); it != digits.rend(); ++it)
            own.push_back(DigitToValue(*it));
        AddDigits(own);
        return;
    }
    // Leading zero digits add nothing; skipping them keeps the value free of leading zero digits,
    // as summing only the non-zero terms would.
    TBigNumber value(Base);
    for (char c : digits) {
        const int32_t digit = DigitToValue(c);
        value.MultiplyBy(fromBase);
        if (digit != 0 || !value.Digits.empty())
            value.AddInt(digit);
    }
    AddDigits(value.Digits);
}

void TBigNumber::AddInt(int32_t value)
{
    if (!HasValidBase())
        return;
    if (Digits.empty())
        Digits.push_back(0);
    Digits[0] = WrappingAdd(Digits[0], value);
    if (AutoNormalize)
        Normalize();
}

void TBigNumber::AddDigits(const TIntArray& other)
{
    if (!HasValidBase())
        return;
    if (Digits.size() < other.size())
        Digits.resize(other.size(), 0);
    for (size_t i = 0; i < other.size(); ++i)
        Digits[i] = WrappingAdd(Digits[i], other[i]);
    if (AutoNormalize)
        Normalize();
}

void TBigNumber::MultiplyBy(int32_t factor)
{
    if (!HasValidBase())
        return;
    if (!AutoNormalize) {
        for (int32_t& digit : Digits)
            digit = int32_t(uint32_t(int64_t(digit) * factor));
        return;
    }
    // Multiplying and carrying in one 64-bit pass gives what multiplying every digit and then
    // normalising gives, without a product ever overflowing a digit.
    int64_t carry = 0;
    for (int32_t& digit : Digits) {
        const int64_t product = int64_t(digit) * factor + carry;
        carry = 0;
        if (product >= Base) {
            carry = product / Base;
            digit = int32_t(product % Base);
        } else {
            digit = int32_t(uint32_t(product));
        }
    }
    while (carry > 0) {
        Digits.push_back(int32_t(carry % Base));
        carry /= Base;
    }
}

void TBigNumber::Normalize()
{
    if (!HasValidBase())
        return;
    int64_t carry = 0;
    for (int32_t& digit : Digits) {
        const int64_t value = int64_t(digit) + carry;
        carry = 0;
        if (value >= Base) {
            carry = value / Base;
            digit = int32_t(value % Base);
        } else {
            digit = int32_t(value);
        }
    }
    while (carry > 0) {
        Digits.push_back(int32_t(carry % Base));
        carry /= Base;
    }
}

std::string TBigNumber::ToText() const
{
    if (Digits.empty())
        return "0";
    std::string text;
    text.reserve(Digits.size());
    for (auto it = Digits.rbegin(); it != Digits.rend(); ++it)
        text += ValueToDigit(*it);
    return text;
}

TIntArray TBigNumber::GetDigits() const { return Digits; }

// ---- Bytes ----

TBytes HexToBytes(std::string_view text, std::string_view separator)
{
    TBytes bytes;
    if (!separator.empty()) {
        TStrArray pieces;
        Explode(pieces, separator, text);
        bytes.reserve(pieces.size());
        for (const std::string& piece : pieces)
            bytes.push_back(HexPieceValue(piece));
        return bytes;
    }
    bytes.reserve(text.size() / 2);
    for (size_t pos = 0; pos + 1 < text.size(); pos += 2)
        bytes.push_back(HexPieceValue(text.substr(pos, 2)));
    return bytes;
}

std::string BytesToAnsiString(const TBytes& bytes) { return std::string(bytes.begin(), bytes.end()); }

int32_t BomCodePageOfBytes(const TBytes& bytes)
{
    const std::string_view head(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    for (const CodePageId id : { cpUTF16LE, cpUTF16BE, cpUTF8 }) {
        if (head.starts_with(WrittenSignature(id)))
            return id;
    }
    return 0;
}

std::string BytesToUtf8Text(const TBytes& bytes)
{
    const int32_t codePage = BomCodePageOfBytes(bytes);
    if (codePage != cpUTF16LE && codePage != cpUTF16BE)
        return BytesToAnsiString(bytes);
    if (bytes.size() == WrittenSignature(codePage).size())
        return std::string();
    // The mark stays in the text as U+FEFF: the whole array is converted, mark included.
    return UTF16BytesToUTF8(
        std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), codePage == cpUTF16BE);
}

TBytes StreamToBytes(std::istream& stream)
{
    stream.clear();
    stream.seekg(0, std::ios::beg);
    TBytes bytes((std::istreambuf_iterator<char>(stream)), std::istreambuf_iterator<char>());
    stream.clear();
    stream.seekg(0, std::ios::beg);
    return bytes;
}

} // namespace rs
