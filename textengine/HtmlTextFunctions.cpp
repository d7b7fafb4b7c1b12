// Percent-encoding, tag removal and HTML character references on whole UTF-8 texts. The named
// references are those of HTML 4.01 less a set of names the helpers leave alone (see
// tools/gen_html_entities.py, which writes the table).
#include "textengine/HtmlTextFunctions.h"

#include "foundation/KVLNumbers.h"
#include "platform/Integers.h"
#include "platform/Utf8.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

namespace rs {

namespace {

    struct TNamedChar
    {
        const char* name;
        char32_t codePoint;
    };

#include "textengine/HtmlTextFunctionsEntities.inc"

    constexpr char kHexDigits[] = "0123456789ABCDEF";

    bool IsUrlSafe(unsigned char c)
    {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-'
            || c == '.' || c == '@' || c == '_';
    }

    int HexValue(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    }

    // Up to U+FFFF in three bytes and nothing above U+10FFFF, as a reference asks; a reference to a
    // surrogate is written as the three bytes of its value.
    void AppendReferencedCodePoint(std::string& out, uint32_t value)
    {
        if (value < 0x80) {
            out += static_cast<char>(value);
        } else if (value <= 0x9F) {
            // HTML reads the references &#128; to &#159; as the Windows-1252 characters of those
            // bytes, so no reference gives the C1 controls back: they stay as characters.
            AppendCodePoint(out, value);
        } else if (value < 0x800) {
            out += static_cast<char>(0xC0 | (value >> 6));
            out += static_cast<char>(0x80 | (value & 0x3F));
        } else if (value < 0x10000) {
            out += static_cast<char>(0xE0 | (value >> 12));
            out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (value & 0x3F));
        } else if (value <= 0x10FFFF) {
            out += static_cast<char>(0xF0 | (value >> 18));
            out += static_cast<char>(0x80 | ((value >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((value >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (value & 0x3F));
        }
    }

    // The pending name of a reference that ended with ';'.
    void ResolveReference(std::string& out, const std::string& name)
    {
        if (name.empty()) {
            out += "&;";
            return;
        }
        if (name.front() == '#') {
            const bool hex = name.size() > 2 && name[1] == 'x';
            const std::string_view digits = std::string_view(name).substr(hex ? 2 : 1);
            uint32_t value = 0;
            if (hex) {
                value = static_cast<uint32_t>(BaseStrToInt64(digits, 16));
            } else if (digits.find('X') == std::string_view::npos) {
                // Only a small 'x' announces hexadecimal digits, so «&#X41;» stays as written.
                value = static_cast<uint32_t>(ReadInteger32(digits).value_or(0));
            }
            if (value == 0) {
                out += hex ? "&#x" : "&#";
                out += digits;
                out += ';';
                return;
            }
            AppendReferencedCodePoint(out, HtmlReferencedCodePoint(value));
            return;
        }
        if (const std::optional<char32_t> codePoint = KnownHtmlNamedChar(name)) {
            AppendReferencedCodePoint(out, *codePoint);
            return;
        }
        out += '&';
        out += name;
        out += ';';
    }

    const char* EncodedName(char32_t codePoint)
    {
        const auto found = std::lower_bound(std::begin(kEncodeNames), std::end(kEncodeNames), codePoint,
            [](const TNamedChar& entry, char32_t wanted) { return entry.codePoint < wanted; });
        if (found != std::end(kEncodeNames) && found->codePoint == codePoint)
            return found->name;
        return nullptr;
    }

} // namespace

char32_t HtmlReferencedCodePoint(char32_t value)
{
    static constexpr char16_t kWindows1252High[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
        0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    return value >= 0x80 && value <= 0x9F ? char32_t(kWindows1252High[value - 0x80]) : value;
}

std::optional<char32_t> KnownHtmlNamedChar(std::string_view name)
{
    const auto found = std::lower_bound(std::begin(kDecodeNames), std::end(kDecodeNames), name,
        [](const TNamedChar& entry, std::string_view wanted) { return std::string_view(entry.name) < wanted; });
    if (found != std::end(kDecodeNames) && found->name == name)
        return found->codePoint;
    return std::nullopt;
}

std::string UrlEncode(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (IsUrlSafe(byte)) {
            out += c;
        } else {
            out += '%';
            out += kHexDigits[byte >> 4];
            out += kHexDigits[byte & 0x0F];
        }
    }
    return out;
}

std::string UrlDecode(std::string_view text, CodePageId codePage)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '%') {
            out += text[i++];
            continue;
        }
        // The escape is the '%' and up to two bytes after it; a final «%4» still decodes.
        const std::string_view escaped = text.substr(i + 1, 2);
        const bool hex
            = !escaped.empty() && std::all_of(escaped.begin(), escaped.end(), [](char c) { return HexValue(c) >= 0; });
        if (hex) {
            uint32_t value = 0;
            for (const char c : escaped)
                value = value * 16 + static_cast<uint32_t>(HexValue(c));
            if (codePage == cpUTF8)
                out += static_cast<char>(value);
            else if (codePage == cpISO88591)
                AppendReferencedCodePoint(out, value);
        } else {
            out += '%';
            out += escaped;
        }
        i += 3;
    }
    return out;
}

std::string RemoveTags(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        const size_t open = text.find('<', i);
        if (open == std::string_view::npos) {
            out += text.substr(i);
            break;
        }
        out += text.substr(i, open - i);
        const size_t close = text.find('>', open + 1);
        if (close == std::string_view::npos)
            break;
        i = close + 1;
    }
    return out;
}

// Bytes outside a reference are copied one by one, so invalid UTF-8 and NUL pass unchanged. A '&'
// that starts no reference (another '&' follows, or the text ends) is written out as well, so text
// that holds no reference comes out exactly as it went in.
std::string NamedCharsDecode(std::string_view text)
{
    if (text.find('&') == std::string_view::npos)
        return std::string(text);
    std::string out;
    out.reserve(text.size());
    bool inReference = false;
    std::string name;
    for (const char c : text) {
        if (c == '&') {
            if (inReference) {
                out += '&';
                out += name;
                name.clear();
            }
            inReference = true;
        } else if (c == ';' && inReference) {
            ResolveReference(out, name);
            inReference = false;
            name.clear();
        } else if (inReference) {
            name += c;
        } else {
            out += c;
        }
    }
    if (inReference) {
        out += '&';
        out += name;
    }
    return out;
}

std::string NamedCharsEncode(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 4);
    size_t i = 0;
    while (i < text.size()) {
        const TCodePoint point = DecodeCodePoint(text, i);
        i += point.length;
        const char32_t value = point.value;
        switch (value) {
        case '"':
            out += "&quot;";
            continue;
        case '&':
            out += "&amp;";
            continue;
        case '<':
            out += "&lt;";
            continue;
        case '>':
            out += "&gt;";
            continue;
        default:
            break;
        }
        if (value < 0x80) {
            out += static_cast<char>(value);
        } else if (value <= 0x9F) {
            // HTML reads the references &#128; to &#159; as the Windows-1252 characters of those
            // bytes, so no reference gives the C1 controls back: they stay as characters.
            AppendCodePoint(out, value);
        } else if (const char* name = EncodedName(value)) {
            out += '&';
            out += name;
            out += ';';
        } else {
            out += "&#";
            out += std::to_string(static_cast<uint32_t>(value));
            out += ';';
        }
    }
    return out;
}

} // namespace rs
