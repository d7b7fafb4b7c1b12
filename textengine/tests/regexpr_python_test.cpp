// Differential tests of the regular-expression engines. First both engines against Python's re
// module: a few thousand generated patterns and texts, all matches with all groups, searched again the
// way ExecNext does. The generator keeps to the syntax on which they agree: texts hold no underscore,
// CR or vertical tab (so "\w", "\b", "\s", "." and line breaks mean the same), "$" without m is sent
// to Python as "\Z" (ours never matches before a final line break), inline modifiers stand only at the
// start and only switch on (Python refuses the others), and no extended layout, "{" literals or
// quantified groups that may match the empty text are generated, and "\B" is never tried on the empty
// text (Python's never matches there). Python runs once, over a file that holds every case.
//
// Then the two engines against each other, where Python cannot follow: inline modifiers anywhere,
// switched on and off, and texts with CR, LF and CR LF.
#include "testsupport/TestSupport.h"
#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace rs {
namespace {

    // One generated pattern in both spellings, with the number of its groups.
    struct TGenerated
    {
        std::string ours;
        std::string python;
        bool hasWidth = true;
    };

    class TPatternGenerator
    {
    public:
        // With inlineAnywhere, elements may be inline modifiers that switch any of i, m, s, g and x on or
        // off (syntax only this system's engines share).
        TPatternGenerator(uint32_t seed, bool multiLine, bool inlineAnywhere = false)
            : m_random(seed)
            , m_multiLine(multiLine)
            , m_inlineAnywhere(inlineAnywhere)
        { }

        TGenerated Pattern()
        {
            m_groups = 0;
            m_closedGroups.clear();
            if (!m_inlineAnywhere || !Chance(30))
                return Alternation(0);
            const TGenerated modifier = InlineModifier();
            const TGenerated rest = Alternation(0);
            return { modifier.ours + rest.ours, modifier.python + rest.python, rest.hasWidth };
        }

    private:
        int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }
        bool Chance(int percent) { return Pick(100) < percent; }

        TGenerated Alternation(int depth)
        {
            TGenerated result = Sequence(depth);
            const int more = Chance(25) ? 1 + Pick(2) : 0;
            for (int i = 0; i < more; ++i) {
                const TGenerated next = Sequence(depth);
                result.ours += "|" + next.ours;
                result.python += "|" + next.python;
                result.hasWidth = result.hasWidth && next.hasWidth;
            }
            return result;
        }

        TGenerated Sequence(int depth)
        {
            TGenerated result { "", "", false };
            const int pieces = 1 + Pick(4);
            for (int i = 0; i < pieces; ++i) {
                const TGenerated piece = Piece(depth);
                result.ours += piece.ours;
                result.python += piece.python;
                result.hasWidth = result.hasWidth || piece.hasWidth;
            }
            return result;
        }

        TGenerated Piece(int depth)
        {
            TGenerated element = Element(depth);
            if (!element.hasWidth || !Chance(40))
                return element;
            static const char* const kQuantifiers[] = { "*", "+", "?", "{2}", "{1,}", "{0,2}", "{1,3}", "{2,}" };
            std::string quantifier = kQuantifiers[Pick(8)];
            if (Chance(30))
                quantifier += "?";
            element.ours += quantifier;
            element.python += quantifier;
            // A piece that may repeat zero times has no width of its own.
            element.hasWidth = quantifier[0] == '+' || quantifier.rfind("{1", 0) == 0 || quantifier.rfind("{2", 0) == 0;
            return element;
        }

        TGenerated Element(int depth)
        {
            for (;;) {
                switch (Pick(m_inlineAnywhere ? 15 : 12)) {
                case 0:
                case 1:
                case 2: {
                    static const char kLiterals[] = "abcAB01 -";
                    const std::string ch(1, kLiterals[Pick(9)]);
                    return { ch, ch, true };
                }
                case 3:
                    return { ".", ".", true };
                case 4: {
                    static const char* const kClasses[] = { "\\d", "\\D", "\\w", "\\W", "\\s", "\\S", "\\." };
                    const std::string c = kClasses[Pick(7)];
                    return { c, c, true };
                }
                case 5: {
                    static const char* const kMembers[]
                        = { "a", "b", "c", "A", "0", "1", " ", "a-c", "0-1", "A-B", "\\d", "\\s" };
                    std::string set = Chance(30) ? "[^" : "[";
                    const int members = 1 + Pick(3);
                    for (int i = 0; i < members; ++i)
                        set += kMembers[Pick(12)];
                    set += "]";
                    return { set, set, true };
                }
                case 6: {
                    if (Pick(4) == 0)
                        return { "^", "^", false };
                    if (Pick(3) == 0)
                        return { "$", m_multiLine ? "$" : "\\Z", false };
                    static const char* const kAnchors[] = { "\\b", "\\B", "\\A", "\\Z" };
                    const std::string a = kAnchors[Pick(4)];
                    return { a, a, false };
                }
                case 7:
                case 8:
                case 9: {
                    if (depth >= 3 || m_groups >= 9)
                        continue;
                    const int number = ++m_groups;
                    const TGenerated inner = Alternation(depth + 1);
                    m_closedGroups.push_back(number);
                    return { "(" + inner.ours + ")", "(" + inner.python + ")", inner.hasWidth };
                }
                case 12:
                    return InlineModifier();
                case 13:
                case 14: {
                    const std::string anchor = Chance(50) ? "^" : "$";
                    return { anchor, anchor, false };
                }
                case 10:
                case 11: {
                    if (m_closedGroups.empty())
                        continue;
                    const std::string ref
                        = "\\" + std::to_string(m_closedGroups[size_t(Pick(int(m_closedGroups.size())))]);
                    // A reference to a group that may be empty may be empty too: no width.
                    return { ref, ref, false };
                }
                }
            }
        }

        TGenerated InlineModifier()
        {
            static const char* const kModifiers[]
                = { "i", "-i", "m", "-m", "s", "-s", "g", "-g", "x", "-x", "im", "m-s", "-mi", "m", "m" };
            const std::string modifier = std::string("(?") + kModifiers[Pick(15)] + ")";
            return { modifier, modifier, false };
        }

        std::mt19937 m_random;
        bool m_multiLine;
        bool m_inlineAnywhere;
        int m_groups = 0;
        std::vector<int> m_closedGroups;
    };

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

    constexpr int kMaxMatches = 40;

    // Python's matches for each line of cases (flags, pattern and text, the last two in hexadecimal):
    // "E" where it refuses the pattern and, with a bound in seconds other than 0, "T" where its
    // backtracking takes more of the processor's time than that. The bound counts the time Python
    // itself runs, not the time that passes, so that a busy machine leaves out no more cases.
    const char* const kPythonScript = R"PY(
import re, signal, sys
def expired(*args):
    raise TimeoutError()
signal.signal(signal.SIGVTALRM, expired)
bound = float(sys.argv[4])
out = []
with open(sys.argv[1], 'rb') as cases:
    for line in cases:
        flags, pattern, text = line.rstrip(b'\n').split(b'\t')
        pattern = bytes.fromhex(pattern.decode())
        text = bytes.fromhex(text.decode())
        f = 0
        if b'i' in flags: f |= re.I
        if b'm' in flags: f |= re.M
        if b's' in flags: f |= re.S
        try:
            rx = re.compile(pattern, f)
        except re.error:
            out.append('E')
            continue
        found = []
        pos = 0
        signal.setitimer(signal.ITIMER_VIRTUAL, bound)
        try:
            while pos <= len(text) and len(found) < int(sys.argv[3]):
                m = rx.search(text, pos)
                if not m:
                    break
                found.append(','.join('%d,%d' % m.span(g) for g in range(rx.groups + 1)))
                pos = m.end() + (1 if m.end() == m.start() else 0)
            out.append(';'.join(found))
        except TimeoutError:
            out.append('T')
        signal.setitimer(signal.ITIMER_VIRTUAL, 0)
with open(sys.argv[2], 'w') as results:
    results.write('\n'.join(out) + '\n')
)PY";

    struct TCase
    {
        std::string flags;
        TGenerated pattern;
        std::string text;
    };

    // The text in the engine's units; the generated texts are ASCII.
    template <class TEngine> typename TEngine::TString Units(const std::string& text)
    {
        return typename TEngine::TString(text.begin(), text.end());
    }

    template <class TEngine> std::string OurMatches(const TCase& c)
    {
        TEngine engine;
        engine.SetModifier(rmodI, c.flags.find('i') != std::string::npos);
        engine.SetModifier(rmodM, c.flags.find('m') != std::string::npos);
        engine.SetModifier(rmodS, c.flags.find('s') != std::string::npos);
        engine.SetExpression(Units<TEngine>(c.pattern.ours));
        engine.Compile();
        if (!engine.ErrorFree)
            return "E";
        // Every "(" opens a group except those of inline modifiers.
        int groups = 0;
        for (size_t i = 0; i < c.pattern.ours.size(); ++i)
            groups += c.pattern.ours[i] == '(' && c.pattern.ours.compare(i, 2, "(?") != 0 ? 1 : 0;
        std::string out;
        int count = 0;
        const auto text = Units<TEngine>(c.text);
        for (bool more = engine.Exec(text); more && count < kMaxMatches; more = engine.ExecNext(), ++count) {
            if (count > 0)
                out += ";";
            for (int g = 0; g <= groups; ++g) {
                const int32_t pos = engine.GetMatchPos(g);
                const int32_t start = pos < 0 ? -1 : pos - 1;
                const int32_t end = pos < 0 ? -1 : start + engine.GetMatchLen(g);
                out += (g > 0 ? "," : "") + std::to_string(start) + "," + std::to_string(end);
            }
        }
        return out;
    }

    // Python's matches for every case, one line each (see kPythonScript); empty where Python could not
    // be run.
    std::vector<std::string> PythonMatches(const std::vector<TCase>& cases, const char* folderName, double boundSeconds)
    {
        const testing::TTempFolder folder(folderName);
        const auto casesFile = folder.path() / "cases.txt";
        const auto resultsFile = folder.path() / "results.txt";
        const auto scriptFile = folder.path() / "match.py";
        {
            std::ofstream(scriptFile) << kPythonScript;
            std::ofstream out(casesFile, std::ios::binary);
            for (const auto& c : cases)
                out << (c.flags.empty() ? "-" : c.flags) << '\t' << Hex(c.pattern.python) << '\t' << Hex(c.text)
                    << '\n';
        }
        const std::string command = "python3 '" + scriptFile.string() + "' '" + casesFile.string() + "' '"
            + resultsFile.string() + "' " + std::to_string(kMaxMatches) + " " + std::to_string(boundSeconds);
        std::vector<std::string> lines;
        if (std::system(command.c_str()) != 0)
            return lines;
        std::ifstream results(resultsFile);
        for (std::string line; std::getline(results, line);)
            lines.push_back(line);
        return lines;
    }

    // Checks both engines against Python's matches on every case that both Python and the 8-bit engine
    // accept and Python finished in time; returns how many were compared.
    size_t CompareWithPython(const std::vector<TCase>& cases, const std::vector<std::string>& expected)
    {
        size_t compared = 0;
        for (size_t i = 0; i < cases.size() && i < expected.size(); ++i) {
            const TCase& c = cases[i];
            const std::string bytes = OurMatches<TRegExprA>(c);
            if (bytes == "E" || expected[i] == "E" || expected[i] == "T")
                continue;
            ++compared;
            EXPECT_EQ(bytes, expected[i])
                << "8-bit engine: pattern /" << c.pattern.ours << "/ (python /" << c.pattern.python << "/) flags '"
                << c.flags << "' text \"" << c.text << "\"";
            EXPECT_EQ(OurMatches<TRegExprW>(c), expected[i])
                << "UTF-16 engine: pattern /" << c.pattern.ours << "/ (python /" << c.pattern.python << "/) flags '"
                << c.flags << "' text \"" << c.text << "\"";
        }
        return compared;
    }

    TEST(RegExprAgainstPython, GeneratedPatternsMatchAlikeInBothEngines)
    {
        if (std::system("python3 -c 'import re, signal' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not available";

        std::vector<TCase> cases;
        std::mt19937 random(20240611);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        for (int i = 0; i < 3000; ++i) {
            TCase c;
            bool multiLine = pick(4) == 0;
            if (pick(4) == 0)
                c.flags += "i";
            if (multiLine)
                c.flags += "m";
            if (pick(4) != 0)
                c.flags += "s";
            // A fifth of the patterns switch modifiers on inline, before everything else.
            std::string inlineModifiers;
            if (pick(5) == 0) {
                static const char* const kInline[] = { "m", "i", "s", "im", "ms", "ims" };
                inlineModifiers = kInline[pick(6)];
                multiLine = multiLine || inlineModifiers.find('m') != std::string::npos;
            }
            TPatternGenerator generator(uint32_t(i) * 7919U + 17U, multiLine);
            c.pattern = generator.Pattern();
            if (!inlineModifiers.empty()) {
                c.pattern.ours = "(?" + inlineModifiers + ")" + c.pattern.ours;
                c.pattern.python = "(?" + inlineModifiers + ")" + c.pattern.python;
            }
            static const char kText[] = "abcaAB01 -.\n";
            // Python's "\B" never matches in an empty text, where ours (neither side is a word character)
            // does.
            const bool notEmpty = c.pattern.ours.find("\\B") != std::string::npos;
            // A quarter of the texts are long enough for the scans that test sixteen bytes at a time, for
            // patterns with at most two quantifiers: nested ones backtrack exponentially in both engines.
            const auto quantifiers = std::count_if(c.pattern.ours.begin(), c.pattern.ours.end(),
                [](char ch) { return ch == '*' || ch == '+' || ch == '?' || ch == '{'; });
            const bool longText = quantifiers <= 2 && pick(4) == 0;
            const int length = (longText ? 16 + pick(48) : pick(14)) + (notEmpty ? 1 : 0);
            for (int k = 0; k < length; ++k)
                c.text += kText[pick(12)];
            cases.push_back(std::move(c));
        }

        // Only the syntax both accept is compared; the generator keeps refusals rare.
        const std::vector<std::string> expected = PythonMatches(cases, "regexpr-python", 0);
        ASSERT_EQ(expected.size(), cases.size());
        const size_t compared = CompareWithPython(cases, expected);
        // Guards against a generator that no longer produces comparable cases.
        EXPECT_GT(compared, cases.size() * 9 / 10);
    }

    // Starred, plussed and counted groups whose bodies can match nothing through optional counted
    // repeats (which the compiler accepts), nested and alternating, greedy and lazy: every loop ends at
    // its first optional iteration that consumed nothing, as Python's does. Python runs once over all
    // cases; a case on which it backtracks for more than a second of its own time is left out.
    TEST(RegExprAgainstPython, GroupsThatMayMatchNothingEndTheirLoopsAsPython)
    {
        if (std::system("python3 -c 'import re, signal' >/dev/null 2>&1") != 0)
            GTEST_SKIP() << "python3 is not available";
        std::mt19937 random(20270105);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        std::function<std::string(int)> body = [&](int depth) {
            std::string out;
            for (int items = 1 + pick(3); items > 0; --items) {
                const int kind = pick(20);
                if (kind < 9) {
                    static const char* const kRepeats[]
                        = { "{0,1}", "{0,2}", "{0,3}", "{0,1}?", "{0,3}?", "", "{1,2}" };
                    out += std::string(1, "ab"[pick(2)]) + kRepeats[pick(7)];
                } else if (kind < 12 && depth < 2) {
                    static const char* const kLoops[] = { "*", "+", "{0,2}", "{1,3}", "*?", "+?", "" };
                    out += "(" + body(depth + 1) + ")" + kLoops[pick(7)];
                } else if (kind < 15 || depth >= 2) {
                    out += std::string(1, "abc."[pick(4)]);
                } else {
                    out += "(" + body(depth + 1) + "|" + body(depth + 1) + ")";
                }
            }
            return out;
        };
        std::vector<TCase> cases;
        for (int i = 0; i < 3000; ++i) {
            TCase c;
            static const char* const kLoops[] = { "*", "+", "*", "{0,3}", "{2,}", "*?", "+?" };
            static const char* const kTails[] = { "", "c", "$", "b", "a" };
            c.pattern.ours = "(" + body(0) + ")" + kLoops[pick(7)] + kTails[pick(5)];
            c.pattern.python = c.pattern.ours;
            for (int k = pick(8); k > 0; --k)
                c.text += "abc"[pick(3)];
            c.flags = "s";
            cases.push_back(std::move(c));
        }
        const std::vector<std::string> expected = PythonMatches(cases, "regexpr-python-loops", 1.0);
        ASSERT_EQ(expected.size(), cases.size());
        const size_t compared = CompareWithPython(cases, expected);
        EXPECT_GT(compared, cases.size() * 9 / 10);
    }

    // Both engines run the same program design over different units; on ASCII patterns and texts
    // (no underscore, which only the UTF-16 engine counts as a word character) they must find the same
    // matches, whatever modifiers the pattern switches and wherever CR and LF stand.
    TEST(RegExprEngines, GeneratedPatternsWithInlineModifiersMatchAlike)
    {
        std::mt19937 random(20261212);
        const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
        size_t matched = 0;
        size_t withInline = 0;
        for (int i = 0; i < 4000; ++i) {
            TCase c;
            for (const char flag : std::string("ims")) {
                if (pick(3) == 0)
                    c.flags += flag;
            }
            TPatternGenerator generator(uint32_t(i) * 104729U + 3U, false, true);
            c.pattern = generator.Pattern();
            static const char kText[] = "abcaAB01 -.\n\r\r\n";
            const int length = pick(4) == 0 ? 16 + pick(40) : pick(14);
            for (int k = 0; k < length; ++k)
                c.text += kText[pick(15)];
            const std::string bytes = OurMatches<TRegExprA>(c);
            EXPECT_EQ(bytes, OurMatches<TRegExprW>(c))
                << "pattern /" << c.pattern.ours << "/ flags '" << c.flags << "' text \"" << c.text << "\"";
            matched += !bytes.empty() && bytes != "E" ? 1 : 0;
            withInline += c.pattern.ours.find("(?") != std::string::npos ? 1 : 0;
        }
        // Guards against a generator that no longer produces cases worth comparing.
        EXPECT_GT(matched, 1000u);
        EXPECT_GT(withInline, 1000u);
    }

} // namespace
} // namespace rs
