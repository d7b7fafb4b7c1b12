// The matcher against the answers of the engine as it stood before the matcher marked failed
// states and charged scanned units to its budget. The table in tests/data/regexpr_reference holds
// 4,000 generated searches (nested, alternating, counted and lazy repeats and back-references among
// them, over texts of one repeated character and of mixed ones) with what that engine answered at a
// budget of 20,000 steps: the matches with their groups (each group's start and end, 0-based, the
// groups after the last one that took part left out), the error codes, or "G" where it gave up.
// Every answer it gave must be given alike by both engines, with the marks switched on from the first
// step, at their usual point and never (never, a search may be given up); a search it gave up on is
// answered, and that answer is Python's. A second set, generated here, puts alternations under
// counted repeats, where the counters are part of a failed state.
#include "testsupport/TestSupport.h"
#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

    template <class TBase> class TRecording : public TBase
    {
    public:
        std::vector<int32_t> codes;
        void Error(int32_t code) override
        {
            codes.push_back(code);
            TBase::Error(code);
        }
    };

    // A pattern in a syntax on which this engine and Python's agree: quantified groups always
    // consume, "$" is sent to Python as "\Z", no line breaks in the texts.
    constexpr int kMaxMatches = 20;

    // Every match with every group as "start,end" pairs, the error codes after "!"; given up: the
    // engine reported its step budget or its stack.
    struct TAnswer
    {
        std::string matches;
        std::vector<int32_t> codes;
        bool givenUp = false;
    };

    template <class TEngine>
    TAnswer Answer(const std::string& pattern, const std::string& text, bool ignoreCase = false)
    {
        TRecording<TEngine> engine;
        engine.SetModifier(rmodI, ignoreCase);
        engine.SetExpression(typename TEngine::TString(pattern.begin(), pattern.end()));
        const typename TEngine::TString units(text.begin(), text.end());
        TAnswer answer;
        int count = 0;
        for (bool more = engine.Exec(units); more && count < kMaxMatches; more = engine.ExecNext(), ++count) {
            if (count > 0)
                answer.matches += ";";
            for (int g = 0; g < 10; ++g) {
                const int32_t pos = engine.GetMatchPos(g);
                const int32_t start = pos < 0 ? -1 : pos - 1;
                const int32_t end = pos < 0 ? -1 : start + engine.GetMatchLen(g);
                answer.matches += (g > 0 ? "," : "") + std::to_string(start) + "," + std::to_string(end);
            }
        }
        answer.codes = engine.codes;
        for (const int32_t code : engine.codes)
            answer.givenUp = answer.givenUp || code == reeStepBudgetExceeded || code == reeMatchStackLimit;
        return answer;
    }

    std::string Hex(const std::string& text)
    {
        static const char kDigits[] = "0123456789abcdef";
        std::string hex;
        for (const unsigned char c : text) {
            hex += kDigits[c >> 4];
            hex += kDigits[c & 15];
        }
        return hex;
    }

    // Python's answers in the same form, ten groups each (unused groups are -1,-1).
    std::vector<std::string> PythonAnswers(const std::vector<std::pair<std::string, std::string>>& cases)
    {
        // Python backtracks too: a search that runs past a few seconds there is left out ("T").
        static const char* const kScript = R"PY(
import re, sys, multiprocessing as mp
def search(pattern, text, limit, conn):
    rx = re.compile(pattern)
    found, pos = [], 0
    while pos <= len(text) and len(found) < limit:
        m = rx.search(text, pos)
        if not m:
            break
        found.append(','.join('%d,%d' % (m.span(g) if g <= rx.groups else (-1, -1)) for g in range(10)))
        pos = m.end() + (1 if m.end() == m.start() else 0)
    conn.send(';'.join(found))
out = []
for line in open(sys.argv[1]):
    fields = line.split()
    pattern = bytes.fromhex(fields[0]).decode()
    text = bytes.fromhex(fields[1]).decode() if len(fields) > 1 else ''
    parent, child = mp.Pipe()
    worker = mp.Process(target=search, args=(pattern, text, int(sys.argv[3]), child))
    worker.start()
    worker.join(3)
    if worker.is_alive():
        worker.kill()
        out.append('T')
    else:
        out.append(parent.recv())
open(sys.argv[2], 'w').write('\n'.join(out) + '\n')
)PY";
        const testing::TTempFolder folder("regexpr-reference");
        const auto casesFile = folder.path() / "cases.txt";
        const auto resultsFile = folder.path() / "results.txt";
        const auto scriptFile = folder.path() / "match.py";
        {
            std::ofstream(scriptFile) << kScript;
            std::ofstream out(casesFile);
            for (const auto& [pattern, text] : cases)
                out << Hex(pattern) << ' ' << (text.empty() ? std::string("") : Hex(text)) << '\n';
        }
        const std::string command = "python3 '" + scriptFile.string() + "' '" + casesFile.string() + "' '"
            + resultsFile.string() + "' " + std::to_string(kMaxMatches);
        std::vector<std::string> answers;
        if (std::system(command.c_str()) != 0)
            return answers;
        std::ifstream results(resultsFile);
        for (std::string line; std::getline(results, line);)
            answers.push_back(line);
        return answers;
    }

    // The answer as the table writes it: each match's groups after the last one that took part left
    // out, "-" for no match.
    std::string Trimmed(const std::string& matches)
    {
        if (matches.empty())
            return "-";
        std::string result;
        std::istringstream all(matches);
        for (std::string match; std::getline(all, match, ';');) {
            static const std::string kAbsent = ",-1,-1";
            while (match.size() > kAbsent.size() && match.ends_with(kAbsent)
                && std::count(match.begin(), match.end(), ',') > 1)
                match.resize(match.size() - kAbsent.size());
            result += (result.empty() ? "" : ";") + match;
        }
        return result;
    }

    std::string Codes(const std::vector<int32_t>& codes)
    {
        std::string text;
        for (const int32_t code : codes)
            text += (text.empty() ? "" : ",") + std::to_string(code);
        return text.empty() ? std::string("-") : text;
    }

    std::string FromHex(const std::string& hex)
    {
        std::string text;
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            text += char(std::stoi(hex.substr(i, 2), nullptr, 16));
        return text;
    }

    struct TSearch
    {
        std::string pattern;
        std::string text;
        std::string answer; // "G" where the engine before gave up
        std::string codes;
    };

    std::vector<TSearch> Searches()
    {
        std::vector<TSearch> searches;
        std::ifstream table(std::string(RS_TEST_DATA_DIR) + "/regexpr_reference/answers.txt");
        for (std::string line; std::getline(table, line);) {
            std::istringstream fields(line);
            TSearch search;
            std::string text;
            fields >> search.pattern >> text >> search.answer >> search.codes;
            search.text = text == "-" ? std::string() : FromHex(text);
            searches.push_back(search);
        }
        return searches;
    }

    TEST(RegExprAgainstReference, GeneratedSearchesAnswerAsTheEngineBeforeOrAsPython)
    {
        const std::vector<TSearch> searches = Searches();
        ASSERT_EQ(searches.size(), 4000u);
        std::vector<std::pair<std::string, std::string>> givenUp; // pattern (Python's), text
        std::vector<std::string> givenUpOurs;
        for (const TSearch& search : searches) {
            SCOPED_TRACE("/" + search.pattern + "/ on \"" + search.text + "\"");
            bool backRef = false;
            for (size_t at = 0; at + 1 < search.pattern.size(); ++at)
                if (search.pattern[at] == '\\')
                    backRef = backRef || (search.pattern[++at] >= '0' && search.pattern[at] <= '9');
            for (const TRegExprMarks marks : { TRegExprMarks::Usual, TRegExprMarks::FromStart, TRegExprMarks::Never }) {
                if (marks != TRegExprMarks::Usual && backRef)
                    continue;
                SCOPED_TRACE(int(marks));
                SetRegExprMarks(marks);
                const TAnswer newA = Answer<TRegExprA>(search.pattern, search.text);
                const TAnswer newW = Answer<TRegExprW>(search.pattern, search.text);
                SetRegExprMarks(TRegExprMarks::Usual);
                if (!backRef && marks != TRegExprMarks::Never) {
                    EXPECT_FALSE(newA.givenUp);
                    EXPECT_FALSE(newW.givenUp);
                }
                if (newA.givenUp || newW.givenUp) {
                    EXPECT_TRUE(backRef || marks == TRegExprMarks::Never);
                } else if (search.answer != "G") {
                    EXPECT_EQ(Trimmed(newA.matches), search.answer);
                    EXPECT_EQ(Codes(newA.codes), search.codes);
                    EXPECT_EQ(Trimmed(newW.matches), search.answer);
                    EXPECT_EQ(Codes(newW.codes), search.codes);
                } else if (!backRef && marks == TRegExprMarks::Usual) {
                    std::string python = search.pattern;
                    for (size_t at = python.find('$'); at != std::string::npos; at = python.find('$', at + 2))
                        python.replace(at, 1, "\\Z");
                    givenUp.emplace_back(python, search.text);
                    givenUpOurs.push_back(newA.matches);
                }
                // Both engines agree on these ASCII texts (no underscore, so "\w" is alike).
                if (!newA.givenUp && !newW.givenUp) {
                    EXPECT_EQ(newA.matches, newW.matches);
                }
            }
        }
        EXPECT_GT(givenUp.size(), 20u);

        if (std::system("python3 -c 'import re' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not available";
        const std::vector<std::string> expected = PythonAnswers(givenUp);
        ASSERT_EQ(expected.size(), givenUp.size());
        size_t checked = 0;
        for (size_t i = 0; i < givenUp.size(); ++i) {
            if (expected[i] == "T")
                continue;
            ++checked;
            EXPECT_EQ(givenUpOurs[i], expected[i]) << "/" << givenUp[i].first << "/ on \"" << givenUp[i].second << "\"";
        }
        EXPECT_GT(checked, givenUp.size() / 2);
    }

    // Alternations, sets and literals under counted repeats, greedy and lazy, nested, and
    // followed by more of them: the marks tell these states apart by the counters of the loops
    // around them, so a counter cap too low or a state merged with another shows here as a match
    // that differs from the one found without marks. Searched in short texts over the same letters,
    // by both engines, with and without case.
    std::string GeneratedCounted(uint32_t& seed, int depth)
    {
        const auto next = [&seed](uint32_t below) {
            seed = seed * 1'103'515'245u + 12'345u;
            return (seed >> 8) % below;
        };
        static const char* const kAtoms[] = { "a", "b", "ab", "ba", "[ab]", "aa", "A" };
        const auto atom = [&](int level) -> std::string {
            if (level > 0 && next(3) == 0)
                return GeneratedCounted(seed, level - 1);
            return kAtoms[next(7)];
        };
        std::string alternation = "(";
        for (uint32_t branch = 0, branches = 2 + next(2); branch < branches; ++branch) {
            if (branch > 0)
                alternation += "|";
            for (uint32_t part = 0, parts = 1 + next(2); part < parts; ++part)
                alternation += atom(depth);
        }
        alternation += ")";
        const uint32_t min = next(4);
        const uint32_t max = min + 1 + next(3);
        std::string repeat = alternation + "{" + std::to_string(min) + "," + std::to_string(max) + "}";
        if (next(3) == 0)
            repeat += "?";
        return repeat;
    }

    TEST(RegExprAgainstReference, CountedRepeatsOfAlternationsAnswerAlikeWithAndWithoutMarks)
    {
        uint32_t seed = 0x5eed;
        const auto next = [&seed](uint32_t below) {
            seed = seed * 1'103'515'245u + 12'345u;
            return (seed >> 8) % below;
        };
        std::vector<std::pair<std::string, std::string>> searches {
            { "(a|b|b|ab){3,4}(a|b){1,3}bc", "abababbababbbabaabababaabbabbababaabababbbababc" },
        };
        while (searches.size() < 500) {
            std::string pattern = GeneratedCounted(seed, 1);
            for (uint32_t more = next(3); more > 0; --more)
                pattern += next(2) == 0 ? GeneratedCounted(seed, 0) : std::string("b");
            pattern += std::string("c$", next(3));
            std::string text;
            for (uint32_t i = 0, n = 8 + next(40); i < n; ++i)
                text += "aabbAB"[next(6)];
            if (next(2) == 0)
                text += "c";
            searches.emplace_back(pattern, text);
        }
        size_t found = 0;
        size_t compared = 0;
        // Without the marks some of these run long; a fiftieth of the budget ends them sooner.
        SetRegExprStepBudget(200'000);
        for (const auto& [pattern, text] : searches) {
            for (const bool ignoreCase : { false, true }) {
                SCOPED_TRACE("/" + pattern + "/ on \"" + text + "\", ignoring case " + std::to_string(ignoreCase));
                TAnswer answers[2][3];
                const TRegExprMarks modes[] = { TRegExprMarks::Never, TRegExprMarks::FromStart, TRegExprMarks::Usual };
                for (int mode = 0; mode < 3; ++mode) {
                    SetRegExprMarks(modes[mode]);
                    answers[0][mode] = Answer<TRegExprA>(pattern, text, ignoreCase);
                    answers[1][mode] = Answer<TRegExprW>(pattern, text, ignoreCase);
                    SetRegExprMarks(TRegExprMarks::Usual);
                }
                // Without the marks a search may be given up; one that is not answers alike. A
                // pattern of more than fourteen groups is refused alike.
                if (answers[0][0].codes == std::vector<int32_t>({ reeTooManyBrackets }))
                    continue;
                for (const auto& engine : answers) {
                    for (int mode = 1; mode < 3; ++mode) {
                        EXPECT_EQ(engine[mode].codes, std::vector<int32_t>());
                        if (!engine[0].givenUp) {
                            EXPECT_EQ(engine[mode].matches, engine[0].matches);
                        }
                    }
                    compared += !engine[0].givenUp;
                }
                EXPECT_EQ(answers[0][2].matches, answers[1][2].matches);
                found += !answers[0][2].matches.empty();
            }
        }
        SetRegExprStepBudget(TRegExprA::kMaxBacktrackSteps);
        // Nearly all are answered without the marks too, and many find a match.
        EXPECT_GT(compared, searches.size() * 2 * 2 * 8 / 10);
        EXPECT_GT(found, searches.size() / 2);
    }

    // An optional counted repeat ("a{0,1}", "[ab]{0,2}") inside a loop lets an iteration match
    // nothing, back-references or not. The marks then must not mark a state still being tried: a
    // choice reached again at the position where its loop's iteration began, or where a loop built
    // from branches came back, is not a plain state, and which back links were passed there picks
    // its row. Each search here answers otherwise when one of those parts of the state is left out.
    TEST(RegExprAgainstReference, EmptyIterationsAnswerAlikeWithAndWithoutMarks)
    {
        const std::pair<const char*, const char*> searches[] = {
            // Loop started at the position (a counted loop and a branch-built one).
            { "((a{0,1}?a{0,1}?)+?\\b|(a{0,1}?a|[ab]{0,2})+(a{0,1}?c)*?)+?c", "bbcabcaaabcb" },
            // Back links passed at the position pick the row.
            { "a{0,1}(a{0,1}?a|([ab]a{0,1}?|a{0,1}a{0,1})+(aa|[ab])+){1,3}?$", "aba" },
            // A counting repeat entered at such a position.
            { "((aba|a{0,1})+(b{0,2}c)*?|[ab]([ab]{0,2}){1,3})+?$", "abccababcb" },
        };
        for (const auto& [pattern, text] : searches) {
            SCOPED_TRACE(std::string("/") + pattern + "/ on \"" + text + "\"");
            SetRegExprMarks(TRegExprMarks::Never);
            const TAnswer withoutA = Answer<TRegExprA>(pattern, text);
            const TAnswer withoutW = Answer<TRegExprW>(pattern, text);
            SetRegExprMarks(TRegExprMarks::FromStart);
            const TAnswer withA = Answer<TRegExprA>(pattern, text);
            const TAnswer withW = Answer<TRegExprW>(pattern, text);
            SetRegExprMarks(TRegExprMarks::Usual);
            EXPECT_TRUE(withoutA.codes.empty());
            EXPECT_FALSE(withoutA.matches.empty());
            EXPECT_EQ(withA.matches, withoutA.matches);
            EXPECT_EQ(withW.matches, withoutW.matches);
            EXPECT_EQ(withW.matches, withoutA.matches);
        }
    }

} // namespace
} // namespace rs
