// Writing an action as a line of the action-list text form: every line written reads back through
// the action-list reader as exactly the tokens given, and what the reader cannot give back (a
// backslash before the letters n, r or t, or ending a token that another follows) is refused.
#include "controls/core/KVLActionListLine.h"

#include "textengine/KVLActionListObjetcs.h"

#include <gtest/gtest.h>

using namespace rs;

TEST(BuildActionListLine, EveryLineWrittenReadsBackAsItsTokens)
{
    const struct
    {
        const char* name;
        TStrArray tokens;
        const char* line;
    } cases[] = {
        { "plain words stay bare", { "a", "b" }, "K a b" },
        { "a blank is quoted", { "a b" }, "K \"a b\"" },
        { "an empty token before a later one", { "", "x" }, "K \"\" x" },
        { "empty tokens at the end are left out", { "a", "", "" }, "K a" },
        { "breaks and tabs are escaped", { "two\r\nlines\tend" }, "K \"two\\r\\nlines\\tend\"" },
        { "a quote is escaped", { "a\"b", "c" }, "K \"a\\\"b\" c" },
        { "a backslash before a plain letter", { "c\\d" }, "K \"c\\\\d\"" },
        { "a backslash before a quote", { "a\\\"b" }, "K \"a\\\\\"b\"" },
        { "a backslash before a break", { "a\\\nb" }, "K \"a\\\\nb\"" },
        { "two backslashes", { "a\\\\b" }, "K \"a\\\\\\b\"" },
        { "a backslash ends the last token", { "x", "c:\\" }, "K x \"c:\\\\" },
        { "a scope with a colon", { "2:1-3", "old text", "new" }, "K 2:1-3 \"old text\" new" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto line = BuildActionListLine("K", c.tokens);
        ASSERT_TRUE(line.has_value());
        EXPECT_EQ(*line, c.line);
        TStrArray expected = c.tokens;
        while (!expected.empty() && expected.back().empty())
            expected.pop_back();
        expected.insert(expected.begin(), "K");
        EXPECT_EQ(TBaseActionList::TokenizeActionLine(*line), expected);
    }
}

TEST(BuildActionListLine, RefusesTokensTheReaderCannotGiveBack)
{
    const struct
    {
        const char* name;
        TStrArray tokens;
    } cases[] = {
        { "a path with \\n", { "C:\\new" } },
        { "a literal \\t", { "a\\tb" } },
        { "a literal \\r after two backslashes", { "a\\\\r" } },
        { "a backslash ends a token another follows", { "c:\\", "x" } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(BuildActionListLine("K", c.tokens).has_value());
    }
}
