// Placeholder words and decimal separators of the text combo box.
#include "controls/TextComboBoxTexts.h"

#include "foundation/KVLBasic.h"

#include <array>

namespace rs {
namespace {

    // Each placeholder's words in the order English, German, Spanish, French.
    using TWords = std::array<std::string_view, 4>;
    // Each row is indexed by the columns of WordFor: 0 English, 1 German, 2 Spanish, 3 French.
    constexpr TWords kLinebreakWords = { "<linebreak>", "<zeilenumbruch>", "<salto-de-linea>", "<saut-de-ligne>" };
    constexpr TWords kSpaceWords = { "<space>", "<leerzeichen>", "<espacio>", "<espace>" };
    constexpr TWords kEmptyWords = { "<empty>", "<leer>", "<vacio>", "<vide>" };
    // The tab word is the same in every language, so it is passed four times when decoding.
    constexpr std::string_view kTabWord = "<tab>";

    // The word the language writes; languages without words of their own write the English one.
    std::string_view WordFor(const TWords& words, LanguageId language)
    {
        constexpr std::array<LanguageId, 4> kColumns = { kLanguageIdEN, kLanguageIdDE, kLanguageIdES, kLanguageIdFR };
        // The loop starts at column 1 because English is the fallback anyway: for kLanguageIdFR it
        // returns words[3], "<saut-de-ligne>", and for any language not in the table it returns
        // words[0].
        for (size_t column = 1; column < kColumns.size(); ++column)
            if (kColumns[column] == language)
                return words[column];
        return words[0];
    }

    void ReplaceEachIgnoringCase(std::string& text, const TWords& words, std::string_view by)
    {
        constexpr int32_t kAllIgnoringCase = 3;
        // Each of the four languages' words is replaced, so a text written with the words of any
        // language decodes, whatever language is active.
        for (std::string_view word : words)
            text = ReplaceTextUTF8(text, word, by, kAllIgnoringCase);
    }

    bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // An optional sign, digits and exactly one separator: the only texts whose separator is a
    // decimal separator rather than part of a name, a list or a thousands group.
    bool IsPlainDecimalNumber(std::string_view text, char separator)
    {
        // Skips one leading sign; a second sign makes the text no plain number.
        size_t pos = !text.empty() && (text[0] == '-' || text[0] == '+') ? 1 : 0;
        int digits = 0;
        int separators = 0;
        for (; pos < text.size(); ++pos) {
            if (IsDigit(text[pos]))
                ++digits;
            else if (text[pos] == separator)
                ++separators;
            else
                return false;
        }
        // Worked cases with '.': "-3.5" has 2 digits and 1 separator and passes; "1.2.3" has 2
        // separators and fails; "." has no digit and fails; "v1.2" fails at 'v'.
        return digits > 0 && separators == 1;
    }

    std::string SwapSeparator(std::string_view text, char separator, std::string_view by)
    {
        if (!IsPlainDecimalNumber(text, separator))
            return std::string(text);
        // Exactly one separator is present, so replacing all of them replaces just that one, and
        // the replacement may be longer than one character.
        return FastReplaceAll(text, std::string_view(&separator, 1), by);
    }

} // namespace

std::string DecodeTextComboBoxPlaceholders(std::string_view text, const TTextComboBoxReplacements& replacements)
{
    std::string result(text);
    // Every placeholder word begins with '<', so a text without one cannot hold any.
    if (result.find('<') == std::string::npos)
        return result;
    if (replacements.ReplaceLinebreak)
        ReplaceEachIgnoringCase(result, kLinebreakWords, "\r\n");
    if (replacements.ReplaceSpace)
        ReplaceEachIgnoringCase(result, kSpaceWords, " ");
    // This check runs again because the line-break and space words may have been the only
    // bracketed words.
    if (result.find('<') != std::string::npos) {
        if (replacements.ReplaceTab)
            ReplaceEachIgnoringCase(result, { kTabWord, kTabWord, kTabWord, kTabWord }, "\t");
        if (replacements.ReplaceEmpty)
            ReplaceEachIgnoringCase(result, kEmptyWords, "");
    }
    return result;
}

std::string EncodeTextComboBoxPlaceholders(
    std::string_view text, const TTextComboBoxReplacements& replacements, LanguageId language)
{
    std::string result(text);
    // The empty word stands only for a text that is wholly empty, never for part of one.
    if (replacements.ReplaceEmpty && result.empty())
        result = WordFor(kEmptyWords, language);
    if (replacements.ReplaceSpace)
        result = FastReplaceAll(result, " ", WordFor(kSpaceWords, language));
    if (replacements.ReplaceLinebreak)
        result = FastReplaceAll(result, "\r\n", WordFor(kLinebreakWords, language));
    if (replacements.ReplaceTab)
        result = FastReplaceAll(result, "\t", kTabWord);
    return result;
}

std::string LocalizeTextComboBoxText(std::string_view text, const TTextComboBoxReplacements& replacements,
    LanguageId language, std::string_view systemDecimalSeparator)
{
    std::string result(text);
    // The decimal separator of a plain number.
    if (replacements.ReplaceDecimalSeparatorForLanguage) {
        // A point is checked first, so a text holding both a point and a comma takes only the
        // point branch, where the comma makes it no plain number and it stays as it is. For
        // example, German turns "2.5" into "2,5", English turns "2,5" into "2.5", and English
        // leaves "2.5" alone.
        if (result.find('.') != std::string::npos) {
            if (language == kLanguageIdDE)
                result = SwapSeparator(result, '.', ",");
            else if (language != kLanguageIdEN)
                result = SwapSeparator(result, '.', systemDecimalSeparator);
        } else if (result.find(',') != std::string::npos) {
            if (language == kLanguageIdEN)
                result = SwapSeparator(result, ',', ".");
            else if (language != kLanguageIdDE)
                result = SwapSeparator(result, ',', systemDecimalSeparator);
        }
    }
    // Placeholders in the language's words.
    if (result.find('<') != std::string::npos)
        result = EncodeTextComboBoxPlaceholders(
            DecodeTextComboBoxPlaceholders(result, replacements), replacements, language);
    return result;
}

} // namespace rs
