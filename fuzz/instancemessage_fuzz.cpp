// Fuzz target: reading a message that another copy of the program sent to the first one, on
// arbitrary bytes. A message read back must build to the very same bytes, and no item may hold a
// NUL byte.
#include "app/KVLInstanceMessages.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view body(reinterpret_cast<const char*>(data), size);
    const std::optional<rs::TInstanceMessage> message = rs::ParseInstanceMessage(body);
    if (!message || !message->TagMatches)
        return 0;
    for (const std::string& item : message->Items)
        if (item.find('\0') != std::string::npos)
            std::abort();
    if (rs::BuildInstanceMessage(message->Type, message->Items) != body)
        std::abort();
    return 0;
}
