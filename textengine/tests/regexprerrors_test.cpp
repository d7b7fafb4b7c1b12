// Tests of the regular-expression error texts: what a user must be able to read from them (which
// fault, in which language), the texts two faults share, and the fallback for codes without a text
// of their own; and the texts an engine records for a bad pattern.
#include "textengine/KVLRegExprErrors.h"

#include "textengine/KVLRegExprA.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <string_view>

namespace rs {
namespace {

    constexpr int32_t kEnglish = 0;
    constexpr int32_t kGerman = kRegExprMsgLanguageGerman;

    // The faults a pattern can have, each with a text of its own that names what is wrong.
    TEST(RegExprErrorMsg, EachFaultOfAPatternIsNamed)
    {
        const struct
        {
            int32_t code;
            const char* englishNames;
            const char* germanNames;
        } cases[] = {
            { reeUnmatchedBracket, "()", "Klammer ()" },
            { reeUnmatchedSet, "[]", "Klammer []" },
            { reeInvalidRange, "[]", "Menge []" },
            { reeTrailingBackslash, "\\", "\\" },
            { reeNoHexCodeAfterX, "\\x", "\\x" },
            { reeHexCodeTooBig, "Too Big", "zu gro\xC3\x9F" },
            { reeBracesMinGreaterMax, "Min", "Min-Quantor" },
            { reeUnclosedComment, "(?#", "(?#" },
            { reeNothingToRepeat, "?+*{", "?+*{" },
            { reeStepBudgetExceeded, "Too Many Steps", "Schritten" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.code);
            const std::string_view english = RegExprErrorMsg(c.code, kEnglish);
            const std::string_view german = RegExprErrorMsg(c.code, kGerman);
            EXPECT_NE(english.find(c.englishNames), std::string_view::npos) << english;
            EXPECT_NE(german.find(c.germanNames), std::string_view::npos) << german;
            EXPECT_NE(english, german);
        }
        EXPECT_EQ(RegExprErrorMsg(reeNoErrors, kEnglish), "No Errors");
        EXPECT_EQ(RegExprErrorMsg(reeNoErrors, kGerman), "Keine Fehler");
    }

    // A fault the compiler meets at two places reads the same from both; the matcher's internal
    // faults and codes without a text give one message.
    TEST(RegExprErrorMsg, SharedAndUnknownTexts)
    {
        for (const int32_t language : { kEnglish, kGerman }) {
            SCOPED_TRACE(language);
            EXPECT_EQ(
                RegExprErrorMsg(reeUnmatchedBracket, language), RegExprErrorMsg(reeUnmatchedBracketAtEnd, language));
            EXPECT_EQ(
                RegExprErrorMsg(reeTrailingBackslashInSet, language), RegExprErrorMsg(reeTrailingBackslash, language));
            const std::string_view unknown = language == kGerman ? "Unbekannter Fehler" : "Unknown Error";
            for (const int32_t code :
                { int32_t(reeCannotCountNode), int32_t(reeExecNextWithoutMatch), int32_t(reeLoopWithoutEntry),
                    int32_t(reeMatchStackLimit), 117, 126, 129, -1, INT32_MIN, INT32_MAX }) {
                EXPECT_EQ(RegExprErrorMsg(code, language), unknown) << code;
            }
        }
        // Only language 1 is German.
        for (const int32_t language : { -1, 2, 7, 1000 })
            EXPECT_EQ(RegExprErrorMsg(reeUnmatchedBracket, language), RegExprErrorMsg(reeUnmatchedBracket, kEnglish));
    }

    // What a failed compile leaves for the caller to read is the text of its fault, in the language
    // the engine was set to.
    TEST(RegExprErrorMsg, AnEngineRecordsTheTextOfItsFault)
    {
        const struct
        {
            const char* pattern;
            int32_t code;
        } cases[] = {
            { "(a", reeUnmatchedBracketAtEnd },
            { "[a", reeUnmatchedSet },
            { "a{3,2}", reeBracesMinGreaterMax },
            { "*a", reeNothingToRepeat },
        };
        for (const auto& c : cases) {
            for (const int32_t language : { kEnglish, kGerman }) {
                SCOPED_TRACE(std::string(c.pattern) + " " + std::to_string(language));
                TRegExprA engine;
                engine.MsgLanguage = language;
                engine.SetExpression(c.pattern);
                engine.Compile();
                EXPECT_FALSE(engine.ErrorFree);
                EXPECT_EQ(engine.LastErrorMsg, RegExprErrorMsg(c.code, language));
            }
        }
    }

} // namespace
} // namespace rs
