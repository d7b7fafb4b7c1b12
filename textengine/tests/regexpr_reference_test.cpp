// The matcher against the answers of the engine as it stood before the matcher marked failed
// states and charged scanned units to its budget. The table in tests/data/regexpr_reference holds
// 4,000 generated searches (nested, alternating, counted and lazy repeats and back-references among
// them, over texts of one repeated character and of mixed ones) with what that engine answered at a
// budget of 20,000 steps: the matches with their groups (each group's start and end, 0-based, the
// groups after the last one that took part left out), the error codes, or "G" where it gave up.
// Every answer it gave must be given alike by both engines, with the marks switched on at once as
// well as at their usual point; a search it gave up on is answered, and that answer is Python's.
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
            // The marks switch on at their usual point, then (budget 0) at the first step taken.
            for (const int64_t budget : { TRegExprA::kMaxBacktrackSteps, int64_t(0) }) {
                if (budget == 0 && backRef)
                    continue;
                SetRegExprStepBudget(budget);
                const TAnswer newA = Answer<TRegExprA>(search.pattern, search.text);
                const TAnswer newW = Answer<TRegExprW>(search.pattern, search.text);
                SetRegExprStepBudget(TRegExprA::kMaxBacktrackSteps);
                if (!backRef) {
                    EXPECT_FALSE(newA.givenUp);
                    EXPECT_FALSE(newW.givenUp);
                }
                if (search.answer != "G") {
                    EXPECT_EQ(Trimmed(newA.matches), search.answer);
                    EXPECT_EQ(Codes(newA.codes), search.codes);
                    EXPECT_EQ(Trimmed(newW.matches), search.answer);
                    EXPECT_EQ(Codes(newW.codes), search.codes);
                } else if (!backRef && budget != 0) {
                    std::string python = search.pattern;
                    for (size_t at = python.find('$'); at != std::string::npos; at = python.find('$', at + 2))
                        python.replace(at, 1, "\\Z");
                    givenUp.emplace_back(python, search.text);
                    givenUpOurs.push_back(newA.matches);
                }
                // Both engines agree on these ASCII texts (no underscore, so "\w" is alike).
                EXPECT_EQ(newA.matches, newW.matches);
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

} // namespace
} // namespace rs
