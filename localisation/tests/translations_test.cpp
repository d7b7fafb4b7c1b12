// The translation tables: which ids each one sets, the rows that must stand as they are, the
// placeholders and mark-up every translated text keeps, and how the language labels and the
// program's own texts read with them.
#include "localisation/SprProgramTexts.h"
#include "localisation/SprResGlobal.h"

#include <gtest/gtest.h>

#include <array>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace rs {
namespace {

    using TSprLoader = void (*)();

    // One translation table: its language id, its loader, the number of ids it writes, and the ids
    // it leaves in English.
    struct TTableCase
    {
        const char* name;
        LanguageId language;
        TSprLoader load;
        // Must equal the English ids minus the leftEnglish ids, which the test asserts; German,
        // for example, is 725 minus one id, giving 724.
        size_t translated;
        const char* leftEnglish; // ids and ranges, "a, b-c"
    };

    // Lists too long to inline. Brazilian Portuguese and Dutch share one list, and Simplified
    // Chinese and Russian share another.
    constexpr const char* kLeftEnglishDA
        = "13, 17-18, 27, 38, 42, 45, 47-48, 50-53, 57, 59, 61-63, 68-69, 73, 78, 80-85, 93-94, 101, 106-117, 122, "
          "154-156, 158, 160, 163, 165-167, 172, 176, 193-194, 200, 202-204, 206, 212-213, 215-218, 227-238, "
          "240-244, 248, 251-260, 263, 268-269, 277, 279, 281, 284-285, 291-292, 295-296, 303, 307, 314, 332-333, "
          "338, 360-364, 368-370, 380-393, 410-411, 425, 430-432, 447, 449, 459-464, 473, 487, 491-492, 543, 548, "
          "551-552, 556-564, 578, 582-585, 591-592, 595-598, 600-609, 618, 621-625, 629-632, 652-653, 664-665, "
          "682, 716, 718, 721-723, 789-798";
    constexpr const char* kLeftEnglishPTBRNL
        = "17, 38, 50, 57, 63, 68-69, 80-83, 101, 110, 112, 117, 158, 167, 202-204, 212-213, 215-218, 240-241, "
          "251, 258-260, 269, 277, 279, 281, 284, 295-296, 307, 360-364, 368-370, 385-386, 410, 459, 591-592, 598, "
          "600, 602-609, 618, 664-665, 716, 718, 721-723, 789-798";
    constexpr const char* kLeftEnglishZHSIMPRU
        = "17, 38, 50, 57, 63, 81, 83, 110, 158, 167, 202-204, 213, 215-216, 240-241, 251, 258-260, 269, 284, 307, "
          "385-386, 459, 591-592, 598, 618, 791-798";
    constexpr const char* kLeftEnglishIT
        = "17, 38, 50-51, 57, 63, 68-69, 73, 80-83, 101, 110, 112, 117, 158, 167, 202-204, 212-213, 215-218, "
          "227-228, 240-241, 251-253, 256-260, 269, 277, 279, 281, 284-285, 295-296, 307, 314, 360-364, 368-370, "
          "385-386, 410, 459-464, 491-492, 543, 563, 591-592, 598, 600, 602-609, 618, 621-625, 630, 662, 664-665, "
          "716, 718, 721-723, 789-798";
    constexpr const char* kLeftEnglishJA
        = "17, 38, 50, 57, 63, 68-69, 80-83, 110, 117, 158, 167, 202-204, 212-213, 215-218, 240-241, 251, 258-260, "
          "269, 277, 279, 281, 284, 295-296, 307, 360-364, 385-386, 410, 459, 591-592, 598, 618, 789-798";
    constexpr const char* kLeftEnglishPL
        = "38, 50, 57, 81, 83, 110, 158, 167, 202-203, 213, 215-216, 240-241, 251, 258-260, 284, 385-386, 459, "
          "591-592, 598, 618, 793-798";

    // The tests below walk every table in this order: the coverage test, the mark test and the
    // switch-back test.
    const TTableCase kTables[] = {
        { "German", kLanguageIdDE, LoadSprTextsDE, 724, "251" },
        { "Danish", kLanguageIdDA, LoadSprTextsDA, 507, kLeftEnglishDA },
        { "Brazilian Portuguese", kLanguageIdPTBR, LoadSprTextsPTBR, 643, kLeftEnglishPTBRNL },
        { "Spanish", kLanguageIdES, LoadSprTextsES, 716, "38, 63, 101, 251, 260, 284, 386, 591-592" },
        { "Simplified Chinese", kLanguageIdZHSIMP, LoadSprTextsZHSIMP, 685, kLeftEnglishZHSIMPRU },
        { "French", kLanguageIdFR, LoadSprTextsFR, 714, "38, 63, 101, 229-230, 251, 260, 284, 386, 591-592" },
        { "Russian", kLanguageIdRU, LoadSprTextsRU, 685, kLeftEnglishZHSIMPRU },
        { "Dutch", kLanguageIdNL, LoadSprTextsNL, 643, kLeftEnglishPTBRNL },
        { "Italian", kLanguageIdIT, LoadSprTextsIT, 617, kLeftEnglishIT },
        { "Japanese", kLanguageIdJA, LoadSprTextsJA, 664, kLeftEnglishJA },
        { "Polish", kLanguageIdPL, LoadSprTextsPL, 692, kLeftEnglishPL },
        { "Arabic", kLanguageIdAR, LoadSprTextsAR, 724, "386" },
    };

    // Splits on commas, and each item is a single id or an inclusive "first-last" range. std::stoi
    // skips leading blanks, so " 17-18" parses. Thus "13, 17-18" gives {13, 17, 18}.
    std::set<SprId> ParseIds(std::string_view list)
    {
        std::set<SprId> ids;
        std::istringstream in { std::string(list) };
        std::string item;
        while (std::getline(in, item, ',')) {
            const size_t dash = item.find('-');
            // When no dash is present, substr(0, npos) takes the whole item.
            const SprId first = std::stoi(item.substr(0, dash));
            const SprId last = dash == std::string::npos ? first : std::stoi(item.substr(dash + 1));
            // A range whose last id is below its first adds nothing.
            for (SprId id = first; id <= last; ++id)
                ids.insert(id);
        }
        return ids;
    }

    // "1, 5-9": short enough to read in a failure message.
    std::string DescribeIds(const std::set<SprId>& ids)
    {
        std::string text;
        for (auto it = ids.begin(); it != ids.end();) {
            const SprId first = *it;
            SprId last = first;
            // Extends the run while each next id is one higher. {1, 5, 6, 7, 8, 9} gives "1, 5-9";
            // the iterator is left at the first id of the next run.
            while (++it != ids.end() && *it == last + 1)
                ++last;
            text += (text.empty() ? "" : ", ") + std::to_string(first);
            if (last != first)
                text += "-" + std::to_string(last);
        }
        // An empty set reads as "none" rather than an empty string in failure messages.
        return text.empty() ? "none" : text;
    }

    // What a table loaded on its own writes, over a table that holds nothing any table would write.
    std::vector<std::pair<SprId, std::string>> TextsSetBy(TSprLoader load)
    {
        // A value no table writes. Any entry that differs from it after the load was written by
        // the loader, even when the loader writes an empty text.
        const std::string untouched = "\x01 untouched";
        // Resets the table to exactly the common ids, so the loader runs without the English or
        // derived layers beneath it.
        SprTextTable.assign(kSprCommonTextCount, untouched);
        // The loader is called on its own, not through SetSprLanguage, so the hook and derived
        // layer do not run.
        load();
        std::vector<std::pair<SprId, std::string>> texts;
        for (SprId id = 0; id < kSprCommonTextCount; ++id) {
            if (SprTextTable[id] != untouched)
                texts.emplace_back(id, SprTextTable[id]);
        }
        // Ids no language sets must not keep the mark into a later load.
        SprTextTable.clear();
        // Ids in ascending order, each paired with the text the loader wrote.
        return texts;
    }

    // Drops the texts and keeps only the ids written.
    std::set<SprId> IdsOf(const std::vector<std::pair<SprId, std::string>>& texts)
    {
        std::set<SprId> ids;
        for (const auto& [id, text] : texts)
            ids.insert(id);
        return ids;
    }

    // Set difference: the ids of the first set that are not in the second.
    std::set<SprId> Without(const std::set<SprId>& ids, const std::set<SprId>& removed)
    {
        std::set<SprId> result;
        for (SprId id : ids) {
            if (!removed.contains(id))
                result.insert(id);
        }
        return result;
    }

    // These tests do not use the fixture, so this loads English with whatever hook is registered.
    // The returned copy may therefore include program texts past id 798.
    std::vector<std::string> EnglishTable()
    {
        SetSprLanguage(kLanguageIdEN);
        return SprTextTable;
    }

    TEST(Translations, EachTableSetsTheIdsItTranslatesAndNoOther)
    {
        // The ids the English loader writes on its own, the reference every table is measured
        // against.
        const std::set<SprId> english = IdsOf(TextsSetBy(LoadSprTextsEN));
        ASSERT_EQ(english.size(), 725u);
        for (const TTableCase& table : kTables) {
            SCOPED_TRACE(table.name);
            const std::set<SprId> leftEnglish = ParseIds(table.leftEnglish);
            const std::set<SprId> expected = Without(english, leftEnglish);
            // The lists themselves agree with the counts they come with.
            ASSERT_EQ(Without(leftEnglish, english), std::set<SprId>());
            // Checks the hand-written count against the list before the loader is run at all.
            ASSERT_EQ(expected.size(), table.translated);

            const std::set<SprId> set = IdsOf(TextsSetBy(table.load));
            EXPECT_EQ(set.size(), table.translated);
            // Missing ids are those the table should translate but does not write; extra ids are
            // those it writes but should leave alone. Both print as compact ranges.
            const std::set<SprId> missing = Without(expected, set);
            const std::set<SprId> extra = Without(set, expected);
            EXPECT_TRUE(missing.empty()) << table.name << " leaves English what it should translate: "
                                         << DescribeIds(missing);
            EXPECT_TRUE(extra.empty()) << table.name << " sets ids it must leave alone: " << DescribeIds(extra);
        }
    }

    // The rows each table takes over as they stand; a null cell reads in English.
    struct TTellingRow
    {
        // One row per table: the name used in messages, the raw language id to load, and one cell
        // per id of kTellingIds.
        const char* name;
        LanguageId language;
        std::array<const char*, 11> texts;
    };
    // The order matches the eleven cells of each row: ids 383 and 387 to 391 are the language
    // words, and 461 carries the <X> placeholder.
    constexpr std::array<SprId, 11> kTellingIds = { 12, 192, 271, 481, 461, 383, 387, 388, 389, 390, 391 };

    const TTellingRow kTellingRows[] = {
        { "German", 1, { "Sprache", "Neu", "Geändert", "Nicht geändert", "Momentan sind <X> Dateien in der Dateiliste markiert.", "Griechisch", "Englisch", "Deutsch", "Französisch", "Spanisch", "Russisch" } },
        { "Danish", 2, { "Sprog", "Ny", "Ændret", "Ikke ændret", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr } },
        { "Brazilian Portuguese", 3, { "Linguagem", "Novo", "Modificado em", "Não Modificado", "Atualmente, <X> arquivos estão selecionados na lista de arquivos.", "Greek", "English", "German", "French", "Spanish", "Russian" } },
        { "Spanish", 4, { "Idioma", "Nuevo", "Modificado", "No modificado", "Actualmente hay <X> archivos seleccionados en la lista de archivos.", "Griego", "Inglés", "Alemán", "Francés", "Español", "Ruso" } },
        { "Simplified Chinese", 5, { "语言", "新建", "修改", "未修改", "当前，在文件列表中选择 <X> 文件。", "希腊语", "英语", "德语", "法语", "西班牙语", "俄语" } },
        { "French", 6, { "Langue", "Nouveau", "Modifié", "Non Modifié", "Actuellement, <X> fichiers sont sélectionnés dans la liste de fichiers.", "Grecque", "Anglais", "Allemand", "Française", "Espagnol", "Russe" } },
        { "Russian", 7, { "Язык", "Новый", "Измененен", "Не изменен", "Сейчас выбрано <X> файлов в списке.", "Греческий", "Английский", "Немецкий", "Французкий", "Испанский", "Русский" } },
        { "Dutch", 8, { "Taal", "Nieuw", "Aangepast", "Niet Gewijzigd", "Momenteel zijn er <X> bestanden geselecteerd in de bestandslijst.", "Grieks", "Engels", "Duits", "Frans", "Spaans", "Russisch" } },
        { "Italian", 9, { "Lingua", "Nuovo", "Modifica", "Non Modificato", nullptr, "Greco", "Inglese", "Tedesco", "Francese", "Spagnolo", "Russo" } },
        { "Japanese", 10, { "言語", "新", "変更", "未修正", "現在、ファイル一覧で<X>個のファイルが選択されています。", "ギリシャ", "英語", "ドイツ語", "フランス語", "スペイン語", "ロシア語" } },
        { "Polish", 12, { "Język", "Nowy", "Zmodyfikowany", "Niezmodyfikowany", "Obecnie na liście plików jest <X> zaznaczonych plików.", "Greka", "Angielski", "Niemiecki", "Francuski", "Hiszpański", "Rosyjski" } },
        { "Arabic", 13, { "اللغة", "جديد", "آخر تعديل", "غير معدّل", "ملف في قائمة الملفات , <X> حاليا ، تم تحديد", "اللغة اليونانية", "اللغة الإنجليزية", "اللغة الألمانية", "اللغة الفرنسية", "اللغة الإسبانية", "اللغة الروسية" } },
    };

    TEST(Translations, TellingRowsStandByteForByte)
    {
        // The English copy is taken once, before any language is loaded, to fill in the null
        // cells.
        const std::vector<std::string> english = EnglishTable();
        for (const TTellingRow& row : kTellingRows) {
            SetSprLanguage(row.language);
            for (size_t i = 0; i < kTellingIds.size(); ++i) {
                const SprId id = kTellingIds[i];
                // A null cell means the table leaves that id in English, so the expected text is
                // the English entry at the same id.
                const std::string expected = row.texts[i] ? row.texts[i] : english[id];
                EXPECT_EQ(SprText(id), expected) << row.name << ", id " << id;
            }
        }
    }

    TEST(Translations, EveryTranslatedTextKeepsThePlaceholdersAndMarkUpOfTheEnglishOne)
    {
        const std::vector<std::string> english = EnglishTable();
        // Each mark must appear as often in the translation as in the English text. This includes
        // the line breaks, the entities and the maker's name.
        const std::string_view marks[]
            = { "<X>", "<Y>", "<EXT>", "%tab%", "<p2>", "</a>", "\r\n", "&auml;", "&lt;", "Kovaldt Soft" };
        // Matches a whole link: an address with no ">" in it, then shown text with no "<" in it,
        // then the closing tag.
        const std::regex link("<a=[^>]*>[^<]*</a>");
        // Advances by the mark's length, so matches never overlap. "\r\n\r\n" counts as two
        // "\r\n".
        auto count = [](const std::string& text, std::string_view mark) {
            size_t n = 0;
            for (size_t pos = text.find(mark); pos != std::string::npos; pos = text.find(mark, pos + mark.size()))
                ++n;
            return n;
        };
        for (const TTableCase& table : kTables) {
            // Only the ids this table itself writes are checked; the ids it leaves in English are
            // skipped.
            for (const auto& [id, text] : TextsSetBy(table.load)) {
                SCOPED_TRACE(testing::Message() << table.name << ", id " << id);
                const std::string& source = english[id];
                // A table may not write an empty text over an English one.
                EXPECT_FALSE(text.empty());
                for (std::string_view mark : marks)
                    EXPECT_EQ(count(text, mark), count(source, mark)) << "\"" << mark << "\" in: " << text;
                // Links keep their address and shown text, so they lead only where the English ones do.
                for (auto it = std::sregex_iterator(source.begin(), source.end(), link); it != std::sregex_iterator();
                     ++it)
                    EXPECT_NE(text.find(it->str()), std::string::npos) << it->str() << " in: " << text;
                // Chinese and Japanese end a caption with the full-width colon or ellipsis.
                if (source.ends_with(':')) {
                    // U+FF1A is the full-width colon.
                    EXPECT_TRUE(text.ends_with(':') || text.ends_with("\uFF1A")) << text;
                } else if (source.ends_with("...")) {
                    // U+2026 is the horizontal ellipsis character.
                    EXPECT_TRUE(text.ends_with("...") || text.ends_with("\u2026")) << text;
                }
            }
        }
    }

    // One label check: the language to load, the label id and the exact expected text.
    struct TLabelCase
    {
        LanguageId language;
        SprId id;
        const char* text;
    };

    TEST(Translations, LanguageLabelsShowTheLoadedWordUnlessItIsTheNativeName)
    {
        // The label is the native name, followed by the loaded word in parentheses unless they are
        // equal. Danish keeps 388 in English and Brazilian Portuguese loads "German", so both give
        // "Deutsch (German)".
        const TLabelCase cases[] = {
            { kLanguageIdDE, 781, "Deutsch" },
            { kLanguageIdDE, 783, "English (Englisch)" },
            { kLanguageIdES, 784, "Español" },
            { kLanguageIdRU, 786, "Русский" },
            { kLanguageIdFR, 785, "Français (Française)" },
            { kLanguageIdDA, 781, "Deutsch (German)" },
            { kLanguageIdPTBR, 781, "Deutsch (German)" },
            { kLanguageIdAR, 784, "Español (اللغة الإسبانية)" },
        };
        for (const TLabelCase& c : cases) {
            SetSprLanguage(c.language);
            EXPECT_EQ(SprText(c.id), c.text) << "language " << c.language << ", id " << c.id;
        }
    }

    TEST(Translations, DanishKeepsEnglishWhereItHasNoTextAndBuildsFromItsOwnWords)
    {
        SetSprLanguage(kLanguageIdDA);
        // Ids 13 and 193 are in the Danish leftEnglish list, so they still read in English.
        EXPECT_EQ(SprText(13), "Languages");
        EXPECT_EQ(SprText(193), "Old");
        EXPECT_NE(SprText(239), "File Name");
        // Id 799 lies past the common ids. It must equal the Danish 239 followed by " Old", the
        // English text Danish keeps at 193.
        EXPECT_EQ(SprText(799), SprText(239) + " Old");
    }

    TEST(Translations, EveryLanguageFollowedByEnglishLeavesOnlyEnglish)
    {
        const std::vector<std::string> english = EnglishTable();
        for (const TTableCase& table : kTables) {
            // Each English load after a translation must overwrite or drop every id the previous
            // language set.
            SetSprLanguage(table.language);
            SetSprLanguage(kLanguageIdEN);
            // Compares whole tables, sizes included, so entries left past the common range fail as
            // well.
            EXPECT_TRUE(SprTextTable == english) << table.name << " leaves texts behind";
        }
    }

    // The information dialog and the Convert command quote the captions the window shows.
    TEST(Translations, ProgramTextsQuoteTheCaptionsOfTheirLanguage)
    {
        // Pairs a program text with a caption id whose text it must contain.
        struct TQuote
        {
            SprId text;
            SprId caption;
        };
        // Id 807 must quote four captions, and ids 805 and 808 one each.
        const TQuote quotes[] = { { 805, 56 }, { 807, 438 }, { 807, 440 }, { 807, 56 }, { 807, 185 }, { 808, 175 } };
        for (const LanguageId language : { kLanguageIdEN, kLanguageIdDE, kLanguageIdES, kLanguageIdZHSIMP,
                 kLanguageIdFR, kLanguageIdRU, kLanguageIdPL, kLanguageIdAR }) {
            SetSprLanguage(language);
            for (const TQuote& quote : quotes) {
                // The caption as the loaded language has it, wrapped in straight double quotes,
                // must appear inside the program text.
                const std::string caption = "\"" + SprText(quote.caption) + "\"";
                EXPECT_NE(SprText(quote.text).find(caption), std::string::npos)
                    << "language " << language << ": " << quote.text << " does not quote " << quote.caption << " "
                    << caption << " in: " << SprText(quote.text);
            }
        }
    }

} // namespace
} // namespace rs
