// The text table: the order of the layers a language load lays, the English texts at their ids,
// the texts built from others, and the maker's own content.
#include "localisation/SprResGlobal.h"

#include <gtest/gtest.h>

#include <limits>
#include <map>
#include <string>
#include <vector>

namespace rs {
namespace {

    // Each test owns the hook while it runs, so that the program's texts stay out unless asked for.
    class SprTextTableTest : public ::testing::Test
    {
    protected:
        // Saving and clearing the hook before each test means SetSprLanguage lays only the common,
        // English and derived layers. Sizes then come out at 799 instead of including whatever a
        // registered hook would append.
        void SetUp() override
        {
            m_savedHook = SprProgramTextsHook;
            SprProgramTextsHook = nullptr;
        }
        // Restores the hook saved in SetUp, so later suites see the hook they had. Google Test
        // also runs TearDown after a fatal assertion ends the test body early.
        void TearDown() override { SprProgramTextsHook = m_savedHook; }

    private:
        // Valid only between SetUp and TearDown of one test.
        TSprProgramTextsHook m_savedHook = nullptr;
    };

    // What the hook saw of the table when it was called.
    struct THookView
    {
        int calls = 0;
        // Starts at a value no test passes, so a hook that never ran cannot be mistaken for one
        // called with language 0 or -1.
        LanguageId language = -100;
        // The table size at the moment of the call, before RecordingHook grows it. The first test
        // expects 799 here and 810 once the load has returned.
        size_t size = 0;
        // Copies of the sampled entries, keyed by id. Reading the map with operator[] yields an
        // empty string for an id that was never copied.
        std::map<SprId, std::string> texts;
    };
    // Global because the hook is a plain function pointer that receives only the language, so it
    // has no other way to hand back what it saw. Each test that reads it resets it with {} first.
    THookView g_hookView;

    // Records the call, then grows the table to 810 entries. This imitates a program layer above
    // the common ids, so the tests can check what a later load does with it.
    void RecordingHook(LanguageId language)
    {
        ++g_hookView.calls;
        g_hookView.language = language;
        g_hookView.size = SprTextTable.size();
        // Samples the empty entry 0, English texts, derived ids such as 353 (built from 341), 448,
        // 781 and 783, and the last common id 798. The indexing assumes the table already holds at
        // least 799 entries when the hook runs.
        for (SprId id : { 0, 1, 341, 353, 447, 448, 776, 781, 783, 798 })
            g_hookView.texts[id] = SprTextTable[id];
        // Stands in for the program's texts, which a later load must drop again.
        SprTextTable.resize(810, "program text");
    }

    TEST_F(SprTextTableTest, LoadLaysCommonEnglishAndDerivedTextsBeforeCallingTheHook)
    {
        // Clears counts left by any earlier test before the hook is installed.
        g_hookView = {};
        SprProgramTextsHook = RecordingHook;
        SetSprLanguage(0);

        // ASSERT stops the test if the hook ran zero times or more than once, since every later
        // check reads a single snapshot.
        ASSERT_EQ(g_hookView.calls, 1);
        EXPECT_EQ(g_hookView.language, 0);
        // 799 entries, ids 0 to 798, are in place before the hook runs. The hook's own resize to
        // 810 only shows afterwards.
        EXPECT_EQ(g_hookView.size, 799u);
        EXPECT_EQ(g_hookView.texts[0], "");
        // Id 776 holds the same text in every language, so it is sampled even in the English load.
        EXPECT_EQ(g_hookView.texts[776], "Ελληνικά");
        EXPECT_EQ(g_hookView.texts[1], "Information");
        EXPECT_EQ(g_hookView.texts[798], "Characters from <X> to <Y>");
        // The derived texts exist when the hook runs and were built from the English base.
        EXPECT_EQ(g_hookView.texts[353], g_hookView.texts[341] + " (Abc)");
        EXPECT_EQ(g_hookView.texts[448], "Configure Columns...");
        EXPECT_EQ(g_hookView.texts[781], "Deutsch (German)");
        EXPECT_EQ(g_hookView.texts[783], "English");
        // Nothing after the hook trims the table, so the 810 entries the hook laid stay until the
        // next load.
        EXPECT_EQ(SprTextTable.size(), 810u);

        // Without the hook the program's range of the earlier load is dropped.
        SprProgramTextsHook = nullptr;
        // This load starts from 810 entries. Getting 799 back shows it cuts the table to the
        // common size rather than only writing over the common ids.
        SetSprLanguage(0);
        EXPECT_EQ(SprTextTable.size(), 799u);
    }

    TEST_F(SprTextTableTest, LanguagesWithoutTablesOfTheirOwnShowEnglishAndStillCallTheHook)
    {
        // Loads language 0 without the hook first, to capture the plain 799-entry English table as
        // the reference.
        SetSprLanguage(0);
        const std::vector<std::string> english = SprTextTable;
        g_hookView = {};
        SprProgramTextsHook = RecordingHook;
        // Covers a positive id, a larger one and a negative one. None of them has a table of its
        // own, and all must still reach the hook with their own id.
        for (LanguageId id : { 11, 42, -1 }) {
            SCOPED_TRACE(id);
            SetSprLanguage(id);
            EXPECT_EQ(g_hookView.language, id);
            // Trims the 11 entries RecordingHook appended (810 down to 799), so only the layers
            // below the hook are compared.
            SprTextTable.resize(799);
            EXPECT_EQ(SprTextTable, english);
        }
    }

    TEST_F(SprTextTableTest, SwitchingBackAndForthGivesTheSameTableForEachLanguage)
    {
        std::map<LanguageId, std::vector<std::string>> firstLoad;
        // Each id repeats in a different order, including 0 twice in a row. A layer that kept
        // texts from the previous language would then differ from that language's first load.
        for (LanguageId id : { 0, 1, 6, 13, 0, 1, 13, 6, 0, 0 }) {
            SCOPED_TRACE(id);
            SetSprLanguage(id);
            EXPECT_EQ(SprTextTable[0], "");
            // emplace keeps an existing entry and returns false for it. The map therefore holds
            // the first table loaded for each id, and every later load is compared against that
            // one.
            const auto [it, first] = firstLoad.emplace(id, SprTextTable);
            if (!first) {
                EXPECT_EQ(SprTextTable, it->second);
            }
        }
    }

    // One expected English entry: a label for the failure trace, the id and the exact bytes.
    struct TTextCase
    {
        const char* name;
        SprId id;
        std::string text;
    };

    TEST_F(SprTextTableTest, EnglishTextsStandAtTheirIdsByteForByte)
    {
        // The labels group the cases: edges of the ranges (260/261, 520/521), quotes,
        // placeholders, non-ASCII text, trailing blanks, texts the same in every language, and the
        // derived texts and language labels the derived layer builds.
        const TTextCase cases[] = {
            { "first id", 1, "Information" },
            { "ids of equal wording", 27, "Update" },
            { "ids of equal wording", 28, "Update" },
            { "quotes inside", 83, "The contents of the \"Find\" and \"Replace\" fields do not differ." },
            { "wording kept as it is", 120, "No Files where found." },
            { "placeholder", 216, "with <X> leading Zeros" },
            { "end of the first range", 260, "Drive" },
            { "start of the second range", 261, "Content" },
            { "wording kept as it is", 328, "According to Occurence" },
            { "arrow", 350, "Separate CamelCase (AbcDe → Abc De)" },
            { "umlaut and arrow", 351, "Replace Diacritics (ä → ae)" },
            { "umlaut in an English list", 386, "Hebräisch" },
            { "last before the derived ones", 411, "Centimeter" },
            { "quotes inside", 441,
                "You can drag Files onto the Application or you can click on \"Add Files/Folder\"." },
            { "placeholder", 461, "Currently, <X> files are selected in the file list." },
            { "end of the second range", 520, "Fixed Width" },
            { "start of the third range", 521, "Variable Width" },
            { "two placeholders", 542, "Page <X> of <Y>" },
            { "ends in a blank", 585, "Without leading zeros " },
            { "tab placeholder", 588, "You can use the placeholder %tab% for entering a tab." },
            { "extension placeholder", 644,
                "The file extension <EXT> has been associated with this program successfully." },
            { "extension placeholder first", 648, "<EXT>-files are currently associated with the following program:" },
            { "ampersand", 673, "Info & Help" },
            { "ends in a blank", 681, "Loads the saved startup settings if available. " },
            { "the help lines start with it", 708, "More information on" },
            { "wording kept as it is", 715, "Documemtation of all functions" },
            { "last before the gap", 732, "This function is not available on your system." },
            { "entity", 790, "Decode Named Characters (&auml; → ä)" },
            { "quote and apostrophe", 791, "Encode XML/HTML-Syntax Characters (<>&\"' → &lt;...)" },
            { "quote and apostrophe", 792, "Decode XML/HTML-Syntax Characters (&lt;... → <>&\"')" },
            { "last id", 798, "Characters from <X> to <Y>" },
            { "same in every language", 776, "Ελληνικά" },
            { "same in every language", 787, "URL-Encode (ab cd → ab%20cd)" },
            { "same in every language", 788, "URL-Decode (ab%20cd → ab cd)" },
            { "derived", 353, "Capitalize Words (Abc)" },
            { "derived", 359, "Randomly Mixed (aBc)" },
            { "derived", 412, "Digits (0-9)" },
            { "derived", 415, "Uppercase Latin Diacritics (ÄÁÅ...)" },
            { "derived, Cyrillic capitals", 417, "Uppercase Cyrillic Letters (\u0410-\u042F)" },
            { "derived, Greek small letters", 420, "Lowercase Greek Letters (\u03B1-\u03C9)" },
            { "derived", 448, "Configure Columns..." },
            { "language label", 781, "Deutsch (German)" },
            { "language label", 782, "Ελληνικά (Greek)" },
            { "language label, own name alone", 783, "English" },
            { "language label", 784, "Español (Spanish)" },
            { "language label", 785, "Français (French)" },
            { "language label", 786, "Русский (Russian)" },
        };
        SetSprLanguage(0);
        // ASSERT guards the indexing below; a shorter table would be read past its end.
        ASSERT_EQ(SprTextTable.size(), 799u);
        for (const auto& c : cases) {
            // Message puts the label and id into every failure, because several cases share a
            // label.
            SCOPED_TRACE(testing::Message() << c.name << ", id " << c.id);
            EXPECT_EQ(SprTextTable[c.id], c.text);
        }
    }

    TEST_F(SprTextTableTest, EnglishHasNoEmptyTextBesidesEntryZeroAndTheUnusedIds)
    {
        SetSprLanguage(0);
        // Walks every common id once. Both directions are checked, so a text appearing in a
        // left-empty slot fails as much as an empty text elsewhere.
        for (SprId id = 0; id < kSprCommonTextCount; ++id) {
            SCOPED_TRACE(id);
            // Entry 0 and the ids from 733 to 774, after the last filled id 732, are the only ones
            // the English load leaves empty.
            const bool leftEmpty = id == 0 || (id >= 733 && id <= 774);
            EXPECT_EQ(SprTextTable[id].empty(), leftEmpty);
        }
    }

    TEST_F(SprTextTableTest, MakerContentKeepsItsWordingAndLinksOnlyToReservedDomains)
    {
        SetSprLanguage(0);
        // A reference into the table; it stays valid because nothing below reloads or resizes the
        // table.
        const std::string& contact = SprTextTable[725];
        // rfind with start position 0 can only match at index 0, so a result of 0 works as a
        // starts-with check on the fixed opening wording.
        EXPECT_EQ(
            contact.rfind("If you should have any suggestions or criticism regarding this software, if you have some "
                          "wishes for the next release or you want to tell something to Kovaldt Soft, the author of "
                          "this software, you can write to us. Simply use our contact form on <a=",
                0),
            0u);
        // Takes the last five characters, the closing tag and the full stop. A text shorter than
        // five characters would make substr throw std::out_of_range.
        EXPECT_EQ(contact.substr(contact.size() - 5), "</a>.");
        EXPECT_EQ(SprTextTable[726].rfind("On <a=", 0), 0u);
        EXPECT_NE(SprTextTable[726].find("</a> we have established a portal"), std::string::npos);
        EXPECT_NE(SprTextTable[728].find("on the following website:<p2><a="), std::string::npos);
        EXPECT_NE(SprTextTable[730].find("visit the following website:<p2><a="), std::string::npos);

        // Where address and shown text are the same page, the link repeats it.
        for (SprId id : { 725, 728, 730 }) {
            // Traces the first link of each text. The address lies between "<a=" and the next ">",
            // and the shown text between that ">" and "</a>". For example, "<a=P>P</a>" passes.
            SCOPED_TRACE(id);
            const std::string& text = SprTextTable[id];
            const size_t open = text.find("<a=");
            const size_t close = text.find('>', open);
            const size_t end = text.find("</a>", close);
            // ASSERT stops before the substr calls when no closing tag follows, since the computed
            // lengths would then be meaningless.
            ASSERT_NE(end, std::string::npos);
            EXPECT_EQ(text.substr(open + 3, close - open - 3), text.substr(close + 1, end - close - 1));
        }

        // Three paragraphs and a scheme-less address on a line of its own.
        const std::string& zipNote = SprTextTable[731];
        // The exact opening of the note, with CRLF pairs between the paragraphs and a final CRLF
        // before the address line.
        const std::string paragraphs
            = "Apparently, the program file is still located in the ZIP archive. This may cause that not all "
              "program functions can be executed correctly.\r\n\r\nPlease unzip the program from the ZIP folder "
              "and start the unpacked program again afterwards.\r\n\r\nYou can find more information about that "
              "on:\r\n";
        ASSERT_EQ(zipNote.rfind(paragraphs, 0), 0u);
        // Everything after the fixed paragraphs counts as the address.
        const std::string address = zipNote.substr(paragraphs.size());
        EXPECT_EQ(address.find("://"), std::string::npos);
        // No CR, LF or blank may follow, so the address is one token that ends the text.
        EXPECT_EQ(address.find_first_of("\r\n "), std::string::npos);

        // Every address of the table lies under a reserved domain that belongs to no one.
        std::vector<std::string> hosts;
        // Scans every entry of the table, not only the three checked above, so a link added at any
        // id is caught too.
        for (const std::string& text : SprTextTable) {
            // Restarting the search at pos + 1 moves past the current "<a=" to the next one in the
            // same text.
            for (size_t pos = text.find("<a="); pos != std::string::npos; pos = text.find("<a=", pos + 1)) {
                std::string target = text.substr(pos + 3, text.find('>', pos) - pos - 3);
                if (target.rfind("https://", 0) == 0)
                    target.erase(0, 8);
                hosts.push_back(target.substr(0, target.find('/')));
            }
        }
        // The ZIP note's scheme-less address joins the hosts collected from the links.
        hosts.push_back(address.substr(0, address.find('/')));
        // Four links in the table plus the ZIP address make five. A link added or removed anywhere
        // changes the count.
        EXPECT_EQ(hosts.size(), 5u);
        for (const std::string& host : hosts) {
            SCOPED_TRACE(host);
            // std::string::ends_with requires C++20.
            EXPECT_TRUE(host.ends_with(".invalid"));
        }
    }

    TEST_F(SprTextTableTest, DerivedTextsFollowTheTextsLoadedBeneathThem)
    {
        // As a German table would leave them: the words for German and English in German.
        SetSprLanguage(0);
        // Overwrites the base texts the derived layer reads, as a translated table would, then
        // reruns that layer alone.
        SprTextTable[341] = "Wörter groß schreiben";
        SprTextTable[388] = "Deutsch";
        SprTextTable[387] = "Englisch";
        LoadDerivedSprTexts();
        // Traced: 341 "Wörter groß schreiben" plus " (Abc)" gives the expected 353.
        EXPECT_EQ(SprTextTable[353], "Wörter groß schreiben (Abc)");
        // When the loaded word at 388 equals the native name, the label is that name alone. Id 783
        // becomes "English" followed by the loaded word "Englisch" in parentheses.
        EXPECT_EQ(SprTextTable[781], "Deutsch");
        EXPECT_EQ(SprTextTable[783], "English (Englisch)");

        // A layer called on its own on an empty table grows it instead of writing past the end.
        SprTextTable.clear();
        // Run on an empty table, the derived layer must first grow it to 799 entries.
        LoadDerivedSprTexts();
        ASSERT_EQ(SprTextTable.size(), 799u);
        // With every base text empty, only the appended "..." remains at 448.
        EXPECT_EQ(SprTextTable[448], "...");
        SprTextTable.clear();
        // The English layer likewise grows an empty table to 799 before writing its last id.
        LoadSprTextsEN();
        ASSERT_EQ(SprTextTable.size(), 799u);
        EXPECT_EQ(SprTextTable[798], "Characters from <X> to <Y>");
    }

    // One fill case: a trace label, the text, the values for <X> and <Y>, and the expected result.
    struct TFillCase
    {
        const char* name;
        const char* text;
        const char* x;
        const char* y;
        const char* filled;
    };

    TEST(SprPlaceholders, FillInOnePassInAnyOrderWithoutReadingAValueAgain)
    {
        // Values are never scanned again. X = "<Y>.txt" in "<X> in <Y>" gives "<Y>.txt in docs",
        // not "docs.txt in docs", and "<X>" put into "<X><X>" stays "<X><X>". A name without its
        // closing ">" is not matched.
        const TFillCase cases[] = {
            { "both", "Page <X> of <Y>", "3", "7", "Page 3 of 7" },
            { "second one first", "<Y> / <X>", "a", "b", "b / a" },
            { "every occurrence", "<X>, <X> and <X>", "1", "-", "1, 1 and 1" },
            { "a value holding the other name", "<X> in <Y>", "<Y>.txt", "docs", "<Y>.txt in docs" },
            { "a value holding its own name", "<X><X>", "<X>", "", "<X><X>" },
            { "an empty value", "[<X>]", "", "", "[]" },
            { "no placeholder", "Nothing to fill", "1", "2", "Nothing to fill" },
            { "a name cut short", "<X <Y", "1", "2", "<X <Y" },
            { "empty text", "", "1", "2", "" },
        };
        for (const TFillCase& c : cases) {
            // The replacements are passed as a braced list of name and value pairs.
            EXPECT_EQ(FillSprPlaceholders(c.text, { { "<X>", c.x }, { "<Y>", c.y } }), c.filled) << c.name;
        }
        // Names are not limited to <X> and <Y>; any string works as a name, such as <EXT>.
        EXPECT_EQ(FillSprPlaceholders("<EXT>-Dateien", { { "<EXT>", ".txt" } }), ".txt-Dateien");
    }

    TEST_F(SprTextTableTest, ReadsOutsideTheTableGiveTheEmptyText)
    {
        // Without the hook the program's ids lie past the end, as before any load with it.
        SetSprLanguage(0);
        ASSERT_EQ(SprTextTable.size(), 799u);
        // Ids inside the table read normally through SprText.
        EXPECT_EQ(SprText(1), "Information");
        EXPECT_EQ(SprText(798), "Characters from <X> to <Y>");
        // Covers the first id past the end, ids the hook would have filled, a far id, a negative
        // id and both extremes of SprId. SprText must return the empty text for each instead of
        // reading out of bounds.
        for (const SprId id :
            { 799, 809, 810, 100000, -1, std::numeric_limits<SprId>::min(), std::numeric_limits<SprId>::max() }) {
            SCOPED_TRACE(id);
            EXPECT_EQ(SprText(id), "");
        }
        SprTextTable.clear();
        // On an empty table even id 0 lies outside and reads as the empty text.
        EXPECT_EQ(SprText(0), "");
        EXPECT_EQ(SprText(1), "");
    }

} // namespace
} // namespace rs
