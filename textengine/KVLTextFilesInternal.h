// What the readers and writers of KVLTextFiles and the converter's streaming path agree on about
// encoding ids: which ids have no codec (their bytes are the text), and which single-byte page of the
// platform's tables stands for an id. Internal to the text engine.
#pragma once

#include "platform/SingleByteCodePages.h"
#include "platform/TextIds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// The ids whose file bytes are the text itself, on reading and on writing.
[[nodiscard]] inline bool BytesAreText(CodePageId id)
{
    switch (id) {
    case cpASCII:
    case cpWindowsAnsi:
    case cpUTF16LE:
    case cpUTF16BE:
    case cpUTF32LE:
    case cpUTF32BE:
    case cpUTF7Ansi:
    case cpUTF7:
    case cpWindows1250:
    case cpWindows1251:
    case cpWindows1252:
    case cpWindows1253:
    case cpISO88591:
    case cpISO88592:
        return false;
    default:
        return true;
    }
}

// The ids decoded through a single-byte page.
[[nodiscard]] inline bool IsSingleBytePageId(CodePageId id)
{
    switch (id) {
    case cpASCII:
    case cpISO88591:
    case cpWindowsAnsi:
    case cpWindows1250:
    case cpWindows1251:
    case cpWindows1252:
    case cpWindows1253:
    case cpISO88592:
        return true;
    default:
        return false;
    }
}

// The single-byte page of the platform's tables that decodes and encodes id.
[[nodiscard]] inline uint32_t SingleBytePage(CodePageId id)
{
    switch (id) {
    case cpWindowsAnsi:
        return SystemAnsiCodePage();
    case cpISO88592:
        return kCodePageLatin2;
    case cpWindows1250:
    case cpWindows1251:
    case cpWindows1252:
    case cpWindows1253:
        return static_cast<uint32_t>(id);
    default:
        return kCodePageLatin1;
    }
}

// The encodings that detection recognises by their signature but that have no decoder: such a file
// is held as its raw bytes, which are no UTF-8 text.
[[nodiscard]] inline bool IsSignatureOnlyEncoding(CodePageId id)
{
    return id == cpUTF1 || id == cpSCSU || id == cpBOCU1 || id == cpUTFEBCDIC || id == cpGB18030;
}

// The body EncodeTextContent gives for text without a signature (UTF-7 aside, which a piece
// encoder of its own writes), encoded into room for a writer that encodes piece after piece: the
// UTF-16 encoders write into room's kept memory (see EncodeUTF8AsUTF16BytesInto), the others
// replace it. Gives the encoded bytes; lost as EncodeTextContent's unmappable.
[[nodiscard]] std::string_view EncodeBodyInto(std::string& room, std::string_view text, CodePageId id, uint64_t* lost);

} // namespace rs
