// Whole-text transforms for markup and addresses: percent-encoding and decoding, removal of tags,
// and the decoding and encoding of HTML character references. The converter's rewrite steps call
// them on the whole text. They keep no state, report no errors, fetch nothing and may run on any
// thread; text that is not what a function expects is copied.
#pragma once

#include "textengine/KVLTextFiles.h"

#include <optional>
#include <string>
#include <string_view>

namespace rs {

// Letters, digits and "*-.@_" stay; every other byte becomes '%' and two upper-case hex digits.
[[nodiscard]] std::string UrlEncode(std::string_view text);
// codePage 65001 writes each escaped byte as it is, 88591 writes it as the Latin-1 character in
// UTF-8, and any other code page drops valid escapes. An escape whose bytes are not hexadecimal
// digits is copied; '+' stays '+'.
[[nodiscard]] std::string UrlDecode(std::string_view text, CodePageId codePage);
// Drops every byte from a '<' up to and including the next '>' (to the end without one).
[[nodiscard]] std::string RemoveTags(std::string_view text);
// Resolves named references of the known set and numeric references; everything else, NUL bytes
// and invalid UTF-8 included, comes out as it went in. Never longer than its input.
[[nodiscard]] std::string NamedCharsDecode(std::string_view text);
// The code point that a name of the known set stands for (the name of a reference without its '&'
// and ';', letter case as written); none for any other name.
[[nodiscard]] std::optional<char32_t> KnownHtmlNamedChar(std::string_view name);
// The character that an HTML numeric reference to the value stands for: the references 0x80 to 0x9F
// name the Windows-1252 characters of those bytes (&#128; is the euro sign), as the HTML standard
// reads them; the five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D) and every
// other value stand for themselves.
[[nodiscard]] char32_t HtmlReferencedCodePoint(char32_t value);
// Writes '"', '&', '<' and '>' and every character above U+009F as a reference (by name where the
// set has one), so that NamedCharsDecode gives the text back. The C1 controls U+0080 to U+009F stay
// as they are: a reference to them would decode to the Windows-1252 characters of those bytes. A
// byte that begins no valid UTF-8 sequence counts as the character of its value.
[[nodiscard]] std::string NamedCharsEncode(std::string_view text);

} // namespace rs
