// Name patterns: placeholders between percent signs that stand for parts of a date and time, of a
// file path, or for a running number. Each operation fills the placeholders of its kind and leaves
// everything else, other placeholders included, untouched; the caller chooses which run and in
// which order. A pattern is read once from left to right, so a value that a placeholder put in (a
// file name holding "%name%", say) is never filled again by the same operation.
//
// Part of the KVLBasic unit: include "foundation/KVLBasic.h".
#pragma once

#include "foundation/KVLBasicTypes.h"
#include "platform/DateTime.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace rs {

// A placeholder found where a pattern has a "%": how many bytes of the pattern it takes, what goes
// in its place, and whether that value is refused (then the whole pattern gives nothing).
struct TPlaceholderMatch
{
    size_t Length = 0;
    std::string Value;
    bool Refused = false;
};
// Names the placeholder that starts at pos (where the pattern has a "%"), or nothing.
using TPlaceholderMatcher = std::function<std::optional<TPlaceholderMatch>(std::string_view pattern, size_t pos)>;
// Fills a pattern in one pass from left to right: at each "%" the matcher names the placeholder
// that starts there, its value goes in and is never searched again, and anything else is copied as
// it stands. Nothing when the matcher refused a value.
[[nodiscard]] std::optional<std::string> FillPlaceholdersInOnePass(
    std::string_view pattern, const TPlaceholderMatcher& matchAt);

// "%YYYY%", "%MM%", "%DATE%", "%TIME%" ... (see the table in KVLBasicPlaceholders.cpp), in any
// letter case.
[[nodiscard]] std::string ReplaceDatePlaceholders(std::string_view pattern, TDateTime dateTime);
// "%filepath%", "%filename%", "%name%", "%ext%", "%path%", "%drive%" (always empty: the host has no
// drives), their German aliases, and "%folderN%" / "%folder-N%" for N from 1 to 51 with the
// aliases "%ordner" and "%dir", in any letter case.
[[nodiscard]] std::string ReplaceFileNamePlaceholders(std::string_view pattern, std::string_view path);
// "%num%" and "%0num%" to "%00000num%" (zero-padded to 2 to 6 digits); only when the pattern holds
// the placeholder in lower case, though every letter case of it is then filled.
[[nodiscard]] std::string ReplaceNumberPlaceholders(std::string_view pattern, int32_t counter);
// One folder name of the file's folder path: index 0 the part before the first "/" (empty for an
// absolute path), 1 the first folder, -1 the folder holding the file, -2 the one above; the empty
// text when there is no such folder.
[[nodiscard]] std::string PathFolderName(std::string_view path, int32_t index);

} // namespace rs
