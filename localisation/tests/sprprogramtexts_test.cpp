// The program's own texts: present after every load, in the loaded language where it has them, built
// from the loaded common texts, and linking to the edition of the web site that suits the language.
#include "localisation/SprProgramTexts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rs {
namespace {

    // Keeps the hook the unit installed during its own initialisation and puts it back after each
    // test, because some tests clear or reinstall it.
    class ProgramTextsTest : public ::testing::Test
    {
    protected:
        // Nobody installs the hook here: the unit has done so itself. Each test leaves it as it found it.
        void SetUp() override { m_savedHook = SprProgramTextsHook; }
        void TearDown() override { SprProgramTextsHook = m_savedHook; }

        // Copies the entries from id 799 to the end of the table. This lets english[textId - 799]
        // stand for the English text of textId even after a later load has replaced the table's
        // contents.
        static std::vector<std::string> ProgramRange()
        {
            return { SprTextTable.begin() + kSprProgramTextsBaseId, SprTextTable.end() };
        }

    private:
        TSprProgramTextsHook m_savedHook = nullptr;
    };

    TEST_F(ProgramTextsTest, TheHookIsInPlaceBeforeAnyLoadWithoutBeingInstalled)
    {
        EXPECT_EQ(SprProgramTextsHook, &SetProgramSprTexts);
        SetSprLanguage(0);
        // The table reaches 836 entries only because the hook ran: the 799 common entries plus the
        // 37 program texts.
        EXPECT_EQ(SprTextTable.size(), 836u);
        EXPECT_EQ(SprText(803), "Please add at least one file to the list.");
    }

    // Two extra installs followed by a reload must give the same German table. Installing
    // therefore only sets the hook and adds no texts of its own.
    TEST_F(ProgramTextsTest, InstallingTheHookAgainChangesNothingAndRestoresAClearedHook)
    {
        SetSprLanguage(1);
        const std::vector<std::string> german = SprTextTable;
        InitProgramSprTexts();
        InitProgramSprTexts();
        SetSprLanguage(1);
        EXPECT_EQ(SprTextTable, german);

        // A hook cleared after start-up stays cleared: loads no longer reinstall it.
        SprProgramTextsHook = nullptr;
        // EnsureProgramSprTextsInstalled has already run once, so it does not bring back the
        // cleared hook. The load stops at the 799 common entries, and id 803 then lies outside the
        // table, which SprText turns into the empty text.
        EnsureProgramSprTextsInstalled();
        SetSprLanguage(1);
        EXPECT_EQ(SprTextTable.size(), 799u);
        EXPECT_EQ(SprText(803), "");
        // InitProgramSprTexts sets the hook whatever state it was in, so the next German load
        // matches the first one entry for entry.
        InitProgramSprTexts();
        SetSprLanguage(1);
        EXPECT_EQ(SprTextTable, german);
    }

    // 42 and -1 are not language numbers. SetSprLanguage loads English for them, and the program
    // texts must still be present.
    const LanguageId kEveryNumber[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 42, -1 };

    TEST_F(ProgramTextsTest, EveryLoadEndsWithTwentyEightNonEmptyProgramTexts)
    {
        for (LanguageId id : kEveryNumber) {
            SCOPED_TRACE(id);
            SetSprLanguage(id);
            ASSERT_EQ(SprTextTable.size(), 836u);
            // Ids 799 to 835 cover all 37 program texts: the ones built from other texts and the
            // ones that come per language.
            for (SprId textId = 799; textId <= 835; ++textId)
                EXPECT_FALSE(SprText(textId).empty()) << textId;
        }
    }

    TEST_F(ProgramTextsTest, EnglishTextsAreBuiltAndQuotedAsTheProgramShowsThem)
    {
        SetSprLanguage(0);
        // 799 and 800 join the common file-name caption with the words for old and new. 801 and
        // 802 join the phrase of id 708 with an address.
        EXPECT_EQ(SprText(799), "File Name Old");
        EXPECT_EQ(SprText(800), "File Name New");
        EXPECT_EQ(SprText(801), "More information on www.kovaldtsoft.test/line-breaks");
        EXPECT_EQ(SprText(802), "More information on www.kovaldtsoft.test/unicode-file-formats");
        EXPECT_EQ(SprText(803), "Please add at least one file to the list.");
        EXPECT_EQ(SprText(804), "Using your current settings, it is not possible to convert your added files.");
        EXPECT_EQ(SprText(805),
            "Please activate at least one option at the right of the program in the section \"Changes\".");
        EXPECT_EQ(SprText(806),
            "The Runeshift by Kovaldt Soft makes it possible to change the encoding as well as the character(s) "
            "used for a line break of multiple files concurrently.");
        EXPECT_EQ(SprText(807),
            "Drag the files you want to convert onto the program or use the buttons \"Add Files\" or \"Search "
            "Folder\". Under \"Changes\" on the right side, you can select your desired line break and/or your "
            "desired encoding, and below in the \"Storage Options\", you can specify how the changed files should be "
            "saved. You can also use wildcards such as %name% (old name of the file) or %yyyy% (current year) in all "
            "fields in the storage options.");
        EXPECT_EQ(SprText(808),
            "After that, you can click on the \"Convert\" button to convert all the files loaded in the file list "
            "according to your current settings.");
        // The link markup repeats the address as both its target and its visible text.
        EXPECT_EQ(SprText(809),
            "For a detailed explanation of all functions in detail, go to "
            "<a=www.kovaldtsoft.invalid/runeshift/>www.kovaldtsoft.invalid/runeshift/</a>.");
    }

    // helpHost is the host label in front of the site name in 801 and 802; pageHost is the one in
    // the link of 809.
    struct TEditionCase
    {
        LanguageId id;
        const char* helpHost; // the edition of 801 and 802
        const char* pageHost; // the edition of the link in 809
    };

    TEST_F(ProgramTextsTest, AddressesLeadToTheEditionOfTheLanguage)
    {
        // Languages without program texts of their own keep the English 809 with its English link.
        const TEditionCase cases[] = {
            { 0, "www", "www" },
            { 1, "www.de", "www.de" },
            { 2, "www", "www" },
            { 4, "es", "es" },
            { 5, "www", "www" },
            { 6, "fr", "fr" },
            { 7, "www", "www" },
            { 12, "www", "www" },
            { 13, "www", "www" },
            { 42, "www", "www" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            SetSprLanguage(c.id);
            // rfind at position 0 can only match at the start of the text. Comparing its result
            // with 0 therefore checks that the text begins with the phrase of id 708, a space and
            // the edition's host.
            const std::string help = SprText(708) + " " + c.helpHost + ".kovaldtsoft.test/";
            EXPECT_EQ(SprText(801).rfind(help, 0), 0u) << SprText(801);
            EXPECT_EQ(SprText(802).rfind(help, 0), 0u) << SprText(802);
            const std::string page = std::string(c.pageHost) + ".kovaldtsoft.invalid/runeshift/";
            // The link of 809 must appear as markup with the edition's page as both target and
            // text, wherever it stands in the sentence.
            EXPECT_NE(SprText(809).find("<a=" + page + ">" + page + "</a>"), std::string::npos) << SprText(809);
        }
    }

    // namesTheProgram says whether the translation of 806 keeps the program's name.
    // yearPlaceholder is the form the translation of 807 uses for the current year.
    struct TLanguageCase
    {
        LanguageId id;
        const char* text803;
        bool namesTheProgram;
        const char* yearPlaceholder;
    };

    // Each language with program texts of its own must give 803 exactly and must change every text
    // from 804 to 817 away from its English form, while still keeping the markers the program
    // fills in.
    TEST_F(ProgramTextsTest, LanguagesWithProgramTextsReplaceEveryOneOfThem)
    {
        SetSprLanguage(0);
        const std::vector<std::string> english = ProgramRange();
        const TLanguageCase cases[] = {
            { 1, "Bitte fügen Sie mindestens eine Datei zur Liste hinzu.", true, "%jjjj%" },
            { 4, "Por favor agregue al menos un archivo a la lista.", true, "%yyyy%" },
            { 6, "Veuillez ajouter au moins un fichier à la liste.", true, "%yyyy%" },
            { 7, "Добавьте хотя бы один файл в список.", true, "%yyyy%" },
            { 5, "请至少将一个文件添加到列表中。", true, "%yyyy%" },
            { 12, "Proszę dodać co najmniej jeden plik do listy.", true, "%yyyy%" },
            { 13, "الرجاء إضافة ملف واحد على الأقل إلى القائمة", false, "%yyyy%" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            SetSprLanguage(c.id);
            EXPECT_EQ(SprText(803), c.text803);
            for (SprId textId = 804; textId <= 817; ++textId)
                EXPECT_NE(SprText(textId), english[textId - 799]) << textId;
            EXPECT_EQ(SprText(806).find("Runeshift") != std::string::npos, c.namesTheProgram);
            EXPECT_NE(SprText(806).find("Kovaldt Soft"), std::string::npos);
            EXPECT_NE(SprText(807).find("%name%"), std::string::npos);
            EXPECT_NE(SprText(810).find("<X>"), std::string::npos);
            // 811 refuses a profile name that holds a slash, so every translation must quote the
            // slash the way the English text does.
            EXPECT_NE(SprText(811).find("\"/\""), std::string::npos);
            // The note on list lines not added keeps the placeholders of its English texts.
            for (SprId textId = 812; textId <= 817; ++textId)
                for (const char* placeholder : { "<F>", "<N>", "<X>" })
                    EXPECT_EQ(SprText(textId).find(placeholder) != std::string::npos,
                        english[textId - 799].find(placeholder) != std::string::npos)
                        << textId << " " << placeholder;
            // So do the notes on a line that could not be looked at and a list that could not be read.
            for (SprId textId = 823; textId <= 824; ++textId) {
                // 823 and 824 must be translated too. Each must keep exactly those of <F>, <N> and
                // <E> that its English text has: a missing one would drop the filled-in value, and
                // an extra one would be shown as it stands.
                EXPECT_NE(SprText(textId), english[textId - 799]) << textId;
                for (const char* placeholder : { "<F>", "<N>", "<E>" })
                    EXPECT_EQ(SprText(textId).find(placeholder) != std::string::npos,
                        english[textId - 799].find(placeholder) != std::string::npos)
                        << textId << " " << placeholder;
            }
            EXPECT_NE(SprText(807).find(c.yearPlaceholder), std::string::npos);
            // German writes the year as %jjjj%, so its 807 must not also hold the English %yyyy%.
            if (c.id == 1) {
                EXPECT_EQ(SprText(807).find("%yyyy%"), std::string::npos);
            }
        }
    }

    struct TCountCase
    {
        LanguageId id;
        const char* words; // the words before the count, which never change with it
    };

    TEST_F(ProgramTextsTest, TheListExportNoteReadsRightForOneFileAndForMany)
    {
        // The count follows the words in brackets (Chinese counts with its classifier, which has no
        // plural), so no noun or verb has to agree with it: one file reads as right as twelve.
        const TCountCase cases[] = {
            { 0, "without these files (" },
            { 1, "ohne diese Dateien (" },
            { 4, "sin estos archivos (" },
            { 6, "sans ces fichiers (" },
            { 7, "без этих файлов (" },
            { 5, "不包含以下 " },
            { 12, "bez tych plików (" },
            { 13, "بدون هذه الملفات (" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.id);
            SetSprLanguage(c.id);
            // 1 and 12 stand for a singular and a plural count, and the same words must come
            // before both.
            for (const char* count : { "1", "12" }) {
                // Fills <X> with the count as the program does, then looks for the words, the
                // count and the closing text as one piece.
                const std::string note = FillSprPlaceholders(SprText(810), { { "<X>", count } });
                // Only Chinese closes the count with words instead of a bracket, so its expected
                // ending is different.
                const std::string after = c.id == 5 ? " 个文件" : ")";
                EXPECT_NE(note.find(c.words + std::string(count) + after), std::string::npos) << note;
            }
        }
    }

    // Russian and Polish give 2 to 4 (but not 12 to 14) a form of their own, Russian gives 21, 31,
    // ... (but not 11) the form of 1; the other languages tell 1 from the rest.
    TEST(CountForm, RussianAndPolishTellOneFewAndManyTheOthersOneAndMany)
    {
        struct TCase
        {
            int64_t count;
            TCountForm russian;
            TCountForm polish;
        };
        // Worked cases: 112 ends in 2, but its last two digits are 12, so it is many in both
        // languages. 1004 ends in 04 and is few. 101 is one in Russian but many in Polish. 0 is
        // many in every language.
        const TCase cases[] = { { 0, countMany, countMany }, { 1, countOne, countOne }, { 2, countFew, countFew },
            { 4, countFew, countFew }, { 5, countMany, countMany }, { 11, countMany, countMany },
            { 12, countMany, countMany }, { 14, countMany, countMany }, { 21, countOne, countMany },
            { 22, countFew, countFew }, { 25, countMany, countMany }, { 101, countOne, countMany },
            { 111, countMany, countMany }, { 112, countMany, countMany }, { 1004, countFew, countFew } };
        for (const TCase& c : cases) {
            SCOPED_TRACE(c.count);
            EXPECT_EQ(CountFormOf(kLanguageIdRU, c.count), c.russian);
            EXPECT_EQ(CountFormOf(kLanguageIdPL, c.count), c.polish);
            // English, German, Arabic and Chinese tell only 1 apart from every other count, 0
            // included.
            for (LanguageId other : { kLanguageIdEN, kLanguageIdDE, kLanguageIdAR, kLanguageIdZHSIMP })
                EXPECT_EQ(CountFormOf(other, c.count), c.count == 1 ? countOne : countMany);
        }
    }

    // Danish, Brazilian Portuguese, Dutch, Italian, Japanese and Serbian have no program texts of
    // their own. Their 803 to 817 must match English exactly, yet their 799 and 800 still join the
    // loaded language's own caption words.
    TEST_F(ProgramTextsTest, LanguagesWithoutProgramTextsKeepEnglishButBuildFromTheirOwnTexts)
    {
        SetSprLanguage(0);
        const std::vector<std::string> english = ProgramRange();
        for (LanguageId id : { 2, 3, 8, 9, 10, 11 }) {
            SCOPED_TRACE(id);
            SetSprLanguage(id);
            for (SprId textId = 803; textId <= 817; ++textId)
                EXPECT_EQ(SprText(textId), english[textId - 799]) << textId;
            EXPECT_EQ(SprText(799), SprText(239) + " " + SprText(193));
            EXPECT_EQ(SprText(800), SprText(239) + " " + SprText(192));
        }

        // The built texts read whatever the loaded language has put beneath them.
        SprTextTable[239] = "Dateiname";
        SprTextTable[193] = "Alt";
        SprTextTable[192] = "Neu";
        SprTextTable[708] = "Mehr Informationen auf";
        // Composing again after editing the table shows that 799 to 801 read ids 239, 193, 192 and
        // 708 at that moment. It also shows that language 1 picks the German edition for 801.
        ComposeProgramSprTexts(kSprProgramTextsBaseId, 1);
        EXPECT_EQ(SprText(799), "Dateiname Alt");
        EXPECT_EQ(SprText(800), "Dateiname Neu");
        EXPECT_EQ(SprText(801), "Mehr Informationen auf www.de.kovaldtsoft.test/line-breaks");
    }

    // A load of English after German must give back the first English table exactly, so every
    // German entry, the program texts included, is overwritten.
    TEST_F(ProgramTextsTest, LoadingGermanThenEnglishLeavesNoGermanText)
    {
        SetSprLanguage(0);
        const std::vector<std::string> english = SprTextTable;
        SetSprLanguage(1);
        EXPECT_NE(SprTextTable, english);
        SetSprLanguage(0);
        EXPECT_EQ(SprTextTable, english);
    }

} // namespace
} // namespace rs
