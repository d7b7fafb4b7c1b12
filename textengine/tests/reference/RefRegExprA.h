// A frozen copy of the regular-expression engine as it stood before its matcher marked failed
// states; only the test that compares the matcher with it builds it (regexpr_reference_test).
// The 8-bit regular-expression engine: the shared engine on single bytes, which in this program are
// the bytes of UTF-8 text. Sets compile to tiny or 256-bit sets, and the search skips every position
// whose byte cannot begin a match.
#pragma once

#include "textengine/tests/reference/RefRegExprEngine.h"

#include <array>
#include <string>
#include <string_view>

namespace rs::reference {

// The default case toggle of the 8-bit engine: the other case of a byte by the platform's case
// conversion of the one-character text; a byte of a multi-byte UTF-8 sequence stays as it is.
[[nodiscard]] char ToggleCase(char c);

struct TRegExprTraitsA
{
    using TUnit = char;
    static constexpr bool kHasFirstCharSet = true;
    static constexpr bool kHasFullSet = true;
    // A '\x{...}' digit is refused once the value already exceeds this (so that it stays one byte).
    static constexpr uint32_t kHexValueLimit = 15;
    // Ranges that stand for the Cyrillic alphabets of Windows-1251 under modifier r.
    static constexpr uint32_t kCyrillicLowerFirst = 0xE0;
    static constexpr uint32_t kCyrillicLowerLast = 0xFF;
    static constexpr uint32_t kCyrillicUpperFirst = 0xC0;
    static constexpr uint32_t kCyrillicUpperLast = 0xDF;

    [[nodiscard]] static std::string_view DefaultSpaceCharList() { return " \t\n\r\f"; }
    [[nodiscard]] static std::string_view DefaultWordCharList()
    {
        return "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    }
    [[nodiscard]] static std::string_view DefaultLineSeparatorList() { return "\r\n"; }
    [[nodiscard]] static std::string_view DefaultLinePairedSeparator() { return "\r\n"; }
    [[nodiscard]] static std::string_view Digits() { return "0123456789"; }
    [[nodiscard]] static std::string_view CyrillicLower();
    [[nodiscard]] static std::string_view CyrillicUpper();
    [[nodiscard]] static const std::array<char, 256>& DefaultToggleTable();
    [[nodiscard]] static char DefaultToggle(char c) { return ToggleCase(c); }
    [[nodiscard]] static std::string ToUtf8(std::string_view text) { return std::string(text); }
    [[nodiscard]] static std::string FromUtf8(std::string_view text) { return std::string(text); }
};

extern template class TRegExprEngine<TRegExprTraitsA>;

class TRegExprA : public TRegExprEngine<TRegExprTraitsA>
{
public:
    // True when the modifier (1 to 6) is on in the current set.
    [[nodiscard]] bool GetModifier(int32_t number);
};

} // namespace rs::reference
