// Character and case utilities; see KVLCharUtils.h.
#include "textengine/KVLCharUtils.h"

#include <algorithm>
#include <iterator>

#include "foundation/KVLBasic.h"
#include "platform/Random.h"
#include "platform/Utf8.h"

namespace rs {

namespace {

    // One character of the walk.
    struct TWalkChar
    {
        char32_t value; // the code point; for a stray byte its byte value
        size_t pos; // byte offset of the character in the text
        size_t length; // bytes it takes in the text
        bool stray; // the byte began no valid sequence
    };

    bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

    // Reads the character at pos and moves pos past it. Returns false where the walk ends: at the end
    // of the text, at code point 0 (a NUL byte or an overlong form) and at a value above U+10FFFF.
    // Encoded surrogates count as valid characters, so their bytes pass through unchanged.
    bool NextChar(std::string_view text, size_t& pos, TWalkChar& ch)
    {
        if (pos >= text.size())
            return false;
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        const unsigned char lead = bytes[pos];
        ch = { lead, pos, 1, false };
        if (lead < 0x80) {
            if (lead == 0)
                return false;
            ++pos;
            return true;
        }
        const TUTF8Lead announced = UTF8LeadOf(lead);
        const size_t length = announced.need == 0 ? 0 : announced.need + 1;
        char32_t value = announced.bits;
        const char32_t minimum = announced.minimum;
        bool complete = length > 0 && pos + length <= text.size();
        for (size_t i = 1; complete && i < length; ++i) {
            complete = IsContinuation(bytes[pos + i]);
            value = (value << 6) | (bytes[pos + i] & 0x3F);
        }
        if (!complete) {
            ch.stray = true;
            ++pos;
            return true;
        }
        if (value < minimum || value > 0x10FFFF)
            return false;
        ch.value = value;
        ch.length = length;
        pos += length;
        return true;
    }

    // Appends the character as it stands: a valid character with its own bytes, a stray byte as the
    // UTF-8 form of its value.
    void AppendChar(std::string& out, std::string_view text, const TWalkChar& ch)
    {
        if (ch.stray)
            AppendCodePoint(out, ch.value);
        else
            out.append(text.substr(ch.pos, ch.length));
    }

    // Appends the character mapped to mapped; an unchanged character keeps its bytes.
    void AppendMapped(std::string& out, std::string_view text, const TWalkChar& ch, char32_t mapped)
    {
        if (mapped == ch.value)
            AppendChar(out, text, ch);
        else
            AppendCodePoint(out, mapped);
    }

    // The UTF-8 form of the character as the walk writes it, for searching it in another text.
    std::string CharForm(std::string_view text, const TWalkChar& ch)
    {
        std::string form;
        AppendChar(form, text, ch);
        return form;
    }

    bool IsCasedCodePoint(char32_t value)
    {
        return LowerCaseCodePoint(value) != UpperCaseCodePoint(value) || value == U'ß';
    }

    bool IsOwnUpperCase(char32_t value) { return UpperCaseCodePoint(value) == value; }

    struct TFoldEntry
    {
        char32_t from;
        char to;
    };

    // The accent-folding groups, sorted by code point. Ligatures fold to one letter and the eth to
    // "E"/"e"; letters outside Latin accents (ß, Þ, the dotless i) are not here on purpose.
    constexpr TFoldEntry kFoldTable[] = {
        { 0x00C0, 'A' }, // À
        { 0x00C1, 'A' }, // Á
        { 0x00C2, 'A' }, // Â
        { 0x00C3, 'A' }, // Ã
        { 0x00C4, 'A' }, // Ä
        { 0x00C5, 'A' }, // Å
        { 0x00C6, 'A' }, // Æ
        { 0x00C7, 'C' }, // Ç
        { 0x00C8, 'E' }, // È
        { 0x00C9, 'E' }, // É
        { 0x00CA, 'E' }, // Ê
        { 0x00CB, 'E' }, // Ë
        { 0x00CC, 'I' }, // Ì
        { 0x00CD, 'I' }, // Í
        { 0x00CE, 'I' }, // Î
        { 0x00CF, 'I' }, // Ï
        { 0x00D0, 'E' }, // Ð
        { 0x00D1, 'N' }, // Ñ
        { 0x00D2, 'O' }, // Ò
        { 0x00D3, 'O' }, // Ó
        { 0x00D4, 'O' }, // Ô
        { 0x00D5, 'O' }, // Õ
        { 0x00D6, 'O' }, // Ö
        { 0x00D8, 'O' }, // Ø
        { 0x00D9, 'U' }, // Ù
        { 0x00DA, 'U' }, // Ú
        { 0x00DB, 'U' }, // Û
        { 0x00DC, 'U' }, // Ü
        { 0x00DD, 'Y' }, // Ý
        { 0x00E0, 'a' }, // à
        { 0x00E1, 'a' }, // á
        { 0x00E2, 'a' }, // â
        { 0x00E3, 'a' }, // ã
        { 0x00E4, 'a' }, // ä
        { 0x00E5, 'a' }, // å
        { 0x00E6, 'a' }, // æ
        { 0x00E7, 'c' }, // ç
        { 0x00E8, 'e' }, // è
        { 0x00E9, 'e' }, // é
        { 0x00EA, 'e' }, // ê
        { 0x00EB, 'e' }, // ë
        { 0x00EC, 'i' }, // ì
        { 0x00ED, 'i' }, // í
        { 0x00EE, 'i' }, // î
        { 0x00EF, 'i' }, // ï
        { 0x00F0, 'e' }, // ð
        { 0x00F1, 'n' }, // ñ
        { 0x00F2, 'o' }, // ò
        { 0x00F3, 'o' }, // ó
        { 0x00F4, 'o' }, // ô
        { 0x00F5, 'o' }, // õ
        { 0x00F6, 'o' }, // ö
        { 0x00F8, 'o' }, // ø
        { 0x00F9, 'u' }, // ù
        { 0x00FA, 'u' }, // ú
        { 0x00FB, 'u' }, // û
        { 0x00FC, 'u' }, // ü
        { 0x00FD, 'y' }, // ý
        { 0x00FF, 'y' }, // ÿ
        { 0x0100, 'A' }, // Ā
        { 0x0101, 'a' }, // ā
        { 0x0102, 'A' }, // Ă
        { 0x0103, 'a' }, // ă
        { 0x0104, 'A' }, // Ą
        { 0x0105, 'a' }, // ą
        { 0x0106, 'C' }, // Ć
        { 0x0107, 'c' }, // ć
        { 0x0108, 'C' }, // Ĉ
        { 0x0109, 'c' }, // ĉ
        { 0x010A, 'C' }, // Ċ
        { 0x010B, 'c' }, // ċ
        { 0x010C, 'C' }, // Č
        { 0x010D, 'c' }, // č
        { 0x010E, 'D' }, // Ď
        { 0x010F, 'd' }, // ď
        { 0x0110, 'D' }, // Đ
        { 0x0111, 'd' }, // đ
        { 0x0112, 'E' }, // Ē
        { 0x0113, 'e' }, // ē
        { 0x0114, 'E' }, // Ĕ
        { 0x0115, 'e' }, // ĕ
        { 0x0116, 'E' }, // Ė
        { 0x0117, 'e' }, // ė
        { 0x0118, 'E' }, // Ę
        { 0x0119, 'e' }, // ę
        { 0x011A, 'E' }, // Ě
        { 0x011B, 'e' }, // ě
        { 0x011C, 'G' }, // Ĝ
        { 0x011D, 'g' }, // ĝ
        { 0x011E, 'G' }, // Ğ
        { 0x011F, 'g' }, // ğ
        { 0x0120, 'G' }, // Ġ
        { 0x0121, 'g' }, // ġ
        { 0x0122, 'G' }, // Ģ
        { 0x0123, 'g' }, // ģ
        { 0x0124, 'H' }, // Ĥ
        { 0x0125, 'h' }, // ĥ
        { 0x0126, 'H' }, // Ħ
        { 0x0127, 'h' }, // ħ
        { 0x0128, 'I' }, // Ĩ
        { 0x0129, 'i' }, // ĩ
        { 0x012A, 'I' }, // Ī
        { 0x012B, 'i' }, // ī
        { 0x012C, 'I' }, // Ĭ
        { 0x012D, 'i' }, // ĭ
        { 0x012E, 'I' }, // Į
        { 0x012F, 'i' }, // į
        { 0x0130, 'I' }, // İ
        { 0x0134, 'J' }, // Ĵ
        { 0x0135, 'j' }, // ĵ
        { 0x0136, 'K' }, // Ķ
        { 0x0137, 'k' }, // ķ
        { 0x0139, 'L' }, // Ĺ
        { 0x013A, 'l' }, // ĺ
        { 0x013B, 'L' }, // Ļ
        { 0x013C, 'l' }, // ļ
        { 0x013D, 'L' }, // Ľ
        { 0x013E, 'l' }, // ľ
        { 0x013F, 'L' }, // Ŀ
        { 0x0140, 'l' }, // ŀ
        { 0x0141, 'L' }, // Ł
        { 0x0142, 'l' }, // ł
        { 0x0143, 'N' }, // Ń
        { 0x0144, 'n' }, // ń
        { 0x0145, 'N' }, // Ņ
        { 0x0146, 'n' }, // ņ
        { 0x0147, 'N' }, // Ň
        { 0x0148, 'n' }, // ň
        { 0x014A, 'N' }, // Ŋ
        { 0x014B, 'n' }, // ŋ
        { 0x014C, 'O' }, // Ō
        { 0x014D, 'o' }, // ō
        { 0x014E, 'O' }, // Ŏ
        { 0x014F, 'o' }, // ŏ
        { 0x0150, 'O' }, // Ő
        { 0x0151, 'o' }, // ő
        { 0x0152, 'O' }, // Œ
        { 0x0153, 'o' }, // œ
        { 0x0154, 'R' }, // Ŕ
        { 0x0155, 'r' }, // ŕ
        { 0x0156, 'R' }, // Ŗ
        { 0x0157, 'r' }, // ŗ
        { 0x0158, 'R' }, // Ř
        { 0x0159, 'r' }, // ř
        { 0x015A, 'S' }, // Ś
        { 0x015B, 's' }, // ś
        { 0x015C, 'S' }, // Ŝ
        { 0x015D, 's' }, // ŝ
        { 0x015E, 'S' }, // Ş
        { 0x015F, 's' }, // ş
        { 0x0160, 'S' }, // Š
        { 0x0161, 's' }, // š
        { 0x0162, 'T' }, // Ţ
        { 0x0163, 't' }, // ţ
        { 0x0164, 'T' }, // Ť
        { 0x0165, 't' }, // ť
        { 0x0166, 'T' }, // Ŧ
        { 0x0167, 't' }, // ŧ
        { 0x0168, 'U' }, // Ũ
        { 0x0169, 'u' }, // ũ
        { 0x016A, 'U' }, // Ū
        { 0x016B, 'u' }, // ū
        { 0x016C, 'U' }, // Ŭ
        { 0x016D, 'u' }, // ŭ
        { 0x016E, 'U' }, // Ů
        { 0x016F, 'u' }, // ů
        { 0x0170, 'U' }, // Ű
        { 0x0171, 'u' }, // ű
        { 0x0172, 'U' }, // Ų
        { 0x0173, 'u' }, // ų
        { 0x0174, 'W' }, // Ŵ
        { 0x0175, 'w' }, // ŵ
        { 0x0176, 'Y' }, // Ŷ
        { 0x0177, 'y' }, // ŷ
        { 0x0178, 'Y' }, // Ÿ
        { 0x0179, 'Z' }, // Ź
        { 0x017A, 'z' }, // ź
        { 0x017B, 'Z' }, // Ż
        { 0x017C, 'z' }, // ż
        { 0x017D, 'Z' }, // Ž
        { 0x017E, 'z' }, // ž
        { 0x01A0, 'O' }, // Ơ
        { 0x01A1, 'o' }, // ơ
        { 0x01AF, 'U' }, // Ư
        { 0x01B0, 'u' }, // ư
        { 0x01E6, 'G' }, // Ǧ
        { 0x01E7, 'g' }, // ǧ
        { 0x01E8, 'K' }, // Ǩ
        { 0x01E9, 'k' }, // ǩ
        { 0x01FA, 'A' }, // Ǻ
        { 0x01FB, 'a' }, // ǻ
        { 0x0218, 'S' }, // Ș
        { 0x0219, 's' }, // ș
        { 0x021A, 'T' }, // Ț
        { 0x021B, 't' }, // ț
        { 0x0228, 'E' }, // Ȩ
        { 0x0229, 'e' }, // ȩ
    };

    char32_t FoldedLetter(char32_t value)
    {
        const auto found = std::lower_bound(std::begin(kFoldTable), std::end(kFoldTable), value,
            [](const TFoldEntry& entry, char32_t wanted) { return entry.from < wanted; });
        return (found != std::end(kFoldTable) && found->from == value) ? static_cast<char32_t>(found->to) : value;
    }

    std::string MapEachChar(std::string_view text, char32_t (*map)(char32_t))
    {
        std::string out;
        out.reserve(text.size());
        size_t pos = 0;
        TWalkChar ch;
        while (NextChar(text, pos, ch))
            AppendMapped(out, text, ch, map(ch.value));
        return out;
    }

    const char* CapitalUmlautUpper(char32_t umlaut)
    {
        switch (umlaut) {
        case U'Ä':
            return "AE";
        case U'Ö':
            return "OE";
        default:
            return "UE";
        }
    }

    const char* CapitalUmlautMixed(char32_t umlaut)
    {
        switch (umlaut) {
        case U'Ä':
            return "Ae";
        case U'Ö':
            return "Oe";
        default:
            return "Ue";
        }
    }

} // namespace

bool IsCasedLetter(std::string_view text)
{
    if (text == "ß")
        return true;
    return MapEachChar(text, LowerCaseCodePoint) != MapEachChar(text, UpperCaseCodePoint);
}

std::string FoldAccents(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch))
        AppendMapped(out, text, ch, ch.value < 0x80 ? ch.value : FoldedLetter(ch.value));
    return out;
}

std::string TransliterateUmlauts(std::string_view text, bool context)
{
    std::string result(text);
    result = FastReplaceAll(result, "ä", "ae");
    result = FastReplaceAll(result, "ö", "oe");
    result = FastReplaceAll(result, "ü", "ue");
    result = FastReplaceAll(result, "ß", "ss");
    if (!context) {
        result = FastReplaceAll(result, "Ä", "AE");
        result = FastReplaceAll(result, "Ö", "OE");
        return FastReplaceAll(result, "Ü", "UE");
    }
    const bool hasCapitalUmlaut = result.find("Ü") != std::string::npos || result.find("Ä") != std::string::npos
        || result.find("Ö") != std::string::npos;
    return hasCapitalUmlaut ? ExpandCapitalUmlauts(result) : result;
}

std::string ExpandCapitalUmlauts(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    char32_t pending = 0;
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch)) {
        // The pending umlaut is written in capitals before anything that is its own upper case (a
        // capital, a blank, a digit), so that "ÄRGER" gives "AERGER" but "Ärger" gives "Aerger".
        if (pending != 0) {
            out += IsOwnUpperCase(ch.value) ? CapitalUmlautUpper(pending) : CapitalUmlautMixed(pending);
            pending = 0;
        }
        if (ch.value == U'Ü' || ch.value == U'Ö' || ch.value == U'Ä')
            pending = ch.value;
        else
            AppendChar(out, text, ch);
    }
    if (pending != 0)
        out += CapitalUmlautUpper(pending);
    return out;
}

std::string SplitAtCapitals(std::string_view text, std::string_view separator)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    bool afterBlank = true;
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch)) {
        if (!afterBlank && IsOwnUpperCase(ch.value) && IsCasedCodePoint(ch.value))
            out.append(separator);
        AppendChar(out, text, ch);
        afterBlank = ch.value == U' ';
    }
    return out;
}

std::string UppercaseWords(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    bool wordStart = true;
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch)) {
        AppendMapped(out, text, ch, wordStart ? UpperCaseCodePoint(ch.value) : LowerCaseCodePoint(ch.value));
        wordStart = !IsCasedCodePoint(ch.value);
    }
    return out;
}

std::string UppercaseFirstLetter(std::string_view text)
{
    if (text.empty())
        return {};
    if (text.size() == 1)
        return UTF8UpperCase(text);
    size_t pos = 0;
    TWalkChar first;
    // A first character that ends the walk (NUL, an overlong form) has no case: the text stays.
    if (!NextChar(text, pos, first))
        return std::string(text);
    std::string out;
    out.reserve(text.size() + 2);
    AppendMapped(out, text, first, UpperCaseCodePoint(first.value));
    // The rest is taken from behind the original character, not behind its upper-case form, which
    // may be shorter or longer ("ı" is two bytes, "I" one).
    out.append(text.substr(pos));
    return out;
}

std::string RandomCase(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch))
        AppendMapped(
            out, text, ch, RandomInteger(2) == 0 ? UpperCaseCodePoint(ch.value) : LowerCaseCodePoint(ch.value));
    return out;
}

std::string ApplyWritingType(std::string_view text, int32_t writingType)
{
    switch (writingType) {
    case wtUppercase:
        return UTF8UpperCase(text);
    case wtLowercase:
        return UTF8LowerCase(text);
    case wtUppercaseWords:
        return UppercaseWords(text);
    case wtUppercaseFirstLetter:
        return UppercaseFirstLetter(text);
    case wtRandom:
        return RandomCase(text);
    default:
        return std::string(text);
    }
}

std::string AddMissingChars(std::string_view text, std::string_view chars)
{
    std::string out(text);
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(chars, pos, ch)) {
        const std::string form = CharForm(chars, ch);
        if (out.find(form) == std::string::npos)
            out += form;
    }
    return out;
}

std::string RemoveChars(std::string_view text, std::string_view chars)
{
    std::string out;
    out.reserve(text.size());
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch)) {
        const std::string form = CharForm(text, ch);
        if (chars.find(form) == std::string_view::npos)
            out += form;
    }
    return out;
}

bool ConsistsOfChars(std::string_view charSet, std::string_view text)
{
    size_t pos = 0;
    TWalkChar ch;
    while (NextChar(text, pos, ch)) {
        if (charSet.find(CharForm(text, ch)) == std::string_view::npos)
            return false;
    }
    return true;
}

bool IsErrorResultCode(int32_t code) { return code >= 4; }

} // namespace rs
