// What the readers and writers of KVLTextFiles, the names of the encodings and the converter's
// streaming path agree on about encoding ids: one descriptor for each id, saying how its bytes are
// decoded and encoded (or that they are the text), which single-byte page of the platform's tables
// stands for it, whether it is written, whether it is recognised by its signature only, and its
// names. Internal to the text engine.
#pragma once

#include "platform/SingleByteCodePages.h"
#include "platform/TextIds.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// How the bytes of an encoding become text: not at all (the bytes are the text), through a
// single-byte page, or by one of the Unicode decoders.
enum TEncodingDecoder : uint8_t { decoderNone, decoderSingleByte, decoderUtf16, decoderUtf32, decoderUtf7 };

// How text becomes the bytes of an encoding: not at all (the text is written as its bytes), as
// ASCII with "?" for every other character, through a single-byte page, or by a Unicode encoder.
enum TEncodingEncoder : uint8_t {
    encoderNone,
    encoderAscii,
    encoderSingleByte,
    encoderUtf16,
    encoderUtf32,
    encoderUtf7
};

// The page of the single-byte encodings that stands for the system's ANSI page, known at run time.
inline constexpr uint32_t kSystemAnsiPage = 0;

// What the program knows about one encoding id.
struct TEncodingDescriptor
{
    CodePageId id;
    TEncodingDecoder decoder;
    TEncodingEncoder encoder;
    // The single-byte page that decodes it (ASCII reads as Latin-1) and encodes it.
    uint32_t page;
    // The single-byte encoder drops a character the page cannot hold instead of writing "?".
    bool dropsUnmappable;
    bool bigEndian;
    // The writer has an encoder for it (or, for UTF-8, needs none): the ids the choosers offer.
    bool writable;
    // Detection recognises it by its signature, but there is no decoder: such a file is held as
    // its raw bytes, which are no UTF-8 text.
    bool signatureOnly;
    const char* longName;
    const char* shortName;
    const char* isoName;
};

// Every encoding id the program names, with the settings ids among them (which name no encoding of
// a file's bytes).
inline constexpr TEncodingDescriptor kEncodings[] = {
    // clang-format off
    // id             decoder            encoder            page             drop   big    write  sig.
    { cpASCII,        decoderSingleByte, encoderAscii,      kCodePageLatin1, false, false, true,  false,
        "ASCII (7 BIT)", "ASCII", "US-ASCII" },
    { cpWindowsAnsi,  decoderSingleByte, encoderSingleByte, kSystemAnsiPage, false, false, true,  false,
        "WINDOWS CODEPAGE (ANSI)", "WINDOWS ANSI", "WIN-ANSI" },
    { cpAuto,         decoderNone,       encoderNone,       0,               false, false, false, false,
        "Auto Detect", "AUTO", "AUTO" },
    { cpKeep,         decoderNone,       encoderNone,       0,               false, false, false, false,
        "Keep", "KEEP", "KEEP" },
    { cpBinary,       decoderNone,       encoderNone,       0,               false, false, false, false,
        "BINARY", "BINARY", "BINARY" },
    { cpUTF1,         decoderNone,       encoderNone,       0,               false, false, false, true,
        "UTF-1", "UTF-1", "UTF-1" },
    { cpSCSU,         decoderNone,       encoderNone,       0,               false, false, false, true,
        "SCSU", "SCSU", "SCSU" },
    { cpBOCU1,        decoderNone,       encoderNone,       0,               false, false, false, true,
        "BOCU-1", "BOCU-1", "BOCU-1" },
    { cpUTFEBCDIC,    decoderNone,       encoderNone,       0,               false, false, false, true,
        "UTF-EBCDIC", "UTF-EBCDIC", "UTF-EBCDIC" },
    { cpUTF16LE,      decoderUtf16,      encoderUtf16,      0,               false, false, true,  false,
        "UTF-16 Little Endian", "UTF-16 LE", "UTF-16LE" },
    { cpUTF16BE,      decoderUtf16,      encoderUtf16,      0,               false, true,  true,  false,
        "UTF-16 Big Endian", "UTF-16 BE", "UTF-16BE" },
    { cpWindows1250,  decoderSingleByte, encoderSingleByte, 1250,            true,  false, true,  false,
        "WINDOWS-1250 (Central European)", "WINDOWS-1250", "WIN-1250" },
    { cpWindows1251,  decoderSingleByte, encoderSingleByte, 1251,            true,  false, true,  false,
        "WINDOWS-1251 (Cyrillic)", "WINDOWS-1251", "WIN-1251" },
    { cpWindows1252,  decoderSingleByte, encoderSingleByte, 1252,            true,  false, true,  false,
        "WINDOWS-1252 (Western European)", "WINDOWS-1252", "WIN-1252" },
    { cpWindows1253,  decoderSingleByte, encoderSingleByte, 1253,            true,  false, true,  false,
        "WINDOWS-1253 (Greek)", "WINDOWS-1253", "WIN-1253" },
    { cpUTF32LE,      decoderUtf32,      encoderUtf32,      0,               false, false, true,  false,
        "UTF-32 Little Endian", "UTF-32 LE", "UTF-32LE" },
    { cpUTF32BE,      decoderUtf32,      encoderUtf32,      0,               false, true,  true,  false,
        "UTF-32 Big Endian", "UTF-32 BE", "UTF-32BE" },
    { cpGB18030,      decoderNone,       encoderNone,       0,               false, false, false, true,
        "GB-18030", "GB-18030", "GB-18030" },
    { cpUTF7Ansi,     decoderUtf7,       encoderUtf7,       0,               false, false, true,  false,
        "UTF-7 ANSI", "UTF-7 ANSI", "UTF-7" },
    { cpUTF7,         decoderUtf7,       encoderUtf7,       0,               false, false, true,  false,
        "UTF-7", "UTF-7", "UTF-7" },
    { cpUTF8,         decoderNone,       encoderNone,       0,               false, false, true,  false,
        "UTF-8", "UTF-8", "UTF-8" },
    { cpUTF8Bom,      decoderNone,       encoderNone,       0,               false, false, true,  false,
        "UTF-8 BOM", "UTF-8 BOM", "UTF-8" },
    { cpISO88591,     decoderSingleByte, encoderSingleByte, kCodePageLatin1, false, false, true,  false,
        "LATIN-1 (ISO 8859-1)", "LATIN-1", "ISO-8859-1" },
    { cpISO88592,     decoderSingleByte, encoderSingleByte, kCodePageLatin2, false, false, true,  false,
        "LATIN-2 (ISO 8859-2)", "LATIN-2", "ISO-8859-2" },
    // clang-format on
};

// The descriptor of id; nullptr for an id the program does not know.
[[nodiscard]] constexpr const TEncodingDescriptor* FindEncoding(CodePageId id)
{
    for (const TEncodingDescriptor& encoding : kEncodings) {
        if (encoding.id == id)
            return &encoding;
    }
    return nullptr;
}

// The ids whose file bytes are the text itself, on reading and on writing.
[[nodiscard]] constexpr bool BytesAreText(CodePageId id)
{
    const TEncodingDescriptor* encoding = FindEncoding(id);
    return !encoding || encoding->decoder == decoderNone;
}

// The ids decoded through a single-byte page.
[[nodiscard]] constexpr bool IsSingleBytePageId(CodePageId id)
{
    const TEncodingDescriptor* encoding = FindEncoding(id);
    return encoding && encoding->decoder == decoderSingleByte;
}

// The single-byte page of the platform's tables that decodes and encodes id.
[[nodiscard]] inline uint32_t SingleBytePage(CodePageId id)
{
    const TEncodingDescriptor* encoding = FindEncoding(id);
    if (!encoding || encoding->decoder != decoderSingleByte)
        return kCodePageLatin1;
    return encoding->page == kSystemAnsiPage ? SystemAnsiCodePage() : encoding->page;
}

// The encodings that detection recognises by their signature but that have no decoder: such a file
// is held as its raw bytes, which are no UTF-8 text.
[[nodiscard]] constexpr bool IsSignatureOnlyEncoding(CodePageId id)
{
    const TEncodingDescriptor* encoding = FindEncoding(id);
    return encoding && encoding->signatureOnly;
}

// The body EncodeTextContent gives for text without a signature (UTF-7 aside, which a piece
// encoder of its own writes), encoded into room for a writer that encodes piece after piece: the
// UTF-16 encoders write into room's kept memory (see EncodeUTF8AsUTF16BytesInto), the others
// replace it. Gives the encoded bytes; lost as EncodeTextContent's unmappable.
[[nodiscard]] std::string_view EncodeBodyInto(std::string& room, std::string_view text, CodePageId id, uint64_t* lost);

} // namespace rs
