// UTF-8 walking and simple case mapping; see Utf8.h.
#include "platform/Utf8.h"

#include "platform/Ascii.h"

#include <algorithm>
#include <iterator>

namespace rs {

namespace {

    struct TCasePair
    {
        char32_t from;
        char32_t to;
    };

#include "platform/CaseTables.inc"

    struct TCodePointRange
    {
        char32_t first;
        char32_t last;
    };

#include "platform/InvisibleCharacters.inc"

    // True for a character that does not show or acts on the text around it instead of showing: a
    // default-ignorable code point (an invisible joiner, filler or variation selector, drawn as
    // nothing), a format character (a direction mark, embedding, override or isolate, the byte-order
    // mark, a tag), a line or paragraph separator, or a noncharacter.
    bool IsInvisibleCharacter(char32_t codePoint)
    {
        // Binary search on the last code point of each range: the first range whose last is not
        // below codePoint is the only one that can hold it, which needs the table sorted and its
        // ranges disjoint.
        const auto found = std::lower_bound(std::begin(kInvisibleCharacterRanges), std::end(kInvisibleCharacterRanges),
            codePoint, [](const TCodePointRange& range, char32_t value) { return range.last < value; });
        // Past the end, or a range that starts above codePoint, means codePoint falls in a gap
        // between ranges.
        return found != std::end(kInvisibleCharacterRanges) && found->first <= codePoint;
    }

    // Looks codePoint up in a case table sorted by from; a code point the table does not list maps
    // to itself.
    template <size_t N> char32_t MapCodePoint(const TCasePair (&table)[N], char32_t codePoint)
    {
        auto found = std::lower_bound(std::begin(table), std::end(table), codePoint,
            [](const TCasePair& pair, char32_t value) { return pair.from < value; });
        return (found != std::end(table) && found->from == codePoint) ? found->to : codePoint;
    }

    // Shared loop of UTF8UpperCase and UTF8LowerCase: ASCII bytes take the cheap byte map, decoded
    // code points take the code point map and are written again as UTF-8.
    template <typename AsciiMap, typename CodePointMap>
    std::string MapText(std::string_view text, AsciiMap asciiMap, CodePointMap codePointMap)
    {
        std::string out;
        out.reserve(text.size());
        size_t pos = 0;
        while (pos < text.size()) {
            const auto byte = static_cast<unsigned char>(text[pos]);
            if (byte < 0x80) {
                out.push_back(static_cast<char>(asciiMap(byte)));
                ++pos;
                continue;
            }
            // Each malformed byte has length 1 here, so it is copied alone and the walk resumes at
            // the very next byte.
            const TCodePoint cp = DecodeCodePoint(text, pos);
            if (cp.valid)
                AppendCodePoint(out, codePointMap(cp.value));
            else
                out.append(text.substr(pos, cp.length));
            pos += cp.length;
        }
        return out;
    }

} // namespace

// A function-local static, built once on first call; every caller gets the same object.
const std::string& AbsentText()
{
    static const std::string absent(1, '\0');
    return absent;
}

// Compares content, not identity: any one-byte text holding 0 counts as absent, wherever it was
// made.
bool IsAbsent(std::string_view text) { return text.size() == 1 && text[0] == '\0'; }

TCodePoint DecodeCodePoint(std::string_view text, size_t pos)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    const size_t size = text.size();
    const unsigned char lead = bytes[pos];
    const TCodePoint invalid { lead, 1, false };
    if (lead < 0x80)
        return { lead, 1, true };

    // 0xC0, 0xC1 and 0xF5 to 0xF7 announce sequences too; the overlong and range checks below reject them.
    const TUTF8Lead announced = UTF8LeadOf(lead);
    // For example, "é" is C3 A9: the lead C3 announces 1 continuation byte, so length is 2 and
    // value becomes (0x03 << 6) | 0x29 = 0xE9.
    const uint32_t length = announced.need + 1;
    // A sequence that would run past the end is malformed, and only its lead byte is taken.
    if (announced.need == 0 || pos + length > size)
        return invalid;
    char32_t value = announced.bits;
    for (uint32_t i = 1; i < length; ++i) {
        const unsigned char next = bytes[pos + i];
        if ((next & 0xC0) != 0x80)
            return invalid;
        value = (value << 6) | (next & 0x3F);
    }
    // Rejects overlong forms (C0 80 gives 0, below the minimum 0x80), values above U+10FFFF (F5
    // and above), and surrogates (ED A0 80 gives 0xD800).
    if (value < announced.minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return invalid;
    return { value, length, true };
}

// Works on any char32_t; for example U+20AC gives E2 82 AC: 0xE0 | 0x2, 0x80 | 0x02, 0x80 | 0x2C.
void AppendCodePoint(std::string& out, char32_t codePoint)
{
    if (codePoint < 0x80) {
        out.push_back(static_cast<char>(codePoint));
    } else if (codePoint < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint >= 0xD800 && codePoint <= 0xDFFF) {
        // Surrogates have no UTF-8 form, so they become "?", as do values above U+10FFFF.
        out.push_back('?');
    } else if (codePoint < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else if (codePoint <= 0x10FFFF) {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    } else {
        out.push_back('?');
    }
}

std::string CodePointToUTF8(char32_t codePoint)
{
    std::string out;
    AppendCodePoint(out, codePoint);
    return out;
}

bool IsValidUTF8(std::string_view text)
{
    for (size_t pos = 0; pos < text.size();) {
        const TCodePoint cp = DecodeCodePoint(text, pos);
        if (!cp.valid)
            return false;
        pos += cp.length;
    }
    return true;
}

std::string UTF8WithReplacements(std::string_view text)
{
    // Valid text is copied once, with no second pass.
    if (IsValidUTF8(text))
        return std::string(text);
    static constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    std::string out;
    out.reserve(text.size() + text.size() / 2);
    size_t pos = 0;
    while (pos < text.size()) {
        const auto lead = static_cast<unsigned char>(text[pos]);
        if (lead < 0x80) {
            out += char(lead);
            ++pos;
            continue;
        }
        // The continuation bytes a lead byte allows; the first may be narrowed so that the sequence
        // is neither overlong, nor a surrogate, nor beyond U+10FFFF.
        size_t need = 0;
        // low and high bound the next continuation byte; after the first continuation byte, they
        // widen to 80..BF.
        unsigned char low = 0x80, high = 0xBF;
        if (lead >= 0xC2 && lead <= 0xDF) {
            need = 1;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            need = 2;
            // E0 needs A0 or above (no overlong form), and ED needs 9F or below (no surrogate).
            low = lead == 0xE0 ? 0xA0 : 0x80;
            high = lead == 0xED ? 0x9F : 0xBF;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            need = 3;
            // F0 needs 90 or above (no overlong form), and F4 needs 8F or below (nothing beyond
            // U+10FFFF).
            low = lead == 0xF0 ? 0x90 : 0x80;
            high = lead == 0xF4 ? 0x8F : 0xBF;
        }
        size_t taken = 1;
        while (taken <= need && pos + taken < text.size()) {
            const auto next = static_cast<unsigned char>(text[pos + taken]);
            if (next < low || next > high)
                break;
            low = 0x80;
            high = 0xBF;
            ++taken;
        }
        // For example, E0 80 80 stops at the first 80 (below A0): E0 gives one U+FFFD, and each 80
        // then begins nothing and gives one more. A cut E2 82 at the end gives one U+FFFD for both
        // bytes.
        if (need > 0 && taken == need + 1)
            out += text.substr(pos, taken);
        else
            out += kReplacement;
        pos += taken;
    }
    return out;
}

size_t CodePointCount(std::string_view text)
{
    size_t count = 0;
    size_t pos = 0;
    while (pos < text.size()) {
        // Plain ASCII is by far the common case; skip the decoder for it.
        if (static_cast<unsigned char>(text[pos]) < 0x80)
            ++pos;
        else
            pos += DecodeCodePoint(text, pos).length;
        // A malformed byte has length 1, so "\xE2\x82" counts as 2 code points.
        ++count;
    }
    return count;
}

size_t CodePointOffset(std::string_view text, size_t index)
{
    size_t pos = 0;
    // Each step moves one code point, so index 2 in "aéb" moves 1 and then 2 bytes and gives
    // offset 3.
    while (index > 0 && pos < text.size()) {
        pos += DecodeCodePoint(text, pos).length;
        --index;
    }
    return std::min(pos, text.size());
}

size_t CodePointStart(std::string_view text, size_t pos)
{
    if (pos >= text.size())
        return text.size();
    // A valid sequence is at most four bytes long, so its start lies at most three bytes back.
    for (size_t back = 1; back <= 3 && back <= pos; ++back) {
        const size_t start = pos - back;
        const TCodePoint cp = DecodeCodePoint(text, start);
        // cp.length > back means the sequence at start reaches over pos; a valid sequence that
        // ends before pos does not contain it.
        if (cp.valid && cp.length > back)
            return start;
    }
    // An ASCII byte, a lead byte, or a byte of no valid sequence begins its own code point.
    return pos;
}

char32_t UpperCaseCodePoint(char32_t codePoint) { return MapCodePoint(kUpperCasePairs, codePoint); }

char32_t LowerCaseCodePoint(char32_t codePoint) { return MapCodePoint(kLowerCasePairs, codePoint); }

std::string UTF8UpperCase(std::string_view text)
{
    return MapText(
        text, [](unsigned char c) { return AsciiToUpper(c); }, UpperCaseCodePoint);
}

std::string UTF8LowerCase(std::string_view text)
{
    return MapText(
        text, [](unsigned char c) { return AsciiToLower(c); }, LowerCaseCodePoint);
}

std::string EscapeControlCharacters(std::string_view text)
{
    // Most names hold none of these: they come back as they are, without a second pass.
    const auto plain = [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x7F && c != '\\';
    };
    // The backslash is not plain, so a text holding one always goes through the escaping loop and
    // comes out longer.
    if (std::all_of(text.begin(), text.end(), plain))
        return std::string(text);
    static constexpr char kHex[] = "0123456789abcdef";
    std::string result;
    result.reserve(text.size() + 16);
    // Writes each byte as lower-case "\xhh"; a multi-byte character is escaped byte by byte.
    const auto escape = [&result](std::string_view bytes) {
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            result += "\\x";
            result += kHex[byte >> 4];
            result += kHex[byte & 15];
        }
    };
    for (size_t pos = 0; pos < text.size();) {
        const char c = text[pos];
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x80) {
            const TCodePoint point = DecodeCodePoint(text, pos);
            const std::string_view bytes = text.substr(pos, point.length);
            // value <= 0x9F catches the C1 controls U+0080 to U+009F, for example C2 85 becomes
            // "\xc2\x85"; a lone 9B byte is malformed and becomes "\x9b".
            if (!point.valid || point.value <= 0x9F || IsInvisibleCharacter(point.value))
                escape(bytes);
            else
                result += bytes;
            pos += point.length;
            continue;
        }
        // Only ASCII bytes reach this point, because all non-ASCII bytes were handled above.
        if (c == '\n')
            result += "\\n";
        else if (c == '\t')
            result += "\\t";
        else if (c == '\\')
            result += "\\\\";
        else if (byte < 0x20 || byte == 0x7F)
            escape(text.substr(pos, 1));
        else
            result += c;
        ++pos;
    }
    return result;
}

} // namespace rs
