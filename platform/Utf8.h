// Walking UTF-8 text code point by code point, simple case mapping, and the absent marker.
// Every per-character helper of the program goes through here, so that all of them agree on how a
// malformed byte is counted: a byte that begins no valid sequence is one code point of its own value.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// The one-byte text whose byte is 0 marks an absent or cancelled text wherever the empty text is a
// valid value (a cancelled input, a missing cell, a button left out).
[[nodiscard]] const std::string& AbsentText();
[[nodiscard]] bool IsAbsent(std::string_view text);

// What a lead byte from 0xC0 to 0xF7 announces: the number of continuation bytes that follow, the value
// bits it carries, and the smallest code point its sequence may hold without being overlong. Any
// other byte announces nothing (need 0). The decoders differ in what they make of a malformed
// sequence, but they all read lead bytes alike.
struct TUTF8Lead
{
    uint32_t need;
    char32_t bits;
    char32_t minimum;
};

[[nodiscard]] constexpr TUTF8Lead UTF8LeadOf(unsigned char lead)
{
    if (lead >= 0xC0 && lead <= 0xDF)
        return { 1, char32_t(lead & 0x1F), 0x80 };
    if (lead >= 0xE0 && lead <= 0xEF)
        return { 2, char32_t(lead & 0x0F), 0x800 };
    if (lead >= 0xF0 && lead <= 0xF7)
        return { 3, char32_t(lead & 0x07), 0x10000 };
    return { 0, 0, 0 };
}

struct TCodePoint
{
    char32_t value; // the code point, or the byte's value when no valid sequence begins there
    uint32_t length; // bytes taken: 1 to 4, never 0 inside the text
    bool valid; // false when the byte began no valid (shortest-form, non-surrogate) sequence
};

// The code point that begins at byte offset pos (0-based). pos must lie inside the text.
[[nodiscard]] TCodePoint DecodeCodePoint(std::string_view text, size_t pos);
// Appends the UTF-8 form of a code point; values above U+10FFFF or surrogates append "?".
void AppendCodePoint(std::string& out, char32_t codePoint);
[[nodiscard]] std::string CodePointToUTF8(char32_t codePoint);
// True when every byte of the text belongs to a valid UTF-8 sequence.
[[nodiscard]] bool IsValidUTF8(std::string_view text);
// The text with U+FFFD in place of each piece that is no valid UTF-8: a byte that begins no sequence,
// and the longest start of a sequence that an unfitting byte or the end of the text cuts short (so an
// overlong form or a surrogate gives one U+FFFD for each of its bytes, and a cut sequence one for all
// of it). Valid text comes back unchanged.
[[nodiscard]] std::string UTF8WithReplacements(std::string_view text);
// The text with every character written out that would act on a display or terminal instead of
// showing, so that names which differ only in such characters look different and none can steer
// what shows it: line feed as "\n", tab as "\t", the backslash itself as "\\" (so that no name reads
// as the escape of another), and as "\xHH" for each of their bytes every other control character
// (U+0000 to U+001F, U+007F, U+0080 to U+009F: a terminal takes U+009B, and a lone 0x9B byte, as the
// start of a command), every format character of Unicode (general category Cf: the marks,
// embeddings, overrides and isolates of the reading direction, which reorder what follows them, and
// the invisible ones such as U+00AD, U+200B to U+200D, U+2060 and U+FEFF, which make "a<U+200B>.txt"
// look like "a.txt"), every other default-ignorable code point (drawn as nothing: U+034F, the Hangul
// fillers U+115F, U+1160, U+3164 and U+FFA0, the variation selectors, ...), every noncharacter
// (U+FDD0 to U+FDEF, U+FFFE, U+FFFF and the last two of every plane), the line and paragraph
// separators (U+2028, U+2029) and every byte that belongs to no valid UTF-8 sequence. The table of
// these characters is generated from the Unicode data files by tools/gen_invisible_characters.py.
// Everything else stays; a text without any of these comes back unchanged, a changed one is longer.
[[nodiscard]] std::string EscapeControlCharacters(std::string_view text);
[[nodiscard]] size_t CodePointCount(std::string_view text);
// Byte offset of the code point with the 0-based index; the text's length when the index is past the end.
[[nodiscard]] size_t CodePointOffset(std::string_view text, size_t index);
// Byte offset at which the code point that contains byte offset pos begins, for cutting text without
// splitting a sequence.
[[nodiscard]] size_t CodePointStart(std::string_view text, size_t pos);

// Simple one-to-one case mapping of Unicode without language-specific rules ("ß" has no upper-case
// form). Code points without a mapping come back unchanged.
[[nodiscard]] char32_t UpperCaseCodePoint(char32_t codePoint);
[[nodiscard]] char32_t LowerCaseCodePoint(char32_t codePoint);
// Case mapping of a UTF-8 text; bytes that begin no valid sequence are copied unchanged. The result
// may differ from the input in byte length ("ı" upper-cases to "I").
[[nodiscard]] std::string UTF8UpperCase(std::string_view text);
[[nodiscard]] std::string UTF8LowerCase(std::string_view text);

} // namespace rs
