// Character and case utilities over UTF-8 text: whether a letter has a case, folding accented
// Latin letters to their base letters, German umlaut transliteration, the writing types that the
// converter and the CSV document apply, three small character-set helpers of the settings code, and
// the test that tells an error result code from a success.
//
// The per-character functions walk the text code point by code point. A byte that begins no valid
// sequence counts as the character whose code point is the byte value (and comes out as that
// character's UTF-8 form); the walk ends at the first code point 0 (a NUL byte or an overlong form)
// and at a sequence whose value lies above U+10FFFF, and nothing from there on reaches the result.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "textengine/KVLTypes.h"

namespace rs {

// True when the text's lower-case form differs from its upper-case form, or the text is "ß".
[[nodiscard]] bool IsCasedLetter(std::string_view text);
// Accented Latin letters become their base letter ("Crème" gives "Creme", "Æ" gives "A").
[[nodiscard]] std::string FoldAccents(std::string_view text);
// German umlauts and "ß" written with two letters. With the context flag a capital umlaut is
// written "AE" before an upper-case or caseless character and "Ae" before a lower-case one.
[[nodiscard]] std::string TransliterateUmlauts(std::string_view text, bool context);
[[nodiscard]] std::string ExpandCapitalUmlauts(std::string_view text);
// Writes the separator in front of each capital letter that does not start the text or a word.
[[nodiscard]] std::string SplitAtCapitals(std::string_view text, std::string_view separator);
[[nodiscard]] std::string UppercaseWords(std::string_view text);
[[nodiscard]] std::string UppercaseFirstLetter(std::string_view text);
// Each character upper- or lower-cased by a draw of the process-wide generator (platform/Random.h).
[[nodiscard]] std::string RandomCase(std::string_view text);
// writingType is a TWritingType value; any other value leaves the text unchanged.
[[nodiscard]] std::string ApplyWritingType(std::string_view text, int32_t writingType);
// The text with every character of chars appended that it does not hold yet.
[[nodiscard]] std::string AddMissingChars(std::string_view text, std::string_view chars);
[[nodiscard]] std::string RemoveChars(std::string_view text, std::string_view chars);
// True when every character of the text occurs in the set (also for the empty text).
[[nodiscard]] bool ConsistsOfChars(std::string_view charSet, std::string_view text);
// A FileStatus is an error from 4 on; 0 to 3 report success or nothing done.
[[nodiscard]] bool IsErrorResultCode(int32_t code);

} // namespace rs
