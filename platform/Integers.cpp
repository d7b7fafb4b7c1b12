// Integer conversion with base prefixes and whole-text, in-range reading; see Integers.h.
#include "platform/Integers.h"

#include "platform/Ascii.h"

#include <limits>

namespace rs {

namespace {

    // Non-alphanumeric characters give 99, which no base reaches, so the digit check in
    // ReadInteger rejects them without a separate test.
    int DigitValue(char c)
    {
        if (IsAsciiDigit(c))
            return c - '0';
        if (IsAsciiLower(c))
            return c - 'a' + 10;
        if (IsAsciiUpper(c))
            return c - 'A' + 10;
        return 99;
    }

    template <typename T> std::optional<T> ReadInteger(std::string_view text)
    {
        size_t pos = 0;
        while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t'))
            ++pos;
        bool negative = false;
        if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) {
            negative = text[pos] == '-';
            ++pos;
        }
        int base = 10;
        if (pos < text.size()) {
            const char c = text[pos];
            if (c == '$' || c == 'x' || c == 'X') {
                base = 16;
                ++pos;
            } else if (c == '%') {
                base = 2;
                ++pos;
            } else if (c == '&') {
                base = 8;
                ++pos;
            } else if (c == '0' && pos + 1 < text.size() && (text[pos + 1] == 'x' || text[pos + 1] == 'X')) {
                base = 16;
                pos += 2;
            }
        }
        // Text that is empty, or holds only blanks, a sign or a prefix (such as "-$"), has no
        // digits and reads as no number.
        if (pos >= text.size())
            return std::nullopt;

        // Accumulate the magnitude unsigned; the negative range is one larger than the positive one.
        using Unsigned = std::make_unsigned_t<T>;
        // For int32_t the limit is 2147483647, or 2147483648 when negative, so the smallest value
        // can be read.
        const Unsigned limit
            = negative ? Unsigned(std::numeric_limits<T>::max()) + 1u : Unsigned(std::numeric_limits<T>::max());
        Unsigned magnitude = 0;
        for (; pos < text.size(); ++pos) {
            const int digit = DigitValue(text[pos]);
            if (digit >= base)
                return std::nullopt;
            // Checks magnitude * base + digit <= limit without overflowing. For example, with base
            // 10, limit 2147483647 and magnitude 214748364, digit 7 passes (2147483640 / 10 =
            // 214748364) but digit 8 fails (2147483639 / 10 = 214748363).
            if (magnitude > (limit - Unsigned(digit)) / Unsigned(base))
                return std::nullopt;
            magnitude = magnitude * Unsigned(base) + Unsigned(digit);
        }
        if (negative)
            return static_cast<T>(Unsigned(0) - magnitude);
        return static_cast<T>(magnitude);
    }

} // namespace

std::optional<int32_t> ReadInteger32(std::string_view text) { return ReadInteger<int32_t>(text); }

std::optional<int64_t> ReadInteger64(std::string_view text) { return ReadInteger<int64_t>(text); }

bool IsValidInteger(std::string_view text)
{
    return !text.empty() && text.size() < 256 && ReadInteger32(text).has_value();
}

std::optional<int32_t> ReadDecimalInteger32(std::string_view text)
{
    size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '-' || text[pos] == '+'))
        negative = text[pos++] == '-';
    if (pos == text.size())
        return std::nullopt;
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        if (!IsAsciiDigit(text[pos]))
            return std::nullopt;
        value = value * 10 + (text[pos] - '0');
        // The check inside the loop keeps value small whatever the digit count, and it allows one
        // past the maximum so that "-2147483648" reads.
        if (value > int64_t(std::numeric_limits<int32_t>::max()) + 1)
            return std::nullopt;
    }
    value = negative ? -value : value;
    // A positive 2147483648 passed the loop check and is rejected here.
    if (value > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    return int32_t(value);
}

} // namespace rs
