// The texts of the text combo box without the widget: characters a user cannot type or see in a
// one-line field (CR LF, blank, TAB, the empty text) written as bracketed placeholder words in the
// language of the user interface, read back from the words of any of the four languages, and decimal
// separators of a plain number adapted to the language.
#pragma once

#include "localisation/SprConsts.h"

#include <string>
#include <string_view>

namespace rs {

// Which characters have a placeholder, and whether decimal separators follow the language.
struct TTextComboBoxReplacements
{
    bool ReplaceEmpty = true;
    bool ReplaceLinebreak = true;
    bool ReplaceSpace = true;
    bool ReplaceTab = true;
    bool ReplaceDecimalSeparatorForLanguage = false;
};

// The placeholder words turned into their characters, the words matched without regard to case; a
// text without "<" is returned as it is.
[[nodiscard]] std::string DecodeTextComboBoxPlaceholders(
    std::string_view text, const TTextComboBoxReplacements& replacements);
// The characters turned into the language's placeholder words.
[[nodiscard]] std::string EncodeTextComboBoxPlaceholders(
    std::string_view text, const TTextComboBoxReplacements& replacements, LanguageId language);
// The text as the language writes it: the decimal separator of a plain decimal number (German a
// comma, English a point, other languages the system's separator), and placeholders written again
// in the language's words. A text without "<" keeps its real blanks, tabs and line breaks, and a
// text that is no plain number (a file name, say) keeps its points and commas.
[[nodiscard]] std::string LocalizeTextComboBoxText(std::string_view text, const TTextComboBoxReplacements& replacements,
    LanguageId language, std::string_view systemDecimalSeparator);

} // namespace rs
