// The object syntax of a PDF file as the information reader scans it: white space and comments,
// strings, names, arrays, dictionaries and references, each passed over whole from where it begins,
// and a dictionary's entries read from its text. Nothing here reads beyond the text it is given;
// nesting is followed by counting, never by recursion.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rs::pdf {

using TDictionaryEntries = std::vector<std::pair<std::string, std::string_view>>;

// Strips the bytes of the set from both ends.
[[nodiscard]] std::string_view TrimSet(std::string_view text, std::string_view set);
// The white-space bytes of the format: NUL, TAB, LF, FF, CR and the blank.
[[nodiscard]] bool IsPDFWhiteSpace(char c);
[[nodiscard]] bool IsPDFDelimiter(char c);
// Passes over white space and comments (from '%' to the end of its line).
void SkipPDFSpace(std::string_view text, size_t& pos);
// One past the literal string, hexadecimal string, array or dictionary opening at pos (npos when
// the text ends first); one past a name or another token of regular bytes.
[[nodiscard]] size_t LiteralStringEnd(std::string_view text, size_t pos);
[[nodiscard]] size_t HexStringEnd(std::string_view text, size_t pos);
[[nodiscard]] size_t ContainerEnd(std::string_view text, size_t pos);
[[nodiscard]] size_t TokenEnd(std::string_view text, size_t pos);
[[nodiscard]] bool IsUnsignedNumber(std::string_view token);
// One past the value of any kind that begins at pos, a reference ("12 0 R") taken as one value;
// npos when the text ends inside it.
[[nodiscard]] size_t ValueEnd(std::string_view text, size_t pos);
// A name's bytes (without its '/') with its "#xx" escapes decoded.
[[nodiscard]] std::string DecodeName(std::string_view name);
// The entries of a dictionary's text, in their order, each key with the text of its value.
[[nodiscard]] TDictionaryEntries DictionaryEntries(std::string_view text);
// The value of the first entry of the key; empty when there is none.
[[nodiscard]] std::string_view EntryValue(const TDictionaryEntries& entries, std::string_view key);
[[nodiscard]] bool IsStringValue(std::string_view value);
// The object number of a reference value; 0 for a value of any other kind.
[[nodiscard]] int64_t ReferenceNumber(std::string_view value);
// A value that is a plain non-negative integer within 32 bits; none for any other.
[[nodiscard]] std::optional<int64_t> IntegerValue(std::string_view value);

} // namespace rs::pdf
