// A frozen copy of the regular-expression engine as it stood before its matcher marked failed
// states; only the test that compares the matcher with it builds it (regexpr_reference_test).
// The 8-bit regular-expression engine: its defaults and its case toggle. The shared engine's stages
// (KVLRegExprCompiler.cpp and the units beside it) instantiate it on bytes.
#include "textengine/tests/reference/RefRegExprA.h"

#include "platform/Utf8.h"

namespace rs::reference {

char ToggleCase(char c)
{
    const std::string text(1, c);
    const std::string upper = UTF8UpperCase(text);
    if (!upper.empty() && upper[0] != c)
        return upper[0];
    const std::string lower = UTF8LowerCase(text);
    return lower.empty() ? c : lower[0];
}

std::string_view TRegExprTraitsA::CyrillicLower()
{
    // The 33 lower-case letters of Windows-1251 in alphabetical order: ё (0xB8) after е (0xE5).
    static const std::string letters = [] {
        std::string text;
        for (int c = 0xE0; c <= 0xFF; ++c) {
            text.push_back(char(c));
            if (c == 0xE5)
                text.push_back(char(0xB8));
        }
        return text;
    }();
    return letters;
}

std::string_view TRegExprTraitsA::CyrillicUpper()
{
    // The 33 upper-case letters: Ё (0xA8) after Е (0xC5).
    static const std::string letters = [] {
        std::string text;
        for (int c = 0xC0; c <= 0xDF; ++c) {
            text.push_back(char(c));
            if (c == 0xC5)
                text.push_back(char(0xA8));
        }
        return text;
    }();
    return letters;
}

const std::array<char, 256>& TRegExprTraitsA::DefaultToggleTable()
{
    static const std::array<char, 256> table = [] {
        std::array<char, 256> toggled {};
        for (int c = 0; c < 256; ++c)
            toggled[size_t(c)] = ToggleCase(char(c));
        return toggled;
    }();
    return table;
}

bool TRegExprA::GetModifier(int32_t number)
{
    if (number < rmodI || number > rmodX) {
        Error(reeModifierOutOfRange);
        return false;
    }
    return (Modifiers() & (1 << (number - 1))) != 0;
}

} // namespace rs::reference
