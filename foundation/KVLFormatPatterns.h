// Dates and numbers written by pattern, with the locale's separators: the date-time pattern letters
// the program stores in its settings (d, m, y, h, n, s, z, "am/pm", quoted text), the digit
// patterns of number cells ("0" a digit always written, "#" a digit written only when it is needed,
// "." the decimal separator, "," anywhere before it turning on thousands grouping), and the
// default date-and-time text of the user's locale.
#pragma once

#include "platform/DateTime.h"

#include <string>
#include <string_view>

namespace rs {

// The value written with the pattern. "dd", "mm", "hh", "nn", "ss" are two-digit fields, "d", "m",
// "h", "n", "s" the same without a leading zero, "yyyy" a four-digit and "yy" a two-digit year, "z"
// and "zzz" the milliseconds; "m" or "mm" right after an hour field are minutes. "am/pm" and "a/p"
// make the hours 12-hour ones. Text in quotes is copied without its quotes, every other character
// as it stands.
[[nodiscard]] std::string FormatDateTimeWithPattern(std::string_view pattern, TDateTime value);

// The value written with a digit pattern; the decimal separator and the thousands separator are the
// default format settings'. The value is rounded to the pattern's decimals (to the nearest); a value that is not a
// number or infinite is written as "NAN", "INF" or "-INF".
[[nodiscard]] std::string FormatFloatWithPattern(std::string_view pattern, double value);

// The locale's short date, a space and its long time; only the date when the time is exactly
// midnight.
[[nodiscard]] std::string DateTimeToDefaultText(TDateTime value);

} // namespace rs
