// The text operations that the converter's whole-text and line steps share: replacing by the
// operation their flags choose, the line test of the line choices, trimming, inserting at a
// code-point position and naming the pieces of a file split. Internal to the converter.
//
// Each object is made once per step and then used on every line, so a regular expression is
// compiled once per step, not once per line.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"
#include "textengine/KVLRegExprHelpers.h"

namespace rs {

// Replaces every occurrence of search, comparing with case mapping on both sides; the text outside
// the occurrences stays byte for byte as it was, also where case mapping changes a character's
// length in bytes, and an occurrence never begins or ends inside a character.
void ReplaceAllIgnoringCase(std::string& text, std::string_view search, std::string_view replacement);

// Replaces with the operation that a step's flags choose: a regular expression (case-sensitive as
// caseSensitive says), else exact, else ignoring case.
class TTextReplacer
{
public:
    TTextReplacer(bool caseSensitive, bool regex)
        : m_caseSensitive(caseSensitive)
        , m_regex(regex)
    { }

    // Every occurrence (every match) of search.
    void ReplaceAll(std::string& text, const std::string& search, const std::string& replacement) const;
    // The first occurrence by the first replacement, the next one after it by the second, and so on;
    // later occurrences stay.
    void ReplaceInTurn(std::string& text, const std::string& search, const TStrArray& replacements) const;

private:
    bool m_caseSensitive;
    bool m_regex;
};

// The replace inside a line of the line steps, its pattern compiled once.
class TInLineReplacer
{
public:
    TInLineReplacer(const std::string& search, const std::string& replacement, bool caseSensitive, bool regex);
    void Apply(std::string& line);

private:
    std::string m_search;
    std::string m_replacement;
    bool m_caseSensitive;
    std::unique_ptr<TRegExprMatcher> m_matcher;
};

// The line test of the line choices for one search text, its pattern compiled once.
class TLineTest
{
public:
    TLineTest(const std::string& search, bool caseSensitive, bool regex, bool matchWholeLine);
    [[nodiscard]] bool Passes(const std::string& line);

private:
    std::string m_search;
    std::string m_upperSearch;
    bool m_caseSensitive;
    bool m_matchWholeLine;
    std::unique_ptr<TRegExprMatcher> m_matcher;
};

// Removes the bytes of value 32 and below from the chosen ends.
void TrimBlanks(std::string& text, bool left, bool right);
// Inserts so that the insertion starts at code point position (from 1); length + 1 appends. A
// negative position counts from the end: -1 appends, -2 inserts before the last code point. A
// position outside the text, or 0, inserts nothing.
void InsertAtCodePoint(std::string& text, std::string_view insertion, int32_t position);
// The name of a numbered piece: the number before the extension ("report1.txt"), or at the end of a
// name without one ("notes1"); a dot in a folder name is no extension.
[[nodiscard]] std::string NumberedFileName(const std::string& fileName, const std::string& number);

} // namespace rs
