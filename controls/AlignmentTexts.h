// The key words under which horizontal and vertical alignments are stored in settings files
// ("left", "right", "center"; "top", "center", "bottom"), kept in one place so that the alignment
// lists, the options panel and the settings object read and write the same words.
#pragma once

#include "foundation/KVLBasicTypes.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// "left", "right" or "center".
[[nodiscard]] std::string AlignmentToText(TAlignment alignment);
// Exactly one of the three words (case-sensitive) gives its alignment; any other text the default.
[[nodiscard]] TAlignment TextToAlignment(std::string_view text, TAlignment defaultValue);

// "top", "center" or "bottom".
[[nodiscard]] std::string AlignmentVerticalToText(TAlignmentVertical alignment);
// Exactly one of the three words (case-sensitive) gives its alignment; any other text the default.
[[nodiscard]] TAlignmentVertical TextToAlignmentVertical(std::string_view text, TAlignmentVertical defaultValue);
// 0, 1 and 2 give top, center and bottom; any other number is no stored value and gives top.
[[nodiscard]] TAlignmentVertical IntToAlignmentVertical(int32_t value);

} // namespace rs
