// The conversion helpers: numbers written with either decimal separator, the text
// forms of Booleans and size units in settings files, byte counts as size texts, ratios, file-name
// and path pieces, facts about the running program, compact and ISO date texts, and durations.
// Paths are the host's: "/" is the only delimiter, and there are no drives.
//
// Part of the KVLBasic unit: include "foundation/KVLBasic.h", which includes this header after
// declaring the array types and enumerations used here.
#pragma once

#include "foundation/KVLBasicTypes.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rs {

// ---- Conversions ----

// True and the value when the trimmed text is a number written with "," or "." as its decimal
// separator (an exponent is allowed, thousands separators are not); else False and 0.
[[nodiscard]] bool TryStrToFloatDotOrComma(std::string_view text, double& value);
[[nodiscard]] int32_t BoolToInt(bool value);
// "1" or "0": the form of Booleans in settings files.
[[nodiscard]] std::string BoolToNumStr(bool value);
// "BestUnit", "Byte", "KB", "MB", "GB" or "TB".
[[nodiscard]] std::string SizeTypeToStr(TSizeType sizeType);
// The size type whose key word equals the text exactly; the default for any other text.
[[nodiscard]] TSizeType StrToSizeType(std::string_view text, TSizeType defaultType);

// ---- Sizes and ratios ----
// Rounding is decimal, half away from zero, on the exact quotient; separators come from the
// default format settings.

// The unit follows the count's decimal digits (999 Byte, then 0.977 KB), the divisors are binary.
[[nodiscard]] std::string FormatFileSize(int64_t bytes);
// The count in the given unit, or the best one; decimals above 18 count as 18. A size type outside
// the six values gives the empty text.
[[nodiscard]] std::string FormatFileSizeAs(
    TSizeType sizeType, int32_t decimals, bool showUnit, int64_t bytes, bool thousands);
// mode 1: the quotient with two decimals; 2: the reduced terms around the separator; 0 (and any
// other): the reduced terms when one is below 20, else the quotient.
[[nodiscard]] std::string FormatRatio(
    int32_t first, int32_t second, int32_t mode, bool largerFirst, std::string_view separator);
// Euclid's algorithm; the sign follows the remainders as the language's "mod" leaves them.
[[nodiscard]] int32_t GreatestCommonDivisor(int32_t a, int32_t b);

// ---- Paths and file names ----

// The name's extension and the given one compared without any "." and in ASCII lower case.
[[nodiscard]] bool SameFileExt(std::string_view fileName, std::string_view extension);
// The file name without folder and without its last extension; ".profile" gives the empty text.
[[nodiscard]] std::string FileNameWithoutExt(std::string_view path);
// The text after the last "." when no "/" follows that dot; else the empty text.
[[nodiscard]] std::string FileExtNoDot(std::string_view path);
// Cuts the path at its last "." when no "/" follows it; True when the extension is not empty.
[[nodiscard]] bool SplitNameExt(std::string_view path, std::string& pathWithoutExt, std::string& extension);
// Folder (without its trailing "/"), name and extension of the file; only a dot in the file's own
// name starts an extension, and without one all three stay empty. True only when the file has an
// extension and the path a folder.
[[nodiscard]] bool SplitFilePath(std::string_view path, std::string& folder, std::string& name, std::string& extension);
// The insertion put between name and extension; a path without extension comes back unchanged.
[[nodiscard]] std::string InsertBeforeExt(std::string_view path, std::string_view insertion);
// The number of "/" in the path minus one; 0 when it has none.
[[nodiscard]] int32_t PathDepth(std::string_view path);
// True when the path, one trailing "/" ignored, names an existing folder.
[[nodiscard]] bool IsDirectory(std::string_view path);

// ---- The running program ----

// The folder of the running executable with a trailing "/"; empty when the system does not name the
// executable (no /proc): the program then has no folder of its own, and nothing is read from or
// written to one.
[[nodiscard]] std::string GetProgramDir();
// True when the program's folder name ends in ".zip" in any letter case (started from inside an
// unpacked archive view).
[[nodiscard]] bool IsRunningFromZip();
// True when one of the command-line parameters after the program's name equals the text exactly.
[[nodiscard]] bool HasParam(std::string_view text);

// ---- Dates and durations ----

// "yyyymmddhhnnss".
[[nodiscard]] std::string DateTimeToCompactStr(TDateTime value);
// The date-time of a compact date text of at most 14 digits (padded with "0" on the right); the
// default for a longer text, a non-digit, or digits that form no valid date and time.
[[nodiscard]] TDateTime CompactStrToDateTime(std::string_view text, TDateTime defaultValue);
// "yyyy-mm-dd hh:nn:ss" from a compact date text, values unchecked; the empty text when the
// padded text is longer than 14 bytes or holds a non-digit.
[[nodiscard]] std::string FormatCompactDateTime(std::string_view text);
// The date of "yyyy-mm-dd" at the start of the trimmed text, plus the time "hh:nn:ss" at byte 12
// when the text is 19 bytes long; 0 when the text holds no date.
[[nodiscard]] TDateTime IsoStrToDateTime(std::string_view text);
// Pairs the digit runs of the text with the field letters y, m, d, h, n and s of the format;
// the default unless the counts agree and the fields form a valid date and time.
[[nodiscard]] TDateTime StrToDateTimeByFormat(std::string_view text, std::string_view format, TDateTime defaultValue);
// Hours, minutes and seconds, each at least two digits: 3725 gives 01:02:05.
[[nodiscard]] std::string SecondsToHMS(int32_t seconds, std::string_view separator);
// Minutes and seconds below one hour, hours, minutes and seconds from one hour on.
[[nodiscard]] std::string SecondsToDuration(int32_t seconds, std::string_view separator);
// As SecondsToDuration plus three-digit milliseconds (rounded half to even): 65.25 gives 01:05:250.
// Milliseconds that round to 1000 carry into the seconds; seconds beyond the 32-bit range are
// clamped to it and a value that is not a number counts as 0.
[[nodiscard]] std::string SecondsToDurationMs(std::string_view separator, double seconds);
// SecondsToDurationMs, or SecondsToDuration of the seconds rounded half to even.
[[nodiscard]] std::string FormatDuration(bool withMilliseconds, std::string_view separator, double seconds);

} // namespace rs
