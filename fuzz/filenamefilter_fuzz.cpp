// Fuzz target for the name filter, whose pattern comes from the user or from batch mode's command
// line and whose names are whatever bytes the file system holds: any pattern with any flags must set
// up (an expression that does not compile falls back), any name must be tested without a crash or a
// hang, and a copy made with Assign must answer alike.
// Input layout: one flag byte (bit 0: regular expression, bit 1: match case), then the pattern and the
// file name separated by the first NUL byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "filelist/KVLFileFilterObjects.h"
#include "textengine/KVLRegExprEngine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A runaway expression (nested repeats of one letter, say) searches each name up to its step
    // budget, and each input searches twice; at the full budget that takes half a minute under the
    // sanitizers. A hundredth of it still lets ordinary patterns match and ends a runaway search
    // within a second, so that a real hang stands out against the run's time limit.
    rs::SetRegExprStepBudget(100'000);
    if (size == 0)
        return 0;
    const bool isRegex = (data[0] & 1) != 0;
    const bool matchCase = (data[0] & 2) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    const size_t nul = rest.find('\0');
    const std::string pattern(rest.substr(0, nul));
    const std::string name(nul == std::string_view::npos ? std::string_view() : rest.substr(nul + 1));

    rs::TFileNameFilterObj filter(pattern, isRegex, matchCase);
    // An expression is held exactly while the flag is on and the text is not empty.
    if ((filter.FilterStrIsRegex && !filter.FilterStr.empty()) != (filter.RegExpr != nullptr))
        std::abort();
    const bool matches = filter.MatchesName(name);

    // A part of the name that is the whole name always passes.
    if (!filter.FilterStrIsRegex && matchCase && !pattern.empty() && pattern.find_first_of("*?") == std::string::npos
        && rs::FileNameWithoutExt(name) == pattern && !matches)
        std::abort();

    rs::TFileNameFilterObj copy;
    copy.Assign(filter);
    if (copy.MatchesName(name) != matches)
        std::abort();
    filter.ResetFilter();
    (void)filter.MatchesName(name);
    return 0;
}
