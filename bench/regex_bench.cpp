// Speed of the 8-bit regular-expression engine against std::regex (ECMAScript) and, when built with
// it, PCRE2's interpreter (no JIT), on the same 50 MiB of English-like prose. Each engine counts all
// matches of three patterns: one led by a literal, one led by a character class, and one with word
// boundaries around digits. Every benchmark reports its match count, so the case script can check
// that the engines agree.
//
// A second set measures the matcher's backtracking itself: five patterns whose nested repeats try
// exponentially many ways, each searched in five short subjects. Most of these searches end at the
// step budget, so the time is the cost of the matcher's steps. PCRE2 stands beside it with its own
// match limit; std::regex, which has none, would take exponential time and is left out.
//
// A third set times the searches whose work once exploded and that the matcher now answers in work
// bounded by the pattern times the text: a nested name filter over 500 ordinary names beside the plain
// one, a*a*c over 8,000 "a"s, x.*foo over 1 MB, a column filter over a 10 KB and a 1 MB tag value;
// each reports the bits its marks of failed states took.
//
// The text is $RS_BENCH_DATA_DIR/regex_text.txt; when that file is missing, the generator below makes
// it (and writes it there when the folder is set).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "bench/RegexBenchText.h"
#include "textengine/KVLRegExprA.h"

#ifdef RS_HAVE_PCRE2
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>
#endif

namespace {

constexpr size_t kTextSize = 50u * 1024u * 1024u;

const std::string& BenchText()
{
    static const std::string text = [] {
        const char* dir = std::getenv("RS_BENCH_DATA_DIR");
        if (dir != nullptr) {
            std::ifstream file(std::string(dir) + "/regex_text.txt", std::ios::binary);
            if (file)
                return std::string(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
        std::string made = rs::bench::MakeRegexText(kTextSize);
        if (dir != nullptr) {
            const std::filesystem::path path = std::filesystem::path(dir) / "regex_text.txt";
            const std::filesystem::path temporary = path.string() + ".tmp";
            std::ofstream(temporary, std::ios::binary).write(made.data(), std::streamsize(made.size()));
            std::filesystem::rename(temporary, path);
        }
        return made;
    }();
    return text;
}

// The three patterns, written the same for every engine.
const char* const kPatterns[] = {
    "Holmes, [A-Z][a-z]+", // led by a literal
    "[A-Z][a-z]*ing", // led by a class
    "\\b[0-9]{2,4}\\b", // word boundaries around digits
};

// Nested repeats over the same characters, each searched in every subject (22 to 30 characters).
// "(a*)*b" is refused by the compiler (its group may match the empty text), so it costs a compile only.
const char* const kBacktrackingPatterns[] = { "(a*)*b", "(a|aa)*c", "(x+x+)+y", "(\\w+\\s?)*$", "^(a+)+$" };
const char* const kBacktrackingSubjects[] = {
    "aaaaaaaaaaaaaaaaaaaaa!",
    "xxxxxxxxxxxxxxxxxxxxxx y",
    "aaaaaaaaaaaaaaaaaaaaaaaaaaa!c",
    "yxxxxxxxxxxxxxxxxxxxxxxxxxxx",
    "these words follow each other!",
};

void Finish(benchmark::State& state, int64_t matches)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(BenchText().size()));
    state.counters["matches"] = double(matches);
}

void BM_Runeshift(benchmark::State& state)
{
    const std::string& text = BenchText();
    rs::TRegExprA engine;
    engine.SetExpression(kPatterns[state.range(0)]);
    // The engine keeps its copy of the input between searches; its first allocation is set-up.
    (void)engine.Exec(text);
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (bool found = engine.Exec(text); found; found = engine.ExecNext())
            ++matches;
    }
    if (!engine.ErrorFree)
        state.SkipWithError(engine.LastErrorMsg.c_str());
    Finish(state, matches);
}

// The search alone: the engine searches the copy of the text it already holds, from the start again,
// so the copy that Exec makes of its input is left out (PCRE2 and std::regex make none).
class THeldCopyRegExpr : public rs::TRegExprA
{
public:
    using rs::TRegExprA::ExecFrom;
};

void BM_RuneshiftHeldCopy(benchmark::State& state)
{
    const std::string& text = BenchText();
    THeldCopyRegExpr engine;
    engine.SetExpression(kPatterns[state.range(0)]);
    (void)engine.Exec(text);
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (bool found = engine.ExecFrom(1); found; found = engine.ExecNext())
            ++matches;
    }
    if (!engine.ErrorFree)
        state.SkipWithError(engine.LastErrorMsg.c_str());
    Finish(state, matches);
}

// The search of the caller's text in place: nothing is copied, as with PCRE2 and std::regex.
void BM_RuneshiftInPlace(benchmark::State& state)
{
    const std::string& text = BenchText();
    rs::TRegExprA engine;
    engine.SetExpression(kPatterns[state.range(0)]);
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        for (bool found = engine.ExecInPlace(text); found; found = engine.ExecNext())
            ++matches;
    }
    if (!engine.ErrorFree)
        state.SkipWithError(engine.LastErrorMsg.c_str());
    Finish(state, matches);
}

// One pass searches every backtracking subject with every pattern; the counters say how many
// searches matched and how many were given up at the step budget.
void BM_RuneshiftBacktracking(benchmark::State& state)
{
    std::vector<std::unique_ptr<rs::TRegExprA>> engines;
    for (const char* pattern : kBacktrackingPatterns) {
        engines.push_back(std::make_unique<rs::TRegExprA>());
        engines.back()->SetExpression(pattern);
    }
    int64_t matches = 0;
    uint64_t givenUp = 0;
    for (auto _ : state) {
        matches = 0;
        const uint64_t givenUpBefore = rs::RegExprSearchesGivenUp();
        for (const auto& engine : engines) {
            for (const char* subject : kBacktrackingSubjects)
                matches += engine->Exec(subject) ? 1 : 0;
        }
        givenUp = rs::RegExprSearchesGivenUp() - givenUpBefore;
    }
    state.counters["matches"] = double(matches);
    state.counters["given_up"] = double(givenUp);
}
BENCHMARK(BM_RuneshiftBacktracking)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_StdRegex(benchmark::State& state)
{
    const std::string& text = BenchText();
    const std::regex pattern(kPatterns[state.range(0)], std::regex::ECMAScript);
    int64_t matches = 0;
    for (auto _ : state) {
        matches = std::distance(
            std::cregex_iterator(text.data(), text.data() + text.size(), pattern), std::cregex_iterator());
    }
    Finish(state, matches);
}

#ifdef RS_HAVE_PCRE2
void BM_Pcre2NoJit(benchmark::State& state)
{
    const std::string& text = BenchText();
    int errorCode = 0;
    PCRE2_SIZE errorOffset = 0;
    const char* source = kPatterns[state.range(0)];
    pcre2_code* code = pcre2_compile(
        reinterpret_cast<PCRE2_SPTR>(source), PCRE2_ZERO_TERMINATED, 0, &errorCode, &errorOffset, nullptr);
    if (code == nullptr) {
        state.SkipWithError("pcre2_compile failed");
        return;
    }
    pcre2_match_data* match = pcre2_match_data_create_from_pattern(code, nullptr);
    int64_t matches = 0;
    for (auto _ : state) {
        matches = 0;
        PCRE2_SIZE offset = 0;
        while (offset <= text.size()) {
            const int rc
                = pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text.data()), text.size(), offset, 0, match, nullptr);
            if (rc < 0)
                break;
            const PCRE2_SIZE* spans = pcre2_get_ovector_pointer(match);
            ++matches;
            offset = spans[1] > spans[0] ? spans[1] : spans[1] + 1;
        }
    }
    pcre2_match_data_free(match);
    pcre2_code_free(code);
    Finish(state, matches);
}
BENCHMARK(BM_Pcre2NoJit)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The backtracking set under PCRE2's default match limit; a search that reaches it counts as given up.
void BM_Pcre2NoJitBacktracking(benchmark::State& state)
{
    std::vector<pcre2_code*> codes;
    for (const char* source : kBacktrackingPatterns) {
        int errorCode = 0;
        PCRE2_SIZE errorOffset = 0;
        codes.push_back(pcre2_compile(
            reinterpret_cast<PCRE2_SPTR>(source), PCRE2_ZERO_TERMINATED, 0, &errorCode, &errorOffset, nullptr));
        if (codes.back() == nullptr) {
            state.SkipWithError("pcre2_compile failed");
            return;
        }
    }
    pcre2_match_data* match = pcre2_match_data_create(16, nullptr);
    int64_t matches = 0;
    int64_t givenUp = 0;
    for (auto _ : state) {
        matches = 0;
        givenUp = 0;
        for (pcre2_code* code : codes) {
            for (const char* subject : kBacktrackingSubjects) {
                const int rc = pcre2_match(
                    code, reinterpret_cast<PCRE2_SPTR>(subject), std::strlen(subject), 0, 0, match, nullptr);
                matches += rc >= 0 ? 1 : 0;
                givenUp += rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT ? 1 : 0;
            }
        }
    }
    pcre2_match_data_free(match);
    for (pcre2_code* code : codes)
        pcre2_code_free(code);
    state.counters["matches"] = double(matches);
    state.counters["given_up"] = double(givenUp);
}
BENCHMARK(BM_Pcre2NoJitBacktracking)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

struct THardCase
{
    const char* pattern;
    std::vector<std::string> subjects;
};

const std::vector<THardCase>& HardCases()
{
    static const std::vector<THardCase> cases = [] {
        std::vector<std::string> names;
        for (int i = 0; i < 500; ++i)
            names.push_back("family photos review team notes plan report friends"
                + std::string(i % 10 == 0 ? " 2024" : "") + ".txt");
        std::string longName;
        while (longName.size() < 251)
            longName += "family photos review team notes ";
        longName = longName.substr(0, 251) + ".txt";
        const auto value = [](size_t size) {
            std::string text = "rain ";
            while (text.size() < size)
                text += "lovely heart words ";
            return text;
        };
        std::string xs;
        while (xs.size() < 1'000'000)
            xs += "x marks the spot ";
        return std::vector<THardCase> {
            { "(\\w+[ _-]?)+\\d{4}", names },
            { ".*\\d{4}", names },
            { "a*a*c", { std::string(8000, 'a') + "bc" } },
            { "x.*foo", { xs } },
            { ".*(love|heart).*rain.*", { value(10'000) } },
            { ".*(love|heart).*rain.*", { value(1'000'000) } },
            { "(\\w+[ _-]?)+\\d{4}", { longName } },
        };
    }();
    return cases;
}

void BM_RuneshiftHardCases(benchmark::State& state)
{
    const THardCase& c = HardCases()[size_t(state.range(0))];
    rs::TRegExprA engine;
    engine.SetExpression(c.pattern);
    int64_t matches = 0;
    int64_t markBits = 0;
    uint64_t givenUp = 0;
    for (auto _ : state) {
        matches = 0;
        const uint64_t givenUpBefore = rs::RegExprSearchesGivenUp();
        for (const std::string& subject : c.subjects) {
            matches += engine.Exec(subject) ? 1 : 0;
            markBits = std::max(markBits, engine.SearchMarkBits());
        }
        givenUp = rs::RegExprSearchesGivenUp() - givenUpBefore;
    }
    state.counters["matches"] = double(matches);
    state.counters["given_up"] = double(givenUp);
    state.counters["mark_bits"] = double(markBits);
}
BENCHMARK(BM_RuneshiftHardCases)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

BENCHMARK(BM_Runeshift)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RuneshiftHeldCopy)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_RuneshiftInPlace)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3);
// std::regex takes seconds for one pass over the text; one pass is enough to see the gap.
BENCHMARK(BM_StdRegex)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
