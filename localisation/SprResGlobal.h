// The text table: every text the user interface shows, indexed by text id, loaded for one language
// at a time with English underneath. All texts are built into the program; no language file is read.
#pragma once

#include "localisation/SprConsts.h"

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rs {

// A text id; components store -1 for "no text" and skip it instead of reading the table. Code names
// each id by its constant in localisation/SprIds.h, which is generated from the English texts.
using SprId = int32_t;

// Ids 0 to 798 are the common texts; the program's own texts follow from 799.
inline constexpr SprId kSprCommonTextCount = 799;

// The texts of the loaded language; it is loaded and read on the main thread only. Entry 0 is always
// the empty text. Readers take texts through SprText, not by indexing the table.
extern std::vector<std::string> SprTextTable;

// The text with the id in the loaded language, read at the moment it is needed. An id outside the
// table (a negative "no text" id, a program text before any load, a mistyped id) gives the empty text
// instead of a read past the table's end. The text is a copy, so a later load cannot pull it away.
[[nodiscard]] std::string SprText(SprId id);

// Called with the LanguageId as the last step of every load. The program's text unit installs its
// hook before the first load; whoever sets the variable afterwards replaces it.
using TSprProgramTextsHook = void (*)(LanguageId language);
extern TSprProgramTextsHook SprProgramTextsHook;

// Loads a language into SprTextTable: the language-independent texts, the English base, the
// language's own table, the texts derived from those, and last the program's texts through the
// hook. A number that is no language loads English. Tells nobody: the caller re-captions afterwards.
void SetSprLanguage(LanguageId language);

// One entry of a language table; a table is applied in order.
struct TSprTextPair
{
    SprId id;
    std::string_view text;
};

// The layers of SetSprLanguage. Each writes into the common range and first grows the table to it
// when it is shorter, so calling one on its own never writes past the end.
void ApplySprTextPairs(std::span<const TSprTextPair> pairs);
void LoadCommonSprTexts();
void LoadSprTextsEN();
// The translation tables: each lays its language's texts over the English base and sets only its own
// ids, so it can be called on its own.
void LoadSprTextsDE();
void LoadSprTextsDA();
void LoadSprTextsPTBR();
void LoadSprTextsES();
void LoadSprTextsZHSIMP();
void LoadSprTextsFR();
void LoadSprTextsRU();
void LoadSprTextsNL();
void LoadSprTextsIT();
void LoadSprTextsJA();
void LoadSprTextsPL();
void LoadSprTextsAR();
void LoadDerivedSprTexts();

// True when a table's ids rise strictly, so that no id is set twice; the tables check it as they
// are compiled.
constexpr bool SprTextPairsAscending(std::span<const TSprTextPair> pairs)
{
    for (size_t i = 1; i < pairs.size(); ++i) {
        if (pairs[i].id <= pairs[i - 1].id)
            return false;
    }
    return true;
}

// A placeholder of a text ("<X>", "<Y>", "<EXT>") and what goes in its place.
struct TSprPlaceholder
{
    std::string_view name;
    std::string_view value;
};

// Fills every occurrence of the placeholders in one pass from left to right, in whatever order the
// translation puts them. A value is never searched again, so a file name holding "<Y>" stays as it
// is. Where two names start at one place, the first in the list wins.
[[nodiscard]] std::string FillSprPlaceholders(std::string_view text, std::initializer_list<TSprPlaceholder> placeholders);

} // namespace rs
