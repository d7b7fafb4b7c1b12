// The document readers' text decoding; see KVLDocumentTextDecoding.h.
#include "fileinfo/KVLDocumentTextDecoding.h"

#include "fileinfo/KVLDocumentInfoMarkup.h"
#include "foundation/KVLBasic.h"
#include "foundation/KVLNumbers.h"
#include "platform/Ascii.h"
#include "platform/Integers.h"
#include "platform/NamedEncodings.h"
#include "platform/SingleByteCodePages.h"
#include "platform/TextIds.h"
#include "platform/Utf8.h"
#include "textengine/KVLTextFiles.h"

#include <algorithm>
#include <map>
#include <utility>

namespace rs {

namespace {

    // The most of an HTML page searched for its charset declaration: declarations stand in the head,
    // and a page of megabytes is not read twice for one.
    constexpr size_t kCharsetSearchBytes = 1024 * 1024;

    bool IsHtmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

    // The charset named in a content type ("text/html; charset=windows-1251"), or empty.
    std::string CharsetOfContentType(std::string_view content)
    {
        const std::string lower = AsciiLowerCase(content);
        for (size_t at = lower.find("charset"); at != std::string::npos; at = lower.find("charset", at + 7)) {
            size_t pos = at + 7;
            while (pos < lower.size() && IsHtmlSpace(lower[pos]))
                ++pos;
            if (pos >= lower.size() || lower[pos] != '=')
                continue;
            ++pos;
            while (pos < lower.size() && IsHtmlSpace(lower[pos]))
                ++pos;
            if (pos < lower.size() && (lower[pos] == '"' || lower[pos] == '\'')) {
                const size_t close = lower.find(lower[pos], pos + 1);
                if (close == std::string::npos)
                    return {};
                return lower.substr(pos + 1, close - pos - 1);
            }
            size_t end = pos;
            while (end < lower.size() && !IsHtmlSpace(lower[end]) && lower[end] != ';')
                ++end;
            return lower.substr(pos, end - pos);
        }
        return {};
    }

    // The name a declaration found in ASCII bytes stands for: UTF-16 and UTF-32 would not have let
    // the declaration be read so, and are read as UTF-8.
    std::string SelfConsistentName(std::string name)
    {
        name = AsciiLowerCase(TrimControlAndSpace(name));
        if (name.starts_with("utf-16") || name.starts_with("utf-32") || name.starts_with("utf16")
            || name.starts_with("utf32") || name.starts_with("ucs-2") || name.starts_with("ucs-4"))
            return "utf-8";
        return name;
    }

    // Lead bytes of the double-byte Windows pages, whose second byte may be a character of the ASCII
    // range; nullptr for the other pages.
    bool IsLeadByte932(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
    bool IsLeadByteOther(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
    using TLeadTest = bool (*)(uint8_t);
    TLeadTest LeadTestOf(uint32_t codePage)
    {
        if (codePage == 932)
            return IsLeadByte932;
        if (codePage == 936 || codePage == 949 || codePage == 950)
            return IsLeadByteOther;
        return nullptr;
    }

    // The number after the last control word of the name in the text, or fallback without one.
    int64_t LastControlParameter(std::string_view text, std::string_view word, int64_t fallback)
    {
        for (size_t at = text.rfind(word); at != std::string_view::npos;
             at = at == 0 ? std::string_view::npos : text.rfind(word, at - 1)) {
            size_t digits = at + word.size();
            int64_t value = 0;
            const size_t start = digits;
            while (digits < text.size() && IsAsciiDigit(text[digits]) && digits - start < 9)
                value = value * 10 + (text[digits++] - '0');
            if (digits > start)
                return value;
        }
        return fallback;
    }

    // A control word at text[at] ('\' followed by letters): where its letters end, and its number
    // when digits (with an optional '-') follow, at most 10 of them read.
    struct TControlWord
    {
        std::string_view word;
        size_t end = 0; // past the word, its number and a blank that ends them
        bool hasNumber = false;
        bool negative = false;
        std::string_view digits;
    };
    TControlWord ReadControlWord(std::string_view text, size_t at)
    {
        size_t pos = at + 1;
        while (pos < text.size() && IsAsciiLetter(text[pos]))
            ++pos;
        TControlWord word;
        word.word = text.substr(at + 1, pos - at - 1);
        const bool negative = pos < text.size() && text[pos] == '-';
        size_t digits = negative ? pos + 1 : pos;
        const size_t digitsStart = digits;
        while (digits < text.size() && IsAsciiDigit(text[digits]))
            ++digits;
        if (digits > digitsStart) {
            word.hasNumber = true;
            word.negative = negative;
            word.digits = text.substr(digitsStart, digits - digitsStart);
            pos = digits;
        }
        if (pos < text.size() && text[pos] == ' ')
            ++pos;
        word.end = pos;
        return word;
    }

    // The count of a \binN word: the raw bytes that follow it, at most those left in the text.
    size_t BinaryLength(const TControlWord& word, size_t left)
    {
        if (word.word != "bin" || !word.hasNumber || word.negative)
            return 0;
        const std::optional<int32_t> count = ReadDecimalInteger32(word.digits.substr(0, 10));
        return std::min<size_t>(left, size_t(count.value_or(INT32_MAX)));
    }

    // Where the control word or symbol whose backslash is at i (with a character after it) ends, the
    // raw bytes of a \binN word included: a walk over groups steps over it whole, so that neither an
    // escaped brace nor a brace among binary bytes counts.
    size_t EscapeEnd(std::string_view text, size_t i)
    {
        if (!IsAsciiLetter(text[i + 1]))
            return i + 2;
        const TControlWord word = ReadControlWord(text, i);
        return word.end + BinaryLength(word, text.size() - word.end);
    }

    // The code pages of RTF's character set words \mac, \pc and \pca.
    constexpr uint32_t kCodePageMacRoman = 10000;
    constexpr uint32_t kCodePageIbmPc = 437;
    constexpr uint32_t kCodePageIbmPcMultilingual = 850;

    // The control words that stand for a character. A break the writer requires (a line, a
    // paragraph, a column, a page or a section) separates the text on both sides, and a value holds it
    // as a line break; the breaks a writer notes where its layout wrapped (\softline and the like) are
    // no text and give nothing. \zwnbo, the place where no break may come, is the word joiner.
    struct TRTFCharacterWord
    {
        std::string_view word;
        char32_t codePoint;
    };
    constexpr TRTFCharacterWord kRTFCharacterWords[] = {
        { "tab", U'\t' },
        { "line", U'\n' },
        { "par", U'\n' },
        { "column", U'\n' },
        { "page", U'\n' },
        { "sect", U'\n' },
        { "emdash", U'\u2014' },
        { "endash", U'\u2013' },
        { "emspace", U'\u2003' },
        { "enspace", U'\u2002' },
        { "qmspace", U'\u2005' },
        { "bullet", U'\u2022' },
        { "lquote", U'\u2018' },
        { "rquote", U'\u2019' },
        { "ldblquote", U'\u201C' },
        { "rdblquote", U'\u201D' },
        { "ltrmark", U'\u200E' },
        { "rtlmark", U'\u200F' },
        { "zwj", U'\u200D' },
        { "zwnj", U'\u200C' },
        { "zwbo", U'\u200B' },
        { "zwnbo", U'\u2060' },
    };

    // The character a control word stands for, or 0.
    char32_t CharacterOfWord(std::string_view word)
    {
        for (const TRTFCharacterWord& entry : kRTFCharacterWords) {
            if (entry.word == word)
                return entry.codePoint;
        }
        return 0;
    }

    // The character a control symbol (a backslash and one character that is no letter) stands for, or
    // 0: \~ the no-break space, \- the optional hyphen (the soft hyphen), \_ the non-breaking hyphen.
    // Escaped backslashes and braces are their own characters, read elsewhere; the other symbols (the
    // formula character \|, the index subentry \:) stand for none.
    char32_t CharacterOfSymbol(char symbol)
    {
        switch (symbol) {
        case '~':
            return U'\u00A0';
        case '-':
            return U'\u00AD';
        case '_':
            return U'\u2011';
        default:
            return 0;
        }
    }

    // Where the group whose '{' is at open ends: one past its closing brace, or the text's size.
    size_t GroupEnd(std::string_view text, size_t open)
    {
        size_t depth = 0;
        size_t i = open;
        while (i < text.size()) {
            const char c = text[i];
            if (c == '\\' && i + 1 < text.size()) {
                i = EscapeEnd(text, i);
                continue;
            }
            if (c == '{') {
                ++depth;
            } else if (c == '}') {
                if (--depth == 0)
                    return i + 1;
            }
            ++i;
        }
        return text.size();
    }

} // namespace

// ---- XML parts ----

TXmlPartText XmlPartText(std::string_view bytes)
{
    const auto utf16 = [&](bool bigEndian) {
        return TXmlPartText { UTF8WithReplacements(DecodeTextBytes(bytes, bigEndian ? cpUTF16BE : cpUTF16LE)) };
    };
    if (bytes.starts_with(kBomUTF8))
        return { UTF8WithReplacements(bytes.substr(kBomUTF8.size())) };
    if (bytes.starts_with(kBomUTF16LE) || bytes.starts_with(std::string_view("<\0?\0", 4)))
        return utf16(false);
    if (bytes.starts_with(kBomUTF16BE) || bytes.starts_with(std::string_view("\0<\0?", 4)))
        return utf16(true);
    std::string name;
    bool unreadable = false;
    if (bytes.starts_with("<?xml")) {
        const std::string_view declaration = bytes.substr(0, bytes.find("?>"));
        const size_t key = declaration.find("encoding");
        if (key != std::string_view::npos) {
            const size_t at = declaration.find_first_not_of(" \t\r\n=", key + 8);
            if (at != std::string_view::npos && (declaration[at] == '"' || declaration[at] == '\'')) {
                const size_t close = declaration.find(declaration[at], at + 1);
                if (close == std::string_view::npos)
                    unreadable = true;
                else
                    name = SelfConsistentName(std::string(declaration.substr(at + 1, close - at - 1)));
            }
        }
    }
    if (!unreadable) {
        if (name.empty())
            return { UTF8WithReplacements(bytes) };
        if (std::optional<std::string> text = DecodeNamedEncoding(bytes, name))
            return { std::move(*text) };
    }
    return { std::string(bytes), true };
}

// ---- HTML ----

std::string HtmlAttribute(std::string_view attributeText, std::string_view name)
{
    const std::string wanted = AsciiLowerCase(name);
    const std::string_view text = attributeText;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (IsHtmlSpace(text[i]) || text[i] == '/'))
            ++i;
        const size_t nameStart = i;
        // A name may begin with '='; it ends at white space, '/', '>' or the next '='.
        if (i < text.size())
            ++i;
        while (i < text.size() && !IsHtmlSpace(text[i]) && text[i] != '/' && text[i] != '>' && text[i] != '=')
            ++i;
        const std::string attribute = AsciiLowerCase(text.substr(nameStart, i - nameStart));
        while (i < text.size() && IsHtmlSpace(text[i]))
            ++i;
        std::string_view value;
        if (i < text.size() && text[i] == '=') {
            ++i;
            while (i < text.size() && IsHtmlSpace(text[i]))
                ++i;
            if (i < text.size() && (text[i] == '"' || text[i] == '\'')) {
                const size_t close = text.find(text[i], i + 1);
                const size_t end = close == std::string_view::npos ? text.size() : close;
                value = text.substr(i + 1, end - i - 1);
                i = end == text.size() ? end : end + 1;
            } else {
                const size_t start = i;
                while (i < text.size() && !IsHtmlSpace(text[i]) && text[i] != '>')
                    ++i;
                value = text.substr(start, i - start);
            }
        }
        if (!attribute.empty() && attribute == wanted)
            return std::string(value);
    }
    return {};
}

std::string HtmlDeclaredCharset(std::string_view bytes)
{
    std::string charset;
    TMarkupValueReader reader;
    reader.SetNamesInAnyCase(true);
    reader.WantEvery("meta", [&](const std::string& attributeText) {
        if (!charset.empty())
            return;
        std::string declared = TrimControlAndSpace(HtmlAttribute(attributeText, "charset"));
        if (declared.empty()
            && AsciiLowerCase(TrimControlAndSpace(HtmlAttribute(attributeText, "http-equiv"))) == "content-type")
            declared = CharsetOfContentType(HtmlAttribute(attributeText, "content"));
        charset = AsciiLowerCase(declared);
    });
    // A declaration stands in the head: the search ends where the body begins.
    std::string_view head = bytes.substr(0, kCharsetSearchBytes);
    const auto startsAt = [&](size_t at, std::string_view lowerWord) {
        if (head.size() - at < lowerWord.size())
            return false;
        for (size_t i = 0; i < lowerWord.size(); ++i) {
            if (AsciiToLower(head[at + i]) != lowerWord[i])
                return false;
        }
        return true;
    };
    for (size_t at = head.find('<'); at != std::string_view::npos; at = head.find('<', at + 1)) {
        if (startsAt(at, "</head") || startsAt(at, "<body")) {
            head = head.substr(0, at);
            break;
        }
    }
    reader.Read(std::string(head));
    return charset;
}

std::string DecodeDetectedText(std::string bytes)
{
    const auto id = CodePageId(DetectTextEncodingOfBytes(bytes, false));
    // Bytes that are their own text go on as read instead of as a copy: UTF-8 without its signature,
    // and ASCII, whose every byte stands for the character of its value.
    if (id == cpUTF8 || id == cpUTF8Bom) {
        if (std::string_view(bytes).starts_with(kBomUTF8))
            bytes.erase(0, kBomUTF8.size());
        return bytes;
    }
    if (id == cpASCII && std::none_of(bytes.begin(), bytes.end(), [](char c) { return (c & 0x80) != 0; }))
        return bytes;
    return DecodeTextBytes(bytes, id);
}

std::string DecodeHtmlBytes(std::string bytes)
{
    // A byte-order mark decides (the first bytes tell it); a page without one is read as it declares
    // itself.
    if (DetectTextEncodingOfBytes(std::string_view(bytes).substr(0, 8), true) < kBomOffset) {
        std::string name = SelfConsistentName(HtmlDeclaredCharset(bytes));
        // HTML reads the bytes 0x80 to 0x9F of a page labelled ISO 8859-1 or ASCII as the characters
        // Windows-1252 gives them, never as control characters.
        static constexpr std::string_view kWindows1252Labels[] = { "iso-8859-1", "iso8859-1", "iso_8859-1", "latin1",
            "l1", "us-ascii", "ascii", "cp819", "ibm819", "iso-ir-100", "csisolatin1" };
        if (std::find(std::begin(kWindows1252Labels), std::end(kWindows1252Labels), name)
            != std::end(kWindows1252Labels))
            name = "windows-1252";
        if (!name.empty()) {
            if (std::optional<std::string> text = DecodeNamedEncoding(bytes, name))
                return std::move(*text);
        }
    }
    return DecodeDetectedText(std::move(bytes));
}

// ---- RTF ----

TRTFTextSettings RTFTextSettings(std::string_view header)
{
    TRTFTextSettings settings;
    // The character set word names the page of \'hh bytes where no \ansicpg names one (or names one
    // that cannot be converted): \ansi Windows-1252, \mac Mac Roman, \pc the IBM PC's code page 437,
    // \pca its code page 850. The last such word counts; without one the page is Windows-1252.
    uint32_t characterSetPage = kCodePageWindows1252;
    // The converter is asked once for each page, however often the header names it.
    std::map<uint32_t, bool> decodable;
    for (size_t at = header.find('\\'); at != std::string_view::npos; at = header.find('\\', at + 1)) {
        if (at + 1 >= header.size() || !IsAsciiLetter(header[at + 1]))
            continue;
        const std::string_view word = ReadControlWord(header, at).word;
        const uint32_t page = word == "ansi" ? kCodePageWindows1252
            : word == "mac"                  ? kCodePageMacRoman
            : word == "pc"                   ? kCodePageIbmPc
            : word == "pca"                  ? kCodePageIbmPcMultilingual
                                             : 0;
        if (page == 0)
            continue;
        const auto [known, added] = decodable.try_emplace(page, false);
        if (added)
            known->second = CanDecodeCodePageNumber(page);
        if (known->second)
            characterSetPage = page;
    }
    const int64_t page = LastControlParameter(header, "\\ansicpg", 0);
    settings.codePage
        = page > 0 && page <= 65535 && CanDecodeCodePageNumber(uint32_t(page)) ? uint32_t(page) : characterSetPage;
    settings.skipCount = std::min<int64_t>(LastControlParameter(header, "\\uc", 1), 16);
    return settings;
}

std::string DecodeRTFText(std::string_view text, const TRTFTextSettings& settings)
{
    const uint32_t codePage = settings.codePage;
    const TLeadTest isLead = LeadTestOf(codePage);
    int64_t skipCount = settings.skipCount;
    std::string out;
    std::string bytes;
    int64_t skip = 0;
    char32_t high = 0;
    // Whether the bytes gathered end in a lead byte that waits for its second byte.
    const auto awaitsSecondByte = [&]() {
        if (!isLead)
            return false;
        size_t at = 0;
        while (at < bytes.size())
            at += isLead(uint8_t(bytes[at])) ? 2 : 1;
        return at > bytes.size();
    };
    const auto flush = [&]() {
        if (bytes.empty())
            return;
        const std::optional<std::string> decoded = DecodeCodePageNumber(bytes, codePage);
        out += decoded ? *decoded : DecodeSingleByte(bytes, kCodePageWindows1252);
        bytes.clear();
    };
    const auto put = [&](char32_t codePoint) {
        if (high != 0) {
            if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) {
                AppendCodePoint(out, 0x10000 + ((high - 0xD800) << 10) + (codePoint - 0xDC00));
                high = 0;
                return;
            }
            AppendCodePoint(out, 0xFFFD);
            high = 0;
        }
        if (codePoint >= 0xD800 && codePoint <= 0xDBFF)
            high = codePoint;
        else if (codePoint >= 0xDC00 && codePoint <= 0xDFFF)
            AppendCodePoint(out, 0xFFFD);
        else if (codePoint != 0)
            AppendCodePoint(out, codePoint);
    };
    const auto plain = [&](std::string_view characters) {
        // The second byte of a double-byte character may be written as the character of its value.
        if (characters.size() == 1 && uint8_t(characters[0]) >= 0x40 && uint8_t(characters[0]) < 0x80
            && awaitsSecondByte()) {
            bytes += characters;
            return;
        }
        flush();
        if (high != 0)
            put(0xFFFD);
        out += characters;
    };
    const size_t size = text.size();
    size_t i = 0;
    while (i < size) {
        const char c = text[i];
        if (c == '\\' && i + 1 < size) {
            const char next = text[i + 1];
            if (next == '\'') {
                const int hi = i + 2 < size ? HexDigitValue(text[i + 2]) : -1;
                const int lo = i + 3 < size ? HexDigitValue(text[i + 3]) : -1;
                i += hi >= 0 && lo >= 0 ? 4 : 2;
                if (skip > 0) {
                    --skip;
                    continue;
                }
                if (hi >= 0 && lo >= 0) {
                    if (high != 0)
                        put(0xFFFD);
                    bytes += char(hi * 16 + lo);
                }
                continue;
            }
            if (IsAsciiLetter(next)) {
                const TControlWord control = ReadControlWord(text, i);
                i = control.end;
                if (const size_t binary = BinaryLength(control, size - i); binary > 0) {
                    i += binary; // data of its own, no text
                    continue;
                }
                std::optional<int64_t> parameter;
                if (control.hasNumber) {
                    int64_t value = 0;
                    for (const char digit : control.digits.substr(0, 10))
                        value = value * 10 + (digit - '0');
                    parameter = control.negative ? -value : value;
                }
                if (control.word == "u" && parameter) {
                    flush();
                    const int64_t unit = *parameter < 0 ? *parameter + 65536 : *parameter;
                    put(unit >= 0 && unit <= 0x10FFFF ? char32_t(unit) : char32_t(0xFFFD));
                    skip = skipCount;
                } else if (control.word == "uc" && parameter) {
                    skipCount = std::clamp<int64_t>(*parameter, 0, 16);
                } else if (const char32_t character = CharacterOfWord(control.word); character != 0) {
                    // A word that stands for a character is one of the characters that follow a \uN
                    // in place of it.
                    if (skip > 0) {
                        --skip;
                        continue;
                    }
                    flush();
                    put(character);
                }
                continue;
            }
            i += 2;
            if (skip > 0) {
                --skip;
                continue;
            }
            if (next == '\\' || next == '{' || next == '}') {
                plain(std::string_view(&next, 1));
            } else if (const char32_t character = CharacterOfSymbol(next); character != 0) {
                flush();
                put(character);
            }
            continue;
        }
        if (c == '{' && i + 2 < size && text[i + 1] == '\\' && text[i + 2] == '*') {
            i = GroupEnd(text, i);
            continue;
        }
        if (c == '{' || c == '}' || c == '\r' || c == '\n') {
            ++i;
            continue;
        }
        // One character of the text, with the continuation bytes of its UTF-8 form.
        size_t end = i + 1;
        while (end < size && (uint8_t(text[end]) & 0xC0) == 0x80)
            ++end;
        if (skip > 0)
            --skip;
        else
            plain(text.substr(i, end - i));
        i = end;
    }
    flush();
    if (high != 0)
        AppendCodePoint(out, 0xFFFD);
    return UTF8WithReplacements(TrimControlAndSpace(out));
}

size_t TRTFInfoEntry::End() const
{
    if (!end)
        end = GroupEnd(region, open);
    return *end;
}

std::string_view TRTFInfoEntry::Content() const
{
    const size_t groupEnd = End();
    const size_t contentEnd = groupEnd > wordEnd && region[groupEnd - 1] == '}' ? groupEnd - 1 : groupEnd;
    return wordEnd < contentEnd ? region.substr(wordEnd, contentEnd - wordEnd) : std::string_view();
}

void ForEachRTFInfoEntry(
    std::string_view text, std::string_view& header, const std::function<bool(const TRTFInfoEntry& entry)>& take)
{
    // The information group: "{\info" not followed by a letter, up to its closing brace.
    size_t start = std::string_view::npos;
    for (size_t at = text.find("{\\info"); at != std::string_view::npos; at = text.find("{\\info", at + 1)) {
        if (at + 6 >= text.size() || !IsAsciiLetter(text[at + 6])) {
            start = at;
            break;
        }
    }
    std::string_view region = text;
    header = text;
    if (start != std::string_view::npos) {
        header = text.substr(0, start);
        region = text.substr(start, GroupEnd(text, start) - start);
    }
    size_t i = 0;
    while (i < region.size()) {
        const char c = region[i];
        if (c == '\\' && i + 1 < region.size()) {
            i = EscapeEnd(region, i);
            continue;
        }
        if (c == '{' && i + 2 < region.size() && region[i + 1] == '\\' && IsAsciiLetter(region[i + 2])) {
            const TControlWord word = ReadControlWord(region, i + 1);
            TRTFInfoEntry entry;
            entry.word = word.word;
            if (word.hasNumber && !word.negative) {
                entry.hasNumber = true;
                entry.number = ReadDecimalInteger32(word.digits);
            }
            entry.region = region;
            entry.open = i;
            entry.wordEnd = word.end;
            if (word.word != "info" && take(entry)) {
                i = entry.End();
                continue;
            }
            i = word.end;
            continue;
        }
        ++i;
    }
}

} // namespace rs
