// The integer conversion that every number text of the program goes through: optional
// leading blanks or tabs, an optional sign, an optional base prefix ("$", "x" or "0x" hexadecimal,
// "%" binary, "&" octal), then digits of that base, read whole and within the type's signed range.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rs {

[[nodiscard]] std::optional<int32_t> ReadInteger32(std::string_view text);
[[nodiscard]] std::optional<int64_t> ReadInteger64(std::string_view text);

// A text is a valid integer when it is non-empty, shorter than 256 bytes and reads whole as a
// signed 32-bit integer; so "$1F" and " 7" are integers, "7 " is not.
[[nodiscard]] bool IsValidInteger(std::string_view text);

// Plain decimal: an optional sign and one or more digits, nothing else (no blanks, no prefixes),
// within the signed 32-bit range. For numbers inside markup and stored lists, where "$1F" or " 7"
// must not count as numbers.
[[nodiscard]] std::optional<int32_t> ReadDecimalInteger32(std::string_view text);

} // namespace rs
