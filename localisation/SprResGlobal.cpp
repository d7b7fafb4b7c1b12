// Loading a language into the text table, layer by layer: the texts that are the same in every
// language, the English base, the language's own table, the texts derived from what is then loaded,
// and the program's own texts.
#include "localisation/SprResGlobal.h"

#include "localisation/SprConsts.h"
#include "localisation/SprProgramTexts.h"

namespace rs {

// Both are initialised as constants, before any code of the program runs, so the program's text
// unit may install its hook from its own initialisation.
std::vector<std::string> SprTextTable;
TSprProgramTextsHook SprProgramTextsHook = nullptr;

std::string SprText(SprId id)
{
    if (id < 0 || static_cast<size_t>(id) >= SprTextTable.size())
        return std::string();
    return SprTextTable[static_cast<size_t>(id)];
}

namespace {

    void EnsureCommonRange()
    {
        if (SprTextTable.size() < static_cast<size_t>(kSprCommonTextCount))
            SprTextTable.resize(kSprCommonTextCount);
    }

    // The language's own table lies over the English base; Serbian and every unknown id have none,
    // so they read in English.
    void LoadLanguageSprTexts(LanguageId language)
    {
        switch (language) {
        case kLanguageIdDE:
            LoadSprTextsDE();
            break;
        case kLanguageIdDA:
            LoadSprTextsDA();
            break;
        case kLanguageIdPTBR:
            LoadSprTextsPTBR();
            break;
        case kLanguageIdES:
            LoadSprTextsES();
            break;
        case kLanguageIdZHSIMP:
            LoadSprTextsZHSIMP();
            break;
        case kLanguageIdFR:
            LoadSprTextsFR();
            break;
        case kLanguageIdRU:
            LoadSprTextsRU();
            break;
        case kLanguageIdNL:
            LoadSprTextsNL();
            break;
        case kLanguageIdIT:
            LoadSprTextsIT();
            break;
        case kLanguageIdJA:
            LoadSprTextsJA();
            break;
        case kLanguageIdPL:
            LoadSprTextsPL();
            break;
        case kLanguageIdAR:
            LoadSprTextsAR();
            break;
        default:
            break;
        }
    }

    struct TDerivedText
    {
        SprId id;
        SprId source;
        std::string_view suffix;
    };

    constexpr TDerivedText kDerivedTexts[] = {
        { 353, 341, " (Abc)" },
        { 354, 342, " (Abc)" },
        { 355, 343, " (ABC)" },
        { 356, 344, " (abc)" },
        { 357, 345, " (ABC)" },
        { 358, 346, " (abc)" },
        { 359, 349, " (aBc)" },
        { 412, 331, " (0-9)" },
        { 413, 372, " (A-Z)" },
        { 414, 373, " (a-z)" },
        { 415, 374, " (ÄÁÅ...)" },
        { 416, 375, " (äáå...)" },
        { 417, 376, " (А-Я)" }, // Cyrillic capitals
        { 418, 377, " (а-я)" }, // Cyrillic small letters
        { 419, 378, " (Α-Ω)" }, // Greek capitals
        { 420, 379, " (α-ω)" }, // Greek small letters
        { 448, 447, "..." },
    };

    struct TLanguageLabel
    {
        SprId id;
        SprId nativeName;
        SprId word;
    };

    // Each label pairs a language's own name with the loaded language's word for that language.
    constexpr TLanguageLabel kLanguageLabels[] = {
        { 781, 775, 388 }, // German
        { 782, 776, 383 }, // Greek
        { 783, 777, 387 }, // English
        { 784, 778, 390 }, // Spanish
        { 785, 779, 389 }, // French
        { 786, 780, 391 }, // Russian
    };

} // namespace

void ApplySprTextPairs(std::span<const TSprTextPair> pairs)
{
    EnsureCommonRange();
    for (const TSprTextPair& pair : pairs) {
        if (pair.id >= 0 && static_cast<size_t>(pair.id) < SprTextTable.size())
            SprTextTable[pair.id] = pair.text;
    }
}

void LoadCommonSprTexts()
{
    static constexpr TSprTextPair kCommonTexts[] = {
        { 0, "" },
        { 775, "Deutsch" },
        { 776, "Ελληνικά" },
        { 777, "English" },
        { 778, "Español" },
        { 779, "Français" },
        { 780, "Русский" },
        { 787, "URL-Encode (ab cd → ab%20cd)" },
        { 788, "URL-Decode (ab%20cd → ab cd)" },
    };
    ApplySprTextPairs(kCommonTexts);
}

void LoadDerivedSprTexts()
{
    EnsureCommonRange();
    for (const TDerivedText& derived : kDerivedTexts)
        SprTextTable[derived.id] = SprText(derived.source) + std::string(derived.suffix);

    // Where the loaded word for a language is its own name, the name stands alone.
    for (const TLanguageLabel& label : kLanguageLabels) {
        const std::string nativeName = SprText(label.nativeName);
        const std::string word = SprText(label.word);
        SprTextTable[label.id] = nativeName == word ? nativeName : nativeName + " (" + word + ")";
    }
}

std::string FillSprPlaceholders(std::string_view text, std::initializer_list<TSprPlaceholder> placeholders)
{
    std::string result;
    result.reserve(text.size());
    size_t pos = 0;
    while (pos < text.size()) {
        const TSprPlaceholder* found = nullptr;
        for (const TSprPlaceholder& placeholder : placeholders) {
            if (!placeholder.name.empty() && text.substr(pos).starts_with(placeholder.name)) {
                found = &placeholder;
                break;
            }
        }
        if (found) {
            result += found->value;
            pos += found->name.size();
        } else {
            result += text[pos];
            ++pos;
        }
    }
    return result;
}

void SetSprLanguage(LanguageId language)
{
    // The program's texts belong to every load, also to one made while the program is still being
    // initialised, before the text unit's own initialisation has run.
    EnsureProgramSprTextsInstalled();
    // Entries that exist keep their texts; the program's texts of an earlier load are dropped and
    // come back through the hook.
    SprTextTable.resize(kSprCommonTextCount);
    LoadCommonSprTexts();
    LoadSprTextsEN();
    LoadLanguageSprTexts(language);
    LoadDerivedSprTexts();
    if (SprProgramTextsHook)
        SprProgramTextsHook(language);
}

} // namespace rs
