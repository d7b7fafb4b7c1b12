// Fuzz target of the UTF-16 regular-expression engine and the text helpers that drive it. The engine
// compiles a random pattern under random modifiers and runs it over a random text, searching again,
// reading every group and expanding a template, while a second engine searches the same text in place
// and must find the same; then the helpers' UTF-16 forms run on the same pattern and text and must
// give back the text wherever keeping or re-inserting every match leaves it as it was.
//
// Input layout: one byte of flags (bits 0-5 the modifiers i, r, s, g, m, x; bit 6 removes the line
// pair; bit 7 takes the pattern as raw little-endian UTF-16 units instead of UTF-8), one byte giving
// the pattern's length in bytes, the pattern, then the text (UTF-8).
#include "platform/Utf16.h"
#include "textengine/KVLRegExprHelpers.h"
#include "textengine/KVLRegExprW.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// A smaller backtracking limit keeps one input's memory modest under the sanitizers.
class TFuzzRegExprW : public rs::TRegExprW
{
public:
    TFuzzRegExprW() { m_maxBacktrackEntries = size_t(1) << 20; }
};

std::u16string RawUnits(const std::string& bytes)
{
    std::u16string units;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        units.push_back(
            static_cast<char16_t>(static_cast<uint8_t>(bytes[i]) | (static_cast<uint8_t>(bytes[i + 1]) << 8)));
    return units;
}

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A runaway pattern searches up to the step budget; at the full budget the searches of one input
    // take well over a minute under the sanitizers. A hundredth of it still lets
    // ordinary patterns match, and a real hang stands out against the run's time limit.
    rs::SetRegExprStepBudget(100'000);
    if (size < 2)
        return 0;
    const uint8_t flags = data[0];
    const size_t patternLength = std::min<size_t>(data[1], size - 2);
    const std::string patternBytes(reinterpret_cast<const char*>(data + 2), patternLength);
    const size_t textStart = 2 + patternLength;
    const std::string text(reinterpret_cast<const char*>(data + textStart), std::min<size_t>(size - textStart, 512));
    const std::u16string pattern = (flags & 0x80) ? RawUnits(patternBytes) : rs::UTF8ToUTF16(patternBytes);
    const std::u16string input = rs::UTF8ToUTF16(text);

    TFuzzRegExprW engine;
    TFuzzRegExprW inPlace;
    for (TFuzzRegExprW* each : { &engine, &inPlace }) {
        for (int32_t number = 1; number <= 6; ++number)
            each->SetModifier(number, (flags >> (number - 1)) & 1);
        if (flags & 0x40)
            each->SetLinePairedSeparator(u"");
        each->SetExpression(pattern);
    }
    int matches = 0;
    bool found = engine.Exec(input);
    bool foundInPlace = inPlace.ExecInPlace(input);
    for (; found && matches < 64; found = engine.ExecNext(), foundInPlace = inPlace.ExecNext(), ++matches) {
        Check(foundInPlace);
        for (int32_t group = 0; group < 15; ++group) {
            const int32_t pos = engine.GetMatchPos(group);
            const int32_t len = engine.GetMatchLen(group);
            Check(pos <= 0 || (len >= 0 && size_t(pos - 1 + len) <= input.size()));
            Check(pos == inPlace.GetMatchPos(group) && len == inPlace.GetMatchLen(group));
        }
        std::u16string result;
        engine.Substitute(u"<$0|$1|${2}|$&|\\$>", result);
        std::u16string resultInPlace;
        inPlace.Substitute(u"<$0|$1|${2}|$&|\\$>", resultInPlace);
        Check(result == resultInPlace);
    }
    Check(found == foundInPlace || matches >= 64);
    Check(engine.ErrorFree || !engine.LastErrorMsg.empty());

    // The helpers, forced onto the UTF-16 engine. Keeping every match at the end of its part, and
    // replacing every match by itself, must give back the text; so must a replace on malformed text
    // that finds nothing.
    if (flags & 0x80)
        return 0;
    rs::TStrArray parts;
    const int32_t count = rs::RegExprSplitW(parts, patternBytes, text, false, true);
    Check(count >= 1 && size_t(count) == parts.size());
    std::string joined;
    for (const std::string& part : parts)
        joined += part;
    const bool validText = rs::UTF16ToUTF8(input) == text;
    if (validText) {
        Check(joined == text);
        Check(rs::RegExprReplaceAllW(text, patternBytes, "$0") == text);
    }
    const std::string replaced = rs::RegExprReplaceW(text, patternBytes, "-", true, false);
    if (!rs::RegExprIsMatchW(text, patternBytes))
        Check(replaced == text);
    (void)rs::RegExprMatchPosW(text, patternBytes);
    (void)rs::RegExprIsWholeMatchW(text, patternBytes);
    return 0;
}
