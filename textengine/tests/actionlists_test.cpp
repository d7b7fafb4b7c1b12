// Action lists: the tokenizer of the text form, the records it produces in the converter's dialect,
// and the definition table of the base class.
#include "textengine/KVLActionListObjetcs.h"
#include "textengine/KVLRewriterObjects.h"

#include <gtest/gtest.h>

namespace rs {
namespace {

    // One tokenizer case: the name shown in the trace, the raw action line, and the tokens it must
    // give in order.
    struct TTokenCase
    {
        const char* name;
        std::string line;
        TStrArray tokens;
    };

    // The cases fix the tokenizer's rules. A single blank separates, so two blanks give an empty
    // token between them and a trailing blank gives none. A backslash takes the next raw byte as
    // content ("\t", "\r" and "\n" become tab, CR and LF). Quotes turn blank splitting off without
    // ending the token, so a"b c"d is one token "ab cd". An unclosed quote runs to the end of the
    // line.
    TEST(TokenizeActionLine, SplitsAtSingleBlanksAndHonoursQuotesAndEscapes)
    {
        const TTokenCase cases[] = {
            { "plain words", "REPLACE a b", { "REPLACE", "a", "b" } },
            { "two blanks give an empty token", "REPLACE a  b", { "REPLACE", "a", "", "b" } },
            { "leading blank gives an empty first token", " TRIM", { "", "TRIM" } },
            { "trailing blank gives no token", "TRIM ", { "TRIM" } },
            { "escaped blank is content", "REPLACE a\\ b c", { "REPLACE", "a b", "c" } },
            { "quotes open and close inside a token", "REPLACE a\"b c\"d e", { "REPLACE", "ab cd", "e" } },
            { "empty quotes give an empty token", "REPLACE \"\" x", { "REPLACE", "", "x" } },
            { "empty quotes at the end", "REPLACE x \"\"", { "REPLACE", "x", "" } },
            { "escaped quote is content", "A \\\"q\\\"", { "A", "\"q\"" } },
            { "tab escape", "PREPEND \\tX", { "PREPEND", "\tX" } },
            { "line-break escapes", "A \\r\\n", { "A", "\r\n" } },
            { "escape looks at the raw previous byte", "\\\\nx", { "\\\nx" } },
            { "an escaped backslash still escapes the next byte", "a\\\\ b", { "a\\ b" } },
            { "tab does not separate", "A\tB", { "A\tB" } },
            { "unclosed quote runs to the end", "A \"b c", { "A", "b c" } },
            { "empty line", "", {} },
        };
        for (const auto& c : cases) {
            // The line is shown in quotes so that a case differing only in blanks can be told
            // apart in the output.
            SCOPED_TRACE(std::string(c.name) + ": '" + c.line + "'");
            // TokenizeActionLine is static, so no list or definitions are needed to split a line.
            EXPECT_EQ(TBaseActionList::TokenizeActionLine(c.line), c.tokens);
        }
    }

    // The definition table keeps entry 0 empty and the 16 keywords at ids 1 to 16, so its count is
    // 17 while the list itself holds no actions.
    TEST(TRewriterActionList, RegistersSixteenKeywordsAfterAnEmptyEntry)
    {
        const TRewriterActionList list;
        EXPECT_EQ(list.ActionDefinitionsCount(), 17);
        EXPECT_TRUE(list.Active);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.ActionDefinitions()[0].Keyword, "");
        EXPECT_EQ(list.IndexOfActionDefinition("TRIM_IN_CSV"), 16);
        EXPECT_EQ(list.IndexOfActionDefinition("REPLACE"), 1);
        // Keyword lookup is case-sensitive. A lower-case or empty keyword finds nothing and gives
        // 0, the empty entry, which stands for not found.
        EXPECT_EQ(list.IndexOfActionDefinition("replace"), 0);
        EXPECT_EQ(list.IndexOfActionDefinition(""), 0);

        // REPLACE_IN_CSV works on text model 3. Its double integer scope gives two scope lists,
        // columns and lines, and it allows the whole-match and case options.
        const TActionListActionDefinition& replaceInCsv = list.ActionDefinitions()[13];
        EXPECT_EQ(replaceInCsv.Keyword, "REPLACE_IN_CSV");
        EXPECT_EQ(replaceInCsv.TextModel, 3);
        EXPECT_EQ(replaceInCsv.ScopeType, alScopeTypeDoubleIntArr);
        EXPECT_EQ(replaceInCsv.ScopeListCount, 2);
        EXPECT_TRUE(HasActionListOption(replaceInCsv.Options, alOptTypeWholeMatch));
        EXPECT_TRUE(HasActionListOption(replaceInCsv.Options, alOptTypeCase));
        // INSERT has an integer first parameter and a multi-line text second one, and it allows no
        // options.
        const TActionListActionDefinition& insert = list.ActionDefinitions()[6];
        EXPECT_EQ(insert.Param1Type, alParamTypeInt);
        EXPECT_EQ(insert.Param2Type, alParamTypeTextMultiLine);
        EXPECT_EQ(insert.Options, 0u);
        // Entry 14, DELETE_COLUMNS in the record cases below, has a single scope list.
        EXPECT_EQ(list.ActionDefinitions()[14].ScopeListCount, 1);

        // No definition, registered or left empty, has a caption yet: every caption id stands for none.
        for (const TActionListActionDefinition& definition : list.ActionDefinitions()) {
            SCOPED_TRACE(definition.Keyword);
            EXPECT_EQ(definition.CaptionSprId, -1);
            EXPECT_EQ(definition.Param1CaptionSprId, -1);
            EXPECT_EQ(definition.Param2CaptionSprId, -1);
            EXPECT_EQ(definition.Scope1CaptionSprId, -1);
            EXPECT_EQ(definition.Scope2CaptionSprId, -1);
        }
    }

    TEST(TRewriterActionList, ReadsScopeAndParametersOfALineAction)
    {
        TRewriterActionList list;
        ASSERT_TRUE(list.LoadFromText("REPLACE_IN_LINES 1,3-5 \"old text\" \"new text\""));
        ASSERT_EQ(list.Count(), 1);
        const TActionListActionRecord& action = list.Items()[0];
        // The record takes its id and text model (2 here) from the keyword's definition.
        EXPECT_EQ(action.ActionID, 8);
        EXPECT_EQ(action.TextModel, 2);
        EXPECT_EQ(action.ScopeText, "1,3-5");
        // Scope numbers are one-based and become zero-based indices: 1 gives 0, and the range 3-5
        // gives 2, 3 and 4. The whole scope is one list, {0, 2, 3, 4}, while ScopeText keeps the
        // token as written.
        EXPECT_EQ(action.Scope, TIntArray2D({ { 0, 2, 3, 4 } }));
        EXPECT_EQ(action.Param1, "old text");
        EXPECT_EQ(action.Param2, "new text");
        EXPECT_EQ(action.Param1Int, 0);
        EXPECT_EQ(list.GetActionName(0), "REPLACE_IN_LINES");
    }

    // One record case: the line, then the expected id, parameters, integer reading of the first
    // parameter, scope text and parsed scope.
    struct TRecordCase
    {
        const char* name;
        std::string line;
        int32_t actionId;
        std::string param1;
        std::string param2;
        int32_t param1Int;
        std::string scopeText;
        TIntArray2D scope;
    };

    // For the CSV keywords a colon splits the scope into a column list and a line list, so "2:1-3"
    // gives {1} and {0, 1, 2}; a missing side gives an empty list. Lists are sorted and unique:
    // "5,1,5,3-2" gives {0, 1, 2, 4}, where the reversed range still covers 2 and 3. Items that
    // are not numbers are dropped.
    TEST(TRewriterActionList, TurnsEachLineIntoARecordOfItsKeyword)
    {
        // An integer parameter may be decimal, negative or hex with "$" ("$1F" gives 31). A token
        // that is no number or that is past the 32-bit range reads as 0, and the text stays in
        // Param1. Tokens beyond the keyword's parameters are dropped. An empty quoted scope still
        // fills the scope slot, so "tail" becomes Param1.
        const TRecordCase cases[] = {
            { "columns then lines", "REPLACE_IN_CSV 2:1-3 a b", 13, "a", "b", 0, "2:1-3", { { 1 }, { 0, 1, 2 } } },
            { "columns only", "REPLACE_IN_CSV 2 a b", 13, "a", "b", 0, "2", { { 1 }, {} } },
            { "lines only", "DELETE_IN_CSV :4 x", 15, "x", "", 0, ":4", { {}, { 3 } } },
            { "blanks around the colon", "TRIM_IN_CSV \" 3 : 2 \"", 16, "", "", 0, " 3 : 2 ", { { 2 }, { 1 } } },
            { "scope sorted and unique", "TRIM_LINES 5,1,5,3-2", 10, "", "", 0, "5,1,5,3-2", { { 0, 1, 2, 4 } } },
            { "scope with junk", "DELETE_COLUMNS x,2;y", 14, "", "", 0, "x,2;y", { { 1 } } },
            // A number whose index would lie below the 32-bit range is dropped; the rest stays ascending.
            { "scope at the bottom of the integer range", "TRIM_LINES -2147483648,5", 10, "", "", 0, "-2147483648,5",
                { { 4 } } },
            { "both lists at the bottom of the integer range", "TRIM_IN_CSV -2147483648;2:3,-2147483648", 16, "", "", 0,
                "-2147483648;2:3,-2147483648", { { 1 }, { 2 } } },
            { "scope at the top of the integer range", "TRIM_LINES 2147483647,1", 10, "", "", 0, "2147483647,1",
                { { 0, 2147483646 } } },
            { "no scope token", "TRIM_LINES", 10, "", "", 0, "", { {} } },
            { "integer parameter", "INSERT 5 abc", 6, "5", "abc", 5, "", {} },
            { "hex integer parameter", "INSERT $1F abc", 6, "$1F", "abc", 31, "", {} },
            { "negative integer parameter", "INSERT -1 abc", 6, "-1", "abc", -1, "", {} },
            { "no integer", "INSERT x abc", 6, "x", "abc", 0, "", {} },
            { "integer too large", "INSERT 2147483648 abc", 6, "2147483648", "abc", 0, "", {} },
            { "text parameter is never read as integer", "PREPEND 7", 4, "7", "", 0, "", {} },
            { "extra words ignored", "TRIM extra words", 3, "", "", 0, "", {} },
            { "missing second parameter", "REPLACE a", 1, "a", "", 0, "", {} },
            { "two blanks leave the second parameter empty", "REPLACE a  b", 1, "a", "", 0, "", {} },
            { "escaped blank", "REPLACE a\\ b c", 1, "a b", "c", 0, "", {} },
            { "quotes inside tokens", "REPLACE a\"b c\"d e", 1, "ab cd", "e", 0, "", {} },
            { "empty quoted first parameter", "REPLACE \"\" x", 1, "", "x", 0, "", {} },
            { "tab escape", "PREPEND \\tX", 4, "\tX", "", 0, "", {} },
            { "empty quoted scope", "APPEND_TO_LINES \"\" tail", 12, "tail", "", 0, "", { {} } },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.line + "'");
            TRewriterActionList list;
            ASSERT_TRUE(list.LoadFromText(c.line));
            ASSERT_EQ(list.Count(), 1);
            const TActionListActionRecord& action = list.Items()[0];
            EXPECT_EQ(action.ActionID, c.actionId);
            // A record's text model is copied from its keyword's definition, so each case checks
            // it against the table instead of listing it.
            EXPECT_EQ(action.TextModel, list.ActionDefinitions()[static_cast<size_t>(c.actionId)].TextModel);
            EXPECT_EQ(action.Param1, c.param1);
            EXPECT_EQ(action.Param2, c.param2);
            EXPECT_EQ(action.Param1Int, c.param1Int);
            EXPECT_EQ(action.ScopeText, c.scopeText);
            // A keyword with one scope list and no scope token gets one empty list. INSERT, which
            // has no scope, gets no list at all.
            EXPECT_EQ(action.Scope, c.scope);
        }
    }

    // LoadFromText gives True only when at least one action was read. Lines whose first token is
    // no registered keyword are skipped, and so are empty lines. This covers a lower-case keyword
    // and the empty token that a leading blank makes.
    TEST(TRewriterActionList, SkipsLinesThatNameNoRegisteredKeyword)
    {
        TRewriterActionList list;
        EXPECT_FALSE(list.LoadFromText("replace a b"));
        EXPECT_FALSE(list.LoadFromText("\r\n\r\n"));
        EXPECT_FALSE(list.LoadFromText(""));
        EXPECT_FALSE(list.LoadFromText(" TRIM")); // the first token is the empty one
        EXPECT_EQ(list.Count(), 0);

        // Of the four lines only TRIM names a registered keyword; the unknown keyword and the
        // lower-case one are skipped.
        EXPECT_TRUE(list.LoadFromText("NOPE 1\r\n\r\nTRIM\r\nreplace x y\r\n"));
        ASSERT_EQ(list.Count(), 1);
        EXPECT_EQ(list.GetActionName(0), "TRIM");
    }

    // Each load first empties the list, so a load that finds nothing leaves it empty instead of
    // keeping the two earlier actions.
    TEST(TRewriterActionList, LoadingReplacesTheActionsItHeld)
    {
        TRewriterActionList list;
        ASSERT_TRUE(list.LoadFromText("TRIM\nTRIM_LINES"));
        EXPECT_EQ(list.Count(), 2);
        EXPECT_FALSE(list.LoadFromText("unknown"));
        EXPECT_EQ(list.Count(), 0);
    }

    TEST(TRewriterActionList, SplitsAtTheFirstLineBreakStyleTheTextHolds)
    {
        TRewriterActionList list;
        // With a CR LF present, a bare LF stays inside its line and so inside the token.
        ASSERT_TRUE(list.LoadFromText("APPEND a\nb\r\nTRIM"));
        ASSERT_EQ(list.Count(), 2);
        EXPECT_EQ(list.Items()[0].Param1, "a\nb");

        // With only CR in the text, each CR ends a line, giving three actions.
        ASSERT_TRUE(list.LoadFromText("APPEND a\rTRIM\rDELETE x"));
        ASSERT_EQ(list.Count(), 3);
        EXPECT_EQ(list.GetActionName(2), "DELETE");
    }

    // Indexes below zero or at Count lie outside the actions and give an empty name instead of
    // failing.
    TEST(TRewriterActionList, GivesNoNameOutsideItsActions)
    {
        TRewriterActionList list;
        ASSERT_TRUE(list.LoadFromText("TRIM"));
        EXPECT_EQ(list.GetActionName(-1), "");
        EXPECT_EQ(list.GetActionName(list.Count()), "");
        EXPECT_EQ(list.GetActionName(0), "TRIM");
    }

    // AddAction gives the new action's index, or -1 for an id outside 0 to 16. Its scope text "2"
    // is parsed like a loaded line's, giving {{1}}.
    TEST(TBaseActionList, AddActionRefusesIdsOutsideTheDefinitions)
    {
        TRewriterActionList list;
        EXPECT_EQ(list.AddAction(-1, "a", "b", ""), -1);
        EXPECT_EQ(list.AddAction(17, "a", "b", ""), -1);
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.AddAction(7, "new", "ignored", "2"), 0);
        EXPECT_EQ(list.AddAction(3, "", "", ""), 1);
        EXPECT_EQ(list.Items()[0].Scope, TIntArray2D({ { 1 } }));
        EXPECT_EQ(list.Items()[0].Param2, "ignored");
        // With no tokens, or with a first token that is no keyword, AddActionFromTokens adds
        // nothing and gives -1.
        EXPECT_EQ(list.AddActionFromTokens({}), -1);
        EXPECT_EQ(list.AddActionFromTokens({ "NOPE" }), -1);
        EXPECT_EQ(list.Count(), 2);
    }

    // A base list starts with no definitions, so even id 0 is refused.
    TEST(TBaseActionList, DefinitionsGrowToTheHighestIdAndKeepTheLaterIdOfAKeyword)
    {
        TBaseActionList list;
        EXPECT_EQ(list.ActionDefinitionsCount(), 0);
        EXPECT_EQ(list.AddAction(0, "", "", ""), -1);
        // Registering id 4 grows the table to five entries and leaves ids 0 to 3 empty. The list
        // count comes from the scope type: a single integer array gives 1.
        list.AddActionDefinition(4, "FOUR", 1, alScopeTypeIntArr, alParamTypeNone, alParamTypeNone, 0);
        EXPECT_EQ(list.ActionDefinitionsCount(), 5);
        EXPECT_EQ(list.ActionDefinitions()[2].Keyword, "");
        EXPECT_EQ(list.ActionDefinitions()[4].ScopeListCount, 1);

        // The same keyword registered again at id 2 is found there, the later id, while the table
        // keeps its size of five.
        list.AddActionDefinition(2, "FOUR", 2, alScopeTypeAll, alParamTypeInt, alParamTypeNone, 0);
        EXPECT_EQ(list.IndexOfActionDefinition("FOUR"), 2);
        EXPECT_EQ(list.ActionDefinitionsCount(), 5);
        // A negative id registers nothing, so its keyword is not found and lookup gives 0.
        list.AddActionDefinition(-3, "NEGATIVE", 1, alScopeTypeAll, alParamTypeNone, alParamTypeNone, 0);
        EXPECT_EQ(list.IndexOfActionDefinition("NEGATIVE"), 0);

        // Scope type "all" has no lists and the double integer array has two. A value outside the
        // enumeration also gives 0.
        EXPECT_EQ(TBaseActionList::ScopeTypeToListCount(alScopeTypeAll), 0);
        EXPECT_EQ(TBaseActionList::ScopeTypeToListCount(alScopeTypeDoubleIntArr), 2);
        EXPECT_EQ(TBaseActionList::ScopeTypeToListCount(static_cast<TActionListScopeType>(9)), 0);
    }

} // namespace
} // namespace rs
