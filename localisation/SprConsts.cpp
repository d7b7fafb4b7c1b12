// Codes, native names and writing direction of the interface languages, and mirroring a control
// for a right-to-left language.
#include "localisation/SprConsts.h"

#include "platform/Ascii.h"

#include <array>
#include <string_view>

namespace rs {
namespace {

    // Pairs a language's upper-case code with its two-letter ISO code; rows follow the LanguageId
    // numbers.
    struct TLanguageRecord
    {
        std::string_view code;
        std::string_view isoCode;
    };

    // Indexed by LanguageId.
    constexpr std::array<TLanguageRecord, 14> kLanguagesById = { {
        { "EN", "en" },
        { "DE", "de" },
        { "DA", "da" },
        { "PTBR", "pt" },
        { "ES", "es" },
        { "ZHSIMP", "zh" },
        { "FR", "fr" },
        { "RU", "ru" },
        { "NL", "nl" },
        { "IT", "it" },
        { "JA", "ja" },
        { "SR", "sr" },
        { "PL", "pl" },
        { "AR", "ar" },
    } };

    // Maps one TLanguages ordinal to its LanguageId and native name, so rows follow the
    // enumeration's order, not the LanguageId order.
    struct TMemberRecord
    {
        LanguageId id;
        std::string_view nativeName;
    };

    // Indexed by the ordinal of TLanguages.
    constexpr std::array<TMemberRecord, 14> kLanguagesByMember = { {
        { kLanguageIdEN, "English" },
        { kLanguageIdDE, "Deutsch" },
        { kLanguageIdDA, "Dansk" },
        { kLanguageIdES, "Español" },
        { kLanguageIdFR, "Français" },
        { kLanguageIdIT, "Italiano" },
        { kLanguageIdNL, "Nederlands" },
        { kLanguageIdPL, "Polski" },
        { kLanguageIdPTBR, "Português do Brasil" },
        { kLanguageIdRU, "Русский" },
        { kLanguageIdSR, "Српски" },
        { kLanguageIdAR, "اَلْعَرَبِيَّة" },
        { kLanguageIdJA, "日本語" },
        { kLanguageIdZHSIMP, "简化中国" },
    } };

    // True only for 0 to 13, the indexes of kLanguagesById, so every lookup through it stays
    // inside the table.
    bool IsLanguageId(LanguageId language)
    {
        return language >= 0 && static_cast<size_t>(language) < kLanguagesById.size();
    }

    // TLanguages is unsigned, so only the upper bound is checked; a value cast in from beyond
    // langZHSIMP, such as 14, fails.
    bool IsMember(TLanguages language) { return static_cast<size_t>(language) < kLanguagesByMember.size(); }

} // namespace

std::string GetLanguageCode(LanguageId language)
{
    if (!IsLanguageId(language))
        return {};
    return std::string(kLanguagesById[language].code);
}

std::string GetLanguageIsoCode(LanguageId language, bool upperCase)
{
    // A number that is no language falls back to "xx", which becomes "XX" when upper case is
    // asked.
    const std::string_view code = IsLanguageId(language) ? kLanguagesById[language].isoCode : "xx";
    return upperCase ? AsciiUpperCase(code) : AsciiLowerCase(code);
}

// For example, langES (ordinal 3) gives kLanguageIdES (4).
LanguageId LanguageToLanguageId(TLanguages language)
{
    if (!IsMember(language))
        return -1;
    return kLanguagesByMember[language].id;
}

std::string GetLanguageNativeName(TLanguages language)
{
    if (!IsMember(language))
        return {};
    return std::string(kLanguagesByMember[language].nativeName);
}

// Arabic is the only right-to-left language.
bool IsRightToLeftLanguage(LanguageId language) { return language == kLanguageIdAR; }

// For example, kLanguageIdPTBR gives "lang=ptbr"; a number that is no language gives just "lang=".
std::string LanguageFileContent(LanguageId language) { return "lang=" + AsciiLowerCase(GetLanguageCode(language)); }

bool FlipControlForLanguage(TFlippableControl& control, LanguageId language)
{
    // The control needs mirroring exactly when its flipped state disagrees with the direction.
    const bool needsMirroring = control.Flipped() != IsRightToLeftLanguage(language);
    // Example: an unflipped control under Arabic (false against true) is mirrored; an already
    // flipped one is left alone; a flipped one under English is mirrored back.
    if (needsMirroring)
        control.FlipChildren(true);
    return needsMirroring;
}

} // namespace rs
