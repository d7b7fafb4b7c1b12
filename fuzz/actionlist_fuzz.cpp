// Fuzz target for the text form of action lists: any bytes are parsed by the converter's dialect,
// and every record must come out consistent with its definition.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "foundation/KVLBasic.h"
#include "textengine/KVLRewriterObjects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A scope such as "1-999999999" expands to the cap of a million values, well over a second under
    // the sanitizers; a lower cap is met the same way.
    rs::SetIntegerListRangeCap(1000);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    rs::TRewriterActionList list;
    const bool loaded = list.LoadFromText(text);
    if (loaded != (list.Count() > 0))
        std::abort();
    for (int32_t i = 0; i < list.Count(); ++i) {
        const rs::TActionListActionRecord& action = list.Items()[static_cast<size_t>(i)];
        if (action.ActionID < 1 || action.ActionID >= list.ActionDefinitionsCount())
            std::abort();
        const rs::TActionListActionDefinition& definition
            = list.ActionDefinitions()[static_cast<size_t>(action.ActionID)];
        if (static_cast<int32_t>(action.Scope.size()) != definition.ScopeListCount || list.GetActionName(i).empty())
            std::abort();
        for (const rs::TIntArray& scope : action.Scope) {
            for (size_t k = 1; k < scope.size(); ++k) {
                if (scope[k - 1] >= scope[k])
                    std::abort();
            }
        }
    }
    return 0;
}
