// Tests of the UTF-16 regular-expression engine: the error model both engines share, the points in
// which the UTF-16 engine differs from the 8-bit one, and one table of cases on which both engines
// must find the same matches once byte positions are converted to UTF-16 positions.
#include "textengine/KVLRegExprW.h"

#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "platform/Utf16.h"
#include "platform/Utf8.h"
#include "textengine/KVLRegExprA.h"

namespace rs {
namespace {

    std::u16string W(std::string_view utf8) { return UTF8ToUTF16(utf8); }

    // The engine's own texts from UTF-8: bytes for the 8-bit engine, UTF-16 for the other.
    template <class TEngine> typename TEngine::TString EngineText(std::string_view utf8)
    {
        if constexpr (std::is_same_v<TEngine, TRegExprW>)
            return UTF8ToUTF16(utf8);
        else
            return std::string(utf8);
    }

    std::string Utf8Of(const std::string& text) { return text; }

    std::string Utf8Of(const std::u16string& text) { return UTF16ToUTF8(text); }

    // Records every error code, and opens the size of the backtracking stack to the tests.
    template <class TEngine> class TCodeProbe : public TEngine
    {
    public:
        std::vector<int32_t> codes;
        void Error(int32_t code) override
        {
            codes.push_back(code);
            TEngine::Error(code);
        }
        using TEngine::BacktrackCapacity;
        using TEngine::Marks;
    };

    // Every match of pattern in text with Exec and ExecNext, as "pos,len" of group 0 and of groups 1 to
    // groups, matches separated by ";"; the form the Python figures below are written in.
    template <class TEngine> std::string AllMatches(const std::string& pattern, const std::string& text, int groups)
    {
        TCodeProbe<TEngine> engine;
        engine.SetExpression(EngineText<TEngine>(pattern));
        const auto subject = EngineText<TEngine>(text);
        std::string out;
        for (bool found = engine.Exec(subject); found; found = engine.ExecNext()) {
            out += out.empty() ? "" : ";";
            for (int g = 0; g <= groups; ++g)
                out += (g > 0 ? "," : "") + std::to_string(engine.GetMatchPos(g)) + ","
                    + std::to_string(engine.GetMatchLen(g));
        }
        EXPECT_EQ(engine.codes, std::vector<int32_t>()) << engine.LastErrorMsg;
        return out;
    }

    // A pattern, a text, how many groups to report and every match Python's re finds, in the form
    // AllMatches writes.
    struct TPythonMatchCase
    {
        const char* pattern;
        const char* text;
        int groups;
        const char* expected;
    };

    template <class TEngine> void ExpectMatchesAsPython(std::span<const TPythonMatchCase> cases)
    {
        for (const TPythonMatchCase& c : cases) {
            SCOPED_TRACE(std::string("/") + c.pattern + "/ on \"" + c.text + "\"");
            EXPECT_EQ(AllMatches<TEngine>(c.pattern, c.text, c.groups), c.expected);
        }
    }

    template <class TEngine> class RegExprBothEngines : public ::testing::Test
    {
    };
    using BothEngineTypes = ::testing::Types<TRegExprA, TRegExprW>;
    TYPED_TEST_SUITE(RegExprBothEngines, BothEngineTypes);

    // Figures from Python's re. A modifier switched on inside the pattern counts for where a match can
    // begin just as one switched on beforehand; the loop cases keep what an empty last iteration
    // captured, and an iteration at the minimum that was empty still lets the loop go on.
    TYPED_TEST(RegExprBothEngines, InlineModifiersAndEmptyLoopIterationsMatchAsPython)
    {
        const TPythonMatchCase cases[] = {
            { "(?m)$", "a\nb", 0, "2,0;4,0" },
            { "(?m)^$", "a\n\nb", 0, "3,0" },
            { "(?m)b$", "ab\nb", 0, "2,1;4,1" },
            { "(?m)\\n$", "a\n\nb", 0, "2,1" },
            { "x|(?m)$", "a\nx", 0, "2,0;3,1;4,0" },
            { "(|a)??\\1", "b", 1, "1,0,1,0;2,0,2,0" },
            { "(a{0,1}){0,3}", "b", 1, "1,0,1,0;2,0,2,0" },
            { "(a{0,1}?){1,2}b", "ab", 1, "1,2,1,1" },
            { "(a{0,1}?){2,3}?b", "ab", 1, "1,2,1,1" },
            { "(a{0,1}){2,3}\\1c", "abc", 1, "3,1,3,0" },
            { "((a{0,1}?)|b){1,3}c", "ac", 2, "1,2,2,0,2,0" },
            { "(a{0,1}){1,4}?\\1c", "aac", 1, "1,3,1,1" },
        };
        ExpectMatchesAsPython<TypeParam>(cases);
    }

    // Figures from Python's re. A starred group whose body can match nothing through optional counted
    // repeats ends at its first iteration that consumed nothing, the first iteration too, and the rest
    // of the pattern is tried with what that iteration captured; only when the rest fails does the
    // iteration take text ('(b{0,3}?)*c'). A group that only the empty iteration would have set stays
    // unset ('((^)x{0,1}|a)*b'). The plus form and alternatives behave alike.
    TYPED_TEST(RegExprBothEngines, StarredGroupsEndAtTheirFirstIterationThatConsumedNothing)
    {
        const TPythonMatchCase cases[] = {
            { "(b{0,3}?)*", "ab", 1, "1,0,1,0;2,0,2,0;3,0,3,0" },
            { "(b{0,3})*", "ab", 1, "1,0,1,0;2,1,3,0;3,0,3,0" },
            { "(b{0,3}?)*c", "abc", 1, "2,2,3,0" },
            { "(a{0,1})*", "aab", 1, "1,2,3,0;3,0,3,0;4,0,4,0" },
            { "((^)x{0,1}|a)*b", "aab", 2, "1,3,2,1,-1,-1" },
            { "(b{0,2}?)+", "ab", 1, "1,0,1,0;2,0,2,0;3,0,3,0" },
            { "(b{0,1}|a)*\\1c", "abbc", 1, "1,4,4,0" },
            { "(x{0,1}(a{0,1}))*$", "aa", 2, "1,2,3,0,3,0;3,0,3,0,3,0" },
            { "(b{0,3}?|c)*c", "bcc", 1, "1,2,2,0;3,1,3,0" },
        };
        ExpectMatchesAsPython<TypeParam>(cases);
    }

    // Patterns with back-references that backtrack exponentially end with the step-budget error and no
    // match, and the engine searches on normally afterwards.
    TYPED_TEST(RegExprBothEngines, RunawaySearchesEndAtTheStepBudget)
    {
        const struct
        {
            const char* pattern;
            std::string text; // 30 and 29 characters
            const char* matching;
        } cases[] = {
            // The "b" stands in the text (else the search ends at once, since every match holds it),
            // but not after the run of "a"s, which splits two ways at every character.
            { "(a|a)*\\1b", std::string(28, 'a') + "cb", "aab" },
            { "^(a+)+\\1$", std::string(28, 'a') + "!", "aa" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pattern);
            TCodeProbe<TypeParam> engine;
            engine.SetExpression(EngineText<TypeParam>(c.pattern));
            EXPECT_FALSE(engine.Exec(EngineText<TypeParam>(c.text)));
            EXPECT_EQ(engine.codes, std::vector<int32_t>({ reeStepBudgetExceeded }));
            EXPECT_EQ(engine.LastErrorMsg, "Search Stopped After Too Many Steps");
            EXPECT_EQ(engine.GetMatchPos(0), -1);
            EXPECT_TRUE(engine.Exec(EngineText<TypeParam>(c.matching)));
            EXPECT_EQ(engine.codes.size(), 1u);
        }
    }

    // A thread's step budget can be lowered: a search with a back-reference that the full budget sees
    // through to its match (some fifty thousand steps on the run of "a"s before it) is given up at a
    // thousand, and setting the budget back finds the match again.
    TYPED_TEST(RegExprBothEngines, ALoweredStepBudgetEndsSearchesSooner)
    {
        const auto text = EngineText<TypeParam>(std::string(12, 'a') + "caab");
        TCodeProbe<TypeParam> engine;
        engine.SetExpression(EngineText<TypeParam>("(a|a)*\\1b"));
        for (const int64_t budget : { int64_t(1000), TypeParam::kMaxBacktrackSteps }) {
            SCOPED_TRACE(budget);
            SetRegExprStepBudget(budget);
            engine.codes.clear();
            const bool found = engine.Exec(text);
            EXPECT_EQ(found, budget == TypeParam::kMaxBacktrackSteps);
            EXPECT_EQ(engine.GetMatchPos(0), found ? 14 : -1);
            EXPECT_EQ(engine.codes, found ? std::vector<int32_t>() : std::vector<int32_t>({ reeStepBudgetExceeded }));
        }
    }

    // What counts as a step decides where a runaway search with back-references ends, so the matcher
    // must keep the count: every open choice taken, and every unit a repeat or a back-reference scans
    // as a sixteenth of one.
    // Each search here fails after exactly this many steps beyond the allowance for its text: a budget
    // of that many sees it through, one fewer gives it up. Between them they take every kind of open
    // choice: alternatives, greedy and lazy counting repeats, loops built from branches, greedy and
    // lazy counted loops; the last spends nearly all of its budget on the units its repeat scans.
    TYPED_TEST(RegExprBothEngines, SearchesTakeExactlyTheirSteps)
    {
        const struct
        {
            const char* pattern;
            std::string text;
            int64_t steps;
        } cases[] = {
            { "^(a+)+\\1$", "aaaaaaaaaaaa!", 6418 },
            { "^(a|aa)*\\1c", "aaaaaaaaaaaaaaaa", 8280 },
            { "^(x+x+)+\\1y", "xxxxxxxxxxxx", 4197 },
            { "^(a{1,2}){2,9}\\1$", "aaaaaaaaaaaa!", 492 },
            { "^(a{1,2}){2,9}?\\1$", "aaaaaaaaaaaa!", 492 },
            { "^(\\w+?\\s?)*?\\1!", "ab cd ef gh ij", 97 },
            { "^(a|b|ab)*?\\1c", "abababababab", 388 },
            { "^((a)\\2?)+$", "aaaaaaaaaaaa!", 800 },
            { "(a)\\1*c", "c" + std::string(1000, 'a'), 46484 },
        };
        for (const auto& c : cases) {
            for (const int64_t budget : { c.steps, c.steps - 1 }) {
                SCOPED_TRACE(
                    std::string("/") + c.pattern + "/ on \"" + c.text + "\", budget " + std::to_string(budget));
                SetRegExprStepBudget(budget);
                TCodeProbe<TypeParam> engine;
                engine.SetExpression(EngineText<TypeParam>(c.pattern));
                EXPECT_FALSE(engine.Exec(EngineText<TypeParam>(c.text)));
                EXPECT_EQ(engine.codes,
                    budget < c.steps ? std::vector<int32_t>({ reeStepBudgetExceeded }) : std::vector<int32_t>());
            }
        }
        SetRegExprStepBudget(TypeParam::kMaxBacktrackSteps);
    }

    // Searches whose backtracking explodes are answered, without a back-reference never given up, in
    // work that grows with the text times the pattern (the engine counts it: nodes run and units
    // scanned), where before they spent the whole step budget and gave up. Nested, alternating and
    // counted repeats and their lazy forms, over texts of one repeated character and of ordinary
    // words, and the searches of names and tag values that took minutes.
    TYPED_TEST(RegExprBothEngines, ExplodingSearchesAreAnsweredInBoundedWork)
    {
        const std::string words = "family photos review team notes plan report friends ";
        std::string wordText;
        while (wordText.size() < 100'000)
            wordText += words;
        std::string value = "rain ";
        while (value.size() < 10'000)
            value += "lovely heart words ";
        const struct
        {
            const char* pattern;
            std::string text;
            int32_t pos; // of the match, from 1; 0: none
            int32_t len;
        } named[] = {
            { "(\\w+[ _-]?)+\\d{4}", "family photos review team notes plan report friends.txt", 0, 0 },
            { "(\\w+[ _-]?)+\\d{4}", "family photos review team notes plan report 2024.txt", 1, 48 },
            { "a*a*c", std::string(8000, 'a') + "bc", 8002, 1 },
            { "a*?a*?c", std::string(8000, 'a') + "bc", 8002, 1 },
            { "a+?a{2,}?a*?c", std::string(8000, 'a') + "bc", 0, 0 },
            { "x.*foo", std::string(300'000, 'x') + "fo", 0, 0 },
            { ".*(love|heart).*rain.*", value, 0, 0 },
            { ".*(love|heart).*rain.*", value + "rain", 1, int32_t(value.size()) + 4 },
        };
        const auto check
            = [](const char* pattern, const std::string& text, int32_t pos, int32_t len, bool refused = false) {
                  SCOPED_TRACE(std::string("/") + pattern + "/ on " + std::to_string(text.size()) + " units \""
                      + text.substr(0, 20) + "...\"");
                  TCodeProbe<TypeParam> engine;
                  engine.SetExpression(EngineText<TypeParam>(pattern));
                  EXPECT_EQ(engine.Exec(EngineText<TypeParam>(text)), pos > 0);
                  EXPECT_EQ(engine.GetMatchPos(0), pos > 0 ? pos : -1);
                  EXPECT_EQ(engine.GetMatchLen(0), pos > 0 ? len : -1);
                  // A group that may match nothing cannot be repeated: refused as before.
                  EXPECT_EQ(engine.codes,
                      refused ? std::vector<int32_t>({ reeOperandCouldBeEmpty }) : std::vector<int32_t>());
                  EXPECT_LE(engine.SearchWork(),
                      4096 + 64 * int64_t(std::string_view(pattern).size()) * int64_t(text.size() + 1));
              };
        for (const auto& c : named)
            check(c.pattern, c.text, c.pos, c.len);

        // Over a run of the repeated character: whether each matches the whole run.
        const struct
        {
            const char* pattern;
            char unit;
            bool wholeRun; // from a run of at least one
            bool refused = false;
        } repeats[] = {
            { "(a*)*b", 'a', false, true },
            { "(a*?)*?b", 'a', false, true },
            { "(a*a)*b", 'a', false },
            { "(a*?a)*?b", 'a', false },
            { "(a|aa)*c", 'a', false },
            { "(a|aa)*?c", 'a', false },
            { "(x+x+)+y", 'x', false },
            { "(x+?x+?)+?y", 'x', false },
            { "(\\w+\\s?)*$", 'a', true },
            { "(\\w+?\\s?"
              "?)*?$",
                'a', true }, // split: "??)" would be a trigraph
            { "^(a+)+$", 'a', true },
            { "^(a+?)+?$", 'a', true },
            { "(a{2,5})*b", 'a', false },
            { "(a{2,5}?)*?b", 'a', false },
            { "(a|a?)+?c", 'a', false, true },
            { "(a|a?)+c", 'a', false, true },
            { "(a|a?a)+?c", 'a', false },
            { "(a|a?a)+c", 'a', false },
        };
        for (const auto& c : repeats) {
            for (const size_t n : { size_t(0), size_t(1), size_t(29), size_t(3000), size_t(100'000) }) {
                const bool whole = c.wholeRun && (n > 0 || c.pattern[0] != '^');
                check(
                    c.pattern, std::string(n, c.unit) + (c.wholeRun ? "" : "!"), whole ? 1 : 0, int32_t(n), c.refused);
            }
            // Ordinary words: only the word patterns match, the whole text.
            const bool wordsMatch = std::string_view(c.pattern).find("\\w") != std::string_view::npos;
            check(c.pattern, wordText, wordsMatch ? 1 : 0, int32_t(wordText.size()), c.refused);
        }
    }

    // A long-lived engine (a name filter's, say) answers hundreds of successive searches of ordinary
    // names, on its own thread and in either case mode, each in bounded work and none given up: nothing
    // a search leaves behind (its marks, its budget, its stack) may cost the next one its marks.
    TYPED_TEST(RegExprBothEngines, ALongLivedEngineAnswersManyNamesInBoundedWork)
    {
        const char* const words[] = { "family", "photos", "review", "team", "notes", "plan", "report", "friends",
            "holiday", "summer", "budget", "draft", "final", "meeting", "minutes", "project" };
        const char* const pattern = "(\\w+[ _-]?)+\\d{4}";
        uint32_t seed = 60;
        const auto next = [&seed](uint32_t below) {
            seed = seed * 1'103'515'245u + 12'345u;
            return (seed >> 8) % below;
        };
        for (const bool matchCase : { true, false }) {
            SCOPED_TRACE(matchCase);
            const auto searchAll = [&] {
                TCodeProbe<TypeParam> engine;
                engine.SetModifier(rmodI, !matchCase);
                engine.SetExpression(EngineText<TypeParam>(pattern));
                const uint64_t givenUpBefore = RegExprSearchesGivenUp();
                for (int i = 0; i < 500; ++i) {
                    // Up to 255 units: 5 to 40 words, every tenth name ending in a year.
                    std::string name;
                    for (uint32_t w = 0, n = 5 + next(36); w < n && name.size() < 240; ++w)
                        name += std::string(w > 0 ? std::string(1, " _-"[next(3)]) : "") + words[next(16)];
                    const bool year = i % 10 == 0;
                    if (year)
                        name += " " + std::to_string(1990 + next(40));
                    SCOPED_TRACE(name);
                    EXPECT_EQ(engine.Exec(EngineText<TypeParam>(name)), year);
                    EXPECT_EQ(engine.GetMatchLen(0), year ? int32_t(name.size()) : -1);
                    EXPECT_LE(
                        engine.SearchWork(), 4096 + 64 * int64_t(std::strlen(pattern)) * int64_t(name.size() + 1));
                }
                EXPECT_EQ(engine.codes, std::vector<int32_t>());
                EXPECT_EQ(RegExprSearchesGivenUp(), givenUpBefore);
            };
            searchAll();
            std::thread worker(searchAll);
            worker.join();
        }
    }

    // The step budget is the search's, not each start position's: the budget one attempt leaves goes to
    // the next. Each attempt here (at a run of ten "a"s) fits within the budget, thirty do not.
    TYPED_TEST(RegExprBothEngines, TheStepBudgetIsSharedByTheStartPositions)
    {
        std::string text = "z";
        for (int i = 0; i < 30; ++i)
            text += "aaaaaaaaaa ";
        SetRegExprStepBudget(3000);
        for (const bool whole : { false, true }) {
            SCOPED_TRACE(whole);
            TCodeProbe<TypeParam> engine;
            engine.SetExpression(EngineText<TypeParam>("(a|a){8}\\1z"));
            EXPECT_FALSE(engine.Exec(EngineText<TypeParam>(whole ? text : text.substr(0, 12))));
            EXPECT_EQ(engine.codes, whole ? std::vector<int32_t>({ reeStepBudgetExceeded }) : std::vector<int32_t>());
        }
        SetRegExprStepBudget(TypeParam::kMaxBacktrackSteps);
    }

    // With a back-reference the budget bounds all the work of a search, the units that repeats scan
    // within one step too: a back-reference repeated over the rest of a long run of "a"s at every start
    // position scans some twelve million units in a handful of steps, and is given up at the budget
    // (lowered, so that the test stays quick).
    TYPED_TEST(RegExprBothEngines, TheStepBudgetCountsTheUnitsScanned)
    {
        SetRegExprStepBudget(100'000);
        TCodeProbe<TypeParam> engine;
        engine.SetExpression(EngineText<TypeParam>("(a)\\1*c"));
        const auto text = EngineText<TypeParam>("c" + std::string(5000, 'a'));
        EXPECT_FALSE(engine.Exec(text));
        EXPECT_EQ(engine.codes, std::vector<int32_t>({ reeStepBudgetExceeded }));
        const int64_t budget = 100'000 + TypeParam::kBacktrackStepsPerUnit * 5001;
        // Past the budget at most the last attempt's scan: its count and its backing off.
        EXPECT_LE(engine.SearchWork(), budget + (2 * 5001) / TypeParam::kUnitsPerStep + 1);
        SetRegExprStepBudget(TypeParam::kMaxBacktrackSteps);
    }

    // A back-reference that differs from the text at its first unit is charged that unit, not its
    // group's length: a greedy group that backs off over a long text would otherwise be charged the
    // square of it and given up at its first start position. Answered alike in either case mode.
    TYPED_TEST(RegExprBothEngines, BackReferencesAreChargedTheUnitsTheyCompare)
    {
        std::string pairs = "xyzzy ";
        for (int i = 0; i < 1000; ++i)
            pairs += "abcdefghij ";
        // Words drawn at random, and the same words in turn: a text that repeats itself makes the
        // comparisons long (each a few thousand units), which the budget weighs as the few
        // instructions a unit costs, not as choices.
        const char* const kWords[] = { "family", "photos", "review", "team", "notes", "plan", "report", "friends" };
        uint32_t seed = 66;
        std::string words;
        std::string cycle;
        for (uint32_t n = 0; words.size() < 100'000; ++n) {
            seed = seed * 1'103'515'245u + 12'345u;
            words += std::string(kWords[(seed >> 8) % 8]) + " ";
            cycle += std::string(kWords[n % 8]) + " ";
        }
        const struct
        {
            const char* pattern;
            std::string text;
            int32_t pos; // from 1; 0: no match
            int32_t len;
        } cases[] = {
            { "(.+)\\1", pairs, 3, 2 },
            { "^(.*)\\1x", words.substr(0, 10'000), 0, 0 },
            { "^(.*)\\1x", words, 0, 0 },
            { "^(.*)\\1x", cycle, 0, 0 },
            { "(\\w+) \\1!", words.substr(0, 5'000) + " plan plan!", 5002, 10 },
        };
        for (const bool ignoreCase : { false, true }) {
            for (const auto& c : cases) {
                SCOPED_TRACE(std::string("/") + c.pattern + "/ on " + std::to_string(c.text.size()) + " units");
                TCodeProbe<TypeParam> engine;
                engine.SetModifier(rmodI, ignoreCase);
                engine.SetExpression(EngineText<TypeParam>(c.pattern));
                EXPECT_EQ(engine.Exec(EngineText<TypeParam>(c.text)), c.pos > 0);
                EXPECT_EQ(engine.GetMatchPos(0), c.pos > 0 ? c.pos : -1);
                EXPECT_EQ(engine.GetMatchLen(0), c.pos > 0 ? c.len : -1);
                EXPECT_EQ(engine.codes, std::vector<int32_t>());
            }
        }
    }

    // Towers of counted loops have rows of marks for every combination of their counters, far more
    // than the text's positions; the marks add nothing to the step budget, so such a search ends, given
    // up, where the budget would end it without them (or is answered within it). Counted by the
    // engine's own steps, at a lowered budget so that the towers stay small.
    TYPED_TEST(RegExprBothEngines, CountedTowersEndWithinTheStepBudget)
    {
        const int64_t budget = 20'000;
        SetRegExprStepBudget(budget);
        const struct
        {
            const char* pattern;
            size_t run;
        } towers[] = {
            { "((a|aa){1,20}){1,20}\\d", 60 },
            { "(((a|aa){1,8}){1,8}){1,8}\\d", 60 },
            { "((((a|aa){1,4}){1,4}){1,4}){1,4}\\d", 60 },
            { "(\\w+ ){0,30}[0-9]", 400 },
        };
        for (const auto& c : towers) {
            for (const TRegExprMarks marks : { TRegExprMarks::Usual, TRegExprMarks::FromStart }) {
                SCOPED_TRACE(std::string("/") + c.pattern + "/, marks " + std::to_string(int(marks)));
                SetRegExprMarks(marks);
                std::string text;
                while (text.size() < c.run)
                    text += c.pattern[1] == '\\' ? "word " : "a";
                TCodeProbe<TypeParam> engine;
                engine.SetExpression(EngineText<TypeParam>(c.pattern));
                EXPECT_FALSE(engine.Exec(EngineText<TypeParam>(text)));
                // Past the budget at most the last attempt's scan of the text.
                EXPECT_LE(engine.SearchWork(),
                    budget + TypeParam::kBacktrackStepsPerUnit * int64_t(text.size()) + 2 * int64_t(text.size()));
                SetRegExprMarks(TRegExprMarks::Usual);
            }
        }
        SetRegExprStepBudget(TypeParam::kMaxBacktrackSteps);
    }

    // The marks are the engine's: a long-lived engine clears the same array for each search that
    // needs them, never more than its limit, and does not allocate a fresh one, large sets (of long
    // tag values, here a megabit and more) as small ones.
    TYPED_TEST(RegExprBothEngines, TheMarksAreKeptBetweenSearches)
    {
        SetRegExprMarks(TRegExprMarks::FromStart);
        TCodeProbe<TypeParam> engine;
        engine.SetExpression(EngineText<TypeParam>("(\\w+[ _-]?){1,9}\\d{4}"));
        std::string name;
        while (name.size() < 300'000)
            name += "family photos review team notes plan report friends holiday summer ";
        ASSERT_FALSE(engine.Exec(EngineText<TypeParam>(name)));
        ASSERT_GT(engine.SearchMarkBits(), int64_t(1) << 22);
        const uint64_t* const marks = engine.Marks().data();
        const size_t capacity = engine.Marks().capacity();
        // The same text, a short one, and one as long that ends in a year.
        const std::string year = name.substr(0, name.size() - 5) + "2024";
        for (const std::string& other : { name, name.substr(0, 40), year }) {
            SCOPED_TRACE(other.size());
            EXPECT_EQ(engine.Exec(EngineText<TypeParam>(other)), other == year);
            EXPECT_GT(engine.SearchMarkBits(), 0);
            EXPECT_EQ(engine.Marks().data(), marks);
            EXPECT_EQ(engine.Marks().capacity(), capacity);
        }
        EXPECT_LE(int64_t(capacity) * 64, TypeParam::kMaxMarkBits + 63);
        SetRegExprMarks(TRegExprMarks::Usual);
    }

    // The seam that switches the marks on from the first step does so: a search too short to reach
    // their usual point has them only then, and a search that explodes is cut from its first steps,
    // where at their usual point it first does the work that switches them on.
    TYPED_TEST(RegExprBothEngines, MarksFromTheStartAreOnAtTheFirstStep)
    {
        const struct
        {
            TRegExprMarks marks;
            bool on;
        } settings[]
            = { { TRegExprMarks::Usual, false }, { TRegExprMarks::FromStart, true }, { TRegExprMarks::Never, false } };
        for (const auto& setting : settings) {
            SCOPED_TRACE(int(setting.marks));
            SetRegExprMarks(setting.marks);
            TCodeProbe<TypeParam> engine;
            engine.SetExpression(EngineText<TypeParam>("(a|aa)*\\d"));
            EXPECT_FALSE(engine.Exec(EngineText<TypeParam>("ab")));
            EXPECT_EQ(engine.SearchMarkBits() > 0, setting.on);
            EXPECT_FALSE(engine.Exec(EngineText<TypeParam>(std::string(24, 'a'))));
            if (setting.on)
                EXPECT_LT(engine.SearchWork(), TypeParam::kMarksThresholdSteps);
            else
                EXPECT_GT(engine.SearchWork(), TypeParam::kMarksThresholdSteps);
        }
        SetRegExprMarks(TRegExprMarks::Usual);
    }

    // A search that needed millions of backtracking entries gives their memory back when it ends; an
    // ordinary one keeps its small stack for the next search.
    TYPED_TEST(RegExprBothEngines, DeepSearchesReleaseTheirStack)
    {
        TCodeProbe<TypeParam> engine;
        engine.SetExpression(EngineText<TypeParam>("(ab)*$"));
        std::string pairs;
        for (int i = 0; i < 200000; ++i)
            pairs += "ab";
        ASSERT_TRUE(engine.Exec(EngineText<TypeParam>(pairs)));
        EXPECT_EQ(engine.GetMatchLen(0), 400000);
        EXPECT_LE(engine.BacktrackCapacity(), TypeParam::kRetainedBacktrackEntries);
        ASSERT_TRUE(engine.Exec(EngineText<TypeParam>("abab")));
        EXPECT_GT(engine.BacktrackCapacity(), 0u);
    }

    template <class TEngine>
    concept CanSearchATemporaryInPlace = requires(TEngine& engine)
    {
        engine.ExecInPlace(typename TEngine::TString());
    };
    static_assert(!CanSearchATemporaryInPlace<TRegExprA> && !CanSearchATemporaryInPlace<TRegExprW>);

    // Every match of a search as group positions and the expansion of a template, one line per match.
    template <class TEngine> std::string Matches(TEngine& engine, bool found)
    {
        std::string out;
        for (int count = 0; found && count < 200; found = engine.ExecNext(), ++count) {
            for (int32_t group = 0; group < 3; ++group)
                out += std::to_string(engine.GetMatchPos(group)) + "," + std::to_string(engine.GetMatchLen(group))
                    + " ";
            typename TEngine::TString expanded;
            engine.Substitute(EngineText<TEngine>("<$0|$1|$2>"), expanded);
            out += Utf8Of(expanded) + "\n";
        }
        return out + engine.LastErrorMsg;
    }

    // Searching the caller's text in place finds what searching a copy finds: on short and long texts
    // (the copy lists where a leading literal stands from 4,096 units on), past a NUL, with groups.
    TYPED_TEST(RegExprBothEngines, SearchingInPlaceFindsWhatTheCopyFinds)
    {
        std::string longText;
        for (int i = 0; i < 600; ++i)
            longText += "Holmes, Watson and " + std::to_string(i) + " more\r\n";
        const struct
        {
            const char* pattern;
            std::string text;
        } cases[] = {
            { "Holmes, ([A-Z][a-z]+)", longText },
            { "\\b([0-9]{2,4})\\b", longText },
            { "(?m)^(\\w+)|e$", longText },
            { "(a|b)*c", "abcabx" },
            { "x*", "ab" },
            { "b", std::string("ab\0b", 4) },
            { "(a)(b)?", "" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.pattern);
            TypeParam copying;
            copying.SetExpression(EngineText<TypeParam>(c.pattern));
            const auto text = EngineText<TypeParam>(c.text);
            const std::string expected = Matches(copying, copying.Exec(text));
            TypeParam inPlace;
            inPlace.SetExpression(EngineText<TypeParam>(c.pattern));
            EXPECT_EQ(Matches(inPlace, inPlace.ExecInPlace(text)), expected);
            // An engine that searched in place copies again for Exec.
            EXPECT_EQ(Matches(inPlace, inPlace.Exec(text)), expected);
        }
    }

    // The engine reads the caller's text itself: what it reports after a search is read from that text
    // while the caller keeps it.
    TYPED_TEST(RegExprBothEngines, SearchingInPlaceReadsTheCallersText)
    {
        TypeParam engine;
        engine.SetExpression(EngineText<TypeParam>("b(.)"));
        auto text = EngineText<TypeParam>("abcabd");
        ASSERT_TRUE(engine.ExecInPlace(text));
        text[2] = 'X';
        typename TypeParam::TString expanded;
        engine.Substitute(EngineText<TypeParam>("$1"), expanded);
        EXPECT_EQ(Utf8Of(expanded), "X");
        ASSERT_TRUE(engine.ExecNext());
        EXPECT_EQ(engine.GetMatchPos(0), 5);
    }

    // ---- The error model, the same in both engines ----

    template <class TEngine> class RegExprErrors : public ::testing::Test
    {
    };
    using EngineTypes = ::testing::Types<TRegExprA, TRegExprW>;
    TYPED_TEST_SUITE(RegExprErrors, EngineTypes);

    TYPED_TEST(RegExprErrors, FreshEngineHasNoError)
    {
        TypeParam engine;
        EXPECT_TRUE(engine.ErrorFree);
        EXPECT_EQ(engine.LastErrorMsg, "");
        EXPECT_EQ(engine.LastErrorPos, 0);
        EXPECT_EQ(engine.MsgLanguage, 0);
    }

    TYPED_TEST(RegExprErrors, CompileErrorRecordsMessageAndPosition)
    {
        TypeParam engine;
        engine.SetExpression(EngineText<TypeParam>("a(b"));
        engine.Compile();
        EXPECT_FALSE(engine.ErrorFree);
        EXPECT_EQ(engine.LastErrorMsg, "Unmatched Bracket ()");
        EXPECT_EQ(engine.LastErrorPos, 3);

        TypeParam german;
        german.MsgLanguage = 1;
        german.SetExpression(EngineText<TypeParam>("a(b"));
        german.Compile();
        EXPECT_EQ(german.LastErrorMsg, "Fehlende Klammer ()");
    }

    TYPED_TEST(RegExprErrors, ErrorFreeStaysFalseAfterALaterSuccess)
    {
        TypeParam engine;
        EXPECT_FALSE(engine.ExecNext());
        EXPECT_EQ(engine.LastErrorMsg, "Unknown Error");
        EXPECT_EQ(engine.LastErrorPos, 0);
        engine.SetExpression(EngineText<TypeParam>("b"));
        EXPECT_TRUE(engine.Exec(EngineText<TypeParam>("abc")));
        EXPECT_FALSE(engine.ErrorFree);
    }

    TYPED_TEST(RegExprErrors, CodesWithoutTextGiveUnknownError)
    {
        TypeParam engine;
        EXPECT_EQ(Utf8Of(engine.ErrorMsg(-1)), "Unknown Error");
        EXPECT_EQ(Utf8Of(engine.ErrorMsg(126)), "Unknown Error");
        EXPECT_EQ(Utf8Of(engine.ErrorMsg(0)), "No Errors");
        engine.MsgLanguage = 1;
        EXPECT_EQ(Utf8Of(engine.ErrorMsg(112)), "HEX Code nach \\x zu groß");
    }

    TEST(TRegExprW, ErrorMsgIsUtf16AndLastErrorMsgUtf8)
    {
        TRegExprW engine;
        engine.MsgLanguage = 1;
        EXPECT_EQ(engine.ErrorMsg(110), u"Abschließendes \\");
        engine.SetExpression(u"[a\\");
        engine.Compile();
        EXPECT_EQ(engine.LastErrorMsg, "Abschließendes \\");
    }

    // ---- What only the UTF-16 engine does ----

    struct WideCase
    {
        const char* name;
        const char* pattern;
        const char* subject;
        int32_t pos; // UTF-16 position of the first match, 0 for none
        int32_t len;
    };

    void expectWideMatches(std::initializer_list<WideCase> cases, int32_t modifier = 0)
    {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.pattern + "' on '" + c.subject + "'");
            TRegExprW engine;
            if (modifier != 0)
                engine.SetModifier(modifier, true);
            engine.SetExpression(W(c.pattern));
            const bool found = engine.Exec(W(c.subject));
            EXPECT_TRUE(engine.ErrorFree) << engine.LastErrorMsg;
            EXPECT_EQ(found, c.pos != 0);
            if (found) {
                EXPECT_EQ(engine.GetMatchPos(0), c.pos);
                EXPECT_EQ(engine.GetMatchLen(0), c.len);
            }
        }
    }

    TEST(TRegExprW, WordAndSpaceClassesUseTheWideLists)
    {
        expectWideMatches({
            { "word matches umlaut", "\\w", "ä", 1, 1 },
            { "word matches underscore", "\\w", "_", 1, 1 },
            { "word matches sharp s", "\\w+", "-Straße-", 2, 6 },
            { "word does not match accented e", "\\w", "é", 0, 0 },
            { "non-word skips umlaut", "\\W", "äx-", 3, 1 },
            { "word in a set", "[\\w]+", "grün!", 1, 4 },
            { "boundary inside an umlaut word", "\\bär", "wär är", 5, 2 },
            { "space class", "\\s", "a\fb", 2, 1 },
            { "non-space skips blanks", "\\S", " \t\u2028", 3, 1 },
        });
        TRegExprA a;
        a.SetExpression("\\w");
        EXPECT_FALSE(a.Exec("ä_"));
    }

    TEST(TRegExprW, SetsHoldAnyUnit)
    {
        expectWideMatches({
            { "euro in a set", "[€$]", "a€", 2, 1 },
            { "negated euro", "[^€]", "€€x", 3, 1 },
            { "many members beyond Latin-1", "[αβγδε]+", "xγδ", 2, 2 },
            { "range beyond Latin-1", "[α-ω]+", "ΑΒγδ", 3, 2 },
            { "hex escape in a set", "[\\x{20AC}]", "€", 1, 1 },
            { "escaped member", "[\\]x]", "a]", 2, 1 },
            { "NUL member hides nothing", "[\\x00a]", "ba", 2, 1 },
        });
    }

    TEST(TRegExprW, CaseInsensitiveFoldsOnlyAsciiLetters)
    {
        expectWideMatches(
            {
                { "ascii in a set", "[a]", "A", 1, 1 },
                { "umlaut in a set", "[ä]", "Ä", 0, 0 },
                { "ascii literal", "straße", "STRAßE", 1, 6 },
                { "umlaut literal", "ärger", "ÄRGER", 0, 0 },
                { "negated set", "[^a]", "Ab", 2, 1 },
                { "back reference", "(ab)\\1", "abAB", 1, 4 },
            },
            1);
    }

    TEST(TRegExprW, UnicodeLineSeparators)
    {
        expectWideMatches(
            {
                { "after LS", "^b", "a\u2028b", 3, 1 },
                { "after PS", "^b", "a\u2029b", 3, 1 },
                { "after NEL", "^b", "a\u0085b", 3, 1 },
                { "after VT", "^b", "a\vb", 3, 1 },
                { "before FF", "a$", "a\fb", 1, 1 },
                { "not between CR and LF", "^\n", "\r\n", 0, 0 },
            },
            5);
        TRegExprA a;
        a.SetModifier(5, true);
        a.SetExpression("^b");
        EXPECT_FALSE(a.Exec("a\u2028b"));
        TRegExprW wide;
        wide.SetModifier(3, false);
        wide.SetExpression(u"a.b");
        EXPECT_FALSE(wide.Exec(u"a\u2028b"));
    }

    TEST(TRegExprW, HexEscapesReachTheWholeBasicPlane)
    {
        expectWideMatches({
            { "euro", "\\x{20AC}", "a€", 2, 1 },
            { "leading zeros", "\\x{0041}", "A", 1, 1 },
            { "largest unit", "\\x{FFFF}", "\uFFFF", 1, 1 },
            { "two digits", "\\xe4", "ä", 1, 1 },
        });
        for (const char* pattern : { "\\x{10000}", "\\x{FFFFF}" }) {
            SCOPED_TRACE(pattern);
            TRegExprW engine;
            engine.SetExpression(W(pattern));
            engine.Compile();
            EXPECT_EQ(engine.LastErrorMsg, "Hex Code After \\x Too Big");
        }
        TRegExprA a;
        a.SetExpression("\\x{20AC}");
        a.Compile();
        EXPECT_EQ(a.LastErrorMsg, "Hex Code After \\x Too Big");
    }

    TEST(TRegExprW, CyrillicRangesUnderModifierR)
    {
        expectWideMatches({
            { "lower range holds yo", "[а-я]", "ё", 1, 1 },
            { "upper range holds Yo", "[А-Я]", "Ё", 1, 1 },
            { "both alphabets", "[а-Я]+", "ёЁжЖ", 1, 4 },
            { "lower range is not upper", "[а-я]", "Ж", 0, 0 },
        });
        TRegExprW plain;
        plain.SetModifier(2, false);
        plain.SetExpression(u"[а-я]");
        EXPECT_FALSE(plain.Exec(u"ё"));
        plain.SetExpression(u"[а-Я]");
        plain.Compile();
        EXPECT_EQ(plain.LastErrorMsg, "Invalid [] Range");
    }

    TEST(TRegExprW, CharactersBeyondTheBasicPlaneAreTwoUnits)
    {
        expectWideMatches({
            { "dot takes one unit", "^.$", "😀", 0, 0 },
            { "two dots take the pair", "^..$", "😀", 1, 2 },
            { "quantifier takes the last unit of a pair", "😀+", "a😀😀", 2, 2 },
            { "group of a pair", "(😀)+", "a😀😀", 2, 4 },
            { "position counts units", "b", "😀b", 3, 1 },
        });
    }

    template <class TEngine> constexpr bool kHasGetModifier = requires(TEngine& engine) { engine.GetModifier(1); };

    // An engine compiled from a UTF-8 pattern.
    class TScreenProbe : public TRegExprW
    {
    public:
        explicit TScreenProbe(std::string_view pattern)
        {
            SetExpression(W(pattern));
            Compile();
        }
        [[nodiscard]] std::u16string Prefix() const { return std::u16string(StartText()); }
    };

    // A pattern that begins with a group is screened by the unit its group begins with and searched
    // for the literal it begins with, as the same pattern with the group moved one unit on; a group
    // of several alternatives or a repeated group takes neither, as before. The matches stay those of
    // the pattern without the group.
    TEST(TRegExprW, PatternsThatBeginWithAGroupAreScreenedByTheirFirstUnit)
    {
        struct TCase
        {
            const char* grouped;
            const char* plain;
        };
        for (const TCase& c : { TCase { "(a)b", "a(b)" }, TCase { "(ab)c", "ab(c)" }, TCase { "((ab))c", "ab(c)" },
                 TCase { "(a)\\d", "a(\\d)" }, TCase { "(\\d)a", "\\d(a)" }, TCase { "([a-c]x)y", "[a-c](xy)" },
                 TCase { "(\\b[0-9]{2,4})\\b", "\\b[0-9]{2,4}\\b" }, TCase { "(()a)b", "a(b)" },
                 TCase { "(a+)b", "a+(b)" } }) {
            const TScreenProbe grouped(c.grouped);
            const TScreenProbe plain(c.plain);
            ASSERT_TRUE(grouped.ErrorFree && plain.ErrorFree) << c.grouped;
            EXPECT_NE(grouped.ScreenOpcode(), 0u) << c.grouped;
            EXPECT_EQ(grouped.ScreenOpcode(), plain.ScreenOpcode()) << c.grouped;
            EXPECT_EQ(grouped.ScreenBoundary(), plain.ScreenBoundary()) << c.grouped;
            EXPECT_EQ(grouped.Prefix(), plain.Prefix()) << c.grouped;
            const std::u16string text = W("xab ab1 abc 12 a1b aab 2a cxy axy 123 abab");
            TRegExprW a, b;
            a.SetExpression(W(c.grouped));
            b.SetExpression(W(c.plain));
            std::vector<std::pair<int32_t, int32_t>> found[2];
            for (bool hit = a.Exec(text); hit; hit = a.ExecNext())
                found[0].emplace_back(a.GetMatchPos(0), a.GetMatchLen(0));
            for (bool hit = b.Exec(text); hit; hit = b.ExecNext())
                found[1].emplace_back(b.GetMatchPos(0), b.GetMatchLen(0));
            EXPECT_EQ(found[0], found[1]) << c.grouped;
        }
        EXPECT_EQ(TScreenProbe("(ab)c").Prefix(), u"ab");
        for (const char* unscreened : { "(a|b)c", "(a)?b", "(a)*b", "(a){0,2}b", "(a|)b" }) {
            const TScreenProbe probe(unscreened);
            ASSERT_TRUE(probe.ErrorFree) << unscreened;
            EXPECT_EQ(probe.ScreenOpcode(), 0u) << unscreened;
            EXPECT_EQ(probe.StartChar(), 0) << unscreened;
        }
    }

    TEST(TRegExprW, DefaultsAndNoGetModifier)
    {
        TRegExprW engine;
        EXPECT_EQ(engine.WordCharList.size(), 70u);
        EXPECT_EQ(engine.LineSeparatorList, u"\r\n\v\f\u2028\u2029\u0085");
        EXPECT_EQ(engine.SpaceCharList, u" \t\n\r\f");
        EXPECT_EQ(engine.LinePairedSeparator(), u"\r\n");
        EXPECT_EQ(ToggleCaseW(u'a'), u'A');
        EXPECT_EQ(ToggleCaseW(u'Z'), u'z');
        EXPECT_EQ(ToggleCaseW(u'ä'), u'ä');
        EXPECT_EQ(ToggleCaseW(u'1'), u'1');
        EXPECT_FALSE(kHasGetModifier<TRegExprW>);
        EXPECT_TRUE(kHasGetModifier<TRegExprA>);
    }

    TEST(TRegExprW, SubstituteBuildsUtf16)
    {
        TRegExprW engine;
        engine.SetExpression(u"(ä+)(ö)");
        ASSERT_TRUE(engine.Exec(u"xääöy"));
        std::u16string result;
        engine.Substitute(u"[$2$1${1}€\\$]", result);
        EXPECT_EQ(result, u"[öääää€$]");
    }

    // ---- Both engines on one table ----

    struct SharedCase
    {
        const char* name;
        const char* pattern;
        std::string subject;
        int32_t modifierOn = 0;
        int32_t modifierOff = 0;
    };

    // Every match of a search with Exec and ExecNext, each group as (position, length) in UTF-16
    // units, and the template expanded for each match; or the error message when the search failed
    // on one.
    struct Outcome
    {
        std::vector<std::vector<std::pair<int32_t, int32_t>>> matches;
        std::vector<std::string> substituted;
        std::string error;
        int32_t errorPos = 0;

        bool operator==(const Outcome&) const = default;
    };

    // UTF-16 position (1-based) of every byte position (1-based) of a valid UTF-8 text.
    std::vector<int32_t> BytePosToUnitPos(std::string_view text)
    {
        std::vector<int32_t> map(text.size() + 2, -1);
        int32_t unit = 1;
        size_t pos = 0;
        while (pos < text.size()) {
            const TCodePoint cp = DecodeCodePoint(text, pos);
            map[pos + 1] = unit;
            unit += cp.value >= 0x10000 ? 2 : 1;
            pos += cp.length;
        }
        map[text.size() + 1] = unit;
        return map;
    }

    template <class TEngine> Outcome RunSearch(const SharedCase& c)
    {
        constexpr const char* kTemplate = "<$0|$1|${2}|\\$>";
        TEngine engine;
        if (c.modifierOn != 0)
            engine.SetModifier(c.modifierOn, true);
        if (c.modifierOff != 0)
            engine.SetModifier(c.modifierOff, false);
        engine.SetExpression(EngineText<TEngine>(c.pattern));
        Outcome outcome;
        const std::vector<int32_t> map = BytePosToUnitPos(c.subject);
        for (bool found = engine.Exec(EngineText<TEngine>(c.subject)); found; found = engine.ExecNext()) {
            std::vector<std::pair<int32_t, int32_t>> groups;
            for (int32_t group = 0; group < 15; ++group) {
                int32_t pos = engine.GetMatchPos(group);
                int32_t len = engine.GetMatchLen(group);
                if constexpr (std::is_same_v<TEngine, TRegExprA>) {
                    if (pos > 0) {
                        const int32_t end = map.at(size_t(pos + len));
                        pos = map.at(size_t(pos));
                        len = end - pos;
                    }
                }
                groups.emplace_back(pos, len);
            }
            outcome.matches.push_back(groups);
            typename TEngine::TString expanded;
            engine.Substitute(EngineText<TEngine>(kTemplate), expanded);
            outcome.substituted.push_back(Utf8Of(expanded));
            if (outcome.matches.size() > 100)
                break;
        }
        outcome.error = engine.LastErrorMsg;
        outcome.errorPos = engine.LastErrorPos;
        return outcome;
    }

    TEST(BothEngines, FindTheSameMatchesOnASharedTable)
    {
        const SharedCase cases[] = {
            { "literal", "abc", "xxabcabc" },
            { "literal before non-ASCII", "b", "äbçb" },
            { "non-ASCII literal", "(é)+", "caféée" },
            { "non-ASCII word", "grün", "Grün grün" },
            { "alternation order", "a|ab", "ab" },
            { "alternation in a group", "(ab|a)(c|bc)", "abc" },
            { "star of a group", "(a|b)+", "abba" },
            { "unset group", "(a)|b", "b" },
            { "empty matches", "x*", "ab" },
            { "lazy star", "a.*?c", "abcbc" },
            { "greedy star", "a.*c", "abcbc" },
            { "braces", "(ab){2,3}c", "abababc" },
            { "lazy braces", "(ab){2,3}?", "ababab" },
            { "braces literal", "a{2", "a{2" },
            { "braces on one char", "ab{2}", "abbb" },
            { "plus", "\\d+", "a12b345" },
            { "non-digit", "\\D+", "12ab34" },
            { "word class on ASCII", "\\w+", "foo bar42" },
            { "space class", "\\s+", "a \t\r\nb" },
            { "word boundary", "\\bfoo\\b", "foobar foo" },
            { "non-boundary", "\\Boo", "foo oo" },
            { "back reference", "(a+)b\\1", "aabaa" },
            { "case-insensitive back reference", "(ab)\\1", "abAB", 1 },
            { "case-insensitive literal", "HeLLo", "xhello", 1 },
            { "case-insensitive set", "[a-c]+", "xABCd", 1 },
            { "tiny set", "[ab]", "cba" },
            { "negated set", "[^a-z]+", "abc123def" },
            { "set with ranges and dash", "[a-c-e]+", "xa-ce" },
            { "set with closing bracket", "[]a]+", "x]a]" },
            { "dot without s", "a.b", "a\nb a-b", 0, 3 },
            { "dot with s", "a.b", "a\nb" },
            { "anchors", "^ab$", "ab" },
            { "dollar only at the very end", "b$", "b\nb" },
            { "multi-line anchors", "^\\w+$", "one\r\ntwo\rthree\nfour", 5 },
            { "start of text", "\\Aa", "aa" },
            { "end of text", "a\\Z", "aa" },
            { "escapes", "\\t\\x41\\x{42}\\.", "\tAB." },
            { "extended layout", "a b # note\n c", "abc", 6 },
            { "comment", "a(?#note)b", "ab" },
            { "inline modifier", "(a(?i)b)c", "aBc aBC" },
            { "lazy quantifiers by g off", "a+", "aaa", 0, 4 },
            { "nested loops", "((a|b){1,2}c){2}", "abcbcac" },
            { "NUL ends the input", "b", std::string("ab\0b", 4) },
            { "error: unmatched bracket", "a(b", "ab" },
            { "error: nothing to repeat", "*a", "a" },
            { "error: nested quantifier", "a**", "a" },
            { "error: empty operand", "(a*)*", "a" },
            { "error: bad range", "[z-a]", "a" },
            { "error: unclosed set", "[abc", "a" },
            { "error: bad hex digit", "\\x4G", "a" },
            { "error: modifier", "(?:a)", "a" },
            { "error: trailing backslash", "a\\", "a" },
            { "error: too many groups", "((((((((((((((((a))))))))))))))))", "a" },
            { "error: brace minimum above maximum", "a{3,2}", "a" },
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + ": '" + c.pattern + "' on '" + c.subject + "'");
            const Outcome byteEngine = RunSearch<TRegExprA>(c);
            const Outcome wideEngine = RunSearch<TRegExprW>(c);
            EXPECT_EQ(byteEngine.matches, wideEngine.matches);
            EXPECT_EQ(byteEngine.substituted, wideEngine.substituted);
            EXPECT_EQ(byteEngine.error, wideEngine.error);
            EXPECT_EQ(byteEngine.errorPos, wideEngine.errorPos);
        }
    }

} // namespace
} // namespace rs
