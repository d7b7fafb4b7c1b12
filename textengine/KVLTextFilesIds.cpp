// The names of encodings and line-break styles, their parsers and choice lists, and the line-break
// toolkit: detecting a text's style, the characters of a style, splitting and counting.
// The name "UNKOWN" keeps its historical spelling: the file list shows it and settings files store it.
#include "textengine/KVLTextFiles.h"

#include "platform/Ascii.h"
#include "platform/SingleByteCodePages.h"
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

    // Every name of an encoding that NameToCodePage takes, each encoding's usual name first. Names
    // compare in any letter case and without blanks, '-', '_', '(' and ')' (see NameKey), so each is
    // written here as it reads best; the long names are those the choosers show.
    constexpr TCodePageKeyword kCodePageKeywords[] = {
        { "auto", cpAuto },
        { "autodetect", cpAuto },
        { "keep", cpKeep },
        { "binary", cpBinary },
        { "utf-8", cpUTF8 },
        { "utf-8bom", cpUTF8Bom },
        { "utf-16le", cpUTF16LE },
        { "utf-16 little endian", cpUTF16LE },
        { "utf-16be", cpUTF16BE },
        { "utf-16 big endian", cpUTF16BE },
        { "utf-32le", cpUTF32LE },
        { "utf-32 little endian", cpUTF32LE },
        { "utf-32be", cpUTF32BE },
        { "utf-32 big endian", cpUTF32BE },
        { "utf-7", cpUTF7 },
        { "utf-7ansi", cpUTF7Ansi },
        { "ascii", cpASCII },
        { "us-ascii", cpASCII },
        { "ascii (7 bit)", cpASCII },
        { "iso-8859-1", cpISO88591 },
        { "latin1", cpISO88591 },
        { "latin-1 (iso 8859-1)", cpISO88591 },
        { "iso-8859-2", cpISO88592 },
        { "latin2", cpISO88592 },
        { "latin-2 (iso 8859-2)", cpISO88592 },
        { "windows-1250", cpWindows1250 },
        { "win-1250", cpWindows1250 },
        { "windows-1250 (central european)", cpWindows1250 },
        { "windows-1251", cpWindows1251 },
        { "win-1251", cpWindows1251 },
        { "windows-1251 (cyrillic)", cpWindows1251 },
        { "windows-1252", cpWindows1252 },
        { "win-1252", cpWindows1252 },
        { "windows-1252 (western european)", cpWindows1252 },
        { "windows-1253", cpWindows1253 },
        { "win-1253", cpWindows1253 },
        { "windows-1253 (greek)", cpWindows1253 },
        { "winansi", cpWindowsAnsi },
        { "windows ansi", cpWindowsAnsi },
        { "wincodepage", cpWindowsAnsi },
        { "windows codepage", cpWindowsAnsi },
        { "win codepage (ansi)", cpWindowsAnsi },
        { "windows codepage (ansi)", cpWindowsAnsi },
        { "utf-1", cpUTF1 },
        { "scsu", cpSCSU },
        { "bocu-1", cpBOCU1 },
        { "utf-ebcdic", cpUTFEBCDIC },
        { "gb18030", cpGB18030 },
    };

    // The form in which encoding names compare: trimmed, upper case, without blanks, '-', '_', '('
    // and ')'.
    std::string NameKey(std::string_view text)
    {
        std::string key = AsciiUpperCase(TrimControlAndSpace(text));
        std::erase_if(key, [](char c) { return c == ' ' || c == '-' || c == '_' || c == '(' || c == ')'; });
        return key;
    }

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

std::string CodePageListForm(std::string_view longName)
{
    std::string name(longName);
    FastReplaceAllInPlace(name, "WINDOWS", "WIN");
    return name;
}

namespace {

    // The name the window's lists show for id, as the keyword table writes its names: in lower case.
    std::string ListedName(CodePageId id) { return AsciiLowerCase(CodePageListForm(CodePageNames(id).longName)); }

    // The ids whose names the window's lists show: the selectable encodings.
    TIntArray ListedIds()
    {
        TIntArray ids;
        GetSelectableCodePages(ids);
        return ids;
    }

} // namespace

CodePageId NameToCodePage(std::string_view text)
{
    const std::string key = NameKey(text);
    for (const TCodePageKeyword& entry : kCodePageKeywords) {
        if (key == NameKey(entry.keyword))
            return entry.id;
    }
    for (const int32_t id : ListedIds()) {
        if (key == NameKey(ListedName(id)))
            return id;
    }
    return cpUTF8;
}

TStrArray CodePageNameList(CodePageId id)
{
    TStrArray names;
    for (const TCodePageKeyword& entry : kCodePageKeywords) {
        if (entry.id == id)
            names.emplace_back(entry.keyword);
    }
    // The name the lists show, where the table does not hold it already.
    const TIntArray listed = ListedIds();
    if (std::find(listed.begin(), listed.end(), id) != listed.end()) {
        const std::string shown = ListedName(id);
        if (std::none_of(
                names.begin(), names.end(), [&](const std::string& name) { return NameKey(name) == NameKey(shown); }))
            names.push_back(shown);
    }
    return names;
}

std::string CodePageToMessageName(CodePageId id)
{
    switch (id) {
    case cpWindowsAnsi:
        return "windows-" + std::to_string(SystemAnsiCodePage());
    case cpWindows1250:
    case cpWindows1251:
    case cpWindows1252:
    case cpWindows1253:
        return "windows-" + std::to_string(CodePageNames(id).page);
    default:
        return CodePageToIsoName(id);
    }
}

CodePageId ForeignByteOrderMark(CodePageId named, CodePageId markOf)
{
    // UTF-8 with and without the mark flag are one form of bytes.
    const auto form = [](CodePageId id) { return id == cpUTF8Bom ? cpUTF8 : id; };
    const CodePageId mark = form(markOf);
    if (mark != cpUTF8 && mark != cpUTF16LE && mark != cpUTF16BE && mark != cpUTF32LE && mark != cpUTF32BE)
        return -1;
    return form(named) == mark ? -1 : markOf;
}

bool IsOwnByteOrderMark(CodePageId named, CodePageId markOf)
{
    const auto form = [](CodePageId id) {
        if (id == cpUTF8Bom)
            return cpUTF8;
        return id == cpUTF7Ansi ? cpUTF7 : id;
    };
    return form(named) == form(markOf);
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
