// Fuzz target: the date-time and digit patterns stored in settings files (number cells, the date
// placeholders of name patterns), written with arbitrary values. The first eight bytes are the value
// (any double: dates far outside the calendar, NaN and the infinities included), the rest the
// pattern. Whatever both hold, writing must end without a crash, and what a pattern writes stays
// within a fixed number of bytes for each of its characters (plus the longest number a double gives).
#include "foundation/KVLFormatPatterns.h"
#include "fuzz/FuzzRequire.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string_view>

using rs::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < sizeof(double))
        return 0;
    double value = 0;
    std::memcpy(&value, data, sizeof value);
    const std::string_view pattern(reinterpret_cast<const char*>(data + sizeof value), size - sizeof value);
    const size_t bound = 16 * (pattern.size() + 1) + 400;
    Require(rs::FormatDateTimeWithPattern(pattern, value).size() <= bound);
    Require(rs::FormatFloatWithPattern(pattern, value).size() <= bound);
    (void)rs::DateTimeToDefaultText(value);
    return 0;
}
