// The PDF object syntax; see KVLPDFSyntax.h.
#include "fileinfo/KVLPDFSyntax.h"

#include "foundation/KVLNumbers.h"
#include "platform/Integers.h"

#include <algorithm>

namespace rs::pdf {

namespace {

    bool IsDigit(char c) { return c >= '0' && c <= '9'; }

} // namespace

// Strips the bytes of the set from both ends.
std::string_view TrimSet(std::string_view text, std::string_view set)
{
    const size_t start = text.find_first_not_of(set);
    if (start == std::string_view::npos)
        return {};
    return text.substr(start, text.find_last_not_of(set) - start + 1);
}

// The white-space bytes of the format: NUL, TAB, LF, FF, CR and the blank.
bool IsPDFWhiteSpace(char c) { return c == 0 || c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }
bool IsPDFDelimiter(char c)
{
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/'
        || c == '%';
}

// Passes over white space and comments (from '%' to the end of its line).
void SkipPDFSpace(std::string_view text, size_t& pos)
{
    while (pos < text.size()) {
        if (IsPDFWhiteSpace(text[pos])) {
            ++pos;
        } else if (text[pos] == '%') {
            while (pos < text.size() && text[pos] != '\r' && text[pos] != '\n')
                ++pos;
        } else {
            break;
        }
    }
}

// One past the parenthesis that closes the literal string opening at pos: it may hold balanced
// parentheses, and a backslash escapes the byte after it, so "\\)" ends it and "\)" does not.
// npos when the text ends first.
size_t LiteralStringEnd(std::string_view text, size_t pos)
{
    int64_t depth = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c == '\\')
            ++pos;
        else if (c == '(')
            ++depth;
        else if (c == ')' && --depth == 0)
            return pos + 1;
    }
    return std::string_view::npos;
}

size_t HexStringEnd(std::string_view text, size_t pos)
{
    const size_t close = text.find('>', pos);
    return close == std::string_view::npos ? close : close + 1;
}

// One past the array or dictionary opening at pos, with everything nested in it; the strings
// inside are passed whole, so a bracket in one closes nothing. npos when the text ends first.
size_t ContainerEnd(std::string_view text, size_t pos)
{
    int64_t depth = 0;
    while (pos < text.size()) {
        const char c = text[pos];
        const bool pair = pos + 1 < text.size() && text[pos + 1] == c;
        if (c == '(' || (c == '<' && !pair)) {
            pos = c == '(' ? LiteralStringEnd(text, pos) : HexStringEnd(text, pos);
            if (pos == std::string_view::npos)
                return pos;
            continue;
        }
        if (c == '%') {
            SkipPDFSpace(text, pos);
            continue;
        }
        if (c == '[' || c == '<') {
            ++depth;
            pos += c == '<' ? 2 : 1;
        } else if (c == ']' || (c == '>' && pair)) {
            pos += c == '>' ? 2 : 1;
            if (--depth == 0)
                return pos;
        } else {
            ++pos;
        }
    }
    return std::string_view::npos;
}

// One past a name or another token of regular bytes (a number, true, false, null) at pos.
size_t TokenEnd(std::string_view text, size_t pos)
{
    while (pos < text.size() && !IsPDFWhiteSpace(text[pos]) && !IsPDFDelimiter(text[pos]))
        ++pos;
    return pos;
}

bool IsUnsignedNumber(std::string_view token)
{
    return !token.empty() && std::all_of(token.begin(), token.end(), IsDigit);
}

// One past the value that begins at pos, whatever kind it is: a string, array, dictionary, name,
// number, Boolean, null, or a reference ("12 0 R", taken as one value). npos when the text ends
// inside it.
size_t ValueEnd(std::string_view text, size_t pos)
{
    const char c = text[pos];
    if (c == '(')
        return LiteralStringEnd(text, pos);
    if (c == '[' || (c == '<' && pos + 1 < text.size() && text[pos + 1] == '<'))
        return ContainerEnd(text, pos);
    if (c == '<')
        return HexStringEnd(text, pos);
    if (c == '/')
        return TokenEnd(text, pos + 1);
    const size_t end = TokenEnd(text, pos);
    if (end == pos)
        return pos + 1; // a stray delimiter
    if (IsUnsignedNumber(text.substr(pos, end - pos))) {
        size_t at = end;
        SkipPDFSpace(text, at);
        const size_t generationEnd = TokenEnd(text, at);
        if (generationEnd > at && IsUnsignedNumber(text.substr(at, generationEnd - at))) {
            at = generationEnd;
            SkipPDFSpace(text, at);
            if (TokenEnd(text, at) == at + 1 && text[at] == 'R')
                return at + 1;
        }
    }
    return end;
}

// A name's bytes (without its '/') with each "#" and two hexadecimal digits as the byte they
// give, so that "/Ti#74le" is the key Title; a '#' without two digits stays.
std::string DecodeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name[i] == '#' && i + 2 < name.size() && HexDigitValue(name[i + 1]) >= 0
            && HexDigitValue(name[i + 2]) >= 0) {
            out += char(HexDigitValue(name[i + 1]) * 16 + HexDigitValue(name[i + 2]));
            i += 2;
        } else {
            out += name[i];
        }
    }
    return out;
}

// The entries of a dictionary's text, in their order: each key (its name escapes decoded) with
// the text of its value as written. A value of any kind is passed over whole, so the keys after
// it are read; a dictionary nested as a value gives none of its own keys. The text ends at the
// dictionary's end or at a value that is cut short.
TDictionaryEntries DictionaryEntries(std::string_view text)
{
    std::vector<std::pair<std::string, std::string_view>> entries;
    size_t pos = 0;
    SkipPDFSpace(text, pos);
    if (text.substr(pos).starts_with("<<"))
        pos += 2;
    for (;;) {
        SkipPDFSpace(text, pos);
        if (pos >= text.size() || text.substr(pos).starts_with(">>"))
            break;
        if (text[pos] != '/') {
            pos = ValueEnd(text, pos);
            if (pos == std::string_view::npos)
                break;
            continue;
        }
        const size_t keyEnd = TokenEnd(text, pos + 1);
        std::string key = DecodeName(text.substr(pos + 1, keyEnd - pos - 1));
        pos = keyEnd;
        SkipPDFSpace(text, pos);
        if (pos >= text.size() || text.substr(pos).starts_with(">>"))
            break;
        const size_t start = pos;
        pos = ValueEnd(text, pos);
        if (pos == std::string_view::npos)
            break;
        if (!key.empty())
            entries.emplace_back(std::move(key), text.substr(start, pos - start));
    }
    return entries;
}

// The value of the first entry of the key; empty when there is none.
std::string_view EntryValue(const TDictionaryEntries& entries, std::string_view key)
{
    for (const auto& [k, v] : entries)
        if (k == key)
            return v;
    return {};
}

bool IsStringValue(std::string_view value)
{
    return !value.empty() && (value[0] == '(' || (value[0] == '<' && (value.size() < 2 || value[1] != '<')));
}

// The object number of a reference value ("12 0 R"); 0 for a value of any other kind.
int64_t ReferenceNumber(std::string_view value)
{
    if (value.empty() || value.back() != 'R')
        return 0;
    const size_t end = TokenEnd(value, 0);
    return IsUnsignedNumber(value.substr(0, end)) ? ReadDecimalInteger32(value.substr(0, end)).value_or(0) : 0;
}

// A value that is a plain non-negative integer; none for a value of any other kind.
std::optional<int64_t> IntegerValue(std::string_view value)
{
    if (value.starts_with('+'))
        value.remove_prefix(1);
    if (!IsUnsignedNumber(value))
        return std::nullopt;
    const std::optional<int32_t> number = ReadDecimalInteger32(value);
    return number ? std::optional<int64_t>(*number) : std::nullopt;
}

} // namespace rs::pdf
