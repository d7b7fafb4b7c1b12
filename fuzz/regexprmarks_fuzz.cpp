// Fuzz target of the matcher's marks of failed states: both engines, with and without case, search a
// random pattern in a random text with the marks on from the first step, at their usual point and
// never; every match with every group must come out alike wherever none of the searches was given
// up. Input layout: one byte giving the pattern's length, the pattern, then the text.
#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// A smaller backtracking limit keeps one input's memory modest under the sanitizers.
template <class TBase> class TFuzzEngine : public TBase
{
public:
    TFuzzEngine() { this->m_maxBacktrackEntries = size_t(1) << 20; }
};

struct TAnswer
{
    std::vector<int32_t> groups; // position and length of every group of every match
    bool givenUp = false;
};

template <class TEngine>
TAnswer Search(const std::string& pattern, const std::string& text, bool ignoreCase, rs::TRegExprMarks marks)
{
    using TString = typename TEngine::TString;
    rs::SetRegExprMarks(marks);
    TFuzzEngine<TEngine> engine;
    engine.SetModifier(rs::rmodI, ignoreCase);
    engine.SetExpression(TString(pattern.begin(), pattern.end()));
    const TString units(text.begin(), text.end());
    const uint64_t givenUpBefore = rs::RegExprSearchesGivenUp();
    TAnswer answer;
    int matches = 0;
    for (bool found = engine.Exec(units); found && matches < 32; found = engine.ExecNext(), ++matches) {
        for (int32_t group = 0; group < 15; ++group) {
            answer.groups.push_back(engine.GetMatchPos(group));
            answer.groups.push_back(engine.GetMatchLen(group));
        }
    }
    answer.givenUp = rs::RegExprSearchesGivenUp() != givenUpBefore;
    rs::SetRegExprMarks(rs::TRegExprMarks::Usual);
    return answer;
}

template <class TEngine> void Compare(const std::string& pattern, const std::string& text, bool ignoreCase)
{
    const TAnswer usual = Search<TEngine>(pattern, text, ignoreCase, rs::TRegExprMarks::Usual);
    const TAnswer fromStart = Search<TEngine>(pattern, text, ignoreCase, rs::TRegExprMarks::FromStart);
    const TAnswer never = Search<TEngine>(pattern, text, ignoreCase, rs::TRegExprMarks::Never);
    const auto differ = [](const TAnswer& a, const TAnswer& b) {
        return !a.givenUp && !b.givenUp && a.groups != b.groups;
    };
    if (differ(usual, fromStart) || differ(usual, never) || differ(fromStart, never))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // As in the other engine targets: a hundredth of the step budget bounds a runaway search.
    rs::SetRegExprStepBudget(100'000);
    if (size < 1)
        return 0;
    const size_t patternLength = std::min<size_t>(data[0], size - 1);
    const std::string pattern(reinterpret_cast<const char*>(data + 1), patternLength);
    const size_t textStart = 1 + patternLength;
    const std::string text(reinterpret_cast<const char*>(data + textStart), std::min<size_t>(size - textStart, 96));
    for (const bool ignoreCase : { false, true }) {
        Compare<rs::TRegExprA>(pattern, text, ignoreCase);
        Compare<rs::TRegExprW>(pattern, text, ignoreCase);
    }
    return 0;
}
