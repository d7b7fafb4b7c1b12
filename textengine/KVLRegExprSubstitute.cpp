// The regular-expression engine's last stage: expanding a replacement template with the groups of
// the last match.
#include "textengine/KVLRegExprDetail.h"

#include "textengine/KVLRegExprA.h"
#include "textengine/KVLRegExprW.h"

#include <algorithm>

namespace rs {

template <typename Traits> void TRegExprEngine<Traits>::Substitute(TStringView templ, TString& result)
{
    using namespace regexpr_detail;
    if (!PrepareProgram())
        return;
    if (!m_hasInput) {
        Error(reeNoInput);
        return;
    }
    if (templ.empty()) {
        result.clear();
        return;
    }
    const size_t end = templ.size();
    // A group reference after "$": "&" or digits, bare or in braces. Gives the group number (a value
    // above 14 for numbers too big), or -1 with the position unchanged when there is none.
    const auto reference = [&](size_t& at) -> int64_t {
        size_t p = at;
        const bool braced = p < end && templ[p] == TUnit('{');
        if (braced)
            ++p;
        int64_t number = 0;
        if (p < end && templ[p] == TUnit('&')) {
            ++p;
        } else {
            while (p < end && IsDigit(templ[p])) {
                number = std::min<int64_t>(number * 10 + int64_t(templ[p] - TUnit('0')), kGroupCount);
                ++p;
            }
        }
        if (braced) {
            if (p < end && templ[p] == TUnit('}'))
                ++p;
            else
                p = at;
        }
        if (p == at)
            return -1;
        at = p;
        return number;
    };
    const auto groupText = [&](int64_t group) -> TStringView {
        if (group < 0 || group >= kGroupCount)
            return {};
        const int32_t start = m_groupStart[size_t(group)];
        const int32_t stop = m_groupEnd[size_t(group)];
        if (start < 0 || stop < start)
            return {};
        return TStringView(m_text + start, size_t(stop - start));
    };
    // First pass counts, second pass writes.
    TString out;
    for (int pass = 0; pass < 2; ++pass) {
        size_t total = 0;
        size_t p = 0;
        while (p < end) {
            const TUnit ch = templ[p++];
            if (ch == TUnit('$')) {
                const int64_t group = reference(p);
                if (group >= 0) {
                    const TStringView text = groupText(group);
                    if (pass == 0)
                        total += text.size();
                    else
                        out.append(text);
                    continue;
                }
            }
            TUnit emitted = ch;
            if (ch == TUnit('\\') && p < end)
                emitted = templ[p++];
            if (pass == 0)
                ++total;
            else
                out.push_back(emitted);
        }
        if (pass == 0)
            out.reserve(total);
    }
    result = std::move(out);
}

// Both engines are instantiated here: the 8-bit one on bytes and the UTF-16 one on code units.
using TEngineA = TRegExprEngine<TRegExprTraitsA>;
using TEngineW = TRegExprEngine<TRegExprTraitsW>;

template void TEngineA::Substitute(TStringView, TString&);

template void TEngineW::Substitute(TStringView, TString&);

} // namespace rs
