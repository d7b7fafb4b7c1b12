// The program's date-time value and its encoding: a double counting days since
// 30 December 1899, with the time of day as the fraction. For dates before that day the value is
// negative and the fraction still counts forward from midnight (-1.25 is 29 December 1899, 06:00),
// so a date and a time are joined with ComposeDateTime rather than a plain sum.
#pragma once

#include <cstdint>
#include <optional>

namespace rs {

using TDateTime = double;

struct TDateTimeParts
{
    int32_t Year = 1899;
    int32_t Month = 12;
    int32_t Day = 30;
    int32_t Hour = 0;
    int32_t Minute = 0;
    int32_t Second = 0;
    int32_t Millisecond = 0;
};

// A valid date has a year of 1 to 9999, a month of 1 to 12 and a day that month has.
[[nodiscard]] std::optional<TDateTime> TryEncodeDate(int32_t year, int32_t month, int32_t day);
// A valid time has an hour below 24, minutes and seconds below 60 and milliseconds below 1000.
[[nodiscard]] std::optional<TDateTime> TryEncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond);
// The value of the date's day at the time's time of day, for dates on either side of 1899-12-30.
[[nodiscard]] TDateTime ComposeDateTime(TDateTime date, TDateTime time);
// The calendar fields, the time rounded to the nearest millisecond (a time that rounds up to
// midnight moves to the next day). Values beyond 1 January 1 and 31 December 9999 are clamped to
// those days, and a value that is not a number decodes as 30 December 1899, 00:00.
[[nodiscard]] TDateTimeParts DecodeDateTime(TDateTime value);

} // namespace rs
