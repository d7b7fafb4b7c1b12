// Fuzz target for the text combo box's placeholder words: whatever a settings file holds, decoding,
// encoding and localising end without a crash; a text without "<" comes back unchanged through
// encoding and decoding in every language, and localising leaves it alone while separators stay.
#include "controls/TextComboBoxTexts.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses the switches, the rest is the text.
    const uint8_t flags = data[0];
    const std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
    const rs::TTextComboBoxReplacements replacements { (flags & 1) != 0, (flags & 2) != 0, (flags & 4) != 0,
        (flags & 8) != 0, (flags & 16) != 0 };
    for (const rs::LanguageId language :
        { rs::kLanguageIdEN, rs::kLanguageIdDE, rs::kLanguageIdES, rs::kLanguageIdFR, rs::kLanguageIdRU }) {
        const std::string encoded = rs::EncodeTextComboBoxPlaceholders(text, replacements, language);
        const std::string decoded = rs::DecodeTextComboBoxPlaceholders(encoded, replacements);
        if (text.find('<') == std::string_view::npos && decoded != text)
            std::abort();
        const std::string localized = rs::LocalizeTextComboBoxText(text, replacements, language, ",");
        if (!replacements.ReplaceDecimalSeparatorForLanguage && text.find('<') == std::string_view::npos
            && localized != text)
            std::abort();
        (void)rs::DecodeTextComboBoxPlaceholders(text, replacements);
    }
    return 0;
}
