// Regular expressions over UTF-8 text in one call each: replace, split, the position of the first
// match, whether there is a match, whether the first match is the whole text.
//
// Every function picks its engine per call. The 8-bit engine TRegExprA runs on the UTF-8 bytes and
// serves every pattern (and replacement template) made of ASCII without control bytes; anything else
// goes to the UTF-16 engine TRegExprW, which runs on UTF-16 copies of the texts. Positions are then
// counted in the engine's units: bytes for the A forms, UTF-16 units for the W forms. The dispatchers
// call the W form when NeedsWideRegExpr holds, else the A form; both forms are public for callers that
// must pin the engine.
//
// A match that would cut a character in two, because it begins or ends inside one (after a byte of
// a multi-byte UTF-8 character, between the halves of a surrogate pair), is left alone on purpose:
// replace, split and TRegExprMatcher's replacing keep the text there as it stands and go on with the
// next match, so that no result holds a broken character.
// A bad or empty pattern is no error here: the function behaves as for a search without a match.
// Each call owns its engine, so the functions may run on any thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "foundation/KVLBasic.h"

namespace rs {

// True when a byte of the text lies above 7F, or below 20 and is none of TAB, LF, CR and SUB.
[[nodiscard]] bool NeedsWideRegExpr(std::string_view text);

// Every match replaced by the template expanded for it ("$1", "${1}", "$&" and "\" escapes); an
// empty template deletes the matches. A pattern whose last character is "[" leaves the text unchanged.
[[nodiscard]] std::string RegExprReplaceAll(
    const std::string& text, const std::string& pattern, const std::string& replacement);
[[nodiscard]] std::string RegExprReplaceAllA(
    const std::string& text, const std::string& pattern, const std::string& replacement);
[[nodiscard]] std::string RegExprReplaceAllW(
    const std::string& text, const std::string& pattern, const std::string& replacement);

// As RegExprReplaceAll, with modifier i set to !caseSensitive and only the first match replaced
// unless replaceAll is set.
[[nodiscard]] std::string RegExprReplace(const std::string& text, const std::string& pattern,
    const std::string& replacement, bool caseSensitive, bool replaceAll);
[[nodiscard]] std::string RegExprReplaceA(const std::string& text, const std::string& pattern,
    const std::string& replacement, bool caseSensitive, bool replaceAll);
[[nodiscard]] std::string RegExprReplaceW(const std::string& text, const std::string& pattern,
    const std::string& replacement, bool caseSensitive, bool replaceAll);

// Cuts the text at every match into parts (which it empties first) and returns their number, at
// least 1. keepAtEnd leaves each match at the end of the part before it, keepAtBegin at the start of
// the part after it; with both a match ends one part and begins the next.
int32_t RegExprSplit(
    TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd);
int32_t RegExprSplitA(
    TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd);
int32_t RegExprSplitW(
    TStrArray& parts, const std::string& pattern, const std::string& text, bool keepAtBegin, bool keepAtEnd);

// The 1-based position of the first match (bytes in the A form, UTF-16 units in the W form); 0 for none.
[[nodiscard]] int32_t RegExprMatchPos(const std::string& text, const std::string& pattern);
[[nodiscard]] int32_t RegExprMatchPosA(const std::string& text, const std::string& pattern);
[[nodiscard]] int32_t RegExprMatchPosW(const std::string& text, const std::string& pattern);

// Whether the pattern matches anywhere in the text. RegExprContains is the same test under the name
// the line actions use.
[[nodiscard]] bool RegExprIsMatch(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprIsMatchA(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprIsMatchW(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprContains(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprContainsA(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprContainsW(const std::string& text, const std::string& pattern);

// Whether the first match (the leftmost, alternatives tried in written order) is the whole text: "a|ab"
// on "ab" is False. RegExprFullMatch is the same test under the name the line actions use.
[[nodiscard]] bool RegExprIsWholeMatch(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprIsWholeMatchA(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprIsWholeMatchW(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprFullMatch(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprFullMatchA(const std::string& text, const std::string& pattern);
[[nodiscard]] bool RegExprFullMatchW(const std::string& text, const std::string& pattern);

class TRegExprA;
class TRegExprW;

// A pattern compiled once for many texts (every line of a file, say), with the same results as the
// one-call functions above, which compile their pattern on every call. The caller picks the engine:
// wide when NeedsWideRegExpr holds for the pattern, or for the pattern or a template when replacing.
// caseSensitive sets modifier i to its opposite, as RegExprReplace does; the default leaves the
// pattern's own modifiers in charge, as the test functions do.
class TRegExprMatcher
{
public:
    TRegExprMatcher(const std::string& pattern, bool wide, bool caseSensitive = true);
    ~TRegExprMatcher();
    TRegExprMatcher(const TRegExprMatcher&) = delete;
    TRegExprMatcher& operator=(const TRegExprMatcher&) = delete;

    [[nodiscard]] bool IsMatch(const std::string& text);
    [[nodiscard]] bool IsWholeMatch(const std::string& text);
    [[nodiscard]] int32_t MatchPos(const std::string& text);
    // As RegExprReplace.
    [[nodiscard]] std::string Replace(const std::string& text, const std::string& templ, bool replaceAll);
    // The first match replaced by the first template, the next match (searched after the first, never
    // inside what was put in) by the second, and so on; matches beyond the list stay as they are.
    [[nodiscard]] std::string ReplaceInTurn(const std::string& text, const TStrArray& templates);

private:
    std::string m_pattern;
    std::unique_ptr<TRegExprA> m_narrow;
    std::unique_ptr<TRegExprW> m_wide;
};

} // namespace rs
