// Fuzz target for encoding detection, which reads the first bytes of every file the user adds. Any
// bytes must give one of the ids detection can find, the offset form must agree with the plain one,
// and the text that reading decodes with the detected id must be UTF-8 wherever the id is a Unicode
// form (the single-byte and pass-through ids keep or map bytes by their own rules). A UTF-16 or
// UTF-32 form found by the zero bytes, without a signature, decodes without losing a unit (only a
// unit cut off at the end), and the scanner fed the bytes in pieces agrees with the whole.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"
#include "textengine/KVLTextFilesScan.h"

namespace {

bool isDetectable(uint32_t id)
{
    switch (id) {
    case rs::cpASCII:
    case rs::cpWindowsAnsi:
    case rs::cpUTF1:
    case rs::cpSCSU:
    case rs::cpBOCU1:
    case rs::cpUTFEBCDIC:
    case rs::cpUTF16LE:
    case rs::cpUTF16BE:
    case rs::cpUTF32LE:
    case rs::cpUTF32BE:
    case rs::cpGB18030:
    case rs::cpUTF7:
    case rs::cpUTF8:
    case rs::cpUTF8Bom:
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
    const bool unicodeForm = plain == rs::cpUTF16LE || plain == rs::cpUTF16BE || plain == rs::cpUTF32LE
        || plain == rs::cpUTF32BE || plain == rs::cpUTF7;
    if (unicodeForm && !rs::IsValidUTF8(text))
        std::abort();
    const bool byZeros = withOffset == plain
        && (plain == rs::cpUTF16LE || plain == rs::cpUTF16BE || plain == rs::cpUTF32LE || plain == rs::cpUTF32BE);
    if (byZeros) {
        uint64_t lost = 0;
        (void)rs::DecodeTextBytes(bytes, static_cast<rs::CodePageId>(plain), &lost);
        const size_t unit = plain == rs::cpUTF16LE || plain == rs::cpUTF16BE ? 2 : 4;
        if (lost != size % unit)
            std::abort();
    }
    const size_t piece = size > 0 ? 1 + data[0] % 7 : 1;
    rs::TEncodingScanner scanner;
    for (size_t at = 0; at < size; at += piece)
        scanner.Feed(data + at, std::min(piece, size - at));
    if (scanner.Result(true) != withOffset)
        std::abort();
    return 0;
}
