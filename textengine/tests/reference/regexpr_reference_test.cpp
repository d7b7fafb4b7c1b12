// The matcher against the reference: a frozen copy of the engine as it stood before the matcher
// marked failed states and charged scanned units to its budget (RefRegExpr*, built into this test
// only). Both engines search many generated patterns, nested, alternating, counted and lazy repeats
// and back-references among them, over texts of one repeated character and of mixed ones. Every
// answer the reference gives (matches, groups, errors) must be given alike, with the marks switched
// on at once as well as at their usual point; a search the reference gave up on is answered, and
// that answer is Python's.
#include "testsupport/TestSupport.h"
#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"
#include "textengine/tests/reference/RefRegExprA.h"
#include "textengine/tests/reference/RefRegExprW.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace rs {
namespace {

    // An engine that records every error code it reports.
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
    struct TPattern
    {
        std::string ours;
        std::string python;
        bool hasWidth = true;
        bool backRef = false;
    };

    class TGenerator
    {
    public:
        explicit TGenerator(uint32_t seed)
            : m_random(seed)
        { }

        TPattern Pattern(bool backRefs)
        {
            m_groups = 0;
            m_closed.clear();
            m_backRefs = backRefs;
            return Alternation(0);
        }

        int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

    private:
        TPattern Alternation(int depth)
        {
            TPattern result = Sequence(depth);
            for (int more = Pick(4) == 0 ? 1 + Pick(2) : 0; more > 0; --more) {
                const TPattern next = Sequence(depth);
                result.ours += "|" + next.ours;
                result.python += "|" + next.python;
                result.hasWidth = result.hasWidth && next.hasWidth;
                result.backRef = result.backRef || next.backRef;
            }
            return result;
        }

        TPattern Sequence(int depth)
        {
            TPattern result { "", "", false, false };
            for (int pieces = 1 + Pick(3); pieces > 0; --pieces) {
                const TPattern piece = Piece(depth);
                result.ours += piece.ours;
                result.python += piece.python;
                result.hasWidth = result.hasWidth || piece.hasWidth;
                result.backRef = result.backRef || piece.backRef;
            }
            return result;
        }

        TPattern Piece(int depth)
        {
            TPattern element = Element(depth);
            if (!element.hasWidth || Pick(100) >= 55)
                return element;
            static const char* const kQuantifiers[] = { "*", "+", "?", "{2}", "{1,3}", "{2,}", "{0,2}", "+", "*" };
            std::string quantifier = kQuantifiers[Pick(9)];
            if (Pick(3) == 0)
                quantifier += "?";
            element.ours += quantifier;
            element.python += quantifier;
            element.hasWidth = quantifier[0] == '+' || quantifier.rfind("{1", 0) == 0 || quantifier.rfind("{2", 0) == 0;
            return element;
        }

        TPattern Element(int depth)
        {
            for (;;) {
                switch (Pick(11)) {
                case 0:
                case 1:
                case 2: {
                    const std::string ch(1, "aab"[Pick(3)]);
                    return { ch, ch, true, false };
                }
                case 3: {
                    static const char* const kClasses[] = { ".", "\\d", "[ab]", "[^b]", "\\w", "\\s" };
                    const std::string c = kClasses[Pick(6)];
                    return { c, c, true, false };
                }
                case 4:
                    if (Pick(3) != 0)
                        continue;
                    return Pick(2) == 0 ? TPattern { "^", "^", false, false } : TPattern { "$", "\\Z", false, false };
                case 5:
                    if (!m_backRefs || m_closed.empty())
                        continue;
                    {
                        const std::string ref = "\\" + std::to_string(m_closed[size_t(Pick(int(m_closed.size())))]);
                        return { ref, ref, false, true };
                    }
                default: {
                    if (depth >= 3 || m_groups >= 9)
                        continue;
                    const int number = ++m_groups;
                    const TPattern inner = Alternation(depth + 1);
                    m_closed.push_back(number);
                    return { "(" + inner.ours + ")", "(" + inner.python + ")", inner.hasWidth, inner.backRef };
                }
                }
            }
        }

        std::mt19937 m_random;
        bool m_backRefs = false;
        int m_groups = 0;
        std::vector<int> m_closed;
    };

    constexpr int kMaxMatches = 20;

    // Every match with every group as "start,end" pairs, the error codes after "!"; given up: the
    // engine reported its step budget or its stack.
    struct TAnswer
    {
        std::string matches;
        std::vector<int32_t> codes;
        bool givenUp = false;
    };

    template <class TEngine> TAnswer Answer(const std::string& pattern, const std::string& text)
    {
        TRecording<TEngine> engine;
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

    TEST(RegExprAgainstReference, GeneratedSearchesAnswerAsTheReferenceOrAsPython)
    {
        // A low budget for the reference makes many of its searches give up, cheaply.
        reference::SetRegExprStepBudget(20'000);
        std::mt19937 random(20261213);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::vector<std::pair<std::string, std::string>> givenUp; // pattern (Python's), text
        std::vector<std::string> givenUpOurs;
        size_t compared = 0;
        size_t markedFromStart = 0;
        for (int i = 0; i < 4000; ++i) {
            TGenerator generator(uint32_t(i) * 7919U + 11U);
            const bool backRefs = generator.Pick(4) == 0;
            const TPattern pattern = generator.Pattern(backRefs);
            std::string text;
            // Short enough for Python, which backtracks too, long enough for the reference to give up.
            if (pick(2) == 0) {
                text.assign(size_t(pick(24)), "ab"[pick(2)]);
                text += std::string("abc! 1").substr(size_t(pick(6)), size_t(pick(3)));
            } else {
                for (int k = pick(24); k > 0; --k)
                    text += "aab c1!"[pick(7)];
            }
            SCOPED_TRACE("/" + pattern.ours + "/ on \"" + text + "\"");
            const TAnswer oldA = Answer<reference::TRegExprA>(pattern.ours, text);
            const TAnswer oldW = Answer<reference::TRegExprW>(pattern.ours, text);
            // The marks switch on at their usual point, then (budget 0) at the first step taken.
            for (const int64_t budget : { TRegExprA::kMaxBacktrackSteps, int64_t(0) }) {
                if (budget == 0 && pattern.backRef)
                    continue;
                SetRegExprStepBudget(budget);
                const TAnswer newA = Answer<TRegExprA>(pattern.ours, text);
                const TAnswer newW = Answer<TRegExprW>(pattern.ours, text);
                SetRegExprStepBudget(TRegExprA::kMaxBacktrackSteps);
                if (!pattern.backRef) {
                    EXPECT_FALSE(newA.givenUp);
                    EXPECT_FALSE(newW.givenUp);
                }
                if (!oldA.givenUp) {
                    EXPECT_EQ(newA.matches, oldA.matches);
                    EXPECT_EQ(newA.codes, oldA.codes);
                    ++compared;
                } else if (!pattern.backRef && budget != 0) {
                    givenUp.emplace_back(pattern.python, text);
                    givenUpOurs.push_back(newA.matches);
                }
                if (!oldW.givenUp) {
                    EXPECT_EQ(newW.matches, oldW.matches);
                    EXPECT_EQ(newW.codes, oldW.codes);
                }
                // Both engines agree on these ASCII texts (no underscore, so "\w" is alike).
                EXPECT_EQ(newA.matches, newW.matches);
                markedFromStart += budget == 0 ? 1 : 0;
            }
        }
        reference::SetRegExprStepBudget(reference::TRegExprA::kMaxBacktrackSteps);
        EXPECT_GT(compared, 3000u);
        EXPECT_GT(givenUp.size(), 20u) << "the generator no longer makes the reference give up";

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

} // namespace
} // namespace rs
