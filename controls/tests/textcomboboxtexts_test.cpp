// The text combo box's texts without the widget: placeholder words read in any language and case,
// written in the user's language, and decimal separators that follow the language only inside a
// plain number.
#include "controls/TextComboBoxTexts.h"

#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

using namespace rs;

namespace {

// One table row: the name labels a failure, and the language defaults to English and is only read
// by the localizing test.
struct TCase
{
    const char* name;
    std::string text;
    TTextComboBoxReplacements replacements;
    std::string expected;
    LanguageId language = kLanguageIdEN;
};

// Leaves every other replacement at its default and turns only the tab off.
TTextComboBoxReplacements WithoutTab()
{
    TTextComboBoxReplacements replacements;
    replacements.ReplaceTab = false;
    return replacements;
}

} // namespace

TEST(TextComboBoxTexts, DecodingReadsTheWordsOfEveryLanguageInAnyCase)
{
    // Words match in any case and in any of the four languages. A lone or unclosed bracket, and
    // text with no bracket, come back unchanged.
    const TCase cases[] = {
        { "upper-case line break", "a<LINEBREAK>b", {}, "a\r\nb" },
        { "words of four languages", "<leerzeichen><Zeilenumbruch><saut-de-ligne><ESPACIO>", {}, " \r\n\r\n " },
        { "tab between letters", "x<tab>y", {}, "x\ty" },
        { "tab kept when switched off", "x<tab>y", WithoutTab(), "x<tab>y" },
        { "empty word", "<empty>", {}, "" },
        { "French empty word", "<VIDE>", {}, "" },
        { "a lone bracket", "<", {}, "<" },
        { "an unfinished word", "<tab", {}, "<tab" },
        { "no bracket at all", "a b\tc", {}, "a b\tc" },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(DecodeTextComboBoxPlaceholders(c.text, c.replacements), c.expected) << c.name;
}

TEST(TextComboBoxTexts, EncodingWritesTheLanguagesWords)
{
    // Default replacements, which the decoding cases show already include the tab.
    const TTextComboBoxReplacements all;
    EXPECT_EQ(EncodeTextComboBoxPlaceholders("", all, kLanguageIdDE), "<leer>");
    // "\r\n" is written as one line-break word, not two.
    EXPECT_EQ(EncodeTextComboBoxPlaceholders("a b\r\nc\td", all, kLanguageIdEN), "a<space>b<linebreak>c<tab>d");
    EXPECT_EQ(EncodeTextComboBoxPlaceholders("a b\r\n", all, kLanguageIdES), "a<espacio>b<salto-de-linea>");
    EXPECT_EQ(EncodeTextComboBoxPlaceholders("a b", all, kLanguageIdFR), "a<espace>b");
    // Languages without words of their own write the English ones.
    EXPECT_EQ(EncodeTextComboBoxPlaceholders("", all, kLanguageIdRU), "<empty>");
}

TEST(TextComboBoxTexts, LocalizingRewritesPlaceholdersAndSeparatorsOfPlainNumbersOnly)
{
    // Turns on the separator rewriting. The default replacements in words leave it off, as the
    // "switched off" case shows.
    TTextComboBoxReplacements numbers;
    numbers.ReplaceDecimalSeparatorForLanguage = true;
    const TTextComboBoxReplacements words;
    // Only a whole signed number with one separator is rewritten. A name, thousands groups or a
    // list keeps its points and commas. A language without a separator of its own takes the one
    // passed in, here ";", which gives "2;25".
    const TCase cases[] = {
        { "space word to German", "<Space>", words, "<leerzeichen>", kLanguageIdDE },
        { "space word to French", "<Space>", words, "<espace>", kLanguageIdFR },
        { "empty word to German", "<empty>", words, "<leer>", kLanguageIdDE },
        { "real blank without a bracket", "a b", words, "a b", kLanguageIdDE },
        { "German decimal comma", "1.5", numbers, "1,5", kLanguageIdDE },
        { "English decimal point", "-1,5", numbers, "-1.5", kLanguageIdEN },
        { "German keeps a comma", "1,5", numbers, "1,5", kLanguageIdDE },
        { "system separator elsewhere", "2.25", numbers, "2;25", kLanguageIdRU },
        { "a file name keeps its point", "file.txt", numbers, "file.txt", kLanguageIdDE },
        { "thousands groups are no plain number", "1.000.000", numbers, "1.000.000", kLanguageIdDE },
        { "a list keeps its commas", "1,2,3", numbers, "1,2,3", kLanguageIdEN },
        { "switched off", "1.5", words, "1.5", kLanguageIdDE },
    };
    for (const TCase& c : cases)
        EXPECT_EQ(LocalizeTextComboBoxText(c.text, c.replacements, c.language, ";"), c.expected) << c.name;
}
