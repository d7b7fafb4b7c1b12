// File times as the program shows them, and the date format of the user's locale: a file time turned
// into a local date-time of the current time zone (summer time included, to the millisecond), the
// three times of one path, and the locale's short date and long time formats written with the
// program's own pattern letters (d, m, y for the date; h, n, s, z for the time; "am/pm").
#pragma once

#include "platform/DateTime.h"
#include "platform/FileSearch.h"

#include <string>

namespace rs {

// The local date-time of a file time; 0 for a time of 0 (a time the file system does not keep) and
// for a time the calendar cannot hold.
[[nodiscard]] TDateTime FileTimeToLocal(TFileTimeNs time);

struct TFileTimes
{
    TFileTimeNs Creation = 0; // 0 where the file system keeps no birth time
    TFileTimeNs LastAccess = 0;
    TFileTimeNs LastWrite = 0;
};

// The times of what the path leads to (links followed); False, with all times 0, when it cannot be
// looked up.
[[nodiscard]] bool GetFileTimes(const std::string& path, TFileTimes& times);

// The locale's short date format and long time format in the program's pattern letters. Text the
// locale quotes stays quoted; pattern letters the program has no use for (time zones) are dropped.
[[nodiscard]] std::string LocaleShortDateFormat();
[[nodiscard]] std::string LocaleLongTimeFormat();
// A Qt date or time pattern written with the program's pattern letters.
[[nodiscard]] std::string QtPatternToDateFormat(const std::string& pattern);

} // namespace rs
