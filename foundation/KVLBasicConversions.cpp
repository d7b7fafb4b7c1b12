// Conversions, sizes, paths, program facts, dates and durations; see
// KVLBasicConversions.h.
//
// Size and ratio texts are rounded on the exact quotient of two integers, never on a binary
// floating-point value: the numerator is scaled by a power of ten in 128-bit arithmetic, divided
// once, and the remainder decides the rounding (half away from zero). So 1.0625 KB shows as
// 1.063 KB whatever the C library's printf would make of it.
#include "foundation/KVLBasic.h"
#include "platform/Ascii.h"
#include "platform/FileSearch.h"

#include "platform/FormatSettings.h"
#include "platform/Integers.h"
#include "platform/ProgramInfo.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace rs {

namespace {

    using TUnsigned128 = unsigned __int128;

    // Decimals beyond this many are not written; 10^18 times the largest byte count still fits in
    // 128 bits.
    constexpr int32_t kMaxDecimals = 18;

    struct TSizeUnit
    {
        const char* keyWord;
        const char* suffix;
        uint64_t divisor;
    };

    constexpr TSizeUnit kSizeUnits[] = {
        { "BestUnit", "", 1 },
        { "Byte", " Byte", 1 },
        { "KB", " KB", uint64_t(1) << 10 },
        { "MB", " MB", uint64_t(1) << 20 },
        { "GB", " GB", uint64_t(1) << 30 },
        { "TB", " TB", uint64_t(1) << 40 },
    };

    bool IsValidSizeType(TSizeType sizeType) { return sizeType >= sizeTypeBestUnit && sizeType <= sizeTypeTB; }

    uint64_t Magnitude(int64_t value) { return value < 0 ? uint64_t(0) - uint64_t(value) : uint64_t(value); }

    std::string UnsignedToText(TUnsigned128 value)
    {
        std::string digits;
        do {
            digits.insert(digits.begin(), char('0' + int(value % 10)));
            value /= 10;
        } while (value != 0);
        return digits;
    }

    std::string GroupThousands(const std::string& digits, const std::string& separator)
    {
        std::string grouped;
        for (size_t i = 0; i < digits.size(); ++i) {
            if (i > 0 && (digits.size() - i) % 3 == 0)
                grouped += separator;
            grouped += digits[i];
        }
        return grouped;
    }

    // numerator / denominator with the given decimals, rounded half away from zero; thousands
    // separators in the integer part when asked. A result that rounds to zero carries no sign.
    std::string FormatQuotient(
        bool negative, uint64_t numerator, uint64_t denominator, int32_t decimals, bool thousands)
    {
        decimals = std::clamp(decimals, 0, kMaxDecimals);
        TUnsigned128 scale = 1;
        for (int32_t i = 0; i < decimals; ++i)
            scale *= 10;
        const TUnsigned128 scaled = TUnsigned128(numerator) * scale;
        TUnsigned128 quotient = scaled / denominator;
        const TUnsigned128 remainder = scaled % denominator;
        if (remainder >= denominator - remainder)
            ++quotient;

        std::string digits = UnsignedToText(quotient);
        if (digits.size() < size_t(decimals) + 1)
            digits.insert(0, size_t(decimals) + 1 - digits.size(), '0');
        const TFormatSettings settings = DefaultFormatSettings();
        const std::string integerPart = digits.substr(0, digits.size() - size_t(decimals));
        std::string text = thousands ? GroupThousands(integerPart, settings.ThousandSeparator) : integerPart;
        if (decimals > 0)
            text += settings.DecimalSeparator + digits.substr(digits.size() - size_t(decimals));
        if (negative && quotient != 0)
            text.insert(text.begin(), '-');
        return text;
    }

    std::string FormatSignedQuotient(int64_t numerator, int64_t denominator, int32_t decimals, bool thousands)
    {
        return FormatQuotient(
            (numerator < 0) != (denominator < 0), Magnitude(numerator), Magnitude(denominator), decimals, thousands);
    }

    std::string PadNumber(int64_t value, int32_t width) { return PadLeft(std::to_string(value), '0', width); }

    // The 14 digits of a compact date text, or nothing when it is too long or holds a non-digit.
    std::optional<std::string> CompactDigits(std::string_view text)
    {
        if (text.size() > 14)
            return std::nullopt;
        std::string digits(text);
        digits.resize(14, '0');
        for (char c : digits)
            if (!IsAsciiDigit(c))
                return std::nullopt;
        return digits;
    }

    int32_t DigitsValue(std::string_view digits)
    {
        int32_t value = 0;
        for (char c : digits)
            value = value * 10 + (c - '0');
        return value;
    }

    // A field of an ISO text, read by the program's one integer rule (ReadInteger32).
    std::optional<int32_t> IsoField(const std::string& text, size_t position, size_t length)
    {
        return ReadInteger32(std::string_view(text).substr(position, length));
    }

    // Whole seconds of a floating-point count, kept inside the 32-bit range.
    double ClampSeconds(double seconds)
    {
        if (std::isnan(seconds))
            return 0;
        return std::clamp(
            seconds, double(std::numeric_limits<int32_t>::min()), double(std::numeric_limits<int32_t>::max()));
    }

} // namespace

// ---- Conversions ----

bool TryStrToFloatDotOrComma(std::string_view text, double& value)
{
    value = 0;
    std::string number = TrimControlAndSpace(text);
    // Only the first separator of the other convention is swapped, so a text that mixes both
    // conventions (1,000.5) keeps one separator too many and is refused.
    const bool commaLocale = DefaultFormatSettings().DecimalSeparator == ",";
    const char foreign = commaLocale ? '.' : ',';
    const char decimal = commaLocale ? ',' : '.';
    if (const size_t at = number.find(foreign); at != std::string::npos)
        number[at] = decimal;

    // Sign, digits with at most one decimal separator (at least one digit), optional exponent.
    size_t pos = 0;
    if (pos < number.size() && (number[pos] == '+' || number[pos] == '-'))
        ++pos;
    const size_t mantissaStart = pos;
    size_t mantissaDigits = 0;
    while (pos < number.size() && IsAsciiDigit(number[pos])) {
        ++pos;
        ++mantissaDigits;
    }
    if (pos < number.size() && number[pos] == decimal) {
        number[pos] = '.';
        ++pos;
        while (pos < number.size() && IsAsciiDigit(number[pos])) {
            ++pos;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return false;
    if (pos < number.size() && (number[pos] == 'e' || number[pos] == 'E')) {
        ++pos;
        if (pos < number.size() && (number[pos] == '+' || number[pos] == '-'))
            ++pos;
        const size_t exponentStart = pos;
        while (pos < number.size() && IsAsciiDigit(number[pos]))
            ++pos;
        if (pos == exponentStart)
            return false;
    }
    if (pos != number.size())
        return false;

    double parsed = 0;
    const char* first = number.data() + mantissaStart;
    const char* last = number.data() + number.size();
    const auto [end, error] = std::from_chars(first, last, parsed);
    if (error != std::errc() || end != last)
        return false;
    value = number[0] == '-' ? -parsed : parsed;
    return true;
}

int32_t BoolToInt(bool value) { return value ? 1 : 0; }

std::string BoolToNumStr(bool value) { return value ? "1" : "0"; }

std::string SizeTypeToStr(TSizeType sizeType) { return IsValidSizeType(sizeType) ? kSizeUnits[sizeType].keyWord : ""; }

TSizeType StrToSizeType(std::string_view text, TSizeType defaultType)
{
    for (int type = sizeTypeBestUnit; type <= sizeTypeTB; ++type)
        if (text == kSizeUnits[type].keyWord)
            return TSizeType(type);
    return defaultType;
}

// ---- Sizes and ratios ----

std::string FormatFileSize(int64_t bytes)
{
    const size_t length = std::to_string(bytes).size();
    if (length <= 3)
        return FormatQuotient(bytes < 0, Magnitude(bytes), 1, 0, true) + kSizeUnits[sizeTypeByte].suffix;
    const TSizeType unit = length <= 6 ? sizeTypeKB : length <= 9 ? sizeTypeMB : length <= 12 ? sizeTypeGB : sizeTypeTB;
    return FormatQuotient(bytes < 0, Magnitude(bytes), kSizeUnits[unit].divisor, 3, true) + kSizeUnits[unit].suffix;
}

std::string FormatFileSizeAs(TSizeType sizeType, int32_t decimals, bool showUnit, int64_t bytes, bool thousands)
{
    if (!IsValidSizeType(sizeType))
        return std::string();
    TSizeType unit = sizeType;
    if (unit == sizeTypeBestUnit) {
        if (bytes < int64_t(kSizeUnits[sizeTypeKB].divisor))
            unit = sizeTypeByte;
        else if (bytes < int64_t(kSizeUnits[sizeTypeMB].divisor))
            unit = sizeTypeKB;
        else if (bytes < int64_t(kSizeUnits[sizeTypeGB].divisor))
            unit = sizeTypeMB;
        else if (bytes < int64_t(kSizeUnits[sizeTypeTB].divisor))
            unit = sizeTypeGB;
        else
            unit = sizeTypeTB;
    }
    const uint64_t divisor = kSizeUnits[unit].divisor;
    std::string text;
    if (decimals > 0 || thousands)
        text = FormatQuotient(bytes < 0, Magnitude(bytes), divisor, unit == sizeTypeByte ? 0 : decimals, thousands);
    else
        text = std::to_string(bytes / int64_t(divisor));
    if (showUnit)
        text += kSizeUnits[unit].suffix;
    return text;
}

std::string FormatRatio(int32_t first, int32_t second, int32_t mode, bool largerFirst, std::string_view separator)
{
    if (first == second) {
        if (mode == 1)
            return FormatQuotient(false, 1, 1, 2, false);
        std::string equal = "1";
        equal.append(separator).append("1");
        return equal;
    }
    if (mode == 1) {
        if (first == 0 || second == 0)
            return "0.00";
        const bool swap = largerFirst && second >= first;
        return FormatSignedQuotient(swap ? second : first, swap ? first : second, 2, false);
    }
    // Terms are reduced in 64 bits: the smallest 32-bit value divided by -1 does not fit in 32.
    // Exactly one term 0 reduces to 0 and 1 (the divisor is then the other term).
    const int64_t divisor = GreatestCommonDivisor(first, second);
    const int64_t a = first / divisor;
    const int64_t b = second / divisor;
    const bool swap = largerFirst && b >= a;
    const int64_t x = swap ? b : a;
    const int64_t y = swap ? a : b;
    if (mode == 2 || x < 20 || y < 20)
        return std::to_string(x) + std::string(separator) + std::to_string(y);
    return FormatSignedQuotient(x, y, 2, false);
}

int32_t GreatestCommonDivisor(int32_t a, int32_t b)
{
    // 64-bit remainders, because the smallest 32-bit value mod -1 overflows in 32 bits.
    int64_t x = a;
    int64_t y = b;
    while (y != 0) {
        const int64_t remainder = x % y;
        x = y;
        y = remainder;
    }
    return int32_t(x);
}

// ---- Paths and file names ----

bool SameFileExt(std::string_view fileName, std::string_view extension)
{
    std::string wanted;
    for (char c : extension)
        if (c != '.')
            wanted += AsciiToLower(c);
    return AsciiLowerCase(FileExtNoDot(fileName)) == wanted;
}

std::string FileNameWithoutExt(std::string_view path)
{
    const size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    return std::string(name.substr(0, name.rfind('.')));
}

std::string FileExtNoDot(std::string_view path)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
        return std::string();
    return std::string(path.substr(dot + 1));
}

bool SplitNameExt(std::string_view path, std::string& pathWithoutExt, std::string& extension)
{
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos) {
        pathWithoutExt = path;
        extension.clear();
        return false;
    }
    pathWithoutExt = path.substr(0, dot);
    extension = path.substr(dot + 1);
    return !extension.empty();
}

bool SplitFilePath(std::string_view path, std::string& folder, std::string& name, std::string& extension)
{
    folder.clear();
    name.clear();
    extension.clear();
    // The extension's dot is the last dot of the file's own name; a dot in a folder name (/a.b/file)
    // is no extension's dot, and a file without a dot has no extension.
    const size_t slash = path.rfind('/');
    const size_t nameStart = slash == std::string_view::npos ? 0 : slash + 1;
    const size_t dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart)
        return false;
    extension = path.substr(dot + 1);
    name = path.substr(nameStart, dot - nameStart);
    if (slash == std::string_view::npos)
        return false;
    folder = path.substr(0, slash);
    return true;
}

std::string InsertBeforeExt(std::string_view path, std::string_view insertion)
{
    std::string withoutExt;
    std::string extension;
    if (!SplitNameExt(path, withoutExt, extension))
        return std::string(path);
    return withoutExt + std::string(insertion) + "." + extension;
}

int32_t PathDepth(std::string_view path)
{
    int32_t delimiters = 0;
    for (char c : path)
        if (c == '/')
            ++delimiters;
    return delimiters > 0 ? delimiters - 1 : 0;
}

bool IsDirectory(std::string_view path)
{
    if (path.empty())
        return false;
    // The root keeps its only delimiter; everywhere else one trailing delimiter is dropped.
    if (path.size() > 1 && path.back() == '/')
        path.remove_suffix(1);
    // The name comes from outside (the tree's root, a folder typed): it is walked by the rule of links.
    return FolderExists(std::string(path));
}

// ---- The running program ----

std::string GetProgramDir()
{
    // Only the system's own record of the program file names its folder: the program's name on the
    // command line is whatever the caller chose, and a relative one would make the working folder
    // the program's. Without that record the program has no folder of its own.
    const std::string program = ExecutablePath();
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash + 1);
}

bool IsRunningFromZip()
{
    const std::string folder = AsciiLowerCase(GetProgramDir());
    return folder.size() >= 5 && folder.compare(folder.size() - 5, 5, ".zip/") == 0;
}

bool HasParam(std::string_view text)
{
    const std::vector<std::string> parameters = CommandLineParameters();
    for (size_t i = 1; i < parameters.size(); ++i)
        if (parameters[i] == text)
            return true;
    return false;
}

// ---- Dates and durations ----

std::string DateTimeToCompactStr(TDateTime value)
{
    const TDateTimeParts parts = DecodeDateTime(value);
    char text[32];
    std::snprintf(text, sizeof text, "%04d%02d%02d%02d%02d%02d", parts.Year, parts.Month, parts.Day, parts.Hour,
        parts.Minute, parts.Second);
    return text;
}

TDateTime CompactStrToDateTime(std::string_view text, TDateTime defaultValue)
{
    const std::optional<std::string> digits = CompactDigits(text);
    if (!digits)
        return defaultValue;
    const std::string_view d = *digits;
    // Digits that form no valid date or time (a short text has day 00) give the default: a helper
    // never raises.
    const std::optional<TDateTime> date
        = TryEncodeDate(DigitsValue(d.substr(0, 4)), DigitsValue(d.substr(4, 2)), DigitsValue(d.substr(6, 2)));
    const std::optional<TDateTime> time
        = TryEncodeTime(DigitsValue(d.substr(8, 2)), DigitsValue(d.substr(10, 2)), DigitsValue(d.substr(12, 2)), 0);
    if (!date || !time)
        return defaultValue;
    return ComposeDateTime(*date, *time);
}

std::string FormatCompactDateTime(std::string_view text)
{
    const std::optional<std::string> digits = CompactDigits(text);
    if (!digits)
        return std::string();
    const std::string& d = *digits;
    return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2) + " " + d.substr(8, 2) + ":" + d.substr(10, 2)
        + ":" + d.substr(12, 2);
}

TDateTime IsoStrToDateTime(std::string_view text)
{
    const std::string trimmed = TrimControlAndSpace(text);
    if (trimmed.size() < 10)
        return 0;
    const std::optional<int32_t> year = IsoField(trimmed, 0, 4);
    const std::optional<int32_t> month = IsoField(trimmed, 5, 2);
    const std::optional<int32_t> day = IsoField(trimmed, 8, 2);
    if (!year || !month || !day)
        return 0;
    TDateTime result = TryEncodeDate(*year, *month, *day).value_or(0);
    if (trimmed.size() == 19) {
        const std::optional<int32_t> hour = IsoField(trimmed, 11, 2);
        const std::optional<int32_t> minute = IsoField(trimmed, 14, 2);
        const std::optional<int32_t> second = IsoField(trimmed, 17, 2);
        if (hour && minute && second)
            if (const std::optional<TDateTime> time = TryEncodeTime(*hour, *minute, *second, 0))
                result = ComposeDateTime(result, *time);
    }
    return result;
}

TDateTime StrToDateTimeByFormat(std::string_view text, std::string_view format, TDateTime defaultValue)
{
    if (text.empty() || format.empty())
        return defaultValue;
    std::string fields;
    for (char c : format)
        if (std::string_view("ymdhns").find(c) != std::string_view::npos && (fields.empty() || fields.back() != c))
            fields += c;
    std::vector<std::string_view> runs;
    for (size_t pos = 0; pos < text.size();) {
        if (!IsAsciiDigit(text[pos])) {
            ++pos;
            continue;
        }
        const size_t start = pos;
        while (pos < text.size() && IsAsciiDigit(text[pos]))
            ++pos;
        runs.push_back(text.substr(start, pos - start));
    }
    if (runs.size() != fields.size())
        return defaultValue;

    int32_t year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    for (size_t i = 0; i < runs.size(); ++i) {
        const int32_t value = ReadInteger32(runs[i]).value_or(0);
        switch (fields[i]) {
        case 'y':
            year = value;
            break;
        case 'm':
            month = value;
            break;
        case 'd':
            day = value;
            break;
        case 'h':
            hour = value;
            break;
        case 'n':
            minute = value;
            break;
        default:
            second = value;
            break;
        }
    }
    const std::optional<TDateTime> date = TryEncodeDate(year, month, day);
    const std::optional<TDateTime> time = TryEncodeTime(hour, minute, second, 0);
    if (!date || !time)
        return defaultValue;
    return ComposeDateTime(*date, *time);
}

std::string SecondsToHMS(int32_t seconds, std::string_view separator)
{
    const std::string sep(separator);
    return PadNumber(seconds / 3600, 2) + sep + PadNumber(seconds % 3600 / 60, 2) + sep + PadNumber(seconds % 60, 2);
}

std::string SecondsToDuration(int32_t seconds, std::string_view separator)
{
    if (seconds / 3600 > 0)
        return SecondsToHMS(seconds, separator);
    return PadNumber(seconds % 3600 / 60, 2) + std::string(separator) + PadNumber(seconds % 60, 2);
}

std::string SecondsToDurationMs(std::string_view separator, double seconds)
{
    seconds = ClampSeconds(seconds);
    int64_t whole = int64_t(std::trunc(seconds));
    int64_t milliseconds = int64_t(std::nearbyint((seconds - std::trunc(seconds)) * 1000));
    // A fraction of 0.9995 or more rounds to a whole second, which belongs to the seconds.
    if (milliseconds == 1000 || milliseconds == -1000) {
        whole += milliseconds / 1000;
        milliseconds = 0;
    }
    whole = std::clamp<int64_t>(whole, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
    return SecondsToDuration(int32_t(whole), separator) + std::string(separator) + PadNumber(milliseconds, 3);
}

std::string FormatDuration(bool withMilliseconds, std::string_view separator, double seconds)
{
    if (withMilliseconds)
        return SecondsToDurationMs(separator, seconds);
    return SecondsToDuration(int32_t(std::nearbyint(ClampSeconds(seconds))), separator);
}

} // namespace rs
