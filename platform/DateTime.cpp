// Conversions between calendar fields and the date-time value; see DateTime.h.
#include "platform/DateTime.h"

#include <cmath>

namespace rs {

namespace {

    // Days are whole units of the value and times of day are fractions of one day, so every
    // conversion scales by this count of milliseconds.
    constexpr int64_t kMillisecondsPerDay = 86400000;
    // Days of 1 January 1 and 31 December 9999 counted from 30 December 1899.
    constexpr int64_t kFirstDay = -693593;
    constexpr int64_t kLastDay = 2958465;

    // Days since 1 January 1970 of a date in the proleptic Gregorian calendar (H. Hinnant's
    // days_from_civil, which works on whole 400-year eras so that no table is needed).
    constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day)
    {
        // Counts January and February as the last months of the year before, so a leap day falls
        // at the end of the shifted year. Tracing 1 January 1970 gives year 1969, era 4, yearOfEra
        // 369, dayOfYear 306, dayOfEra 135080, and a result of 0.
        year -= month <= 2;
        // Rounds the division down for negative years, which truncating division would round
        // toward zero.
        const int64_t era = (year >= 0 ? year : year - 399) / 400;
        const int64_t yearOfEra = year - era * 400;
        // Counts days before the month in a year that starts in March. For example, January is
        // index 10, giving (1530 + 2) / 5 = 306.
        const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
        const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
        return era * 146097 + dayOfEra - 719468;
    }

    void CivilFromDays(int64_t days, TDateTimeParts& parts)
    {
        days += 719468;
        // Rounds the division down for days before the era start, as DaysFromCivil does for years.
        const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
        const int64_t dayOfEra = days - era * 146097;
        // Removes the leap days that fall within the era before dividing by 365, so yearOfEra
        // stays within 0..399.
        const int64_t yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
        const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
        const int64_t monthIndex = (5 * dayOfYear + 2) / 153;
        parts.Day = int32_t(dayOfYear - (153 * monthIndex + 2) / 5 + 1);
        parts.Month = int32_t(monthIndex < 10 ? monthIndex + 3 : monthIndex - 9);
        // January and February belong to the year after the shifted year that holds them.
        parts.Year = int32_t(yearOfEra + era * 400 + (parts.Month <= 2));
    }

    // 1 January 1970 counted from 30 December 1899.
    constexpr int64_t kUnixEpochDay = -DaysFromCivil(1899, 12, 30);

    // 2000 is a leap year and 1900 is not.
    bool IsLeapYear(int32_t year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

} // namespace

std::optional<TDateTime> TryEncodeDate(int32_t year, int32_t month, int32_t day)
{
    static constexpr int32_t kDaysInMonth[12] = { 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31 };
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1)
        return std::nullopt;
    // This rejects 29 February 1900 and accepts 29 February 2000.
    const int32_t monthLength = kDaysInMonth[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0);
    if (day > monthLength)
        return std::nullopt;
    // The day count is shifted from 1970 to 30 December 1899, so 1 January 1970 gives 25569.
    return TDateTime(DaysFromCivil(year, month, day) + kUnixEpochDay);
}

std::optional<TDateTime> TryEncodeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond)
{
    if (hour < 0 || hour >= 24 || minute < 0 || minute >= 60 || second < 0 || second >= 60 || millisecond < 0
        || millisecond >= 1000)
        return std::nullopt;
    const int64_t milliseconds = ((int64_t(hour) * 60 + minute) * 60 + second) * 1000 + millisecond;
    // For example, 18:00:00.000 gives 64800000 / 86400000 = 0.75.
    return TDateTime(double(milliseconds) / double(kMillisecondsPerDay));
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time)
{
    const double day = std::trunc(date);
    const double fraction = std::fabs(time - std::trunc(time));
    // A negative date carries its time away from zero: day -1 at 06:00 gives -1.25, which
    // DecodeDateTime reads back as 06:00.
    return day < 0 ? day - fraction : day + fraction;
}

TDateTimeParts DecodeDateTime(TDateTime value)
{
    TDateTimeParts parts;
    if (std::isnan(value))
        return parts;
    // Round the whole value to milliseconds first, so that a time a hair below midnight carries
    // into the next day instead of showing as 24:00.
    constexpr double kFirstMillisecond = double(kFirstDay * kMillisecondsPerDay - (kMillisecondsPerDay - 1));
    constexpr double kLastMillisecond = double(kLastDay * kMillisecondsPerDay + (kMillisecondsPerDay - 1));
    double scaled = value * double(kMillisecondsPerDay);
    // Rounds half away from zero, because the conversion to int64_t below truncates.
    scaled = scaled < 0 ? scaled - 0.5 : scaled + 0.5;
    // Clamping keeps the conversion from overflowing and keeps years within 1..9999.
    if (scaled < kFirstMillisecond)
        scaled = kFirstMillisecond;
    if (scaled > kLastMillisecond)
        scaled = kLastMillisecond;
    const int64_t milliseconds = int64_t(scaled);
    const int64_t day = milliseconds / kMillisecondsPerDay;
    int64_t timeOfDay = milliseconds % kMillisecondsPerDay;
    // Truncating division leaves a negative remainder for negative values. For example, -1.25
    // gives day -1 and 21600000 ms, which is 06:00.
    if (timeOfDay < 0)
        timeOfDay = -timeOfDay;
    CivilFromDays(day - kUnixEpochDay, parts);
    parts.Hour = int32_t(timeOfDay / 3600000);
    parts.Minute = int32_t(timeOfDay / 60000 % 60);
    parts.Second = int32_t(timeOfDay / 1000 % 60);
    parts.Millisecond = int32_t(timeOfDay % 1000);
    return parts;
}

} // namespace rs
