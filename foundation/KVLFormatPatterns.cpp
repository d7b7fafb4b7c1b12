// Dates and numbers written by pattern.
#include "foundation/KVLFormatPatterns.h"

#include "platform/FileTimes.h"
#include "platform/FormatSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace rs {

namespace {

    // Left-pads the decimal text with zeros up to width and never cuts it, so Padded(7, 2) gives
    // "07", Padded(5, 4) gives "0005" and Padded(123, 2) stays "123".
    std::string Padded(int64_t value, size_t width)
    {
        std::string text = std::to_string(value);
        if (text.size() < width)
            text.insert(0, width - text.size(), '0');
        return text;
    }

    // Lowers ASCII letters only; every other byte passes through, so UTF-8 sequences are never
    // changed.
    char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

    // Only the text is lowered, so word must already be lower case; at must not exceed text.size()
    // for the length check to hold.
    bool StartsWithNoCase(std::string_view text, size_t at, std::string_view word)
    {
        if (text.size() - at < word.size())
            return false;
        for (size_t k = 0; k < word.size(); ++k)
            if (Lower(text[at + k]) != word[k])
                return false;
        return true;
    }

    // Counts the same letter ignoring case, so "dD" is a run of two; the result is at least one
    // because at is inside the text.
    size_t RunLength(std::string_view text, size_t at)
    {
        const char c = Lower(text[at]);
        size_t end = at;
        while (end < text.size() && Lower(text[end]) == c)
            ++end;
        return end - at;
    }

    // The first group takes the one to three digits left over, so "1234567" gives 1, then 234 and
    // 567: "1,234,567" with a comma separator; an empty separator leaves the digits as they are.
    std::string GroupDigits(const std::string& digits, const std::string& separator)
    {
        if (separator.empty() || digits.size() <= 3)
            return digits;
        std::string grouped;
        const size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
        grouped.append(digits, 0, first);
        for (size_t at = first; at < digits.size(); at += 3)
            grouped.append(separator).append(digits, at, 3);
        return grouped;
    }

    // The magnitude with the given decimals, split at the point: "12", "345".
    void FixedParts(double magnitude, int decimals, std::string& integerPart, std::string& fraction)
    {
        // The buffer holds the largest finite double's 309 integer digits plus the point and at
        // most 18 decimals; with zero decimals "%f" writes no point, so the fraction comes back
        // empty.
        char buffer[400];
        std::snprintf(buffer, sizeof buffer, "%.*f", decimals, magnitude);
        const std::string text(buffer);
        const size_t point = text.find('.');
        integerPart = text.substr(0, point);
        fraction = point == std::string::npos ? std::string() : text.substr(point + 1);
    }

    std::string NotANumberText(double value)
    {
        if (std::isnan(value))
            return "NAN";
        return value < 0 ? "-INF" : "INF";
    }

} // namespace

std::string FormatDateTimeWithPattern(std::string_view pattern, TDateTime value)
{
    // A first pass decides 12-hour mode before any field is written, so an "h" before "am/pm" is
    // already a 12-hour one: 0 becomes 12 and 13 becomes 1.
    const TDateTimeParts parts = DecodeDateTime(value);
    // A 12-hour clock anywhere in the pattern makes every hour field a 12-hour one.
    bool twelveHours = false;
    for (size_t at = 0; at < pattern.size(); ++at)
        if (StartsWithNoCase(pattern, at, "am/pm") || StartsWithNoCase(pattern, at, "a/p"))
            twelveHours = true;
    const int32_t hour = twelveHours ? (parts.Hour % 12 == 0 ? 12 : parts.Hour % 12) : parts.Hour;

    std::string text;
    // Set by an hour field and cleared by every other date field; literals, quoted text and am/pm
    // leave it as it is, so the "m" in "hh:mm" is still minutes.
    bool afterHour = false;
    size_t at = 0;
    while (at < pattern.size()) {
        const char c = pattern[at];
        if (c == '"' || c == '\'') {
            const size_t end = pattern.find(c, at + 1);
            const size_t stop = end == std::string_view::npos ? pattern.size() : end;
            text.append(pattern.substr(at + 1, stop - at - 1));
            // An unclosed quote copies the rest of the pattern and ends it.
            at = stop == pattern.size() ? stop : stop + 1;
            continue;
        }
        if (StartsWithNoCase(pattern, at, "am/pm")) {
            // The marker is always written in lower case, whatever case the pattern used.
            text += parts.Hour < 12 ? "am" : "pm";
            at += 5;
            continue;
        }
        if (StartsWithNoCase(pattern, at, "a/p")) {
            text += parts.Hour < 12 ? "a" : "p";
            at += 3;
            continue;
        }
        const size_t run = RunLength(pattern, at);
        switch (Lower(c)) {
        case 'd':
            text += run == 1 ? std::to_string(parts.Day) : Padded(parts.Day, 2);
            afterHour = false;
            break;
        case 'm':
            if (afterHour)
                text += run == 1 ? std::to_string(parts.Minute) : Padded(parts.Minute, 2);
            else
                text += run == 1 ? std::to_string(parts.Month) : Padded(parts.Month, 2);
            afterHour = false;
            break;
        case 'y':
            // Any run of three or more y's gives the four-digit year, so "yyy" is written like
            // "yyyy".
            text += run <= 2 ? Padded(parts.Year % 100, 2) : Padded(parts.Year, 4);
            afterHour = false;
            break;
        case 'h':
            text += run == 1 ? std::to_string(hour) : Padded(hour, 2);
            afterHour = true;
            break;
        case 'n':
            text += run == 1 ? std::to_string(parts.Minute) : Padded(parts.Minute, 2);
            afterHour = false;
            break;
        case 's':
            text += run == 1 ? std::to_string(parts.Second) : Padded(parts.Second, 2);
            afterHour = false;
            break;
        case 'z':
            // One or two z's give the milliseconds unpadded; three or more give them padded to
            // three digits.
            text += run < 3 ? std::to_string(parts.Millisecond) : Padded(parts.Millisecond, 3);
            afterHour = false;
            break;
        default:
            // A run of any other character is copied whole, so "::" is written as it stands.
            text.append(pattern.substr(at, run));
            break;
        }
        at += run;
    }
    return text;
}

std::string FormatFloatWithPattern(std::string_view pattern, double value)
{
    if (!std::isfinite(value))
        return NotANumberText(value);
    // Only the first section is used; anything after a ';' is dropped.
    const size_t semicolon = pattern.find(';');
    if (semicolon != std::string_view::npos)
        pattern = pattern.substr(0, semicolon);
    // The digits part runs from the first to the last of "0#.,"; what stands around it is copied.
    const size_t first = pattern.find_first_of("0#.,");
    if (first == std::string_view::npos)
        return std::string(pattern);
    const size_t last = pattern.find_last_of("0#.,");
    const std::string_view digits = pattern.substr(first, last - first + 1);
    const size_t point = digits.find('.');
    const std::string_view integerPattern = digits.substr(0, point);
    const std::string_view fractionPattern
        = point == std::string_view::npos ? std::string_view() : digits.substr(point + 1);
    const size_t integerZeros = size_t(std::count(integerPattern.begin(), integerPattern.end(), '0'));
    const bool thousands = integerPattern.find(',') != std::string_view::npos;
    const int requiredDecimals = int(std::count(fractionPattern.begin(), fractionPattern.end(), '0'));
    // Each "#" after the point adds an optional decimal, capped at 18 in all; "#,##0.0#" with
    // 1234.5 rounds to "1234.50", and the trim below takes it to "5" because only one decimal is
    // required.
    const int decimals
        = std::min(18, requiredDecimals + int(std::count(fractionPattern.begin(), fractionPattern.end(), '#')));

    std::string integerPart;
    std::string fraction;
    FixedParts(std::fabs(value), decimals, integerPart, fraction);
    while (fraction.size() > size_t(requiredDecimals) && fraction.back() == '0')
        fraction.pop_back();
    // The sign comes from the rounded digits, so -0.004 with "0.00" is written "0.00" and not
    // "-0.00".
    const bool zero = integerPart.find_first_not_of('0') == std::string::npos
        && fraction.find_first_not_of('0') == std::string::npos;
    // With no required integer digit, "#.##" writes 0.5 as ".5" (with the locale's separator).
    if (integerPart == "0" && integerZeros == 0 && !fraction.empty())
        integerPart.clear();
    if (integerPart.size() < integerZeros)
        integerPart.insert(0, integerZeros - integerPart.size(), '0');
    const TFormatSettings settings = DefaultFormatSettings();
    std::string text;
    // The sign goes in front of the copied prefix, so "$0" with -3 gives "-$3".
    if (value < 0 && !zero)
        text += '-';
    text.append(pattern.substr(0, first));
    text += thousands ? GroupDigits(integerPart, settings.ThousandSeparator) : integerPart;
    if (!fraction.empty())
        text += settings.DecimalSeparator + fraction;
    if (integerPart.empty() && fraction.empty())
        text += '0';
    text.append(pattern.substr(last + 1));
    return text;
}

std::string DateTimeToDefaultText(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    std::string text = FormatDateTimeWithPattern(LocaleShortDateFormat(), value);
    // The time is added only when any part down to the millisecond is not zero.
    if (parts.Hour != 0 || parts.Minute != 0 || parts.Second != 0 || parts.Millisecond != 0)
        text += " " + FormatDateTimeWithPattern(LocaleLongTimeFormat(), value);
    return text;
}

} // namespace rs
