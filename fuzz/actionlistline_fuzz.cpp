// Fuzz target: writing an action as a line. Whatever the tokens hold, a line that is written reads
// back through the action-list reader as exactly the keyword and those tokens; a token is refused
// only for a backslash before n, r or t or ending a token that another follows.
#include "controls/core/KVLActionListLine.h"
#include "foundation/KVLBasic.h"
#include "textengine/KVLActionListObjetcs.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A scope such as "1-999999999" expands to the cap of a million values, well over a second under
    // the sanitizers; a lower cap is met the same way.
    rs::SetIntegerListRangeCap(1000);
    // Up to three tokens, separated in the input by the byte 0x01.
    const std::string input(reinterpret_cast<const char*>(data), size);
    rs::TStrArray tokens(1);
    for (const char c : input) {
        if (c == '\x01' && tokens.size() < 3)
            tokens.emplace_back();
        else
            tokens.back() += c;
    }
    const auto line = rs::BuildActionListLine("REPLACE", tokens);
    while (!tokens.empty() && tokens.back().empty())
        tokens.pop_back();
    if (!line) {
        bool refusable = false;
        for (size_t t = 0; t < tokens.size(); ++t) {
            const std::string& token = tokens[t];
            for (size_t i = 0; i + 1 < token.size(); ++i)
                if (token[i] == '\\' && (token[i + 1] == 'n' || token[i + 1] == 'r' || token[i + 1] == 't'))
                    refusable = true;
            if (t + 1 < tokens.size() && !token.empty() && token.back() == '\\')
                refusable = true;
        }
        if (!refusable)
            std::abort();
        return 0;
    }
    tokens.insert(tokens.begin(), "REPLACE");
    if (rs::TBaseActionList::TokenizeActionLine(*line) != tokens)
        std::abort();
    return 0;
}
