// A frozen copy of the regular-expression engine as it stood before its matcher marked failed
// states; only the test that compares the matcher with it builds it (regexpr_reference_test).
// The UTF-16 regular-expression engine: the shared engine on UTF-16 code units. It is what the
// file-name filters compile their patterns with, and what the text helpers switch to for patterns
// beyond plain ASCII. Against the 8-bit engine it differs in its defaults (word characters with the
// German umlauts, "ß" and "_"; Unicode line separators), in "\x{...}" reaching U+FFFF, in the Cyrillic
// ranges of modifier r, and in its case toggle, which folds only A-Z and a-z. A character outside the
// basic plane is two units, and "." matches one of them.
#pragma once

#include "textengine/tests/reference/RefRegExprEngine.h"

#include <array>
#include <string>
#include <string_view>

namespace rs::reference {

// The default case toggle of the UTF-16 engine: the other case of A-Z and a-z; every other unit,
// accented letters included, stays as it is.
[[nodiscard]] char16_t ToggleCaseW(char16_t c);

struct TRegExprTraitsW
{
    using TUnit = char16_t;
    static constexpr bool kHasFirstCharSet = false;
    static constexpr bool kHasFullSet = false;
    // A '\x{...}' digit is refused once the value already exceeds this (so that it stays one unit).
    static constexpr uint32_t kHexValueLimit = 0xFFF;
    // Ranges that stand for the Cyrillic alphabets under modifier r; the lower-case range
    // followed by the upper-case one ("а-Я") stands for both.
    static constexpr uint32_t kCyrillicLowerFirst = 0x0430;
    static constexpr uint32_t kCyrillicLowerLast = 0x044F;
    static constexpr uint32_t kCyrillicUpperFirst = 0x0410;
    static constexpr uint32_t kCyrillicUpperLast = 0x042F;

    [[nodiscard]] static std::u16string_view DefaultSpaceCharList() { return u" \t\n\r\f"; }
    [[nodiscard]] static std::u16string_view DefaultWordCharList()
    {
        return u"0123456789aäbcdefghijklmnoöpqrsßtuüvwxyzAÄBCDEFGHIJKLMNOÖPQRSTUÜVWXYZ_";
    }
    [[nodiscard]] static std::u16string_view DefaultLineSeparatorList() { return u"\r\n\v\f\u2028\u2029\u0085"; }
    [[nodiscard]] static std::u16string_view DefaultLinePairedSeparator() { return u"\r\n"; }
    [[nodiscard]] static std::u16string_view Digits() { return u"0123456789"; }
    // The 33 letters of each alphabet, ё and Ё (outside the plain ranges) included.
    [[nodiscard]] static std::u16string_view CyrillicLower() { return u"абвгдеёжзийклмнопрстуфхцчшщъыьэюя"; }
    [[nodiscard]] static std::u16string_view CyrillicUpper() { return u"АБВГДЕЁЖЗИЙКЛМНОПРСТУФХЦЧШЩЪЫЬЭЮЯ"; }
    [[nodiscard]] static const std::array<char16_t, 256>& DefaultToggleTable();
    [[nodiscard]] static char16_t DefaultToggle(char16_t c) { return ToggleCaseW(c); }
    [[nodiscard]] static std::string ToUtf8(std::u16string_view text);
    [[nodiscard]] static std::u16string FromUtf8(std::string_view text);
};

extern template class TRegExprEngine<TRegExprTraitsW>;

class TRegExprW : public TRegExprEngine<TRegExprTraitsW>
{
};

} // namespace rs::reference
