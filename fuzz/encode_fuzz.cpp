// Fuzz target for every encoder: the text to write may hold any bytes (a file read as UTF-8 keeps
// whatever it held). Every encoder must finish, and what it writes must read back: exactly the text
// when the text is valid UTF-8 (not starting with U+FEFF, which reads as the file's mark) and the
// form holds every character, and valid UTF-8 in any case for the Unicode forms, whose encoders turn
// malformed sequences into "?" (UTF-32: a stray byte into its own value) and count them.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // A text that starts with U+FEFF reads back without it: on reading, the mark is the file's.
    const bool valid = rs::IsValidUTF8(text) && !text.starts_with("\xEF\xBB\xBF");
    for (rs::CodePageId id : { rs::cpUTF16LE, rs::cpUTF16BE, rs::cpUTF7, rs::cpUTF7Ansi }) {
        for (bool bom : { false, true }) {
            uint64_t unmappable = 0;
            const std::string bytes = rs::EncodeTextBytes(text, id, bom, &unmappable);
            const std::string back = rs::DecodeTextBytes(bytes, id);
            if (!rs::IsValidUTF8(back) || (valid && (back != text || unmappable != 0)))
                std::abort();
            if (!rs::IsValidUTF8(text) && unmappable == 0)
                std::abort();
        }
    }
    for (rs::CodePageId id : { rs::cpUTF32LE, rs::cpUTF32BE }) {
        // UTF-32 holds every character, so exactly the malformed texts lose something.
        uint64_t unmappable = 0;
        const std::string bytes = rs::EncodeTextBytes(text, id, rs::kWithBom, &unmappable);
        uint64_t lost = 0;
        const std::string back = rs::DecodeTextBytes(bytes, id, &lost);
        if (bytes.size() % 4 != 0 || lost != 0 || (valid && back != text) || (unmappable == 0) != rs::IsValidUTF8(text))
            std::abort();
    }
    for (rs::CodePageId id : { rs::cpASCII, rs::cpWindows1250, rs::cpWindows1251, rs::cpWindows1252, rs::cpWindows1253,
             rs::cpISO88591, rs::cpISO88592, rs::cpUTF8, rs::cpBinary }) {
        uint64_t unmappable = 0;
        const std::string bytes = rs::EncodeTextBytes(text, id, rs::kWithoutBom, &unmappable);
        if (bytes.size() > text.size() || (unmappable == 0 && valid && rs::DecodeTextBytes(bytes, id) != text))
            std::abort();
    }
    return 0;
}
