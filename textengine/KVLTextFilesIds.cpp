// The names of encodings and line-break styles, their parsers and choice lists, and the line-break
// toolkit: detecting a text's style, the characters of a style, splitting and counting.
// The name "UNKOWN" keeps its historical spelling: the file list shows it and settings files store it.
#include "textengine/KVLTextFiles.h"

#include "platform/Ascii.h"
#include "textengine/KVLTextFilesInternal.h"

#include <algorithm>

namespace rs {

namespace {

    // What an id the program does not know is called.
    constexpr TEncodingDescriptor kUnknownCodePage
        = { -1, decoderNone, encoderNone, 0, false, false, false, false, "Unknown", "UNKOWN", "UNKOWN" };

    const TEncodingDescriptor& CodePageNames(CodePageId id)
    {
        const TEncodingDescriptor* encoding = FindEncoding(id);
        return encoding ? *encoding : kUnknownCodePage;
    }

    struct TCodePageKeyword
    {
        const char* keyword;
        CodePageId id;
    };

    // Names after trimming, upper-casing and removing blanks, '-', '_', '(' and ')'.
    constexpr TCodePageKeyword kCodePageKeywords[] = {
        { "USASCII", cpASCII },
        { "ASCII7BIT", cpASCII },
        { "ASCII", cpASCII },
        { "WINDOWSCODEPAGEANSI", cpWindowsAnsi },
        { "WINDOWSCODEPAGE", cpWindowsAnsi },
        { "WINDOWSANSI", cpWindowsAnsi },
        { "WINCODEPAGEANSI", cpWindowsAnsi },
        { "WINCODEPAGE", cpWindowsAnsi },
        { "WINANSI", cpWindowsAnsi },
        { "AUTODETECT", cpAuto },
        { "AUTO", cpAuto },
        { "KEEP", cpKeep },
        { "BINARY", cpBinary },
        { "UTF1", cpUTF1 },
        { "SCSU", cpSCSU },
        { "BOCU1", cpBOCU1 },
        { "UTFEBCDIC", cpUTFEBCDIC },
        { "UTF16LITTLEENDIAN", cpUTF16LE },
        { "UTF16LE", cpUTF16LE },
        { "UTF16BIGENDIAN", cpUTF16BE },
        { "UTF16BE", cpUTF16BE },
        { "WINDOWS1250CENTRALEUROPEAN", cpWindows1250 },
        { "WINDOWS1250", cpWindows1250 },
        { "WIN1250", cpWindows1250 },
        { "WINDOWS1251CYRILLIC", cpWindows1251 },
        { "WINDOWS1251", cpWindows1251 },
        { "WIN1251", cpWindows1251 },
        { "WINDOWS1252WESTERNEUROPEAN", cpWindows1252 },
        { "WINDOWS1252", cpWindows1252 },
        { "WIN1252", cpWindows1252 },
        { "WINDOWS1253GREEK", cpWindows1253 },
        { "WINDOWS1253", cpWindows1253 },
        { "WIN1253", cpWindows1253 },
        { "UTF32LITTLEENDIAN", cpUTF32LE },
        { "UTF32LE", cpUTF32LE },
        { "UTF32BIGENDIAN", cpUTF32BE },
        { "UTF32BE", cpUTF32BE },
        { "GB18030", cpGB18030 },
        { "UTF7ANSI", cpUTF7Ansi },
        { "UTF7", cpUTF7 },
        { "UTF8", cpUTF8 },
        { "UTF8BOM", cpUTF8Bom },
        { "LATIN1ISO88591", cpISO88591 },
        { "LATIN1", cpISO88591 },
        { "ISO88591", cpISO88591 },
        { "LATIN2ISO88592", cpISO88592 },
        { "LATIN2", cpISO88592 },
        { "ISO88592", cpISO88592 },
    };

    const TLineBreakStyle* LineBreakStyle(LineBreakId id)
    {
        for (const TLineBreakStyle& style : kLineBreakStyles) {
            if (style.id == id)
                return &style;
        }
        return nullptr;
    }

    struct TLineBreakKeyword
    {
        std::string_view keyword;
        LineBreakId id;
    };

    constexpr TLineBreakKeyword kLineBreakKeywords[] = {
        { "VT", lbVT },
        { "SYSTEM", lbSystem },
        { "PS", lbPS },
        { "NL", lbNL },
        { "NEL", lbNEL },
        { "LS", lbLS },
        { "LF", lbLF },
        { "KEEP", lbKeep },
        { "FF", lbFF },
        { "CRLF", lbCRLF },
        { "CR", lbCR },
        { "BINARY", lbBinary },
        { "AUTODETECT", lbAuto },
        { "AUTO", lbAuto },
    };

} // namespace

std::string CodePageToName(CodePageId id, bool longName)
{
    const TEncodingDescriptor& names = CodePageNames(id);
    return longName ? names.longName : names.shortName;
}

std::string CodePageToIsoName(CodePageId id) { return CodePageNames(id).isoName; }

std::string CodePageToIsoNameWithBom(CodePageId id, bool bom)
{
    std::string name = CodePageToIsoName(id);
    if (bom)
        name += " BOM";
    return name;
}

CodePageId NameToCodePage(std::string_view text)
{
    std::string key = AsciiUpperCase(TrimControlAndSpace(text));
    std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '_' || c == '(' || c == ')'; });
    for (const TCodePageKeyword& entry : kCodePageKeywords) {
        if (key == entry.keyword)
            return entry.id;
    }
    return cpUTF8;
}

void GetSelectableCodePages(TIntArray& list)
{
    list = { cpASCII, cpISO88591, cpISO88592, cpWindowsAnsi, cpWindows1250, cpWindows1251, cpWindows1252, cpWindows1253,
        cpUTF7, cpUTF8, cpUTF16LE, cpUTF16BE, cpUTF32LE, cpUTF32BE, cpUTF7Ansi, cpUTF8Bom };
}

void GetLineBreakList(bool extended, TIntArray& list)
{
    list = { lbCRLF, lbLF, lbCR };
    if (extended)
        list.insert(list.end(), { lbNL, lbFF, lbNEL, lbLS, lbPS, lbVT });
}

LineBreakId DetectLineBreak(std::string_view text)
{
    // Every style's characters are searched as bytes. That equals a code-point walk for the
    // multi-byte styles too: their lead bytes 0xC2 and 0xE2 can never be the continuation of another
    // sequence, so every occurrence begins a character.
    for (const TLineBreakStyle& style : kLineBreakStyles) {
        if (text.find(style.chars) != std::string_view::npos)
            return style.id;
    }
    return lbNone;
}

std::string LineBreakToChars(LineBreakId id)
{
    if (id == lbSystem)
        return "\n"; // the platform's own break
    const TLineBreakStyle* style = LineBreakStyle(id);
    return style ? std::string(style->chars) : std::string("\r\n");
}

std::string DetectLineBreakChars(std::string_view text) { return LineBreakToChars(DetectLineBreak(text)); }

std::string LineBreakToName(LineBreakId id, bool longName)
{
    if (const TLineBreakStyle* style = LineBreakStyle(id))
        return style->name;
    switch (id) {
    case lbAuto:
        return longName ? "Auto Detect" : "AUTO";
    case lbKeep:
        return longName ? "Keep" : "KEEP";
    case lbSystem:
        return longName ? "System" : "SYSTEM";
    case lbBinary:
        return "BINARY";
    default:
        return longName ? "Unknown" : "UNKOWN";
    }
}

std::string LineBreakToIsoName(LineBreakId id)
{
    if (const TLineBreakStyle* style = LineBreakStyle(id))
        return style->code;
    switch (id) {
    case lbAuto:
        return "AUTO";
    case lbKeep:
        return "KEEP";
    case lbSystem:
        return "SYSTEM";
    case lbBinary:
        return "BINARY";
    default:
        return "UNKOWN";
    }
}

LineBreakId NameToLineBreak(std::string_view text)
{
    std::string key = AsciiUpperCase(TrimControlAndSpace(text));
    if (const size_t dash = key.find(" - "); dash != std::string::npos)
        key = TrimControlAndSpace(std::string_view(key).substr(0, dash));
    for (const TLineBreakKeyword& entry : kLineBreakKeywords) {
        if (key == entry.keyword)
            return entry.id;
    }
    return lbUnknown;
}

int32_t SplitAtDetectedLineBreak(TStrArray& list, std::string_view text)
{
    return Explode(list, DetectLineBreakChars(text), text);
}

int64_t CountLineBreaks(std::string_view text, LineBreakId id)
{
    const std::string chars = LineBreakToChars(id);
    int64_t count = 0;
    size_t hit = text.find(chars);
    while (hit != std::string_view::npos) {
        ++count;
        hit = text.find(chars, hit + 1);
    }
    return count;
}

} // namespace rs
