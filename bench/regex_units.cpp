// The regular-expression engines' searches as a plain program, for instruction counts and for
// comparing answers between two builds of the engine. It uses only the engines' public operations, so
// bench/cases/regex.sh builds it against this tree and against an older commit alike, and runs it
// under callgrind, which counts the instructions of RunMeasured alone (the search, not the set-up).
//
//   regex_units search A|W N   the typical search N (0-2) of bench/regex_bench.cpp over the first 3 MB
//                              of its prose, all matches, in the 8-bit engine or the 16-bit one; N 3-7
//                              the searches that begin with a group
//   regex_units names N        the name filter N (0-1) over 10,000 file names, as the file list's
//                              name filter runs it: the 16-bit engine, the whole name must match
//   regex_units answers COUNT SEED
//                              COUNT generated patterns, each searched in a generated text by both
//                              engines: one line per pair with every match and group, the errors and
//                              whether a search was given up, for a diff between two builds
#include "bench/RegexBenchText.h"
#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// The typical searches, then searches that begin with a group, which the screen of the 16-bit engine
// takes by the unit the group begins with.
const char* const kSearches[] = { "Holmes, [A-Z][a-z]+", "[A-Z][a-z]*ing", "\\b[0-9]{2,4}\\b", "(Holmes), [A-Z][a-z]+",
    "([A-Z][a-z]*)ing", "(\\b[0-9]{2,4})\\b", "(a)\\d", "(th)e" };
constexpr int kSearchCount = int(sizeof kSearches / sizeof kSearches[0]);
const char* const kNameFilters[] = { "report|review", "\\b[0-9]{2,4}\\b" };
constexpr size_t kSearchTextSize = 3'000'000;
constexpr int kNameCount = 10'000;

template <class TEngine> typename TEngine::TString Units(const std::string& text)
{
    return typename TEngine::TString(text.begin(), text.end());
}

// The measured part: every match of a search, as a caller that reads them all runs it.
template <class TEngine> [[gnu::noinline]] int64_t RunMeasured(TEngine& engine, const typename TEngine::TString& text)
{
    int64_t matches = 0;
    for (bool found = engine.Exec(text); found; found = engine.ExecNext())
        ++matches;
    return matches;
}

// The measured part of a name filter: a name passes when the expression matches it whole.
[[gnu::noinline]] int64_t RunMeasured(rs::TRegExprW& engine, const std::vector<std::u16string>& names)
{
    int64_t passed = 0;
    for (const std::u16string& name : names)
        passed += engine.Exec(name) && engine.GetMatchLen(0) == int32_t(name.size()) ? 1 : 0;
    return passed;
}

template <class TEngine> int Search(int index)
{
    TEngine engine;
    engine.SetExpression(Units<TEngine>(kSearches[index]));
    engine.Compile();
    const auto text = Units<TEngine>(rs::bench::MakeRegexText(kSearchTextSize));
    const int64_t matches = RunMeasured(engine, text);
    std::printf("%lld matches\n", static_cast<long long>(matches));
    return engine.ErrorFree ? 0 : 1;
}

// File names of two to six words of the same prose, some with a year or a number, as a folder of
// documents holds them; the same on every machine.
std::vector<std::u16string> Names()
{
    const std::string prose = rs::bench::MakeRegexText(2'000'000);
    std::vector<std::string> words;
    for (size_t at = 0; at < prose.size();) {
        size_t end = at;
        while (end < prose.size() && (std::isalnum(static_cast<unsigned char>(prose[end])) != 0))
            ++end;
        if (end > at)
            words.push_back(prose.substr(at, end - at));
        at = end + 1;
    }
    static const char* const kKinds[] = { "report", "review", "notes", "plan", "photos", "minutes" };
    static const char* const kJoins[] = { " ", "_", "-", " " };
    uint64_t state = 0x2545F4914F6CDD1DULL;
    auto next = [&state]() {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        return state >> 33;
    };
    std::vector<std::u16string> names;
    size_t word = 0;
    for (int i = 0; i < kNameCount; ++i) {
        std::string name;
        const size_t count = 2 + next() % 5;
        for (size_t k = 0; k < count; ++k) {
            if (k > 0)
                name += kJoins[next() % 4];
            name += next() % 4 == 0 ? kKinds[next() % 6] : words[word++ % words.size()];
        }
        if (next() % 3 == 0)
            name += std::string(kJoins[next() % 4]) + std::to_string(1990 + next() % 40);
        names.push_back(rs::TRegExprTraitsW::FromUtf8(name));
    }
    return names;
}

int NameFilter(int index)
{
    rs::TRegExprW engine;
    engine.SetExpression(Units<rs::TRegExprW>(kNameFilters[index]));
    engine.Compile();
    const std::vector<std::u16string> names = Names();
    const int64_t passed = RunMeasured(engine, names);
    std::printf("%lld of %d names pass\n", static_cast<long long>(passed), kNameCount);
    return engine.ErrorFree ? 0 : 1;
}

// Patterns over the whole syntax: literals, classes, sets, anchors, groups and alternatives,
// back-references, inline modifiers, every quantifier greedy and lazy, also on groups that may match
// nothing (the compiler refuses some; the refusal is an answer too).
class TGenerator
{
public:
    explicit TGenerator(uint32_t seed)
        : m_random(seed)
    { }

    std::string Pattern()
    {
        m_groups = 0;
        return Alternation(0);
    }

    std::string Text()
    {
        static const char* const kUnits[] = { "a", "b", "c", "A", "B", "0", "1", " ", "-", ".", "_", "\n", "\r", "\r\n",
            "x", "aa", "ab", "\xC3\xA4" };
        std::string text;
        const int length = Pick(4) == 0 ? 16 + Pick(24) : Pick(12);
        for (int i = 0; i < length; ++i)
            text += kUnits[Pick(18)];
        return text;
    }

    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_random); }

private:
    std::string Alternation(int depth)
    {
        std::string result = Sequence(depth);
        for (int more = Pick(4) == 0 ? 1 + Pick(2) : 0; more > 0; --more)
            result += "|" + Sequence(depth);
        return result;
    }

    std::string Sequence(int depth)
    {
        std::string result;
        for (int pieces = 1 + Pick(4); pieces > 0; --pieces)
            result += Piece(depth);
        return result;
    }

    std::string Piece(int depth)
    {
        std::string element = Element(depth);
        // An anchor or a modifier has nothing to repeat: the refusal would hide the rest of the pattern.
        if (Pick(100) >= 40 || element[0] == '^' || element[0] == '$' || element.rfind("(?", 0) == 0
            || (element.size() == 2 && std::strchr("bBAZ", element[1]) != nullptr && element[0] == '\\'))
            return element;
        static const char* const kQuantifiers[]
            = { "*", "+", "?", "{2}", "{1,}", "{0,2}", "{1,3}", "{2,}", "{0,1}", "{0,3}", "{0}" };
        element += kQuantifiers[Pick(11)];
        if (Pick(100) < 30)
            element += "?";
        return element;
    }

    std::string Element(int depth)
    {
        for (;;) {
            switch (Pick(14)) {
            case 0:
            case 1:
            case 2: {
                static const char kLiterals[] = "abcAB01 -x";
                return std::string(1, kLiterals[Pick(10)]);
            }
            case 3:
                return ".";
            case 4: {
                static const char* const kClasses[] = { "\\d", "\\D", "\\w", "\\W", "\\s", "\\S", "\\.", "\\n" };
                return kClasses[Pick(8)];
            }
            case 5: {
                static const char* const kMembers[]
                    = { "a", "b", "c", "A", "0", "1", " ", "a-c", "0-1", "\\d", "\\s", "\\w" };
                std::string set = Pick(3) == 0 ? "[^" : "[";
                for (int members = 1 + Pick(3); members > 0; --members)
                    set += kMembers[Pick(12)];
                return set + "]";
            }
            case 6: {
                static const char* const kAnchors[] = { "^", "$", "\\b", "\\B", "\\A", "\\Z" };
                return kAnchors[Pick(6)];
            }
            case 7:
            case 8:
            case 9:
            case 10: {
                if (depth >= 3 || m_groups >= 9)
                    continue;
                ++m_groups;
                return "(" + Alternation(depth + 1) + ")";
            }
            case 11:
                if (m_groups == 0)
                    continue;
                return "\\" + std::to_string(1 + Pick(m_groups));
            case 12: {
                static const char* const kModifiers[] = { "(?i)", "(?-i)", "(?m)", "(?s)", "(?-s)", "(?g)", "(?-g)" };
                return kModifiers[Pick(7)];
            }
            default:
                return "a";
            }
        }
    }

    std::mt19937 m_random;
    int m_groups = 0;
};

std::string Shown(const std::string& text)
{
    std::string out;
    for (const unsigned char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else
            out += char(c);
    }
    return out;
}

template <class TEngine>
std::string Answer(const typename TEngine::TString& pattern, const typename TEngine::TString& text, int32_t modifiers)
{
    TEngine engine;
    for (int32_t number = 1; number <= 5; ++number)
        engine.SetModifier(number, (modifiers & (1 << (number - 1))) != 0);
    engine.SetExpression(pattern);
    const uint64_t givenUp = rs::RegExprSearchesGivenUp();
    std::string out;
    int count = 0;
    for (bool found = engine.Exec(text); found && count < 20; found = engine.ExecNext(), ++count) {
        out += "[";
        for (int32_t group = 0; group < 15; ++group) {
            if (engine.GetMatchPos(group) >= 0)
                out += std::to_string(group) + ":" + std::to_string(engine.GetMatchPos(group)) + ","
                    + std::to_string(engine.GetMatchLen(group)) + " ";
        }
        out += "]";
    }
    if (!engine.ErrorFree)
        out += " E:" + engine.LastErrorMsg;
    if (rs::RegExprSearchesGivenUp() != givenUp)
        out += " given up";
    // The work of the last search, where the engine reports it: a change that keeps every answer
    // keeps the work that the step budget counts too.
    if constexpr (requires { engine.SearchWork(); })
        out += " work " + std::to_string(engine.SearchWork());
    return out;
}

int Answers(int count, uint32_t seed)
{
    TGenerator generator(seed);
    for (int i = 0; i < count; ++i) {
        const std::string pattern = generator.Pattern();
        const std::string text = generator.Text();
        // i, r, s, g and m, each on or off; g on in most.
        int32_t modifiers = generator.Pick(32);
        if (generator.Pick(4) != 0)
            modifiers |= 1 << 3;
        std::printf("%d\t%s\t%s\t%d\tA %s\tW %s\n", i, Shown(pattern).c_str(), Shown(text).c_str(), modifiers,
            Answer<rs::TRegExprA>(pattern, text, modifiers).c_str(),
            Answer<rs::TRegExprW>(
                rs::TRegExprTraitsW::FromUtf8(pattern), rs::TRegExprTraitsW::FromUtf8(text), modifiers)
                .c_str());
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const auto usage = [] {
        std::fprintf(stderr, "usage: regex_units search A|W N | names N | answers COUNT SEED\n");
        return 2;
    };
    if (argc == 4 && std::strcmp(argv[1], "search") == 0) {
        const int index = std::atoi(argv[3]);
        if (index < 0 || index >= kSearchCount)
            return usage();
        return argv[2][0] == 'W' ? Search<rs::TRegExprW>(index) : Search<rs::TRegExprA>(index);
    }
    if (argc == 3 && std::strcmp(argv[1], "names") == 0) {
        const int index = std::atoi(argv[2]);
        return index < 0 || index > 1 ? usage() : NameFilter(index);
    }
    if (argc == 4 && std::strcmp(argv[1], "answers") == 0)
        return Answers(std::atoi(argv[2]), uint32_t(std::strtoul(argv[3], nullptr, 10)));
    return usage();
}
