// Fuzz target for encoding detection, which reads the first bytes of every file the user adds. Any
// bytes must give one of the ids detection can find, the offset form must agree with the plain one,
// and the text that reading decodes with the detected id must be UTF-8 wherever the id is a Unicode
// form (the single-byte and pass-through ids keep or map bytes by their own rules).
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

namespace {

bool isDetectable(uint32_t id)
{
    switch (id) {
    case 0:
    case 1:
    case 100:
    case 101:
    case 102:
    case 103:
    case 1200:
    case 1201:
    case 12000:
    case 12001:
    case 54936:
    case 65000:
    case 65001:
    case 65002:
        return true;
    default:
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const uint32_t plain = rs::DetectTextEncodingOfBytes(bytes, false);
    const uint32_t withOffset = rs::DetectTextEncodingOfBytes(bytes, true);
    if (!isDetectable(plain) || (withOffset != plain && withOffset != plain + rs::kBomOffset))
        std::abort();
    const std::string text = rs::DecodeTextBytes(bytes, static_cast<rs::CodePageId>(plain));
    const bool unicodeForm = plain == 1200 || plain == 1201 || plain == 12000 || plain == 12001 || plain == 65000;
    if (unicodeForm && !rs::IsValidUTF8(text))
        std::abort();
    return 0;
}
