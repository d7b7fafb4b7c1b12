// Fuzz target for the lookup of one key in a small settings file, as the language file is read: any
// bytes must give a value that stands in the decoded text right after "lang=", and that holds no
// line break of the style the text is split at.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "config/KVLConfig.h"
#include "textengine/KVLTextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::string value = rs::ConfigValueOfBytes(bytes, "lang");
    if (value.empty())
        return 0;
    const auto detected = static_cast<rs::CodePageId>(rs::DetectTextEncodingOfBytes(bytes, false));
    const std::string text = rs::DecodeTextBytes(bytes, detected);
    const std::string lineBreak = rs::DetectLineBreakChars(text);
    if (text.find("lang=" + value) == std::string::npos
        || (!lineBreak.empty() && value.find(lineBreak) != std::string::npos))
        std::abort();
    return 0;
}
