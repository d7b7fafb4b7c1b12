// A frozen copy of the regular-expression engine as it stood before its matcher marked failed
// states; only the test that compares the matcher with it builds it (regexpr_reference_test).
// The UTF-16 regular-expression engine: its defaults and its case toggle. The shared engine's stages
// (KVLRegExprCompiler.cpp and the units beside it) instantiate it on UTF-16 units.
#include "textengine/tests/reference/RefRegExprW.h"

#include "platform/Utf16.h"
#include "textengine/tests/reference/RefRegExprA.h"

namespace rs::reference {

char16_t ToggleCaseW(char16_t c)
{
    // Below 128 the toggle is the 8-bit engine's; case-insensitive matching in this engine therefore
    // folds exactly the ASCII letters, never a letter whose other case lies elsewhere.
    if (c >= 128)
        return c;
    return static_cast<char16_t>(static_cast<unsigned char>(ToggleCase(static_cast<char>(c))));
}

const std::array<char16_t, 256>& TRegExprTraitsW::DefaultToggleTable()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> toggled {};
        for (char16_t c = 0; c < 256; ++c)
            toggled[c] = ToggleCaseW(c);
        return toggled;
    }();
    return table;
}

std::string TRegExprTraitsW::ToUtf8(std::u16string_view text) { return UTF16ToUTF8(text); }

std::u16string TRegExprTraitsW::FromUtf8(std::string_view text) { return UTF8ToUTF16(text); }

} // namespace rs::reference
