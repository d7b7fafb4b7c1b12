// Small value types that the text engine shares with its callers: the writing case that the
// converter and the CSV document apply to text.
#pragma once

#include <cstdint>

namespace rs {

// How the case of a text is rewritten; the ordinal values are stored in settings, so they are fixed.
enum TWritingType : int32_t {
    wtKeep = 0,
    wtUppercase = 1,
    wtLowercase = 2,
    wtUppercaseWords = 3,
    wtUppercaseFirstLetter = 4,
    wtRandom = 5,
};

} // namespace rs
