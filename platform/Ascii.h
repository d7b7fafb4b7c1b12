// Character tests and case changes that look at ASCII only: bytes from 0x80 up (parts of UTF-8
// sequences) and every other code point pass unchanged. Keywords, language codes, number texts and
// placeholders are matched with these; texts shown to the user go through the Unicode case mapping
// of Utf8.h instead.
#pragma once

#include <string>
#include <string_view>

namespace rs {

template <typename C> [[nodiscard]] constexpr bool IsAsciiDigit(C c) { return c >= C('0') && c <= C('9'); }
template <typename C> [[nodiscard]] constexpr bool IsAsciiUpper(C c) { return c >= C('A') && c <= C('Z'); }
template <typename C> [[nodiscard]] constexpr bool IsAsciiLower(C c) { return c >= C('a') && c <= C('z'); }
template <typename C> [[nodiscard]] constexpr bool IsAsciiLetter(C c) { return IsAsciiUpper(c) || IsAsciiLower(c); }
template <typename C> [[nodiscard]] constexpr C AsciiToUpper(C c) { return IsAsciiLower(c) ? C(c - 'a' + 'A') : c; }
template <typename C> [[nodiscard]] constexpr C AsciiToLower(C c) { return IsAsciiUpper(c) ? C(c - 'A' + 'a') : c; }
// The value of a hexadecimal digit of either case, -1 for any other character.
template <typename C> [[nodiscard]] constexpr int AsciiHexDigitValue(C c)
{
    if (IsAsciiDigit(c))
        return int(c - C('0'));
    if (c >= C('a') && c <= C('f'))
        return int(c - C('a')) + 10;
    if (c >= C('A') && c <= C('F'))
        return int(c - C('A')) + 10;
    return -1;
}

[[nodiscard]] inline std::string AsciiUpperCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiToUpper(c);
    return out;
}

[[nodiscard]] inline std::string AsciiLowerCase(std::string_view text)
{
    std::string out(text);
    for (char& c : out)
        c = AsciiToLower(c);
    return out;
}

} // namespace rs
