// Text helpers of the KVLBasic unit for the case-insensitive searches that work on an upper-case
// copy of a text (the unit's own replace and the converter's). The rest of the unit's text helpers
// are declared in foundation/KVLBasic.h.
#pragma once

#include <string_view>

namespace rs {

// Whether upper-casing keeps the byte length of every character of the text, so that offsets in
// its upper-case copy are offsets in the text too. Bytes that begin no valid character stay as they
// are and count as kept.
[[nodiscard]] bool UpperCaseKeepsLengths(std::string_view text);

} // namespace rs
