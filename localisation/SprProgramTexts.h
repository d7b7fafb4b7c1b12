// The program's own texts, ids 799 to 835: column captions of the file list, the help lines of the
// options panel, the messages of the Convert command and the information dialog, the note on a list
// export that left files out, the refusal of a profile name that holds a "/", the note on lines
// of an imported list that were not added, the selected-files count in the forms some languages give
// numbers, the run's note on files it could not convert, the note on an imported list that names
// no file, the notes on a file no application opened, on a dropped address that names no file and
// on a link out of a searched folder, the overwrite question's explanation and the refusal of a
// name filter whose regular expression does not compile. They join the text table at the end of
// every language load, through the table's hook.
#pragma once

#include "localisation/SprConsts.h"
#include "localisation/SprResGlobal.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace rs {

inline constexpr SprId kSprProgramTextsBaseId = 799;
inline constexpr int32_t kSprProgramTextCount = 37;

// Stores SetProgramSprTexts as the table's hook. This unit does so itself as it is initialised, so
// nobody needs to call it; calling it again restores the hook and changes nothing else.
void InitProgramSprTexts();

// Installs the hook the first time it is called and does nothing afterwards, so that a hook set or
// cleared later is left alone. Runs as this unit is initialised and at the start of every load,
// whichever comes first.
void EnsureProgramSprTextsInstalled();

// The hook: grows the table to 836 entries and fills ids 799 to 835 in the language.
void SetProgramSprTexts(LanguageId language);

// The texts built from other texts: base + 0 and + 1, the old and new file-name column captions, and
// base + 2 and + 3, the help lines on line breaks and on Unicode file formats, whose addresses lead to
// the edition of the maker's web site that belongs to the language.
void ComposeProgramSprTexts(SprId baseId, LanguageId language);

// Each sets ids base + 4 to base + 36 in its language.
void LoadProgramTextsEN(SprId baseId);
void LoadProgramTextsDE(SprId baseId);
void LoadProgramTextsES(SprId baseId);
void LoadProgramTextsFR(SprId baseId);
void LoadProgramTextsRU(SprId baseId);
void LoadProgramTextsZHSIMP(SprId baseId);
void LoadProgramTextsPL(SprId baseId);
void LoadProgramTextsAR(SprId baseId);

// The noun form a count takes in a language: Russian and Polish give 2 to 4 (and 22 to 24, ... but
// not 12 to 14) a form of their own, and Russian gives 21, 31, ... (but not 11) the form of 1;
// every other language tells 1 from any other number only.
enum TCountForm { countOne, countFew, countMany };
[[nodiscard]] TCountForm CountFormOf(LanguageId language, int64_t count);

// The program's page on the maker's site in the edition of a language (English for the others),
// without a scheme: "www.kovaldtsoft.invalid/runeshift/".
[[nodiscard]] std::string ProgramPageAddress(LanguageId language);

// A text in the four editions of the maker's site: English (for every other language), German,
// Spanish and French.
using TSiteVariants = std::array<std::string_view, 4>;
[[nodiscard]] std::string PickSiteVariant(const TSiteVariants& texts, LanguageId language);

// The maker's site in the edition of a language, as a full address ending in "/".
[[nodiscard]] std::string MakerSiteAddress(LanguageId language);

// The word that marks an address as one of the maker's, so that it gets the referral query.
inline constexpr std::string_view kMakerSiteWord = "kovaldtsoft";

// The maker's pages by number, without a scheme: 0 donation, 1 the program's page, 2 to 4 its help,
// functions and questions pages, 5 individual software, 6 adapting software, 7 to 9 further pages,
// 10 the forum. Any other number gives "".
[[nodiscard]] std::string MakerLinkAddress(int32_t number, LanguageId language);
// Link 2, 3 or 4 (help, functions, questions) of a program's page; "" for another number.
[[nodiscard]] std::string ProgramSubpageAddress(const std::string& programPage, int32_t number, LanguageId language);

// The maker's programs: code, icon picture, name, page below the site and a line on each.
struct TMakerProgram
{
    std::string_view Code;
    std::string_view Icon;
    std::string_view Name;
    std::string_view Page;
    TSiteVariants Description;
};
[[nodiscard]] std::span<const TMakerProgram> MakerPrograms();
// A program's page in the edition of a language, without a scheme.
[[nodiscard]] std::string MakerProgramAddress(const TMakerProgram& program, LanguageId language);

} // namespace rs
