// Decoding the bytes of outside data into UTF-8 by the encoding the data itself names: an encoding
// name (an XML or HTML declaration, a content type) or a Windows code page number (an RTF \ansicpg).
// Every reader that meets such a declaration asks here. The pages of the program's own tables (UTF-8,
// UTF-16, ISO 8859-1 and -2, Windows-1250 to 1253) are decoded as the text files are; every other
// encoding goes through the C library's converter (iconv), which knows the other Windows pages, the
// ISO 8859 family, KOI8, the East Asian multi-byte encodings and many more.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// The bytes decoded from the named encoding (letter case, and blanks around the name, do not
// matter), as valid UTF-8: every byte sequence that is no text of the encoding, and a sequence cut
// off by the end, reads as U+FFFD. Nothing when the name names no encoding that can be converted
// here, so that a caller never reads a value as the wrong characters. A UTF-16 name without a byte
// order takes the order of a byte-order mark at the start (which is skipped), else big-endian; in
// UTF-16 an unpaired surrogate reads as "?", as it does in the program's text files.
[[nodiscard]] std::optional<std::string> DecodeNamedEncoding(std::string_view bytes, std::string_view name);

// The same for a Windows code page number (1252, 932, 28595, 65001, ...).
[[nodiscard]] std::optional<std::string> DecodeCodePageNumber(std::string_view bytes, uint32_t codePage);

// Whether DecodeNamedEncoding and DecodeCodePageNumber can decode the encoding.
[[nodiscard]] bool CanDecodeNamedEncoding(std::string_view name);
[[nodiscard]] bool CanDecodeCodePageNumber(uint32_t codePage);

} // namespace rs
