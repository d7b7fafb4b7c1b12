// Conversion between UTF-8 text and UTF-16, as code units in memory and as little- or big-endian
// bytes in files. A malformed UTF-8 sequence (a stray byte, a truncated or overlong sequence, an
// encoded surrogate, a value above U+10FFFF) becomes one "?"; an unpaired surrogate in UTF-16 becomes
// "?" too, since UTF-8 cannot hold it.
#pragma once

#include "platform/Utf8.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

struct TUTF8Sequence
{
    char32_t value; // the code point, or the lead byte when the sequence is malformed
    uint32_t length; // bytes taken, at least 1
    bool valid;
};

// The UTF-8 sequence at p (p < end) as the conversion to UTF-16 reads it: a malformed one takes its
// lead byte and the continuation bytes that follow it, up to as many as the lead byte announces, so
// that it becomes one "?". Callers that map UTF-16 positions back to bytes walk with it too.
[[nodiscard]] inline TUTF8Sequence ReadUTF8Sequence(const unsigned char* p, const unsigned char* end)
{
    const unsigned char lead = p[0];
    if (lead < 0x80)
        return { lead, 1, true };
    const TUTF8Lead announced = UTF8LeadOf(lead);
    if (announced.need == 0)
        return { lead, 1, false };
    char32_t value = announced.bits;
    uint32_t length = 1;
    while (length <= announced.need && p + length < end && (p[length] & 0xC0) == 0x80) {
        value = (value << 6) | (p[length] & 0x3F);
        ++length;
    }
    if (length <= announced.need || value < announced.minimum || value > 0x10FFFF
        || (value >= 0xD800 && value <= 0xDFFF))
        return { lead, length, false };
    return { value, length, true };
}

// replaced, when given, receives the number of malformed sequences that became "?".
[[nodiscard]] std::u16string UTF8ToUTF16(std::string_view text, uint64_t* replaced = nullptr);
// replaced, when given, receives the number of unpaired surrogates that became "?".
[[nodiscard]] std::string UTF16ToUTF8(std::u16string_view units, uint64_t* replaced = nullptr);

// The same conversions on the byte form of UTF-16. An odd last byte is ignored; lost, when given,
// receives the number of unpaired surrogates that became "?" plus the odd byte dropped, if any.
[[nodiscard]] std::string UTF8ToUTF16Bytes(std::string_view text, bool bigEndian, uint64_t* replaced = nullptr);
[[nodiscard]] std::string UTF16BytesToUTF8(std::string_view bytes, bool bigEndian, uint64_t* lost = nullptr);

// The bytes UTF8ToUTF16Bytes gives, encoded into room, for a writer that encodes piece after piece:
// room keeps its memory from call to call and only grows (clearing only the growth, once), so that
// no byte is cleared or given fresh memory just before it is written. Gives the encoded bytes, which
// begin at room's start; whatever room holds beyond them means nothing. replaced as for
// UTF8ToUTF16Bytes.
[[nodiscard]] std::string_view EncodeUTF8AsUTF16BytesInto(
    std::string& room, std::string_view text, bool bigEndian, uint64_t* replaced = nullptr);

// For converting a file piece by piece into one text: appends the UTF-8 of one piece to text (room
// reserved for three bytes per unit, and kConversionSlack of LargeBuffers.h more, keeps the text
// from moving). Every piece holds whole units, and a high surrogate at its end counts as unpaired:
// a reader keeps such a unit back for the next piece. Gives the number of unpaired surrogates that
// became "?".
uint64_t AppendUTF16BytesAsUTF8(std::string& text, std::string_view bytes, bool bigEndian);

// Appends the UTF-8 text with every character as its UTF-8 form, where only ASCII is kept: each
// byte of a valid non-ASCII character becomes "?", and so does each malformed sequence, once. This
// is UTF-8 taken through UTF-16 and back with every byte above 0x7F replaced. replaced, when given,
// receives the number of characters (valid or malformed) that did not stay as they were.
[[nodiscard]] std::string UTF8ToAsciiWithQuestionMarks(std::string_view text, uint64_t* replaced = nullptr);

} // namespace rs
