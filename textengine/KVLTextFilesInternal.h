// What the readers and writers of KVLTextFiles and the converter's streaming path agree on about
// encoding ids: which ids have no codec (their bytes are the text), and which single-byte page of the
// platform's tables stands for an id. Internal to the text engine.
#pragma once

#include "platform/SingleByteCodePages.h"
#include "platform/TextIds.h"

#include <cstdint>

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

} // namespace rs
