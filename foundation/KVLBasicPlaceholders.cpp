// Filling the placeholders of name patterns; see KVLBasicPlaceholders.h.
//
// Design note: every operation walks the pattern once from left to right. At each "%" it tries the
// placeholders of its kind in their table order and, on a match, copies the value and goes on
// behind the placeholder; anything else is copied as it stands. So a value is never searched
// again, and the matched bytes of the pattern itself are what is replaced, which keeps the text
// around a placeholder intact even where case mapping changes the byte length of a character
// (matching compares code point by code point, not byte positions of an upper-cased copy).
#include "foundation/KVLBasic.h"

#include "platform/Ascii.h"
#include "platform/Utf8.h"

#include <array>
#include <functional>
#include <optional>

namespace rs {

namespace {

    // The byte length of the text at pos when its code points, mapped to upper case, spell the ASCII
    // name in upper case; 0 when they do not.
    size_t MatchIgnoringCase(std::string_view text, size_t pos, std::string_view name)
    {
        size_t at = pos;
        for (char c : name) {
            if (at >= text.size())
                return 0;
            const TCodePoint codePoint = DecodeCodePoint(text, at);
            if (UpperCaseCodePoint(codePoint.value) != char32_t(static_cast<unsigned char>(AsciiToUpper(c))))
                return 0;
            at += codePoint.length;
        }
        return at - pos;
    }

    // ---- Date and time ----

    struct TDatePlaceholder
    {
        std::string_view name;
        std::string_view format;
    };

    constexpr std::array<TDatePlaceholder, 18> kDatePlaceholders { {
        { "%JJ%", "yy" },
        { "%YY%", "yy" },
        { "%JJJJ%", "yyyy" },
        { "%YYYY%", "yyyy" },
        { "%MM%", "mm" },
        { "%M%", "m" },
        { "%TT%", "dd" },
        { "%T%", "d" },
        { "%DD%", "dd" },
        { "%D%", "d" },
        { "%HH%", "hh" },
        { "%H%", "h" },
        { "%II%", "nn" },
        { "%I%", "n" },
        { "%SS%", "ss" },
        { "%S%", "s" },
        { "%DATE%", "yyyy-mm-dd" },
        { "%TIME%", "hh-nn-ss" },
    } };

    // Date formatting for the number fields the table uses: runs of y, m, d, h, n and s; one letter
    // gives the number as it is, two (four for the year) pad it with zeros.
    std::string FormatDateFields(std::string_view format, const TDateTimeParts& parts)
    {
        std::string text;
        size_t pos = 0;
        while (pos < format.size()) {
            const char letter = format[pos];
            size_t run = 1;
            while (pos + run < format.size() && format[pos + run] == letter)
                ++run;
            pos += run;
            int32_t value = 0;
            switch (letter) {
            case 'y':
                if (run <= 2) {
                    text += PadLeft(std::to_string(parts.Year % 100), '0', 2);
                    continue;
                }
                text += PadLeft(std::to_string(parts.Year), '0', 4);
                continue;
            case 'm':
                value = parts.Month;
                break;
            case 'd':
                value = parts.Day;
                break;
            case 'h':
                value = parts.Hour;
                break;
            case 'n':
                value = parts.Minute;
                break;
            case 's':
                value = parts.Second;
                break;
            default:
                text.append(run, letter);
                continue;
            }
            text += PadLeft(std::to_string(value), '0', run >= 2 ? 2 : 1);
        }
        return text;
    }

    // ---- File path ----

    std::string_view FileNameOf(std::string_view path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? path : path.substr(slash + 1);
    }

    std::string_view FolderOf(std::string_view path)
    {
        const size_t slash = path.rfind('/');
        return slash == std::string_view::npos ? std::string_view() : path.substr(0, slash + 1);
    }

    enum TPathValue { pvPath, pvFileName, pvName, pvExt, pvFolder, pvDrive };

    struct TPathPlaceholder
    {
        std::string_view name;
        TPathValue value;
    };

    constexpr std::array<TPathPlaceholder, 9> kPathPlaceholders { {
        { "%filepath%", pvPath },
        { "%dateipfad%", pvPath },
        { "%filename%", pvFileName },
        { "%dateiname%", pvFileName },
        { "%name%", pvName },
        { "%ext%", pvExt },
        { "%path%", pvFolder },
        { "%pfad%", pvFolder },
        { "%drive%", pvDrive },
    } };

    constexpr std::array<std::string_view, 3> kFolderPrefixes { "%folder", "%ordner", "%dir" };
    constexpr int32_t kMaxFolderPlaceholder = 51;

    std::string PathValue(TPathValue value, std::string_view path)
    {
        switch (value) {
        case pvPath:
            return std::string(path);
        case pvFileName:
            return std::string(FileNameOf(path));
        case pvName:
            return FileNameWithoutExt(path);
        case pvExt:
            return FileExtNoDot(path);
        case pvFolder:
            return std::string(FolderOf(path));
        case pvDrive:
            break;
        }
        // The host's paths have no drive.
        return std::string();
    }

    // "%folderN%" or "%folder-N%" (or an alias) at pos: N written as the pattern's placeholders
    // write it, 1 to 51 without leading zeros.
    std::optional<TPlaceholderMatch> MatchFolder(std::string_view text, size_t pos, std::string_view path)
    {
        for (std::string_view prefix : kFolderPrefixes) {
            const size_t prefixLength = MatchIgnoringCase(text, pos, prefix);
            if (prefixLength == 0)
                continue;
            size_t at = pos + prefixLength;
            const bool fromEnd = at < text.size() && text[at] == '-';
            if (fromEnd)
                ++at;
            const size_t digitsStart = at;
            int32_t number = 0;
            while (at < text.size() && IsAsciiDigit(text[at]) && at - digitsStart < 3) {
                number = number * 10 + (text[at] - '0');
                ++at;
            }
            if (at == digitsStart || text[digitsStart] == '0' || number > kMaxFolderPlaceholder || at >= text.size()
                || text[at] != '%')
                return std::nullopt;
            return TPlaceholderMatch { at + 1 - pos, PathFolderName(path, fromEnd ? -number : number) };
        }
        return std::nullopt;
    }

    // ---- Counter ----

    struct TNumberPlaceholder
    {
        std::string_view name;
        int32_t width;
    };

    constexpr std::array<TNumberPlaceholder, 6> kNumberPlaceholders { {
        { "%num%", 1 },
        { "%0num%", 2 },
        { "%00num%", 3 },
        { "%000num%", 4 },
        { "%0000num%", 5 },
        { "%00000num%", 6 },
    } };

} // namespace

std::optional<std::string> FillPlaceholdersInOnePass(std::string_view pattern, const TPlaceholderMatcher& matchAt)
{
    std::string result;
    result.reserve(pattern.size());
    size_t pos = 0;
    while (pos < pattern.size()) {
        const size_t percent = pattern.find('%', pos);
        if (percent == std::string_view::npos) {
            result.append(pattern.substr(pos));
            break;
        }
        result.append(pattern.substr(pos, percent - pos));
        std::optional<TPlaceholderMatch> match = matchAt(pattern, percent);
        if (match && match->Length > 0) {
            if (match->Refused)
                return std::nullopt;
            result += match->Value;
            pos = percent + match->Length;
        } else {
            result += '%';
            pos = percent + 1;
        }
    }
    return result;
}

std::string ReplaceDatePlaceholders(std::string_view pattern, TDateTime dateTime)
{
    // Which placeholders take part is decided once, on the pattern's ASCII upper-case form.
    const std::string upper = AsciiUpperCase(pattern);
    std::array<bool, kDatePlaceholders.size()> present {};
    bool any = false;
    for (size_t i = 0; i < kDatePlaceholders.size(); ++i) {
        present[i] = upper.find(kDatePlaceholders[i].name) != std::string::npos;
        any = any || present[i];
    }
    if (!any)
        return std::string(pattern);
    const TDateTimeParts parts = DecodeDateTime(dateTime);
    return *FillPlaceholdersInOnePass(pattern, [&](std::string_view text, size_t pos) {
        std::optional<TPlaceholderMatch> match;
        for (size_t i = 0; i < kDatePlaceholders.size() && !match; ++i)
            if (present[i])
                if (const size_t length = MatchIgnoringCase(text, pos, kDatePlaceholders[i].name))
                    match = TPlaceholderMatch { length, FormatDateFields(kDatePlaceholders[i].format, parts) };
        return match;
    });
}

std::string ReplaceFileNamePlaceholders(std::string_view pattern, std::string_view path)
{
    if (pattern.find('%') == std::string_view::npos)
        return std::string(pattern);
    return *FillPlaceholdersInOnePass(pattern, [&](std::string_view text, size_t pos) {
        for (const TPathPlaceholder& placeholder : kPathPlaceholders)
            if (const size_t length = MatchIgnoringCase(text, pos, placeholder.name))
                return std::optional(TPlaceholderMatch { length, PathValue(placeholder.value, path) });
        return MatchFolder(text, pos, path);
    });
}

std::string ReplaceNumberPlaceholders(std::string_view pattern, int32_t counter)
{
    // A placeholder takes part only when the pattern holds it in lower case; then every letter case
    // of it is filled ('%Num% %num%' fills both, '%NUM%' alone nothing).
    if (pattern.find("num%") == std::string_view::npos)
        return std::string(pattern);
    std::array<bool, kNumberPlaceholders.size()> present {};
    for (size_t i = 0; i < kNumberPlaceholders.size(); ++i)
        present[i] = pattern.find(kNumberPlaceholders[i].name) != std::string_view::npos;
    const std::string number = std::to_string(counter);
    return *FillPlaceholdersInOnePass(pattern, [&](std::string_view text, size_t pos) {
        std::optional<TPlaceholderMatch> match;
        for (size_t i = 0; i < kNumberPlaceholders.size() && !match; ++i)
            if (present[i])
                if (const size_t length = MatchIgnoringCase(text, pos, kNumberPlaceholders[i].name))
                    match = TPlaceholderMatch { length, PadLeft(number, '0', kNumberPlaceholders[i].width) };
        return match;
    });
}

std::string PathFolderName(std::string_view path, int32_t index)
{
    // The folder path of the file: for a path ending in "/" that of the folder it names.
    if (!path.empty() && path.back() == '/')
        path.remove_suffix(1);
    std::string_view folder = FolderOf(path);
    if (!folder.empty() && folder.back() == '/')
        folder.remove_suffix(1);
    TStrArray parts;
    Explode(parts, "/", folder);
    const int64_t count = int64_t(parts.size());
    const int64_t wanted = index;
    if (wanted >= 0)
        return wanted < count ? parts[size_t(wanted)] : std::string();
    return -wanted < count ? parts[size_t(count + wanted)] : std::string();
}

} // namespace rs
