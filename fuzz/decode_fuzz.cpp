// Fuzz target for every decoder of file content: the UTF-16 and UTF-32 forms in both byte orders
// (truncated units, lone surrogates, values above U+10FFFF), UTF-7, UTF-8 and the single-byte pages.
// The Unicode decoders must give valid UTF-8 whatever the input, and a UTF-16 or UTF-32 decoder that
// reports no unit lost must have read the bytes exactly: written again, its text gives them back
// (without the signature that reading skips). A single-byte page must give back exactly the bytes it
// read when its text is written again, since reading drops no byte.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    for (rs::CodePageId id :
        { rs::cpUTF16LE, rs::cpUTF16BE, rs::cpUTF32LE, rs::cpUTF32BE, rs::cpUTF7Ansi, rs::cpUTF7 }) {
        uint64_t lost = 0;
        const std::string text = rs::DecodeTextBytes(bytes, id, &lost);
        if (!rs::IsValidUTF8(text))
            std::abort();
        if (id == rs::cpUTF7Ansi || id == rs::cpUTF7 || lost > 0)
            continue;
        const std::string signature = rs::EncodeTextBytes("", id, rs::kWithBom);
        const std::string_view body = bytes.starts_with(signature) ? bytes.substr(signature.size()) : bytes;
        uint64_t unmappable = 0;
        if (rs::EncodeTextBytes(text, id, rs::kWithoutBom, &unmappable) != body || unmappable != 0)
            std::abort();
    }
    if (rs::DecodeTextBytes(bytes, rs::cpUTF8) != (bytes.starts_with("\xEF\xBB\xBF") ? bytes.substr(3) : bytes))
        std::abort();
    for (rs::CodePageId id : { rs::cpASCII, rs::cpWindows1250, rs::cpWindows1251, rs::cpWindows1252, rs::cpWindows1253,
             rs::cpISO88591, rs::cpISO88592 }) {
        const std::string text = rs::DecodeTextBytes(bytes, id);
        if (!rs::IsValidUTF8(text))
            std::abort();
        // ASCII writes what is not 7-bit as "?", so only the pages that hold every byte round-trip.
        if (id != rs::cpASCII && rs::EncodeTextBytes(text, id, rs::kWithoutBom) != bytes)
            std::abort();
    }
    return 0;
}
