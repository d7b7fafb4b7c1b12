// Fuzz target of the 8-bit regular-expression engine: compiles a random pattern under random
// modifiers and runs it over a random text, searching again, reading every group and expanding a
// template; a second engine searches the same text in place and must find the same matches and
// expansions. Input layout: one byte of modifier bits, one byte giving the pattern's length, the
// pattern, then the text.
#include "textengine/KVLRegExprA.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A smaller backtracking limit keeps one input's memory modest under the sanitizers.
class TFuzzRegExpr : public rs::TRegExprA
{
public:
    TFuzzRegExpr() { m_maxBacktrackEntries = size_t(1) << 20; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A runaway pattern searches up to the step budget; at the full budget the searches of one input
    // take a quarter of a minute under the sanitizers. A hundredth of it still lets
    // ordinary patterns match, and a real hang stands out against the run's time limit.
    rs::SetRegExprStepBudget(100'000);
    if (size < 2)
        return 0;
    const uint8_t modifiers = data[0];
    const size_t patternLength = std::min<size_t>(data[1], size - 2);
    const std::string pattern(reinterpret_cast<const char*>(data + 2), patternLength);
    const size_t textStart = 2 + patternLength;
    const std::string text(reinterpret_cast<const char*>(data + textStart), std::min<size_t>(size - textStart, 128));

    TFuzzRegExpr engine;
    TFuzzRegExpr inPlace;
    for (TFuzzRegExpr* each : { &engine, &inPlace }) {
        for (int32_t number = 1; number <= 6; ++number)
            each->SetModifier(number, (modifiers >> (number - 1)) & 1);
        if (modifiers & 0x40)
            each->SetLinePairedSeparator("");
        each->SetExpression(pattern);
    }
    int matches = 0;
    bool found = engine.Exec(text);
    bool foundInPlace = inPlace.ExecInPlace(text);
    for (; found && matches < 64; found = engine.ExecNext(), foundInPlace = inPlace.ExecNext(), ++matches) {
        if (!foundInPlace)
            __builtin_trap();
        for (int32_t group = 0; group < 15; ++group) {
            const int32_t pos = engine.GetMatchPos(group);
            const int32_t len = engine.GetMatchLen(group);
            if (pos > 0 && (len < 0 || size_t(pos - 1 + len) > text.size()))
                __builtin_trap();
            if (pos != inPlace.GetMatchPos(group) || len != inPlace.GetMatchLen(group))
                __builtin_trap();
        }
        std::string result;
        engine.Substitute("<$0|$1|${2}|$&|\\$>", result);
        std::string resultInPlace;
        inPlace.Substitute("<$0|$1|${2}|$&|\\$>", resultInPlace);
        if (result != resultInPlace)
            __builtin_trap();
    }
    if (found != foundInPlace && matches < 64)
        __builtin_trap();
    return 0;
}
